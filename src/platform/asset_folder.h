// Where the game's assets live when no --assets is given, and the one line said when they are not there.
//
// An installed game keeps them in <prefix>/share/quillomo beside <prefix>/bin; a build keeps a link to the
// source tree's folder as assets/ in the build folder. Both are found from the program's own folder, so a
// built or installed game can be moved, copied or packaged without a path compiled into it.
#pragma once

#include <string>

namespace qm {

// The first of the places above, seen from the folder that holds the program, that holds the game's
// data.ini; when none does, the installed place, so that the message names where the game looked.
std::string pick_assets_dir(const std::string& program_dir);

// "" when `dir` is a folder with the game's data.ini; else one line, "PROGRAM: ...", naming the folder.
std::string missing_assets_line(const std::string& program, const std::string& dir);

}  // namespace qm
