"""Helpers the sweep scripts share: finding Free Pascal's sources, compiling a
unit with Debian's Free Pascal compiler in a folder of its own, comparing
what two compiles produced as far as a linker can tell them apart, and the
content oracle (what a zol run must keep of its input).

Used by scripts/sweep, scripts/compile-list, scripts/compile-sweep,
scripts/zolfmt-stability and scripts/layout-sweep; plain
functions, no state between calls, safe to call from pool workers.
"""

import os
import re
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_PARENT = os.path.join("/usr", "share", "fpcsrc")
UNIT_EXTENSIONS = (".pas", ".pp", ".lpr", ".dpr")
# The compiler, ppudump (fp-utils) and the compiled units that the listed
# units use: the run-time library, the FCL and Debian's other unit packages.
COMPILER_PACKAGES = ["fp-compiler", "fp-utils", "fp-units-rtl", "fp-units-base",
                     "fp-units-fcl", "fp-units-misc", "fp-units-net", "fp-units-db"]
COMPILE_TIMEOUT = 120
BLANKS = bytes(range(33))

# The tokens that decide what -b and -p drop, scanned as the formatter does:
# a string literal runs to the next quote, a brace comment to the next "}",
# a parenthesis-star comment to the first ")" after a "*" other than its own;
# each runs to the end of the input when it is not closed.
TOKEN = re.compile(rb"'[^']*'?|\{[^}]*\}?|\(\*[\s\S]*?(?:\*\)|\Z)")


def content(text):
    """The bytes of `text` without blanks (codes 0 to 32), letters upper-cased.
    Formatting changes only blanks and letter case, so a run keeps its input's
    content when content(output) equals content(input), or with -b -p
    content(without_comments(input)) (as tests/support/content_oracle.h)."""
    return text.translate(None, BLANKS).upper()


def without_comments(text):
    """`text` without its brace and parenthesis-star comments."""
    return TOKEN.sub(lambda m: m.group(0) if m.group(0)[:1] == b"'" else b"", text)


def ensure_packages(packages):
    subprocess.run([os.path.join(HERE, "ensure-packages")] + packages, check=True)


def fpc_version():
    run = subprocess.run(["fpc", "-iV"], stdout=subprocess.PIPE, check=True)
    return run.stdout.decode().strip()


def ensure_compiler_and_sources():
    """Installs what a compile sweep needs and returns the source root of the
    installed compiler's version (the folder holding rtl/ and packages/)."""
    ensure_packages(COMPILER_PACKAGES)
    root = os.path.join(SOURCE_PARENT, fpc_version())
    if not os.path.isdir(os.path.join(root, "packages")):
        ensure_packages(["fpc-source"])
    return root


def find_sources(root, extensions):
    """Relative paths of the regular files under root with one of the given
    extensions (any letter case), sorted; folders starting with "." skipped."""
    found = []
    for folder, subfolders, names in os.walk(root):
        subfolders[:] = [d for d in subfolders if not d.startswith(".")]
        for name in names:
            path = os.path.join(folder, name)
            if (name.lower().endswith(extensions) and os.path.isfile(path)
                    and not os.path.islink(path)):
                found.append(os.path.relpath(path, root))
    return sorted(found)


