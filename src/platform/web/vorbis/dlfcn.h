// The sound backend looks for the desktop's ALSA library to quiet its probing; a page has no libraries to
// load (and Emscripten's dlopen stops the program when dynamic linking is not built in), so in the web
// build that lookup finds nothing.
#pragma once

#define RTLD_NOW 2
#define RTLD_LOCAL 0

inline void* dlopen(const char*, int) { return nullptr; }
inline void* dlsym(void*, const char*) { return nullptr; }
