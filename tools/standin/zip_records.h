// The zip's header and end records, written and read in their classic and zip64 forms: pure
// functions over bytes, so that crafted records can try them without gigabytes of data.
#pragma once
#include <cstdint>
#include <string>

// One entry as its central header tells it.
struct ZipEntry {
    std::string name;  // the stored bytes, as the flags say (zip_names.h)
    uint16_t flags = 0, method = 0, dosTime = 0, dosDate = 0;
    uint32_t crc = 0, attributes = 0;
    uint64_t size = 0, packedSize = 0, offset = 0;
    // Further extra fields, written after the zip64 field by both headers; the reader leaves it empty.
    std::string extra;
    // The UTF-8 name of an Info-ZIP Unicode Path field (version 1) whose CRC is the name's, as
    // the reader found it.
    std::string unicodeName;
    bool hasUnicodeName = false;
};

// Where the central directory lies and how many entries it holds.
struct DirectoryPlace {
    uint64_t count = 0, size = 0, at = 0;
};

// With zip64 the sizes go in a zip64 field and the classic ones say 0xFFFFFFFF. The choice is
// made before the data is written: the header is rewritten in place once the sizes are known.
std::string LocalHeader(const ZipEntry& e, bool zip64);
// Carries a zip64 field for whichever of size, packed size and offset do not fit in 32 bits.
std::string CentralHeader(const ZipEntry& e);
// The classic end record, after a zip64 end record and its locator when some value does not fit
// it. The zip64 end record is taken to follow the directory directly.
std::string EndRecords(const DirectoryPlace& place);

// Reads the central header at *at and moves *at past it; false when it is cut short, or when its
// zip64 field lacks a value that a saturated classic field sends the reader to. A Unicode Path
// field of another version, or whose CRC is not the name's (the name was changed by a program that
// did not know the field), is passed over, as Info-ZIP's unzip does.
bool ReadCentralHeader(const std::string& directory, size_t* at, ZipEntry* e);
// The place as the classic end record gives it; true when some field is saturated, so that a
// zip64 end record, if there is one, holds the real value.
bool ReadEndRecord(const std::string& end, DirectoryPlace* place);
// Where the zip64 end record is, from the 20 bytes before the classic end record; false when
// they are no locator.
bool ReadZip64Locator(const std::string& locator, uint64_t* recordAt);
// Replaces the saturated fields of place with the zip64 end record's; false when it is none.
bool ReadZip64EndRecord(const std::string& record, DirectoryPlace* place);
