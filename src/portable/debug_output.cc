#include "portable/debug_output.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace QUORCalibrationLibrary {
namespace {

void DefaultSink(const std::string& text) {
    static const bool enabled = std::getenv("QUORCAL_DEBUG_OUTPUT") != nullptr;
    if (enabled) {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

std::atomic<DebugOutputSink> g_sink{&DefaultSink};

}  // namespace

void DebugOutput(const std::string& text) { g_sink.load()(text); }

DebugOutputSink SetDebugOutputSink(DebugOutputSink sink) {
    DebugOutputSink previous = g_sink.exchange(sink != nullptr ? sink : &DefaultSink);
    return previous == &DefaultSink ? nullptr : previous;
}

}  // namespace QUORCalibrationLibrary
