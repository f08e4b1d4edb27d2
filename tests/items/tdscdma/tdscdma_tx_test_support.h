#pragma once
// What the TD-SCDMA Tx power item tests share: the links every item family is measured on (a
// short cable, a lossy compensated one and one with the instrument's noise on) and the table
// of injected call failures each of which must end the item with a failure.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "quorsim/control.h"
#include "sim/sim_test_support.h"
#include "tdscdma_item_test_support.h"

namespace QUORCalibrationLibrary {
namespace tdscdma_testing {

// NV bands 0 and 1 (band A) that the Tx tests calibrate: their Tx DAC records and INI
// sections, their middle UARFCNs (9254 to 9646, middle 9450; 10054 to 10121, middle 10087),
// three sub-bands each, and the UARFCNs sub-bands 0 and 2 are measured at (sub-band 1 holds
// the middle channel).
inline constexpr const char* kTxDacLids[2] = {"NVRAM_EF_ZEB_TL1_TXDAC_BAND33_35_37_39_LID",
                                              "NVRAM_EF_ZEB_TL1_TXDAC_BAND34_LID"};
inline constexpr const char* kTpcSections[2] = {"TDSCDMA 1850-1930MHz TPC",
                                                "TDSCDMA 2010-2025MHz TPC"};
inline constexpr uint16_t kTxMid[2] = {9450, 10087};
inline constexpr const char* kSubbandMaxima[2] = {"9400,9500,9700", "10070,10100,10130"};
inline constexpr uint16_t kSubbandUarfcn[2][2] = {{9327, 9573}, {10062, 10110}};

// Byte offsets of the Tx DAC record.
inline constexpr size_t kDacAt = 0;
inline constexpr size_t kPowerAt = 24;
inline constexpr size_t kCompensationAt = 78;
inline constexpr size_t kStart2At = 220;
inline constexpr size_t kMaxPowerAt = 224;
inline constexpr size_t kMaxPowerDacAt = 226;

struct TxLinkCase {
    const char* name;
    Link link;
    double noiseDb;
};
inline const TxLinkCase kTxLinkCases[] = {
    {"short cable", Link{}, 0.0},
    {"lossy compensated cable", Link{8.5, 8.5, 1.5, 1.5}, 0.0},
    {"noise on", Link{}, 0.05},
};

// The phone's output from its truth for a VGA DAC of a PA mode on a UARFCN of NV band `band`.
inline double TruthTxDbm(int handle, int band, int paMode, double dac, uint16_t uarfcn) {
    return quorsim_test::ExpectedChainTxDbm(quorsim::truth::Of(handle), quorsim::SimRat::kTdscdma,
                                            band, paMode, dac, uarfcn / 5.0);
}

// The true output of a closed-loop transmission at a target, the phone holding a mode's two
// points (DAC, power in dB as its record holds them): the DAC on their line, rounded.
inline double ClosedLoopTxDbm(int handle, int band, int paMode, double target, uint16_t uarfcn,
                              double d0, double p0, double d1, double p1) {
    const double dac = std::round(d0 + (target - p0) * (d1 - d0) / (p1 - p0));
    return TruthTxDbm(handle, band, paMode, dac, uarfcn);
}

// The instrument's power readings get noise of this deviation (0: none).
inline void UsePowerNoise(double sigmaDb) {
    quorsim::NoiseSigma sigma;
    sigma.powerDb = sigmaDb;
    quorsim::rf::SetNoise(sigma);
}

// A call failing on its nth call; code 0: any failure code.
struct InjectedFailure {
    const char* function;
    unsigned int nth;
    int code;
};

// Injects each failure alone and runs the item: `run` answers the item's result and its error
// code.
template <size_t N>
void ExpectEachFailureFailsTheItem(const InjectedFailure (&cases)[N], int handle,
                                   const std::function<std::pair<uint32_t, int>()>& run) {
    for (const InjectedFailure& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " #" + std::to_string(c.nth));
        quorsim::failures::Clear();
        quorsim::FailureSpec spec;
        spec.function = c.function;
        spec.nthCall = c.nth;
        spec.times = 1;
        spec.handle = handle;
        spec.errorText = "injected";
        quorsim::failures::Inject(spec);
        const auto [result, code] = run();
        EXPECT_EQ(result, 1u);
        if (c.code != 0) {
            EXPECT_EQ(code, c.code);
        } else {
            EXPECT_NE(code, 0);
        }
    }
}

}  // namespace tdscdma_testing
}  // namespace QUORCalibrationLibrary
