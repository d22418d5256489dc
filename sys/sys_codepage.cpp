#include "sys/sys_codepage.h"
#include <windows.h>
#include <string>

namespace {

std::wstring WideOf(UINT codePage, DWORD flags, const Text& text)
{
    int length = MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

Text BytesOf(UINT codePage, DWORD flags, const std::wstring& wide, BOOL* usedDefault)
{
    int length = WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                     nullptr, usedDefault);
    if (length <= 0) return Text();
    Text bytes(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), &bytes[0], length, nullptr,
                        usedDefault);
    return bytes;
}

}  // namespace

bool Utf8ToAnsi(const Text& utf8, Text* ansi)
{
    ansi->clear();
    if (utf8.empty()) return true;
    std::wstring wide = WideOf(CP_UTF8, MB_ERR_INVALID_CHARS, utf8);
    // Going back must give the same bytes: overlong forms and lone surrogates are refused even
    // where the system would decode them.
    if (wide.empty() || BytesOf(CP_UTF8, 0, wide, nullptr) != utf8) return false;
    BOOL usedDefault = FALSE;
    Text bytes = BytesOf(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, &usedDefault);
    // And the ANSI bytes must read back as the same characters: no best-fit stand-in slipped in.
    if (bytes.empty() || usedDefault || WideOf(CP_ACP, 0, bytes) != wide) return false;
    *ansi = bytes;
    return true;
}

std::wstring Utf8ToWide(const Text& utf8) { return WideOf(CP_UTF8, MB_ERR_INVALID_CHARS, utf8); }

Text WideToUtf8(const std::wstring& wide) { return BytesOf(CP_UTF8, 0, wide, nullptr); }
