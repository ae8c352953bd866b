// The saved-round reader: any file text decodes; what it kept encodes and decodes back to the same round.
#include "fuzz_common.h"
#include "persistence/saved_round.h"

namespace {
// What was left out of a damaged file takes a new round's value, as the game does, so the round can
// be saved again whole.
qm::SavedRound completed(qm::SavedRound r) {
  if (!r.score) r.score = 0;
  if (!r.seconds) r.seconds = 0;
  if (!r.level) r.level = 1;
  if (!r.letters_used) r.letters_used = 0;
  if (!r.row_timer) r.row_timer = 0;
  if (!r.level_speed) r.level_speed = 0;
  if (!r.starting_rows) r.starting_rows = 0;
  if (!r.longest_word) r.longest_word = "";
  return r;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qm::fuzz::TimeLimit limit;
  const std::string file = qm::fuzz::text(data, size);
  const qm::SavedRound first = completed(qm::decode_saved_round(file));
  qm::fuzz::require(qm::decode_saved_round(qm::encode_saved_round(first)) == first,
                    "saved round decode, encode, decode");
  const qm::SavedRound plain = completed(qm::saved_round_from_text(file));
  qm::fuzz::require(qm::saved_round_from_text(qm::saved_round_text(plain)) == plain,
                    "saved round read, write, read");
  return 0;
}
