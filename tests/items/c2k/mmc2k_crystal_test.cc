// The multi-mode C2K crystal items on the bench: the CAP ID item searches and calibrates the
// phone's one crystal with the multi-mode commands, writes the phone's C2K AFC data and pushes
// the result to the RATs the capability names, in the drivers' order; in the multi-mode AFC
// mode only the handle's target AFC setting changes. Expected values come from the crystal
// truth and the configuration.

#include <gtest/gtest.h>

#include <functional>

#include "items/c2k/c2k_crystal_test_support.h"
#include "items/c2k/c2k_dcxo_afc_class.h"
#include "items/c2k/mmc2k_afc_class.h"
#include "items/c2k/mmc2k_cap_id_class.h"

namespace QUORCalibrationLibrary {
namespace {

using afc_testing::g_mmrfSetting;
using c2k_testing::C2kCrystalTest;
using driver_testing::LinesWith;

constexpr size_t kMmrfAfcNvram = 14;
constexpr size_t kShareAfc = 1;
constexpr uint32_t kShareValid = 1u << 0;
constexpr uint32_t kShareGsm = 1u << 2;
constexpr uint32_t kShareLte = 1u << 5;

class MmC2kCrystal : public C2kCrystalTest {
  protected:
    void SetUp() override {
        C2kCrystalTest::SetUp();
        UseMultiModePhone();
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.nvramRecords["NVRAM_EF_L1_CRYSTAL_CAPDATA_LID"] = {8, 1};
        quorsim::phone::SetProfile(Id(), profile);
    }
    void ShareWithGsmAndLte() {
        gsm_testing::g_mmrf.items[kShareAfc] = kShareValid | kShareGsm | kShareLte;
        handle_->ResetTargetInfo();
    }
    uint32_t RunCapId() { return CMMC2kCapIdClass(handle_, id_, true).RunCalibration(true); }
};

TEST_F(MmC2kCrystal, CapIdItemFindsTheCrystalAndPushesItInDriverOrder) {
    for (const c2k_testing::BenchCondition& c : c2k_testing::kBenchConditions) {
        SCOPED_TRACE(c.name);
        UseCondition(c);
        ShareWithGsmAndLte();
        driver_testing::g_lines.clear();
        ASSERT_EQ(RunCapId(), 0u);
        const MmC2kAfcData record = MultiModeRecord();
        EXPECT_NEAR(record.capId, BestCapId(), 1);
        EXPECT_NEAR(record.initDac, ZeroDac(record.capId), DacTolerance(c));
        EXPECT_NEAR(record.slopeInv, TrueSlopeInverse(), SlopeInverseTolerance(c));
        EXPECT_EQ(quorsim::phone::CapId(Id()), record.capId);
        TIniFile& data = CalibrationData();
        EXPECT_EQ(data.ReadInteger("C2K AFC control", "CapId", -1), record.capId);
        // The pushes: the AFC result, then the CAP ID, each to GSM before LTE.
        std::vector<std::string> pushes;
        for (const std::string& line : LinesWith("CalibrationDataTo")) {
            for (const char* name : {"CMMC2kAfcClass::SyncAfcCalibrationDataToGge()",
                                     "CMMC2kAfcClass::SyncAfcCalibrationDataToLte()",
                                     "CMMC2kCapIdClass::SyncCapIdCalibrationDataToGge()",
                                     "CMMC2kCapIdClass::SyncCapIdCalibrationDataToLte()",
                                     "CMMC2kAfcClass::SyncAfcCalibrationDataToWcdma()",
                                     "CMMC2kCapIdClass::SyncCapIdCalibrationDataToWcdma()"}) {
                if (line.find(name) != std::string::npos) {
                    pushes.push_back(name);
                }
            }
        }
        EXPECT_EQ(pushes,
                  (std::vector<std::string>{"CMMC2kAfcClass::SyncAfcCalibrationDataToGge()",
                                            "CMMC2kAfcClass::SyncAfcCalibrationDataToLte()",
                                            "CMMC2kCapIdClass::SyncCapIdCalibrationDataToGge()",
                                            "CMMC2kCapIdClass::SyncCapIdCalibrationDataToLte()"}));
        // The pre-search logs its two points as index 0 and 1, the second naming the first as
        // its predecessor.
        EXPECT_EQ(LinesWith("CMMC2kCapIdClass::C2K_CAP_ID_PreSearch() MaxCapId(").size(), 2u);
        EXPECT_EQ(LinesWith("), index(0), stepSize(").size(), 1u);
        EXPECT_EQ(LinesWith("), index(1), stepSize(").size(), 1u);
        const auto points = LinesWith("CMMC2kCapIdClass::C2K_CAP_ID_SetPreSearchResult() current(");
        ASSERT_EQ(points.size(), 2u);
        const auto field = [](const std::string& line, const std::string& name) {
            const size_t at = line.find(name + "(");
            return at == std::string::npos ? std::string()
                                           : line.substr(at + name.size() + 1,
                                                         line.find(')', at) - at - name.size() - 1);
        };
        EXPECT_EQ(field(points[1], "last"), field(points[0], "current"));
        EXPECT_NE(field(points[1], "current"), field(points[0], "current"));
        EXPECT_NE(field(points[0], "last"), field(points[0], "current"));
        EXPECT_EQ(data.ReadInteger("AFC control", "Initial value", -1), record.initDac);
        EXPECT_EQ(data.ReadInteger("LTE AFC CONTROL", "Init afc", -1), record.initDac);
        EXPECT_EQ(data.ReadInteger("Crystal AFC control", "cap_id", -1), record.capId);
        EXPECT_EQ(data.ReadInteger("LTE Crystal AFC Calibration", "cap_id", -1), record.capId);
        EXPECT_EQ(FieldsOf("QUOR_MMC2K_TxControl_r").back().find(" on=0 ") != std::string::npos,
                  true)
            << "the phone is silent after the item";
        quorsim::journal::Clear();
    }
}

TEST_F(MmC2kCrystal, ACapIdSharedLaterKeepsTheCalibratedDacAndSlope) {
    ASSERT_EQ(CMMC2kAfcClass(handle_, id_, true).RunCalibration(true), 0u);
    const MmC2kAfcData calibrated = MultiModeRecord();
    EXPECT_NEAR(calibrated.initDac, ZeroDac(crystal_.defaultCapId), 1.0);
    CC2kDcxoAfcClass(handle_, id_, true).WriteCapIdByInput(70);
    const MmC2kAfcData after = MultiModeRecord();
    EXPECT_EQ(after.initDac, calibrated.initDac);
    EXPECT_EQ(after.slopeInv, calibrated.slopeInv);
    EXPECT_EQ(after.capId, 70);
    EXPECT_EQ(quorsim::phone::CapId(Id()), 70);
}

TEST_F(MmC2kCrystal, AfcAloneKeepsThePhonesCapIdOverTheFilesDefault) {
    const MmC2kAfcData earlier{4096, 1024, 66};
    ASSERT_EQ(platform::QUOR_MMC2K_SetAfcData_r(Id(), 5000, 1, &earlier), 0);
    UseInitValues("[C2K AFC control]\r\nCapId = 3\r\n");
    ASSERT_EQ(CMMC2kAfcClass(handle_, id_, true).RunCalibration(true), 0u);
    const MmC2kAfcData record = MultiModeRecord();
    EXPECT_EQ(record.capId, 66);
    EXPECT_NEAR(record.initDac, ZeroDac(66), 1.0);
}

TEST_F(MmC2kCrystal, MultiModeAfcModeWritesOnlyTheTargetSetting) {
    gsm_testing::g_mmrf.items[kMmrfAfcNvram] = 0x1;
    gsm_testing::g_mmrf.items[kShareAfc] = kShareValid | kShareGsm | kShareLte;
    g_mmrfSetting = {4000, 1000, 75, 9, 3, 0};
    handle_->ResetTargetInfo();
    UseInitValues("[MMRF AFC control]\r\nInitial value = 4096\r\nSlope = 1.0\r\ncap_id = 75\r\n");
    driver_testing::g_lines.clear();
    ASSERT_EQ(RunCapId(), 0u);
    EXPECT_NEAR(g_mmrfSetting.value3, BestCapId(), 1);
    EXPECT_NEAR(g_mmrfSetting.value1, ZeroDac(static_cast<int>(g_mmrfSetting.value3)), 1.0);
    EXPECT_NEAR(g_mmrfSetting.value2, TrueSlopeInverse(), 1.0);
    EXPECT_EQ(g_mmrfSetting.value4, 9u) << "the other values of the setting stay";
    EXPECT_EQ(Sent("QUOR_MMC2K_SetAfcData_r"), 0u);
    EXPECT_TRUE(LinesWith("CalibrationDataTo").empty()) << "no other RAT is written";
    EXPECT_EQ(CalibrationData().ReadInteger("MMRF AFC control", "cap_id", -1),
              static_cast<int>(g_mmrfSetting.value3));
}

// An AFC result shared into the phone: the slope inverse rounded (4096 / 2.4 = 1706.67 gives
// 1707); in multi-mode AFC mode the file's "Slope" is the slope that was shared.
TEST_F(MmC2kCrystal, ASharedAfcResultKeepsItsSlopeAndRoundsItsInverse) {
    const MmC2kAfcData earlier{4096, 1024, 66};
    ASSERT_EQ(platform::QUOR_MMC2K_SetAfcData_r(Id(), 5000, 1, &earlier), 0);
    CC2kAfcClass(handle_, id_, true).WriteCalibrationDataByInput(4402, 2.4);
    const MmC2kAfcData record = MultiModeRecord();
    EXPECT_EQ(record.initDac, 4402);
    EXPECT_EQ(record.slopeInv, 1707);
    EXPECT_EQ(record.capId, 66) << "the phone's CAP ID";
    EXPECT_EQ(CalibrationData().ReadInteger("C2K AFC control", "AfcSlopeInv", -1), 1707);

    gsm_testing::g_mmrf.items[kMmrfAfcNvram] = 0x1;
    g_mmrfSetting = {4000, 1000, 75, 9, 3, 0};
    handle_->ResetTargetInfo();
    CC2kAfcClass(handle_, id_, true).WriteCalibrationDataByInput(4403, 2.4);
    EXPECT_EQ(g_mmrfSetting.value1, 4403u);
    EXPECT_EQ(g_mmrfSetting.value2, 1707u);
    EXPECT_EQ(g_mmrfSetting.value3, 75u) << "the setting's CAP ID";
    EXPECT_EQ(CalibrationData().ReadInteger("MMRF AFC control", "Initial value", -1), 4403);
    EXPECT_DOUBLE_EQ(CalibrationData().ReadFloat("MMRF AFC control", "Slope", -1.0), 2.4);
}

TEST_F(MmC2kCrystal, EveryFailingCallOfTheRunFailsIt) {
    // Survivable by design: the capability-format question, the driver's sync mark and
    // unlock, the carkit-mode question of the port switch, and the RF chip text that the GSM
    // target only copies into its section.
    const std::set<std::string> survivable = {
        "QUOR_C2K_GetCapabilityFormat", "VANTIX_Common_MarkSyncPhase_r",
        "VANTIX_Instrument_UNLOCK_r", "VANTIX_Common_IsCarkitMode_r", "QUOR_Rf_GetRfChipIdText"};
    const std::function<uint32_t()> items[] = {
        [this] { return RunCapId(); },
        [this] { return CMMC2kAfcClass(handle_, id_, true).RunCalibration(true); }};
    for (const auto& run : items) {
        ShareWithGsmAndLte();
        quorsim::journal::Clear();
        ASSERT_EQ(run(), 0u);
        for (const std::string& function : CalledFunctions()) {
            if (survivable.count(function) != 0) {
                continue;
            }
            SCOPED_TRACE(function);
            ShareWithGsmAndLte();
            quorsim::FailureSpec spec;
            spec.function = function;
            spec.handle = Id();
            quorsim::failures::Inject(spec);
            EXPECT_EQ(run(), 1u);
            quorsim::failures::Clear();
        }
    }
}

// The multi-mode items fail the same way on a crystal the instrument cannot read: 5011 naming
// the fetch, no AFC data set on the phone, nothing pushed to another RAT, the phone silent.
TEST_F(MmC2kCrystal, AbsurdFrequencyErrorsFailNamingTheFetchAndWriteNothing) {
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        UseAbsurdCrystal(absurd.value);
        UseCfg(c2k_testing::AfcCfg("C2K_AFC_CALIBRATION_TYPE = 1\r\n"));
        CMMC2kCapIdClass capId(handle_, id_, true);
        CMMC2kAfcClass afc(handle_, id_, true);
        for (CMMC2kAfcClass* item : {static_cast<CMMC2kAfcClass*>(&capId), &afc}) {
            ShareWithGsmAndLte();
            driver_testing::g_lines.clear();
            quorsim::journal::Clear();
            EXPECT_EQ(item->RunCalibration(true), 1u);
            ExpectAbsurdFrequencyErrorFailure(item->ErrorStatus());
            EXPECT_EQ(Sent("QUOR_MMC2K_SetAfcData_r"), 0u);
            EXPECT_TRUE(LinesWith("CalibrationDataTo").empty()) << "nothing pushed";
            EXPECT_EQ(CalibrationData().ReadInteger("C2K AFC control", "CapId", -1), -1);
            EXPECT_NE(FieldsOf("QUOR_MMC2K_TxControl_r").back().find(" on=0 "), std::string::npos);
        }
    }
}

// The search starts from the CAP ID the initial values give: "CapId" of [C2K AFC control]
// (0 when the file lacks it, from which the pre-search finds nothing), or in the multi-mode
// AFC mode "cap_id" of [MMRF AFC control] (128 when that section lacks it). Each measurement
// is logged with its CAP ID and the configured search DAC.
TEST_F(MmC2kCrystal, TheSearchStartsAtTheInitialValuesCapId) {
    struct Case {
        const char* what;
        bool mmrfMode;
        const char* ini;
        int firstCapId;
        uint32_t result;
        const char* detail;
    };
    const Case cases[] = {
        {"CapId given", false, "[C2K AFC control]\r\nCapId = 90\r\n", 90, 0, ""},
        {"no CapId", false, "[C2K AFC control]\r\nInitDacValue = 4096\r\n", 0, 1,
         "Exception occured in CAP ID Pre search"},
        {"no cap_id in the multi-mode section", true,
         "[MMRF AFC control]\r\nInitial value = 4096\r\nSlope = 1.0\r\n", 128, 0, ""},
    };
    // A crystal and a search range that reach 128.
    crystal_.maxCapId = 255;
    ApplyCrystal();
    UseCfg(
        "[C2K Common]\r\nC2K_BAND = 0x03\r\n[C2K AFC table]\r\nC2K_AFC_BAND = BC0\r\n"
        "C2K_AFC_UARFCN = 384\r\nCRYSTAL_AFC_CAL_DAC = 4200\r\nMAX_CAL_CAP_ID = 255\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gsm_testing::g_mmrf.items[kMmrfAfcNvram] = c.mmrfMode ? 0x1 : 0x0;
        handle_->ResetTargetInfo();
        UseInitValues(c.ini);
        driver_testing::g_lines.clear();
        quorsim::journal::Clear();
        CMMC2kCapIdClass item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(true), c.result) << item.ErrorStatus().GetDetail();
        const auto measured = LinesWith("CAP ID=");
        ASSERT_FALSE(measured.empty());
        const std::string first = measured.front().substr(measured.front().find("CAP ID="));
        EXPECT_EQ(first.rfind("CAP ID=" + std::to_string(c.firstCapId) + ", AFC DAC=4200, ", 0), 0u)
            << first;
        if (c.result != 0) {
            EXPECT_EQ(item.ErrorStatus().GetCode(), 3000);
            EXPECT_STREQ(item.ErrorStatus().GetDetail(), c.detail);
            EXPECT_NE(FieldsOf("QUOR_MMC2K_TxControl_r").back().find(" on=0 "), std::string::npos)
                << "the transmitter is switched off";
        }
    }
}

