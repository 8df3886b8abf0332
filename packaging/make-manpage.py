#!/usr/bin/env python3
"""Writes a manual page from a program's --help and a hand-written template.

The template (man/NAME.1.in) is roff with these place-holders, each alone
on a line:
  @SYNOPSIS@     the "Usage:" lines of --help
  @DESCRIPTION@  the paragraphs of --help before its first option list
  @OPTIONS@      the rest of --help: a ".SH OPTIONS" section, left out
                 when --help lists no options
and @VERSION@ anywhere. Because the options come from --help itself, the
page follows every option a program gains.

Reading of --help: a line indented by at most 8 columns that starts with
'-' or '/' (or an operand in capitals with its description after two
blanks) is an option (its description after a run of two blanks or on
the lines below, indented further); an unindented short line ending in ':'
heads a subsection; everything else is prose, blank lines ending
paragraphs. A line of only "NAME VERSION" is left out.
"""

import argparse
import gzip
import re
import subprocess
import sys

# An option starts with '-' or '/'; an operand (MAPFILE) is a word of
# capitals followed by its description after two blanks.
OPTION = re.compile(r"^( {1,8})([-/]\S.*|[A-Z][A-Z0-9_]+(?= {2,}\S).*)$")
VERSION_LINE = re.compile(r"^\S+ \d+(\.\d+)+$")
LABEL = re.compile(r"^[\w-]+:\s")
CONTINUATION_INDENT = 10


def escape(text):
    """Roff text: backslashes and dashes as typed."""
    # Every dash is a minus sign: --help texts are command lines and key
    # names ({Ctrl-PgUp}) to be typed as shown, which a hyphen would spoil.
    return text.replace("\\", "\\e").replace("-", "\\-")


def line_start(text):
    """A roff text line must not start with a control character."""
    return "\\&" + text if text[:1] in (".", "'") else text


def option_term(term):
    """Option names bold, their arguments italic."""
    words = []
    for word in term.split(" "):
        if not word:
            continue
        trail = ""
        if word.endswith(","):
            word, trail = word[:-1], ","
        if word.startswith(("-", "/")):
            words.append("\\fB" + escape(word) + "\\fR" + trail)
        elif word in ("..", "|", "or"):
            words.append(escape(word) + trail)
        else:
            words.append("\\fI" + escape(word) + "\\fR" + trail)
    return line_start(" ".join(words))


def split_usage(lines, program):
    """The "Usage:" lines (without the word) and the other lines."""
    synopsis, body = [], []
    i = 0
    while i < len(lines):
        m = re.match(r"^Usage:\s*(.*)$", lines[i])
        if m and not synopsis:
            if m.group(1):
                synopsis.append(m.group(1))
            i += 1
            while i < len(lines) and lines[i][:1] == " " and lines[i].strip().startswith(program):
                synopsis.append(lines[i].strip())
                i += 1
            continue
        if not VERSION_LINE.match(lines[i].strip()):
            body.append(lines[i])
        i += 1
    return synopsis, body


def paragraphs(lines):
    """Runs of non-blank lines."""
    block = []
    for line in lines + [""]:
        if line.strip():
            block.append(line)
        elif block:
            yield block
            block = []


def indent_of(line):
    return len(line) - len(line.lstrip(" "))


def is_heading(line):
    return indent_of(line) == 0 and line.endswith(":") and len(line) <= 30


def has_options(block):
    return any(OPTION.match(line) or is_heading(line) for line in block)


def render_synopsis(synopsis, program):
    if not synopsis:
        return [".B " + escape(program)]
    out = []
    for n, usage in enumerate(synopsis):
        if n:
            out.append(".br")
        words = usage.split(" ", 1)
        out.append("\\fB" + escape(words[0]) + "\\fR" + (" " + escape(words[1]) if len(words) > 1 else ""))
    return out


def render_prose(block):
    return [".PP", line_start(escape(" ".join(line.strip() for line in block)))]


