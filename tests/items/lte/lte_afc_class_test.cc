// The LTE AFC item on the bench: the phone's tone on its one crystal, measured by the
// instrument through a lossy, compensated cable; the expected DAC and slope come from the
// crystal's truth record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/base/c2k/c2k_crystal_share_table.h"
#include "items/lte/lte_afc_class.h"
#include "items/lte/lte_afc_fit.h"
#include "lte_item_test_support.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr size_t kLteItemMultiRatAfcBitmap = 2;
constexpr size_t kLteItemCapIdCalibration = 9;
constexpr size_t kMmrfItemAfcNvram = 14;  // support_mmrf_afc_nvram
constexpr uint8_t kBand5Index = 4;
constexpr uint8_t kPhoneCapId = 70;
constexpr double kUlMHz = 836.5;  // the default uplink frequency 8365

class LteAfcTest : public lte_testing::LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        SetLteItem(kLteItemCapIdCalibration, 1);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.crystal.offsetPpb = 40.0;
        truth.crystal.ppbPerDacStep = 2.5;
        truth.crystal.cubicPpb = 0.0;
        truth.crystal.tempC3PpbPerC3 = 0.0;
        truth.thermal.selfHeatingC = 0.0;
        quorsim::truth::Set(Id(), truth);
        // The tone reaches the instrument through a 2.5 dB cable the library compensates.
        UseCompensatedTxCable(kBand5Index, 2.5);
        // The records of the RATs the result may be shared with.
        AddNvramRecords({"NVRAM_EF_L1_AFCDATA_LID", "NVRAM_EF_ZEB_TL1_AFC_DATA_LID"}, 16);
        const ErfAfcSetting phone{kPhoneCapId, 0, 1234, 999};
        ASSERT_EQ(platform::QUOR_ERf_SetAfcSetting_r(Id(), &phone, 5000), 0);
        UseCfg("[LTE AFC table]\n");
    }

    // The DAC at which the crystal, loaded at the phone's CAP ID, has no error, and its slope in
    // Hz per step at 900 MHz: from the truth record.
    static double TruthZeroDac(int capId = kPhoneCapId) {
        const quorsim::CrystalTruth c = quorsim::truth::Of(9).crystal;
        return c.centreDac -
               (c.offsetPpb + c.ppbPerCapIdStep * (capId - c.nominalCapId)) / c.ppbPerDacStep;
    }
    static double TruthSlope900() { return quorsim::truth::Of(9).crystal.ppbPerDacStep * 0.9; }

    uint32_t Run() { return CLteAfcClass(Handle(), id_, true).RunCalibration(false); }
    ErfAfcSetting PhoneSetting() {
        ErfAfcSetting setting{};
        EXPECT_EQ(platform::QUOR_ERf_GetAfcSetting_r(Id(), 5000, &setting), 0);
        return setting;
    }
};

TEST_F(LteAfcTest, TwoTonesFindTheCrystalsZeroAndSlopeAndTheyLandEverywhere) {
    ASSERT_EQ(Run(), 0u);
    const ErfAfcSetting setting = PhoneSetting();
    EXPECT_EQ(setting.capId, kPhoneCapId) << "the CAP ID is kept";
    EXPECT_NEAR(setting.initDac, TruthZeroDac(), 1.0);
    EXPECT_NEAR(4096.0 / setting.slopeInv, TruthSlope900(), TruthSlope900() * 0.01);
    EXPECT_EQ(CalibrationData().ReadInteger("LTE AFC CONTROL", "Init afc", -1), setting.initDac);
    EXPECT_NEAR(CalibrationData().ReadFloat("LTE AFC CONTROL", "Slope", 0.0), TruthSlope900(),
                TruthSlope900() * 0.01);
    EXPECT_EQ(Phone().afcDac, setting.initDac) << "the handle's AFC DAC for later items";
    // Each tone carried the phone's CAP ID; the test mode stopped after each.
    EXPECT_EQ(Sent("QUOR_ERf_AfcSingleToneTx_r"), 2u);
    EXPECT_EQ(Sent("QUOR_ERf_StopTestMode_r"), 2u);
}

