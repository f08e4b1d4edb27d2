// The LTE multi-mode AFC item on the bench: the phone's tone on its one crystal at ten CAP IDs,
// measured by the instrument through a lossy, compensated cable. The expected CAP ID is the
// whole CAP ID where the crystal's truth law errs least at the tones' DAC; the initial DAC and
// the cload are the item's formulas over the truth's error there and at CAP ID 255.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/base/absurd_readings_test_support.h"
#include "items/base/mm_afc_cubic_fit.h"
#include "items/base/mmrf_optimal_ini_loader.h"
#include "items/lte/lte_mm_afc_class.h"
#include "lte_item_test_support.h"
#include "platform/sibling_calls.h"
#include "quorsim/capability.h"
#include "quorsim/lte_afc_fhc.h"
#include "quorsim/lte_fhc.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::Capable;

constexpr size_t kMmrfItemAfcNvram = 14;  // support_mmrf_afc_nvram: set/get, version from bit 2
constexpr size_t kMmrfItem32kLess = 22;   // support_32kless: cload, the drift from bit 2
constexpr size_t kMmrfItemXtalInfo = 23;
constexpr size_t kMmrfItemOptimalIni = 92;
constexpr size_t kLteItemAfcFhc = 35;
constexpr uint8_t kBand5Index = 4;
constexpr double kUlMHz = 836.5;  // the default uplink frequency 8365
constexpr int kToneDac = 4096;    // "Initial value" when the INI has none
constexpr int kDrift = 40;
const std::vector<int> kToneCapIds = {0, 29, 58, 87, 116, 145, 174, 203, 232, 255};

class LteMmAfcTest : public lte_testing::LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        UseBentCrystal();
        UseCompensatedTxCable(kBand5Index, 2.5);
        quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, kBand5Index, RF_PORT_TYPE_RX, 1);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, kBand5Index, 1, RF_PORT_TYPE_RX, 3);
        // Version 3 with set/get and the low-power-mode cload.
        Phone().mmrf.items[kMmrfItemAfcNvram] = Capable(3);
        Phone().mmrf.items[kMmrfItem32kLess] = Capable(kDrift);
        UseCfg("[LTE AFC table]\n");
    }

    // The load takes no CAP ID past the crystal's largest.
    double TruthErrorHz(double c, int dac = kToneDac) {
        const quorsim::CrystalTruth k = quorsim::truth::Of(Id()).crystal;
        const double load = std::min(c, static_cast<double>(k.maxCapId)) - k.nominalCapId;
        const double ppb = k.offsetPpb + k.ppbPerDacStep * (dac - k.centreDac) +
                           k.ppbPerCapIdStep * load + k.ppbPerCapIdStep3 * load * load * load;
        return ppb * kUlMHz / 1000.0;
    }
    // The whole CAP ID of the smallest truth error at a DAC, the lowest on ties.
    int TruthBestCapId(int dac = kToneDac) {
        int best = 0;
        for (int k = 1; k <= quorsim::truth::Of(Id()).crystal.maxCapId; ++k) {
            if (std::fabs(TruthErrorHz(k, dac)) < std::fabs(TruthErrorHz(best, dac))) {
                best = k;
            }
        }
        return best;
    }
    // The item's formulas over the truth for tones at a DAC.
    struct Expected {
        int capId;
        double initDac;
        double cload;
    };
    Expected FromTonesAt(int toneDac, double origin) {
        const int capId = TruthBestCapId(toneDac);
        return {capId, origin - TruthErrorHz(capId, toneDac) * 900.0 / kUlMHz * 0.25,
                TruthErrorHz(255, toneDac) * 900.0 / kUlMHz + 900.0 * kDrift};
    }
    // The least-squares cubic through the truth's errors at the ten tones (normal equations,
    // solved with pivoting), searched over CAP IDs 0 to 255 (the lowest on ties), and the
    // initial DAC and cload of that cubic.
    Expected FittedFromTonesAt(int toneDac, double origin) {
        double a[4][5] = {};
        for (const int c : kToneCapIds) {
            const double x = c;
            const double row[4] = {x * x * x, x * x, x, 1.0};
            for (int i = 0; i < 4; ++i) {
                for (int j = 0; j < 4; ++j) {
                    a[i][j] += row[i] * row[j];
                }
                a[i][4] += row[i] * TruthErrorHz(c, toneDac);
            }
        }
        for (int col = 0; col < 4; ++col) {
            int pivot = col;
            for (int r = col + 1; r < 4; ++r) {
                if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) {
                    pivot = r;
                }
            }
            std::swap(a[col], a[pivot]);
            for (int r = 0; r < 4; ++r) {
                if (r != col) {
                    const double factor = a[r][col] / a[col][col];
                    for (int k = col; k < 5; ++k) {
                        a[r][k] -= factor * a[col][k];
                    }
                }
            }
        }
        const auto f = [&a](double x) {
            return a[0][4] / a[0][0] * x * x * x + a[1][4] / a[1][1] * x * x +
                   a[2][4] / a[2][2] * x + a[3][4] / a[3][3];
        };
        int best = 0;
        for (int k = 1; k <= 255; ++k) {
            if (std::fabs(f(k)) < std::fabs(f(best))) {
                best = k;
            }
        }
        return {best, origin - f(best) * 900.0 / kUlMHz * 0.25,
                f(255) * 900.0 / kUlMHz + 900.0 * kDrift};
    }
    // Version 3: the second round's tones carry the first round's initial DAC.
    Expected AfterTwoRounds(double origin = 4096.0) {
        return FromTonesAt(static_cast<int>(FromTonesAt(kToneDac, origin).initDac), origin);
    }

    uint32_t Run() {
        CLteMmAfcClass item(Handle(), id_);
        const uint32_t result = item.RunCalibration(false);
        code_ = item.ErrorStatus().GetCode();
        detail_ = item.ErrorStatus().GetDetail();
        return result;
    }
    MMRfAfcSettingV3 PhoneSetting() {
        MMRfAfcSettingV3 setting{};
        EXPECT_EQ(platform::QUOR_MMRf_GetAfcSettingV3_r(Id(), 5000, &setting), 0);
        return setting;
    }
    void SetPhoneSetting(const MMRfAfcSettingV3& setting) {
        ASSERT_EQ(platform::QUOR_MMRf_SetAfcSettingV3_r(Id(), 5000, &setting), 0);
    }

    int32_t code_ = 0;
    std::string detail_;
};

