#!/usr/bin/env python3
"""Opens the release zip and checks that it holds what a Windows user needs
and reads as written for one:

- the files, all inside the one folder Tovrin, and a DLL whose version
  resource matches the package's name;
- the texts are Windows texts: CR LF line ends only, and a byte-order mark
  exactly when they hold more than ASCII; README.txt is plain text, without
  Markdown's marks;
- README.txt names the version and every function the DLL registers, and lists every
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

# The registration record's function list as the DLL holds it: UTF-16LE
# "@name,@name,..." and a terminator.
REGISTERED_LIST = re.compile(rb"@\x00(?:[a-z]\x00)+(?:,\x00@\x00(?:[a-z]\x00)+)+\x00\x00")
ROOT = "Tovrin/"
REQUIRED = ("Tovrin.dll", "README.txt", "LICENSE.txt", "docs/functions.md", "docs/help-box.png")
TEXTS = ("README.txt", "LICENSE.txt", "docs/functions.md")
BOM = "\ufeff"
# Markdown links and pictures: [text](target), ![alt](target).
MARKDOWN_LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
# A file named in code quotes in Markdown: `docs/functions.md`, `Tovrin.dll`.
NAMED_FILE = re.compile(r"`((?:[\w.-]+/)*[\w.-]+\.(?:md|txt|png|dll))`")
# A file named in plain text, relative to the package folder (docs\functions.md);
# a full path such as C:\Tools\Tovrin\Tovrin.dll is the user's, not the zip's.
PLAIN_NAMED_FILE = re.compile(r"(?<![\w\\:.-])((?:[\w.-]+\\)*[\w-]+\.(?:md|txt|png|dll))\b")
# Markdown in a text meant to be read as it is: code quotes, bold, links, headings.
MARKDOWN_MARK = re.compile(r"`|\*\*|\]\(|^#", re.MULTILINE)
ADDRESS = re.compile(r"\b(?:https?|ftp|file)://|\bwww\.", re.IGNORECASE)
LINUX_STEP = re.compile(r"\b(?:bash|sudo|apt-get|apt|cmake|Debian|Linux|wine|scripts/)\b", re.IGNORECASE)


def dll_version(data):
    version = file_version(data)
    return ".".join(map(str, version[:3])) if version else None


def registered_functions(dll):
    """The names the DLL registers, upper case as the README writes them."""
    found = REGISTERED_LIST.search(dll)
    return found.group()[:-2].decode("utf-16-le").upper().split(",") if found else []


def error_lines(reference):
    """The messages of the reference's table of error lines, as written there."""
    section = reference.split("\n## What each error line means", 1)[-1].split("\n## ", 1)[0]
    return re.findall(r"^\| `([^`]+)` \|", section, re.MULTILINE)


def windows_text_faults(name, data):
    """CR LF line ends only, and a byte-order mark exactly when needed."""
    text = data.decode("utf-8")
    failures = []
    if text.count("\n") != text.count("\r\n") or text.count("\r") != text.count("\r\n"):
        failures.append(f"{name} has line ends other than CR LF")
    body = text.removeprefix(BOM)
    if body.isascii() == (body != text):
        failures.append(f"{name} " + ("has a byte-order mark but only ASCII" if body.isascii()
                                      else "holds more than ASCII without a byte-order mark"))
    return failures


def named_files(text_name, text):
    """(target, relative to the text's folder) for every file the text names."""
    if text_name.endswith(".md"):
        return [(t, True) for t in MARKDOWN_LINK.findall(text)] + [(t, False) for t in NAMED_FILE.findall(text)]
    return [(t.replace("\\", "/"), False) for t in PLAIN_NAMED_FILE.findall(text)]


def check_texts(names, read):
    failures = []
    for text_name in TEXTS:
        if ROOT + text_name not in names:
            continue
        text = read(ROOT + text_name)
        folder = posixpath.dirname(text_name)
        for target, is_link in named_files(text_name, text):
            if target.startswith("#"):  # a place in the same file
                continue
            if ADDRESS.search(target) or target.startswith(("/", "\\")) or ":" in target:
                failures.append(f"{text_name} links outside the zip: {target}")
                continue
            path = target.split("#", 1)[0]
            # A Markdown link is relative to its file; a file named in the
            # README is relative to the package folder, where the README is.
            resolved = posixpath.normpath(posixpath.join(folder if is_link else "", path))
            if resolved.startswith("..") or ROOT + resolved not in names:
                failures.append(f"{text_name} names {target}, which the zip does not hold")
        for match in ADDRESS.finditer(text):
            failures.append(f"{text_name} has a web address at offset {match.start()}")
        for match in LINUX_STEP.finditer(text):
            failures.append(f"{text_name} has a build or Linux step: '{match.group(0)}'")
        if text_name.endswith(".txt"):
            failures += [f"{text_name} has the Markdown mark '{m.group(0)}' at offset {m.start()}"
                         for m in MARKDOWN_MARK.finditer(text)]
    return failures


def main():
    path, version = sys.argv[1], sys.argv[2]
    with zipfile.ZipFile(path) as archive:
        names = set(archive.namelist())
        bad = archive.testzip()

        def read(name):
            return archive.read(name).decode("utf-8").removeprefix(BOM).replace("\r\n", "\n")

        failures = [f"missing {ROOT + name}" for name in REQUIRED if ROOT + name not in names]
        for name in TEXTS:
            if ROOT + name in names:
                failures += windows_text_faults(name, archive.read(ROOT + name))
        stray = sorted(name for name in names if not name.startswith(ROOT))
        if stray:
            failures.append(f"outside the package folder: {stray}")
        if bad:
            failures.append(f"corrupt member {bad}")
        dll = archive.read(ROOT + "Tovrin.dll") if ROOT + "Tovrin.dll" in names else b""
        if dll[:2] != b"MZ":
            failures.append("Tovrin.dll is not a Windows image")
        elif dll_version(dll) != version:
            failures.append(f"Tovrin.dll version {dll_version(dll)}, package {version}")

        readme = read(ROOT + "README.txt") if ROOT + "README.txt" in names else ""
        reference = read(ROOT + "docs/functions.md") if ROOT + "docs/functions.md" in names else ""
        if version not in readme or "{VERSION}" in readme:
            failures.append(f"README.txt does not give the version {version}")
        functions = registered_functions(dll)
        if not functions:
            failures.append("Tovrin.dll holds no function list")
        failures += [f"README.txt does not name {name}" for name in functions if f"{name}[" not in readme]
        messages = error_lines(reference)
        if not messages:
            failures.append("docs/functions.md has no table of error lines")
        failures += [f"README.txt lacks the error line {m}" for m in messages if m not in readme]
        failures += check_texts(names, read)

    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(f"ok: {path} holds {len(names)} files, Tovrin.dll {version}, {len(messages)} error lines explained")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
