#include "portable/operator_message.h"

#include <atomic>

#include "portable/debug_output.h"

namespace QUORCalibrationLibrary {
namespace {

void DefaultSink(const std::string& text, const std::string& caption) {
    DebugOutput(caption + ": " + text);
}

std::atomic<OperatorMessageSink> g_sink{&DefaultSink};

}  // namespace

void ShowOperatorMessage(const std::string& text, const std::string& caption) {
    g_sink.load()(text, caption);
}

OperatorMessageSink SetOperatorMessageSink(OperatorMessageSink sink) {
    OperatorMessageSink previous = g_sink.exchange(sink != nullptr ? sink : &DefaultSink);
    return previous == &DefaultSink ? nullptr : previous;
}

}  // namespace QUORCalibrationLibrary
