#pragma once
// What the DPD lab tests share: the phone failing its next command of one name.

#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace dpd_lab_testing {

// The phone answers the next `command` of handle `handle` with result 17, "PHONE BUSY".
inline void FailNextCommand(const char* command, int handle) {
    quorsim::FailureSpec spec;
    spec.function = command;
    spec.handle = handle;
    spec.result = 17;
    spec.errorText = "PHONE BUSY";
    quorsim::failures::Inject(spec);
}

}  // namespace dpd_lab_testing
}  // namespace QUORCalibrationLibrary
