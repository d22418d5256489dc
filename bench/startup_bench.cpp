// Start-up: from process creation until the window is visible with its account box holding every
// account folder, against the bare program that shows the same window with the same controls, from
// creation until its window is visible. Interleaved rounds at 2 and 1,000 accounts; in each round the
// benchmark build of the program (brinkvale_phases.exe) also runs once per account count and its
// phase stamps give the phase figures. Given another engine build, the program also runs with it.
#include "bench_benches.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

#include "bench_clock.h"
#include "bench_world.h"

namespace {

struct StartSample {
    double ms = -1;
    double visibleMs = -1;  // the window found
    double peakMb = 0;
};

// Stamp name -> ms since the process was created, as bench/phase_record.cpp writes them.
using Stamps = std::map<std::string, double>;

// The phases between consecutive stamps, in the order the program passes them.
struct PhaseSpan {
    const char* key;
    const char* from;  // null: process creation
    const char* to;
};
const PhaseSpan kPhases[] = {
    {"to_winmain", nullptr, "winmain"},
    {"window", "winmain", "window_created"},
    {"engine_load", "window_created", "engine_loaded"},
    {"skin_attach", "engine_loaded", "skin_attached"},
    {"file_type", "skin_attached", "file_type"},
    {"scan", "file_type", "scan"},
    {"data_root", "scan", "data_root"},
    {"box_fill", "data_root", "box_filled"},
    {"show", "box_filled", "shown"},
    {"first_paint", "shown", "painted"},
    {"total", nullptr, "painted"},
};
// The bare program stamps only these.
const PhaseSpan kBarePhases[] = {
    {"to_winmain", nullptr, "winmain"},
    {"window", "winmain", "window_created"},
    {"show", "window_created", "shown"},
    {"first_paint", "shown", "painted"},
    {"total", nullptr, "painted"},
};

std::string PhaseFile(const BenchWorld& world) { return world.root + "\\phases.txt"; }

Stamps ReadStamps(const std::string& path)
{
    Stamps stamps;
    std::istringstream lines(ReadFileBytes(path));
    std::string name;
    double ms;
    while (lines >> name >> ms) stamps[name] = ms;
    DeleteFileA(path.c_str());
    return stamps;
}

template <size_t N>
void AddSpans(const Stamps& stamps, const PhaseSpan (&spans)[N], std::map<std::string, std::vector<double>>& into)
{
    for (const PhaseSpan& span : spans) {
        auto to = stamps.find(span.to);
        auto from = span.from ? stamps.find(span.from) : stamps.end();
        if (to == stamps.end() || (span.from && from == stamps.end())) continue;
        into[span.key].push_back(to->second - (span.from ? from->second : 0.0));
    }
}

// The bare program runs from the program's own folder: a program on the build tree's drive (Z:,
// the Unix file system) starts measurably later than one on C:.
std::string BareWindowExe(const BenchWorld& world) { return world.app + "\\bench_bare_window.exe"; }

StartSample TimeBareWindow(const BenchWorld& world, Stamps* stamps)
{
    StartSample sample;
    std::vector<std::string> environment;
    if (stamps) environment.push_back("BV_PHASE_FILE=" + PhaseFile(world));
    double start = NowMs();
    Program program = StartProgram("\"" + BareWindowExe(world) + "\"", world.app, environment);
    HWND window = program.process ? PollWindow(program.pid, "bench-bare-window", 30000) : nullptr;
    if (window) sample.ms = NowMs() - start;
    sample.peakMb = PeakWorkingSetMb(program.process);
    CloseWindowAndWait(program, window);
    if (stamps) *stamps = ReadStamps(PhaseFile(world));
    return sample;
}

// Timed as the bare program is, to the window's showing: the program fills its box before it shows
// the window, which is checked once it is seen (any item still missing then is waited for and
// timed). Asking the controls while polling would cost the program round trips the bare window
// never pays. With stamps, the benchmark build runs instead of the product and its stamps come back.
StartSample TimeBrinkvale(const BenchWorld& world, int accounts, Stamps* stamps, const std::string& app)
{
    StartSample sample;
    std::string exe = stamps ? "brinkvale_phases.exe" : "brinkvale.exe";
    std::vector<std::string> environment;
    if (stamps) environment.push_back("BV_PHASE_FILE=" + PhaseFile(world));
    double start = NowMs();
    Program program = StartProgram("\"" + app + "\\" + exe + "\"", app, environment);
    HWND window = nullptr;
    DWORD began = GetTickCount();
    while (program.process && !window && GetTickCount() - began < 60000) {
        window = FindProcessWindow(program.pid, nullptr, "Brinkvale");
        if (window) {
            sample.visibleMs = NowMs() - start;
            break;
        }
        MessageBoxInfo box;
        if (GetTickCount() - began > 2000 && WaitForMessageBox(program.pid, 0, &box)) {
            std::fprintf(stderr, "%s showed a message instead of its window: %s\n", exe.c_str(), box.text.c_str());
            PressDialogButton(box.hwnd, IDOK);
            break;
        }
        Sleep(2);
    }
    HWND combo = window ? FindControl(window, "ComboBox", "") : nullptr;
    int count = combo ? ComboCount(combo) : -1;
    if (count == accounts) sample.ms = sample.visibleMs;
    while (combo && count != accounts && GetTickCount() - began < 60000) {
        Sleep(2);
        if ((count = ComboCount(combo)) == accounts) sample.ms = NowMs() - start;
    }
    if (sample.ms < 0 && combo) std::fprintf(stderr, "the account box holds %d items, not %d\n", count, accounts);
    sample.peakMb = PeakWorkingSetMb(program.process);
    CloseWindowAndWait(program, window);
    if (stamps) *stamps = ReadStamps(PhaseFile(world));
    return sample;
}

// One account count with one build: the program as built, or the same program started from a
// folder that holds another engine build (the program keeps an engine it finds beside it).
struct Side {
    std::string qqRoot;  // holds Users with `accounts` account folders
    int accounts;
    std::string app;     // the folder it starts from
    std::string suffix;  // "" for the program as built, "_before" for the other engine
    std::vector<double> ours, oursPeak;
    std::vector<double> ratios;  // each round's start over the same round's bare start
    std::map<std::string, std::vector<double>> phases;
};

void PrintPhases(const std::string& label, const std::map<std::string, std::vector<double>>& phases)
{
    for (const auto& [key, samples] : phases)
        std::printf("PHASE %s %s %.2f\n", label.c_str(), key.c_str(), Median(samples));
    std::fflush(stdout);
}

}  // namespace

