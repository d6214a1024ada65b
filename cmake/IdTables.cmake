# The command table: the ids and symbols of the commands, which the menus, hot keys, pictures and hints
# name by symbol.
set(CORVALEN_COMMAND_TABLE ${PROJECT_SOURCE_DIR}/resources/commands/COMMANDHINTS.txt)

# corvalen_id_table(<target> <source.txt> <namespace> <function> [BY_COMMAND])
# Compiles a text source of "id<TAB>text" lines into the id-table layout at build time and adds the
# source that returns its bytes (`std::span<const uint8_t> <namespace>::<function>()`) to the target.
# BY_COMMAND: the lines name commands by symbol ("Symbol<TAB>text"), checked against the command table.
if(NOT TARGET corvalen_make_id_table)
  add_executable(corvalen_make_id_table ${PROJECT_SOURCE_DIR}/cmake/tools/MakeIdTable.cpp)
  set_target_properties(corvalen_make_id_table PROPERTIES UNITY_BUILD OFF)
endif()

function(corvalen_id_table target source namespace function)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${function}.cpp)
  set(commands "")
  if("BY_COMMAND" IN_LIST ARGN)
    set(commands --commands ${CORVALEN_COMMAND_TABLE})
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND corvalen_make_id_table ${commands} ${source} ${output} ${namespace} ${function}
    DEPENDS corvalen_make_id_table ${source} ${CORVALEN_COMMAND_TABLE}
    COMMENT "Compiling the id table ${function}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
  set_source_files_properties(${output} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# corvalen_hotkey_table(<target> <source.txt> <namespace> <function>)
# Compiles the default hot keys ("key<TAB>Command" lines, commands by symbol) into the hot-key table (the codes, then the
# command ids) and adds the source that returns its bytes to the target.
if(NOT TARGET corvalen_make_hotkey_table)
  add_executable(corvalen_make_hotkey_table ${PROJECT_SOURCE_DIR}/cmake/tools/MakeHotKeyTable.cpp)
  set_target_properties(corvalen_make_hotkey_table PROPERTIES UNITY_BUILD OFF)
endif()

function(corvalen_hotkey_table target source namespace function)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${function}.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND corvalen_make_hotkey_table --commands ${CORVALEN_COMMAND_TABLE} ${source} ${output} ${namespace}
      ${function}
    DEPENDS corvalen_make_hotkey_table ${source} ${CORVALEN_COMMAND_TABLE}
    COMMENT "Compiling the hot-key table ${function}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
  set_source_files_properties(${output} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# corvalen_menus(<target> <source.txt> <namespace> <function>)
# Compiles the text source of the menus into their stored form at build time and adds the source
# that returns a menu's bytes by name (`std::span<const uint8_t> <namespace>::<function>(name)`).
if(NOT TARGET corvalen_make_menus)
  add_executable(corvalen_make_menus ${PROJECT_SOURCE_DIR}/cmake/tools/MakeMenus.cpp)
  set_target_properties(corvalen_make_menus PROPERTIES UNITY_BUILD OFF)
endif()

function(corvalen_menus target source namespace function)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${function}.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND corvalen_make_menus --commands ${CORVALEN_COMMAND_TABLE} ${source} ${output} ${namespace} ${function}
    DEPENDS corvalen_make_menus ${source} ${CORVALEN_COMMAND_TABLE}
    COMMENT "Compiling the menus ${function}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
  set_source_files_properties(${output} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# corvalen_id_enum(<target> <source.txt> <header> <namespace> <enum>)
# Compiles the symbols of a text source of "id<TAB>Symbol<TAB>text" lines into `enum class <enum>` in
# the generated header <header> (included as "<header>" by the target and everything that links it).
function(corvalen_id_enum target source header namespace enum)
  set(folder ${PROJECT_BINARY_DIR}/generated)
  set(output ${folder}/${header})
  get_filename_component(outputFolder ${output} DIRECTORY)
  file(MAKE_DIRECTORY ${outputFolder})
  add_custom_command(OUTPUT ${output}
    COMMAND corvalen_make_id_table --enum ${source} ${output} ${namespace} ${enum}
    DEPENDS corvalen_make_id_table ${source}
    COMMENT "Compiling the id symbols ${enum}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
  target_include_directories(${target} PUBLIC ${folder})
endfunction()
