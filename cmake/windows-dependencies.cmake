# Libraries of the Windows build. Debian ships the header-only ones and the
# headers of libmpv and libavcodec for the host only; those headers are the
# same on every platform, so the Windows build takes them from there, through
# a folder that holds nothing else (the host's system headers must never
# reach the cross compiler).
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
# Debian keeps the libav* headers under the machine's multiarch folder.
file(GLOB avcodec_headers /usr/include/*/libavcodec)
if(NOT avcodec_headers)
  message(FATAL_ERROR "libavcodec's headers are missing: run scripts/install-deps")
endif()
list(GET avcodec_headers 0 avcodec_headers)
get_filename_component(multiarch_headers "${avcodec_headers}" DIRECTORY)
set(host_header_dirs
  /usr/include/fmt /usr/include/nlohmann /usr/include/CLI /usr/include/mpv
  ${multiarch_headers}/libavcodec ${multiarch_headers}/libavutil)
foreach(dir ${host_header_dirs})
  if(NOT EXISTS ${dir})
    message(FATAL_ERROR "${dir} is missing: run scripts/install-deps")
  endif()
  get_filename_component(name ${dir} NAME)
  file(CREATE_LINK ${dir} ${host_headers}/${name} SYMBOLIC)
endforeach()

add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE ${host_headers})
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${host_headers})

add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${host_headers})

find_package(Threads REQUIRED)

# libmpv and libavcodec are DLLs installed beside the program, as on any
# Windows machine that plays with them. The program links against import
# libraries made here from the functions it calls, so nothing of theirs has
# to exist at build time.
find_program(CRV_DLLTOOL NAMES ${triple}-dlltool x86_64-w64-mingw32-dlltool REQUIRED)

# crv_import_library(TARGET DLL FUNCTIONS...): the target links the import library.
function(crv_import_library target dll)
  set(dir ${CMAKE_BINARY_DIR}/import-libraries)
  list(JOIN ARGN "\n" exports)
  file(CONFIGURE OUTPUT ${dir}/${target}.def CONTENT "LIBRARY ${dll}\nEXPORTS\n${exports}\n")
  add_custom_command(
    OUTPUT ${dir}/lib${target}.dll.a
    COMMAND ${CRV_DLLTOOL} --input-def ${dir}/${target}.def --output-lib ${dir}/lib${target}.dll.a --dllname ${dll}
    DEPENDS ${dir}/${target}.def
    COMMENT "Import library for ${dll}"
    VERBATIM)
  add_custom_target(${target}_import_library DEPENDS ${dir}/lib${target}.dll.a)
  add_library(${target} INTERFACE)
  target_link_libraries(${target} INTERFACE ${dir}/lib${target}.dll.a)
  target_include_directories(${target} SYSTEM INTERFACE ${host_headers})
  add_dependencies(${target} ${target}_import_library)
endfunction()

crv_import_library(crv_libmpv libmpv-2.dll
  mpv_command mpv_command_async mpv_create mpv_error_string mpv_free mpv_free_node_contents
  mpv_get_property mpv_get_property_string mpv_initialize mpv_observe_property
  mpv_request_log_messages mpv_set_option mpv_set_option_string mpv_set_property_async
  mpv_set_wakeup_callback mpv_terminate_destroy mpv_wait_event mpv_wakeup)

# The DLL carries the major version of the headers built against.
file(STRINGS ${host_headers}/libavcodec/version_major.h avcodec_major_line
     REGEX "#define LIBAVCODEC_VERSION_MAJOR")
string(REGEX MATCH "[0-9]+" avcodec_major "${avcodec_major_line}")
crv_import_library(crv_libavcodec avcodec-${avcodec_major}.dll
  av_codec_iterate av_codec_is_decoder avcodec_get_name)

# The names the modules link by on every platform.
add_library(PkgConfig::MPV ALIAS crv_libmpv)
add_library(PkgConfig::AVCODEC ALIAS crv_libavcodec)

# Windows 10 and later: the program uses calls that older systems lack.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)

include(${CMAKE_CURRENT_LIST_DIR}/windows-program-resources.cmake)
