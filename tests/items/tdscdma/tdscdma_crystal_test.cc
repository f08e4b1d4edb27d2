// The TD-SCDMA crystal items on the bench: the CAP ID item finds the CAP ID of zero error at
// the initial AFC DAC, the AFC item the DAC of zero error and the slope at that CAP ID; both
// reach the phone, the calibration-data file and the RATs that share the crystal.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "items/base/absurd_readings_test_support.h"
#include "items/tdscdma/tdscdma_afc_class.h"
#include "items/tdscdma/tdscdma_cap_id_class.h"
#include "sim/sim_test_support.h"
#include "tdscdma_item_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using tdscdma_testing::Link;

constexpr const char kAfcLid[] = "NVRAM_EF_ZEB_TL1_AFC_DATA_LID";
constexpr const char kCapLid[] = "NVRAM_EF_ZEB_TL1_CAP_DATA_LID";
constexpr const char kGsmAfcLid[] = "NVRAM_EF_L1_AFCDATA_LID";
constexpr const char kAfcControl[] = "TDSCDMA AFC control";
constexpr uint16_t kUarfcn = 10087;  // the CFG default, 2017.4 MHz
constexpr double kCarrierMHz = kUarfcn / 5.0;

// The bench crystal: `hzPerDac` at 900 MHz, zero error at `zeroDac` and CAP ID `zeroCap`,
// `hzPerCap` at the carrier per CAP ID step; linear, at the reference temperature.
struct Crystal {
    double hzPerDac = 2.5;
    int zeroDac = 4400;
    double hzPerCap = -30.0;
    int zeroCap = 150;
    double offsetHz = 0.0;  // at the carrier, on top
};

class TdscdmaCrystalTest : public tdscdma_testing::TdscdmaItemTest {
  protected:
    void SetUp() override {
        TdscdmaItemTest::SetUp();
        // Longer than its field, so that a write that clobbers the rest shows; the phone's
        // CAP ID in force is the record's.
        SeedCapRecord(150);
        UseCrystal(Crystal{});
        UseIni("[TDSCDMA AFC control]\nInitial value=4400\nSlope=2.0\nCAP ID=160\n");
    }

    void SeedCapRecord(uint32_t capId) {
        SeedRecord(kCapLid, 8, 0x5A);
        std::vector<uint8_t> bytes(8, 0x5A);
        std::memcpy(bytes.data(), &capId, sizeof capId);
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kCapLid, 1, bytes));
    }

    void UseCrystal(const Crystal& c) {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.crystal.centreDac = c.zeroDac;
        truth.crystal.ppbPerDacStep = c.hzPerDac * 1000.0 / 900.0;
        truth.crystal.cubicPpb = 0.0;
        truth.crystal.nominalCapId = c.zeroCap;
        truth.crystal.maxCapId = 255;
        truth.crystal.ppbPerCapIdStep = c.hzPerCap * 1000.0 / kCarrierMHz;
        truth.crystal.offsetPpb = c.offsetHz * 1000.0 / kCarrierMHz;
        truth.crystal.tempC1PpbPerC = truth.crystal.tempC2PpbPerC2 = 0.0;
        truth.crystal.tempC3PpbPerC3 = 0.0;
        truth.thermal.chamberC = truth.crystal.tempRefC;
        truth.thermal.selfHeatingC = 0.0;
        quorsim::truth::Set(Id(), truth);
    }

    // The truth's error at the carrier, Hz.
    double ErrorHz(int dac, int capId) const {
        return quorsim_test::ExpectedErrorPpb(quorsim::truth::Of(Id()), dac, capId) * kCarrierMHz /
               1000.0;
    }

    // The CAP ID the item's two points give from the truth.
    int ExpectedCapId(int dac, int cap1, int cap2) const {
        const double f1 = ErrorHz(dac, cap1);
        const double f2 = ErrorHz(dac, cap2);
        return static_cast<int>(cap2 - f2 * (cap2 - cap1) / (f2 - f1));
    }
    // The DAC of zero error and the NVRAM slope the two points give from the truth.
    std::pair<int, int> ExpectedAfc(int capId, int dac1 = 3800, int dac2 = 5000) const {
        const double f1 = ErrorHz(dac1, capId);
        const double f2 = ErrorHz(dac2, capId);
        const double span = dac2 - dac1;
        const double slope = (f2 - f1) / span / (kUarfcn / 5.0) * 900.0;
        return {static_cast<int>(dac2 - f2 * span / (f2 - f1)), static_cast<int>(4096.0 / slope)};
    }

    uint32_t RunCapId(std::unique_ptr<CTdscdmaCapIdClass>* item) {
        *item = std::make_unique<CTdscdmaCapIdClass>(handle_, id_, true);
        return (*item)->RunCalibration();
    }
    uint32_t RunAfc(CTdscdmaCapIdClass* capItem, std::unique_ptr<CTdscdmaAfcClass>* item) {
        *item = std::make_unique<CTdscdmaAfcClass>(handle_, id_, capItem, true);
        return (*item)->RunCalibration();
    }
};

