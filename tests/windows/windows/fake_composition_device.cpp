/*
 * Implements the device as a set of classes that share one FakeDeviceState with the test through
 * shared_ptr, so the state lives until the last of them lets go. Calls that can fail ask failing
 * before they make or change an object, and successful work is then journaled through note. Both
 * helpers lock the state's mutex themselves, and it is not recursive, so they must be called with
 * it released; that is why names are drawn and images stored in small inner blocks. Objects handed
 * back to the device are cast down unchecked and must have been made by this fake.
 */
#include "tests/windows/windows/fake_composition_device.h"

#include <algorithm>

#include <fmt/format.h>

namespace crv::windows::testing {

namespace {

// Held as a member by visuals, swap chains and textures, so each is counted exactly for its own
// lifetime. Copying is deleted because a copy would be taken off the count without having been
// added; it also makes the holders uncopyable. It keeps its own share of the state, so an object
// may outlive the device that made it.
class Counted {
public:
    // The body must use m_state: the parameter of nearly the same name has already been moved from
    // and is null here.
    explicit Counted(std::shared_ptr<FakeDeviceState> state) : m_state(std::move(state)) {
        std::lock_guard lock(m_state->mutex);
        ++m_state->live_objects;
    }
    // Destroying a counted object takes the mutex, so no thread may do it while holding that
    // mutex. The lock is released at the end of the body, before the member m_state can free the
    // state and the mutex in it.
    ~Counted() {
        std::lock_guard lock(m_state->mutex);
        --m_state->live_objects;
    }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

private:
    std::shared_ptr<FakeDeviceState> m_state;
};

class FakeVisual final : public DeviceVisual {
public:
    FakeVisual(std::shared_ptr<FakeDeviceState> state, std::string name)
        : m_count(std::move(state)), m_name(std::move(name)) {}
    const std::string& name() const { return m_name; }

private:
    Counted m_count;
    std::string m_name;
};

class FakeSwapChain final : public DeviceSwapChain {
public:
    FakeSwapChain(std::shared_ptr<FakeDeviceState> state, std::string name, std::int32_t width, std::int32_t height)
        : m_count(std::move(state)), m_name(std::move(name)), m_width(width), m_height(height) {}
    std::int32_t width() const override { return m_width; }
    std::int32_t height() const override { return m_height; }
    const std::string& name() const { return m_name; }
    // The size is not covered by the state's mutex; only the journal line about a resize is.
    void resize(std::int32_t width, std::int32_t height) {
        m_width = width;
        m_height = height;
    }

private:
    Counted m_count;
    std::string m_name;
    std::int32_t m_width;
    std::int32_t m_height;
};

class FakeTexture final : public DeviceTexture {
public:
    FakeTexture(std::shared_ptr<FakeDeviceState> state, std::int32_t width, std::int32_t height,
                std::vector<std::uint8_t> pixels = {})
        : m_count(std::move(state)), m_width(width), m_height(height), m_pixels(std::move(pixels)) {}
    std::int32_t width() const override { return m_width; }
    std::int32_t height() const override { return m_height; }
    // Gives out the stored bytes themselves, so update_texture can write in place. They are empty
    // for a texture opened from a handle.
    std::vector<std::uint8_t>& pixels() { return m_pixels; }

private:
    Counted m_count;
    std::int32_t m_width;
    std::int32_t m_height;
    std::vector<std::uint8_t> m_pixels;
};

// A null visual stands for the root of the tree. That reading suits a parent but not a reference,
// so add_visual writes "-" for a null reference before it gets here.
std::string name_of(DeviceVisual* visual) {
    return visual == nullptr ? "root" : static_cast<FakeVisual*>(visual)->name();
}

class FakeDevice final : public CompositionDevice {
public:
    explicit FakeDevice(std::shared_ptr<FakeDeviceState> state) : m_state(std::move(state)) {}

