#include "skin/skin_engine.h"

namespace {

const int kMaxComposed = 32;  // every picture, frame and size this window shows fits, with room
// A buffer the size of a control or a caption strip is kept for the next paint; a larger one is a
// megabyte or more at high DPI, made for the paint that needs it and never kept.
const int kKeptBufferPixels = 64 * 1024;

struct Composed {
    SkinPicture picture;
    int frame, frameCount, width, height, edge, dpi;
    HBITMAP bitmap;
};

struct Buffer {
    HDC dc;
    HBITMAP bitmap;
    int width, height, bitsPerPixel;
    bool lent;
};

HBRUSH brushes[SkinColourCount];
HFONT captionFont;
int captionFontDpi;
Composed composed[kMaxComposed];
int nextComposed;  // the entry a new picture replaces when all are taken
HDC sourceDC, questionDC;
Buffer buffer;

HDC KeptDC(HDC& dc)
{
    if (dc == nullptr) dc = CreateCompatibleDC(nullptr);
    return dc;
}


// Nine parts, each stretched by the system as the transparent blit would stretch it, then the
// transparent colour turned into alpha: drawing it once is the nine blits' result. edge is in the
// set's pixels, targetEdge in the target's.
HBITMAP Compose(SkinPicture picture, int set, int frame, int frameCount, int targetWidth, int targetHeight, int edge,
                int targetEdge)
{
    int width, height;
    HBITMAP source = SkinPictureBitmap(picture, set, &width, &height);
    if (source == nullptr) return nullptr;
    void* bits = nullptr;
    HBITMAP bitmap = MakeSection(targetWidth, targetHeight, 32, &bits);
    if (bitmap == nullptr) return nullptr;
    DWORD* pixels = static_cast<DWORD*>(bits);
    const DWORD key = 0xFF00FF;
    int count = targetWidth * targetHeight;
    for (int i = 0; i < count; ++i) pixels[i] = key;

    int frameWidth = width / frameCount;
    int edgeX = targetEdge * 2 < targetWidth ? targetEdge : targetWidth / 2;
    int edgeY = targetEdge * 2 < targetHeight ? targetEdge : targetHeight / 2;
    int sourceEdgeX = edgeX == targetEdge ? edge : edgeX, sourceEdgeY = edgeY == targetEdge ? edge : edgeY;
    const int sourceX[4] = {0, sourceEdgeX, frameWidth - sourceEdgeX, frameWidth};
    const int sourceY[4] = {0, sourceEdgeY, height - sourceEdgeY, height};
    const int targetX[4] = {0, edgeX, targetWidth - edgeX, targetWidth};
    const int targetY[4] = {0, edgeY, targetHeight - edgeY, targetHeight};
    HDC from = SourceDC();
    HGDIOBJ oldSource = SelectObject(from, source);
    HDC to = CreateCompatibleDC(nullptr);  // a new DC: its stretch mode is the one the blit's work DC had
    HGDIOBJ oldTarget = SelectObject(to, bitmap);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            int w = targetX[column + 1] - targetX[column], h = targetY[row + 1] - targetY[row];
            int sw = sourceX[column + 1] - sourceX[column], sh = sourceY[row + 1] - sourceY[row];
            if (w > 0 && h > 0 && sw > 0 && sh > 0)
                StretchBlt(to, targetX[column], targetY[row], w, h, from, frame * frameWidth + sourceX[column],
                           sourceY[row], sw, sh, SRCCOPY);
        }
    SelectObject(to, oldTarget);
    DeleteDC(to);
    SelectObject(from, oldSource);
    GdiFlush();
    for (int i = 0; i < count; ++i) pixels[i] = (pixels[i] & 0xFFFFFF) == key ? 0 : pixels[i] | 0xFF000000;
    return bitmap;
}

