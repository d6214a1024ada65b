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

# Folder and rank, lowest first. Ranks are numbers (a library may sit between two others).
set(layers
  host 0
  model 1
  graphics 1.5
  layout 2
  editing 3
  platform 4
  files 5
  packages 5.5
  wordbinary 6
  docwindow 7
  shell 8
  language 10
  panels 11
  dialogs/format 12
  dialogs/tools 13)

# The layer of a path relative to the source folder, in <out_name> and <out_rank>; empty when none.
function(layer_of path out_name out_rank)
  set(name "")
  set(rank "")
  set(list ${layers})
  while(list)
    list(POP_FRONT list folder folder_rank)
    if(path MATCHES "^${folder}/")
      set(name ${folder})
      set(rank ${folder_rank})
      break()
    endif()
  endwhile()
  set(${out_name} "${name}" PARENT_SCOPE)
  set(${out_rank} "${rank}" PARENT_SCOPE)
endfunction()

set(globs "")
set(list ${layers})
while(list)
  list(POP_FRONT list folder folder_rank)
  foreach(ext h hpp cpp cc inc)
    list(APPEND globs "${SOURCE_DIR}/${folder}/*.${ext}")
  endforeach()
endwhile()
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
