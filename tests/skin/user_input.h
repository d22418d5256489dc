// A user's input to the test's own windows, each given once the window is in the state it needs:
// in front, the point its own, the focus where keys go; and the pointer parked away from them.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <initializer_list>

// Moves the pointer to the screen's corner, away from every test window, and waits until no
// window of ours follows it any longer (its mouse-leave handled).
::testing::AssertionResult ParkPointer();
// Moves the pointer to the point, once the target's window is in front and the point belongs to
// the target (a control, or the top-level window itself for its frame).
::testing::AssertionResult PointAt(HWND target, POINT at);
// The same, then a left click there.
::testing::AssertionResult ClickOn(HWND target, POINT at);
// Gives the control the focus, its window in front, then types the keys.
::testing::AssertionResult TypeInto(HWND control, std::initializer_list<WORD> keys);
// The window our mouse tracking follows (for its leave), or null.
HWND TrackedWindow();
// The centre of a window, in screen coordinates.
POINT CentreOf(HWND window);
