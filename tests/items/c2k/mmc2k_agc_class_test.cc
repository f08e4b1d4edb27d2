// The multi-mode C2K Rx gain item on the bench: the losses it finds and writes to the phone
// and the calibration-data file, per path, power mode, LNA mode and sub-band, against the
// phone's Rx chains and the cell power of the configuration; its configuration and INI
// refusals; the calibration-data slots' round trip; and the failures that end it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/c2k/mmc2k_agc_class.h"
#include "items/c2k/mmc2k_item_test_support.h"
#include "sim/sim_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using mmc2k_testing::Link;
using mmc2k_testing::MmC2kItemTest;

constexpr uint16_t kChannels[3] = {200, 400, 600};  // band class 0 sub-bands
constexpr double kInitialLoss = 0.25;
constexpr size_t kFirstFieldWord = 0;
constexpr size_t kDiversityPathWord = 3;
constexpr const char* kPathSections[3] = {"C2K BC0 RX", "C2K BC0 RX DIV", "C2K BC0 RX SECOND"};

std::string Repeated(const std::string& value, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i == 0 ? "" : ",") + value;
    }
    return text;
}

// One section of initial values: the sub-band list, temperatures and the 64 loss lists.
std::string Section(const std::string& name, const std::string& channels = "200,400,600",
                    const std::string& temperatures = "-20,0,10,25,40,55,70,85") {
    std::string text = "[" + name + "]\nSubband max uarfcn=" + channels +
                       "\nTemperature celsius=" + temperatures + "\n";
    for (int t = 0; t < 8; ++t) {
        for (int l = 0; l < 8; ++l) {
            text += "Temperature " + std::to_string(t) + " RX loss mode" + std::to_string(l) + "=" +
                    Repeated("0.25", 16) + "\n";
        }
    }
    return text;
}

std::string InitialValues() {
    std::string text;
    for (const char* path : kPathSections) {
        text +=
            Section(std::string(path) + " High Power") + Section(std::string(path) + " Low Power");
    }
    return text;
}

class MmC2kAgc : public MmC2kItemTest {
  protected:
    void SetUp() override {
        MmC2kItemTest::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_C2K_RXD_CHECK, 1);
        UseCfg(kCfg);
        UseIni(InitialValues());
    }

    uint32_t Run() {
        item_ = std::make_unique<CMMC2kAgcClass>(handle_, id_);
        return item_->RunCalibration(true);
    }

    // The loss the item must find: the phone's raw level of the cell at point P (through the
    // link) less P, from the chain truth of the path and the power mode's offset.
    double ExpectedLoss(int path, int mode, double pointDbm, uint16_t channel,
                        const Link& link) const {
        const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        const double downlinkMHz = 870.0 + 0.030 * channel;
        const double antenna = pointDbm - link.trueDb + link.configuredDb;
        const double raw = quorsim_test::ExpectedChainRxDbm(truth, quorsim::SimRat::kC2k, 0, path,
                                                            lnaState_, antenna, downlinkMHz);
        return raw + (mode == 1 ? truth.c2kRx.lowPowerOffsetDb[0][path] : 0.0) - pointDbm;
    }
    // The calibration point the phone reports of an LNA mode.
    double PhonePoint(int path, int mode, int lna) const {
        const MmC2kRxLnaConfigBlock block = quorsim::c2k_rx::LnaConfig(Id(), 0);
        return mode == 0 ? block.points[path].hpmPoint[lna] : block.points[path].lpmPoint[lna];
    }

    static constexpr const char* kCfg = "[C2K Common]\nC2K_BAND = 0x01\n";
    std::unique_ptr<CMMC2kAgcClass> item_;
    mutable int lnaState_ = 0;
};

