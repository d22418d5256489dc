#include "sys/sys_profile.h"
#include <windows.h>
#include <vector>

Text ReadProfileText(const Text& path, const Text& section, const Text& key, const Text& fallback)
{
    // A value as long as a path and then some; the call cuts longer ones, which no path needs.
    std::vector<wchar_t> value(4096, 0);
    DWORD length = GetPrivateProfileStringW(section.c_str(), key.c_str(), L"\x01", value.data(),
                                            static_cast<DWORD>(value.size()), path.c_str());
    Text read(value.data(), length);
    return read == L"\x01" ? fallback : read;
}
