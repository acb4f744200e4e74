#!/usr/bin/env python3
"""A session typed at a terminal: testhost runs with a pseudo-terminal as its
standard input, output and error, as it does for a person at a prompt.

  terminal.py [--wine] COMMAND... MODULE

COMMAND is testhost with whatever runs it (wine, a wrapper). The session must
show testhost's prompt before each line, and the multiplication sign of
@FACTORS (U+00D7) and a typed one must come back as that character, in UTF-8:
under Wine the console turns UTF-16 into the terminal's encoding, and
anything written as bytes to the console would come out in its code page
instead. Ctrl+D at the prompt must end the session at once, with status 0,
natively and under Wine's console alike. When standard input is a pipe
there is no prompt; every other end-to-end case checks that, since a prompt
would change its standard error.
"""
import os
import pty
import re
import select
import signal
import sys
import termios
import time

from host_arguments import host_arguments

PROMPT = "testhost>"
# Generous: the first Wine start in a fresh prefix takes several seconds.
# It only bounds a hung session; nothing here measures speed.
DEADLINE_SECONDS = 120
# Control sequences Wine's console writes to the terminal (cursor moves,
# erasing, showing and hiding the cursor).
ESCAPE = re.compile(r"\x1b\[[0-9;?]*[A-Za-z]")


def read_until(fd, seen, wanted, deadline):
    """Reads from fd into seen until `wanted` appears in the cleaned text or
    the child closes the terminal. Returns the cleaned text."""
    while True:
        text = clean(seen)
        if wanted is not None and wanted in text:
            return text
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            return text
        ready, _, _ = select.select([fd], [], [], min(remaining, 1.0))
        if not ready:
            continue
        try:
            chunk = os.read(fd, 4096)
        except OSError:  # the child has gone and closed the terminal
            return clean(seen)
        if not chunk:
            return clean(seen)
        seen.extend(chunk)


def wait_for_raw_mode(fd, deadline):
    """Wine's console takes the terminal out of line mode (no echo) once it
    reads keys itself; a key typed before that would be cooked by the
    terminal (Enter turned into a line feed) and not end the line."""
    while time.monotonic() < deadline:
        if not termios.tcgetattr(fd)[3] & termios.ECHO:
            return
        time.sleep(0.1)


def finish(pid, deadline):
    """The child's wait status, or None after killing a child that outlived
    the deadline."""
    while time.monotonic() < deadline:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            return status
        time.sleep(0.1)
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    return None


def clean(raw):
    return ESCAPE.sub("", bytes(raw).decode("utf-8", errors="replace")).replace("\r", "")


def main():
    wine, arguments = host_arguments(__doc__)
    command = arguments + ["--set", "noloadmsg=1"]

    pid, fd = pty.fork()
    if pid == 0:
        os.environ["LANG"] = "C.UTF-8"
        os.execvp(command[0], command)
    deadline = time.monotonic() + DEADLINE_SECONDS
    seen = bytearray()
    failures = []

    text = read_until(fd, seen, PROMPT, deadline)
    if PROMPT not in text:
        failures.append("no prompt before the first line")
    if wine:
        wait_for_raw_mode(fd, deadline)
    os.write(fd, "echo @FACTORS[12] \u00d7\r".encode("utf-8"))
    text = read_until(fd, seen, "3 \u00d7\n" + PROMPT, deadline)
    os.write(fd, b"\x04")  # Ctrl+D
    text = read_until(fd, seen, None, deadline)
    status = finish(pid, deadline)

    if "2 \u00d7 2 \u00d7 3 \u00d7\n" not in text:
        failures.append("the result line '2 \u00d7 2 \u00d7 3 \u00d7' did not come back")
    if text.count(PROMPT) != 2:
        failures.append(f"{text.count(PROMPT)} prompts for two lines")
    if status is None:
        failures.append("still running after Ctrl+D")
    elif os.waitstatus_to_exitcode(status) != 0:
        failures.append(f"exit status {os.waitstatus_to_exitcode(status)}")
    for failure in failures:
        print(f"FAIL terminal: {failure}")
    if failures:
        print(f"    session: {text!r}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
