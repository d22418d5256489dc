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
    while (count > 0) {
        // The position goes with each read: no shared file pointer to move first.
        OVERLAPPED place = {};
        place.Offset = static_cast<DWORD>(at & 0xFFFFFFFF);
        place.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD chunk = count > 0x10000000 ? 0x10000000 : static_cast<DWORD>(count);
        DWORD got = 0;
        if (!ReadFile(file.handle, into, chunk, &got, &place) || got == 0) return false;
        at += got;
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
