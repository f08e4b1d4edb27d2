#pragma once
// Where a C2K bench table puts an absurd value on band class 0, and what the run must end
// with: a report the phone's confirm carries (the detector through its coupler, a level that
// is no number) is the phone's failure naming the call and the reading; a finite Rx loss
// beyond any receiver only drives the phone to its floor or ceiling, a loss the Rx limits
// refuse.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "items/base/absurd_readings_test_support.h"
#include "sim/sim_test_support.h"

namespace QUORCalibrationLibrary {
namespace c2k_absurd_testing {

enum class Place { kCoupler, kMainRxLink };

inline const char* NameOf(Place place) {
    return place == Place::kCoupler ? "coupler" : "Rx link";
}

// The truth with the value on every PA mode's coupler loss or on the main Rx chain's loss.
inline quorsim::PhoneTruth WithAbsurdValue(quorsim::PhoneTruth truth, Place place, double value) {
    if (place == Place::kCoupler) {
        for (double& loss : truth.c2kTx.couplerLossDb[0]) {
            loss = value;
        }
    } else {
        truth.rx.at({quorsim::SimRat::kC2k, 0, 0}).lossDb = value;
    }
    return truth;
}

// The run's last code and detail against the place: `reading` is the reading's text as the
// call reports it (the absurd value's loss or gain form).
inline void ExpectFailure(Place place, double value, uint32_t code, const std::string& detail,
                          const char* call, const char* reading) {
    if (place == Place::kCoupler || std::isnan(value)) {
        EXPECT_EQ(code, 4001u);
        const std::string start = std::string("Call:") + call + ", Reading:" + reading;
        EXPECT_EQ(detail.rfind(start, 0), 0u) << detail;
    } else {
        EXPECT_EQ(code, 4000u) << detail;
    }
}

}  // namespace c2k_absurd_testing
}  // namespace QUORCalibrationLibrary