// The bare window opening the Save dialog a backup opens, that many times.
double BareDialogPeakMb(const BenchWorld& world, const std::string& root, int dialogs)
{
    CopyFileA(BinPath("bench_bare_window.exe").c_str(), BareWindowExe(world).c_str(), FALSE);
    Program program =
        StartProgram("\"" + BareWindowExe(world) + "\" dialog " + std::to_string(dialogs), world.app);
    HWND window = program.process ? PollWindow(program.pid, "bench-bare-window", 30000) : nullptr;
    double peak = 0;
    bool answered = window != nullptr;
    for (int i = 0; answered && i < dialogs; ++i) answered = AnswerFileDialog(program.pid, root + "\\bare.qq", 30000);
    if (answered) {
        Sleep(500);
        peak = PeakWorkingSetMb(program.process);
    }
    CloseWindowAndWait(program, window);
    return peak;
}

int RunStartupBench(const std::string& root, const std::string& tag, const std::vector<StartupSide>& sides,
                    int rounds, const std::string& beforeEngine)
{
    BenchWorld world;
    if (!EnterWorld(world, root)) return 1;
    const std::string beforeApp = world.app + "\\before";
    std::vector<std::pair<std::string, std::string>> copies = {
        {BinPath("brinkvale_phases.exe"), world.app + "\\brinkvale_phases.exe"},
        {BinPath("bench_bare_window.exe"), world.app + "\\bench_bare_window.exe"}};
    if (!beforeEngine.empty()) {
        MakeFolders(beforeApp);
        for (const char* exe : {"brinkvale.exe", "brinkvale_phases.exe"})
            copies.push_back({BinPath(exe), beforeApp + "\\" + exe});
        copies.push_back({beforeEngine, beforeApp + "\\SkinH_EL.dll"});
    }
    for (const auto& [from, to] : copies) {
        if (!CopyFileA(from.c_str(), to.c_str(), FALSE)) {
            std::fprintf(stderr, "cannot copy %s\n", from.c_str());
            return 1;
        }
    }
    std::vector<Side> measured;
    for (const StartupSide& side : sides) {
        measured.push_back(Side{side.qqRoot, side.accounts, world.app, "", {}, {}, {}, {}});
        if (!beforeEngine.empty())
            measured.push_back(Side{side.qqRoot, side.accounts, beforeApp, "_before", {}, {}, {}, {}});
    }

    // The first start writes the skin library beside the program; no side is timed cold.
    TimeBareWindow(world, nullptr);
    for (Side& side : measured) {
        PointWorldAt(world, side.qqRoot);
        if (TimeBrinkvale(world, side.accounts, nullptr, side.app).ms < 0) return 1;
    }

    std::vector<double> bare, barePeak;
    for (int i = 0; i < rounds; ++i) {
        StartSample b = TimeBareWindow(world, nullptr);
        if (b.ms < 0) return 1;
        bare.push_back(b.ms);
        barePeak.push_back(b.peakMb);
        std::printf("SAMPLE startup%s bare=%.1f", tag.c_str(), b.ms);
        for (Side& side : measured) {
            PointWorldAt(world, side.qqRoot);
            StartSample o = TimeBrinkvale(world, side.accounts, nullptr, side.app);
            if (o.ms < 0) return 1;
            side.ours.push_back(o.ms);
            side.oursPeak.push_back(o.peakMb);
            side.ratios.push_back(o.ms / b.ms);
            std::printf(" ours_%d%s=%.1f", side.accounts, side.suffix.c_str(), o.ms);
        }
        std::printf("\n");
        std::fflush(stdout);
    }

    // The benchmark build registers itself for ".qq" under its own name: in rounds of its own, so
    // that each build finds the association its own after the first start, as a user's program does.
    std::map<std::string, std::vector<double>> barePhases;
    for (Side& side : measured) {
        PointWorldAt(world, side.qqRoot);
        Stamps stamps;
        if (TimeBrinkvale(world, side.accounts, &stamps, side.app).ms < 0) return 1;
    }
    for (int i = 0; i < rounds; ++i) {
        // The bare program's stamps cost it nothing before its window shows: it writes them after.
        Stamps stamps;
        if (TimeBareWindow(world, &stamps).ms < 0) return 1;
        AddSpans(stamps, kBarePhases, barePhases);
        std::printf("SAMPLE phases%s", tag.c_str());
        for (Side& side : measured) {
            PointWorldAt(world, side.qqRoot);
            StartSample p = TimeBrinkvale(world, side.accounts, &stamps, side.app);
            if (p.ms < 0) return 1;
            AddSpans(stamps, kPhases, side.phases);
            std::printf(" stamped_%d%s=%.1f/%.1f", side.accounts, side.suffix.c_str(), p.ms,
                        stamps.count("painted") ? stamps["painted"] : -1.0);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    std::string label = tag.empty() ? "" : tag.substr(1) + "_";
    for (const Side& side : measured) {
        std::string key = "startup" + tag + "_" + std::to_string(side.accounts) + side.suffix;
        PrintResult(key.c_str(), Median(side.ours), Median(bare), "ms");
        // The runs of a round follow each other: a busy moment of the machine weighs on both sides.
        // Other work on the machine only ever adds time, so the fastest runs show the start-up's own cost.
        std::printf("RATIO %s %.3f %.1f %.1f\n", key.c_str(), Median(side.ratios),
                    *std::min_element(side.ours.begin(), side.ours.end()), *std::min_element(bare.begin(), bare.end()));
        PrintPhases(label + std::to_string(side.accounts) + side.suffix, side.phases);
    }
    PrintPhases(label + "bare", barePhases);
    if (tag.empty()) {
        PrintResult("startup_peak_ws", Median(measured.front().oursPeak), Median(barePeak), "MB");
    }
    return 0;
}
