# The program: `pendulumware`, a small launcher that links libdbus and nothing of Qt, and the
# program proper, pendulumware-desktop.so, which the launcher loads into its own process for a
# plain start. `pendulumware --toggle` and its siblings never load the module: they cost about
# what a bare D-Bus call does. The launcher finds the module in the libexec folder beside an
# installed bin folder, else beside itself, as in the build folder.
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
# The static libraries' symbols stay inside: the module offers only its entry, and a short
# dynamic symbol table loads faster.
target_link_options(pendulumware-desktop PRIVATE LINKER:--exclude-libs,ALL)
set_target_properties(pendulumware-desktop PROPERTIES
  PREFIX ""
  OUTPUT_NAME pendulumware-desktop
  LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

add_executable(pendulumware ${PROJECT_SOURCE_DIR}/platform/control/launcher.cpp)
target_link_libraries(pendulumware PRIVATE pendulum_control_client ${CMAKE_DL_LIBS})
target_compile_definitions(pendulumware PRIVATE
  PENDULUM_MODULE_NAME="${PENDULUM_MODULE_NAME}"
  PENDULUM_MODULE_FROM_LAUNCHER="${PENDULUM_MODULE_FROM_LAUNCHER}")
# Whatever builds or runs the program gets the module with it.
add_dependencies(pendulumware pendulumware-desktop)
