#!/usr/bin/env python3
"""Every example call that the documentation shows with its result, run
through the stand-in host: the rows of the Markdown tables whose first cell
is a call (`@PRIME[8]` or `echo @PRIME[8]`) in README.md and
docs/functions.md, and the command-line table of package/README.txt.

  doc_examples.py [--wine] COMMAND... MODULE

COMMAND is testhost with whatever runs it. A result written as
error `MESSAGE` must appear as that error line instead.
"""
import os
import re
import subprocess
import sys
import tempfile

from host_arguments import host_arguments

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOURCES = ("README.md", "docs/functions.md", "package/README.txt")
# | `@CALL[...]` | `RESULT` ... |  or  | `@CALL` | error `MESSAGE` ... |
TABLE_ROW = re.compile(r"^\| `(?:echo )?(@[A-Z]+\[[^`]*\])` \| (error:? )?`([^`]*)`")
# The plain-text table of package/README.txt: "    echo @CALL    RESULT".
TEXT_ROW = re.compile(r"^    echo (@[A-Z]+\[\S*\])\s{2,}(\S.*)$")
ERROR_LINE = re.compile(r"\[(\d+)\]  (.*)$")
# Rows that show a function's syntax, not an example.
SYNTAX = ("[n]", "[n,m,p]", "[n1,n2,...]")


def examples():
    found = []
    for source in SOURCES:
        with open(os.path.join(ROOT, source), encoding="utf-8") as text:
            for number, line in enumerate(text, 1):
                line = line.rstrip("\n")
                row = TABLE_ROW.match(line)
                if row and not row.group(1).endswith(SYNTAX):
                    call, error, result = row.groups()
                    found.append((f"{source}:{number}", call, bool(error), result))
                elif source.endswith(".txt") and (row := TEXT_ROW.match(line)):
                    found.append((f"{source}:{number}", row.group(1), False, row.group(2)))
    return found


def main():
    wine, arguments = host_arguments(__doc__)
    cases = examples()
    with tempfile.TemporaryDirectory() as work:
        batch = os.path.join(work, "examples.btm")
        with open(batch, "w", encoding="utf-8") as out:
            out.writelines(f"echo {call}\n" for _, call, _, _ in cases)
        if wine:
            batch = subprocess.run(["winepath", "-w", batch], capture_output=True, text=True).stdout.strip()
        run = subprocess.run(arguments + ["--set", "noloadmsg=1", "--batch", batch], capture_output=True,
                             timeout=600)
    results = iter(run.stdout.decode("utf-8").split("\r\n"))
    errors = {}
    for line in run.stderr.decode("utf-8").split("\r\n"):
        if match := ERROR_LINE.search(line):
            errors[int(match.group(1))] = match.group(2)

    failures = []
    for number, (where, call, is_error, expected) in enumerate(cases, 1):
        if number in errors:
            actual = f"error {errors[number]}"
            if not is_error or not expected.endswith(errors[number]):
                failures.append(f"{where}: {call} gave {actual}, the text says {expected}")
            continue
        actual = next(results, "")
        if is_error or actual != expected:
            failures.append(f"{where}: {call} gave '{actual}', the text says '{expected}'")
    for failure in failures:
        print(f"FAIL doc example {failure}")
    if not cases:
        print("FAIL doc examples: none found")
    return 1 if failures or not cases else 0


if __name__ == "__main__":
    sys.exit(main())
