#include "platform/web/web_storage.h"

#include <emscripten.h>

namespace qm {

WebStorage::WebStorage(std::string dir) : folder_(std::move(dir)) {}

bool WebStorage::write_ini(const std::string& name, const Ini& ini) {
  bool ok = folder_.write_ini(name, ini);
  sync();
  return ok;
}

bool WebStorage::write_text(const std::string& name, const std::string& text) {
  bool ok = folder_.write_text(name, text);
  sync();
  return ok;
}

bool WebStorage::remove(const std::string& name) {
  bool ok = folder_.remove(name);
  sync();
  return ok;
}

void WebStorage::sync() {
  // IndexedDB is asynchronous: one copy runs at a time, and writes made meanwhile are taken by one more
  // copy when it ends. Module.quillomoSaved counts finished copies (the browser test waits on it).
  EM_ASM({
    var s = Module['quillomoSync'] || (Module['quillomoSync'] = {running : false, again : false});
    Module['quillomoSaved'] = Module['quillomoSaved'] || 0;
    if (s.running) {
      s.again = true;
      return;
    }
    var run = function() {
      s.running = true;
      s.again = false;
      FS.syncfs(
          false, function(err) {
            s.running = false;
            if (err)
              console.warn('quillomo: saving to the browser failed', err);
            else
              Module['quillomoSaved']++;
            if (s.again) run();
          });
    };
    run();
  });
}

}  // namespace qm
