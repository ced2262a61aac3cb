// The platform table of the system this executable was built for; each
// platform folder implements it and the build links exactly one.
#pragma once

#include "platform_abi/platform.h"

namespace crv::platform_abi {

PlatformTable native_platform_table();

}  // namespace crv::platform_abi
