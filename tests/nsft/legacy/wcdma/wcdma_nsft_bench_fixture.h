#pragma once
// The WCDMA step and HSPA tests on a real handle over the bench: the "Wcdma" phone with bands
// 1 and 8 (indices 0 and 7) in its capability and the CFG, a diversity receiver, and the
// temperature and initial-cell-power capability items; a plain truth (25 degrees, a crystal
// 10 ppb off, -40 dBc carrier leakage), Tx chains of about 32 codes a dB saturating at 30 dBm,
// receivers that hear the cell 0.75 dB high on the main path and 0.5 dB low on the diversity
// path with a -110 dBm sensitivity, and PA control levels at PRF 24 and 20 (mode 0) and -10
// (mode 2) whose codes send their PRFs by the truth. Every expected figure below is computed
// from that truth, the link and the CFG text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "items/base/driver_test_support.h"
#include "platform/quor_core_wcdma_tx_records.h"
#include "quorsim/capability_records.h"
#include "quorsim/control.h"
#include "quorsim/nsft.h"
#include "quorsim/wcdma_nsft.h"
#include "quorsim/wcdma_prach_access.h"
#include "sim/nsft/nsft_truth_support.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace wcdma_nsft_testing {

using quorsim::SimRat;

struct BandInfo {
    int number;
    uint16_t downlink, uplink;
    double ulOffsetMHz, dlOffsetMHz;  // F = offset + UARFCN / 5
};
inline constexpr BandInfo kBand1{1, 10700, 9750, 0.0, 0.0};
inline constexpr BandInfo kBand8{8, 3013, 2788, 340.0, 340.0};

inline double UplinkMHz(const BandInfo& b) {
    return b.ulOffsetMHz + b.uplink / 5.0;
}
inline double DownlinkMHz(const BandInfo& b) {
    return b.dlOffsetMHz + b.downlink / 5.0;
}

// The ports the "Wcdma" profile wires for every band: Tx 1, main Rx 2, diversity 3.
inline constexpr int kPorts[3] = {1, 2, 3};
inline constexpr int kCarkit = 1;
inline constexpr double kSensitivityDbm = -110.0;
inline constexpr double kCrystalPpb = 10.0;
inline constexpr double kMainRxGainDb = 0.75;
inline constexpr double kDiversityRxGainDb = -0.5;
// The phone warms a little while it sends; its figures stay within this of the truth's.
inline constexpr double kThermalDb = 0.02;

// The R99 ACLR of an output against a chain saturating at `sat` (the bench's formula): it grows
// only within 8 dB of the saturation; the 10 MHz values lie 9 dB lower.
inline double AclrDb(double p, double sat, bool tenMHz) {
    return -38.0 + 0.8 * std::max(0.0, p - (sat - 8.0)) - (tenMHz ? 9.0 : 0.0);
}

// The calls an each-call-fails sweep leaves alone: queries whose refusal is an answer, the
// driver's lock, marks and last-error reads, the RF stop (cleanup, logged only), the handle's
// capability record (asked again on its next use) and the driver's wait for the other DUTs
// after the try (its refusal is logged).
inline std::set<std::string> UnfailedCalls() {
    return {"QUOR_QueryIfFunctionSupportedByTarget_r",
            "QUOR_GetErrorString",
            "VANTIX_Instrument_UNLOCK_r",
            "VANTIX_Instrument_LOCK_r",
            "VANTIX_Common_MarkSyncPhase_r",
            "VANTIX_Common_IsCarkitMode_r",
            "VANTIX_Common_GetLastErrorRecord_r",
            "QUOR_3Grf_TestStop_r",
            "VANTIX_WCDMA_GetRfPort_r",
            "QUOR_3Grf_QueryUeCapability_r",
            "QUOR_3Grf_GetRfCapability_r",
            "VANTIX_Common_WaitOtherDuts_r"};
}

struct Link {
    double trueTxDb = 1.5, configuredTxDb = 1.5;
    double trueRxDb = 2.0, configuredRxDb = 2.0;
};

