#!/usr/bin/env python3
"""Builds Quillomo's meanings file, assets/meanings.dat, from WordNet 3.0.

Usage
-----
    tools/install-asset-tools.sh          # once per machine: installs `wordnet-base`
    python3 tools/dictionary/make_meanings.py --dictionary assets/data.ini --out assets/meanings.dat

Options:
    --dictionary PATH   the game's dictionary (made by make_dictionary.py)
    --out PATH          where to write the meanings (required)
    --wordnet-dir DIR   WordNet's database (default /usr/share/wordnet)

Tests:
    python3 -m unittest discover -s tools/dictionary

What it does
------------
1. Reads WordNet's index and data files of the four parts of speech and its
   exception lists (noun.exc, verb.exc, adj.exc, adv.exc).
2. For every word of the dictionary finds, in each part of speech, the
   WordNet lemma it stands for, the way WordNet's own morphology does: the
   word itself if WordNet has it; else the first base form of its exception
   list that WordNet has (RAN -> run, GEESE -> goose); else the first of the
   detachment rules that gives a word WordNet has (JELLIES -> jelly by
   "ies" -> "y", ANTIQUING -> antique by "ing" -> "e"). Nouns ending in
   "ss" or of two letters are not detached; adverbs have only exceptions.
3. Of the lemmas found (the word itself and its base form, in each part of
   speech) keeps the one most used in WordNet's tagged corpus (cntlist.rev),
   the word itself counting ten times its uses (GLASSES stays glasses, MEN
   becomes man); ties go to the word itself, then to noun, verb, adjective,
   adverb. Of its senses it keeps the first one's definition, followed by
   the second's when both fit in 120 characters; a longer first definition
   is cut at a word before 120 characters and ends in "...". Examples (the
   quoted parts of a gloss) are left out.
4. A word whose base form is another dictionary word with the same meaning
   (JELLIES and JELLY) stores only a reference to it.
5. Writes the file: a header, an index of blocks (each block's first word,
   place and sizes) and the blocks, each a few hundred entries of text
   compressed on its own with zlib, so that the game reads the small index
   when it opens the file and inflates only the one block a word is in:

       "QMEANS1\\n"                       8 bytes
       entry count, block count          u32 little-endian each
       per block: offset, packed size, text size  u32 each,
                  first word length u8, first word (A-Z)
       the blocks (zlib streams)

   A block's text is one line per entry, sorted by word:
       WORD \\t base \\t pos \\t text \\n
   where base is WordNet's lemma in lower case ("" when it is the word
   itself), pos one of n v a r, and text the meaning. A reference has pos
   "=" and no text: the meaning is that of the entry BASE (upper-cased).
6. Reads the file back and checks it, then prints how many of the
   dictionary's words have a meaning.

The output depends only on its inputs (and zlib's level-9 output, which is
the same for the same input): same dictionary and WordNet, same file.
The tool installs nothing and uses only the Python standard library.
"""

import argparse
import os
import re
import struct
import sys
import zlib

import make_dictionary as md

DEFAULT_WORDNET_DIR = "/usr/share/wordnet"
POS_FILES = (("n", "noun"), ("v", "verb"), ("a", "adj"), ("r", "adv"))
POS_ORDER = "nvar"
MAGIC = b"QMEANS1\n"
BLOCK_ENTRIES = 256
MAX_TEXT = 120
SELF_WEIGHT = 10
LEMMA_RE = re.compile(r"^[a-z]+$")

# WordNet's detachment rules, in its own order: (ending, replacement).
DETACH = {
    "n": [("s", ""), ("ses", "s"), ("xes", "x"), ("zes", "z"), ("ches", "ch"), ("shes", "sh"),
          ("men", "man"), ("ies", "y")],
    "v": [("s", ""), ("ies", "y"), ("es", "e"), ("es", ""), ("ed", "e"), ("ed", ""), ("ing", "e"),
          ("ing", "")],
    "a": [("er", ""), ("est", ""), ("er", "e"), ("est", "e")],
    "r": [],
}


# --- WordNet's files ---------------------------------------------------------