// The CAP ID item, then the AFC item with it: the crystal's zero and slope reach the phone's
// records (their other bytes kept) and the file, on a short cable, on a lossy compensated one
// and with the instrument's noise averaged over the measure count.
TEST_F(TdscdmaCrystalTest, CapIdThenAfcFindTheCrystalsZeroAndSlope) {
    struct Case {
        const char* name;
        Link link;
        double noiseHz;
        int count;
    };
    const Case cases[] = {
        {"short cable", Link{}, 0.0, 1},
        {"lossy compensated cable", Link{9.0, 9.0, 7.5, 7.5}, 0.0, 1},
        {"noise on", Link{}, 20.0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::NoiseSigma sigma;
        sigma.frequencyHz = c.noiseHz;
        quorsim::rf::SetNoise(sigma);
        UseLink(c.link);
        UseCfg("[TDSCDMA AFC table]\nTDSCDMA_AFC_MEASURE_COUNT=" + std::to_string(c.count) + "\n");
        quorsim::journal::Clear();

        std::unique_ptr<CTdscdmaCapIdClass> cap;
        ASSERT_EQ(RunCapId(&cap), 0u) << cap->ErrorStatus().GetDetail();
        const int capId = cap->GetCapId();
        if (c.noiseHz == 0.0) {
            EXPECT_EQ(capId, ExpectedCapId(4400, 100, 200));
        }
        EXPECT_NEAR(capId, 150, c.noiseHz == 0.0 ? 1 : 2);
        EXPECT_EQ(RecordField(kCapLid, 0, 4), capId);
        EXPECT_EQ(RecordField(kCapLid, 4, 4), 0x5A5A5A5A);
        EXPECT_EQ(CalibrationData().ReadInteger(kAfcControl, "CAP ID", -1), capId);
        // The initial values reached the phone before the measurement.
        EXPECT_EQ(RecordField(kAfcLid, 0, 2), 4400);
        EXPECT_EQ(RecordField(kAfcLid, 2, 2), 2048);

        std::unique_ptr<CTdscdmaAfcClass> afc;
        ASSERT_EQ(RunAfc(cap.get(), &afc), 0u) << afc->ErrorStatus().GetDetail();
        const auto [dac, nvramSlope] = ExpectedAfc(capId);
        if (c.noiseHz == 0.0) {
            EXPECT_EQ(afc->GetInitialAfcDac(), dac);
            EXPECT_EQ(afc->GetNvramSlope(), nvramSlope);
        }
        EXPECT_NEAR(afc->GetInitialAfcDac(),
                    4400 + (capId - 150) * 30.0 / 2.5 * 900.0 / kCarrierMHz,
                    c.noiseHz == 0.0 ? 1 : 20);
        EXPECT_NEAR(afc->GetNvramSlope(), 1638, c.noiseHz == 0.0 ? 0 : 40);
        EXPECT_EQ(RecordField(kAfcLid, 0, 2), afc->GetInitialAfcDac());
        EXPECT_EQ(RecordField(kAfcLid, 2, 2), afc->GetNvramSlope());
        EXPECT_EQ(CalibrationData().ReadInteger(kAfcControl, "Initial value", -1),
                  afc->GetInitialAfcDac());
        EXPECT_NEAR(CalibrationData().ReadFloat(kAfcControl, "Slope", -1.0),
                    4096.0 / afc->GetNvramSlope(), 1e-6);
        // Every AFC measurement ran at the calibrated CAP ID.
        const std::string capField = "capId=" + std::to_string(capId);
        size_t afcStarts = 0;
        for (const std::string& fields : FieldsOf("ZEB_CAL_afc_start_r")) {
            if (fields.find("afcDac=3800") != std::string::npos ||
                fields.find("afcDac=5000") != std::string::npos) {
                EXPECT_NE(fields.find(capField), std::string::npos) << fields;
                ++afcStarts;
            }
        }
        EXPECT_EQ(afcStarts, 2u * c.count);
    }
}

// Without a CAP ID item the AFC item sends CAP ID 0, and the phone keeps the CAP ID it holds.
TEST_F(TdscdmaCrystalTest, AfcWithoutCapIdItemKeepsThePhonesCapId) {
    SeedCapRecord(170);
    std::unique_ptr<CTdscdmaAfcClass> afc;
    ASSERT_EQ(RunAfc(nullptr, &afc), 0u) << afc->ErrorStatus().GetDetail();
    for (const std::string& fields : FieldsOf("ZEB_CAL_afc_start_r")) {
        EXPECT_NE(fields.find("capId=0"), std::string::npos) << fields;
    }
    EXPECT_EQ(afc->GetInitialAfcDac(), ExpectedAfc(170).first);
    EXPECT_EQ(quorsim::phone::CapId(Id()), 170);
}

// A slope the bench makes too shallow fails the check with 4000 "AFC slope" after both checks
// and report lines; the record holds the values written before the check.
TEST_F(TdscdmaCrystalTest, ShallowSlopeFailsTheCheckAfterTheWrite) {
    Crystal crystal;
    crystal.hzPerDac = 0.5;
    UseCrystal(crystal);
    std::unique_ptr<CTdscdmaAfcClass> afc;
    EXPECT_EQ(RunAfc(nullptr, &afc), 1u);
    EXPECT_EQ(afc->ErrorStatus().GetCode(), 4000);
    EXPECT_STREQ(afc->ErrorStatus().GetDetail(), "AFC slope");
    const auto [dac, nvramSlope] = ExpectedAfc(quorsim::phone::CapId(Id()));
    EXPECT_EQ(RecordField(kAfcLid, 0, 2), dac);
    EXPECT_EQ(RecordField(kAfcLid, 2, 2), nvramSlope);
    EXPECT_FALSE(driver_testing::LinesWith("[FAIL] AFC slope check").empty());
    EXPECT_FALSE(driver_testing::LinesWith("[PASS] AFC initial DAC value check").empty());

    // A DAC limit the result misses fails as "AFC Dac".
    UseCrystal(Crystal{});
    UseCfg("[TDSCDMA AFC table]\nTDSCDMA_MAX_INIT_AFC_DAC=4300\n");
    EXPECT_EQ(RunAfc(nullptr, &afc), 1u);
    EXPECT_STREQ(afc->ErrorStatus().GetDetail(), "AFC Dac");
}

// A result that fails its check reaches no other RAT: the GSM record keeps what it held and no
// push is logged; the TD-SCDMA record holds the values written before the check.
TEST_F(TdscdmaCrystalTest, AResultThatFailsItsCheckIsPushedToNoOtherRat) {
    phone_.calibrationItems[2] = 0x5;
    phone_.capability = 0x13;
    DescribePhone();
    SeedRecord(kGsmAfcLid, 16, 0x5A);
    Crystal crystal;
    crystal.hzPerDac = 0.5;
    UseCrystal(crystal);
    std::unique_ptr<CTdscdmaAfcClass> afc;
    EXPECT_EQ(RunAfc(nullptr, &afc), 1u);
    EXPECT_STREQ(afc->ErrorStatus().GetDetail(), "AFC slope");
    EXPECT_EQ(RecordField(kGsmAfcLid, 0, 2), 0x5A5A);
    EXPECT_TRUE(driver_testing::LinesWith("SyncAfcCalibrationDataTo").empty());
    const auto [dac, nvramSlope] = ExpectedAfc(quorsim::phone::CapId(Id()));
    EXPECT_EQ(RecordField(kAfcLid, 0, 2), dac);
    EXPECT_EQ(RecordField(kAfcLid, 2, 2), nvramSlope);
}

// Results exactly at their limits pass: the limits hold their ends.
TEST_F(TdscdmaCrystalTest, ResultsAtTheirLimitsPass) {
    const auto [dac, nvramSlope] = ExpectedAfc(150);
    char cfg[256];
    std::snprintf(cfg, sizeof cfg,
                  "[TDSCDMA AFC table]\nTDSCDMA_MIN_INIT_AFC_DAC=%d\nTDSCDMA_MAX_INIT_AFC_DAC=%d\n"
                  "TDSCDMA_MIN_AFC_SLOPE=%.17g\nTDSCDMA_MAX_AFC_SLOPE=%.17g\n"
                  "TDSCDMA_MIN_CAP_ID=%d\nTDSCDMA_MAX_CAP_ID=%d\n",
                  dac, dac, 4096.0 / nvramSlope, 4096.0 / nvramSlope, ExpectedCapId(4400, 100, 200),
                  ExpectedCapId(4400, 100, 200));
    UseCfg(cfg);
    std::unique_ptr<CTdscdmaCapIdClass> cap;
    EXPECT_EQ(RunCapId(&cap), 0u) << cap->ErrorStatus().GetDetail();
    handle_->FlushReports(false);
    const int capId = ExpectedCapId(4400, 100, 200);
    EXPECT_NE(testing_support::ReadFile(folder_.File("run.csv"))
                  .find("CAP ID, " + std::to_string(capId) + ", Min, " + std::to_string(capId) +
                        ", Max, " + std::to_string(capId) + ", PASS"),
              std::string::npos);
    std::unique_ptr<CTdscdmaAfcClass> afc;
    EXPECT_EQ(RunAfc(cap.get(), &afc), 0u) << afc->ErrorStatus().GetDetail();
    EXPECT_EQ(afc->GetInitialAfcDac(), dac);
}

// A crystal whose zero lies far below DAC 0 (its 16-bit value would wrap into the limits) and a
// CAP ID beyond the limits fail before anything reaches the phone.
TEST_F(TdscdmaCrystalTest, ResultsTheFieldsCannotHoldFailBeforeTheWrite) {
    Crystal crystal;
    crystal.offsetHz = 2.5 * 64000 * kCarrierMHz / 900.0;  // zero near DAC -59600
    UseCrystal(crystal);
    std::unique_ptr<CTdscdmaAfcClass> afc;
    quorsim::journal::Clear();
    EXPECT_EQ(RunAfc(nullptr, &afc), 1u);
    EXPECT_EQ(afc->ErrorStatus().GetCode(), 4000);
    EXPECT_STREQ(afc->ErrorStatus().GetDetail(), "AFC Dac");
    EXPECT_EQ(RecordField(kAfcLid, 0, 2), 4400) << "only the initial values were written";

    crystal = Crystal{};
    crystal.zeroCap = 240;
    UseCrystal(crystal);
    UseCfg("[TDSCDMA AFC table]\nTDSCDMA_MAX_CAP_ID=200\n");
    driver_testing::g_lines.clear();
    std::unique_ptr<CTdscdmaCapIdClass> cap;
    EXPECT_EQ(RunCapId(&cap), 1u);
    EXPECT_EQ(cap->ErrorStatus().GetCode(), 4000);
    EXPECT_STREQ(cap->ErrorStatus().GetDetail(), "CapId");
    // The item's status ends the TD-SCDMA driver as one it does not handle: the caller gets 30
    // and the fatal line, the check's own line names the range.
    EXPECT_EQ(handle_->GetLastStatusRecord()->statusCode, 30u);
    EXPECT_EQ(driver_testing::LinesWith(
                  "ITdscdmaCalibrationInterface::RunCalibration() Not handled exceptions!")
                  .size(),
              1u);
    EXPECT_FALSE(driver_testing::LinesWith("CAP ID: 240 (Out of range, Min: ").empty());
    EXPECT_EQ(RecordField(kCapLid, 0, 4), 160) << "only the initial CAP ID was written";
    // The report still carries the check's rows, the CAP ID the crystal gives failing.
    handle_->FlushReports(false);
    const std::string report = testing_support::ReadFile(folder_.File("run.csv"));
    const std::string row =
        "CAP ID, " + std::to_string(ExpectedCapId(4400, 100, 200)) + ", Min, 0, Max, 200, FAIL";
    EXPECT_NE(report.find("[CAP ID Calibration]"), std::string::npos) << report;
    EXPECT_NE(report.find(row), std::string::npos) << report;
    EXPECT_EQ(driver_testing::LinesWith("CAP ID: " + std::to_string(ExpectedCapId(4400, 100, 200)) +
                                        " (Out of range, Min: 0, Max: 200)")
                  .size(),
              1u);
}

// A crystal the instrument reads as no number, an infinity or beyond any crystal fails either
// item 5011 naming the fetch before the sums reach the DAC, the slope or the CAP ID (before:
// a NaN failed as a 4000 of the evaluation); only the initial values reach the phone, the
// file gains no result and the phone is silent.
TEST_F(TdscdmaCrystalTest, AbsurdFrequencyErrorsFailNamingTheFetchAndWriteNoResult) {
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.crystal.offsetPpb = absurd.value;
        quorsim::truth::Set(Id(), truth);
        std::unique_ptr<CTdscdmaCapIdClass> cap;
        EXPECT_EQ(RunCapId(&cap), 1u);
        std::unique_ptr<CTdscdmaAfcClass> afc;
        EXPECT_EQ(RunAfc(nullptr, &afc), 1u);
        for (const CQuorErrorStatus* status : {&cap->ErrorStatus(), &afc->ErrorStatus()}) {
            EXPECT_EQ(status->GetCode(), 5011);
            const std::string detail = status->GetDetail();
            EXPECT_EQ(detail.rfind("Call:VANTIX_TDSCDMA_AFC_FetchResult_r, Reading:", 0), 0u)
                << detail;
        }
        EXPECT_EQ(RecordField(kAfcLid, 0, 2), 4400) << "only the initial values were written";
        EXPECT_EQ(RecordField(kCapLid, 0, 4), 160) << "only the initial CAP ID was written";
        EXPECT_FALSE(quorsim::phone::Rf(Id()).transmitting);
    }
}

