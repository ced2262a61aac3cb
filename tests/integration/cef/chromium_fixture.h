// A stand-in running the chromium engine with Debian's real Chromium, a
// profile in a temp dir of its own, and one browser at a time reporting
// into a Recorder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "include/capi/cef_app_capi.h"
#include "include/capi/cef_browser_capi.h"
#include "include/capi/cef_frame_capi.h"
#include "include/capi/cef_values_capi.h"
#include "tests/integration/cef/engine_client.h"
#include "tests/support/http_test_server.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace cef_engine_test {

// 0xAARRGGBB of a premultiplied pixel, within `tolerance` per channel.
bool near(std::uint32_t got, std::uint32_t expected, int tolerance = 3);

// An HTML page whose root has `style` and whose body runs `script`.
std::string page(const std::string& style, const std::string& script = "");

class ChromiumEngine : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The application handler the stand-in starts with (one reference for
    // the caller): by default one that registers the app scheme.
    virtual cef_app_t* make_app();

    // Creates a browser for `url` (with `extra_info`, whose reference it
    // takes) and waits until the program has it.
    void open(const std::string& url, int width = 320, int height = 200, float scale = 1.0F,
              cef_dictionary_value_t* extra_info = nullptr);

    // Every app:// URL answers with `body` as HTML.
    static void serve_app(std::string body);

    bool loaded();
    cef_cpp::Ref<cef_browser_host_t> host();
    cef_cpp::Ref<cef_frame_t> main_frame();
    ::testing::AssertionResult paints(std::uint32_t colour, int width, int height);

    // A local server answering each path with a page of `style`, or 404.
    std::string serve(const std::map<std::string, std::string>& styles);
    // A local server answering each path with its HTML body, or 404.
    std::string serve_pages(std::map<std::string, std::string> bodies);

    // The stand-in picks its engine when it starts, in SetUp.
    const crv::testing::ScopedEnv m_engine{"VELINOR_CEF_ENGINE", "chromium"};
    const crv::testing::TempDir m_dir;  // the browser's profile and caches
    std::filesystem::path m_root = m_dir.path();
    std::unique_ptr<Recorder> m_recorder;
    std::unique_ptr<crv::test::HttpTestServer> m_server;
};

}  // namespace cef_engine_test