class WordNet:
    """The parts of WordNet the meanings need.

    index[pos][lemma] = (tagged sense count, [synset offsets in sense order])
    uses[(lemma, pos)] = how often its senses were seen in the tagged corpus
    exceptions[pos][inflected] = [base forms in file order]
    glosses[pos][offset] = gloss text
    """

    def __init__(self, index, exceptions, glosses, uses=None):
        self.index = index
        self.exceptions = exceptions
        self.glosses = glosses
        self.uses = uses or {}

    def has(self, lemma, pos):
        return lemma in self.index[pos]

    def lemma(self, word, pos):
        """The lemma `word` (lower case) stands for in `pos`, or None: the word itself, or its base."""
        return word if self.has(word, pos) else self.base_form(word, pos)

    def base_form(self, word, pos):
        """The base form of `word` in `pos` by WordNet's morphology (its exception list, then its
        detachment rules), or None; never the word itself."""
        for base in self.exceptions[pos].get(word, ()):
            if base != word and self.has(base, pos):
                return base
        if pos == "r":
            return None
        stem, tail = word, ""
        if pos == "n":
            if word.endswith("ful"):
                # BUCKETSFUL: the rules apply before the "ful".
                stem, tail = word[:-3], "ful"
            elif word.endswith("ss") or len(word) <= 2:
                return None
        for ending, replacement in DETACH[pos]:
            if stem.endswith(ending):
                base = stem[:len(stem) - len(ending)] + replacement
                if base != stem and base and self.has(base + tail, pos):
                    return base + tail
        return None

    def meaning(self, word):
        """(lemma, pos, text) for a word in lower case, or None.

        Each part of speech offers the word itself, if WordNet has it, and its base form. The one
        chosen is the most used in WordNet's tagged corpus, where the word itself counts ten times
        its uses: a plural with a sense of its own keeps it (GLASSES, seen 4 times, against 39 for
        glass), unless the base form is far the commoner (MEN, 35, against 1293 for man). Ties go to
        the word itself, then to noun, verb, adjective, adverb."""
        found = []
        for rank, pos in enumerate(POS_ORDER):
            for itself, lemma in ((True, word if self.has(word, pos) else None),
                                  (False, self.base_form(word, pos))):
                if lemma is None:
                    continue
                uses = self.uses.get((lemma, pos), 0) * (SELF_WEIGHT if itself else 1)
                found.append(((uses, itself, -rank), pos, lemma))
        if not found:
            return None
        _, pos, lemma = max(found)
        offsets = self.index[pos][lemma][1]
        definitions = []
        for offset in offsets[:2]:
            text = definition(self.glosses[pos].get(offset, ""))
            if text and text not in definitions:
                definitions.append(text)
        if not definitions:
            return None
        text = definitions[0]
        if len(definitions) > 1 and len(text) + 2 + len(definitions[1]) <= MAX_TEXT:
            text += "; " + definitions[1]
        return lemma, pos, trim(text)


def definition(gloss):
    """The definition part of a gloss: without its quoted examples, in the game's characters."""
    text = gloss.split('; "')[0]
    if text.startswith('"'):
        text = ""
    text = "".join(c if " " <= c <= "~" and c not in "#\t" else " " for c in text)
    return " ".join(text.split()).rstrip(";").strip()


def trim(text, limit=MAX_TEXT):
    if len(text) <= limit:
        return text
    cut = text[:limit - 3]
    if " " in cut:
        cut = cut[:cut.rindex(" ")]
    return cut.rstrip(" ,;:") + "..."


def read_wordnet(wordnet_dir):
    index, exceptions, glosses = {}, {}, {}
    for pos, name in POS_FILES:
        index[pos] = read_index(os.path.join(wordnet_dir, "index." + name))
        exceptions[pos] = read_exceptions(os.path.join(wordnet_dir, name + ".exc"))
        glosses[pos] = read_glosses(os.path.join(wordnet_dir, "data." + name))
    return WordNet(index, exceptions, glosses, read_uses(os.path.join(wordnet_dir, "cntlist.rev")))


def _lines(path):
    with open(path, "r", encoding="utf-8", errors="replace", newline="\n") as f:
        return f.read().split("\n")


def read_index(path):
    """index.POS: lemma pos synset_cnt p_cnt [ptr...] sense_cnt tagsense_cnt offsets..."""
    out = {}
    for line in _lines(path):
        if not line or line.startswith(" "):
            continue  # the licence header
        fields = line.split()
        lemma, synsets, pointers = fields[0], int(fields[2]), int(fields[3])
        tagged = int(fields[5 + pointers])
        offsets = [int(f) for f in fields[6 + pointers:6 + pointers + synsets]]
        out[lemma] = (tagged, offsets)
    return out


def read_uses(path):
    """cntlist.rev: how often each sense was seen in WordNet's tagged corpus, summed by (lemma, pos).
    A sense key is lemma%N:...; N is 1 noun, 2 verb, 3 adjective, 4 adverb, 5 adjective satellite."""
    codes = {"1": "n", "2": "v", "3": "a", "4": "r", "5": "a"}
    out = {}
    for line in _lines(path):
        fields = line.split()
        if len(fields) != 3 or "%" not in fields[0]:
            continue
        lemma, _, rest = fields[0].partition("%")
        pos = codes.get(rest[:1])
        if pos:
            out[(lemma, pos)] = out.get((lemma, pos), 0) + int(fields[2])
    return out


def read_exceptions(path):
    out = {}
    for line in _lines(path):
        fields = line.split()
        if len(fields) >= 2:
            out.setdefault(fields[0], []).extend(fields[1:])
    return out


