#pragma once
// Runs an action that must throw a status object and hands back what it threw, so a test can
// check code, RAT and detail.

#include <gtest/gtest.h>

#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {
namespace testing_support {

// Runs `action`, which must throw, and returns what it threw.
template <typename Action>
CQuorErrorStatus Thrown(Action action) {
    try {
        action();
    } catch (const CQuorErrorStatus& thrown) {
        return thrown;
    }
    ADD_FAILURE() << "no CQuorErrorStatus was thrown";
    return CQuorErrorStatus(0, "nothing thrown");
}

}  // namespace testing_support
}  // namespace QUORCalibrationLibrary
