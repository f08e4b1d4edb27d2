// The TD-SCDMA Rx gain item on the bench: per NV band, LNA mode and sub-band the loss between
// the instrument's downlink power and what the phone reports, written to the phone and the
// calibration-data file and checked against the per-point limits.

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "items/tdscdma/tdscdma_agc_class.h"
#include "tdscdma_agc_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using agc_testing::kDownlink;
using agc_testing::kLids;
using agc_testing::kMaxima;
using agc_testing::kMeasured;
using agc_testing::kSections;
using agc_testing::TdscdmaAgcTest;
using tdscdma_testing::Link;

constexpr uint16_t kAgcExtLevel = 1u << 8;
constexpr uint16_t kPathlossRscp = 1u << 6;

// Every band, mode and sub-band's loss matches the truth, on a short cable, on a lossy
// compensated one and with the receiver's noise; the NVRAM record and the file carry them. A
// cold phone applies the temperature loss of its row while it is measured, so the losses found
// leave it out, and afterwards reports the level at its antenna at that temperature.
TEST_F(TdscdmaAgcTest, LossesPerBandModeAndSubbandMatchTheTruth) {
    struct Case {
        const char* name;
        Link link;
        double noiseDb;
        double chamberC;
    };
    const double roomC = quorsim::truth::Of(Id()).thermal.chamberC;
    const Case cases[] = {
        {"short cable", Link{}, 0.0, roomC},
        {"lossy compensated cable", Link{1.0, 1.0, 8.5, 8.5}, 0.0, roomC},
        {"noise on", Link{}, 0.1, roomC},
        // -10 degrees: the row whose INI temperature loss is -0.5 dB.
        {"cold phone, lossy compensated cable", Link{1.0, 1.0, 8.5, 8.5}, 0.0, -10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::NoiseSigma sigma;
        sigma.rxLevelDb = c.noiseDb;
        quorsim::rf::SetNoise(sigma);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.chamberC = c.chamberC;
        quorsim::truth::Set(Id(), truth);
        UseLink(c.link);
        quorsim::journal::Clear();
        auto item = Run();
        ASSERT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
        for (int band = 0; band < 2; ++band) {
            SCOPED_TRACE(band);
            std::string high;
            for (int mode = 0; mode < 3; ++mode) {
                for (int point = 0; point < 3; ++point) {
                    const int expected = ExpectedLoss(band, mode, point, c.link);
                    EXPECT_NEAR(item->Record(band).PathLoss(mode, point), expected,
                                c.noiseDb == 0.0 ? 0 : 4)
                        << "mode " << mode << " point " << point;
                    // The record the phone holds: its 3-mode layout, losses after the maxima.
                    EXPECT_EQ(RecordField(kLids[band], 30 + 2 * (15 * mode + point), 2, true),
                              item->Record(band).PathLoss(mode, point));
                    if (mode == 0) {
                        char text[16];
                        std::snprintf(text, sizeof text, "%.3f",
                                      item->Record(band).PathLoss(0, point) * 0.125);
                        high += (point == 0 ? "" : ",") + std::string(text);
                    }
                }
                EXPECT_EQ(RecordField(kLids[band], 2 * 2, 2), kMaxima[band][2]);
            }
            EXPECT_EQ(IniText(kSections[band], "Subband RX loss high mode").rfind(high, 0), 0u)
                << IniText(kSections[band], "Subband RX loss high mode");
            // A negative temperature loss goes through as a signed value.
            EXPECT_EQ(IniText(kSections[band], "Temperature RX loss high mode"),
                      "-0.500,0.250,0.000,0.000,0.000,0.000,0.000,1.000");
        }
        // Band 1's measurements ran in the middle of each sub-band.
        std::vector<std::string> band1;
        for (const std::string& fields : FieldsOf("ZEB_CAL_agc_ex_r")) {
            if (fields.find("uarfcn=10") != std::string::npos) {
                band1.push_back(fields.substr(fields.find("uarfcn="), 13));
            }
        }
        ASSERT_EQ(band1.size(), 9u);
        EXPECT_EQ(band1[0], "uarfcn=10062 ");
        EXPECT_EQ(band1[1], "uarfcn=10085 ");
        EXPECT_EQ(band1[2], "uarfcn=10110 ");
        // Calibrated, the phone reports the level at its antenna in the high mode.
        const double antenna = kDownlink[0] - c.link.trueRxDb + c.link.configuredRxDb;
        EXPECT_NEAR(ReportNowEighths(1, kDownlink[0], 10085, 0) / 8.0, antenna,
                    0.25 + 4.0 * c.noiseDb);
    }
}

std::vector<S_STATUS_RECORD> g_codes;
void QUORCAL_CALL KeepCode(S_STATUS_RECORD status) {
    g_codes.push_back(status);
}

// The check reports its start and its end as the status codes of the table, with their texts;
// the failing check reports no end.
TEST_F(TdscdmaAgcTest, TheCheckReportsItsStartAndEndWithTheirTexts) {
    const auto texts = [] {
        std::vector<std::string> seen;
        for (const S_STATUS_RECORD& record : g_codes) {
            if (record.statusCode == 834 || record.statusCode == 837) {
                seen.push_back(std::to_string(record.statusCode) + " " + record.statusText);
            }
        }
        return seen;
    };
    g_codes.clear();
    handle_->RegisterSingleThreadStatusCallback(&KeepCode);
    auto item = Run();
    ASSERT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"834 TDSCDMA AGC CHECK: Start", "837 TDSCDMA AGC: Done"}));
    for (const auto& status : driver_testing::g_statuses) {
        EXPECT_NE(status.code, 834u);
        EXPECT_NE(status.code, 837u);
    }

    g_codes.clear();
    item = Run("2010-2025MHz_MAX_RX_LOSS=-9,-9,-9\n");
    EXPECT_EQ(result_, 1u);
    EXPECT_EQ(texts(), (std::vector<std::string>{"834 TDSCDMA AGC CHECK: Start"}));
    handle_->RegisterSingleThreadStatusCallback(nullptr);
}

