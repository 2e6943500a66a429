# The build's drawing of the pictures into masks (morvalet_compile_pictures --masks) fails, with
# its reason and writing nothing, rather than build the program with pixels not the scheme's:
#   - only another face installed than the scheme's own, Liberation Sans;
#   - a picture in a colour, which a mask of black cannot keep.
# Run as: cmake -DTOOL=<morvalet_compile_pictures> -DRESOURCES=<ui/resources> -DWORK=<folder>
#         -DOTHER_FACE=<a font file of another face> -P CheckPictureMasks.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
set(faults)

# Runs the tool on folder's scheme with env set and checks that it fails with expected.
function(expect_refusal case folder expected)
  set(output "${WORK}/${case}.cpp")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${ARGN} "${TOOL}" --masks "${output}"
            ":/morvalet/scheme.picture=${folder}/scheme.picture"
    RESULT_VARIABLE result ERROR_VARIABLE error OUTPUT_QUIET)
  if(result EQUAL 0)
    list(APPEND faults "${case}: accepted")
  elseif(NOT error MATCHES "${expected}")
    list(APPEND faults "${case}: '${error}' does not say '${expected}'")
  endif()
  if(EXISTS "${output}")
    list(APPEND faults "${case}: wrote ${output}")
  endif()
  set(faults "${faults}" PARENT_SCOPE)
endfunction()

# Another face only: a font configuration of that face's folder alone.
get_filename_component(other_faces "${OTHER_FACE}" DIRECTORY)
file(WRITE "${WORK}/fonts/fonts.conf" "<?xml version=\"1.0\"?>
<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">
<fontconfig><dir>${other_faces}</dir><cachedir>${WORK}/fonts/cache</cachedir></fontconfig>
")
expect_refusal(other-face "${RESOURCES}"
               "«q» would be drawn in [^,]+, not in Liberation Sans: install Liberation Sans"
               "FONTCONFIG_FILE=${WORK}/fonts/fonts.conf")

# A red scheme, its cache drawn by the tool itself.
file(WRITE "${WORK}/red/scheme.svg" "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" \
height=\"10\"><rect x=\"2.5\" y=\"2.5\" width=\"10\" height=\"5\" fill=\"#c00000\"/></svg>\n")
file(COPY "${RESOURCES}/logo.svg" "${RESOURCES}/morvalet.svg" DESTINATION "${WORK}/red")
execute_process(COMMAND "${TOOL}" "${WORK}/red" RESULT_VARIABLE result ERROR_QUIET)
if(NOT result EQUAL 0)
  list(APPEND faults "red: its cache was not drawn")
endif()
expect_refusal(red "${WORK}/red" "scheme.picture at ratio 1: pixel \\([0-9]+, [0-9]+\\) is #[0-9a-f]+, not black")

if(faults)
  list(JOIN faults "\n  " shown)
  message(FATAL_ERROR "The masks' drawing took what it has to refuse:\n  ${shown}")
endif()
message(STATUS "2 refusals checked")
