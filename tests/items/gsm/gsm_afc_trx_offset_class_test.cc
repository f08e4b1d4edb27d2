// The GSM TRx frequency offset item on the simulated bench: per band, the phone's AFC tracks
// the downlink, and the TX AFC DAC offset the item finds must cancel the band's TRx error of
// the bench to a DAC step; the limits, the alignment, the band mask and the failures.

#include "items/gsm/gsm_afc_trx_offset_class.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "afc_test_support.h"
#include "items/base/absurd_readings_test_support.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {
namespace {

using afc_testing::kAfcLid;

constexpr const char* kRampLids[] = {
    "", "NVRAM_EF_L1_RAMPTABLE_GSM850_LID", "NVRAM_EF_L1_RAMPTABLE_GSM900_LID",
    "NVRAM_EF_L1_RAMPTABLE_DCS1800_LID", "NVRAM_EF_L1_RAMPTABLE_PCS1900_LID"};
constexpr const char* kRampSections[] = {"", "GSM850 level, ramp", "GSM900 level, ramp",
                                         "DCS1800 level, ramp", "PCS1900 level, ramp"};
constexpr uint32_t kC0[] = {0, 190, 65, 700, 660};
// Longer than the table, so that a write that clobbers the rest shows.
constexpr uint32_t kRampRecordLength = sizeof(GsmTxBandBlock) + 8;
constexpr int kZeroDac = 4400;
constexpr double kPpbPerStep = 2.6;
// The transmitter's error over the receiver's per band, ppb.
constexpr double kTrxErrorPpb[] = {0.0, 250.0, 300.0, -350.0, 420.0};

class GsmTrxOffsetTest : public afc_testing::CrystalTest {
  protected:
    void SetUp() override {
        CrystalTest::SetUp();
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        for (uint32_t band = 1; band <= 4; ++band) {
            profile.nvramRecords[kRampLids[band]] = {kRampRecordLength, 1};
        }
        quorsim::phone::SetProfile(Id(), profile);
        for (uint32_t band = 1; band <= 4; ++band) {
            ASSERT_TRUE(quorsim::phone::SetNvramRecord(
                Id(), kRampLids[band], 1, std::vector<uint8_t>(kRampRecordLength, 0x11)));
        }
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.crystal.centreDac = kZeroDac;
        truth.crystal.offsetPpb = 0.0;
        truth.crystal.ppbPerDacStep = kPpbPerStep;
        for (uint32_t band = 1; band <= 4; ++band) {
            truth.crystal.txRxErrorPpb[band] = kTrxErrorPpb[band];
        }
        truth.thermal.chamberC = truth.crystal.tempRefC;
        truth.thermal.selfHeatingC = 0.0;
        quorsim::truth::Set(Id(), truth);
        // The phone's AFC record from an earlier AFC calibration: Hz per step at 900 MHz.
        std::vector<uint8_t> afc(afc_testing::kCrystalRecordLength, 0);
        const int32_t slopeInv = static_cast<int32_t>(std::lround(4096.0 / (kPpbPerStep * 0.9)));
        std::memcpy(afc.data() + 4, &slopeInv, sizeof slopeInv);
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kAfcLid, 1, afc));
        gsm_testing::g_afcDac = 4000;  // the handle's AFC DAC, where the first band starts
    }

    void UseIni(const std::string& text) {
        const std::string path = folder_.File("run.ini");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        handle_->SetIni(std::make_unique<TIniFile>(path.c_str()));
        ASSERT_EQ(handle_->GetIni()->EnsureLoaded(), E_INI_FILE_OK);
    }

    std::unique_ptr<CGsmAfcTrxOffsetClass> MakeItem() {
        return std::make_unique<CGsmAfcTrxOffsetClass>(handle_, id_, true);
    }

    // The AFC DAC (without the TRx bit) of the normal bursts the phone sent, in band order.
    std::vector<int> BurstDacs() {
        std::vector<int> dacs;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            const size_t at = entry.fields.find("afcDac=");
            if (entry.function == "QUOR_Rf_NB_TX_Ex_r" && at != std::string::npos) {
                dacs.push_back(std::stoi(entry.fields.substr(at + 7)) & 0x7FFF);
            }
        }
        return dacs;
    }

    // The offset that cancels the band's TRx error of the bench for a burst at `dac`.
    static double IdealOffset(uint32_t band, int dac) {
        return -kTrxErrorPpb[band] / kPpbPerStep - (dac - kZeroDac);
    }

    int16_t OffsetOnThePhone(uint32_t band) {
        return static_cast<int16_t>(
            RecordField(kRampLids[band], sizeof(GsmTxBandBlock) - 2, 2, true));
    }
};

