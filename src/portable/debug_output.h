#pragma once
// Debugger output: texts meant for a developer watching the process, not for the run's log.
// The default sink writes them to standard error when QUORCAL_DEBUG_OUTPUT is set in the
// environment and drops them otherwise; tests install their own sink to see them.

#include <string>

namespace QUORCalibrationLibrary {

using DebugOutputSink = void (*)(const std::string& text);

void DebugOutput(const std::string& text);

// Replaces the sink; null restores the default. Returns the previous sink.
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink);

}  // namespace QUORCalibrationLibrary
