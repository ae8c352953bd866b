# The game's page: quillomo.js and quillomo.wasm, the assets packed into quillomo.data, index.html.
# Two links of the same objects: the page a player gets (quillomo_web, in the build folder), and the
# browser test's page (quillomo_web_test, in test-page/), which adds the hook the test reads the game by.
add_library(quillomo_web_objects OBJECT src/app/web_main.cpp src/platform/web/web_window.cpp
                                        src/platform/web/web_storage.cpp src/platform/web/web_fetch.cpp
                                        src/platform/sdl/desktop_device.cpp)
# Sound: the desktop's OpenAL backend on Emscripten's OpenAL (Web Audio), its Ogg files decoded by
# libvorbisfile behind the few libsndfile calls it makes.
add_library(quillomo_web_audio STATIC src/platform/sdl/openal_audio.cpp src/platform/sdl/sound/sound_file.cpp
                                      src/platform/web/vorbis/vorbis_sndfile.cpp)
target_include_directories(quillomo_web_audio PUBLIC src/platform/web/vorbis PRIVATE "${QUILLOMO_WEB_PREFIX}/include")
target_link_libraries(quillomo_web_audio PUBLIC quillomo_core
  "${QUILLOMO_WEB_PREFIX}/lib/libvorbisfile.a" "${QUILLOMO_WEB_PREFIX}/lib/libvorbis.a" "${QUILLOMO_WEB_PREFIX}/lib/libogg.a")
set(_web_libraries quillomo_web_audio quillomo_render_sdl nlohmann_json::nlohmann_json)
target_link_libraries(quillomo_web_objects PRIVATE ${_web_libraries})
set(_web_dir "${CMAKE_CURRENT_SOURCE_DIR}/src/platform/web")

function(quillomo_web_page target out_dir exports)
  add_executable(${target} $<TARGET_OBJECTS:quillomo_web_objects> ${ARGN})
  target_link_libraries(${target} PRIVATE ${_web_libraries})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME quillomo SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${out_dir}")
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
    # htons and ntohs: the socket calls of the network check need them, and this Emscripten forgets to link them.
    -sEXPORTED_FUNCTIONS=_main,_htons,_ntohs${exports} -sEXPORTED_RUNTIME_METHODS=UTF8ToString
    -lidbfs.js -lopenal --pre-js "${_web_dir}/pre.js"
    # The tools' own sources and the licences stay out of the download, and so does the meanings file,
    # which the page fetches beside it the first time a meaning is asked for
    # (CMake would merge two bare --exclude-file options into one.)
    "SHELL:--preload-file ${QUILLOMO_ASSETS_DIR}@/assets" "SHELL:--exclude-file *.svg"
    "SHELL:--exclude-file */meanings.dat")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${_web_dir}/pre.js")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy "${_web_dir}/index.html" "${out_dir}/index.html"
    COMMAND ${CMAKE_COMMAND} -E copy "${QUILLOMO_ASSETS_DIR}/meanings.dat" "${out_dir}/meanings.dat")
endfunction()

quillomo_web_page(quillomo_web "${CMAKE_CURRENT_BINARY_DIR}" "")
quillomo_web_page(quillomo_web_test "${CMAKE_CURRENT_BINARY_DIR}/test-page" ",_quillomo_test_state"
                  src/app/web_test_hook.cpp src/sim/screen_state.cpp)
