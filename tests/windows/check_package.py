#!/usr/bin/env python3
"""Opens the release zip and checks that it holds what a user needs, with a
DLL whose version resource matches the package's name."""
import sys
import zipfile

from check_dll_tables import file_version


def dll_version(data):
    version = file_version(data)
    return ".".join(map(str, version[:3])) if version else None


def main():
    path, version = sys.argv[1], sys.argv[2]
    root = f"Tovrin-{version}-win64/"
    required = {root + name for name in ("Tovrin.dll", "README.md", "LICENSE", "docs/functions.md")}
    with zipfile.ZipFile(path) as archive:
        names = set(archive.namelist())
        missing = required - names
        stray = {name for name in names if not name.startswith(root)}
        dll = archive.read(root + "Tovrin.dll") if root + "Tovrin.dll" in names else b""
        bad = archive.testzip()
    failures = []
    if missing:
        failures.append(f"missing {sorted(missing)}")
    if stray:
        failures.append(f"outside the package folder: {sorted(stray)}")
    if bad:
        failures.append(f"corrupt member {bad}")
    if dll[:2] != b"MZ":
        failures.append("Tovrin.dll is not a Windows image")
    elif dll_version(dll) != version:
        failures.append(f"Tovrin.dll version {dll_version(dll)}, package {version}")
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(f"ok: {path} holds {len(names)} files, Tovrin.dll {version}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
