"""Generated inputs that nest deeply, for the Object Pascal layout's bounds
on output and time: each takes a number of units (the nesting depth or the
repetitions) and returns the Pascal text as bytes.

  parens-directives  N open parentheses, then N {$IFDEF A}{$ELSE}{$ENDIF}
  else-in-parens     N open parentheses, then N lines of else
  closers-in-parens  N open parentheses, then until, except, finally, end and
                     otherwise, N in all, each on its own line
  close-past-blocks  N begin lines, then N ) and N end
  deep-begin         N nested begin ... end blocks
  repeated-program   begin ... end. N times
"""


def _parens_directives(n):
    return "begin\n  X := " + "(" * n + "{$IFDEF A}{$ELSE}{$ENDIF}" * n + "1" + ")" * n + ";\nend.\n"


def _else_in_parens(n):
    return "begin\n  X := " + "(" * n + "\n" + "else\n" * n + ")" * n + ";\nend.\n"


def _closers_in_parens(n):
    words = ("until", "except", "finally", "end", "otherwise")
    return ("begin\n  X := " + "(" * n + "\n" +
            "".join(words[k % len(words)] + "\n" for k in range(n)) + "end.\n")


def _close_past_blocks(n):
    return "begin\n" * n + ")" * n + "\n" + "end;\n" * n + "end.\n"


def _deep_begin(n):
    return "begin\n" * n + "X;\n" + "end;\n" * (n - 1) + "end.\n"


def _repeated_program(n):
    return "begin\n  X;\nend.\n" * n


GENERATORS = {
    "parens-directives": _parens_directives,
    "else-in-parens": _else_in_parens,
    "closers-in-parens": _closers_in_parens,
    "close-past-blocks": _close_past_blocks,
    "deep-begin": _deep_begin,
    "repeated-program": _repeated_program,
}

# The sizes the bounds are checked at.
UNITS = (100_000, 200_000)


def generate(name, units):
    return GENERATORS[name](units).encode("ascii")


def lines(text):
    return text.count(b"\n") + 1


# At most this many bytes a line beyond the input: an indent of 160 columns
# and a line break (a statement moved onto a line of its own adds one).
BYTES_A_LINE = 164
