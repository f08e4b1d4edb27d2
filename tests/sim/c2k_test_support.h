#pragma once
// The C2K transmitter of DUT 0 by the truth record alone: what its chain sends for a target and
// the ripple its power detector adds, on band class 0's uplink channels.

#include <cmath>

#include "sim/sim_test_support.h"

namespace quorsim_test {

inline double C2kUplinkMHz(unsigned int channel) {
    return 825.0 + 0.030 * channel;
}

// The output of the truth's chain for a target (the wanted power less the PA gain sent and any
// compensation the phone takes off) in a PA mode.
inline double C2kOutputDbm(unsigned int bandClass, int paMode, double targetDbm,
                           unsigned int channel) {
    quorsim::TxCommand command;
    command.paMode = paMode;
    command.paLevel = paMode;
    command.targetDbm = targetDbm;
    return quorsim::rf::AntennaTxDbm(0, quorsim::SimRat::kC2k, static_cast<int>(bandClass), command,
                                     C2kUplinkMHz(channel));
}

// The ripple the power detector reads across the band, from the truth.
inline double C2kDetectorRippleDb(unsigned int bandClass, unsigned int channel) {
    constexpr double kPi = 3.14159265358979323846;
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const double centre =
        truth.tx.at({quorsim::SimRat::kC2k, static_cast<int>(bandClass)}).centreMHz;
    return truth.c2kTx.detectorRippleDb[bandClass] *
           std::sin(2.0 * kPi * (C2kUplinkMHz(channel) - centre) /
                    truth.c2kTx.detectorRipplePeriodMHz);
}

}  // namespace quorsim_test
