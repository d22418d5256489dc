/*
 * Registers each named window class at most once in this module. The top-level look adds the
 * program icon at both system sizes and the dialog face background, while the control look keeps
 * only the arrow cursor.
 */
#include "app/window_class.h"

static const wchar_t* const kIconName = L"DEFAULT_ICON";

static HICON LoadProgramIcon(HINSTANCE instance, int widthMetric, int heightMetric)
{
    return static_cast<HICON>(LoadImageW(instance, kIconName, IMAGE_ICON, GetSystemMetrics(widthMetric),
                                         GetSystemMetrics(heightMetric), LR_DEFAULTCOLOR));
}

void RegisterWindowClassOnce(const wchar_t* name, WNDPROC procedure, WindowLook look)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW known = {};
    known.cbSize = sizeof known;
    // Already registered here, so a later call's procedure and look are ignored.
    if (GetClassInfoExW(instance, name, &known)) return;
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    if (look == WindowLook::TopLevel) {
        windowClass.hIcon = LoadProgramIcon(instance, SM_CXICON, SM_CYICON);
        windowClass.hIconSm = LoadProgramIcon(instance, SM_CXSMICON, SM_CYSMICON);
        // Windows takes a system colour index plus one as the class brush, because zero means no
        // background.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    }
    RegisterClassExW(&windowClass);
}