    DeviceResult<DeviceVisual> create_visual() override {
        if (failing("create_visual")) {
            return std::string("no visual");
        }
        std::string name;
        {
            // The number is raised before use, so the first visual is "v1". A refused creation
            // returns earlier and uses up no number.
            std::lock_guard lock(m_state->mutex);
            name = fmt::format("v{}", ++m_state->next_visual);
        }
        note("create_visual " + name);
        return std::make_unique<FakeVisual>(m_state, name);
    }
    DeviceStatus add_visual(DeviceVisual* parent, DeviceVisual& child, bool above, DeviceVisual* reference) override {
        if (failing("add_visual")) {
            return std::string("cannot add");
        }
        // A first visual put on top of the root with no reference reads "add v1 to root above -".
        note(fmt::format("add {} to {} {} {}", name_of(&child), name_of(parent), above ? "above" : "below",
                         reference == nullptr ? "-" : name_of(reference)));
        return std::nullopt;
    }
    void remove_visual(DeviceVisual* parent, DeviceVisual& child) override {
        note(fmt::format("remove {} from {}", name_of(&child), name_of(parent)));
    }
    void set_content(DeviceVisual& visual, DeviceSwapChain* content) override {
        note(fmt::format("content {} = {}", name_of(&visual),
                         content == nullptr ? "none" : static_cast<FakeSwapChain*>(content)->name()));
    }
    void set_offset(DeviceVisual& visual, float x, float y) override {
        note(fmt::format("offset {} {},{}", name_of(&visual), x, y));
    }
    DeviceResult<DeviceSwapChain> create_swap_chain(std::int32_t width, std::int32_t height) override {
        if (failing("create_swap_chain")) {
            return std::string("no swap chain");
        }
        std::string name;
        {
            std::lock_guard lock(m_state->mutex);
            name = fmt::format("s{}", ++m_state->next_swap_chain);
        }
        note(fmt::format("create_swap_chain {} {}x{}", name, width, height));
        return std::make_unique<FakeSwapChain>(m_state, name, width, height);
    }
    bool resize_swap_chain(DeviceSwapChain& swap_chain, std::int32_t width, std::int32_t height) override {
        auto& chain = static_cast<FakeSwapChain&>(swap_chain);
        if (failing("resize_swap_chain")) {
            // Unlike the other refusals, a failed resize leaves a journal line. The chain keeps
            // its old size.
            note(fmt::format("resize {} failed", chain.name()));
            return false;
        }
        note(fmt::format("resize {} {}x{}", chain.name(), width, height));
        chain.resize(width, height);
        return true;
    }
    DeviceResult<DeviceTexture> open_shared_texture(void* shared_handle) override {
        if (failing("open_shared_texture")) {
            return std::string("not shared");
        }
        // Undoes texture_handle: 0x07800438 gives width 0x0780 = 1920 and height 0x0438 = 1080.
        // Opening writes nothing to the journal.
        const auto bits = reinterpret_cast<std::uintptr_t>(shared_handle);
        return std::make_unique<FakeTexture>(m_state, static_cast<std::int32_t>(bits >> 16U),
                                             static_cast<std::int32_t>(bits & 0xFFFFU));
    }
    DeviceResult<DeviceTexture> create_texture(const std::uint8_t* bgra, std::int32_t width,
                                               std::int32_t height) override {
        if (failing("create_texture")) {
            return std::string("no texture");
        }
        note(fmt::format("create_texture {}x{}", width, height));
        // Four bytes per pixel with no padding between rows, so a 2x3 image takes 24 bytes. The
        // factors are widened before multiplying so the product is not computed in 32-bit int. The
        // caller's buffer must hold that many bytes; they are copied.
        const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        return std::make_unique<FakeTexture>(m_state, width, height, std::vector<std::uint8_t>(bgra, bgra + bytes));
    }
    void update_texture(DeviceTexture& texture, const std::uint8_t* bgra,
                        std::span<const platform_abi::PixelRect> rects) override {
        auto& target = static_cast<FakeTexture&>(texture);
        std::string line = fmt::format("update_texture {}x{}", target.width(), target.height());
        const std::size_t row_bytes = static_cast<std::size_t>(target.width()) * 4;
        for (const platform_abi::PixelRect& rect : rects) {
            line += fmt::format(" {},{} {}x{}", rect.x, rect.y, rect.width, rect.height);
            for (std::int32_t row = rect.y; row < rect.y + rect.height; ++row) {
                // The source is a whole frame laid out like the texture, so one offset serves both
                // sides. In a 4 pixel wide texture, a rectangle at 1,2 of width 2 starts at 2 * 16
                // + 4 = 36 and copies 8 bytes per row. Rectangles must lie inside the texture,
                // which must have pixels of its own.
                const std::size_t first =
                    static_cast<std::size_t>(row) * row_bytes + static_cast<std::size_t>(rect.x) * 4;
                std::copy_n(bgra + first, static_cast<std::size_t>(rect.width) * 4, target.pixels().begin() + first);
            }
        }
        note(line);
    }
    DeviceStatus copy_and_present(DeviceSwapChain& swap_chain, DeviceTexture& texture) override {
        {
            // The flag is raised and announced first, so a test can wait until a present has
            // arrived here. Waiting releases the mutex, which lets the test clear hold_presents;
            // it must then notify changed, as the condition is looked at again only on waking.
            std::unique_lock lock(m_state->mutex);
            m_state->present_waiting = true;
            m_state->changed.notify_all();
            m_state->changed.wait(lock, [this] { return !m_state->hold_presents; });
            m_state->present_waiting = false;
        }
        // Asked after the wait, so a failure set while the present is held still applies to it.
        if (failing("copy_and_present")) {
            return std::string("no buffer");
        }
        const std::string& name = static_cast<FakeSwapChain&>(swap_chain).name();
        {
            std::lock_guard lock(m_state->mutex);
            // Stores a copy, so later updates of the texture do not alter the recorded image. It
            // is stored before the journal line is written, so whoever sees that line finds the
            // image too.
            m_state->presented[name] = static_cast<FakeTexture&>(texture).pixels();
        }
        note(fmt::format("present {} {}x{}", name, texture.width(), texture.height()));
        return std::nullopt;
    }
    void commit() override { note("commit"); }

private:
    // Uses up the skips first, then the failures. With skip 1 and times 2, four calls go: succeed,
    // fail, fail, succeed. A count of 0 means the failure is spent.
    bool failing(const std::string& call) {
        std::lock_guard lock(m_state->mutex);
        const auto found = m_state->failures.find(call);
        if (found == m_state->failures.end() || found->second.times == 0) {
            return false;
        }
        if (found->second.skip > 0) {
            --found->second.skip;
            return false;
        }
        // A negative count is left as it is, so the call goes on failing until fail sets something
        // else.
        if (found->second.times > 0) {
            --found->second.times;
        }
        return true;
    }
    // The notification also wakes a held present, which checks its condition and goes back to
    // waiting.
    void note(std::string line) {
        std::lock_guard lock(m_state->mutex);
        m_state->journal.push_back(std::move(line));
        m_state->changed.notify_all();
    }

