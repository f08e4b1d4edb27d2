#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "handle/flows/lte_nsft_flows.h"
#include "items/base/driver_test_support.h"
#include "lte_sfft_bench_phone.h"
#include "nsft/lte_sfft/lte_sfft_dut_request.h"
#include "platform/quor_core_lte_rx_records.h"
#include "platform/quor_core_lte_sfft_list_records.h"
#include "platform/quor_core_lte_tx_records.h"
#include "platform/sibling_calls.h"
#include "portable/platform_time.h"
#include "quorsim/lte_rx.h"
#include "quorsim/lte_tx.h"
#include "quorsim/mmrf_afc.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft.h"
#include "quorsim/nsft_list.h"
#include "quorsim/nsft_lte_presetting.h"
#include "quorsim/nsft_power.h"
#include "sim/sim_test_support.h"
#include "support/each_call_fails.h"
#include "support/journal_fields.h"
#include "support/request_prints.h"
#include "support/shared_instrument_runs.h"
#include "target/nsft_feature_manager.h"
#include "target/nsft_features.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::g_rows;
using quorsim::SimRat;

// Band 3 on the bench phone: Tx verify index 11 (car kit 5, instrument port 4), Rx verify
// index 21 (car kits 8 and 9, ports 5 and 6).
constexpr int kBand = 3;
constexpr uint16_t kUl = 17475;
constexpr uint16_t kDl = 18425;
constexpr int kTxPort = 4;
constexpr int kRxmPort = 5;
constexpr int kRxdPort = 6;
constexpr int kTemperatureIndex = 3;
// The powers of the Tx case and the levels its held table calibrates.
constexpr double kPowers[] = {20.0, 10.0};
// The held gains' error against the truth (the phone then sends 0.5 dB more than asked), the
// instrument's power noise and the crystal's error.
constexpr double kRouteErrorShift = -0.5;
constexpr double kNoiseDb = 0.05;
constexpr double kCrystalPpb = 50.0;
// The RSSI case's cell and the held path losses' offset against the Rx route's truth.
constexpr double kCellDbm = -60.0;
constexpr double kPathOffset = 0.7;
// The main path's sensitivity truth at the RAT's 50 reference RBs.
constexpr double kSensitivityDbm = -101.0;

// A band-3 Tx case at 20 and 10 dBm (QPSK, 5 MHz, full allocation; the default +-2 dB) and an RSSI
// case at -60 dBm on the band's downlink.
std::string Cases(const std::string& rssiDelta) {
    return "[LTE NSFT Test Case_0]\nBAND Indicator=BAND3\nUplink Frequency(100Khz)=17475\n"
           "Downlink Frequency(100Khz)=18425\nUplink Power (dBm)=20,10\n"
           "Tx Power Test Bit Map=1,1\n"
           "[LTE NSFT Test Case_1]\nBAND Indicator=BAND3\nUplink Frequency(100Khz)=17475\n"
           "Downlink Frequency(100Khz)=18425\nDownlink Power (dBm)=-60\nRSSI Test Bit Map=1\n" +
           rssiDelta;
}

class LteSfftRunTest : public target_testing::DynamicPhoneTest {
  protected:
    LteSfftRunTest() : DynamicPhoneTest(27) {}

    void SetUp() override {
        DynamicPhoneTest::SetUp();
        SetUpBench();
    }
    void SetUpBench() {
        quorsim::instrument::SetMultiDutTestMode(0);
        SetUpDut(Id(), handle_);
        g_rows.clear();
        handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
    }
    // One DUT's phone, instrument limits and truth.
    void SetUpDut(int id, QUORCalibrationLibrary_HANDLE* handle) {
        quorsim::dynamic::UseElvaPhone(id);
        lte_sfft_testing::UseListModePhone(id);
        handle->ResetTargetInfo();
        quorsim::nsft::ClearLteListPresetting(id);
        quorsim::NsftInstrumentLimits limits;
        quorsim::nsft::SetInstrumentLimits(id, limits);

        quorsim::PhoneTruth truth = quorsim::truth::Of(id);
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        truth.crystal.offsetPpb = kCrystalPpb;
        truth.crystal.ppbPerDacStep = 0.0;
        truth.crystal.cubicPpb = 0.0;
        truth.crystal.tempC3PpbPerC3 = 0.0;
        tx_ = quorsim::MmrfTxRouteTruth{};
        rx_ = quorsim::MmrfRxRouteTruth{};
        tx_.band = kBand;
        tx_.lowKhz = 1710000;
        tx_.highKhz = 1785000;
        const double gains[] = {21.0, 18.5, 16.0, 14.0};
        for (int e = 0; e < 4; ++e) {
            tx_.paGainDb[e] = gains[e];
        }
        tx_.couplerDb[0] = 2.0;
        tx_.saturationDbm = 28.0;
        truth.mmrf.tx[{0, 11}] = tx_;
        rx_.band = kBand;
        rx_.lowKhz = 1805000;
        rx_.highKhz = 1880000;
        rx_.lossDb[0] = 1.1;
        rx_.lossDb[1] = 2.3;
        truth.mmrf.rx[{0, 21}] = rx_;
        quorsim::truth::Set(id, truth);
    }
    void TearDown() override {
        quorsim::rf::SetNoise({});
        DynamicPhoneTest::TearDown();
    }

    // The link: true losses of the ports and the compensation the instrument library knows.
    void Link(double txTrue, double txKnown, double rxTrue, double rxKnown, int id = -1) {
        id = id < 0 ? Id() : id;
        quorsim::rf::SetTrueLoss(id, kTxPort, 0, {{17000, txTrue}});
        quorsim::rf::SetTrueLoss(id, kRxmPort, 1, {{18000, rxTrue}});
        quorsim::rf::SetTrueLoss(id, kRxdPort, 2, {{18000, rxTrue}});
        for (const auto& [direction, frequency, known] :
             {std::tuple<int, uint32_t, double>{0, 17000, txKnown},
              {1, 18000, rxKnown},
              {2, 18000, rxKnown}}) {
            quorsim::ports::SetBandLoss(SimRat::kLte, kBand, direction,
                                        quorsim::ports::kEveryCarkit, {{frequency, known}}, id);
        }
    }

    // What the phone holds: a Tx table whose gains are the truth's plus `txShift` (the phone
    // then sends txShift dB less than asked), and path losses the truth's plus `rxShift` (it
    // reports rxShift dB more than it hears).
    void Hold(double txShift, double rxShift, int id = -1) {
        id = id < 0 ? Id() : id;
        LteTpcRecord record{};
        record.levelCount = 2;
        record.temperatureIndex = kTemperatureIndex;
        for (int level = 0; level < 2; ++level) {
            record.paMode[level] = 0;
            record.prf[level] = static_cast<int16_t>(std::lround(10 * kPowers[level]));
            record.paGain[level] = static_cast<uint16_t>(std::lround(
                32 * (quorsim::mmrf_truth::TxGainDb(tx_, level, 0, kUl * 100u) + txShift)));
        }
        record.subbandFrequency[0] = kUl;
        record.couplerLoss[0] = static_cast<int16_t>(
            std::lround(32 * quorsim::mmrf_truth::CouplerDb(tx_, 0, kUl * 100u)));
        ASSERT_EQ(platform::QUOR_ERf_SetTpcSetting_r(id, kBand, &record, 5000), 0);
        LtePathLossBlock block{};
        block.mainFrequency[0] = kDl;
        block.diversityFrequency[0] = kDl;
        for (int mode = 0; mode < 6; ++mode) {
            block.mainLoss[kTemperatureIndex][0][mode] = static_cast<int16_t>(std::lround(
                32 * (quorsim::mmrf_truth::RxLossDb(rx_, 0, 0, mode, kDl * 100u) + rxShift)));
            block.diversityLoss[kTemperatureIndex][0][mode] = static_cast<int16_t>(std::lround(
                32 * (quorsim::mmrf_truth::RxLossDb(rx_, 1, 0, mode, kDl * 100u) + rxShift)));
        }
        ASSERT_EQ(platform::QUOR_ERf_SetPathLossSetting_r(id, kBand, &block, 5000), 0);
    }

    void Use(const std::string& common, bool tx = true, bool rx = false,
             const std::string& rssiDelta = "", const std::string& more = "",
             QUORCalibrationLibrary_HANDLE* handle = nullptr) {
        handle = handle != nullptr ? handle : handle_;
        handle->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, tx ? 1 : 0);
        handle->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, rx ? 1 : 0);
        mmrf_testing::UseCfgText(handle, folder_,
                                 more + "[LTE NSFT Common Settings]\n" + common + Cases(rssiDelta));
    }
    int RunFramework() {
        LteNsftSfftFramework framework(handle_, id_, ITEM_INDEX_NSFT);
        const int r = framework.Run();
        status_ = framework.GetErrorStatus();
        return r;
    }
    static std::vector<S_REPORT_ITEM_T> Rows(const std::string& item) {
        std::vector<S_REPORT_ITEM_T> rows;
        for (const S_REPORT_ITEM_T& row : g_rows) {
            if (item == row.item) {
                rows.push_back(row);
            }
        }
        return rows;
    }

    quorsim::MmrfTxRouteTruth tx_;
    quorsim::MmrfRxRouteTruth rx_;
    CQuorErrorStatus status_;
    testing_support::TemporaryFolder folder_;
};

// The bench's figures through a lossy but compensated link, with power noise averaged away
// by the instrument: each power step reads the target plus the route error the held table
// leaves, and the frequency error is the crystal's.
// The trigger and BIFT flags each instrument list start was sent with, as its journal shows them.
std::vector<std::string> InstrumentStartFlags() {
    std::vector<std::string> flags;
    for (const quorsim::JournalEntry& entry : quorsim::journal::Entries()) {
        if (entry.function == "VANTIX_LTE_SFFT_List_Start_r") {
            flags.push_back(entry.fields);
        }
    }
    return flags;
}
void ExpectEachStartFlagged(const char* flags) {
    const std::vector<std::string> starts = InstrumentStartFlags();
    ASSERT_FALSE(starts.empty());
    for (const std::string& start : starts) {
        EXPECT_EQ(start, flags);
    }
}

TEST_F(LteSfftRunTest, TxTriggerRunReportsTheBenchsPowerOnACompensatedLink) {
    quorsim::rf::SetNoise({kNoiseDb, 0.0, 0.0, 0.0});
    Link(3.0, 3.0, 2.5, 2.5);
    Hold(kRouteErrorShift, 0.0);
    Use("");
    ASSERT_EQ(RunFramework(), 0) << status_.GetStatusText();
    const std::vector<S_REPORT_ITEM_T> power = Rows("TxPower");
    ASSERT_EQ(power.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        // The phone sends the shift less than asked; gains are held to 1/32 dB.
        EXPECT_NEAR(power[k].value, kPowers[k] - kRouteErrorShift, 1.0 / 64 + 4 * kNoiseDb);
        EXPECT_DOUBLE_EQ(power[k].upperLimit, kPowers[k] + 2.0);
        EXPECT_DOUBLE_EQ(power[k].lowerLimit, kPowers[k] - 2.0);
        EXPECT_EQ(power[k].result, 1);
    }
    const std::vector<S_REPORT_ITEM_T> error = Rows("FrequencyError");
    ASSERT_EQ(error.size(), 2u);
    EXPECT_NEAR(error[0].value, kCrystalPpb / 1000.0, 1e-3);
    const auto preset = quorsim::nsft::LteListPresettingOf(Id());
    ASSERT_TRUE(preset.has_value());
    EXPECT_EQ(preset->fddBandsInTestCases, 1);
    EXPECT_EQ(preset->tddBandsInTestCases, 0);
    // The phone's Tx starts the list: the instrument's start does not fire its own downlink.
    ExpectEachStartFlagged("triggerByRx=0 bift=0");
}

// Each row names the car kits of its route: a Tx row its Tx car kit (route 11 on car kit 5), an
// Rx row its main and diversity car kits joined by "&" (route 21 on 8 and 9).
TEST_F(LteSfftRunTest, EachRowNamesItsRoutesCarkits) {
    Link(3.0, 3.0, 2.5, 2.5);
    Hold(0.0, kPathOffset);
    Use("", true, true);
    ASSERT_EQ(RunFramework(), 0) << status_.GetStatusText();
    const std::vector<S_REPORT_ITEM_T> power = Rows("TxPower");
    const std::vector<S_REPORT_ITEM_T> rssi = Rows("PRxRSSI");
    ASSERT_FALSE(power.empty());
    ASSERT_FALSE(rssi.empty());
    for (const S_REPORT_ITEM_T& row : power) {
        EXPECT_STREQ(row.carkit, "5");
    }
    for (const S_REPORT_ITEM_T& row : rssi) {
        EXPECT_STREQ(row.carkit, "8&9");
    }
}

// The flatness of each Tx power step: the four "FlatnessRP" values reach the caller's report
// callback, judged against the default limits (RP1 0 to 5.4 dB, RP2 0 to 9.4, RP12 -6.4 to 6.4,
// RP21 -8.4 to 8.4); the four ripple flags before them go to the report file but never to the
// callback. The bench's ripple: a route whose gain ripples by +-A dB with a period of P MHz
// shows 2A * min(1, B / P) dB across a B MHz channel, in each of the four ranges. Run with power
// noise on a lossy, compensated link; a 3 dB ripple of a 5 MHz period (6 dB) fails RP1 alone.
TEST_F(LteSfftRunTest, FlatnessValuesReachTheCallbackButTheRippleFlagsOnlyTheReportFile) {
    struct Case {
        const char* name;
        double rippleDb, periodMHz;
        double flatnessDb;  // the bench's truth across the 5 MHz channel
        uint8_t rp1Result;
        int run;
    };
    const Case cases[] = {
        {"0.8 dB ripple of a 20 MHz period", 0.8, 20.0, 0.4, 1, 0},
        {"3 dB ripple of a 5 MHz period", 3.0, 5.0, 6.0, 0, 1},
    };
    const char* const flatness[] = {"FlatnessRP1", "FlatnessRP2", "FlatnessRP12", "FlatnessRP21"};
    const double upper[] = {5.4, 9.4, 6.4, 8.4};
    const double lower[] = {0.0, 0.0, -6.4, -8.4};
    const char* const ripple[] = {"RippleRange1", "RippleRange2", "RippleRange1to2",
                                  "RippleRange2to1"};
    // The report file stays open across the runs; each run's rows follow the last one's.
    handle_->OpenReportFiles(folder_.WideFile("flatness.cal").c_str(), nullptr);
    size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_rows.clear();
        quorsim::rf::SetNoise({kNoiseDb, 0.0, 0.0, 0.0});
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        tx_.rippleDb = c.rippleDb;
        tx_.ripplePeriodMHz = c.periodMHz;
        truth.mmrf.tx[{0, 11}] = tx_;
        quorsim::truth::Set(Id(), truth);
        Link(3.0, 3.0, 2.5, 2.5);
        Hold(kRouteErrorShift, 0.0);
        Use("NSFT Retry Count By Step=0\n");
        EXPECT_EQ(RunFramework(), c.run) << status_.GetStatusText();
        handle_->FlushReports(false);
        for (int range = 0; range < 4; ++range) {
            SCOPED_TRACE(flatness[range]);
            const std::vector<S_REPORT_ITEM_T> rows = Rows(flatness[range]);
            ASSERT_EQ(rows.size(), 2u) << "one per power step";
            for (const S_REPORT_ITEM_T& row : rows) {
                EXPECT_NEAR(row.value, c.flatnessDb, 1e-9);
                EXPECT_DOUBLE_EQ(row.upperLimit, upper[range]);
                EXPECT_DOUBLE_EQ(row.lowerLimit, lower[range]);
                EXPECT_EQ(row.result, range == 0 ? c.rp1Result : 1);
            }
            EXPECT_TRUE(Rows(ripple[range]).empty()) << ripple[range] << " reached the callback";
        }
        // The power rows beside them still read the bench's power through the link.
        const std::vector<S_REPORT_ITEM_T> power = Rows("TxPower");
        ASSERT_EQ(power.size(), 2u);
        for (size_t k = 0; k < 2; ++k) {
            EXPECT_NEAR(power[k].value, kPowers[k] - kRouteErrorShift, 1.0 / 64 + 4 * kNoiseDb);
        }
        const std::vector<std::string> all =
            testing_support::SplitLines(testing_support::ReadFile(folder_.File("flatness.csv")));
        const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(seen),
                                             all.end());
        seen = all.size();
        for (int range = 0; range < 4; ++range) {
            // The row label ends in the item's name; RippleRange1 is not RippleRange1to2.
            const std::string label = std::string("_") + ripple[range] + " ";
            std::vector<std::string> flags;
            std::copy_if(
                lines.begin(), lines.end(), std::back_inserter(flags),
                [&](const std::string& line) { return line.find(label) != std::string::npos; });
            ASSERT_EQ(flags.size(), 2u) << ripple[range] << " in the report file";
            const bool failed = range == 0 && c.rp1Result == 0;
            for (const std::string& line : flags) {
                EXPECT_NE(line.find(failed ? "FAIL" : "PASS"), std::string::npos) << line;
            }
        }
    }
}

