/*
 * Finds an embedded raw-data resource by number in the program's own module and returns its bytes
 * in place, or an empty block when it is absent.
 */
#include "sys/sys_resource.h"
#include <windows.h>

ByteBlock LoadEmbeddedBlock(int id)
{
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));  // RT_RCDATA
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (data == nullptr) return ByteBlock{nullptr, 0};
    return ByteBlock{static_cast<const unsigned char*>(data), SizeofResource(nullptr, found)};
}
