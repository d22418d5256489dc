// Entry names in the ANSI code page or in UTF-8 with the language encoding flag, and the paths they
// stand for below a destination, judged on UTF-16 so that no second byte of a GBK character is
// ever taken for a separator.
#include "zip_names.h"
#include <windows.h>
#include <cstdint>
#include "zip_format.h"

namespace {

// The ANSI bytes of name when the code page holds every character of it: no best fit (which
// would store "a" for "ä"), no default character, and the bytes read back as the same name.
bool AnsiRoundTrip(const std::wstring& name, std::string* bytes)
{
    if (name.empty()) {
        bytes->clear();
        return true;
    }
    BOOL usedDefault = FALSE;
    int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.data(), static_cast<int>(name.size()),
                                     nullptr, 0, nullptr, &usedDefault);
    if (length <= 0 || usedDefault) return false;
    std::string ansi(static_cast<size_t>(length), '\0');
    if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.data(), static_cast<int>(name.size()), &ansi[0],
                            length, nullptr, &usedDefault) != length ||
        usedDefault)
        return false;
    int back = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), length, nullptr, 0);
    if (back != static_cast<int>(name.size())) return false;
    std::wstring wide(static_cast<size_t>(back), L'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), length, &wide[0], back);
    if (wide != name) return false;
    *bytes = ansi;
    return true;
}

// Names without the flag are read as the ANSI code page reads them, as they always were.
std::wstring FromAnsi(const std::string& bytes)
{
    if (bytes.empty()) return std::wstring();
    int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], length);
    return wide;
}

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

}  // namespace

bool Utf8ToWide(const std::string& utf8, std::wstring* wide)
{
    static const uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    wide->clear();
    for (size_t i = 0; i < utf8.size();) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        uint32_t code;
        size_t more;
        if (lead < 0x80) {
            code = lead;
            more = 0;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            code = lead & 0x1F;
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            code = lead & 0x0F;
            more = 2;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            code = lead & 0x07;
            more = 3;
        } else {
            return false;  // a continuation byte, or a lead that only overlong or too large forms use
        }
        if (more > utf8.size() - i - 1) return false;
        for (size_t k = 1; k <= more; k++) {
            unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < kLeast[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        if (code >= 0x10000) {
            code -= 0x10000;
            *wide += static_cast<wchar_t>(0xD800 + (code >> 10));
            *wide += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
        } else {
            *wide += static_cast<wchar_t>(code);
        }
        i += more + 1;
    }
    return true;
}

bool WideToUtf8(const std::wstring& wide, std::string* utf8)
{
    utf8->clear();
    for (size_t i = 0; i < wide.size(); i++) {
        uint32_t code = static_cast<uint16_t>(wide[i]);
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<uint16_t>(wide[++i]) - 0xDC00);
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            return false;
        }
        if (code < 0x80) {
            *utf8 += static_cast<char>(code);
        } else if (code < 0x800) {
            *utf8 += static_cast<char>(0xC0 | (code >> 6));
            *utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *utf8 += static_cast<char>(0xE0 | (code >> 12));
            *utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            *utf8 += static_cast<char>(0xF0 | (code >> 18));
            *utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            *utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return true;
}

bool EncodeEntryName(const std::wstring& name, std::string* bytes, bool* utf8)
{
    std::string encoded;
    if (!WideToUtf8(name, &encoded)) return false;  // no code page holds half a surrogate pair
    *utf8 = !AnsiRoundTrip(name, bytes);
    if (*utf8) *bytes = encoded;
    return true;
}

bool DecodeEntryName(const ZipEntry& e, std::wstring* name)
{
    if (e.hasUnicodeName) return Utf8ToWide(e.unicodeName, name);
    if (e.flags & kUtf8Flag) return Utf8ToWide(e.name, name);
    *name = FromAnsi(e.name);
    return true;
}

bool EntryPath(const std::wstring& name, std::wstring* relative, bool* folder)
{
    if (name.empty() || IsSeparator(name[0]) || name.find(L':') != std::wstring::npos ||
        name.find(L'\0') != std::wstring::npos)
        return false;
    *folder = IsSeparator(name.back());
    relative->clear();
    std::wstring part;
    for (size_t i = 0; i <= name.size(); i++) {
        if (i < name.size() && !IsSeparator(name[i])) {
            part += name[i];
            continue;
        }
        bool last = i == name.size();
        if (part == L"..") return false;
        if (last && !*folder && (part.empty() || part == L".")) return false;
        if (!part.empty() && part != L".") *relative += (relative->empty() ? L"" : L"\\") + part;
        part.clear();
    }
    return true;
}
