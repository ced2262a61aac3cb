# The program against a CEF of the builder's choosing instead of our stand-in:
# VELINOR_CEF_ROOT is the folder that holds CEF's include/ (a CEF binary
# distribution, or headers alone). The target `cef`, which the program links,
# gives that folder as the include root, so "include/capi/cef_app_capi.h"
# resolves there as in any program written against a CEF distribution.
if(NOT EXISTS ${VELINOR_CEF_ROOT}/include/capi/cef_app_capi.h)
  message(FATAL_ERROR "VELINOR_CEF_ROOT (${VELINOR_CEF_ROOT}) holds no include/capi/cef_app_capi.h")
endif()

# Nothing of the program may reach into the stand-in by its own paths: those
# headers would compile where CEF's do not, and the stand-in is not built here.
foreach(module ${modules})
  if(NOT module STREQUAL "cef")
    file(GLOB_RECURSE module_sources ${CMAKE_SOURCE_DIR}/${module}/*.h ${CMAKE_SOURCE_DIR}/${module}/*.cpp)
    foreach(source ${module_sources})
      file(STRINGS ${source} reaches REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]cef/(include|src|testing)/")
      if(reaches)
        message(FATAL_ERROR "${source} includes the CEF stand-in's own files: ${reaches}")
      endif()
    endforeach()
  endif()
endforeach()

add_library(cef INTERFACE)
# SYSTEM: CEF's own headers are not held to our warning flags.
target_include_directories(cef SYSTEM INTERFACE ${VELINOR_CEF_ROOT})
target_compile_definitions(cef INTERFACE CEF_API_VERSION=15000)

if(WIN32)
  set(libcef_file ${VELINOR_CEF_ROOT}/Release/libcef.dll)
else()
  set(libcef_file ${VELINOR_CEF_ROOT}/Release/libcef.so)
endif()
set(cef_uses_stub ${VELINOR_CEF_STUB})
if(NOT cef_uses_stub AND NOT EXISTS ${libcef_file})
  message(STATUS "${VELINOR_CEF_ROOT} has no ${libcef_file}: velinor-desktop links a do-nothing "
                 "libcef (a compile-and-link check; the program does not run)")
  set(cef_uses_stub ON)
endif()

if(cef_uses_stub)
  add_subdirectory(${CMAKE_SOURCE_DIR}/cef/check)
  target_link_libraries(cef INTERFACE cef_stub)
  return()
endif()

add_library(libcef SHARED IMPORTED)
set_target_properties(libcef PROPERTIES IMPORTED_LOCATION ${libcef_file})
if(WIN32)
  set_target_properties(libcef PROPERTIES IMPORTED_IMPLIB ${VELINOR_CEF_ROOT}/Release/libcef.lib)
else()
  # Linked by name, so the program finds libcef.so beside itself rather than
  # at the path it was built from.
  set_target_properties(libcef PROPERTIES IMPORTED_NO_SONAME TRUE)
endif()
target_link_libraries(cef INTERFACE libcef)

# What libcef needs beside the executable at run time: its own libraries, the
# V8 snapshots, the sandbox helper, SwiftShader's Vulkan manifest, the resource
# packs, ICU's data and the locales.
file(GLOB cef_runtime_files
  ${VELINOR_CEF_ROOT}/Release/*.so ${VELINOR_CEF_ROOT}/Release/*.so.* ${VELINOR_CEF_ROOT}/Release/*.dll
  ${VELINOR_CEF_ROOT}/Release/*.bin ${VELINOR_CEF_ROOT}/Release/vk_swiftshader_icd.json
  ${VELINOR_CEF_ROOT}/Resources/*.pak ${VELINOR_CEF_ROOT}/Resources/icudtl.dat)
set(cef_sandbox_helper "")
if(EXISTS ${VELINOR_CEF_ROOT}/Release/chrome-sandbox)
  set(cef_sandbox_helper ${VELINOR_CEF_ROOT}/Release/chrome-sandbox)
endif()
set(cef_locales ${VELINOR_CEF_ROOT}/Resources/locales)

# crv_cef_runtime_beside(TARGET): the build and the installation put CEF's
# run-time files beside the executable TARGET.
function(crv_cef_runtime_beside target)
  set(stamp ${CMAKE_BINARY_DIR}/cef-runtime-files.stamp)
  set(destination $<TARGET_FILE_DIR:${target}>)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${cef_runtime_files} ${cef_sandbox_helper} ${destination}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${cef_locales} ${destination}/locales
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${cef_runtime_files} ${cef_sandbox_helper}
    COMMENT "Copying CEF's run-time files beside ${target}"
    VERBATIM)
  add_custom_target(${target}_cef_runtime_files DEPENDS ${stamp})
  add_dependencies(${target} ${target}_cef_runtime_files)
  if(NOT WIN32)
    set_target_properties(${target} PROPERTIES BUILD_RPATH "\$ORIGIN" INSTALL_RPATH "\$ORIGIN")
  endif()

  include(GNUInstallDirs)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${cef_runtime_files} DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(cef_sandbox_helper)
    install(PROGRAMS ${cef_sandbox_helper} DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  install(DIRECTORY ${cef_locales} DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