// Written through the phone's path-loss command, the table makes the phone's later reports
// follow the level at its antenna.
TEST_F(TdscdmaAgcTest, TableWrittenByCommandMakesThePhoneReportTheAntennaLevel) {
    phone_.calibrationItems[7] = 1u | (5u << 2);
    DescribePhone();
    auto item = Run();
    ASSERT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
    EXPECT_EQ(Sent("ZEB_Quor_NVRAM_Pathloss_Write_r"), 4u) << "zeros before, results after";
    EXPECT_NE(FieldsOf("ZEB_Quor_NVRAM_Pathloss_Write_r").front().find("band=0 version=5"),
              std::string::npos);
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u);
    EXPECT_NEAR(ReportNowEighths(1, -50.0, 10085, 1) / 8.0, -50.0, 0.125 + 1e-9);
}

// A phone without the 1/8-dB report is measured in dB; the file holds whole numbers.
TEST_F(TdscdmaAgcTest, PhoneWithoutTheEighthDbReportKeepsWholeDb) {
    quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
    profile.supportedFunctions.erase("ZEB_CAL_agc_ex_r");
    quorsim::phone::SetProfile(Id(), profile);
    UseIniBands("-1,2,0,0,0,0,0,0");
    auto item = Run();
    ASSERT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
    EXPECT_EQ(Sent("ZEB_CAL_agc_ex_r"), 0u);
    for (int point = 0; point < 3; ++point) {
        EXPECT_EQ(item->Record(1).PathLoss(1, point), ExpectedLoss(1, 1, point, Link{}, false));
    }
    const std::string middle = IniText(kSections[1], "Subband RX loss middle mode");
    EXPECT_EQ(middle.rfind(std::to_string(item->Record(1).PathLoss(1, 0)) + ",", 0), 0u) << middle;
    EXPECT_EQ(IniText(kSections[1], "Temperature RX loss high mode"), "-1,2,0,0,0,0,0,0");
}

