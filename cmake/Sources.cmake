# Builds only the sources whose path matches this regular expression (for working on one
# subsystem while others are mid-change). Empty: everything.
set(BLASTLANE_SOURCE_FILTER "" CACHE STRING "Regex of source paths to build; empty builds all")

# Each library takes every source file of its folders, so adding a class is adding a file pair.
function(blastlane_sources out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  if(BLASTLANE_SOURCE_FILTER)
    list(FILTER files INCLUDE REGEX "${BLASTLANE_SOURCE_FILTER}")
  endif()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