// A DUT alone on its instrument compensates each command's cables once, on its own handle:
// the lines naming each sharing DUT's handle belong to a shared instrument only.
TEST_F(LteSfftRunTest, ADutAloneOnItsInstrumentSetsItsCableLossOncePerCommand) {
    handle_->RegisterLogCallback(&driver_testing::KeepLine);
    Link(3.0, 3.0, 2.5, 2.5);
    Hold(0.0, kPathOffset);
    const struct {
        const char* name;
        const char* common;
        bool tx, rx;
    } runs[] = {{"Tx trigger", "", true, false},
                {"Rx trigger", "List Mode Trigger Mode=RX\n", false, true}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        driver_testing::g_lines.clear();
        quorsim::journal::Clear();
        Use(run.common, run.tx, run.rx);
        ASSERT_EQ(RunFramework(), 0) << status_.GetStatusText();
        const size_t set = driver_testing::LinesWith("Set Cable Loss").size();
        EXPECT_GE(set, 1u);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_ConfigMultiCarkitAvgCableLoss_r", Id()), set);
        EXPECT_TRUE(driver_testing::LinesWith("Config cable loss for quorHandle:").empty());
        EXPECT_TRUE(driver_testing::LinesWith("Not the quorHandle of current log.").empty());
    }
}

// A Tx-triggered list that also holds an RSSI step: the instrument sends each step's own
// downlink when the phone reaches it, so the RSSI hears its cell (not the Tx step's sync tone)
// through the held path losses, beside the Tx rows; held losses 4 dB off fail the row and the
// run.
TEST_F(LteSfftRunTest, TxTriggerListHearsEachRxStepsCell) {
    struct Case {
        const char* name;
        double pathOffset;
        uint8_t rssiResult;
    };
    const Case cases[] = {{"held losses 0.7 dB off", kPathOffset, 1},
                          {"held losses 4 dB off", 4.0, 0}};
    quorsim::rf::SetNoise({kNoiseDb, 0.0, 0.0, 0.0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_rows.clear();
        Link(3.0, 3.0, 2.5, 2.5);
        Hold(kRouteErrorShift, c.pathOffset);
        Use("NSFT Retry Count By Step=0\n", true, true);
        const int result = RunFramework();
        if (c.rssiResult == 1) {
            EXPECT_EQ(result, 0) << status_.GetStatusText();
        } else {
            EXPECT_NE(result, 0);
            EXPECT_EQ(status_.GetCode(), 4000);
        }
        const std::vector<S_REPORT_ITEM_T> rssi = Rows("PRxRSSI");
        ASSERT_EQ(rssi.size(), 1u);
        // The phone's report and the held loss are each rounded to 1/32 dB.
        EXPECT_NEAR(rssi[0].value, kCellDbm + c.pathOffset, 1.0 / 32 + 1e-6);
        EXPECT_EQ(rssi[0].result, c.rssiResult);
        // Each row names its own case's frequency in kHz: the downlink negated on the Rx row,
        // the uplink on the Tx rows that are printed after it.
        EXPECT_DOUBLE_EQ(rssi[0].frequency, -1842500.0);
        const std::vector<S_REPORT_ITEM_T> power = Rows("TxPower");
        ASSERT_EQ(power.size(), 2u);
        for (size_t k = 0; k < 2; ++k) {
            EXPECT_NEAR(power[k].value, kPowers[k] - kRouteErrorShift, 1.0 / 64 + 4 * kNoiseDb);
            EXPECT_EQ(power[k].result, 1);
            EXPECT_DOUBLE_EQ(power[k].frequency, 1747500.0);
        }
    }
}

// The phone measuring itself (BIFT): its own reading at the antenna, before any cable, is the
// target plus the route error; a lossy link changes nothing.
TEST_F(LteSfftRunTest, BiftRunReportsThePhonesOwnPower) {
    Link(6.0, 1.0, 2.5, 2.5);
    Hold(kRouteErrorShift, 0.0);
    Use("Enable BIFT=1\n");
    ASSERT_EQ(RunFramework(), 0) << status_.GetStatusText();
    EXPECT_TRUE(Rows("TxPower").empty());
    const std::vector<S_REPORT_ITEM_T> power = Rows("TxPowerBift");
    ASSERT_EQ(power.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        // Held gains to 1/32 dB, the phone's reading to 1/32 dB.
        EXPECT_NEAR(power[k].value, kPowers[k] - kRouteErrorShift, 1.0 / 64 + 1.0 / 32);
        EXPECT_EQ(power[k].result, 1);
    }
    EXPECT_FALSE(quorsim::nsft::LteListPresettingOf(Id()).has_value())
        << "the instrument takes no part";
}

// Multi-DUT test mode 3 takes BIFT for the Tx pass whatever the CFG says, and the step ends
// after its passes: the two-uplink test does not run even when switched on.
TEST_F(LteSfftRunTest, ModeThreeRunsTheBiftPassAndNotTheTwoUplinkTest) {
    handle_->RegisterLogCallback(&driver_testing::KeepLine);
    Link(6.0, 1.0, 2.5, 2.5);
    Hold(kRouteErrorShift, 0.0);
    Use("Enable 2UL CCA NSFT=1\n");
    // lte_cmdline_list_mode_support: capable, with the BIFT bit (bit 3) of its parameter.
    quorsim::capability::SetLteCalibrationItem(Id(), 66, (0x8u << 2) | 1u);
    // nsft_extension with parameter bit 2: the NSFT generation follows the phone's 7, the
    // two-uplink test's fifth form.
    quorsim::capability::SetLteCalibrationItem(Id(), 19, (0x4u << 2) | 1u);
    handle_->ResetTargetInfo();
    quorsim::instrument::SetMultiDutTestMode(3);
    int32_t result = -1;
    ASSERT_NO_THROW(result = RunLteNsft(*handle_));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Rows("TxPowerBift").size(), 2u);
    EXPECT_TRUE(driver_testing::LinesWith("CLteNsft2UlCCA").empty());
}

// Started by the downlink: the phone reports the cell through its held path losses, so the
// main path's RSSI is the cell's power plus the held losses' offset, on a compensated link;
// the sensitivity is the phone's truth.
TEST_F(LteSfftRunTest, RxTriggerRunReportsTheCellAndTheSensitivity) {
    Link(3.0, 3.0, 2.5, 2.5);
    Hold(0.0, kPathOffset);
    quorsim::nsft::SetSensitivityDbm(Id(), SimRat::kLte, kBand, 0, kSensitivityDbm);
    quorsim::nsft::SetSensitivityDbm(Id(), SimRat::kLte, kBand, 1, kSensitivityDbm + 1.0);
    Use("List Mode Trigger Mode=RX\n", false, true, "",
        "[LTE NSFT Test Case_2]\nBAND Indicator=BAND3\nUplink Frequency(100Khz)=17475\n"
        "Downlink Frequency(100Khz)=18425\nSNR Test Bit Map=1\n"
        "SFFT RX Downlink Sensitivity Power (dBm)=-90\n");
    ASSERT_EQ(RunFramework(), 0) << status_.GetStatusText();
    // The sensitivity at the case's 25 RBs is the truth's at 50 RBs less 3 dB.
    const double sensitivity = kSensitivityDbm + 10 * std::log10(25.0 / 50.0);
    const std::vector<S_REPORT_ITEM_T> sens = Rows("PRxSensitivity");
    ASSERT_EQ(sens.size(), 1u);
    EXPECT_NEAR(sens[0].value, sensitivity, 1.0 / 32 + 1e-6);
    const std::vector<S_REPORT_ITEM_T> rssi = Rows("PRxRSSI");
    ASSERT_EQ(rssi.size(), 1u);
    // The phone's report and the held loss are each rounded to 1/32 dB.
    EXPECT_NEAR(rssi[0].value, kCellDbm + kPathOffset, 1.0 / 32 + 1e-6);
    EXPECT_EQ(rssi[0].result, 1);
    ExpectEachStartFlagged("triggerByRx=1 bift=0");
}

// A case whose first power step is the sensitivity search (its SNR switch on) shows its RSSI
// step one index lower: the RSSI, the second power step, is shown as step 0; the search shows 0.
// A case of two RSSI steps alone shows 0 and 1.
TEST_F(LteSfftRunTest, RssiAfterAFirstSensitivityStepShowsTheIndexLessOne) {
    Link(3.0, 3.0, 2.5, 2.5);
    Hold(0.0, kPathOffset);
    quorsim::nsft::SetSensitivityDbm(Id(), SimRat::kLte, kBand, 0, kSensitivityDbm);
    quorsim::nsft::SetSensitivityDbm(Id(), SimRat::kLte, kBand, 1, kSensitivityDbm + 1.0);
    Use("List Mode Trigger Mode=RX\n", false, true, "",
        "[LTE NSFT Test Case_2]\nBAND Indicator=BAND3\nUplink Frequency(100Khz)=17475\n"
        "Downlink Frequency(100Khz)=18425\nDownlink Power (dBm)=-60\n"
        "SNR Test Bit Map=1\nRSSI Test Bit Map=1\n"
        "SFFT RX Downlink Sensitivity Power (dBm)=-90\n"
        "[LTE NSFT Test Case_3]\nBAND Indicator=BAND3\nUplink Frequency(100Khz)=17475\n"
        "Downlink Frequency(100Khz)=18425\nDownlink Power (dBm)=-60,-70\n"
        "RSSI Test Bit Map=1,1\nSNR Test Bit Map=0\n");
    ASSERT_EQ(RunFramework(), 0) << status_.GetStatusText();
    std::map<uint32_t, std::vector<uint16_t>> shown;
    for (const S_REPORT_ITEM_T& row : Rows("PRxRSSI")) {
        shown[row.testCase].push_back(row.powerStep);
    }
    EXPECT_EQ(shown[2], (std::vector<uint16_t>{0}));
    // Without the search first, each RSSI step shows its own index.
    EXPECT_EQ(shown[3], (std::vector<uint16_t>{0, 1}));
    const std::vector<S_REPORT_ITEM_T> sens = Rows("PRxSensitivity");
    ASSERT_EQ(sens.size(), 1u);
    EXPECT_EQ(sens[0].powerStep, 0);
}

// A phone whose Rx SFFT version offers the four-tone search (3; 4 adds the per-tone reports),
// with "Sensitivity Tone Count=4": the search is sent as the four-tone record and its answer read
// as the four-tone one, on lossy compensated links (the cell reaches the main path 1 dB and the
// diversity path 2 dB below what the instrument is told) with level noise. Each path's
// sensitivity reads its truth at the case's 25 RBs plus its link's shortfall; with the per-tone
// reports each tone's frequency error is the crystal's 50 ppb and each path has its RSSI row. A
// phone 10 dB less sensitive fails the limit.
TEST_F(LteSfftRunTest, FourToneSearchReportsTheSensitivityAndEachTonesFrequencyError) {
    handle_->RegisterLogCallback(&driver_testing::KeepLine);
    const struct {
        const char* name;
        uint32_t version;
        double sensitivityDbm;  // the main path's truth at 50 RBs
        int32_t code;           // 0: the run passes
        int tones = 4;          // "Sensitivity Tone Count"
    } cases[] = {
        {"four tones", 3, kSensitivityDbm, 0},
        {"four tones with per-tone reports", 4, kSensitivityDbm, 0},
        {"a phone 10 dB less sensitive", 4, kSensitivityDbm + 10.0, 4000},
        // One tone reports the first tone's error only.
        {"one tone with per-tone reports", 4, kSensitivityDbm, 0, 1},
    };
    constexpr double kTrueDb = 3.5, kKnownDb = 2.5, kDivTrueDb = 4.5;
    constexpr double kLevelNoiseDb = 0.2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_rows.clear();
        driver_testing::g_lines.clear();
        quorsim::capability::CapabilityProfile capability = quorsim::capability::Profile(Id());
        capability.lte[quorsim::capability::kLteFirstCalibrationItem + 60] =
            quorsim::capability::Capable(c.version);
        quorsim::capability::SetProfile(Id(), capability);
        handle_->ResetTargetInfo();
        Link(3.0, 3.0, kTrueDb, kKnownDb);
        // The diversity port's cable is longer than the main one's, compensated alike.
        quorsim::rf::SetTrueLoss(Id(), kRxdPort, 2, {{18000, kDivTrueDb}});
        Hold(0.0, kPathOffset);
        quorsim::nsft::SetSensitivityDbm(Id(), SimRat::kLte, kBand, 0, c.sensitivityDbm);
        quorsim::nsft::SetSensitivityDbm(Id(), SimRat::kLte, kBand, 1, c.sensitivityDbm + 2.0);
        quorsim::NoiseSigma noise;
        noise.rxLevelDb = kLevelNoiseDb;
        quorsim::rf::SetNoise(noise);
        Use("List Mode Trigger Mode=RX\nSensitivity Tone Count=" + std::to_string(c.tones) +
                "\nNSFT Retry Count By Step=0\nLog Level=1\n",
            false, true, "",
            "[LTE NSFT Test Case_2]\nBAND Indicator=BAND3\nUplink Frequency(100Khz)=17475\n"
            "Downlink Frequency(100Khz)=18425\nSNR Test Bit Map=1\n"
            "SFFT RX Downlink Sensitivity Power (dBm)=-90\nMAX Sensitivity Level (dBm)=-100\n"
            "MIN Sensitivity Level (dBm)=-120\nDRX MAX Sensitivity Level (dBm)=-95\n"
            "DRX MIN Sensitivity Level (dBm)=-120\n");
        const int result = RunFramework();
        quorsim::rf::SetNoise({});
        if (c.code == 0) {
            EXPECT_EQ(result, 0) << status_.GetStatusText();
        } else {
            EXPECT_NE(result, 0);
            EXPECT_EQ(status_.GetCode(), c.code);
        }
        // The four-tone record went out and its answer came back in its own form.
        EXPECT_GE(quorsim::journal::Count("QUOR_ERf_RxTriggerSfftListModeStart_r", Id()), 1u);
        EXPECT_TRUE(driver_testing::LinesWith("[RX Sens] Status:").empty());
        EXPECT_EQ(driver_testing::LinesWith("          [RX Sens 4 Tone] Status: ").size(), 1u);
        EXPECT_EQ(driver_testing::LinesWith("FoeRxM:(").size(), c.version >= 4 ? 1u : 0u);
        // The phone's figures come in 1/32 dB; the tones' SNRs each carry a reading of the noise.
        const double within = 1.0 / 32 + 4 * kLevelNoiseDb / 2;
        const double rbs = 10 * std::log10(25.0 / 50.0);
        const struct {
            const char* name;
            double expected;
        } paths[] = {{"PRx", c.sensitivityDbm + rbs + kTrueDb - kKnownDb},
                     {"DRx", c.sensitivityDbm + 2.0 + rbs + kDivTrueDb - kKnownDb}};
        for (const auto& path : paths) {
            SCOPED_TRACE(path.name);
            const std::vector<S_REPORT_ITEM_T> sens = Rows(std::string(path.name) + "Sensitivity");
            ASSERT_EQ(sens.size(), 1u);
            EXPECT_NEAR(sens[0].value, path.expected, within);
            const std::vector<S_REPORT_ITEM_T> rssi =
                Rows(std::string(path.name) + "SensitivityRSSI");
            for (int tone = 1; tone <= 4; ++tone) {
                const std::vector<S_REPORT_ITEM_T> error = Rows(
                    std::string(path.name) + "SensitivityFrequencyError" + std::to_string(tone));
                if (c.version < 4 || tone > c.tones) {
                    EXPECT_TRUE(error.empty()) << tone;
                    continue;
                }
                ASSERT_EQ(error.size(), 1u) << tone;
                // Tones a few MHz from an 1.84 GHz carrier: the crystal's 50 ppb within 0.1 %.
                EXPECT_NEAR(error[0].value, kCrystalPpb / 1000.0, 0.05 * 1e-3 + 1e-4) << tone;
            }
            EXPECT_EQ(rssi.size(), c.version >= 4 ? 1u : 0u);
        }
        EXPECT_EQ(Rows("PRxSensitivity")[0].result, c.code == 0 ? 1 : 0);
    }
}

