// The composition device of the real system: Direct3D 11 on the default
// adapter, DXGI flip-model swap chains and a DirectComposition tree whose
// root visual covers the video window.
#pragma once

#include <windows.h>

#include "windows/composition_device.h"

namespace crv::windows {

// Makes the device set for `window`, or the system's text for the first call
// that failed (everything made before it is released).
DeviceResult<CompositionDevice> create_d3d_composition_device(HWND window);

}  // namespace crv::windows
