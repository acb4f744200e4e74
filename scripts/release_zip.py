#!/usr/bin/env python3
"""Writes the release zip so that the same files give the same bytes: entries
in the order given, every entry time the given moment (UTC), fixed
permissions, no extra fields. Text files are written for Windows: CR LF line
ends, and a byte-order mark when they hold anything but ASCII, so that every
editor reads them as UTF-8; {VERSION} in a text becomes the version.

  release_zip.py ZIP EPOCH VERSION NAME=SOURCE... ;  NAME ending in / is a folder

A NAME whose SOURCE ends in .txt, .md or is LICENSE is a text.
"""
import sys
import time
import zipfile

TEXT_SOURCES = (".txt", ".md", "LICENSE")
# A zip entry's time cannot be earlier than 1980.
EARLIEST = 315532800


def windows_text(data, version):
    text = data.decode("utf-8").replace("\r\n", "\n").replace("{VERSION}", version)
    bom = "\ufeff" if not text.isascii() else ""
    return (bom + text.replace("\n", "\r\n")).encode("utf-8")


def entry(name, epoch, mode):
    info = zipfile.ZipInfo(name, time.gmtime(max(epoch, EARLIEST))[:6])
    info.create_system = 3  # permissions in the Unix field, read the same everywhere
    info.external_attr = mode << 16
    if name.endswith("/"):
        info.external_attr |= 0x10  # the MS-DOS directory flag
    else:
        info.compress_type = zipfile.ZIP_DEFLATED
    return info


def main():
    path, epoch, version = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    with zipfile.ZipFile(path, "w") as archive:
        for item in sys.argv[4:]:
            name, _, source = item.partition("=")
            if name.endswith("/"):
                archive.writestr(entry(name, epoch, 0o40755), b"")
                continue
            with open(source, "rb") as f:
                data = f.read()
            if source.endswith(TEXT_SOURCES):
                data = windows_text(data, version)
            archive.writestr(entry(name, epoch, 0o100644), data, compresslevel=9)


if __name__ == "__main__":
    main()