// The four-tone record as the phone receives it: the case's downlink, route, paths, de-sense
// uplink and cell level (as the one-tone record), the uplink on, the loop closed or not as the
// common settings say, frequency-error correction on the command's first search of a band and
// off on the next one of that band, four tones at the offsets of the bandwidth (one tone at
// 600 kHz when the CFG asks one) and 1,000 us of dump.
TEST_F(LteSfftRunTest, TheFourToneRecordCarriesTheCaseAndTheTones) {
    quorsim::capability::CapabilityProfile capability = quorsim::capability::Profile(Id());
    capability.lte[quorsim::capability::kLteFirstCalibrationItem + 60] =
        quorsim::capability::Capable(3);
    quorsim::capability::SetProfile(Id(), capability);
    handle_->ResetTargetInfo();
    for (const int tones : {4, 1}) {
        SCOPED_TRACE(tones);
        Use("List Mode Trigger Mode=RX\nSensitivity Tone Count=" + std::to_string(tones) + "\n",
            false, true);
        handle_->RegisterLogCallback(&driver_testing::KeepLine);
        driver_testing::g_lines.clear();
        CQuorErrorStatus status;
        TestFrameworkLogger logger(id_, handle_);
        logger.SetMinimumLevel(1);  // the detail level
        TestSettings settings;
        settings.featureManager =
            std::make_unique<NsftFeatureManager>(handle_, &status, &logger, RAT_INDEX_LTE, nullptr);
        ASSERT_TRUE(settings.featureManager->CreateFeatures());
        ASSERT_TRUE(settings.featureManager->LoadFeatures()) << status.GetStatusText();
        ASSERT_TRUE(LteSfftSensFormOf(settings).fourTone);
        CommonTestInfo info;
        info.enableCloseLoop = 0;
        info.enableAmpr = 1;
        RxTestcase testcase;
        testcase.bandNo = kBand;
        testcase.sensPower = -90.5f;
        testcase.desenseSenPower = 10.25f;
        testcase.desenseRbOffset = 3;
        testcase.desenseRbLength = 300;  // beyond the 50 blocks of 10 MHz
        testcase.desenseMcsMode = 2;
        ListModeCommand command;
        for (int i = 0; i < 2; ++i) {
            ListModeStepInfo step;
            step.actionType = DUT_LIST_MODE_ACTION_TYPE_SEN_RX;
            step.testcase = &testcase;
            step.bandwidth = 3;  // 10 MHz
            step.fr1Param.dlFrequency = kDl;
            step.fr1Param.route = 21;
            step.fr1Param.antennaMask = 3;
            command.listModeStepInfoVec.push_back(step);
        }
        std::vector<uint8_t> request;
        ASSERT_TRUE(BuildLteSfftRequest(logger, info, settings, command, &request));
        ASSERT_EQ(request.size(), 2u * 8 + 2 * 48);
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            SfftListUnit unit{};
            std::memcpy(&unit, request.data() + 8 * i, sizeof unit);
            EXPECT_EQ(unit.type, 150);
            EXPECT_EQ(unit.paramOffset, 16 + 48 * i);
            const uint8_t* r = request.data() + unit.paramOffset;
            const auto u16 = [r](size_t at) {
                uint16_t v = 0;
                std::memcpy(&v, r + at, 2);
                return v;
            };
            const auto i32 = [r](size_t at) {
                int32_t v = 0;
                std::memcpy(&v, r + at, 4);
                return v;
            };
            EXPECT_EQ(r[0], kBand);
            EXPECT_EQ(u16(2), kDl);
            EXPECT_EQ(u16(4), 21);
            EXPECT_EQ(r[6], 3);
            EXPECT_EQ(static_cast<int16_t>(u16(8)), 10.25 * 256);
            EXPECT_EQ(r[10], 1);  // the uplink on
            EXPECT_EQ(r[11], 3);
            EXPECT_EQ(r[12], 3);
            EXPECT_EQ(r[13], 50);
            EXPECT_EQ(r[14], 2);
            EXPECT_EQ(r[20], 1);  // the loop open: closed loop off in the settings
            EXPECT_EQ(r[21], 1);
            EXPECT_EQ(static_cast<int16_t>(u16(22)), -90.5 * 32);
            EXPECT_EQ(r[24], i == 0 ? 1 : 0);
            EXPECT_EQ(r[25], tones);
            if (tones == 1) {
                EXPECT_EQ(i32(28), 600);
                EXPECT_EQ(i32(32), 0);
            } else {
                std::vector<int> offsets;
                ASSERT_TRUE(settings.featureManager->Rx4ToneSens()->GetToneOffsets(10000, offsets));
                ASSERT_EQ(offsets.size(), 4u);
                for (size_t t = 0; t < 4; ++t) {
                    EXPECT_EQ(i32(28 + 4 * t), offsets[t]) << t;
                }
            }
            EXPECT_EQ(u16(44), 1000);
        }
        // The detail lines show the same fields; the second search skips the correction.
        std::vector<std::string> printed;
        for (const std::string& line : driver_testing::LinesWith("          [RX Sens] ")) {
            printed.push_back(line.substr(line.find("          [RX Sens] ")));
        }
        ASSERT_EQ(printed.size(), 8u);
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(printed[4 * i],
                      "          [RX Sens] Band: 3,  Freq: 18425,  Route: 21,  AntMask: 3,  "
                      "DlPower: -2896");
            EXPECT_EQ(printed[4 * i + 1],
                      "          [RX Sens] TxPower: 2624,  TxMcs: 2,  TxRbStart: 3,  "
                      "TxRbLength: 50,  DlBw: 3");
            EXPECT_EQ(printed[4 * i + 2],
                      "          [RX Sens] TxEnable: 1,  Network: 0,  CloseLoopDisable: 1,  "
                      "AmprEnable: 1");
            const std::string tail = tones == 1 ? "ToneCount: 1,  ToneOffset: 600, 0, 0, 0,  "
                                                : "ToneCount: 4,  ToneOffset: ";
            EXPECT_EQ(
                printed[4 * i + 3].rfind(std::string("          [RX Sens] DoFoeCorrection: ") +
                                             (i == 0 ? "1" : "0") + ",  " + tail,
                                         0),
                0u)
                << printed[4 * i + 3];
            EXPECT_NE(printed[4 * i + 3].find(",  DumpLengthUs: 1000"), std::string::npos);
        }
    }
}

// The search record's cell level (1/32 dBm) and de-sense uplink (1/256 dBm) are signed 16-bit
// fields: a level past a field holds its end, and the ends themselves are sent as given.
TEST_F(LteSfftRunTest, ASearchLevelPastItsSixteenBitFieldHoldsTheFieldsEnd) {
    quorsim::capability::CapabilityProfile capability = quorsim::capability::Profile(Id());
    capability.lte[quorsim::capability::kLteFirstCalibrationItem + 60] =
        quorsim::capability::Capable(3);
    quorsim::capability::SetProfile(Id(), capability);
    handle_->ResetTargetInfo();
    Use("List Mode Trigger Mode=RX\nSensitivity Tone Count=1\n", false, true);
    CQuorErrorStatus status;
    TestFrameworkLogger logger(id_, handle_);
    TestSettings settings;
    settings.featureManager =
        std::make_unique<NsftFeatureManager>(handle_, &status, &logger, RAT_INDEX_LTE, nullptr);
    ASSERT_TRUE(settings.featureManager->CreateFeatures());
    ASSERT_TRUE(settings.featureManager->LoadFeatures()) << status.GetStatusText();
    const struct {
        float cell, uplink;
        int16_t cellField, uplinkField;
    } cases[] = {
        {1023.96875f, 127.99609375f, 32767, 32767},
        {-1024.0f, -128.0f, -32768, -32768},
        {1024.0f, 128.0f, 32767, 32767},
        {2000.0f, 999.0f, 32767, 32767},
        {-1e30f, -200.0f, -32768, -32768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        CommonTestInfo info;
        RxTestcase testcase;
        testcase.bandNo = kBand;
        testcase.sensPower = c.cell;
        testcase.desenseSenPower = c.uplink;
        ListModeStepInfo step;
        step.actionType = DUT_LIST_MODE_ACTION_TYPE_SEN_RX;
        step.testcase = &testcase;
        step.bandwidth = 3;  // 10 MHz
        step.fr1Param.dlFrequency = kDl;
        step.fr1Param.route = 21;
        ListModeCommand command;
        command.listModeStepInfoVec.push_back(step);
        std::vector<uint8_t> request;
        ASSERT_TRUE(BuildLteSfftRequest(logger, info, settings, command, &request));
        ASSERT_EQ(request.size(), 8u + 48);
        int16_t uplink = 0;
        int16_t cell = 0;
        std::memcpy(&uplink, request.data() + 8 + 8, 2);
        std::memcpy(&cell, request.data() + 8 + 22, 2);
        EXPECT_EQ(uplink, c.uplinkField);
        EXPECT_EQ(cell, c.cellField);
    }
}

// What decides a downlink-triggered run besides the figures: the phone's trigger stage must
// end within the open window (equal passes), and its trigger band must hold path losses.
TEST_F(LteSfftRunTest, RxTriggerWindowAndCalibrationDecideTheRun) {
    struct Case {
        const char* name;
        uint16_t fetchMs, stopMs;
        bool held;
        int32_t code;  // 0: the run passes
        const char* detail;
    };
    // The phone holds nothing until the first case that holds path losses.
    const Case cases[] = {
        {"no held path loss", 8, 2, false, 4006, "Band 3 is not calibrated before testing"},
        {"fetch and stop fill the window", 15, 5, true, 0, ""},
        {"one millisecond past the window", 16, 5, true, 4006,
         "fetch and stop time is longer than expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::nsft::SetRxTriggerTiming(Id(), {c.fetchMs, c.stopMs});
        Link(3.0, 3.0, 2.5, 2.5);
        if (c.held) {
            Hold(0.0, kPathOffset);
        }
        Use("List Mode Trigger Mode=RX\n"
            "SFFT List Mode Timing Info Sub Action Open Rx Window=20\n",
            false, true);
        const int result = RunFramework();
        if (c.code == 0) {
            EXPECT_EQ(result, 0) << status_.GetStatusText();
            EXPECT_EQ(Rows("PRxRSSI").size(), 1u);
        } else {
            EXPECT_NE(result, 0);
            EXPECT_EQ(status_.GetCode(), c.code);
            EXPECT_STREQ(status_.GetDetail(), c.detail);
        }
    }
}

// With "Log Level=1" the phone's records are printed as they come: the Rx trigger's stage,
// result and its two times, each BIFT Tx fetch with its valid bitmap.
TEST_F(LteSfftRunTest, TheDetailLevelPrintsTheTriggerAndTxFetchRecords) {
    handle_->RegisterLogCallback(&driver_testing::KeepLine);
    driver_testing::g_lines.clear();
    quorsim::nsft::SetRxTriggerTiming(Id(), {12, 4});
    Link(3.0, 3.0, 2.5, 2.5);
    Hold(0.0, kPathOffset);
    Use("List Mode Trigger Mode=RX\nLog Level=1\n"
        "SFFT List Mode Timing Info Sub Action Open Rx Window=20\n",
        false, true);
    ASSERT_EQ(RunFramework(), 0) << status_.GetStatusText();
    for (const char* line :
         {"          [Trigger By Rx] stage: 1 ", "          [Trigger By Rx] result: 3 ",
          "          [Trigger By Rx] rssi_report_num: 12 ",
          "          [Trigger By Rx] stop_cnf_time: 4 "}) {
        EXPECT_EQ(driver_testing::LinesWith(line).size(), 1u) << line;
    }

    driver_testing::g_lines.clear();
    Link(6.0, 1.0, 2.5, 2.5);
    Hold(kRouteErrorShift, 0.0);
    Use("Enable BIFT=1\nLog Level=1\n");
    ASSERT_EQ(RunFramework(), 0) << status_.GetStatusText();
    // One line per power step, the record's fields in order.
    const std::vector<std::string> fetches = driver_testing::LinesWith("          [Tx Ftch] ");
    ASSERT_EQ(fetches.size(), 2u);
    for (const std::string& line : fetches) {
        EXPECT_NE(line.find("BiftCnfValidBitmap: "), std::string::npos) << line;
        EXPECT_LT(line.find("TxPower(0): "), line.find("Evm(1): ")) << line;
        EXPECT_LT(line.find("AclrLowerEutra(8): "), line.find("AclrUpperEutra(8): ")) << line;
    }
    // The request asks each power step's fetch for its checks: Tx power on both (bit 0), and
    // no bit besides EVM (2) and ACLR (8).
    const std::vector<std::string> asked =
        driver_testing::LinesWith("          [TX Ftch] Bitmap: ");
    ASSERT_EQ(asked.size(), 2u);
    for (const std::string& line : asked) {
        const unsigned bits = static_cast<unsigned>(
            std::stoul(line.substr(line.find("Bitmap: ") + std::strlen("Bitmap: "))));
        EXPECT_EQ(bits & 1u, 1u) << line;
        EXPECT_EQ(bits & ~0xBu, 0u) << line;
    }
    // Without the detail level none of it is printed.
    driver_testing::g_lines.clear();
    Use("Enable BIFT=1\n");
    ASSERT_EQ(RunFramework(), 0) << status_.GetStatusText();
    EXPECT_TRUE(driver_testing::LinesWith("[Tx Ftch]").empty());
    EXPECT_TRUE(driver_testing::LinesWith("[TX Ftch]").empty());
}

// At the detail level each unit of a started command is printed, then its record's fields as
// sent: here the band-3 Tx case (20 and 10 dBm, QPSK, 5 MHz on its 25 RBs of Tx route 11) and
// the RSSI case on Rx route 21, the route the bench phone syncs route 11 on.
// A downlink-triggered run (its sync downlink -55 dBm) of band 3's sensitivity case on a
// -90 dBm downlink, with the trigger offset given.
std::string TriggeredCommon(const char* offsetDb) {
    return std::string(
               "List Mode Trigger Mode=RX\nLog Level=1\nDownlink Sync Power (dBm)=-55\n"
               "Rx Trigger Power Offset (dB)=") +
           offsetDb +
           "\nTrigger By Rx Signal Type=3\n"
           "SFFT List Mode Timing Info Sub Action Trigger By Rx Timeout=4000\n";
}
constexpr char kTriggeredCase[] =
    "[LTE NSFT Test Case_2]\nBAND Indicator=BAND3\nUplink Frequency(100Khz)=17475\n"
    "Downlink Frequency(100Khz)=18425\nSNR Test Bit Map=1\n"
    "SFFT RX Downlink Sensitivity Power (dBm)=-90\n";

// Before its sequencer starts, the command's summary: a Tx-triggered LTE list, command 1 of
// 1. Its measuring entries are case 0's synchronised first step (20 dBm, QPSK, the full
// allocation 255, 1747.5 MHz) and case 1's RSSI step (-60 dBm at 1842.5 MHz), both at the
// default 5 MHz on band 3; the power step joining the synchronisation is only an update.
TEST_F(LteSfftRunTest, EachCommandIsSummarisedBeforeItsSequencerStarts) {
    handle_->RegisterLogCallback(&driver_testing::KeepLine);
    Link(3.0, 3.0, 2.5, 2.5);
    Hold(0.0, kPathOffset);
    driver_testing::g_lines.clear();
    Use("", true, true);
    ASSERT_EQ(RunFramework(), 0) << status_.GetStatusText();
    const std::vector<std::string>& lines = driver_testing::g_lines;
    const auto start = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("[DUT  - Start List Mode - Command Index: 0]") != std::string::npos;
    });
    ASSERT_NE(start, lines.end());
    const std::vector<std::string> expected = {
        "LTE Tx Trigger SFFT LM(1/1) :",
        "   Number of Tx Steps: 1",
        "      Test Case: 0",
        "      Band: 3",
        "      Bandwidth: 5",
        "      Test Path: Band: 3,  TestPath: VID11_CAL_CID101_",
        "      Frequency: 1747500",
        "      Power: 20",
        "      MCS: QPSK",
        "      RB: 255",
        "   Number of Rx Steps: 1",
        "      Test Case: 1",
        "      Band: 3",
        "      Bandwidth: 5",
        "      Test Path: Band: 3,  TestPath: VID21_CAL_CID201_FE1_FELG0_RF-Route277",
        "      Frequency: 1842500",
        "      Power: -60",
    };
    ASSERT_GT(lines.end() - start, static_cast<std::ptrdiff_t>(expected.size()));
    for (size_t k = 0; k < expected.size(); ++k) {
        const std::string& line = *(start + 1 + static_cast<std::ptrdiff_t>(k));
        // The text after the line's time and level mark.
        static constexpr char kMark[] = "[Info   ] ";
        const size_t at = line.find(kMark);
        ASSERT_NE(at, std::string::npos) << line;
        const std::string text = line.substr(at + sizeof kMark - 1);
        // The bench's paths: Tx route 11 of CAL CID 101, Rx route 21 of CAL CID 201 (FE 1,
        // layout group 0, RF route 0x115); the Tx path's other attributes are not pinned.
        if (expected[k].find("VID11") != std::string::npos) {
            EXPECT_EQ(text.compare(0, expected[k].size(), expected[k]), 0) << line;
        } else {
            EXPECT_EQ(text, expected[k]);
        }
    }
}