    std::shared_ptr<FakeDeviceState> m_state;
};

}  // namespace

void FakeDeviceState::fail(const std::string& call, int times, int skip) {
    std::lock_guard lock(mutex);
    // The braces follow the field order of Failure, skip before times, the reverse of the
    // parameters. The new entry replaces the old one for that call, so times 0 switches a failure
    // off.
    failures[call] = {skip, times};
}

std::vector<std::string> FakeDeviceState::take_journal() {
    std::lock_guard lock(mutex);
    std::vector<std::string> taken;
    // The swap leaves the journal empty, so the next take returns only lines written after this
    // one.
    taken.swap(journal);
    return taken;
}

int FakeDeviceState::live() {
    std::lock_guard lock(mutex);
    return live_objects;
}

std::vector<std::uint8_t> FakeDeviceState::presented_by(const std::string& swap_chain) {
    std::lock_guard lock(mutex);
    const auto found = presented.find(swap_chain);
    // An empty result means either that the chain has not presented or that it last presented a
    // texture without pixels.
    return found == presented.end() ? std::vector<std::uint8_t>{} : found->second;
}

void* texture_handle(std::int32_t width, std::int32_t height) {
    // The mask keeps the height to 16 bits so it cannot spill into the width.
    return reinterpret_cast<void*>((static_cast<std::uintptr_t>(width) << 16U) |
                                   static_cast<std::uintptr_t>(height & 0xFFFF));
}

std::unique_ptr<CompositionDevice> make_fake_device(std::shared_ptr<FakeDeviceState> state) {
    return std::make_unique<FakeDevice>(std::move(state));
}

}  // namespace crv::windows::testing
