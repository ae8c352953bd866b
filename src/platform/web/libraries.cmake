# The libraries of the web build: SDL2, SDL2_ttf, SDL2_image and Box2D built to WebAssembly by
# tools/web-deps.sh into QUILLOMO_WEB_PREFIX, found there and nowhere else.
set(QUILLOMO_WEB_PREFIX "$ENV{HOME}/.cache/quillomo-web/prefix" CACHE PATH "Where tools/web-deps.sh installed")
list(APPEND CMAKE_FIND_ROOT_PATH "${QUILLOMO_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${QUILLOMO_WEB_PREFIX}")

# Emscripten's own SDL2 package names its download-only port: each package is named by its folder.
foreach(_pkg SDL2 SDL2_ttf SDL2_image box2d freetype PNG ZLIB)
  if(EXISTS "${QUILLOMO_WEB_PREFIX}/lib/cmake/${_pkg}")
    set(${_pkg}_DIR "${QUILLOMO_WEB_PREFIX}/lib/cmake/${_pkg}" CACHE PATH "" FORCE)
  endif()
endforeach()
set(ZLIB_ROOT "${QUILLOMO_WEB_PREFIX}")
set(PNG_ROOT "${QUILLOMO_WEB_PREFIX}")
find_package(SDL2 REQUIRED CONFIG)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 INTERFACE IMPORTED)
  target_link_libraries(SDL2::SDL2 INTERFACE SDL2::SDL2-static)
endif()
# Under the names the desktop's pkg-config gives them.
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
add_library(PkgConfig::SDL2_TTF INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2_TTF INTERFACE SDL2_ttf::SDL2_ttf-static)
add_library(PkgConfig::SDL2_IMAGE INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2_IMAGE INTERFACE SDL2_image::SDL2_image-static)
find_package(box2d REQUIRED CONFIG)

# The JSON library is headers only: the machine's own copy serves, and none of the rest of /usr/include.
set(_web_include "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${_web_include}")
if(NOT EXISTS "${_web_include}/nlohmann")
  file(CREATE_LINK /usr/include/nlohmann "${_web_include}/nlohmann" SYMBOLIC)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${_web_include}")

# The build's own tools (the dictionary counter) run under node with the real file system. The emulator
# emcmake names passes node a flag that current versions refuse.
set(CMAKE_CROSSCOMPILING_EMULATOR node)
# The program is one file: node would fetch() a separate .wasm by URL, which fails for a path.
add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:NAME>,count_words>:-sNODERAWFS=1;-sSINGLE_FILE=1>")

# The floating-point to_chars and from_chars that the web compiler's C++ library lacks.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/web/charconv_fallback.h>")