// The result goes to the RATs the bitmap or the CoCrystal bit names, to none without them.
TEST_F(TdscdmaCrystalTest, ResultsGoToTheRatsThatShareTheCrystal) {
    SeedRecord(kGsmAfcLid, 16, 0x5A);
    struct Case {
        uint32_t bitmap;
        uint16_t capability;
        bool gsm;
    };
    for (const Case c : {Case{0x5, 0x13, true}, Case{0x4, 0x13, false}, Case{0x0, 0x17, true},
                         Case{0x1, 0x13, false}}) {
        SCOPED_TRACE(c.bitmap);
        phone_.calibrationItems[2] = c.bitmap;
        phone_.capability = c.capability;
        DescribePhone();
        SeedRecord(kGsmAfcLid, 16, 0x5A);
        quorsim::journal::Clear();
        std::unique_ptr<CTdscdmaAfcClass> afc;
        ASSERT_EQ(RunAfc(nullptr, &afc), 0u) << afc->ErrorStatus().GetDetail();
        EXPECT_EQ(RecordField(kGsmAfcLid, 0, 2) == afc->GetInitialAfcDac(), c.gsm);
        EXPECT_EQ(
            driver_testing::LinesWith("CTdscdmaAfcClass::SyncAfcCalibrationDataToGge()").empty(),
            !c.gsm);
        driver_testing::g_lines.clear();
    }
    EXPECT_TRUE(driver_testing::LinesWith("SyncAfcCalibrationDataToTdscdma").empty());
}