TEST_F(LteSfftRunTest, TheDetailLevelPrintsEachRequestUnitAndItsRecord) {
    using namespace request_prints;
    handle_->RegisterLogCallback(&driver_testing::KeepLine);
    Link(3.0, 3.0, 2.5, 2.5);
    Hold(0.0, kPathOffset);
    driver_testing::g_lines.clear();
    Use("Log Level=1\n", true, true);
    ASSERT_EQ(RunFramework(), 0) << status_.GetStatusText();
    const std::vector<std::vector<RequestUnit>> commands =
        RequestPrints(driver_testing::g_lines, true);
    ASSERT_EQ(commands.size(), 1u);
    const std::vector<RequestUnit>& units = commands[0];
    ExpectPackedUnits(units, kLteRecordBytes);
    const RequestUnit* start = FirstOfType(units, 145);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->record,
              (std::vector<std::string>{
                  "          [TX Step] UlCcNum: 1,  IsForceMode: 1",
                  "          [TX Step] Band: 3,  DuplexMode: 1,  Freq: 17475,  UlBw: 2",
                  "          [TX Step] Route: 11,  TxPower: 5120,  Mcs: 0,  "
                  "RbStart: 0,  RbLength: 25",
                  "          [TX Step] TddCfg: 0,  TddSfCfg: 0,  Network: 0,  "
                  "CloseLoopDisable: 0,  AmprEnable: 1",
                  "          [TX Step] SyncRoute: 21,  SyncBand: 3,  "
                  "SyncFreq: 18425,  SyncRxMask: 3"}));
    const RequestUnit* update = FirstOfType(units, 126);
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->record,
              (std::vector<std::string>{"          [TX Updt] ChangeBitmap: 14",
                                        "          [TX Updt] MCS(8): 0,  RbStart(4): 0,  "
                                        "RbLength(4): 25,  TxPower(2): 2560,  Route(1): 11"}));
    const RequestUnit* rssi = FirstOfType(units, 99);
    ASSERT_NE(rssi, nullptr);
    EXPECT_EQ(rssi->record, (std::vector<std::string>{
                                "          [RX Rssi] OpMode: 1",
                                "          [RX Rssi] Band: 3,  DuplexMode: 1,  Freq: 18425,  "
                                "DlBw: 2",
                                "          [RX Rssi] Route: 21,  MeasureCount: 10,  TddCfg: 0,  "
                                "TddSfCfg: 0",
                                "          [RX Rssi] Mode: 2,  TxRoute: 0,  TxPower: 0,  "
                                "TxMcs: 0,  TxRbStart: 0,  TxRbLength: 0"}));
    for (const RequestUnit& unit : units) {
        if (unit.type == 149) {
            EXPECT_EQ(unit.record, std::vector<std::string>{"          [Freq Change] Bitmap: 1"});
        } else if (unit.type == 7) {
            EXPECT_TRUE(unit.record.empty());
        }
    }

    // Downlink-triggered: the command opens with the trigger (its downlink and wait as set), its
    // window and the search on the sensitivity case's -90 dBm downlink; dummies carry their bits.
    driver_testing::g_lines.clear();
    Use(TriggeredCommon("6"), false, true, "", kTriggeredCase);
    ASSERT_EQ(RunFramework(), 0) << status_.GetStatusText();
    const std::vector<std::vector<RequestUnit>> armed =
        RequestPrints(driver_testing::g_lines, true);
    ASSERT_FALSE(armed.empty());
    ExpectPackedUnits(armed[0], kLteRecordBytes);
    const RequestUnit* trigger = FirstOfType(armed[0], 33038);
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->record,
              (std::vector<std::string>{
                  "          [Trigger By Rx] Rat: 0,  DlPower: -1760,  TriggerPowerOffset: 192,  "
                  "TriggerAntMask: 3",
                  "          [Trigger By Rx] Band: 3,  VerifyIdx: 21,  DlFreqKhz: 1842500,  "
                  "BwKhz: 5000",
                  "          [Trigger By Rx] SignalType: 3,  TimeoutMs: 4000,  Stage: 1"}));
    const RequestUnit* search = FirstOfType(armed[0], 146);
    ASSERT_NE(search, nullptr);
    ASSERT_EQ(search->record.size(), 3u);
    EXPECT_EQ(
        search->record[0],
        "          [RX Sens] Band: 3,  Freq: 18425,  Route: 21,  AntMask: 3,  DlPower: -2880");
    EXPECT_EQ(search->record[2],
              "          [RX Sens] DebugMsg: 0,  Network: 0,  CloseLoopDisable: 0,  AmprEnable: 1");
    std::map<std::string, int> dummies;
    for (const std::vector<RequestUnit>& command : armed) {
        for (const RequestUnit& unit : command) {
            if (unit.type == 149) {
                ASSERT_EQ(unit.record.size(), 1u);
                ++dummies[unit.record[0]];
            }
        }
    }
    EXPECT_GE(dummies["          [Open Rx window] Bitmap: 256"], 1);
    for (const auto& [line, count] : dummies) {
        EXPECT_TRUE(line == "          [Open Rx window] Bitmap: 256" ||
                    line == "          [Restart Sequencer] Bitmap: 1" ||
                    line == "          [Freq Change] Bitmap: 4")
            << line << " x" << count;
    }

    // Below the detail level nothing of it is printed.
    driver_testing::g_lines.clear();
    Use("", true, true);
    ASSERT_EQ(RunFramework(), 0) << status_.GetStatusText();
    EXPECT_TRUE(driver_testing::LinesWith("[Req PDU Unit]").empty());
    EXPECT_TRUE(driver_testing::LinesWith("[TX Step]").empty());
}

// The command debug log's entries of one phone start: its header (the local buffer) and its
// request read back (the peer buffer), each entry of the file `{"funcName":...},`.
struct StartEntry {
    std::string header, request;
};
std::string ObjectAt(const std::string& text, size_t at) {
    int depth = 0;
    for (size_t i = at; i < text.size(); ++i) {
        depth += text[i] == '{' ? 1 : text[i] == '}' ? -1 : 0;
        if (depth == 0) {
            return text.substr(at, i + 1 - at);
        }
    }
    return "";
}
std::vector<StartEntry> StartEntries(const std::string& log, const std::string& function) {
    std::vector<StartEntry> entries;
    const std::string open = "{\"funcName\":\"" + function + "\",\"localBuf\":";
    for (size_t at = log.find(open); at != std::string::npos; at = log.find(open, at + 1)) {
        StartEntry e;
        e.header = ObjectAt(log, at + open.size());
        const std::string peer = ",\"peerBuf\":";
        const size_t after = at + open.size() + e.header.size();
        EXPECT_EQ(log.compare(after, peer.size(), peer), 0) << log.substr(at, 200);
        e.request = ObjectAt(log, after + peer.size());
        EXPECT_EQ(log.compare(after + peer.size() + e.request.size(), 2, "},"), 0);
        entries.push_back(e);
    }
    return entries;
}
std::string FileText(const std::string& path) {
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
            text.append(chunk, n);
        }
        std::fclose(file);
    }
    return text;
}

// The request's units as the log names them, each checked against the sequencer's layout: the
// unit i of n, its command type's name, its record right after the previous one from byte 8n
// on, as long as its type's record, under the record's name (none without a record).
struct LoggedUnit {
    unsigned type = 0, time = 0, param = 0;
    std::string record;  // the record's object; empty without one
};
std::vector<LoggedUnit> LoggedUnits(const std::string& request, unsigned count) {
    struct Type {
        const char* name;
        unsigned bytes;
        const char* record;
    };
    const std::map<unsigned, Type> types = {
        {145, {"LTE_SFFT_List_TX_PUSCH_ID", 92, "ERfTestCmd_StartSfftPuschTxV7_ReqParam"}},
        {101, {"LTE_SFFT_List_TX_NO_SYNC_ID", 84, "ERfTestCmd_StartPuschTxCaV5_ReqParam"}},
        {126, {"LTE_SFFT_List_TX_UPDATE_ID", 12, "ERfTestCmdTxCfgUpdt"}},
        {155, {"LTE_SFFT_List_TX_FETCH_ID", 4, "ERfTestCmd_FetchTxIndicator_ReqParam"}},
        {99, {"LTE_SFFT_List_RX_RSSI_ID", 28, "ERFTestCmd_StartMixRxCaV5_ReqParam"}},
        {136, {"LTE_SFFT_List_RX_UPDATE_ID", 8, "ERfTestCmd_SetRxCfg_ReqParam"}},
        {146, {"LTE_SFFT_List_RX_SNR_ID", 20, "ERfTestCmd_SensitivityQueryEx_ReqParam"}},
        {150, {"LTE_SFFT_List_RX_SNR_4_Tone_ID", 48, "ERfTestCmd_SensitivityQueryV4_ReqParam"}},
        {149, {"LTE_SFFT_List_DUMMY_ID", 4, "Change Freq Bitmap"}},
        {33038, {"LTE_SFFT_List_TRIGGER_BY_RX", 36, "MMRfTestCmd_EnRxTrigger_ReqParam"}},
        {7, {"LTE_SFFT_List_STOP_ID", 0, nullptr}},
        {6, {"LTE_SFFT_List_RESET_COUNTER_ID", 0, nullptr}},
        {100, {"LTE_SFFT_List_GET_RX_RESULT_ID", 0, nullptr}},
    };
    std::vector<LoggedUnit> units;
    size_t at = 1;  // past the request's opening brace
    unsigned offset = 8 * count;
    for (unsigned i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const std::string key =
            "\"EL1TST_SEQUENCER_CMD_LINE_REQ_PDU_UNIT_T [" + std::to_string(i) + "]\":";
        EXPECT_EQ(request.compare(at, key.size(), key), 0) << request.substr(at, 120);
        const std::string object = ObjectAt(request, at + key.size());
        LoggedUnit unit;
        char name[64] = {};
        unsigned pdu = 0;
        EXPECT_EQ(std::sscanf(object.c_str(),
                              "{\"test_cmd_type\":\"%63[^ ] (%u)\",\"test_cmd_time_ms\":%u,"
                              "\"req_param_mem_offset\":%u,\"req_pdu_mem_offset\":%u}",
                              name, &unit.type, &unit.time, &unit.param, &pdu),
                  5)
            << object;
        at += key.size() + object.size();
        const auto type = types.find(unit.type);
        if (type == types.end()) {
            ADD_FAILURE() << "no sequencer command " << unit.type;
            return units;
        }
        EXPECT_STREQ(name, type->second.name);
        EXPECT_EQ(unit.param, offset);
        EXPECT_EQ(pdu, offset + type->second.bytes);
        offset += type->second.bytes;
        if (type->second.record != nullptr) {
            const std::string member =
                std::string(",\"") + type->second.record + " [" + std::to_string(i) + "]\":";
            EXPECT_EQ(request.compare(at, member.size(), member), 0) << request.substr(at, 120);
            const std::string record = ObjectAt(request, at + member.size());
            EXPECT_EQ(
                record.rfind("{\"_strcutSize\":" + std::to_string(type->second.bytes) + ",", 0), 0u)
                << record;
            unit.record = record;
            at += member.size() + record.size();
        }
        units.push_back(unit);
        at += i + 1 < count ? 1 : 0;  // the comma before the next unit
    }
    EXPECT_EQ(request.substr(at), "}");
    return units;
}
const LoggedUnit* FirstLogged(const std::vector<LoggedUnit>& units, unsigned type) {
    for (const LoggedUnit& unit : units) {
        if (unit.type == type) {
            return &unit;
        }
    }
    return nullptr;
}

