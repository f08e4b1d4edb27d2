#pragma once
// The TD-SCDMA step and final test fixture: a real handle on the simulated bench with the
// five-band TD-SCDMA phone, a receiver whose truth reads 0.5 dB high with no loss of its own,
// a P-CCPCH 5 dB below the downlink, a sensitivity at the BER level (one error in the 2,000
// bits a counter query adds) and Tx DAC records as a calibration of the truth writes them.
// Expected values come from that truth and the CFG text, never from the tests under test.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "items/tdscdma/tdscdma_item_test_support.h"
#include "items/tdscdma/tdscdma_tx_test_support.h"
#include "platform/quor_core_tdscdma_rf_records.h"
#include "quorsim/nsft.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace tdscdma_nsft_testing {

inline constexpr double kRxErrorDb = 0.5;       // what the phone's receiver reads high
inline constexpr int kPccpchDb = -5;            // the P-CCPCH below the downlink
inline constexpr double kBerLevelDbm = -100.0;  // the cases' BER level and the sensitivity
inline constexpr const char* kTxDacLids[5] = {
    "NVRAM_EF_ZEB_TL1_TXDAC_BAND33_35_37_39_LID", "NVRAM_EF_ZEB_TL1_TXDAC_BAND34_LID",
    "NVRAM_EF_ZEB_TL1_TXDAC_BAND36_LID", "NVRAM_EF_ZEB_TL1_TXDAC_BAND38_LID",
    "NVRAM_EF_ZEB_TL1_TXDAC_BAND40_LID"};
// The test mode's closed-loop targets (dBm) in PA modes 0 and 2.
inline constexpr double kMaxTargetDbm = 24.0;
inline constexpr double kMinTargetDbm = -50.0;

// Two cases: UARFCN 10087 (NV band 1) and 12000 (NV band 4), both bands configured.
inline std::string TwoBandCfg(const std::string& common = "", const std::string& cases = "",
                              double cableLossDb = 0.0) {
    std::string text =
        "[TDSCDMA Common]\r\nTDSCDMA_BAND_CONFIG = 0x11\r\n"
        "[TDSCDMA NSFT Common Settings]\r\nRSCP Test = Y\r\nBER Test = Y\r\n"
        "RSCP Delay (ms) = 0\r\n" +
        common;
    const char* uarfcns[] = {"10087", "12000"};
    for (int k = 0; k < 2; ++k) {
        text += "[TDSCDMA NSFT Test Case_" + std::to_string(k + 1) +
                "]\r\nChannel = " + uarfcns[k] +
                "\r\nCable Loss (dB) = " + std::to_string(cableLossDb) +
                "\r\nMax Power Average High (dBm) = 25\r\nMax Power Average Low (dBm) = 22\r\n"
                "BER Level (dBm) = -100\r\nRSCP Test1 (dBm) = -60\r\nRSCP Test2 (dBm) = -70\r\n"
                "RSCP Test3 (dBm) = -80\r\nRSCP Accuracy (dB) = 1\r\n" +
                cases;
    }
    return text;
}

// A bench's cable and noise: its true loss on both directions, compensated by the ports'
// configured loss, and its measurement noise.
struct Bench {
    const char* name;
    double lossDb;
    double powerNoiseDb;
    double rxNoiseDb;
};
inline void PrintTo(const Bench& bench, std::ostream* os) {
    *os << bench.name;
}

