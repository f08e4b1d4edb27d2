// The legacy C2K Rx gain item of RF chip 3 on the bench: the compensations it finds and writes
// to the phone's records 7 and 9 and the calibration-data file, per way of measuring diversity,
// against the phone's Rx chains and the cell powers of the configuration; the limits it holds
// them to; its configuration refusals; and the failures that end it with the receiver off.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "items/base/absurd_readings_test_support.h"
#include "items/c2k/c2k_agc_class.h"
#include "items/c2k/c2k_legacy_item_test_support.h"
#include "quorsim/c2k_rx.h"
#include "sim/sim_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using c2k_legacy_testing::C2kLegacyItemTest;
using mmc2k_testing::Link;

constexpr uint16_t kChannels[3] = {200, 400, 600};    // band class 0 sub-bands
constexpr double kPoints[3] = {-95.0, -85.0, -75.0};  // the default points of LNA modes 0 to 2
constexpr double kInitial = 0.25;
constexpr uint32_t kMain = 0;
constexpr uint32_t kDiversity = 1;

std::string Section(const std::string& name, const std::string& channels = "200,400,600") {
    std::string text = "[" + name + "]\nSubband max uarfcn=" + channels + "\n";
    for (int m = 0; m < 8; ++m) {
        text += "Subband power offset dB, LNA mode " + std::to_string(m) +
                "=0.25,0.25,0.25,0.25,0.25,0.25,0.25,0.25,0.25,0.25,0.25,0.25,0.25,0.25,0.25,"
                "0.25\n";
    }
    return text;
}

class C2kAgc : public C2kLegacyItemTest {
  protected:
    void SetUp() override {
        C2kLegacyItemTest::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_C2K_RXD_CHECK, 1);
        UseCfg(Cfg());
        UseIni(Section("C2K BC0 RX") + Section("C2K BC0 Div RX"));
    }

    static std::string Cfg(const std::string& extra = "") {
        return "[C2K Common]\nC2K_BAND = 0x01\n[C2K RSSI/LNA table]\nBC0_MAX_RX_LOSS = 10\n"
               "BC0_MIN_RX_LOSS = -10\n" +
               extra;
    }

    uint32_t Run() {
        item_ = std::make_unique<CC2kAgcClass>(handle_, id_);
        return item_->RunCalibration(true);
    }

    // The compensation the item must find: the cell power less the phone's raw level of it
    // (through the link) on the path in the LNA mode, from the chain truth.
    double Expected(int path, int lna, uint16_t channel, const Link& link) const {
        const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        const double downlinkMHz = 870.0 + 0.030 * channel;
        const double antenna = kPoints[lna] - link.trueDb + link.configuredDb;
        return kPoints[lna] - quorsim_test::ExpectedChainRxDbm(truth, quorsim::SimRat::kC2k, 0,
                                                               path, lna, antenna, downlinkMHz);
    }

    void ExpectTable(const C2kRxGainTable& table, int path, const Link& link,
                     double tolerance) const {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(table.subbands[k].maxChannel, kChannels[k]);
            for (int m = 0; m < 3; ++m) {
                EXPECT_NEAR(table.subbands[k].compensationDb[m],
                            Expected(path, m, kChannels[k], link), tolerance)
                    << "path " << path << " sub-band " << k << " LNA mode " << m;
            }
            // The modes past LNA_MODE_NUM end at 0, whatever the initial values held.
            for (int m = 3; m < 8; ++m) {
                EXPECT_EQ(table.subbands[k].compensationDb[m], 0.0);
            }
        }
        EXPECT_EQ(table.subbands[3].maxChannel, 0);
    }

    std::unique_ptr<CC2kAgcClass> item_;
};

