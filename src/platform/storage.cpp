#include "platform/storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>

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
  // Non-blocking, so that a named pipe or a device in a file's place cannot hold the open; then only a
  // regular file of at most `limit` bytes is read.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      static_cast<unsigned long long>(st.st_size) > limit) {
    ::close(fd);
    return std::nullopt;
  }
  std::string out;
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[16384];
  bool ok = true;
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same limit.
    if (static_cast<size_t>(n) > limit - out.size()) {
      ok = false;
      break;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return out;
}

bool regular_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void ignore_file_size_signal() { ::signal(SIGXFSZ, SIG_IGN); }

FolderStorage::FolderStorage(std::string dir) : dir_(std::move(dir)) {
  // No folder, or one that cannot be made, keeps nothing: the game never falls back to the current
  // folder, which may be anywhere.
  if (dir_.empty()) return;
  std::error_code ec;
  fs::create_directories(dir_, ec);
  struct stat st {};
  ok_ = ::stat(dir_.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  if (ok_) remove_leftovers();
}

bool FolderStorage::is_temporary(const std::string& name) { return ends_with(name, kTempSuffix); }

FolderStorage::~FolderStorage() {
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

FolderStorage::Lock FolderStorage::lock() {
  if (lock_fd_ >= 0) return Lock::taken;
  if (!ok_) return Lock::unavailable;
  const std::string p = path(kLockFile);
  int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW, 0644);
  // A folder the lock file cannot be made in cannot be saved to either: nothing to guard.
  if (fd < 0) return Lock::unavailable;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool busy = errno == EWOULDBLOCK;
    // The copy holding the folder wrote its process id in the file, so this one can ask it forward.
    char text[24] = {};
    const ssize_t n = busy ? ::pread(fd, text, sizeof text - 1, 0) : 0;
    long pid = 0;
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9' && pid < (1L << 30); ++i)
      pid = pid * 10 + (text[i] - '0');
    holder_ = static_cast<int>(pid);
    ::close(fd);
    return busy ? Lock::held_elsewhere : Lock::unavailable;
  }
  lock_fd_ = fd;
  const std::string me = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, me.data(), me.size(), 0) != static_cast<ssize_t>(me.size()))
    std::fprintf(stderr, "quillomo: could not note this copy in %s\n", p.c_str());
  return Lock::taken;
}

bool FolderStorage::writable() const { return ok_ && ::access(dir_.c_str(), W_OK | X_OK) == 0; }

std::vector<std::string> FolderStorage::entries() const {
  // Read with the C library, which reports errors by value: a folder that changes or breaks while it
  // is read ends the listing, it never throws.
  std::vector<std::string> out;
  if (!ok_) return out;
  DIR* d = ::opendir(dir_.c_str());
  if (!d) return out;
  while (const dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") out.push_back(std::move(n));
  }
  ::closedir(d);
  return out;
}

FolderStorage::Kind FolderStorage::kind_of(const std::string& name) const {
  struct stat st {};
  const std::string p = path(name);
  if (::lstat(p.c_str(), &st) != 0) return errno == ENOENT ? Kind::missing : Kind::other;
  if (S_ISREG(st.st_mode)) return Kind::regular;
  if (!S_ISLNK(st.st_mode)) return Kind::other;
  // A link: what it leads to. A dangling one is as good as missing; a loop is damage.
  if (::stat(p.c_str(), &st) != 0) return errno == ENOENT ? Kind::dangling : Kind::other;
  return S_ISREG(st.st_mode) ? Kind::regular : Kind::other;
}

void FolderStorage::remove_leftovers() {
  for (const std::string& n : entries()) {
    // A copy that is still running may be between its write and its rename: its file stays.
    if (is_temporary(n) && !process_running(temp_owner(n)) && kind_of(n) == Kind::regular)
      ::unlink(path(n).c_str());
  }
}

std::string FolderStorage::path(const std::string& name) const { return dir_ + "/" + name; }

Ini FolderStorage::read_ini(const std::string& name) const {
  auto text = read_text(name);
  return text ? Ini::parse(*text) : Ini{};
}

bool FolderStorage::write_ini(const std::string& name, const Ini& ini) {
  return write_whole(name, ini.serialise());
}

std::optional<std::string> FolderStorage::read_text(const std::string& name) const {
  if (!ok_ || !plain_name(name) || forgotten_.count(name)) return std::nullopt;
  return read_file(path(name), kMaxFileBytes);
}

bool FolderStorage::write_text(const std::string& name, const std::string& text) {
  return write_whole(name, text);
}

bool FolderStorage::write_whole(const std::string& name, const std::string& bytes) {
  if (!ok_ || !plain_name(name) || is_temporary(name)) return false;
  // Only a file, or nothing, is replaced: a folder, a pipe or a device in a save's place is left alone.
  const Kind before = kind_of(name);
  if (before == Kind::other) return false;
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
    forgotten_.erase(name);
    return true;
  }
  ::unlink(tmp.c_str());
  return false;
}

bool FolderStorage::exists(const std::string& name) const {
  return ok_ && plain_name(name) && !forgotten_.count(name) && kind_of(name) == Kind::regular;
}

bool FolderStorage::remove(const std::string& name) {
  if (!ok_ || !plain_name(name)) return false;
  const Kind k = kind_of(name);
  if (k == Kind::missing) return false;
  if (k == Kind::other) return false;  // not a save file: left alone
  if (::unlink(path(name).c_str()) == 0) {
    forgotten_.erase(name);
    return true;
  }
  // It stays on disk (a read-only folder): from now on this run treats it as gone, so a saved round
  // is still continued only once.
  if (errno != ENOENT) forgotten_.insert(name);
  return false;
}

bool FolderStorage::keep_aside(const std::string& name, const std::string& aside) {
  if (!ok_ || !plain_name(name) || !plain_name(aside) || is_temporary(aside)) return false;
  if (kind_of(name) != Kind::regular || kind_of(aside) != Kind::missing) return false;
  if (std::rename(path(name).c_str(), path(aside).c_str()) != 0) return false;
  sync_folder(dir_);
  return true;
}

std::vector<std::string> FolderStorage::list() const {
  std::vector<std::string> out;
  for (std::string& n : entries())
    if (!is_temporary(n) && kind_of(n) == Kind::regular) out.push_back(std::move(n));
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace qm
