# Warnings and sanitizers shared by every target of ours.
if(VARDELUNE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# The fuzz build (fuzz/, the fuzz preset): every library of ours reports its coverage to
# libFuzzer, which links into the fuzz targets alone.
option(VARDELUNE_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(VARDELUNE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()

function(vardelune_warnings target)
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # GCC 12 at -O3 reports impossible overlaps inside std::string's own copies
  # (-Wrestrict, GCC bug 105329); the warning says nothing about our code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(VARDELUNE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
