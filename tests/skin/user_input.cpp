#include "user_input.h"
#include <string>
#include "driver/driver.h"
#include "sample_window.h"

namespace {

const POINT kParked = {0, 0};
const DWORD kWait = 10000;

std::string Describe(HWND window)
{
    char className[64] = {}, text[64] = {};
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, text, sizeof text);
    return std::string(className) + " \"" + text + "\"";
}

bool PointerAt(POINT at)
{
    POINT now = {};
    return GetCursorPos(&now) && now.x == at.x && now.y == at.y;
}

// A screen coordinate in the 0..65535 range of absolute mouse input, rounded so that it maps
// back to the same pixel.
LONG Normalised(LONG pixel, int size) { return static_cast<LONG>((pixel * 65536LL + size - 1) / size); }

void Send(const INPUT* input, UINT count) { SendInput(count, const_cast<INPUT*>(input), sizeof(INPUT)); }

}  // namespace

HWND TrackedWindow()
{
    TRACKMOUSEEVENT query = {sizeof query, TME_QUERY, nullptr, 0};
    if (!TrackMouseEvent(&query) || !(query.dwFlags & TME_LEAVE) || !IsWindow(query.hwndTrack)) return nullptr;
    return query.hwndTrack;
}

::testing::AssertionResult ParkPointer()
{
    SetCursorPos(kParked.x, kParked.y);
    if (!PumpUntil([] { return PointerAt(kParked); }, kWait))
        return ::testing::AssertionFailure() << "the pointer did not get to the screen's corner";
    // The leave is noticed by a timer of the system's; the window's answer to it is then queued.
    if (!PumpUntil([] { return TrackedWindow() == nullptr; }, kWait))
        return ::testing::AssertionFailure() << "the pointer left, yet " << Describe(TrackedWindow())
                                             << " still follows it";
    PumpUntil([] { return true; }, 0);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PointAt(HWND target, POINT at)
{
    if (!BringToFront(target)) return ::testing::AssertionFailure() << Describe(target) << " is not in front";
    HWND there = nullptr;
    if (!PumpUntil([&] { return (there = WindowFromPoint(at)) == target; }, kWait))
        return ::testing::AssertionFailure() << "the point (" << at.x << ", " << at.y << ") belongs to "
                                             << Describe(there) << ", not to " << Describe(target);
    SetCursorPos(at.x, at.y);
    if (!PumpUntil([&] { return PointerAt(at); }, kWait))
        return ::testing::AssertionFailure() << "the pointer did not get to (" << at.x << ", " << at.y << ")";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ClickOn(HWND target, POINT at)
{
    ::testing::AssertionResult placed = PointAt(target, at);
    if (!placed) return placed;
    // Both at once: a press may start a loop of the window's own that waits for the release.
    // Each carries the point: a late report of where the X server's pointer was can still move
    // the system's pointer back after it got here, and a bare press would land there.
    INPUT input[2] = {};
    for (INPUT& one : input) {
        one.type = INPUT_MOUSE;
        one.mi.dx = Normalised(at.x, GetSystemMetrics(SM_CXSCREEN));
        one.mi.dy = Normalised(at.y, GetSystemMetrics(SM_CYSCREEN));
    }
    input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP;
    Send(input, 2);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TypeInto(HWND control, std::initializer_list<WORD> keys)
{
    if (!BringToFront(control)) return ::testing::AssertionFailure() << Describe(control) << " is not in front";
    SetFocus(control);
    if (!PumpUntil([&] { return GetFocus() == control; }, kWait))
        return ::testing::AssertionFailure() << "the focus is on " << Describe(GetFocus()) << ", not on "
                                             << Describe(control);
    for (WORD key : keys) {
        INPUT input[2] = {};
        input[0].type = input[1].type = INPUT_KEYBOARD;
        input[0].ki.wVk = input[1].ki.wVk = key;
        input[1].ki.dwFlags = KEYEVENTF_KEYUP;
        Send(input, 2);
    }
    return ::testing::AssertionSuccess();
}

POINT CentreOf(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}
