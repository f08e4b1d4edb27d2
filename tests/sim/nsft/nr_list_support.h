#pragma once
// The NR traditional Tx step the list tests compare against: the instrument's presetting of the
// set-up's bandwidth and its set-up (which puts the sync downlink on air), the phone's PUSCH,
// the fetch and the test stop. Nothing when the PUSCH or the fetch fails.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "sim/sim_test_support.h"

namespace quorsim_test {

// A set-up measuring the figures a mask of checks asks (bit k: the k-th test flag, power
// first, carrier leakage ninth) of an FDD-flagged step.
struct NrStep {
    std::uint32_t band;
    std::uint32_t ulKhz;
    std::uint32_t dlKhz;
    std::uint8_t bandwidthMHz;
    std::uint8_t spacing;
    std::uint32_t rbs;
    std::uint16_t rbOffset;
    std::uint16_t rbLength;
    std::uint8_t mcs;
    std::uint16_t txRoute;
};

inline QUORCalibrationLibrary::NrTradNsftTxMeasure NrStepSetup(const NrStep& step, double powerDbm,
                                                               double syncDbm, unsigned checks) {
    QUORCalibrationLibrary::NrTradNsftTxMeasure setup{};
    std::uint8_t* flags[] = {
        &setup.powerTest,     &setup.evmTest,        &setup.aclrTest,
        &setup.semTest,       &setup.obwTest,        &setup.flatnessTest,
        &setup.gainErrorTest, &setup.phaseErrorTest, &setup.carrierLeakageTest};
    for (unsigned k = 0; k < 9; ++k) {
        *flags[k] = (checks >> k) & 1u;
    }
    setup.band = step.band;
    setup.ulFrequencyKhz = step.ulKhz;
    setup.expectedPowerDbm = static_cast<float>(powerDbm);
    setup.dlSyncFrequencyKhz = step.dlKhz;
    setup.dlSyncPowerDbm = static_cast<float>(syncDbm);
    setup.ulSpacing = step.spacing;
    setup.bandwidthMHz = step.bandwidthMHz;
    setup.rbOffset = step.rbOffset;
    setup.rbLength = step.rbLength;
    setup.duplex = 1;
    return setup;
}

// The phone's traditional PUSCH of the step at a power.
inline QUORCalibrationLibrary::NrPuschNsftRequest NrStepPusch(const NrStep& step, double powerDbm) {
    QUORCalibrationLibrary::NrPuschNsftRequest request{};
    request.form = QUORCalibrationLibrary::kNrPuschTraditional;
    request.band = static_cast<std::uint16_t>(step.band);
    request.duplex = 1;
    request.ulFrequencyKhz = step.ulKhz;
    request.bandwidthRbs = 1000u * step.bandwidthMHz;  // the phone takes the channel in kHz
    request.rbOffset = step.rbOffset;
    request.rbLength = step.rbLength;
    request.spacing = step.spacing;
    request.mcs = step.mcs;
    request.powerX256 = static_cast<std::int32_t>(powerDbm * 256);
    request.txRoute = step.txRoute;
    request.syncRxRoute = 1;
    return request;
}

inline std::optional<QUORCalibrationLibrary::NrNsftTxStepReport> NrTraditionalStep(
    const QUORCalibrationLibrary::NrTradNsftTxMeasure& setup,
    const QUORCalibrationLibrary::NrPuschNsftRequest& request) {
    namespace Q = QUORCalibrationLibrary;
    const Q::NrTradNsftPreSetting preset{1, 0, setup.bandwidthMHz, 0, 0, 0};
    EXPECT_EQ(platform::VANTIX_NR_TRAD_NSFT_PreSetting_r(0, &preset), 0);
    EXPECT_EQ(platform::VANTIX_NR_TRAD_NSFT_ConfigTxMeasure_r(0, &setup), 0);
    Q::NrTxPuschV7Req raw{};
    std::memcpy(&raw, &request, sizeof raw);
    unsigned int status = 99;
    if (platform::QUOR_NRf_TxPusch_V7_r(0, 10000, &raw, &status) != 0) {
        return std::nullopt;
    }
    Q::NrNsftTxStepReport report{};
    const int fetched = platform::VANTIX_NR_TRAD_NSFT_FetchTxResult_r(0, &setup, &report);
    EXPECT_EQ(platform::QUOR_NRf_TestStop_V7_r(0, 5000), 0);
    return fetched == 0 ? std::optional<Q::NrNsftTxStepReport>(report) : std::nullopt;
}

}  // namespace quorsim_test
