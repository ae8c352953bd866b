// The app's private save folder.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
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
  // Moves a file to another name in the folder, replacing nothing that is there (a copy, by default).
  virtual bool keep_aside(const std::string& name, const std::string& aside) {
    if (exists(aside)) return false;
    auto text = read_text(name);
    return text && write_text(aside, *text) && remove(name);
  }
};

// Storage in a folder of the file system.
//
// A write is durable and atomic: the bytes go to a temporary file created exclusively in the same
// folder under a name no other write uses (so two running copies never share one), the file is synced,
// renamed over the old one and the folder is synced. If anything fails the temporary file is removed
// and the old file stays as it was. Files bigger than kMaxFileBytes are not read: no save file comes
// near it, so a larger one is damaged and reads as missing. Only regular files are read, written over
// or deleted; no call can throw or block on what stands in a save's place.
class FolderStorage : public Storage {
 public:
  static constexpr size_t kMaxFileBytes = 64 * 1024;

  // Creates the folder if needed and removes temporary files left by copies that are no longer running.
  // An empty name, or a folder that cannot be made, keeps nothing: every read finds nothing and every
  // write fails.
  explicit FolderStorage(std::string dir);
  ~FolderStorage() override;
  FolderStorage(const FolderStorage&) = delete;
  FolderStorage& operator=(const FolderStorage&) = delete;
  static constexpr const char* kLockFile = "quillomo.lock";
  bool usable() const { return ok_; }
  // Whether saves can be written into the folder at all.
  bool writable() const;
  // Takes the folder for this copy of the game: an advisory lock on a lock file in it, held until the
  // storage is gone or the process ends, however it ends.
  enum class Lock { taken, held_elsewhere, unavailable };
  Lock lock();
  // After `held_elsewhere`: the process id the holding copy wrote in the lock file (0 when none).
  int holder() const { return holder_; }
  Ini read_ini(const std::string& name) const override;
  bool write_ini(const std::string& name, const Ini& ini) override;
  std::optional<std::string> read_text(const std::string& name) const override;
  bool write_text(const std::string& name, const std::string& text) override;
  bool exists(const std::string& name) const override;
  bool remove(const std::string& name) override;
  std::vector<std::string> list() const override;
  // A rename, so even a file too large to read is kept whole.
  bool keep_aside(const std::string& name, const std::string& aside) override;
  const std::string& dir() const { return dir_; }

  // Whether a file name is one of this storage's temporary files.
  static bool is_temporary(const std::string& name);

 private:
  // What stands under a name: a file (or a link to one), nothing (or a dangling link), or anything else
  // (a folder, a pipe, a device, a link loop), which the storage never opens, replaces or removes.
  enum class Kind { missing, dangling, regular, other };
  Kind kind_of(const std::string& name) const;
  std::vector<std::string> entries() const;
  std::string path(const std::string& name) const;
  bool write_whole(const std::string& name, const std::string& bytes);
  void remove_leftovers();
  std::string dir_;
  bool ok_ = false;
  int lock_fd_ = -1;
  int holder_ = 0;
  // Files this run could not delete: they read as gone, so a saved round is not offered twice.
  std::set<std::string> forgotten_;
};

// Whether a regular file (or a link to one) stands at `path`: anything else (a named pipe, a device, a
// folder) is not opened, since opening or reading it could block or never end.
bool regular_file(const std::string& path);

// Reads a whole regular file; nullopt when it cannot be read, is longer than `limit` bytes, or is not a
// regular file (a folder, a named pipe, a device): those are never opened for blocking reads.
std::optional<std::string> read_file(const std::string& path, size_t limit = static_cast<size_t>(-1));

// A process that passes a file-size limit is sent SIGXFSZ, which ends it by default; ignored, the
// write fails with EFBIG as on a full disk, and the save keeps its old file. Called at start-up.
void ignore_file_size_signal();

}  // namespace qm
