/*
 * Turns raw arguments into ParsedOptions, then layers those over the settings in a separate step.
 * parse_command_line registers the options with CLI11, rejects an option standing where a value
 * belongs, lets CLI11 fill the fields and only then looks at the environment. Its result carries
 * no options when the program should exit at once. resolve_options runs once the settings are
 * available and applies the defaults, the decoding mode check and the codec clean-up. The two
 * steps share no state beyond the ParsedOptions passed between them.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <iostream>

#include "base/environment.h"
#include "config/settings.h"

namespace crv::app {

namespace {

constexpr const char* kDescription = "velinor-desktop \u2014 Corvanta native desktop client";

// Added as a footer for --help only; -h prints the same option list without it.
constexpr const char* kLongHelp =
    "The options --log-level, --log-file, --config-dir and --cache-dir also read the\n"
    "environment variables VELINOR_DESKTOP_LOG_LEVEL, VELINOR_DESKTOP_LOG_FILE,\n"
    "VELINOR_DESKTOP_CONFIG_DIR and VELINOR_DESKTOP_CACHE_DIR. An explicit flag always wins\n"
    "over its variable; an option given by neither falls back to the settings file or to\n"
    "the platform default.";

// The first present source wins: the flag (or its variable), then a
// non-empty settings value, then the default.
std::string layered(const std::optional<std::string>& flag, const std::string& setting,
                    const char* fallback) {
    // An empty string counts as present here, so a flag given as '' hides a non-empty setting and
    // the default.
    if (flag) {
        return *flag;
    }
    return setting.empty() ? fallback : setting;
}

// "--name" or a short "-x"; a negative number such as "-9222" is a value.
bool names_an_option(const std::string& argument) {
    // The length checks keep a bare "--" or "-" usable as a value. The cast is needed because
    // isalpha is undefined for negative char values, which bytes of UTF-8 text can be.
    return (argument.size() > 2 && argument.starts_with("--")) ||
           (argument.size() == 2 && argument[0] == '-' && std::isalpha(static_cast<unsigned char>(argument[1])) != 0);
}

// The parser takes whatever follows an option as its value, even another
// option: "--hwdec --version" would set the mode to "--version" and skip the
// version. An option in a value's place means the value is missing.
void reject_options_as_values(const CLI::App& app, const std::vector<std::string>& arguments) {
    // Flags expect no items, so this leaves them out: "--audio-exclusive --version" is a valid
    // pair.
    const auto takes_value = [](const CLI::Option* option) { return option->get_items_expected_min() > 0; };
    const std::vector<const CLI::Option*> value_options = app.get_options(takes_value);
    // The last argument has no follower to check; if it is an option lacking its value, the parser
    // reports that itself. Writing i + 1 on the left also keeps an empty list from underflowing.
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (!arguments[i].starts_with('-') || !names_an_option(arguments[i + 1])) {
            continue;
        }
        for (const CLI::Option* option : value_options) {
            // Only a bare name matches. "--hwdec=no" carries its value with it and passes,
            // whatever comes next, so the "=" form can also give a value that begins with dashes,
            // as in "--log-file=--x".
            if (option->check_name(arguments[i])) {
                throw CLI::ArgumentMismatch::TypedAtLeast(option->get_name(), 1, option->get_type_name());
            }
        }
    }
}

// An option the command line left out takes its variable's value, when that
// is not empty. The variables are read here, not by the parser, which reads
// them in the system's ANSI code page on Windows and loses what that cannot
// show (a folder named in Greek, say).
void take_from_environment(std::optional<std::string>& option, const char* variable) {
    // A flag given as an empty string is still set, so --log-file '' keeps the log file off even
    // when the variable names one.
    if (option) {
        return;
    }
    std::optional<std::string> value = environment_variable(variable);
    if (value && !value->empty()) {
        option = std::move(value);
    }
}

}  // namespace

// Expects the arguments without the program name: CLI11's vector overload does not strip it and
// would reject it as an unexpected argument.
ParseResult parse_command_line(const std::vector<std::string>& arguments) {
    ParsedOptions parsed;
    CLI::App app(kDescription, "velinor-desktop");
    // Without a name, CLI11 keeps no version flag of its own, so -v and --version below merely set
    // parsed.version and parsing goes on.
    app.set_version_flag();
    app.set_help_flag("-h", "Print help (see more with '--help')");
    // Unlike -h, which leaves the parser through an exception, --help is an ordinary flag acted on
    // after parsing. "--help --nope" therefore ends as a usage error, not as help.
    bool long_help = false;
    app.add_flag("--help", long_help, "Print help");

    app.add_flag("-v,--version", parsed.version, "Print version information and exit");
    app.add_option("--log-level", parsed.log_level,
                   "Log filter, e.g. info | debug | debug,mpv=trace,CEF=off (default: info)")
        ->option_text("LOG_LEVEL");
    app.add_option("--log-file", parsed.log_file, "Write logs to this file ('' to disable)")
        ->option_text("LOG_FILE");
    app.add_option("--config-dir", parsed.config_dir, "Override the app config directory")
        ->option_text("CONFIG_DIR");
    app.add_option("--cache-dir", parsed.cache_dir, "Override the CEF/cache directory")
        ->option_text("CACHE_DIR");
    app.add_option("--hwdec", parsed.hwdec, "Hardware decoding mode (default: no)")
        ->option_text("HWDEC");
    app.add_option("--audio-passthrough", parsed.audio_passthrough,
                   "Audio passthrough codecs, e.g. ac3,dts-hd,eac3,truehd")
        ->option_text("AUDIO_PASSTHROUGH");
    app.add_flag("--audio-exclusive", parsed.audio_exclusive, "Use exclusive audio output");
    app.add_option("--audio-channels", parsed.audio_channels,
                   "Audio channel layout, e.g. stereo, 5.1, 7.1")
        ->option_text("AUDIO_CHANNELS");
    app.add_option("--remote-debug-port", parsed.remote_debug_port, "Chrome remote debugging port")
        ->option_text("REMOTE_DEBUG_PORT");
    app.add_flag("--disable-gpu-compositing", parsed.disable_gpu_compositing,
                 "Disable CEF GPU compositing");

    // CLI11's vector overload takes arguments from the back, so it needs them in reverse order.
    // The check below works on neighbours and must get the original order.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        // Runs after all options are registered, since it asks the app which of them take values,
        // and inside the try, so that its error is reported like the parser's own.
        reject_options_as_values(app, arguments);
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp is itself a ParseError, so its handler must come first; otherwise -h would
        // end as a usage error with code 2.
        std::cout << app.help();
        return {std::nullopt, 0};
    } catch (const CLI::ParseError& error) {
        std::cerr << error.what() << "\n"
                  << "For more information, try '-h' or '--help'.\n";
        return {std::nullopt, 2};
    }
    if (long_help) {
        app.footer(kLongHelp);
        std::cout << app.help();
        return {std::nullopt, 0};
    }
    take_from_environment(parsed.log_level, "VELINOR_DESKTOP_LOG_LEVEL");
    take_from_environment(parsed.log_file, "VELINOR_DESKTOP_LOG_FILE");
    take_from_environment(parsed.config_dir, "VELINOR_DESKTOP_CONFIG_DIR");
    take_from_environment(parsed.cache_dir, "VELINOR_DESKTOP_CACHE_DIR");
    return {parsed, 0};
}

std::string validate_hwdec(const std::string& mode) {
    const bool known = std::ranges::find(config::kHwdecModes, mode) != config::kHwdecModes.end();
    return known ? mode : "no";
}

std::string normalize_passthrough(const std::string& list) {
    // A substring search is enough to decide whether anything can change: "ac3,dts" comes back as
    // it is, while "ac3,dts,dts-hd" goes through the loop and becomes "ac3,dts-hd".
    if (list.find("dts-hd") == std::string::npos) {
        return list;
    }
    // Split at every comma, keeping empty items, so only "dts" itself goes.
    std::string result;
    // Tracks whether an item was written, which result.empty() could not tell: in ",dts-hd" the
    // first item is empty but kept, and the comma after it must be too.
    bool first = true;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        // At the last item comma is npos, and npos - start is still at least the remaining length,
        // so substr takes the rest.
        const std::string item = list.substr(start, comma - start);
        if (item != "dts") {
            if (!first) {
                result += ',';
            }
            result += item;
            first = false;
        }
        if (comma == std::string::npos) {
            return result;
        }
        // After a trailing comma, start equals the list's size. That is still valid for substr,
        // which yields one last empty item and so preserves the comma.
        start = comma + 1;
    }
}

ResolvedOptions resolve_options(const ParsedOptions& parsed, const SettingsLayer& settings) {
    ResolvedOptions resolved;
    resolved.log_level = layered(parsed.log_level, settings.log_level, "info");
    // layered() returns an explicitly empty flag as it is, so the default has to be applied again
    // here.
    if (resolved.log_level.empty()) {
        resolved.log_level = "info";
    }
    resolved.log_file = parsed.log_file;
    // Checked after layering: an unknown mode in the flag becomes "no" and does not fall back to
    // the settings value.
    resolved.hwdec = validate_hwdec(layered(parsed.hwdec, settings.hwdec, "no"));
    resolved.audio_passthrough =
        normalize_passthrough(layered(parsed.audio_passthrough, settings.audio_passthrough, ""));
    resolved.audio_channels = layered(parsed.audio_channels, settings.audio_channels, "");
    // Either source can turn this on; the flag has no form that turns off a setting.
    resolved.audio_exclusive = parsed.audio_exclusive || settings.audio_exclusive;
    // Zero stands for no port given, so an explicit 0 looks the same as leaving the option out.
    resolved.remote_debug_port = parsed.remote_debug_port.value_or(0);
    resolved.disable_gpu_compositing = parsed.disable_gpu_compositing;
    return resolved;
}

}  // namespace crv::app