TEST_F(LteAfcTest, NoiseAveragedOverTheMeasurementsStillFindsTheCrystal) {
    quorsim::rf::SetNoise({0.0, 2.0, 0.0, 0.0});
    UseCfg("[LTE AFC table]\nLTE_AFC_MEASURE_COUNT=16\n");
    ASSERT_EQ(Run(), 0u);
    const ErfAfcSetting setting = PhoneSetting();
    EXPECT_NEAR(setting.initDac, TruthZeroDac(), 2.0);
    EXPECT_NEAR(4096.0 / setting.slopeInv, TruthSlope900(), TruthSlope900() * 0.01);
    EXPECT_EQ(Sent("QUOR_ERf_AfcSingleToneTx_r"), 32u);
}

// The result reaches exactly the RATs whose bits the LTE capability sets.
TEST_F(LteAfcTest, TheResultIsSharedWithTheRatsOfTheShareBits) {
    struct Case {
        const char* name;
        uint32_t bitmap;
        bool gsm;
        bool tdscdma;
        bool c2k;
    };
    for (const Case& c : {Case{"none", 0x0, false, false, false},
                          Case{"bits without their valid bit", 0x94, false, false, false},
                          Case{"TD-SCDMA and C2K", 0x91, false, true, true},
                          Case{"GSM", 0x5, true, false, false}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        *C2kCrystalShareEntry(id_) = C2kCrystalShareRecord{};
        SetLteItem(kLteItemMultiRatAfcBitmap, c.bitmap);
        CLteAfcClass item(Handle(), id_, true);
        ASSERT_EQ(item.RunCalibration(false), 0u) << item.ErrorStatus().GetStatusText();
        const int dac = PhoneSetting().initDac;
        EXPECT_EQ(CalibrationData().ReadInteger("AFC control", "Initial value", -1),
                  c.gsm ? dac : -1);
        EXPECT_EQ(CalibrationData().ReadInteger("TDSCDMA AFC control", "Initial value", -1),
                  c.tdscdma ? dac : -1);
        EXPECT_EQ(C2kCrystalShareEntry(id_)->afcPresent, c.c2k ? 1 : 0);
        if (c.c2k) {
            EXPECT_EQ(C2kCrystalShareEntry(id_)->initDac, dac);
        }
    }
}

// A phone that keeps one multi-mode AFC setting takes the result there and shares it itself.
TEST_F(LteAfcTest, AMultiModeAfcPhoneTakesTheResultInItsSettingAndNothingIsPushed) {
    Phone().mmrf.items[kMmrfItemAfcNvram] = 0x1;
    SetLteItem(kLteItemMultiRatAfcBitmap, 0x5);
    UseCfg("[LTE AFC table]\nLTE_MIN_INIT_AFC_DAC=0\n");
    ASSERT_EQ(Run(), 0u);
    uint16_t dac = 0;
    uint32_t slopeInverse = 0;
    uint32_t capId = 0;
    uint32_t value4 = 0;
    uint16_t value5 = 0;
    Handle()->GetMmrfAfcSetting(&dac, &slopeInverse, &capId, &value4, &value5);
    // The tones carried the CAP ID of the multi-mode setting.
    EXPECT_NEAR(dac, TruthZeroDac(quorsim::phone::CapId(Id())), 1.0);
    EXPECT_NEAR(4096.0 / slopeInverse, TruthSlope900(), TruthSlope900() * 0.01);
    EXPECT_EQ(CalibrationData().ReadInteger("MMRF AFC control", "Initial value", -1), dac);
    EXPECT_EQ(CalibrationData().ReadInteger("AFC control", "Initial value", -1), -1);
    EXPECT_EQ(Sent("QUOR_ERf_SetAfcSetting_r"), 1u) << "only the test's own set-up";
}

// The calibration-data operator builds the LTE AFC item only for a phone without the
// multi-mode AFC setting (support_mmrf_afc_nvram, the record's word 17 behind its three-word
// header); the words around it decide nothing.
TEST_F(LteAfcTest, OnlyAPhoneWithoutTheMultiModeSettingTakesTheLteAfcData) {
    EXPECT_TRUE(CLteAfcClass::IsApplicable(*Handle()));
    Phone().mmrf.items[kMmrfItemAfcNvram] = 0x1;
    EXPECT_FALSE(CLteAfcClass::IsApplicable(*Handle()));
    Phone().mmrf.items[kMmrfItemAfcNvram] = 0x2;  // bit 0 alone says capable
    EXPECT_TRUE(CLteAfcClass::IsApplicable(*Handle()));
    Phone().mmrf.items[kMmrfItemAfcNvram] = 0;
    Phone().mmrf.items[kMmrfItemAfcNvram - 1] = 0x1;
    Phone().mmrf.items[kMmrfItemAfcNvram + 1] = 0x1;
    Phone().mmrf.items[kMmrfItemAfcNvram + 3] = 0x1;
    EXPECT_TRUE(CLteAfcClass::IsApplicable(*Handle()));
}

TEST_F(LteAfcTest, ACrystalOutsideTheLimitsFailsTheCheckAndReachesNothing) {
    struct Case {
        const char* name;
        double ppbPerDacStep;
        double offsetPpb;
        const char* detail;
    };
    // 10 ppb a step is 9 Hz a step at 900 MHz, above the 8.0 limit; an offset of 7540 ppb puts
    // the zero near DAC 1440, below the 2000 limit.
    for (const Case& c : {Case{"steep crystal", 10.0, 40.0, "d_slope"},
                          Case{"far-off crystal", 2.5, 7540.0, "Init DAC"}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.crystal.ppbPerDacStep = c.ppbPerDacStep;
        truth.crystal.offsetPpb = c.offsetPpb;
        quorsim::truth::Set(Id(), truth);
        CLteAfcClass item(Handle(), id_, true);
        EXPECT_EQ(item.RunCalibration(false), 1u);
        EXPECT_EQ(item.ErrorStatus().GetCode(), 4000);
        EXPECT_STREQ(item.ErrorStatus().GetDetail(), c.detail);
        EXPECT_EQ(CalibrationData().ReadInteger("LTE AFC CONTROL", "Init afc", -1), -1);
        // The phone keeps the file's starting values (DAC 4096, slope 1.0).
        EXPECT_EQ(PhoneSetting().initDac, 4096);
        EXPECT_EQ(PhoneSetting().slopeInv, 4096);
    }
}

// The expected offset only tells the instrument where its capture looks: the phone sends at
// the carrier it is told, the error is read against that carrier, so a sound crystal lands
// on its truth at any offset and a far-off one still fails.
TEST_F(LteAfcTest, AnExpectedToneOffsetMovesOnlyTheCaptureNotTheResult) {
    struct Case {
        const char* offsetKhz;
        double offsetPpb;
        uint32_t result;
    };
    for (const Case& c : {Case{"90", 40.0, 0u}, Case{"150", 40.0, 0u}, Case{"650", 40.0, 0u},
                          Case{"90", 7540.0, 1u}}) {
        SCOPED_TRACE(std::string("offset ") + c.offsetKhz + " kHz, crystal at " +
                     std::to_string(c.offsetPpb) + " ppb");
        TearDown();
        SetUp();
        quorsim::rf::SetNoise({0.0, 2.0, 0.0, 0.0});
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.crystal.offsetPpb = c.offsetPpb;
        quorsim::truth::Set(Id(), truth);
        UseCfg(std::string("[LTE AFC table]\nLTE_AFC_MEASURE_COUNT=8\nFREQUENCY_OFFSET=") +
               c.offsetKhz + "\n");
        CLteAfcClass item(Handle(), id_, true);
        ASSERT_EQ(item.RunCalibration(false), c.result) << item.ErrorStatus().GetDetail();
        if (c.result != 0u) {
            EXPECT_STREQ(item.ErrorStatus().GetDetail(), "Init DAC");
            EXPECT_EQ(PhoneSetting().initDac, 4096);
            continue;
        }
        const ErfAfcSetting setting = PhoneSetting();
        EXPECT_NEAR(setting.initDac, TruthZeroDac(), 2.0);
        EXPECT_NEAR(4096.0 / setting.slopeInv, TruthSlope900(), TruthSlope900() * 0.01);
    }
}

// A capture placed away from the carrier sees no tone, and the run fails on the fetch.
TEST_F(LteAfcTest, ACaptureOffsetPastTheToneFindsNothing) {
    UseCfg("[LTE AFC table]\nFREQUENCY_OFFSET=800\n");
    CLteAfcClass item(Handle(), id_, true);
    EXPECT_EQ(item.RunCalibration(false), 1u);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 5002) << "the instrument's failure";
    EXPECT_EQ(PhoneSetting().initDac, 4096);
}

TEST_F(LteAfcTest, AFailedPhoneOrInstrumentCallFailsTheRun) {
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [this] {
        TearDown();
        SetUp();
    };
    sweep.expectFailed = [this](const testing_support::JournalCall&) {
        CLteAfcClass item(Handle(), id_, true);
        EXPECT_EQ(item.RunCalibration(false), 1u);
        EXPECT_NE(item.ErrorStatus().GetCode(), 0);
    };
    testing_support::ExpectEachCallFails({{"QUOR_ERf_GetAfcSetting_r", 1},
                                          {"QUOR_ERf_SetAfcSetting_r", 1},
                                          {"QUOR_ERf_AfcSingleToneTx_r", 1},
                                          {"VANTIX_LTE_AFC_PreSetting_r", 1},
                                          {"VANTIX_LTE_AFC_Initiate_r", 1},
                                          {"VANTIX_LTE_AFC_FetchResult_r", 1}},
                                         sweep);
}

// A refused phone command fails 4001 with the command, its answer and the phone's text, after
// the command's own error line.
TEST_F(LteAfcTest, ARefusedPhoneCommandNamesItselfInTheDetailAndTheLine) {
    struct Case {
        const char* call;
        const char* line;
    };
    const Case cases[] = {
        {"QUOR_ERf_GetAfcSetting_r", "QUOR_ERf_GetAfcSetting_r (7) refused"},
        {"QUOR_ERf_SetAfcSetting_r", "QUOR_ERf_SetAfcSetting_r (7) refused"},
        {"QUOR_ERf_AfcSingleToneTx_r", "QUOR_ERf_AfcSingleToneTx_r: (7)refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        TearDown();
        SetUp();
        quorsim::FailureSpec spec;
        spec.function = c.call;
        spec.handle = Id();
        spec.result = 7;
        spec.errorText = "refused";
        quorsim::failures::Inject(spec);
        testing_support::CapturedLog log;
        CLteAfcClass item(Handle(), id_, true);
        EXPECT_EQ(item.RunCalibration(false), 1u);
        EXPECT_EQ(item.ErrorStatus().GetCode(), 4001);
        EXPECT_EQ(std::string(item.ErrorStatus().GetDetail()),
                  std::string("Command:") + c.call + ", ReturnCode:7, Error String: refused");
        const std::vector<std::string> lines = log.TextsOf(id_);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end());
        quorsim::failures::Clear();
    }
}

TEST_F(LteAfcTest, NoMeasurementsFailBeforeAnyTone) {
    UseCfg("[LTE AFC table]\nLTE_AFC_MEASURE_COUNT=0\n");
    CLteAfcClass item(Handle(), id_, true);
    EXPECT_EQ(item.RunCalibration(false), 1u);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 3000);
    EXPECT_STREQ(item.ErrorStatus().GetDetail(),
                 "QUORCalibrationLibrary::CLteAfcClass::StartCalibration");
    EXPECT_EQ(Sent("VANTIX_LTE_AFC_PreSetting_r"), 1u);
    EXPECT_EQ(Sent("QUOR_ERf_AfcSingleToneTx_r"), 0u);
    // The tone's CAP ID is read before the count is judged: once for the file's values written
    // to the phone, once for the tone.
    EXPECT_EQ(Sent("QUOR_ERf_GetAfcSetting_r"), 2u);
}