TEST_F(LteMmAfcTest, VersionThreeRunsTwoAacRoundsAndLandsOnTheTruthsBestCapId) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    std::vector<int> twoRounds = kToneCapIds;
    twoRounds.insert(twoRounds.end(), kToneCapIds.begin(), kToneCapIds.end());
    EXPECT_EQ(ToneCapIds(), twoRounds);
    EXPECT_EQ(Sent("QUOR_MMRf_AfcAacCal_r"), 2u);
    EXPECT_EQ(Sent("QUOR_MMRf_SetAfcSettingV3_r"), 3u) << "each round, then the final write";
    EXPECT_EQ(Sent("QUOR_ERf_StopTestMode_r"), 20u) << "the test mode stops after every tone";

    const MMRfAfcSettingV3 setting = PhoneSetting();
    const Expected expected = AfterTwoRounds();
    const int capId = expected.capId;
    EXPECT_EQ(static_cast<int>(setting.value3), capId);
    EXPECT_NEAR(setting.value1, expected.initDac, 1.0);
    EXPECT_EQ(setting.value2, 1024u);
    EXPECT_NEAR(static_cast<int32_t>(setting.value4), expected.cload, 1.0);
    EXPECT_EQ(setting.value5, quorsim::truth::Of(Id()).crystal.aacCode);

    TIniFile& data = CalibrationData();
    EXPECT_EQ(data.ReadInteger("MMRF AFC control", "cap_id", -1), capId);
    EXPECT_EQ(data.ReadInteger("MMRF AFC control", "Initial value", -1), setting.value1);
    EXPECT_DOUBLE_EQ(data.ReadFloat("MMRF AFC control", "Slope", 0.0), 4.0);
    EXPECT_EQ(data.ReadInteger("MMRF AFC control", "aac", -1), setting.value5);
    EXPECT_EQ(data.ReadInteger("DCXO low power mode data", "cload", -1),
              static_cast<int32_t>(setting.value4));
}

