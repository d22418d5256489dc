// The skin engine library the program carries, written beside it and loaded only when the file
// there is that very library, and the skin handed to it.
#pragma once

void ApplySkin();