// The WCDMA AFC item (on a phone with its own WCDMA record) and the GSM CAP ID item take the
// results the bitmap names them for, in their own records.
TEST_F(TdscdmaCrystalTest, WcdmaAfcAndGsmCapIdTargetsTakeTheirShare) {
    constexpr const char kWcdmaAfcLid[] = "NVRAM_EF_UL1_AFCDAC_LID";
    constexpr const char kGsmCapLid[] = "NVRAM_EF_L1_CRYSTAL_CAPDATA_LID";
    quorsim::capability::WcdmaPhone wcdma;
    wcdma.calibrationItems[2] = 1;  // the phone keeps a WCDMA AFC record of its own
    quorsim::capability::Describe(Id(), wcdma);
    SeedRecord(kWcdmaAfcLid, 16, 0x5A);
    SeedRecord(kGsmCapLid, 8, 0x5A);
    phone_.calibrationItems[2] = 0x9;  // valid, WCDMA
    DescribePhone();
    std::unique_ptr<CTdscdmaAfcClass> afc;
    ASSERT_EQ(RunAfc(nullptr, &afc), 0u) << afc->ErrorStatus().GetDetail();
    EXPECT_EQ(RecordField(kWcdmaAfcLid, 0, 2), afc->GetInitialAfcDac());
    EXPECT_EQ(RecordField(kGsmCapLid, 0, 4), 0x5A5A5A5A) << "the CAP ID is not the AFC's share";

    phone_.calibrationItems[2] = 0x5;  // valid, GSM
    DescribePhone();
    std::unique_ptr<CTdscdmaCapIdClass> cap;
    ASSERT_EQ(RunCapId(&cap), 0u) << cap->ErrorStatus().GetDetail();
    EXPECT_EQ(RecordField(kGsmCapLid, 0, 4), cap->GetCapId());
    EXPECT_EQ(RecordField(kGsmCapLid, 4, 4), 0x5A5A5A5A);
}

