# pendulum_wayland_protocol(TARGET XML): generates the client header and code of a Wayland
# protocol with wayland-scanner at build time and compiles the code into TARGET. The header is
# found as "<protocol>-client-protocol.h" by TARGET's sources.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PENDULUM_WAYLAND_SCANNER REQUIRED wayland-scanner)
pkg_get_variable(PENDULUM_WAYLAND_SCANNER_PROGRAM wayland-scanner wayland_scanner)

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
