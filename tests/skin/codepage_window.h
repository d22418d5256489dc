// The skinned sample window in a program of its own, started under a code page of the test's
// choice: what the test and that program agree on.
#pragma once

// Set on the window once the skin is attached, to the code page the program runs under.
const wchar_t kDrawnUnderProperty[] = L"BrinkvaleSkinDrawnUnder";
