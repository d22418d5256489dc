/*
 * Validates and loads a skin image (a little-endian blob holding a header, a colour table,
 * pictures at 100% and up to seven more scale sets), then serves its colours, frame metrics and
 * per-scale bitmaps. CheckSkinImage must pass before LoadSkin, which copies the blob and reads it
 * again with ReadSets without checking the result. Bitmaps and background brushes are made on
 * first request and kept in their set until FreeSkin. FreeSkin also frees the copy that the sets'
 * pixel pointers point into; loaded and setCount keep callers away from those pointers until a new
 * image is loaded.
 */
#include <cstring>
#include "skin/skin_engine.h"

namespace {

const unsigned kHeaderSize = 32;
const unsigned kVersion = 3;
// Pictures start right after the header and the colour table's four bytes per colour.
const unsigned kFirstPictures = kHeaderSize + SkinColourCount * 4;
// Each picture's frames lie side by side across its width.
const int kPictureSizes[SkinPictureCount][2] = {{90, 18}, {78, 13}, {32, 24}, {96, 14}, {48, 20}, {60, 75}};
const int kFrameCounts[SkinPictureCount] = {ButtonFrames, CheckFrames, CaptionFrames, CaptionButtonFrames,
                                            ComboArrowFrames, 1};
// The 100% set plus at most seven read from the image.
const int kMaxScales = 8;

struct ScaleSet {
    int percent;
    // A picture the image leaves to the engine is made from the one at 100%: then pixels is that
    // one's, and width and height are still the size at this scale.
    const unsigned char* pixels[SkinPictureCount];
    int width[SkinPictureCount], height[SkinPictureCount];
    HBITMAP bitmaps[SkinPictureCount];
    HBRUSH background;
};

// The attached image, copied: the caller may free its own once the attach returns.
unsigned char* image;
bool loaded;
COLORREF colours[SkinColourCount];
SkinMetrics metrics;
ScaleSet sets[kMaxScales];
int setCount;

// Little-endian reads; callers bound-check the bytes first.
unsigned ReadWord(const unsigned char* at) { return at[0] | at[1] << 8; }
unsigned ReadLong(const unsigned char* at) { return ReadWord(at) | ReadWord(at + 2) << 16; }

// Rounds to the nearest, halves up: 75 at 150% is 112.5, giving 113.
int Scaled(int length, int percent) { return (length * percent + 50) / 100; }

// Walks the image's picture sets; with into, fills it. False when the image does not hold together.
bool ReadSets(const unsigned char* bytes, unsigned length, ScaleSet* into, int* count, SkinMetrics* read)
{
    ScaleSet first = {};
    first.percent = 100;
    unsigned at = kFirstPictures;
    for (int i = 0; i < SkinPictureCount; ++i) {
        first.pixels[i] = bytes + at;
        first.width[i] = kPictureSizes[i][0];
        first.height[i] = kPictureSizes[i][1];
        at += kPictureSizes[i][0] * kPictureSizes[i][1] * 3;
    }
    // After the fixed 100% pictures come two metric words and the count of further sets.
    if (at + 6 > length) return false;
    SkinMetrics found = {static_cast<int>(ReadWord(bytes + at)), static_cast<int>(ReadWord(bytes + at + 2))};
    unsigned more = ReadWord(bytes + at + 4);
    at += 6;
    if (found.frame > 32 || found.caption > 64 || more + 1 > kMaxScales) return false;
    if (into) into[0] = first;
    int previous = 100;
    for (unsigned s = 1; s <= more; ++s) {
        if (at + 2 > length) return false;
        ScaleSet set = {};
        set.percent = static_cast<int>(ReadWord(bytes + at));
        at += 2;
        // Percents must rise strictly from 100 and stay at or below 400, so no two sets share one.
        if (set.percent <= previous || set.percent > 400) return false;
        previous = set.percent;
        for (int i = 0; i < SkinPictureCount; ++i) {
            if (at + 4 > length) return false;
            set.width[i] = static_cast<int>(ReadWord(bytes + at));
            set.height[i] = static_cast<int>(ReadWord(bytes + at + 2));
            at += 4;
            // Width and height both zero mean the 100% picture is scaled; the last picture, 60 x
            // 75 in one frame, at 150% becomes 90 x 113.
            if (set.width[i] == 0 && set.height[i] == 0) {
                // Left to the engine: each frame scaled on its own.
                set.width[i] = Scaled(kPictureSizes[i][0] / kFrameCounts[i], set.percent) * kFrameCounts[i];
                set.height[i] = Scaled(kPictureSizes[i][1], set.percent);
                set.pixels[i] = first.pixels[i];
                continue;
            }
            unsigned size = static_cast<unsigned>(set.width[i] * set.height[i]) * 3;
            // Size is compared with the room left rather than added to at, so a large stored
            // picture cannot wrap past length.
            if (set.width[i] == 0 || set.height[i] == 0 || set.width[i] % kFrameCounts[i] != 0 || size > length - at)
                return false;
            set.pixels[i] = bytes + at;
            at += size;
        }
        if (into) into[s] = set;
    }
    // Every byte must be accounted for, so trailing data fails the image too.
    if (at != length) return false;
    if (count) *count = static_cast<int>(more) + 1;
    if (read) *read = found;
    return true;
}

// A top-down 24-bit section from RGB triples of sourceWidth x sourceHeight, each of its frames
// brought to width / frames x height on its own: every pixel takes the source pixel under its
// centre, which keeps every edge sharp (at the same size, each pixel is its own source).
HBITMAP MakeBitmap(const unsigned char* pixels, int sourceWidth, int sourceHeight, int frames, int width, int height)
{
    void* bits = nullptr;
    HBITMAP bitmap = MakeSection(width, height, 24, &bits);
    if (bitmap == nullptr) return nullptr;
    // DIB rows are padded to four bytes: width 90 gives 270 bytes and a stride of 272.
    const int stride = (width * 3 + 3) & ~3;
    const int sourceFrame = sourceWidth / frames, frame = width / frames;
    for (int y = 0; y < height; ++y) {
        // Height 113 from a source of 75 maps row 0 to 0 and row 112 to 225 * 75 / 226 = 74, never
        // past the last row.
        const unsigned char* sourceRow = pixels + (2 * y + 1) * sourceHeight / (2 * height) * sourceWidth * 3;
        unsigned char* row = static_cast<unsigned char*>(bits) + y * stride;
        for (int x = 0; x < width; ++x) {
            int sx = x / frame * sourceFrame + (2 * (x % frame) + 1) * sourceFrame / (2 * frame);
            const unsigned char* pixel = sourceRow + sx * 3;
            // The image holds red, green, blue; a 24-bit DIB stores blue first.
            row[x * 3] = pixel[2];
            row[x * 3 + 1] = pixel[1];
            row[x * 3 + 2] = pixel[0];
        }
    }
    GdiFlush();
    return bitmap;
}

}  // namespace

