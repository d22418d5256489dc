// The real 7-Zip in the private Wine prefix: its console program laid out as an installed 7-Zip
// (a folder holding 7z.exe), recorded where 7-Zip records itself, and the keys removed afterwards.
#pragma once
#include <windows.h>
#include <map>
#include <string>
#include "support/test_support.h"

// Where 7-Zip is recorded: its own key's value, or its file manager's App Paths entry.
enum class SevenZipRecord { UserPath, MachinePath32, MachinePath64Only, MachinePath64Value, AppPath32 };

class SevenZipKeys {
public:
    // The folder gets 7z.exe, a copy of the package's 7za.exe, which takes the same switches.
    static void Install(const std::string& folder);
    void Record(SevenZipRecord where, const std::string& folder);

private:
    RegistryKeyGuard user64_{HKEY_CURRENT_USER, "Software\\7-Zip", KEY_WOW64_64KEY};
    RegistryKeyGuard user32_{HKEY_CURRENT_USER, "Software\\7-Zip"};
    RegistryKeyGuard machine64_{HKEY_LOCAL_MACHINE, "SOFTWARE\\7-Zip", KEY_WOW64_64KEY};
    RegistryKeyGuard machine32_{HKEY_LOCAL_MACHINE, "SOFTWARE\\7-Zip"};
    RegistryKeyGuard manager64_{HKEY_LOCAL_MACHINE, kManagerKey, KEY_WOW64_64KEY};
    RegistryKeyGuard manager32_{HKEY_LOCAL_MACHINE, kManagerKey};
    static constexpr const char* kManagerKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\7zFM.exe";
};

// The entries of a zip as its central directory holds them, by stored name: whether the name is
// flagged UTF-8, the size and the CRC (equal CRCs and sizes: equal bytes, as far as a zip tells).
struct StoredEntry {
    bool utf8 = false;
    uint64_t size = 0;
    uint32_t crc = 0;
    bool operator==(const StoredEntry& o) const { return utf8 == o.utf8 && size == o.size && crc == o.crc; }
};
std::map<std::string, StoredEntry> StoredEntries(const std::string& zipPath);
