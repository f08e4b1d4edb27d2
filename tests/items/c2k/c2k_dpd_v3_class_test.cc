// The C2K DPD item on the bench: the blocks it downloads from the INI file for both air
// interfaces, the calibration it starts, and the calibrated blocks with their AM and PM gain
// tables it writes to the calibration-data file, against the initial values and the phone's
// PA truth; the band list's removals, the DPD flag, the configuration refusals, the bad
// confirms and every failing phone command that ends it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "items/c2k/c2k_dpd_v3_class.h"
#include "items/c2k/mmc2k_item_test_support.h"
#include "quorsim/c2k_dpd.h"
#include "sim/sim_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using mmc2k_testing::MmC2kItemTest;

constexpr size_t kDpdBandWord = 4;
constexpr size_t kFeatureWord = 7;
constexpr uint32_t kDpdFlagBit = 1u << 2;
constexpr int kPrf[8] = {-10, -3, 2, 6, 10, 14, 18, 27};
constexpr double kPaGain[8] = {1.99, 3.0, 11.5, 11.25, 11.0, 21.0, 21.0, 21.0};

std::string Repeated(const std::string& value, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i == 0 ? "" : ",") + value;
    }
    return text;
}

std::string Joined(const int* values, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i == 0 ? "" : ",") + std::to_string(values[i]);
    }
    return text;
}

std::string Section(const std::string& name, const std::map<std::string, std::string>& keys) {
    std::string text = "[" + name + "]\n";
    for (const auto& [key, value] : keys) {
        if (!value.empty()) {
            text += key + "=" + value + "\n";
        }
    }
    return text;
}

std::map<std::string, std::string> DpdKeys(const std::string& channels) {
    std::map<std::string, std::string> keys = {
        {"Tr Val", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"},
        {"Start0", "3"},
        {"End0", "-2"},
        {"Start1", "5"},
        {"End1", "7"},
        {"PA OCTLEVEL Sections", "8"},
        {"PA OCTLEVEL PMU Level PA Mode", "L,L,M,M,X,H,H,H"},
        {"PA OCTLEVEL PMU Level Prf", Joined(kPrf, 8)},
        {"PA OCTLEVEL PMU Level PA Gain", "1.99,3,11.5,11.25,11,21,21,21"},
        {"PA OCTLEVEL PMU Level Vm0", "0,0,1,1,1,1,1,1"},
        {"PA OCTLEVEL PMU Level Vm1", "0,0,0,0,0,1,1,1"},
        {"PA OCTLEVEL PMU Level Dc2Dc", "600,600,1300,1400,1500,2600,3000,3400"},
        {"PA OCTLEVEL PA Phase Compensation", "0,5,-5"},
        {"APT to DPD", "12"},
        {"DPD to APT", "-4"},
        {"Subband max uarfcn", channels},
        {"Temperature celsius", "-20,0,10,25,40,55,70,85"},
    };
    for (int level = 0; level < 8; ++level) {
        keys["FdB pa level " + std::to_string(level)] = Repeated(std::to_string(level), 16);
        keys["PtarThTmp pa level " + std::to_string(level)] = Repeated(std::to_string(-level), 16);
        for (int t = 0; t < 8; ++t) {
            keys["Tx compensation pa gain pa level " + std::to_string(level) + " temperature " +
                 std::to_string(t)] = Repeated(level == 1 && t == 2 ? "0.53" : "0", 16);
        }
    }
    return keys;
}

const std::string kBc0Channels = "100,250,400,550,700" + std::string(",65535") + ",65535";
const std::string kBc1Channels = "200,600,1000";

std::string InitialValues(const std::map<std::string, std::string>& changed = {},
                          const char* changedSection = "") {
    std::string text;
    for (int band = 0; band < 2; ++band) {
        const std::string& channels = band == 0 ? kBc0Channels : kBc1Channels;
        text += Section("C2K BC" + std::to_string(band) + " TX EVDO",
                        {{"Subband max uarfcn", channels}});
        for (const char* mode : {"1xRTT", "EVDO"}) {
            const std::string name = "C2K BC" + std::to_string(band) + " DPD " + mode;
            std::map<std::string, std::string> keys = DpdKeys(channels);
            if (name == changedSection) {
                for (const auto& [key, value] : changed) {
                    keys[key] = value;
                }
            }
            text += Section(name, keys);
        }
    }
    return text;
}

class C2kDpdV3 : public MmC2kItemTest {
  protected:
    void SetUp() override {
        MmC2kItemTest::SetUp();
        UseCapabilityWord(kDpdBandWord, 0x3);
        UseCapabilityWord(kFeatureWord, kDpdFlagBit);
        UseCfg(kCfg);
        UseIni(InitialValues());
    }

    uint32_t Run() {
        item_ = std::make_unique<CC2kDpdV3Class>(handle_, id_);
        return item_->RunCalibration(true);
    }

    std::vector<std::string> PhoneCommands() const {
        std::vector<std::string> calls;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function.find("Dpd") != std::string::npos ||
                entry.function == "QUOR_MMC2K_InitRfDriver_r") {
                const size_t mode = entry.fields.find("mode=");
                calls.push_back(entry.function +
                                (mode == std::string::npos ? "" : " " + entry.fields.substr(mode)));
            }
        }
        return calls;
    }

    std::string Cal(const std::string& section, const std::string& key) {
        return CalibrationData().ReadString(section.c_str(), key.c_str(), "<none>");
    }

    static constexpr const char* kCfg =
        "[C2K Common]\nC2K_BAND = 0x03\n"
        "[C2K DPD Common]\nC2K_DPD_BAND = 1,20,0\n"
        "[C2K TPC table]\nBC0_TPC_WANTED_P_OFFSET = 0.5\nBC1_TPC_WANTED_P_OFFSET = -0.53\n";
    std::unique_ptr<CC2kDpdV3Class> item_;
};