// Main and diversity at once (RXD Check on, RXD Two Port off): one reading per LNA mode gives
// both paths, on a quiet bench, with noise and through a lossy compensated cable.
TEST_F(C2kAgc, FindsBothPathsCompensationsAgainstTheChainTruthAndWritesThem) {
    for (const Link& link : mmc2k_testing::kLinks) {
        SCOPED_TRACE(link.name);
        UseLink(link);
        ASSERT_EQ(Run(), 0u);
        const double tolerance = link.rxNoiseDb > 0.0 ? 5.0 * link.rxNoiseDb : 1e-9;
        ExpectTable(NvramRecord<C2kRxGainTable>(0, kC2kRxMainRecordType), kMain, link, tolerance);
        ExpectTable(NvramRecord<C2kRxGainTable>(0, kC2kRxDiversityRecordType), kDiversity, link,
                    tolerance);
        TIniFile& data = CalibrationData();
        EXPECT_EQ(data.ReadString("C2K BC0 RX", "Subband max uarfcn", ""),
                  "200,400,600,0,0,0,0,0,0,0,0,0,0,0,0,0");
        const std::string modeOne =
            data.ReadString("C2K BC0 Div RX", "Subband power offset dB, LNA mode 1", "");
        EXPECT_NEAR(std::stod(modeOne), Expected(kDiversity, 1, kChannels[0], link),
                    tolerance + 1e-5);
        EXPECT_FALSE(quorsim::c2k_rx::ReceiverOn(Id()));
    }
    for (const std::string& fields : JournalledFields("QUOR_C2K_ReceiverCtrl_r")) {
        EXPECT_NE(fields.find("path=3"), std::string::npos) << fields;
    }
    // The cell powers are the configured points of LNA modes 0 to 2, in order.
    const std::vector<std::string> powers = JournalledFields("VANTIX_C2K_AGC_ChangeCellPower_r");
    ASSERT_GE(powers.size(), 3u);
    EXPECT_EQ(powers[0], "power=-95.000");
    EXPECT_EQ(powers[2], "power=-75.000");
    // The gain is released once, after the last sub-band.
    size_t releases = 0;
    for (const std::string& fields : JournalledFields("QUOR_C2K_RxAgcSetGain_r")) {
        releases += fields.find("enable=0") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(releases, 3u);  // one per run of the three links
}

// With RXD Two Port the diversity path is measured in a second pass through its own port, after
// the main pass of every band class.
TEST_F(C2kAgc, TheTwoPortWayMeasuresTheDiversityPathInASecondPass) {
    handle_->StartConfig().SetFlag(START_FLAG_C2K_RXD_TWO_PORT, 1);
    UseLink(mmc2k_testing::kLinks[2]);
    ASSERT_EQ(Run(), 0u);
    ExpectTable(NvramRecord<C2kRxGainTable>(0, kC2kRxMainRecordType), kMain,
                mmc2k_testing::kLinks[2], 1e-9);
    ExpectTable(NvramRecord<C2kRxGainTable>(0, kC2kRxDiversityRecordType), kDiversity,
                mmc2k_testing::kLinks[2], 1e-9);
    const std::vector<std::string> controls = JournalledFields("QUOR_C2K_ReceiverCtrl_r");
    ASSERT_EQ(controls.size(), 12u);  // on and off per sub-band, per pass
    for (size_t i = 0; i < controls.size(); ++i) {
        EXPECT_NE(controls[i].find(i < 6 ? "path=1" : "path=2"), std::string::npos) << controls[i];
    }
    EXPECT_FALSE(JournalledFields("VANTIX_C2K_AGC_RXD_ChangeCellPower_r").empty());
    // Each path's record is written under its own step line.
    EXPECT_GE(LinesWith("CC2kAgcClass::WriteNvramDataByBand() 0"), 1u);
    EXPECT_GE(LinesWith("CC2kAgcClass::WriteNvramDataByBand_RxD() 0"), 1u);
    EXPECT_GE(LinesWith("CC2kAgcClass::TesterChangeBand_RxD() 0"), 1u);
    // Each path's sub-band checks are logged with their own form.
    EXPECT_GE(LinesWith("CC2kAgcClass::CheckSubbandCompensation(): band: 0, LNA Mode: "), 1u);
    EXPECT_GE(LinesWith("CC2kAgcClass::CheckSubbandCompensation_RxD(): band: 0, LNA Mode: "), 1u);
}

// Without RXD Check only the main path is measured and only its record is written.
TEST_F(C2kAgc, WithoutRxdCheckOnlyTheMainRecordIsMeasuredAndWritten) {
    handle_->StartConfig().SetFlag(START_FLAG_C2K_RXD_CHECK, 0);
    ASSERT_EQ(Run(), 0u);
    ExpectTable(NvramRecord<C2kRxGainTable>(0, kC2kRxMainRecordType), kMain, mmc2k_testing::kQuiet,
                1e-9);
    EXPECT_EQ(Written(0, kC2kRxDiversityRecordType), 0u);
    EXPECT_FALSE(CalibrationData().SectionExists("C2K BC0 Div RX"));
    for (const std::string& fields : JournalledFields("QUOR_C2K_ReceiverCtrl_r")) {
        EXPECT_NE(fields.find("path=1"), std::string::npos) << fields;
    }
}

// A band class whose list starts with 0 has no sub-band: nothing is measured, the check passes
// and the tables end at zero.
TEST_F(C2kAgc, ABandClassWithoutSubbandsIsNotMeasured) {
    UseIni(Section("C2K BC0 RX", "0,200,400") + Section("C2K BC0 Div RX", "0"));
    ASSERT_EQ(Run(), 0u);
    EXPECT_TRUE(JournalledFields("QUOR_C2K_Rssi_r").empty());
    EXPECT_TRUE(JournalledFields("QUOR_C2K_RxAgcSetGain_r").empty());
    const C2kRxGainTable table = NvramRecord<C2kRxGainTable>(0, kC2kRxMainRecordType);
    EXPECT_EQ(table.subbands[1].maxChannel, 0);
    EXPECT_EQ(table.subbands[1].compensationDb[0], 0.0);
}

// The readings per measurement: the configured count taken into 1 to 20.
TEST_F(C2kAgc, TheRssiCountIsTakenIntoOneToTwenty) {
    for (const auto& [count, read] :
         {std::pair<int, const char*>{0, "count=1"}, {50, "count=20"}, {4, "count=4"}}) {
        SCOPED_TRACE(count);
        quorsim::journal::Clear();
        UseCfg(Cfg("C2K_RSSI_COUNT = " + std::to_string(count) + "\n"));
        ASSERT_EQ(Run(), 0u);
        const std::vector<std::string> readings = JournalledFields("QUOR_C2K_Rssi_r");
        ASSERT_FALSE(readings.empty());
        for (const std::string& fields : readings) {
            EXPECT_NE(fields.find(read), std::string::npos) << fields;
        }
    }
}

// A receiver whose loss lies past the limit fails the measurement (exclusive limits) with the
// path's detail and leaves the receiver off.
TEST_F(C2kAgc, AWeakDiversityReceiverFailsItsLimitAndLeavesTheReceiverOff) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.rx.at({quorsim::SimRat::kC2k, 0, 1}).lossDb = 14.0;  // beyond 10 dB
    quorsim::truth::Set(Id(), truth);
    EXPECT_EQ(Run(), 1u);
    ASSERT_FALSE(driver_testing::g_statuses.empty());
    EXPECT_EQ(DeliveredCodes().back(), 4000u);
    EXPECT_EQ(driver_testing::g_statuses.back().detail, "pathloss(div)");
    EXPECT_EQ(LinesWith("Div Loss:"), 1u);
    EXPECT_FALSE(quorsim::c2k_rx::ReceiverOn(Id()));
}

