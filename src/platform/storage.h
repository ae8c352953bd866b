// The app's private save folder.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/ini.h"

namespace qm {

class Storage {
 public:
  virtual ~Storage() = default;
  // A missing, unreadable or oversized file reads as an empty INI / no text.
  virtual Ini read_ini(const std::string& name) const = 0;
  // Every write goes to a temporary file that is then renamed over the old one.
  virtual bool write_ini(const std::string& name, const Ini& ini) = 0;
  virtual std::optional<std::string> read_text(const std::string& name) const = 0;
  virtual bool write_text(const std::string& name, const std::string& text) = 0;
  virtual bool exists(const std::string& name) const = 0;
  virtual bool remove(const std::string& name) = 0;
  virtual std::vector<std::string> list() const = 0;
};

// Storage in a folder of the file system.
//
// A write is durable and atomic: the bytes go to a temporary file created exclusively in the same
// folder under a name no other write uses (so two running copies never share one), the file is synced,
// renamed over the old one and the folder is synced. If anything fails the temporary file is removed
// and the old file stays as it was. Files bigger than kMaxFileBytes are not read: no save file comes
// near it, so a larger one is damaged and reads as missing.
class FolderStorage : public Storage {
 public:
  static constexpr size_t kMaxFileBytes = 64 * 1024;

  // Creates the folder if needed and removes temporary files left by copies that are no longer running.
  explicit FolderStorage(std::string dir);
  Ini read_ini(const std::string& name) const override;
  bool write_ini(const std::string& name, const Ini& ini) override;
  std::optional<std::string> read_text(const std::string& name) const override;
  bool write_text(const std::string& name, const std::string& text) override;
  bool exists(const std::string& name) const override;
  bool remove(const std::string& name) override;
  std::vector<std::string> list() const override;
  const std::string& dir() const { return dir_; }

  // Whether a file name is one of this storage's temporary files.
  static bool is_temporary(const std::string& name);

 private:
  std::string path(const std::string& name) const;
  bool write_whole(const std::string& name, const std::string& bytes);
  void remove_leftovers();
  std::string dir_;
};

// Reads a whole file; nullopt when it cannot be read or is longer than `limit` bytes.
std::optional<std::string> read_file(const std::string& path, size_t limit = static_cast<size_t>(-1));

// A process that passes a file-size limit is sent SIGXFSZ, which ends it by default; ignored, the
// write fails with EFBIG as on a full disk, and the save keeps its old file. Called at start-up.
void ignore_file_size_signal();

}  // namespace qm
