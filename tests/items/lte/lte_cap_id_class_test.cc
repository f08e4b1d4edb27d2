// The LTE CAP ID item on the bench: the phone's tone on its one crystal, loaded at CAP IDs
// 0 to 255 and measured by the instrument through a lossy, compensated cable. The expected CAP
// ID is the zero of the crystal's truth law at the tones' AFC DAC, and the AFC result that
// follows is the truth's zero DAC and slope at the CAP ID the phone ends with.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "items/base/c2k/c2k_crystal_share_table.h"
#include "items/lte/lte_cap_id_class.h"
#include "items/lte/lte_cap_id_fit.h"
#include "lte_item_test_support.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr size_t kLteItemMultiRatAfcBitmap = 2;
constexpr size_t kLteItemCapIdCalibration = 9;
constexpr size_t kWcdmaItemMultiRatAfcBitmap = 2;  // set: WCDMA keeps its own crystal record
constexpr size_t kMmrfItemAfcNvram = 14;           // support_mmrf_afc_nvram: set/get
constexpr uint8_t kBand5Index = 4;
constexpr double kUlMHz = 836.5;  // the default uplink frequency 8365
constexpr int kToneDac = 4096;    // the default "Init afc" the tones carry
// cap_id_calibration: the largest CAP ID above the valid and a flag bit.
constexpr uint32_t CapIdRange(uint32_t maximum) {
    return maximum << 2 | 1u;
}

class LteCapIdTest : public lte_testing::LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        SetLteItem(kLteItemCapIdCalibration, CapIdRange(255));
        UseBentCrystal();
        // The tone reaches the instrument through a 2.5 dB cable the library compensates.
        UseCompensatedTxCable(kBand5Index, 2.5);
        // The records of the RATs a result may be shared with.
        AddNvramRecords({"NVRAM_EF_L1_AFCDATA_LID", "NVRAM_EF_ZEB_TL1_AFC_DATA_LID",
                         "NVRAM_EF_UL1_AFCDAC_LID", "NVRAM_EF_L1_CRYSTAL_CAPDATA_LID",
                         "NVRAM_EF_UL1_AFCCAP_LID", "NVRAM_EF_ZEB_TL1_CAP_DATA_LID"},
                        16);
        *C2kCrystalShareEntry(id_) = C2kCrystalShareRecord{};
        const ErfAfcSetting phone{70, 0, 1234, 999};
        ASSERT_EQ(platform::QUOR_ERf_SetAfcSetting_r(Id(), &phone, 5000), 0);
        UseCfg("[LTE AFC table]\n");
    }

    // The truth law in Hz at the tone's frequency, CAP ID c taken as a continuous value.
    double TruthErrorHz(double c, int dac) {
        const quorsim::CrystalTruth k = quorsim::truth::Of(Id()).crystal;
        const double load = c - k.nominalCapId;
        const double ppb = k.offsetPpb + k.ppbPerDacStep * (dac - k.centreDac) +
                           k.ppbPerCapIdStep * load + k.ppbPerCapIdStep3 * load * load * load;
        return ppb * kUlMHz / 1000.0;
    }
    // The CAP ID where the truth has no error at the tones' DAC, by bisection over 0..255.
    double TruthZeroCapId() {
        double low = 0.0;
        double high = 255.0;
        for (int i = 0; i < 60; ++i) {
            const double mid = (low + high) / 2;
            (TruthErrorHz(mid, kToneDac) > 0) == (TruthErrorHz(low, kToneDac) > 0) ? low = mid
                                                                                   : high = mid;
        }
        return (low + high) / 2;
    }
    // The DAC of zero error at CAP ID c, and the slope at 900 MHz, from the truth.
    double TruthZeroDac(int c) {
        const quorsim::CrystalTruth k = quorsim::truth::Of(Id()).crystal;
        return kToneDac - TruthErrorHz(c, kToneDac) * 1000.0 / kUlMHz / k.ppbPerDacStep;
    }
    double TruthSlope900() { return quorsim::truth::Of(Id()).crystal.ppbPerDacStep * 0.9; }

    uint32_t Run() {
        CLteCapIdClass item(Handle(), id_, true);
        const uint32_t result = item.RunCalibration(false);
        code_ = item.ErrorStatus().GetCode();
        detail_ = item.ErrorStatus().GetDetail();
        return result;
    }
    ErfAfcSetting PhoneSetting() {
        ErfAfcSetting setting{};
        EXPECT_EQ(platform::QUOR_ERf_GetAfcSetting_r(Id(), 5000, &setting), 0);
        return setting;
    }
    // The u32 CAP ID at the front of a record of the phone; -1 when never written.
    int RecordCapId(const char* lid) {
        const auto record = quorsim::phone::NvramRecord(Id(), lid, 1);
        if (!record || record->size() < 4 || (*record)[1] == 0x5A) {
            return -1;
        }
        return (*record)[0] | (*record)[1] << 8 | (*record)[2] << 16 | (*record)[3] << 24;
    }
    void MarkRecordsUnwritten() {
        for (const char* lid : {"NVRAM_EF_L1_CRYSTAL_CAPDATA_LID", "NVRAM_EF_UL1_AFCCAP_LID",
                                "NVRAM_EF_ZEB_TL1_CAP_DATA_LID"}) {
            ASSERT_TRUE(
                quorsim::phone::SetNvramRecord(Id(), lid, 1, std::vector<uint8_t>(16, 0x5A)));
        }
    }

    int32_t code_ = 0;
    std::string detail_;
};

