# What the packages and `cmake --install` add beside the programs and assets
# (cmake/DesktopInstall.cmake): the licences, in the places Debian looks for them.
#   share/doc/vardelune/copyright          component game: licences of what the game ships
#   share/doc/vardelune-rankd/copyright    component rankd: the same for the service

set(_vd_packaging ${CMAKE_CURRENT_LIST_DIR})

install(FILES ${_vd_packaging}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vardelune
        COMPONENT game)
install(FILES ${_vd_packaging}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vardelune-rankd COMPONENT rankd)

# AppStream metadata, for software centres: share/metainfo/org.vardelune.vardelune.metainfo.xml
# (component game). Its screenshots are the pictures of docs/gallery/ where the project
# publishes them.
set(VARDELUNE_HOMEPAGE "https://vardelune.example/" CACHE STRING
    "The project's home page, named by the AppStream metadata")
set(VARDELUNE_SCREENSHOT_URL "${VARDELUNE_HOMEPAGE}gallery/" CACHE STRING
    "Where the pictures of docs/gallery/ are published (ends with /)")
set(VARDELUNE_METAINFO ${CMAKE_BINARY_DIR}/packaging/org.vardelune.vardelune.metainfo.xml)
configure_file(${_vd_packaging}/vardelune.metainfo.xml.in ${VARDELUNE_METAINFO} @ONLY)
install(FILES ${VARDELUNE_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
