// Writes the page tests' copy of the native function catalogue
// (tests/web/support/catalogue.js): the functions and scripts each layer
// kind gets, as the layer descriptions give them. With --check the file is
// compared instead, so that a test fails when the copy and the catalogue
// differ.
//
//   web_catalogue --write tests/web/support/catalogue.js
//   web_catalogue --check tests/web/support/catalogue.js
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "crv_cef/catalogue.h"
#include "crv_cef/layer_description.h"

namespace {

using crv::cef::LayerKind;

// What the page tests run with: the page draws the context menu and the
// `<select>` popups, one script each.
crv::cef::LayerDescription spec_of(LayerKind kind) {
    crv::cef::LayerDescriptionInputs inputs;
    inputs.has_menu_provider = true;
    inputs.in_page_menu_scripts = 1;
    inputs.in_page_select_scripts = 1;
    return crv::cef::build_layer_description(kind, inputs);
}

std::string catalogue_js() {
    nlohmann::ordered_json functions = nlohmann::ordered_json::array();
    for (const crv::cef::NativeFunction& function : crv::cef::native_functions()) {
        functions.push_back(function.name);
    }
    nlohmann::ordered_json layers = nlohmann::ordered_json::object();
    for (const auto& [name, kind] : {std::pair{"web", LayerKind::Web},
                                     std::pair{"overlay", LayerKind::Overlay},
                                     std::pair{"about", LayerKind::About}}) {
        const crv::cef::LayerDescription description = spec_of(kind);
        layers[name] = {{"functions", description.functions}, {"scripts", description.scripts}};
    }
    std::ostringstream out;
    out << "'use strict';\n"
           "// Written by tests/unit/crv_cef/web_catalogue.cpp from the native function\n"
           "// catalogue (crv_cef/catalogue.cpp); do not edit. The test\n"
           "// crv_cef_web_catalogue fails when this copy and the catalogue differ;\n"
           "// build/release/tests/unit/crv_cef/web_catalogue --write <this file> renews it.\n"
           "// The native functions and scripts each layer kind gets, in the order the\n"
           "// native side installs them.\n\n"
        << "const FUNCTIONS = " << functions.dump(2) << ";\n\n"
        << "const LAYERS = " << layers.dump(2) << ";\n\n"
        << "module.exports = { FUNCTIONS, LAYERS };\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc == 3 ? argv[1] : "";
    if (mode != "--write" && mode != "--check") {
        std::cerr << "usage: web_catalogue --write|--check PATH\n";
        return 2;
    }
    const std::string expected = catalogue_js();
    if (mode == "--write") {
        std::ofstream(argv[2], std::ios::binary) << expected;
        return 0;
    }
    std::ifstream file(argv[2], std::ios::binary);
    const std::string actual{std::istreambuf_iterator<char>(file), {}};
    if (actual != expected) {
        std::cerr << argv[2] << " differs from the native function catalogue; it should read:\n"
                  << expected;
        return 1;
    }
    std::cout << argv[2] << " matches the native function catalogue\n";
    return 0;
}
