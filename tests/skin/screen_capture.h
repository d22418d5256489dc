// Screenshots for the skin tests: the whole screen saved as a PNG to look at and read back as
// pixels, so that a test can compare the skinned and the plain look of the same places.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

struct Screen {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    COLORREF At(int x, int y) const;
};

// Reads the whole screen into *screen once it has settled (the window, if given, painted first)
// and saves it as <build tree>\skin-shots\<name>.png to look at; false when it never settled.
bool CaptureScreen(const std::string& name, Screen* screen, HWND window = nullptr);
// One picture, for a screen where something moves and never settles.
bool CaptureMovingScreen(const std::string& name, Screen* screen);

// The share (0..1) of pixels in area (screen coordinates) that differ between the two pictures.
double DifferingShare(const Screen& a, const Screen& b, const RECT& area);
// Whether two colours are near enough: each channel within tolerance.
bool NearColour(COLORREF a, COLORREF b, int tolerance);
// How many pixels in area are near enough to the colour.
int CountNear(const Screen& screen, const RECT& area, COLORREF colour, int tolerance);
// A control's rectangle in screen coordinates.
RECT ScreenRect(HWND window);
