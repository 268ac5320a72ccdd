# What the packages and `cmake --install` add beside the programs and assets
# (cmake/DesktopInstall.cmake): the licences, in the places Debian looks for them.
#   share/doc/vardelune/copyright          component game: licences of what the game ships
#   share/doc/vardelune-rankd/copyright    component rankd: the same for the service

set(_vd_packaging ${CMAKE_CURRENT_LIST_DIR})

install(FILES ${_vd_packaging}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vardelune
        COMPONENT game)
install(FILES ${_vd_packaging}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vardelune-rankd COMPONENT rankd)
