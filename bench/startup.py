#!/usr/bin/env python3
"""Start-up of the design window against a bare Qt window of the same size.

Builds build/ferrovane_first_frame (the design window's own program, quitting
once its first frame is shown), build/bare_window (which quits the same
way) and build/check_box_window (the bare window with 190 plain check boxes,
for scale), then starts each many times, alternating: on the offscreen
platform and on an X server (Xvfb). For each program it reports the median
wall time from process start to exit and the median peak resident memory,
and the ratios of the design window and of the check box window to the bare
window (the wall-time ratio as the median of the ratios of the runs made
side by side). The bars are the design window's; the check box window's
ratios show how the machine of the moment treats a window of as many plain
widgets.

    bench/startup.py [--build DIR] [--runs N] [--platform offscreen|xcb|both]
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
WINDOW, BARE, SCALE = "ferrovane_first_frame", "bare_window", "check_box_window"
PROGRAMS = (WINDOW, BARE, SCALE)
TIMEOUT_SECONDS = 30
# The window's bars, as ratios to the bare window.
WALL_BAR = {"offscreen": 1.25, "xcb": 1.15}
MEMORY_BAR = 1.15
# The offscreen platform's own screen is 800x600, smaller than the window,
# which then fits itself to it with scroll bars: a window no desktop that
# holds the form shows. Both platforms get a screen of the Xvfb's size.
OFFSCREEN = "offscreen:configfile=" + str(ROOT / "bench" / "offscreen_screen.json")


def build(build_dir):
    subprocess.run(["cmake", "--build", str(build_dir), "--target", *PROGRAMS], check=True,
                   stdout=subprocess.DEVNULL)


def run_once(program, env):
    """Wall seconds from start to exit and peak resident KiB of one run."""
    start = time.perf_counter()
    child = subprocess.Popen([str(program)], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    killer = threading.Timer(TIMEOUT_SECONDS, child.kill)
    killer.start()
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    killer.cancel()
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"{program.name} ended with {child.returncode} (no quit after the first frame?)")
    return wall, usage.ru_maxrss


def measure(programs, env, runs):
    """Wall times and peak memory of each program, the runs alternating."""
    for program in programs:
        run_once(program, env)  # warm the caches
    walls = {program.name: [] for program in programs}
    memory = {program.name: [] for program in programs}
    for i in range(runs):
        for program in programs if i % 2 == 0 else reversed(programs):
            wall, rss = run_once(program, env)
            walls[program.name].append(wall)
            memory[program.name].append(rss)
    return walls, memory


class Xvfb:
    """An X server of its own for the xcb runs."""

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1080x24",
             "-nolisten", "tcp"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as display:
            self.display = ":" + display.readline().strip()
        return self

    def __exit__(self, *exc):
        self.server.terminate()
        self.server.wait()


def ratios(walls, memory, name):
    """The program's wall-time and memory ratios to the bare window."""
    # The ratio of each round's runs, so that a slow spell of the machine
    # weighs on both programs alike.
    wall = statistics.median(w / b for w, b in zip(walls[name], walls[BARE]))
    return wall, statistics.median(memory[name]) / statistics.median(memory[BARE])


def report(platform, walls, memory, runs):
    """Prints the medians and the ratios; true when the window is within the bars."""
    print(f"{platform}, {runs} runs each, medians:")
    for name in PROGRAMS:
        print(f"  {name:21} {statistics.median(walls[name]) * 1000:8.1f} ms"
              f"  {statistics.median(memory[name]) / 1024:7.1f} MiB")
    wall_ratio, rss_ratio = ratios(walls, memory, WINDOW)
    print(f"  {'ratio':21} {wall_ratio:8.3f}     {rss_ratio:7.3f}"
          f"    (bars {WALL_BAR[platform]} and {MEMORY_BAR}; wall: median of the rounds' ratios)")
    scale_wall, scale_rss = ratios(walls, memory, SCALE)
    print(f"  {'check box window':21} {scale_wall:8.3f}     {scale_rss:7.3f}    (for scale)")
    return wall_ratio <= WALL_BAR[platform] and rss_ratio <= MEMORY_BAR


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=Path, default=ROOT / "build")
    # On a shared machine one round's ratio scatters widely (0.95 to 1.68
    # seen), and the median of 40 rounds still moves by 0.1 from run to run.
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--platform", choices=("offscreen", "xcb", "both"), default="both")
    args = parser.parse_args()

    build(args.build)
    programs = [args.build / name for name in PROGRAMS]
    platforms = ("offscreen", "xcb") if args.platform == "both" else (args.platform,)
    within = True
    with tempfile.TemporaryDirectory() as runtime_dir:
        os.chmod(runtime_dir, 0o700)
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime_dir)
        for platform in platforms:
            env["QT_QPA_PLATFORM"] = OFFSCREEN if platform == "offscreen" else platform
            if platform == "xcb":
                with Xvfb() as server:
                    env["DISPLAY"] = server.display
                    within &= report(platform, *measure(programs, env, args.runs), args.runs)
            else:
                within &= report(platform, *measure(programs, env, args.runs), args.runs)
    print("within the bars" if within else "OUTSIDE the bars")


if __name__ == "__main__":
    main()
