// The zip container of the stand-in archivers: a folder tree packed with deflate, an archive
// unpacked below a folder. Every path here is wide, absolute and in the long-path form
// ("\\?\C:\..." or "\\?\UNC\server\share\..."), so that no name passes through the ANSI code
// page and no path is held to 260 characters; entry names are as zip_names.h stores them.
#pragma once
#include <string>

// Packs folder into zipPath; every entry name begins with the folder's own name. Folder links
// (junctions, symbolic links) are packed as the folders they lead to; a link back to a folder
// on the way down is a failure. The archive is written under a temporary name beside zipPath
// and renamed at the end. dropped (when not empty): entries whose name holds it are left out
// without a word, as a faulty archiver would.
bool PackFolder(const std::wstring& folder, const std::wstring& zipPath, std::wstring* error,
                const std::wstring& dropped = std::wstring());
// Writes every entry with its stored path below destination, replacing existing files; entries
// whose name holds dropped are skipped as in packing.
bool UnpackArchive(const std::wstring& zipPath, const std::wstring& destination, std::wstring* error,
                   const std::wstring& dropped = std::wstring());

// Bytes in the ANSI code page (a zip entry name without the UTF-8 flag), widened.
std::wstring WidenAnsi(const std::string& text);
// The path made absolute (GetFullPathNameW) and put in the long-path form, without separators at
// its end (but for a drive's root); empty when it has no full form.
std::wstring LongPathOf(const std::wstring& path);
// The path as a person writes it, without the long-path prefix: for messages.
std::wstring ShownPath(const std::wstring& longPath);
// The last part of a long-form path; empty for a drive's or share's root.
std::wstring LastPathPart(const std::wstring& longPath);
// Every missing folder of a long-form path; true when the path is a folder at the end.
bool MakeFolderChain(const std::wstring& longPath);
