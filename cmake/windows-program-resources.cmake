# The resources compiled into velinor-desktop.exe: its icon (the symbol at
# the left of the program's logo), its version information (the project's
# version) and its application manifest (resources/windows/).
enable_language(RC)
find_program(CRV_IMAGEMAGICK_CONVERT NAMES convert REQUIRED)

set(program_resources ${CMAKE_BINARY_DIR}/program-resources)
set(logo ${CMAKE_SOURCE_DIR}/resources/logo.png)
# The symbol sits in the square of the logo's height at its left; the
# height is the PNG header's big-endian number at byte 20.
file(READ ${logo} logo_height_hex OFFSET 20 LIMIT 4 HEX)
math(EXPR logo_height "0x${logo_height_hex}")
set(icon ${program_resources}/velinor-desktop.ico)
add_custom_command(
  OUTPUT ${icon}
  COMMAND ${CRV_IMAGEMAGICK_CONVERT} ${logo} -crop ${logo_height}x${logo_height}+0+0 +repage -trim +repage
          -resize 256x256 -background none -gravity center -extent 256x256
          -define icon:auto-resize=256,48,32,16 ${icon}
  DEPENDS ${logo}
  COMMENT "Program icon from the logo"
  VERBATIM)
add_custom_target(crv_program_icon DEPENDS ${icon})

set(manifest ${program_resources}/velinor-desktop.manifest)
configure_file(${CMAKE_SOURCE_DIR}/resources/windows/velinor-desktop.manifest.in ${manifest} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/resources/windows/velinor-desktop.rc.in
               ${program_resources}/velinor-desktop.rc @ONLY)

# app/ makes the program's target after every platform module; the resources
# join it once the whole tree is read.
function(crv_add_program_resources)
  set(rc ${program_resources}/velinor-desktop.rc)
  target_sources(velinor-desktop PRIVATE ${rc})
  set_source_files_properties(${rc} TARGET_DIRECTORY velinor-desktop PROPERTIES OBJECT_DEPENDS "${icon};${manifest}")
  add_dependencies(velinor-desktop crv_program_icon)
endfunction()
cmake_language(DEFER CALL crv_add_program_resources)
