#include "sys/sys_codepage.h"
#include <windows.h>

namespace {

// Every code page here spends at least one byte and at most three on each UTF-16 unit.
bool WideOf(UINT codePage, const Bytes& bytes, Text* wide)
{
    wide->resize(bytes.size());
    if (bytes.empty()) return true;
    int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                                     &(*wide)[0], static_cast<int>(wide->size()));
    wide->resize(length > 0 ? static_cast<size_t>(length) : 0);
    return length > 0;
}

Bytes BytesOf(UINT codePage, DWORD flags, const Text& wide, BOOL* usedDefault)
{
    Bytes bytes(3 * wide.size(), '\0');
    if (wide.empty()) return bytes;
    int length = WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), &bytes[0],
                                     static_cast<int>(bytes.size()), nullptr, usedDefault);
    bytes.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return bytes;
}

}  // namespace

bool Utf8ToWide(const Bytes& utf8, Text* wide)
{
    // Going back must give the same bytes: overlong forms and encoded surrogates are refused
    // even where the system would decode them.
    if (WideOf(CP_UTF8, utf8, wide) && BytesOf(CP_UTF8, 0, *wide, nullptr) == utf8) return true;
    wide->clear();
    return false;
}

Bytes WideToUtf8(const Text& wide) { return BytesOf(CP_UTF8, 0, wide, nullptr); }

bool CodePageToWide(unsigned codePage, const Bytes& bytes, Text* wide)
{
    if (WideOf(codePage, bytes, wide)) return true;
    wide->clear();
    return false;
}

bool WideToCodePage(unsigned codePage, const Text& wide, Bytes* bytes)
{
    bytes->clear();
    if (wide.empty()) return true;
    BOOL usedDefault = FALSE;
    Bytes converted = BytesOf(codePage, WC_NO_BEST_FIT_CHARS, wide, &usedDefault);
    // The bytes must read back as the same characters: no best-fit stand-in slipped in.
    Text back;
    if (converted.empty() || usedDefault || !WideOf(codePage, converted, &back) || back != wide) return false;
    *bytes = converted;
    return true;
}

void UpperCaseName(const Text& name, Text* upper)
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
