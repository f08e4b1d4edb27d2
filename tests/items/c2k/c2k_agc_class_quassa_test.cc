// The legacy C2K Rx gain item of the Quassa transceiver on the bench: the losses it finds in both
// power modes on the main, diversity and SHDR paths and writes to the phone's records 18 to 23
// and the calibration-data file, per way of measuring diversity, against the phone's Rx chains
// and the cell powers of the configuration (all eight temperature columns moving together);
// its configuration refusals; the failures that end it with the receiver off; and its
// operations of the fast-hopping plan.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "items/c2k/c2k_agc_class_quassa.h"
#include "items/c2k/c2k_legacy_item_test_support.h"
#include "quorsim/c2k_rx.h"
#include "sim/sim_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using c2k_legacy_testing::C2kLegacyItemTest;
using mmc2k_testing::Link;
using Item = CC2kAgcClassQuassa;

constexpr uint16_t kChannels[2] = {200, 400};  // band class 0 sub-bands
// The configured cell powers: High Power two LNA modes, Low Power three.
constexpr double kPoints[2][3] = {{-95.0, -76.0, 0.0}, {-95.0, -90.0, -84.0}};
constexpr uint32_t kModes[2] = {2, 3};
constexpr const char* kStems[3] = {"C2K BC0 RX", "C2K BC0 RX DIV", "C2K BC0 RX SHDR"};

// The initial loss of temperature column t: a different value per column, so that a column
// that moves by another delta than the rest shows.
double Initial(int t) {
    return 0.125 * t - 0.25;
}

std::string Sections(const std::string& channels = "200,400") {
    std::string text;
    for (const char* stem : kStems) {
        for (const char* mode : {" High Power", " Low Power"}) {
            text += std::string("[") + stem + mode + "]\nSubband max uarfcn=" + channels +
                    "\nTemperature celsius=-20,-10,0,10,25,40,60,80\n";
            for (int t = 0; t < 8; ++t) {
                for (int m = 0; m < 8; ++m) {
                    std::string values;
                    for (int k = 0; k < 16; ++k) {
                        values += (k ? "," : "") + std::to_string(Initial(t));
                    }
                    text += "Temperature " + std::to_string(t) + " RX loss mode" +
                            std::to_string(m) + "=" + values + "\n";
                }
            }
        }
    }
    return text;
}

class C2kAgcQuassa : public C2kLegacyItemTest {
  protected:
    const char* ProfileName() const override { return "C2kLegacyQuassa"; }

