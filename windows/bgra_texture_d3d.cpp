/*
 * Creates a GPU texture from BGRA pixels in memory and later copies changed rectangles of a new
 * image into it. Both functions assume tightly packed rows of four bytes per pixel, so the row
 * pitch follows from the width alone.
 */
#include "windows/bgra_texture_d3d.h"

namespace crv::windows {

namespace {

constexpr UINT kBytesPerPixel = 4;

}  // namespace

HRESULT create_bgra_texture(ID3D11Device& device, const std::uint8_t* bgra, std::int32_t width, std::int32_t height,
                            Microsoft::WRL::ComPtr<ID3D11Texture2D>& texture) {
    // Zeroed first, so the fields not set below, such as CPU access and misc flags, stay 0.
    D3D11_TEXTURE2D_DESC description{};
    description.Width = static_cast<UINT>(width);
    description.Height = static_cast<UINT>(height);
    description.MipLevels = 1;
    description.ArraySize = 1;
    description.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    description.SampleDesc.Count = 1;
    description.Usage = D3D11_USAGE_DEFAULT;
    description.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    D3D11_SUBRESOURCE_DATA pixels{};
    pixels.pSysMem = bgra;
    pixels.SysMemPitch = static_cast<UINT>(width) * kBytesPerPixel;
    // Taking the ComPtr's address releases any texture it already held. The pixels are copied
    // during the call, so `bgra` need not outlive it.
    return device.CreateTexture2D(&description, &pixels, &texture);
}

void update_bgra_texture(ID3D11DeviceContext& context, ID3D11Texture2D& texture, const std::uint8_t* bgra,
                         std::int32_t width, std::span<const platform_abi::PixelRect> rects) {
    const UINT row_pitch = static_cast<UINT>(width) * kBytesPerPixel;
    for (const platform_abi::PixelRect& rect : rects) {
        // Right and bottom are exclusive: x 10 with width 5 covers columns 10 to 14. In an image
        // 100 pixels wide, a rectangle at (10, 2) has its source start at byte 2 * 400 + 10 * 4 =
        // 840.
        const D3D11_BOX box{static_cast<UINT>(rect.x),
                            static_cast<UINT>(rect.y),
                            0,
                            static_cast<UINT>(rect.x + rect.width),
                            static_cast<UINT>(rect.y + rect.height),
                            1};
        // The source starts at the rectangle's first pixel and keeps the
        // whole image's row pitch.
        const std::uint8_t* first = bgra + static_cast<std::size_t>(rect.y) * row_pitch +
                                    static_cast<std::size_t>(rect.x) * kBytesPerPixel;
        context.UpdateSubresource(&texture, 0, &box, first, row_pitch, 0);
    }
}

}  // namespace crv::windows
