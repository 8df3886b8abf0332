#!/usr/bin/env python3
"""The manual pages say what --help says.

  man_page_test.py PROGRAM PAGE   the built page of a built program: groff
                                  reads it without a warning, and every word
                                  of the program's --help is on the page, in
                                  its order
  man_page_test.py --cases        the page writer on help texts made to trip it
"""

import os
import re
import runpy
import subprocess
import sys
import tempfile
import types

HERE = os.path.dirname(os.path.abspath(__file__))
WRITER = os.path.join(HERE, "..", "..", "packaging", "make-manpage.py")

TEMPLATE = """.TH PROG 1 "" "prog @VERSION@" "User Commands"
.nh
.ad l
.SH NAME
prog \\- a program
.SH SYNOPSIS
@SYNOPSIS@
.SH DESCRIPTION
@DESCRIPTION@
@OPTIONS@
.SH SEE ALSO
.BR kivo (1)
"""

# Help texts with what trips a roff writer: control characters at the
# start of a line, backslashes, quotes, options without a description on
# their line, nested options, headings, prose between option lists.
CASES = {
    "usage, prose, options": (
        "Usage: prog [options] FILE\n"
        "       prog --list\n"
        "Does a thing.\n"
        "\n"
        "  -a, --all          every one\n"
        "  --name NAME        the name; '.' alone is the current one\n"
        "                     .hidden names too, \\n is a newline\n"
    ),
    "heading and nested options": (
        "prog: a tool.\n"
        "\n"
        "Usage:\n"
        "  prog run -o FILE\n"
        "  prog --help\n"
        "\n"
        "run: makes FILE.\n"
        "  -o, --output FILE  where\n"
        "    --force          overwrite it\n"
        "  --layer SOURCE[:LAYER]=COLOUR[,NAME]\n"
        "                     a layer, \"Major Road\" and all\n"
        " lines:\n"
        "  --where SQL        a filter\n"
        "\n"
        "Keys:\n"
        "  /B                 the switch\n"
        "'quoted' prose and {Ctrl-PgUp} keys at the end.\n"
    ),
    "a version line and nothing else": "prog 7.4\n",
    "labelled continuation": (
        "Usage: prog [options]\n"
        "\n"
        "Options:\n"
        "  --keys TEXT        type them\n"
        "                     keys: \\r Enter, \\\\ itself, {wait S}\n"
    ),
}


def load_writer():
    # The writer's functions, run from its file as a script's globals.
    return types.SimpleNamespace(**runpy.run_path(str(WRITER), run_name="make_manpage"))


def paragraphs_of_help(help_text):
    """The words a reader of --help sees, a list a paragraph, less what the
    page states otherwise (the version line, the word "Usage:", the colon
    of a subsection heading)."""
    blocks = [[]]
    for line in help_text.splitlines():
        if not line.strip():
            blocks.append([])
        elif re.match(r"^\S+ \d+(\.\d+)+$", line.strip()):
            continue  # the version line: the page's footer carries it
        elif re.match(r"^\S.{0,28}:$", line) and line != "Usage:":
            blocks[-1].append(line[:-1])
        else:
            blocks[-1].extend(line.split())
    return [block for block in blocks if block]


def render(page_path):
    """groff's warnings and the page as plain text, one long line a paragraph."""
    check = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z", page_path], capture_output=True, text=True)
    text = subprocess.run(["groff", "-man", "-Tascii", "-P-cbou", "-rLL=400n", page_path],
                          capture_output=True, text=True, check=True).stdout
    return check.stderr, text


def missing_words(help_blocks, page_words):
    """The help words not found on the page in order, at most a few. The
    paragraphs keep their order, but for the usage lines: they are the
    page's synopsis, ahead of everything."""
    missing, at = [], 0
    for block in help_blocks:
        usage = block[0] == "Usage:"
        n = 0 if usage else at
        for word in block[1:] if usage else block:
            try:
                n = page_words.index(word, n) + 1
            except ValueError:
                missing.append(word)
        if not usage:
            at = n
    return missing[:5]


def check_page(name, help_text, page_path):
    faults = []
    warnings, text = render(page_path)
    if warnings:
        faults.append(f"{name}: groff warns:\n{warnings}")
    page_words = text.split()
    lost = missing_words(paragraphs_of_help(help_text), page_words)
    if lost:
        faults.append(f"{name}: words of --help not on the page (or out of order): {lost}")
    options = set(re.findall(r"(?<![\w-])--?[A-Za-z][\w-]*", help_text))
    if options and "OPTIONS" not in page_words:
        faults.append(f"{name}: --help lists options, the page has no OPTIONS section")
    for option in options:
        if option not in " ".join(page_words):
            faults.append(f"{name}: option {option} is not on the page")
    return faults


def run_cases():
    writer = load_writer()
    faults = []
    with tempfile.TemporaryDirectory() as scratch:
        for name, help_text in CASES.items():
            page = writer.build_page(TEMPLATE, help_text, "prog", "7.4")
            path = os.path.join(scratch, "prog.1")
            with open(path, "w", encoding="utf-8") as f:
                f.write(page)
            faults += check_page(name, help_text, path)
            if "@" in page:
                faults.append(f"{name}: a place-holder is left on the page")
    # A help text without options gives a page without an empty OPTIONS section.
    if ".SH OPTIONS" in writer.build_page(TEMPLATE, CASES["a version line and nothing else"], "prog", "7.4"):
        faults.append("a help text without options got an OPTIONS section")
    return faults


def run_program(program, page):
    help_text = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=60,
                               check=True, env={"LC_ALL": "C", "PATH": "/usr/bin:/bin"}).stdout
    return check_page(os.path.basename(program), help_text, page)


def main():
    if sys.argv[1:] == ["--cases"]:
        faults = run_cases()
    elif len(sys.argv) == 3:
        faults = run_program(sys.argv[1], sys.argv[2])
    else:
        sys.exit(__doc__)
    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