    void SetUp() override {
        C2kLegacyItemTest::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_C2K_RXD_CHECK, 1);
        UseCfg(Cfg());
        UseIni(Sections());
    }

    // The test's configuration with one of its lines given another value.
    static std::string Cfg(const std::string& line = "", const std::string& value = "") {
        std::string text =
            "[C2K Common]\nC2K_BAND = 0x01\n[C2K RSSI/LNA table]\n"
            "HIGH_POWER_CALIBRATION_POINTS = -95,-76\nHIGH_POWER_LNA_MODE_NUM = 2\n"
            "LOW_POWER_CALIBRATION_POINTS = -95,-90,-84\nLOW_POWER_LNA_MODE_NUM = 3\n";
        if (!line.empty()) {
            const size_t at = text.find(line + " = ");
            const size_t end = text.find('\n', at);
            text.replace(at, end - at, line + " = " + value);
        }
        return text;
    }

    uint32_t Run() {
        item_ = std::make_unique<Item>(handle_, id_);
        return item_->RunCalibration(true);
    }

    // The loss of temperature index 4 the item must find: the cell power less the phone's raw
    // level of it (through the link) on the path in the power and LNA mode, from the truth.
    double Expected(int path, int mode, int lna, uint16_t channel, const Link& link) const {
        const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        const double downlinkMHz = 870.0 + 0.030 * channel;
        const double point = kPoints[mode][lna];
        const double antenna = point - link.trueDb + link.configuredDb;
        const double raw = quorsim_test::ExpectedChainRxDbm(truth, quorsim::SimRat::kC2k, 0, path,
                                                            lna, antenna, downlinkMHz) +
                           (mode == 1 ? truth.c2kRx.lowPowerOffsetDb[0][path] : 0.0);
        return point - raw;
    }

    // Column 4 holds the truth; every column moved from its initial value by the same delta.
    void ExpectRecord(int path, const Link& link, double tolerance) const {
        for (int mode = 0; mode < 2; ++mode) {
            const auto record =
                NvramRecord<C2kQuassaRxLossRecord>(0, kC2kQuassaRxRecordType[path][mode]);
            for (int k = 0; k < 2; ++k) {
                EXPECT_EQ(record.channel[k], kChannels[k]);
                for (uint32_t m = 0; m < kModes[mode]; ++m) {
                    const double truth = Expected(path, mode, m, kChannels[k], link);
                    EXPECT_NEAR(record.lossDb[4][m][k], truth, tolerance)
                        << "path " << path << " mode " << mode << " sub-band " << k << " LNA " << m;
                    for (int t = 0; t < 8; ++t) {
                        EXPECT_NEAR(record.lossDb[t][m][k] - Initial(t),
                                    record.lossDb[4][m][k] - Initial(4), 1e-9)
                            << "temperature " << t;
                    }
                }
            }
            // The empty sub-bands end with no channel and no loss.
            EXPECT_EQ(record.channel[2], kC2kQuassaNoChannel);
            EXPECT_EQ(record.lossDb[4][0][2], 0.0);
            EXPECT_EQ(record.temperatureC[0], -20);
        }
    }

    std::vector<std::string> ReceiverCodes() const {
        std::vector<std::string> codes;
        for (const std::string& fields : JournalledFields("QUOR_C2K_ReceiverCtrl_r")) {
            const size_t at = fields.find("path=");
            codes.push_back(fields.substr(at, 6));
        }
        return codes;
    }

    std::unique_ptr<Item> item_;
};

// Main with diversity, then main with SHDR (RXD Check on, RXD Two Port off): one reading per
// LNA mode gives main and the other path, on a quiet bench, with noise and through a lossy
// compensated cable.
TEST_F(C2kAgcQuassa, FindsEveryPathsLossesAgainstTheChainTruthInAllTemperatureColumns) {
    for (const Link& link : mmc2k_testing::kLinks) {
        SCOPED_TRACE(link.name);
        UseLink(link);
        quorsim::journal::Clear();
        ASSERT_EQ(Run(), 0u);
        const double tolerance = link.rxNoiseDb > 0.0 ? 5.0 * link.rxNoiseDb : 1e-9;
        for (int path = 0; path < 3; ++path) {
            ExpectRecord(path, link, tolerance);
        }
        EXPECT_FALSE(quorsim::c2k_rx::ReceiverOn(Id()));
        // The diversity pass (path code 3) then the SHDR pass (4), two sub-bands per power mode.
        const std::vector<std::string> codes = ReceiverCodes();
        ASSERT_EQ(codes.size(), 16u);
        for (size_t i = 0; i < codes.size(); ++i) {
            EXPECT_EQ(codes[i], i < 8 ? "path=3" : "path=4") << i;
        }
    }
    // The calibration-data file holds each loss at the nearest 1/32 dB.
    const auto record = NvramRecord<C2kQuassaRxLossRecord>(0, kC2kQuassaRxRecordType[2][1]);
    TIniFile& data = CalibrationData();
    EXPECT_EQ(data.ReadString("C2K BC0 RX SHDR Low Power", "Subband max uarfcn", ""),
              "200,400,65535,65535,65535,65535,65535,65535,65535,65535,65535,65535,65535,65535,"
              "65535,65535");
    EXPECT_EQ(data.ReadString("C2K BC0 RX Low Power", "Temperature celsius", ""),
              "-20,-10,0,10,25,40,60,80");
    const std::string dumped =
        data.ReadString("C2K BC0 RX SHDR Low Power", "Temperature 3 RX loss mode2", "");
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.5f",
                  std::floor(record.lossDb[3][2][0] * 32.0 + 0.5) / 32.0);
    EXPECT_EQ(dumped.substr(0, dumped.find(',')), expected);
}

