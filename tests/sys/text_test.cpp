/*
 * Tests the text and list helpers, which work on UTF-16 units with positions counted from 1.
 * Searches return -1 for no match, and lengths count a surrogate pair as two. The cases cover
 * cutting with clamped counts and starts, forward and reverse search, ASCII-only lowering, and
 * trimming of ASCII and ideographic spaces. They also cover splitting and the 1-based list that
 * keeps its own copies.
 */
#include <gtest/gtest.h>
#include <vector>
#include "sys/sys_text.h"

namespace {

// Gives the list's items as a vector so gtest can compare and print them.
std::vector<Text> Items(const TextList& list) { return list.items; }

// U+5C5E has the byte 0x5C, the backslash, in its UTF-16 form; 😀 is a surrogate pair.
const Text kHighBackslashByte = L"\u5C5E";
const Text kEmoji = L"\U0001F600";

TEST(SysText, CutsAtUtf16Units)
{
    // Zero or negative counts give empty text, and counts past the end give what is there. MidText
    // needs a start from 1 to the length: "abcdef" from 4 with count 10 gives the 3 units left,
    // "def". An emoji fills units 1 and 2, so "x" is at 3.
    struct Case {
        const char* name;
        Text result;
        Text expected;
    } cases[] = {
        {"left -2", LeftText(L"abc", -2), L""},
        {"left 0", LeftText(L"abc", 0), L""},
        {"left past end", LeftText(L"abc", 9), L"abc"},
        {"left takes whole characters of the basic plane", LeftText(L"中a", 1), L"中"},
        {"right -2", RightText(L"abc", -2), L""},
        {"right 2", RightText(L"abc", 2), L"bc"},
        {"right past end", RightText(L"abc", 9), L"abc"},
        {"mid -2", MidText(L"abc", 1, -2), L""},
        {"mid start 0", MidText(L"abc", 0, 2), L""},
        {"mid start past end", MidText(L"abc", 4, 1), L""},
        {"mid last unit", MidText(L"abc", 3, 1), L"c"},
        {"mid count past end", MidText(L"abcdef", 4, 10), L"def"},
        {"mid of empty", MidText(L"", 1, 1), L""},
        {"mid counts a surrogate pair as two", MidText(JoinTexts(kEmoji, L"x"), 3, 1), L"x"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
}

TEST(SysText, FindsFromTheStartPosition)
{
    // Results are the 1-based position of the match's first unit, or -1. In "C:\dir\" the trailing
    // backslash is unit 7, so a start of 7 still finds it. After an emoji's two units, the
    // backslash is at 3.
    struct Case {
        const char* name;
        Text text;
        Text wanted;
        int start;
        int expected;
    } cases[] = {
        {"trailing backslash at length", L"C:\\dir\\", L"\\", 7, 7},
        {"no trailing backslash", L"C:\\dir", L"\\", 6, -1},
        {"empty text", L"", L"\\", 0, -1},
        {"start below 1 is 1", L"a\\b", L"\\", -5, 2},
        {"start past end", L"abc", L"c", 4, -1},
        {"a character holding the byte 0x5C is no backslash", JoinTexts(L"a", kHighBackslashByte, L"b"), L"\\", 1, -1},
        {"first match at or after start", L"a.b.c", L".", 3, 4},
        {"longer wanted text", L"xxabab", L"ab", 1, 3},
        {"wanted longer than rest", L"ab", L"abc", 1, -1},
        {"after a surrogate pair", JoinTexts(kEmoji, L"\\"), L"\\", 1, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(FindText(c.text, c.wanted, c.start), c.expected) << c.name;
}

TEST(SysText, FindsTheLastMatch)
{
    // Gives the start of the last match, overlaps included: in "aaa" the "aa" at 2 wins over the
    // one at 1. In "C:\用户数据\QQ" the second backslash is unit 8.
    struct Case {
        const char* name;
        Text text;
        Text wanted;
        int expected;
    } cases[] = {
        {"last dot", L"C:\\a.b\\c.txt", L".", 9},
        {"dot only in a folder name", L"C:\\a.b\\file", L".", 5},
        {"no dot", L"C:\\a\\file", L".", -1},
        {"overlapping matches count", L"aaa", L"aa", 2},
        {"Chinese folder", L"C:\\用户数据\\QQ", L"\\", 8},
        {"empty text", L"", L".", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(FindTextReverse(c.text, c.wanted), c.expected) << c.name;
}

TEST(SysText, LowersAsciiCapitalsOnly)
{
    EXPECT_EQ(LowerText(L"QQ.exe"), L"qq.exe");
    EXPECT_EQ(LowerText(L"QQ.EXE"), L"qq.exe");
    // Letters beyond ASCII stay as they are: the program compares its own ASCII names this way.
    EXPECT_EQ(LowerText(L"ÀZ"), L"Àz");
    EXPECT_EQ(LowerText(L"中A"), L"中a");
}

TEST(SysText, TrimsAsciiAndIdeographicSpaces)
{
    // U+3000 is the ideographic space; only it and the ASCII space are taken, and only from the
    // ends.
    const Text wide = L"\u3000";
    struct Case {
        const char* name;
        Text text;
        Text expected;
    } cases[] = {
        {"ascii both ends", L"  ab c  ", L"ab c"},
        {"ideographic both ends", JoinTexts(wide, L"x", wide, L" "), L"x"},
        {"only spaces", JoinTexts(L" ", wide, L" ", wide), L""},
        {"tabs stay", L"\tab\t", L"\tab\t"},
        {"line ends stay", L" ab\r\n", L"ab\r\n"},
        {"inner spaces stay", JoinTexts(L"a", wide, L"b"), JoinTexts(L"a", wide, L"b")},
        {"empty", L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(TrimText(c.text), c.expected) << c.name;
}

TEST(SysText, SplitsAtSeparator)
{
    // Empty text gives no pieces, and a trailing separator adds no last empty piece. Leading and
    // doubled separators do add one: "a||b|" gives a, empty, b, and "|" alone gives one empty
    // piece.
    struct Case {
        const char* name;
        Text text;
        std::vector<Text> expected;
    } cases[] = {
        {"adjacent and trailing", L"a||b|", {L"a", L"", L"b"}},
        {"single piece", L"qq", {L"qq"}},
        {"empty text", L"", {}},
        {"leading separator", L"|a", {L"", L"a"}},
        {"only a separator", L"|", {L""}},
        // U+7C00 holds the byte of "|" and does not split.
        {"a character holding the separator's byte", L"\u7C00|x", {L"\u7C00", L"x"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Items(SplitText(c.text, L"|")), c.expected) << c.name;
}

TEST(SysText, CharactersUpToTheFirstZero)
{
    // With no zero anywhere, the read stops at the array's end: all 256 units.
    wchar_t full[256];
    for (wchar_t& c : full) c = L'x';
    EXPECT_EQ(TextLength(TextOfChars(full)), 256);
    wchar_t named[256] = L"QQ.exe";
    EXPECT_EQ(TextOfChars(named), L"QQ.exe");
    unsigned char data[] = {1, 0, 2};
    // Zeros inside the block still count toward its size; a null data pointer gives 0 whatever
    // size is claimed.
    EXPECT_EQ(ByteCount(ByteBlock{data, sizeof data}), 3u);
    EXPECT_EQ(ByteCount(ByteBlock{nullptr, 5}), 0u);
}

TEST(SysText, EqualityAndLength)
{
    // A default-built text equals the empty literal, and comparison is exact, so letter case
    // matters.
    EXPECT_TRUE(TextEquals(Text(), L""));
    EXPECT_FALSE(TextEquals(L"a", L"A"));
    // Counts UTF-16 units: two ideographs give 2, and one emoji outside the basic plane also gives
    // 2.
    EXPECT_EQ(TextLength(L"中文"), 2);
    EXPECT_EQ(TextLength(kEmoji), 2);
    EXPECT_EQ(JoinTexts(Text(L"C:"), L"\\", Text(L"a")), L"C:\\a");
}

TEST(SysText, ListsKeepCopiesInOrder)
{
    TextList list;
    Text item = L"one";
    ListAppend(list, item);
    // Changing item after the append leaves the stored copy as it was; items come back by 1-based
    // position in append order.
    item = L"changed";
    ListAppend(list, Text());
    ListAppend(list, L"three");
    ASSERT_EQ(ListCount(list), 3);
    EXPECT_EQ(ListAt(list, 1), L"one");
    EXPECT_EQ(ListAt(list, 2), L"");
    EXPECT_EQ(ListAt(list, 3), L"three");
    ListClear(list);
    EXPECT_EQ(ListCount(list), 0);
}

}  // namespace
