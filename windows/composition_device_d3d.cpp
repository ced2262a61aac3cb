/*
 * Creates the Direct3D 11, DXGI and DirectComposition objects for one window and implements the
 * abstract CompositionDevice on them. The factory function at the end runs the creation chain and
 * hands the finished set to D3dCompositionDevice, whose methods give out visuals, swap chains and
 * textures as wrapper objects and later cast the abstract references back to those wrappers. Edits
 * to the visual tree are batched by DirectComposition and take effect at commit(), while
 * copy_and_present puts a new frame into a swap chain without needing one. Calls that return a
 * result or status turn a failed HRESULT into the system's text.
 */
#include "windows/composition_device_d3d.h"

#include <d3d11_1.h>
#include <dcomp.h>
#include <dxgi1_2.h>
#include <wrl/client.h>

#include "base/wide_text.h"
#include "windows/bgra_texture_d3d.h"

namespace crv::windows {

namespace {

using Microsoft::WRL::ComPtr;

// Swap chains are created and resized with this one format. CopyResource in copy_and_present needs
// a source of a compatible format, so changing it also affects which textures can be shown.
constexpr DXGI_FORMAT kFormat = DXGI_FORMAT_B8G8R8A8_UNORM;
// Flip-model swap chains need at least two buffers.
constexpr UINT kBufferCount = 2;

std::string error_text(HRESULT result) { return system_error_text(static_cast<unsigned long>(result)); }

class Visual final : public DeviceVisual {
public:
    explicit Visual(ComPtr<IDCompositionVisual> visual) : m_visual(std::move(visual)) {}
    IDCompositionVisual* get() const { return m_visual.Get(); }

private:
    ComPtr<IDCompositionVisual> m_visual;
};

class SwapChain final : public DeviceSwapChain {
public:
    SwapChain(ComPtr<IDXGISwapChain1> swap_chain, std::int32_t width, std::int32_t height)
        : m_swap_chain(std::move(swap_chain)), m_width(width), m_height(height) {}
    std::int32_t width() const override { return m_width; }
    std::int32_t height() const override { return m_height; }
    IDXGISwapChain1* get() const { return m_swap_chain.Get(); }
    // Only updates the recorded size. resize_swap_chain calls it after ResizeBuffers has
    // succeeded, so after a failure width() and height() still tell the old size.
    void resized(std::int32_t width, std::int32_t height) {
        m_width = width;
        m_height = height;
    }

private:
    ComPtr<IDXGISwapChain1> m_swap_chain;
    std::int32_t m_width;
    std::int32_t m_height;
};

class Texture final : public DeviceTexture {
public:
    // The texture must not be null, because its description is read at once. A texture's size
    // cannot change after creation, so this single read serves width() and height() for good.
    explicit Texture(ComPtr<ID3D11Texture2D> texture) : m_texture(std::move(texture)) {
        m_texture->GetDesc(&m_description);
    }
    std::int32_t width() const override { return static_cast<std::int32_t>(m_description.Width); }
    std::int32_t height() const override { return static_cast<std::int32_t>(m_description.Height); }
    ID3D11Texture2D* get() const { return m_texture.Get(); }

private:
    ComPtr<ID3D11Texture2D> m_texture;
    D3D11_TEXTURE2D_DESC m_description{};
};

// Null passes through as null, which add_visual relies on for a missing reference. The cast is
// unchecked: the visual must come from create_visual of this device class.
IDCompositionVisual* native(DeviceVisual* visual) {
    return visual == nullptr ? nullptr : static_cast<Visual*>(visual)->get();
}

// The device set. Members are released in reverse order of creation.
class D3dCompositionDevice final : public CompositionDevice {
public:
    // Being plain ComPtr members, a partly filled set releases itself when the factory function
    // returns early. A new member belongs after those it depends on, since the declaration order
    // decides the release order.
    struct Parts {
        ComPtr<ID3D11Device1> device;
        ComPtr<ID3D11DeviceContext> context;
        ComPtr<IDXGIFactory2> factory;
        ComPtr<IDCompositionDevice> composition;
        ComPtr<IDCompositionTarget> target;
        ComPtr<IDCompositionVisual> root;
    };
    explicit D3dCompositionDevice(Parts parts) : m(std::move(parts)) {}

