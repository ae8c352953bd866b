#!/usr/bin/env python3
"""Builds Quillomo's dictionary file, assets/data.ini.

Usage
-----
    tools/install-asset-tools.sh          # once per machine: installs `scowl`
    python3 tools/dictionary/make_dictionary.py --out assets/data.ini

Options:
    --out PATH          where to write the dictionary (required)
    --scowl-dir DIR     SCOWL word lists (default /usr/share/dict/scowl)

Tests:
    python3 -m unittest discover -s tools/dictionary

What it does
------------
1. Reads the SCOWL lists english-words.N, american-words.N and british-words.N
   for the sizes N = 10 to 70 (SCOWL's "large" cut). The -upper,
   -proper-names, -abbreviations and -contractions lists are not read.
2. Keeps the lines that are a whole word of two or more letters a-z: this
   drops proper nouns (capitals), contractions and possessives (apostrophes),
   accented spellings, abbreviations and one-letter words. The words are
   upper-cased, since the tiles are.
3. Removes the words of blocked.txt (slurs) and adds the words of extra.txt
   (the easter-egg words), which win over the block list.
4. Writes the INI file

       [DATA]
       a="<map text>"

   where <map text> is the game's text form of a string-keyed map: entries
   separated by ';', each entry KEY or KEY:VALUE, with '%', ';', ':', '"',
   CR and LF in keys and values written as %25, %3B, %3A, %22, %0D, %0A.
   The dictionary's entries are bare keys, sorted, without duplicates.
5. Reads the file back, parses it and checks it (count, order, every extra
   word present, no blocked word), then prints the number of entries. The
   game checks that number at load time, so a build that ships a new file
   must update its expected entry count to match.

The output depends only on the input lists: same SCOWL, same file.
The tool installs nothing and uses only the Python standard library.
"""

import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_SCOWL_DIR = "/usr/share/dict/scowl"
SPELLINGS = ("english", "american", "british")
SIZES = (10, 20, 35, 40, 50, 55, 60, 70)
MIN_ENTRIES = 100001  # the game skips re-reading a dictionary above 100000

WORD_RE = re.compile(r"^[a-z]{2,}$")
KEY_RE = re.compile(r"^[A-Z]{2,}$")

# --- the map's text form -------------------------------------------------

_ESCAPES = {
    "%": "%25",
    ";": "%3B",
    ":": "%3A",
    '"': "%22",
    "\r": "%0D",
    "\n": "%0A",
}
_UNESCAPES = {code: char for char, code in _ESCAPES.items()}


def escape_text(text):
    """Escapes a key or value for the map's text form."""
    return "".join(_ESCAPES.get(c, c) for c in text)


def unescape_text(text):
    """Reverses escape_text. Raises ValueError on a stray or unknown '%'."""
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "%":
            code = text[i:i + 3].upper()
            if code not in _UNESCAPES:
                raise ValueError("bad escape %r at %d" % (text[i:i + 3], i))
            out.append(_UNESCAPES[code])
            i += 3
        else:
            out.append(c)
            i += 1
    return "".join(out)


def encode_map(entries):
    """Text form of a map. `entries` is a sequence of (key, value) pairs;
    a value of None writes a bare key."""
    parts = []
    for key, value in entries:
        if value is None:
            parts.append(escape_text(key))
        else:
            parts.append(escape_text(key) + ":" + escape_text(value))
    return ";".join(parts)


def decode_map(text):
    """Parses the text form into a list of (key, value) pairs in file
    order; a bare key gives the value None. The empty text is the empty map."""
    if text == "":
        return []
    entries = []
    for part in text.split(";"):
        key, sep, value = part.partition(":")
        if ":" in value:
            raise ValueError("unescaped ':' in entry %r" % part)
        entries.append((unescape_text(key), unescape_text(value) if sep else None))
    return entries


# --- the INI file ---------------------------------------------------------

INI_HEAD = '[DATA]\na="'
INI_TAIL = '"\n'


def ini_text(map_text):
    return INI_HEAD + map_text + INI_TAIL


def map_text_from_ini(content):
    """The value of key "a" in section DATA of a file written by ini_text."""
    if not content.startswith(INI_HEAD) or not content.endswith(INI_TAIL):
        raise ValueError("not a dictionary file: expected [DATA] and a=\"...\"")
    body = content[len(INI_HEAD):-len(INI_TAIL)]
    if '"' in body or "\n" in body or "\r" in body:
        raise ValueError("stray quote or line break inside a=\"...\"")
    return body