std::string Decimals(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", value);
    return text;
}

// The phone calibrates itself: the link's noise and loss change nothing it answers.
TEST_F(C2kDpdV3, WritesTheCalibratedBlocksAndGainTablesOfBothAirInterfaces) {
    for (const mmc2k_testing::Link& link : mmc2k_testing::kLinks) {
        SCOPED_TRACE(link.name);
        UseLink(link);
        ASSERT_EQ(Run(), 0u);
        const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        for (int band : {0, 1}) {
            const double saturation = truth.tx.at({quorsim::SimRat::kC2k, band}).saturationDbm;
            for (const char* mode : {"1xRTT", "EVDO"}) {
                const std::string section = "C2K BC" + std::to_string(band) + " DPD " + mode;
                SCOPED_TRACE(section);
                // Each PA gain: the INI value in 1/32 dB less the compression the phone found.
                std::string gains;
                for (int i = 0; i < 8; ++i) {
                    const double compression =
                        std::round(32.0 * quorsim::c2k_dpd::CompressionDb(Id(), band, kPrf[i]));
                    gains += (i == 0 ? "" : ",") +
                             Decimals((std::trunc(kPaGain[i] * 32.0) - compression) / 32.0);
                }
                EXPECT_EQ(Cal(section, "PA OCTLEVEL PMU Level PA Gain"), gains);
                EXPECT_EQ(Cal(section, "PA OCTLEVEL PMU Level PA Gain").substr(0, 7), "1.96875");
                EXPECT_EQ(Cal(section, "PA OCTLEVEL PMU Level PA Mode"), "L,L,M,M,H,H,H,H");
                EXPECT_EQ(Cal(section, "PA OCTLEVEL PMU Level Prf"), Joined(kPrf, 8));
                EXPECT_EQ(Cal(section, "PA OCTLEVEL PMU Level Dc2Dc"),
                          "600,600,1300,1400,1500,2600,3000,3400");
                EXPECT_EQ(Cal(section, "Start0") + Cal(section, "End0") +
                              Cal(section, "APT to DPD") + Cal(section, "DPD to APT"),
                          "3-212-4");
                EXPECT_EQ(Cal(section, "Tr Val"), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16");
                EXPECT_EQ(Cal(section, "PtarThTmp pa level 3"), Repeated("-3", 16));
                EXPECT_EQ(Cal(section, "Tx compensation pa gain pa level 1 temperature 2"),
                          Repeated("0.50000", 16))
                    << "0.53 dB truncated to 16/32";
                // The AM and PM tables of the PA's compression curve.
                const double amPm = truth.c2kTx.amPmDegPerDb[band];
                for (const auto& [s, n] : {std::pair{0, 0}, {7, 3}, {15, 7}}) {
                    std::string am;
                    std::string pm;
                    for (int i = 0; i < 16; ++i) {
                        const double c = quorsim::c2k_dpd::CompressionDb(
                            Id(), band, saturation - 12.0 + i + 0.5 * n + 0.1 * s);
                        am += (i == 0 ? "" : ",") +
                              std::to_string(std::lround(128.0 * std::pow(10.0, -c / 20.0)));
                        pm += (i == 0 ? "" : ",") + std::to_string(std::lround(amPm * c));
                    }
                    EXPECT_EQ(Cal(section, "Subband" + std::to_string(s) + " AM Gain Num" +
                                               std::to_string(n)),
                              am);
                    EXPECT_EQ(Cal(section, "Subband" + std::to_string(s) + " PM Gain Num" +
                                               std::to_string(n)),
                              pm);
                }
            }
        }
        EXPECT_EQ(Cal("C2K DPD CAL FLAG", "Flag"), "1");
        EXPECT_TRUE(quorsim::c2k_dpd::CalibrationFlag(Id()));
    }
}

// Downloads of 1xRTT and EVDO, the RF driver, calibration of EVDO then 1xRTT, read-back of
// 1xRTT then EVDO, the flag; the list's band 20 is dropped, and the start carries each band
// class's reference channel and its wanted offset rounded to 1/32 dB.
TEST_F(C2kDpdV3, SendsTheCommandsInTheirOrderWithTheListedBands) {
    ASSERT_EQ(Run(), 0u);
    EXPECT_EQ(PhoneCommands(),
              (std::vector<std::string>{
                  "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r mode=0 bands=2 1 0",
                  "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r mode=1 bands=2 1 0",
                  "QUOR_MMC2K_InitRfDriver_r",
                  "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r mode=1 bands=2 1(600,-17) 0(400,16)",
                  "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r mode=0 bands=2 1(600,-17) 0(400,16)",
                  "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r mode=0 bands=2 1 0",
                  "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r mode=1 bands=2 1 0",
                  "QUOR_MMC2K_SetDpdCalibrationFlag_r"}));
    EXPECT_EQ(JournalledFields("QUOR_MMC2K_SetDpdCalibrationFlag_r").back().find("value=1") !=
                  std::string::npos,
              true);
    EXPECT_EQ(item_->DpdBandMask(), 0x3u);
    // The phone holds the downloaded block: PA gain 1.99 dB as 63.
    const auto held = quorsim::c2k_dpd::HeldBlock(Id(), 1, 1);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->section[0].paGain, 63);
    EXPECT_EQ(held->section[0].prf, -320);
    EXPECT_EQ(held->txCompensation[1][2][15], 16) << "0.53 dB truncated";
}