// The gain state of an LNA mode is the power mode's base (High 0, Low 8) plus the mode, with
// the input power the phone expects of it, whatever the configured cell power.
TEST_F(C2kAgcQuassa, TheGainStateAndExpectedInputPowerFollowThePowerModeNotTheConfiguredPoint) {
    handle_->StartConfig().SetFlag(START_FLAG_C2K_RXD_CHECK, 0);
    ASSERT_EQ(Run(), 0u);
    ExpectRecord(0, mmc2k_testing::kQuiet, 1e-9);
    EXPECT_EQ(Written(0, 19) + Written(0, 20) + Written(0, 22) + Written(0, 23), 0u);
    EXPECT_FALSE(CalibrationData().SectionExists("C2K BC0 RX DIV High Power"));
    std::vector<std::string> gains;
    for (const std::string& fields : JournalledFields("QUOR_C2K_RxAgcSetGain_r")) {
        if (fields.find("enable=1") != std::string::npos) {
            gains.push_back(fields.substr(fields.find("path=")));
        }
    }
    ASSERT_EQ(gains.size(), 10u);  // (2 + 3) modes on two sub-bands
    EXPECT_EQ(gains[1], "path=1 lna=1 power=-76.000");
    EXPECT_EQ(gains[4], "path=1 lna=8 power=-97.000");
    EXPECT_EQ(gains[6], "path=1 lna=10 power=-86.000");
    const std::vector<std::string> cells = JournalledFields("VANTIX_C2K_AGC_ChangeCellPower_r");
    ASSERT_GE(cells.size(), 7u);
    EXPECT_EQ(cells[6], "power=-84.000");
}

// With RXD Two Port the main pass measures main alone; a second pass through the RxD port
// measures diversity then SHDR on their own lists.
TEST_F(C2kAgcQuassa, TheTwoPortWayMeasuresDiversityThenShdrInASecondPass) {
    handle_->StartConfig().SetFlag(START_FLAG_C2K_RXD_TWO_PORT, 1);
    UseLink(mmc2k_testing::kLinks[2]);
    ASSERT_EQ(Run(), 0u);
    for (int path = 0; path < 3; ++path) {
        ExpectRecord(path, mmc2k_testing::kLinks[2], 1e-9);
    }
    const std::vector<std::string> codes = ReceiverCodes();
    ASSERT_EQ(codes.size(), 24u);
    for (size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(codes[i], i < 8 ? "path=1" : i < 16 ? "path=3" : "path=4") << i;
    }
    EXPECT_EQ(JournalledFields("VANTIX_C2K_AGC_RXD_ChangeCellPower_r").size(), 20u);
    // The second pass's steps are logged as the diversity forms, under the item's name.
    EXPECT_GE(LinesWith("CC2kAgcClassQuassa::TesterPreSetting_RxD()"), 1u);
    EXPECT_GE(LinesWith("CC2kAgcClassQuassa::TesterChangePower_RxD() "), 1u);
    EXPECT_GE(LinesWith("CC2kAgcClassQuassa::StartLnaCalibration(): Band: 0"), 1u);
    EXPECT_GE(LinesWith("CC2kAgcClassQuassa::DutRssiMeasurement() main_ant = "), 1u);
    EXPECT_GE(LinesWith("CC2kAgcClassQuassa::CheckSubbandCompensation(): band: 0, tempIdx: "), 1u);
    EXPECT_GE(LinesWith("CC2kAgcClassQuassa::CheckSubbandCompensation_RxD(): band: 0, tempIdx: "),
              1u);
}

