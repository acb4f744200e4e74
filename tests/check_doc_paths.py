#!/usr/bin/env python3
"""Fails when a text a reader follows names a repository path that does not
exist: a Markdown link, or a path in code quotes or a code block.

  check_doc_paths.py REPOSITORY

The texts: README.md, package/README.txt, docs/*.md, bench/README.md and
every README.md under tools/. A path in code counts when its first folder is
one of the repository's own (`src/host`, `tests/unit/x.h`) or when it starts
with ./ or ../ (taken from the text's folder); a bare file name with a source
extension (`format.h`) must name a file somewhere in the repository, or one
generated from a template NAME.in there. Build
output (build/, dist/), placeholders (<target>, VERSION) and web addresses
are not the repository's, and a wildcard must match at least one file.
"""
import glob
import os
import re
import sys

INLINE_CODE = re.compile(r"(?<!`)`([^`\n]+)`(?!`)")
FENCE = re.compile(r"^```[^\n]*\n(.*?)^```", re.MULTILINE | re.DOTALL)
MARKDOWN_LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
# Bare names of other kinds (README.txt, LICENSE.txt) are often the zip's.
SOURCE_NAME = re.compile(r"^[\w.-]+\.(?:cpp|h|py|sh|json|cmake|def|in|dict)$")
OUTSIDE = ("build/", "dist/")
# Words that stand for a value the reader chooses.
PLACEHOLDER = re.compile(r"[<>{}]|VERSION|PRESET|\.\.\.")


def texts(root):
    names = ["README.md", "package/README.txt", "bench/README.md"]
    names += sorted(os.path.relpath(p, root) for p in glob.glob(os.path.join(root, "docs", "*.md")))
    for folder, _, files in sorted(os.walk(os.path.join(root, "tools"))):
        if "README.md" in files:
            names.append(os.path.relpath(os.path.join(folder, "README.md"), root))
    return names


def code_tokens(text):
    spans = INLINE_CODE.findall(FENCE.sub("", text)) + FENCE.findall(text)
    for span in spans:
        for token in span.split():
            yield token.strip("'\"(),;:[]")


def exists(root, path):
    if any(c in path for c in "*?"):
        return bool(glob.glob(os.path.join(root, path)))
    return os.path.exists(os.path.join(root, path))


def bad_paths(root, name, text, top_level, file_names):
    folder = os.path.dirname(name)
    for target in MARKDOWN_LINK.findall(text):
        if re.match(r"[a-z]+:", target) or target.startswith("#"):
            continue
        path = os.path.normpath(os.path.join(folder, target.split("#", 1)[0]))
        if not exists(root, path):
            yield f"link ({target})"
    for token in code_tokens(text):
        if PLACEHOLDER.search(token) or "://" in token or token.startswith(OUTSIDE):
            continue
        if token.startswith(("./", "../")):
            path = os.path.normpath(os.path.join(folder, token))
        elif token.split("/", 1)[0] in top_level and token not in top_level:
            path = token.rstrip("/")
        elif SOURCE_NAME.match(token):
            if not {token, token + ".in"} & file_names:
                yield f"`{token}` (no such file anywhere)"
            continue
        else:
            continue
        if path.startswith(OUTSIDE) or not exists(root, path):
            yield f"`{token}`"


def main():
    root = sys.argv[1]
    top_level = {entry for entry in os.listdir(root) if entry not in (".git", "build", "dist")}
    file_names = set()
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d not in (".git", "build", "dist")]
        file_names.update(files)
    failures = []
    for name in texts(root):
        with open(os.path.join(root, name), encoding="utf-8") as f:
            text = f.read()
        failures += [f"{name}: {bad} does not exist" for bad in bad_paths(root, name, text, top_level, file_names)]
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
