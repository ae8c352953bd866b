// The app's private save folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ini.h"

namespace qm {

class Storage {
 public:
  virtual ~Storage() = default;
  // A missing or unreadable file reads as an empty INI / no text.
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
class FolderStorage : public Storage {
 public:
  explicit FolderStorage(std::string dir);
  Ini read_ini(const std::string& name) const override;
  bool write_ini(const std::string& name, const Ini& ini) override;
  std::optional<std::string> read_text(const std::string& name) const override;
  bool write_text(const std::string& name, const std::string& text) override;
  bool exists(const std::string& name) const override;
  bool remove(const std::string& name) override;
  std::vector<std::string> list() const override;
  const std::string& dir() const { return dir_; }

 private:
  std::string path(const std::string& name) const;
  bool write_whole(const std::string& name, const std::string& bytes);
  std::string dir_;
};

// Reads a whole file; nullopt when it cannot be read.
std::optional<std::string> read_file(const std::string& path);

}  // namespace qm