SkinResult CheckSkinImage(const void* image, unsigned length)
{
    // Anything shorter cannot hold the fixed fields checked next.
    if (image == nullptr || length < kFirstPictures) return SkinBadLength;
    const unsigned char* bytes = static_cast<const unsigned char*>(image);
    if (std::memcmp(bytes, ".SHE", 4) != 0) return SkinBadMagic;
    // The header's own length field must equal the bytes given, and its counts must match the
    // tables this code is built on.
    if (ReadWord(bytes + 4) != kVersion || ReadWord(bytes + 6) != kHeaderSize || ReadLong(bytes + 8) != length ||
        ReadWord(bytes + 12) != SkinColourCount || ReadWord(bytes + 14) != SkinPictureCount)
        return SkinBadHeader;
    // Walked without filling anything, only to prove every offset stays within the image before
    // LoadSkin reads it.
    if (!ReadSets(bytes, length, nullptr, nullptr, nullptr)) return SkinBadLength;
    return SkinAttached;
}

void LoadSkin(const unsigned char* source, unsigned length)
{
    // The old image's bitmaps and brushes go first.
    FreeSkin();
    image = static_cast<unsigned char*>(HeapAlloc(GetProcessHeap(), 0, length));
    // Out of memory: nothing is loaded, so the picture calls answer with 100% sizes and no bitmap.
    if (image == nullptr) return;
    std::memcpy(image, source, length);
    const unsigned char* at = image + kHeaderSize;
    for (int i = 0; i < SkinColourCount; ++i, at += 4) colours[i] = RGB(at[0], at[1], at[2]);
    // Not checked, as CheckSkinImage already walked the same bytes.
    ReadSets(image, length, sets, &setCount, &metrics);
    loaded = true;
}

void FreeSkin()
{
    FreeSkinCache();
    // Every slot is cleared, whatever setCount is.
    for (ScaleSet& set : sets) {
        for (HBITMAP& picture : set.bitmaps) {
            if (picture) DeleteObject(picture);
            picture = nullptr;
        }
        if (set.background) DeleteObject(set.background);
        set.background = nullptr;
    }
    if (image) HeapFree(GetProcessHeap(), 0, image);
    image = nullptr;
    setCount = 0;
    loaded = false;
}

COLORREF SkinColourOf(SkinColour colour) { return colours[colour]; }

SkinMetrics SkinFrameMetrics() { return metrics; }

// At 144 DPI with sets of 100, 125 and 150, only 150 * 96 reaches 14400, so index 2 comes back;
// with no sets, 0.
int SkinScaleSetFor(int dpi)
{
    // The smallest set at or above the DPI's scale; beyond the largest, the largest.
    for (int i = 0; i < setCount; ++i)
        if (sets[i].percent * 96 >= dpi * 100) return i;
    return setCount > 0 ? setCount - 1 : 0;
}

// A set past those loaded, or any set while none are, counts as 100%.
int SkinScalePercent(int set) { return set < setCount ? sets[set].percent : 100; }

HBITMAP SkinPictureBitmap(SkinPicture picture, int set, int* width, int* height)
{
    // Callers still get a size to lay out by.
    if (!loaded || set >= setCount) {
        *width = kPictureSizes[picture][0];
        *height = kPictureSizes[picture][1];
        return nullptr;
    }
    ScaleSet& scale = sets[set];
    *width = scale.width[picture];
    *height = scale.height[picture];
    if (scale.bitmaps[picture] == nullptr) {
        // A derived picture shares set 0's pixels, so it is scaled from set 0's size; set 0 itself
        // compares equal and is copied one to one.
        bool made = scale.pixels[picture] == sets[0].pixels[picture];
        int sourceWidth = made ? sets[0].width[picture] : *width, sourceHeight = made ? sets[0].height[picture] : *height;
        // A failed bitmap stays null and is tried again on the next call.
        scale.bitmaps[picture] =
            MakeBitmap(scale.pixels[picture], sourceWidth, sourceHeight, kFrameCounts[picture], *width, *height);
    }
    return scale.bitmaps[picture];
}

HBRUSH SkinBackgroundBrush(int set)
{
    int width, height;
    if (!loaded || set >= setCount) return nullptr;
    if (sets[set].background == nullptr) {
        // The brush is made from the set's cached bitmap, which FreeSkin deletes alongside it.
        if (HBITMAP tile = SkinPictureBitmap(BackgroundPicture, set, &width, &height))
            sets[set].background = CreatePatternBrush(tile);
    }
    return sets[set].background;
}
