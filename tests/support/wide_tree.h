// Trees of files as today's PCs hold them, built and read from a test: names in any script, paths
// past 260 characters (the long-path form), and folders linked to other places.
#pragma once
#include <windows.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

std::wstring Wide(const std::string& utf8);       // the tests' texts are UTF-8, as their sources
std::string Utf8Of(const std::wstring& wide);     // for readable test output
// The GBK bytes of a text (UTF-8 in the source), as Chinese Windows writes names in a zip unflagged.
std::string GbkOf(const std::string& utf8);
std::wstring LongForm(const std::wstring& path);  // "\\?\" in front of a full path

// Builds a tree below root: a name ending in "\" is a folder, anything else a file with that content.
void MakeWideTree(const std::wstring& root, const std::vector<std::pair<std::wstring, std::string>>& entries);
void WriteWideFile(const std::wstring& path, const std::string& bytes);
std::string ReadWideFile(const std::wstring& path);  // empty when missing
bool WidePathExists(const std::wstring& path);
// Every file and folder below root by relative path (file content, or "<dir>" for a folder),
// read through folder links as any reader of the tree sees it.
std::map<std::wstring, std::string> SnapshotWideTree(const std::wstring& root);
// A name made of count copies of unit below root, one folder per step, until the path passes
// length characters; the deepest folder's path.
std::wstring DeepFolder(const std::wstring& root, size_t length, const std::wstring& unit = L"folder-0123456789");

// A folder link at linkPath to target, made as the system of this machine makes one (under Wine,
// a Unix symbolic link); false when none could be made.
bool LinkFolder(const std::string& linkPath, const std::string& target);
bool LinkFolder(const std::wstring& linkPath, const std::wstring& target);
bool IsLinkPath(const std::string& path);  // a reparse point: a linked folder or file
// Removes a link itself, never what it leads to.
void RemoveLink(const std::wstring& path);
inline void RemoveLink(const std::string& path) { RemoveLink(Wide(path)); }

// The Unix path of a Windows path under Wine; empty elsewhere.
std::string UnixPath(const std::wstring& windowsPath);  // UTF-8
inline std::string UnixPath(const std::string& windowsPath) { return UnixPath(Wide(windowsPath)); }
// Starts a Unix program; Wine cannot wait for it, so callers watch for its effect.
bool StartUnixCommand(const std::string& utf8CommandLine);
// What tells two trees apart, one line for each path ("missing", "unexpected" or "differs", then the
// path in UTF-8); empty when they are alike. Shorter to read than two whole trees.
std::string Differences(const std::map<std::wstring, std::string>& actual,
                        const std::map<std::wstring, std::string>& expected);
