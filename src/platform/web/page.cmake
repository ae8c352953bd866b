# The game's page: quillomo.js and quillomo.wasm, the assets packed into quillomo.data, and from them
# the deploy folder make_site.py writes (the files under names with their checksums, index.html, the
# service worker, the app's manifest and icons). Two links of the same objects: the page a player gets
# (quillomo_web, its folder site/), and the browser test's page (quillomo_web_test, linked in test-page/,
# its folder test-site/), which adds the hook the test reads the game by.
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

function(quillomo_web_page target out_dir site_dir exports)
  add_executable(${target} $<TARGET_OBJECTS:quillomo_web_objects> ${ARGN})
  target_link_libraries(${target} PRIVATE ${_web_libraries})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME quillomo SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${out_dir}")
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
    # htons and ntohs: the socket calls of the network check need them, and this Emscripten forgets to link them.
    -sEXPORTED_FUNCTIONS=_main,_htons,_ntohs,_quillomo_page_event${exports} -sEXPORTED_RUNTIME_METHODS=UTF8ToString
    -lidbfs.js -lopenal --pre-js "${_web_dir}/pre.js"
    # The tools' own sources and the licences stay out of the download, and so does the meanings file,
    # which the page fetches beside it the first time a meaning is asked for
    # (CMake would merge two bare --exclude-file options into one.)
    "SHELL:--preload-file ${QUILLOMO_ASSETS_DIR}@/assets" "SHELL:--exclude-file *.svg"
    "SHELL:--exclude-file */meanings.dat")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${_web_dir}/pre.js" "${_web_dir}/index.html"
               "${_web_dir}/sw.js" "${_web_dir}/manifest.webmanifest" "${_web_dir}/make_site.py")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy "${QUILLOMO_ASSETS_DIR}/meanings.dat" "${out_dir}/meanings.dat"
    COMMAND python3 "${_web_dir}/make_site.py" "${out_dir}" "${_web_dir}" "${site_dir}")
endfunction()

quillomo_web_page(quillomo_web "${CMAKE_CURRENT_BINARY_DIR}" "${CMAKE_CURRENT_BINARY_DIR}/site" "")
quillomo_web_page(quillomo_web_test "${CMAKE_CURRENT_BINARY_DIR}/test-page" "${CMAKE_CURRENT_BINARY_DIR}/test-site"
                  ",_quillomo_test_state"
                  src/app/web_test_hook.cpp src/sim/page_state.cpp src/sim/screen_state.cpp
                  src/sim/fields_json.cpp)