// A CAP ID found beyond "MIN_CAL_CAP_ID" and "MAX_CAL_CAP_ID" fails the check with 4000
// "CAP ID"; the check's limits are inclusive.
TEST_F(MmC2kCrystal, ACapIdOutsideItsLimitsFailsTheCheck) {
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
        driver_testing::g_lines.clear();
        CMMC2kCapIdClass item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(true), c.result);
        if (c.result != 0) {
            EXPECT_EQ(item.ErrorStatus().GetCode(), 4000);
            EXPECT_STREQ(item.ErrorStatus().GetDetail(), "CAP ID");
            EXPECT_EQ(LinesWith("CAP ID: " + std::to_string(best) +
                                " (Out of range, Min: " + std::to_string(best + 3) + ", Max: 127)")
                          .size(),
                      1u);
        }
    }
}

// The multi-mode AFC's own failure texts: two errors closer than the CFG's least difference
// and a slope above its maximum, each with the transmitter switched off and nothing written.
TEST_F(MmC2kCrystal, TheAfcFailsWithItsOwnTexts) {
    struct Case {
        const char* cfg;
        const char* line;
        const char* detail;
    };
    const Case cases[] = {
        {"C2K_AFC_MIN_FREQ_DIFF = 100000000\r\n",
         "AFC Cal Fail: frequency error measured at AFC DAC1 and AFC DAC2 are too near.",
         "Frequency error"},
        {"C2K_MAX_AFC_SLOPE = 0.0001\r\n", "AFC Cal Fail: Slope=", "Slope"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        UseCfg(c2k_testing::AfcCfg(c.cfg));
        driver_testing::g_lines.clear();
        quorsim::journal::Clear();
        CMMC2kAfcClass item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(true), 1u);
        EXPECT_EQ(item.ErrorStatus().GetCode(), 4000);
        EXPECT_STREQ(item.ErrorStatus().GetDetail(), c.detail);
        EXPECT_EQ(LinesWith(c.line).size(), 1u);
        EXPECT_EQ(Sent("QUOR_MMC2K_SetAfcData_r"), 0u);
        EXPECT_NE(FieldsOf("QUOR_MMC2K_TxControl_r").back().find(" on=0 "), std::string::npos);
    }
}

TEST_F(MmC2kCrystal, ACrystalBeyondTheLimitsFails) {
    crystal_.offsetPpb = 8000.0;
    ApplyCrystal();
    EXPECT_EQ(RunCapId(), 1u);
    EXPECT_EQ(Sent("QUOR_MMC2K_SetAfcData_r"), 0u) << "nothing written";
    EXPECT_NE(FieldsOf("QUOR_MMC2K_TxControl_r").back().find(" on=0 "), std::string::npos);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
