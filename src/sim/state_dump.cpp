// What `state` and `draws` answer: the game as a player or a test sees it.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

#include "core/game.h"
#include "core/helpers.h"
#include "core/meanings.h"
#include "dictionary_count.h"
#include "effects/egg_visuals.h"
#include "game/control.h"
#include "game/loading.h"
#include "game/scenes.h"
#include "platform/asset_folder.h"
#include "platform/headless/draw_recorder.h"
#include "platform/headless/fakes.h"
#include "platform/headless/recording_audio.h"
#include "platform/numbers.h"
#include "platform/sdl/render/offscreen_gpu.h"
#include "platform/sdl/render/sdl_renderer.h"
#include "platform/sdl/sound/sound_file.h"
#include "platform/sdl/system/base_path.h"
#include "round/easteregg.h"
#include "round/egg_effects.h"
#include "round/level.h"
#include "round/mode.h"
#include "round/picker.h"
#include "round/tile.h"
#include "screens/gameover.h"
#include "screens/shop.h"
#include "services/identifiers.h"
#include "sim/command_text.h"
#include "sim/screen_state.h"
#include "sim/simulator.h"
#include "ui/popup.h"

namespace qm {

using nlohmann::json;
using namespace sim_text;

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
// The live easter-egg effects, suspended ones included (and marked), with their timers' frames left.
json effects_of(Game& gm) {
  json out = json::object();
  for (Entity* e : gm.everything()) {
    json f;
    if (auto* fz = dynamic_cast<objFreeze*>(e)) {
      f = {{"life", fz->timer(objFreeze::life_timer)},
           {"held",
            {{"clock_timer", fz->clock_timer},
             {"row_timer", fz->row_timer},
             {"start_rows_timer", fz->start_rows_timer},
             {"refill_timer", fz->refill_timer}}}};
    } else if (auto* rv = dynamic_cast<objReverse*>(e)) {
      f = {{"life", rv->timer(objReverse::life_timer)}};
    } else if (auto* pi = dynamic_cast<objPortalIn*>(e)) {
      f = {{"life", pi->timer(objPortalIn::life_timer)},
           {"x", pi->x},
           {"y", pi->y},
           {"angle", pi->image_angle}};
    } else if (auto* po = dynamic_cast<objPortalOut*>(e)) {
      f = {{"x", po->x}, {"y", po->y}, {"angle", po->image_angle}};
    } else if (auto* fl = dynamic_cast<objFlappy*>(e)) {
      f = {{"flap", fl->timer(objFlappy::flap_timer)},
           {"x", fl->x},
           {"y", fl->y},
           {"vspeed", fl->velocity_y},
           {"image_index", fl->image_index}};
    } else if (auto* sn = dynamic_cast<objSnow*>(e)) {
      f = {{"life", sn->timer(objSnow::life_timer)}};
    } else if (auto* rn = dynamic_cast<objRain*>(e)) {
      f = {{"life", rn->timer(objRain::life_timer)}};
    } else if (auto* ht = dynamic_cast<objHeartEffect*>(e)) {
      f = {{"x", ht->x}, {"y", ht->y}, {"scale", ht->scale}, {"alpha", ht->alpha}};
    } else if (auto* tf = dynamic_cast<objTrollface*>(e)) {
      f = {{"x", tf->x}, {"y", tf->y}, {"scale", tf->scale}, {"alpha", tf->alpha}, {"fall", tf->fall}};
    } else if (auto* wt = dynamic_cast<objWeather*>(e)) {
      f = {{"particles", wt->count()}};
    } else {
      continue;
    }
    f["suspended"] = e->suspended();
    out[e->kind()].push_back(f);
  }
  return out;
}
}  // namespace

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

  const Settings& st = g.settings;
  const Stats& ss = g.stats;
  auto* ctl = dynamic_cast<objControl*>(gm.control());
  s["globals"] = {
      {"width", g.width},
      {"height", g.height},
      {"scale", g.scale},
      {"soundVolume", st.soundVolume},
      {"musicVolume", st.musicVolume},
      {"ads", st.ads},
      {"timeBar", st.timeBar},
      {"alarmSound", st.alarmSound},
      {"modeMessage", st.modeMessage},
      {"theme", st.theme},
      {"normalLocked", st.normalLocked},
      {"timedLocked", st.timedLocked},
      {"puzzleLocked", st.puzzleLocked},
      {"reduceMotion", st.reduceMotion},
      {"normalhighscore", ss.normalhighscore},
      {"timedhighscore", ss.timedhighscore},
      {"puzzlehighscore", ss.puzzlehighscore},
      {"longestword", ss.longestword},
      {"favouriteword", ss.favouriteword},
      {"gamesplayed", ss.gamesplayed},
      {"timeplayed", ss.timeplayed},
      {"lettersused", ss.lettersused},
      {"highestlevel", ss.highestlevel},
      {"normalstars", ss.normalstars},
      {"timedstars", ss.timedstars},
      {"puzzlestars", ss.puzzlestars},
      {"load", g.load},
      {"showAd", g.showAd},
      {"gamesPlayedThisSession", g.gamesPlayedThisSession},
      {"points", g.points},
      {"level", g.level},
      {"time", g.time},
      {"letters", g.letters},
      {"ad_height", g.ad_height},
      {"words_count", g.words.size()},
      {"expected_words", kExpectedWords},
      {"previous_room", g.previous_room ? scene_name(*g.previous_room) : ""},
      {"previous_state", g.previous_state},
      {"AppId", g.AppId},
      {"ZoneId", g.ZoneId},
      {"control",
       ctl ? json{{"load", ctl->load}, {"progress", ctl->progress}, {"a", ctl->a}} : json(nullptr)},
      {"keep_intact", {{"play", gm.keep_intact(Scene::play)}, {"menu", gm.keep_intact(Scene::menu)}}},
  };

  objLevel* lv = gm.find_any<objLevel>();
  s["level"] = or_null(lv, lv ? json{{"add_score", lv->add_score},
                                     {"increase_score", lv->increase_score},
                                     {"level", lv->level},
                                     {"letters_used", lv->letters_used},
                                     {"levelup", lv->levelup},
                                     {"seconds", lv->seconds},
                                     {"time", lv->time},
                                     {"time_colour", lv->time_colour.to_hex()},
                                     {"alarming", lv->alarming},
                                     {"alarm_rot", lv->alarm_rot},
                                     {"board_x", lv->board_x},
                                     {"board_y", lv->board_y},
                                     {"board_width", lv->board_width},
                                     {"board_height", lv->board_height},
                                     {"chunk_size", lv->chunk_size},
                                     {"messages", lv->messages.size()},
                                     {"count_timer", lv->timer(objLevel::count_timer)},
                                     {"end_timer", lv->timer(objLevel::end_timer)}}
                              : json());

  objMode* md = gm.find_any<objMode>();
  s["rules"] = or_null(md, md ? json{{"starting_rows", md->starting_rows},
                                     {"level_speed", md->level_speed},
                                     {"gem", md->gem},
                                     {"gem_max", md->gem_max},
                                     {"next", std::string(1, static_cast<char>(md->next))},
                                     {"letter_create_y", md->letter_create_y},
                                     {"timers",
                                      {{"clock_timer", md->timer(objMode::clock_timer)},
                                       {"row_timer", md->timer(objMode::row_timer)},
                                       {"start_rows_timer", md->timer(objMode::start_rows_timer)},
                                       {"refill_timer", md->timer(objMode::refill_timer)},
                                       {"hint_timer", md->timer(objMode::hint_timer)}}}}
                              : json());

  objWordPicker* pk = gm.find_any<objWordPicker>();
  if (pk) {
    json list = json::array();
    for (const auto& h : pk->list) {
      Entity* e = h.get();
      if (dynamic_cast<objDrag*>(e))
        list.push_back("drag");
      else
        list.push_back(h.id());
    }
    s["picker"] = {{"word", pk->word},
                   {"current_score", pk->current_score},
                   {"multiplier", pk->multiplier},
                   {"error", pk->colour != pk->normal_colour},
                   {"dragging", pk->dragging},
                   {"drag_index", pk->drag_index},
                   {"tick_pressed", pk->tick_pressed},
                   {"cross_pressed", pk->cross_pressed},
                   {"list", list}};
  } else {
    s["picker"] = nullptr;
  }

  json tiles = json::array();
  for (Entity* e : gm.everything()) {
    auto* t = dynamic_cast<objLetter*>(e);
    if (!t || !t->active()) continue;
    tiles.push_back({{"id", t->id()},
                     {"kind", t->kind()},
                     {"letter", std::string(1, static_cast<char>(t->letter ? t->letter : '?'))},
                     {"x", t->x},
                     {"y", t->y},
                     {"radius", t->radius},
                     {"selected", t->selected},
                     {"pressed", t->pressed}});
  }
  s["tiles"] = tiles;
  s["effects"] = effects_of(gm);
  if (PhysicsWorld* p = gm.physics())
    s["physics"] = {
        {"gravity", {game_gravity(p->gravity_x(), gm.scale()), game_gravity(p->gravity_y(), gm.scale())}},
        {"paused", p->paused()}};
  else
    s["physics"] = nullptr;

  std::map<std::string, int> live, waiting;
  for (Entity* e : gm.everything()) (e->suspended() ? waiting : live)[e->kind()]++;
  json entities = live;
  entities["suspended"] = waiting;
  s["entities"] = entities;

  json popups = json::array();
  for (objPopUp* p : gm.all<objPopUp>())
    popups.push_back({{"title", p->title}, {"body", p->body}, {"button", p->button}});
  s["popups"] = popups;
  if (objGameover* go = gm.first<objGameover>()) {
    json rows = json::array();
    for (const objStatsItem& r : go->stats_list) {
      // Numbers as numbers; the time stays its "HH:MM:SS" text.
      long number;
      // A value still awaited (the spinner shows) is null.
      json value = r.loading ? json(nullptr) : parse_int(r.value, &number) ? json(number) : json(r.value);
      rows.push_back({{"name", r.name}, {"value", value}, {"new", r.is_new}});
    }
    s["gameover"] = {{"stars", go->stars_shown()},
                     {"best_score", go->best_score},
                     {"new_level", go->new_level},
                     {"rows", rows},
                     {"leaderboard", service_name(go->leaderboard)}};
  } else {
    s["gameover"] = nullptr;
  }
  s["controls"] = controls_state(gm);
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
  for (const auto& [id, pct] : services_->achievements)
    achievements.push_back(service_name(id).empty() ? id : service_name(id));
  json scores = json::array();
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
