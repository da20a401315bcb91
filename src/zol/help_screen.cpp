/*
 * Holds the fixed texts of the help screen and the version line, with the version joined in while
 * compiling. RunCommandLine writes them to standard output byte for byte, so each line end has to
 * be part of the text. Including the header matters: its extern declarations give these constants
 * external linkage, which a const at namespace scope otherwise lacks.
 */
#include "zol/help_screen.h"

namespace zol {

// Lines 3 to 10 are 75 characters wide; the doubled spaces are part of the
// text. ZOL_VERSION is the project's version, set by the build.
const std::string_view kHelpScreen =
    "\nzol " ZOL_VERSION
    ", a formatter for (Turbo) Pascal source code\r\n"
    "By the zol developers; for contact and distribution terms see README.md.\r\n"
    "\nZOL normalizes  the indentation  of (Turbo)  Pascal source  code, including\r\n"
    "nested  IF  THEN  ELSE  constructs,  and  normalizes the  capitalization of\r\n"
    "(Turbo) Pascal identifiers to either upper case or  mixed case,  defaulting\r\n"
    "to upper  case.  Each  non-(Turbo) Pascal identifier has its capitalization\r\n"
    "normalized  to  the way  it first  appears in  the input  stream.  ZOL  can\r\n"
    "do identifier substitutions by ignoring comments, sub-strings, and  literal\r\n"
    "strings. An input file, if specified, is renamed to *.BAK before execution.\r\n"
    "\r\n"
    "\nINVOCATION (items in brackets are optional):\r\n"
    "  zol [-bimop] [InputFile[.PAS]] [OutputFile[.PAS]] [-s Original Replacement]\r\n"
    "\nOPTIONS (flexible in case, grouping, and positioning on the command line):\r\n"
    " -b  Shut off the output of Bracket comments:  { ... }\r\n"
    " -p  Shut off the output of Parentheses comments:  (* ... *)\r\n"
    " -i  Use the standard Input  (STDIN)  stream for input  instead of InputFile\r\n"
    " -o  Use the standard Output (STDOUT) stream for output instead of OutputFile\r\n"
    " -m  Normalize all keywords to Mixed case rather than the default upper case\r\n"
    " -s  Substitute all occurrences of an Original identifier with a Replacement\r\n";

// ZOL_VERSION has to expand to a string literal, since only adjacent literals are joined. The view
// points to static storage and stays valid for the whole run.
const std::string_view kVersionLine = "zol " ZOL_VERSION "\r\n";

}  // namespace zol