// A High Power list that starts empty measures nothing in High Power and zeroes its record;
// "100,200,65535,..." measures two sub-bands and releases the gain after the second.
TEST_F(C2kAgcQuassa, EmptySubbandsAreNotMeasuredAndEndWithZeroLosses) {
    handle_->StartConfig().SetFlag(START_FLAG_C2K_RXD_CHECK, 0);
    std::string ini = Sections();
    const std::string high = "[C2K BC0 RX High Power]\nSubband max uarfcn=200,400";
    ini.replace(ini.find(high), high.size(), "[C2K BC0 RX High Power]\nSubband max uarfcn=65535");
    UseIni(ini);
    ASSERT_EQ(Run(), 0u);
    const auto record = NvramRecord<C2kQuassaRxLossRecord>(0, kC2kQuassaRxRecordType[0][0]);
    EXPECT_EQ(record.channel[0], kC2kQuassaNoChannel);
    EXPECT_EQ(record.lossDb[4][0][0], 0.0);
    EXPECT_EQ(record.lossDb[7][1][1], 0.0);
    // Only Low Power was measured: three modes on two sub-bands, one gain release.
    size_t set = 0;
    size_t released = 0;
    for (const std::string& fields : JournalledFields("QUOR_C2K_RxAgcSetGain_r")) {
        (fields.find("enable=1") != std::string::npos ? set : released) += 1;
        if (fields.find("enable=0") != std::string::npos) {
            EXPECT_NE(fields.find("lna=8 power=-95.000"), std::string::npos) << fields;
        }
    }
    EXPECT_EQ(set, 6u);
    EXPECT_EQ(released, 1u);
}