// A premultiplied bitmap made smaller smoothly: each target pixel the average of the source area
// it covers, weighted by how much of each source pixel falls in it.
HBITMAP Shrink(HBITMAP large, int width, int height, int targetWidth, int targetHeight)
{
    DIBSECTION from = {};
    if (!GetObjectW(large, sizeof from, &from) || from.dsBm.bmBits == nullptr) return nullptr;
    const DWORD* source = static_cast<const DWORD*>(from.dsBm.bmBits);
    void* bits = nullptr;
    HBITMAP bitmap = MakeSection(targetWidth, targetHeight, 32, &bits);
    if (bitmap == nullptr) return nullptr;
    DWORD* target = static_cast<DWORD*>(bits);
    // Fixed point in 1/256 of a source pixel.
    for (int ty = 0; ty < targetHeight; ++ty) {
        int y0 = ty * height * 256 / targetHeight, y1 = (ty + 1) * height * 256 / targetHeight;
        for (int tx = 0; tx < targetWidth; ++tx) {
            int x0 = tx * width * 256 / targetWidth, x1 = (tx + 1) * width * 256 / targetWidth;
            unsigned sum[4] = {0, 0, 0, 0}, weight = 0;
            for (int sy = y0 >> 8; sy < height && sy * 256 < y1; ++sy) {
                int wy = (sy * 256 + 256 < y1 ? sy * 256 + 256 : y1) - (sy * 256 > y0 ? sy * 256 : y0);
                for (int sx = x0 >> 8; sx < width && sx * 256 < x1; ++sx) {
                    int wx = (sx * 256 + 256 < x1 ? sx * 256 + 256 : x1) - (sx * 256 > x0 ? sx * 256 : x0);
                    unsigned w = static_cast<unsigned>(wx * wy);
                    DWORD pixel = source[sy * width + sx];
                    for (int c = 0; c < 4; ++c) sum[c] += ((pixel >> (c * 8)) & 0xFF) * w;
                    weight += w;
                }
            }
            DWORD pixel = 0;
            if (weight)
                for (int c = 0; c < 4; ++c) pixel |= ((sum[c] + weight / 2) / weight) << (c * 8);
            target[ty * targetWidth + tx] = pixel;
        }
    }
    GdiFlush();
    return bitmap;
}

// The picture for the DPI: from the set at or above it, at the set's own size where the DPI is
// the set's scale (or beyond the largest), otherwise made at the set's size and shrunk.
HBITMAP ComposeAtDpi(SkinPicture picture, int frame, int frameCount, int width, int height, int edge, int dpi)
{
    int set = SkinScaleSetFor(dpi);
    int percent = SkinScalePercent(set);
    int setEdge = MulDiv(edge, percent, 100);
    if (percent * 96 <= dpi * 100)
        return Compose(picture, set, frame, frameCount, width, height, setEdge, AtDpi(edge, dpi));
    int largeWidth = MulDiv(width, percent * 96, dpi * 100), largeHeight = MulDiv(height, percent * 96, dpi * 100);
    HBITMAP large = Compose(picture, set, frame, frameCount, largeWidth, largeHeight, setEdge, setEdge);
    if (large == nullptr) return nullptr;
    // Its transparent pixels are all zero, its others opaque: premultiplied as it is, so the
    // averages blend the edges into the transparent parts.
    HBITMAP small = Shrink(large, largeWidth, largeHeight, width, height);
    DeleteObject(large);
    return small;
}

}  // namespace

HBRUSH SkinBrushOf(SkinColour colour)
{
    if (brushes[colour] == nullptr) brushes[colour] = CreateSolidBrush(SkinColourOf(colour));
    return brushes[colour];
}

HFONT CaptionFont(int dpi)
{
    if (captionFont && captionFontDpi != dpi) ForgetCaptionFont();
    if (captionFont == nullptr) {
        NONCLIENTMETRICSW metrics = {};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        // The system's caption font is made for the system DPI: the same points at this one.
        int system = SystemDpiOf();
        if (dpi != system) metrics.lfCaptionFont.lfHeight = MulDiv(metrics.lfCaptionFont.lfHeight, dpi, system);
        captionFont = CreateFontIndirectW(&metrics.lfCaptionFont);
        captionFontDpi = dpi;
    }
    return captionFont;
}

void ForgetCaptionFont()
{
    if (captionFont) DeleteObject(captionFont);
    captionFont = nullptr;
}

