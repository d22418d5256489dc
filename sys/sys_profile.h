// Settings files that other programs write (INI sections and keys), with the caller's fallback
// for a missing file or key.
#pragma once
#include "sys/sys_text.h"

// The value of key in [section] of the INI file at path, or fallback when file or key is missing.
Text ReadProfileText(const Text& path, const Text& section, const Text& key, const Text& fallback);
