// What `state` and `draws` answer: the game as a player or a test sees it.
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "core/game.h"
#include "core/helpers.h"
#include "dictionary_count.h"
#include "game/control.h"
#include "platform/headless/draw_recorder.h"
#include "platform/headless/fakes.h"
#include "platform/headless/recording_audio.h"
#include "platform/physics.h"
#include "platform/storage.h"
#include "round/level.h"
#include "round/mode.h"
#include "round/picker.h"
#include "round/tile.h"
#include "screens/gameover.h"
#include "services/identifiers.h"
#include "sim/command_text.h"
#include "sim/fields_json.h"
#include "sim/screen_state.h"
#include "sim/simulator.h"
#include "ui/popup.h"

namespace qm {

using nlohmann::json;
using namespace sim_text;

// Turns each recorded call of the last frame into one JSON object, in the recorder's order. Op,
// place, colour and alpha are in every object; the sprite, text, args and target keys are added
// only when the call has them, so a reader must test for a key before using it.
json Simulator::draws() const {
  json out = json::array();
  for (const DrawCall& c : draw_record_->last_frame()) {
    json d = {{"op", c.op}, {"x", c.x}, {"y", c.y}, {"colour", c.colour.to_hex()}, {"alpha", c.alpha}};
    if (!c.sprite.empty()) {
      d["sprite"] = c.sprite;
      d["frame"] = c.frame;
    }
    if (c.op == "text") {
      d["text"] = c.text;
      d["font"] = c.font;
    }
    if (!c.args.empty()) d["args"] = c.args;
    // The shape's own numbers by name as well.
    auto named = [&](std::initializer_list<const char*> names) {
      // Names are matched to numbers by position alone, so each list below must follow the order
      // in which the recorder stores that op's arguments. A circle with args {12, 1} gets radius
      // 12 and outline 1. When there are fewer arguments than names, the names left over are
      // omitted rather than written as null.
      size_t i = 0;
      for (const char* n : names)
        if (i < c.args.size()) d[n] = c.args[i++];
    };
    if (c.op == "sprite" || c.op == "sprite_fog" || c.op == "text") named({"xscale", "yscale", "angle"});
    if (c.op == "sprite_stretched") named({"width", "height"});
    if (c.op == "rect" || c.op == "roundrect") named({"x1", "y1", "x2", "y2", "outline"});
    if (c.op == "bar") named({"x1", "y1", "x2", "y2", "percent"});
    if (c.op == "circle") named({"radius", "outline"});
    if (c.op == "line") named({"x1", "y1", "x2", "y2", "width"});
    if (c.op == "triangle") named({"x1", "y1", "x2", "y2", "x3", "y3", "outline"});
    if (c.op == "target") named({"target_id"});
    if (c.op == "target_part")
      named({"target_id", "part_x", "part_y", "part_w", "part_h", "origin_x", "origin_y", "xscale", "yscale",
             "angle"});
    if (c.target) d["target"] = true;
    out.push_back(std::move(d));
  }
  return out;
}

namespace {
// The live easter-egg effects, suspended ones included (and marked), each as it describes itself.
json effects_of(Game& gm) {
  // Made an object at once, so that a game without effects answers {} and not null.
  json out = json::object();
  for (Entity* e : gm.everything()) {
    auto* o = dynamic_cast<Object*>(e);
    if (!o || !o->egg_effect()) continue;
    json f = fields_of(*o);
    f["suspended"] = e->suspended();
    // Indexing by a new kind makes a null entry, which push_back turns into an array; a second
    // effect of the same kind joins that array instead of replacing the first.
    out[e->kind()].push_back(f);
  }
  return out;
}

// The game-over screen's results: numbers as numbers, the time its "HH:MM:SS" text, and a value still
// awaited (the spinner shows) null.
json gameover_of(const objGameover& go) {
  // Reworks the JSON that fields_of made, not the screen itself. Each row must hold a string
  // "value" and a boolean "loading", or the JSON library throws on the conversion.
  json s = fields_of(go);
  for (json& row : s["rows"]) {
    // Left unset here: it is read only after parse_int has returned true.
    long number;
    const std::string value = row["value"];
    // The loading test comes first, so an awaited row answers null even if its text would parse as
    // a number.
    row["value"] = row["loading"].get<bool>()  ? json(nullptr)
                   : parse_int(value, &number) ? json(number)
                                               : json(value);
    // The null value already says that the row is waiting, so the flag is dropped.
    row.erase("loading");
  }
  return s;
}
}  // namespace

// Gathers the answer from the game and its globals, from entities looked up by type, and from the
// fakes the simulator owns. An object that does not exist is written as null instead of being left
// out, so the top-level keys are the same in every answer.
json Simulator::state() {
  Game& gm = *game_;
  Globals& g = gm.g;
  json s;
  s["frame"] = gm.frame();
  s["scene"] = scene_name(gm.scene());
  s["state"] = code(gm.state());
  s["mode"] = gm.mode() == Mode::none ? json(nullptr) : json(code(gm.mode()));
  s["camera"] = {gm.camera_x, gm.camera_y};
  s["score"] = g.score;

  auto* ctl = dynamic_cast<objControl*>(gm.control());
  // The three sets of fields are merged flat, and update overwrites: a setting named like a global
  // replaces it, and a stat replaces either. Field names must therefore differ across the three,
  // and from the keys added below.
  json globals = fields_of(g);
  globals.update(fields_of(g.settings));
  globals.update(fields_of(g.stats));
  globals["words_count"] = g.words.size();
  globals["expected_words"] = kExpectedWords;
  globals["control"] = ctl ? fields_of(*ctl) : json(nullptr);
  globals["keep_intact"] = {{"play", gm.keep_intact(Scene::play)}, {"menu", gm.keep_intact(Scene::menu)}};
  s["globals"] = std::move(globals);

  objLevel* lv = gm.find_any<objLevel>();
  s["level"] = lv ? fields_of(*lv) : json(nullptr);
  objMode* md = gm.find_any<objMode>();
  s["rules"] = md ? fields_of(*md) : json(nullptr);
  objWordPicker* pk = gm.find_any<objWordPicker>();
  s["picker"] = pk ? fields_of(*pk) : json(nullptr);

  json tiles = json::array();
  // This list can hold suspended entities too, so inactive tiles are skipped here.
  for (Entity* e : gm.everything()) {
    auto* t = dynamic_cast<objLetter*>(e);
    if (!t || !t->active()) continue;
    json f = fields_of(*t);
    f["kind"] = t->kind();
    tiles.push_back(std::move(f));
  }
  s["tiles"] = tiles;
  s["effects"] = effects_of(gm);
  // Gravity goes through game_gravity with the current scale, so the answer does not hold the
  // physics world's raw numbers.
  if (PhysicsWorld* p = gm.physics())
    s["physics"] = {
        {"gravity", {game_gravity(p->gravity_x(), gm.scale()), game_gravity(p->gravity_y(), gm.scale())}},
        {"paused", p->paused()}};
  else
    s["physics"] = nullptr;

  // The conditional yields a reference to one of the two maps, so the increment counts in the map
  // itself. Two live tiles and one suspended end up as {"objLetter": 2, "suspended": {"objLetter":
  // 1}}.
  std::map<std::string, int> live, waiting;
  for (Entity* e : gm.everything()) (e->suspended() ? waiting : live)[e->kind()]++;
  json entities = live;
  entities["suspended"] = waiting;
  s["entities"] = entities;

  json popups = json::array();
  for (objPopUp* p : gm.all<objPopUp>()) popups.push_back(fields_of(*p));
  s["popups"] = popups;
  objGameover* go = gm.first<objGameover>();
  s["gameover"] = go ? gameover_of(*go) : json(nullptr);
  s["controls"] = controls_state(gm);
  // Only x is shifted, by the horizontal offset of the game's screen: with an offset of 40, a
  // control at 100 is reported at 140. Each control must carry a numeric x.
  for (auto& c : s["controls"]) c["x"] = c["x"].get<double>() + screen_.offset_x;  // physical pixels
  s["menu"] = menu_state(gm);
  s["shop"] = shop_state(gm);
  s["words"] = words_state(gm);
  s["records"] = records_state(gm);
  s["ended"] = device_->ended;
  s["message_boxes"] = device_->messages;
  json questions = json::array();
  for (const auto& q : device_->questions) questions.push_back({{"text", q.text}, {"pending", q.pending}});
  s["questions"] = questions;

  json sounds = json::array();
  for (const auto& p : audio_->take_played())
    sounds.push_back({{"sound", p.name}, {"gain", p.gain}, {"pitch", p.pitch}, {"loop", p.loop}});
  s["sounds"] = sounds;
  s["music"] = {{"playing", audio_->music_playing()},
                {"paused", audio_->music_paused()},
                {"gain", audio_->music_current_gain()}};

  json achievements = json::array();
  // An id that service_name does not know is listed as it is, so an unlocked achievement does not
  // vanish from the answer. The percentage is not reported.
  for (const auto& [id, pct] : services_->achievements)
    achievements.push_back(service_name(id).empty() ? id : service_name(id));
  json scores = json::array();
  // Since scores is an array, pushing a two-element list appends a [name, score] pair; on a JSON
  // object the same call would add a key instead.
  for (const auto& [lb, sc] : services_->scores)
    scores.push_back({service_name(lb).empty() ? lb : service_name(lb), sc});
  s["services"] = {{"achievements", achievements},
                   {"scores", scores},
                   {"views", services_->views},
                   {"sign_ins", services_->sign_ins}};
  json events = json::array();
  for (const auto& [verb, name] : adverts_->events) events.push_back({verb, name});
  s["ads"] = {{"videos", adverts_->videos},
              {"interstitials", adverts_->interstitials},
              {"banners_hidden", adverts_->banners_hidden},
              {"events", events}};
  s["files"] = storage_->list();
  s["log"] = g.log;
  return s;
}

}  // namespace qm