TEST_F(GsmTrxOffsetTest, EveryBandsOffsetCancelsItsTrxErrorToAStep) {
    UseCfg("[Frequency Bank]\nbank=0x1E\n");
    UseIni("");
    ASSERT_EQ(MakeItem()->RunCalibration(), 0u);

    const std::vector<int> dacs = BurstDacs();
    ASSERT_EQ(dacs.size(), 4u);
    // A sign change ends a band's search only from its third measurement on.
    std::vector<int> measurements;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "VANTIX_GGE_TRXOffset_InitAFC") {
            measurements.push_back(0);
        } else if (entry.function == "VANTIX_GGE_TRXOffset_Iteration" && !measurements.empty()) {
            ++measurements.back();
        }
    }
    ASSERT_EQ(measurements.size(), 4u);
    for (int count : measurements) {
        EXPECT_GE(count, 3);
        EXPECT_LE(count, 20);
    }
    for (uint32_t band = 1; band <= 4; ++band) {
        SCOPED_TRACE(kRampSections[band]);
        // The phone's AFC tracked the downlink to the crystal's zero.
        EXPECT_NEAR(dacs[band - 1], kZeroDac, 40);
        const int16_t offset = OffsetOnThePhone(band);
        EXPECT_NEAR(offset, IdealOffset(band, dacs[band - 1]), 1.0);
        EXPECT_EQ(CalibrationData().ReadInteger(kRampSections[band], "TX AFC DAC offset", -9999),
                  offset);
        EXPECT_EQ(RecordField(kRampLids[band], sizeof(GsmTxBandBlock), 1, false), 0x11)
            << "the phone's bytes after the table stay";

        // What the tester now measures of the band with that offset is within a step.
        TrxOffsetInstrumentRecord record{};
        record.band = static_cast<int32_t>(band);
        record.arfcn = static_cast<int32_t>(kC0[band]);
        record.downlinkDbm = -60.0;
        ASSERT_EQ(platform::VANTIX_GGE_TRXOffset_InitAFC(Id(), &record), 0);
        ASSERT_EQ(platform::QUOR_Rf_SelectFrequencyBand1900_Ex_r(Id(), 1000, band == 4), 0);
        RfNbTxExReq burst{};
        burst.arfcn = static_cast<uint16_t>(kC0[band]);
        burst.pcl = 12;
        burst.afcDac = static_cast<uint16_t>(dacs[band - 1] | 0x8000);
        ASSERT_EQ(platform::QUOR_Rf_NB_TX_Ex_r(Id(), 1000, &burst), 0);
        double error = 0.0;
        ASSERT_EQ(platform::VANTIX_GGE_TRXOffset_Iteration(Id(), &error), 0);
        double uplinkMHz = 0.0;
        ASSERT_EQ(BenchGsmCarrierMHz(band, kC0[band], false, &uplinkMHz), 0);
        EXPECT_LE(std::fabs(error), kPpbPerStep * uplinkMHz / 1000.0 * 1.0 + 1e-9);
        ASSERT_EQ(platform::QUOR_Rf_Stop_Ex_r(Id(), 1000), 0);
    }
    // The TRx error the bench starts from is far outside a step.
    EXPECT_GT(std::fabs(IdealOffset(2, kZeroDac)), 100.0);
}

// A slope inverse a little large makes the first correction overshoot: the error changes
// sign between the first two measurements, and the search must go on to the sign change
// that brackets the best offset.
TEST_F(GsmTrxOffsetTest, AnOvershootingFirstCorrectionDoesNotEndTheSearch) {
    std::vector<uint8_t> afc(afc_testing::kCrystalRecordLength, 0);
    const int32_t slopeInv = static_cast<int32_t>(4096.0 / (kPpbPerStep * 0.9 * 0.96));
    std::memcpy(afc.data() + 4, &slopeInv, sizeof slopeInv);
    ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kAfcLid, 1, afc));
    UseCfg("[Frequency Bank]\nbank=0x04\n");
    UseIni("");
    ASSERT_EQ(MakeItem()->RunCalibration(), 0u);
    const std::vector<int> dacs = BurstDacs();
    ASSERT_EQ(dacs.size(), 1u);
    EXPECT_NEAR(OffsetOnThePhone(2), IdealOffset(2, dacs[0]), 1.0);
    EXPECT_GE(Sent("VANTIX_GGE_TRXOffset_Iteration"), 4u);
}