// The form another RAT writes through stores what it is given, rounding the slope's inverse.
TEST_F(TdscdmaCrystalTest, SyncTargetFormStoresTheGivenValues) {
    CTdscdmaAfcClass target(handle_, id_, true);
    target.WriteCalibrationDataByInput(4100, 3.0);
    EXPECT_EQ(RecordField(kAfcLid, 0, 2), 4100);
    EXPECT_EQ(RecordField(kAfcLid, 2, 2), 1365);
    EXPECT_EQ(CalibrationData().ReadInteger(kAfcControl, "Initial value", -1), 4100);
    EXPECT_TRUE(driver_testing::LinesWith("SyncAfcCalibrationDataTo").empty());
}

// In multi-mode AFC mode the values go to the phone's AFC setting and nothing is pushed.
TEST_F(TdscdmaCrystalTest, MultiModeAfcModeWritesTheSettingAndPushesNothing) {
    quorsim::capability::DescribeAfcSetting(Id(), 1, {4000, 1000, 120, 0, 0});
    phone_.calibrationItems[2] = 0xFF;
    DescribePhone();
    quorsim::journal::Clear();
    std::unique_ptr<CTdscdmaAfcClass> afc;
    ASSERT_EQ(RunAfc(nullptr, &afc), 0u) << afc->ErrorStatus().GetDetail();
    const auto setting = quorsim::capability::Profile(Id()).afcSetting;
    EXPECT_EQ(setting[0], afc->GetInitialAfcDac());
    EXPECT_EQ(setting[1], afc->GetNvramSlope());
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u);
    EXPECT_TRUE(driver_testing::LinesWith("SyncAfcCalibrationDataTo").empty());
    EXPECT_EQ(CalibrationData().ReadInteger("MMRF AFC control", "Initial value", -1),
              afc->GetInitialAfcDac());
}