// A phone measuring RSCP reports the P-CCPCH level on top; the item takes it off again and
// finds the same losses. Its invalid marker is still recognised as one.
TEST_F(TdscdmaAgcTest, RscpReportsLoseTheCcpchLevelButKeepTheInvalidMarker) {
    phone_.capability |= kPathlossRscp;
    DescribePhone();
    quorsim::instrument::SetTdscdmaPccpchCalDb(Id(), -10);
    auto item = Run();
    ASSERT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
    EXPECT_EQ(item->Record(1).PathLoss(0, 2), ExpectedLoss(1, 0, 2, Link{}));
    // Each line gives the level, the report and the report less the level.
    const auto levels = driver_testing::LinesWith("iPCCPCH_CAL = -10, RSCP = ");
    ASSERT_FALSE(levels.empty());
    for (const std::string& line : levels) {
        double rscp = 0.0;
        double rssi = 0.0;
        ASSERT_EQ(std::sscanf(line.substr(line.find("RSCP = ")).c_str(), "RSCP = %lf, RSSI = %lf",
                              &rscp, &rssi),
                  2)
            << line;
        EXPECT_NEAR(rssi, rscp + 10.0, 1e-3) << line;
    }

    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.faults.tdscdmaRxInvalid = true;
    quorsim::truth::Set(Id(), truth);
    item = Run();
    EXPECT_EQ(result_, 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(), "i2RssiRes");
    truth.faults.tdscdmaRxInvalid = false;
    quorsim::truth::Set(Id(), truth);

    // A phone of whole-dB reports loses the level the same way and is calibrated.
    quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
    profile.supportedFunctions.erase("ZEB_CAL_agc_ex_r");
    quorsim::phone::SetProfile(Id(), profile);
    driver_testing::g_lines.clear();
    item = Run();
    ASSERT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
    // Whole dB: within a dB of the 1/8 dB loss.
    EXPECT_NEAR(item->Record(1).PathLoss(0, 2) * 8.0, ExpectedLoss(1, 0, 2, Link{}), 8.0);
    EXPECT_FALSE(driver_testing::LinesWith(", RSCP=").empty());
}

// With AgcExtLevel the phone has four LNA modes: the count is clamped to 4 and the record's
// 4-mode layout reaches the phone, its 3-mode layout untouched.
TEST_F(TdscdmaAgcTest, ExtendedLevelPhoneCalibratesFourModes) {
    phone_.capability |= kAgcExtLevel;
    DescribePhone();
    cfg_ =
        "[TDSCDMA Common]\nTDSCDMA_BAND_CONFIG=0x01\n[TDSCDMA RSSI table]\n"
        "TDSCDMA_RSSI_CAL_MODE_NUM=5\nTDSCDMA_RSSI_P_DL_EXT_MODE=-90\n"
        "1850-1930MHz_MAX_RX_LOSS=9,9,9\n1850-1930MHz_MIN_RX_LOSS=-9,-9,-9\n"
        "2010-2025MHz_MAX_RX_LOSS=9,9,9\n2010-2025MHz_MIN_RX_LOSS=-9,-9,-9\n";
    auto item = Run();
    ASSERT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
    EXPECT_EQ(item->GetCalibratedModeCount(), 4u);
    EXPECT_FALSE(driver_testing::LinesWith("cannot be more than 4").empty());
    const double f = kMeasured[1][0] / 5.0;
    const double level = quorsim_test::ExpectedChainRxDbm(
        quorsim::truth::Of(Id()), quorsim::SimRat::kTdscdma, 1, 0, 3, -90.0, f);
    EXPECT_EQ(item->Record(1).PathLoss(3, 0),
              static_cast<int>(std::trunc(-90.0 * 8.0 - std::round(level * 8.0))));
    // The 4-mode layout starts at byte 168 of the record: maxima, then the losses.
    EXPECT_EQ(RecordField(kLids[1], 168 + 30 + 2 * (15 * 3 + 0), 2, true),
              item->Record(1).PathLoss(3, 0));
    EXPECT_EQ(RecordField(kLids[1], 30, 2, true), 0) << "the 3-mode layout stays empty";
    EXPECT_FALSE(IniText(kSections[1], "Subband RX loss ext mode").empty());
}

