#pragma once
// The legacy C2K non-signalling test fixture: a real handle on the simulated bench with the
// legacy phone (band classes 0 and 1; Tx on port 1, Rx on port 2, RxD on port 3 through carkit
// 1), a plain truth whose figures are lines of arithmetic, PA and Rx records such as a
// calibration of that truth writes, and a link whose losses the CFG states to the instrument.
// Expected values come from the truth set here and the CFG text, never from the test items.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "items/c2k/c2k_legacy_item_test_support.h"
#include "platform/quor_core_c2k_rx_records.h"
#include "platform/quor_core_c2k_tx_records.h"
#include "quorsim/c2k_nsft.h"
#include "quorsim/nsft.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace c2k_nsft_testing {

inline constexpr unsigned int kBandClass = 0;
inline constexpr uint16_t kChannels[] = {384, 600};
inline constexpr double kFrequencyErrorHz = 15.0;
inline constexpr double kDiversityOffsetDb = -1.0;  // what the diversity report reads off
inline constexpr double kSensitivityDbm = -110.0;
inline constexpr size_t kRfChipIdWord = 4;

inline double UplinkMHz(uint16_t channel) {
    return 825.0 + 0.030 * channel;
}

// A plain truth, so that each figure is a line of arithmetic: 25 degrees with no self-heating,
// a crystal that is 15 Hz off on the first case's uplink and nothing else, -40 dBc of carrier
// leakage, flat receivers with no noise floor in reach.
inline quorsim::PhoneTruth UsePlainC2kTruth(int handle) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
    truth.thermal.selfHeatingC = 0.0;
    truth.thermal.chamberC = 25.0;
    quorsim::CrystalTruth& crystal = truth.crystal;
    crystal.offsetPpb = kFrequencyErrorHz * 1000.0 / UplinkMHz(kChannels[0]);
    crystal.cubicPpb = 0.0;
    crystal.ppbPerCapIdStep = crystal.ppbPerCapIdStep3 = 0.0;
    crystal.tempC1PpbPerC = crystal.tempC2PpbPerC2 = crystal.tempC3PpbPerC3 = 0.0;
    for (double& error : crystal.txRxErrorPpb) {
        error = 0.0;
    }
    truth.iq.iDc = 10.24;  // -40 dBc carrier leakage
    truth.iq.qDc = 0.0;
    for (int path : {0, 1}) {
        truth.rx[{quorsim::SimRat::kC2k, 0, path}].noiseFloorDbm = -170.0;
        truth.rx[{quorsim::SimRat::kC2k, 0, path}].lossSlopeDbPer100MHz = 0.0;
    }
    quorsim::truth::Set(handle, truth);
    return truth;
}

// The rows of an item whose name begins with `item`, in order.
inline std::vector<S_REPORT_ITEM_T> Rows(const std::string& item) {
    std::vector<S_REPORT_ITEM_T> rows;
    for (const S_REPORT_ITEM_T& row : driver_testing::g_rows) {
        if (std::string(row.item).rfind(item, 0) == 0) {
            rows.push_back(row);
        }
    }
    return rows;
}
inline uint32_t LastErrorCode() {
    return driver_testing::g_statuses.empty() ? 0 : driver_testing::g_statuses.back().code;
}
// The last status's detail, and the failed rows, for a run that should have passed.
inline std::string LastErrorDetail() {
    std::string text =
        driver_testing::g_statuses.empty() ? "" : driver_testing::g_statuses.back().detail;
    for (const S_REPORT_ITEM_T& row : driver_testing::FailedRows("")) {
        text += std::string("; ") + row.item + "=" + std::to_string(row.value);
    }
    return text;
}
// A test parameter's name as a test name.
struct NameOfParam {
    template <typename Info>
    std::string operator()(const Info& info) const {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    }
};

