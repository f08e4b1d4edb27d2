#pragma once
// The GSM non-signalling test on a handle of the bench: a V5 phone with all four bands whose
// truth sends P(band, PCL) = wanted(PCL index) + offset(band) from a ramp calibrated against
// that truth, a crystal 10 ppb off at its stored AFC DAC, a receiver losing 1 dB on the main
// path and 2 dB on the diversity path, and cables whose true loss the test sets against the
// compensation the instrument library knows. Expected figures come from the CFG text and
// these truths, never from what the test read.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "items/base/gsm/gsm_test_support.h"
#include "nsft/legacy/gsm/gsm_nsft_class.h"
#include "platform/sibling_calls.h"
#include "quorsim/gsm_nsft.h"
#include "quorsim/nsft.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace gsm_nsft_testing {

using driver_testing::g_rows;
using gsm_testing::g_gge;

inline constexpr int kTxPort = 1;
inline constexpr int kMainPort = 2;
inline constexpr int kDiversityPort = 3;
inline constexpr int kTxCarkit = 3;
inline constexpr int kMainCarkit = 4;
inline constexpr int kDiversityCarkit = 5;
inline constexpr int kAfcDac = 3980;  // 300 + 2.5 x (3980 - 4096) = 10 ppb
inline constexpr double kCrystalPpb = 10.0;
inline constexpr double kMainRxLossDb = 1.0;
inline constexpr double kDiversityRxLossDb = 2.0;
inline constexpr double kSensitivityDbm = -104.0;
// The configuration's default wanted powers by band and PCL index.
inline const std::vector<double> kWanted[] = {
    {},
    {5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 30.5, 32.2},
    {5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 30.5, 32.2},
    {1, 2.3, 4.1, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 27.5, 29.2},
    {1, 2.3, 4.1, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 27.5, 29.2}};
// The EDGE wanted powers of the configuration's default text.
inline const std::vector<double> kEpskWanted[] = {
    {},
    {5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 26.5, 26.5, 26.5, 26.5},
    {5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 26.5, 26.5, 26.5, 26.5},
    {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 25.5, 25.5, 25.5},
    {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 25.5, 25.5, 25.5}};
// The carrier leakage of the IQ truth: 10.24 of the DAC's 1024, -40 dBc.
inline constexpr double kIqDc = 10.24;
inline constexpr double kOriginOffsetDb = -40.0;
inline constexpr const char* kNames[] = {"", "GSM850", "GSM900", "DCS1800", "PCS1900"};
inline constexpr int kReportNumbers[] = {0, 850, 900, 1800, 1900};
// One channel per band, three PCLs across the band's range (lowest, middle, highest power).
inline constexpr int kTch[] = {0, 190, 62, 698, 661};
inline const std::vector<int> kPcls[] = {{}, {19, 12, 5}, {19, 12, 5}, {15, 8, 0}, {15, 8, 0}};

// The PCL index of the configuration's tables: counted from the lowest power.
inline int PclIndex(int band, int pcl) {
    return (band <= 2 ? 19 : 15) - pcl;
}

inline double UplinkMHz(int band, int arfcn) {
    double mhz = NAN;
    EXPECT_EQ(
        BenchGsmCarrierMHz(static_cast<uint32_t>(band), static_cast<uint32_t>(arfcn), false, &mhz),
        0);
    return mhz;
}

// The CFG: one channel per band with its three PCLs in `pclSection`, the lines given after.
inline std::string StepCfg(const char* pclSection, const std::string& more) {
    std::string text = "[NSFT Common]\n";
    for (int band = 1; band <= 4; ++band) {
        text += std::string("TCH_ARFCN_") + kNames[band] + "=" + std::to_string(kTch[band]) + "\n";
    }
    text += std::string("[") + pclSection + "]\n";
    for (int band = 1; band <= 4; ++band) {
        std::string pcls;
        for (int pcl : kPcls[band]) {
            pcls += (pcls.empty() ? "" : ",") + std::to_string(pcl);
        }
        text += std::string("PCL_IN_") + kNames[band] + "_ARFCN_1=" + pcls + "\n";
    }
    return text + more;
}
inline std::string NsftCfg(const std::string& more = "") {
    return StepCfg("NSFT GMSK TX", more);
}
inline std::string EdgeCfg(const std::string& more = "") {
    return StepCfg("NSFT EPSK TX", more);
}

