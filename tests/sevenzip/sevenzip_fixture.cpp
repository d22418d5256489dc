/*
 * Gives the 7-Zip tests their fixture. Install copies the packaged console archiver into a folder
 * as 7z.exe. Record writes one of five registry places where that folder can be found.
 * StoredEntries reads a finished zip's central directory into a map keyed by stored name, so tests
 * can compare names, sizes and CRCs without unpacking.
 */
#include "sevenzip_fixture.h"
#include "support/wide_tree.h"

#include <gtest/gtest.h>

#include "zip_format.h"
#include "zip_records.h"

void SevenZipKeys::Install(const std::string& folder)
{
    std::string sevenZa = BV_SEVEN_ZA;
    // CopyFileW is given a Windows path, so any forward slashes in the build-supplied path are
    // turned into backslashes first.
    for (char& c : sevenZa)
        if (c == '/') c = '\\';
    MakeFolders(folder);
    // The FALSE argument lets the copy overwrite an existing 7z.exe. ASSERT_TRUE only returns from
    // Install, so a caller that needs to stop on failure has to check for a fatal failure itself.
    ASSERT_TRUE(CopyFileW(Wide(sevenZa).c_str(), Wide((folder + "\\7z.exe")).c_str(), FALSE))
        << sevenZa << ": tools/install-deps.sh puts it there";
}

void SevenZipKeys::Record(SevenZipRecord where, const std::string& folder)
{
    switch (where) {
    case SevenZipRecord::UserPath: SetRegistryString(HKEY_CURRENT_USER, "Software\\7-Zip", "Path", folder); break;
    case SevenZipRecord::MachinePath32:
        SetRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\7-Zip", "Path", folder);
        break;
    case SevenZipRecord::MachinePath64Only:
        // These two cases pass KEY_WOW64_64KEY, so the value lands only in the 64-bit registry
        // view and not in the view a 32-bit process sees by default.
        SetRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\7-Zip", "Path", folder, REG_SZ, KEY_WOW64_64KEY);
        break;
    case SevenZipRecord::MachinePath64Value:
        SetRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\7-Zip", "Path64", folder, REG_SZ, KEY_WOW64_64KEY);
        break;
    case SevenZipRecord::AppPath32:
        SetRegistryString(HKEY_LOCAL_MACHINE, kManagerKey, "", folder + "\\7zFM.exe");
        break;
    }
}

std::map<std::string, StoredEntry> StoredEntries(const std::string& zipPath)
{
    std::map<std::string, StoredEntry> entries;
    const std::string bytes = ReadFileBytes(zipPath);
    // rfind takes the last end-of-central-directory signature in the file, so a matching byte
    // sequence earlier in the stored data is not mistaken for the record.
    size_t end = bytes.rfind("PK\x05\x06");
    EXPECT_NE(end, std::string::npos) << zipPath;
    if (end == std::string::npos) return entries;
    DirectoryPlace place;
    ReadEndRecord(bytes.substr(end), &place);
    const std::string directory = bytes.substr(size_t(place.at), size_t(place.size));
    size_t at = 0;
    for (uint64_t i = 0; i < place.count; ++i) {
        ZipEntry e;
        // An entry that cannot be parsed ends the walk. Entries read before it stay in the result,
        // so the map can hold fewer than place.count names.
        if (!ReadCentralHeader(directory, &at, &e)) {
            ADD_FAILURE() << "entry " << i << " of " << zipPath << " cannot be read";
            break;
        }
        StoredEntry stored;
        stored.utf8 = (e.flags & kUtf8Flag) != 0;
        stored.size = e.size;
        stored.crc = e.crc;
        // Entries are keyed by name, so when a name appears twice the later entry replaces the
        // earlier one.
        entries[e.name] = stored;
    }
    return entries;
}
