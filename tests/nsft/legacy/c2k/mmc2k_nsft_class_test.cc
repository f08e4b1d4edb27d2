// The multi-mode C2K step test on the bench's multi-mode phone: the rows are the truth of what
// the phone sends without a Tx record (the power asked in PA mode 0 from 10 dBm, 1 from -10 dBm,
// 2 below) and of the frames it counts; one power-up serves every case on its channel, the
// instrument's ports follow the cases' bands, and a bypassed carkit is not judged.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <string>

#include "foundation/ports/rf_port_handle_class.h"
#include "handle/flows/c2k_calibration_flows.h"
#include "items/c2k/mmc2k_item_test_support.h"
#include "nsft/legacy/c2k/c2k_nsft_test_support.h"
#include "nsft/legacy/c2k/mmc2k_nsft_class.h"
#include "quorsim/c2k_mm_nsft.h"
#include "quorsim/nsft.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace mmc2k_testing {
// The listing names a link by its name.
inline void PrintTo(const Link& link, std::ostream* os) {
    *os << link.name;
}
}  // namespace mmc2k_testing

namespace {

using c2k_nsft_testing::ExpectEachCallFailsTheRun;
using c2k_nsft_testing::LastErrorCode;
using c2k_nsft_testing::LastErrorDetail;
using c2k_nsft_testing::NameOfParam;
using c2k_nsft_testing::Rows;
using mmc2k_testing::Link;

constexpr Link kMmLinks[] = {{"quiet bench", 0.0, 0.0, 0.0},
                             {"noise on", 0.0, 0.0, 0.05},
                             {"lossy compensated cable", 6.5, 6.5, 0.0}};

double UplinkMHz(uint16_t channel) {
    return 825.0 + 0.030 * channel;
}

class MmC2kNsftTest : public mmc2k_testing::MmC2kItemTest {
  protected:
    void SetUp() override {
        MmC2kItemTest::SetUp();
        driver_testing::g_rows.clear();
        handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
        c2k_nsft_testing::UsePlainC2kTruth(Id());
        for (int path : {0, 1}) {
            quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kC2k, 0, path, -110.0);
        }
        handle_->StartConfig().SetFlag(START_FLAG_C2K_NSFT_TPC, 1);
        handle_->StartConfig().SetFlag(START_FLAG_C2K_NSFT_FER, 1);
    }
    uint32_t Run() {
        CMMC2kNsftClass test(handle_, id_);
        return test.Run();
    }
    // What the phone sends without a Tx record for a power.
    double Sent(double powerDbm, uint16_t channel) const {
        quorsim::TxCommand command;
        command.paMode = powerDbm >= 10.0 ? 0 : powerDbm >= -10.0 ? 1 : 2;
        command.paLevel = command.paMode;
        command.targetDbm = powerDbm;
        return quorsim::rf::AntennaTxDbm(Id(), quorsim::SimRat::kC2k, 0, command,
                                         UplinkMHz(channel));
    }
    size_t Count(const char* function) const { return quorsim::journal::Count(function, Id()); }
    static std::string Cfg(const std::string& common, const std::vector<uint16_t>& channels) {
        // Without a Tx record the phone adds its PA's gain to the power asked and saturates:
        // the window takes it.
        std::string text =
            "[C2K Common]\nC2K_BAND=0x01\n[C2K NSFT Common Settings]\n"
            "Max Power Average High (dBm)=30\n" +
            common;
        for (size_t n = 0; n < channels.size(); ++n) {
            text += "[C2K NSFT Test Case_" + std::to_string(n + 1) +
                    "]\nBand Class=0\nTest Channel=" + std::to_string(channels[n]) + "\n";
        }
        return text;
    }
};

class MmC2kNsftLinkTest : public MmC2kNsftTest, public ::testing::WithParamInterface<Link> {};