TEST_F(LteCapIdTest, TenTonesFindTheCrystalsZeroAndTheAfcRunsThere) {
    ASSERT_EQ(Run(), 0u) << detail_;
    const std::vector<int> tones = ToneCapIds();
    ASSERT_EQ(tones.size(), 12u) << "ten samples, then the AFC's two DAC points";
    EXPECT_EQ(std::vector<int>(tones.begin(), tones.begin() + 10),
              (std::vector<int>{0, 28, 56, 85, 113, 141, 170, 198, 226, 255}));
    const ErfAfcSetting setting = PhoneSetting();
    EXPECT_NEAR(setting.capId, TruthZeroCapId(), 1.0);
    EXPECT_EQ(tones[10], setting.capId) << "the AFC tones load the crystal at the new CAP ID";
    EXPECT_EQ(tones[11], setting.capId);
    EXPECT_EQ(quorsim::phone::CapId(Id()), setting.capId);
    EXPECT_EQ(CalibrationData().ReadInteger("LTE Crystal AFC Calibration", "cap_id", -1),
              setting.capId);
    // The AFC at that CAP ID: the truth's zero DAC and slope there.
    EXPECT_NEAR(setting.initDac, TruthZeroDac(setting.capId), 1.0);
    EXPECT_NEAR(4096.0 / setting.slopeInv, TruthSlope900(), TruthSlope900() * 0.01);
    EXPECT_EQ(CalibrationData().ReadInteger("LTE AFC CONTROL", "Init afc", -1), setting.initDac);
    EXPECT_EQ(Phone().afcDac, setting.initDac) << "the handle's AFC DAC for later items";
    EXPECT_EQ(Sent("QUOR_ERf_StopTestMode_r"), 12u) << "the test mode stops after every tone";
}

TEST_F(LteCapIdTest, NoiseOnTheReadingsStillLandsWithinOneStep) {
    quorsim::rf::SetNoise({0.0, 20.0, 0.0, 0.0});
    ASSERT_EQ(Run(), 0u) << detail_;
    EXPECT_NEAR(PhoneSetting().capId, TruthZeroCapId(), 1.0);
}

