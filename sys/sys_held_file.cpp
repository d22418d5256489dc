#include "sys/sys_held_file.h"
#include <windows.h>

bool HoldFile(const Text& path, HeldFile* file)
{
    ReleaseHeldFile(*file);
    // Sharing for reading only: other readers (the archiver) may open it, writers and deleters may not.
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle, &size)) {
        CloseHandle(handle);
        return false;
    }
    file->handle = handle;
    file->size = static_cast<uint64_t>(size.QuadPart);
    return true;
}

bool ReadHeldBytes(const HeldFile& file, uint64_t at, size_t count, unsigned char* into)
{
    if (file.handle == nullptr || at > file.size || count > file.size - at) return false;
    // A move of the file pointer and a plain read: under Wine a read with an OVERLAPPED position
    // costs several times as much, and there is one such read per entry.
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(at);
    if (!SetFilePointerEx(file.handle, position, nullptr, FILE_BEGIN)) return false;
    while (count > 0) {
        DWORD chunk = count > 0x10000000 ? 0x10000000 : static_cast<DWORD>(count);
        DWORD got = 0;
        if (!ReadFile(file.handle, into, chunk, &got, nullptr) || got == 0) return false;
        into += got;
        count -= got;
    }
    return true;
}

void ReleaseHeldFile(HeldFile& file)
{
    if (file.handle == nullptr) return;
    CloseHandle(file.handle);
    file.handle = nullptr;
    file.size = 0;
}