TEST_F(MmC2kAgc, FindsEveryPathsLossAgainstTheChainTruthAndWritesIt) {
    for (const Link& link : mmc2k_testing::kLinks) {
        SCOPED_TRACE(link.name);
        UseLink(link);
        ASSERT_EQ(Run(), 0u);
        const double tolerance = link.rxNoiseDb > 0.0 ? 5.0 * link.rxNoiseDb : 1e-9;
        TIniFile& data = CalibrationData();
        for (int path = 0; path < 3; ++path) {
            const MmC2kRxCalibrationData record = quorsim::c2k_rx::Record(Id(), 0, path);
            EXPECT_EQ(record.channel[2], kChannels[2]);
            EXPECT_EQ(record.channel[3], kMmC2kNoChannel);
            EXPECT_EQ(record.temperatureC[3], 25);
            for (int mode = 0; mode < 2; ++mode) {
                for (int lna = 0; lna < 6; ++lna) {
                    lnaState_ = lna;
                    for (int k = 0; k < 3; ++k) {
                        const double expected = ExpectedLoss(
                            path, mode, PhonePoint(path, mode, lna), kChannels[k], link);
                        for (int t = 0; t < 8; ++t) {
                            EXPECT_NEAR(record.loss[mode][lna][t][k], expected, tolerance)
                                << "path " << path << " mode " << mode << " lna " << lna << " t "
                                << t << " sub-band " << k;
                        }
                    }
                }
                // LNA modes the phone does not have keep their initial values.
                EXPECT_EQ(record.loss[mode][6][4][0], kInitialLoss);
                const std::string section =
                    std::string(kPathSections[path]) + (mode == 0 ? " High Power" : " Low Power");
                lnaState_ = 2;
                const double fileValue = std::stod(
                    data.ReadString(section.c_str(), "Temperature 4 RX loss mode2", "nan"));
                EXPECT_NEAR(fileValue,
                            ExpectedLoss(path, mode, PhonePoint(path, mode, 2), kChannels[0], link),
                            tolerance + 1e-5);
                EXPECT_EQ(data.ReadString(section.c_str(), "Subband max uarfcn", ""),
                          "200,400,600," + Repeated("65535", 13));
            }
        }
        // The initial values went to the phone and the driver started again before measuring.
        EXPECT_GE(quorsim::c2k_rx::RfDriverInits(Id()), 1);
        EXPECT_FALSE(quorsim::c2k_rx::ReceiverOn(Id()));
    }
}

TEST_F(MmC2kAgc, WithoutRxdCheckOnlyTheMainPathIsMeasured) {
    handle_->StartConfig().SetFlag(START_FLAG_C2K_RXD_CHECK, 0);
    ASSERT_EQ(Run(), 0u);
    for (const std::string& fields : JournalledFields("QUOR_MMC2K_Rssi_r")) {
        EXPECT_NE(fields.find("mask=1"), std::string::npos) << fields;
    }
    // The diversity records still carry their initial values to the phone.
    EXPECT_EQ(quorsim::c2k_rx::Record(Id(), 0, 1).loss[0][0][4][0], kInitialLoss);
    EXPECT_NEAR(quorsim::c2k_rx::Record(Id(), 0, 0).loss[0][0][4][0],
                ExpectedLoss(0, 0, PhonePoint(0, 0, 0), kChannels[0], mmc2k_testing::kQuiet), 1e-9);
}

TEST_F(MmC2kAgc, AWeakReceiverFailsTheLimitAndLeavesTheReceiverOff) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.rx.at({quorsim::SimRat::kC2k, 0, 1}).lossDb = 14.0;  // diversity: beyond -10 dB
    quorsim::truth::Set(Id(), truth);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(DeliveredCodes().back(), 4000u);
    EXPECT_EQ(driver_testing::g_statuses.back().detail, "pathloss(div)");
    EXPECT_FALSE(quorsim::c2k_rx::ReceiverOn(Id()));
}

