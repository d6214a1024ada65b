include(${CMAKE_CURRENT_LIST_DIR}/BuildSpeed.cmake)

# corvalen_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...] [BATCH n] [PCH header...])
# One static library per subsystem folder. Headers are included as
# "folder/File.h" from the project root. BATCH and PCH: see corvalen_build_speed.
# The libraries above host/ compile with the same options, so they share the model's precompiled
# header; host/ has its own (its Qt sources need other options).
function(corvalen_library name)
  cmake_parse_arguments(ARG "" "BATCH" "SOURCES;DEPS;PRIVATE_DEPS;PCH" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  set(owner)
  if(NOT name STREQUAL "host" AND NOT name STREQUAL "model")
    set(owner PCH_FROM model)
  endif()
  # Libraries in batches of 4: touching one source recompiles three others with it, not seven.
  if(NOT ARG_BATCH)
    set(ARG_BATCH 4)
  endif()
  corvalen_build_speed(${name} BATCH ${ARG_BATCH} PCH ${ARG_PCH} ${owner})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
endfunction()

# Seconds one test case may run before CTest stops it: a hung event loop or a
# wait that never ends fails the case instead of stalling the whole run.
set(CORVALEN_TEST_TIMEOUT 120)

# corvalen_tests(<folder> SOURCES ... DEPS ...)
# One GoogleTest program per folder, each test case registered with CTest under
# the label <folder> (`ctest -L <folder>` runs that folder's cases).
# PCH_FROM: the test target whose precompiled header this one shares (test_support unless given;
# programs that link Qt share host_tests'); OWN_PCH: the program precompiles its own.
function(corvalen_tests folder)
  cmake_parse_arguments(ARG "OWN_PCH" "BATCH;PCH_FROM" "SOURCES;DEPS;PCH" ${ARGN})
  set(target ${folder}_tests)
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} test_support)
  # The network module is loaded from beside the program that uses it, a test program as well.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:corvalen-net> $<TARGET_FILE_DIR:${target}>
    VERBATIM)
  if(ARG_OWN_PCH)
    corvalen_test_build_speed(${target} BATCH ${ARG_BATCH} PCH ${ARG_PCH})
  else()
    if(NOT ARG_PCH_FROM)
      set(ARG_PCH_FROM test_support)
    endif()
    corvalen_test_build_speed(${target} BATCH ${ARG_BATCH} PCH ${ARG_PCH} PCH_FROM ${ARG_PCH_FROM})
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT ${CORVALEN_TEST_TIMEOUT}
    TEST_PREFIX "${folder}."
    PROPERTIES LABELS ${folder} TIMEOUT ${CORVALEN_TEST_TIMEOUT})
endfunction()

# corvalen_benchmark(<name> SOURCES ... DEPS ...)
function(corvalen_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  corvalen_light_debug_info(${name})
endfunction()

# corvalen_stored_layouts(<target> <function> FILES ...)
# Compiles stored layout files (one per form class, named after the class) into <target>: a generated
# source defines `void <function>()`, which registers each text under its class name.
function(corvalen_stored_layouts target function)
  cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
  set(content "// Generated from the stored layouts by corvalen_stored_layouts; edit the layout files.\n")
  string(APPEND content "#include \"platform/ui/StoredLayout.h\"\n\nvoid ${function}()\n{\n")
  foreach(file ${ARG_FILES})
    get_filename_component(path ${file} ABSOLUTE)
    get_filename_component(name ${file} NAME_WE)
    file(READ ${path} text)
    string(APPEND content "    platform::RegisterStoredLayout(\"${name}\", R\"corvalen_layout(${text})corvalen_layout\");\n")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
  endforeach()
  string(APPEND content "}\n")
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${function}.cpp)
  file(WRITE ${out}.new "${content}")
  # Copied only when it changed, so that a new configuration rebuilds nothing.
  configure_file(${out}.new ${out} COPYONLY)
  target_sources(${target} PRIVATE ${out})
endfunction()
