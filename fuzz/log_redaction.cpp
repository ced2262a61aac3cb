// Log redaction: the fast search must redact exactly what the plain rules
// redact, keep the line's length, and only ever write 'x'.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "logging/redaction.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    std::string fast = line;
    std::string plain = line;
    crv::logging::redact_in_place(fast);
    crv::logging::apply_redaction_rules(plain);
    if (fast != plain || crv::logging::redacted_copy(line) != fast) {
        std::abort();
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (fast[i] != line[i] && fast[i] != 'x') {
            std::abort();
        }
    }
    return 0;
}