TEST_F(LteMmAfcTest, NoiseOnTheReadingsStaysWithinAStep) {
    quorsim::rf::SetNoise({0.0, 20.0, 0.0, 0.0});
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const MMRfAfcSettingV3 setting = PhoneSetting();
    const Expected expected = AfterTwoRounds();
    EXPECT_NEAR(static_cast<int>(setting.value3), expected.capId, 1.0);
    EXPECT_NEAR(setting.value1, expected.initDac, 10.0);
}

// Other versions measure once, send nothing during the calibration and keep their AAC; without
// the cload capability the cload is 0 and not exported.
TEST_F(LteMmAfcTest, OtherVersionsMeasureOnceAndKeepTheirAac) {
    Phone().mmrf.items[kMmrfItemAfcNvram] = Capable(2);
    Phone().mmrf.items[kMmrfItem32kLess] = 0;
    MMRfAfcSettingV2 before{};
    ASSERT_EQ(platform::QUOR_MMRf_GetAfcSettingV2_r(Id(), 5000, &before), 0);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(ToneCapIds(), kToneCapIds);
    EXPECT_EQ(Sent("QUOR_MMRf_AfcAacCal_r"), 0u);
    EXPECT_EQ(Sent("QUOR_MMRf_SetAfcSettingV2_r"), 1u) << "only the final write";
    MMRfAfcSettingV2 after{};
    ASSERT_EQ(platform::QUOR_MMRf_GetAfcSettingV2_r(Id(), 5000, &after), 0);
    EXPECT_EQ(static_cast<int>(after.value3), FromTonesAt(kToneDac, 4096.0).capId);
    EXPECT_NEAR(after.value1, FromTonesAt(kToneDac, 4096.0).initDac, 1.0);
    EXPECT_EQ(after.value4, 0u);
    EXPECT_EQ(CalibrationData().ReadInteger("DCXO low power mode data", "cload", -1), -1);
    EXPECT_EQ(CalibrationData().ReadInteger("MMRF AFC control", "aac", -1), -1);
}

TEST_F(LteMmAfcTest, TheOriginDacComesFromTheCrystalInformationInVersionThree) {
    Phone().mmrf.items[kMmrfItemXtalInfo] = 3900u << 6 | 1u;
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const Expected expected = AfterTwoRounds(3900.0);
    EXPECT_EQ(static_cast<int>(PhoneSetting().value3), expected.capId);
    EXPECT_NEAR(PhoneSetting().value1, expected.initDac, 1.0);
}

// A reading of exactly 0 Hz is taken again, up to three tones at that CAP ID; a third 0 Hz
// fails the evaluation with the tone's index.
TEST_F(LteMmAfcTest, AZeroReadingIsMeasuredThreeTimesThenFails) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.crystal.offsetPpb = 0.0;
    truth.crystal.nominalCapId = 145;  // the sixth tone sits on the crystal's exact zero
    quorsim::truth::Set(Id(), truth);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4000);
    EXPECT_EQ(detail_, "CLteMmAfcClass::EvaluateResult freq_err_Hz[5] = 0!");
    EXPECT_EQ(ToneCapIds(),
              (std::vector<int>{0, 29, 58, 87, 116, 145, 145, 145, 174, 203, 232, 255}));
    EXPECT_EQ(Sent("QUOR_MMRf_SetAfcSettingV3_r"), 0u);
}

TEST_F(LteMmAfcTest, CrystalsOutsideTheLimitsFailTheCheck) {
    struct Case {
        const char* name;
        double offsetPpb;
        const char* cfg;
        const char* detail;
    };
    const Case cases[] = {
        // The best CAP ID lies near 217, above the configured highest.
        {"CAP ID above MAX_CAL_CAP_ID", 14400.0, "[LTE Crystal AFC control]\nMAX_CAL_CAP_ID=200\n",
         "CAP ID"},
        // No CAP ID pulls it near: the initial DAC would leave its 16-bit field.
        {"crystal far off", 60000.0, "", "Initial DAC"},
        {"cload above its limit", 240.0, "[LPM Calibration]\nDCXO_LPM_CLOAD_FREQ_MAX=100\n",
         "cload"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.crystal.offsetPpb = c.offsetPpb;
        quorsim::truth::Set(Id(), truth);
        UseCfg(std::string("[LTE AFC table]\n") + c.cfg);
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 4000);
        EXPECT_EQ(detail_, c.detail);
        EXPECT_EQ(CalibrationData().ReadInteger("MMRF AFC control", "cap_id", -1), -1);
        EXPECT_EQ(Sent("QUOR_MMRf_SetAfcSettingV3_r"), 0u) << "no round's values reach the phone";
    }
}

