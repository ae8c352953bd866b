// The simulator's protocol, as tests outside ours use it.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/storage.h"
#include "support/answers.h"
#include "support/round_fixture.h"
#include "support/shell.h"

namespace qm {
namespace {

using Protocol = test::WithAnswers<test::RoundFixture>;

// Most bad lines go through ask() and are compared as whole objects, so an error answer may hold
// nothing but "ok" and "error". A field added to error answers fails this test.
TEST_F(Protocol, EveryCommandAnswersOneJsonLineAndBadOnesAreErrors) {
  // A blank line and a comment get an empty string rather than JSON, so these two are checked on
  // handle() itself, before any parsing.
  EXPECT_EQ(sim->handle(""), "");
  EXPECT_EQ(sim->handle("# a comment"), "");
  struct Case {
    const char* line;
    const char* error;
  };
  // The order of checks shows in the texts: the argument's form comes first, then the state of the
  // game. "answer maybe" gets the usage, while "answer yes" is well formed and fails because
  // nothing was asked. "start normal" is refused because no frame has run yet. The two counts of
  // 10000001 are refused with the usage text, like a negative number or one far too long.
  for (const Case& c : std::initializer_list<Case>{
           {"fly", "unknown command fly"},
           {"frames", "usage: frames N"},
           {"frames x", "usage: frames N"},
           {"frames -3", "usage: frames N"},
           {"frames 10000001", "usage: frames N"},
           {"until", "usage: until SCENE [MAX]"},
           {"until menu -1", "usage: until SCENE [MAX]"},
           {"until menu 1 2", "usage: until SCENE [MAX]"},
           {"until menu 10000001", "usage: until SCENE [MAX]"},
           {"until menu 999999999999999999", "usage: until SCENE [MAX]"},
           {"until nowhere", "unknown scene nowhere"},
           {"tap 1", "usage: tap X Y"},
           {"press 1 y", "usage: press X Y"},
           {"move nan 1", "usage: move X Y"},
           {"release 1 2 3", "usage: release X Y"},
           {"key escape", "usage: key back|space|enter|left|right"},
           {"set network 2", "usage: set NAME 0|1"},
           {"set warp 1", "unknown switch warp"},
           {"answer", "usage: answer yes|no"},
           {"answer maybe", "usage: answer yes|no"},
           {"answer yes", "no question is pending"},
           {"start hard", "usage: start normal|timed|puzzle"},
           {"start normal", "the game is still loading"},
           {"state now", "usage: state"},
           {"draws 1", "usage: draws"},
           {"screenshot", "usage: screenshot FILE"},
           {"screenshot /tmp/x.png", "screenshot needs --render"},
           {"best 3", "usage: best"},
           {"spell", "usage: spell WORD"},
           {"submit now", "usage: submit"},
           {"autoplay", "usage: autoplay N"},
           {"quit now", "usage: quit"},
       }) {
    auto a = ask(c.line);
    EXPECT_EQ(a, (test::Answer{{"ok", false}, {"error", c.error}})) << c.line;
    EXPECT_FALSE(sim->last_ok()) << c.line;
  }
  // "quit now" was among the bad lines, so a refused quit must not set the flag.
  EXPECT_FALSE(sim->quitting());
  // Huge input is quoted only by its first 200 characters.
  const std::string huge(10'000'000, 'z');
  const std::string head(200, 'z');
  for (const Case& c : std::initializer_list<Case>{
           {"", "unknown command "}, {"until ", "unknown scene "}, {"set ", "unknown switch "}}) {
    // "set " is the one prefix starting with 's'. It gets " 1" at the end so that the line has
    // both arguments and reaches the check of the switch's name instead of the usage error.
    const std::string line = c.line + huge + (c.line[0] == 's' ? " 1" : "");
    const std::string answer = sim->handle(line);
    // The longest answer is about 242 characters: 21 of JSON before the text, 16 for "unknown
    // command ", the 200 quoted, 3 dots and 2 to close. The limit of 300 leaves room but catches
    // any echo of the full input.
    EXPECT_LT(answer.size(), 300u) << c.error;
    EXPECT_EQ(test::Answer::parse(answer)["error"], std::string(c.error) + head + "...");
  }
  // Frame 3 after "frames 3" also proves that none of the refused commands above ran a frame.
  EXPECT_EQ(ask("frames 3"), (test::Answer{{"ok", true}, {"frame", 3}}));
  EXPECT_TRUE(sim->last_ok());
  EXPECT_EQ(ask("key back"), (test::Answer{{"ok", true}}));
  // quit only answers and sets quitting(); the simulator object lives on, and its owner has to
  // look at the flag.
  EXPECT_EQ(ask("quit"), (test::Answer{{"ok", true}}));
  EXPECT_TRUE(sim->quitting());
}

TEST_F(Protocol, StateShowsNullForWhatDoesNotExistYet) {
  // Asked before any frame has run, so no round exists and each part belonging to one must be
  // null, not absent or zero.
  auto s = ask("state");
  EXPECT_EQ(s["scene"], "start_loading");
  EXPECT_TRUE(s["level"].is_null());
  EXPECT_TRUE(s["rules"].is_null());
  EXPECT_TRUE(s["picker"].is_null());
  EXPECT_TRUE(s["mode"].is_null());
  // The globals do not depend on a round, so they are already filled in here.
  EXPECT_EQ(s["globals"]["expected_words"], kExpectedWords);
  start("normal");
  frames(40);
  // An answer is a snapshot of the moment it was asked, so the state must be asked again once the
  // round runs.
  s = ask("state");
  EXPECT_EQ(s["rules"]["level_speed"], seconds(9));
  EXPECT_EQ(s["level"]["level"], 1);
  EXPECT_EQ(s["tiles"].size(), 20u);
  EXPECT_EQ(s["entities"]["objLevel"], 1);
  EXPECT_TRUE(s["music"]["playing"]);
}

TEST_F(Protocol, StateShowsTheReduceMotionSetting) {
  EXPECT_EQ(ask("state")["globals"]["reduceMotion"], 0);
  // Written straight into the settings with no frame run afterwards: `state` has to read the live
  // value, not a copy made during a frame.
  sim->game().g.settings.reduceMotion = 1;
  EXPECT_EQ(ask("state")["globals"]["reduceMotion"], 1);
}

TEST_F(Protocol, BestSpellAndSubmitPlayAWord) {
  start("normal");
  frames(90);
  std::string word = ask("best")["word"].get<std::string>();
  ASSERT_GE(word.size(), 3u);
  auto spelled = ask("spell " + word);
  EXPECT_TRUE(spelled["ok"]);
  // One tap for each letter. The picker then holds the word, unplayed, until submit.
  EXPECT_EQ(spelled["taps"], word.size());
  EXPECT_EQ(picker()->word, word);
  run("submit");
  // This is the round's first word, so front() finds it whichever end of the log new words are
  // added to.
  EXPECT_EQ(game().g.log.front(), word);
  // The board cannot supply twelve Qs, so spell must answer with an error.
  EXPECT_FALSE(run("spell QQQQQQQQQQQQ"));
}

// A word that is not found is still a successful command: "ok" stays true and "found" tells the
// difference. The word comes back in capitals however it was typed.
TEST_F(Protocol, MeaningAnswersWhatTheGameShowsInAnyCaseAndSaysWhenThereIsNone) {
  struct Case {
    const char* asked;
    bool found;
    const char* word;
    const char* pos;
    const char* text_starts;
  } cases[] = {
      {"antiquing", true, "ANTIQUING", "verb", "shop for antiques"},
      {"Geese", true, "GEESE", "noun", "web-footed long-necked"},
      {"TROLLFACE", false, "TROLLFACE", "", ""},
      {"ZZZQ", false, "ZZZQ", "", ""},
  };
  // Before the menu, too: the file is opened when first asked.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    const test::Answer a = ask(std::string("meaning ") + c.asked);
    EXPECT_TRUE(a["ok"]);
    EXPECT_EQ(a["found"], c.found);
    EXPECT_EQ(a["word"], c.word);
    EXPECT_EQ(a["pos"], c.pos);
    // rfind(prefix, 0) looks at position 0 only, so a result of 0 means "starts with". An empty
    // prefix matches any text, which is why words without a meaning get the stricter check below.
    EXPECT_EQ(a["text"].get<std::string>().rfind(c.text_starts, 0), 0u) << a["text"];
    if (!c.found) {
      EXPECT_EQ(a["text"], "");
    }
  }
  // The command takes exactly one word: none and two are both refused.
  EXPECT_FALSE(ask("meaning")["ok"]);
  EXPECT_FALSE(ask("meaning two words")["ok"]);
}

TEST_F(Protocol, AutoplayPlaysEveryModeFromStartToTheEnd) {
  for (const char* mode : {"normal", "timed", "puzzle"}) {
    SCOPED_TRACE(mode);
    // Each mode gets a new simulator with the same seed, so no score or saved state passes from
    // one mode to the next. The fixture's helpers work on whatever `sim` holds.
    sim = std::make_unique<Simulator>(test::sim_options(360, 640, 5));
    to_menu();
    run(std::string("start ") + mode);
    ASSERT_TRUE(run("until play 100"));
    auto a = ask("autoplay 1500");
    EXPECT_GT(a["words"].get<int>(), 3);
    // add_score is the part of the score still being counted up. Adding it keeps the check
    // independent of whether the count has finished at frame 1500.
    EXPECT_GT(game().g.score + level()->add_score, 0);
  }
  // A timed round ends by itself, and the game moves on to its game-over scene.
  run("autoplay 3000");
  // `sim` is still the puzzle round from the loop's last pass: 1500 and then 3000 frames of
  // autoplay leave it in play, unlike the timed round below.
  EXPECT_EQ(game().scene(), Scene::play);
  sim = std::make_unique<Simulator>(test::sim_options(360, 640, 5));
  to_menu();
  run("start timed");
  ASSERT_TRUE(run("until play 100"));
  run("autoplay 4000");
  EXPECT_EQ(game().scene(), Scene::gameover);
  EXPECT_EQ(game().g.time, 120);
  EXPECT_GT(game().g.points, 0);
}

TEST(SimOptions, EveryOptionIsReadAndBadOnesAreRefused) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // nullptr: accepted
  };
  // Options are read from left to right and reading stops at the first that decides the result.
  // With "--help --nonsense" the help wins and the rest is not looked at; with "--nonsense --help"
  // the unknown option is refused first.
  for (const Case& c : std::initializer_list<Case>{
           {{}, nullptr},
           {{"--seed", "7", "--size", "1080x1920", "--os", "ios", "--save-dir", "/tmp/s", "--assets",
             "/tmp/a", "--render"},
            nullptr},
           {{"--help"}, nullptr},
           {{"--seed", "3", "--help", "--nonsense"}, nullptr},  // the usage is asked for first
           {{"--nonsense"}, "unknown option --nonsense"},
           {{"--nonsense", "--help"}, "unknown option --nonsense"},
           {{"-h"}, "unknown option -h"},
           {{"--seed"}, "missing value for --seed"},
           {{"--seed", "-1"}, "bad --seed"},
           {{"--seed", "x"}, "bad --seed"},
           {{"--size", "12"}, "bad --size (WxH, 32 to 8192)"},
           {{"--size", "31x640"}, "bad --size (WxH, 32 to 8192)"},
           {{"--size", "360x8193"}, "bad --size (WxH, 32 to 8192)"},
           {{"--os", "beos"}, "bad --os (desktop, android or ios)"},
           {{"--save-dir"}, "missing value for --save-dir"},
           {{"--assets"}, "missing value for --assets"},
           // What only tests may set has no option.
           {{"--draw-nothing"}, "unknown option --draw-nothing"},
           {{"--own-words", "CAT"}, "unknown option --own-words"},
           {{"--particle-factor", "2"}, "unknown option --particle-factor"},
       }) {
    // The first word stands for the program's name, as in a real argv.
    std::vector<std::string> words = {"quillomo-sim"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    // argv points into the strings of `words`, so `words` must not grow or be changed after this
    // loop.
    for (std::string& w : words) argv.push_back(w.data());
    std::string error;
    auto o = parse_sim_options(static_cast<int>(argv.size()), argv.data(), &error);
    std::string what = words.size() > 1 ? words[1] : "(none)";
    if (c.error) {
      EXPECT_FALSE(o) << what;
      EXPECT_EQ(error, c.error) << what;
    } else {
      // A fatal check, since the lines after it dereference `o`.
      ASSERT_TRUE(o) << what << ": " << error;
      // The settings without an option must keep their defaults on every accepted command line.
      EXPECT_FALSE(o->draw_nothing) << what;
      EXPECT_FALSE(o->own_words) << what;
      EXPECT_EQ(o->particle_factor, 1) << what;
    }
  }
  // The table above checks only acceptance and error texts; this second parse checks that each
  // value lands in its own field.
  std::string error;
  std::vector<std::string> words = {"quillomo-sim", "--seed", "7",        "--size",   "1080x1920",
                                    "--os",         "ios",    "--render", "--assets", "/tmp/a"};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  auto o = parse_sim_options(static_cast<int>(argv.size()), argv.data(), &error);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->seed, 7u);
  EXPECT_EQ(o->width, 1080);
  EXPECT_EQ(o->height, 1920);
  EXPECT_EQ(o->os, OsKind::ios);
  EXPECT_TRUE(o->render);
  EXPECT_FALSE(o->help);
  EXPECT_EQ(o->assets_dir, "/tmp/a");
}