// Without AgcExtLevel the phone has three LNA modes: a count of 5 is clamped to 3 with the
// warning, and no fourth mode is measured.
TEST_F(TdscdmaAgcTest, APhoneOfThreeModesCalibratesThree) {
    cfg_ =
        "[TDSCDMA Common]\nTDSCDMA_BAND_CONFIG=0x01\n[TDSCDMA RSSI table]\n"
        "TDSCDMA_RSSI_CAL_MODE_NUM=5\n"
        "1850-1930MHz_MAX_RX_LOSS=9,9,9\n1850-1930MHz_MIN_RX_LOSS=-9,-9,-9\n"
        "2010-2025MHz_MAX_RX_LOSS=9,9,9\n2010-2025MHz_MIN_RX_LOSS=-9,-9,-9\n";
    auto item = Run();
    ASSERT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
    EXPECT_EQ(item->GetCalibratedModeCount(), 3u);
    EXPECT_FALSE(driver_testing::LinesWith("cannot be more than 3").empty());
    EXPECT_EQ(RecordField(kLids[1], 168 + 30 + 2 * (15 * 3 + 0), 2, true), 0)
        << "the 4-mode layout stays empty";
}

// The limits hold their ends: limits set on the losses a first run found pass; a maximum one
// eighth of a dB below the largest loss of a point fails with 4000 "Path loss".
TEST_F(TdscdmaAgcTest, ALossOnItsLimitPasses) {
    auto first = Run();
    ASSERT_EQ(result_, 0u) << first->ErrorStatus().GetDetail();
    double most[3];
    double least[3];
    for (int point = 0; point < 3; ++point) {
        most[point] = -1e9;
        least[point] = 1e9;
        for (int mode = 0; mode < 3; ++mode) {
            const double db = first->Record(1).PathLoss(mode, point) / 8.0;
            most[point] = std::max(most[point], db);
            least[point] = std::min(least[point], db);
        }
    }
    const auto limits = [&](double lower) {
        char text[512];
        std::snprintf(text, sizeof text,
                      "2010-2025MHz_MAX_RX_LOSS=%.3f,%.3f,%.3f\n"
                      "2010-2025MHz_MIN_RX_LOSS=%.3f,%.3f,%.3f\n",
                      most[0] - lower, most[1], most[2], least[0], least[1], least[2]);
        return std::string(text);
    };
    auto onLimits = Run(limits(0.0));
    EXPECT_EQ(result_, 0u) << onLimits->ErrorStatus().GetDetail();
    auto below = Run(limits(0.125));
    EXPECT_EQ(result_, 1u);
    EXPECT_EQ(below->ErrorStatus().GetCode(), 4000);
    EXPECT_STREQ(below->ErrorStatus().GetDetail(), "Path loss");
}

// A loss outside its point's limits fails with 4000 "Path loss" after every point was
// judged; the phone holds the measured losses, as the write comes first.
TEST_F(TdscdmaAgcTest, LossOutsideItsLimitFailsAfterEveryPointIsJudged) {
    const int loss = ExpectedLoss(1, 0, 1, Link{});
    char limits[96];
    std::snprintf(limits, sizeof limits, "2010-2025MHz_MAX_RX_LOSS=9,%.3f,9\n", loss / 8.0 - 0.25);
    auto item = Run(limits);
    EXPECT_EQ(result_, 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(), "Path loss");
    // Every mode is held to the point's limits; the high mode's loss is among those outside.
    char line[96];
    std::snprintf(line, sizeof line, "(UARFCN, path loss) = (10100, %-5.3f) is not within",
                  loss / 8.0);
    EXPECT_EQ(driver_testing::LinesWith(line).size(), 1u);
    EXPECT_EQ(RecordField(kLids[1], 30 + 2, 2, true), loss);
    // Its report row says so, among the rows of every point.
    char row[64];
    std::snprintf(row, sizeof row, "10100, %.3f, %.3f, -3.000, FAIL", loss / 8.0,
                  loss / 8.0 - 0.25);
    size_t failRows = 0;
    size_t rows = 0;
    handle_->FlushReports(false);
    for (const std::string& line :
         testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")))) {
        failRows += line.find(row) != std::string::npos ? 1 : 0;
        rows += line.find("PASS") != std::string::npos || line.find("FAIL") != std::string::npos;
    }
    EXPECT_EQ(failRows, 1u);
    EXPECT_EQ(rows, 2u * 3u * 3u);
    // The other points were judged too, and passed.
    EXPECT_GE(driver_testing::LinesWith("is within").size(), 10u);
}

