#!/usr/bin/env python3
"""Turns the log of one bench/run.sh run into its one table (Markdown), with the machine it ran on.
usage: table.py LOG [--markdown] [--measured-only]
  --markdown adds the heading used in bench/RESULTS.md; --measured-only leaves out the rows of parts
  that did not run"""
import re
import statistics
import sys


def read(path):
    results, scan, machine, exes, notes = {}, {"bare": [], "ours": [], "peek": []}, {}, {}, []
    phases = {}  # column -> {phase key: median ms}
    ratios = {}  # start-up row -> median of the per-round ratios
    skin = {}    # engine-alone side -> {figure: [ms, ...]}
    rounds = {}  # backup or restore kind -> one {figure: value} per round
    for line in open(path, encoding="utf-8", errors="replace"):
        line = line.rstrip("\r\n")
        words = line.split()
        if not words:
            continue
        if words[0] == "RESULT" and len(words) >= 5:
            results[words[1]] = (float(words[2]), float(words[3]), words[4])
        elif words[0] == "SCAN":
            found = re.search(r"median_ms=([0-9.]+)", line)
            if found:
                scan[words[1]].append(float(found.group(1)))
        elif words[0] == "MACHINE":
            key, _, value = line[len("MACHINE "):].partition("=")
            machine[key] = value
        elif words[0] == "EXE":
            exes[words[1]] = words[2:]
        elif words[0] == "NOTE":
            notes.append(line[5:])
        elif words[0] == "SKIN" and len(words) >= 3:
            side = skin.setdefault(words[1], {})
            for key, value in re.findall(r"(\w+)=([0-9.]+)", line):
                side.setdefault(key, []).append(float(value))
        elif words[0] == "RATIO" and len(words) == 5:
            ratios[words[1]] = (float(words[2]), float(words[3]), float(words[4]))
        elif words[0] == "PHASE" and len(words) == 4:
            phases.setdefault(words[1], {})[words[2]] = float(words[3])
        elif words[0] == "SAMPLE" and words[1] in ROUNDS:
            rounds.setdefault(words[1], []).append(dict(re.findall(r"(\w+)=(-?[0-9.]+)", line)))
    if scan["bare"] and scan["ours"]:
        results["scan"] = (statistics.median(scan["ours"]), statistics.median(scan["bare"]), "ms")
    if scan["bare"] and scan["peek"]:
        bare, peek = statistics.median(scan["bare"]), statistics.median(scan["peek"])
        notes.append(f"the same FindFirstFile loop with one PeekMessage per entry takes {peek:.2f} ms "
                     f"({peek / bare:.2f}× the bare loop): what a queue check after every entry costs, a wineserver "
                     f"round trip each under Wine; the scan never looks at the queue: it runs on a job's thread")
    if ratios:
        named = {"startup_2": "2 accounts", "startup_1000": "1,000 accounts",
                 "startup_menus_2": "2 accounts with the menu builder on", "startup_dpi192_2": "2 accounts at 192 DPI"}
        named.update({key + "_before": name + " (engine before)" for key, name in list(named.items())})
        notes[0:0] = [
            "start-up, the median of each round's ratio (a round's runs follow each other, so a busy moment of the "
            "machine weighs on both sides): " +
            ", ".join(f"{named.get(key, key)} {ratio:.2f}×" for key, (ratio, _, _) in ratios.items()),
            "start-up, the fastest run of each side (other work on the machine only adds time): " +
            ", ".join(f"{named.get(key, key)} {ours:.0f} ms against {bare:.0f} ms, {ours / bare:.2f}×"
                      for key, (_, ours, bare) in ratios.items()),
        ]
    for kind, figures in rounds.items():
        notes.append(round_note(kind, figures))
    return results, machine, exes, notes, phases, skin


# The backups and restores timed round by round: what each compares, as the driver names it.
ROUNDS = {
    "backup_unticked": ("backup, box unticked", [("standin", "the stand-in")]),
    "backup_ticked": ("backup, box ticked", [("standin", "the stand-in")]),
    "restore": ("restore", [("standin", "the stand-in over the account"),
                            ("standin_into_empty", "the stand-in into an empty folder"),
                            ("standin_at_depth", "the stand-in into an empty folder as deep as the work folder")]),
    "sevenzip_backup_unticked": ("7-Zip backup, box unticked", [("sevenzip", "7-Zip")]),
    "sevenzip_backup_ticked": ("7-Zip backup, box ticked", [("sevenzip", "7-Zip")]),
    "sevenzip_restore": ("7-Zip restore", [("sevenzip_into_empty", "7-Zip into an empty folder")]),
}


