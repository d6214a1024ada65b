# Compiler cache, fast linker, split debug information and the warning set.
find_program(CORVALEN_CCACHE ccache)
if(CORVALEN_CCACHE)
  # Precompiled headers are cached only when ccache may trust their timestamps and defines. Paths are
  # hashed relative to the checkout, so that another clone of the same sources finds what this one
  # compiled; the test command's build, without full debugging information, leaves its own folder out of
  # the hash too (the price: line tables that name the folder the cache was filled from).
  set(ccache_env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_BASEDIR=${PROJECT_SOURCE_DIR})
  if(CORVALEN_LIGHT_BUILD OR CORVALEN_FUZZ)
    list(APPEND ccache_env CCACHE_NOHASHDIR=true)
  endif()
  set(launcher ${CMAKE_COMMAND} -E env ${ccache_env} ${CORVALEN_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=mold" CORVALEN_HAVE_MOLD)
if(CORVALEN_HAVE_MOLD)
  add_link_options("-fuse-ld=mold")
endif()
# A quicker start: a program names only the libraries it uses. (Packed relative relocations would
# save little here, and mold 1.10 writes them without the C library version they need.)
foreach(flag "--as-needed" "-O1")
  string(MAKE_C_IDENTIFIER "CORVALEN_LINKER${flag}" have)
  check_linker_flag(CXX "LINKER:${flag}" ${have})
  if(${have})
    add_link_options("LINKER:${flag}")
  endif()
endforeach()

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra -Wno-missing-field-initializers)
  if(CORVALEN_WERROR)
    add_compile_options(-Werror)
    # g++ 12 reports out-of-bounds reads and copies inside libstdc++'s own string code (known false
    # positives of its -O2 inlining); which sources meet them changes with the unity batches, so they
    # stay warnings there.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      add_compile_options(-Wno-error=stringop-overread -Wno-error=stringop-overflow -Wno-error=array-bounds
                          -Wno-error=restrict)
    endif()
  endif()
  # Smaller objects and faster links on small machines. DWARF 4: valgrind 3.19 (callgrind, for the
  # benchmarks) gives up on a program whose split units of version 5 have address ranges.
  add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-gsplit-dwarf> $<$<CONFIG:Debug,RelWithDebInfo>:-gdwarf-4>)
endif()

# The test command's build: everything it compiles is run by the tests only, so the libraries are
# optimised as the test programs are (-O1) and keep line tables for backtraces; benchmarks and the
# program itself are timed in an ordinary build.
if(CORVALEN_LIGHT_BUILD AND NOT CORVALEN_FUZZ)
  foreach(lang C CXX)
    set(CMAKE_${lang}_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
  endforeach()
endif()

# The test and fuzz builds link some 140 programs, each with the whole of the libraries: their
# debugging sections, compressed, take a third of the disk (4 GB less in all).
if(CORVALEN_LIGHT_BUILD OR CORVALEN_FUZZ)
  check_linker_flag(CXX "LINKER:--compress-debug-sections=zlib" CORVALEN_HAVE_COMPRESSED_DEBUG)
  if(CORVALEN_HAVE_COMPRESSED_DEBUG)
    add_link_options("LINKER:--compress-debug-sections=zlib")
  endif()
endif()

# Few links at once: linking is memory-bound.
set_property(GLOBAL APPEND PROPERTY JOB_POOLS link_pool=2)
set(CMAKE_JOB_POOL_LINK link_pool)

# Sanitizers: CORVALEN_SANITIZE for a checked build of everything (the asan preset), CORVALEN_FUZZ for
# the fuzz build, where libFuzzer's coverage instrumentation comes on top.
if(CORVALEN_SANITIZE OR CORVALEN_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(CORVALEN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "the fuzz targets need clang (CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
  # What fuzzers are usually built with: quicker to compile than -O2 with full debugging information,
  # and the line tables still name every frame of a report. The test command's short fuzzing compiles
  # without optimisation (CORVALEN_FUZZ_QUICK): less than half the compile time, for inputs run a few
  # times slower.
  if(CORVALEN_FUZZ_QUICK)
    set(fuzz_optimisation -O0)
  else()
    set(fuzz_optimisation -O1)
  endif()
  foreach(lang C CXX)
    set(CMAKE_${lang}_FLAGS_RELWITHDEBINFO "${fuzz_optimisation} -gline-tables-only -DNDEBUG")
  endforeach()
endif()