// The phone's invalid marker fails the measurement; so do a sub-band below the band and a
// band without its INI section, before anything is measured.
TEST_F(TdscdmaAgcTest, InvalidReportsAndSubbandsFailAsTheirCase) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.faults.tdscdmaRxInvalid = true;
    quorsim::truth::Set(Id(), truth);
    // The report's line is logged before it is judged: the error line follows it.
    const auto reportThenError = [](const std::string& reading, const std::string& error) {
        const auto& lines = driver_testing::g_lines;
        const auto errorAt = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(error) != std::string::npos;
        });
        ASSERT_NE(errorAt, lines.end()) << error;
        ASSERT_NE(errorAt, lines.begin());
        EXPECT_NE((errorAt - 1)->find(reading), std::string::npos) << *(errorAt - 1);
    };
    driver_testing::g_lines.clear();
    auto item = Run();
    EXPECT_EQ(result_, 1u);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(), "i2RssiRes");
    reportThenError(", RSSI=-128.000, power = ",
                    "Target < TDSCDMA RSSI measure result(-128*8) is invalid");
    quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
    profile.supportedFunctions.erase("ZEB_CAL_agc_ex_r");
    quorsim::phone::SetProfile(Id(), profile);
    driver_testing::g_lines.clear();
    item = Run();
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(), "i1RssiRes");
    reportThenError(", RSSI=-128.000, power = ",
                    "Target < TDSCDMA RSSI measure result(-128) is invalid");
    truth.faults.tdscdmaRxInvalid = false;
    quorsim::truth::Set(Id(), truth);

    UseIni(std::string("[") + kSections[0] + "]\nSubband Max UARFCN=9200,9500\n[" + kSections[1] +
           "]\nSubband Max UARFCN=10070\n");
    quorsim::journal::Clear();
    item = Run();
    EXPECT_EQ(item->ErrorStatus().GetCode(), 2002);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(), "Subband Max UARFCN");
    EXPECT_EQ(Sent("ZEB_CAL_agc_r"), 0u);

    UseIni(std::string("[") + kSections[1] + "]\nSubband Max UARFCN=10070\n");
    item = Run();
    EXPECT_EQ(item->ErrorStatus().GetCode(), 2000);
}