// Each phone start of a run writes to the command debug log its header and its request read
// back unit by unit, records and fields named and ordered as the phone takes them. Triggered by
// Tx: band 3's Tx case (20 and 10 dBm, QPSK on 5 MHz's 25 RBs of Tx route 11, synchronised on
// Rx route 21 with both car kits) and its RSSI case (-60 dBm, measured 7 times, on route 21),
// on a lossy compensated link with noise; the rows still read the bench's truth.
TEST_F(LteSfftRunTest, TheCommandLogHoldsEachStartWithItsRequestReadBack) {
    const std::string path = folder_.File("commands.json");
    quorsim::rf::SetNoise({kNoiseDb, 0.0, 0.0, 0.0});
    Link(3.0, 3.0, 2.5, 2.5);
    Hold(kRouteErrorShift, kPathOffset);
    Use("Debug Log Path=" + path + "\nRX Measurement Count=7\n", true, true);
    ASSERT_EQ(RunFramework(), 0) << status_.GetStatusText();
    const std::string log = FileText(path);
    const std::vector<StartEntry> starts = StartEntries(log, "QUOR_ERf_SfftListModeStart_V8_r");
    ASSERT_EQ(starts.size(), 1u) << log;
    unsigned count = 0;
    ASSERT_EQ(std::sscanf(starts[0].header.c_str(),
                          "{\"EL1TSTCmd_Sfft_List_ReqParam\":{\"op_mode\":0,"
                          "\"cmdline_req_cnt\":%u}}",
                          &count),
              1)
        << starts[0].header;
    EXPECT_EQ(starts[0].header,
              "{\"EL1TSTCmd_Sfft_List_ReqParam\":{\"op_mode\":0,"
              "\"cmdline_req_cnt\":" +
                  std::to_string(count) + "}}");
    const std::vector<LoggedUnit> units = LoggedUnits(starts[0].request, count);
    ASSERT_EQ(units.size(), count);
    // The synchronised start and the second power step's update, the stop before the RSSI
    // start, its counter reset and report query, the command's stop.
    std::vector<unsigned> types;
    for (const LoggedUnit& unit : units) {
        types.push_back(unit.type);
    }
    EXPECT_EQ(types, (std::vector<unsigned>{145, 126, 7, 99, 6, 100, 7}));
    const LoggedUnit* start = FirstLogged(units, 145);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->record,
              "{\"_strcutSize\":92,\"ulCCNum\":1,\"isforcemode\":1,"
              "\"ERfTestCmdSfftPuschTxParamV7\":{\"_strcutSize\":30,\"band\":3,\"duplexMode\":1,"
              "\"tddConfig\":0,\"tddSfConfig\":0,\"ulFrequency\":17475,\"ulBandwidth\":2,"
              "\"vrbStart\":0,\"vrbLength\":25,\"mcsMode\":0,\"txPowerValue\":5120,"
              "\"networkSelection\":0,\"txCloseLoopDisbl\":0,\"amprEnbl\":1,\"txRoute\":11,"
              "\"enableMultiCluster\":0,\"vrbStart2\":0,\"vrbLength2\":0,\"syncRoute\":21,"
              "\"syncBand\":3,\"syncFreq\":18425,\"syncRxMask\":3}}");
    const LoggedUnit* update = FirstLogged(units, 126);
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->record,
              "{\"_strcutSize\":12,\"chg_bitmap\":14,\"txRoute\":11,\"txPowerValue\":2560,"
              "\"vrbStart\":0,\"vrbLength\":25,\"mcsMode\":0}");
    const LoggedUnit* rssi = FirstLogged(units, 99);
    ASSERT_NE(rssi, nullptr);
    EXPECT_EQ(rssi->record,
              "{\"_strcutSize\":28,\"opMode\":1,\"Mix_Rx_Dl_Ul_Ca_Mode_V5\":{\"_strcutSize\":24,"
              "\"mode\":2,\"measCnt\":7,\"dlFrequency\":18425,\"band\":3,\"duplexMode\":1,"
              "\"tddConfig\":0,\"tddSfConfig\":0,\"dlBandwidth\":2,\"rxRoute\":21,"
              "\"lpmHpmConfig\":0,\"ulFrequency\":0,\"txPowerValue\":0,\"vrbStart\":0,"
              "\"vrbLength\":0,\"mcsMode\":0,\"txRoute\":0}}");
    const LoggedUnit* stop = FirstLogged(units, 7);
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(stop->record.empty());
    const std::vector<S_REPORT_ITEM_T> power = Rows("TxPower");
    ASSERT_EQ(power.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_NEAR(power[k].value, kPowers[k] - kRouteErrorShift, 1.0 / 64 + 4 * kNoiseDb) << k;
    }
    const std::vector<S_REPORT_ITEM_T> cell = Rows("PRxRSSI");
    ASSERT_EQ(cell.size(), 1u);
    EXPECT_NEAR(cell[0].value, kCellDbm + kPathOffset, 1.0 / 32 + 1e-6);

    // A start the phone refuses is logged nowhere; the log still closes.
    g_rows.clear();
    quorsim::FailureSpec refused;
    refused.function = "QUOR_ERf_SfftListModeStart_V8_r";
    refused.handle = Id();
    quorsim::failures::Inject(refused);
    EXPECT_NE(RunFramework(), 0);
    quorsim::failures::Clear();
    EXPECT_EQ(status_.GetCode(), 4006);
    const std::string failed = FileText(path);
    EXPECT_TRUE(StartEntries(failed, "QUOR_ERf_SfftListModeStart_V8_r").empty()) << failed;
    const std::string end = "{\"PrintEnd\":1}]}";
    ASSERT_GE(failed.size(), end.size());
    EXPECT_EQ(failed.substr(failed.size() - end.size()), end);
    EXPECT_TRUE(Rows("TxPower").empty());
}

// An Rx command triggered by the phone's Tx opens with the synthetic Tx start: 25 RBs from 0 of
// QPSK at 20 dBm (5,120), synchronised as the Rx step two sub-actions later asks (its route 21,
// band 3 and downlink 18425).
TEST_F(LteSfftRunTest, TheSyntheticTxStartSynchronisesAsTheRxStepAfterTheStop) {
    const std::string path = folder_.File("commands.json");
    Link(3.0, 3.0, 2.5, 2.5);
    Hold(0.0, kPathOffset);
    Use("Debug Log Path=" + path + "\n", false, true);
    ASSERT_EQ(RunFramework(), 0) << status_.GetStatusText();
    const std::string log = FileText(path);
    const std::vector<StartEntry> starts = StartEntries(log, "QUOR_ERf_SfftListModeStart_V8_r");
    ASSERT_EQ(starts.size(), 1u) << log;
    unsigned count = 0;
    ASSERT_EQ(std::sscanf(starts[0].header.c_str(),
                          "{\"EL1TSTCmd_Sfft_List_ReqParam\":{\"op_mode\":0,"
                          "\"cmdline_req_cnt\":%u}}",
                          &count),
              1)
        << starts[0].header;
    const std::vector<LoggedUnit> units = LoggedUnits(starts[0].request, count);
    ASSERT_GE(units.size(), 3u);
    EXPECT_EQ(units[0].type, 145u);
    EXPECT_EQ(units[1].type, 7u);
    EXPECT_EQ(units[2].type, 99u);
    const std::string& start = units[0].record;
    EXPECT_NE(start.find("\"vrbStart\":0,\"vrbLength\":25,\"mcsMode\":0,\"txPowerValue\":5120,"),
              std::string::npos)
        << start;
    EXPECT_NE(start.find("\"syncRoute\":21,\"syncBand\":3,\"syncFreq\":18425,"), std::string::npos)
        << start;
}

// In BIFT the header's op mode is 3 and the phone starts without sync: the forced start (band
// 3's 20 dBm step, QPSK on 5 MHz's 25 RBs of route 11, AFC DAC 4,096, cell 3) and each power
// step's fetch asking for its own checks (20 dBm: power and EVM, 1 + 2; 10 dBm: power and ACLR,
// 1 + 8). The phone's own readings are the truth's.
TEST_F(LteSfftRunTest, TheCommandLogOfABiftStartHoldsItsForcedStartAndFetches) {
    const std::string path = folder_.File("bift.json");
    quorsim::rf::SetNoise({kNoiseDb, 0.0, 0.0, 0.0});
    Link(3.0, 3.0, 2.5, 2.5);
    Hold(kRouteErrorShift, 0.0);
    handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, 1);
    handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, 0);
    mmrf_testing::UseCfgText(
        handle_, folder_,
        "[LTE NSFT Common Settings]\nEnable BIFT=1\nDebug Log Path=" + path +
            "\n[LTE NSFT Test Case_0]\nBAND Indicator=BAND3\nUplink Frequency(100Khz)=17475\n"
            "Downlink Frequency(100Khz)=18425\nUplink Power (dBm)=20,10\n"
            "Tx Power Test Bit Map=1,1\nEVM Test Bit Map=1,0\nACLR Test Bit Map=0,1\n");
    ASSERT_EQ(RunFramework(), 0) << status_.GetStatusText();
    const std::vector<StartEntry> starts =
        StartEntries(FileText(path), "QUOR_ERf_SfftListModeStart_V8_r");
    ASSERT_EQ(starts.size(), 1u);
    unsigned count = 0;
    ASSERT_EQ(std::sscanf(starts[0].header.c_str(),
                          "{\"EL1TSTCmd_Sfft_List_ReqParam\":{\"op_mode\":3,"
                          "\"cmdline_req_cnt\":%u}}",
                          &count),
              1)
        << starts[0].header;
    const std::vector<LoggedUnit> units = LoggedUnits(starts[0].request, count);
    ASSERT_EQ(units.size(), count);
    const LoggedUnit* start = FirstLogged(units, 101);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->record,
              "{\"_strcutSize\":84,\"ulCCNum\":1,\"afcdac\":4096,\"isforcemode\":1,"
              "\"ERfTestCmdPuschTxParamV5\":{\"_strcutSize\":26,\"band\":3,\"duplexMode\":1,"
              "\"tddConfig\":0,\"tddSfConfig\":0,\"ulFrequency\":17475,\"cellId\":3,"
              "\"ulBandwidth\":2,\"vrbStart\":0,\"vrbLength\":25,\"mcsMode\":0,"
              "\"txPowerValue\":5120,\"networkSelection\":0,\"txCloseLoopDisbl\":0,\"amprEnbl\":1,"
              "\"txRoute\":11,\"enableMultiCluster\":0,\"vrbStart2\":0,\"vrbLength2\":0,"
              "\"enableCsr\":0,\"dlFrequency\":0}}");
    std::vector<std::string> fetches;
    for (const LoggedUnit& unit : units) {
        if (unit.type == 155) {
            fetches.push_back(unit.record);
        }
    }
    EXPECT_EQ(fetches, (std::vector<std::string>{"{\"_strcutSize\":4,\"bift_req_bitmap\":3}",
                                                 "{\"_strcutSize\":4,\"bift_req_bitmap\":9}"}));
    // Held gains and the phone's reading to 1/32 dB, the reading with the bench's noise.
    const std::vector<S_REPORT_ITEM_T> power = Rows("TxPowerBift");
    ASSERT_EQ(power.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_NEAR(power[k].value, kPowers[k] - kRouteErrorShift,
                    1.0 / 64 + 1.0 / 32 + 4 * kNoiseDb)
            << k;
    }
}

// Triggered by the downlink: the header carries the trigger of the command's first measurement
// (band 3's RSSI case on Rx route 21 and both paths: the -55 dBm sync downlink and the 6 dB
// offset in 1/32 dB, 1842.5 MHz and 5 MHz in kHz, signal type 3, 4,000 ms, stage 0); the request
// the same trigger at stage 1, the window's bitmap, the RSSI start (measured the default 10
// times) and the sensitivity case's search (its default 23 dBm de-sense uplink on QPSK over
// 5 MHz's 25 RBs, its -90 dBm downlink). The run reads the bench's truth through a lossy
// compensated link with noise.
TEST_F(LteSfftRunTest, TheCommandLogOfATriggeredStartHoldsItsTrigger) {
    const std::string path = folder_.File("triggered.json");
    quorsim::rf::SetNoise({kNoiseDb, 0.0, 0.0, 0.0});
    Link(3.0, 3.0, 2.5, 2.5);
    Hold(0.0, kPathOffset);
    quorsim::nsft::SetSensitivityDbm(Id(), SimRat::kLte, kBand, 0, kSensitivityDbm);
    quorsim::nsft::SetSensitivityDbm(Id(), SimRat::kLte, kBand, 1, kSensitivityDbm + 1.0);
    Use(TriggeredCommon("6") + "Debug Log Path=" + path + "\n", false, true, "", kTriggeredCase);
    ASSERT_EQ(RunFramework(), 0) << status_.GetStatusText();
    const std::string log = FileText(path);
    const std::vector<StartEntry> starts =
        StartEntries(log, "QUOR_ERf_RxTriggerSfftListModeStart_r");
    ASSERT_EQ(starts.size(), 1u) << log;
    unsigned count = 0;
    const char* head =
        "{\"EL1TSTCmd_Sfft_List_ReqParam\":{\"cmdline_list_mode_cmd\":{\"op_mode\":1,"
        "\"cmdline_req_cnt\":%u}";
    ASSERT_EQ(std::sscanf(starts[0].header.c_str(), head, &count), 1) << starts[0].header;
    EXPECT_EQ(starts[0].header,
              "{\"EL1TSTCmd_Sfft_List_ReqParam\":{\"cmdline_list_mode_cmd\":{\"op_mode\":1,"
              "\"cmdline_req_cnt\":" +
                  std::to_string(count) +
                  "},\"rx_trigger_cmd\":{\"rat\":0,\"dl_power\":-1760,"
                  "\"trigger_power_offset\":192,\"trigger_ant_mask\":3,\"band\":3,"
                  "\"verify_idx\":21,\"dl_freq_khz\":1842500,\"bw_khz\":5000,"
                  "\"dl_signal_type\":3,\"timeout_ms\":4000,\"rx_trigger_stage\":0}}}");
    const std::vector<LoggedUnit> units = LoggedUnits(starts[0].request, count);
    ASSERT_EQ(units.size(), count);
    ASSERT_GE(units.size(), 3u);
    EXPECT_EQ(units[0].type, 33038u);
    EXPECT_EQ(units[0].time, 9500u);
    EXPECT_EQ(units[0].record,
              "{\"_strcutSize\":36,\"rat\":0,"
              "\"dl_power\":-1760,\"trigger_power_offset\":192,\"trigger_ant_mask\":3,"
              "\"band\":3,\"verify_idx\":21,\"dl_freq_khz\":1842500,\"bw_khz\":5000,"
              "\"dl_signal_type\":3,\"timeout_ms\":4000,\"rx_trigger_stage\":1}");
    EXPECT_EQ(units[1].record, "{\"_strcutSize\":4,\"Bitmap\":256}");
    EXPECT_EQ(units[2].record,
              "{\"_strcutSize\":28,\"opMode\":1,\"Mix_Rx_Dl_Ul_Ca_Mode_V5\":{\"_strcutSize\":24,"
              "\"mode\":2,\"measCnt\":10,\"dlFrequency\":18425,\"band\":3,\"duplexMode\":1,"
              "\"tddConfig\":0,\"tddSfConfig\":0,\"dlBandwidth\":2,\"rxRoute\":21,"
              "\"lpmHpmConfig\":0,\"ulFrequency\":0,\"txPowerValue\":0,\"vrbStart\":0,"
              "\"vrbLength\":0,\"mcsMode\":0,\"txRoute\":0}}");
    const LoggedUnit* search = FirstLogged(units, 146);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->record,
              "{\"_strcutSize\":20,\"band\":3,"
              "\"dlFrequency\":18425,\"rxRoute\":21,\"rxAntMask\":3,\"txPowerValue\":5888,"
              "\"enableDebugMsg\":0,\"bandwidth\":2,\"txRbStart\":0,\"txRbLength\":25,"
              "\"txMcsMode\":0,\"networkSelection\":0,\"txCloseLoopDisbl\":0,\"amprEnbl\":1,"
              "\"dlPower\":-2880}");
    const double sensitivity = kSensitivityDbm + 10 * std::log10(25.0 / 50.0);
    const std::vector<S_REPORT_ITEM_T> sens = Rows("PRxSensitivity");
    ASSERT_EQ(sens.size(), 1u);
    EXPECT_NEAR(sens[0].value, sensitivity, 1.0 / 32 + 1e-6);
    const std::vector<S_REPORT_ITEM_T> cell = Rows("PRxRSSI");
    ASSERT_EQ(cell.size(), 1u);
    EXPECT_NEAR(cell[0].value, kCellDbm + kPathOffset, 1.0 / 32 + 1e-6);
}