// A phone whose crystal takes CAP IDs 0 to 127 and says so is still toned at the ten CAP IDs
// up to 255, and the cubic through what it reads there is searched over 0 to 255; the tones
// past its end run at 127.
TEST_F(LteMmAfcTest, APhoneOfFewerCapIdsIsTonedAndSearchedOverTheFullRange) {
    constexpr int kLargest = 127;
    UseCrystalOfCapIds(kLargest, 64);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    std::vector<int> twoRounds = kToneCapIds;
    twoRounds.insert(twoRounds.end(), kToneCapIds.begin(), kToneCapIds.end());
    EXPECT_EQ(ToneCapIds(), twoRounds);
    const Expected first = FittedFromTonesAt(kToneDac, 4096.0);
    const Expected expected = FittedFromTonesAt(static_cast<int>(first.initDac), 4096.0);
    const MMRfAfcSettingV3 setting = PhoneSetting();
    EXPECT_NEAR(static_cast<int>(setting.value3), expected.capId, 1.0);
    EXPECT_NEAR(setting.value1, expected.initDac, 2.0);
    EXPECT_NEAR(static_cast<int32_t>(setting.value4), expected.cload, 2.0);
}

TEST_F(LteMmAfcTest, ACapIdOnItsLimitsPasses) {
    const int capId = AfterTwoRounds().capId;
    for (const int offset : {0, 1}) {
        SCOPED_TRACE(offset);
        TearDown();
        SetUp();
        UseCfg("[LTE AFC table]\n[LTE Crystal AFC control]\nMIN_CAL_CAP_ID=" +
               std::to_string(capId + offset) +
               "\nMAX_CAL_CAP_ID=" + std::to_string(capId + offset) + "\n");
        EXPECT_EQ(Run(), offset == 0 ? 0u : 1u) << code_ << " " << detail_;
        if (offset != 0) {
            EXPECT_EQ(detail_, "CAP ID");
        }
    }
}

// Read from the phone, export, import into a new item and write back: the phone's setting is
// what it was.
TEST_F(LteMmAfcTest, TheCalibrationDataSlotsRoundTripThePhonesSetting) {
    const MMRfAfcSettingV3 original{4321, 17, 1303, 101, 55555};
    SetPhoneSetting(original);
    TIniFile& file = CalibrationData();
    {
        CLteMmAfcClass reader(Handle(), id_);
        ASSERT_EQ(reader.ReadFromTarget(nullptr), 0);
        ASSERT_EQ(reader.ExportToFile(&file, nullptr), 0);
        EXPECT_TRUE(reader.IsSectionExist(&file, nullptr));
    }
    EXPECT_EQ(file.ReadInteger("MMRF AFC control", "Initial value", -1), 4321);
    EXPECT_EQ(file.ReadInteger("MMRF AFC control", "cap_id", -1), 101);
    EXPECT_EQ(file.ReadInteger("MMRF AFC control", "aac", -1), 17);
    EXPECT_EQ(file.ReadInteger("DCXO low power mode data", "cload", -1), 55555);
    SetPhoneSetting(MMRfAfcSettingV3{1, 2, 3, 4, 5});
    CLteMmAfcClass writer(Handle(), id_);
    ASSERT_EQ(writer.ImportFromFile(&file, nullptr), 0);
    ASSERT_EQ(writer.WriteToTarget(nullptr), 0);
    const MMRfAfcSettingV3 now = PhoneSetting();
    EXPECT_EQ(now.value1, original.value1);
    EXPECT_EQ(now.value2, original.value2);
    EXPECT_EQ(now.value3, original.value3);
    EXPECT_EQ(now.value4, original.value4);
    EXPECT_EQ(now.value5, original.value5);
}