TEST_F(LteCapIdTest, TheCapIdIsSharedExactlyWithTheRatsOfTheShareBits) {
    struct Case {
        const char* name;
        uint32_t bitmap;
        bool gsm;
        bool wcdma;
        bool tdscdma;
        bool c2k;
    };
    for (const Case& c : {Case{"none", 0x0, false, false, false, false},
                          Case{"bits without their valid bit", 0x9C, false, false, false, false},
                          Case{"GSM", 0x5, true, false, false, false},
                          Case{"WCDMA", 0x9, false, true, false, false},
                          Case{"TD-SCDMA and C2K", 0x91, false, false, true, true},
                          Case{"LTE's own bit shares nothing", 0x21, false, false, false, false}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Phone().wcdma.calibrationItems[kWcdmaItemMultiRatAfcBitmap] = 1;
        SetLteItem(kLteItemMultiRatAfcBitmap, c.bitmap);
        MarkRecordsUnwritten();
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        const int capId = PhoneSetting().capId;
        EXPECT_NEAR(capId, TruthZeroCapId(), 1.0);
        EXPECT_EQ(RecordCapId("NVRAM_EF_L1_CRYSTAL_CAPDATA_LID"), c.gsm ? capId : -1);
        EXPECT_EQ(CalibrationData().ReadInteger("Crystal AFC control", "cap_id", -1),
                  c.gsm ? capId : -1);
        EXPECT_EQ(RecordCapId("NVRAM_EF_UL1_AFCCAP_LID"), c.wcdma ? capId : -1);
        EXPECT_EQ(CalibrationData().ReadInteger("WCDMA Crystal AFC control", "cap_id", -1),
                  c.wcdma ? capId : -1);
        EXPECT_EQ(RecordCapId("NVRAM_EF_ZEB_TL1_CAP_DATA_LID"), c.tdscdma ? capId : -1);
        EXPECT_EQ(CalibrationData().ReadInteger("TDSCDMA AFC control", "CAP ID", -1),
                  c.tdscdma ? capId : -1);
        EXPECT_EQ(C2kCrystalShareEntry(id_)->capIdPresent, c.c2k ? 1 : 0);
        if (c.c2k) {
            EXPECT_EQ(C2kCrystalShareEntry(id_)->capId, static_cast<uint32_t>(capId));
        }
    }
}

// A phone with the multi-mode AFC set/get keeps one setting for all RATs: the CAP ID goes
// there and to "MMRF AFC control", and nothing is pushed to another RAT.
TEST_F(LteCapIdTest, WithMultiModeSetGetTheCapIdGoesToTheCommonSettingOnly) {
    Phone().mmrf.items[kMmrfItemAfcNvram] = 0x1;
    SetLteItem(kLteItemMultiRatAfcBitmap, 0x9D);
    MarkRecordsUnwritten();
    UseCfg("[LTE AFC table]\nLTE_MIN_INIT_AFC_DAC=0\n");
    ASSERT_EQ(Run(), 0u) << detail_;
    uint16_t dac = 0;
    uint32_t slopeInverse = 0;
    uint32_t capId = 0;
    uint32_t value4 = 0;
    uint16_t value5 = 0;
    Handle()->GetMmrfAfcSetting(&dac, &slopeInverse, &capId, &value4, &value5);
    EXPECT_NEAR(capId, TruthZeroCapId(), 1.0);
    EXPECT_EQ(quorsim::phone::CapId(Id()), static_cast<int>(capId));
    EXPECT_NEAR(dac, TruthZeroDac(static_cast<int>(capId)), 1.0);
    EXPECT_EQ(CalibrationData().ReadInteger("MMRF AFC control", "cap_id", -1),
              static_cast<int>(capId));
    EXPECT_EQ(CalibrationData().ReadInteger("LTE Crystal AFC Calibration", "cap_id", -1), -1);
    EXPECT_EQ(Sent("QUOR_ERf_SetAfcSetting_r"), 1u) << "only the test's own set-up";
    for (const char* lid : {"NVRAM_EF_L1_CRYSTAL_CAPDATA_LID", "NVRAM_EF_UL1_AFCCAP_LID",
                            "NVRAM_EF_ZEB_TL1_CAP_DATA_LID"}) {
        EXPECT_EQ(RecordCapId(lid), -1) << lid;
    }
    EXPECT_EQ(C2kCrystalShareEntry(id_)->capIdPresent, 0);
}

// Crystals the search cannot serve: the item fails and writes no CAP ID anywhere.
TEST_F(LteCapIdTest, ACrystalWithoutAZeroInTheLimitsFailsBeforeTheCapIdIsSet) {
    struct Case {
        const char* name;
        double offsetPpb;
        double ppbPerCapIdStep;
        double ppbPerCapIdStep3;
        const char* cfg;
        int32_t code;
        const char* detail;
    };
    const Case cases[] = {
        // The zero lies near CAP ID 217, above the configured highest CAP ID.
        {"zero above the configured limit", 14400.0, -180.0, 0.0,
         "[LTE Crystal AFC control]\nMAX_CAL_CAP_ID=200\n", 4000, "CAP ID"},
        // The zero lies near CAP ID 337, beyond what the phone's 8 bits can load.
        {"zero beyond CAP ID 255", 36000.0, -180.0, 0.0, "", 4000, "CAP ID"},
        // The CAP ID does not move the frequency: the cubic is flat.
        {"CAP ID pulls nothing", 240.0, 0.0, 0.0, "", 3000,
         "QUORCalibrationLibrary::CLteCapIdClass::Newton_Method"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.crystal.offsetPpb = c.offsetPpb;
        truth.crystal.ppbPerCapIdStep = c.ppbPerCapIdStep;
        truth.crystal.ppbPerCapIdStep3 = c.ppbPerCapIdStep3;
        quorsim::truth::Set(Id(), truth);
        UseCfg(std::string("[LTE AFC table]\n") + c.cfg);
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, c.code);
        EXPECT_EQ(detail_, c.detail);
        EXPECT_EQ(ToneCapIds().size(), 10u) << "no AFC tone follows";
        EXPECT_EQ(CalibrationData().ReadInteger("LTE Crystal AFC Calibration", "cap_id", -1), -1);
        EXPECT_EQ(PhoneSetting().capId, 255) << "no CAP ID reached the phone after the samples";
    }
}

TEST_F(LteCapIdTest, TheCapabilitysRangeMustGiveFourDistinctSamplesWithinEightBits) {
    struct Case {
        const char* name;
        uint32_t maximum;
        int32_t code;
        size_t tones;
    };
    for (const Case& c : {Case{"no range: ten tones at CAP ID 0", 0, 1002, 0},
                          Case{"three distinct samples fit no cubic", 2, 4000, 10},
                          Case{"past the 8-bit CAP ID", 256, 4005, 0}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SetLteItem(kLteItemCapIdCalibration, CapIdRange(c.maximum));
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, c.code);
        EXPECT_EQ(ToneCapIds().size(), c.tones);
        EXPECT_EQ(CalibrationData().ReadInteger("LTE Crystal AFC Calibration", "cap_id", -1), -1);
    }
}

// Every phone command and instrument call of a good run, failed on its own, fails the run.
TEST_F(LteCapIdTest, AnyOneFailedPhoneOrInstrumentCallFailsTheRun) {
    ExpectEachFailedCallFailsTheRun([this] { return Run(); }, [this] { return code_; });
}

TEST_F(LteCapIdTest, CapIdLimitsOutsideTheirRowsAreRefused) {
    for (const char* text : {"MAX_CAL_CAP_ID=256\n", "MIN_CAL_CAP_ID=-1\n"}) {
        SCOPED_TRACE(text);
        UseCfg(std::string("[LTE AFC table]\n[LTE Crystal AFC control]\n") + text);
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 1002);
        EXPECT_EQ(ToneCapIds().size(), 0u);
    }
    // Limits the wrong way round are the configuration's to give: the search runs and no CAP
    // ID passes them.
    UseCfg("[LTE AFC table]\n[LTE Crystal AFC control]\nMAX_CAL_CAP_ID=100\nMIN_CAL_CAP_ID=101\n");
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4000);
    EXPECT_GT(ToneCapIds().size(), 0u);
}

