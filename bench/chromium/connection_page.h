// The connection screen's files as the program serves them under
// app://resources/, over local HTTP for bare Chromium; and a test for the
// logo in a decoded frame.
#pragma once

#include "cef/src/chromium/png_frame.h"
#include "tests/support/http_test_server.h"

namespace crv::bench {

crv::test::HttpResponse connection_page_file(const crv::test::HttpRequest& request);

// The logo, as on the program's window.
bool shows_logo(const cef_runtime::chromium::BgraFrame& frame);

}  // namespace crv::bench
