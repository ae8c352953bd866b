// A check of a TrueType / OpenType font file's structure, before it is handed to the font library
// (which reads tables lazily and takes a cut-short or edited file for a good one).
#pragma once

#include <string_view>

namespace qm {

// Whether the bytes are a whole sfnt font: a table directory whose every table lies inside the file and
// matches its checksum (the 'head' table's with its adjustment field left out, as the format says).
bool sfnt_whole(std::string_view bytes);

}  // namespace qm