// A receiver whose AGC is off by an absurd gain drives the phone's level report to the ends
// of its field: a level no receiver measures fails the item naming the report's call, in
// either report form, and no path loss reaches the phone.
TEST_F(TdscdmaAgcTest, AnAbsurdLevelReportFailsNamingTheCallAndWritesNothing) {
    struct Case {
        double gainErrorDb;
        bool eighths;
        const char* call;
    } const cases[] = {
        {1e12, true, "ZEB_CAL_agc_ex_r"},
        {-1e12, true, "ZEB_CAL_agc_ex_r"},
        {1e12, false, "ZEB_CAL_agc_r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gainErrorDb) + " " + c.call);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        for (int band = 0; band < 2; ++band) {
            for (double& error : truth.rx.at({quorsim::SimRat::kTdscdma, band, 0}).lnaGainErrorDb) {
                error = c.gainErrorDb;
            }
        }
        quorsim::truth::Set(Id(), truth);
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        if (c.eighths) {
            profile.supportedFunctions.insert("ZEB_CAL_agc_ex_r");
        } else {
            profile.supportedFunctions.erase("ZEB_CAL_agc_ex_r");
        }
        quorsim::phone::SetProfile(Id(), profile);
        quorsim::journal::Clear();
        auto item = Run();
        EXPECT_EQ(result_, 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
        const std::string detail = item->ErrorStatus().GetDetail();
        EXPECT_EQ(detail.rfind(std::string("Call:") + c.call + ", Reading:", 0), 0u) << detail;
        EXPECT_NE(detail.find("Range:[-200, 100] dBm"), std::string::npos) << detail;
        EXPECT_EQ(Sent("ZEB_Quor_NVRAM_Pathloss_Write_r"), 0u);
    }
}

// A failing phone or instrument call ends the item with a failure, never a pass.
TEST_F(TdscdmaAgcTest, InjectedFailuresFailTheItem) {
    struct Case {
        const char* function;
        unsigned int nth;
        bool byCommand;
        int code;
    };
    const Case cases[] = {
        {"ZEB_CAL_agc_ex_r", 5, false, 4001},
        {"VANTIX_TDSCDMA_AGC_PreSetting_r", 1, false, 0},
        {"VANTIX_TDSCDMA_AGC_ChangeSetting_r", 2, false, 0},
        {"VANTIX_TDSCDMA_AGC_EndSetting_r", 3, false, 0},
        {"VANTIX_TDSCDMA_AGC_RxPathLoss_Setting_r", 4, false, 0},
        {"QUOR_NVRAM_GetRecLen_r", 1, false, 4001},
        {"QUOR_NVRAM_Compose_TD_A_PathLossData_r", 3, false, 4001},
        {"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", 2, false, 4001},
        {"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", 4, false, 4001},
        {"ZEB_Quor_NVRAM_Pathloss_Write_r", 1, true, 4001},
        {"ZEB_Quor_NVRAM_Pathloss_Write_r", 3, true, 4001},
        {"ZEB_CAL_tl1_reset_r", 2, false, 0},
        {"ZEB_CAL_QueryAPISupported_r", 1, false, 4001},
        {"ZEB_CAL_QueryAPISupported_r", 5, false, 4001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " #" + std::to_string(c.nth));
        phone_.calibrationItems[7] = c.byCommand ? 1u : 0u;
        DescribePhone();
        quorsim::failures::Clear();
        Fail(c.function, c.nth);
        auto item = Run();
        EXPECT_EQ(result_, 1u);
        if (c.code != 0) {
            EXPECT_EQ(item->ErrorStatus().GetCode(), c.code);
        } else {
            EXPECT_NE(item->ErrorStatus().GetCode(), 0);
        }
    }
}

// A band selection that is no number or wider than its mask, or an initial-value list with an
// entry missing, fails the run with the file's code and a detail naming section, key and value
// (not the catch-all status 30): nothing reaches the phone's NVRAM, no band reaches the result.
TEST_F(TdscdmaAgcTest, HostileSelectionsAndListsFailNamingTheKeyAndWriteNothing) {
    struct Case {
        const char* band;
        const char* subbands;
        uint32_t code;
        std::string detail;
    };
    const std::string subbandKey =
        std::string("Section:[") + kSections[0] + "], Keyword:Subband Max UARFCN, value:";
    const Case cases[] = {
        {"zz", nullptr, 1002, "Section:[TDSCDMA Common], Keyword:TDSCDMA_BAND_CONFIG, value:zz"},
        {"0x80000000", nullptr, 1002,
         "Section:[TDSCDMA Common], Keyword:TDSCDMA_BAND_CONFIG, value:0x80000000"},
        {"0x01", ",,,,", 2002, subbandKey + ",,,,"},
        {"0x01", "9400,,9700,0", 2002, subbandKey + "9400,,9700,0"},
        {"0x01", "", 2002, subbandKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.band) + " / " + (c.subbands ? c.subbands : "-"));
        cfg_ = std::string("[TDSCDMA Common]\nTDSCDMA_BAND_CONFIG=") + c.band +
               "\n[TDSCDMA RSSI table]\nTDSCDMA_RSSI_CAL_MODE_NUM=3\n";
        UseIniBands();
        if (c.subbands != nullptr) {
            UseIni("[" + std::string(kSections[0]) + "]\nSubband Max UARFCN=" + c.subbands + "\n[" +
                   kSections[1] + "]\nSubband Max UARFCN=10070,10100,10130,0\n");
        }
        quorsim::journal::Clear();
        driver_testing::g_statuses.clear();
        Run();
        EXPECT_NE(result_, 0u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().code, c.code);
        EXPECT_EQ(driver_testing::g_statuses.back().detail, c.detail);
        EXPECT_EQ(Sent("ZEB_Quor_NVRAM_Pathloss_Write_r"), 0u);
        EXPECT_EQ(IniText(kSections[0], "Subband Max UARFCN"), "");
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