    DeviceResult<DeviceVisual> create_visual() override {
        ComPtr<IDCompositionVisual> visual;
        if (const HRESULT result = m.composition->CreateVisual(&visual); FAILED(result)) {
            return error_text(result);
        }
        return std::make_unique<Visual>(std::move(visual));
    }

    DeviceStatus add_visual(DeviceVisual* parent, DeviceVisual& child, bool above, DeviceVisual* reference) override {
        // A null parent stands for the root visual, which callers never get to see as a
        // DeviceVisual.
        IDCompositionVisual* const into = parent == nullptr ? m.root.Get() : native(parent);
        // A reference that is given must already be a child of the same parent. DirectComposition
        // refuses a child that still has a parent, so moving a visual takes remove_visual first.
        if (const HRESULT result = into->AddVisual(native(&child), above ? TRUE : FALSE, native(reference));
            FAILED(result)) {
            return error_text(result);
        }
        return std::nullopt;
    }

    void remove_visual(DeviceVisual* parent, DeviceVisual& child) override {
        IDCompositionVisual* const from = parent == nullptr ? m.root.Get() : native(parent);
        from->RemoveVisual(native(&child));
    }

    void set_content(DeviceVisual& visual, DeviceSwapChain* content) override {
        // Null content detaches the swap chain, leaving the visual in the tree with nothing to
        // draw.
        native(&visual)->SetContent(content == nullptr ? nullptr : static_cast<SwapChain*>(content)->get());
    }

    void set_offset(DeviceVisual& visual, float x, float y) override {
        // The two axes are separate calls, but both wait for the same commit(), so no position
        // with only x changed is shown.
        native(&visual)->SetOffsetX(x);
        native(&visual)->SetOffsetY(y);
    }

    DeviceResult<DeviceSwapChain> create_swap_chain(std::int32_t width, std::int32_t height) override {
        // Width and height must be positive: a composition swap chain has no window to take a size
        // from, and creation fails on zero.
        DXGI_SWAP_CHAIN_DESC1 description{};
        description.Width = static_cast<UINT>(width);
        description.Height = static_cast<UINT>(height);
        description.Format = kFormat;
        // The flip model does not allow multisampled buffers, so the sample count has to be 1.
        description.SampleDesc.Count = 1;
        description.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        description.BufferCount = kBufferCount;
        // Swap chains made for composition accept only stretch scaling.
        description.Scaling = DXGI_SCALING_STRETCH;
        description.SwapEffect = DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL;
        // Lets lower visuals show through. Colour values must already be multiplied by alpha:
        // white at half opacity is stored as about 128, 128, 128, 128, not 255, 255, 255, 128.
        description.AlphaMode = DXGI_ALPHA_MODE_PREMULTIPLIED;
        ComPtr<IDXGISwapChain1> swap_chain;
        if (const HRESULT result =
                m.factory->CreateSwapChainForComposition(m.device.Get(), &description, nullptr, &swap_chain);
            FAILED(result)) {
            return error_text(result);
        }
        return std::make_unique<SwapChain>(std::move(swap_chain), width, height);
    }

    bool resize_swap_chain(DeviceSwapChain& swap_chain, std::int32_t width, std::int32_t height) override {
        auto& chain = static_cast<SwapChain&>(swap_chain);
        // ResizeBuffers fails while references to the old buffers are held. copy_and_present keeps
        // its buffer in a local ComPtr, so none outlives that call.
        if (FAILED(chain.get()->ResizeBuffers(kBufferCount, static_cast<UINT>(width), static_cast<UINT>(height),
                                              kFormat, 0))) {
            return false;
        }
        chain.resized(width, height);
        return true;
    }

    DeviceResult<DeviceTexture> open_shared_texture(void* shared_handle) override {
        ComPtr<ID3D11Texture2D> texture;
        // OpenSharedResource1 takes NT handles and exists from ID3D11Device1 on, which is why the
        // set stores that interface. The handle is not closed here and stays the caller's to
        // close.
        if (const HRESULT result = m.device->OpenSharedResource1(static_cast<HANDLE>(shared_handle),
                                                                 IID_PPV_ARGS(&texture));
            FAILED(result)) {
            return error_text(result);
        }
        return std::make_unique<Texture>(std::move(texture));
    }