// Settings that give no line or no slope are refused before any measurement; a measure count
// of 0 measures nothing and fails as equal errors.
TEST_F(TdscdmaCrystalTest, SettingsWithoutALineAreRefused) {
    struct Case {
        const char* cfg;
        const char* ini;
        bool capItem;
        int code;
        const char* detail;
    };
    const Case cases[] = {
        {"TDSCDMA_AFC_DAC2=3800\n", "", false, 1002,
         "Section:[TDSCDMA AFC table], Keyword:TDSCDMA_AFC_DAC2, value:3800"},
        {"TDSCDMA_CAP_ID2=100\n", "", true, 1002,
         "Section:[TDSCDMA AFC table], Keyword:TDSCDMA_CAP_ID2, value:100"},
        {"TDSCDMA_MIN_AFC_SLOPE=5\n", "", false, 1002, nullptr},
        {"", "Slope=0\n", false, 2002, "Section:[TDSCDMA AFC control], Keyword:Slope, value:0"},
        {"TDSCDMA_AFC_MEASURE_COUNT=0\n", "", false, 3000,
         "FrequencyError[0] == FrequencyError[1]"},
        {"TDSCDMA_AFC_MEASURE_COUNT=0\n", "", true, 3000, "f2 - f1 = 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cfg + std::string(c.ini));
        UseCfg(std::string("[TDSCDMA AFC table]\n") + c.cfg);
        UseIni(std::string("[TDSCDMA AFC control]\nInitial value=4400\n") + c.ini);
        quorsim::journal::Clear();
        CQuorErrorStatus status;
        if (c.capItem) {
            std::unique_ptr<CTdscdmaCapIdClass> cap;
            EXPECT_EQ(RunCapId(&cap), 1u);
            status = cap->ErrorStatus();
        } else {
            std::unique_ptr<CTdscdmaAfcClass> afc;
            EXPECT_EQ(RunAfc(nullptr, &afc), 1u);
            status = afc->ErrorStatus();
        }
        EXPECT_EQ(status.GetCode(), c.code);
        if (c.detail != nullptr) {
            EXPECT_STREQ(status.GetDetail(), c.detail);
        }
        EXPECT_EQ(Sent("ZEB_CAL_afc_start_r"), 0u);
    }
}

// A failing phone or instrument call ends either item with a failure, never a pass.
TEST_F(TdscdmaCrystalTest, InjectedFailuresFailTheItems) {
    struct Case {
        const char* function;
        unsigned int nth;
        bool capItem;
        int code;
        const char* detail;
    };
    const Case cases[] = {
        {"ZEB_CAL_afc_start_r", 2, false, 4001, "Command:ZEB_CAL_afc_start_r, ReturnCode:1"},
        {"ZEB_CAL_afc_start_r", 1, true, 4001, "Command:ZEB_CAL_afc_start_r, ReturnCode:1"},
        {"VANTIX_TDSCDMA_AFC_FetchResult_r", 2, false, 0, nullptr},
        {"VANTIX_TDSCDMA_AFC_FetchResult_r", 1, true, 0, nullptr},
        {"VANTIX_TDSCDMA_AFC_PreSetting_r", 1, false, 0, nullptr},
        {"VANTIX_TDSCDMA_AFC_PreSetting_r", 1, true, 0, nullptr},
        {"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", 1, false, 4001, nullptr},
        {"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", 2, false, 4001, nullptr},
        {"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", 2, true, 4001, nullptr},
        {"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", 3, true, 4001, nullptr},
        {"QUOR_NVRAM_Compose_TD_A_AFCData_r", 1, false, 4001, nullptr},
        {"QUOR_NVRAM_GetRecLen_r", 1, true, 4001, nullptr},
        {"ZEB_CAL_tl1_reset_r", 2, false, 0, nullptr},
        {"ZEB_CAL_stop_r", 2, false, 4001, "Command:ZEB_CAL_stop_r, ReturnCode:1"},
        {"ZEB_CAL_stop_r", 1, true, 4001, "Command:ZEB_CAL_stop_r, ReturnCode:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " #" + std::to_string(c.nth) +
                     (c.capItem ? " CAP ID" : " AFC"));
        quorsim::failures::Clear();
        Fail(c.function, c.nth);
        CQuorErrorStatus status;
        uint32_t result = 0;
        if (c.capItem) {
            std::unique_ptr<CTdscdmaCapIdClass> cap;
            result = RunCapId(&cap);
            status = cap->ErrorStatus();
        } else {
            std::unique_ptr<CTdscdmaAfcClass> afc;
            result = RunAfc(nullptr, &afc);
            status = afc->ErrorStatus();
        }
        EXPECT_EQ(result, 1u);
        if (c.code != 0) {
            EXPECT_EQ(status.GetCode(), c.code);
        } else {
            EXPECT_NE(status.GetCode(), 0);
        }
        if (c.detail != nullptr) {
            EXPECT_STREQ(status.GetDetail(), c.detail);
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
