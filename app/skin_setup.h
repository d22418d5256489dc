// The skin engine library the program carries, written beside it and loaded only when the file
// there is that very library, and the skin handed to it.
#pragma once
#include "sys/sys_held_file.h"
#include "sys/sys_text.h"

Text SkinLibraryPath();  // the run directory followed by "\SkinH_EL.dll"
// True when the file at SkinLibraryPath() is the carried library (written there when missing or
// foreign); it is then held, so that what is loaded is what was compared, until released.
bool EnsureSkinLibrary(HeldFile* held);
void ApplySkin();