// Each phone and instrument call of the passing run `run` makes, failed on its own on `handle`,
// must end the run failed. Queries whose refusal is an answer (the defaults stand) and the
// driver's marks and releases, whose refusal is only logged, are left out, with `alsoAnswers`.
inline void ExpectEachCallFailsTheRun(int handle, const std::function<uint32_t()>& run,
                                      std::set<std::string> alsoAnswers = {}) {
    quorsim::journal::Clear();
    ASSERT_EQ(run(), 0u) << LastErrorDetail();
    alsoAnswers.insert({"QUOR_C2K_GetCapabilityFormat", "QUOR_MMRf_GetRfCapability_r",
                        "QUOR_QueryIfFunctionSupportedByTarget_r", "VANTIX_Common_WaitOtherDuts_r",
                        "VANTIX_Common_MarkSyncPhase_r", "VANTIX_Instrument_UNLOCK_r"});
    const auto calls = testing_support::JournalCalls(handle, alsoAnswers);
    ASSERT_GT(calls.size(), 10u);
    testing_support::EachCallFails sweep;
    sweep.handle = handle;
    sweep.reset = [] { quorsim::journal::Clear(); };
    sweep.errorText = "injected";
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        driver_testing::g_statuses.clear();
        EXPECT_EQ(run(), 1u) << call.function;
        EXPECT_NE(LastErrorCode(), 0u);
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

// The DUT's cables: what they lose and what the CFG tells the instrument they lose (the port
// compensation stays 0, so the CFG's losses are all the instrument adds back).
struct Cable {
    const char* name;
    double lossDb;  // the forward link's (both receivers)
    double txLossDb;
    double rxNoiseDb;
    double powerNoiseDb;
};
// The listing names a cable by its name.
inline void PrintTo(const Cable& cable, std::ostream* os) {
    *os << cable.name;
}
inline constexpr Cable kCables[] = {{"quiet bench", 0.0, 0.0, 0.0, 0.0},
                                    {"noise on", 0.0, 0.0, 0.05, 0.1},
                                    {"lossy compensated cable", 6.5, 4.0, 0.0, 0.0}};

class C2kNsftTest : public c2k_legacy_testing::C2kLegacyItemTest {
  protected:
    void SetUp() override {
        C2kLegacyItemTest::SetUp();
        driver_testing::g_rows.clear();
        handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
        // A legacy phone whose RF chip reports RSSI and Tx levels (chip 3 cannot).
        quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        profile.c2k[kRfChipIdWord] = 0;
        quorsim::capability::SetProfile(Id(), profile);
        handle_->ResetTargetInfo();
        truth_ = UsePlainC2kTruth(Id());
        for (int path : {0, 1}) {
            quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kC2k, 0, path, kSensitivityDbm);
        }
        handle_->StartConfig().SetFlag(START_FLAG_C2K_NSFT_TPC, 1);
        handle_->StartConfig().SetFlag(START_FLAG_C2K_NSFT_FER, 1);
        UseCable(kCables[0]);
        CalibratePa();
        CalibrateRx();
    }

    void UseCable(const Cable& cable) {
        cable_ = cable;
        UseLink({cable.name, cable.lossDb, 0.0, 0.0});
        quorsim::rf::SetTrueLoss(Id(), mmc2k_testing::kTxPort, RF_PORT_TYPE_TX,
                                 {{8000, cable.txLossDb}});
        quorsim::NoiseSigma sigma;
        sigma.rxLevelDb = cable.rxNoiseDb;
        sigma.powerDb = cable.powerNoiseDb;
        quorsim::rf::SetNoise(sigma);
    }

    template <typename Record>
    void WriteRecord(unsigned int type, const Record& record) {
        ASSERT_EQ(platform::QUOR_C2K_WriteNvram_r(Id(), 5000, kBandClass, type,
                                                  reinterpret_cast<const unsigned char*>(&record),
                                                  static_cast<unsigned int>(sizeof record)),
                  0);
    }
    // The truth's output of a target sent through PA mode `paMode` with nothing taken off.
    double Output(int paMode, double targetDbm, uint16_t channel) const {
        quorsim::TxCommand command;
        command.paMode = paMode;
        command.paLevel = paMode;
        command.targetDbm = targetDbm;
        return quorsim::rf::AntennaTxDbm(Id(), quorsim::SimRat::kC2k, kBandClass, command,
                                         UplinkMHz(channel));
    }
    double Gain(int paMode) const { return Output(paMode, -40.0, kChannels[0]) + 40.0; }
    // The PA record a calibration of the truth's small-signal gains writes.
    void CalibratePa() {
        C2kPaSubbandTable pa{};
        pa.subbands[0].maxChannel = 799;
        for (int mode = 0; mode < 3; ++mode) {
            pa.subbands[0].compensationDb[mode] = Gain(mode);
        }
        WriteRecord(kC2kPaSubbandRecordType, pa);
    }
    // What the calibrated phone sends for a target (PA mode 0 from 10 dBm, 1 from -10 dBm).
    double Transmitted(double targetDbm, uint16_t channel = kChannels[0]) const {
        const int mode = targetDbm >= 10.0 ? 0 : targetDbm >= -10.0 ? 1 : 2;
        return Output(mode, targetDbm - Gain(mode), channel);
    }
    // Rx gain tables that take each chain's loss off, the diversity one reading 1 dB low.
    void CalibrateRx() {
        for (int path : {0, 1}) {
            const quorsim::RxChainTruth& chain = truth_.rx.at({quorsim::SimRat::kC2k, 0, path});
            C2kRxGainTable table{};
            table.subbands[0].maxChannel = 799;
            table.subbands[0].compensationDb[0] =
                chain.lossDb - chain.lnaGainErrorDb[0] + (path == 1 ? kDiversityOffsetDb : 0.0);
            WriteRecord(path == 0 ? kC2kRxMainRecordType : kC2kRxDiversityRecordType, table);
        }
    }
    double Saturation() const { return truth_.tx.at({quorsim::SimRat::kC2k, 0}).saturationDbm; }

    // The CFG: C2K band class 0, the common section's extra lines, and one case section per
    // channel with the cable's losses and the case's extra lines.
    std::string Cfg(const std::string& common, const std::string& perCase = "",
                    size_t cases = 2) const {
        std::string text = "[C2K Common]\nC2K_BAND=0x01\n[C2K NSFT Common Settings]\n" + common;
        for (size_t n = 0; n < cases; ++n) {
            text += "[C2K NSFT Test Case_" + std::to_string(n + 1) +
                    "]\nBand Class=0\nTest Channel=" + std::to_string(kChannels[n]) +
                    "\nCable Loss Input (dB)=" + std::to_string(cable_.txLossDb) +
                    "\nCable Loss Output (dB)=" + std::to_string(cable_.lossDb) + "\n" + perCase;
        }
        return text;
    }

    quorsim::PhoneTruth truth_;
    Cable cable_ = kCables[0];
};

// The rows of the last run by item name, in order.
inline std::map<std::string, std::vector<S_REPORT_ITEM_T>> RowsByItem() {
    std::map<std::string, std::vector<S_REPORT_ITEM_T>> rows;
    for (const S_REPORT_ITEM_T& row : driver_testing::g_rows) {
        rows[row.item].push_back(row);
    }
    return rows;
}

}  // namespace c2k_nsft_testing
}  // namespace QUORCalibrationLibrary
