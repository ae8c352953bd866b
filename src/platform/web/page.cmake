# The game's page: quillomo.js and quillomo.wasm, the assets packed into quillomo.data, index.html.
add_executable(quillomo_web src/app/web_main.cpp src/platform/web/web_window.cpp src/platform/web/web_storage.cpp
                            src/platform/sdl/desktop_device.cpp
                            src/sim/screen_state.cpp)
# Sound: the desktop's OpenAL backend on Emscripten's OpenAL (Web Audio), its Ogg files decoded by
# libvorbisfile behind the few libsndfile calls it makes.
add_library(quillomo_web_audio STATIC src/platform/sdl/openal_audio.cpp src/platform/sdl/sound/sound_file.cpp
                                      src/platform/web/vorbis/vorbis_sndfile.cpp)
target_include_directories(quillomo_web_audio PUBLIC src/platform/web/vorbis PRIVATE "${QUILLOMO_WEB_PREFIX}/include")
target_link_libraries(quillomo_web_audio PUBLIC quillomo_core
  "${QUILLOMO_WEB_PREFIX}/lib/libvorbisfile.a" "${QUILLOMO_WEB_PREFIX}/lib/libvorbis.a" "${QUILLOMO_WEB_PREFIX}/lib/libogg.a")
target_link_libraries(quillomo_web PRIVATE quillomo_web_audio)
set_target_properties(quillomo_web PROPERTIES OUTPUT_NAME quillomo SUFFIX ".js")
target_link_libraries(quillomo_web PRIVATE quillomo_render_sdl nlohmann_json::nlohmann_json)
set(_web_dir "${CMAKE_CURRENT_SOURCE_DIR}/src/platform/web")
target_link_options(quillomo_web PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
  # htons and ntohs: the socket calls of the network check need them, and this Emscripten forgets to link them.
  -sEXPORTED_FUNCTIONS=_main,_quillomo_test_state,_htons,_ntohs -sEXPORTED_RUNTIME_METHODS=UTF8ToString
  -lidbfs.js -lopenal --pre-js "${_web_dir}/pre.js"
  # The tools' own sources and the licences stay out of the download.
  --preload-file "${QUILLOMO_ASSETS_DIR}@/assets" --exclude-file "*.svg")
set_property(TARGET quillomo_web APPEND PROPERTY LINK_DEPENDS "${_web_dir}/pre.js")
add_custom_command(TARGET quillomo_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy "${_web_dir}/index.html" "$<TARGET_FILE_DIR:quillomo_web>/index.html")
