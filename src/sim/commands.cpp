// The simulator's command table: every command's verb, usage, words and handler, and the one JSON line
// each command line is answered with.
#include <algorithm>
#include <cctype>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/controller.h"
#include "core/game.h"
#include "core/meanings.h"
#include "platform/headless/fakes.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "round/easteregg.h"
#include "screens/shop.h"
#include "sim/command_text.h"
#include "sim/simulator.h"

namespace qm {

using nlohmann::json;
using namespace sim_text;

namespace {

// The answer to a command that failed: {"ok":false,"error":MESSAGE}.
json err(const std::string& message) { return json{{"ok", false}, {"error", message}}; }

}  // namespace

// The table is built once, on the first call, and read by both command() and the usage text, so a
// new entry is runnable and listed at once. A handler answers in one of three ways: std::nullopt
// when its words are malformed, which command() turns into the usage line; err() when the words
// are well formed but the command can't be carried out; otherwise a JSON object with its own "ok".
const std::vector<Simulator::Command>& Simulator::commands() {
  using Answer = std::optional<json>;
  // Static, as are the two helpers below, because the handlers capture nothing and can still name
  // static locals.
  static const json done = {{"ok", true}};
  // The most frames one command runs: `frames`, `until` and `autoplay` alike.
  constexpr long kMaxFrames = 10000000;
  // Refuses a negative count as well as one above max: "-1" parses but fails here, and so does
  // 10000001 against kMaxFrames. That bound also keeps the handlers' casts to int from
  // overflowing. *n may already be overwritten when the answer is false.
  static const auto count = [](const std::string& s, long max, long* n) {
    return parse_int(s, n) && *n >= 0 && *n <= max;
  };
  // The pointer commands differ only in what the pointer does.
  static const auto pointer = [](Simulator& sim, const Args& a,
                                 void (QueuedInput::*act)(double, double)) -> Answer {
    // Coordinates are real numbers in pixels of the whole screen, while the game is laid out on
    // the logical screen centred in it. Only x has an offset: with an offset_x of 320, screen x
    // 500 reaches the game as 180, and y passes unchanged.
    double x, y;
    if (!parse_real(a[0], &x) || !parse_real(a[1], &y)) return std::nullopt;
    ((*sim.input_).*act)(x - sim.screen_.offset_x, y);
    // The event is only queued. No frame runs here, so the game sees it when a later command runs
    // one.
    return done;
  };
  // In the order --help lists them.
  static const std::vector<Command> table = {
      {"frames", "frames N", "run N frames", 1, 1,
       [](Simulator& sim, const Args& a) -> Answer {
         long n;
         if (!count(a[0], kMaxFrames, &n)) return std::nullopt;
         // Fewer than n frames run if the game ends itself on the way. The answer is still ok, and
         // its frame number shows how far the game got.
         sim.run_frames(static_cast<int>(n));
         return json{{"ok", true}, {"frame", sim.game_->frame()}};
       }},
      {"until", "until SCENE [MAX]", "run frames until the scene is SCENE, at most MAX (3000)", 1, 2,
       [](Simulator& sim, const Args& a) -> Answer {
         Game& gm = *sim.game_;
         long max = 3000;
         // MAX is optional, so the size is tested before a[1] is read. When it is given, count()
         // writes it over the default 3000.
         if (a.size() == 2 && !count(a[1], kMaxFrames, &max)) return std::nullopt;
         const std::optional<Scene> scene = scene_named(a[0]);
         if (!scene) return err("unknown scene " + quoted(a[0]));
         // The scene is tested before each frame, so nothing runs if the game is already there,
         // and MAX 0 is a pure test. Running single frames stops at the first one that reaches the
         // scene. The test of ended matters because run_frames() does nothing after the end, and
         // the loop would otherwise idle through all of MAX.
         for (long ran = 0; gm.scene() != *scene && ran < max && !sim.device_->ended; ++ran)
           sim.run_frames(1);
         // Running out of frames gives ok false without an error message; the scene in the answer
         // tells where the game was left.
         return json{{"ok", gm.scene() == *scene}, {"frame", gm.frame()}, {"scene", scene_name(gm.scene())}};
       }},
      {"press", "press X Y", "press the pointer at screen pixel (X, Y) in the next frame", 2, 2,
       [](Simulator& sim, const Args& a) { return pointer(sim, a, &QueuedInput::press); }},
      {"move", "move X Y", "move the pointer to (X, Y)", 2, 2,
       [](Simulator& sim, const Args& a) { return pointer(sim, a, &QueuedInput::move); }},
      {"release", "release X Y", "release the pointer at (X, Y)", 2, 2,
       [](Simulator& sim, const Args& a) { return pointer(sim, a, &QueuedInput::release); }},
      {"tap", "tap X Y", "press at (X, Y), run a frame, release, run a frame", 2, 2,
       [](Simulator& sim, const Args& a) -> Answer {
         double x, y;
         if (!parse_real(a[0], &x) || !parse_real(a[1], &y)) return std::nullopt;
         // Unlike press and release, this runs the two frames itself, so the press and the release
         // fall in different frames and the frame number in the answer is the one after the
         // release.
         sim.tap(x - sim.screen_.offset_x, y);
         return json{{"ok", true}, {"frame", sim.game_->frame()}};
       }},
      {"key", "key back|space|enter|left|right", "press a key in the next frame", 1, 1,
       [](Simulator& sim, const Args& a) -> Answer {
         static const std::map<std::string, Key> keys = {{"back", Key::back},
                                                         {"space", Key::space},
                                                         {"enter", Key::enter},
                                                         {"left", Key::left},
                                                         {"right", Key::right}};
         auto key = keys.find(a[0]);
         // The usage line lists the accepted keys, so an unknown one is answered with it rather
         // than with a message of its own.
         if (key == keys.end()) return std::nullopt;
         // The phone's own question takes Back for itself: closed unanswered, the game sees no key.
         if (key->second == Key::back && sim.device_->close_question()) return done;
         sim.input_->key(key->second);
         return done;
       }},
      {"set", "set NAME 0|1", "a device switch: network, background, services, signed_in, interstitial", 2, 2,
       [](Simulator& sim, const Args& a) -> Answer {
         if (a[1] != "0" && a[1] != "1") return std::nullopt;
         // Rebuilt on each call, unlike the static maps of keys and modes: the pointers lead into
         // this simulator's own fakes, and a static map would keep those of the first simulator
         // that ran the command.
         const std::map<std::string, bool*> switches = {{"network", &sim.device_->network},
                                                        {"background", &sim.device_->background},
                                                        {"services", &sim.services_->is_available},
                                                        {"signed_in", &sim.services_->is_signed_in},
                                                        {"interstitial", &sim.adverts_->interstitial}};
         auto sw = switches.find(a[0]);
         if (sw == switches.end()) return err("unknown switch " + quoted(a[0]));
         *sw->second = a[1] == "1";
         return done;
       }},
      {"answer", "answer yes|no", "answer the pending yes/no question", 1, 1,
       [](Simulator& sim, const Args& a) -> Answer {
         if (a[0] != "yes" && a[0] != "no") return std::nullopt;
         // answer() reports false when no question is waiting, so a script that answers too early
         // gets an error.
         if (!sim.device_->answer(a[0] == "yes")) return err("no question is pending");
         return done;
       }},
      {"start", "start normal|timed|puzzle", "start a round of that mode, as a mode button does", 1, 1,
       [](Simulator& sim, const Args& a) -> Answer {
         static const std::map<std::string, Mode> modes = {
             {"normal", Mode::normal}, {"timed", Mode::timed}, {"puzzle", Mode::puzzle}};
         auto mode = modes.find(a[0]);
         if (mode == modes.end()) return std::nullopt;
         Game& gm = *sim.game_;
         // control() can be null and is dereferenced just below, so this test has to come first.
         // The loading scene is refused even when a control exists.
         if (!gm.control() || gm.scene() == Scene::start_loading) return err("the game is still loading");
         // The mode is stored before the room change is asked for, so it is already in place when
         // the level starts loading.
         gm.control()->mode = mode->second;
         gm.g.load = 0;
         gm.room_change(Scene::level_loading);
         return done;
       }},
      {"open", "open shop", "record the scene and state as the settings button does and switch to the shop",
       1, 1,
       [](Simulator& sim, const Args& a) -> Answer {
         if (a[0] != "shop") return std::nullopt;
         Game& gm = *sim.game_;
         if (!gm.control() || gm.scene() == Scene::start_loading) return err("the game is still loading");
         open_shop(gm);
         return done;
       }},
      {"state", "state", "the observable state of the game", 0, 0,
       [](Simulator& sim, const Args&) -> Answer {
         json s = sim.state();
         // state() describes only the game, so the "ok" that handle() looks for is added here.
         s["ok"] = true;
         return s;
       }},
      {"draws", "draws", "the draw calls of the last frame drawn", 0, 0,
       [](Simulator& sim, const Args&) -> Answer {
         return json{{"ok", true}, {"draws", sim.draws()}};
       }},
      {"screenshot", "screenshot FILE", "save the last frame drawn as a PNG (needs --render)", 1, 1,
       [](Simulator& sim, const Args& a) -> Answer {
         // Refused before the renderer is asked, since without --render there is no drawn picture
         // to save.
         if (!sim.options_.render) return err("screenshot needs --render");
         if (!sim.renderer_->screenshot(a[0])) return err("could not write " + quoted(a[0]));
         return json{{"ok", true}, {"file", a[0]}};
       }},
      {"best", "best", "the longest word the tiles on the board can spell", 0, 0,
       [](Simulator& sim, const Args&) -> Answer {
         return json{{"ok", true}, {"word", sim.best_word()}};
       }},
      {"spell", "spell WORD", "tap one unselected tile for each letter of WORD", 1, 1,
       [](Simulator& sim, const Args& a) -> Answer {
         const Spelled spelled = sim.spell(a[0]);
         // missing holds the letter that found no tile, and is zero when every letter found one.
         // The character is appended to the message: a lone missing Q ends it with "no tile for
         // Q".
         if (spelled.missing)
           return json{{"ok", false}, {"error", std::string("no tile for ") + spelled.missing}, {"taps", 0}};
         return json{{"ok", true}, {"taps", spelled.taps}};
       }},
      {"submit", "submit", "tap the tick", 0, 0,
       [](Simulator& sim, const Args&) -> Answer {
         sim.submit();
         return json{{"ok", true}, {"frame", sim.game_->frame()}};
       }},
      {"egg", "egg WORD",
       "run the easter-egg dispatcher with WORD, as an accepted word does (play scene only)", 1, 1,
       [](Simulator& sim, const Args& a) -> Answer {
         Game& gm = *sim.game_;
         // The dispatcher is called directly, without a word being spelled or submitted, so the
         // scene has to be checked here.
         if (gm.scene() != Scene::play) return err("egg needs the play scene");
         easteregg(gm, a[0]);
         return done;
       }},
      {"signal", "signal term",
       "the process is told to stop: the running round is saved, and the simulator ends", 1, 1,
       [](Simulator& sim, const Args& a) -> Answer {
         if (a[0] != "term") return std::nullopt;
         // Saving happens while the game is still alive; quit_ merely marks that the simulator
         // should end, so this command still gets its answer.
         sim.game_->save_for_close();
         sim.quit_ = true;
         return done;
       }},
      {"meaning", "meaning WORD", "the word's meaning from the game's meanings file, as the game shows it", 1,
       1,
       [](Simulator& sim, const Args& a) -> Answer {
         // A word without a meaning is no failure: the answer stays ok and "found" tells the two
         // cases apart.
         const WordMeaning m = word_meaning(*sim.game_, a[0]);
         const bool found = m.status == WordMeaning::Status::found;
         std::string word = a[0];
         // The cast to unsigned char is needed because toupper is undefined for negative values,
         // which a plain char may hold for bytes outside ASCII.
         for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         return json{{"ok", true},
                     {"word", word},
                     {"pos", m.meaning.pos},
                     {"text", m.meaning.text},
                     {"found", found}};
       }},
      {"autoplay", "autoplay N", "run N frames, playing the best word whenever the round lets it", 1, 1,
       [](Simulator& sim, const Args& a) -> Answer {
         long n;
         if (!count(a[0], kMaxFrames, &n)) return std::nullopt;
         // The bound in count() applies to the frames, while "words" in the answer is what
         // autoplay() returns.
         const int words = sim.autoplay(static_cast<int>(n));
         return json{{"ok", true}, {"frame", sim.game_->frame()}, {"words", words}};
       }},
      {"quit", "quit", "end the simulator", 0, 0,
       [](Simulator& sim, const Args&) -> Answer {
         sim.quit_ = true;
         return done;
       }},
  };
  return table;
}

// Finds the verb, checks the number of words and runs the handler. Verbs match exactly, including
// case.
json Simulator::command(const std::string& verb, const Args& args) {
  const auto& table = commands();
  auto c = std::find_if(table.begin(), table.end(), [&](const Command& c) { return verb == c.verb; });
  if (c == table.end()) return err("unknown command " + quoted(verb));
  std::optional<json> answer;
  // This check lets handlers read a[0] up to their minimum without testing the size. With a wrong
  // count the handler never runs and answer stays empty, which gives the same usage error as
  // malformed words.
  if (args.size() >= c->min_args && args.size() <= c->max_args) answer = c->run(*this, args);
  if (!answer) return err(std::string("usage: ") + c->usage);
  return std::move(*answer);
}

// Runs one input line and returns its JSON answer, or an empty string when the line deserves none.
std::string Simulator::handle(const std::string& line) {
  auto words = words_of(line);
  // Words are split at white space and are never empty, so words[0][0] exists once the list isn't
  // empty. A skipped line leaves last_ok_ as the previous command set it.
  if (words.empty() || words[0][0] == '#') return "";
  std::string verb = words[0];
  words.erase(words.begin());
  json answer = command(verb, words);
  // An answer without an "ok" member would count as failed.
  last_ok_ = answer.value("ok", false);
  // An indent of -1 keeps the answer on one line. Answers may echo input that isn't valid UTF-8,
  // for which dump() would throw by default; the replace handler writes a replacement character
  // instead.
  return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The save folder is included because it may be a temporary one made by the constructor, whose
// name the caller can't know beforehand.
std::string Simulator::ready_line() const {
  return json{{"ok", true}, {"ready", true}, {"frame", 0}, {"save_dir", options_.save_dir}}.dump(
      -1, ' ', false, json::error_handler_t::replace);
}

// Gives errors that arise outside any command the same one-line shape as a failed command, so a
// reader needs only one parser.
std::string sim_error_line(const std::string& error) {
  return err(error).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace qm
