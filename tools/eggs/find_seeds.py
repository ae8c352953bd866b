#!/usr/bin/env python3
"""Finds simulator seeds whose Timed round, once its opening rows have fallen, holds the letters of an
easter-egg word, so that the word can be spelled on the board as a player would.

Prints one line per word: WORD SEED. The egg tests start from these seeds (and search on a little
from there if the game's supply has changed since).

Usage: tools/eggs/find_seeds.py [--sim build/quillomo-sim] [--max N] WORD...
"""
import argparse
import json
import subprocess
import sys



def holds(sim, seed, word):
    # The hint pop-up would pause the round; the sim script closes it with Back if it shows.
    script = "until menu 200\nstart timed\nuntil play 400\nframes 12\nkey back\nframes 150\nspell %s\nquit\n" % word
    out = subprocess.run([sim, "--seed", str(seed)], input=script, capture_output=True, text=True).stdout
    answers = [json.loads(line) for line in out.splitlines() if line.startswith("{")]
    return any(a.get("taps") for a in answers) and answers[-2].get("ok", False)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sim", default="build/quillomo-sim")
    ap.add_argument("--max", type=int, default=400)
    ap.add_argument("words", nargs="+")
    args = ap.parse_args()
    for word in args.words:
        found = next((s for s in range(1, args.max + 1) if holds(args.sim, s, word.upper())), None)
        print(word.upper(), found if found is not None else "none")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
