// The small links box of the window: two labelled links to the project's own pages, blue,
// underlined under the mouse, opened by the shell or else by the ".htm" handler's command.
#pragma once
#include <windows.h>
#include "sys/sys_text.h"

extern const wchar_t* const kHomePageLink;      // "访问官网"
extern const wchar_t* const kPersonalPageLink;  // "空间"

// The links' font, 9 pt at dpi (underlined under the mouse), in a face that can draw them on any
// system; the caller deletes it.
HFONT MakeLinksFont(HDC dc, bool underlined, int dpi);
// Its fonts are 9 pt at dpi; SetLinksBoxDpi makes them again for another.
HWND CreateLinksBox(HWND parent, int id, int left, int top, int width, int height, int dpi);
void SetLinksBoxDpi(HWND box, int dpi);

// The browser command for a link from the ".htm" handler's open command: cut at its first
// "\"%1\"", else at its first "%1", then a space and the target.
Text BrowserCommandLine(const Text& openCommand, const Text& target);

