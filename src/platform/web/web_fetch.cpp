#include "platform/web/web_fetch.h"

#include <emscripten.h>

#include <map>

namespace qm {

namespace {

// By the path the file is written to, which the callbacks are given.
std::map<std::string, AssetFetch>& fetches() {
  static std::map<std::string, AssetFetch> all;
  return all;
}

void arrived(const char* path) { fetches()[path] = AssetFetch::ready; }
void failed(const char* path) { fetches()[path] = AssetFetch::failed; }

}  // namespace

AssetFetch fetch_page_asset(const std::string& relative, const std::string& path) {
  auto it = fetches().find(path);
  if (it != fetches().end() && it->second != AssetFetch::failed) return it->second;
  if (it != fetches().end()) {
    // Said once; the next ask tries again.
    fetches().erase(it);
    return AssetFetch::failed;
  }
  fetches()[path] = AssetFetch::pending;
  emscripten_async_wget(relative.c_str(), path.c_str(), arrived, failed);
  return AssetFetch::pending;
}

}  // namespace qm
