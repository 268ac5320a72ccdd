# The browser build's libraries: SDL2, SDL2_image, SDL2_mixer, SDL2_ttf, FreeType and libplist,
# built for the browser by scripts/web into VARDELUNE_WEB_PREFIX. They take the names the
# desktop build gets from pkg-config, so the engine links them the same way. Linked by path:
# a bare -lSDL2_mixer would make emcc reach for its own port.

set(VARDELUNE_WEB_PREFIX "${CMAKE_BINARY_DIR}/deps/prefix" CACHE PATH
    "Where scripts/web installed the browser builds of the libraries")

set(_web_lib ${VARDELUNE_WEB_PREFIX}/lib)
foreach(_file libSDL2.a libSDL2_image.a libSDL2_mixer.a libSDL2_ttf.a libfreetype.a
              libplist-2.0.a)
  if(NOT EXISTS ${_web_lib}/${_file})
    message(FATAL_ERROR "No ${_web_lib}/${_file}: scripts/web builds the libraries first")
  endif()
endforeach()

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${VARDELUNE_WEB_PREFIX}/include/SDL2;${VARDELUNE_WEB_PREFIX}/include"
  INTERFACE_LINK_LIBRARIES
    "${_web_lib}/libSDL2_mixer.a;${_web_lib}/libSDL2_image.a;${_web_lib}/libSDL2_ttf.a;${_web_lib}/libfreetype.a;${_web_lib}/libSDL2.a")

add_library(PkgConfig::PLIST INTERFACE IMPORTED)
set_target_properties(PkgConfig::PLIST PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${VARDELUNE_WEB_PREFIX}/include"
  INTERFACE_LINK_LIBRARIES "${_web_lib}/libplist-2.0.a")