// Each path reads its own limits: the diversity path's wider lower limit lets the weak receiver
// pass, the main path's does not.
TEST_F(MmC2kAgc, EachPathReadsItsOwnLossLimits) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.rx.at({quorsim::SimRat::kC2k, 0, 1}).lossDb = 14.0;
    quorsim::truth::Set(Id(), truth);
    const struct {
        const char* table;
        uint32_t failures;
    } cases[] = {
        {"BC0_MIN_RX_LOSS=-20\nBC0_MIN_RX_LOSS_LOWPOWER=-20\n"
         "BC0_SECOND_MIN_RX_LOSS=-20\nBC0_SECOND_MIN_RX_LOSS_LOWPOWER=-20\n",
         1u},
        {"BC0_DIV_MIN_RX_LOSS=-20\nBC0_DIV_MIN_RX_LOSS_LOWPOWER=-20\n", 0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        driver_testing::g_statuses.clear();
        UseCfg(std::string(kCfg) + "[C2K RSSI/LNA table]\n" + c.table);
        EXPECT_EQ(Run(), c.failures);
    }
    // The main path's checks and the diversity path's, which name their path.
    EXPECT_GE(LinesWith("CMMC2kAgcClass::CheckSubbandCompensation(): band: 0, tempIdx: "), 1u);
    EXPECT_GE(LinesWith("CMMC2kAgcClass::CheckSubbandCompensation_RxD(): path: 1, band: 0, "), 1u);
}

// A limits list gives one limit per sub-band: one number serves all sixteen, two numbers only
// sub-bands 0 and 1, the others keeping 0, so the third sub-band's loss fails its limits of 0.
TEST_F(MmC2kAgc, ALimitsListOfTwoNumbersLeavesTheLaterSubbandsAtZero) {
    handle_->StartConfig().SetFlag(START_FLAG_C2K_RXD_CHECK, 0);
    const struct {
        const char* limits;
        uint32_t result;
    } cases[] = {
        {"BC0_MAX_RX_LOSS=1000\nBC0_MIN_RX_LOSS=-1000\n", 0u},
        {"BC0_MAX_RX_LOSS=1000,1000,1000\nBC0_MIN_RX_LOSS=-1000,-1000,-1000\n", 0u},
        {"BC0_MAX_RX_LOSS=1000,1000\nBC0_MIN_RX_LOSS=-1000,-1000\n", 1u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limits);
        driver_testing::g_statuses.clear();
        driver_testing::g_lines.clear();
        UseCfg(std::string(kCfg) + "[C2K RSSI/LNA table]\n" + c.limits);
        EXPECT_EQ(Run(), c.result);
        if (c.result != 0) {
            EXPECT_EQ(DeliveredCodes().back(), 4000u);
            EXPECT_EQ(driver_testing::g_statuses.back().detail, "pathloss(main)");
        }
    }
}

// The off that follows a failed limit fails too: the limit failure stays the run's.
TEST_F(MmC2kAgc, AFailingOffAfterAFailedLimitKeepsTheLimitFailure) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.rx.at({quorsim::SimRat::kC2k, 0, 1}).lossDb = 14.0;
    quorsim::truth::Set(Id(), truth);
    ASSERT_EQ(Run(), 1u);
    const size_t controls = JournalledFields("QUOR_MMC2K_RxControl_r").size();
    ASSERT_GE(controls, 2u);
    driver_testing::g_statuses.clear();
    Fail("QUOR_MMC2K_RxControl_r", static_cast<unsigned int>(controls));  // the last: the off
    EXPECT_EQ(Run(), 1u);
    ASSERT_FALSE(driver_testing::g_statuses.empty());
    EXPECT_EQ(DeliveredCodes().back(), 4000u);
    EXPECT_EQ(driver_testing::g_statuses.back().detail, "pathloss(div)");
    EXPECT_EQ(LinesWith("the receiver could not be switched off after a failure"), 1u);
}

