# The program: `pendulumware`, a small launcher that links libdbus and nothing of Qt, and the
# program proper, pendulumware-desktop.so, which the launcher loads into its own process for a
# plain start. `pendulumware --toggle` and its siblings never load the module: they cost about
# what a bare D-Bus call does. The launcher finds the module beside itself when it runs from the
# build folder, and anywhere else only in the libexec folder beside its bin folder.
include(GNUInstallDirs)

set(PENDULUM_MODULE_NAME pendulumware-desktop.so)
file(RELATIVE_PATH PENDULUM_MODULE_FROM_LAUNCHER ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBEXECDIR}/pendulumware)

# app/main.cpp under another name: the module's entry calls it.
add_library(pendulum_program_main OBJECT ${PROJECT_SOURCE_DIR}/app/main.cpp)
target_compile_definitions(pendulum_program_main PRIVATE main=pendulumwareMain)

# The session library chooses the desktop and brings every desktop this build can run on.
add_library(pendulumware-desktop MODULE
  ${PROJECT_SOURCE_DIR}/platform/session/program_entry.cpp
  $<TARGET_OBJECTS:pendulum_program_main>)
target_link_libraries(pendulumware-desktop PRIVATE pendulum_logic pendulum_session)
# The module offers its entry and nothing else: the version script keeps every other symbol, of
# the static libraries and of the module's own files alike, local, so that nothing of it can bind
# to or be bound by another library's names, and its dynamic symbol table stays short.
set(PENDULUM_MODULE_EXPORTS ${PROJECT_SOURCE_DIR}/cmake/program_module.map)
target_link_options(pendulumware-desktop PRIVATE
  LINKER:--version-script=${PENDULUM_MODULE_EXPORTS} LINKER:--exclude-libs,ALL)
set_target_properties(pendulumware-desktop PROPERTIES
  PREFIX ""
  OUTPUT_NAME pendulumware-desktop
  LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
  LINK_DEPENDS ${PENDULUM_MODULE_EXPORTS}
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)

add_executable(pendulumware ${PROJECT_SOURCE_DIR}/platform/control/launcher.cpp)
target_link_libraries(pendulumware PRIVATE pendulum_control_client pendulum_program_file
  pendulum_program_module ${CMAKE_DL_LIBS})
target_compile_definitions(pendulumware PRIVATE
  PENDULUM_BUILD_FOLDER="${PROJECT_BINARY_DIR}"
  PENDULUM_MODULE_NAME="${PENDULUM_MODULE_NAME}"
  PENDULUM_MODULE_FROM_LAUNCHER="${PENDULUM_MODULE_FROM_LAUNCHER}")
# Whatever builds or runs the program gets the module with it.
add_dependencies(pendulumware pendulumware-desktop)
