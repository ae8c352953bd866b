"""Tests for make_meanings.py. Run: python3 -m unittest discover -s tools/dictionary"""

import os
import struct
import tempfile
import unittest
import zlib

import make_meanings as mm


def small_wordnet(uses=None):
    """A WordNet of a few lemmas, enough to show each path of the morphology."""
    lemmas = {
        "n": ["jelly", "box", "church", "bush", "man", "glass", "glasses", "goose", "axis", "ax",
              "address", "bucketful", "gas", "as", "lens", "men", "cat"],
        "v": ["jelly", "antique", "run", "box", "hop", "hope", "be", "address", "cat"],
        "a": ["happy", "nice", "fast", "big", "good"],
        "r": ["well", "fast", "best"],
    }
    index, glosses = {}, {}
    for pos, words in lemmas.items():
        index[pos] = {}
        glosses[pos] = {}
        for i, w in enumerate(words):
            index[pos][w] = (0, [i * 2, i * 2 + 1])
            glosses[pos][i * 2] = 'the %s %s; "an example"' % (pos, w)
            glosses[pos][i * 2 + 1] = "second sense of %s" % w
    exceptions = {
        "n": {"geese": ["goose"], "axes": ["axis", "ax"], "lenses": ["lens"]},
        "v": {"ran": ["run"], "was": ["be"], "hopping": ["hop"]},
        "a": {"happier": ["happy"], "bigger": ["big"], "better": ["good", "well"]},
        "r": {"better": ["well"], "best": ["well"]},
    }
    return mm.WordNet(index, exceptions, glosses, uses or {})


class MorphologyTest(unittest.TestCase):
    # (word, part of speech, the lemma WordNet's morphology gives, or None)
    CASES = [
        ("jelly", "n", "jelly"),          # the word itself
        ("jellies", "n", "jelly"),        # ies -> y
        ("jellies", "v", "jelly"),
        ("antiquing", "v", "antique"),    # ing -> e before ing -> ""
        ("antiqued", "v", "antique"),     # ed -> e
        ("antiques", "v", "antique"),     # s -> ""
        ("boxes", "n", "box"),            # xes -> x (s -> "" gives "boxe", not a word)
        ("boxed", "v", "box"),            # ed -> ""
        ("churches", "n", "church"),      # ches -> ch
        ("bushes", "n", "bush"),          # shes -> sh
        ("gases", "n", "gas"),            # ses -> s
        ("men", "n", "men"),              # a lemma of its own comes first
        ("firemen", "n", None),           # men -> man, but "fireman" is not in this WordNet
        ("geese", "n", "goose"),          # exception list
        ("axes", "n", "axis"),            # the exception list's first base that WordNet has
        ("lenses", "n", "lens"),          # the exception list before the rules ("lense")
        ("ran", "v", "run"),
        ("was", "v", "be"),
        ("hopping", "v", "hop"),          # from the list; the rules would give "hopp"
        ("hoping", "v", "hope"),          # ing -> e
        ("happier", "a", "happy"),
        ("bigger", "a", "big"),
        ("nicer", "a", "nice"),           # er -> e after er -> "" fails
        ("fastest", "a", "fast"),         # est -> ""
        ("better", "a", "good"),
        ("better", "r", "well"),          # adverbs: only the exception list
        ("fastly", "r", None),
        ("address", "n", "address"),
        ("glass", "n", "glass"),
        ("addresss", "n", None),          # nouns in "ss" are not detached
        ("as", "n", "as"),
        ("os", "n", None),                # nor two-letter ones
        ("bucketsful", "n", "bucketful"), # "ful" is kept aside while the rules apply
        ("cats", "a", None),              # no rule of adjectives removes s
        ("zzz", "n", None),
    ]

    def test_lemma_of_each_case(self):
        wn = small_wordnet()
        for word, pos, lemma in self.CASES:
            with self.subTest(word=word, pos=pos):
                self.assertEqual(wn.lemma(word, pos), lemma)


