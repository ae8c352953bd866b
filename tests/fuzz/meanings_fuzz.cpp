// The meanings file's reader: any bytes open or are refused, and whatever a lookup finds is a whole
// meaning (a part of speech the game names, a text), never a crash or a read out of bounds.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "fuzz_common.h"
#include "platform/meanings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qm::fuzz::TimeLimit limit;
  static const std::string path = "/tmp/quillomo_meanings_fuzz_" + std::to_string(::getpid());
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  qm::MeaningsFile file;
  const bool opened = file.open(path);
  for (const char* word :
       {"BOX", "BOXES", "CAT", "CATS", "GEESE", "JELLIES", "MEN", "AXES", "A", "ZZZ", ""}) {
    auto m = file.lookup(word);
    if (!m) continue;
    qm::fuzz::require(opened, "a meaning from a file that did not open");
    qm::fuzz::require(m->pos == "noun" || m->pos == "verb" || m->pos == "adjective" || m->pos == "adverb",
                      "a part of speech the game names");
    qm::fuzz::require(!m->text.empty() && m->word == word, "a whole meaning of the word asked");
  }
  std::remove(path.c_str());
  return 0;
}
