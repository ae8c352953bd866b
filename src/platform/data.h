// Data helpers: the text form of a string-keyed map (the dictionary's file format) and Base64.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qm {

using StringMap = std::unordered_map<std::string, std::string>;

// The text form of a string-keyed map:
//   entries separated by ';', each "KEY" (empty value) or "KEY:VALUE";
//   in keys and values '%', ';', ':', '"', CR and LF stand as %25, %3B, %3A, %22, %0D, %0A.
// The empty text is the empty map. Entries are written sorted by key, so the text is stable.
std::string map_serialise(const StringMap& map);
// Reads entries into `map` (adding to what it holds). Damaged escapes are kept literally; empty
// entries are skipped. Returns the number of entries read.
size_t map_deserialise(std::string_view text, StringMap& map);

// Standard alphabet, with '=' padding, no line breaks.
std::string base64_encode(std::string_view bytes);
// Decoding stops at the first character that is not Base64 (or at '='); `ok` tells whether the whole
// text was well formed.
std::string base64_decode(std::string_view text, bool* ok = nullptr);

}  // namespace qm
