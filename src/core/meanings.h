// What a played word means, for the screens that show it: looked up in the shipped meanings file, which
// is opened the first time a meaning is asked for and never at start-up.
#pragma once

#include <string>
#include <string_view>

#include "core/game.h"
#include "platform/meanings.h"

namespace qm {

struct WordMeaning {
  enum class Status { found, none, loading };
  Status status = Status::none;
  Meaning meaning;  // when found
};

// The meaning of a word in any case. In the browser the file arrives some time after the first ask:
// until then the answer is `loading`, and asking again later finds it. A file that cannot be had (a
// failed fetch, a damaged file) gives `none` for every word; a failed fetch is tried again at the
// next ask.
WordMeaning word_meaning(Game& game, std::string_view word);

// The meaning as the screens write it: "noun: ..." for the word itself, "jelly (noun): ..." for a form of
// another word, or "no meaning found", or "loading".
std::string meaning_text(const WordMeaning& m);

}  // namespace qm