TEST_F(LteMmAfcTest, ImportConvertsTheSlopeAndRefusesOneOfZero) {
    CLteMmAfcClass item(Handle(), id_);
    UseIni("[MMRF AFC control]\n");
    item.PopulateInitialValues();
    EXPECT_EQ(item.GetInitDac(), 4096);
    EXPECT_EQ(item.GetSlopeWord(), 1303u) << "4096 / 3.1415926";
    EXPECT_EQ(item.GetCapId(), 128);
    UseIni("[MMRF AFC control]\nSlope=0\n");
    EXPECT_THROW(item.PopulateInitialValues(), CQuorErrorStatus);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 2002);
}

TEST_F(LteMmAfcTest, SectionsTheFileMustHold) {
    struct Case {
        const char* name;
        uint32_t nvramWord;
        uint32_t cloadWord;
        const char* text;
        bool exists;
    };
    const Case cases[] = {
        {"cload, version 2, no low-power section", Capable(2), Capable(0),
         "[MMRF AFC control]\ncap_id=1\n", false},
        {"cload, version 2, both sections", Capable(2), Capable(0),
         "[MMRF AFC control]\ncap_id=1\n[DCXO low power mode data]\ncload=1\n", true},
        {"version 1", Capable(1), Capable(0), "[MMRF AFC control]\ncap_id=1\n", true},
        {"no cload", Capable(3), 0, "[MMRF AFC control]\ncap_id=1\n", true},
        {"no control section", Capable(3), 0, "[DCXO low power mode data]\ncload=1\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Phone().mmrf.items[kMmrfItemAfcNvram] = c.nvramWord;
        Phone().mmrf.items[kMmrfItem32kLess] = c.cloadWord;
        UseIni(c.text);
        CLteMmAfcClass item(Handle(), id_);
        EXPECT_EQ(item.IsSectionExist(Handle()->GetIni(), nullptr), c.exists);
    }
}

// A refused phone command fails with its name and code, after its own line.
TEST_F(LteMmAfcTest, ARefusedCommandFailsWithItsNameAndCode) {
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.resultOf = [](const testing_support::JournalCall&) { return 7; };
    sweep.reset = [this] {
        TearDown();
        SetUp();
    };
    sweep.expectFailed = [this](const testing_support::JournalCall& call) {
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 4001);
        EXPECT_EQ(detail_, "Command:" + call.function + ", ReturnCode:7");
        EXPECT_EQ(mmrf_testing::LinesWith(call.function + ": (7)"), 1u);
    };
    testing_support::ExpectEachCallFails(
        testing_support::FirstCalls({"QUOR_MMRf_AfcAacCal_r", "QUOR_ERf_AfcSingleToneTx_r"}),
        sweep);
}

TEST_F(LteMmAfcTest, NoAfcFrequencyIsRefusedBeforeAnyTone) {
    UseCfg("[LTE AFC table]\nLTE_AFC_UL_FREQUENCY=0\n");
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 1002);
    EXPECT_EQ(ToneCapIds().size(), 0u);
}

// A phone whose capability asks for its own sweep of CAP IDs, on an instrument that measures
// it: the phone spreads its steps over 0 to 255 at the DAC of its AFC setting (4096 while the
// setting holds none), so the truth law at the sweep's DAC gives the expected values.
class LteMmAfcFhcTest : public LteMmAfcTest {
  protected:
    void UseSweep(uint32_t steps) {
        SetLteItem(kLteItemAfcFhc, Capable(steps));
        quorsim::capability::SetLteCalibrationItem(Id(), kLteItemAfcFhc, Capable(steps));
    }
    void SetUp() override {
        LteMmAfcTest::SetUp();
        UseSweep(16);
    }
    std::vector<int> SweepCapIds() {
        std::vector<int> capIds;
        for (const quorsim::lte_afc_fhc::Step& step : quorsim::lte_afc_fhc::LastSweep(Id())) {
            capIds.push_back(step.capId);
        }
        return capIds;
    }
};

