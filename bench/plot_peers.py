#!/usr/bin/env python3
"""Plots a bench/peers run (its --json output): on the left, the time per
number of each row of the table (Tovrin's kernel and export, PARI/GP, GNU
factor, and the in-process peers: FLINT, hurchalla/factoring, micro-ECM); on the right, time per number against bit size for
factoring products of two primes of equal size. Both on a log scale.

  python3 bench/plot_peers.py RESULTS.json docs/performance.png

Needs matplotlib (Debian: python3-matplotlib).
"""
import json
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

# (key in a row of the json, label, key in the sweep, line style, colour:
# the same in both panels)
TOOLS = [
    ("kernel", "Tovrin kernel", "Tovrin", "o-", "tab:blue"),
    ("export", "Tovrin export", None, None, "tab:cyan"),
    ("pari", "PARI/GP", "PARI/GP", "s--", "tab:green"),
    ("gnu", "GNU factor", "GNU factor", "^:", "tab:red"),
]

# The in-process peers, by the name the driver gives them (a row's "peers").
PEER_STYLES = ["d-.", "v--", "P:", "X-.", "*--", "h:", "<-.", ">--"]
PEER_COLOURS = ["tab:purple", "tab:orange", "tab:brown", "tab:pink", "tab:olive", "tab:gray", "black", "gold"]


def with_peers(rows):
    """The rows with each peer's figure under its own key, and the tools list
    extended by the peers found in them."""
    names = sorted({n for r in rows for n in r.get("peers", {})})
    tools = list(TOOLS)
    for k, name in enumerate(names):
        tools.append((name, name, name, PEER_STYLES[k % len(PEER_STYLES)], PEER_COLOURS[k % len(PEER_COLOURS)]))
    flat = [dict(r, **r.get("peers", {})) for r in rows]
    return flat, tools


def plot_rows(ax, rows, tools):
    width = 0.8 / len(tools)
    for k, (key, label, _, _, colour) in enumerate(tools):
        points = [(i, r[key]) for i, r in enumerate(rows) if r.get(key)]
        if points:
            ax.bar([i + (k - (len(tools) - 1) / 2) * width for i, _ in points], [t for _, t in points], width,
                   label=label, color=colour)
    ax.set_yscale("log")
    ax.set_xticks(range(len(rows)))
    ax.set_xticklabels([r["label"].replace(", ", ",\n") for r in rows], fontsize=8)
    ax.set_ylabel("microseconds per number (median of rounds)")
    ax.set_title("The five rows of the table")
    ax.grid(True, axis="y", which="both", alpha=0.3)
    ax.legend(fontsize=8)


def plot_sweep(ax, sweep, tools):
    for _, label, key, style, colour in tools:
        if key is None or key not in sweep:
            continue
        points = sorted((int(b), t) for b, t in sweep[key].items())
        ax.plot([b for b, _ in points], [t for _, t in points], style, label=label, color=colour)
    ax.set_yscale("log")
    ax.set_xlabel("bits of n = p q (p, q primes of bits/2 bits each)")
    ax.set_ylabel("microseconds per number (median of rounds)")
    ax.set_title("Factoring time against size")
    ax.grid(True, which="both", alpha=0.3)
    ax.legend(fontsize=8)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[1]) as f:
        run = json.load(f)
    fig, (left, right) = plt.subplots(1, 2, figsize=(13, 5), dpi=110)
    rows, tools = with_peers(run["rows"])
    plot_rows(left, rows, tools)
    plot_sweep(right, run.get("sweep", {}), tools)
    fig.suptitle(f"Tovrin and its peers, {run['date']}, {run['machine']}")
    fig.tight_layout()
    fig.savefig(sys.argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main())
