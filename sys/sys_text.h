// Texts in UTF-16 and ordered lists of them, with the exact edge behaviour the logic relies on:
// positions in UTF-16 units, -1 for "not found", and bytes kept apart where bytes are the point.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

using Text = std::wstring;  // absent and empty are the same value
using Bytes = std::string;  // a file's or a stream's bytes, never a shown text or a path

struct TextList {
    std::vector<Text> items;
};

struct ByteBlock {
    const unsigned char* data;
    size_t size;
};

template <class... Parts>
Text JoinTexts(const Parts&... parts)
{
    Text joined;
    ((joined += parts), ...);
    return joined;
}

bool TextEquals(const Text& a, const Text& b);
int TextLength(const Text& text);
int FindText(const Text& text, const Text& wanted, int start = 1);
int FindTextReverse(const Text& text, const Text& wanted);
Text LeftText(const Text& text, int count);
Text RightText(const Text& text, int count);
Text MidText(const Text& text, int start, int count);
Text LowerText(const Text& text);  // A to Z only
Text TrimText(const Text& text);   // blanks and ideographic spaces at both ends
TextList SplitText(const Text& text, const Text& separator);
// The characters before the first zero, at most size of them.
Text TextOfChars(const wchar_t* chars, size_t size);
template <size_t N>
Text TextOfChars(const wchar_t (&chars)[N]) { return TextOfChars(chars, N); }
Text NumberText(unsigned long long number);
size_t ByteCount(const ByteBlock& block);
bool IsDigitsOnly(const Text& text);  // not empty, and only the ASCII digits 0 to 9

void ListAppend(TextList& list, const Text& text);
int ListCount(const TextList& list);
const Text& ListAt(const TextList& list, int position);  // outside 1..count: fatal error 4 or 1
void ListClear(TextList& list);
