// The command line handed to `on_before_command_line_processing`; the
// runtime keeps its switches as "name" / "name=value" for the process.
#include <string>
#include <vector>

#include "cef/src/runtime/runtime.h"

namespace cef_runtime {
namespace {

// A view over a list of switches that it does not own. Appended switches go straight into that
// list and remain there after this object is gone.
class CommandLine : public cef_cpp::RefCounted<cef_command_line_t> {
public:
    explicit CommandLine(std::vector<std::string>* record) : m_record(record) {
        api.is_valid = [](cef_command_line_t*) { return 1; };
        api.has_switch = [](cef_command_line_t* s, const cef_string_t* name) {
            return self(s)->find(cef_cpp::to_utf8(name)) != nullptr ? 1 : 0;
        };
        api.get_switch_value = [](cef_command_line_t* s,
                                  const cef_string_t* name) -> cef_string_userfree_t {
            const std::string* entry = self(s)->find(cef_cpp::to_utf8(name));
            const std::size_t equals = entry != nullptr ? entry->find('=') : std::string::npos;
            // Covers both a missing switch and one without a value, which give null. An entry
            // "name=" gives an empty string instead. The split is at the first equals sign, so
            // "a=b=c" has the value "b=c".
            if (equals == std::string::npos) {
                return nullptr;
            }
            const std::string value = entry->substr(equals + 1);
            cef_string_userfree_t out = cef_string_userfree_alloc();
            cef_string_utf8_to_utf16(value.data(), value.size(), out);
            return out;
        };
        api.append_switch = [](cef_command_line_t* s, const cef_string_t* name) {
            self(s)->m_record->push_back(cef_cpp::to_utf8(name));
        };
        api.append_switch_with_value = [](cef_command_line_t* s, const cef_string_t* name,
                                          const cef_string_t* value) {
            self(s)->m_record->push_back(cef_cpp::to_utf8(name) + "=" + cef_cpp::to_utf8(value));
        };
    }

private:
    static CommandLine* self(cef_command_line_t* s) { return cef_cpp::self<CommandLine>(s); }
    const std::string* find(const std::string& name) const {
        for (const std::string& entry : *m_record) {
            // The equals sign in the prefix keeps "log" from matching "log-file=x". The first
            // match wins, so when a switch is appended twice both entries stay in the list, but
            // lookups see the earlier one.
            if (entry == name || entry.starts_with(name + "=")) {
                return &entry;
            }
        }
        return nullptr;
    }

    // Owned by `process_command_line`, which outlives the handler call; the
    // handler must not keep the command line past its return.
    std::vector<std::string>* m_record;
};

}  // namespace

// The caller receives the reference to the new object and must keep the list alive for as long as
// that object is used.
cef_command_line_t* make_command_line(std::vector<std::string>* record) {
    return &cef_cpp::make<CommandLine>(record)->api;
}

}  // namespace cef_runtime
