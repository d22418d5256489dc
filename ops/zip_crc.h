// The zip format's CRC-32 (the reflected polynomial 0xEDB88320), as the Unicode path field holds
// it over the header's name.
#pragma once
#include <cstddef>
#include <cstdint>

uint32_t ZipCrc32(const void* bytes, size_t size);
