// The window program's command line: where the assets are, or the usage text.
#pragma once

#include <optional>
#include <string>

namespace qm {

struct WindowOptions {
  std::string assets_dir;
  bool help = false;     // --help: print the usage and open nothing
  bool version = false;  // --version: print the game's version and open nothing
};

// Reads the arguments after the program's name; nullopt and `error` (one line) on anything it does not
// know, including a bare folder name.
std::optional<WindowOptions> parse_window_options(int argc, char** argv, const std::string& default_assets,
                                                  std::string* error);
// What --help prints.
std::string window_usage();
// What a second copy of the game on the same save folder says before it stops.
inline constexpr const char* kAlreadyRunning = "Quillomo is already running";
// The one line printed when there is no display to open the window on.
std::string no_display_message();

}  // namespace qm
