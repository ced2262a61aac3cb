// Linked into every unit test: the stand-in's deterministic engine, which
// the tests drive step by step, rather than the live one the program uses.
#include <cstdlib>

namespace {

const bool g_engine_chosen = [] { return ::setenv("VELINOR_CEF_ENGINE", "sim", 1) == 0; }();

}  // namespace
