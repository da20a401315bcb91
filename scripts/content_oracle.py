"""The content oracle of the scripts: what a zol run must keep of its input.

Formatting changes only blanks (codes 0 to 32) and the letter case of words,
and -b and -p drop comments, so a run keeps its input's content exactly when

    content(output) == content(without_comments(input))   # with -b -p
    content(output) == content(input)                     # otherwise

(the same oracle as tests/support/content_oracle.h, for the options the
scripts use).
"""

import re

BLANKS = bytes(range(33))

# The tokens that decide what -b and -p drop, scanned as the formatter does:
# a string literal runs to the next quote, a brace comment to the next "}",
# a parenthesis-star comment to the first ")" after a "*" other than its own;
# each runs to the end of the input when it is not closed.
TOKEN = re.compile(rb"'[^']*'?|\{[^}]*\}?|\(\*[\s\S]*?(?:\*\)|\Z)")


def content(text):
    """The bytes of `text` without blanks, letters upper-cased."""
    return text.translate(None, BLANKS).upper()


def without_comments(text):
    """`text` without its brace and parenthesis-star comments."""
    return TOKEN.sub(lambda m: m.group(0) if m.group(0)[:1] == b"'" else b"", text)
