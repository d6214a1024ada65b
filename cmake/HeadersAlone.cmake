# corvalen_headers_alone(<target> ROOT <folder> FOLDERS <folder>... [QT_DEPS <target>...])
# Every header under the FOLDERS of ROOT compiled on its own: one generated source per header that
# includes that header and nothing else, gathered into object libraries left out of `all` (a test
# builds them). They have no precompiled header and no unity batches, either of which would lend a
# header what it forgets to include, and compile without optimisation or debug information: only the
# parsing counts. Headers that use Qt (named Qt… or under host/qt/) go into <target>_qt, which gets
# QT_DEPS's include folders; the others see the project's folders alone.
function(corvalen_headers_alone target)
  cmake_parse_arguments(ARG "" "ROOT" "FOLDERS;QT_DEPS" ${ARGN})
  set(plain_sources)
  set(qt_sources)
  foreach(folder ${ARG_FOLDERS})
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${ARG_ROOT} ${ARG_ROOT}/${folder}/*.h)
    foreach(header ${headers})
      set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}/${header}.cpp)
      # Written only when its text changes, so that a new configuration rebuilds nothing.
      file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
      get_filename_component(name ${header} NAME)
      if(name MATCHES "^Qt" OR header MATCHES "^host/qt/")
        list(APPEND qt_sources ${source})
      else()
        list(APPEND plain_sources ${source})
      endif()
    endforeach()
  endforeach()
  set(targets ${target})
  add_library(${target} OBJECT EXCLUDE_FROM_ALL ${plain_sources})
  if(qt_sources)
    add_library(${target}_qt OBJECT EXCLUDE_FROM_ALL ${qt_sources})
    target_link_libraries(${target}_qt PRIVATE ${ARG_QT_DEPS})
    list(APPEND targets ${target}_qt)
  endif()
  foreach(each ${targets})
    # The id headers generated from the resource tables (platform/CommandIds.h, editing/SoundIds.h)
    # live in the build tree; the libraries are built before this test runs.
    target_include_directories(${each} PRIVATE ${ARG_ROOT} ${PROJECT_BINARY_DIR}/generated)
    set_target_properties(${each} PROPERTIES UNITY_BUILD OFF DISABLE_PRECOMPILE_HEADERS ON AUTOMOC OFF)
    target_compile_options(${each} PRIVATE -O0 -g0)
  endforeach()
  set(${target}_TARGETS ${targets} PARENT_SCOPE)
endfunction()
