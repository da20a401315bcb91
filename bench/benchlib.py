"""What the whole-process benchmark scripts of bench/ share: running a
command that must succeed, and building zol from this checkout."""

import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM = os.path.basename(sys.argv[0])


def run_checked(args, **kwargs):
    """Runs `args`; a status other than 0 ends the script with its name."""
    result = subprocess.run(args, **kwargs)
    if result.returncode != 0:
        sys.exit(f"{PROGRAM}: {' '.join(args)} ended with status {result.returncode}")
    return result


def build_programs(targets=("zol",)):
    """Builds `targets` (Release, no tests) from this checkout in build/compare
    and returns that folder."""
    build = os.path.join(ROOT, "build", "compare")
    run_checked([os.path.join(ROOT, "scripts", "ensure-packages"), "cmake", "ninja-build",
                 "g++"], stdout=sys.stderr)
    run_checked(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja",
                 "-DCMAKE_BUILD_TYPE=Release", "-DZOL_BUILD_TESTS=OFF"],
                stdout=subprocess.DEVNULL)
    run_checked(["cmake", "--build", build, "--target"] + list(targets), stdout=sys.stderr)
    return build


def zol_program(given):
    """The zol to measure: `given` when set, else one built from this checkout."""
    if given:
        return os.path.abspath(given)
    return os.path.join(build_programs(), "zol")


def make_corpus(corpus):
    run_checked([os.path.join(ROOT, "bench", "make-corpus"), corpus], stdout=sys.stderr)