TEST_F(MmC2kAgc, PhonePointsOutOfRangeAreAllLoggedBeforeOneFailure) {
    MmC2kRxLnaConfigBlock block = quorsim::c2k_rx::LnaConfig(Id(), 0);
    block.points[0].hpmPoint[1] = -70;  // range -63 .. -43
    block.points[2].lpmPoint[4] = -50;  // range -87 .. -67
    quorsim::c2k_rx::SetLnaConfig(Id(), 0, block);
    EXPECT_EQ(Run(), 1u);
    const std::vector<uint32_t> codes = DeliveredCodes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 4005u), 1);
    EXPECT_EQ(codes.back(), 4005u);
    EXPECT_EQ(LinesWith("out of range"), 2u);
    EXPECT_EQ(JournalledFields("QUOR_MMC2K_Rssi_r").size(), 0u);
}

// A count beyond the eight LNA modes of a power mode is not a configuration the item can run.
TEST_F(MmC2kAgc, APhoneReportingNineLnaModesIsRefused) {
    MmC2kRxLnaConfigBlock block = quorsim::c2k_rx::LnaConfig(Id(), 0);
    block.points[1].lpmCount = 9;
    quorsim::c2k_rx::SetLnaConfig(Id(), 0, block);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(DeliveredCodes().back(), 4005u);
    EXPECT_EQ(JournalledFields("QUOR_MMC2K_Rssi_r").size(), 0u);
}

// The records hold two diversity paths: a phone reporting three is calibrated on those two.
TEST_F(MmC2kAgc, ThreeDiversityPathsAreCalibratedOnTheTwoTheRecordsHold) {
    UseCapabilityWord(kDiversityPathWord, 3);
    ASSERT_EQ(Run(), 0u);
    EXPECT_EQ(item_->GetDiversityPathCount(), 2u);
    EXPECT_EQ(LinesWith("the phone reports 3 diversity paths, 2 are calibrated"), 1u);
    for (const std::string& fields : JournalledFields("QUOR_MMC2K_SetRxData_r")) {
        EXPECT_EQ(fields.find("path=3"), std::string::npos);
    }
}

TEST_F(MmC2kAgc, ConfiguredPointsServeAPhoneThatDoesNotReportThem) {
    UseCapabilityWord(kFirstFieldWord, 19);
    std::string cfg = std::string(kCfg) + "[C2K RSSI/LNA table]\n";
    for (const char* path : {"MAIN", "DIVERSITY", "SECOND"}) {
        cfg += std::string("BC0_") + path + "_HPM_CALIBRATION_POINTS=-50,-61\nBC0_" + path +
               "_LPM_CALIBRATION_POINTS=-66\nBC0_" + path + "_HPM_LNA_NUM=2\nBC0_" + path +
               "_LPM_LNA_NUM=1\n";
    }
    UseCfg(cfg);
    ASSERT_EQ(Run(), 0u);
    EXPECT_EQ(JournalledFields("QUOR_MMC2K_GetRxLnaConfig_r").size(), 0u);
    const MmC2kRxCalibrationData main = quorsim::c2k_rx::Record(Id(), 0, 0);
    lnaState_ = 1;
    EXPECT_NEAR(main.loss[0][1][4][1],
                ExpectedLoss(0, 0, -61.0, kChannels[1], mmc2k_testing::kQuiet), 1e-9);
    lnaState_ = 0;
    EXPECT_NEAR(main.loss[1][0][4][2],
                ExpectedLoss(0, 1, -66.0, kChannels[2], mmc2k_testing::kQuiet), 1e-9);
    EXPECT_EQ(main.loss[1][1][4][2], kInitialLoss);  // a second LPM mode is not measured
}