TEST_P(MmC2kNsftLinkTest, EachRowIsTheTruthAndOnePowerUpServesTheCasesOfAChannel) {
    UseLink(GetParam());
    UseCfg(Cfg("", {384, 384}));
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << LastErrorDetail();
    EXPECT_EQ(Count("QUOR_MMC2K_NsftPowerUp_r"), 1u);
    EXPECT_EQ(Count("QUOR_MMC2K_NsftEnterTestMode_r"), 1u);
    EXPECT_EQ(Count("QUOR_MMC2K_NsftExitTestMode_r"), 1u);
    const auto maxRows = Rows("MaxPower");
    const auto minRows = Rows("MinPower");
    ASSERT_EQ(maxRows.size(), 2u);
    ASSERT_EQ(minRows.size(), 2u);
    for (size_t n = 0; n < 2; ++n) {
        EXPECT_NEAR(maxRows[n].value, Sent(24.0, 384), 0.02);
        EXPECT_NEAR(minRows[n].value, Sent(-62.0, 384), 0.02);
        EXPECT_EQ(minRows[n].lowerLimit, -68.0);
        EXPECT_EQ(Rows("FER")[n].value, 0.0);
    }
    // The spurious margins as ACLR rows: the specification less the 3 dB margin.
    const auto n1 = Rows("ACLR-N1");
    const auto p2 = Rows("ACLR-P2");
    ASSERT_EQ(n1.size(), 2u);
    EXPECT_NEAR(n1[0].upperLimit, -45.0, 1e-9);
    EXPECT_NEAR(p2[0].upperLimit, -57.0, 1e-9);
    EXPECT_EQ(n1[0].lowerLimit, -100.0);
    EXPECT_TRUE(driver_testing::FailedRows("").empty());
}

INSTANTIATE_TEST_SUITE_P(Links, MmC2kNsftLinkTest, ::testing::ValuesIn(kMmLinks), NameOfParam());

// Each try powers up again; a case on another channel brings the traffic channel there (the
// phone answers nothing on a channel it was not powered up on); the instrument's ports are
// switched once for cases whose band uses the same ports.
TEST_F(MmC2kNsftTest, PowerUpsFollowTriesAndChannelsAndPortsFollowTheBandsPort) {
    // The phone names carkit 1 for every path of band classes 0 and 1.
    quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
    const auto carkit = static_cast<uint8_t>(mmc2k_testing::kCarkit);
    profile.carkitLists[2] = {0, carkit, carkit, carkit, 1, carkit, carkit, carkit};
    quorsim::capability::SetProfile(Id(), profile);
    constexpr size_t kCarkitMapItem = 27;  // the phone reports its carkit map
    quorsim::capability::SetMmrfItem(Id(), kCarkitMapItem, 1);
    handle_->ResetTargetInfo();
    UseCfg(Cfg("", {384, 384}));
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << LastErrorDetail();
    ASSERT_EQ(Run(), 0u) << LastErrorDetail();
    EXPECT_EQ(Count("QUOR_MMC2K_NsftPowerUp_r"), 2u) << "one per try";

    UseCfg(Cfg("", {384, 600, 600}));
    quorsim::journal::Clear();
    driver_testing::g_rows.clear();
    ASSERT_EQ(Run(), 0u) << LastErrorDetail();
    EXPECT_EQ(Count("QUOR_MMC2K_NsftPowerUp_r"), 2u) << "one per channel";
    // Tx, Rx and RxD once each for three cases of band class 0.
    EXPECT_EQ(Count("VANTIX_C2K_SwitchRfPort_r"), 3u);
    EXPECT_EQ(Rows("MaxPower").size(), 3u);
    EXPECT_NEAR(Rows("MaxPower")[1].value, Sent(24.0, 600), 0.02);

    // Band class 1 served by other ports (4, 5, 6): the ports are switched again for its case
    // and back for the band class 0 case after it.
    for (int type : {RF_PORT_TYPE_TX, RF_PORT_TYPE_RX, RF_PORT_TYPE_RXD}) {
        quorsim::ports::SetPort(quorsim::SimRat::kC2k, 1, mmc2k_testing::kCarkit, type, 4 + type);
        quorsim::rf::SetTrueLoss(Id(), 4 + type, type, {{8000, 0.0}});
    }
    UseCfg(
        "[C2K Common]\nC2K_BAND=0x03\n[C2K NSFT Common Settings]\nMax Power Test=N\nMin "
        "Power Test=N\n[C2K NSFT Test Case_1]\nBand Class=0\nTest Channel=384\n[C2K NSFT "
        "Test Case_2]\nBand Class=1\nTest Channel=600\n[C2K NSFT Test Case_3]\nBand "
        "Class=0\nTest Channel=384\n");
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 0u) << LastErrorDetail();
    EXPECT_EQ(Count("VANTIX_C2K_SwitchRfPort_r"), 9u);
    EXPECT_EQ(Count("QUOR_MMC2K_NsftPowerUp_r"), 3u);
}

