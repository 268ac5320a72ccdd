# What the packages and `cmake --install` add beside the programs and assets
# (cmake/DesktopInstall.cmake): the licences, in the places Debian looks for them.
#   share/doc/vardelune/copyright          component game: licences of what the game ships
#   share/doc/vardelune-rankd/copyright    component rankd: the same for the service
#   share/metainfo/org.vardelune.vardelune.metainfo.xml   component game: AppStream metadata
#   share/man/man6/vardelune.6              component game: the game's man page
#   bin/vardelune-rankd                     component rankd: the service (VARDELUNE_RANKD_BINDIR)
#   share/man/man8/vardelune-rankd.8        component rankd: its man page
#   lib/systemd/system/vardelune-rankd.service   component rankd: its unit (packages only:
#                                           the unit names /usr/bin/vardelune-rankd)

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

# The man pages carry the version and the date of the release.
foreach(_page vardelune.6 vardelune-rankd.8)
  configure_file(${_vd_packaging}/man/${_page} ${CMAKE_BINARY_DIR}/packaging/man/${_page} @ONLY)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/packaging/man/vardelune.6
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)

# The service and what comes with it, as one component for its package.
# The service stays in bin/ when the game goes to games/, as Debian's packages put them
# (scripts/package sets CMAKE_INSTALL_BINDIR=games).
set(VARDELUNE_RANKD_BINDIR "${CMAKE_INSTALL_BINDIR}" CACHE STRING
    "Where the rankd component installs the service (the unit names /usr/bin)")
if(TARGET vardelune-rankd)
  install(TARGETS vardelune-rankd RUNTIME DESTINATION ${VARDELUNE_RANKD_BINDIR} COMPONENT rankd)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/man/vardelune-rankd.8
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man8 COMPONENT rankd)
  install(FILES ${_vd_packaging}/vardelune-rankd.service DESTINATION lib/systemd/system
          COMPONENT rankd)
endif()
