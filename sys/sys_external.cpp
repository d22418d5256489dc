#include "sys/sys_external.h"
#include <windows.h>
#include <vector>
#include "sys/sys_files.h"
#include "sys/sys_messages.h"

namespace {

// Tried in this order for an entry that names no library.
const char* const kSystemLibraries[] = {"Kernel32.dll", "Gdi32.dll", "User32.dll",
                                        "Advapi32.dll", "Mpr.dll",   "Shell32.dll"};

std::vector<ExternalEntry*> g_resolved;

// Library and entry names are the program's own ASCII texts.
Text Widened(const char* ascii) { return ascii ? Text(ascii, ascii + std::char_traits<char>::length(ascii)) : Text(); }

Text WithoutDllExtension(const Text& name)
{
    Text lowered = LowerText(name);
    if (TextLength(lowered) > 4 && TextEquals(RightText(lowered, 4), L".dll"))
        return LeftText(lowered, TextLength(lowered) - 4);
    return lowered;
}

// Loaded late so that a start of the program does not pay for them; system libraries all the same.
const char* const kLateSystemLibraries[] = {"Comdlg32.dll", "Ole32.dll", "Shcore.dll"};

bool IsSystemLibrary(const Text& name)
{
    Text bare = WithoutDllExtension(name);
    for (const char* library : kSystemLibraries) {
        if (TextEquals(bare, WithoutDllExtension(Widened(library)))) return true;
    }
    for (const char* library : kLateSystemLibraries) {
        if (TextEquals(bare, WithoutDllExtension(Widened(library)))) return true;
    }
    return false;
}

// A system library comes from the system folder only: a copy planted beside the program or in
// the current folder must never be loaded in its place.
HMODULE LoadSystemLibrary(const Text& name)
{
    HMODULE module = LoadLibraryExW(name.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module != nullptr || GetLastError() != ERROR_INVALID_PARAMETER) return module;
    // Systems without the search flags: the full path in the system folder.
    wchar_t folder[MAX_PATH + 1] = {};
    UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length > MAX_PATH) return nullptr;
    Text path = JoinTexts(TextOfChars(folder), L"\\", name);
    if (FindText(name, L".") == -1) path += L".dll";
    return LoadLibraryW(path.c_str());
}

// Another library: the run directory first (the program's module lives there too, so it is
// not tried twice), then the system's search.
HMODULE LoadOtherLibrary(const Text& name)
{
    HMODULE module = LoadLibraryW(JoinTexts(GetRunDirectory(), L"\\", name).c_str());
    if (module == nullptr) module = LoadLibraryW(name.c_str());
    return module;
}

void* FindInSystemLibraries(const char* exportName, HMODULE* found)
{
    for (const char* library : kSystemLibraries) {
        HMODULE module = LoadSystemLibrary(Widened(library));
        if (module == nullptr) continue;
        FARPROC address = GetProcAddress(module, exportName);
        if (address != nullptr) {
            *found = module;
            return reinterpret_cast<void*>(address);
        }
        FreeLibrary(module);
    }
    return nullptr;
}

void* FindInNamedLibrary(const Text& library, const char* exportName, HMODULE* found)
{
    HMODULE module = IsSystemLibrary(library) ? LoadSystemLibrary(library) : LoadOtherLibrary(library);
    if (module == nullptr) return nullptr;
    FARPROC address = GetProcAddress(module, exportName);
    if (address == nullptr) {
        FreeLibrary(module);
        return nullptr;
    }
    *found = module;
    return reinterpret_cast<void*>(address);
}

Text MissingEntryMessage(const ExternalEntry& entry)
{
    Text library = Widened(entry.library);
    Text name = Widened(entry.name);
    if (library.empty()) return JoinTexts(L"无法找到指定DLL库文件中的输出命令“", name, L"”");
    return JoinTexts(L"无法找到指定DLL库文件“", library, L"”中的输出命令“", name, L"”");
}

}  // namespace

void* TryResolveExternal(ExternalEntry& entry)
{
    if (entry.address != nullptr) return entry.address;
    Text library = Widened(entry.library);
    HMODULE module = nullptr;
    void* address = library.empty() ? FindInSystemLibraries(entry.name, &module)
                                    : FindInNamedLibrary(library, entry.name, &module);
    if (address == nullptr) return nullptr;
    entry.address = address;
    entry.module = module;
    g_resolved.push_back(&entry);
    return address;
}

void* ResolveExternal(ExternalEntry& entry)
{
    void* address = TryResolveExternal(entry);
    if (address == nullptr) FatalRuntimeError(MissingEntryMessage(entry));
    return address;
}

void ReleaseExternalLibraries()
{
    for (ExternalEntry* entry : g_resolved) {
        FreeLibrary(static_cast<HMODULE>(entry->module));
        entry->address = nullptr;
        entry->module = nullptr;
    }
    g_resolved.clear();
}