def render_options(blocks):
    """The option lists and the prose between them."""
    out = []
    for block in blocks:
        out.append(".PP")
        base = None  # indentation of the block's first option
        nested = False
        entry = None  # [term, [notes, each a list of lines]] of the option being read
        prose = []

        def flush_entry():
            nonlocal entry
            if entry:
                out.append(".TP")
                out.append(option_term(entry[0]))
                for n, note in enumerate(entry[1]):
                    if n:
                        out.append(".br")
                    out.append(line_start(escape(" ".join(note))))
            entry = None

        def flush_prose():
            if prose:
                out.extend(render_prose(prose))
                prose.clear()

        for line in block:
            m = OPTION.match(line)
            indent = indent_of(line)
            if entry and indent >= CONTINUATION_INDENT:
                # A continuation led by a label ("keys: ...") is a note of
                # its own, not the end of the sentence above it.
                if LABEL.match(line.strip()) or not entry[1]:
                    entry[1].append([])
                entry[1][-1].append(line.strip())
                continue
            if m:
                flush_entry()
                flush_prose()
                if base is None:
                    base = indent
                if indent > base and not nested:
                    out.append(".RS 4")
                    nested = True
                elif indent <= base and nested:
                    out.append(".RE")
                    nested = False
                parts = re.split(r" {2,}", m.group(2).rstrip(), maxsplit=1)
                entry = [parts[0], [[parts[1]]] if len(parts) > 1 else []]
                continue
            flush_entry()
            if nested:
                out.append(".RE")
                nested = False
            if is_heading(line):
                flush_prose()
                out.append(".SS " + escape(line[:-1]))
                base = None
                continue
            base = None
            prose.append(line)
        flush_entry()
        flush_prose()
        if nested:
            out.append(".RE")
    return out


def build_page(template, help_text, program, version):
    lines = [line.rstrip() for line in help_text.expandtabs().splitlines()]
    synopsis, body = split_usage(lines, program)
    blocks = list(paragraphs(body))
    first_options = next((n for n, block in enumerate(blocks) if has_options(block)), len(blocks))
    description = []
    for block in blocks[:first_options]:
        description.extend(render_prose(block))
    options = []
    if first_options < len(blocks):
        options = [".SH OPTIONS"] + render_options(blocks[first_options:])
    parts = {
        "@SYNOPSIS@": render_synopsis(synopsis, program),
        "@DESCRIPTION@": description,
        "@OPTIONS@": options,
    }
    out = []
    for line in template.splitlines():
        if line.strip() in parts:
            out.extend(parts[line.strip()])
        else:
            out.append(line.replace("@VERSION@", version))
    # A paragraph macro straight after a section heading is redundant.
    tidy = []
    for line in out:
        if line == ".PP" and tidy and (tidy[-1].startswith((".SH", ".SS", ".PP")) or tidy[-1] == ".PP"):
            continue
        tidy.append(line)
    return "\n".join(tidy) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="the built program, run with --help")
    parser.add_argument("--name", help="the program's name (default: the file name of --program)")
    parser.add_argument("--template", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--output", required=True, help="the page; a gzipped copy is written beside it")
    args = parser.parse_args()
    name = args.name or args.program.rsplit("/", 1)[-1]

    run = subprocess.run([args.program, "--help"], capture_output=True, text=True, timeout=60,
                         env={"LC_ALL": "C", "PATH": "/usr/bin:/bin"})
    if run.returncode != 0:
        sys.exit(f"make-manpage: {args.program} --help ended with status {run.returncode}:\n{run.stderr}")
    with open(args.template, encoding="utf-8") as f:
        template = f.read()
    page = build_page(template, run.stdout, name, args.version)
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(page)
    # Debian installs manual pages compressed; mtime 0 keeps the package reproducible.
    with open(args.output + ".gz", "wb") as raw:
        with gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9, mtime=0) as f:
            f.write(page.encode("utf-8"))


if __name__ == "__main__":
    main()
