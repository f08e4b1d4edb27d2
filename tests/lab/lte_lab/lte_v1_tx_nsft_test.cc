// One sweep point of the LTE V1 lab items measured on the bench: the tester's preset, the
// phone's Tx sequence, the fetch and the Tx cable-loss correction. Every expected figure comes
// from the bench's truth set here (each band's PA gain error, the cable's true loss against its
// compensation, the noise) and the points' own requests, never from what the library read.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "items/base/lte/lte_nsft_interface.h"
#include "items/base/lte/lte_test_support.h"
#include "lab/lte_lab/lte_v1_tx_nsft.h"
#include "nsft/lte/lte_nsft_bench_link.h"
#include "quorsim/control.h"
#include "quorsim/lte_nsft_settings.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_nsft_bench::Link;
using lte_v1_lab::LteEtTxTestRecord;

// The sweep's owner as far as one point needs it: the LTE tables and the checked calls.
class V1Point : public ILteNsftInterface {
  public:
    using ILteNsftInterface::ILteNsftInterface;
    const char* GetClassName() const override { return "V1Point"; }
    void StartTest() override {}
    void ParseNsftConfig() override {}
    void StartCheck() override {}
};

struct BandRow {
    uint8_t index;
    uint16_t band;
    bool fdd;
    uint32_t ulLowKhz, ulHighKhz, dlLowKhz, dlHighKhz;
    uint16_t ul;  // the point's uplink, 100 kHz
    double gainErrorDb;
};
constexpr BandRow kBands[] = {
    {0, 1, true, 1920000, 1980000, 2110000, 2170000, 19500, 0.7},
    {2, 3, true, 1710000, 1785000, 1805000, 1880000, 17475, -1.3},
    {39, 40, false, 2300000, 2400000, 2300000, 2400000, 23500, 0.4},
};
constexpr float kStepsDbm[] = {20.0f, 10.0f, 0.0f};
constexpr uint8_t kRbIndex10Mhz = 3;  // 10 MHz, 50 RBs
constexpr int kCarkit = 14;
constexpr size_t kSignalPathItem = 19;  // the phone's capability item for signal paths

class LteV1TxNsftTest : public lte_testing::LtePhoneTest {
  protected:
    void SetUp() override {
        LtePhoneTest::SetUp();
        SetGeneration(3);
        for (const BandRow& b : kBands) {
            PutU16(2u * b.index, b.band);
        }
        SetItem(kSignalPathItem, 1);
        lte_nsft_bench::SetFlatTruth(Id(), kBands);
        SetLink(Link{});
        quorsim::journal::Clear();
    }

    void SetLink(const Link& link) {
        link_ = link;
        lte_nsft_bench::SetLink(Id(), link, kBands);
    }

    // What the phone sends and the compensated tester reads: the request plus the PA's gain
    // error, less what the Tx cable loses beyond its compensation.
    double ExpectedDbm(const BandRow& b, double requestDbm) const {
        return requestDbm + b.gainErrorDb - (link_.tx.trueDb - link_.tx.compensatedDb);
    }

    // Measures the point of band b at the RB index as the sweep does: ports and cable loss for
    // the band, the preset, the point's lists, the measurement. The status code it ends with.
    int32_t Measure(const BandRow& b, LteNsftTxResultRecord& result, int32_t startFailure = 4001,
                    std::string* detail = nullptr) {
        try {
            V1Point item(handle_, id_);
            LteV1TxNsft tx(item, item, "CLteEtDelaySearchV1Class", startFailure);
            tx.SetSettings(settings_);
            CRfPortHandleClass ports(id_, RAT_INDEX_LTE,
                                     &static_cast<ICommonInterface&>(item).ErrorStatus());
            ports.SwitchTxPortAndConfigCableLoss(b.index, kCarkit, 0, 1);
            ports.SwitchRxPortAndConfigCableLoss(b.index, kCarkit, 0, 1, false);
            const lte_v1_lab::RbIndexRow row = *lte_v1_lab::RbIndexOf(kRbIndex10Mhz);
            LteEtTxTestRecord record = lte_v1_lab::MakeTxTestRecord(
                1, static_cast<uint8_t>(b.band - 1), b.fdd, b.ul, 3, 0.0f, row.bandwidth, 0);
            for (size_t k = 0; k < 3; ++k) {
                record.powerDbm[k] = kStepsDbm[k];
                record.rbCount[k] = row.rbCount;
            }
            LteV1TxNsftBuffers buffers;
            tx.BuildTxStepList(record, kRbIndex10Mhz, *buffers.request, *buffers.plan);
            tx.TesterPresettngSyncTest(row.bandwidth, b.fdd, !b.fdd);
            tx.MeasureTxNsft(*buffers.request, *buffers.plan, *buffers.results);
            result = buffers.results->records[0];
        } catch (const CQuorErrorStatus& e) {
            if (detail != nullptr) {
                *detail = e.GetDetail();
            }
            return e.GetCode();
        }
        return 0;
    }

