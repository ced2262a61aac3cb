#include "crv_cef/catalogue.h"

#include <algorithm>

namespace crv::cef {

namespace {

template <std::size_t N>
std::optional<int> index_of(const std::array<std::string_view, N>& table, std::string_view name) {
    const auto found = std::find(table.begin(), table.end(), name);
    if (found == table.end()) {
        return std::nullopt;
    }
    return static_cast<int>(found - table.begin());
}

}  // namespace

std::optional<int> native_function_id(std::string_view name) {
    return index_of(kNativeFunctions, name);
}

std::optional<int> injected_script_id(std::string_view name) {
    return index_of(kInjectedScripts, name);
}

}  // namespace crv::cef
