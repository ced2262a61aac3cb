// Direct3D 11 textures made from a browser's CPU pixels, and the changed parts
// of later paints written into them. Apart from the composition device so
// that the uploads can be checked on a device of their own, where a system
// has Direct3D but no composition.
#pragma once

#include <d3d11.h>
#include <wrl/client.h>

#include <cstdint>
#include <span>

#include "platform_abi/platform.h"

namespace crv::windows {

// A B8G8R8A8 texture of `width` x `height` holding `bgra` (rows of exactly
// `width` pixels), which a swap chain's buffer can be copied from.
HRESULT create_bgra_texture(ID3D11Device& device, const std::uint8_t* bgra, std::int32_t width, std::int32_t height,
                            Microsoft::WRL::ComPtr<ID3D11Texture2D>& texture);

// Writes `rects` of `bgra`, an image of the texture's width, into the texture
// at the same places. Every rectangle must lie inside the texture.
void update_bgra_texture(ID3D11DeviceContext& context, ID3D11Texture2D& texture, const std::uint8_t* bgra,
                         std::int32_t width, std::span<const platform_abi::PixelRect> rects);

}  // namespace crv::windows
