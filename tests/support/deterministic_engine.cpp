// Linked into every unit test: the stand-in's deterministic engine, which
// the tests drive step by step, rather than the live one the program uses.
#include "base/environment.h"

namespace {

const bool g_engine_chosen = crv::set_environment_variable("VELINOR_CEF_ENGINE", "sim");

}  // namespace
