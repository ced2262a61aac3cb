// Interactive move and resize of the player's window by the window manager,
// through the _NET_WM_MOVERESIZE request.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>

namespace crv::linux_platform {

// Edge flags of a resize: top 1, bottom 2, left 4, right 8.
inline constexpr std::uint32_t kEdgeTop = 1;
inline constexpr std::uint32_t kEdgeBottom = 2;
inline constexpr std::uint32_t kEdgeLeft = 4;
inline constexpr std::uint32_t kEdgeRight = 8;

// The request's direction: 0 top-left, 1 top, 2 top-right, 3 right,
// 4 bottom-right, 5 bottom, 6 bottom-left, 7 left, 8 move.
inline constexpr long kMoveDirection = 8;

// The direction for a set of edges; none for no edge or opposite edges.
std::optional<long> resize_direction(std::uint32_t edges);

// Asks the window manager to start moving or resizing `window` with the
// pointer at (x_root, y_root) and `button` held. The pointer grab of this
// connection is released first, so the window manager can take it.
void request_move_resize(Display* display, Window window, int x_root, int y_root, long direction,
                         unsigned int button);

}  // namespace crv::linux_platform
