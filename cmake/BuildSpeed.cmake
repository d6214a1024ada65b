# Build speed: unity batches and precompiled headers.
#
# A library's sources are compiled in unity batches (several sources in one translation unit), so the
# standard headers and our own widely included headers are parsed once per batch instead of once per
# source; what is left of them is precompiled once per target. Developers who edit one file all day turn
# the batches off with -DCORVALEN_UNITY=OFF (each source is then its own translation unit again, and the
# precompiled headers keep the cost of a single rebuild low).

option(CORVALEN_UNITY "Compile each library, test program and benchmark in unity batches" ON)
option(CORVALEN_PCH "Precompile the heavy standard and third-party headers of each target" ON)

# The standard headers that most of our sources include; a target adds its own heavier ones.
set(CORVALEN_STD_PCH
  <algorithm> <array> <cstddef> <cstdint> <cstring> <functional> <map> <memory> <optional>
  <string> <string_view> <utility> <vector>)

# corvalen_build_speed(<target> [BATCH n] [PCH header...] [PCH_FROM owner] [NO_PCH])
# Batches of n sources (8 unless given) and the precompiled standard headers plus the ones named.
# PCH_FROM reuses the precompiled header of a target compiled with the same options (a header is
# then precompiled once for all of them); it is ignored when the target names headers of its own.
function(corvalen_build_speed target)
  cmake_parse_arguments(ARG "NO_PCH" "BATCH;PCH_FROM" "PCH" ${ARGN})
  if(CORVALEN_UNITY)
    if(NOT ARG_BATCH)
      set(ARG_BATCH 8)
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ARG_BATCH})
    # In a batch every source is an included file, so g++ takes a class with a member or base from
    # an anonymous namespace (a test fixture) for a header's class; in a source it is sound.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  if(CORVALEN_PCH AND NOT ARG_NO_PCH)
    if(ARG_PCH_FROM AND NOT ARG_PCH)
      target_precompile_headers(${target} REUSE_FROM ${ARG_PCH_FROM})
    else()
      target_precompile_headers(${target} PRIVATE ${CORVALEN_STD_PCH} ${ARG_PCH})
    endif()
  endif()
endfunction()

# Test programs, benchmarks and fuzz replays: line tables only (-g1), enough for a backtrace; the
# libraries they test keep full debugging information (split into .dwo files) for the debugger.
function(corvalen_light_debug_info target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
  endif()
endfunction()

# corvalen_test_build_speed(<target> [BATCH n] [PCH header...] [PCH_FROM owner]): a test program or its support, with
# GoogleTest precompiled. Test code is not optimised: the code under test keeps the libraries'
# optimisation, and the test bodies, mostly expanded assertions, compile a third faster than at -O1
# (the test programs' compile is more than half of a clean build's).
function(corvalen_test_build_speed target)
  cmake_parse_arguments(ARG "" "BATCH;PCH_FROM" "PCH" ${ARGN})
  if(ARG_PCH_FROM AND NOT ARG_PCH)
    corvalen_build_speed(${target} BATCH ${ARG_BATCH} PCH_FROM ${ARG_PCH_FROM})
  else()
    corvalen_build_speed(${target} BATCH ${ARG_BATCH} PCH <gtest/gtest.h> ${ARG_PCH})
  endif()
  corvalen_light_debug_info(${target})
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O0>)
  endif()
endfunction()
