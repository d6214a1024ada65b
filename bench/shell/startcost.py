#!/usr/bin/env python3
"""What a start of Corvalen costs its process, for comparing builds on a busy machine.

    bench/shell/startcost.py [--runs N] [--cpu C] [--platform offscreen|xcb] PROGRAM...

Each PROGRAM (a built corvalen, e.g. build/app/corvalen and a saved copy of another build's) is
started N times, interleaved, on a one-paragraph RTF letter with folders of its own, pinned to
CPU C with taskset, until it reports its first idle moment (CORVALEN_STARTUP_TIME_FILE). At that
moment the process's CPU time (user + system), minor page faults, peak memory (VmHWM) and mapped
shared libraries are read from /proc, and it is killed (--record FILE: one more start of the first program under perf record). Wall times are printed too, but on a
loaded machine the CPU time and page faults are the figures that compare. With xcb, run it under
a display (tests/e2e/xvfb.sh bench/shell/startcost.py ...).
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

LETTER = (
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 Une lettre "
    "d\\u233?une seule phrase, pour voir le programme s\\u8217?ouvrir.\\par}\n"
)
TICKS = os.sysconf("SC_CLK_TCK")


def workplace(root):
    for folder in ("home", "config", "data", "cache"):
        os.makedirs(os.path.join(root, folder), exist_ok=True)
    os.makedirs(os.path.join(root, "runtime"), mode=0o700, exist_ok=True)
    letter = os.path.join(root, "lettre.rtf")
    with open(letter, "w", encoding="ascii") as out:
        out.write(LETTER)
    return letter


def read_process(pid):
    with open(f"/proc/{pid}/stat", encoding="ascii") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    # Fields after the name: state is index 0, minflt 7, majflt 9, utime 11, stime 12.
    minflt, utime, stime = int(fields[7]), int(fields[11]), int(fields[12])
    peak = 0
    with open(f"/proc/{pid}/status", encoding="ascii") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                peak = int(line.split()[1])
    libraries = set()
    with open(f"/proc/{pid}/maps", encoding="ascii", errors="replace") as maps:
        for line in maps:
            parts = line.split()
            if len(parts) >= 6 and ".so" in parts[5]:
                libraries.add(parts[5])
    return (utime + stime) * 1000 / TICKS, minflt, peak, len(libraries)


def start_once(program, root, letter, cpu, platform, record=None):
    report = os.path.join(root, "idle.txt")
    if os.path.exists(report):
        os.remove(report)
    env = dict(os.environ)
    env.update(
        QT_QPA_PLATFORM=platform,
        CORVALEN_STARTUP_TIME_FILE=report,
        HOME=os.path.join(root, "home"),
        XDG_CONFIG_HOME=os.path.join(root, "config"),
        XDG_DATA_HOME=os.path.join(root, "data"),
        XDG_CACHE_HOME=os.path.join(root, "cache"),
        XDG_RUNTIME_DIR=os.path.join(root, "runtime"),
        LANG="fr_FR.UTF-8",
        NO_AT_BRIDGE="1",
    )
    command = ([shutil.which("taskset"), "-c", str(cpu)] if cpu is not None else []) + [program, letter]
    if record:
        command = ["perf", "record", "-q", "-F", "1000", "--call-graph", "dwarf,32768", "-o", record, "--"] + command
    begun = time.monotonic()
    child = subprocess.Popen(
        command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True
    )
    result = None
    limit = begun + 60
    while time.monotonic() < limit and child.poll() is None:
        try:
            with open(report, encoding="ascii") as done:
                if len(done.read().split()) == 2:
                    wall = (time.monotonic() - begun) * 1000
                    pid = child.pid
                    if record:
                        with open(f"/proc/{pid}/task/{pid}/children", encoding="ascii") as children:
                            pid = int(children.read().split()[0])
                    result = read_process(pid) + (wall,)
                    if record:
                        os.kill(pid, signal.SIGKILL)
                    break
        except FileNotFoundError:
            pass
        time.sleep(0.002)
    if record and result is not None:
        child.wait(timeout=60)
    if child.poll() is None:
        os.kill(child.pid, signal.SIGKILL)
    child.wait()
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--cpu", type=int, default=None)
    parser.add_argument("--platform", default="offscreen")
    parser.add_argument("--record", help="one more start of the first program under perf record into this file")
    parser.add_argument("programs", nargs="+")
    arguments = parser.parse_args()
    rows = {program: [] for program in arguments.programs}
    with tempfile.TemporaryDirectory(prefix="corvalen-startcost-") as root:
        places = {}
        for index, program in enumerate(arguments.programs):
            place = os.path.join(root, str(index))
            places[program] = (place, workplace(place))
            # The first start writes the settings every later start reads.
            if start_once(program, place, places[program][1], arguments.cpu, arguments.platform) is None:
                sys.exit(f"startcost: {program} never reported its first idle moment")
        if arguments.record:
            place, letter = places[arguments.programs[0]]
            start_once(arguments.programs[0], place, letter, arguments.cpu, arguments.platform, arguments.record)
        for _ in range(arguments.runs):
            for program in arguments.programs:
                place, letter = places[program]
                result = start_once(program, place, letter, arguments.cpu, arguments.platform)
                if result is not None:
                    rows[program].append(result)
    print(f"{'program':40} {'runs':>4} {'CPU ms':>8} {'faults':>8} {'VmHWM kB':>9} {'libs':>5} {'wall ms':>8}")
    for program, results in rows.items():
        if not results:
            print(f"{program:40} no run finished")
            continue
        median = [statistics.median(column) for column in zip(*results)]
        print(
            f"{program[-40:]:40} {len(results):4} {median[0]:8.0f} {median[1]:8.0f} {median[2]:9.0f}"
            f" {median[3]:5.0f} {median[4]:8.0f}"
        )


if __name__ == "__main__":
    main()
