#!/usr/bin/env python3
"""Fails when the wide curves' object defines code that other files may share.

  check_wide_isolation.py NM ARCHIVE

ARCHIVE is the numtheory library as linked into the module: the native
build's, and the MinGW release build's for Tovrin.dll, read with that
toolchain's nm. ecm_wide.cpp alone is built for AVX-512 IFMA. A function it emits as a weak
(COMDAT) or global symbol under a name that other files also emit, say an
inline helper or a template instantiated for a scalar type, may be the copy
the linker keeps for the whole module, and would then run those
instructions on processors without them. So every global or weak function
of that object must be the entry point RunWideCurves or name the wide
residue type; its own helpers are local (unnamed namespace). Data, which
runs no instructions, may be shared.
"""
import subprocess
import sys

MEMBERS = ("ecm_wide.cpp.o", "ecm_wide.cpp.obj")  # the object's name in GNU and in MinGW archives
ENTRY = "tovrin::numtheory::detail::RunWideCurves("
WIDE_NAMES = ("WideValue", "WideMontgomery")
SHARED_CODE_TYPES = {"T", "W", "i"}


def main():
    nm, archive = sys.argv[1], sys.argv[2]
    listing = subprocess.run([nm, "-C", "--defined-only", archive], check=True, capture_output=True, text=True).stdout
    member = None
    seen = False
    problems = []
    for line in listing.splitlines():
        if line.endswith((".o:", ".obj:")):
            member = line[:-1]
            seen = seen or member in MEMBERS
            continue
        if member not in MEMBERS or not line.strip():
            continue
        parts = line.split(maxsplit=2)
        if len(parts) < 3 or parts[1] not in SHARED_CODE_TYPES:
            continue
        name = parts[2]
        if not name.startswith(ENTRY) and not any(w in name for w in WIDE_NAMES):
            problems.append(name)
    if not seen:
        print(f"{MEMBERS[0]} not found in {archive}")
        return 1
    for name in problems:
        print(f"{archive}: the wide curves' object defines shared code: {name}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
