// A page message's arguments as the browser process receives them: any
// list, of any entry types, with texts of any UTF-16 (lone surrogates
// included). Splitting off the sender's URL and reading each entry with every
// reader gives neutral values for the wrong types, never a fault.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cef/cpp/cef_cpp.h"
#include "crv_cef/bridge/arguments.h"
#include "crv_cef/render/arguments.h"
#include "fuzz/fuzz_input.h"
#include "include/capi/cef_values_capi.h"

using namespace crv::cef;

namespace {

void put_entry(cef_list_value_t* list, std::size_t index, crv::fuzz::FuzzInput& input) {
    switch (input.byte() % 6) {
        case 0: list->set_null(list, index); break;
        case 1: list->set_bool(list, index, input.byte() & 1); break;
        case 2: list->set_int(list, index, input.int32()); break;
        case 3: {
            const std::uint64_t bits = (std::uint64_t(std::uint32_t(input.int32())) << 32) |
                                       std::uint32_t(input.int32());
            double value = 0;
            std::memcpy(&value, &bits, sizeof(value));
            list->set_double(list, index, value);
            break;
        }
        case 4: {
            // Raw UTF-16 code units, as a page's string holds them.
            const std::string_view bytes = input.text('\0');
            std::vector<char16_t> units(bytes.size() / 2);
            if (!units.empty()) {
                std::memcpy(units.data(), bytes.data(), units.size() * sizeof(char16_t));
            }
            cef_string_t text{};
            cef_string_utf16_set(units.data(), units.size(), &text, 1);
            list->set_string(list, index, &text);
            cef_string_utf16_clear(&text);
            break;
        }
        default: list->set_string(list, index, cef_cpp::String(input.text('\0')).get()); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    crv::fuzz::FuzzInput input(data, size);
    const auto received = cef_cpp::Ref<cef_list_value_t>::adopt(cef_list_value_create());
    for (std::size_t index = 0; !input.empty() && index < 64; ++index) {
        put_entry(received.get(), index, input);
    }
    const SentArguments sent = split_sender_url(received.get());
    cef_list_value_t* args = sent.arguments.get();
    const std::size_t count = argument_count(args);
    // One past the end reads neutral values too.
    for (std::size_t index = 0; index <= count; ++index) {
        (void)read_number(args, index);
        (void)read_real(args, index);
        (void)read_flag(args, index);
        (void)read_text(args, index);
        (void)read_optional_text(args, index);
    }
    return 0;
}
