// Build step: counts the entries of the shipped dictionary and writes them as a constant.
#include <cstdio>
#include <fstream>

#include "platform/data.h"
#include "platform/ini.h"
#include "platform/storage.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: count_words DATA_INI OUT_HEADER\n");
    return 2;
  }
  auto text = qm::read_file(argv[1]);
  if (!text) {
    std::fprintf(stderr, "count_words: cannot read %s\n", argv[1]);
    return 1;
  }
  qm::StringMap map;
  qm::map_deserialise(qm::Ini::parse(*text).get("DATA", "a"), map);
  std::ofstream out(argv[2]);
  out << "// Generated from the shipped data.ini by the build. Do not edit.\n#pragma once\n"
      << "namespace qm {\ninline constexpr long kExpectedWords = " << map.size() << ";\n}\n";
  std::printf("dictionary: %zu entries\n", map.size());
  return out ? 0 : 1;
}
