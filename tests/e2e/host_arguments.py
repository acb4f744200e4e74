"""The command line the end-to-end scripts share: [--wine] TESTHOST MODULE ...

With --wine the stand-in host runs under Wine, whose settings are made here."""
import os
import sys


def host_arguments(usage):
    """(wine, the arguments after --wine), with Wine's settings made when it
    is given; prints usage and exits 2 when the command and module are missing."""
    arguments = sys.argv[1:]
    wine = arguments[:1] == ["--wine"]
    if wine:
        arguments = arguments[1:]
        os.environ.update(WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    if len(arguments) < 2:
        print(usage, file=sys.stderr)
        sys.exit(2)
    return wine, arguments