def round_note(kind, figures):
    """Each round's seconds with the processor time the host took meanwhile (its steal, which
    stretches a step without the step doing more), and the fastest of each side."""
    title, sides = ROUNDS[kind]
    def seconds(figure, key):
        stolen = float(figure.get("stolen_" + key, -1))
        return f"{float(figure[key]) / 1000:.1f}" + (f" (host {stolen / 1000:.1f})" if stolen >= 0 else "")
    text = [f"{title}, each round in s, ours / " + " / ".join(name for _, name in sides) +
            " (in brackets: processor time the host took from this machine meanwhile, s): " +
            "; ".join(" / ".join(seconds(figure, key) for key in ["ours"] + [k for k, _ in sides] if key in figure)
                      for figure in figures)]
    fastest = min(float(figure["ours"]) for figure in figures)
    for key, name in sides:
        if any(key not in figure for figure in figures):
            continue
        other = min(float(figure[key]) for figure in figures)
        text.append(f"fastest against {name}: {fastest / 1000:.1f} s against {other / 1000:.1f} s, {fastest / other:.2f}×")
    return "; ".join(text)


# The start-up phases in the order the program passes them, as bench/startup_bench.cpp names them.
PHASES = [
    ("to_winmain", "process creation to WinMain"),
    ("window", "window class, window and its nine controls"),
    ("engine_load", "skin engine file check and load (EnsureSkinLibrary, LoadLibrary)"),
    ("skin_attach", "SkinH_AttachRes"),
    ("file_type", "file-type association (RegisterFileType)"),
    ("scan", "the start's job: data root, interrupted restores, account scan, tidying"),
    ("data_root", "archiver check, folder text"),
    ("box_fill", "filling the account box"),
    ("show", "ShowWindow (frame, activation)"),
    ("first_paint", "first paint (UpdateWindow)"),
    ("total", "process creation to painted window"),
]
PHASE_COLUMNS = [("bare", "bare window"), ("2", "2 accounts"), ("2_before", "2 accounts, engine before"),
                 ("1000", "1,000 accounts"), ("1000_before", "1,000 accounts, engine before"),
                 ("menus_2", "2 accounts, menu builder on"), ("menus_2_before", "menu builder on, engine before"),
                 ("dpi192_bare", "bare window, 192 DPI"), ("dpi192_2", "2 accounts, 192 DPI")]


def phase_table(phases):
    columns = [(key, name) for key, name in PHASE_COLUMNS if key in phases]
    if not columns:
        return []
    out = ["Start-up by phase (benchmark build with the phase stamps; medians, ms; bare: the baseline program's own stamps):", ""]
    header = ["phase"] + [name for _, name in columns]
    out.append("| " + " | ".join(header) + " |")
    out.append("|" + "|".join("---" for _ in header) + "|")
    for key, name in PHASES:
        cells = [f"{phases[col][key]:.1f}" if key in phases[col] else "–" for col, _ in columns]
        out.append("| " + " | ".join([name] + cells) + " |")
    return out


SKIN_SIDES = [("plain", "unskinned"), ("ours", "this engine"), ("before", "the engine given as before")]
SKIN_FIGURES = [("load", "engine load"), ("attach", "SkinH_AttachRes"), ("show", "ShowWindow"),
                ("paint", "first UpdateWindow"), ("repaint", "whole repaint, once up")]


def skin_table(skin):
    sides = [(key, name) for key, name in SKIN_SIDES if key in skin]
    if not sides:
        return []
    runs = len(next(iter(skin[sides[0][0]].values())))
    out = [f"The skin engine alone (the bench's copy of the main window, a fresh process each run; medians of {runs}, ms):",
           ""]
    header = ["side"] + [name for _, name in SKIN_FIGURES]
    out.append("| " + " | ".join(header) + " |")
    out.append("|" + "|".join("---" for _ in header) + "|")
    for key, name in sides:
        cells = [f"{statistics.median(skin[key][figure]):.2f}" if figure in skin[key] else "–"
                 for figure, _ in SKIN_FIGURES]
        out.append("| " + " | ".join([name] + cells) + " |")
    return out