TEST_F(C2kDpdV3, ABandClassTheDpdWordLacksIsDroppedAndNoFlagIsSentWithoutItsBit) {
    UseCapabilityWord(kDpdBandWord, 0x1);
    UseCapabilityWord(kFeatureWord, 0);
    // Band class 1 is removed before anything is read for it: its sections may be missing.
    std::string ini = InitialValues();
    ini.erase(ini.find("[C2K BC1 TX EVDO]"));
    UseIni(ini);
    ASSERT_EQ(Run(), 0u);
    EXPECT_EQ(PhoneCommands().front(),
              "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r mode=0 bands=1 0");
    EXPECT_EQ(Sent("QUOR_MMC2K_SetDpdCalibrationFlag_r"), 0u);
    EXPECT_EQ(Cal("C2K DPD CAL FLAG", "Flag"), "<none>");
    EXPECT_EQ(Cal("C2K BC1 DPD EVDO", "Tr Val"), "<none>");
}

TEST_F(C2kDpdV3, AnEmptyListSendsNoDownloadButStillStartsAndReads) {
    UseCapabilityWord(kDpdBandWord, 0);
    ASSERT_EQ(Run(), 0u);
    EXPECT_EQ(PhoneCommands(),
              (std::vector<std::string>{"QUOR_MMC2K_InitRfDriver_r",
                                        "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r mode=1 bands=0",
                                        "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r mode=0 bands=0",
                                        "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r mode=0 bands=0",
                                        "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r mode=1 bands=0",
                                        "QUOR_MMC2K_SetDpdCalibrationFlag_r"}));
}

