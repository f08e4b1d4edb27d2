// The legacy C2K crystal items on the bench: the DCXO item searches the CAP ID and calibrates
// the AFC of the phone's one crystal, and the AFC item alone keeps the CAP ID the phone holds;
// results another RAT shared in the same run replace the measurements, and never those of an
// earlier phone. Expected values come from the crystal truth and the configuration.

#include <gtest/gtest.h>

#include <functional>

#include "items/c2k/c2k_afc_class.h"
#include "items/c2k/c2k_common_class.h"
#include "items/c2k/c2k_crystal_test_support.h"
#include "items/c2k/c2k_dcxo_afc_class.h"
#include "items/c2k/c2k_temperature_sensor_class.h"

namespace QUORCalibrationLibrary {
namespace {

using c2k_testing::C2kCrystalTest;

class C2kLegacyCrystal : public C2kCrystalTest {
  protected:
    uint32_t RunDcxo() { return CC2kDcxoAfcClass(handle_, id_, true).RunCalibration(true); }
};

TEST_F(C2kLegacyCrystal, DcxoFindsTheCrystalsCapIdDacAndSlope) {
    for (const c2k_testing::BenchCondition& c : c2k_testing::kBenchConditions) {
        SCOPED_TRACE(c.name);
        UseCondition(c);
        handle_->ResetTargetInfo();
        ASSERT_EQ(RunDcxo(), 0u);
        const C2kAfcNvramRecord record = LegacyRecord();
        const int best = BestCapId();
        EXPECT_NEAR(static_cast<int>(record.capId), best, 1);
        // One CAP ID step is 40 ppb; the DAC follows the CAP ID found.
        EXPECT_NEAR(record.initDac, ZeroDac(static_cast<int>(record.capId)), DacTolerance(c));
        EXPECT_NEAR(record.slopeInv, TrueSlopeInverse(), SlopeInverseTolerance(c));
        EXPECT_EQ(quorsim::phone::CapId(Id()), static_cast<int>(record.capId))
            << "the written record is the CAP ID in force";
        TIniFile& data = CalibrationData();
        EXPECT_EQ(data.ReadInteger("C2K AFC control", "InitDacValue", -1), record.initDac);
        EXPECT_EQ(data.ReadInteger("C2K AFC control", "AfcSlopeInv", -1), record.slopeInv);
        EXPECT_EQ(data.ReadInteger("C2K AFC control", "CapId", -1), static_cast<int>(record.capId));
        EXPECT_EQ(Sent("QUOR_C2K_WriteNvram_r"), 2u) << "the AFC and the coefficient records";
        EXPECT_NE(FieldsOf("QUOR_C2K_TransmitterCtrl_r").back().find(" on=0 "), std::string::npos)
            << "the phone is silent after the item";
        // The search logs its steps under the item's own name.
        EXPECT_FALSE(driver_testing::LinesWith("CC2kDcxoAfcClass::C2K_CAP_ID_PreSearch() MaxCapId(")
                         .empty());
        EXPECT_FALSE(
            driver_testing::LinesWith("CC2kDcxoAfcClass::C2K_CAP_ID_BinarySearch optimalCapId(")
                .empty());
        quorsim::journal::Clear();
    }
}

// A legacy phone keeps a shared AFC result as 4096 / slope truncated toward zero, and a later
// share to the same handle replaces the earlier one.
TEST_F(C2kLegacyCrystal, ASharedSlopeIsKeptAsItsTruncatedInverse) {
    struct Case {
        uint16_t dac;
        double slope;
        uint16_t inverse;
    };
    for (const Case& c : {Case{4000, 2.5, 1638}, Case{4001, 3.0, 1365}, Case{4002, 2.4, 1706}}) {
        SCOPED_TRACE(c.slope);
        CC2kAfcClass(handle_, id_, true).WriteCalibrationDataByInput(c.dac, c.slope);
        const C2kCrystalShareRecord& entry = *C2kCrystalShareEntry(id_);
        EXPECT_EQ(entry.afcPresent, 1);
        EXPECT_EQ(entry.initDac, c.dac);
        EXPECT_EQ(entry.slopeInv, c.inverse);
    }
    EXPECT_EQ(Sent("QUOR_C2K_WriteNvram_r"), 0u) << "nothing reaches the phone";
    *C2kCrystalShareEntry(id_) = C2kCrystalShareRecord{};  // the table outlives the test
}

TEST_F(C2kLegacyCrystal, SharedValuesReplaceTheMeasurementsOfThisRunOnly) {
    // A slope without an inverse the records hold is refused, not wrapped.
    for (double slope : {0.0, 0.1, -2.5}) {
        CC2kAfcClass target(handle_, id_, true);
        EXPECT_THROW(target.WriteCalibrationDataByInput(4000, slope), CQuorErrorStatus) << slope;
        EXPECT_EQ(C2kCrystalShareEntry(id_)->afcPresent, 0) << slope;
    }
    // What the GSM items push into C2K during the AFC flow.
    CC2kDcxoAfcClass(handle_, id_, true).WriteCapIdByInput(100);
    CC2kAfcClass(handle_, id_, true).WriteCalibrationDataByInput(4000, 2.5);
    quorsim::journal::Clear();
    ASSERT_EQ(RunDcxo(), 0u);
    EXPECT_EQ(Sent("VANTIX_C2K_AFC_FetchResult_r"), 0u) << "nothing measured";
    const C2kAfcNvramRecord record = LegacyRecord();
    EXPECT_EQ(record.initDac, 4000);
    EXPECT_EQ(record.slopeInv, 1638) << "4096 / 2.5, truncated";
    EXPECT_EQ(record.capId, 100u);
    EXPECT_EQ(quorsim::phone::CapId(Id()), 100) << "the shared CAP ID reaches the crystal";
    const C2kCrystalShareRecord& entry = *C2kCrystalShareEntry(id_);
    EXPECT_EQ(entry.afcPresent + entry.capIdPresent, 0) << "consumed";

    // The next phone on this handle id shares nothing: its own crystal is measured.
    CC2kDcxoAfcClass(handle_, id_, true).WriteCapIdByInput(100);
    handle_->ResetTargetInfo();
    quorsim::journal::Clear();
    ASSERT_EQ(RunDcxo(), 0u);
    EXPECT_GT(Sent("VANTIX_C2K_AFC_FetchResult_r"), 2u);
    EXPECT_NEAR(static_cast<int>(LegacyRecord().capId), BestCapId(), 1);
}

TEST_F(C2kLegacyCrystal, AfcAloneKeepsThePhonesCapId) {
    const C2kAfcNvramRecord earlier{4096, 1024, 70};
    ASSERT_EQ(
        platform::QUOR_C2K_WriteNvram_r(
            Id(), 5000, 0, 16, reinterpret_cast<const unsigned char*>(&earlier), sizeof earlier),
        0);
    UseInitValues("[C2K AFC control]\r\nCapId = 5\r\nC0 = 1.5\r\nC2 = 0.75\r\n");
    // The GPS co-clock's coefficients of this run replace the file's C0 and C1.
    std::unique_ptr<IC2kC0C1Target> c0c1 = MakeC2kC0C1Target(handle_, id_);
    ASSERT_TRUE(c0c1);
    c0c1->WriteC0C1ByInput(0.25, -0.5);
    ASSERT_EQ(CC2kAfcClass(handle_, id_, true).RunCalibration(true), 0u);
    const C2kAfcNvramRecord record = LegacyRecord();
    EXPECT_EQ(record.capId, 70u) << "not the file's 5";
    EXPECT_NEAR(record.initDac, ZeroDac(70), 1.0);
    C2kCrystalCoefficientRecord coefficients{};
    ASSERT_EQ(platform::QUOR_C2K_ReadNvram_r(Id(), 5000, 0, 30,
                                             reinterpret_cast<unsigned char*>(&coefficients),
                                             sizeof coefficients),
              0);
    EXPECT_DOUBLE_EQ(coefficients.c[0], 0.25);
    EXPECT_DOUBLE_EQ(coefficients.c[1], -0.5);
    EXPECT_DOUBLE_EQ(coefficients.c[2], 0.75);
}

TEST_F(C2kLegacyCrystal, RfChip3UsesThePlainFormsAndOneRecord) {
    quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
    profile.c2k[4] = 3;
    quorsim::capability::SetProfile(Id(), profile);
    CC2kDcxoAfcClass(handle_, id_, true).WriteCapIdByInput(100);  // ignored with chip 3
    ASSERT_EQ(RunDcxo(), 0u);
    EXPECT_EQ(Sent("QUOR_C2K_AfcConfigEx_r"), 0u);
    EXPECT_GT(Sent("QUOR_C2K_AfcConfig_r"), 3u);
    EXPECT_EQ(Sent("QUOR_C2K_WriteNvram_r"), 1u);
    EXPECT_NEAR(static_cast<int>(LegacyRecord(0).capId), BestCapId(), 1);
}

TEST_F(C2kLegacyCrystal, ACrystalBeyondTheLimitsFails) {
    // Even the lowest-error CAP ID leaves the zero below DAC 0.
    crystal_.offsetPpb = 8000.0;
    ApplyCrystal();
    EXPECT_EQ(RunDcxo(), 1u);
    EXPECT_EQ(LegacyRecord().initDac, 0) << "nothing written";
    EXPECT_NE(FieldsOf("QUOR_C2K_TransmitterCtrl_r").back().find(" on=0 "), std::string::npos)
        << "the phone is silent after the failure";
}

// The CAP ID found is held to "MIN_CAL_CAP_ID" and "MAX_CAL_CAP_ID", both inclusive: beyond
// them the check fails with 4000 "CAP ID" and its out-of-range line, and nothing is written.
TEST_F(C2kLegacyCrystal, ACapIdOutsideItsLimitsFailsTheCheck) {
    const int best = BestCapId();
    struct Case {
        std::string limits;
        uint32_t result;
    };
    const Case cases[] = {
        {"MIN_CAL_CAP_ID = " + std::to_string(best + 3) + "\r\n", 1},
        {"MIN_CAL_CAP_ID = " + std::to_string(best) + "\r\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limits);
        UseCfg(c2k_testing::AfcCfg(c.limits));
        handle_->ResetTargetInfo();
        driver_testing::g_lines.clear();
        quorsim::journal::Clear();
        CC2kDcxoAfcClass item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(true), c.result) << item.ErrorStatus().GetDetail();
        if (c.result != 0) {
            EXPECT_EQ(item.ErrorStatus().GetCode(), 4000);
            EXPECT_STREQ(item.ErrorStatus().GetDetail(), "CAP ID");
            EXPECT_EQ(driver_testing::LinesWith("CAP ID: " + std::to_string(best) +
                                                " (Out of range, Min: " + std::to_string(best + 3) +
                                                ", Max: 127)")
                          .size(),
                      1u);
            EXPECT_EQ(Sent("QUOR_C2K_WriteNvram_r"), 0u);
        }
    }
}

// A crystal the instrument reads as no number, an infinity or a value beyond any arithmetic
// (before: a NaN passed both two-point errors and reached the refined DAC's 16-bit cast)
// fails both items with the fetch named; no AFC record reaches the phone and it is silent.
TEST_F(C2kLegacyCrystal, AbsurdFrequencyErrorsFailNamingTheFetchAndWriteNothing) {
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        UseAbsurdCrystal(absurd.value);
        UseCfg(c2k_testing::AfcCfg("C2K_AFC_CALIBRATION_TYPE = 1\r\n"));
        CC2kDcxoAfcClass dcxo(handle_, id_, true);
        CC2kAfcClass afc(handle_, id_, true);
        for (CC2kAfcClass* item : {static_cast<CC2kAfcClass*>(&dcxo), &afc}) {
            handle_->ResetTargetInfo();
            quorsim::journal::Clear();
            EXPECT_EQ(item->RunCalibration(true), 1u);
            ExpectAbsurdFrequencyErrorFailure(item->ErrorStatus());
            EXPECT_EQ(Sent("QUOR_C2K_WriteNvram_r"), 0u);
            EXPECT_NE(FieldsOf("QUOR_C2K_TransmitterCtrl_r").back().find(" on=0 "),
                      std::string::npos)
                << "the phone is silent after the failure";
        }
    }
}

TEST_F(C2kLegacyCrystal, SettingsThatCannotWorkAreRefusedByName) {
    struct Case {
        std::string cfg;
        const char* named;
    };
    const Case cases[] = {
        {c2k_testing::AfcCfg("C2K_CAP_ID_INIT_STEP_SIZE = 0\r\n"),
         "Keyword:C2K_CAP_ID_INIT_STEP_SIZE, value:0"},
        {c2k_testing::AfcCfg("C2K_AFC_DAC1 = 5000\r\n"), "Keyword:C2K_AFC_DAC2, value:5000"},
        {c2k_testing::AfcCfg("C2K_MAX_AFC_SLOPE = 9000\r\n"),
         "Keyword:C2K_MAX_AFC_SLOPE, value:9000"},
        {"[C2K AFC table]\r\nC2K_AFC_UARFCN = 800\r\n", "Keyword:C2K_AFC_UARFCN, value:800"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        UseCfg(c.cfg);
        driver_testing::g_statuses.clear();
        quorsim::journal::Clear();
        EXPECT_EQ(RunDcxo(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().code, 1002u);
        EXPECT_NE(driver_testing::g_statuses.back().detail.find(c.named), std::string::npos)
            << driver_testing::g_statuses.back().detail;
        EXPECT_EQ(Sent("QUOR_C2K_TransmitterCtrl_r"), 0u);
    }
    // Limits the wrong way round are the configuration's to give: the crystal is measured and
    // its initial DAC then fails the range test.
    UseCfg(c2k_testing::AfcCfg("C2K_MIN_INIT_AFC_DAC = 6000\r\n"));
    driver_testing::g_statuses.clear();
    EXPECT_EQ(RunDcxo(), 1u);
    ASSERT_FALSE(driver_testing::g_statuses.empty());
    EXPECT_EQ(driver_testing::g_statuses.back().code, 4000u);
    EXPECT_EQ(driver_testing::g_statuses.back().detail, "Init DAC Value");
    EXPECT_GT(Sent("QUOR_C2K_TransmitterCtrl_r"), 0u);
}

// The legacy C2K items in the order of the run chain: the session opened, the crystal, the
// common item, the temperature sensor, the session closed.
TEST_F(C2kLegacyCrystal, TheLegacySequenceLeavesEveryRecordOnThePhone) {
    UseCfg(c2k_testing::AfcCfg("[C2K temperature ADC table]\r\nMAX_TEMP_ADC = 4095\r\n"));
    UseInitValues(
        "[C2K AFC control]\r\nCapId = 90\r\n[C2K Temperature Sensor]\r\n"
        "TempCelsius = -20,0,20,40,60,80,100,120\r\n"
        "TempAdcValue = 3500,3000,2500,2000,1500,1000,600,300\r\n"
        "[C2K Temperature Sensor 2]\r\nTempCelsius = -20,0,20,40,60,80,100,120\r\n"
        "TempAdcValue = 3500,3000,2500,2000,1500,1000,600,300\r\n");
    handle_->StartConfig().SetFlag(START_FLAG_C2K_TADC, 1);
    // The divider's ADC reads 400 above its ratio, so that the shifted table stays positive.
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.thermal.adcOffset = 400.0;
    quorsim::truth::Set(Id(), truth);
    CC2kCommonClass opening(handle_, id_, true);
    ASSERT_EQ(opening.CalPreProcess(), 0);
    ASSERT_EQ(RunDcxo(), 0u);
    ASSERT_EQ(CC2kCommonClass(handle_, id_, true).RunCalibration(false), 0u);
    ASSERT_EQ(CC2kTemperatureSensorClass(handle_, id_).RunCalibration(), 0u);
    ASSERT_EQ(opening.CalPostProcess(), 0);
    EXPECT_NEAR(static_cast<int>(LegacyRecord().capId), BestCapId(), 1);
    EXPECT_NEAR(LegacyRecord().initDac, ZeroDac(static_cast<int>(LegacyRecord().capId)), 1.0);
    std::vector<std::string> order;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        for (const char* function : {"QUOR_C2K_PsPower_r", "QUOR_C2K_PocCalibration_r",
                                     "QUOR_C2K_GetTemperatureAdcEx_r", "QUOR_C2K_FlushNvram_r"}) {
            if (entry.function == function && (order.empty() || order.back() != function)) {
                order.push_back(function);
            }
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"QUOR_C2K_PsPower_r", "QUOR_C2K_PocCalibration_r",
                                               "QUOR_C2K_GetTemperatureAdcEx_r",
                                               "QUOR_C2K_FlushNvram_r"}));
    EXPECT_EQ(Sent("QUOR_C2K_FlushNvram_r"), 1u);
}

TEST_F(C2kLegacyCrystal, EveryFailingCallOfTheRunFailsIt) {
    // Calls whose failure the item survives by design: the logged temperature and its text,
    // the capability-format question (a legacy phone either way), the driver's sync mark and
    // unlock, and the carkit-mode question of the port switch (no carkit when it cannot tell).
    const std::set<std::string> survivable = {
        "QUOR_C2K_GetTemperatureAdc_r", "QUOR_C2K_GetLastErrorString_r",
        "QUOR_C2K_GetCapabilityFormat", "VANTIX_Common_MarkSyncPhase_r",
        "VANTIX_Instrument_UNLOCK_r",   "VANTIX_Common_IsCarkitMode_r"};
    const std::function<uint32_t()> items[] = {
        [this] { return RunDcxo(); },
        [this] { return CC2kAfcClass(handle_, id_, true).RunCalibration(true); }};
    for (const auto& run : items) {
        quorsim::journal::Clear();
        ASSERT_EQ(run(), 0u);
        for (const std::string& function : CalledFunctions()) {
            if (survivable.count(function) != 0) {
                continue;
            }
            SCOPED_TRACE(function);
            handle_->ResetTargetInfo();
            quorsim::FailureSpec spec;
            spec.function = function;
            spec.handle = Id();
            quorsim::failures::Inject(spec);
            EXPECT_EQ(run(), 1u);
            quorsim::failures::Clear();
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
