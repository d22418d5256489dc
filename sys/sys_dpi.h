// Display scale: the process's DPI awareness, the DPI of a window or of the system, and the
// metrics, frames and fonts at a DPI, through calls older Windows lacks when it has them.
#pragma once

const int kBaseDpi = 96;  // sizes in the code are pixels at this DPI

// Per-monitor awareness (v2, else v1, else system-wide) where the manifest did not already give it.
void DeclareDpiAwareness();
int SystemDpi();
int WindowDpi(void* window);  // an HWND; the system DPI where Windows cannot tell a window's own
int ScaleToDpi(int length, int dpi);  // a length at kBaseDpi, at dpi (rounded)
int SystemMetricAtDpi(int index, int dpi);
// The outer rectangle around a client rectangle for a window style at a DPI.
struct tagRECT;
void OuterRectAtDpi(tagRECT* rect, unsigned long style, unsigned long exStyle, int dpi);
// The system's default GUI font in the same face and point size at a DPI: the stock object itself
// at the system DPI, otherwise a font made once per DPI and kept for the run.
void* GuiFontAtDpi(int dpi);