    void ExpectTruth(const BandRow& b, const LteNsftTxResultRecord& r, double tolerance) {
        ASSERT_EQ(r.stepCount, 3u);
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(r.powerDbm[k], ExpectedDbm(b, kStepsDbm[k]), tolerance) << "step " << k;
            // Far below the PA's knee: the bench's E-UTRA ACLR on both sides.
            EXPECT_NEAR(r.aclr[k].aclrDb[0], -38.0, tolerance) << "step " << k;
            EXPECT_NEAR(r.aclr[k].aclrDb[1], -38.0, tolerance) << "step " << k;
        }
    }

    // The journalled fields of every call of `function`, in order.
    std::vector<std::string> FieldsOf(const char* function) const {
        std::vector<std::string> fields;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == function) {
                fields.push_back(entry.fields);
            }
        }
        return fields;
    }

    size_t Lines(const std::string& part) const {
        size_t n = 0;
        for (const std::string& line : mmrf_testing::g_lines) {
            n += line.find(part) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    Link link_;
    LteV1TxNsftSettings settings_;
};

// With and without the phone's signal-path request, on FDD and TDD bands, through noise of
// 0.05 dB (within four sigma).
TEST_F(LteV1TxNsftTest, EachBandsPointReadsThePowersThePhoneSent) {
    for (const uint32_t signalPath : {1u, 0u}) {
        for (const BandRow& b : kBands) {
            SCOPED_TRACE(testing::Message() << "band " << b.band << " signal path " << signalPath);
            SetItem(kSignalPathItem, signalPath);
            lte_nsft_bench::SetPowerNoise(0.05);
            quorsim::journal::Clear();
            LteNsftTxResultRecord r{};
            ASSERT_EQ(Measure(b, r), 0);
            ExpectTruth(b, r, 0.2);
            EXPECT_EQ(Sent("QUOR_ERf_Start_TxNsftWithSignalPath_r"), signalPath);
            EXPECT_EQ(Sent("QUOR_ERf_Start_TxNsft_r"), 1u - signalPath);
            EXPECT_EQ(Sent("QUOR_ERf_StopTestMode_r"), 1u);
            // One list of one item: one cable-loss lookup; the phone given 10 s for its steps.
            EXPECT_EQ(Sent("VANTIX_LTE_GetCableLossOffset_r"), 1u);
            const auto starts = FieldsOf(signalPath ? "QUOR_ERf_Start_TxNsftWithSignalPath_r"
                                                    : "QUOR_ERf_Start_TxNsft_r");
            ASSERT_EQ(starts.size(), 1u);
            EXPECT_NE(starts[0].find("timeout=10000 "), std::string::npos) << starts[0];
        }
    }
}

// A lossy cable: compensated in full, the powers are the truth; compensated for 1.5 dB less
// than it loses, they read low by that much.
TEST_F(LteV1TxNsftTest, ALossyCableReadsByWhatItsCompensationLeavesOut) {
    const Link links[] = {{{6.0, 6.0}, {2.5, 2.5}, {1.5, 1.5}},
                          {{4.5, 3.0}, {2.5, 2.5}, {1.5, 1.5}}};
    for (const Link& link : links) {
        SCOPED_TRACE(link.tx.compensatedDb);
        SetLink(link);
        for (const BandRow& b : {kBands[1], kBands[2]}) {
            LteNsftTxResultRecord r{};
            ASSERT_EQ(Measure(b, r), 0) << b.band;
            ExpectTruth(b, r, 1.0 / 64);
        }
    }
    EXPECT_GE(Lines("NSFT TX power cable loss offset (3.0"), 1u);
}

// Two failed starts and a good third: two error lines, two retry lines, a stop after each and
// one at the end, and the point measures normally.
TEST_F(LteV1TxNsftTest, AStartThatFailsTwiceIsRetriedAndTheThirdMeasures) {
    quorsim::FailureSpec spec;
    spec.function = "QUOR_ERf_Start_TxNsftWithSignalPath_r";
    spec.times = 2;
    quorsim::failures::Inject(spec);
    LteNsftTxResultRecord r{};
    ASSERT_EQ(Measure(kBands[0], r), 0);
    ExpectTruth(kBands[0], r, 1.0 / 64);
    EXPECT_EQ(Sent("QUOR_ERf_Start_TxNsftWithSignalPath_r"), 3u);
    EXPECT_EQ(Lines("Retry <QUOR_ERf_Start_TxNsftWithSignalPath_r>"), 2u);
    EXPECT_EQ(Lines("Status Code => 1: CELL_NOT_EXIST, 2: DL_SYNC_ERROR, 3: MIB_DECODE_ERROR"), 2u);
    EXPECT_EQ(Sent("QUOR_ERf_StopTestMode_r"), 3u);
}

// The bench's downlink too weak for the phone to sync: status 2 on all three tries ends the
// point with the owner's start failure (4001 for the ET search, 4005 for the DPD search), the
// test mode stopped after each try and at the end, nothing fetched.
TEST_F(LteV1TxNsftTest, APhoneThatCannotSyncEndsThePointWithItsOwnersCode) {
    for (const int32_t code : {4001, 4005}) {
        SCOPED_TRACE(code);
        settings_.downlinkSyncPowerDbm = -140.0;
        quorsim::journal::Clear();
        mmrf_testing::g_lines.clear();
        LteNsftTxResultRecord r{};
        std::string detail;
        EXPECT_EQ(Measure(kBands[0], r, code, &detail), code);
        // The detail names the command and the phone's status word.
        EXPECT_NE(detail.find("QUOR_ERf_Start_TxNsftWithSignalPath_r"), std::string::npos)
            << detail;
        EXPECT_NE(detail.find("ReturnCode:2"), std::string::npos) << detail;
        EXPECT_EQ(Sent("QUOR_ERf_Start_TxNsftWithSignalPath_r"), 3u);
        EXPECT_EQ(Lines("Status Code(2)"), 3u);
        EXPECT_EQ(Lines("Retry <QUOR_ERf_Start_TxNsftWithSignalPath_r>"), 3u);
        EXPECT_EQ(Sent("QUOR_ERf_StopTestMode_r"), 4u);
        EXPECT_EQ(Sent("VANTIX_LTE_NSFT_TxMeasure_FetchResult_r"), 0u);
    }
}

// Every phone and instrument call of a point failed on its own ends it with a failure: the
// preset with 5001, a start failing on all tries with 4001, the tester's configuration, fetch
// and cable-loss offset with the instrument's error; never a point that reads as measured.
TEST_F(LteV1TxNsftTest, EachCallOfAPointFailedOnItsOwnFailsThePoint) {
    LteNsftTxResultRecord good{};
    ASSERT_EQ(Measure(kBands[1], good), 0);
    // The point's own calls; the port switching before it belongs to the sweep.
    const auto calls = testing_support::FirstCalls(
        {"VANTIX_LTE_NSFT_PreSetting_r", "VANTIX_LTE_NSFT_TxMeasure_Config_r",
         "QUOR_ERf_Start_TxNsftWithSignalPath_r", "VANTIX_LTE_NSFT_TxMeasure_FetchResult_r",
         "VANTIX_LTE_GetCableLossOffset_r"});
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.times = 0;
    sweep.reset = [&] { quorsim::journal::Clear(); };
    sweep.expectFailed = testing_support::ExpectCodes(
        {{"VANTIX_LTE_NSFT_PreSetting_r", 5001}, {"QUOR_ERf_Start_TxNsftWithSignalPath_r", 4001}},
        [&] {
            LteNsftTxResultRecord r{};
            return Measure(kBands[1], r);
        });
    testing_support::ExpectEachCallFails(calls, sweep);
}

// The temperature log samples the phone once when the CFG switches it on, never otherwise.
TEST_F(LteV1TxNsftTest, TheTemperatureIsSampledOnlyWhenTheCfgAsksForIt) {
    const std::pair<const char*, size_t> rows[] = {{"", 0},
                                                   {"[tweaks]\nLTE Temperature Log=0\n", 0},
                                                   {"[tweaks]\nLTE Temperature Log=1\n", 1}};
    for (const auto& [cfg, samples] : rows) {
        SCOPED_TRACE(cfg);
        UseCfg(cfg);
        quorsim::journal::Clear();
        V1Point item(handle_, id_);
        LteV1TxNsft tx(item, item, "CLteEtDelaySearchV1Class", 4001);
        tx.LogLteTemperature();
        EXPECT_EQ(Sent("QUOR_ERf_GetRfTemperature_r"), samples);
    }
}

// A bandwidth index past the table is logged and thrown as the plain -1; bands past 44 allow
// none.
TEST_F(LteV1TxNsftTest, ABandwidthPastTheTableIsThrownAsMinusOne) {
    V1Point item(handle_, id_);
    const LteV1TxNsft tx(item, item, "CLteEtDelaySearchV1Class", 4001);
    EXPECT_TRUE(tx.IsBandwidthSupported(1, 0));    // band 2 at 1.4 MHz
    EXPECT_FALSE(tx.IsBandwidthSupported(0, 0));   // band 1 at 1.4 MHz
    EXPECT_FALSE(tx.IsBandwidthSupported(70, 5));  // band 71: no row
    try {
        tx.IsBandwidthSupported(0, 6);
        ADD_FAILURE() << "no throw";
    } catch (int code) {
        EXPECT_EQ(code, -1);
    }
    EXPECT_EQ(Lines("Query BW support table fail..."), 1u);
}

// The timing of the Tx test: from the tester's specific settings unless the CFG asks for its
// own (its per-bandwidth widths defaulting to its duplex mode's width); the tester's list mode
// only from the tester. A tester that cannot give its settings fails the read.
TEST_F(LteV1TxNsftTest, TheTxTimingComesFromTheTesterUnlessTheCfgGivesItsOwn) {
    quorsim::LteNsftInstrumentSettings tester;
    tester.fddStepWidthMs[0] = 7;
    tester.fddStepWidthMs[1] = 8;
    tester.fddStepWidthMs[4] = 9;
    tester.tddStepWidthMs[2] = 11;
    tester.fddToTddSwitchMs = 21;
    tester.tddBandSwitchMs = 25;
    tester.fddDownlinkSyncMs = 300;
    tester.tddDownlinkSyncMs = 400;
    tester.listMode = 0;
    quorsim::nsft::SetLteInstrumentSettings(Id(), tester);
    UseCfg(
        "[LTE NSFT Common Settings]\nRX Measurement BandWidth(RB)=50\nLTE_FHC_PHY_CELL_ID=7\n"
        "Downlink Sync Power (dBm)=-60.5\n");
    {
        V1Point item(handle_, id_);
        LteV1TxNsft tx(item, item, "CLteNsftDpdClass", 4005);
        const LteV1CommonSettings common = tx.ReadCommonSettings();
        EXPECT_EQ(common.rxMeasurementBandwidth, 3);  // 50 RBs: 10 MHz
        EXPECT_FALSE(common.userInstrumentConfig);
        EXPECT_FALSE(common.instrumentListMode);
        EXPECT_EQ(common.tx.phyCellId, 7);
        EXPECT_DOUBLE_EQ(common.tx.downlinkSyncPowerDbm, -60.5);
        EXPECT_EQ(common.tx.stepWidths.fdd, (std::array<uint8_t, 6>{7, 8, 8, 2, 2, 9}));
        EXPECT_EQ(common.tx.stepWidths.tdd, (std::array<uint8_t, 6>{10, 10, 10, 11, 10, 10}));
        EXPECT_EQ(common.tx.switchTimes, (std::array<uint8_t, 5>{21, 2, 5, 10, 25}));
        EXPECT_EQ(common.tx.fddSyncMs, 300);
        EXPECT_EQ(common.tx.tddSyncMs, 400);
    }
    UseCfg(
        "[LTE NSFT Common Settings]\nUSE_USER_INSTRUMENT_CONFIG=1\n"
        "LTE_NSFT_FDD_TX_STEP_WIDTH=4\nLTE_NSFT_FDD_TX_STEP_WIDTH_20MB=6\n"
        "LTE_NSFT_TDD_TX_STEP_WIDTH_1.4MB=12\nLTE_NSFT_TDD_BAND_SWITCH_TIME=33\n"
        "LTE_NSFT_FDD_DOWNLINK_SYNC_TIME=123\n");
    {
        quorsim::journal::Clear();
        V1Point item(handle_, id_);
        LteV1TxNsft tx(item, item, "CLteNsftDpdClass", 4005);
        const LteV1CommonSettings common = tx.ReadCommonSettings();
        EXPECT_TRUE(common.userInstrumentConfig);
        EXPECT_EQ(common.rxMeasurementBandwidth, 2);  // the default 25 RBs
        EXPECT_EQ(common.tx.stepWidths.fdd, (std::array<uint8_t, 6>{4, 4, 4, 4, 4, 6}));
        EXPECT_EQ(common.tx.stepWidths.tdd, (std::array<uint8_t, 6>{12, 5, 5, 5, 5, 5}));
        EXPECT_EQ(common.tx.switchTimes, (std::array<uint8_t, 5>{2, 2, 5, 2, 33}));
        EXPECT_EQ(common.tx.fddSyncMs, 123);
        EXPECT_EQ(common.tx.tddSyncMs, 350);
        EXPECT_EQ(Sent("VANTIX_LTE_GET_SpecificSettings_r"), 0u);
    }
    UseCfg("");
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_LTE_GET_SpecificSettings_r";
    spec.errorText = "settings lost";
    spec.errorCode = 5207;
    quorsim::failures::Inject(spec);
    V1Point item(handle_, id_);
    LteV1TxNsft tx(item, item, "CLteNsftDpdClass", 4005);
    try {
        tx.ReadCommonSettings();
        ADD_FAILURE() << "no throw";
    } catch (const CQuorErrorStatus& e) {
        // The instrument's own error, as its record gives it.
        EXPECT_EQ(e.GetCode(), 5207);
        EXPECT_NE(std::string(e.GetStatusText()).find("settings lost"), std::string::npos)
            << e.GetStatusText();
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