// Tones and sweep steps the instrument reads as no number, an infinity or a value beyond any
// crystal fail the run naming the fetch before the fit (before: a 3000 of the fit, or a
// 4000 of the DAC it gave); no round's values reach the phone or the file.
TEST_F(LteMmAfcFhcTest, AbsurdReadingsFailNamingTheFetchAndStoreNothing) {
    for (const bool sweep : {false, true}) {
        for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
            SCOPED_TRACE(std::string(sweep ? "sweep " : "single tones ") +
                         std::to_string(absurd.value));
            TearDown();
            SetUp();
            if (!sweep) {
                quorsim::lte_fhc::SpecificSettings settings;
                settings.afcFhc = 0;  // an instrument without the sweep: single tones
                quorsim::lte_fhc::SetSpecificSettings(Id(), settings);
            }
            quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
            truth.crystal.offsetPpb = absurd.value;
            quorsim::truth::Set(Id(), truth);
            EXPECT_EQ(Run(), 1u);
            EXPECT_EQ(code_, 5011);
            const std::string call = sweep ? "Call:VANTIX_LTE_AFC_FHC_FetchResult_r, Reading:"
                                           : "Call:VANTIX_LTE_AFC_FetchResult_r, Reading:";
            EXPECT_EQ(detail_.rfind(call, 0), 0u) << detail_;
            EXPECT_EQ(Sent(sweep ? "QUOR_ERf_FhcAfcTxCal_r" : "QUOR_ERf_AfcSingleToneTx_r"), 1u)
                << "the first reading ends the run";
            EXPECT_EQ(CalibrationData().ReadInteger("MMRF AFC control", "cap_id", -1), -1);
            EXPECT_EQ(Sent("QUOR_MMRf_SetAfcSettingV3_r"), 0u);
        }
    }
}

TEST_F(LteMmAfcFhcTest, TheSweepLandsOnTheCrystalsTruth) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(ToneCapIds().size(), 0u) << "no single tone";
    EXPECT_EQ(Sent("QUOR_ERf_FhcAfcTxCal_r"), 2u) << "version 3: two rounds";
    EXPECT_EQ(Sent("QUOR_MMRf_AfcAacCal_r"), 2u);
    EXPECT_EQ(Sent("QUOR_MMRf_SetAfcSettingV3_r"), 3u) << "each round, then the final write";
    std::vector<int> spread;
    for (int k = 0; k < 16; ++k) {
        spread.push_back(k * 255 / 15);
    }
    EXPECT_EQ(SweepCapIds(), spread);
    const Expected expected = AfterTwoRounds();
    const MMRfAfcSettingV3 setting = PhoneSetting();
    EXPECT_EQ(static_cast<int>(setting.value3), expected.capId);
    EXPECT_NEAR(setting.value1, expected.initDac, 1.0);
    EXPECT_EQ(setting.value2, 1024u);
    EXPECT_NEAR(static_cast<int32_t>(setting.value4), expected.cload, 1.0);
    EXPECT_EQ(setting.value5, quorsim::truth::Of(Id()).crystal.aacCode);
    EXPECT_EQ(CalibrationData().ReadInteger("MMRF AFC control", "cap_id", -1), expected.capId);
    EXPECT_EQ(CalibrationData().ReadInteger("DCXO low power mode data", "cload", -1),
              static_cast<int32_t>(setting.value4));
}

TEST_F(LteMmAfcFhcTest, NoiseOnTheStepsStaysWithinAStep) {
    quorsim::rf::SetNoise({0.0, 20.0, 0.0, 0.0});
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const Expected expected = AfterTwoRounds();
    EXPECT_NEAR(static_cast<int>(PhoneSetting().value3), expected.capId, 1.0);
    EXPECT_NEAR(PhoneSetting().value1, expected.initDac, 10.0);
}

TEST_F(LteMmAfcFhcTest, AnInstrumentWithoutTheSweepGetsSingleTones) {
    quorsim::lte_fhc::SpecificSettings settings;
    settings.afcFhc = 0;
    quorsim::lte_fhc::SetSpecificSettings(Id(), settings);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Sent("QUOR_ERf_FhcAfcTxCal_r"), 0u);
    EXPECT_EQ(ToneCapIds().size(), 20u);
}

