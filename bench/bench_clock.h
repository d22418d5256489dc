// Wall-clock time for the benchmarks, what the host took from it, and the median of a set of
// samples.
#pragma once
#include <string>
#include <vector>

double NowMs();  // milliseconds from an arbitrary start, sub-millisecond resolution
// Processor time the host took from this virtual machine so far, summed over its processors, in
// ms (Linux's "steal", read through Wine's drive for /); -1 where it cannot be read. A timed step
// that lost much of it says little about the program.
double StolenMs();
// Runs a timed step and returns its figure; *stolen gets what the host took meanwhile (-1: unknown).
template <typename Step>
double NoteStolen(double* stolen, Step step)
{
    double before = StolenMs();
    double figure = step();
    double after = StolenMs();
    *stolen = before < 0 || after < 0 ? -1 : after - before;
    return figure;
}
double Median(std::vector<double> samples);
std::string JoinSamples(const std::vector<double>& samples);  // "12.3 11.9 ..." for the log