TEST_F(GsmTrxOffsetTest, LaterBandsStartFromTheDacThePhoneReports) {
    for (bool supported : {true, false}) {
        SCOPED_TRACE(supported ? "query" : "register");
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        if (supported) {
            profile.supportedFunctions.insert("QUOR_Rf_GetAfcDacValueAtRTXOffsetCal_r");
        } else {
            profile.supportedFunctions.erase("QUOR_Rf_GetAfcDacValueAtRTXOffsetCal_r");
        }
        quorsim::phone::SetProfile(Id(), profile);
        for (uint32_t band = 1; band <= 4; ++band) {
            ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kRampLids[band], 1,
                                                       std::vector<uint8_t>(kRampRecordLength, 0)));
        }
        std::vector<uint8_t> afc(afc_testing::kCrystalRecordLength, 0);
        const int32_t slopeInv = 1750;
        std::memcpy(afc.data() + 4, &slopeInv, sizeof slopeInv);
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kAfcLid, 1, afc));
        UseCfg("[Frequency Bank]\nbank=0x0C\n");
        UseIni("");
        quorsim::journal::Clear();
        ASSERT_EQ(MakeItem()->RunCalibration(), 0u);
        EXPECT_EQ(Sent("QUOR_Rf_GetAfcDacValueAtRTXOffsetCal_r"), supported ? 1u : 0u);
        EXPECT_EQ(Sent("QUOR_BB_RegRead_Ex_r"), supported ? 0u : 1u);
        // The second band starts where the first left the phone's AFC: one AFC command.
        const std::vector<int> dacs = BurstDacs();
        ASSERT_EQ(dacs.size(), 2u);
        EXPECT_NEAR(OffsetOnThePhone(3), IdealOffset(3, dacs[1]), 1.0);
    }
}

TEST_F(GsmTrxOffsetTest, AlignmentIsAddedOnceAndTheLimitsBoundTheSearch) {
    struct Case {
        const char* what;
        const char* cfg;
        int16_t iniOffset;
        uint32_t expectedResult;
    };
    for (const Case& c : {
             Case{"alignment", "CRYSTAL_AFC_GSM900_TRX_OFFSET_ALIGNMENT=5\n", 0, 0},
             Case{"no search pass", "CRYSTAL_AFC_RECURSIVE_TIMES=0\n", 7, 0},
             Case{"negative limit", "CRYSTAL_AFC_RECURSIVE_TIMES=-1\n", 0, 1},
         }) {
        SCOPED_TRACE(c.what);
        UseCfg(std::string("[Frequency Bank]\nbank=0x04\n[Crystal AFC Calibration]\n") + c.cfg);
        UseIni(std::string("[GSM900 level, ramp]\nTX AFC DAC offset=") +
               std::to_string(c.iniOffset) + "\n");
        quorsim::journal::Clear();
        driver_testing::g_lines.clear();
        auto item = MakeItem();
        ASSERT_EQ(item->RunCalibration(), c.expectedResult);
        if (c.expectedResult != 0) {
            // A negative limit ends the slope loop after its first AFC command and runs no
            // search pass; the band then fails on the count.
            EXPECT_EQ(item->ErrorStatus().GetCode(), 3000);
            EXPECT_STREQ(item->ErrorStatus().GetDetail(), "count > m_sCRYSTAL_AFC_RECURSIVE_TIMES");
            EXPECT_EQ(Sent("QUOR_Rf_AFC_Ex_r"), 1u);
            EXPECT_EQ(Sent("VANTIX_GGE_TRXOffset_Iteration"), 0u);
            continue;
        }
        const std::vector<int> dacs = BurstDacs();
        ASSERT_EQ(dacs.size(), 1u);
        if (std::string(c.what) == "alignment") {
            // The search measures with the alignment in force, so the offset it leaves still
            // cancels the error: added once, in the loop and at the end alike.
            EXPECT_NEAR(OffsetOnThePhone(2), IdealOffset(2, dacs[0]), 1.0);
            char line[64];
            std::snprintf(line, sizeof line, "Min. TX AFC Offset: %8d", OffsetOnThePhone(2));
            EXPECT_EQ(driver_testing::LinesWith(line).size(), 1u);
        } else {
            // One AFC command tracks, no pass searches: the INI's offset is what stays, what
            // the report says and what is written.
            EXPECT_EQ(Sent("QUOR_Rf_AFC_Ex_r"), 1u);
            EXPECT_EQ(Sent("VANTIX_GGE_TRXOffset_Iteration"), 0u);
            EXPECT_EQ(OffsetOnThePhone(2), 7);
            EXPECT_EQ(driver_testing::LinesWith("Min. TX AFC Offset:        7").size(), 1u);
        }
    }
}

