/*
 * Answers from the meanings file, which the first successful ask opens and later asks reuse
 * through the game object. Until the fetch is over, word_meaning returns early with a status that
 * meaning_text turns into words.
 */
#include "core/meanings.h"

namespace qm {

namespace {

constexpr const char* kMeaningsFile = "meanings.dat";

}  // namespace

WordMeaning word_meaning(Game& game, std::string_view word) {
  WordMeaning out;
  if (!game.meanings_opened) {
    if (game.fetch_asset) {
      const AssetFetch fetch = game.fetch_asset(kMeaningsFile);
      if (fetch == AssetFetch::pending) {
        out.status = WordMeaning::Status::loading;
        return out;
      }
      // A failed fetch leaves the file unopened, so the next ask starts another.
      if (fetch == AssetFetch::failed) return out;
    }
    game.meanings().open(game.asset(kMeaningsFile));
    // Set even when the open fails, so a damaged file is not opened again; the is_open check then
    // ends each later ask.
    game.meanings_opened = true;
  }
  MeaningsFile& file = game.meanings();
  if (!file.is_open()) return out;
  if (auto m = file.lookup(word)) {
    out.status = WordMeaning::Status::found;
    out.meaning = std::move(*m);
  }
  return out;
}

std::string meaning_text(const WordMeaning& m) {
  switch (m.status) {
    case WordMeaning::Status::loading:
      return "loading";
    case WordMeaning::Status::none:
      return "no meaning found";
    case WordMeaning::Status::found:
      break;
  }
  const Meaning& w = m.meaning;
  if (w.base.empty()) return w.pos + ": " + w.text;
  return w.base + " (" + w.pos + "): " + w.text;
}

}  // namespace qm