TEST_F(LteMmAfcFhcTest, ACrystalOutsideTheLimitsFailsTheCheck) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.crystal.offsetPpb = 14400.0;  // the best CAP ID lies near 217
    quorsim::truth::Set(Id(), truth);
    UseCfg("[LTE AFC table]\n[LTE Crystal AFC control]\nMAX_CAL_CAP_ID=200\n");
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4000);
    EXPECT_EQ(detail_, "CAP ID");
    EXPECT_GT(TruthBestCapId(), 200);
    EXPECT_EQ(CalibrationData().ReadInteger("MMRF AFC control", "cap_id", -1), -1);
}

TEST_F(LteMmAfcFhcTest, SweepsWithTooFewStepsOrABadAnswerFail) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        int32_t code;
        std::string detail;
    };
    const Case cases[] = {
        {"three steps asked", [this] { UseSweep(3); }, 4005, "lte_afc_fhc"},
        {"33 steps asked", [this] { UseSweep(33); }, 4005, "lte_afc_fhc"},
        {"the phone stops after six steps",
         [this] {
             quorsim::lte_afc_fhc::SetSweepCapIds(Id(), {0, 50, 100, 150, 200, 250});
         },
         5002, ""},
        {"the phone repeats three CAP IDs",
         [this] {
             std::vector<int> three;
             for (int k = 0; k < 16; ++k) {
                 three.push_back(k % 3 * 100);
             }
             quorsim::lte_afc_fhc::SetSweepCapIds(Id(), three);
         },
         3000, "QUORCalibrationLibrary::CLteMmAfcClass::EvaluateResult"},
        {"the phone refuses the sweep",
         [this] {
             quorsim::FailureSpec spec;
             spec.function = "QUOR_ERf_FhcAfcTxCal_r";
             spec.handle = Id();
             spec.result = 7;
             quorsim::failures::Inject(spec);
         },
         4001, "Command:QUOR_ERf_FhcAfcTxCal_r, ReturnCode:7"},
        {"a step on the crystal's exact zero",
         [this] {
             quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
             truth.crystal.offsetPpb = 0.0;
             truth.crystal.nominalCapId = 136;  // the ninth step, 8 * 255 / 15
             quorsim::truth::Set(Id(), truth);
         },
         4000, "CLteMmAfcClass::EvaluateResult freq_err_Hz[8] = 0!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.prepare();
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, c.code);
        if (!c.detail.empty()) {
            EXPECT_EQ(detail_, c.detail);
        }
        EXPECT_EQ(ToneCapIds().size(), 0u) << "no other measurement";
        EXPECT_EQ(Sent("QUOR_MMRf_SetAfcSettingV3_r"), 0u) << "nothing stored";
    }
}

// The sweep's run is short: two rounds of AAC, settings query, set-up, initiation, sweep,
// fetch and write, and the final write.
TEST_F(LteMmAfcFhcTest, AnyOneFailedPhoneOrInstrumentCallFailsTheSweepRun) {
    ExpectEachFailedCallFailsTheRun([this] { return Run(); }, [this] { return code_; }, 20);
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u);
    for (const char* call : {"VANTIX_LTE_GET_SpecificSettings_r", "VANTIX_LTE_AFC_FHC_PreSetting_r",
                             "VANTIX_LTE_AFC_FHC_Initiate_r", "QUOR_ERf_FhcAfcTxCal_r",
                             "VANTIX_LTE_AFC_FHC_FetchResult_r"}) {
        EXPECT_EQ(Sent(call), 2u) << call << " is among the calls failed above";
    }
}

TEST(LteMmAfcFitTest, TheCubicsSmallestErrorAndSingularPoints) {
    const double capIds[10] = {0, 29, 58, 87, 116, 145, 174, 203, 232, 255};
    double errors[10];
    // Symmetric about 100.5: CAP IDs 100 and 101 err alike, the lower one wins.
    for (int i = 0; i < 10; ++i) {
        const double d = capIds[i] - 100.5;
        errors[i] = 0.5 * d * d + 3.0;
    }
    EXPECT_EQ(FitMmAfcCubic(10, capIds, errors).capId, 100);
    // Rising from CAP ID 0 on: 0 is the best.
    for (int i = 0; i < 10; ++i) {
        errors[i] = 50.0 + 2.0 * capIds[i];
    }
    EXPECT_EQ(FitMmAfcCubic(10, capIds, errors).capId, 0);
    // Three distinct CAP IDs fit no cubic.
    const double three[10] = {0, 0, 0, 50, 50, 50, 100, 100, 100, 100};
    EXPECT_TRUE(FitMmAfcCubic(10, three, errors).singular);
}