// Without a slope inverse the tracking leaves the DAC where it is and its error stays: the
// loop stops once the error is at most the allowed one (the bound itself included), and else
// after the limit plus one AFC commands.
TEST_F(GsmTrxOffsetTest, TrackingStopsAtItsErrorBoundOrAfterTheLimitPlusOneCommands) {
    ASSERT_TRUE(quorsim::phone::SetNvramRecord(
        Id(), kAfcLid, 1, std::vector<uint8_t>(afc_testing::kCrystalRecordLength, 0)));
    // The phone's downlink error at the handle's DAC 4000 on GSM900's C0 (948 MHz).
    const quorsim::CrystalTruth crystal = quorsim::truth::Of(Id()).crystal;
    const double x = (4000.0 - kZeroDac) / kZeroDac;
    const double ppb =
        crystal.offsetPpb + kPpbPerStep * (4000 - kZeroDac) + crystal.cubicPpb * x * x * x;
    const long errorHz = std::lround(std::fabs(ppb * 948.0 / 1000.0));
    ASSERT_GT(errorHz, 100);
    struct Case {
        long bound;
        size_t commands;
    };
    for (const Case& c : {Case{errorHz, 1}, Case{errorHz - 1, 3}, Case{100, 3}}) {
        SCOPED_TRACE(c.bound);
        UseCfg(
            "[Frequency Bank]\nbank=0x04\n[Crystal AFC Calibration]\n"
            "CRYSTAL_AFC_RECURSIVE_TIMES=2\nCRYSTAL_AFC_MAX_AFC_TRACK_INIT_FREQ_ERR=" +
            std::to_string(c.bound) + "\n");
        UseIni("");
        quorsim::journal::Clear();
        auto item = MakeItem();
        EXPECT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetDetail();
        EXPECT_EQ(Sent("QUOR_Rf_AFC_Ex_r"), c.commands);
        EXPECT_EQ(BurstDacs(), std::vector<int>{4000});
    }
}