// Configuration and initial values the item refuses, before anything is measured.
TEST_F(C2kAgcQuassa, RefusesConfigurationAndInitialValuesItCannotUse) {
    const struct {
        const char* name;
        std::string cfg;
        std::string ini;
        uint32_t code;
        const char* line;
    } cases[] = {
        {"first High Power point above -70", Cfg("HIGH_POWER_CALIBRATION_POINTS", "-69.9,-60"),
         Sections(), 1002,
         "The first value of CFG's HIGH_POWER_CALIBRATION_POINTS must not be > -70"},
        {"nine Low Power LNA modes", Cfg("LOW_POWER_LNA_MODE_NUM", "9"), Sections(), 1002, nullptr},
        {"a list not rising", Cfg(), Sections("100,65535,200"), 2002,
         "INI's [C2K BC0 RX High Power] Subband max uarfcn, channel number list must be from "
         "small to big."},
        {"a channel of no band class 0 sub-band", Cfg(), Sections("100,2000"), 2002,
         "INI's [C2K BC0 RX High Power] Subband max uarfcn, channel(2000) is invalid."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::journal::Clear();
        driver_testing::g_statuses.clear();
        UseCfg(c.cfg);
        UseIni(c.ini);
        EXPECT_EQ(Run(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(DeliveredCodes().back(), c.code);
        if (c.line != nullptr) {
            EXPECT_GE(LinesWith(c.line), 1u);
        }
        EXPECT_TRUE(JournalledFields("QUOR_C2K_Rssi_r").empty());
    }
    // Exactly -70 is accepted.
    driver_testing::g_statuses.clear();
    UseCfg(Cfg("HIGH_POWER_CALIBRATION_POINTS", "-70,-60"));
    UseIni(Sections());
    EXPECT_EQ(Run(), 0u);
}

// A weak SHDR receiver fails its strict limit during measurement with the detail of the
// combined pass and leaves the receiver off; a loss past a main limit fails "pathloss".
TEST_F(C2kAgcQuassa, ALossPastItsLimitFailsTheRunWithTheReceiverOff) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.rx.at({quorsim::SimRat::kC2k, 0, 2}).lossDb = 14.0;  // beyond 10 dB
    quorsim::truth::Set(Id(), truth);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(DeliveredCodes().back(), 4000u);
    EXPECT_EQ(driver_testing::g_statuses.back().detail, "pathloss");
    EXPECT_GE(LinesWith("SHDR Loss:"), 1u);
    EXPECT_FALSE(quorsim::c2k_rx::ReceiverOn(Id()));
}

// An injected failure of any phone or instrument call ends the run with a failure status (a
// phone command's 4001) and the receiver off.
TEST_F(C2kAgcQuassa, AFailedCallEndsTheRunWithTheReceiverOff) {
    const struct {
        const char* function;
        unsigned int nth;
    } calls[] = {
        {"QUOR_C2K_WriteNvram_r", 2},
        {"QUOR_C2K_CalInitNvramEx_r", 1},
        {"QUOR_C2K_ReceiverCtrl_r", 3},
        {"QUOR_C2K_RxAgcSetGain_r", 5},
        {"QUOR_C2K_EnableRxTxSpy_r", 7},
        {"QUOR_C2K_Rssi_r", 8},
        {"QUOR_C2K_WriteNvram_r", 9},
        {"VANTIX_C2K_AGC_PreSetting_r", 1},
        {"VANTIX_C2K_AGC_ChangeCellBand_r", 1},
        {"VANTIX_C2K_AGC_ChangeChannel_r", 2},
        {"VANTIX_C2K_AGC_ChangeCellPower_r", 6},
        {"VANTIX_C2K_SwitchRfPort_r", 1},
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

// ---- The fast-hopping plan operations ----

class C2kAgcQuassaPlan : public C2kAgcQuassa {
  protected:
    // The item's configuration and initial values, as the fast-hopping item has them read.
    void Load(const std::string& cfg) {
        UseCfg(cfg);
        item_ = std::make_unique<Item>(handle_, id_);
        item_->ParseCalibrationConfig();
        item_->LoadInitialValues();
    }
    static std::unique_ptr<C2kFhcBandPlan> Plan(uint32_t mask, uint16_t f, uint16_t p) {
        auto plan = std::make_unique<C2kFhcBandPlan>();
        plan->bandClass = 0;
        plan->pathMask = mask;
        plan->frequencySteps = f;
        plan->powerSteps = p;
        return plan;
    }
};

// F = 3, P = 12 on two sub-bands with five High and six Low LNA modes (the defaults).
TEST_F(C2kAgcQuassaPlan, ArrangesTheRxStepsOfAMainPlan) {
    Load("[C2K Common]\nC2K_BAND = 0x01\n");
    auto plan = Plan(Item::kMaskMain, 3, 12);
    item_->ArrangeDutCalibrationPlan(*plan);
    const C2kFhcRequest& request = plan->request;
    EXPECT_EQ(request.rxStepCount, 36);
    for (uint32_t s = 0; s < 36; ++s) {
        EXPECT_EQ(request.rx[s].retune, s == 11 || s == 23 ? 1 : 0) << s;
    }
    EXPECT_EQ(request.rx[0].lnaMode, 0x30);
    EXPECT_EQ(request.rx[4].lnaMode, 0x34);
    EXPECT_EQ(request.rx[5].lnaMode, 0x38);
    EXPECT_EQ(request.rx[10].lnaMode, 0x3D);
    EXPECT_EQ(request.rx[10].cellDbm, -54.0);
    // Power step 11 repeats step 10; frequency step 2 repeats the channel of step 0.
    EXPECT_EQ(request.rx[11].lnaMode, 0x3D);
    EXPECT_EQ(request.rx[11].cellDbm, -54.0);
    EXPECT_EQ(request.rx[12].channel, 400);
    EXPECT_EQ(request.rx[24].channel, 200);
    EXPECT_EQ(item_->GetRxChannelOfStep(*plan, 1), 400);
    EXPECT_EQ(item_->GetRxChannelOfStep(*plan, 3), -1);
    // The instrument's downlink powers are the configured points.
    EXPECT_EQ(item_->GetRxPowerOfStep(*plan, 1), -76.0);
    EXPECT_EQ(item_->GetRxPowerOfStep(*plan, 7), -86.0);
    EXPECT_EQ(item_->GetRxPowerOfStep(*plan, 11), -54.0);
    EXPECT_EQ(item_->GetRxPowerOfStep(*plan, 12), -1.0);
}

// An SHDR-only plan carries path code 4; without Low Power LNA modes the power steps past the
// High ones repeat the last High point.
TEST_F(C2kAgcQuassaPlan, AnShdrPlanCarriesItsPathCodeAndNoLowModesRepeatTheLastHighPoint) {
    Load(Cfg("LOW_POWER_LNA_MODE_NUM", "0"));
    auto plan = Plan(Item::kMaskShdr, 2, 4);
    item_->ArrangeDutCalibrationPlan(*plan);
    EXPECT_EQ(plan->request.rx[0].lnaMode, 0x40);
    EXPECT_EQ(plan->request.rx[1].lnaMode, 0x41);
    EXPECT_EQ(plan->request.rx[3].lnaMode, 0x41);
    EXPECT_EQ(item_->GetRxPowerOfStep(*plan, 3), -76.0);
    Load(Cfg());
    item_->ArrangeDutCalibrationPlan(*plan);
    EXPECT_EQ(plan->request.rx[2].lnaMode, 0x48);
}

// Channel lists the steps would key differently are refused with 2002 on the main section: a
// main-only plan whose High and Low lists differ, a diversity plan whose diversity list differs.
TEST_F(C2kAgcQuassaPlan, RefusesChannelListsThatAreNotIdentical) {
    std::string ini = Sections();
    const std::string low = "[C2K BC0 RX Low Power]\nSubband max uarfcn=200,400";
    ini.replace(ini.find(low), low.size(), "[C2K BC0 RX Low Power]\nSubband max uarfcn=200,450");
    UseIni(ini);
    Load(Cfg());
    auto plan = Plan(Item::kMaskMain, 2, 5);
    try {
        item_->ArrangeDutCalibrationPlan(*plan);
        ADD_FAILURE() << "unequal High and Low lists were arranged";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 2002);
        EXPECT_NE(std::string(status.GetDetail()).find("C2K BC0 RX"), std::string::npos);
    }
    EXPECT_GE(LinesWith("INI's RX subband max uarfcn is not identical"), 1u);
    ini = Sections();
    const std::string div = "[C2K BC0 RX DIV High Power]\nSubband max uarfcn=200,400";
    ini.replace(ini.find(div), div.size(),
                "[C2K BC0 RX DIV High Power]\nSubband max uarfcn=200,500");
    UseIni(ini);
    Load(Cfg());
    item_->ArrangeDutCalibrationPlan(*Plan(Item::kMaskMain, 2, 5));  // main only: not compared
    EXPECT_THROW(
        item_->ArrangeDutCalibrationPlan(*Plan(Item::kMaskMain | Item::kMaskDiversity, 2, 5)),
        CQuorErrorStatus);
}

// A plan the item cannot arrange is refused before a step is written: no LNA mode in either
// power mode (1002 naming both counts), a main list without a sub-band (2002 on the main
// section), and more steps than a sweep request holds (1002); an SHDR plan compares the SHDR
// lists with main's.
TEST_F(C2kAgcQuassaPlan, RefusesPlansItCannotArrange) {
    std::string noModes = Cfg("HIGH_POWER_LNA_MODE_NUM", "0");
    noModes.replace(noModes.find("LOW_POWER_LNA_MODE_NUM = 3"), 26, "LOW_POWER_LNA_MODE_NUM = 0");
    std::string empty = Sections();
    for (const char* mode : {"High", "Low"}) {
        const std::string list =
            std::string("[C2K BC0 RX ") + mode + " Power]\nSubband max uarfcn=200,400";
        empty.replace(empty.find(list), list.size(),
                      std::string("[C2K BC0 RX ") + mode + " Power]\nSubband max uarfcn=65535");
    }
    std::string shdr = Sections();
    const std::string shdrList = "[C2K BC0 RX SHDR Low Power]\nSubband max uarfcn=200,400";
    shdr.replace(shdr.find(shdrList), shdrList.size(),
                 "[C2K BC0 RX SHDR Low Power]\nSubband max uarfcn=200,500");
    struct Case {
        const char* what;
        std::string cfg;
        std::string ini;
        uint32_t mask;
        uint16_t frequencies;
        uint16_t powers;
        int code;
        const char* detail;
    };
    const Case cases[] = {
        {"no LNA mode", noModes, Sections(), Item::kMaskMain, 2, 5, 1002,
         "HIGH_POWER_LNA_MODE_NUM or LOW_POWER_LNA_MODE_NUM"},
        {"no sub-band", Cfg(), empty, Item::kMaskMain, 2, 5, 2002, "C2K BC0 RX High Power"},
        {"2,001 steps", Cfg(), Sections(), Item::kMaskMain, 87, 23, 1002, "RX step count"},
        {"SHDR list", Cfg(), shdr, Item::kMaskShdr, 2, 5, 2002, "C2K BC0 RX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseIni(c.ini);
        Load(c.cfg);
        auto plan = Plan(c.mask, c.frequencies, c.powers);
        try {
            item_->ArrangeDutCalibrationPlan(*plan);
            ADD_FAILURE() << "arranged";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), c.code);
            EXPECT_NE(std::string(status.GetDetail()).find(c.detail), std::string::npos)
                << status.GetDetail();
        }
        EXPECT_EQ(plan->request.rxStepCount, 0);
    }
    // 2,000 steps fit.
    UseIni(Sections());
    Load(Cfg());
    auto plan = Plan(Item::kMaskMain, 100, 20);
    item_->ArrangeDutCalibrationPlan(*plan);
    EXPECT_EQ(plan->request.rxStepCount, 2000);
}

// The evaluation adds DL - RSSI to all eight temperature columns of the step's power and LNA
// mode; a diversity plan with RxD inactive corrects main only but keys the diversity records
// by main's channels.
TEST_F(C2kAgcQuassaPlan, EvaluatesTheSweepIntoEveryTemperatureColumn) {
    handle_->StartConfig().SetFlag(START_FLAG_C2K_RXD_CHECK, 0);
    Load(Cfg());
    auto plan = Plan(Item::kMaskMain | Item::kMaskDiversity, 2, 5);
    item_->ArrangeDutCalibrationPlan(*plan);
    plan->instrumentPlan.powerStepCount = 5;
    for (uint32_t p = 0; p < 5; ++p) {
        plan->instrumentPlan.downlinkDbm[p] = item_->GetRxPowerOfStep(*plan, p);
    }
    for (uint32_t s = 0; s < 10; ++s) {
        plan->confirm.mainRssiDbm[s] = plan->instrumentPlan.downlinkDbm[s % 5] - 1.5 - 0.25 * s;
        plan->confirm.diversityRssiDbm[s] = -200.0;
    }
    item_->EvaluateCalibrationResult(*plan);
    // Step 8: frequency 1, power step 3 = Low LNA mode 1; DL - RSSI = 1.5 + 2.
    const C2kQuassaRxLossRecord& low = item_->Record(0, Item::kLowPower, Item::kMainPath);
    for (int t = 0; t < 8; ++t) {
        EXPECT_DOUBLE_EQ(low.lossDb[t][1][1], Initial(t) + 3.5) << t;
    }
    const C2kQuassaRxLossRecord& high = item_->Record(0, Item::kHighPower, Item::kMainPath);
    EXPECT_DOUBLE_EQ(high.lossDb[6][0][0], Initial(6) + 1.5);
    const C2kQuassaRxLossRecord& div = item_->Record(0, Item::kLowPower, Item::kDiversityPath);
    EXPECT_EQ(div.channel[1], 400);
    EXPECT_EQ(div.lossDb[4][1][1], 0.0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
