// The table generated at build time by embed_files.cmake.
#pragma once

#include <span>

#include "crv_cef/resource/embedded_files.h"

namespace crv::cef {

std::span<const EmbeddedFile> embedded_data();

}  // namespace crv::cef
