/*
 * Turns the calling thread's return addresses into indented text lines; the text is empty when
 * symbol lookup fails.
 */
#include <execinfo.h>

#include <cstdlib>
#include <memory>

#include "base/backtrace.h"

namespace crv {

std::string capture_backtrace() {
    constexpr int kMaxFrames = 64;
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    // The array and its strings are one malloc'd block, so one free releases everything.
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
    std::string text;
    for (int i = 0; symbols && i < count; ++i) {
        text += "  ";
        text += symbols.get()[i];
        text += '\n';
    }
    return text;
}

}  // namespace crv
