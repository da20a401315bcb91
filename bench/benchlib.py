"""What the whole-process benchmark scripts of bench/ share: running a
command that must succeed, building zol from this checkout, and counting the
instructions of a whole process under valgrind."""

import os
import re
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


def start_count(command, input_path):
    """Starts valgrind on one run of `command` with `input_path` as its
    standard input: every guest instruction, from the first of the dynamic
    loader to exit (lackey's basic counts). finish_count reads the count."""
    fin = open(input_path, "rb")
    process = subprocess.Popen(
        ["valgrind", "--tool=lackey", "--basic-counts=yes"] + command, stdin=fin,
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    fin.close()
    return process


def finish_count(process):
    _, errors = process.communicate()
    match = re.search(r"guest instrs:\s+([\d,]+)", errors)
    if process.returncode != 0 or not match:
        sys.stderr.write(errors)
        sys.exit(f"{PROGRAM}: counting failed")
    return int(match.group(1).replace(",", ""))
