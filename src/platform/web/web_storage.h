// Saves in the browser: the save folder is a file system kept in the browser's IndexedDB (the page
// mounts it and reads it back before the game starts), and each file written or removed is copied
// there at once, so settings, statistics and a saved round survive a reload or a closed tab. Only that
// file is copied: another tab's saves in the same storage are never removed.
#pragma once

#include "platform/storage.h"

namespace qm {

class WebStorage : public Storage {
 public:
  // `dir`: the folder the page mounted (kDir).
  static constexpr const char* kDir = "/save";
  explicit WebStorage(std::string dir = kDir);

  Ini read_ini(const std::string& name) const override { return folder_.read_ini(name); }
  bool write_ini(const std::string& name, const Ini& ini) override;
  std::optional<std::string> read_text(const std::string& name) const override {
    return folder_.read_text(name);
  }
  bool write_text(const std::string& name, const std::string& text) override;
  bool exists(const std::string& name) const override { return folder_.exists(name); }
  bool remove(const std::string& name) override;
  std::vector<std::string> list() const override { return folder_.list(); }

 private:
  // Copies the file (or its removal) to IndexedDB; copies asked for while one runs follow it.
  void sync(const std::string& name, bool removed);
  FolderStorage folder_;
};

}  // namespace qm
