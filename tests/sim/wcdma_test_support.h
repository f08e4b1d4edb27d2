#pragma once
// Helpers of the WCDMA bench tests: a band 1 DUT wired to the instrument through ports whose
// true and configured cable losses the test chooses, the WCDMA calls as an item makes them,
// and the model's formulas written out again from the control header and the WCDMA truth
// header, so that what the stand-ins answer is checked against the truth record.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "sim/sim_test_support.h"

namespace quorsim_test {

using quorsim::SimRat;

inline constexpr int kBand1 = 1;
inline constexpr unsigned int kBand1Index = 0;
inline constexpr std::uint16_t kUplinkMid = 9750;     // 1950.0 MHz
inline constexpr std::uint16_t kDownlinkMid = 10700;  // 2140.0 MHz
inline constexpr double kUplinkMidMHz = 1950.0;
inline constexpr double kDownlinkMidMHz = 2140.0;
inline constexpr int kWcdmaTxPort = 5;
inline constexpr int kWcdmaRxPort = 6;
inline constexpr int kWcdmaRxdPort = 7;
inline constexpr int kWcdmaCarkit = 1;
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct WcdmaLink {
    double trueTxDb = 1.5;
    double configuredTxDb = 1.5;
    double trueRxDb = 2.0;
    double configuredRxDb = 2.0;
};

// The instrument connected, band 1's Tx, Rx and diversity ports switched with their cable
// losses configured, the Tx measurement set up on the mid channel.
inline void WireWcdmaDut(int handle, const WcdmaLink& link = WcdmaLink{}) {
    namespace ports = quorsim::ports;
    ASSERT_EQ(ConnectInstrument(handle), 0);
    const std::pair<int, int> wiring[] = {{0, kWcdmaTxPort}, {1, kWcdmaRxPort}, {2, kWcdmaRxdPort}};
    for (const auto& [type, port] : wiring) {
        ports::SetBandCarkit(SimRat::kWcdma, kBand1Index, type, kWcdmaCarkit);
        ports::SetPort(SimRat::kWcdma, kBand1Index, kWcdmaCarkit, type, port);
        const bool tx = type == 0;
        ports::SetBandLoss(SimRat::kWcdma, kBand1Index, type, kWcdmaCarkit,
                           {{8000, tx ? link.configuredTxDb : link.configuredRxDb}});
        quorsim::rf::SetTrueLoss(handle, port, type, {{8000, tx ? link.trueTxDb : link.trueRxDb}});
        ASSERT_EQ(platform::VANTIX_WCDMA_SwitchRfPort_r(handle, type, port), 0);
        ASSERT_EQ(platform::VANTIX_WCDMA_ConfigCableLoss_r(handle, kBand1Index, type), 0);
    }
    const WcdmaApcPreSettingEx apc{{5000.0, 616.7, 25.0}, 0};
    ASSERT_EQ(platform::VANTIX_WCDMA_APC_PreSetting_Ex_r(handle, &apc), 0);
    ASSERT_EQ(platform::VANTIX_WCDMA_APC_ChangeBand_r(handle, kBand1Index), 0);
    ASSERT_EQ(platform::VANTIX_WCDMA_APC_ChangeChannel_r(handle, kUplinkMid), 0);
}

// PA control level data with one level of a PA mode at a PRF and gain code.
inline WcdmaPaOctLevelData OneLevel(int paMode, int prf, int paGain) {
    WcdmaPaOctLevelData data{};
    data.levelCount = 1;
    data.levels[0].paMode = static_cast<std::uint8_t>(paMode);
    data.levels[0].prf = static_cast<std::int8_t>(prf);
    data.levels[0].paGain = static_cast<std::uint16_t>(paGain);
    return data;
}

inline int SetLevels(int handle, const WcdmaPaOctLevelData& data) {
    WcdmaTxPaOctLevRequest request{};
    request.band = kBand1;
    request.data = data;
    return platform::QUOR_3Grf_SetTxPaOctLevData_r(handle, 5000, &request);
}

// The DPCH at a TPC index; the confirm's ok flag, -1 when the command fails.
inline int TransmitDpch(int handle, int paMode, int tpcIndex, int afcDac = 4096,
                        std::uint16_t uarfcn = kUplinkMid) {
    WcdmaTxDpchRequest request{};
    request.uarfcn = uarfcn;
    request.one = 1;
    request.paMode = static_cast<std::uint8_t>(paMode);
    request.tpcIndex = static_cast<std::uint16_t>(tpcIndex);
    request.afcDac = static_cast<std::uint16_t>(afcDac);
    request.eight = 8;
    request.fifteen = 15;
    request.band = kBand1;
    WcdmaTxDpchConfirm confirm{};
    return platform::QUOR_3Grf_TxDpch_r(handle, 5000, &request, &confirm) == 0 ? confirm.ok : -1;
}

// What the instrument measures of the phone's transmission now; NaN when it finds nothing.
inline double FetchTxDbm(int handle) {
    double power = kNaN;
    if (platform::VANTIX_WCDMA_APC_Initiate(handle) != 0 ||
        platform::VANTIX_WCDMA_APC_FetchResult(handle, &power) != 0) {
        return kNaN;
    }
    return power;
}

// One sample of a Tx power item: the level's gain put in force, the DPCH, the measurement.
inline double PowerAtGain(int handle, int paMode, int prf, int paGain) {
    if (SetLevels(handle, OneLevel(paMode, prf, paGain)) != 0 ||
        TransmitDpch(handle, paMode, 24 - prf) != 1) {
        return kNaN;
    }
    return FetchTxDbm(handle);
}

// The Tx formula of the control header for a WCDMA command on band 1.
inline double ExpectedWcdmaTxDbm(const quorsim::PhoneTruth& truth, int paMode, int code,
                                 double frequencyMHz) {
    return ExpectedChainTxDbm(truth, SimRat::kWcdma, kBand1, paMode, code, frequencyMHz);
}

// The WCDMA received-power request on a downlink UARFCN in an LNA mode.
inline WcdmaRssiRequest RssiRequest(int lnaMode, std::uint16_t uarfcn = kDownlinkMid) {
    WcdmaRssiRequest request{};
    request.valid = 1;
    request.uarfcn = uarfcn;
    request.lnaMode = static_cast<std::uint8_t>(lnaMode);
    return request;
}

// The main-path report in quarter dBm; nothing when the command fails or is not ok.
inline std::optional<int> MainRssi(int handle, int lnaMode, std::uint16_t uarfcn = kDownlinkMid) {
    const WcdmaRssiRequest request = RssiRequest(lnaMode, uarfcn);
    WcdmaRssiConfirm confirm{};
    if (platform::QUOR_3Grf_Rssi_r(handle, 10000, &request, &confirm) != 0 || confirm.ok == 0) {
        return std::nullopt;
    }
    return confirm.mainRssi;
}

inline void SendWcdmaCell(int handle, double levelDbm, std::uint16_t uarfcn = kDownlinkMid) {
    const WcdmaAgcTesterSetting setting{levelDbm, -10.0, -15.0, -12.0, -16.0};
    ASSERT_EQ(platform::VANTIX_WCDMA_AGC_PreSetting_r(handle, &setting), 0);
    ASSERT_EQ(platform::VANTIX_WCDMA_AGC_ChangeCellBand_r(handle, kBand1Index), 0);
    ASSERT_EQ(platform::VANTIX_WCDMA_AGC_ChangeChannel_r(handle, uarfcn), 0);
}

// The raw level of a path in an LNA mode, from the Rx formula of the control header.
inline double ExpectedWcdmaRawDbm(const quorsim::PhoneTruth& truth, int path, int lnaMode,
                                  double antennaDbm, double frequencyMHz = kDownlinkMidMHz) {
    const quorsim::RxChainTruth rx = truth.rx.at({SimRat::kWcdma, kBand1, path});
    // The chain's loss drifts with the phone's temperature away from 25 degrees.
    const double driftDb =
        rx.lossDbPerC * (truth.thermal.chamberC + truth.thermal.selfHeatingC - 25.0);
    const double atReceiver = antennaDbm - rx.lossDb -
                              rx.lossSlopeDbPer100MHz * (frequencyMHz - rx.centreMHz) / 100.0 -
                              driftDb;
    const double level = 10.0 * std::log10(std::pow(10.0, atReceiver / 10.0) +
                                           std::pow(10.0, rx.noiseFloorDbm / 10.0));
    return std::min(level, rx.saturationDbm) + rx.lnaGainErrorDb[lnaMode];
}

// The frequency error (Hz) the phone's WCDMA downlink AFC measurement reports at a DAC;
// nothing when the command fails or the phone does not lock.
inline std::optional<int> PhoneAfcHz(int handle, int dac, std::uint16_t uarfcn = kDownlinkMid) {
    const WcdmaAfcRequest request{uarfcn, static_cast<std::uint16_t>(dac), 1, 0, 180, 0, 0, 0};
    WcdmaAfcExConfirm confirm{};
    if (platform::QUOR_3Grf_AFC_Ex_r(handle, 4000, &request, &confirm) != 0 || confirm.ok == 0) {
        return std::nullopt;
    }
    return confirm.frequencyErrorHz;
}

// The instrument's AFC downlink the phone's AFC measurement hears.
inline void SendAfcDownlink(int handle, std::uint32_t uarfcn = kDownlinkMid,
                            double powerDbm = -60.0) {
    WcdmaAfcPreSetting setting{};
    setting.downlinkUarfcn = uarfcn;
    setting.downlinkPowerDbm = powerDbm;
    ASSERT_EQ(platform::VANTIX_WCDMA_AFC_PreSetting_r(handle, &setting, sizeof setting), 0);
}

}  // namespace quorsim_test
