# What `cmake --install` puts on a Linux system: the program, its desktop
# entry (resources/linux/) and its icon in the hicolor sizes (the symbol at
# the left of the program's logo); and the Debian package CPack makes of
# them (scripts/package deb). The pages the program shows are compiled into
# it, so there are no page files to install.
include(GNUInstallDirs)
find_program(CRV_IMAGEMAGICK_CONVERT NAMES convert REQUIRED)

if(NOT TARGET libcef)
  # With a real CEF, its run-time files and the program go in together.
  install(TARGETS velinor-desktop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${CMAKE_SOURCE_DIR}/resources/linux/velinor-desktop.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(linux_icons ${CMAKE_BINARY_DIR}/linux-icons)
set(logo ${CMAKE_SOURCE_DIR}/resources/logo.png)
# The symbol sits in the square of the logo's height at its left; the
# height is the PNG header's big-endian number at byte 20.
file(READ ${logo} logo_height_hex OFFSET 20 LIMIT 4 HEX)
math(EXPR logo_height "0x${logo_height_hex}")
set(icon_files "")
foreach(size 16 24 32 48 64 128 256)
  set(icon ${linux_icons}/${size}/velinor-desktop.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${linux_icons}/${size}
    COMMAND ${CRV_IMAGEMAGICK_CONVERT} ${logo} -crop ${logo_height}x${logo_height}+0+0 +repage -trim +repage
            -resize ${size}x${size} -background none -gravity center -extent ${size}x${size} PNG32:${icon}
    DEPENDS ${logo}
    COMMENT "Icon ${size}x${size} from the logo"
    VERBATIM)
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  list(APPEND icon_files ${icon})
endforeach()
add_custom_target(crv_linux_icons ALL DEPENDS ${icon_files})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velinor-desktop)
set(CPACK_PACKAGE_VENDOR "Velinor Desktop")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop client for Corvanta media servers")
set(CPACK_PACKAGE_DESCRIPTION
    "Shows a Corvanta media server's web client and plays its video and music natively with libmpv.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Velinor Desktop developers <velinor-desktop@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
# The libraries the program links, as dpkg-shlibdeps finds them; the browser
# and the desktop's helpers it starts by name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(NOT TARGET libcef)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS chromium)
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
include(CPack)
