#!/usr/bin/env python3
"""Plots a bench/peers run (its --json output): time per number against bit
size for factoring products of two primes of equal size, Tovrin against
PARI/GP and GNU factor, on a log scale.

  python3 bench/plot_peers.py RESULTS.json docs/performance.png

Needs matplotlib (Debian: python3-matplotlib).
"""
import json
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[1]) as f:
        run = json.load(f)
    sweep = run["sweep"]
    fig, ax = plt.subplots(figsize=(7.5, 4.8), dpi=120)
    for tool, style in (("Tovrin", "o-"), ("PARI/GP", "s--"), ("GNU factor", "^:")):
        points = sorted((int(b), t) for b, t in sweep[tool].items())
        ax.plot([b for b, _ in points], [t for _, t in points], style, label=tool)
    ax.set_yscale("log")
    ax.set_xlabel("bits of n = p q (p, q primes of bits/2 bits each)")
    ax.set_ylabel("microseconds per number (median of rounds)")
    ax.set_title(f"Factoring time per number, {run['date']}, {run['machine']}")
    ax.grid(True, which="both", alpha=0.3)
    ax.legend()
    fig.tight_layout()
    fig.savefig(sys.argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main())
