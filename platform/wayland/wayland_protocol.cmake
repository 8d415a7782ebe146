# The code of the Wayland protocols the program and its tests speak beyond the core one, made from
# their definitions with wayland-scanner at build time. Included by each folder that uses them.
#
# pendulum_wayland_protocol(TARGET XML): generates the client header and code of a Wayland
# protocol and compiles the code into TARGET. The header is found as
# "<protocol>-client-protocol.h" by TARGET's sources and by those of whatever links TARGET.
#
# pendulum_wayland_server_header(TARGET XML): the protocol's server header, found as
# "<protocol>-server-protocol.h" by TARGET's sources (for a test's scripted compositor; the
# protocol's interfaces come from a target that has its client code).
find_package(PkgConfig REQUIRED)
pkg_check_modules(PENDULUM_WAYLAND_SCANNER REQUIRED wayland-scanner)
pkg_get_variable(PENDULUM_WAYLAND_SCANNER_PROGRAM wayland-scanner wayland_scanner)
if(NOT PENDULUM_WAYLAND_SCANNER_PROGRAM)
  message(FATAL_ERROR "wayland-scanner not found (Debian: libwayland-dev and libwayland-bin)")
endif()

function(pendulum_wayland_protocol target xml)
  get_filename_component(protocol ${xml} NAME_WE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
  set(header ${dir}/${protocol}-client-protocol.h)
  set(code ${dir}/${protocol}-protocol.c)
  set(wrapper ${dir}/${protocol}-protocol.cpp)
  add_custom_command(OUTPUT ${header} ${code}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${PENDULUM_WAYLAND_SCANNER_PROGRAM} client-header ${xml} ${header}
    COMMAND ${PENDULUM_WAYLAND_SCANNER_PROGRAM} private-code ${xml} ${code}
    DEPENDS ${xml}
    COMMENT "Generating the ${protocol} Wayland protocol"
    VERBATIM)
  # The project compiles C++ only: the generated C code is compiled as C++ inside a C linkage
  # block, after the header whose extern declarations give its interfaces external linkage (a
  # const object would have internal linkage in C++). Declared first and defined hidden, they
  # make C++ warn that the visibility is ignored: they stay visible, as the header declares.
  file(CONFIGURE OUTPUT ${wrapper} CONTENT [[
#include "@protocol@-client-protocol.h"
#pragma GCC diagnostic ignored "-Wattributes"
extern "C" {
#include "@protocol@-protocol.c"
}
]] @ONLY)
  set_source_files_properties(${wrapper} PROPERTIES OBJECT_DEPENDS "${header};${code}")
  target_sources(${target} PRIVATE ${wrapper} ${header})
  target_include_directories(${target} PUBLIC ${dir})
endfunction()

function(pendulum_wayland_server_header target xml)
  get_filename_component(protocol ${xml} NAME_WE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
  set(header ${dir}/${protocol}-server-protocol.h)
  add_custom_command(OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${PENDULUM_WAYLAND_SCANNER_PROGRAM} server-header ${xml} ${header}
    DEPENDS ${xml}
    COMMENT "Generating the ${protocol} Wayland protocol's server header"
    VERBATIM)
  target_sources(${target} PRIVATE ${header})
  target_include_directories(${target} PRIVATE ${dir})
endfunction()
