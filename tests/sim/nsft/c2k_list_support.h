#pragma once
// The instrument's C2K list plan the tests arm: band class 0, the common powers, one step per
// entry with its channel, level, frames and the cable losses it compensates, the RSSI and Tx
// levels of every step.

#include <cstdint>
#include <vector>

#include "sim/sim_test_support.h"

namespace quorsim_test {

struct C2kTesterStep {
    unsigned int channel;
    double ferLevelDbm;
    unsigned int stepFrames;
    double inLossDb;   // the forward link's, into the phone
    double outLossDb;  // the uplink's, out of the phone
};

inline QUORCalibrationLibrary::C2kListTesterPlan C2kTesterPlanOf(
    const std::vector<C2kTesterStep>& steps, const std::vector<double>& rssiLevels,
    const std::vector<double>& txLevels, double cellSearchDbm, double expectedMaxDbm,
    double expectedMinDbm) {
    QUORCalibrationLibrary::C2kListTesterPlan tester{};
    tester.cellSearchPowerDbm = cellSearchDbm;
    tester.peakMaxDbm = 28.0;
    tester.peakMinDbm = -45.0;
    tester.expectedMaxDbm = expectedMaxDbm;
    tester.expectedMinDbm = expectedMinDbm;
    tester.stepCount = static_cast<std::uint8_t>(steps.size());
    for (std::size_t k = 0; k < steps.size(); ++k) {
        tester.channel[k] = steps[k].channel;
        // The input loss is the uplink's (into the instrument), the output loss the
        // downlink's.
        tester.cableLossInputDb[k] = steps[k].outLossDb;
        tester.cableLossOutputDb[k] = steps[k].inLossDb;
        tester.ferLevelDbm[k] = steps[k].ferLevelDbm;
        tester.bandClass[k] = 0;
        tester.stepFrames[k] = static_cast<std::uint16_t>(steps[k].stepFrames);
    }
    tester.rssiLevelCount = static_cast<std::uint32_t>(rssiLevels.size());
    for (std::size_t i = 0; i < rssiLevels.size(); ++i) {
        tester.rssiLevelDbm[i] = rssiLevels[i];
    }
    tester.txLevelCount = static_cast<std::uint32_t>(txLevels.size());
    for (std::size_t i = 0; i < txLevels.size(); ++i) {
        tester.txLevelDbm[i] = txLevels[i];
    }
    return tester;
}

}  // namespace quorsim_test
