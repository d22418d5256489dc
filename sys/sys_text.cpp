/*
 * Implements the text helpers with one-based positions. Searches return the position of the
 * match's first unit, or -1 when there is none. The cutting functions clamp counts to the text,
 * and list access checks the position before indexing. Both searches share one forward scan that
 * either stops at the first match or keeps the last one.
 */
#include "sys/sys_text.h"
#include <cwchar>
#include "sys/sys_messages.h"

namespace {

// p must not exceed the text's size; the length test comes first, so compare never reaches past
// the end.
bool MatchesAt(const Text& text, size_t p, const Text& wanted)
{
    return text.size() - p >= wanted.size() && text.compare(p, wanted.size(), wanted) == 0;
}

// U+3000 is the space a Chinese input method types.
bool IsSpace(wchar_t c) { return c == L' ' || c == L'\u3000'; }

// The scan shared by both searches, one UTF-16 unit at a time from b.
int ScanText(const Text& text, const Text& wanted, size_t b, bool lastMatch)
{
    // A match at unit 0 returns 1. An empty text gives -1 even for an empty wanted. Otherwise an
    // empty wanted matches at b, and the last-match scan runs through the end, so the reverse
    // search for it in "ab" gives 3.
    int found = -1;
    if (b >= text.size()) return -1;
    for (size_t p = b; text.size() - p >= wanted.size(); ++p) {
        if (MatchesAt(text, p, wanted)) {
            found = static_cast<int>(p) + 1;
            if (!lastMatch) return found;
        }
        if (p == text.size()) break;
    }
    return found;
}

}  // namespace

bool TextEquals(const Text& a, const Text& b) { return a == b; }

int TextLength(const Text& text) { return static_cast<int>(text.size()); }

int FindText(const Text& text, const Text& wanted, int start)
{
    // A start of 0 or below searches from the first unit; FindText("abcabc", "bc", 3) skips the
    // match at 2 and returns 5.
    size_t b = start < 1 ? 0 : static_cast<size_t>(start) - 1;
    return ScanText(text, wanted, b, false);
}

int FindTextReverse(const Text& text, const Text& wanted) { return ScanText(text, wanted, 0, true); }

Text LeftText(const Text& text, int count)
{
    if (count <= 0) return Text();
    return text.substr(0, static_cast<size_t>(count));
}

Text RightText(const Text& text, int count)
{
    if (count <= 0) return Text();
    size_t n = static_cast<size_t>(count) < text.size() ? static_cast<size_t>(count) : text.size();
    return text.substr(text.size() - n);
}

Text MidText(const Text& text, int start, int count)
{
    // Start must lie inside the text; substr cuts count down to what remains, so MidText("abc", 2,
    // 9) is "bc".
    if (start < 1 || static_cast<size_t>(start) > text.size() || count <= 0) return Text();
    return text.substr(static_cast<size_t>(start) - 1, static_cast<size_t>(count));
}

Text LowerText(const Text& text)
{
    Text lowered = text;
    for (wchar_t& c : lowered)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 0x20);
    return lowered;
}

Text TrimText(const Text& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

TextList SplitText(const Text& text, const Text& separator)
{
    TextList pieces;
    if (text.empty()) return pieces;
    if (separator.empty()) {
        ListAppend(pieces, text);
        return pieces;
    }
    // Each separator ends a piece. A leading one gives an empty first piece and two in a row give
    // an empty piece between them, but a trailing one adds none: "a,,b," on "," gives "a", "",
    // "b".
    size_t pieceStart = 0;
    size_t p = 0;
    while (p < text.size()) {
        if (MatchesAt(text, p, separator)) {
            ListAppend(pieces, text.substr(pieceStart, p - pieceStart));
            p += separator.size();
            pieceStart = p;
        } else {
            ++p;
        }
    }
    if (pieceStart < text.size()) ListAppend(pieces, text.substr(pieceStart));
    return pieces;
}

Text TextOfChars(const wchar_t* chars, size_t size)
{
    if (chars == nullptr) return Text();
    // Stops at the first zero within size, so a fixed buffer that was never terminated still
    // yields at most size units.
    const wchar_t* zero = std::wmemchr(chars, 0, size);
    return Text(chars, zero ? static_cast<size_t>(zero - chars) : size);
}

Text NumberText(unsigned long long number) { return std::to_wstring(number); }

size_t ByteCount(const ByteBlock& block) { return block.data ? block.size : 0; }

bool IsDigitsOnly(const Text& text)
{
    if (text.empty()) return false;
    for (wchar_t c : text)
        if (c < L'0' || c > L'9') return false;
    return true;
}

void ListAppend(TextList& list, const Text& text) { list.items.push_back(text); }

int ListCount(const TextList& list) { return static_cast<int>(list.items.size()); }

const Text& ListAt(const TextList& list, int position)
{
    // Below 1 is tested first: position 0 of an empty list is error 4, not 1.
    if (position < 1) FatalRuntimeError(4);
    if (position > ListCount(list)) FatalRuntimeError(1);
    return list.items[static_cast<size_t>(position) - 1];
}

void ListClear(TextList& list)
{
    list.items.clear();
    // Releases the list's capacity as well as its items.
    list.items.shrink_to_fit();
}