// The texts a user reads of one band: the steps' names, one line per tracking command
// (numbered from 1) and per search pass (numbered from 0), the band's closing lines and its
// report row, whose offset is the one the phone now holds and whose error is the smallest one
// measured: within a DAC step at the band's uplink on the bench.
TEST_F(GsmTrxOffsetTest, EachBandIsLoggedAndReportedInTheItemsWords) {
    UseCfg("[Frequency Bank]\nbank=0x04\n");
    UseIni("");
    driver_testing::g_lines.clear();
    ASSERT_EQ(MakeItem()->RunCalibration(), 0u);

    // Both records go through the read step: the band's ramp table and the AFC record.
    EXPECT_EQ(driver_testing::LinesWith("CGsmAfcTrxOffsetClass::ReqQuorNvramRead()").size(), 2u);
    const char* const steps[] = {
        "CGsmAfcTrxOffsetClass::PopulateInitialValues()",
        "CGsmAfcTrxOffsetClass::StartCalibration()",
        "VANTIX_GGE_TRXOffset_InitAFC Finished",
        "CGsmAfcTrxOffsetClass::AFCSlopeCalibration()",
        "CGsmAfcTrxOffsetClass::AFCTxOffsetcalibration()",
        "FrequencyBand: GSM900",
        "CGsmAfcTrxOffsetClass::StartCheck()",
        "CGsmAfcTrxOffsetClass::WriteCalibrationData()",
    };
    size_t at = 0;
    for (const char* step : steps) {
        while (at < driver_testing::g_lines.size() &&
               driver_testing::g_lines[at].find(step) == std::string::npos) {
            ++at;
        }
        EXPECT_LT(at, driver_testing::g_lines.size()) << step << " missing or out of order";
    }

    const std::vector<std::string> tracking = driver_testing::LinesWith(": Initail Dac[");
    ASSERT_EQ(tracking.size(), Sent("QUOR_Rf_AFC_Ex_r"));
    for (size_t i = 0; i < tracking.size(); ++i) {
        EXPECT_NE(tracking[i].find(" " + std::to_string(i + 1) + ": Initail Dac["),
                  std::string::npos)
            << tracking[i];
        EXPECT_NE(tracking[i].find("], Frequency Offset["), std::string::npos) << tracking[i];
    }
    const std::vector<std::string> passes = driver_testing::LinesWith(": TX AFC Offset[");
    ASSERT_EQ(passes.size(), Sent("VANTIX_GGE_TRXOffset_Iteration"));
    ASSERT_GE(passes.size(), 3u);
    for (size_t i = 0; i < passes.size(); ++i) {
        EXPECT_NE(passes[i].find(" " + std::to_string(i) + ": TX AFC Offset["), std::string::npos)
            << passes[i];
    }

    // From the second pass on each pass moves the offset one step against the sign of the
    // error it measured; the search ends after the first pass from the third on whose error
    // changed sign against the pass before, so the moves change direction only at the end.
    std::vector<int> written;
    for (const std::string& line : passes) {
        const size_t at = line.find("TX AFC Offset[");
        ASSERT_NE(at, std::string::npos);
        written.push_back(std::stoi(line.substr(at + 14)));
    }
    std::vector<int> moves;
    for (size_t k = 1; k < written.size(); ++k) {
        moves.push_back(written[k] - written[k - 1]);
        EXPECT_EQ(std::abs(moves.back()), 1) << "pass " << k;
    }
    ASSERT_GE(moves.size(), 2u);
    for (size_t k = 1; k + 1 < moves.size(); ++k) {
        EXPECT_EQ(moves[k], moves[k - 1])
            << "the search went on after a sign change at pass " << k + 1;
    }
    EXPECT_NE(moves[moves.size() - 1], moves[moves.size() - 2])
        << "the search ended without a sign change";

    const std::vector<std::string> minimum = driver_testing::LinesWith("Min. Frequency Error: ");
    ASSERT_EQ(minimum.size(), 1u);
    double fMin = 0.0;
    ASSERT_EQ(std::sscanf(minimum[0].c_str() + minimum[0].find(": ") + 2, "%lf", &fMin), 1);
    double uplinkMHz = 0.0;
    ASSERT_EQ(BenchGsmCarrierMHz(2, kC0[2], false, &uplinkMHz), 0);
    EXPECT_LE(std::fabs(fMin), kPpbPerStep * uplinkMHz / 1000.0 + 0.001);
    // The last pass's running minimum is the band's minimum.
    const size_t value = passes.back().find("], Frequency Min[");
    ASSERT_NE(value, std::string::npos) << passes.back();
    double running = 1e9;
    ASSERT_EQ(std::sscanf(passes.back().c_str() + value + 17, "%lf", &running), 1);
    EXPECT_NEAR(running, fMin, 0.0005);

    char row[96];
    std::snprintf(row, sizeof row, "GSM900, %8.3f, %8d", fMin, OffsetOnThePhone(2));
    handle_->FlushReports(false);
    const std::string report = testing_support::ReadFile(folder_.File("run.csv"));
    EXPECT_NE(report.find("[TRx Frequency Offset Calibration]"), std::string::npos);
    EXPECT_NE(report.find("Band, Min. Frequency Error, Min. TX AFC Offset"), std::string::npos);
    EXPECT_NE(report.find(row), std::string::npos) << row;
    char closing[64];
    std::snprintf(closing, sizeof closing, "Min. TX AFC Offset: %8d", OffsetOnThePhone(2));
    EXPECT_EQ(driver_testing::LinesWith(closing).size(), 1u);
}