// The bench makes each family fail; a bypassed carkit lets its case pass unjudged.
TEST_F(MmC2kNsftTest, TheBenchsFailuresFailTheRunUnlessTheCarkitIsBypassed) {
    // The phone's output cannot reach a 30 dBm floor.
    const std::string tooHigh = "Max Power Average Low (dBm)=30\n";
    UseCfg(Cfg(tooHigh, {384}));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(LastErrorCode(), 4000u);
    EXPECT_EQ(driver_testing::FailedRows("MaxPower").size(), 1u);

    // Frames on a forward link 1.5 dB above the sensitivity: 25 of 100 lost.
    for (int path : {0, 1}) {
        quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kC2k, 0, path, -104.0 - 1.5);
    }
    driver_testing::g_rows.clear();
    UseCfg(Cfg("", {384}));
    EXPECT_EQ(Run(), 1u);
    ASSERT_EQ(Rows("FER").size(), 1u);
    EXPECT_NEAR(Rows("FER")[0].value, 25.0, 5e-4);

    // Band class 0 sends through carkit 2 (wired to the same Tx port), which the CFG
    // bypasses: its Tx rows are skipped and the run passes; its Rx paths are judged.
    for (int path : {0, 1}) {
        quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kC2k, 0, path, -110.0);
    }
    quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
    profile.carkitFlag = 1;
    profile.carkitLists[2] = {0, static_cast<uint8_t>(mmc2k_testing::kCarkit),
                              static_cast<uint8_t>(mmc2k_testing::kCarkit), 2};
    quorsim::capability::SetProfile(Id(), profile);
    constexpr size_t kCarkitMapItem = 27;  // the phone reports its carkit map
    quorsim::capability::SetMmrfItem(Id(), kCarkitMapItem, 1);
    quorsim::ports::SetPort(quorsim::SimRat::kC2k, 0, 2, RF_PORT_TYPE_TX, mmc2k_testing::kTxPort);
    handle_->ResetTargetInfo();
    driver_testing::g_rows.clear();
    UseCfg(Cfg(tooHigh, {384}) + "[Bypass Setting]\nBypassCarkitNumber_C2K=2\n");
    EXPECT_EQ(Run(), 0u) << LastErrorDetail();
    EXPECT_TRUE(Rows("MaxPower").empty());
    EXPECT_TRUE(Rows("MinPower").empty());
    ASSERT_EQ(Rows("FER").size(), 1u);
    EXPECT_EQ(Rows("FER")[0].value, 0.0);
}