TEST_F(LteAfcTest, APhoneWithoutCapIdCalibrationTonesAndWritesCapIdZero) {
    SetLteItem(kLteItemCapIdCalibration, 0);
    // CAP ID 0 loads the crystal far off: its zero moves to about DAC 240.
    UseCfg("[LTE AFC table]\nLTE_MIN_INIT_AFC_DAC=0\n");
    ASSERT_EQ(Run(), 0u);
    EXPECT_EQ(PhoneSetting().capId, 0);
    EXPECT_EQ(quorsim::phone::CapId(Id()), 0) << "the tones loaded the crystal at CAP ID 0";
    EXPECT_EQ(Sent("QUOR_ERf_GetAfcSetting_r"), 1u) << "the test's own read only";
}

TEST_F(LteAfcTest, ConfigurationOutsideItsRowsIsRefused) {
    for (const char* text :
         {"LTE_AFC_DAC1=70000\n", "LTE_AFC_MEASURE_COUNT=-1\n", "LTE_MAX_AFC_SLOPE=0\n"}) {
        SCOPED_TRACE(text);
        UseCfg(std::string("[LTE AFC table]\n") + text);
        CLteAfcClass item(Handle(), id_, true);
        EXPECT_EQ(item.RunCalibration(false), 1u);
        EXPECT_EQ(item.ErrorStatus().GetCode(), 1002);
    }
}