class GsmNsftItemTest : public gsm_testing::GsmBaseTest {
  protected:
    void SetUp() override {
        GsmBaseTest::SetUp();
        g_gge.bandSupport = 0x1E;
        // The V5 test commands; no band declares a diversity receiver unless a test says so.
        g_gge.calibrationItems[kGgeItemEnhanceRxCmdSupport] = 0x01;
        g_rows.clear();
        handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.nvramRecords["NVRAM_EF_L1_AFCDATA_LID"] = {8, 1};
        for (int band = 1; band <= 4; ++band) {
            profile.nvramRecords[std::string("NVRAM_EF_L1_EPSK_RAMPTABLE_") + kNames[band] +
                                 "_LID"] = {700, 1};
        }
        profile.supportedFunctions = {"QUOR_Rf_NSFT_StartRxLevel_r", "QUOR_Rf_NSFT_GetSBER_r"};
        quorsim::phone::SetProfile(Id(), profile);
        ASSERT_TRUE(
            quorsim::phone::SetNvramRecord(Id(), "NVRAM_EF_L1_AFCDATA_LID", 1,
                                           {kAfcDac & 0xFF, kAfcDac >> 8, 0, 0, 0x10, 0, 0, 0}));
        truth_ = quorsim::truth::Of(Id());
        truth_.thermal.selfHeatingC = 0.0;
        truth_.thermal.chamberC = 25.0;
        quorsim::CrystalTruth& crystal = truth_.crystal;
        crystal.offsetPpb = 300.0;
        crystal.ppbPerDacStep = 2.5;
        crystal.cubicPpb = 0.0;
        for (double& error : crystal.txRxErrorPpb) {
            error = 0.0;
        }
        truth_.iq.iDc = kIqDc;
        truth_.iq.qDc = 0.0;
        for (int band = 1; band <= 4; ++band) {
            quorsim::TxChainTruth& tx = truth_.tx[{quorsim::SimRat::kGsm, band}];
            tx.p0Dbm = -6.0;
            tx.dbPerCode = 0.04;
            tx.saturationDbm = 40.0;
            tx.kneeDb = 1.0;
            tx.tiltDbPer100MHz = 0.0;
            tx.rippleDb = 0.0;
            tx.tempCoeffDbPerC = 0.0;
            for (int path = 0; path < 2; ++path) {
                quorsim::RxChainTruth rx;
                rx.lossDb = path == 0 ? kMainRxLossDb : kDiversityRxLossDb;
                rx.noiseFloorDbm = -160.0;
                rx.saturationDbm = 0.0;
                truth_.rx[{quorsim::SimRat::kGsm, band, path}] = rx;
                quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kGsm, band, path,
                                                 kSensitivityDbm);
            }
        }
        quorsim::truth::Set(Id(), truth_);
        WireCables(0.0, 0.0);
        handle_->StartConfig().SetFlag(START_FLAG_GGE_NSFT_GMSK, 1);
        handle_->StartConfig().SetFlag(START_FLAG_GGE_NSFT_BER, 1);
    }

    // Every band declares its diversity receiver.
    void WithDiversityBands() {
        g_gge.calibrationItems[kGgeItemRxdSupportBandBitmap] = 0x01 | 0x0F << 2;
        handle_->ResetTargetInfo();
    }

    // The journalled fields of every call of `function` on this DUT.
    std::vector<std::string> Fields(const char* function) const {
        return JournalledFields(function);
    }

    // Every band's three connections: the instrument compensates `knownDb`, the cables lose
    // `trueDb` (flat over the bands).
    void WireCables(double trueDb, double knownDb) {
        const int carkits[] = {kTxCarkit, kMainCarkit, kDiversityCarkit};
        const int ports[] = {kTxPort, kMainPort, kDiversityPort};
        for (int type = 0; type < 3; ++type) {
            for (int index = 0; index < 4; ++index) {
                quorsim::ports::SetBandCarkit(quorsim::SimRat::kGsm, index, type, carkits[type]);
                for (int carkit : {carkits[type], 14}) {
                    quorsim::ports::SetPort(quorsim::SimRat::kGsm, index, carkit, type,
                                            ports[type]);
                }
                quorsim::ports::SetBandLoss(quorsim::SimRat::kGsm, index, type, carkits[type],
                                            {{8000, knownDb}, {19000, knownDb}});
            }
            quorsim::rf::SetTrueLoss(Id(), ports[type], type, {{8000, trueDb}, {19000, trueDb}});
        }
    }

    // The ramp a calibration that measured the truth stores: each PCL's code the one whose
    // true output lies nearest its wanted power plus the band's offset.
    void Calibrate(const double (&offsetDb)[5]) { StoreRamp(offsetDb, false); }
    void CalibrateEpsk(const double (&offsetDb)[5]) { StoreRamp(offsetDb, true); }

    // The ramp a calibration that measured the truth stores (GMSK or EPSK): each PCL's code
    // the one whose true output lies nearest its wanted power plus the band's offset.
    void StoreRamp(const double (&offsetDb)[5], bool epsk) {
        for (int band = 1; band <= 4; ++band) {
            const double mhz = UplinkMHz(band, kTch[band]);
            const std::vector<double>& wanted = epsk ? kEpskWanted[band] : kWanted[band];
            for (size_t index = 0; index < wanted.size(); ++index) {
                const int pcl = (band <= 2 ? 19 : 15) - static_cast<int>(index);
                const double target = wanted[index] + offsetDb[band];
                int best = 0;
                double bestError = 1e9;
                for (int code = 0; code <= 1023; ++code) {
                    quorsim::TxCommand burst;
                    burst.code = code;
                    burst.epsk = epsk;
                    const double error = std::fabs(
                        quorsim::rf::AntennaTxDbm(Id(), quorsim::SimRat::kGsm, band, burst, mhz) -
                        target);
                    if (error < bestError) {
                        best = code;
                        bestError = error;
                    }
                }
                const uint32_t fields[] = {static_cast<uint32_t>(band), static_cast<uint32_t>(pcl),
                                           static_cast<uint32_t>(best)};
                if (epsk) {
                    const RfEpskSetRampApcLevelReq request{fields[0], fields[1], fields[2]};
                    ASSERT_EQ(platform::QUOR_Rf_EPSK_SetRampApcLevel_r(Id(), 1000, &request), 0);
                } else {
                    const RfSetRampApcLevelExReq request{fields[0], fields[1], fields[2]};
                    ASSERT_EQ(platform::QUOR_Rf_SetRampApcLevel_Ex_r(Id(), 1000, &request), 0);
                }
            }
        }
    }

    std::unique_ptr<CGsmNsftClass> MakeTest() {
        return std::make_unique<CGsmNsftClass>(handle_, id_, true);
    }

    // The rows of one band whose name begins with `prefix`.
    // The rows of the report file under the sections whose names begin with `section`: the
    // label columns hold "_Band<number>_" and end with the item, the result columns give value
    // (to three decimals), limits, unit and verdict.
    std::vector<S_REPORT_ITEM_T> ReportFileRows(const std::string& section) const {
        std::vector<S_REPORT_ITEM_T> rows;
        bool inside = false;
        for (const std::string& line :
             testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")))) {
            if (!line.empty() && line[0] == '[') {
                inside = line.rfind(section, 0) == 0;
                continue;
            }
            const size_t end = line.find(' ');
            const size_t band = line.find("_Band");
            if (!inside || end == std::string::npos || band == std::string::npos || band > end) {
                continue;
            }
            const std::string label = line.substr(0, end);
            S_REPORT_ITEM_T row{};
            row.band = static_cast<uint32_t>(std::stoul(label.substr(band + 5)));
            const std::string item = label.substr(label.rfind('_') + 1);
            std::snprintf(row.item, sizeof row.item, "%s", item.c_str());
            char unit[32] = {}, verdict[32] = {};
            if (std::sscanf(line.c_str() + end, " %lf [ %lf , %lf ]%31s %31s", &row.value,
                            &row.lowerLimit, &row.upperLimit, unit, verdict) != 5) {
                ADD_FAILURE() << "unread report row: " << line;
                continue;
            }
            // A row without a check ("NoCheck") does not fail.
            row.result = std::string(verdict) == "FAIL" ? 0 : 1;
            rows.push_back(row);
        }
        return rows;
    }
    static std::vector<S_REPORT_ITEM_T> BandRows(int band, const std::string& prefix) {
        std::vector<S_REPORT_ITEM_T> rows;
        for (const S_REPORT_ITEM_T& row : g_rows) {
            if (row.band == static_cast<uint32_t>(kReportNumbers[band]) &&
                std::string(row.item).rfind(prefix, 0) == 0) {
                rows.push_back(row);
            }
        }
        return rows;
    }
    static std::vector<std::string> FailedRowNames() {
        std::vector<std::string> names;
        for (const S_REPORT_ITEM_T& row : g_rows) {
            if (row.result == 0) {
                names.push_back(std::to_string(row.band) + ":" + row.item);
            }
        }
        return names;
    }
    // Every phone and instrument call of a passing `run` (at least `atLeast` of them), failed on
    // its own, makes it answer non-zero; `also` checks more of each failed run. Not failed:
    // the queries whose refusal is an answer (the instrument's settings, the support
    // queries) and what the test driver and the RF stop do after the verdict (the sync mark,
    // the wait for the other DUTs, the unlock, the phone's RF stop), whose failures they log.
    // `answers`: more calls whose refusal the item reads as an answer.
    void ExpectEachCallFailsRun(
        const std::function<int64_t()>& run, size_t atLeast,
        const std::function<void(const testing_support::JournalCall&)>& also = {},
        std::set<std::string> answers = {}) {
        quorsim::journal::Clear();
        ASSERT_EQ(run(), 0);
        answers.insert({"QUOR_QueryIfFunctionSupportedByTarget_r",
                        "VANTIX_GGE_GET_SpecificSettings_r", "VANTIX_Common_MarkSyncPhase_r",
                        "VANTIX_Common_WaitOtherDuts_r", "VANTIX_Instrument_UNLOCK_r",
                        "QUOR_Rf_Stop_Ex_r"});
        const std::vector<testing_support::JournalCall> calls =
            testing_support::JournalCalls(Id(), answers);
        ASSERT_GE(calls.size(), atLeast);
        testing_support::EachCallFails sweep;
        sweep.handle = Id();
        sweep.reset = [] {
            quorsim::journal::Clear();
            driver_testing::g_statuses.clear();
        };
        sweep.expectFailed = [&](const testing_support::JournalCall& call) {
            EXPECT_NE(run(), 0);
            if (also) {
                also(call);
            }
        };
        testing_support::ExpectEachCallFails(calls, sweep);
    }
    // Builds a calibration-driver test with the CFG text and runs it; its result.
    template <typename Test>
    uint32_t RunDriven(const std::string& cfg, std::unique_ptr<Test>* test) {
        UseCfg(cfg);
        *test = std::make_unique<Test>(handle_, id_, true);
        return (*test)->RunCalibration();
    }

    // The last status the handle delivered; 0 when none.
    static int32_t LastStatusCode() {
        return driver_testing::g_statuses.empty() ? 0 : driver_testing::g_statuses.back().code;
    }

    quorsim::PhoneTruth truth_;
};

}  // namespace gsm_nsft_testing
}  // namespace QUORCalibrationLibrary