// 0x1004 names GSM900 among its bits, but its text takes four digits where the item keeps
// three: no band takes part, nothing is measured or written, and the run passes.
TEST_F(GsmTrxOffsetTest, ABandMaskOfFourDigitsTakesNoBand) {
    UseCfg("[Frequency Bank]\nbank=0x1004\n");
    UseIni("[GSM900 level, ramp]\nTX AFC DAC offset=7\n");
    auto item = MakeItem();
    EXPECT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetDetail();
    EXPECT_EQ(Sent("QUOR_Rf_AFC_Ex_r"), 0u);
    EXPECT_EQ(Sent("VANTIX_GGE_TRXOffset_InitAFC"), 0u);
    EXPECT_EQ(Sent("QUOR_Rf_NB_TX_Ex_r"), 0u);
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u);
    for (uint32_t band = 1; band <= 4; ++band) {
        EXPECT_EQ(*quorsim::phone::NvramRecord(Id(), kRampLids[band]),
                  std::vector<uint8_t>(kRampRecordLength, 0x11))
            << "band " << band;
        EXPECT_TRUE(
            CalibrationData().ReadString(kRampSections[band], "TX AFC DAC offset", "").empty());
    }
}

// A TRx error the instrument reads as no number, an infinity or a value beyond any crystal
// fails the item naming the fetch (before: a NaN reached the offset's 16-bit cast); the
// phone's ramp record keeps the initial offset written before the bursts, no searched offset
// is sent, and none reaches the calibration data.
TEST_F(GsmTrxOffsetTest, AbsurdFrequencyErrorsFailNamingTheFetchAndWriteNoOffset) {
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        for (uint32_t band = 1; band <= 4; ++band) {
            truth.crystal.txRxErrorPpb[band] = absurd.value;
        }
        quorsim::truth::Set(Id(), truth);
        UseCfg("[Frequency Bank]\nbank=0x04\n");
        UseIni("[GSM900 level, ramp]\nTX AFC DAC offset=7\n");
        quorsim::journal::Clear();
        auto item = MakeItem();
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 5011);
        const std::string detail = item->ErrorStatus().GetDetail();
        EXPECT_EQ(detail.rfind("Call:VANTIX_GGE_TRXOffset_Iteration, Reading:", 0), 0u) << detail;
        EXPECT_EQ(OffsetOnThePhone(2), 7);
        EXPECT_EQ(Sent("QUOR_Rf_SetRampTable_r"), 0u);
        for (uint32_t band = 1; band <= 4; ++band) {
            if (band != 2) {
                EXPECT_EQ(*quorsim::phone::NvramRecord(Id(), kRampLids[band]),
                          std::vector<uint8_t>(kRampRecordLength, 0x11))
                    << "band " << band;
            }
            EXPECT_TRUE(
                CalibrationData().ReadString(kRampSections[band], "TX AFC DAC offset", "").empty());
        }
        EXPECT_GE(Sent("QUOR_Rf_Stop_Ex_r"), 1u);
    }
}

TEST_F(GsmTrxOffsetTest, FailingCommandsFailTheItemAndStopTheRfTestMode) {
    struct Case {
        const char* function;
        int code;
    };
    for (const Case& c :
         {Case{"VANTIX_GGE_TRXOffset_Iteration", 5011}, Case{"QUOR_Rf_SetRampTable_r", 4001},
          Case{"QUOR_Rf_NB_TX_Ex_r", 4001}, Case{"QUOR_NVRAM_Compose_rampTable_r", 4001},
          Case{"QUOR_NVRAM_GetRecFieldValue_r", 4001}}) {
        SCOPED_TRACE(c.function);
        UseCfg("[Frequency Bank]\nbank=0x04\n");
        UseIni("");
        quorsim::failures::Clear();
        quorsim::journal::Clear();
        quorsim::FailureSpec spec;
        spec.function = c.function;
        spec.times = 0;
        spec.handle = Id();
        quorsim::failures::Inject(spec);
        auto item = MakeItem();
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.code);
        if (Sent("QUOR_Rf_NB_TX_Ex_r") != 0) {
            EXPECT_GE(Sent("QUOR_Rf_Stop_Ex_r"), 1u);
        }
        quorsim::failures::Clear();
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
