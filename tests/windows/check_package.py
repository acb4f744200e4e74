#!/usr/bin/env python3
"""Opens the release zip and checks that it holds what a Windows user needs
and reads as written for one:

- the files, all inside the package folder, and a DLL whose version resource
  matches the package's name;
- README.txt names the version and the seven functions, and lists every
  error line that the function reference's table of error lines explains;
- every relative link or file named in the zip's texts resolves inside the
  zip, and nothing links outside it;
- no build or Linux steps (those belong to the repository's README).

  check_package.py ZIP VERSION
"""
import posixpath
import re
import sys
import zipfile

from check_dll_tables import file_version

FUNCTIONS = ("@ISPRIME", "@PRIME", "@LPRIME", "@ISQRT", "@FACTORS", "@GCF", "@LCM")
REQUIRED = ("Tovrin.dll", "README.txt", "LICENSE", "docs/functions.md", "docs/help-box.png")
TEXTS = ("README.txt", "docs/functions.md")
# Markdown links and pictures: [text](target), ![alt](target).
MARKDOWN_LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
# A file named in code quotes: `docs/functions.md`, `Tovrin.dll`, `LICENSE`.
NAMED_FILE = re.compile(r"`((?:[\w.-]+/)*[\w.-]+\.(?:md|txt|png|dll)|LICENSE)`")
ADDRESS = re.compile(r"\b(?:https?|ftp|file)://|\bwww\.", re.IGNORECASE)
LINUX_STEP = re.compile(r"\b(?:bash|sudo|apt-get|apt|cmake|Debian|Linux|wine|scripts/)\b", re.IGNORECASE)


def dll_version(data):
    version = file_version(data)
    return ".".join(map(str, version[:3])) if version else None


def error_lines(reference):
    """The messages of the reference's table of error lines, as written there."""
    section = reference.split("\n## What each error line means", 1)[-1].split("\n## ", 1)[0]
    return re.findall(r"^\| `([^`]+)` \|", section, re.MULTILINE)


def check_texts(root, names, read):
    failures = []
    for text_name in TEXTS:
        if root + text_name not in names:
            continue
        text = read(root + text_name)
        folder = posixpath.dirname(text_name)
        targets = [(t, True) for t in MARKDOWN_LINK.findall(text)] + [(t, False) for t in NAMED_FILE.findall(text)]
        for target, is_link in targets:
            if target.startswith("#"):  # a place in the same file
                continue
            if ADDRESS.search(target) or target.startswith(("/", "\\")) or ":" in target:
                failures.append(f"{text_name} links outside the zip: {target}")
                continue
            path = target.split("#", 1)[0]
            # A Markdown link is relative to its file; a file named in the
            # README is relative to the package folder, where the README is.
            resolved = posixpath.normpath(posixpath.join(folder if is_link else "", path))
            if resolved.startswith("..") or root + resolved not in names:
                failures.append(f"{text_name} names {target}, which the zip does not hold")
        for match in ADDRESS.finditer(text):
            failures.append(f"{text_name} has a web address at offset {match.start()}")
        for match in LINUX_STEP.finditer(text):
            failures.append(f"{text_name} has a build or Linux step: '{match.group(0)}'")
    return failures


def main():
    path, version = sys.argv[1], sys.argv[2]
    root = f"Tovrin-{version}-win64/"
    with zipfile.ZipFile(path) as archive:
        names = set(archive.namelist())
        bad = archive.testzip()

        def read(name):
            return archive.read(name).decode("utf-8")

        failures = [f"missing {root + name}" for name in REQUIRED if root + name not in names]
        stray = sorted(name for name in names if not name.startswith(root))
        if stray:
            failures.append(f"outside the package folder: {stray}")
        if bad:
            failures.append(f"corrupt member {bad}")
        dll = archive.read(root + "Tovrin.dll") if root + "Tovrin.dll" in names else b""
        if dll[:2] != b"MZ":
            failures.append("Tovrin.dll is not a Windows image")
        elif dll_version(dll) != version:
            failures.append(f"Tovrin.dll version {dll_version(dll)}, package {version}")

        readme = read(root + "README.txt") if root + "README.txt" in names else ""
        reference = read(root + "docs/functions.md") if root + "docs/functions.md" in names else ""
        if version not in readme or "{VERSION}" in readme:
            failures.append(f"README.txt does not give the version {version}")
        failures += [f"README.txt does not name {name}" for name in FUNCTIONS if f"{name}[" not in readme]
        messages = error_lines(reference)
        if not messages:
            failures.append("docs/functions.md has no table of error lines")
        failures += [f"README.txt lacks the error line {m}" for m in messages if m not in readme]
        failures += check_texts(root, names, read)

    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(f"ok: {path} holds {len(names)} files, Tovrin.dll {version}, {len(messages)} error lines explained")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