// A Tx start's unit carries its power step's own start time, cut to whole ms, in the sync-free
// start (a PUSCH with its downlink sync) and in BIFT's start without sync; the next step's update
// on the same route takes its own update time and no route switch. The run still measures the
// bench's power through a lossy compensated link with noise.
TEST_F(LteSfftRunTest, EachTxStartUnitCarriesItsPowerStepsStartTime) {
    using namespace request_prints;
    struct Case {
        const char* name;
        const char* common;
        unsigned startType;
        const char* item;
    };
    const Case cases[] = {
        {"sync-free", "", 145, "TxPower"},
        {"BIFT", "Enable BIFT=1\n", 101, "TxPowerBift"},
    };
    handle_->RegisterLogCallback(&driver_testing::KeepLine);
    quorsim::rf::SetNoise({kNoiseDb, 0.0, 0.0, 0.0});
    Link(3.0, 3.0, 2.5, 2.5);
    Hold(0.0, 0.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver_testing::g_lines.clear();
        g_rows.clear();
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, 1);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, 0);
        mmrf_testing::UseCfgText(
            handle_, folder_,
            std::string("[LTE NSFT Common Settings]\nLog Level=1\n"
                        "LTE_NSFT_ROUTE_SWITCH_TIME=5\n") +
                c.common +
                "[LTE NSFT Test Case_0]\nBAND Indicator=BAND3\n"
                "Uplink Frequency(100Khz)=17475\nDownlink Frequency(100Khz)=18425\n"
                "Uplink Power (dBm)=20,10\nTx Power Test Bit Map=1,1\n"
                "Tx Start=33.8,44.2\nTx Update=7.6,9.3\n");
        ASSERT_EQ(RunFramework(), 0) << status_.GetStatusText();
        const std::vector<std::vector<RequestUnit>> commands =
            RequestPrints(driver_testing::g_lines, true);
        ASSERT_EQ(commands.size(), 1u);
        const RequestUnit* start = FirstOfType(commands[0], c.startType);
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->time, 33u);
        const RequestUnit* update = FirstOfType(commands[0], 126);
        ASSERT_NE(update, nullptr);
        EXPECT_EQ(update->time, 9u);
        const std::vector<S_REPORT_ITEM_T> power = Rows(c.item);
        ASSERT_EQ(power.size(), 2u);
        for (size_t k = 0; k < 2; ++k) {
            EXPECT_NEAR(power[k].value, kPowers[k], 1.0 / 64 + 1.0 / 32 + 4 * kNoiseDb) << k;
        }
    }
}

// The sync-free start syncs on the Rx sync route's car kits the settings keep: bit 0 for its
// main car kit (8), bit 1 for its diversity car kit (9); a bypassed one leaves its bit clear and
// the step still runs on the other. The run measures through a lossy compensated link with noise.
TEST_F(LteSfftRunTest, TheSyncRxMaskLeavesOutTheSyncRoutesBypassedCarKits) {
    using namespace request_prints;
    struct Case {
        const char* bypassed;
        const char* maskLine;
    };
    const Case cases[] = {
        {"", "SyncRxMask: 3"},
        {"8", "SyncRxMask: 2"},
        {"9", "SyncRxMask: 1"},
    };
    handle_->RegisterLogCallback(&driver_testing::KeepLine);
    quorsim::rf::SetNoise({kNoiseDb, 0.0, 0.0, 0.0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bypassed);
        driver_testing::g_lines.clear();
        g_rows.clear();
        Link(3.0, 3.0, 2.5, 2.5);
        Hold(0.0, 0.0);
        Use("Log Level=1\n", true, false, "",
            std::string("[Bypass Setting]\nBypassCarkitNumber=") + c.bypassed + "\n");
        ASSERT_EQ(RunFramework(), 0) << status_.GetStatusText();
        const std::vector<std::vector<RequestUnit>> commands =
            RequestPrints(driver_testing::g_lines, true);
        ASSERT_FALSE(commands.empty());
        const RequestUnit* start = FirstOfType(commands[0], 145);
        ASSERT_NE(start, nullptr);
        const std::string* sync = nullptr;
        for (const std::string& line : start->record) {
            if (line.find("SyncRoute: 21,") != std::string::npos) {
                sync = &line;
            }
        }
        ASSERT_NE(sync, nullptr);
        EXPECT_NE(sync->find(c.maskLine), std::string::npos) << *sync;
        const std::vector<S_REPORT_ITEM_T> power = Rows("TxPower");
        ASSERT_EQ(power.size(), 2u);
        for (size_t k = 0; k < 2; ++k) {
            EXPECT_NEAR(power[k].value, kPowers[k], 1.0 / 64 + 1.0 / 32 + 4 * kNoiseDb) << k;
        }
    }
}

// A Tx route whose downlink sync names an Rx route the phone describes nowhere (25), or the
// "no route" marker 65535: the request cannot name the sync route's band, so nothing is started
// and the run fails as a plan error; the log names the Rx route without a band, or the Tx route
// whose sync route is missing.
TEST_F(LteSfftRunTest, ASyncRouteWithoutABandFailsTheRunBeforeThePhoneStarts) {
    // The line each logs with its status text: the phone's invalid information (4005).
    // The band line is information (level 2): a log level of 3 drops it, the failure stays.
    struct Case {
        uint16_t rxRoute;
        const char* common;
        const char* logged;
        size_t count;
    };
    const Case cases[] = {
        {25, "",
         "GenerateDutCommandTxSync() DUT - Invalid info(Get Rx test path band info failed(25))", 1},
        {25, "Log Level=3\n", "Get Rx test path band info failed(25)", 0},
        {65535, "", "[GenerateDutCommandTxSync] DUT - Invalid info(Get Rx sync route failed(11))",
         1},
    };
    handle_->RegisterLogCallback(&driver_testing::KeepLine);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rxRoute) + " " + c.common);
        quorsim::dynamic::DynamicProfile p = quorsim::dynamic::Profile(Id());
        quorsim::dynamic::Rows& syncs = p.lists[0][5];
        syncs.clear();
        for (const auto& [band, tx, rx] : {std::tuple<uint16_t, uint16_t, uint16_t>{1, 10, 20},
                                           {3, 11, c.rxRoute},
                                           {41, 14, 23}}) {
            quorsim::dynamic::Append(&syncs, MMTST_TX_RX_VERIFY_INFO_V9_T{band, tx, rx});
        }
        quorsim::dynamic::SetProfile(Id(), p);
        // Its car kits are band 3's Rx car kits, so the step finds its ports; only its band is
        // missing.
        quorsim::capability::CarkitPhone carkits;
        carkits.routes[0] = {{10, 1, 4, 0}, {11, 3, 5, 0}, {14, 41, 12, 0}};
        carkits.routes[1] = {
            {20, 1, 6, 7}, {21, 3, 8, 9}, {22, 29, 10, 11}, {23, 41, 13, 14}, {c.rxRoute, 3, 8, 9}};
        quorsim::capability::Describe(Id(), carkits);
        handle_->ResetTargetInfo();
        driver_testing::g_lines.clear();
        g_rows.clear();
        quorsim::journal::Clear();
        Link(3.0, 3.0, 2.5, 2.5);
        Hold(0.0, 0.0);
        Use(c.common);
        EXPECT_NE(RunFramework(), 0);
        EXPECT_EQ(status_.GetCode(), 3000);
        EXPECT_STREQ(status_.GetDetail(), "Plan arrangement error");
        EXPECT_EQ(driver_testing::LinesWith(c.logged).size(), c.count);
        EXPECT_EQ(driver_testing::LinesWith("Generate Dut Command -- Failed").size(), 1u);
        EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_SfftListModeStart_V8_r", Id()), 0u);
        EXPECT_TRUE(Rows("TxPower").empty());
    }
}

// The trigger offset travels in an unsigned 1/32 dB field: an offset past the signed range
// still reaches the phone whole.
TEST_F(LteSfftRunTest, TheTriggerFieldsCarryTheirEdgeValues) {
    using namespace request_prints;
    // As in the detail-level test, a plain run comes before the downlink-triggered one.
    handle_->RegisterLogCallback(&driver_testing::KeepLine);
    Link(3.0, 3.0, 2.5, 2.5);
    Hold(0.0, kPathOffset);
    Use("Log Level=1\n", true, true);
    ASSERT_EQ(RunFramework(), 0) << status_.GetStatusText();
    driver_testing::g_lines.clear();
    Use(TriggeredCommon("2047"), false, true, "", kTriggeredCase);
    ASSERT_EQ(RunFramework(), 0) << status_.GetStatusText();
    const std::vector<std::vector<RequestUnit>> armed =
        RequestPrints(driver_testing::g_lines, true);
    ASSERT_FALSE(armed.empty()) << status_.GetStatusText();
    const RequestUnit* trigger = FirstOfType(armed[0], 33038);
    ASSERT_NE(trigger, nullptr);
    ASSERT_FALSE(trigger->record.empty());
    EXPECT_EQ(trigger->record[0],
              "          [Trigger By Rx] Rat: 0,  DlPower: -1760,  TriggerPowerOffset: 65504,  "
              "TriggerAntMask: 3");
}

// Rx figures the bench makes fail: held path losses 4 dB off put the RSSI outside its +-3 dB,
// a sensitivity truth above the case's limit fails that row; either fails the run (4000).
TEST_F(LteSfftRunTest, RxFiguresOutsideTheirLimitsFailTheRun) {
    struct Case {
        const char* name;
        double pathOffset;
        double sensitivityDbm;
        const char* failing;
    };
    const Case cases[] = {
        {"path losses 4 dB off", 4.0, kSensitivityDbm, "PRxRSSI"},
        {"sensitivity above the limit", 0.0, -85.0, "PRxSensitivity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_rows.clear();
        Link(3.0, 3.0, 2.5, 2.5);
        Hold(0.0, c.pathOffset);
        quorsim::nsft::SetSensitivityDbm(Id(), SimRat::kLte, kBand, 0, c.sensitivityDbm);
        Use("List Mode Trigger Mode=RX\nNSFT Retry Count By Step=0\n", false, true, "",
            "[LTE NSFT Test Case_2]\nBAND Indicator=BAND3\nUplink Frequency(100Khz)=17475\n"
            "Downlink Frequency(100Khz)=18425\nSNR Test Bit Map=1\n"
            "SFFT RX Downlink Sensitivity Power (dBm)=-90\nMAX Sensitivity Level (dBm)=-95\n"
            "MIN Sensitivity Level (dBm)=-120\n");
        EXPECT_NE(RunFramework(), 0);
        EXPECT_EQ(status_.GetCode(), 4000);
        const std::vector<S_REPORT_ITEM_T> failing = Rows(c.failing);
        ASSERT_EQ(failing.size(), 1u);
        EXPECT_EQ(failing[0].result, 0);
    }
    const std::vector<S_REPORT_ITEM_T> rssi = Rows("PRxRSSI");
    ASSERT_EQ(rssi.size(), 1u);
    EXPECT_EQ(rssi[0].result, 1) << "the RSSI of the second case passes";
}

// The pauses of a run, counted; at the one named, the phone's path losses are held right.
int g_pauses = 0;
int g_fixAtPause = 0;
std::function<void()> g_fix;
void CountingPause(uint32_t milliseconds) {
    if (++g_pauses == g_fixAtPause && g_fix) {
        g_fix();
    }
    // The clock underneath still runs the wait.
    SetPauseHandler(nullptr);
    PauseMilliseconds(milliseconds);
    SetPauseHandler(&CountingPause);
}

// A step that fails in the first try only is retried to a pass: the held path losses are 4 dB
// off for the first arm and right from the retry's arm on (the third pause: arm, report wait,
// the retry's arm). The failed RSSI step is one step to retry: the check after the phone's
// report lists it once, whatever other sub-actions its synchronisation holds.
TEST_F(LteSfftRunTest, StepFailingOnlyInTheFirstTryIsRetriedToAPass) {
    handle_->RegisterLogCallback(&driver_testing::KeepLine);
    driver_testing::g_lines.clear();
    Link(3.0, 3.0, 2.5, 2.5);
    Hold(0.0, 4.0);
    Use("List Mode Trigger Mode=RX\nNSFT Retry Count By Step=1\n", false, true);
    g_pauses = 0;
    g_fixAtPause = 3;
    g_fix = [&] { Hold(0.0, kPathOffset); };
    const PauseHandler previous = SetPauseHandler(&CountingPause);
    const int result = RunFramework();
    SetPauseHandler(previous);
    g_fix = nullptr;
    EXPECT_EQ(result, 0) << status_.GetStatusText();
    EXPECT_GE(g_pauses, 3);
    const std::vector<S_REPORT_ITEM_T> rssi = Rows("PRxRSSI");
    ASSERT_EQ(rssi.size(), 1u);
    EXPECT_NEAR(rssi[0].value, kCellDbm + kPathOffset, 1.0 / 32 + 1e-6);
    EXPECT_EQ(rssi[0].result, 1);
    const std::vector<std::string>& lines = driver_testing::g_lines;
    size_t listed = lines.size();
    size_t optimized = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (listed == lines.size() &&
            lines[i].find("QUORCalibrationLibrary::GeneralTestFramework::RetryStart(): Steps for "
                          "re-try:") != std::string::npos) {
            listed = i;
        }
        if (lines[i].find("[Retry 0 - Optimize Step Sequence]") != std::string::npos) {
            optimized = i;
        }
    }
    ASSERT_LT(listed, optimized) << "one retry pass, its steps listed before it is optimized";
    EXPECT_EQ(optimized - listed - 1, 1u) << "the steps to retry: one";
    EXPECT_EQ(driver_testing::LinesWith("Steps for re-try:").size(), 1u);
    EXPECT_TRUE(driver_testing::LinesWith("[Retry 1 -").empty());
    EXPECT_EQ(driver_testing::LinesWith("[CheckAndPrintReportRxStep] Generate fail step").size(),
              1u);
}

// The report stage's lines each show at their own level: written when the run's "Log Level" is
// at or below it, hidden when it is above. Information (2): each failed step
// queued for a retry, the verdicts "All Pass" and "Check Fail Bypassed"; errors (5): a walk that
// failed and the verdict "Check Fail". What fails is the bench's: a Tx route error of 3 dB past
// the 2 dB delta, held path losses 4 dB off (the RSSI reads 4 dB high past its 3 dB), on a lossy,
// compensated link with power noise.
TEST_F(LteSfftRunTest, ReportLinesShowAtTheirOwnLogLevel) {
    handle_->RegisterLogCallback(&driver_testing::KeepLine);
    quorsim::rf::SetNoise({kNoiseDb, 0.0, 0.0, 0.0});
    struct Line {
        const char* text;
        int level;
    };
    struct Case {
        const char* name;
        double txShift, rxShift;
        bool tx, rx;
        const char* mask;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {"Tx route error",
         -3.0,
         0.0,
         true,
         false,
         "",
         {{"[CheckAndPrintReportTxStep] Generate fail step - Testcase:(0), Band:(3), ", 2},
          {"Check And Print Report Tx -- Check Failed", 5},
          {"Check And Print Report -- Check Fail", 5}}},
        {"Tx route error, LTE failures bypassed",
         -3.0,
         0.0,
         true,
         false,
         "0x10",
         {{"Check And Print Report -- Check Fail Bypassed", 2}}},
        {"path losses off",
         0.0,
         4.0,
         false,
         true,
         "",
         {{"[CheckAndPrintReportRxStep] Generate fail step - Testcase:(1), Band:(3), ", 2},
          {"Check And Print Report Rx -- Check Failed", 5}}},
        {"the bench's truth",
         0.0,
         kPathOffset,
         true,
         true,
         "",
         {{"Check And Print Report -- All Pass", 2}}},
    };
    for (const Case& c : cases) {
        for (const int level : {2, 3, 5, 6}) {
            SCOPED_TRACE(std::string(c.name) + ", Log Level " + std::to_string(level));
            driver_testing::g_lines.clear();
            Link(3.0, 3.0, 2.5, 2.5);
            Hold(c.txShift, c.rxShift);
            const std::string mask = *c.mask != 0 ? std::string(
                                                        "[ShareLibrary Settings]\n"
                                                        "by_pass_all_NSFT_checking_failed=") +
                                                        c.mask + "\n"
                                                  : std::string();
            Use("NSFT Retry Count By Step=0\nLog Level=" + std::to_string(level) + "\n", c.tx, c.rx,
                "", mask);
            RunFramework();
            for (const Line& line : c.lines) {
                const size_t shown = driver_testing::LinesWith(line.text).size();
                if (level <= line.level) {
                    EXPECT_GE(shown, 1u) << line.text;
                } else {
                    EXPECT_EQ(shown, 0u) << line.text;
                }
            }
        }
    }
}

