"""The layering check on small trees: one that keeps every rule, and faults it must each report."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")

# A tree that keeps every rule: both include forms pointing down, the backends where they belong,
# tests of the engine on the engine, a game test and a benchmark on the whole game.
GOOD = {
    "src/platform/renderer.h": "#include <string>\n",
    "src/platform/physics.cpp": "#include <box2d/box2d.h>\n#include \"platform/renderer.h\"\n",
    "src/platform/sdl/window.cpp": "#include <SDL.h>\n#include \"platform/renderer.h\"\n",
    "src/runtime/world.h": "#include <platform/renderer.h>\n",
    "src/core/game.h": "#include \"runtime/world.h\"\n#include <nlohmann/json_fwd.hpp>\n",
    "src/ui/widgets.h": "#include <core/game.h>\n",
    "src/round/tile.h": "#include \"ui/widgets.h\"\n#include \"round/other.h\"\n",
    "src/round/other.h": "",
    "src/sim/simulator.h": "#include \"round/tile.h\"\n",
    "src/app/sim.cpp": "#include \"sim/simulator.h\"\n",
    "tests/support/fixture.h": "#include \"sim/simulator.h\"\n",
    "tests/runtime/world_test.cpp": "#include \"runtime/world.h\"\n#include \"support/fixture_light.h\"\n",
    "tests/support/fixture_light.h": "#include <gtest/gtest.h>\n",
    "tests/ui/widgets_test.cpp": "#include \"round/tile.h\"\n#include \"support/fixture.h\"\n",
    "tests/platform/window_test.cpp": "#include <SDL.h>\n#include \"platform/renderer.h\"\n",
    "bench/game_bench.cpp": "#include <benchmark/benchmark.h>\n#include \"sim/simulator.h\"\n",
}

# Each fault: the file added to the good tree, and what the report must say about it.
FAULTS = [
    ("src/ui/bad.cpp", "#include <round/tile.h>\n", "upward include of \"round/tile.h\""),
    ("src/ui/bad.cpp", "#include \"round/tile.h\"\n", "upward include of \"round/tile.h\""),
    ("src/round/bad.cpp", "#  include <sim/simulator.h>\n", "upward include of \"sim/simulator.h\""),
    ("src/core/bad.cpp", "#include <SDL.h>\n", "includes <SDL.h>"),
    ("src/core/bad.cpp", "#include \"platform/sdl/window.h\"\n", "backend header \"platform/sdl/window.h\" (core may not)"),
    ("src/platform/bad.cpp", "#include \"platform/sdl/window.h\"\n", "backend header"),
    ("src/round/bad.cpp", "#include <box2d/box2d.h>\n", "includes <box2d/box2d.h>"),
    ("src/extra/thing.cpp", "", "folder 'extra' is not in the layer list"),
    ("tests/runtime/bad_test.cpp", "#include <core/game.h>\n", "runtime tests may not use core"),
    ("tests/platform/bad_test.cpp", "#include \"sim/simulator.h\"\n", "platform tests may not use sim"),
    ("tests/ui/bad_test.cpp", "#include \"app/web_page.h\"\n", "may not use app"),
    ("tests/round/bad_test.cpp", "#include <box2d/box2d.h>\n", "includes <box2d/box2d.h>"),
    ("bench/bad_bench.cpp", "#include \"app/web_page.h\"\n", "may not use app"),
    ("bench/bad_bench.cpp", "#include \"nowhere/x.h\"\n", "unknown folder 'nowhere'"),
]


def write_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def check(files):
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files)
        run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return run.returncode, run.stdout


class LayeringCheck(unittest.TestCase):
    def test_a_tree_that_keeps_the_rules_passes(self):
        code, out = check(GOOD)
        self.assertEqual((code, out), (0, ""))

    def test_every_fault_is_reported_on_its_line(self):
        for rel, text, says in FAULTS:
            with self.subTest(file=rel, include=text.strip()):
                code, out = check({**GOOD, rel: text})
                self.assertEqual(code, 1)
                lines = out.splitlines()
                self.assertEqual(len(lines), 1, out)
                self.assertTrue(lines[0].startswith(rel), out)
                self.assertIn(says, lines[0])

    def test_a_system_header_of_the_same_name_is_not_a_game_header(self):
        # <core/...> that is no file of the game (a library's header) is left alone.
        code, out = check({**GOOD, "src/ui/lib.cpp": "#include <round/not_ours.h>\n"})
        self.assertEqual((code, out), (0, ""))


if __name__ == "__main__":
    unittest.main()