def sample(entries, size):
    """A fixed sample of about `size` entries: every k-th, from the first."""
    step = max(1, len(entries) // size)
    return entries[::step]


def read_list(path):
    """The entries of a list file: one per line, "#" starts a comment line;
    fields after the first are separated by a tab."""
    entries = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                entries.append(line.split("\t"))
    return entries


def compile_unit(folder, name, text, options=()):
    """Writes text as folder/name and compiles it there with the compiler's
    default configuration (the options given add only messages), so that
    nothing but the installed units can be found. Returns the first error
    line, or None on success, and the compiler's messages."""
    os.makedirs(folder)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(text)
    try:
        run = subprocess.run(["fpc"] + list(options) + [name], cwd=folder,
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, timeout=COMPILE_TIMEOUT)
    except subprocess.TimeoutExpired:
        return "compile timed out after %d s" % COMPILE_TIMEOUT, ""
    messages = run.stdout.decode("latin-1")
    if run.returncode == 0:
        return None, messages
    lines = messages.splitlines()
    errors = [l for l in lines if re.search(r"\b(Error|Fatal):", l)]
    return (errors or lines[-1:] or ["exit %d" % run.returncode])[0].strip(), messages


def unit_outputs(folder):
    """The object files and compiled units a compile left in folder."""
    return sorted(n for n in os.listdir(folder) if n.endswith((".o", ".ppu")))


# ELF64 little-endian, as the x86-64 compiler writes it.
SHT_SYMTAB, SHT_NOBITS, SHF_EXECINSTR = 2, 8, 0x4


def c_string(table, offset):
    return table[offset:table.index(b"\0", offset)]


def read_elf(path):
    """The sections of an object file as (name, type, flags, size, contents)
    and its global, weak and undefined symbols as sorted (name, defined)
    pairs."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:6] != b"\x7fELF\x02\x01":
        raise ValueError("%s: not a 64-bit little-endian ELF object" % path)
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x3A)
    headers = [struct.unpack_from("<IIQQQQIIQQ", data, shoff + i * shentsize)
               for i in range(shnum)]
    _, _, _, _, names_at, names_size = headers[shstrndx][:6]
    names = data[names_at:names_at + names_size]
    sections, symbols = [], []
    for name, kind, flags, _, offset, size, link, _, _, entsize in headers:
        contents = b"" if kind == SHT_NOBITS else data[offset:offset + size]
        sections.append((c_string(names, name), kind, flags, size, contents))
        if kind != SHT_SYMTAB:
            continue
        strings_at, strings_size = headers[link][4], headers[link][5]
        strings = data[strings_at:strings_at + strings_size]
        for at in range(0, size, entsize):
            st_name, st_info, _, st_shndx = struct.unpack_from("<IBBH", contents, at)
            bind = st_info >> 4
            if st_name and (bind in (1, 2) or st_shndx == 0):  # GLOBAL, WEAK, undefined
                symbols.append((c_string(strings, st_name), st_shndx != 0))
    return sections, sorted(symbols)


LINK_KEYS = ("Mangled name", "Alias names", "Import DLL", "Import Name")


def link_names(ppu):
    """The lines of ppudump's listing of a compiled unit that name what the
    linker sees: mangled and alias names, imports, linked libraries and
    objects, and the unit's public and external assembler symbols."""
    run = subprocess.run(["ppudump", "-Va", ppu], stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, timeout=COMPILE_TIMEOUT)
    kept = []
    for line in run.stdout.decode("latin-1").splitlines():
        key = line.split(" : ")[0].strip()
        if (key in LINK_KEYS or line.startswith(("Link ", "External Library:"))
                or re.match(r" \S+ as \S+\(OrdNr", line) or re.match(r"  \d+ : ", line)):
            kept.append(line.strip())
    return kept


def first_difference(list_a, list_b):
    """The first pair of entries in which two lists differ; a missing entry
    shows as "(nothing)"."""
    for a, b in zip(list_a, list_b):
        if a != b:
            return a, b
    if len(list_a) > len(list_b):
        return list_a[len(list_b)], "(nothing)"
    return "(nothing)", list_b[len(list_a)]


def as_text(value):
    return value.decode("latin-1") if isinstance(value, bytes) else str(value)


def symbol_text(symbol):
    if symbol == "(nothing)":
        return symbol
    name, defined = symbol
    return "%s (%s)" % (as_text(name), "defined" if defined else "undefined")


def first_offset(x, y, fold_case):
    if fold_case:
        x, y = x.lower(), y.lower()
    return next(i for i in range(min(len(x), len(y))) if x[i] != y[i])


def compare_objects(name, a, b, contents=True):
    """The first way the object files a and b differ for a linker, or None:
    the global and undefined symbols exactly and, with contents, the section
    list up to letter case, code sections byte for byte, and the other
    sections up to the letter case of ASCII letters."""
    sections_a, symbols_a = read_elf(a)
    sections_b, symbols_b = read_elf(b)
    if symbols_a != symbols_b:
        only_a = sorted(set(symbols_a) - set(symbols_b)) or ["(nothing)"]
        only_b = sorted(set(symbols_b) - set(symbols_a)) or ["(nothing)"]
        return "%s: symbols differ: %s against %s" % (
            name, symbol_text(only_a[0]), symbol_text(only_b[0]))
    if not contents:
        return None
    heads_a = [(s[0].lower(), s[1], s[2], s[3]) for s in sections_a]
    heads_b = [(s[0].lower(), s[1], s[2], s[3]) for s in sections_b]
    if heads_a != heads_b:
        x, y = first_difference(heads_a, heads_b)
        return "%s: sections differ: %s against %s" % (name, x, y)
    for (section, _, flags, _, x), (_, _, _, _, y) in zip(sections_a, sections_b):
        code = bool(flags & SHF_EXECINSTR)
        if x == y or (not code and x.lower() == y.lower()):
            continue
        return "%s: %s section %s differs at offset %d" % (
            name, "code" if code else "data", as_text(section), first_offset(x, y, not code))
    return None


def compare_compiles(a, b, contents=True):
    """The first difference between the outputs of two compiles of a unit in
    the folders a and b, or None: the same files, the same link names in each
    compiled unit, and the objects compared by compare_objects."""
    outputs = unit_outputs(a)
    if outputs != unit_outputs(b):
        return "output files differ: %s against %s" % (outputs, unit_outputs(b))
    for name in outputs:
        path_a, path_b = os.path.join(a, name), os.path.join(b, name)
        if name.endswith(".ppu"):
            names_a, names_b = link_names(path_a), link_names(path_b)
            if names_a == names_b:
                continue
            x, y = first_difference(names_a, names_b)
            return "%s: link names differ: %r against %r" % (name, x, y)
        difference = compare_objects(name, path_a, path_b, contents)
        if difference:
            return difference
    return None


def fail(script, message):
    sys.exit("%s: %s" % (script, message))