TEST_F(C2kDpdV3, ConfigurationAndInitialValueRefusals) {
    const struct {
        const char* name;
        std::string ini;
        uint32_t code;
        std::string detail;
        size_t partials;  // downloads sent before the refusal
    } cases[] = {
        {"missing EVDO section",
         [] {
             std::string ini = InitialValues();
             const size_t at = ini.find("[C2K BC0 DPD EVDO]");
             return ini.erase(at, ini.find("[C2K BC1 TX EVDO]") - at);
         }(),
         2000, "C2K BC0 DPD EVDO", 1},
        {"reference channel not a sub-band channel",
         [] {
             std::string ini = InitialValues();
             const size_t at = ini.find(kBc1Channels);
             return ini.replace(at, kBc1Channels.size(), "200,1000");
         }(),
         2002, "C2K BC1 TX EVDO", 0},
        {"temperatures missing", InitialValues({{"Temperature celsius", ""}}, "C2K BC1 DPD 1xRTT"),
         2001, "Temperature celsius", 0},
        {"falling channels",
         InitialValues({{"Subband max uarfcn", "200,1000,600"}}, "C2K BC1 DPD 1xRTT"), 2002,
         "Subband max uarfcn", 0},
        {"a section count past its byte",
         InitialValues({{"PA OCTLEVEL Sections", "256"}}, "C2K BC0 DPD EVDO"), 2002,
         "PA OCTLEVEL Sections", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::journal::Clear();
        driver_testing::g_statuses.clear();
        UseIni(c.ini);
        EXPECT_EQ(Run(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().code, c.code);
        EXPECT_NE(driver_testing::g_statuses.back().detail.find(c.detail), std::string::npos)
            << driver_testing::g_statuses.back().detail;
        EXPECT_EQ(Sent("QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r"), c.partials);
        EXPECT_EQ(Sent("QUOR_MMC2K_InitRfDriver_r"), 0u);
    }
}

// The section count is the phone's to use: nine goes down and comes back as written.
TEST_F(C2kDpdV3, ASectionCountAboveEightGoesToThePhoneAsWritten) {
    UseIni(InitialValues({{"PA OCTLEVEL Sections", "9"}}, "C2K BC0 DPD EVDO"));
    ASSERT_EQ(Run(), 0u);
    EXPECT_EQ(CalibrationData().ReadInteger("C2K BC0 DPD EVDO", "PA OCTLEVEL Sections", -1), 9);
}

// The offset goes to the phone in 1/32 dB in a signed 16-bit field: 1023.96875 dB is the
// highest that fits and -1024 dB the lowest; one beyond is refused before anything is sent.
TEST_F(C2kDpdV3, AWantedPowerOffsetBeyondItsFieldIsRefusedBeforeAnyCommand) {
    const struct {
        const char* offset;
        bool refused;
        const char* sent;  // the offset of band class 1 in the start request
    } cases[] = {
        {"1023.96875", false, "1(600,32767)"},
        {"-1024", false, "1(600,-32768)"},
        {"1024", true, nullptr},
        {"-1024.05", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        quorsim::journal::Clear();
        driver_testing::g_statuses.clear();
        std::string cfg = kCfg;
        cfg.replace(cfg.find("BC1_TPC_WANTED_P_OFFSET = -0.53"), 31,
                    std::string("BC1_TPC_WANTED_P_OFFSET = ") + c.offset);
        UseCfg(cfg);
        if (!c.refused) {
            ASSERT_EQ(Run(), 0u);
            const std::vector<std::string> commands = PhoneCommands();
            EXPECT_NE(std::find_if(commands.begin(), commands.end(),
                                   [&](const std::string& line) {
                                       return line.find(c.sent) != std::string::npos;
                                   }),
                      commands.end());
            continue;
        }
        EXPECT_EQ(Run(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().code, 1002u);
        EXPECT_EQ(driver_testing::g_statuses.back().detail,
                  std::string("Section:[C2K TPC table], Keyword:BC1_TPC_WANTED_P_OFFSET, value:") +
                      c.offset);
        EXPECT_TRUE(PhoneCommands().empty());
    }
}

TEST_F(C2kDpdV3, BadConfirmsEndTheRunWithTheirCodes) {
    const struct {
        const char* name;
        quorsim::c2k_dpd::Faults faults;
        uint32_t code;
        std::string detail;
        size_t starts;
        const char* line;  // the error line naming the status, if the confirm has one
    } cases[] = {
        {"download count",
         {-1, -1, -1, 1},
         4005,
         "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r with inconsistent number of band (confirm: "
         "3, request: 2)",
         0,
         nullptr},
        {"download status",
         {4, -1, -1, 0},
         4001,
         "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r confirm status: 4, error!",
         0,
         "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r with error C2K_TEST_START_DPD_PARAM_ERROR "
         "(4)"},
        // A status past the known ones is an unknown error (5 is the first).
        {"download status unknown",
         {5, -1, -1, 0},
         4001,
         "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r confirm status: 5, error!",
         0,
         "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r with unknown error (5)"},
        {"start status",
         {-1, 0, -1, 0},
         4001,
         "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r confirm status: 0, error!",
         1,
         "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r with error (0)"},
        {"read-back status",
         {-1, -1, 7, 0},
         4001,
         "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r confirm status: 7, error!",
         2,
         "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r with unknown error (7)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::journal::Clear();
        driver_testing::g_statuses.clear();
        quorsim::c2k_dpd::SetFaults(Id(), c.faults);
        EXPECT_EQ(Run(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().code, c.code);
        EXPECT_EQ(driver_testing::g_statuses.back().detail, c.detail);
        EXPECT_EQ(Sent("QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r"), c.starts);
        EXPECT_EQ(Sent("QUOR_MMC2K_SetDpdCalibrationFlag_r"), 0u);
        if (c.line != nullptr) {
            EXPECT_EQ(driver_testing::LinesWith(c.line).size(), 1u);
        }
    }
}

// Without a calibration-data file the calibrated tables have nowhere to go: the first
// read-back ends the run as the library's own flow error, and no flag is set on the phone.
TEST_F(C2kDpdV3, WithoutACalibrationDataFileTheRunEndsAtTheFirstReadBack) {
    handle_->SetCalibrationResult(nullptr);
    EXPECT_EQ(Run(), 1u);
    ASSERT_FALSE(driver_testing::g_statuses.empty());
    EXPECT_EQ(driver_testing::g_statuses.back().code, 3000u);
    EXPECT_EQ(driver_testing::g_statuses.back().detail.rfind("NULL pointer:", 0), 0u)
        << driver_testing::g_statuses.back().detail;
    EXPECT_EQ(Sent("QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r"), 1u);
    EXPECT_EQ(Sent("QUOR_MMC2K_SetDpdCalibrationFlag_r"), 0u);
}

TEST_F(C2kDpdV3, EveryFailingPhoneCommandEndsTheRunAsAFailure) {
    for (const char* function :
         {"QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r", "QUOR_MMC2K_InitRfDriver_r",
          "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r", "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r",
          "QUOR_MMC2K_SetDpdCalibrationFlag_r"}) {
        SCOPED_TRACE(function);
        driver_testing::g_statuses.clear();
        Fail(function);
        EXPECT_EQ(Run(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_NE(driver_testing::g_statuses.back().code, 0u);
        quorsim::failures::Clear();
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