// The phone's refusals carry their confirm status; no band class to test is 4004, not a pass.
TEST_F(MmC2kNsftTest, RefusalsNameTheCommandAndItsStatusAndNoBandIsNoPass) {
    struct Case {
        const char* what;
        quorsim::MmC2kNsftFaults faults;
        const char* common;
        uint32_t code;
        const char* detail;
    };
    const Case cases[] = {
        {"traffic channel",
         {true, false},
         "",
         4001,
         "QUOR_MMC2K_NsftPowerUp_r (3) (Invalid argument), status=4(TCH fail)"},
        {"RSSI",
         {false, true},
         "RSSI Test=Y\n",
         4011,
         "QUOR_MMC2K_NsftGetRssi_r (3) (Invalid argument), status=1(Common fail)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quorsim::c2k_mm_nsft::SetFaults(Id(), c.faults);
        UseCfg(Cfg(c.common, {384}));
        quorsim::journal::Clear();
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(LastErrorCode(), c.code);
        EXPECT_NE(LastErrorDetail().find(c.detail), std::string::npos) << LastErrorDetail();
        EXPECT_EQ(Count("QUOR_MMC2K_NsftExitTestMode_r"), 1u) << "the phone left test mode";
    }
    quorsim::c2k_mm_nsft::SetFaults(Id(), {});
    UseCfg("[C2K NSFT Test Case_1]\nBand Class=0\nTest Channel=384\n");
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(LastErrorCode(), 4004u);
}

// The instrument steps and the Tx power measurements name the multi-mode test in their log
// lines; a measurement that fails, whatever the instrument said, is the test's failure to
// fetch the uplink (5002), its detail the measurement's qualified name.
TEST_F(MmC2kNsftTest, AFailedTxPowerMeasurementFailsAsTheUplinkFetchOfItsMeasurement) {
    UseCfg(Cfg("", {384}));
    ASSERT_EQ(Run(), 0u) << LastErrorDetail();
    for (const char* line :
         {"CMMC2kNsftClass::TesterPreSettingSyncTest()",
          "CMMC2kNsftClass::TesterTestCaseSettingSyncTest()",
          "CMMC2kNsftClass::TesterChangePower() ", "CMMC2kNsftClass::StartTxMaxPowerTest()",
          "CMMC2kNsftClass::StartTxMinPowerTest()"}) {
        EXPECT_EQ(LinesWith(line), 1u) << line;
    }
    EXPECT_EQ(LinesWith("CC2kNsftClass::"), 0u);
    const struct {
        const char* call;
        const char* detail;
    } cases[] = {
        {"VANTIX_C2K_NSFT_MaxPower_FetchResult_r",
         "QUORCalibrationLibrary::CMMC2kNsftClass::StartTxMaxPowerTest"},
        {"VANTIX_C2K_NSFT_TxPower_Initiate_r",
         "QUORCalibrationLibrary::CMMC2kNsftClass::StartTxMaxPowerTest"},
        {"VANTIX_C2K_NSFT_MinPower_FetchResult_r",
         "QUORCalibrationLibrary::CMMC2kNsftClass::StartTxMinPowerTest"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        driver_testing::g_statuses.clear();
        Fail(c.call);
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(LastErrorCode(), 5002u);
        EXPECT_EQ(driver_testing::g_statuses.back().detail, c.detail);
    }
}

// The cases grouped by the instrument's Tx port take list results in group order; without
// the two-port Rx item they form one group.
TEST_F(MmC2kNsftTest, ListResultsGoToTheCasesInTheirGroupsOrder) {
    UseCfg(Cfg("", {384, 600, 384}));
    CMMC2kNsftClass test(handle_, id_);
    test.ParseNsftConfig();
    ASSERT_EQ(test.TxPortCaseGroups().size(), 1u);
    EXPECT_EQ(test.TxPortCaseGroups().begin()->second, (std::vector<uint32_t>{0, 1, 2}));
    C2kNsftTestResult results[2] = {};
    results[0].ferPct = 1.0;
    results[1].ferPct = 2.0;
    test.CopyListModeResults(results, 2);
    EXPECT_EQ(test.CaseResult(0).ferPct, 1.0);
    EXPECT_EQ(test.CaseResult(1).ferPct, 2.0);
    EXPECT_EQ(test.CaseResult(2).ferPct, 0.0) << "no third result";

    // With the two-port Rx item the key is the Tx port of the case's band (port 1).
    handle_->StartConfig().SetFlag(START_FLAG_C2K_RXD_TWO_PORT, 1);
    CMMC2kNsftClass twoPort(handle_, id_);
    twoPort.ParseNsftConfig();
    ASSERT_EQ(twoPort.TxPortCaseGroups().size(), 1u);
    EXPECT_EQ(twoPort.TxPortCaseGroups().begin()->first, mmc2k_testing::kTxPort);
}

// An ACLR row judges its level against the specification less the margin, and shows -100 dB
// as its floor: a level below that floor fails its row and the case alike (the verdict
// follows the row).
TEST_F(MmC2kNsftTest, AnAclrBelowItsShownFloorFailsItsRowAndTheCase) {
    UseCfg(Cfg("", {384}));
    CMMC2kNsftClass test(handle_, id_);
    test.ParseNsftConfig();
    C2kNsftTestResult result{};
    result.maxPower.maxPowerDbm = 24.0;
    result.maxPower.spurFlag = 1;
    result.maxPower.lowerAlternateDbc = -110.0;
    result.maxPower.lowerAdjacentDbc = -60.0;
    result.maxPower.upperAdjacentDbc = -60.0;
    result.maxPower.upperAlternateDbc = -70.0;
    result.maxPower.rho = 0.99;
    result.maxPower.iqOriginOffsetDb = -30.0;
    result.maxPower.evmRmsPct = 3.0;
    result.minPowerDbm = -62.0;
    test.CopyListModeResults(&result, 1);
    EXPECT_THROW(test.StartCheck(), CQuorErrorStatus);
    const auto n2 = Rows("ACLR-N2");
    ASSERT_EQ(n2.size(), 1u);
    EXPECT_EQ(n2[0].value, -110.0);
    EXPECT_EQ(n2[0].lowerLimit, -100.0);
    EXPECT_EQ(n2[0].result, 0u) << "the row shows the level below its floor";
    // At the floor the row and the case pass.
    result.maxPower.lowerAlternateDbc = -100.0;
    CMMC2kNsftClass atFloor(handle_, id_);
    atFloor.ParseNsftConfig();
    atFloor.CopyListModeResults(&result, 1);
    EXPECT_NO_THROW(atFloor.StartCheck()) << LastErrorDetail();

    // A spur flag of 0 fails the case whatever its rows say.
    result.maxPower.lowerAlternateDbc = -70.0;
    result.maxPower.spurFlag = 0;
    CMMC2kNsftClass flagged(handle_, id_);
    flagged.ParseNsftConfig();
    flagged.CopyListModeResults(&result, 1);
    EXPECT_THROW(flagged.StartCheck(), CQuorErrorStatus);
}

// The run's NSFT step builds the multi-mode test on a multi-mode phone.
TEST_F(MmC2kNsftTest, TheRunsNsftStepRunsTheMultiModeTest) {
    UseCfg(Cfg("", {384}));
    quorsim::journal::Clear();
    EXPECT_EQ(RunC2kNsft(*handle_), 0) << LastErrorCode() << " " << LastErrorDetail();
    EXPECT_EQ(Count("QUOR_MMC2K_NsftPowerUp_r"), 1u);
    EXPECT_EQ(Rows("MaxPower").size(), 1u);
}

// Each phone and instrument call of a passing run, failed on its own, ends it failed.
TEST_F(MmC2kNsftTest, EachCallOfAPassingRunFailedOnItsOwnFailsTheRun) {
    UseCfg(Cfg("RSSI Test=Y\nRSSI Level (dBm)=-80\nRSSI Delta=200\n", {384}));
    // A port the instrument cannot name is switched all the same.
    ExpectEachCallFailsTheRun(Id(), [&] { return Run(); },
                              {"QUOR_GetErrorString", "VANTIX_C2K_GetRfPort_r"});
}

}  // namespace
}  // namespace QUORCalibrationLibrary
