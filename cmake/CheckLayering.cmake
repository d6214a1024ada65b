# Fails when a source of a library includes a header of a library above it.
#
#   cmake -DSOURCE_DIR=<folder> -P CheckLayering.cmake
#
# The order follows the layers of the program: a library may include its own headers and those of the
# libraries below it. Tests, benchmarks and fuzz targets are not checked.

cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayering: SOURCE_DIR is not set")
endif()

# The libraries, lowest first; a library's rank is its place in this list. A folder may be missing (a
# library not written yet): it has no sources, and an include of it still counts at its rank. `dialogs`
# is one library with its sub-folders (`dialogs/format/`, `dialogs/tools/`).
set(layers
  host
  model
  graphics
  layout
  editing
  platform
  language
  files
  packages
  wordbinary
  docwindow
  dialogs
  panels
  shell
  app)

# The layer of a path relative to the source folder, in <out_name> and <out_rank>; empty when none.
function(layer_of path out_name out_rank)
  set(name "")
  set(rank "")
  set(index 0)
  foreach(folder ${layers})
    if(path MATCHES "^${folder}/")
      set(name ${folder})
      set(rank ${index})
      break()
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out_name} "${name}" PARENT_SCOPE)
  set(${out_rank} "${rank}" PARENT_SCOPE)
endfunction()

set(globs "")
foreach(folder ${layers})
  foreach(ext h hpp cpp cc inc)
    list(APPEND globs "${SOURCE_DIR}/${folder}/*.${ext}")
  endforeach()
endforeach()
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" ${globs})
list(SORT sources)

set(violations 0)
foreach(source ${sources})
  layer_of("${source}" own own_rank)
  file(READ "${SOURCE_DIR}/${source}" text)
  string(REGEX MATCHALL "(^|\n)[ \t]*#[ \t]*include[ \t]*[\"<][^\">\n]+[\">]" includes "${text}")
  foreach(directive ${includes})
    string(REGEX REPLACE "^\n" "" directive "${directive}")
    string(REGEX REPLACE ".*[\"<]([^\">]+)[\">]$" "\\1" target "${directive}")
    layer_of("${target}" target_layer target_rank)
    if(target_layer STREQUAL "" OR target_rank LESS_EQUAL own_rank)
      continue()
    endif()
    # The line number, for the report.
    string(FIND "${text}" "${directive}" at)
    string(SUBSTRING "${text}" 0 ${at} before)
    string(REGEX MATCHALL "\n" breaks "${before}")
    list(LENGTH breaks line)
    math(EXPR line "${line} + 1")
    message("${source}:${line}: ${own} includes \"${target}\" of ${target_layer}, a layer above it")
    math(EXPR violations "${violations} + 1")
  endforeach()
endforeach()

list(LENGTH sources count)
if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) against the layer order in ${count} sources")
endif()
message("${count} sources keep the layer order")
