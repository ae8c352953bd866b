#include "platform/storage.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace qm {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kTempSuffix = ".tmp";

// Save files are plain names inside the save folder; anything that could leave it is refused.
bool plain_name(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

bool ends_with(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// Temporary files are named "NAME.PID-N.tmp": the writing process and its own count, so no two writes,
// in one process or in two, ever open the same file.
std::string temp_name(const std::string& name, unsigned long seq) {
  return name + "." + std::to_string(static_cast<long>(getpid())) + "-" + std::to_string(seq) +
         std::string(kTempSuffix);
}

// The process id in a temporary file's name, or 0 when it has none (files of older versions).
long temp_owner(std::string_view name) {
  name.remove_suffix(kTempSuffix.size());
  size_t dash = name.rfind('-');
  size_t dot = name.rfind('.', dash == std::string_view::npos ? 0 : dash);
  if (dash == std::string_view::npos || dot == std::string_view::npos || dot >= dash) return 0;
  long pid = 0;
  auto [end, ec] = std::from_chars(name.data() + dot + 1, name.data() + dash, pid);
  return ec == std::errc() && end == name.data() + dash ? pid : 0;
}

bool process_running(long pid) {
  if (pid <= 0 || pid == static_cast<long>(getpid())) return false;
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool write_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool sync_fd(int fd) {
  while (::fsync(fd) != 0)
    if (errno != EINTR) return false;
  return true;
}

// The rename is only durable once the folder's entry is on disk too.
void sync_folder(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  sync_fd(fd);
  ::close(fd);
}

std::atomic<unsigned long> write_count{0};
}  // namespace

std::optional<std::string> read_file(const std::string& path, size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string out;
  char buf[16384];
  while (in) {
    in.read(buf, sizeof buf);
    size_t got = static_cast<size_t>(in.gcount());
    if (got > limit - out.size()) return std::nullopt;
    out.append(buf, got);
  }
  if (in.bad()) return std::nullopt;
  return out;
}

void ignore_file_size_signal() { ::signal(SIGXFSZ, SIG_IGN); }

FolderStorage::FolderStorage(std::string dir) : dir_(std::move(dir)) {
  std::error_code ec;
  fs::create_directories(dir_, ec);
  remove_leftovers();
}

bool FolderStorage::is_temporary(const std::string& name) { return ends_with(name, kTempSuffix); }

void FolderStorage::remove_leftovers() {
  std::error_code ec;
  std::vector<fs::path> stale;
  for (const auto& e : fs::directory_iterator(dir_, ec)) {
    std::string n = e.path().filename().string();
    // A copy that is still running may be between its write and its rename: its file stays.
    if (is_temporary(n) && !process_running(temp_owner(n))) stale.push_back(e.path());
  }
  for (const auto& p : stale) fs::remove(p, ec);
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
  return read_file(path(name), kMaxFileBytes);
}

bool FolderStorage::write_text(const std::string& name, const std::string& text) {
  return write_whole(name, text);
}

bool FolderStorage::write_whole(const std::string& name, const std::string& bytes) {
  if (!plain_name(name) || is_temporary(name)) return false;
  const std::string final_path = path(name);
  std::string tmp;
  int fd = -1;
  // O_EXCL: a file of that name left by an earlier process with the same id is never reused.
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    tmp = path(temp_name(name, write_count.fetch_add(1)));
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST && errno != EINTR) return false;
  }
  if (fd < 0) return false;
  bool ok = write_all(fd, bytes) && sync_fd(fd);
  ok = ::close(fd) == 0 && ok;
  if (ok && std::rename(tmp.c_str(), final_path.c_str()) == 0) {
    sync_folder(dir_);
    return true;
  }
  ::unlink(tmp.c_str());
  return false;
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
      if (!is_temporary(n)) out.push_back(n);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace qm
