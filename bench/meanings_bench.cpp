// The meanings file: what opening it costs and holds, and what a lookup costs, each beside the work it
// is read against (inflating every block at once, the dictionary's own lookup).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "heap.h"
#include "platform/data.h"
#include "platform/ini.h"
#include "platform/meanings.h"
#include "platform/storage.h"

namespace qm {
namespace {

std::string meanings_file() { return std::string(QUILLOMO_ASSETS_DIR) + "/meanings.dat"; }

// The dictionary's words, shuffled, so that neighbouring lookups land in unrelated blocks.
const std::vector<std::string>& shuffled_words() {
  static const std::vector<std::string> words = [] {
    StringMap map;
    map_deserialise(
        Ini::parse(read_file(std::string(QUILLOMO_ASSETS_DIR) + "/data.ini").value_or("")).get("DATA", "a"),
        map);
    std::vector<std::string> out;
    for (const auto& item : map) out.emplace_back(item.first);
    std::shuffle(out.begin(), out.end(), std::mt19937(28));
    return out;
  }();
  return words;
}

// Opening: the header and the index. `heap_bytes` is what the open file holds on the heap after a
// thousand lookups (its index and the one block it keeps), `disk_bytes` the file's size.
void BM_MeaningsOpen(benchmark::State& state) {
  for (auto _ : state) {
    MeaningsFile file;
    benchmark::DoNotOptimize(file.open(meanings_file()));
  }
  const size_t before = bench::heap_in_use();
  auto file = std::make_unique<MeaningsFile>();
  file->open(meanings_file());
  const auto& words = shuffled_words();
  for (size_t i = 0; i < 1000; ++i) benchmark::DoNotOptimize(file->lookup(words[i]));
  state.counters["heap_bytes"] = static_cast<double>(bench::heap_in_use() - before);
  state.counters["held_bytes"] = static_cast<double>(file->memory_bytes());
  state.counters["disk_bytes"] = static_cast<double>(std::filesystem::file_size(meanings_file()));
  state.counters["blocks"] = static_cast<double>(file->blocks());
}
BENCHMARK(BM_MeaningsOpen)->Unit(benchmark::kMicrosecond);

// Against it: the whole file inflated at once, as a reader without blocks would hold it.
void BM_MeaningsInflateAll(benchmark::State& state) {
  const std::string data = read_file(meanings_file()).value_or("");
  size_t text = 0;
  for (auto _ : state) {
    // Every block inflated, found through the file's index.
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    auto u32 = [&](size_t at) {
      return static_cast<uint32_t>(p[at]) | static_cast<uint32_t>(p[at + 1]) << 8 |
             static_cast<uint32_t>(p[at + 2]) << 16 | static_cast<uint32_t>(p[at + 3]) << 24;
    };
    const uint32_t blocks = u32(12);
    size_t at = 16;
    std::string all;
    for (uint32_t b = 0; b < blocks; ++b) {
      const uint32_t offset = u32(at), packed = u32(at + 4), size = u32(at + 8);
      at += 13 + p[at + 12];
      std::string out(size, '\0');
      uLongf n = size;
      uncompress(reinterpret_cast<Bytef*>(out.data()), &n, p + offset, packed);
      all += out;
    }
    text = all.size();
    benchmark::DoNotOptimize(all.data());
  }
  state.counters["text_bytes"] = static_cast<double>(text);
}
BENCHMARK(BM_MeaningsInflateAll)->Unit(benchmark::kMillisecond);

// One lookup of a word whose block is not the one kept (the worst case: inflating a block), in a
// shuffled order over the whole dictionary, words without a meaning included.
void BM_MeaningLookupColdBlock(benchmark::State& state) {
  MeaningsFile file;
  file.open(meanings_file());
  const auto& words = shuffled_words();
  size_t i = 0, found = 0;
  for (auto _ : state) {
    found += file.lookup(words[i]).has_value();
    i = (i + 1) % words.size();
  }
  state.counters["found_share"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MeaningLookupColdBlock)->Unit(benchmark::kMicrosecond);

// A list's words one after another in file order, as neighbours share blocks.
void BM_MeaningLookupSameBlock(benchmark::State& state) {
  MeaningsFile file;
  file.open(meanings_file());
  std::vector<std::string> words = shuffled_words();
  std::sort(words.begin(), words.end());
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(file.lookup(words[i]));
    i = (i + 1) % words.size();
  }
}
BENCHMARK(BM_MeaningLookupSameBlock)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qm