// What the bench makes fail: a route error beyond the 2 dB delta fails both rows and the run
// (4000) unless the LTE bypass bit tolerates it; a link the library under-compensates by 1 dB
// reads 1 dB low and still passes.
TEST_F(LteSfftRunTest, RouteErrorAndLinkDecideTheVerdict) {
    struct Case {
        const char* name;
        double shift;
        double txKnown;
        const char* mask;
        int result;
        int32_t code;  // of a failed run
        uint8_t rowResult;
    };
    const Case cases[] = {
        {"+3 dB route error", -3.0, 3.0, "", 1, 4000, 0},
        {"+3 dB route error, LTE bypassed", -3.0, 3.0, "0x10", 0, 0, 0},
        {"+3 dB route error, NR bypass only", -3.0, 3.0, "0x20", 1, 4000, 0},
        {"1 dB under-compensated link", 0.0, 2.0, "", 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_rows.clear();
        Link(3.0, c.txKnown, 2.5, 2.5);
        Hold(c.shift, 0.0);
        const std::string mask = *c.mask != 0 ? std::string(
                                                    "[ShareLibrary Settings]\n"
                                                    "by_pass_all_NSFT_checking_failed=") +
                                                    c.mask + "\n"
                                              : std::string();
        Use("NSFT Retry Count By Step=0\n", true, false, "", mask);
        EXPECT_EQ(RunFramework(), c.result) << status_.GetStatusText();
        if (c.result != 0) {
            EXPECT_EQ(status_.GetCode(), c.code);
        }
        const std::vector<S_REPORT_ITEM_T> power = Rows("TxPower");
        ASSERT_EQ(power.size(), 2u);
        for (size_t k = 0; k < 2; ++k) {
            EXPECT_NEAR(power[k].value, kPowers[k] - c.shift - (3.0 - c.txKnown), 1.0 / 64 + 1e-6);
            EXPECT_EQ(power[k].result, c.rowResult);
        }
    }
}

// A band whose Tx table the phone does not hold answers "not calibrated" for every step of it:
// the run fails with the band named, before any other check.
// The phone's start that ran the sequence is then said to have failed its saving.
TEST_F(LteSfftRunTest, UncalibratedBandFailsTheRunNamingTheBand) {
    handle_->RegisterLogCallback(&driver_testing::KeepLine);
    driver_testing::g_lines.clear();
    Link(3.0, 3.0, 2.5, 2.5);
    Use("");
    EXPECT_NE(RunFramework(), 0);
    EXPECT_EQ(status_.GetCode(), 4006);
    EXPECT_STREQ(status_.GetDetail(), "Band 3 is not calibrated before testing");
    EXPECT_TRUE(Rows("TxPower").empty());
    EXPECT_EQ(driver_testing::LinesWith("Save Dut Result -- Failed").size(), 1u);
}

// Each phone and instrument call of a passing run, failed on its own, ends the run with a
// failure status, never a pass.
TEST_F(LteSfftRunTest, AnyFailedCallEndsTheRunWithAFailure) {
    auto prepare = [&] {
        Link(3.0, 3.0, 2.5, 2.5);
        Hold(0.0, 0.0);
        Use("NSFT Retry Count By Step=0\n");
        quorsim::journal::Clear();
    };
    prepare();
    ASSERT_EQ(RunFramework(), 0) << status_.GetStatusText();
    const auto calls = lte_sfft_testing::CallsThatMustFail(Id());
    for (const char* call :
         {"VANTIX_LTE_NSFT_ListMode_V2_PreSetting_r", "VANTIX_LTE_SFFT_List_Config_r",
          "VANTIX_LTE_SFFT_List_Start_r", "QUOR_ERf_SfftListModeStart_V8_r",
          "VANTIX_LTE_SFFT_List_FetchListMode_r", "VANTIX_LTE_NSFT_ListMode_Stop_r"}) {
        EXPECT_TRUE(testing_support::CallsInclude(calls, call)) << call;
    }
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [&] {
        quorsim::ResetBench();
        handle_->ResetTargetInfo();
        SetUpBench();
        prepare();
    };
    sweep.expectFailed = [&](const testing_support::JournalCall&) {
        try {
            EXPECT_NE(RunFramework(), 0);
            EXPECT_NE(status_.GetCode(), 0);
        } catch (const CQuorErrorStatus& thrown) {
            EXPECT_NE(thrown.GetCode(), 0);
        }
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

// The post action stops the instrument's list once, telling it the list ran sync free.
TEST_F(LteSfftRunTest, TheListIsStoppedOnceAsSyncFree) {
    Link(3.0, 3.0, 2.5, 2.5);
    Hold(0.0, 0.0);
    Use("");
    quorsim::journal::Clear();
    ASSERT_EQ(RunFramework(), 0) << status_.GetStatusText();
    EXPECT_EQ(testing_support::FieldsOfCalls("VANTIX_LTE_NSFT_ListMode_Stop_r", Id()),
              (std::vector<std::string>{"isSyncFree=1"}));
}

// What the handle's report file holds: the Rx cases first, each under its header with the
// downlink in kHz, then the Tx cases under theirs with the uplink; a Tx row names its own case's
// uplink and nothing of the Rx row before it.
TEST_F(LteSfftRunTest, TheReportFileHoldsEachCasesHeaderAndItsOwnConditions) {
    Link(3.0, 3.0, 2.5, 2.5);
    Hold(kRouteErrorShift, kPathOffset);
    Use("NSFT Retry Count By Step=0\n", true, true);
    handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
    ASSERT_EQ(RunFramework(), 0) << status_.GetStatusText();
    handle_->FlushReports(false);
    const std::vector<std::string> lines =
        testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")));
    auto first = [&](const std::string& text) {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find(text) != std::string::npos) {
                return i;
            }
        }
        return lines.size();
    };
    auto count = [&](const std::string& text) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    };
    // 18425 and 17475 in 100 kHz; both cases at the default 5 MHz.
    const size_t rx = first(
        "[RX Test Case 1] Band: 3,  Downlink Frequency(KHz): 1842500,  "
        "Bandwidth(MHz): 5");
    const size_t tx = first(
        "[TX Test Case 0] Band: 3,  Uplink Frequency(KHz): 1747500,  "
        "Bandwidth(MHz): 5");
    ASSERT_LT(rx, lines.size());
    ASSERT_LT(tx, lines.size());
    EXPECT_LT(rx, tx);
    EXPECT_EQ(count("Test Case "), 2);
    std::vector<std::string> rssi, power;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("PRxRSSI") != std::string::npos) {
            rssi.push_back(lines[i]);
            EXPECT_GT(i, rx);
            EXPECT_LT(i, tx);
        }
        if (lines[i].find("TxPower") != std::string::npos) {
            power.push_back(lines[i]);
            EXPECT_GT(i, tx);
        }
    }
    ASSERT_EQ(rssi.size(), 1u);
    EXPECT_NE(rssi[0].find("LTE_Case1_Band3_"), std::string::npos) << rssi[0];
    EXPECT_NE(rssi[0].find("DL1842500_"), std::string::npos) << rssi[0];
    EXPECT_EQ(rssi[0].find("UL"), std::string::npos) << rssi[0];
    // The rows name their own direction's test path: the bench's Rx route 21 of band 3 has
    // CAL CID 201 (FE 1, layout group 0, RF route 0x115), its Tx route 11 CAL CID 101.
    EXPECT_NE(rssi[0].find("_CAL_CID201_FE1_FELG0_RF-Route277_"), std::string::npos) << rssi[0];
    ASSERT_EQ(power.size(), 2u);
    for (const std::string& row : power) {
        EXPECT_NE(row.find("LTE_Case0_Band3_UL1747500_"), std::string::npos) << row;
        EXPECT_EQ(row.find("DL"), std::string::npos) << row;
        EXPECT_NE(row.find("MCS-QPSK_"), std::string::npos) << row;
        EXPECT_NE(row.find("_CAL_CID101_"), std::string::npos) << row;
    }
}

// Three DUTs on one instrument shared per command, each run on its own thread as on a line: one
// list set up and started for the three, each phone hearing it through its own cables and
// reporting through what it holds.
class LteSfftSharedRunTest : public LteSfftRunTest {
  protected:
    static constexpr int kDuts = 3;
    static constexpr uint32_t kSweepWaitMs = 1000;

    void SetUp() override {
        LteSfftRunTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ids_[0] = Id();
        handles_[0] = handle_;
        for (int k = 1; k < kDuts; ++k) {
            ids_[k] = Id() + k;
            ASSERT_TRUE(HandleSlotForTests::Rebuild(static_cast<uint32_t>(ids_[k])));
            ASSERT_EQ(QUORCalibrationLibrary_Init(static_cast<uint32_t>(ids_[k])), 0);
            handles_[k] = QUORCalibrationLibrary_Handle_Array::Instance().Get(ids_[k]);
            ASSERT_NE(handles_[k], nullptr);
        }
        SetUpShared();
    }
    // The bench as the runs of the first `connected` DUTs meet it; again after every reset. A
    // DUT whose run ended early is waited for at each later shared command until the wait ends.
    void SetUpShared(uint32_t waitMs = 5000, int connected = kDuts) {
        quorsim::instrument::SetMultiDutTestMode(3);
        quorsim::mmrf_afc::SetSharedCommandTimeoutMs(waitMs);
        quorsim::instrument::SetBarrierTimeoutMs(waitMs);
        std::vector<uint32_t> sharing;
        for (int k = 0; k < connected; ++k) {
            SCOPED_TRACE(k);
            ASSERT_EQ(quorsim_test::ConnectInstrument(ids_[k]), 0);
            SetUpDut(ids_[k], handles_[k]);
            // Each phone's own Rx route: its paths lose more or less than the others'.
            routes_[k] = rx_;
            routes_[k].lossDb[0] = rx_.lossDb[0] + 0.9 * k;
            routes_[k].lossDb[1] = rx_.lossDb[1] - 0.6 * k;
            quorsim::PhoneTruth truth = quorsim::truth::Of(ids_[k]);
            truth.mmrf.rx[{0, 21}] = routes_[k];
            quorsim::truth::Set(ids_[k], truth);
            handles_[k]->RegisterReportCallback(&rows_[k], &testing_support::KeepSharedRunRow);
            rows_[k].clear();
            sharing.push_back(static_cast<uint32_t>(ids_[k]));
        }
        quorsim::ports::SetSharingHandles(sharing);
    }
    void TearDown() override {
        for (int k = 1; k < kDuts; ++k) {
            if (handles_[k] != nullptr) {
                handles_[k]->RegisterReportCallback(nullptr, nullptr);
                EXPECT_EQ(QUORCalibrationLibrary_DeInit(static_cast<uint32_t>(ids_[k])), 0);
            }
        }
        handle_->RegisterReportCallback(nullptr, nullptr);
        quorsim::instrument::SetMultiDutTestMode(0);
        LteSfftRunTest::TearDown();
    }

    std::vector<S_REPORT_ITEM_T> RowsOf(int k, const std::string& item) const {
        return testing_support::SharedRunRowsNamed(rows_[k], item);
    }

    // What one DUT meets: its Rx cables' true loss and the loss the instrument compensates,
    // the offset of its held path losses against its route, and its main path's sensitivity.
    struct Dut {
        double rxTrueDb;
        double rxKnownDb;
        double pathOffsetDb;
        double sensitivityDbm;
    };
    void Prepare(const Dut (&duts)[kDuts], const std::string& common = "") {
        for (int k = 0; k < kDuts; ++k) {
            Link(3.0, 3.0, duts[k].rxTrueDb, duts[k].rxKnownDb, ids_[k]);
            rx_ = routes_[k];
            Hold(0.0, duts[k].pathOffsetDb, ids_[k]);
            quorsim::nsft::SetSensitivityDbm(ids_[k], SimRat::kLte, kBand, 0,
                                             duts[k].sensitivityDbm);
            quorsim::nsft::SetSensitivityDbm(ids_[k], SimRat::kLte, kBand, 1,
                                             duts[k].sensitivityDbm + 1.0);
            Use("List Mode Trigger Mode=RX\nNSFT Retry Count By Step=0\n" + common, false, true, "",
                "[LTE NSFT Test Case_2]\nBAND Indicator=BAND3\nUplink Frequency(100Khz)=17475\n"
                "Downlink Frequency(100Khz)=18425\nSNR Test Bit Map=1\n"
                "SFFT RX Downlink Sensitivity Power (dBm)=-90\n"
                "MAX Sensitivity Level (dBm)=-95\nMIN Sensitivity Level (dBm)=-120\n",
                handles_[k]);
        }
    }

    // The three runs at once; each DUT's result and status.
    void RunAll() {
        outcomes_.RunAll([this](int k) {
            return std::make_unique<LteNsftSfftFramework>(
                handles_[k], static_cast<uint32_t>(ids_[k]), ITEM_INDEX_NSFT);
        });
    }

    int ids_[kDuts] = {};
    QUORCalibrationLibrary_HANDLE* handles_[kDuts] = {};
    quorsim::MmrfRxRouteTruth routes_[kDuts];
    std::vector<S_REPORT_ITEM_T> rows_[kDuts];
    testing_support::SharedRunOutcomes<kDuts> outcomes_;
};

// Each DUT reports the shared cell and its sensitivity through its own truth, noise on: DUT 0 on
// a short compensated link, DUT 1 behind a lossy cable the instrument compensates, DUT 2 on a
// cable the instrument under-compensates by 1 dB (its RSSI reads 1 dB low, its sensitivity 1 dB
// high). A DUT whose own truth is out of limits fails alone (4000).
TEST_F(LteSfftSharedRunTest, EachDutHearsTheSharedListThroughItsOwnTruth) {
    struct Case {
        const char* name;
        Dut duts[kDuts];
        int failing;  // -1: every DUT passes
        const char* failingItem;
        const char* common;
        // The car kits of the last command's Rx ports: both antennas in one switch, or the
        // diversity antenna's command last when they are switched one at a time.
        std::vector<int> lastRxCarkits;
    };
    const Case cases[] = {
        {"every DUT within its limits",
         {{2.5, 2.5, kPathOffset, kSensitivityDbm},
          {7.0, 7.0, -0.4, -103.0},
          {3.5, 2.5, 0.3, -100.0}},
         -1,
         "",
         "",
         {8, 9}},
        {"every DUT within its limits, one Rx antenna switched at a time",
         {{2.5, 2.5, kPathOffset, kSensitivityDbm},
          {7.0, 7.0, -0.4, -103.0},
          {3.5, 2.5, 0.3, -100.0}},
         -1,
         "",
         "Disable RX Port Broadcast=1\n",
         {9}},
        {"DUT 1's sensitivity above the limit",
         {{2.5, 2.5, kPathOffset, kSensitivityDbm},
          {7.0, 7.0, -0.4, -85.0},
          {3.5, 2.5, 0.3, -100.0}},
         1,
         "PRxSensitivity",
         "",
         {8, 9}},
        {"DUT 0's held losses 4 dB off",
         {{2.5, 2.5, 4.0, kSensitivityDbm}, {7.0, 7.0, -0.4, -103.0}, {3.5, 2.5, 0.3, -100.0}},
         0,
         "PRxRSSI",
         "",
         {8, 9}},
    };
    quorsim::rf::SetNoise({kNoiseDb, 0.0, 0.0, 0.0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& rows : rows_) {
            rows.clear();
        }
        quorsim::journal::Clear();
        Prepare(c.duts, c.common);
        RunAll();
        for (int k = 0; k < kDuts; ++k) {
            SCOPED_TRACE(k);
            const Dut& dut = c.duts[k];
            if (k == c.failing) {
                EXPECT_NE(outcomes_.results[k], 0);
                EXPECT_EQ(outcomes_.statuses[k].GetCode(), 4000)
                    << outcomes_.statuses[k].GetStatusText();
                const std::vector<S_REPORT_ITEM_T> failing = RowsOf(k, c.failingItem);
                ASSERT_EQ(failing.size(), 1u);
                EXPECT_EQ(failing[0].result, 0);
            } else {
                EXPECT_EQ(outcomes_.results[k], 0) << outcomes_.statuses[k].GetStatusText();
            }
            // The instrument opened this DUT's own Rx ports (car kits 8 and 9 are ports 5 and
            // 6 on the bench) and compensates its cables with its own averaged loss.
            EXPECT_EQ(quorsim::rf::CurrentPort(ids_[k], SimRat::kLte, 1), kRxmPort);
            EXPECT_EQ(quorsim::rf::CurrentPort(ids_[k], SimRat::kLte, 2), kRxdPort);
            const auto applied = quorsim::ports::Applied(ids_[k], SimRat::kLte, 1);
            ASSERT_TRUE(applied.has_value());
            EXPECT_TRUE(applied->averaged);
            EXPECT_EQ(applied->band, kBand);
            EXPECT_EQ(applied->carkits, c.lastRxCarkits);
            // Averaged (1) with the list's option 0, whichever DUT set it.
            EXPECT_EQ(applied->options, (std::vector<unsigned int>{1, 0}));
            const double underCompensationDb = dut.rxTrueDb - dut.rxKnownDb;
            const std::vector<S_REPORT_ITEM_T> rssi = RowsOf(k, "PRxRSSI");
            ASSERT_EQ(rssi.size(), 1u);
            // The phone's report and the held loss are each rounded to 1/32 dB.
            EXPECT_NEAR(rssi[0].value, kCellDbm - underCompensationDb + dut.pathOffsetDb,
                        1.0 / 32 + 4 * kNoiseDb);
            const std::vector<S_REPORT_ITEM_T> sens = RowsOf(k, "PRxSensitivity");
            ASSERT_EQ(sens.size(), 1u);
            // At the case's 25 RBs, 3 dB under the truth's 50, seen from the instrument.
            EXPECT_NEAR(sens[0].value,
                        dut.sensitivityDbm + 10 * std::log10(25.0 / 50.0) + underCompensationDb,
                        1.0 / 32 + 4 * kNoiseDb);
        }
        // One list per command for the three: each set up and started once while every phone
        // arms its sequencer for it.
        const size_t lists = quorsim::journal::Count("VANTIX_LTE_SFFT_List_Config_r");
        EXPECT_GE(lists, 1u);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_SFFT_List_Start_r"), lists);
        EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_RxTriggerSfftListModeStart_r"), kDuts * lists);
    }
}