// The line fit itself, on points the test chooses.
TEST(LteAfcFitTest, TheLineAndItsRefusals) {
    struct Case {
        const char* name;
        LteAfcPoint first;
        LteAfcPoint second;
        uint32_t count;
        LteAfcFitFailure failure;
        uint16_t dac;
        int32_t slopeInverse;
    };
    const Case cases[] = {
        {"worked example", {3800, -100.0}, {4500, 250.0}, 1, LteAfcFitFailure::kNone, 4000, 7614},
        {"averages of two", {3800, -200.0}, {4500, 500.0}, 2, LteAfcFitFailure::kNone, 4000, 7614},
        {"half rounds away from zero",
         {4000, -0.5},
         {4001, 0.5},
         1,
         LteAfcFitFailure::kNone,
         4001,
         3807},
        {"no measurements", {3800, 0.0}, {4500, 0.0}, 0, LteAfcFitFailure::kDividedByZero, 0, 0},
        {"equal DACs", {4000, -1.0}, {4000, 1.0}, 1, LteAfcFitFailure::kDividedByZero, 0, 0},
        {"equal averages", {3800, 5.0}, {4500, 5.0}, 1, LteAfcFitFailure::kDividedByZero, 0, 0},
        {"nearly flat", {3800, 0.0}, {4500, 0.05}, 1, LteAfcFitFailure::kFlatSlope, 0, 0},
        {"zero far past the DAC's range",
         {3800, -700.0},
         {4500, -699.0},
         1,
         LteAfcFitFailure::kDacOutOfRange,
         0,
         0},
        {"falling line",
         {3800, 100.0},
         {4500, -250.0},
         1,
         LteAfcFitFailure::kSlopeOutOfRange,
         4000,
         0},
        {"slope too small for 16 bits",
         {3800, -3.0},
         {4500, 37.0},
         1,
         LteAfcFitFailure::kSlopeOutOfRange,
         3853,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LteAfcFit fit = FitLteAfcLine(c.first, c.second, c.count, 8365);
        EXPECT_EQ(fit.failure, c.failure);
        if (c.failure == LteAfcFitFailure::kNone ||
            c.failure == LteAfcFitFailure::kSlopeOutOfRange) {
            EXPECT_EQ(fit.initialDac, c.dac);
        }
        EXPECT_EQ(fit.slopeInverse, c.slopeInverse);
    }
    // At 900 MHz the factor is 1: the edges of the flat band, the DAC field and the 16-bit
    // slope inverse.
    const Case edges[] = {
        {"a slope of -0.0001 is no flat one, only a falling one",
         {3000, 0.5},
         {13000, -0.5},
         1,
         LteAfcFitFailure::kSlopeOutOfRange,
         8000,
         0},
        {"zero error at DAC 65535",
         {65000, -535.0},
         {65535, 0.0},
         1,
         LteAfcFitFailure::kNone,
         65535,
         4096},
        {"a slope inverse of 65536",
         {3000, 0.0},
         {4000, 62.5},
         1,
         LteAfcFitFailure::kSlopeOutOfRange,
         3000,
         0},
    };
    for (const Case& c : edges) {
        SCOPED_TRACE(c.name);
        const LteAfcFit fit = FitLteAfcLine(c.first, c.second, c.count, 9000);
        EXPECT_EQ(fit.failure, c.failure);
        EXPECT_EQ(fit.initialDac, c.dac);
        EXPECT_EQ(fit.slopeInverse, c.slopeInverse);
    }
    EXPECT_DOUBLE_EQ(LteAfcSlopeFrequencyFactor(0), 9000.0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