class WcdmaNsftItemTest : public driver_testing::DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(Id(), "Wcdma"));
        phone_.capability |= 1u << 6;
        phone_.bandSupport = 0x81;
        phone_.rxdBandSupport = 0x81;
        phone_.calibrationItems[4] = 1;   // the temperature index
        phone_.calibrationItems[21] = 1;  // the initial cell power
        DescribePhone();
        truth_ = quorsim::truth::Of(Id());
        quorsim_test::SetPlainTruth(truth_);
        truth_.crystal.offsetPpb = kCrystalPpb;
        truth_.crystal.ppbPerDacStep = 0.0;
        for (const BandInfo& b : {kBand1, kBand8}) {
            quorsim::TxChainTruth& chain = truth_.tx[{SimRat::kWcdma, b.number}];
            chain.centreMHz = UplinkMHz(b);
            chain.p0Dbm = 40.0;
            chain.dbPerCode = -1.0 / 32;
            chain.saturationDbm = 30.0;
            chain.kneeDb = 1.5;
            chain.tiltDbPer100MHz = chain.rippleDb = chain.tempCoeffDbPerC = 0.0;
            for (int path = 0; path < 2; ++path) {
                quorsim::RxChainTruth& rx = truth_.rx[{SimRat::kWcdma, b.number, path}];
                rx.lossDb = path == 0 ? -kMainRxGainDb : -kDiversityRxGainDb;
                rx.lossSlopeDbPer100MHz = rx.lossDbPerC = 0.0;
                rx.centreMHz = DownlinkMHz(b);
                rx.noiseFloorDbm = -170.0;
                rx.saturationDbm = 0.0;
                for (double& error : rx.lnaGainErrorDb) {
                    error = 0.0;
                }
            }
        }
        quorsim::truth::Set(Id(), truth_);
        for (const BandInfo& b : {kBand1, kBand8}) {
            quorsim::nsft::SetSensitivityDbm(Id(), SimRat::kWcdma, b.number, 0, kSensitivityDbm);
            Calibrate(b);
        }
        UseLink(Link{});
        handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
        driver_testing::g_rows.clear();
        quorsim::journal::Clear();
    }

    void DescribePhone() {
        quorsim::capability::Describe(Id(), phone_);
        handle_->ResetTargetInfo();
    }

    void UseLink(const Link& link) {
        for (int type = 0; type < 3; ++type) {
            const bool tx = type == 0;
            quorsim::rf::SetTrueLoss(Id(), kPorts[type], type,
                                     {{8000, tx ? link.trueTxDb : link.trueRxDb}});
            for (const BandInfo& b : {kBand1, kBand8}) {
                quorsim::ports::SetBandLoss(
                    SimRat::kWcdma, b.number - 1, type, kCarkit,
                    {{8000, tx ? link.configuredTxDb : link.configuredRxDb}});
            }
        }
    }

    // The true output of a gain code in a PA mode on the band's uplink, backed off digitally
    // ahead of the PA's compression.
    double Output(const BandInfo& b, int paMode, double code, double backOffDb = 0.0) const {
        const quorsim::TxChainTruth chain = truth_.tx.at({SimRat::kWcdma, b.number});
        const double linear =
            chain.p0Dbm + chain.dbPerCode * code + chain.paModeGainDb[paMode] - backOffDb;
        return chain.saturationDbm -
               chain.kneeDb * std::log1p(std::exp((chain.saturationDbm - linear) / chain.kneeDb));
    }
    int TrueCode(const BandInfo& b, int paMode, double dbm) const {
        int best = 0;
        for (int code = 0; code < 4000; ++code) {
            if (std::fabs(Output(b, paMode, code) - dbm) <
                std::fabs(Output(b, paMode, best) - dbm)) {
                best = code;
            }
        }
        return best;
    }
    // The PA control levels a calibration of the truth leaves in force; a miscalibrated top
    // level sends `topDbm` instead of its PRF 24.
    void Calibrate(const BandInfo& b, double topDbm = 24.0) {
        WcdmaTxPaOctLevRequest request{};
        request.band = static_cast<uint8_t>(b.number);
        const std::pair<int, double> levels[] = {{0, 20.0}, {0, 24.0}, {2, -10.0}};
        for (const auto& [mode, prf] : levels) {
            WcdmaPaOctLevelEntry& entry = request.data.levels[request.data.levelCount++];
            entry.paMode = static_cast<uint8_t>(mode);
            entry.prf = static_cast<int8_t>(prf);
            const bool top = mode == 0 && prf == 24.0;
            entry.paGain = static_cast<uint16_t>(TrueCode(b, mode, top ? topDbm : prf));
        }
        ASSERT_EQ(platform::QUOR_3Grf_SetTxPaOctLevData_r(Id(), 5000, &request), 0);
    }
    // What the phone sends at its maximum and minimum on the band, by the truth.
    double TrueMaxDbm(const BandInfo& b) const { return Output(b, 0, TrueCode(b, 0, 24.0)); }
    double TrueMinDbm(const BandInfo& b) const {
        // The lowest level, backed off digitally by its PRF + 50 dB.
        return Output(b, 2, TrueCode(b, 2, -10.0)) - (-10.0 + 50.0);
    }

    void SetFlags(std::initializer_list<E_START_CONFIG_FLAG> flags) {
        for (E_START_CONFIG_FLAG flag : flags) {
            handle_->StartConfig().SetFlag(flag, 1);
        }
    }

    // The rows of an item name, by case (the row's test case).
    std::vector<S_REPORT_ITEM_T> Rows(const std::string& item, uint32_t testCase) const {
        std::vector<S_REPORT_ITEM_T> rows;
        for (const S_REPORT_ITEM_T& row : driver_testing::g_rows) {
            if (item == row.item && row.testCase == testCase) {
                rows.push_back(row);
            }
        }
        return rows;
    }
    S_REPORT_ITEM_T Row(const std::string& item, uint32_t testCase) const {
        const auto rows = Rows(item, testCase);
        EXPECT_EQ(rows.size(), 1u) << item << " of case " << testCase;
        return rows.empty() ? S_REPORT_ITEM_T{} : rows[0];
    }

    // The report file's lines under the handle's sections, after a flush.
    std::vector<std::string> ReportLines() {
        handle_->FlushReports(false);
        handle_->FlushReports(true);
        return testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")));
    }

    // The run's log, for a failure's message.
    static std::string Log() {
        std::string text;
        for (const std::string& line : driver_testing::g_lines) {
            text += line + "\n";
        }
        return text;
    }

    uint32_t LastCode() const {
        return driver_testing::g_statuses.empty() ? 0u : driver_testing::g_statuses.back().code;
    }

    quorsim::capability::WcdmaPhone phone_;
    quorsim::PhoneTruth truth_;
};

