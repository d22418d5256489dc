#include "sys/sys_codepage.h"
#include <windows.h>

namespace {

// Every code page here spends at least one byte and at most three on each UTF-16 unit.
bool WideOf(UINT codePage, const Text& text, std::wstring* wide)
{
    wide->resize(text.size());
    if (text.empty()) return true;
    int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                                     &(*wide)[0], static_cast<int>(wide->size()));
    wide->resize(length > 0 ? static_cast<size_t>(length) : 0);
    return length > 0;
}

Text BytesOf(UINT codePage, DWORD flags, const std::wstring& wide, BOOL* usedDefault)
{
    Text bytes(3 * wide.size(), '\0');
    if (wide.empty()) return bytes;
    int length = WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), &bytes[0],
                                     static_cast<int>(bytes.size()), nullptr, usedDefault);
    bytes.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return bytes;
}

}  // namespace

bool Utf8ToWide(const Text& utf8, std::wstring* wide)
{
    // Going back must give the same bytes: overlong forms and encoded surrogates are refused
    // even where the system would decode them.
    if (WideOf(CP_UTF8, utf8, wide) && BytesOf(CP_UTF8, 0, *wide, nullptr) == utf8) return true;
    wide->clear();
    return false;
}

bool AnsiToWide(const Text& ansi, std::wstring* wide)
{
    if (WideOf(CP_ACP, ansi, wide)) return true;
    wide->clear();
    return false;
}

bool WideToAnsi(const std::wstring& wide, Text* ansi)
{
    ansi->clear();
    if (wide.empty()) return true;
    BOOL usedDefault = FALSE;
    Text bytes = BytesOf(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, &usedDefault);
    // The ANSI bytes must read back as the same characters: no best-fit stand-in slipped in.
    std::wstring back;
    if (bytes.empty() || usedDefault || !WideOf(CP_ACP, bytes, &back) || back != wide) return false;
    *ansi = bytes;
    return true;
}

void UpperCaseName(const std::wstring& name, std::wstring* upper)
{
    // The invariant mapping is one unit for one, as the file system's case table; that table
    // holds no characters past U+FFFF, so a surrogate pair stays as it is.
    upper->assign(name);
    int size = static_cast<int>(name.size());
    if (size > 0 && LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.data(), size, &(*upper)[0], size,
                                  nullptr, nullptr, 0) != size) {
        upper->assign(name);
        CharUpperBuffW(&(*upper)[0], static_cast<DWORD>(size));
    }
    for (size_t i = 0; i < name.size(); ++i)
        if (name[i] >= 0xD800 && name[i] <= 0xDFFF) (*upper)[i] = name[i];
}

Text WideToUtf8(const std::wstring& wide) { return BytesOf(CP_UTF8, 0, wide, nullptr); }

unsigned AnsiCodePage() { return GetACP(); }