using test::Ran;
using test::run_shell;

TEST(SimBinary, ABadOptionPrintsAnErrorAndExitsWithTwo) {
  for (const char* bad : {"--size 12", "--bogus", "--seed"}) {
    // Standard error is joined to the output, so the count below covers both streams: one JSON
    // line and nothing else. Input from /dev/null ends at once, so a wrongly accepted option
    // cannot leave the program waiting.
    Ran r = run_shell(std::string(QUILLOMO_SIM_BINARY) + " " + bad + " < /dev/null 2>&1");
    EXPECT_EQ(r.status, 2) << bad;
    ASSERT_FALSE(r.out.empty()) << bad;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    auto answer = test::Answer::parse(r.out);
    EXPECT_FALSE(answer["ok"]) << bad;
    EXPECT_TRUE(answer["error"].is_string()) << bad;
  }
}

TEST(SimBinary, HelpPrintsTheUsageWithEveryCommandAndExitsWithZero) {
  // Standard error is dropped here, so the usage has to come from standard output.
  Ran r = run_shell(std::string(QUILLOMO_SIM_BINARY) + " --help < /dev/null 2>/dev/null");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, sim_usage());
  EXPECT_EQ(r.out.rfind("usage: quillomo-sim ", 0), 0u) << r.out;
  for (const char* option : {"--seed N", "--size WxH", "--os", "--save-dir DIR", "--assets DIR", "--render"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  // Without this, an empty command list would let the loop below pass without checking anything.
  ASSERT_FALSE(Simulator::commands().empty());
  for (const auto& c : Simulator::commands())
    EXPECT_NE(r.out.find(std::string("\n  ") + c.usage + "  "), std::string::npos) << c.verb;
  // Nothing of the game runs: no ready line.
  EXPECT_EQ(r.out.find("\"ready\""), std::string::npos);
}

TEST(SimBinary, StartsReadyAndEndsAtEndOfInput) {
  // The quoted 'EOF' makes the shell hand the lines over unchanged. There is no quit: the end of
  // the input alone must end the program.
  std::string cmd = std::string(QUILLOMO_SIM_BINARY) + " --seed 3 <<'EOF'\nframes 2\nstate\nEOF";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[1 << 16];
  ASSERT_NE(fgets(line, sizeof line, p), nullptr);
  auto ready = test::Answer::parse(line);
  EXPECT_TRUE(ready["ready"]);
  EXPECT_EQ(ready["frame"], 0);
  ASSERT_NE(fgets(line, sizeof line, p), nullptr);
  EXPECT_EQ(test::Answer::parse(line)["frame"], 2);
  // fgets stops after 65535 characters, and a `state` answer may be longer, so its pieces are
  // joined before parsing.
  std::string rest;
  while (fgets(line, sizeof line, p)) rest += line;
  EXPECT_EQ(test::Answer::parse(rest)["frame"], 2);
  EXPECT_EQ(WEXITSTATUS(pclose(p)), 0);
}

// The game saves its statistics when a round ends. Under a file-size limit every write fails as on a full
// disk: the game plays on (SIGXFSZ would end it) and the files from before stay as they were.
TEST(SimBinary, AFileSizeLimitMakesSavesFailWithoutEndingTheGame) {
  namespace fs = std::filesystem;
  // mkdtemp writes the final name over the X's, so it needs a string it may change.
  std::string pattern = (fs::temp_directory_path() / "quillomo-fsize-XXXXXX").string();
  const fs::path dir = mkdtemp(pattern.data());
  const std::string script =
      "printf 'until menu 200\\nstart timed\\nuntil play 400\\nautoplay 4000\\nquit\\n' | ";
  // `limit` is put before exec inside bash, so it binds the simulator, which takes over that
  // process, and not the test. Answers go through a pipe, which a file-size limit does not touch.
  // Only the last line is kept: the answer to quit.
  auto play = [&](const char* limit) {
    std::string cmd = script + "bash -c '" + limit + "exec " + QUILLOMO_SIM_BINARY + " --seed 5 --save-dir " +
                      dir.string() + "'";
    FILE* p = popen(cmd.c_str(), "r");
    std::string last;
    char line[1 << 16];
    while (p && fgets(line, sizeof line, p)) last = line;
    return std::pair(p ? pclose(p) : -1, last);
  };
  // The first run has no limit and leaves the stats.ini that the second run must not damage.
  auto [status, last] = play("");
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const std::string stats = *read_file((dir / "stats.ini").string());
  std::tie(status, last) = play("ulimit -f 0; ");
  // A shell reports a program killed by a signal as 128 plus the signal's number, so status 0
  // rules that out too.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  // The answer to quit shows that the script was played to its last line.
  EXPECT_EQ(last, "{\"ok\":true}\n");
  EXPECT_EQ(read_file((dir / "stats.ini").string()), stats);
  // A failed save must also clear away the temporary file it began.
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_FALSE(FolderStorage::is_temporary(e.path().filename().string())) << e.path();
  fs::remove_all(dir);
}

// Once the game has ended itself (Back on the menu's main page) no frame runs, and every command that runs
// frames answers at once with the frame it stopped on, whether the end came before the command or during
// it. Each script runs in its own simulator under a time limit, so that a command that waits for frames
// that never come fails here instead of hanging the tests.
TEST(SimBinary, CommandsThatRunFramesAnswerAtOnceAfterTheGameHasEnded) {
  struct Case {
    const char* before;  // what ends the game
    const char* command;
  };
  // The five frames let Back end the game before the command under test arrives.
  const char* ended_first = "key back\\nframes 5\\n";
  const char* back_pending = "key back\\n";  // Back lands in the command's first frame
  for (const Case& c : std::initializer_list<Case>{
           {ended_first, "autoplay 12"},
           {ended_first, "frames 100"},
           {ended_first, "until play"},
           {ended_first, "tap 10 10"},
           {ended_first, "submit"},
           {back_pending, "autoplay 12"},
           {back_pending, "autoplay 5000"},
           {back_pending, "until play 9999999"},
       }) {
    SCOPED_TRACE(std::string(c.before) + c.command);
    const std::string script =
        std::string("until menu 200\\nframes 40\\n") + c.before + c.command + "\\nstate\\n";
    // The pipeline's status is that of `timeout`: the simulator's own, or 124 when time ran out.
    Ran r = run_shell("printf '" + script + "' | timeout 60 " + QUILLOMO_SIM_BINARY + " 2>/dev/null");
    if (r.status != 0) {
      ADD_FAILURE() << "status " << r.status << " (124: still running after 60 s)";
      // Goes on to the next case, as the output of a failed run may lack the answers read below.
      continue;
    }
    std::vector<test::Answer> answers;
    for (size_t at = 0, next; at < r.out.size(); at = next + 1) {
      next = r.out.find('\n', at);
      answers.push_back(test::Answer::parse(r.out.substr(at, next - at)));
    }
    // At least the ready line, the command's answer and the state; the last two are used, so the
    // answers to the setup lines do not matter.
    ASSERT_GE(answers.size(), 3u);
    const test::Answer& state = answers.back();
    const test::Answer& answer = answers[answers.size() - 2];
    EXPECT_TRUE(state["ended"]);
    // An answer without a "frame" falls back to the state's own number and passes. One that has it
    // must name the frame the game stopped on, with no frame run in between.
    EXPECT_EQ(answer.value("frame", state["frame"].get<long>()), state["frame"].get<long>()) << answer;
  }
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

std::string file_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  // A file that cannot be opened gives an empty string, so two missing files would compare equal;
  // the test therefore checks that both screenshots succeeded first.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// With --render a still screen is not drawn again, as in the window, and what it shows is the same: each
// screenshot equals, byte for byte, the one of a simulator that draws every frame.
TEST(SimRendering, StillScreensAreNotDrawnAgainAndLookTheSame) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quillomo-sim-still-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const std::filesystem::path dir = tmpl;
  auto make = [](bool skip) {
    SimOptions o;
    o.assets_dir = QUILLOMO_ASSETS_DIR;
    o.render = true;
    o.seed = 5;
    auto sim = std::make_unique<Simulator>(o);
    // The one difference between the two simulators: seed, options and commands are the same, so
    // any differing byte comes from skipping.
    if (!skip) sim->game().renderer().set_skip_still_frames(false);
    return sim;
  };
  auto skipping = make(true), drawing = make(false);
  struct Moment {
    const char* name;
    std::vector<std::string> commands;
    int frames;
  };
  const Moment moments[] = {
      {"menu", {"until menu"}, 40},
      {"hint", {"start normal", "until play"}, 30},
      {"round", {"key back"}, 45},
      {"pause", {"key back"}, 30},
  };
  // Both simulators carry on from one moment to the next, so the order counts: the first "key
  // back" closes the hint, the second pauses the round.
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.name);
    int skipped = 0;
    for (Simulator* sim : {skipping.get(), drawing.get()}) {
      for (const std::string& c : m.commands) sim->handle(c);
      for (int f = 0; f < m.frames; ++f) {
        // Frames are run one by one because frame_skipped() is asked after each of them.
        sim->run_frames(1);
        skipped += sim == skipping.get() && sim->game().renderer().frame_skipped();
        EXPECT_FALSE(sim == drawing.get() && sim->game().renderer().frame_skipped());
      }
    }
    // A running round may change its picture in every frame, so no skipped frame is demanded
    // there; the three still screens must each have some.
    if (std::string(m.name) != "round") {
      EXPECT_GT(skipped, 0);
    }
    const std::filesystem::path a = dir / (std::string(m.name) + "_skipping.png");
    const std::filesystem::path b = dir / (std::string(m.name) + "_drawing.png");
    ASSERT_NE(skipping->handle("screenshot " + a.string()).find("\"ok\":true"), std::string::npos);
    ASSERT_NE(drawing->handle("screenshot " + b.string()).find("\"ok\":true"), std::string::npos);
    EXPECT_EQ(file_bytes(a), file_bytes(b));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qm