// The fixture of one item class: its run on a CFG text, built afresh each time. A constructor
// that cannot build the item (a failed capability query) throws its status out of the flow's
// builder; the run then fails with that status.
template <typename Item>
class ItemRunTest : public WcdmaNsftItemTest {
  protected:
    void TearDown() override {
        item_.reset();
        WcdmaNsftItemTest::TearDown();
    }
    // A fresh bench and handle for the next row of a table.
    void Fresh() {
        TearDown();
        SetUp();
    }
    template <typename... Args>
    uint32_t RunItem(const std::string& cfg, Args... args) {
        UseCfg(cfg);
        thrown_ = 0;
        try {
            item_ = std::make_unique<Item>(handle_, id_, args...);
        } catch (const CQuorErrorStatus& status) {
            thrown_ = static_cast<uint32_t>(status.GetCode());
            return 1;
        }
        return item_->Run();
    }
    uint32_t Failure() const { return thrown_ != 0 ? thrown_ : LastCode(); }

    // A good run, then each of its calls failed on its own on a fresh bench (made ready by
    // `prepare`): every such run fails.
    void ExpectEachCallFailsTheRun(const std::function<uint32_t()>& run,
                                   const std::function<void()>& prepare = {}) {
        ASSERT_EQ(run(), 0u);
        const auto calls = testing_support::DistinctJournalCalls(this->Id(), UnfailedCalls());
        ASSERT_GT(calls.size(), 15u);
        testing_support::EachCallFails sweep;
        sweep.handle = this->Id();
        sweep.reset = [this, prepare] {
            Fresh();
            if (prepare) {
                prepare();
            }
        };
        sweep.failureMet = false;
        sweep.expectFailed = [this, run](const testing_support::JournalCall&) {
            EXPECT_EQ(run(), 1u);
            EXPECT_NE(Failure(), 0u);
        };
        testing_support::ExpectEachCallFails(calls, sweep);
    }

    std::unique_ptr<Item> item_;
    uint32_t thrown_ = 0;
};

// The step test's two cases: band 1 and band 8, each on its mid channels, cables stated 0 so
// the port's configured loss is the only compensation. A case's own keys go first: the first
// of two equal keys is the one read.
inline std::string TwoCaseCfg(const std::string& common = "", const std::string& case1 = "",
                              const std::string& case2 = "") {
    char text[2048];
    std::snprintf(text, sizeof text,
                  "[WCDMA Common]\r\nWCDMA_BAND = 0x81\r\n"
                  "[WCDMA NSFT Common Settings]\r\n"
                  "Min Power Average High (dBm) = -49\r\nRSSI Test = Y\r\nBER from tester = N\r\n%s"
                  "[WCDMA NSFT Test Case_1]\r\n%sBand Indicator = 0\r\nDownlink Channel = %u\r\n"
                  "Uplink Channel = %u\r\nCable Loss Input (dB) = 0\r\n"
                  "Cable Loss Output (dB) = 0\r\nILPC Test Segments = DEF\r\n"
                  "[WCDMA NSFT Test Case_2]\r\n%sBand Indicator = 7\r\nDownlink Channel = %u\r\n"
                  "Uplink Channel = %u\r\nCable Loss Input (dB) = 0\r\n"
                  "Cable Loss Output (dB) = 0\r\nILPC Test Segments = DEF\r\n",
                  common.c_str(), case1.c_str(), kBand1.downlink, kBand1.uplink, case2.c_str(),
                  kBand8.downlink, kBand8.uplink);
    return text;
}

// HSPA cases of a kind ("HSDPA" or "HSUPA") on band 1's mid channels, one per sub-test in
// the given order, each with `extra` keys; cables stated 0.
inline std::string HspaCfg(const std::string& kind, std::initializer_list<int> subTests,
                           const std::string& extra = "") {
    std::string text = "[WCDMA Common]\r\nWCDMA_BAND = 0x81\r\n";
    int n = 0;
    for (int subTest : subTests) {
        text += "[UMTS FDD " + kind + " NSFT Test Case " + std::to_string(++n) + "]\r\n" +
                "Sub Test = " + std::to_string(subTest) +
                "\r\nDownlink Channel = " + std::to_string(kBand1.downlink) +
                "\r\nUplink Channel = " + std::to_string(kBand1.uplink) +
                "\r\nCable Loss Input (dB) = 0\r\nCable Loss Output (dB) = 0\r\n" + extra;
    }
    return text;
}

}  // namespace wcdma_nsft_testing
}  // namespace QUORCalibrationLibrary
