#pragma once
// The WCDMA band 1 Tx chain the non-signalling tests drive: about 32 gain codes a dB, a higher
// code giving less power, saturating at 30 dBm with a 1.5 dB knee, flat in frequency and
// temperature; and the code whose true output lies nearest a power, by that truth alone.

#include <cmath>

#include "sim/wcdma_test_support.h"

namespace quorsim_test {

inline void SetPlainWcdmaChain(quorsim::PhoneTruth& truth) {
    quorsim::TxChainTruth& chain = truth.tx[{SimRat::kWcdma, kBand1}];
    chain.centreMHz = kUplinkMidMHz;
    chain.p0Dbm = 40.0;
    chain.dbPerCode = -1.0 / 32;
    chain.saturationDbm = 30.0;
    chain.kneeDb = 1.5;
    chain.tiltDbPer100MHz = chain.rippleDb = 0.0;
    chain.tempCoeffDbPerC = 0.0;
}

inline int TrueWcdmaCode(const quorsim::PhoneTruth& truth, int paMode, double dbm) {
    const auto output = [&](int code) {
        return ExpectedWcdmaTxDbm(truth, paMode, code, kUplinkMidMHz);
    };
    int best = 0;
    for (int code = 0; code < 4000; ++code) {
        if (std::fabs(output(code) - dbm) < std::fabs(output(best) - dbm)) {
            best = code;
        }
    }
    return best;
}

}  // namespace quorsim_test