class ChoiceTest(unittest.TestCase):
    def test_part_of_speech_and_form_chosen_by_corpus_use(self):
        cases = [
            # word, uses, wanted (lemma, pos)
            ("jellies", {}, ("jelly", "n")),                          # no uses: noun first
            ("jellies", {("jelly", "v"): 3}, ("jelly", "v")),         # the used one
            ("men", {("men", "n"): 35, ("man", "n"): 1293}, ("man", "n")),
            ("glasses", {("glasses", "n"): 4, ("glass", "n"): 39}, ("glasses", "n")),
            ("glasses", {("glasses", "n"): 1, ("glass", "n"): 39}, ("glass", "n")),
            ("better", {("good", "a"): 5, ("well", "r"): 2}, ("good", "a")),
            ("boxes", {("box", "v"): 1}, ("box", "v")),
        ]
        for word, uses, wanted in cases:
            with self.subTest(word=word, uses=uses):
                lemma, pos, _ = small_wordnet(uses).meaning(word)
                self.assertEqual((lemma, pos), wanted)

    def test_text_is_the_definitions_without_examples(self):
        wn = small_wordnet()
        self.assertEqual(wn.meaning("cat"), ("cat", "n", "the n cat; second sense of cat"))
        self.assertIsNone(wn.meaning("zzz"))

    def test_definition_and_trim(self):
        cases = [
            ('a fee; "the agio was high"', "a fee"),
            ('"only an example"', ""),
            ("odd\tspace  and #hash; ", "odd space and hash"),
            ("caf\u00e9 au lait", "caf au lait"),
        ]
        for gloss, wanted in cases:
            with self.subTest(gloss=gloss):
                self.assertEqual(mm.definition(gloss), wanted)
        long = " ".join(["word"] * 40)
        cut = mm.trim(long)
        self.assertLessEqual(len(cut), mm.MAX_TEXT)
        self.assertTrue(cut.endswith("word..."))
        self.assertEqual(mm.trim("short"), "short")

    def test_second_sense_only_when_both_fit(self):
        wn = small_wordnet()
        wn.glosses["n"][wn.index["n"]["box"][1][1]] = "x" * 110
        self.assertEqual(wn.meaning("box")[2], "the n box")


class FileTest(unittest.TestCase):
    WORDS = ["BOXES", "BOX", "CAT", "CATS", "GEESE", "GOOSE", "JELLIES", "ZZZ", "MEN", "AXES"]

    def entries(self):
        return mm.build_entries(sorted(self.WORDS), small_wordnet())

    def test_forms_with_their_base_meaning_refer_to_it(self):
        got = {e[0]: e for e in self.entries()}
        self.assertEqual(got["BOXES"], ("BOXES", "box", "=", ""))
        self.assertEqual(got["GEESE"], ("GEESE", "goose", "=", ""))
        # JELLY is no dictionary word here, so JELLIES keeps its own text.
        self.assertEqual(got["JELLIES"], ("JELLIES", "jelly", "n", "the n jelly; second sense of jelly"))
        self.assertEqual(got["CAT"][1:3], ("", "n"))
        self.assertNotIn("ZZZ", got)

    def test_file_reads_back_and_is_the_same_every_time(self):
        entries = self.entries()
        for block in (1, 3, 256):
            with self.subTest(block=block):
                data = mm.encode(entries, block)
                self.assertEqual(data, mm.encode(list(entries), block))
                self.assertEqual(mm.decode(data), entries)
                count, blocks = struct.unpack_from("<II", data, len(mm.MAGIC))
                self.assertEqual((count, blocks), (len(entries), -(-len(entries) // block)))

    def test_damaged_file_is_refused(self):
        data = mm.encode(self.entries(), 3)
        header = len(mm.MAGIC) + 8
        first_block = struct.unpack_from("<I", data, header)[0]
        cases = {
            "magic": b"X" + data[1:],
            "count": data[:len(mm.MAGIC)] + struct.pack("<I", 99) + data[len(mm.MAGIC) + 4:],
            "packed byte": data[:first_block + 5] + bytes([data[first_block + 5] ^ 0xFF]) + data[first_block + 6:],
            "cut short": data[:-4],
        }
        for name, damaged in cases.items():
            with self.subTest(name=name):
                self.assertRaises((ValueError, zlib.error, struct.error), mm.decode, damaged)


class ToolTest(unittest.TestCase):
    def test_missing_wordnet_is_reported(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "m.dat")
            status = mm.main(["--dictionary", os.path.join(tmp, "none.ini"), "--out", out,
                              "--wordnet-dir", tmp])
            self.assertEqual(status, 1)
            self.assertFalse(os.path.exists(out))


@unittest.skipUnless(os.path.isfile(os.path.join(mm.DEFAULT_WORDNET_DIR, "index.noun")),
                     "WordNet is not installed")
class ShippedMeaningsTest(unittest.TestCase):
    """The shipped file is what the tool makes from the shipped dictionary and this WordNet."""

    ROOT = os.path.dirname(os.path.dirname(mm.md.HERE))

    def test_shipped_file_is_rebuilt_byte_for_byte(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "meanings.dat")
            self.assertEqual(mm.main(["--dictionary", os.path.join(self.ROOT, "assets", "data.ini"),
                                      "--out", out]), 0)
            with open(out, "rb") as a, open(os.path.join(self.ROOT, "assets", "meanings.dat"), "rb") as b:
                self.assertTrue(a.read() == b.read(), "assets/meanings.dat differs from a rebuild")


if __name__ == "__main__":
    unittest.main()
