# The one version of everything this tree makes: the game (its title and --version), the
# ranking service, the Debian packages and the AppStream metadata all read it from here.
# Included before project(), by the top-level build and by the service's own build alike.
set(VARDELUNE_VERSION 2.0.3)
# The day the version was released, for the metadata's <release> and the changelog.
set(VARDELUNE_RELEASE_DATE 2027-01-04)

# Programs include "VardeluneVersion.h" rather than taking the number on their command line,
# so that a new version rebuilds exactly the files that show it.
configure_file(${CMAKE_CURRENT_LIST_DIR}/VardeluneVersion.h.in
               ${CMAKE_BINARY_DIR}/generated/VardeluneVersion.h @ONLY)
include_directories(${CMAKE_BINARY_DIR}/generated)
