"""Tests for make_dictionary.py. Run: python3 -m unittest discover -s tools/dictionary"""

import os
import tempfile
import unittest

import make_dictionary as md


class MapTextTest(unittest.TestCase):
    AWKWARD = [
        ("PLAIN", None, "PLAIN"),
        ("A;B", None, "A%3BB"),
        ("K:V", "x:y", "K%3AV:x%3Ay"),
        ('say "hi"', "", "say %22hi%22:"),
        ("100%", "%25", "100%25:%2525"),
        ("two\r\nlines", "\n", "two%0D%0Alines:%0A"),
        ("", "empty key", ":empty key"),
        ("caf\u00e9 \u00c9t\u00e9", "\u00fc", "caf\u00e9 \u00c9t\u00e9:\u00fc"),
    ]

    def test_each_awkward_entry_encodes_and_round_trips(self):
        for key, value, encoded in self.AWKWARD:
            with self.subTest(key=key, value=value):
                self.assertEqual(md.encode_map([(key, value)]), encoded)
                self.assertEqual(md.decode_map(encoded), [(key, value)])

    def test_whole_map_round_trips_through_the_ini_file(self):
        entries = [(k, v) for k, v, _ in self.AWKWARD]
        content = md.ini_text(md.encode_map(entries))
        self.assertTrue(content.startswith('[DATA]\na="') and content.endswith('"\n'))
        self.assertEqual(content.count("\n"), 2)
        self.assertEqual(md.decode_map(md.map_text_from_ini(content)), entries)

    def test_empty_text_is_empty_map(self):
        self.assertEqual(md.decode_map(""), [])

    def test_malformed_text_is_refused(self):
        for text in ["A%", "A%3", "A%41", "K:V:W", "100%zz"]:
            with self.subTest(text=text):
                self.assertRaises(ValueError, md.decode_map, text)


class SelectWordsTest(unittest.TestCase):
    LINES = ["apple", "Paris", "don't", "a", "i", "x", "caf\u00e9", "USA",
             "rfc's", "ok ", "apple", "badword", "badwords", "zombie", "co-op", "aa"]
    BLOCKED = ["badword", "BADWORDS", "zombie"]
    EXTRA = ["ZOMBIE", "TROLLFACE", "flappy"]

    CASES = [
        ("APPLE", True),      # plain word, upper-cased, once
        ("AA", True),         # two letters is enough
        ("OK", True),         # surrounding blanks ignored
        ("PARIS", False),     # proper noun
        ("DON'T", False),     # apostrophe
        ("DONT", False),
        ("RFC'S", False),
        ("A", False),         # one letter
        ("I", False),
        ("CAF\u00c9", False),  # not a-z
        ("USA", False),       # abbreviation in capitals
        ("CO-OP", False),
        ("BADWORD", False),   # blocked, either case in the block list
        ("BADWORDS", False),
        ("ZOMBIE", True),     # blocked but an easter egg: the egg wins
        ("TROLLFACE", True),  # easter egg missing from the word list
        ("FLAPPY", True),
    ]

    def test_filter_cases(self):
        words = md.select_words(self.LINES, self.BLOCKED, self.EXTRA)
        self.assertEqual(words, sorted(set(words)))
        for word, wanted in self.CASES:
            with self.subTest(word=word):
                self.assertEqual(word in words, wanted)
        self.assertEqual(len(words), sum(wanted for _, wanted in self.CASES))

    def test_extra_word_must_be_letters(self):
        for bad in ["Q", "TWO WORDS", "NO'PE"]:
            with self.subTest(bad=bad):
                self.assertRaises(ValueError, md.select_words, [], [], [bad])


class BuildAndCheckTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        self.scowl = os.path.join(self.tmp.name, "scowl")
        os.mkdir(self.scowl)
        for path in md.scowl_files(self.scowl):
            self._write(path, "")
        # Each list contributes one word; lists that must not be read hold
        # a word of their own that must not show up.
        self._write(os.path.join(self.scowl, "english-words.10"), "cat\nPeter\n")
        self._write(os.path.join(self.scowl, "american-words.70"), "color\n")
        self._write(os.path.join(self.scowl, "british-words.55"), "colour\n")
        self._write(os.path.join(self.scowl, "english-words.80"), "zzhuge\n")
        self._write(os.path.join(self.scowl, "english-upper.10"), "upperlist\n")
        self._write(os.path.join(self.scowl, "canadian-words.10"), "canadian\n")
        self._write(os.path.join(self.scowl, "american-abbreviations.70"), "abbr\n")
        self.blocked = os.path.join(self.tmp.name, "blocked.txt")
        self.extra = os.path.join(self.tmp.name, "extra.txt")
        self._write(self.blocked, "# comment\ncolour\n")
        self._write(self.extra, "# comment\nMOO\n")
        self.out = os.path.join(self.tmp.name, "assets", "data.ini")

    def _write(self, path, text):
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def test_reads_only_the_wanted_lists_and_checks_the_file(self):
        words = md.build_words(self.scowl, self.blocked, self.extra)
        self.assertEqual(words, ["CAT", "COLOR", "MOO"])
        md.write_dictionary(self.out, words)
        with open(self.out, "rb") as f:
            self.assertEqual(f.read(), b'[DATA]\na="CAT;COLOR;MOO"\n')
        self.assertEqual(md.check_dictionary(self.out, 3, ["MOO"], ["colour"], min_entries=3), 3)

    def test_check_refuses_a_damaged_file(self):
        cases = [
            ("wrong count", b'[DATA]\na="CAT;COLOR;MOO;DOG"\n'),
            ("egg missing", b'[DATA]\na="BAT;CAT;COLOR"\n'),
            ("blocked word", b'[DATA]\na="CAT;COLOUR;MOO"\n'),
            ("unsorted", b'[DATA]\na="COLOR;CAT;MOO"\n'),
            ("duplicate", b'[DATA]\na="CAT;CAT;MOO"\n'),
            ("lower case", b'[DATA]\na="CAT;color;MOO"\n'),
            ("value", b'[DATA]\na="CAT;COLOR:1;MOO"\n'),
            ("no section", b'a="CAT;COLOR;MOO"\n'),
            ("CRLF", b'[DATA]\r\na="CAT;COLOR;MOO"\r\n'),
        ]
        for name, content in cases:
            with self.subTest(name=name):
                os.makedirs(os.path.dirname(self.out), exist_ok=True)
                with open(self.out, "wb") as f:
                    f.write(content)
                self.assertRaises(ValueError, md.check_dictionary,
                                  self.out, 3, ["MOO"], ["colour"], min_entries=3)

    def test_too_small_dictionary_is_refused(self):
        md.write_dictionary(self.out, ["CAT", "COLOR", "MOO"])
        self.assertRaises(ValueError, md.check_dictionary, self.out, 3, ["MOO"], [])

    def test_missing_word_lists_are_reported(self):
        os.remove(os.path.join(self.scowl, "british-words.35"))
        with self.assertRaisesRegex(FileNotFoundError, "british-words.35"):
            md.build_words(self.scowl, self.blocked, self.extra)


class ShippedDictionaryTest(unittest.TestCase):
    """The dictionary the game ships, against the block list."""

    ROOT = os.path.dirname(os.path.dirname(md.HERE))
    # Slurs that once slipped through; each must be on the block list and out of the file.
    ONCE_LEAKED = [
        "WHITEY", "WHITEYS", "KRAUT", "KRAUTS", "GYP", "GYPPED", "SHEENY",
        "GREASEBALL", "PAPIST", "HOMO", "MONGOLOID", "SHIKSA", "BOHUNK", "LUBRA",
    ]
    # Endings that make another form of the same word.
    INFLECTIONS = ("S", "ES", "ED", "ING", "ER", "ERS", "Y", "IES")

    def setUp(self):
        with open(os.path.join(self.ROOT, "assets", "data.ini"), encoding="utf-8") as f:
            self.words = {k for k, _ in md.decode_map(md.map_text_from_ini(f.read()))}
        self.blocked = {w.upper() for w in md.read_word_file(os.path.join(md.HERE, "blocked.txt"))}
        self.extra = {w.upper() for w in md.read_word_file(os.path.join(md.HERE, "extra.txt"))}

    def test_no_blocked_word_is_playable(self):
        for word in sorted(self.blocked | set(self.ONCE_LEAKED)):
            with self.subTest(word=word):
                self.assertTrue(word in self.blocked, "%s is not on the block list" % word)
                if word not in self.extra:
                    self.assertFalse(word in self.words, "%s is in the dictionary" % word)

    def test_every_form_of_a_blocked_word_is_blocked_too(self):
        # A slur kept out while its plural or another form of it stays in is the fault this guards.
        # Forms that are other words (SPICE beside SPIC) are told apart by the list of innocent ones.
        innocent = {"SPICY", "SPICES", "SPICED", "SPICER", "SPICING", "MONGER", "MONGERS", "GYPSY",
                    "GYPSIES", "FAGGOTING"}
        leaks = sorted(w + end for w in self.blocked for end in self.INFLECTIONS
                       if w + end in self.words and w + end not in self.blocked | self.extra | innocent)
        self.assertEqual(leaks, [])


if __name__ == "__main__":
    unittest.main()