// The log lines of the shared runs, kept apart per DUT (a log callback carries no context).
std::mutex g_sharedLinesMutex;
std::vector<std::string> g_sharedLines[3];
template <int k>
void QUORCAL_CALL KeepSharedLine(const char* line) {
    std::lock_guard<std::mutex> lock(g_sharedLinesMutex);
    g_sharedLines[k].emplace_back(line);
}
size_t SharedLinesEndingWith(int k, const std::string& end) {
    return static_cast<size_t>(
        std::count_if(g_sharedLines[k].begin(), g_sharedLines[k].end(), [&](const std::string& l) {
            return l.size() >= end.size() && l.compare(l.size() - end.size(), end.size(), end) == 0;
        }));
}

// Under Rx trigger on a shared instrument the DUT that sets a command's cable loss (one performs
// the shared command for all) names, at every setting, each handle the instrument lists, in its
// order, even when it lists this DUT alone; a handle other than its own is pointed to that DUT's
// log.
TEST_F(LteSfftSharedRunTest, EachListedHandleIsNamedAtEveryCableLossSetting) {
    const QUORCalibrationLibrary_LOG_CallBack keep[kDuts] = {&KeepSharedLine<0>, &KeepSharedLine<1>,
                                                             &KeepSharedLine<2>};
    const Dut duts[kDuts] = {{2.5, 2.5, kPathOffset, kSensitivityDbm},
                             {7.0, 7.0, -0.4, -103.0},
                             {3.5, 2.5, 0.3, -100.0}};
    for (const int sharing : {1, 2}) {
        SCOPED_TRACE(std::to_string(sharing) + " DUTs listed");
        // Only the first `sharing` DUTs are on the instrument, and it lists them in that order.
        quorsim::ResetBench();
        for (QUORCalibrationLibrary_HANDLE* handle : handles_) {
            handle->ResetTargetInfo();
        }
        SetUpShared(5000, sharing);
        Prepare(duts);
        for (int k = 0; k < sharing; ++k) {
            g_sharedLines[k].clear();
            handles_[k]->RegisterLogCallback(keep[k]);
        }
        int results[kDuts] = {-1, -1, -1};
        CQuorErrorStatus statuses[kDuts];
        testing_support::RunEachOnItsThread(sharing, [&](int k) {
            LteNsftSfftFramework framework(handles_[k], static_cast<uint32_t>(ids_[k]),
                                           ITEM_INDEX_NSFT);
            results[k] = framework.Run();
            statuses[k] = framework.GetErrorStatus();
        });
        size_t performed = 0;
        for (int k = 0; k < sharing; ++k) {
            SCOPED_TRACE(k);
            handles_[k]->RegisterLogCallback(nullptr);
            EXPECT_EQ(results[k], 0) << statuses[k].GetStatusText();
            const size_t settings = SharedLinesEndingWith(k, "Set Cable Loss");
            performed += settings;
            for (int j = 0; j < sharing; ++j) {
                const std::string id = std::to_string(ids_[j]);
                EXPECT_EQ(SharedLinesEndingWith(k, "Config cable loss for quorHandle:" + id),
                          settings)
                    << id;
                EXPECT_EQ(SharedLinesEndingWith(k,
                                                "Not the quorHandle of current log. Please refer "
                                                "to the log of quorHandle:" +
                                                    id),
                          j == k ? 0u : settings)
                    << id;
            }
            // Each naming line comes after the line of the handle listed before it.
            std::vector<std::string> named;
            for (const std::string& line : g_sharedLines[k]) {
                if (line.find("Config cable loss for quorHandle:") != std::string::npos) {
                    named.push_back(line.substr(line.rfind(':') + 1));
                }
            }
            EXPECT_EQ(named.size(), settings * static_cast<size_t>(sharing));
            for (size_t i = 0; i < named.size(); ++i) {
                EXPECT_EQ(named[i], std::to_string(ids_[i % static_cast<size_t>(sharing)])) << i;
            }
        }
        EXPECT_GE(performed, 1u) << "some DUT set the cable loss";
    }
}

// Each phone and instrument call of a passing shared run, failed on its own, ends the run of the
// DUT that made it with a failure status, never a pass; the other runs end too. A phone call is
// the DUT's own; a shared instrument call is made by whichever DUT performs the command, so it
// is failed at its place among every DUT's calls and the DUT that met it is read back. The
// calls are shared out over the shards, every shard-th call to each.
class LteSfftSharedSweepTest : public LteSfftSharedRunTest,
                               public ::testing::WithParamInterface<size_t> {
  public:
    static constexpr size_t kShards = 4;
};

INSTANTIATE_TEST_SUITE_P(Shards, LteSfftSharedSweepTest,
                         testing_support::SweepShards(LteSfftSharedSweepTest::kShards));

TEST_P(LteSfftSharedSweepTest, AnyFailedCallEndsTheRunOfTheDutThatMadeIt) {
    const Dut duts[kDuts] = {{2.5, 2.5, kPathOffset, kSensitivityDbm},
                             {7.0, 7.0, -0.4, -103.0},
                             {3.5, 2.5, 0.3, -100.0}};
    quorsim::rf::SetNoise({kNoiseDb, 0.0, 0.0, 0.0});
    auto prepare = [&] {
        Prepare(duts);
        quorsim::journal::Clear();
    };
    prepare();
    RunAll();
    for (int k = 0; k < kDuts; ++k) {
        ASSERT_EQ(outcomes_.results[k], 0) << k << ": " << outcomes_.statuses[k].GetStatusText();
    }
    struct Failed {
        testing_support::JournalCall call;
        int handle;  // quorsim::kAnyHandle: an instrument call counted over every DUT
    };
    std::vector<Failed> sweep;
    std::map<std::string, unsigned int> shared;
    for (const quorsim::JournalEntry& entry : quorsim::journal::Entries()) {
        if (entry.function.rfind("VANTIX_", 0) == 0) {
            sweep.push_back({{entry.function, ++shared[entry.function]}, quorsim::kAnyHandle});
        }
    }
    for (const testing_support::JournalCall& call : lte_sfft_testing::CallsThatMustFail(ids_[1])) {
        if (call.function.rfind("VANTIX_", 0) != 0) {
            sweep.push_back({call, ids_[1]});
        }
    }
    for (const char* call :
         {"VANTIX_LTE_SFFT_List_Config_r", "VANTIX_LTE_SFFT_List_Start_r",
          "VANTIX_LTE_ConfigMultiCarkitAvgCableLoss_r", "VANTIX_LTE_SwitchMultiRxPorts_r",
          "QUOR_ERf_RxTriggerSfftListModeStart_r"}) {
        EXPECT_TRUE(std::any_of(sweep.begin(), sweep.end(), [&](const Failed& f) {
            return f.call.function == call;
        })) << call;
    }
    for (size_t i = GetParam(); i < sweep.size(); i += kShards) {
        const Failed& failed = sweep[i];
        SCOPED_TRACE(failed.call.function + " #" + std::to_string(failed.call.nth));
        quorsim::ResetBench();
        for (QUORCalibrationLibrary_HANDLE* handle : handles_) {
            handle->ResetTargetInfo();
        }
        SetUpShared(kSweepWaitMs);
        quorsim::rf::SetNoise({kNoiseDb, 0.0, 0.0, 0.0});
        prepare();
        const int met =
            testing_support::FailOnceInSharedRun(failed.call, failed.handle, [&] { RunAll(); });
        const auto k = std::find(std::begin(ids_), std::end(ids_), met) - std::begin(ids_);
        ASSERT_LT(k, kDuts) << "met by handle " << met;
        EXPECT_NE(outcomes_.results[k], 0);
        EXPECT_NE(outcomes_.statuses[k].GetCode(), 0);
    }
}

// A sensitivity search on the main path alone (the Rx route's diversity car kit 9 bypassed, so
// the one step asks for bit 0 only): the main path's sensitivity is the phone's truth seen
// through the part of the cable loss the instrument does not compensate, and the diversity
// path reports nothing. The one-tone search of a phone without four tones, and the four-tone one
// with per-tone reports asked one or four tones, with level noise, on a lossy compensated link;
// a phone 10 dB less sensitive than the main path's limit fails.
TEST_F(LteSfftRunTest, AMainPathOnlySearchReportsTheMainPathsSensitivityAlone) {
    const struct {
        const char* name;
        uint32_t version;  // the phone's Rx sync-free version: 4 offers per-tone reports
        int tones;
        double sensitivityDbm;  // the main path's truth at 50 RBs
        int32_t code;           // 0: the run passes
    } cases[] = {
        {"one-tone search (no four-tone phone)", 2, 1, kSensitivityDbm, 0},
        {"four tones asked one", 4, 1, kSensitivityDbm, 0},
        {"four tones", 4, 4, kSensitivityDbm, 0},
        {"four tones, a phone 10 dB less sensitive", 4, 4, kSensitivityDbm + 10.0, 4000},
    };
    constexpr double kTrueDb = 3.5, kKnownDb = 2.5;
    constexpr double kLevelNoiseDb = 0.2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_rows.clear();
        quorsim::capability::CapabilityProfile capability = quorsim::capability::Profile(Id());
        capability.lte[quorsim::capability::kLteFirstCalibrationItem + 60] =
            quorsim::capability::Capable(c.version);
        quorsim::capability::SetProfile(Id(), capability);
        handle_->ResetTargetInfo();
        Link(3.0, 3.0, kTrueDb, kKnownDb);
        // The bypassed diversity car kit's cable is known otherwise: the main path never
        // takes its loss.
        for (const int direction : {1, 2}) {
            quorsim::ports::SetBandLoss(SimRat::kLte, kBand, direction, 9, {{18000, 6.0}}, Id());
        }
        Hold(0.0, kPathOffset);
        quorsim::nsft::SetSensitivityDbm(Id(), SimRat::kLte, kBand, 0, c.sensitivityDbm);
        quorsim::nsft::SetSensitivityDbm(Id(), SimRat::kLte, kBand, 1, c.sensitivityDbm + 2.0);
        quorsim::NoiseSigma noise;
        noise.rxLevelDb = kLevelNoiseDb;
        quorsim::rf::SetNoise(noise);
        Use("List Mode Trigger Mode=RX\nSensitivity Tone Count=" + std::to_string(c.tones) +
                "\nNSFT Retry Count By Step=0\n",
            false, true, "",
            "[Bypass Setting]\nBypassCarkitNumber=9\n"
            "[LTE NSFT Test Case_2]\nBAND Indicator=BAND3\nUplink Frequency(100Khz)=17475\n"
            "Downlink Frequency(100Khz)=18425\nSNR Test Bit Map=1\n"
            "SFFT RX Downlink Sensitivity Power (dBm)=-90\nMAX Sensitivity Level (dBm)=-100\n"
            "MIN Sensitivity Level (dBm)=-120\n");
        const int result = RunFramework();
        quorsim::rf::SetNoise({});
        if (c.code == 0) {
            EXPECT_EQ(result, 0) << status_.GetStatusText();
        } else {
            EXPECT_NE(result, 0);
            EXPECT_EQ(status_.GetCode(), c.code);
        }
        const std::vector<S_REPORT_ITEM_T> sens = Rows("PRxSensitivity");
        ASSERT_EQ(sens.size(), 1u);
        // The phone's figure comes in 1/32 dB, the search's levels carry the noise.
        const double rbs = 10 * std::log10(25.0 / 50.0);
        EXPECT_NEAR(sens[0].value, c.sensitivityDbm + rbs + kTrueDb - kKnownDb,
                    1.0 / 32 + 4 * kLevelNoiseDb / 2);
        EXPECT_EQ(sens[0].result, c.code == 0 ? 1 : 0);
        EXPECT_EQ(Rows("PRxSensitivityRSSI").size(), c.version >= 4 ? 1u : 0u);
        EXPECT_TRUE(Rows("DRxSensitivity").empty());
        EXPECT_TRUE(Rows("DRxSensitivityRSSI").empty());
    }
}

// The RSSI step's readings are corrected by each Rx path's cable loss, asked of the instrument
// once per path (main, then diversity). When the instrument cannot answer that loss, the phone's
// reading is no level at the antenna: the run fails with the instrument's cable-loss error, and
// the path's RSSI is never reported as measured, on either path, on a lossy compensated link with
// noise.
TEST_F(LteSfftRunTest, AnRxCableLossThatCannotBeReadFailsTheRssiStepUnreported) {
    struct Case {
        const char* name;
        unsigned int nthRxQuery;
        const char* unreported;
    };
    const Case cases[] = {{"main path", 1, "PRxRSSI"}, {"diversity path", 2, "DRxRSSI"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::ResetBench();
        handle_->ResetTargetInfo();
        SetUpBench();
        quorsim::rf::SetNoise({kNoiseDb, 0.0, 0.0, 0.0});
        Link(3.0, 3.0, 2.5, 2.5);
        Hold(kRouteErrorShift, kPathOffset);
        Use("NSFT Retry Count By Step=0\n", true, true);
        quorsim::journal::Clear();
        quorsim::FailureSpec failure;
        failure.function = "VANTIX_LTE_GetCableLossOffsetByBand_r";
        failure.nthCall = c.nthRxQuery;
        failure.handle = Id();
        quorsim::failures::Inject(failure);
        int result = 0;
        try {
            result = RunFramework();
        } catch (const CQuorErrorStatus& thrown) {
            result = 1;
            status_ = thrown;
        }
        EXPECT_EQ(quorsim::failures::Pending(), 0u) << "the loss was never asked";
        EXPECT_NE(result, 0);
        EXPECT_EQ(status_.GetCode(), 5012) << status_.GetStatusText();
        for (const S_REPORT_ITEM_T& row : Rows(c.unreported)) {
            ADD_FAILURE() << c.unreported << " reported as measured: " << row.value;
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
