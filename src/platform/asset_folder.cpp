#include "platform/asset_folder.h"

#include <filesystem>
#include <system_error>

namespace qm {

namespace fs = std::filesystem;

namespace {

bool holds_data(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / "data.ini", ec);
}

}  // namespace

std::string pick_assets_dir(const std::string& program_dir) {
  const fs::path base = program_dir.empty() ? fs::path(".") : fs::path(program_dir);
  const fs::path installed = base / ".." / "share" / "quillomo";
  // The build folder's link sits beside the programs, and one level up from the tests' and tools'.
  for (const fs::path& dir : {installed, base / "assets", base / ".." / "assets"}) {
    if (holds_data(dir)) return dir.lexically_normal().string();
  }
  return installed.lexically_normal().string();
}

std::string missing_assets_line(const std::string& program, const std::string& dir) {
  if (holds_data(dir)) return "";
  return program + ": the game's data files are missing from " + dir +
         " (reinstall the game, or give their folder with --assets DIR)";
}

}  // namespace qm
