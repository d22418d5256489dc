// The program's start and its two modes: the shared state made and released, the window loaded,
// and the creation event that restores a file given on the command line or fills the window.
#pragma once

// Runs the program and ends it: with 0 once the message loop has ended, or with a mode's own end.
[[noreturn]] void StartUp();
