// Start-up phase stamps for the benchmark build of the program (BV_PHASE_TIMES, bench/CMakeLists.txt);
// in the product they compile to nothing, so the product carries no measuring of its own.
#pragma once

#ifdef BV_PHASE_TIMES
void MarkPhase(const char* name);  // a stamp, named after what has just ended
void WritePhases();                // to the file named by BV_PHASE_FILE, once the window is painted
#define BV_PHASE(name) MarkPhase(name)
#define BV_PHASES_DONE() WritePhases()
#else
#define BV_PHASE(name) ((void)0)
#define BV_PHASES_DONE() ((void)0)
#endif
