/*
 * Turns each overlay image into a text command for the player and runs it through the program
 * links. Pixels are not copied here: the command carries their address, so the buffer must outlive
 * the overlay.
 */
#include "linux/player_overlays.h"

#include <cstdint>
#include <optional>
#include <string>

#include "logging/logging.h"
#include "platform_abi/program_links.h"

namespace crv::linux_platform {

namespace {

class PlayerOverlaySink final : public OverlaySink {
public:
    void add(const OverlayImage& image) override {
        const std::string id = std::to_string(image.id);
        // The player reads the image straight from our memory at this address.
        const std::string address = "&" + std::to_string(reinterpret_cast<std::uintptr_t>(image.bgra));
        const std::string width = std::to_string(image.width);
        const std::string height = std::to_string(image.height);
        const std::string stride = std::to_string(image.stride);
        const std::string x = std::to_string(image.x);
        const std::string y = std::to_string(image.y);
        // The words point into the strings above, which must live until the command has run; the
        // null ends the list. The offset is "0" because the address already points at the image's
        // first pixel.
        const char* words[] = {"overlay-add", id.c_str(), x.c_str(), y.c_str(), address.c_str(), "0", "bgra",
                               width.c_str(), height.c_str(), stride.c_str(), nullptr};
        run("overlay-add", words);
        CRV_TRACE("platform", "overlay {} updated: {}x{} at {},{}; handed {}x{} at {},{}", image.id,
                  image.changed.width, image.changed.height, image.changed.x, image.changed.y, image.width,
                  image.height, image.x, image.y);
    }

    void remove(std::int32_t id) override {
        const std::string number = std::to_string(id);
        const char* words[] = {"overlay-remove", number.c_str(), nullptr};
        run("overlay-remove", words);
    }

private:
    static void run(const char* name, const char** words) {
        const platform_abi::ProgramLinks links = platform_abi::program_links();
        // Looked up for each command, so overlays sent while no player is linked are dropped
        // quietly.
        if (!links.run_player_command) {
            return;
        }
        // A failure is only logged; the compositor still counts the overlay as shown.
        if (const std::optional<std::string> error = links.run_player_command(words)) {
            CRV_DEBUG("platform", "{} failed: {}", name, *error);
        }
    }
};

}  // namespace

OverlaySink& player_overlay_sink() {
    static PlayerOverlaySink sink;
    return sink;
}

}  // namespace crv::linux_platform
