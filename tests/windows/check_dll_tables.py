#!/usr/bin/env python3
"""Checks what Tovrin.dll shows the outside world: its export table, its
import table, the version in its version resource, and the release's form:
the security flags, no section both writable and executable, no symbol
table, no debug sections, and a debug link to Tovrin.dll.debug.

  check_dll_tables.py DLL OBJDUMP DEF_FILE VERSION_FILE

The exports expected are those of the module-definition file (which a unit
test holds to the module's function table), the version that of the build
(build/<preset>/VERSION, written by CMake)."""
import re
import struct
import subprocess
import sys

HOST_LIBRARY = "takecmd.dll"
HOST_IMPORTS = {"Printf", "Qprintf", "ExpandVariables", "Evaluate"}
SYSTEM_LIBRARIES = {"kernel32.dll", "user32.dll", "msvcrt.dll"}
SECURITY_FLAGS = ("HIGH_ENTROPY_VA", "DYNAMIC_BASE", "NX_COMPAT")
DEBUG_FILE = b"Tovrin.dll.debug"


def def_exports(path):
    with open(path, encoding="ascii") as handle:
        text = handle.read()
    return set(text.split("EXPORTS", 1)[1].split())


def build_version(path):
    with open(path, encoding="ascii") as handle:
        major, minor, build = (int(part) for part in handle.read().strip().split("."))
    return (major, minor, build, 0)


def parse_objdump(text):
    exports = set()
    imports = {}
    section = None
    current_dll = None
    for line in text.splitlines():
        if line.startswith("[Ordinal/Name Pointer] Table"):
            section = "exports"
            continue
        if line.startswith("The Import Tables"):
            section = "imports"
            continue
        if section == "exports":
            match = re.match(r"\s+\[\s*\d+\]\s+(\S+)", line)
            if match:
                exports.add(match.group(1))
            elif line.strip() == "" and exports:
                section = None
        elif section == "imports":
            match = re.match(r"\s+DLL Name: (\S+)", line)
            if match:
                current_dll = match.group(1).lower()
                imports[current_dll] = set()
                continue
            # Imported by name: address, hint, name. An import by ordinal
            # would show no name and is caught by the comparison.
            match = re.match(r"\t[0-9a-f]+\t\s*\d+\s+(\S+)$", line)
            if match and current_dll:
                imports[current_dll].add(match.group(1))
            if line.startswith("The Export Tables") or line.startswith("PE File Base Relocations"):
                section = None
    return exports, imports


def release_form_faults(headers, sections, data):
    """headers: objdump -p, sections: objdump -h, data: the image."""
    failures = [f"no {flag}" for flag in SECURITY_FLAGS if f"\t{flag}\n" not in headers]
    # The COFF file header after "PE\0\0": its count of symbols.
    header = struct.unpack_from("<I", data, 0x3C)[0] + 4
    if struct.unpack_from("<I", data, header + 12)[0] != 0:
        failures.append("a symbol table: not stripped")
    # Each section: a line with its name, then a line of its flags.
    for name, flags in re.findall(r"^\s*\d+ (\S+) .*\n\s+(.*)$", sections, re.MULTILINE):
        if name.startswith(".debug"):
            failures.append(f"debug section {name}: not stripped")
        if "CODE" in flags and "READONLY" not in flags:
            failures.append(f"section {name} is writable and executable")
    link = re.search(r"^\s*\d+ \.gnu_debuglink ", sections, re.MULTILINE)
    if not link or DEBUG_FILE + b"\0" not in data:
        failures.append(f"no debug link to {DEBUG_FILE.decode()}")
    return failures


def file_version(data):
    signature = struct.pack("<I", 0xFEEF04BD)
    at = data.find(signature)
    if at < 0:
        return None
    ms, ls = struct.unpack_from("<II", data, at + 8)
    return (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)


def main():
    dll = sys.argv[1]
    objdump = sys.argv[2]
    expected_exports = def_exports(sys.argv[3])
    expected_version = build_version(sys.argv[4])
    text = subprocess.run([objdump, "-p", dll], check=True, capture_output=True, text=True).stdout
    failures = []
    if "pe-x86-64" not in text and "PE32+" not in text and "Magic\t\t\t020b" not in text:
        failures.append("not a 64-bit PE image")
    exports, imports = parse_objdump(text)
    if exports != expected_exports:
        failures.append(f"exports differ: extra {sorted(exports - expected_exports)}, "
                        f"missing {sorted(expected_exports - exports)}")
    if imports.get(HOST_LIBRARY) != HOST_IMPORTS:
        failures.append(f"{HOST_LIBRARY} imports {sorted(imports.get(HOST_LIBRARY, []))}, "
                        f"expected {sorted(HOST_IMPORTS)}")
    others = set(imports) - {HOST_LIBRARY}
    unexpected = {name for name in others
                  if name not in SYSTEM_LIBRARIES and not name.startswith("api-ms-win-")}
    if unexpected:
        failures.append(f"imports from libraries that are not Windows system libraries: {sorted(unexpected)}")
    with open(dll, "rb") as handle:
        data = handle.read()
    version = file_version(data)
    if version != expected_version:
        failures.append(f"version resource {version}, expected {expected_version}")
    sections = subprocess.run([objdump, "-h", dll], check=True, capture_output=True, text=True).stdout
    failures += release_form_faults(text, sections, data)
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(f"ok: {len(exports)} exports, imports from {sorted(imports)}, version {'.'.join(map(str, version[:3]))}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