TEST_F(LteCapIdTest, AGivenCapIdOutsideEightBitsReachesNothing) {
    CLteCapIdClass item(Handle(), id_, true);
    EXPECT_THROW(item.WriteCalibrationDataByInput(256), CQuorErrorStatus);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 4005);
    EXPECT_EQ(PhoneSetting().capId, 70);
    EXPECT_EQ(CalibrationData().ReadInteger("LTE Crystal AFC Calibration", "cap_id", -1), -1);
    item.WriteCalibrationDataByInput(255);
    EXPECT_EQ(PhoneSetting().capId, 255);
    EXPECT_EQ(PhoneSetting().initDac, 1234) << "the phone's AFC DAC goes back with it";
    EXPECT_EQ(PhoneSetting().slopeInv, 999);
}

// The search itself, on errors the test chooses.
TEST(LteCapIdFitTest, SamplesSpreadOverTheRange) {
    EXPECT_EQ(DistributeSampleCapIds(255),
              (LteCapIdSamples{0, 28, 56, 85, 113, 141, 170, 198, 226, 255}));
    EXPECT_EQ(DistributeSampleCapIds(0), LteCapIdSamples{});
    EXPECT_EQ(DistributeSampleCapIds(9), (LteCapIdSamples{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(LteCapIdFitTest, TheZeroOfTheFittedCubic) {
    const LteCapIdSamples samples = DistributeSampleCapIds(255);
    struct Case {
        const char* name;
        double root;
        double linear;  // Hz per CAP ID step
        double cubic;   // Hz per step cubed
        int passes;     // 0: not checked
    };
    const Case cases[] = {
        // Exactly linear: the first pass lands on the root, the second confirms it.
        {"linear", 120.0, -150.0, 0.0, 2},
        {"linear, rising", 64.5, 100.0, 0.0, 2},
        {"bent", 137.0, -150.0, 0.002, 0},
        {"bent, root near the low end", 12.0, -150.0, 0.002, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LteCapIdSamples errors{};
        for (size_t k = 0; k < samples.size(); ++k) {
            const double d = samples[k] - c.root;
            errors[k] = static_cast<int32_t>(c.linear * d + c.cubic * d * d * d);
        }
        const LteCapIdFit fit = FitLteZeroErrorCapId(samples, errors);
        ASSERT_EQ(fit.failure, LteCapIdFitFailure::kNone);
        EXPECT_LE(std::abs(fit.capId - static_cast<int32_t>(c.root)), 1) << fit.capId;
        if (c.passes != 0) {
            EXPECT_EQ(fit.passes, c.passes);
        }
    }
}

// Four distinct CAP IDs are enough for the cubic.
TEST(LteCapIdFitTest, FourDistinctCapIdsFit) {
    const LteCapIdSamples capIds = DistributeSampleCapIds(3);
    ASSERT_EQ(capIds, (LteCapIdSamples{0, 0, 0, 1, 1, 1, 2, 2, 2, 3}));
    LteCapIdSamples errors{};
    for (size_t k = 0; k < capIds.size(); ++k) {
        errors[k] = static_cast<int32_t>(-150.0 * (capIds[k] - 1.5));
    }
    const LteCapIdFit fit = FitLteZeroErrorCapId(capIds, errors);
    ASSERT_EQ(fit.failure, LteCapIdFitFailure::kNone);
    EXPECT_LE(std::abs(fit.capId - 1), 1) << fit.capId;
}

TEST(LteCapIdFitTest, FitsWithoutAZeroAreRefused) {
    struct Case {
        const char* name;
        LteCapIdSamples capIds;
        LteCapIdSamples errors;
        LteCapIdFitFailure failure;
    };
    const Case cases[] = {
        {"all at CAP ID 0",
         LteCapIdSamples{},
         {100, 90, 80, 70, 60, 50, 40, 30, 20, 10},
         LteCapIdFitFailure::kSingular},
        {"three distinct CAP IDs",
         DistributeSampleCapIds(2),
         {300, 300, 300, 300, 300, 150, 150, 150, 150, 0},
         LteCapIdFitFailure::kSingular},
        {"flat errors",
         DistributeSampleCapIds(255),
         {500, 500, 500, 500, 500, 500, 500, 500, 500, 500},
         LteCapIdFitFailure::kFlatDerivative},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitLteZeroErrorCapId(c.capIds, c.errors).failure, c.failure);
    }
    // (x - 0.3)^2 + 1 kHz over the centred x: a minimum above zero, where Newton wanders.
    const LteCapIdSamples samples = DistributeSampleCapIds(90);
    LteCapIdSamples errors{};
    for (size_t k = 0; k < samples.size(); ++k) {
        const double x = samples[k] / 10.0 - 4.5 - 0.3;
        errors[k] = static_cast<int32_t>(1000.0 * (x * x + 1.0));
    }
    const LteCapIdFit fit = FitLteZeroErrorCapId(samples, errors);
    EXPECT_EQ(fit.failure, LteCapIdFitFailure::kNoConvergence);
    EXPECT_EQ(fit.passes, kLteCapIdNewtonPassLimit);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
