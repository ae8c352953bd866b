#include "platform/web/web_storage.h"

#include <emscripten.h>

namespace qm {

WebStorage::WebStorage(std::string dir) : folder_(std::move(dir)) {}

bool WebStorage::write_ini(const std::string& name, const Ini& ini) {
  bool ok = folder_.write_ini(name, ini);
  if (ok) sync(name, false);
  return ok;
}

bool WebStorage::write_text(const std::string& name, const std::string& text) {
  bool ok = folder_.write_text(name, text);
  if (ok) sync(name, false);
  return ok;
}

bool WebStorage::remove(const std::string& name) {
  bool ok = folder_.remove(name);
  sync(name, true);
  return ok;
}

void WebStorage::sync(const std::string& name, bool removed) {
  // The page's copier (pre.js) stores the file, or deletes it, in IndexedDB; it touches no other file,
  // so a file another tab saved meanwhile stays.
  EM_ASM(
      {
        if (Module['quillomoStore']) Module['quillomoStore'](UTF8ToString($0), $1 != 0);
      },
      (folder_.dir() + "/" + name).c_str(), removed);
}

}  // namespace qm
