# Fails when an include points upwards, across the tree's libraries or among the modules of ui/.
#
# LIBRARIES names the tree's library folders from the bottom up (separated by "|"); a file of one
# may include its own folder's headers and those of the folders before it, never one after it.
# Every folder under ROOT that holds C++ files and is neither a library nor one of OUTSIDE (tests,
# tools) fails, so that a new library has to take its place in the order; a listed folder that
# does not exist yet is passed over. APART names what a library must not include although it lies
# below ("check:document,drawing,ui" — the command draws nothing itself). PLAIN names the libraries
# that are plain C++: none of their files may include a Qt header.
#
# UI and LAYERS check the modules of the interface: LAYERS names them from the top down; each file
# of the UI folder may include its own header and the headers of the modules after its own. A file
# of ui/ that LAYERS does not name fails too.
#
# Run as: cmake -DROOT=<source> -DLIBRARIES=<a>|<b>... [-DOUTSIDE=...] [-DAPART=...] [-DPLAIN=...]
#         -P CheckIncludes.cmake
#     or: cmake -DUI=<the ui folder> -DLAYERS=<module>|<module>... -P CheckIncludes.cmake
cmake_minimum_required(VERSION 3.25)

set(includes 0)
set(faults)

if(DEFINED LIBRARIES)
  string(REPLACE "|" ";" libraries "${LIBRARIES}")
  string(REPLACE "|" ";" outside "${OUTSIDE}")
  string(REPLACE "|" ";" plain "${PLAIN}")
  string(REPLACE "|" ";" apart "${APART}")
  file(GLOB entries LIST_DIRECTORIES true RELATIVE "${ROOT}" "${ROOT}/*")
  foreach(folder IN LISTS entries)
    if(NOT IS_DIRECTORY "${ROOT}/${folder}" OR folder MATCHES "^(\\.|build)")
      continue()
    endif()
    list(FIND libraries "${folder}" level)
    list(FIND outside "${folder}" away)
    if(level EQUAL -1)
      file(GLOB_RECURSE sources "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.h")
      if(sources AND away EQUAL -1)
        list(APPEND faults "${folder}/ holds C++ files but has no place in the order")
      endif()
      continue()
    endif()
    # What this library must not include although it lies below.
    set(barred)
    foreach(rule IN LISTS apart)
      if(rule MATCHES "^${folder}:(.*)$")
        string(REPLACE "," ";" barred "${CMAKE_MATCH_1}")
      endif()
    endforeach()
    list(FIND plain "${folder}" isPlain)
    file(GLOB_RECURSE files "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.h")
    foreach(file IN LISTS files)
      file(RELATIVE_PATH shown "${ROOT}" "${file}")
      file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
      foreach(line IN LISTS lines)
        if(line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z0-9_]*)(/|>)")
          if(NOT isPlain EQUAL -1)
            list(APPEND faults "${shown}: includes Qt's <${CMAKE_MATCH_1}> in a plain C++ library")
          endif()
          continue()
        endif()
        if(NOT line MATCHES "#[ \t]*include[ \t]*\"([^\"/]+)/[^\"]*\"")
          continue()
        endif()
        set(included "${CMAKE_MATCH_1}")
        math(EXPR includes "${includes} + 1")
        list(FIND libraries "${included}" includedLevel)
        list(FIND barred "${included}" isBarred)
        if(includedLevel EQUAL -1)
          list(APPEND faults "${shown}: includes ${included}/, which has no place in the order")
        elseif(includedLevel GREATER level)
          list(APPEND faults "${shown}: includes ${included}/, which is not below ${folder}/")
        elseif(NOT isBarred EQUAL -1)
          list(APPEND faults "${shown}: includes ${included}/, which ${folder}/ must not use")
        endif()
      endforeach()
    endforeach()
  endforeach()
endif()

if(DEFINED UI)
  string(REPLACE "|" ";" layers "${LAYERS}")
  file(GLOB files "${UI}/*.cpp" "${UI}/*.h")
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
endif()

# Every module includes its own header at least; none found means the check itself went wrong.
if(includes EQUAL 0)
  message(FATAL_ERROR "No include of the project's own headers found")
endif()
if(faults)
  list(JOIN faults "\n  " shown)
  message(FATAL_ERROR "Includes that do not point downwards:\n  ${shown}")
endif()
message(STATUS "${includes} includes of the project's own headers, each pointing downwards")