// A main chain the bench makes absurd: a loss that is no number gives a level that is none, the
// phone's failure (4001 naming the RSSI command; as a loss, a NaN would pass every limit), and
// losses and gains beyond any receiver leave the phone reporting its floor or its ceiling, a
// loss past the limits (4000 "pathloss"). Either way no compensation is written: the phone
// keeps the initial values of the INI, and the receiver is off.
TEST_F(C2kAgc, AbsurdChainsFailTheRunAndThePhoneKeepsItsInitialValues) {
    const quorsim::PhoneTruth original = quorsim::truth::Of(Id());
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        quorsim::PhoneTruth truth = original;
        truth.rx.at({quorsim::SimRat::kC2k, 0, 0}).lossDb = absurd.value;
        quorsim::truth::Set(Id(), truth);
        driver_testing::g_statuses.clear();
        EXPECT_EQ(Run(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        const std::string detail = driver_testing::g_statuses.back().detail;
        if (std::isnan(absurd.value)) {
            EXPECT_EQ(DeliveredCodes().back(), 4001u);
            EXPECT_EQ(detail.rfind("Call:QUOR_C2K_Rssi_r, Reading:", 0), 0u) << detail;
        } else {
            EXPECT_EQ(DeliveredCodes().back(), 4000u);
            EXPECT_EQ(detail, "pathloss");
        }
        for (unsigned int type : {kC2kRxMainRecordType, kC2kRxDiversityRecordType}) {
            const C2kRxGainTable held = NvramRecord<C2kRxGainTable>(0, type);
            for (int k = 0; k < 3; ++k) {
                for (int m = 0; m < 8; ++m) {
                    EXPECT_EQ(held.subbands[k].compensationDb[m], kInitial)
                        << "record " << type << " sub-band " << k << " LNA mode " << m;
                }
            }
        }
        EXPECT_FALSE(quorsim::c2k_rx::ReceiverOn(Id()));
    }
}

// A main path loss past the limit fails the measurement with its own detail, before anything
// is written back, and leaves the receiver off.
TEST_F(C2kAgc, TheMainPathLimitFailsTheRunWithItsDetail) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.rx.at({quorsim::SimRat::kC2k, 0, 0}).lossDb += 8.0;
    quorsim::truth::Set(Id(), truth);
    UseCfg(Cfg("BC0_MAX_RX_LOSS = 6\n"));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(DeliveredCodes().back(), 4000u);
    EXPECT_EQ(driver_testing::g_statuses.back().detail, "pathloss");
    EXPECT_FALSE(quorsim::c2k_rx::ReceiverOn(Id()));
}