TEST_F(MmC2kAgc, RefusesConfigurationItCannotUse) {
    UseCapabilityWord(kFirstFieldWord, 19);
    const std::string keys =
        "BC0_%_HPM_CALIBRATION_POINTS=-50\nBC0_%_LPM_CALIBRATION_POINTS=-66\n"
        "BC0_%_HPM_LNA_NUM=2\nBC0_%_LPM_LNA_NUM=1\n";
    // Every path's keys, with one line replaced.
    auto paths = [&](const std::string& line, const std::string& replacement) {
        std::string text;
        for (const char* path : {"MAIN", "DIVERSITY", "SECOND"}) {
            std::string block = keys;
            for (size_t at; (at = block.find('%')) != std::string::npos;) {
                block.replace(at, 1, path);
            }
            text += block;
        }
        const size_t at = text.find(line);
        return at == std::string::npos ? text + replacement
                                       : text.replace(at, line.size(), replacement);
    };
    const struct {
        const char* name;
        std::string table;
        uint32_t code;
    } cases[] = {
        {"a missing key", "BC0_MAIN_HPM_LNA_NUM=2\n", 1001},
        {"nine LNA modes", paths("BC0_SECOND_LPM_LNA_NUM=1", "BC0_SECOND_LPM_LNA_NUM=9"), 1002},
        {"a cell level above 0 dB", paths("", "C2K_RSSI_PICH_P_DL=3\n"), 1002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver_testing::g_statuses.clear();
        UseCfg(std::string(kCfg) + "[C2K RSSI/LNA table]\n" + c.table);
        EXPECT_EQ(Run(), 1u);
        ASSERT_FALSE(DeliveredCodes().empty());
        EXPECT_EQ(DeliveredCodes().back(), c.code);
    }
}

// A band selection that names no band class fails the run naming the key: nothing is
// measured or written to the phone, and the result file gets no section.
TEST_F(MmC2kAgc, ABandSelectionOfNoBandClassFailsNamingTheKey) {
    for (const char* mask : {"0x00", "zz", "", "0x80000000"}) {
        SCOPED_TRACE(mask);
        driver_testing::g_statuses.clear();
        UseCfg(std::string("[C2K Common]\nC2K_BAND = ") + mask + "\n");
        quorsim::journal::Clear();
        EXPECT_EQ(Run(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().code, 1002u);
        EXPECT_EQ(driver_testing::g_statuses.back().detail,
                  std::string("Section:[C2K Common], Keyword:C2K_BAND, value:") + mask);
        EXPECT_EQ(Sent("QUOR_C2K_WriteNvram_r"), 0u);
        EXPECT_FALSE(CalibrationData().SectionExists("C2K BC0 RX High Power"));
    }
}

TEST_F(MmC2kAgc, RefusesInitialValuesItCannotUse) {
    const std::string high = "C2K BC0 RX High Power";
    const std::string low = "C2K BC0 RX Low Power";
    const struct {
        const char* name;
        std::string main;
        uint32_t code;
    } cases[] = {
        {"low power channels unlike the high ones", Section(high) + Section(low, "200,400,610"),
         2002},
        {"a channel after the end mark", Section(high, "200,65535,400") + Section(low), 2002},
        {"channels falling", Section(high, "400,200") + Section(low, "400,200"), 2002},
        {"a channel band class 0 lacks", Section(high, "200,900") + Section(low, "200,900"), 2002},
        {"a temperature beyond 8 bits", Section(high, "200,400,600", "200") + Section(low), 2002},
        {"a missing section", Section(high), 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver_testing::g_statuses.clear();
        std::string text = c.main;
        for (int path = 1; path < 3; ++path) {
            text += Section(std::string(kPathSections[path]) + " High Power") +
                    Section(std::string(kPathSections[path]) + " Low Power");
        }
        UseIni(text);
        EXPECT_EQ(Run(), 1u);
        ASSERT_FALSE(DeliveredCodes().empty());
        EXPECT_EQ(DeliveredCodes().back(), c.code);
        EXPECT_EQ(JournalledFields("QUOR_MMC2K_Rssi_r").size(), 0u);
    }
}

// The three tests of the Low Power list run channel by channel: its first channel, unlike
// the High Power one, fails as unlike before a later channel that falls does; a list that
// only falls fails as falling.
TEST_F(MmC2kAgc, TheFirstChannelThatFailsNamesItsTest) {
    const std::string high = "C2K BC0 RX High Power";
    const std::string low = "C2K BC0 RX Low Power";
    const struct {
        const char* name;
        std::string lowChannels;
        std::string line;
        std::string detail;
    } cases[] = {
        {"unlike first", "210,400,300",
         "INI's <Subband max uarfcn> value of section [" + low + "] and [" + high +
             "] must be identical.",
         "Section:[" + low + "], Keyword:Subband max uarfcn, value:210"},
        {"falling first", "200,600,400",
         "INI's [" + low + "] <Subband max uarfcn>, channel number list must be from small to big.",
         "Section:[" + low + "], Keyword:Subband max uarfcn, value:600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver_testing::g_statuses.clear();
        driver_testing::g_lines.clear();
        std::string text = Section(high) + Section(low, c.lowChannels);
        for (int path = 1; path < 3; ++path) {
            text += Section(std::string(kPathSections[path]) + " High Power") +
                    Section(std::string(kPathSections[path]) + " Low Power");
        }
        UseIni(text);
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(item_->ErrorStatus().GetCode(), 2002);
        EXPECT_EQ(item_->ErrorStatus().GetDetail(), c.detail);
        EXPECT_EQ(driver_testing::LinesWith(c.line).size(), 1u) << c.line;
    }
}

// Hostile values of an Rx temperature loss row: a list whose last entry no 1/32 dB field
// holds, no number, an empty entry or value, a loss past the 16-bit field: refused with the
// INI's 2002 naming section, key and value before any measurement; the phone's records and
// the calibration-data file keep what they held.
TEST_F(MmC2kAgc, HostileTemperatureLossValuesAreRefusedAndNothingIsWritten) {
    const std::string key = "Temperature 3 RX loss mode2";
    const std::string fifteen = Repeated("0.25", 15);
    for (const std::string& value :
         {fifteen + ",9999999999", fifteen + ",1024", fifteen + ",-1e300", fifteen + ",nan",
          fifteen + ",inf", std::string("0.25,,0.25"), fifteen + ",x", std::string()}) {
        SCOPED_TRACE(value);
        TearDown();
        SetUp();
        MmC2kRxCalibrationData held[3];
        for (int path = 0; path < 3; ++path) {
            std::memset(&held[path], 0, sizeof held[path]);
            held[path].channel[0] = 300;
            held[path].temperatureC[0] = -5;
            quorsim::c2k_rx::SetRecord(Id(), 0, path, held[path]);
        }
        std::string text = InitialValues();
        const std::string line = key + "=" + Repeated("0.25", 16) + "\n";
        const size_t at = text.find(line);  // the main path's high power section
        ASSERT_NE(at, std::string::npos);
        text.replace(at, line.size(), key + "=" + value + "\n");
        UseIni(text);
        driver_testing::g_statuses.clear();
        EXPECT_EQ(Run(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().code, 2002u);
        EXPECT_EQ(driver_testing::g_statuses.back().detail,
                  "Section:[C2K BC0 RX High Power], Keyword:" + key + ", value:" + value);
        EXPECT_EQ(JournalledFields("QUOR_MMC2K_Rssi_r").size(), 0u);
        for (int path = 0; path < 3; ++path) {
            const MmC2kRxCalibrationData now = quorsim::c2k_rx::Record(Id(), 0, path);
            EXPECT_EQ(std::memcmp(&now, &held[path], sizeof now), 0) << "path " << path;
        }
        for (const char* path : kPathSections) {
            EXPECT_FALSE(
                CalibrationData().SectionExists((std::string(path) + " High Power").c_str()));
        }
    }
}

TEST_F(MmC2kAgc, ADiversityPathCountOfZeroMeasuresTheMainPathOnly) {
    UseCapabilityWord(kDiversityPathWord, 0);
    UseIni(Section("C2K BC0 RX High Power") + Section("C2K BC0 RX Low Power"));
    ASSERT_EQ(Run(), 0u);
    EXPECT_EQ(JournalledFields("QUOR_MMC2K_SetRxData_r"),
              (std::vector<std::string>{"timeout=5000 one=1 band=0 path=0",
                                        "timeout=5000 one=1 band=0 path=0"}));
}

// The calibration-data operator's path: read the phone, export, import into a fresh item,
// write: the phone holds the same records byte for byte.
TEST_F(MmC2kAgc, CalibrationDataRoundTripKeepsThePhonesRecords) {
    MmC2kRxCalibrationData held[2][3];
    for (int band = 0; band < 2; ++band) {
        for (int path = 0; path < 3; ++path) {
            MmC2kRxCalibrationData& record = held[band][path];
            std::memset(&record, 0, sizeof record);
            for (int k = 0; k < 16; ++k) {
                record.channel[k] = k < 4 ? static_cast<uint16_t>(100 * (k + 1)) : kMmC2kNoChannel;
            }
            for (int t = 0; t < 8; ++t) {
                record.temperatureC[t] = static_cast<int8_t>(-30 + 15 * t);
            }
            for (int mode = 0; mode < 2; ++mode) {
                for (int l = 0; l < 8; ++l) {
                    for (int t = 0; t < 8; ++t) {
                        for (int k = 0; k < 16; ++k) {
                            record.loss[mode][l][t][k] =
                                0.125 * (band + path + mode + l - t + k) - 1.5;
                        }
                    }
                }
            }
            quorsim::c2k_rx::SetRecord(Id(), band, path, record);
        }
    }
    const auto mask = reinterpret_cast<void*>(static_cast<uintptr_t>(12));
    TIniFile exported(WriteFile("export.cal", "").c_str());
    ASSERT_EQ(exported.EnsureLoaded(), E_INI_FILE_OK);
    {
        CMMC2kAgcClass reader(handle_, id_);
        ASSERT_EQ(reader.ReadFromTarget(mask), 0);
        ASSERT_EQ(reader.ExportToFile(&exported, static_cast<const char*>(mask)), 0);
        EXPECT_TRUE(reader.IsSectionExist(&exported, static_cast<const char*>(mask)));
    }
    for (int band = 0; band < 2; ++band) {
        for (int path = 0; path < 3; ++path) {
            quorsim::c2k_rx::SetRecord(Id(), band, path, MmC2kRxCalibrationData{});
        }
    }
    CMMC2kAgcClass writer(handle_, id_);
    {
        // The import reads each band's records as the initial values are read, saying so.
        testing_support::CapturedLog log;
        ASSERT_EQ(writer.ImportFromFile(&exported, static_cast<const char*>(mask)), 0);
        std::vector<std::string> reads;
        for (const std::string& line : log.TextsOf(id_)) {
            if (line.rfind("CMMC2kAgcClass::ParseRxAgcInitialValues", 0) == 0) {
                reads.push_back(line);
            }
        }
        EXPECT_EQ(reads,
                  (std::vector<std::string>{"CMMC2kAgcClass::ParseRxAgcInitialValues() 0",
                                            "CMMC2kAgcClass::ParseRxAgcInitialValues_RxD() 0",
                                            "CMMC2kAgcClass::ParseRxAgcInitialValues() 1",
                                            "CMMC2kAgcClass::ParseRxAgcInitialValues_RxD() 1"}));
    }
    ASSERT_EQ(writer.WriteToTarget(mask), 0);
    for (int band = 0; band < 2; ++band) {
        for (int path = 0; path < 3; ++path) {
            const MmC2kRxCalibrationData now = quorsim::c2k_rx::Record(Id(), band, path);
            EXPECT_EQ(std::memcmp(&now, &held[band][path], sizeof now), 0)
                << "band " << band << " path " << path;
        }
    }
    const char* name = nullptr;
    const char* rat = nullptr;
    const char* description = nullptr;
    uint32_t diversityMask = CMMC2kAgcClass::kDiversityPathMask;
    EXPECT_EQ(writer.GetCalDataItemInfo(&name, &rat, &description, &diversityMask), 0);
    EXPECT_STREQ(name, "RX Diversity Path Loss");
    EXPECT_STREQ(rat, "C2K");
}

TEST_F(MmC2kAgc, CalibrationDataSlotsAnswerOneOnAFailure) {
    CMMC2kAgcClass item(handle_, id_);
    const auto mask = reinterpret_cast<void*>(static_cast<uintptr_t>(4));
    Fail("QUOR_MMC2K_GetRxData_r");
    EXPECT_EQ(item.ReadFromTarget(mask), 1);
    Fail("QUOR_MMC2K_SetRxData_r");
    EXPECT_EQ(item.WriteToTarget(mask), 1);
    TIniFile empty(WriteFile("empty.cal", "").c_str());
    ASSERT_EQ(empty.EnsureLoaded(), E_INI_FILE_OK);
    EXPECT_EQ(item.ImportFromFile(&empty, static_cast<const char*>(mask)), 1);
    EXPECT_FALSE(item.IsSectionExist(&empty, static_cast<const char*>(mask)));
}

// Every phone and instrument call of the run, failed on its own (a repeated one in the
// middle of the run), ends it with a failure.
struct FailingCall {
    const char* function;
    unsigned int nth;
};
class MmC2kAgcFailingCall : public MmC2kAgc, public testing::WithParamInterface<FailingCall> {};

TEST_P(MmC2kAgcFailingCall, EndsTheRunWithAFailure) {
    Fail(GetParam().function, GetParam().nth);
    EXPECT_EQ(Run(), 1u);
    ASSERT_FALSE(DeliveredCodes().empty());
    EXPECT_NE(DeliveredCodes().back(), 0u);
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
    // No receiver is left on, unless its off (every second switch) is the failing command.
    if (std::string(GetParam().function) != "QUOR_MMC2K_RxControl_r" || GetParam().nth % 2 == 1) {
        EXPECT_FALSE(quorsim::c2k_rx::ReceiverOn(Id()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryCall, MmC2kAgcFailingCall,
    testing::Values(
        FailingCall{"QUOR_MMC2K_QueryTargetCapability_r", 2},
        FailingCall{"QUOR_MMC2K_GetRxLnaConfig_r", 1}, FailingCall{"QUOR_MMC2K_SetRxData_r", 2},
        FailingCall{"QUOR_MMC2K_SetRxData_r", 5}, FailingCall{"QUOR_MMC2K_InitRfDriver_r", 1},
        FailingCall{"QUOR_MMC2K_RxControl_r", 1}, FailingCall{"QUOR_MMC2K_RxControl_r", 7},
        FailingCall{"QUOR_MMC2K_RxControl_r", 8}, FailingCall{"QUOR_MMC2K_RxAgcConfig_r", 7},
        FailingCall{"QUOR_MMC2K_Rssi_r", 11}, FailingCall{"VANTIX_C2K_AGC_PreSetting_r", 1},
        FailingCall{"VANTIX_C2K_AGC_ChangeCellBand_r", 1},
        FailingCall{"VANTIX_C2K_AGC_ChangeChannel_r", 2},
        FailingCall{"VANTIX_C2K_AGC_ChangeCellPower_r", 9},
        FailingCall{"VANTIX_C2K_AGC_RXD_PreSetting_r", 1},
        FailingCall{"VANTIX_C2K_AGC_RXD_ChangeCellBand_r", 1},
        FailingCall{"VANTIX_C2K_AGC_RXD_ChangeChannel_r", 4},
        FailingCall{"VANTIX_C2K_AGC_RXD_ChangeCellPower_r", 30},
        FailingCall{"VANTIX_C2K_SwitchRfPort_r", 1}, FailingCall{"VANTIX_C2K_SwitchRfPort_r", 2},
        FailingCall{"VANTIX_C2K_ConfigCableLoss_r", 1},
        FailingCall{"VANTIX_C2K_ConfigCableLoss_r", 2}));

}  // namespace
}  // namespace QUORCalibrationLibrary