    DeviceResult<DeviceTexture> create_texture(const std::uint8_t* bgra, std::int32_t width,
                                               std::int32_t height) override {
        ComPtr<ID3D11Texture2D> texture;
        if (const HRESULT result = create_bgra_texture(*m.device.Get(), bgra, width, height, texture);
            FAILED(result)) {
            return error_text(result);
        }
        return std::make_unique<Texture>(std::move(texture));
    }

    void update_texture(DeviceTexture& texture, const std::uint8_t* bgra,
                        std::span<const platform_abi::PixelRect> rects) override {
        // The width passed on is the texture's own, so the pixels must belong to a picture of the
        // texture's size.
        update_bgra_texture(*m.context.Get(), *static_cast<Texture&>(texture).get(), bgra, texture.width(), rects);
    }

    DeviceStatus copy_and_present(DeviceSwapChain& swap_chain, DeviceTexture& texture) override {
        auto& chain = static_cast<SwapChain&>(swap_chain);
        ComPtr<ID3D11Texture2D> buffer;
        if (const HRESULT result = chain.get()->GetBuffer(0, IID_PPV_ARGS(&buffer)); FAILED(result)) {
            return error_text(result);
        }
        // CopyResource needs equal dimensions and reports no error itself. A 1280x720 texture
        // cannot go into a 1920x1080 chain, so the caller must bring the chain to the texture's
        // size with resize_swap_chain first.
        m.context->CopyResource(buffer.Get(), static_cast<Texture&>(texture).get());
        // A sync interval of 0 means the call does not wait for the vertical blank.
        chain.get()->Present(0, 0);
        return std::nullopt;
    }

    void commit() override { m.composition->Commit(); }

private:
    Parts m;
};

}  // namespace

DeviceResult<CompositionDevice> create_d3d_composition_device(HWND window) {
    D3dCompositionDevice::Parts parts;
    const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0};
    ComPtr<ID3D11Device> device;
    // The feature levels are tried in order, 11.1 before 11.0. BGRA support is requested because
    // DirectComposition works with BGRA surfaces.
    HRESULT result = D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, D3D11_CREATE_DEVICE_BGRA_SUPPORT,
                                       levels, static_cast<UINT>(std::size(levels)), D3D11_SDK_VERSION, &device,
                                       nullptr, &parts.context);
    ComPtr<IDXGIDevice> dxgi_device;
    ComPtr<IDXGIAdapter> adapter;
    // From here each step runs only if all before it succeeded, so `result` keeps the first
    // failure until the single check at the end.
    if (SUCCEEDED(result)) {
        result = device.As(&parts.device);
    }
    if (SUCCEEDED(result)) {
        result = device.As(&dxgi_device);
    }
    if (SUCCEEDED(result)) {
        // The factory is reached through the device's own adapter instead of being created anew,
        // so swap chains come from the same factory that the device belongs to.
        result = dxgi_device->GetAdapter(&adapter);
    }
    if (SUCCEEDED(result)) {
        result = adapter->GetParent(IID_PPV_ARGS(&parts.factory));
    }
    if (SUCCEEDED(result)) {
        result = DCompositionCreateDevice(dxgi_device.Get(), IID_PPV_ARGS(&parts.composition));
    }
    if (SUCCEEDED(result)) {
        // FALSE places the visual tree behind the window's child windows instead of over them.
        result = parts.composition->CreateTargetForHwnd(window, FALSE, &parts.target);
    }
    if (SUCCEEDED(result)) {
        result = parts.composition->CreateVisual(&parts.root);
    }
    if (SUCCEEDED(result)) {
        result = parts.target->SetRoot(parts.root.Get());
    }
    if (FAILED(result)) {
        return error_text(result);
    }
    // Without this commit the target and its root would stay pending until the first commit() by a
    // caller.
    parts.composition->Commit();
    return std::make_unique<D3dCompositionDevice>(std::move(parts));
}

}  // namespace crv::windows
