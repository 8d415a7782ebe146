# The hicolor theme's PNG sizes of the program's icon, rendered from its one SVG at build time.
set(PENDULUM_ICON_SVG ${PROJECT_SOURCE_DIR}/packaging/icons/pendulumware.svg)
set(PENDULUM_ICON_SIZES 16 22 24 32 48 64 128 256)
set(PENDULUM_ICON_PNG_DIR ${PROJECT_BINARY_DIR}/icons/hicolor)

find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(WARNING "rsvg-convert (librsvg2-bin) not found: only the SVG icon is installed")
  return()
endif()

# Rendered once however often this file is included: the tray icon's library builds the PNGs into
# the program, the installation installs them.
if(TARGET pendulum_icons)
  return()
endif()
set(pendulum_icon_pngs "")
foreach(size IN LISTS PENDULUM_ICON_SIZES)
  set(png ${PENDULUM_ICON_PNG_DIR}/${size}x${size}/apps/pendulumware.png)
  if(size EQUAL 22)
    # The artwork sits on a 24-pixel grid with a margin of 1.5; cropping the 24-pixel rendering
    # by one pixel each side keeps every edge on whole pixels, where scaling would blur them.
    set(geometry -w 24 -h 24 --page-width=22 --page-height=22 --left=-1 --top=-1)
  else()
    set(geometry -w ${size} -h ${size})
  endif()
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PENDULUM_ICON_PNG_DIR}/${size}x${size}/apps
    COMMAND ${RSVG_CONVERT} ${geometry} -o ${png} ${PENDULUM_ICON_SVG}
    DEPENDS ${PENDULUM_ICON_SVG}
    COMMENT "Rendering the ${size}x${size} icon"
    VERBATIM)
  list(APPEND pendulum_icon_pngs ${png})
endforeach()
add_custom_target(pendulum_icons ALL DEPENDS ${pendulum_icon_pngs})
