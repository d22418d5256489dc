// A file held open for reading that nobody may write, rename or delete until it is released, so
// that what was checked is what a later reader gets; reads at any position through the handle.
#pragma once
#include <cstddef>
#include <cstdint>
#include "sys/sys_text.h"

struct HeldFile {
    void* handle = nullptr;  // open, or none
    uint64_t size = 0;
};

// False when the file is missing, a folder, or open for writing by someone else.
bool HoldFile(const Text& path, HeldFile* file);
// Exactly count bytes from position at, or false.
bool ReadHeldBytes(const HeldFile& file, uint64_t at, size_t count, unsigned char* into);
void ReleaseHeldFile(HeldFile& file);  // nothing to do for a file not held
