/*
 * Takes screenshots through the driver's SaveScreenshot and reads them back as PPM pixels into a
 * Screen. It also offers pixel comparisons over screen rectangles. Each shot is written to a
 * temporary .ppm in the build tree's skin-shots folder, parsed and deleted. A settled capture is
 * saved once more as a PNG to look at.
 */
#include "screen_capture.h"
#include <cstdio>
#include <cstdlib>
#include "driver/driver.h"
#include "support/test_support.h"

COLORREF Screen::At(int x, int y) const
{
    // Points outside the picture read as black, so an area reaching past the screen's edge can
    // still be compared.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return RGB(p[0], p[1], p[2]);
}

namespace {

// A binary PPM ("P6"), as ImageMagick writes it.
bool ReadPpm(const std::string& bytes, Screen* screen)
{
    int width = 0, height = 0, maximum = 0, consumed = 0;
    if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &width, &height, &maximum, &consumed) != 3 ||
        (maximum != 255 && maximum != 65535))
        return false;
    // A 16-bit build of ImageMagick writes two bytes a channel, the high one first.
    size_t channel = maximum == 255 ? 1 : 2;
    // Skips the single whitespace byte that ends the header after the maximum value.
    size_t start = static_cast<size_t>(consumed) + 1;
    size_t count = static_cast<size_t>(width) * height * 3;
    if (bytes.size() < start + count * channel) return false;
    screen->width = width;
    screen->height = height;
    screen->rgb.resize(count);
    // For 16-bit samples, only the first (high) byte of each channel is kept, so both formats fill
    // rgb with values 0..255.
    for (size_t i = 0; i < count; ++i) screen->rgb[i] = static_cast<unsigned char>(bytes[start + i * channel]);
    return true;
}

}  // namespace

namespace {

std::string ShotsFolder()
{
    std::string folder = BinDir() + "\\skin-shots";
    MakeFolders(folder);
    return folder;
}

bool ReadScreen(const std::string& name, Screen* screen)
{
    std::string ppm = ShotsFolder() + "\\" + name + ".ppm";
    bool read = SaveScreenshot(ppm) && ReadPpm(ReadFileBytes(ppm), screen);
    DeleteFileA(ppm.c_str());
    return read;
}

}  // namespace

bool CaptureScreen(const std::string& name, Screen* screen, HWND window)
{
    // What a window has drawn reaches the X server a little later: the picture has settled once
    // two in a row agree where the test looks (the window, or the whole screen).
    Screen previous;
    // At most 20 shots are taken; a picture still changing after them counts as never settled.
    for (int shot = 0; shot < 20; ++shot) {
        if (window) PaintNow(window);
        if (!ReadScreen(name, screen)) return false;
        RECT area = window ? ScreenRect(window) : RECT{0, 0, screen->width, screen->height};
        // Only the chosen area is compared, so motion elsewhere on the screen does not hold up
        // settling.
        if (shot > 0 && DifferingShare(previous, *screen, area) == 0.0)
            return SaveScreenshot(ShotsFolder() + "\\" + name + ".png");
        previous = *screen;
    }
    return false;
}

bool CaptureMovingScreen(const std::string& name, Screen* screen)
{
    return ReadScreen(name, screen) && SaveScreenshot(ShotsFolder() + "\\" + name + ".png");
}

double DifferingShare(const Screen& a, const Screen& b, const RECT& area)
{
    int total = 0, differing = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x, ++total)
            if (a.At(x, y) != b.At(x, y)) ++differing;
    // An empty area gives 0, the same as no difference.
    return total ? static_cast<double>(differing) / total : 0.0;
}

bool NearColour(COLORREF a, COLORREF b, int tolerance)
{
    // For example, with tolerance 8, RGB(250, 4, 0) counts as near RGB(255, 0, 0).
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

int CountNear(const Screen& screen, const RECT& area, COLORREF colour, int tolerance)
{
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (NearColour(screen.At(x, y), colour, tolerance)) ++count;
    return count;
}

RECT ScreenRect(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    return rect;
}
