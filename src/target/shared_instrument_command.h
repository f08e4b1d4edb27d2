#pragma once
// One instrument command that the DUTs sharing an instrument perform once (a CW tone, a
// broadcast port switch): the phase is announced, the DUT that Begin names performs it and
// reports Done or Failed, and every DUT ends the frame and learns the outcome. The frame is
// ended on every way out, also when the command or a report throws, so that the DUTs waiting
// for the outcome are never left waiting; a performer that could not report counts as
// Failed.

#include <cstdint>
#include <functional>

#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

struct SharedCommandPhase {
    unsigned int syncGroup;
    unsigned int phase;
    unsigned int commandGroup;
};

// Runs `command` in a shared frame; true when End answers that it succeeded. The phase and
// the reports go through `calls` (their failure is the caller's); an exception of the command
// or of a report passes on after the frame ended.
bool RunSharedInstrumentCommand(uint32_t handleId, const CheckedCalls& calls,
                                const SharedCommandPhase& phase,
                                const std::function<bool()>& command);

}  // namespace QUORCalibrationLibrary