# --- word lists ------------------------------------------------------------

def scowl_files(scowl_dir):
    """Paths of the SCOWL lists that make up the dictionary, in fixed order."""
    return [os.path.join(scowl_dir, "%s-words.%d" % (spelling, size))
            for spelling in SPELLINGS for size in SIZES]


def read_lines(path):
    with open(path, "rb") as f:
        data = f.read()
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        text = data.decode("latin-1")  # older SCOWL releases
    return text.splitlines()


def read_word_file(path):
    """Words of blocked.txt / extra.txt: one per line, '#' comments, any case."""
    words = []
    for line in read_lines(path):
        line = line.strip()
        if line and not line.startswith("#"):
            words.append(line.upper())
    return words


def select_words(lines, blocked, extra):
    """The dictionary's keys from raw word-list lines: whole words of two or
    more lower-case letters, upper-cased, minus `blocked`, plus `extra`.
    Returns a sorted list without duplicates."""
    blocked = {w.upper() for w in blocked}
    extra = {w.upper() for w in extra}
    for word in extra:
        if not KEY_RE.match(word):
            raise ValueError("extra word %r is not two or more letters A-Z" % word)
    words = {line.strip().upper() for line in lines if WORD_RE.match(line.strip())}
    words -= blocked
    words |= extra
    return sorted(words)


def build_words(scowl_dir, blocked_path, extra_path):
    lines = []
    missing = [p for p in scowl_files(scowl_dir) if not os.path.isfile(p)]
    if missing:
        raise FileNotFoundError(
            "SCOWL word lists not found (%s); run tools/install-asset-tools.sh"
            % ", ".join(missing))
    for path in scowl_files(scowl_dir):
        lines.extend(read_lines(path))
    return select_words(lines, read_word_file(blocked_path), read_word_file(extra_path))


# --- writing and checking ----------------------------------------------------

def write_dictionary(path, words):
    content = ini_text(encode_map((w, None) for w in words))
    directory = os.path.dirname(os.path.abspath(path))
    os.makedirs(directory, exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(content)


def check_dictionary(path, expected_count, extra, blocked, min_entries=MIN_ENTRIES):
    """Re-reads a written dictionary and raises ValueError if anything is off.
    Returns the number of entries."""
    with open(path, "r", encoding="utf-8", newline="") as f:
        content = f.read()
    entries = decode_map(map_text_from_ini(content))
    keys = [k for k, _ in entries]
    if any(v is not None for _, v in entries):
        raise ValueError("dictionary entries must be bare keys")
    bad = [k for k in keys if not KEY_RE.match(k)]
    if bad:
        raise ValueError("keys that are not two or more letters A-Z: %r" % bad[:5])
    if any(a >= b for a, b in zip(keys, keys[1:])):
        raise ValueError("keys are not sorted and unique")
    if len(keys) != expected_count:
        raise ValueError("read %d entries, wrote %d" % (len(keys), expected_count))
    if len(keys) < min_entries:
        raise ValueError("only %d entries, the game needs more than %d"
                         % (len(keys), min_entries - 1))
    present = set(keys)
    lacking = sorted({w.upper() for w in extra} - present)
    if lacking:
        raise ValueError("easter-egg words missing: %r" % lacking)
    leaked = sorted(({w.upper() for w in blocked} - {w.upper() for w in extra}) & present)
    if leaked:
        raise ValueError("blocked words present: %r" % leaked)
    return len(keys)


def main(argv=None):
    parser = argparse.ArgumentParser(description="Build Quillomo's dictionary file.")
    parser.add_argument("--out", required=True, help="output path, e.g. assets/data.ini")
    parser.add_argument("--scowl-dir", default=DEFAULT_SCOWL_DIR,
                        help="SCOWL word lists (default %(default)s)")
    args = parser.parse_args(argv)

    blocked_path = os.path.join(HERE, "blocked.txt")
    extra_path = os.path.join(HERE, "extra.txt")
    try:
        words = build_words(args.scowl_dir, blocked_path, extra_path)
        write_dictionary(args.out, words)
        count = check_dictionary(args.out, len(words),
                                 read_word_file(extra_path), read_word_file(blocked_path))
    except (OSError, ValueError) as e:
        print("make_dictionary: %s" % e, file=sys.stderr)
        return 1
    print("%s: %d entries" % (args.out, count))
    return 0


if __name__ == "__main__":
    sys.exit(main())
