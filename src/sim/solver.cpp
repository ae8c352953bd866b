// The word solver behind `best`, `spell` and `autoplay`: the board's longest word and how to tap it.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/game.h"
#include "platform/headless/fakes.h"
#include "platform/input.h"
#include "round/picker.h"
#include "round/tile.h"
#include "sim/simulator.h"
#include "ui/popup.h"

namespace qm {

std::string Simulator::best_word() {
  std::array<int, 26> have{};
  int tiles = 0;
  for (objLetter* t : game_->all<objLetter>())
    if (t->letter >= 'A' && t->letter <= 'Z') ++have[t->letter - 'A'], ++tiles;
  if (have == best_for_) return best_;
  // The dictionary's words of letters only, longest first (ties alphabetical), made once per dictionary:
  // one block of text and, per word, its place, length and set of letters, which rules most words out
  // before their letters are counted.
  if (by_length_source_ != game_->g.words.size()) {
    std::vector<std::string_view> words;
    for (const auto& entry : game_->g.words) {
      const std::string_view w = entry.first;
      const bool letters = std::all_of(w.begin(), w.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; });
      if (letters && w.size() >= 2 && w.size() <= 255) words.push_back(w);
    }
    std::sort(words.begin(), words.end(), [](std::string_view a, std::string_view b) {
      return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    by_length_text_.clear();
    by_length_.clear();
    by_length_.reserve(words.size());
    for (std::string_view w : words) {
      Candidate c{static_cast<uint32_t>(by_length_text_.size()), 0, static_cast<uint8_t>(w.size())};
      for (char ch : w) c.letters |= 1u << (ch - 'A');
      by_length_text_ += w;
      by_length_.push_back(c);
    }
    by_length_source_ = game_->g.words.size();
  }
  uint32_t on_board = 0;
  for (int i = 0; i < 26; ++i)
    if (have[i] > 0) on_board |= 1u << i;
  best_.clear();
  for (const Candidate& c : by_length_) {
    if (c.length > tiles || (c.letters & ~on_board) != 0) continue;
    const std::string_view w(by_length_text_.data() + c.at, c.length);
    std::array<int, 26> need{};
    bool fits = true;
    for (char ch : w) fits = fits && ++need[ch - 'A'] <= have[ch - 'A'];
    if (fits) {
      best_ = std::string(w);
      break;
    }
  }
  best_for_ = have;
  return best_;
}

Simulator::Spelled Simulator::spell(const std::string& raw) {
  Game& gm = *game_;
  std::string word = raw;
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  objWordPicker* picker = gm.first<objWordPicker>();
  const double s = gm.scale();
  // Choose the tiles first, so a word the board cannot spell taps nothing.
  std::vector<EntityId> chosen;
  for (char c : word) {
    objLetter* pick = nullptr;
    bool pick_clear = false;
    for (objLetter* t : gm.all<objLetter>()) {
      if (t->letter != c || t->selected || std::find(chosen.begin(), chosen.end(), t->id()) != chosen.end())
        continue;
      double sx = t->x - gm.camera_x, sy = t->y - gm.camera_y;
      bool on_screen = sx > 0 && sx < gm.W() && sy > 0 && sy < gm.H();
      bool clear = on_screen && !(picker && (picker->in_tick_area(sx, sy) || picker->in_cross_area(sx, sy)));
      if (!pick || (clear && !pick_clear)) {
        pick = t;
        pick_clear = clear;
      }
    }
    if (!pick) return Spelled{c, 0};
    chosen.push_back(pick->id());
  }
  int taps = 0;
  for (EntityId id : chosen) {
    auto* t = dynamic_cast<objLetter*>(gm.find(id));
    if (!t) continue;
    // Tap the tile's centre, nudged up out of the button strip when it lies there; the finger follows the
    // tile if it moved during the tap.
    auto aim = [&](objLetter* tile) {
      double sx = tile->x - gm.camera_x, sy = tile->y - gm.camera_y;
      double strip = gm.H() - 56 * s;
      if (sy > strip - 1) sy = std::max(sy - 0.5 * 104 * tile->draw_scale, strip - 1);
      return std::pair{sx, sy};
    };
    auto [px, py] = aim(t);
    input_->press(px, py);
    run_frames(1);
    if (auto* still = dynamic_cast<objLetter*>(gm.find(id))) std::tie(px, py) = aim(still);
    input_->release(px, py);
    run_frames(1);
    ++taps;
  }
  return Spelled{'\0', taps};
}

void Simulator::submit() { tap(game_->W() - 32 * game_->scale(), game_->H() - 28 * game_->scale()); }

int Simulator::autoplay(int frames) {
  Game& gm = *game_;
  const long end = gm.frame() + frames;
  const double s = gm.scale();
  auto clear_selection = [&] { tap(32 * s, gm.H() - 28 * s); };
  int accepted = 0;
  // The frame count stops where the game ends itself (before the command or during it, by a Back it
  // sent): the rest of the frames never run.
  while (gm.frame() < end && !device_->ended) {
    const long left = end - gm.frame();
    if (gm.exists<objPopUp>()) {
      input_->key(Key::back);
      run_frames(1);
      continue;
    }
    objWordPicker* picker = gm.first<objWordPicker>();
    if (gm.state() == State::playing && picker) {
      // A selection left standing (a spell cut short by a pop-up, or tiles that moved away) is thrown
      // away first, so that play goes on.
      if (!picker->word.empty() && left >= 2) {
        clear_selection();
        continue;
      }
      std::string w = best_word();
      // A word is only started when there are frames enough to tap it, submit it and clear up.
      if (w.size() >= 3 && left >= static_cast<long>(2 * w.size() + 4)) {
        size_t before = gm.g.log.size();
        spell(w);
        submit();
        if (gm.g.log.size() > before) ++accepted;
        continue;
      }
    }
    run_frames(1);
  }
  return accepted;
}

}  // namespace qm
