#pragma once
// A message to the operator at the tester that waits for the operator's OK (an error box with
// an OK button). A tester without a screen has nobody to answer: the default sink writes the
// text to the debugger output and returns at once; tests install their own sink to see it.

#include <string>

namespace QUORCalibrationLibrary {

using OperatorMessageSink = void (*)(const std::string& text, const std::string& caption);

void ShowOperatorMessage(const std::string& text, const std::string& caption);

// Replaces the sink; null restores the default. Returns the previous sink (null: the default).
OperatorMessageSink SetOperatorMessageSink(OperatorMessageSink sink);

}  // namespace QUORCalibrationLibrary
