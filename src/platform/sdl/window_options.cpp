/*
 * Turns the window program's command line into options and supplies the fixed texts shown for
 * usage and for a missing display. Arguments are taken left to right, and the first --help,
 * --version or mistake ends the parse with the rest unread. Nothing here prints or exits: the
 * caller gets the options, the text or the error and acts on it.
 */
#include "platform/sdl/window_options.h"

namespace qm {

// `error` must point to a string: it is written without a null check on failure, and left
// untouched on success.
std::optional<WindowOptions> parse_window_options(int argc, char** argv, const std::string& default_assets,
                                                  std::string* error) {
  WindowOptions o;
  o.assets_dir = default_assets;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help") {
      // Returning at once means "--help --bogus" succeeds, while "--bogus --help" fails on its
      // first word.
      o.help = true;
      return o;
    }
    if (a == "--version") {
      o.version = true;
      return o;
    }
    if (a == "--assets") {
      // The bound is tested first, so argv[i + 1] is read only when it is a real argument.
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        *error = "missing folder after --assets";
        return std::nullopt;
      }
      // Consumes the folder too, so the loop's own step moves past it; a repeated --assets
      // replaces the earlier folder.
      o.assets_dir = argv[++i];
      continue;
    }
    // The assets folder used to be the first bare argument; say how it is given now.
    *error = a.rfind("-", 0) == 0 ? "unknown option " + a + " (see quillomo --help)"
                                  : "unexpected argument " + a + " (the assets folder is --assets DIR)";
    return std::nullopt;
  }
  return o;
}

std::string window_usage() {
  return "usage: quillomo [--assets DIR] [--help] [--version]\n"
         "\n"
         "Plays Quillomo in a window.\n"
         "\n"
         "options:\n"
         "  --assets DIR  where the images, sounds, fonts and dictionary are read from (the installed\n"
         "                game's, or the build's when run from its build folder)\n"
         "  --help        print this text\n"
         "  --version     print the game's version\n"
         "\n"
         "in the window:\n"
         "  mouse / touch  tap tiles to spell, drag a selected tile onto another, tick submits, cross "
         "clears\n"
         "  Backspace      back: closes a pop-up, pauses or resumes a round, leaves a screen\n"
         "  Space          drops a row (in a round)\n"
         "  Left / Right   shop tabs\n"
         "\n"
         "It needs a display (X11 or Wayland); SDL_VIDEODRIVER picks SDL's video driver by name.\n"
         "Without a display, quillomo-sim runs the same game headless: see quillomo-sim --help.\n";
}

std::string no_display_message() {
  return "quillomo: no display to open a window on; quillomo-sim runs the game headless (quillomo-sim "
         "--help)";
}

}  // namespace qm
