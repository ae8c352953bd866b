#include "platform/storage.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qm {

namespace fs = std::filesystem;

namespace {
// Save files are plain names inside the save folder; anything that could leave it is refused.
bool plain_name(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}
}  // namespace

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

FolderStorage::FolderStorage(std::string dir) : dir_(std::move(dir)) {
  std::error_code ec;
  fs::create_directories(dir_, ec);
}

std::string FolderStorage::path(const std::string& name) const { return (fs::path(dir_) / name).string(); }

Ini FolderStorage::read_ini(const std::string& name) const {
  auto text = read_text(name);
  return text ? Ini::parse(*text) : Ini{};
}

bool FolderStorage::write_ini(const std::string& name, const Ini& ini) {
  return write_whole(name, ini.serialise());
}

std::optional<std::string> FolderStorage::read_text(const std::string& name) const {
  if (!plain_name(name)) return std::nullopt;
  return read_file(path(name));
}

bool FolderStorage::write_text(const std::string& name, const std::string& text) {
  return write_whole(name, text);
}

bool FolderStorage::write_whole(const std::string& name, const std::string& bytes) {
  if (!plain_name(name)) return false;
  std::string final_path = path(name);
  std::string tmp = final_path + ".tmp";
  {
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
      std::remove(tmp.c_str());
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, final_path, ec);
  if (ec) {
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

bool FolderStorage::exists(const std::string& name) const {
  std::error_code ec;
  return plain_name(name) && fs::is_regular_file(path(name), ec);
}

bool FolderStorage::remove(const std::string& name) {
  std::error_code ec;
  return plain_name(name) && fs::remove(path(name), ec);
}

std::vector<std::string> FolderStorage::list() const {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir_, ec)) {
    if (e.is_regular_file()) {
      std::string n = e.path().filename().string();
      if (n.size() < 4 || n.substr(n.size() - 4) != ".tmp") out.push_back(n);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace qm