def verdict(value, limit):
    return "met" if value <= limit else "**missed**"


def main():
    results, machine, exes, notes, phases, skin = read(sys.argv[1])
    rows = []

    def ratio_row(key, figure, baseline_name, limit, digits):
        if key not in results:
            if "--measured-only" in sys.argv:
                return
            rows.append((figure, "not measured", baseline_name, "–", f"≤ {limit:.2f}×"))
            return
        ours, base, unit = results[key]
        ratio = ours / base if base > 0 else float("inf")
        rows.append((figure, f"{ours:.{digits}f} {unit}", f"{base:.{digits}f} {unit} ({baseline_name})",
                     f"{ratio:.2f}×", f"≤ {limit:.2f}× {verdict(ratio, limit)}"))

    # A part's share of a whole; strict: the target is "below", not "at most".
    def share_row(key, figure, whole_name, limit, strict=False):
        if key not in results:
            return
        part, whole, _ = results[key]
        share = part / whole if whole > 0 else float("inf")
        met = share < limit if strict else share <= limit
        rows.append((figure, f"{part:.1f} ms", f"{whole:.0f} ms ({whole_name})", f"{share * 100:.2f}%",
                     f"{'<' if strict else '≤'} {limit * 100:g}% {'met' if met else '**missed**'}"))

    mb = machine.get("data", "?")
    bare = "bare window, same nine controls"
    ratio_row("startup_2", "Start-up to a filled window, 2 accounts", bare, 1.10, 0)
    ratio_row("startup_1000", "Start-up to a filled window, 1,000 accounts", bare, 1.30, 0)
    if "startup_menus_2" in results:
        ratio_row("startup_menus_2", "Start-up, 2 accounts, Wine's menu builder on", bare, 1.15, 0)
    if "startup_dpi192_2" in results:
        ratio_row("startup_dpi192_2", "Start-up, 2 accounts, at 192 DPI", "bare window at 192 DPI", 1.15, 0)
    for key, figure in (("startup_2_before", "2 accounts"), ("startup_1000_before", "1,000 accounts"),
                        ("startup_menus_2_before", "2 accounts, menu builder on")):
        if key in results:
            ratio_row(key, f"Start-up, {figure}, with the engine given as before", bare,
                      1.30 if "1000" in key else 1.15, 0)
    ratio_row("scan", "ScanAccounts over 10,000 folders", "bare FindFirstFile loop", 1.5, 2)
    ratio_row("backup_unticked", f"Backup, box unticked ({mb})", "stand-in WinRAR alone", 1.05, 2)
    ratio_row("backup_ticked", "Backup, box ticked (Image left out)", "stand-in WinRAR alone, same files", 1.10, 2)
    share_row("backup_verify", "Verifying a backup (the account's walk, the new backup's directory, the comparison)",
              "the whole unticked backup", 0.03)
    if "staging_copied" in results:
        copied = results["staging_copied"][0]
        rows.append(("File data copied to leave Image out", f"{copied:.0f} bytes", "0 bytes", "–",
                     "0 bytes " + ("met" if copied == 0 else "**missed**")))
    ratio_row("restore", "Restore of the unticked backup", "stand-in WinRAR unpacking alone", 1.05, 2)
    ratio_row("restore_aside", "Restore, checked, compared and carried across", "stand-in WinRAR unpacking the "
              "same backup into an empty folder", 1.10, 2)
    ratio_row("restore_at_depth", "Restore, against unpacking as deep as its work folder", "stand-in WinRAR unpacking "
              "the same backup into an empty folder as many levels down", 1.10, 2)
    ratio_row("sevenzip_backup_unticked", f"Backup with the real 7-Zip, box unticked ({mb})", "7-Zip packing the "
              "same folder alone", 1.03, 2)
    ratio_row("sevenzip_backup_ticked", "Backup with the real 7-Zip, box ticked (pictures left out)", "7-Zip packing "
              "the same files alone", 1.05, 2)
    ratio_row("sevenzip_restore", "Restore with the real 7-Zip, checked, compared and carried across", "7-Zip "
              "unpacking the same backup into an empty folder", 1.05, 2)
    share_row("restore_lock_journal", "The data folder's lock and the swap's journal written through",
              "the whole restore", 0.02)
    share_row("archive_check", "Archive check before the restore (its directory only)",
              "stand-in WinRAR unpacking alone", 0.02, strict=True)
    if "restore_kept" in results:
        kept, account, _ = results["restore_kept"]
        rows.append(("Extra disk the kept copy of the replaced account takes", f"{kept / 2**20:.0f} MB",
                     f"{account / 2**20:.0f} MB (the replaced account)", f"{kept / account:.2f}×" if account else "–",
                     "what the restore replaced, renamed aside, nothing copied"))
    if "backup_peak_ws" in results:
        peak = results["backup_peak_ws"][0]
        bare = results.get("startup_peak_ws", (0, 0, ""))[1]
        dialog = results.get("bare_dialog_peak_ws", (0, 0, ""))[0]
        parts = [f"{bare:.1f} MB (bare window, same Wine)"] if bare else []
        if dialog:
            parts.append(f"{dialog:.1f} MB (bare window after the Save dialog as often as the session showed it)")
        base = "; ".join(parts) or "–"
        rows.append(("Peak working set of brinkvale.exe during the backups", f"{peak:.1f} MB", base,
                     f"{peak / dialog:.2f}× of the bare window with dialog" if dialog else
                     (f"{peak / bare:.2f}×" if bare else "–"),
                     f"≤ 1.10× {verdict(peak / dialog, 1.10)}" if dialog else "≤ 1.10× of the bare window with dialog"))
    if "backup_first_peak_ws" in results:
        first, once, _ = results["backup_first_peak_ws"]
        rows.append(("Peak working set, the first backup of a session", f"{first:.1f} MB",
                     f"{once:.1f} MB (bare window after one Save dialog)", f"{first / once:.2f}×" if once else "–",
                     f"≤ 1.10× {verdict(first / once, 1.10)}" if once else "≤ 1.10×"))
    for key, figure in (("ping_backup", "Longest unanswered WM_NULL, unticked backup (Save dialog's OK to message)"),
                        ("ping_restore", "Longest unanswered WM_NULL, restore (Open dialog's OK to message)")):
        if key in results:
            longest, idle, _ = results[key]
            rows.append((figure, f"{longest:.0f} ms", f"{idle:.0f} ms (the idle window while the stand-in archiver "
                         "alone does the work)", "–", f"≤ 1000 ms {verdict(longest, 1000)}"))
    if "measured" in exes:
        size, kind = int(exes["measured"][0]), " ".join(exes["measured"][1:])
        rows.append((f"Exe size, measured build ({machine.get('arch', '?')})", f"{size / 1024:.0f} KiB", "–", "–",
                     kind))
    if exes.get("product", ["missing"])[0] == "missing":
        rows.append(("Exe size, product build/brinkvale.exe", "missing", "–", "–", "–"))
    elif "product" in exes:
        size, rest = int(exes["product"][0]), " ".join(exes["product"][1:])
        rows.append(("Exe size, product build/brinkvale.exe", f"{size / 1024:.0f} KiB", "–", "–", rest))

    out = []
    if "--markdown" in sys.argv:
        out.append("# Benchmark results\n")
        out.append("Made by `bench/run.sh`; each side run several times in the same run, medians shown.\n")
    arch = machine.get("arch", "?")
    out.append(f"Run {machine.get('date', '?')}; {machine.get('cpus', '?')} CPUs, memory {machine.get('memory', '?')}; "
               f"{machine.get('wine', '?')}; backup data {mb}.")
    if arch == "x86_64":
        out.append("Measured: the x86_64 build of the same sources under wine64 (this machine's kernel cannot run "
                   "32-bit processes, so the 32-bit program cannot run here).")
    elif arch == "i686":
        out.append("Measured: build/brinkvale.exe itself, the 32-bit product, under Wine's 32-bit loader.")
    else:
        out.append(f"Measured: the {arch} build.")
    out.append("")
    header = ("figure", "ours", "baseline", "ratio", "target")
    out.append("| " + " | ".join(header) + " |")
    out.append("|" + "|".join("---" for _ in header) + "|")
    for row in rows:
        out.append("| " + " | ".join(row) + " |")
    if notes:
        out.append("")
        out.extend(f"- {note}" for note in notes)
    for table in (phase_table(phases), skin_table(skin)):
        if table:
            out.append("")
            out.extend(table)
    print("\n".join(out))


if __name__ == "__main__":
    main()