def read_glosses(path):
    out = {}
    for line in _lines(path):
        if not line or line.startswith(" "):
            continue
        head, sep, gloss = line.partition(" | ")
        if sep:
            out[int(head.split(" ", 1)[0])] = gloss.strip()
    return out


# --- the entries ---------------------------------------------------------------

def build_entries(words, wordnet):
    """(WORD, base, pos, text) for every dictionary word WordNet explains, sorted by word; a word whose
    base form is a dictionary word with the same meaning refers to it (pos "=", text "")."""
    found = {}
    for word in words:
        m = wordnet.meaning(word.lower())
        if m is not None:
            found[word] = m
    entries = []
    for word in sorted(found):
        lemma, pos, text = found[word]
        base = "" if lemma == word.lower() else lemma
        target = found.get(lemma.upper()) if LEMMA_RE.match(lemma) else None
        if base and target is not None and target[0] == lemma and target[1:] == (pos, text):
            entries.append((word, base, "=", ""))
        else:
            entries.append((word, base, pos, text))
    return entries


# --- the file -------------------------------------------------------------------

def encode(entries, block_entries=BLOCK_ENTRIES):
    blocks = []
    for i in range(0, len(entries), block_entries):
        chunk = entries[i:i + block_entries]
        text = "".join("%s\t%s\t%s\t%s\n" % e for e in chunk).encode("ascii")
        blocks.append((chunk[0][0].encode("ascii"), text, zlib.compress(text, 9)))
    header = MAGIC + struct.pack("<II", len(entries), len(blocks))
    index_size = sum(12 + 1 + len(first) for first, _, _ in blocks)
    offset = len(header) + index_size
    index = b""
    for first, text, packed in blocks:
        index += struct.pack("<IIIB", offset, len(packed), len(text), len(first)) + first
        offset += len(packed)
    return header + index + b"".join(packed for _, _, packed in blocks)


def decode(data):
    """The entries of a meanings file, checked; raises ValueError when it is damaged."""
    if not data.startswith(MAGIC):
        raise ValueError("not a meanings file")
    count, nblocks = struct.unpack_from("<II", data, len(MAGIC))
    pos = len(MAGIC) + 8
    entries = []
    for _ in range(nblocks):
        offset, packed, size, first_len = struct.unpack_from("<IIIB", data, pos)
        pos += 13
        first = data[pos:pos + first_len].decode("ascii")
        pos += first_len
        text = zlib.decompress(data[offset:offset + packed])
        if len(text) != size:
            raise ValueError("block at %d: %d bytes, index says %d" % (offset, len(text), size))
        lines = text.decode("ascii").split("\n")
        if lines[-1] != "":
            raise ValueError("block at %d does not end a line" % offset)
        block = [tuple(line.split("\t")) for line in lines[:-1]]
        if not block or block[0][0] != first or any(len(e) != 4 for e in block):
            raise ValueError("block at %d does not match its index" % offset)
        entries.extend(block)
    if len(entries) != count:
        raise ValueError("%d entries, header says %d" % (len(entries), count))
    words = [e[0] for e in entries]
    if any(a >= b for a, b in zip(words, words[1:])):
        raise ValueError("entries are not sorted and unique")
    known = set(words)
    for word, base, pos, text in entries:
        if pos == "=" and (text or base.upper() not in known):
            raise ValueError("%s refers to a missing entry %r" % (word, base))
        if pos not in "nvar=" or len(pos) != 1:
            raise ValueError("%s has the part of speech %r" % (word, pos))
    return entries


def main(argv=None):
    parser = argparse.ArgumentParser(description="Build Quillomo's meanings file from WordNet.")
    parser.add_argument("--dictionary", required=True, help="the game's data.ini")
    parser.add_argument("--out", required=True, help="output path, e.g. assets/meanings.dat")
    parser.add_argument("--wordnet-dir", default=DEFAULT_WORDNET_DIR,
                        help="WordNet's database (default %(default)s)")
    args = parser.parse_args(argv)
    try:
        if not os.path.isfile(os.path.join(args.wordnet_dir, "index.noun")):
            raise FileNotFoundError("WordNet not found in %s; run tools/install-asset-tools.sh"
                                    % args.wordnet_dir)
        with open(args.dictionary, "r", encoding="utf-8", newline="") as f:
            words = [k for k, _ in md.decode_map(md.map_text_from_ini(f.read()))]
        entries = build_entries(words, read_wordnet(args.wordnet_dir))
        data = encode(entries)
        if decode(data) != entries:
            raise ValueError("the file does not read back as written")
        os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
        with open(args.out, "wb") as f:
            f.write(data)
    except (OSError, ValueError) as e:
        print("make_meanings: %s" % e, file=sys.stderr)
        return 1
    refs = sum(1 for e in entries if e[2] == "=")
    print("%s: %d of %d words have a meaning (%d by reference), %d bytes"
          % (args.out, len(entries), len(words), refs, len(data)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