// The measurement's loss limits are exclusive: a loss exactly on the largest or the least
// limit fails 4000 "pathloss", one just inside passes. The limits are set on the losses a first
// run on the quiet bench found.
TEST_F(C2kAgc, ALossExactlyOnALimitFails) {
    handle_->StartConfig().SetFlag(START_FLAG_C2K_RXD_CHECK, 0);
    ASSERT_EQ(Run(), 0u);
    const C2kRxGainTable found = item_->Table(0, kMain);
    double least = found.subbands[0].compensationDb[0];
    double largest = least;
    for (int k = 0; k < 3; ++k) {
        for (int m = 0; m < 3; ++m) {
            least = std::min(least, found.subbands[k].compensationDb[m]);
            largest = std::max(largest, found.subbands[k].compensationDb[m]);
        }
    }
    auto limits = [](double min, double max) {
        char text[128];
        std::snprintf(text, sizeof text, "BC0_MIN_RX_LOSS = %.17g\nBC0_MAX_RX_LOSS = %.17g\n", min,
                      max);
        return std::string("[C2K Common]\nC2K_BAND = 0x01\n[C2K RSSI/LNA table]\n") + text;
    };
    const struct {
        const char* what;
        double min;
        double max;
        uint32_t result;
    } cases[] = {
        {"on the largest", least - 1.0, largest, 1},
        {"on the least", least, largest + 1.0, 1},
        {"just inside both", std::nextafter(least, -100.0), std::nextafter(largest, 100.0), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseCfg(limits(c.min, c.max));
        driver_testing::g_statuses.clear();
        EXPECT_EQ(Run(), c.result);
        if (c.result != 0) {
            ASSERT_FALSE(driver_testing::g_statuses.empty());
            EXPECT_EQ(DeliveredCodes().back(), 4000u);
            EXPECT_EQ(driver_testing::g_statuses.back().detail, "pathloss");
        }
    }
}

// A failure that is no error status ends the measurement as the tool's flow failure: 3000
// with the operation's qualified name, logged as "<name>() failed.".
TEST_F(C2kAgc, AFailureThatIsNoStatusIsLoggedAsTheOperationFailed) {
    class BrokenMeasurement : public CC2kAgcClass {
      public:
        using CC2kAgcClass::CC2kAgcClass;

      protected:
        void MeasureMain(uint32_t) override { throw std::runtime_error("broken"); }
    };
    handle_->StartConfig().SetFlag(START_FLAG_C2K_RXD_CHECK, 0);
    BrokenMeasurement item(handle_, id_);
    EXPECT_EQ(item.RunCalibration(true), 1u);
    const std::string name = "QUORCalibrationLibrary::CC2kAgcClass::StartLnaCalibration_Main";
    EXPECT_EQ(item.ErrorStatus().GetCode(), 3000);
    EXPECT_EQ(item.ErrorStatus().GetDetail(), name);
    EXPECT_EQ(LinesWith(name + "() failed."), 1u);
}

// An injected failure of any phone or instrument call ends the run with a failure status (a
// phone command's 4001) and the receiver off.
TEST_F(C2kAgc, AFailedCallEndsTheRunWithTheReceiverOff) {
    const struct {
        const char* function;
        unsigned int nth;
    } calls[] = {
        {"QUOR_C2K_WriteNvram_r", 2},
        {"QUOR_C2K_CalInitNvram_r", 1},
        {"QUOR_C2K_ReceiverCtrl_r", 3},
        {"QUOR_C2K_RxAgcSetGain_r", 5},
        {"QUOR_C2K_RxAgcSetGain_r", 10},
        {"QUOR_C2K_EnableRxTxSpy_r", 7},
        {"QUOR_C2K_Rssi_r", 8},
        {"QUOR_C2K_WriteNvram_r", 4},
        {"VANTIX_C2K_AGC_PreSetting_r", 1},
        {"VANTIX_C2K_AGC_ChangeCellBand_r", 1},
        {"VANTIX_C2K_AGC_ChangeChannel_r", 2},
        {"VANTIX_C2K_AGC_ChangeCellPower_r", 6},
        {"VANTIX_C2K_SwitchRfPort_r", 1},
        {"VANTIX_C2K_ConfigCableLoss_r", 1},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(std::string(call.function) + " #" + std::to_string(call.nth));
        quorsim::failures::Clear();
        driver_testing::g_statuses.clear();
        Fail(call.function, call.nth);
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(quorsim::failures::Pending(), 0u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_NE(DeliveredCodes().back(), 0u);
        if (std::string(call.function).rfind("QUOR_C2K_", 0) == 0) {
            EXPECT_EQ(DeliveredCodes().back(), 4001u);
        }
        EXPECT_FALSE(quorsim::c2k_rx::ReceiverOn(Id()));
    }
}

// LNA_MODE_NUM beyond the eight modes the tables hold is refused before anything is measured.
TEST_F(C2kAgc, NineLnaModesAreRefused) {
    UseCfg(Cfg("LNA_MODE_NUM = 9\n"));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(DeliveredCodes().back(), 1002u);
    EXPECT_NE(driver_testing::g_statuses.back().detail.find("Keyword:LNA_MODE_NUM, value:9"),
              std::string::npos);
    EXPECT_TRUE(JournalledFields("QUOR_C2K_Rssi_r").empty());
}

// A factory's rework: calibrated once on a lossy compensated cable with noise on, the phone
// holds its tables; a second calibration of it finds the same compensations from the truth,
// not ones its held tables shift.
TEST_F(C2kAgc, ASecondCalibrationOfACalibratedPhoneLandsOnTheTruthAgain) {
    const Link link{"lossy compensated cable, noise on", 6.5, 6.5, 0.05};
    UseLink(link);
    for (const char* run : {"first calibration", "rework"}) {
        SCOPED_TRACE(run);
        ASSERT_EQ(Run(), 0u) << item_->ErrorStatus().GetDetail();
        ExpectTable(NvramRecord<C2kRxGainTable>(0, kC2kRxMainRecordType), kMain, link, 0.25);
        ExpectTable(NvramRecord<C2kRxGainTable>(0, kC2kRxDiversityRecordType), kDiversity, link,
                    0.25);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
