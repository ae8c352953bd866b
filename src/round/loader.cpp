#include "round/loader.h"

#include "dictionary_count.h"
#include "platform/data.h"
#include "platform/device.h"
#include "platform/renderer.h"
#include "platform/storage.h"
#include "round/board_frame.h"
#include "round/tile.h"
#include "services/adverts.h"

namespace qm {

namespace {
constexpr size_t kMaxDictionaryBytes = 8u << 20;
}  // namespace

void objLevelLoader::on_create() {
  // The round's own colour from the moment the wipe has covered the screen: its loading text stands on
  // it, and the bars beside a wide screen change once, not to black and again.
  game().set_clear_colour(board_surround_colour(g().settings.theme));
  load = 1;
  progress = -10;
  str.clear();
  file_name.clear();
  set_timer(0, 8);
}

void objLevelLoader::on_timer(int) {
  load = 1;
  progress = 0;
}

void objLevelLoader::late_update() {
  if (load != 1) return;
  step(progress);
  ++progress;
}

void objLevelLoader::step(int n) {
  Game& gm = game();
  Globals& gl = g();
  // A test's own words, when it gave some, stand in for the shipped file (see GameConfig::own_words).
  const std::vector<std::string>* own = gm.config().own_words ? &*gm.config().own_words : nullptr;
  // The steps with nothing else to do have the graphics card make ready the ways of drawing the
  // round's frames use, one a step, so that its first frames do not stop for them.
  if (n < 2 || n == 3) gm.renderer().warm_up();
  switch (n) {
    case 0:
      // The dictionary is read once a run.
      if (own ? gl.words.size() >= own->size() : gl.words.size() > 100000) progress = 4;
      break;
    case 1:
      file_name = "data.ini";
      break;
    case 2: {
      if (own) break;
      // The data file is shipped with the game, read-only, next to its other assets.
      // A damaged one far larger than the shipped file (about 1 MB) is not read at all.
      auto text = read_file(gm.asset(file_name), kMaxDictionaryBytes);
      str = text ? Ini::parse(*text).get("DATA", "a", "") : "";
      break;
    }
    case 3:
      break;  // the file was read whole and is closed
    case 4:
      if (own)
        for (const std::string& w : *own) gl.words.insert_or_assign(w, "");
      else
        map_deserialise(str, gl.words);
      str.clear();
      str.shrink_to_fit();
      break;
    case 5:
      gl.log.clear();
      gl.log_scores.clear();
      // The round's images are composed on these steps, one a step, which have time to spare: its first
      // frame, which builds the board and starts the music, then only draws them.
      compose_board_backdrop(gm, gl.settings.theme);
      break;
    case 6:
      gl.ad_height = 0;
      draw_video_advert(gm);
      compose_board_strip(gm, gl.settings.theme);
      break;
    case 7:
      compose_tile_images(gm);
      break;
    case 8: {
      const long expected = own ? static_cast<long>(own->size()) : kExpectedWords;
      if (static_cast<long>(gl.words.size()) != expected || !gm.data_intact()) {
        gm.device().message_box(kDataEditedMessage);
        gm.room_change(Scene::menu);
      } else {
        gm.room_change(Scene::play);
      }
      load = 0;
      break;
    }
    default:
      break;
  }
}

void objLevelLoader::draw() {
  Renderer& r = gfx();
  r.set_font(g().fonts.messageFont);
  r.set_colour(colours::white);
  r.text(W() / 2, H() / 2, "Loading");
}

}  // namespace qm
