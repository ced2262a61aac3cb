/*
 * Appends command-line switches for a CEF process in two passes. `apply_switches` walks the fixed
 * table for every process type, then adds the launch configuration's extra switches only when the
 * type marks the browser process. Both passes go through `append`, which picks the CEF call by
 * whether the entry carries a value.
 */
#include "crv_cef/switches.h"

#include <array>

#include "cef/cpp/cef_cpp.h"

namespace crv::cef {

namespace {

// The array size must match the entries: more than 17 do not compile, while fewer leave
// default-constructed ones at the end. The static lives until the program exits, so the span from
// `fixed_switches` stays usable.
const std::array<Switch, 17>& table() {
    static const std::array<Switch, 17> switches{{
        {"disable-background-networking", std::nullopt},
        {"disable-client-side-phishing-detection", std::nullopt},
        {"disable-default-apps", std::nullopt},
        {"disable-extensions", std::nullopt},
        {"disable-component-update", std::nullopt},
        {"disable-sync", std::nullopt},
        {"disable-translate", std::nullopt},
        {"disable-domain-reliability", std::nullopt},
        {"disable-breakpad", std::nullopt},
        {"disable-notifications", std::nullopt},
        {"disable-spell-checking", std::nullopt},
        {"no-pings", std::nullopt},
        {"bwsi", std::nullopt},
        {"disable-features",
         "PushMessaging,BackgroundSync,SafeBrowsing,Translate,OptimizationHints,MediaRouter,"
         "DialMediaRouteProvider,AcceptCHFrame,AutofillServerCommunication,"
         "CertificateTransparencyComponentUpdater,SyncNotificationServiceWhenSignedIn,SpellCheck,"
         "SpellCheckService,PasswordManager"},
        {"google-api-key", ""},
        {"google-default-client-id", ""},
        {"google-default-client-secret", ""},
    }};
    return switches;
}

void append(cef_command_line_t* command_line, const Switch& entry) {
    // Text that is not valid UTF-8 reaches CEF as a null string.
    const cef_cpp::String name(entry.name);
    // `nullopt` means a bare switch such as `no-pings`; `disable-features` holds a list and takes
    // the call with a value.
    if (!entry.value) {
        command_line->append_switch(command_line, name.get_or_null());
        return;
    }
    const cef_cpp::String value(*entry.value);
    command_line->append_switch_with_value(command_line, name.get_or_null(), value.get_or_null());
}

}  // namespace

std::span<const Switch> fixed_switches() { return table(); }

void apply_switches(const cef_string_t* process_type, cef_command_line_t* command_line) {
    for (const Switch& entry : table()) {
        append(command_line, entry);
    }
    // A null type counts as the browser process too. A type such as "renderer" has length 8 and
    // returns here with the fixed switches only.
    if (process_type != nullptr && process_type->length != 0) {
        return;
    }
    for (const Switch& entry : launch_config().extra_switches) {
        append(command_line, entry);
    }
}

}  // namespace crv::cef
