#!/usr/bin/env python3
"""Fails when a file under src/ includes a header of a layer it must not know.

  check_layers.py SRC_DIR

The layers, each with the layers it may include besides itself:
  entry -> functions -> args -> hostabi, platform, common; functions -> numtheory.
numtheory includes nothing of ours outside itself. "build_info.h" is the
generated header of the entry layer.
"""
import pathlib
import re
import sys

ALLOWED = {
    "entry": {"functions", "args", "numtheory", "hostabi", "platform", "common", "build_info.h"},
    "functions": {"args", "numtheory", "hostabi", "platform", "common"},
    "args": {"hostabi", "platform", "common"},
    "platform": {"hostabi", "common"},
    "common": set(),
    "hostabi": set(),
    "numtheory": set(),
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def main():
    src = pathlib.Path(sys.argv[1])
    problems = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        layer = path.relative_to(src).parts[0]
        if layer not in ALLOWED:
            problems.append(f"{path}: not in a known layer")
            continue
        for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
            target = included.split("/")[0] if "/" in included else included
            if target != layer and target not in ALLOWED[layer]:
                problems.append(f"{path.relative_to(src)}: includes {included}")
    for problem in problems:
        print("layers:", problem)
    if problems:
        sys.exit(1)
    print(f"layers: ok ({', '.join(sorted(ALLOWED))})")


if __name__ == "__main__":
    main()
