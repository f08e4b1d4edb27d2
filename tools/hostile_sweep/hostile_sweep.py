#!/usr/bin/env python3
"""Hostile-value sweep over the sample runs.

For every key of a sample run's CFG, INI of initial values and bench file, and every hostile
value that fits the key's value, the sweep writes a mutated copy of that one file, runs the
sample's command on it (argument vector, no shell, under a timeout) and sorts the run into:

  sanitizer   the sanitizers reported (stderr holds "runtime error:" or "ERROR: AddressSanitizer")
  hang        the run outlived the timeout
  crash       the host program ended on a signal without a sanitizer report
  refused     the host program's outcome (exit status, error lines) differs from the unmutated run's
  written     the outcome is the unmutated run's but what it wrote differs: an absurd value written
  unchanged   the outcome and everything written are the unmutated run's

"What it wrote" is the run's result files and the phone record files, with timestamps and the
reports' run times masked. See README.md beside this file.
"""

import argparse
import csv
import hashlib
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

SANITIZER_MARKERS = ("runtime error:", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer")
CLASSES = ("sanitizer", "hang", "crash", "refused", "written", "unchanged")
CSV_COLUMNS = ("rat", "test", "file", "section", "key", "value", "class", "sanitizer", "status",
               "first_error", "seconds")

# The numbers a careful user might mistype or a hostile file might hold.
HOSTILE_NUMBERS = ("nan", "inf", "-inf", "1e300", "9999999999", "-1", "2147483647")
NON_NUMBER = "x7"
# A smaller set for a sweep that has to fit in hours: one value that is no number, one far past
# any unit, one below the usual floor; an empty value; a list one entry shorter and longer.
REDUCED_NUMBERS = ("nan", "1e300", "-1")
VALUE_SETS = ("full", "reduced")

NUMBER = re.compile(r"^[+-]?(0[xX][0-9a-fA-F]+|(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)$")
PAIR = re.compile(r"^[^:]+:[^:]+$")


# ----------------------------------------------------------------------------------------------
# Files and their mutation


def parse_keys(text):
    """The keys of an INI text: (line index, section, key, value), comments and headers skipped."""
    keys = []
    section = ""
    for index, line in enumerate(text.splitlines()):
        stripped = line.strip()
        if not stripped or stripped[0] in ";#":
            continue
        if stripped.startswith("[") and stripped.endswith("]"):
            section = stripped[1:-1].strip()
            continue
        if "=" not in stripped:
            continue
        key, value = stripped.split("=", 1)
        keys.append((index, section, key.strip(), value.strip()))
    return keys


def value_kind(value):
    """'number', 'list' (of numbers), 'pairs' (a list of a:b entries) or 'text'."""
    if NUMBER.match(value):
        return "number"
    entries = [entry.strip() for entry in value.split(",")]
    if len(entries) > 1:
        if all(NUMBER.match(entry) for entry in entries):
            return "list"
        if all(PAIR.match(entry) for entry in entries):
            return "pairs"
    return "text"


def hostile_values(value, value_set="full"):
    """The hostile forms that fit a value: (label, new value) pairs. The reduced set keeps nan,
    1e300, -1 and the empty value, and for lists the list cut to one entry and one entry longer."""
    full = value_set == "full"
    numbers = HOSTILE_NUMBERS if full else REDUCED_NUMBERS
    others = [("empty", ""), ("non-number", NON_NUMBER)] if full else [("empty", "")]
    kind = value_kind(value)
    if kind == "number":
        return [(v, v) for v in numbers] + others
    if kind == "text":
        return others
    entries = [entry.strip() for entry in value.split(",")]
    forms = []
    for number in numbers:
        last = entries[-1]
        if kind == "pairs":
            last = last.split(":", 1)[0].strip() + ":" + number
        else:
            last = number
        forms.append(("last " + number, ", ".join(entries[:-1] + [last])))
    forms += others
    forms.append(("cut to one", entries[0]))
    forms.append(("one more", ", ".join(entries + [entries[-1]])))
    return forms


def mutate(text, line_index, new_value):
    """The text with the value of the key on one line replaced; every other byte kept."""
    lines = text.splitlines(keepends=True)
    line = lines[line_index]
    ending = line[len(line.rstrip("\r\n")):]
    head = line[: line.index("=") + 1]
    lines[line_index] = head + (" " + new_value if new_value else "") + ending
    return "".join(lines)


# ----------------------------------------------------------------------------------------------
# Classification

TIMESTAMP = re.compile(r"(\d{2,4}/\d{2}/\d{2,4} )?\d{2}:\d{2}:\d{2}(\.\d+)?")
DURATION = re.compile(r"\b\d+(\.\d+)? ?ms\b")
FILE_ID = re.compile(r"\b[0-9A-Fa-f]{8}(-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12}\b")
# The result file carries a compressed copy of the CFG it ran on: a copy of the input, not a value
# the run wrote from it.
INPUT_COPY = re.compile(r"^\s*CFG Binary\s*=.*$")
RUN_TIME_HEADER = re.compile(r"\bTime\(s\)")
TRAILING_NUMBER = re.compile(r"[-+]?\d+(\.\d+)?\s*$")
# A timed step's row ("%-30s%.3f") that an item writes under "[Summary]" with no "Time(s)" table
# around it (the transceiver power tests write theirs that way): the label fills at least 30
# columns, then the seconds.
SUMMARY_PART = "[Summary]"
MAIN_PART = "[Report Generation Time"
STEP_TIME_ROW = re.compile(r"^([A-Za-z][^,=\[\]]*?)(\d+\.\d{3})$")


def normalised(text):
    """A written file without what changes from run to run (timestamps, run times, file ids) and
    without the copy of the CFG the result file carries."""
    out = []
    in_times = False
    in_summary = False
    for line in text.splitlines():
        if line.startswith(SUMMARY_PART):
            in_summary = True
        elif line.startswith(MAIN_PART):
            in_summary = False
        line = FILE_ID.sub("<id>", DURATION.sub("<ms>", TIMESTAMP.sub("<time>", line)))
        line = INPUT_COPY.sub("CFG Binary = <the CFG>", line)
        step_row = STEP_TIME_ROW.match(line) if in_summary else None
        if RUN_TIME_HEADER.search(line):
            in_times = True
        elif in_times and line.startswith("="):
            in_times = False
        elif in_times:
            line = TRAILING_NUMBER.sub("<seconds>", line)
        elif step_row and step_row.start(2) >= 30:
            line = step_row.group(1) + "<seconds>"
        out.append(line)
    return "\n".join(out)


# Logs the stand-ins keep beside what they hold (the calls a phone's shell answered): they echo
# what was asked, like the run's own log.
STAND_IN_LOGS = ("adb_calls.log",)


def written_digest(folders):
    """{relative path: digest} of every file under the folders (what the run wrote)."""
    digests = {}
    for name, folder in folders.items():
        for root, _, files in os.walk(folder):
            for file in files:
                if file in STAND_IN_LOGS:
                    continue
                path = os.path.join(root, file)
                rel = name + "/" + os.path.relpath(path, folder)
                with open(path, "rb") as handle:
                    data = handle.read().decode("utf-8", "replace")
                digests[rel] = hashlib.sha1(normalised(data).encode()).hexdigest()
    return digests


def first_sanitizer_line(text):
    for line in text.splitlines():
        if any(marker in line for marker in SANITIZER_MARKERS):
            return line.strip()
    return ""


EXIT_MISMATCH = re.compile(r"exit status (\S+), expected (-?\d+)")
ERROR_LINE = re.compile(r"^\[DUT\d+\] error \[.*$", re.M)


def outcome(stdout, expected_exit):
    """The host program's exit status (from the checker's tally) and its error lines."""
    match = EXIT_MISMATCH.search(stdout)
    status = match.group(1) if match else str(expected_exit)
    errors = sorted(TIMESTAMP.sub("", line) for line in ERROR_LINE.findall(stdout))
    return status, errors


def classify(run, base):
    """The class of a run against the unmutated run; both are dicts of the run's results."""
    if run["hang"]:
        return "hang"
    if run["sanitizer"]:
        return "sanitizer"
    if run["status"].startswith("signal"):
        return "crash"
    if (run["status"], run["errors"]) != (base["status"], base["errors"]):
        return "refused"
    unstable = base.get("unstable", set())
    mine = {k: v for k, v in run["written"].items() if k not in unstable}
    theirs = {k: v for k, v in base["written"].items() if k not in unstable}
    return "written" if mine != theirs else "unchanged"


# ----------------------------------------------------------------------------------------------
# Sample runs


def sample_runs(build_dir):
    listing = subprocess.run(["ctest", "--test-dir", build_dir, "-L", "sample",
                              "--show-only=json-v1"], check=True, capture_output=True, text=True)
    runs = []
    for test in json.loads(listing.stdout)["tests"]:
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        env = dict(kv.split("=", 1) for kv in props.get("ENVIRONMENT", []))
        command = test["command"]
        opts = {}
        for arg in command[1:]:
            if arg.startswith("--") and "=" in arg:
                name, value = arg[2:].split("=", 1)
                opts[name] = value
        examples = opts.get("examples", "")
        files = {
            "cfg": opts.get("cfg", os.path.join(examples, "production_run.cfg")),
            "ini": opts.get("ini", os.path.join(examples, "initial_values.ini")),
        }
        if "QUORSIM_BENCH_FILE" in env:
            files["bench"] = env["QUORSIM_BENCH_FILE"]
        runs.append({
            "name": test["name"], "command": command, "env": env, "files": files,
            "rat": opts.get("rat", "default"), "cwd": props.get("WORKING_DIRECTORY", build_dir),
            "expected_exit": int(opts.get("expect-exit", "0")), "items": opts.get("items", ""),
        })
    return runs


def run_once(sample, folder, replaced, timeout):
    """Runs the sample's command with some of its files replaced; the run's results."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    out = os.path.join(folder, "out")
    phones = os.path.join(folder, "phones")
    os.makedirs(phones)
    files = dict(sample["files"], **replaced)
    command = []
    for arg in sample["command"]:
        if arg.startswith(("--output=", "--cfg=", "--ini=")):
            continue
        command.append(arg)
    command += ["--output=" + out, "--cfg=" + files["cfg"], "--ini=" + files["ini"]]
    env = dict(os.environ, **sample["env"])
    env["QUORSIM_RECORD_DIR"] = phones
    # A connectivity phone keeps its files in its shell's folder: each run gets an empty one, so
    # that runs side by side, or one after another, never share a phone's files.
    adb = os.path.join(folder, "adb")
    if "QUORSIM_ADB_DIR" in env:
        os.makedirs(adb)
        env["QUORSIM_ADB_DIR"] = adb
    if "bench" in files:
        env["QUORSIM_BENCH_FILE"] = files["bench"]
    started = time.monotonic()
    proc = subprocess.Popen(command, env=env, cwd=sample["cwd"], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, start_new_session=True)
    hang = False
    try:
        stdout, stderr = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        hang = True
        os.killpg(proc.pid, signal.SIGKILL)
        stdout, stderr = proc.communicate()
    stdout = stdout.decode("utf-8", "replace")
    stderr = stderr.decode("utf-8", "replace")
    status, errors = outcome(stdout, sample["expected_exit"])
    written = written_digest({"results": os.path.join(out, "results"),
                              "phones": os.path.join(out, "phones"), "records": phones,
                              "adb": adb})
    return {
        "hang": hang, "sanitizer": first_sanitizer_line(stderr + "\n" + stdout),
        "status": status, "errors": errors, "written": written,
        "seconds": time.monotonic() - started, "first_error": errors[0] if errors else "",
    }


def baseline(sample, scratch, timeout):
    """The unmutated run, run twice; files that differ between the two are not compared."""
    first = run_once(sample, os.path.join(scratch, sample["name"], "base1"), {}, timeout)
    second = run_once(sample, os.path.join(scratch, sample["name"], "base2"), {}, timeout)
    keys = set(first["written"]) | set(second["written"])
    first["unstable"] = {k for k in keys if first["written"].get(k) != second["written"].get(k)}
    first["stable_outcome"] = (first["status"], first["errors"]) == (second["status"],
                                                                   second["errors"])
    return first


def sampled(keys, step, offset=0):
    """Every step-th key of a file in its order, from the key at `offset` (counted from 0; every
    key for a step of 1 and no offset)."""
    return keys[offset::max(step, 1)]


def mutations(sample, key_filter, value_set="full", key_step=1, key_offset=0):
    for kind, path in sample["files"].items():
        with open(path, encoding="utf-8", errors="replace") as handle:
            text = handle.read()
        keys = [k for k in parse_keys(text)
                if not key_filter or key_filter.search(f"{kind}:{k[1]}:{k[2]}")]
        for index, section, key, value in sampled(keys, key_step, key_offset):
            for label, new_value in hostile_values(value, value_set):
                yield kind, path, text, index, section, key, label, new_value


def sanitised(build_dir):
    """Whether the build folder was configured with the sanitizers: a sweep of a build without
    them would count no sanitizer report whatever the runs did."""
    try:
        with open(os.path.join(build_dir, "CMakeCache.txt"), encoding="utf-8") as handle:
            cache = handle.read()
    except OSError:
        return False
    return re.search(r"^QUORCAL_SANITIZE:BOOL=(ON|TRUE|1|YES)$", cache, re.M | re.I) is not None


def sweep(args):
    build_dir = os.path.abspath(args.build)
    scratch = os.path.abspath(args.scratch)
    if not sanitised(build_dir):
        print(f"{build_dir}: not a build with the sanitizers (QUORCAL_SANITIZE=ON in its "
              "CMakeCache.txt); its runs could show no sanitizer report", file=sys.stderr)
        return 2
    samples = [s for s in sample_runs(build_dir)
               if (not args.rat or s["rat"].lower() in [r.lower() for r in args.rat.split(",")])
               and (not args.test or re.search(args.test, s["name"]))]
    key_filter = re.compile(args.keys, re.I) if args.keys else None
    rows = []
    jobs = []
    bases = {}
    seen = set()
    counts = {}
    swept = []
    for sample in samples:
        items = [item for item in mutations(sample, key_filter, args.values, args.key_step,
                                            args.key_offset)
                 if args.every_run or (sample["items"],) + item[1:8:2] not in seen]
        if not items:
            continue
        seen.update((sample["items"],) + item[1:8:2] for item in items)
        if args.count:
            counts[sample["rat"]] = counts.get(sample["rat"], 0) + len(items)
            continue
        swept.append(sample)
        jobs += [(sample, item) for item in items]
    # The unmutated runs of different samples share nothing, so they take the jobs too.
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        unmutated = list(pool.map(lambda s: baseline(s, scratch, args.timeout), swept))
    for sample, base in zip(swept, unmutated):
        bases[sample["name"]] = base
        note = "" if base["stable_outcome"] else " (outcome differs between two unmutated runs)"
        print(f"{sample['name']}: unmutated status {base['status']}, {len(base['written'])} "
              f"files written, {len(base['unstable'])} not reproducible{note}", flush=True)
    if args.count:
        for rat in sorted(counts):
            print(f"{rat:10}{counts[rat]:>8}")
        print(f"{'total':10}{sum(counts.values()):>8}")
        return 0
    jobs = jobs[args.skip:]
    if args.limit:
        jobs = jobs[: args.limit]

    def one(numbered):
        number, (sample, item) = numbered
        kind, path, text, index, section, key, label, new_value = item
        folder = os.path.join(scratch, sample["name"], f"run{number}")
        os.makedirs(folder, exist_ok=True)
        copy = os.path.join(folder, os.path.basename(path))
        with open(copy, "w", encoding="utf-8") as handle:
            handle.write(mutate(text, index, new_value))
        run = run_once(sample, os.path.join(folder, "run"), {kind: copy}, args.timeout)
        verdict = classify(run, bases[sample["name"]])
        shutil.rmtree(folder, ignore_errors=True)
        return {
            "rat": sample["rat"], "test": sample["name"], "file": kind, "section": section,
            "key": key, "value": label, "class": verdict, "sanitizer": run["sanitizer"],
            "status": run["status"], "first_error": run["first_error"],
            "seconds": f"{run['seconds']:.1f}",
        }

    # Each row is written as its run ends, so that a sweep cut short keeps what it measured.
    with open(args.csv, "w", newline="", encoding="utf-8") as handle, \
            ThreadPoolExecutor(max_workers=args.jobs) as pool:
        writer = csv.DictWriter(handle, fieldnames=CSV_COLUMNS)
        writer.writeheader()
        for done, row in enumerate(pool.map(one, enumerate(jobs)), 1):
            rows.append(row)
            writer.writerow(row)
            handle.flush()
            if row["class"] in ("sanitizer", "hang", "crash", "written"):
                print(f"[{done}/{len(jobs)}] {row['class']}: {row['test']} {row['file']} "
                      f"[{row['section']}] {row['key']} = {row['value']} {row['sanitizer']}",
                      flush=True)
    print_summary(rows)
    return 0


def print_summary(rows):
    rats = sorted({row["rat"] for row in rows})
    print(f"\n{'RAT':10}{'runs':>7}" + "".join(f"{c:>11}" for c in CLASSES))
    for rat in rats + ["total"]:
        mine = [row for row in rows if rat == "total" or row["rat"] == rat]
        counts = [sum(1 for row in mine if row["class"] == c) for c in CLASSES]
        print(f"{rat:10}{len(mine):>7}" + "".join(f"{n:>11}" for n in counts))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/debug",
                        help="a build folder with the sanitizers (the debug preset's, or an "
                             "optimised one configured with QUORCAL_SANITIZE=ON)")
    parser.add_argument("--scratch", default="build/hostile-sweep", help="folder for the copies")
    parser.add_argument("--csv", default="hostile_sweep.csv", help="the CSV of every run")
    parser.add_argument("--rat", help="only the sample runs of these RATs (comma separated)")
    parser.add_argument("--test", help="only the sample runs whose name matches this pattern")
    parser.add_argument("--keys", help="only the keys whose 'file:section:key' matches this")
    parser.add_argument("--every-run", action="store_true",
                        help="mutate a file shared by several sample runs in each of them "
                             "(by default only in the first run of the same items that reads it)")
    parser.add_argument("--values", choices=VALUE_SETS, default="full",
                        help="the hostile forms: every one, or nan, 1e300, -1, empty and a list "
                             "one entry shorter and longer")
    parser.add_argument("--key-step", type=int, default=1,
                        help="sweep every N-th key of each file (in file order, from the first)")
    parser.add_argument("--key-offset", type=int, default=0,
                        help="with --key-step, start at the N-th key of each file (from 0), to "
                             "sweep the keys another step skipped")
    parser.add_argument("--count", action="store_true",
                        help="print the number of mutated runs per RAT and run nothing")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--limit", type=int, default=0, help="at most this many mutated runs")
    parser.add_argument("--skip", type=int, default=0,
                        help="leave out the first N mutated runs (those an earlier sweep made)")
    parser.add_argument("--timeout", type=float, default=30.0, help="seconds before a hang")
    args = parser.parse_args()
    return sweep(args)


if __name__ == "__main__":
    sys.exit(main())