class RecordingLoader : public IMmrfOptimalIniLoader {
  public:
    explicit RecordingLoader(std::vector<std::vector<uint32_t>>* calls) : m_calls(calls) {}
    bool LoadIniCalData(uint32_t rat, uint32_t generation, uint16_t band,
                        uint16_t txVerifyIndex) override {
        m_calls->push_back({rat, generation, band, txVerifyIndex});
        return true;
    }

  private:
    std::vector<std::vector<uint32_t>>* m_calls;
};

// Generation 7 with the optimal-INI flag loads the INI's optimal values first; without a
// registered loader the run fails instead of measuring from other values.
TEST_F(LteMmAfcTest, GenerationSevenLoadsTheOptimalInitialValuesFirst) {
    UseElvaBands({5});
    // From generation 4 on the ports are switched by band number and carkit: the bench has
    // ports only for band 5 and carkit 0.
    for (const auto type : {RF_PORT_TYPE_TX, RF_PORT_TYPE_RX}) {
        quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, 5, type, 0);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 5, 0, type, 3);
    }
    Phone().mmrf.items[kMmrfItemOptimalIni] = Capable(1);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 3000);
    EXPECT_EQ(detail_, "optimal INI loader not available");
    EXPECT_EQ(ToneCapIds().size(), 0u);

    std::vector<std::vector<uint32_t>> calls;
    const MmrfOptimalIniLoaderFactory previous = RegisterMmrfOptimalIniLoaderFactory(
        [&calls](IItemHandle*, uint32_t) { return std::make_unique<RecordingLoader>(&calls); });
    const uint32_t result = Run();
    RegisterMmrfOptimalIniLoaderFactory(previous);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0][0], 0u);
    EXPECT_EQ(calls[0][1], 7u);
    EXPECT_EQ(calls[0][2], 5u);
    EXPECT_EQ(result, 0u) << code_ << " " << detail_;
}

// From generation 4 on the ports follow the AFC band's first Tx route: a fourth-generation
// phone that lists no route for the band runs on its table's zeroed first route (route 0,
// carkit 0); a fifth-generation list holds no first route to read.
TEST_F(LteMmAfcTest, AnAfcBandWithoutTxRoutes) {
    struct Case {
        uint32_t generation;
        uint32_t result;
        int32_t code;
        const char* detail;
    };
    const Case cases[] = {{4, 0u, 0, ""}, {5, 1u, 3000, "Index out of range:ucBandIndex"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.generation);
        TearDown();
        SetUp();
        SetGeneration(c.generation);
        // The fourth generation's band table holds band 5 at its index, and no Tx route row.
        PutU16(2 * kBand5Index, 5);
        Phone().lteTables.txRoutes.clear();
        for (const auto type : {RF_PORT_TYPE_TX, RF_PORT_TYPE_RX}) {
            quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, 5, type, 0);
            quorsim::ports::SetPort(quorsim::SimRat::kLte, 5, 0, type, 3);
        }
        testing_support::CapturedLog log;
        EXPECT_EQ(Run(), c.result) << code_ << " " << detail_;
        if (c.result != 0u) {
            EXPECT_EQ(code_, c.code);
            EXPECT_EQ(detail_, c.detail);
        }
        size_t routeLines = 0;
        for (const auto& line : log.Lines()) {
            routeLines += line.text.find(
                              "CLteMmAfcClass::StartCalibration() band = 5, tx comp_route "
                              "= 0, tx carkit = 0") != std::string::npos;
        }
        EXPECT_EQ(routeLines, c.result == 0u ? 1u : 0u);
        EXPECT_EQ(ToneCapIds().empty(), c.result != 0u);
    }
}

// Every phone command and instrument call of a good run, failed on its own, fails the run.
TEST_F(LteMmAfcTest, AnyOneFailedPhoneOrInstrumentCallFailsTheRun) {
    ExpectEachFailedCallFailsTheRun([this] { return Run(); }, [this] { return code_; });
}

}  // namespace
}  // namespace QUORCalibrationLibrary
