// The simulator's command line and its usage text.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "platform/asset_folder.h"
#include "platform/sdl/system/base_path.h"
#include "sim/command_text.h"
#include "sim/simulator.h"

namespace qm {

using namespace sim_text;

// Reads options from left to right, so a repeated one takes its last value. On failure it returns
// std::nullopt with the reason in *error, which must be empty on entry because --seed tests it.
std::optional<SimOptions> parse_sim_options(int argc, char** argv, std::string* error) {
  SimOptions o;
  // Set before the loop so that --assets can replace it.
  o.assets_dir = pick_assets_dir(program_folder());
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument and moves i past it, so the loop doesn't read it as an option.
    // Whatever follows is taken, even another option: "--save-dir --render" names a folder
    // "--render".
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) {
        *error = "missing value for " + a;
        return false;
      }
      *out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--seed") {
      long n;
      if (!value(&v) || !parse_int(v, &n) || n < 0) {
        // A missing value has already set its own message, which this must not overwrite.
        if (error->empty()) *error = "bad --seed";
        return std::nullopt;
      }
      o.seed = static_cast<uint64_t>(n);
    } else if (a == "--size") {
      if (!value(&v)) return std::nullopt;
      // The test for npos must come before the two substr calls: npos + 1 wraps to 0, so a plain
      // "360" would otherwise be read as both width and height. "360x640" splits into 360 and 640,
      // while "360x640x2" fails because "640x2" is no number.
      size_t xpos = v.find('x');
      long w, h;
      if (xpos == std::string::npos || !parse_int(v.substr(0, xpos), &w) ||
          !parse_int(v.substr(xpos + 1), &h) || w < 32 || h < 32 || w > 8192 || h > 8192) {
        *error = "bad --size (WxH, 32 to 8192)";
        return std::nullopt;
      }
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else if (a == "--os") {
      if (!value(&v)) return std::nullopt;
      if (v == "desktop")
        o.os = OsKind::desktop;
      else if (v == "android")
        o.os = OsKind::android;
      else if (v == "ios")
        o.os = OsKind::ios;
      else {
        *error = "bad --os (desktop, android or ios)";
        return std::nullopt;
      }
    } else if (a == "--save-dir") {
      if (!value(&o.save_dir)) return std::nullopt;
    } else if (a == "--assets") {
      if (!value(&o.assets_dir)) return std::nullopt;
    } else if (a == "--render") {
      o.render = true;
    } else if (a == "--help") {
      o.help = true;
      // Returns at once, so mistakes after --help go unreported; one before it still fails.
      return o;
    } else if (a == "--version") {
      o.version = true;
      return o;
    } else {
      *error = "unknown option " + a;
      return std::nullopt;
    }
  }
  return o;
}

std::string sim_usage() {
  std::string out =
      "usage: quillomo-sim [--seed N] [--size WxH] [--os desktop|android|ios] [--save-dir DIR] [--assets "
      "DIR]\n"
      "                    [--render] [--help] [--version]\n"
      "\n"
      "Runs the game headless, one command per line on standard input, one JSON line back for each.\n"
      "\n"
      "options:\n"
      "  --seed N          seed of the game's random generators, the rules' and the looks' (1)\n"
      "  --size WxH        screen size in pixels, 32 to 8192 (360x640)\n"
      "  --os KIND         the system the game sees: desktop, android or ios (desktop)\n"
      "  --save-dir DIR    the save folder (a new temporary folder)\n"
      "  --assets DIR      where the images, sounds, fonts and dictionary are read from (the installed\n"
      "                    game's, or the build's when run from its build folder)\n"
      "  --render          draw every frame with SDL's software renderer, so that screenshot works\n"
      "  --help            print this text\n"
      "  --version         print the game's version\n"
      "\n"
      "commands:\n";
  // The longest usage sets the column where the descriptions start. That is the 31 characters of
  // the key command, so "quit" is followed by 31 + 2 - 4 = 29 spaces.
  size_t width = 0;
  for (const auto& c : Simulator::commands()) width = std::max(width, std::strlen(c.usage));
  for (const auto& c : Simulator::commands())
    out += "  " + std::string(c.usage) + std::string(width + 2 - std::strlen(c.usage), ' ') + c.does + "\n";
  out += "\nBlank lines and lines starting with # get no answer; end of input ends the simulator.\n";
  return out;
}

}  // namespace qm
