#include "config/unusable_file.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <ctime>

#include "base/atomic_file.h"

namespace crv::config {

UnusableFile set_aside(const std::string& path) {
    const std::string stem = fmt::format("{}.corrupt-{:%Y%m%d-%H%M%S}", path, fmt::localtime(std::time(nullptr)));
    // A few tries cover several broken files within one second; past that
    // something else is wrong and the file stays where it is.
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string target = attempt == 0 ? stem : fmt::format("{}-{}", stem, attempt);
        if (move_file_without_replacing(path, target)) {
            return {path, std::move(target)};
        }
    }
    return {path, std::nullopt};
}

}  // namespace crv::config
