#pragma once
// Helpers of the GSM bench tests: a DUT wired to the instrument through ports whose cable
// loss the test chooses, the GSM calls as an item makes them, and the model's formulas
// written out again from the control header, so that what the stand-ins answer is checked
// against the truth record.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "sim/sim_test_support.h"

namespace quorsim_test {

using quorsim::SimRat;

inline constexpr int kGsm900 = 2;
inline constexpr unsigned int kC0 = 37;  // GSM900 channel used throughout
inline constexpr int kTxPort = 3;
inline constexpr int kRxPort = 4;
inline constexpr int kCarkit = 1;
inline constexpr const char* kEpskRampLid = "NVRAM_EF_L1_EPSK_RAMPTABLE_GSM900_LID";
inline constexpr std::uint32_t kRampRecordLength = 696;

inline double UplinkMHz(unsigned int arfcn) {
    return 890.0 + 0.2 * arfcn;  // GSM900 primary channels
}
inline double DownlinkMHz(unsigned int arfcn) {
    return UplinkMHz(arfcn) + 45.0;
}
inline std::uint32_t In100kHz(double frequencyMHz) {
    return static_cast<std::uint32_t>(std::lround(frequencyMHz * 10.0));
}

// A phone with the EPSK ramp and crystal records, the instrument connected, and the Tx and Rx
// ports of GSM900 switched; cable losses flat at the given true and configured values.
inline void WireGsmDut(int handle, double trueTxLossDb, double configuredTxLossDb,
                       double rxLossDb = 2.0) {
    namespace ports = quorsim::ports;
    quorsim::PhoneProfile profile;
    profile.nvramRecords[kEpskRampLid] = {kRampRecordLength, 1};
    profile.nvramRecords["NVRAM_EF_L1_CRYSTAL_CAPDATA_LID"] = {8, 1};
    quorsim::phone::SetProfile(handle, profile);
    ASSERT_EQ(ConnectInstrument(handle), 0);
    ports::SetBandCarkit(SimRat::kGsm, kGsm900, 0, kCarkit);
    ports::SetBandCarkit(SimRat::kGsm, kGsm900, 1, kCarkit);
    ports::SetPort(SimRat::kGsm, kGsm900, kCarkit, 0, kTxPort);
    ports::SetPort(SimRat::kGsm, kGsm900, kCarkit, 1, kRxPort);
    ports::SetBandLoss(SimRat::kGsm, kGsm900, 0, kCarkit, {{8000, configuredTxLossDb}});
    ports::SetBandLoss(SimRat::kGsm, kGsm900, 1, kCarkit, {{8000, rxLossDb}});
    quorsim::rf::SetTrueLoss(handle, kTxPort, 0, {{8000, trueTxLossDb}});
    quorsim::rf::SetTrueLoss(handle, kRxPort, 1, {{8000, rxLossDb}});
    ASSERT_EQ(platform::VANTIX_GGE_SwitchRfPort_r(handle, 0, kTxPort), 0);
    ASSERT_EQ(platform::VANTIX_GGE_ConfigCableLoss_r(handle, kGsm900, 0), 0);
    ASSERT_EQ(platform::VANTIX_GGE_SwitchRfPort_r(handle, 1, kRxPort), 0);
    ASSERT_EQ(platform::VANTIX_GGE_ConfigCableLoss_r(handle, kGsm900, 1), 0);
    ASSERT_EQ(platform::VANTIX_GGE_EDGE_APCDCOffset_PreSettings_r(handle, 5), 0);
    ASSERT_EQ(platform::VANTIX_GGE_EDGE_APCDCOffset_ChangeCellBand_r(handle, kGsm900), 0);
}

inline int SetRampDac(int handle, int pcl, int dac) {
    const RfEpskSetRampApcLevelReq request{static_cast<std::uint32_t>(kGsm900),
                                           static_cast<std::uint32_t>(pcl),
                                           static_cast<std::uint32_t>(dac)};
    return platform::QUOR_Rf_EPSK_SetRampApcLevel_r(handle, 1000, &request);
}

inline RfMultiSlotTxExReq BurstRequest(unsigned int arfcn, int pcl, int afcDac = 4096) {
    RfMultiSlotTxExReq request{};
    request.arfcn = static_cast<std::uint16_t>(arfcn);
    request.tsc = 5;
    request.slotSelection = 1;
    for (auto& level : request.powerLevel) {
        level = static_cast<std::uint16_t>(pcl);
    }
    for (auto& scheme : request.codingScheme) {
        scheme = 11;
    }
    request.frames = -99;
    request.afcDac = static_cast<std::uint16_t>(afcDac);
    request.pattern = 4;
    return request;
}

// One burst at a PCL, measured; NaN when a call fails.
inline double BurstPowerDbm(int handle, int pcl, unsigned int arfcn = kC0) {
    const RfMultiSlotTxExReq request = BurstRequest(arfcn, pcl);
    if (platform::QUOR_Rf_MultiSlot_TX_Ex_r(handle, 5000, &request) != 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    double measured = 0.0;
    const int result =
        platform::VANTIX_GGE_EDGE_APCDCOffset_Iteration_r(handle, arfcn, 24.0, pcl, &measured);
    platform::QUOR_Rf_Stop_Ex_r(handle, 1000);
    return result == 0 ? measured : std::numeric_limits<double>::quiet_NaN();
}

inline double PowerAtDac(int handle, int pcl, int dac, unsigned int arfcn = kC0) {
    if (SetRampDac(handle, pcl, dac) != 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return BurstPowerDbm(handle, pcl, arfcn);
}

// The Tx formula of the control header, for checking the stand-ins against the truth.
inline double ExpectedTxDbm(const quorsim::PhoneTruth& truth, int band, int code,
                            double frequencyMHz) {
    return ExpectedChainTxDbm(truth, SimRat::kGsm, band, 0, code, frequencyMHz);
}

// The DAC code whose true output is closest to the wanted power.
inline int TrueDacFor(const quorsim::PhoneTruth& truth, int band, double wantedDbm,
                      double frequencyMHz) {
    int best = 0;
    for (int code = 0; code <= 1023; ++code) {
        if (std::fabs(ExpectedTxDbm(truth, band, code, frequencyMHz) - wantedDbm) <
            std::fabs(ExpectedTxDbm(truth, band, best, frequencyMHz) - wantedDbm)) {
            best = code;
        }
    }
    return best;
}


// The instrument's crystal AFC measurement set up on C0.
inline void SetUpCrystalMeasurement(int handle) {
    S_GGE_CRYSTAL_AFC_PRESETTING setting{};
    setting.band = kGsm900;
    setting.channel = kC0;
    setting.pcl = 10;
    setting.tsc = 5;
    setting.measurementCount = 3;
    setting.windowHz = 5000.0;
    ASSERT_EQ(platform::VANTIX_GGE_CrystalAFC_PreSettings_r(handle, &setting), 0);
}

// The phone's Tx frequency error at an AFC DAC as the instrument measures it; NaN on failure.
inline double TxFrequencyErrorHz(int handle, int afcDac) {
    RfNbTxExReq request{};
    request.arfcn = kC0;
    request.tsc = 5;
    request.pcl = 10;
    request.frames = -99;
    request.afcDac = static_cast<std::uint16_t>(afcDac | 0x8000);
    request.burst = 4;
    if (platform::QUOR_Rf_NB_TX_Ex_r(handle, 2000, &request) != 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    double error = 0.0;
    return platform::VANTIX_GGE_CrystalAFC_Iteration_r(handle, &error) == 0
               ? error
               : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace quorsim_test
