// The settings record as JSON: the "settings.json" file format and the view
// the page scripts get. Pure functions, used by the process-wide record
// (settings.cpp) and by tests.
#pragma once

#include <string>
#include <string_view>

#include "config/settings.h"

namespace crv::config {

// Applies a "settings.json" text to `record`. The text must be one JSON
// object followed by nothing but whitespace and nested no deeper than a
// configuration file is, else false is returned and the record is left
// alone. Known members of the right type replace their value; other members
// are skipped one by one.
bool read_settings_json(std::string_view text, Settings& record);

enum class FileLoad {
    Loaded,    // the record holds the file's values
    Missing,   // no file: the record is unchanged
    Unusable,  // a file that is unreadable, too large or not a JSON object:
               // the record is unchanged
};

// Reads the file at `path` into `record` as above.
FileLoad load_settings_file(const std::string& path, Settings& record);

// The "settings.json" text: two-space indentation, a trailing line feed, and
// only the members whose value is worth keeping.
std::string settings_file_json(const Settings& record);

// Replaces the file at `path` atomically with the record's text; false when
// any step failed (the old file is then left whole).
bool write_settings_file(const std::string& path, const Settings& record);

// The compact JSON object the page scripts receive as their settings.
std::string page_view_json(const Settings& record, std::string_view default_device_name);

}  // namespace crv::config
