# Fails when a module of the interface includes one that is not below it. LAYERS names the modules
# from the top down (separated by "|"); each file of ui/ may include its own header and the headers
# of the modules after its own, never one before it. A file of ui/ that LAYERS does not name fails
# too, so that a new module has to take its place in the order.
# Run as: cmake -DUI=<the ui folder> -DLAYERS=<module>|<module>... -P CheckIncludes.cmake
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" layers "${LAYERS}")
file(GLOB files "${UI}/*.cpp" "${UI}/*.h")
set(includes 0)
set(faults)
foreach(file IN LISTS files)
  get_filename_component(module "${file}" NAME_WE)
  list(FIND layers "${module}" level)
  if(level EQUAL -1)
    list(APPEND faults "${file}: ${module} has no place in the order")
    continue()
  endif()
  file(STRINGS "${file}" lines REGEX "^#include \"ui/")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^#include \"ui/([^\".]+)\\.h\".*" "\\1" included "${line}")
    math(EXPR includes "${includes} + 1")
    list(FIND layers "${included}" includedLevel)
    if(included STREQUAL module)
      continue()
    elseif(includedLevel EQUAL -1)
      list(APPEND faults "${file}: includes ${included}, which has no place in the order")
    elseif(NOT includedLevel GREATER level)
      list(APPEND faults "${file}: includes ${included}, which is not below ${module}")
    endif()
  endforeach()
endforeach()

# Every module includes its own header at least; none found means the check itself went wrong.
if(includes EQUAL 0)
  message(FATAL_ERROR "No include of ui/ found in ${UI}")
endif()
if(faults)
  list(JOIN faults "\n  " shown)
  message(FATAL_ERROR "Includes that do not point downwards:\n  ${shown}")
endif()
message(STATUS "${includes} includes of ui/ in ${UI}, each pointing downwards")
