// How the archiver gets to see a backup under a ".zip" name: a second name of the same file (the
// user's file never leaves its own name), or, where the volume has no hard links, a rename; where
// the backup's folder cannot be written at all or the file cannot be renamed, the name is given in
// the program's staging folder. Given back in every case once the archiver has ended; what is
// given is noted in the run's folder first, so that a later run gives it back after a power cut.
#pragma once
#include "sys/sys_status.h"
#include "sys/sys_text.h"
#include "sys/sys_wide_path.h"

enum class Unpacking { None, AsIs, Link, Renamed, Staged };

struct UnpackingFile {
    Unpacking how = Unpacking::None;
    Text name;  // what the archiver is given
};

// Second names of this very file are what interrupted restores left behind: taken away before the
// file is held, as a held file's names cannot be removed.
void ClearLeftUnpackingNames(const Text& path);
// notesIn: the parent of the run's own folder, where what is given is noted.
UnpackingFile GiveUnpackingName(const Text& path, const WidePath& notesIn);
SysStatus TakeBackUnpackingName(const UnpackingFile& file, const Text& path);
