# The browser program (scripts/web), everything a web server hands out, in the build folder:
#   index.html          the page (src/main_web.html)
#   vardelune.js/.wasm  the game
#   vardelune.data      the fonts, texts and small files, packed; vardelune.data.js loads them
#   files/              the larger pictures and sounds, fetched when the game first opens them
# each beside its precompressed FILE.gz and FILE.br; and, for the tests, checks/platform_check.js (run by node) and checks/http_check.html.

set(VARDELUNE_WEB_ASSETS "" CACHE PATH
    "The assets folder of a desktop build (scripts/web passes the one it built)")
if(NOT IS_DIRECTORY "${VARDELUNE_WEB_ASSETS}/assets")
  message(FATAL_ERROR "VARDELUNE_WEB_ASSETS (${VARDELUNE_WEB_ASSETS}) holds no assets/: "
                      "scripts/web builds them with a desktop build first")
endif()

add_executable(vardelune_web ${CMAKE_SOURCE_DIR}/src/main_web.cpp)
target_link_libraries(vardelune_web PRIVATE vd_game)
set_target_properties(vardelune_web PROPERTIES OUTPUT_NAME vardelune SUFFIX ".js")
vardelune_warnings(vardelune_web)
target_link_options(vardelune_web PRIVATE
  -O2
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  # The packed assets and the save folder live in the page's file system; IDBFS keeps the saves.
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  "@${CMAKE_BINARY_DIR}/web-link-options.txt")
# SDL's sound resumes the page's audio with the first touch or key; the page's code reaches
# IDBFS itself. In a file of their own: the '$' of these names would not survive the escaping
# for Ninja and the shell.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/web-link-options.txt @ONLY
     CONTENT "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[$autoResumeAudioContext,$dynCall,$IDBFS]\n")
set_property(TARGET vardelune_web APPEND PROPERTY LINK_DEPENDS
             ${CMAKE_BINARY_DIR}/web-link-options.txt)

# The assets: what the game needs before it starts, packed into one file that the page downloads
# while the loading bar fills, and the larger pictures and sounds as files of their own.
file(GLOB_RECURSE _web_asset_files CONFIGURE_DEPENDS ${VARDELUNE_WEB_ASSETS}/assets/*)
file(GLOB_RECURSE _web_text_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp
     ${CMAKE_SOURCE_DIR}/src/*.h)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/vardelune.data ${CMAKE_BINARY_DIR}/vardelune.data.js
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/web/pack_site.py
          ${VARDELUNE_WEB_ASSETS} ${CMAKE_BINARY_DIR} ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py
          ${CMAKE_SOURCE_DIR}/src
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS ${_web_asset_files} ${_web_text_files} ${CMAKE_SOURCE_DIR}/cmake/web/pack_site.py
          ${CMAKE_SOURCE_DIR}/cmake/web/subset_font.py
  COMMENT "Packing the assets into vardelune.data and files/ (with the fonts' subsets)"
  VERBATIM)
add_custom_target(web_assets ALL
  DEPENDS ${CMAKE_BINARY_DIR}/vardelune.data ${CMAKE_BINARY_DIR}/vardelune.data.js)

configure_file(${CMAKE_SOURCE_DIR}/src/main_web.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)

# Every file of the site once more, precompressed, after any of them changed.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/site-compressed.stamp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/web/compress_site.py
          ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/site-compressed.stamp
  DEPENDS vardelune_web ${CMAKE_BINARY_DIR}/vardelune.data ${CMAKE_BINARY_DIR}/vardelune.data.js
          ${CMAKE_BINARY_DIR}/index.html $<TARGET_FILE:vardelune_web>
          ${CMAKE_SOURCE_DIR}/cmake/web/compress_site.py
  COMMENT "Precompressing the site"
  VERBATIM)
add_custom_target(web_site ALL DEPENDS ${CMAKE_BINARY_DIR}/site-compressed.stamp)

# The engine's number texts and random numbers in the browser's C++ library (run by node),
# against the table the desktop tests hold the desktop's library to.
add_executable(platform_check ${CMAKE_SOURCE_DIR}/tests/web/platform_check.cpp
                              ${CMAKE_SOURCE_DIR}/engine/platform/NumberText.cpp
                              ${CMAKE_SOURCE_DIR}/engine/platform/Random.cpp)
target_include_directories(platform_check PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(platform_check PRIVATE
                           VARDELUNE_HAVE_ARC4RANDOM=$<BOOL:${VARDELUNE_HAVE_ARC4RANDOM}>)
set_target_properties(platform_check PROPERTIES SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/checks)
target_link_options(platform_check PRIVATE -sENVIRONMENT=node)
vardelune_warnings(platform_check)

# The HTTP client through the page's fetch (checks/http_check.html, opened by the browser test).
add_executable(http_check ${CMAKE_SOURCE_DIR}/tests/web/http_check.cpp)
target_link_libraries(http_check PRIVATE engine)
set_target_properties(http_check PROPERTIES SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/checks)
target_link_options(http_check PRIVATE -sENVIRONMENT=web)
vardelune_warnings(http_check)
configure_file(${CMAKE_SOURCE_DIR}/tests/web/http_check.html
               ${CMAKE_BINARY_DIR}/checks/http_check.html COPYONLY)
