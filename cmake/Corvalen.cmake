# corvalen_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# One static library per subsystem folder. Headers are included as
# "folder/File.h" from the project root.
function(corvalen_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
endfunction()

# corvalen_tests(<folder> SOURCES ... DEPS ...)
# One GoogleTest program per folder, each test case registered with CTest.
function(corvalen_tests folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  set(target ${folder}_tests)
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} test_support)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${folder}."
    PROPERTIES ENVIRONMENT "${CORVALEN_TEST_ENVIRONMENT}"
               LABELS ${folder})
endfunction()

# corvalen_benchmark(<name> SOURCES ... DEPS ...)
function(corvalen_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