class TdscdmaNsftTest : public tdscdma_testing::TdscdmaItemTest {
  protected:
    void SetUp() override {
        TdscdmaItemTest::SetUp();
        driver_testing::g_rows.clear();
        handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
        // A phone that reports RSCP in its test mode.
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.supportedFunctions.insert("ZEB_NSFT_GetRscp_r");
        quorsim::phone::SetProfile(Id(), profile);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        for (int band = 0; band < 5; ++band) {
            quorsim::RxChainTruth& rx = truth.rx[{quorsim::SimRat::kTdscdma, band, 0}];
            rx.lossDb = 0.0;
            rx.lossDbPerC = 0.0;
            rx.lnaGainErrorDb[0] = kRxErrorDb;
            rx.noiseFloorDbm = -170.0;
        }
        // A chain of 32 codes a dB that spans the test mode's range in PA modes 0 and 2, far
        // from saturation, and a crystal on frequency.
        for (int band : {1, 4}) {
            quorsim::TxChainTruth& chain = truth.tx[{quorsim::SimRat::kTdscdma, band}];
            chain.centreMHz = MiddleUarfcn(band) / 5.0;
            chain.p0Dbm = -45.0;
            chain.dbPerCode = 1.0 / 32;
            chain.saturationDbm = 30.0;
            chain.kneeDb = 1.5;
            chain.tempCoeffDbPerC = 0.0;
        }
        quorsim::CrystalTruth& crystal = truth.crystal;
        crystal.offsetPpb = crystal.cubicPpb = 0.0;
        crystal.tempC1PpbPerC = crystal.tempC2PpbPerC2 = crystal.tempC3PpbPerC3 = 0.0;
        for (double& error : crystal.txRxErrorPpb) {
            error = 0.0;
        }
        quorsim::truth::Set(Id(), truth);
        for (int band = 0; band < 5; ++band) {
            quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kTdscdma, band, 0,
                                             kBerLevelDbm);
        }
        quorsim::instrument::SetTdscdmaPccpchCalDb(Id(), kPccpchDb);
        for (int band : {1, 4}) {
            Calibrate(band);
        }
        handle_->StartConfig().SetFlag(START_FLAG_TDSCDMA_NSFT_TPC, 1);
        handle_->StartConfig().SetFlag(START_FLAG_TDSCDMA_NSFT_BER, 1);
    }

    static uint16_t MiddleUarfcn(int band) { return band == 1 ? 10087 : 12000; }

    // The DAC whose true output lies nearest a power, by the truth alone.
    int TrueDac(int band, int paMode, double dbm) const {
        int best = 0;
        for (int dac = 0; dac < 4096; ++dac) {
            if (std::fabs(Output(band, paMode, dac) - dbm) <
                std::fabs(Output(band, paMode, best) - dbm)) {
                best = dac;
            }
        }
        return best;
    }
    double Output(int band, int paMode, int dac) const {
        return tdscdma_testing::TruthTxDbm(Id(), band, paMode, dac, MiddleUarfcn(band));
    }
    // The Tx DAC record a calibration that measured the truth writes: points at the test
    // mode's targets and 2 dB below them, one sub-band over the whole band.
    void Calibrate(int band) {
        TdscdmaTxDacRecord record{};
        const std::pair<int, double> points[] = {{0, kMaxTargetDbm},
                                                 {0, kMaxTargetDbm - 2.0},
                                                 {2, kMinTargetDbm},
                                                 {2, kMinTargetDbm - 2.0}};
        int slot[3] = {};
        for (const auto& [mode, dbm] : points) {
            record.vgaDac[mode][slot[mode]] = static_cast<uint16_t>(TrueDac(band, mode, dbm));
            record.power[mode][slot[mode]] = static_cast<int16_t>(std::lround(32 * dbm));
            ++slot[mode];
        }
        record.subbandMaxUarfcn[0] = 65535;
        unsigned int length = 0;
        ASSERT_EQ(platform::QUOR_NVRAM_GetRecLen_r(Id(), kTxDacLids[band], &length), 0);
        std::vector<uint8_t> image(length, 0);
        ASSERT_EQ(
            platform::QUOR_NVRAM_Compose_TD_A_TxDacData_r(Id(), &record, image.data(), length), 0);
        const NVRAM_LID_WRITE_REQ_T request{kTxDacLids[band], 1, length, image.data()};
        NVRAM_LID_WRITE_CNF_T confirm{};
        ASSERT_EQ(platform::QUOR_NVRAM_4Bytes_LID_Write_Ex_r(Id(), 3000, &request, &confirm), 0);
    }

    // The report rows named `item`, in order.
    static std::vector<double> Values(const std::string& item) {
        std::vector<double> values;
        for (const S_REPORT_ITEM_T& row : driver_testing::RowsNamed(item)) {
            values.push_back(row.value);
        }
        return values;
    }
    // The last error status's code (1000 and up; the item's info statuses lie below), or 0.
    static uint32_t LastErrorCode() {
        for (auto status = driver_testing::g_statuses.rbegin();
             status != driver_testing::g_statuses.rend(); ++status) {
            if (status->code >= 1000) {
                return status->code;
            }
        }
        return 0;
    }
    // What made a run fail that should have passed: the error statuses and the failed rows.
    static std::string Failures() {
        std::string text;
        for (const driver_testing::DeliveredStatus& status : driver_testing::g_statuses) {
            if (status.code >= 1000) {
                text += std::to_string(status.code) + " " + status.detail + "; ";
            }
        }
        for (const S_REPORT_ITEM_T& row : driver_testing::FailedRows("")) {
            text += std::string(row.item) + "=" + std::to_string(row.value) + "; ";
        }
        return text;
    }

    // Each phone and instrument call of the passing run `run`, failed on its own, ends the run
    // failed. `answers` are the calls whose refusal the test reads as an answer.
    void ExpectEachCallFailsTheRun(const std::function<uint32_t()>& run,
                                   std::set<std::string> answers) {
        quorsim::journal::Clear();
        ASSERT_EQ(run(), 0u) << Failures();
        // The target information's and the capability's queries keep their defaults when
        // refused (the capability read is logged and leaves 0); the port lookup
        // hands its answer back as the port; the driver's marks and releases are only logged.
        answers.insert({"VANTIX_Common_WaitOtherDuts_r", "VANTIX_Common_MarkSyncPhase_r",
                        "VANTIX_Instrument_UNLOCK_r", "VANTIX_Common_SetSyncPhase_r",
                        "QUOR_QueryIfFunctionSupportedByTarget_r", "QUOR_MMRf_GetRfCapability_r",
                        "QUOR_Util_QueryTargetOptionInfo_r", "ZEB_CAL_get_chipid_r",
                        "ZEB_GetRfCapability_r", "ZEB_CAL_get_capability_r",
                        "VANTIX_TDSCDMA_GetRfPort_r"});
        const auto calls = testing_support::JournalCalls(Id(), answers);
        ASSERT_GT(calls.size(), 10u);
        testing_support::EachCallFails sweep;
        sweep.handle = Id();
        sweep.reset = [] { quorsim::journal::Clear(); };
        sweep.errorText = "injected";
        sweep.expectFailed = [&](const testing_support::JournalCall& call) {
            driver_testing::g_statuses.clear();
            EXPECT_EQ(run(), 1u) << call.function << " #" << call.nth;
            EXPECT_NE(LastErrorCode(), 0u) << call.function;
        };
        testing_support::ExpectEachCallFails(calls, sweep);
    }
};

}  // namespace tdscdma_nsft_testing
}  // namespace QUORCalibrationLibrary