HBITMAP ComposedPicture(SkinPicture picture, int frame, int frameCount, int width, int height, int edge, int dpi)
{
    for (const Composed& entry : composed)
        if (entry.bitmap && entry.picture == picture && entry.frame == frame && entry.frameCount == frameCount &&
            entry.width == width && entry.height == height && entry.edge == edge && entry.dpi == dpi)
            return entry.bitmap;
    HBITMAP bitmap = ComposeAtDpi(picture, frame, frameCount, width, height, edge, dpi);
    if (bitmap == nullptr) return nullptr;
    Composed& entry = composed[nextComposed];
    nextComposed = (nextComposed + 1) % kMaxComposed;
    if (entry.bitmap) DeleteObject(entry.bitmap);
    entry = Composed{picture, frame, frameCount, width, height, edge, dpi, bitmap};
    return bitmap;
}

HDC SourceDC() { return KeptDC(sourceDC); }

HDC QuestionDC() { return KeptDC(questionDC); }

HDC BorrowBuffer(HWND window, HDC target, int width, int height)
{
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    int bitsPerPixel = GetDeviceCaps(target, BITSPIXEL) * GetDeviceCaps(target, PLANES);
    int keptWidth = width > buffer.width ? width : buffer.width;
    int keptHeight = height > buffer.height ? height : buffer.height;
    // Nested painting, a target unlike the kept one, or a size the kept one cannot grow to: a buffer
    // of its own, so the kept one stays for the controls.
    if (buffer.lent || (buffer.dc && buffer.bitsPerPixel != bitsPerPixel) || keptWidth * keptHeight > kKeptBufferPixels) {
        HDC dc = CreateCompatibleDC(target);
        SelectObject(dc, CreateCompatibleBitmap(target, width, height));
        return dc;
    }
    if (buffer.dc == nullptr || keptWidth != buffer.width || keptHeight != buffer.height) {
        // Made at once for every control of the window rather than grown control by control: under
        // Wine each bitmap made costs a paint about half a millisecond.
        SIZE largest = LargestControlIn(GetAncestor(window, GA_ROOT));
        int allWidth = largest.cx > keptWidth ? largest.cx : keptWidth;
        int allHeight = largest.cy > keptHeight ? largest.cy : keptHeight;
        if (allWidth * allHeight <= kKeptBufferPixels) {
            keptWidth = allWidth;
            keptHeight = allHeight;
        }
        HBITMAP bitmap = CreateCompatibleBitmap(target, keptWidth, keptHeight);
        if (bitmap == nullptr) return nullptr;
        if (buffer.dc == nullptr) buffer.dc = CreateCompatibleDC(target);
        SelectObject(buffer.dc, bitmap);
        if (buffer.bitmap) DeleteObject(buffer.bitmap);
        buffer.bitmap = bitmap;
        buffer.width = keptWidth;
        buffer.height = keptHeight;
        buffer.bitsPerPixel = bitsPerPixel;
    }
    buffer.lent = true;
    SaveDC(buffer.dc);
    return buffer.dc;
}

void ReturnBuffer(HDC dc)
{
    if (dc == nullptr) return;
    if (dc == buffer.dc) {
        RestoreDC(dc, -1);
        buffer.lent = false;
        return;
    }
    HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

void FreeSkinCache()
{
    for (HBRUSH& brush : brushes) {
        if (brush) DeleteObject(brush);
        brush = nullptr;
    }
    ForgetCaptionFont();
    for (Composed& entry : composed) {
        if (entry.bitmap) DeleteObject(entry.bitmap);
        entry.bitmap = nullptr;
    }
    nextComposed = 0;
    // Kept across skins too, but not past the engine's unloading.
    if (buffer.lent) return;
    if (buffer.dc) DeleteDC(buffer.dc);
    if (buffer.bitmap) DeleteObject(buffer.bitmap);
    buffer = Buffer{};
    if (sourceDC) DeleteDC(sourceDC);
    if (questionDC) DeleteDC(questionDC);
    sourceDC = questionDC = nullptr;
}

HBITMAP MakeSection(int width, int height, int bitCount, void** bits)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}
