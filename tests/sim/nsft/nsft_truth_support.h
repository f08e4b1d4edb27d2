#pragma once
// The plain truth the legacy-RAT non-signalling tests start from, so that each expected figure
// is a line of arithmetic: 25 degrees with no self-heating, a crystal 300 ppb off at its centre
// DAC that pulls 2.5 ppb a DAC step and nothing else, and -40 dBc of carrier leakage.

#include "sim/sim_test_support.h"

namespace quorsim_test {

inline void SetPlainTruth(quorsim::PhoneTruth& truth) {
    truth.thermal.selfHeatingC = 0.0;
    truth.thermal.chamberC = 25.0;
    quorsim::CrystalTruth& crystal = truth.crystal;
    crystal.offsetPpb = 300.0;
    crystal.ppbPerDacStep = 2.5;
    crystal.cubicPpb = 0.0;
    crystal.ppbPerCapIdStep = crystal.ppbPerCapIdStep3 = 0.0;
    crystal.tempC1PpbPerC = crystal.tempC2PpbPerC2 = crystal.tempC3PpbPerC3 = 0.0;
    for (double& error : crystal.txRxErrorPpb) {
        error = 0.0;
    }
    truth.iq.iDc = 10.24;  // 10.24 / 1024: -40 dBc
    truth.iq.qDc = 0.0;
}

}  // namespace quorsim_test
