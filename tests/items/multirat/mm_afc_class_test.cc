// The multi-mode AFC item on the bench. The phone's one crystal follows its truth record, which
// the tests set to, at 900 MHz, error(c, d) = -60 (c - 137) - 0.001 (c - 137)^3 + 4 (d - 4096) Hz
// for a DCXO, and 4 (d - 4150) Hz for a TCVCXO. Expected values come from the truth record and
// the configuration only: the truth's best CAP ID and zero DAC, its error at CAP ID 255, its
// slope, and the AAC code it holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../lte/lte_item_test_support.h"
#include "caldata/cal_data_handler_generation.h"
#include "caldata/mm_afc_tx_cal_data_handler.h"
#include "fhc/calibration_data_unit.h"
#include "fhc/calibration_delegator.h"
#include "fhc/calibration_unit.h"
#include "foundation/ports/captured_log.h"
#include "handle/handle_array.h"
#include "items/base/absurd_readings_test_support.h"
#include "items/multirat/mm_afc_class.h"
#include "items/multirat/mm_afc_dac_stepping.h"
#include "platform/sibling_calls.h"
#include "quorsim/capability.h"
#include "quorsim/capability_records.h"
#include "quorsim/lte_afc_fhc.h"
#include "quorsim/lte_fhc.h"
#include "quorsim/mmrf_afc.h"
#include "quorsim/mmrf_caldata.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::Capable;

constexpr size_t kMmrfItemAfcNvram = 14;   // set/get, the AFC version from bit 2
constexpr size_t kMmrfItem32kLess = 22;    // cload, the drift from bit 2
constexpr size_t kMmrfItemMmAfc = 93;      // the multi-mode single tone
constexpr size_t kMmrfItemRxAfcCal = 107;  // Rx AFC per RAT: bit 2 LTE, bit 3 NR
constexpr int kDrift = 40;
constexpr double kLteUlMHz = 836.5;  // LTE_AFC_UL_FREQUENCY's default
constexpr uint16_t kLteBand = 5;
constexpr uint16_t kNrBand = 1;
constexpr double kCableDb = 2.5;

class MmAfcTest : public lte_testing::LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        UseCormPhone();
        Phone().lteTables.bands = {MmrfBandRecord{kLteBand, 0, 0}};
        Phone().lteTables.txRoutes = {MmrfTxRouteRecord{kLteBand, 12, 0, 0, {}}};
        Phone().lteTables.rxType1Routes = {MmrfRxType1RouteRecord{kLteBand, 20}};
        Phone().nrTables.bands = {MmrfBandRecord{kNrBand, 0, 0}};
        Phone().nrTables.txRoutes = {MmrfTxRouteRecord{kNrBand, 30, 0, 0, {}}};
        Phone().nrTables.rxType1Routes = {MmrfRxType1RouteRecord{kNrBand, 40}};
        Phone().mmrf.items[kMmrfItemRatmapSupportWm] = Capable(0x30 | 0x40);  // LTE and NR
        Phone().mmrf.items[kMmrfItemAfcNvram] = Capable(3);
        Phone().mmrf.items[kMmrfItem32kLess] = Capable(kDrift);
        Phone().mmrf.items[kMmrfItemRxAfcCal] = 0x1 | 0x4 | 0x8;
        UseCables(0);
        UseDcxo();
        UseCfg("[LTE AFC table]\n");
        // The tones run at the initial values' DAC.
        UseIni(
            "[MMRF AFC control]\nInitial value=4096\nSlope=4.0\ncap_id=128\naac=0\n"
            "[DCXO low power mode data]\ncload=0\n");
    }

    // Band 5 (LTE) and n1 (NR) reach instrument port 3 of carkit `carkit` through a lossy
    // cable that the library's tables compensate.
    void UseCables(int carkit) {
        for (const auto& [rat, band] : {std::pair{quorsim::SimRat::kLte, int{kLteBand}},
                                        std::pair{quorsim::SimRat::kNr, int{kNrBand}}}) {
            for (const int type : {RF_PORT_TYPE_TX, RF_PORT_TYPE_RX}) {
                quorsim::ports::SetBandCarkit(rat, band, type, carkit);
                quorsim::ports::SetPort(rat, band, carkit, type, 3);
            }
            for (const int direction : {0, 1}) {
                quorsim::ports::SetBandLoss(rat, band, direction, quorsim::ports::kEveryCarkit,
                                            {{0, kCableDb}, {600000, kCableDb}});
            }
        }
        for (const int direction : {0, 1}) {
            quorsim::rf::SetTrueLoss(Id(), 3, direction, {{0, kCableDb}, {600000, kCableDb}});
        }
    }
    // A DCXO over CAP IDs 0 to 255: zero at CAP ID 137, 4 Hz a DAC step (900 MHz).
    void UseDcxo() {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.crystal.offsetPpb = 0.0;
        truth.crystal.ppbPerDacStep = 4.0 / 0.9;
        truth.crystal.cubicPpb = 0.0;
        truth.crystal.centreDac = 4096;
        truth.crystal.maxCapId = 255;
        truth.crystal.nominalCapId = 137;
        truth.crystal.ppbPerCapIdStep = -60.0 / 0.9;
        truth.crystal.ppbPerCapIdStep3 = -0.001 / 0.9;
        truth.crystal.tempC3PpbPerC3 = 0.0;
        truth.crystal.lowPowerOffsetPpb = 0.0;
        truth.crystal.aacCode = 21;
        truth.thermal.selfHeatingC = 0.0;
        quorsim::truth::Set(Id(), truth);
    }
    // A TCVCXO: no CAP ID pull, zero at DAC 4150, 4 Hz a DAC step (900 MHz).
    void UseTcvcxo() {
        UseDcxo();
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.crystal.ppbPerCapIdStep = 0.0;
        truth.crystal.ppbPerCapIdStep3 = 0.0;
        truth.crystal.offsetPpb = -truth.crystal.ppbPerDacStep * (4150 - 4096);
        quorsim::truth::Set(Id(), truth);
    }

    // The truth's error in ppb (Hz at 1 GHz); the load takes no CAP ID past the crystal's
    // largest.
    double TruthPpb(double capId, double dac) {
        const quorsim::CrystalTruth k = quorsim::truth::Of(Id()).crystal;
        const double load = std::min(capId, static_cast<double>(k.maxCapId)) - k.nominalCapId;
        return k.offsetPpb + k.ppbPerDacStep * (dac - k.centreDac) + k.ppbPerCapIdStep * load +
               k.ppbPerCapIdStep3 * load * load * load;
    }
    int TruthBestCapId(double dac) {
        int best = 0;
        for (int c = 1; c <= quorsim::truth::Of(Id()).crystal.maxCapId; ++c) {
            if (std::fabs(TruthPpb(c, dac)) < std::fabs(TruthPpb(best, dac))) {
                best = c;
            }
        }
        return best;
    }
    double TruthZeroDac(int capId) {
        const quorsim::CrystalTruth k = quorsim::truth::Of(Id()).crystal;
        return k.centreDac - (TruthPpb(capId, k.centreDac)) / k.ppbPerDacStep;
    }

    uint32_t Run(bool capIdMode = true, uint32_t rat = 0) {
        CMmAfcClass item(Handle(), id_, capIdMode, rat);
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
    // The DAC of the last LTE single tone.
    int LastLteToneDac() {
        int dac = -1;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            const size_t at = entry.fields.find(" dac=");
            if (entry.function == "QUOR_ERf_AfcSingleToneTx_r" && at != std::string::npos) {
                dac = std::atoi(entry.fields.c_str() + at + 5);
            }
        }
        return dac;
    }
    // The DACs of the NR single tones, in order.
    std::vector<int> NrToneDacs() {
        std::vector<int> dacs;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            const size_t at = entry.fields.find(" dac=");
            if (entry.function == "QUOR_MMRf_AfcSingleToneTx_r" && at != std::string::npos) {
                dacs.push_back(std::atoi(entry.fields.c_str() + at + 5));
            }
        }
        return dacs;
    }
    void UseNrPhone() {
        Phone().mmrf.items[kMmrfItemMmAfc] = Capable(1);
        UseCfg("[NR AFC table]\nNR_AFC_BAND=n1\n");
    }
    // The phone's own cload (its crystal at CAP ID 255) lies below 0 on this crystal.
    void UseRxTrigger(const std::string& extra = "") {
        UseCfg(
            "[LPM Calibration]\nDCXO_LPM_CLOAD_FREQ_MIN=-20000\nDCXO_LPM_CLOAD_FREQ_MAX=0\n"
            "[LTE AFC table]\nAfc_Rx_Trigger_Mode=1\n" +
            extra);
    }

    // Every phone command and instrument call of a good run, failed on its own at its own
    // occurrence, fails the run. The stops after a tone are clean-up (logged when refused);
    // the port handle's carkit-mode and carkit lookups are queries whose refusal is an answer.
    void ExpectEachFailedCallFailsTheRun(const std::function<void()>& prepare, bool capIdMode,
                                         uint32_t rat) {
        prepare();
        ExpectEachCallFailsTheRun(
            [&] { return Run(capIdMode, rat); }, [this] { return code_; }, 11, prepare,
            {"QUOR_ERf_StopTestMode_r", "QUOR_MMRf_EN_TestStop_V7_r",
             "VANTIX_Common_IsCarkitMode_r", "VANTIX_LTE_GetRfCarkit_r"},
            [this](const testing_support::JournalCall&) {
                EXPECT_FALSE(quorsim::instrument::Generator(Id()).on) << "no tone left on";
            });
    }

    // A crystal (ppb) and a co-clock (ppm) off by the absurd value: every AFC reading of a
    // tone or a sweep step is no frequency error, and the run fails 5011 naming the fetch
    // before the readings reach a fit, a DAC or the phone's setting.
    void UseAbsurdCrystal(double value) {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.crystal.offsetPpb = value;
        truth.coClock = quorsim::CoClockTruth{};
        truth.coClock.enabled = true;
        truth.coClock.c0Ppm = value;
        truth.coClock.c1PpmPerC = truth.coClock.c2PpmPerC2 = truth.coClock.c3PpmPerC3 = 0.0;
        quorsim::truth::Set(Id(), truth);
    }
    void ExpectAbsurdFrequencyErrorFailure(const char* call) {
        EXPECT_EQ(code_, 5011);
        EXPECT_EQ(detail_.rfind(std::string("Call:") + call + ", Reading:", 0), 0u) << detail_;
        EXPECT_EQ(CalibrationData().ReadInteger("MMRF AFC control", "cap_id", -1), -1);
        EXPECT_EQ(CalibrationData().ReadInteger("MMRF AFC control", "Initial value", -1), -1);
        EXPECT_FALSE(quorsim::instrument::Generator(Id()).on) << "no tone left on";
    }

    int32_t code_ = 0;
    std::string detail_;
};

// The LTE DCXO: ten single tones find the truth's CAP ID; the phone's setting and the file
// hold the five values.
TEST_F(MmAfcTest, LteCapIdModeFindsTheCrystalsCapIdAndStoresTheFiveValues) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<int> tones = {0, 29, 58, 87, 116, 145, 174, 203, 232, 255};
    std::vector<int> twoRounds = tones;
    twoRounds.insert(twoRounds.end(), tones.begin(), tones.end());
    EXPECT_EQ(ToneCapIds(), twoRounds) << "AFC version 3: two rounds";
    EXPECT_EQ(Sent("QUOR_MMRf_AfcAacCal_r"), 2u);
    EXPECT_EQ(Sent("QUOR_MMRf_SetAfcSettingV3_r"), 3u) << "each round, then the final write";

    ASSERT_EQ(TruthBestCapId(4096), 137);
    const MMRfAfcSettingV3 setting = PhoneSetting();
    EXPECT_EQ(setting.value3, 137u);
    // The second round's tones run at the first round's DAC, a step off 4096 at most.
    const int toneDac = LastLteToneDac();
    EXPECT_NEAR(toneDac, 4096, 1.0);
    EXPECT_NEAR(setting.value1, 4096, 1.0) << "the reference DAC less a residual of 0";
    EXPECT_EQ(setting.value2, 1024u);
    EXPECT_NEAR(static_cast<int32_t>(setting.value4), TruthPpb(255, toneDac) * 0.9 + 900.0 * kDrift,
                1.0);
    EXPECT_EQ(setting.value5, quorsim::truth::Of(Id()).crystal.aacCode);
    EXPECT_EQ(quorsim::phone::CapId(Id()), 137);

    TIniFile& data = CalibrationData();
    EXPECT_EQ(data.ReadInteger("MMRF AFC control", "cap_id", -1), 137);
    EXPECT_EQ(data.ReadInteger("MMRF AFC control", "Initial value", -1), setting.value1);
    EXPECT_DOUBLE_EQ(data.ReadFloat("MMRF AFC control", "Slope", 0.0), 4.0);
    EXPECT_EQ(data.ReadInteger("MMRF AFC control", "aac", -1), setting.value5);
    EXPECT_EQ(data.ReadInteger("DCXO low power mode data", "cload", -1),
              static_cast<int32_t>(setting.value4));
}

TEST_F(MmAfcTest, TheReferenceDacComesFromTheCrystalInformation) {
    Phone().mmrf.items[23] = 3900u << 6 | 1u;  // xtal_info: afc_origin_dac 3900, valid
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    // The second round's tones run at 3900, where the crystal needs another CAP ID; the DAC is
    // 3900 less that CAP ID's residual at 4 Hz a step.
    const int toneDac = LastLteToneDac();
    EXPECT_NEAR(toneDac, 3900, 1.0);
    const int capId = TruthBestCapId(toneDac);
    EXPECT_EQ(PhoneSetting().value3, static_cast<uint32_t>(capId));
    EXPECT_NEAR(PhoneSetting().value1, 3900 - TruthPpb(capId, toneDac) * 0.9 * 0.25, 1.0);
}

TEST_F(MmAfcTest, NoiseOnTheReadingsStaysNearTheTruth) {
    quorsim::rf::SetNoise({0.0, 20.0, 0.0, 0.0});
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_NEAR(PhoneSetting().value3, 137.0, 1.0);
    EXPECT_NEAR(PhoneSetting().value1, 4096.0, 10.0);
}

// A phone whose crystal takes CAP IDs 0 to 127 and says so: the tones and the CAP ID stay
// within them, so tones past the load's end never bend the fit. Quiet and noisy readings land
// on the truth's best CAP ID through the compensated cable; a crystal that needs a CAP ID past
// the end leaves a residual no DAC within its limits takes, and fails before anything is
// written.
TEST_F(MmAfcTest, APhoneOfFewerCapIdsIsCalibratedWithinThem) {
    struct Case {
        const char* name;
        int nominalCapId;
        double noiseHz;
        double capIdTolerance;
        const char* detail;  // empty: passes
    };
    const Case cases[] = {
        {"quiet", 64, 0.0, 0.0, ""},
        {"noisy", 64, 20.0, 1.0, ""},
        {"near the end", 120, 0.0, 0.0, ""},
        {"zero past the end", 250, 0.0, 0.0, "Initial DAC"},
    };
    constexpr int kLargest = 127;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UseCrystalOfCapIds(kLargest, c.nominalCapId);
        quorsim::rf::SetNoise({0.0, c.noiseHz, 0.0, 0.0});
        const MMRfAfcSettingV3 before = PhoneSetting();
        const uint32_t result = Run();
        ExpectTonesSpan(kLargest);
        if (*c.detail != '\0') {
            EXPECT_EQ(result, 1u);
            EXPECT_EQ(code_, 4000);
            EXPECT_EQ(detail_, c.detail);
            EXPECT_EQ(Sent("QUOR_MMRf_SetAfcSettingV3_r"), 0u);
            const MMRfAfcSettingV3 after = PhoneSetting();
            EXPECT_EQ(after.value1, before.value1);
            EXPECT_EQ(after.value3, before.value3);
            continue;
        }
        ASSERT_EQ(result, 0u) << code_ << " " << detail_;
        const int toneDac = LastLteToneDac();
        const int capId = TruthBestCapId(toneDac);
        const MMRfAfcSettingV3 setting = PhoneSetting();
        EXPECT_NEAR(static_cast<int>(setting.value3), capId, c.capIdTolerance);
        EXPECT_NEAR(setting.value1, TruthZeroDac(capId), 1.0 + 10.0 * c.capIdTolerance);
        // The cload: the crystal at its most loaded setting, which is CAP ID 127 here.
        EXPECT_NEAR(static_cast<int32_t>(setting.value4),
                    TruthPpb(kLargest, toneDac) * 0.9 + 900.0 * kDrift,
                    1.0 + 100.0 * c.capIdTolerance);
    }
}

// The NR TCVCXO steps its DAC between 3800 and 4500 and lands on the truth's zero.
TEST_F(MmAfcTest, NrDacSteppingFindsTheZeroDacAndTheSlope) {
    UseTcvcxo();
    UseNrPhone();
    ASSERT_EQ(Run(false, 1), 0u) << code_ << " " << detail_;
    EXPECT_EQ(NrToneDacs(), (std::vector<int>{3800, 4500}));
    const double zero = TruthZeroDac(quorsim::phone::CapId(Id()));
    const MMRfAfcSettingV3 setting = PhoneSetting();
    EXPECT_NEAR(setting.value1, zero, 0.5);
    EXPECT_EQ(setting.value1, 4150);
    // 4096 / (the truth's Hz per step at 900 MHz).
    const double slope = quorsim::truth::Of(Id()).crystal.ppbPerDacStep * 0.9;
    EXPECT_EQ(setting.value2, static_cast<uint32_t>(4096.0 / slope + 1e-9));
    EXPECT_EQ(setting.value2, 1024u);
    EXPECT_EQ(CalibrationData().ReadInteger("MMRF AFC control", "Initial value", -1), 4150);
    EXPECT_DOUBLE_EQ(CalibrationData().ReadFloat("MMRF AFC control", "Slope", 0.0), 4.0);
}

TEST_F(MmAfcTest, NrDacSteppingAveragesNoisyReadings) {
    UseTcvcxo();
    Phone().mmrf.items[kMmrfItemMmAfc] = Capable(1);
    UseCfg("[NR AFC table]\nNR_AFC_BAND=n1\nNR_AFC_MEASURE_COUNT=8\n");
    quorsim::rf::SetNoise({0.0, 10.0, 0.0, 0.0});
    ASSERT_EQ(Run(false, 1), 0u) << code_ << " " << detail_;
    EXPECT_EQ(NrToneDacs().size(), 16u);
    EXPECT_NEAR(PhoneSetting().value1, 4150.0, 3.0);
}

// An NR DCXO runs the cap-ID mode on the multi-mode single tone and the NR AFC measurement.
TEST_F(MmAfcTest, NrCapIdModeFindsTheCrystalsCapId) {
    UseNrPhone();
    ASSERT_EQ(Run(true, 1), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Sent("QUOR_ERf_AfcSingleToneTx_r"), 0u);
    EXPECT_EQ(Sent("QUOR_MMRf_AfcSingleToneTx_r"), 20u) << "two rounds of ten tones";
    EXPECT_EQ(Sent("VANTIX_EN_AFC_FetchResult_r"), 20u);
    EXPECT_EQ(PhoneSetting().value3, 137u);
    EXPECT_NEAR(PhoneSetting().value1, 4096, 1.0);
    // Without the multi-mode single tone NR has no cap-ID measurement.
    TearDown();
    SetUp();
    UseCfg("[NR AFC table]\nNR_AFC_BAND=n1\n");
    EXPECT_EQ(Run(true, 1), 1u);
    EXPECT_EQ(code_, 4004);
    EXPECT_EQ(detail_, "Need support support_mm_afc");
}

// Powers and CAP ID limits the phone's fields hold are taken as written: a 45 dBm tone, a CW
// tone above 0 dBm, a CAP ID range up to 300 and a downlink at 70 GHz calibrate the crystal.
TEST_F(MmAfcTest, NrSettingsTheFieldsHoldAreTaken) {
    UseNrPhone();
    UseCfg(
        "[NR AFC table]\nNR_AFC_BAND=n1\nNR_AFC_P_UL=45\nNR_DL_POWER=5\n"
        "NR_AFC_DL_FREQUENCY=700000\nNR_AFC_UL_FREQUENCY=21400\n"
        "[NR Crystal AFC control]\nMAX_CAL_CAP_ID=300\n");
    ASSERT_EQ(Run(true, 1), 0u) << code_ << " " << detail_;
    EXPECT_EQ(PhoneSetting().value3, 137u);
}

// Tones the instrument reads as no number, an infinity or a value beyond any crystal, in
// each single-tone form: the LTE and NR CAP ID searches and the NR DAC stepping. Before, a NaN
// reached the fit or the stepping and failed as a 3000 or a 4000 of the evaluation.
TEST_F(MmAfcTest, AbsurdToneReadingsFailNamingTheFetchAndStoreNothing) {
    struct Form {
        const char* name;
        bool nr;
        bool capIdMode;
        const char* fetch;
    };
    for (const Form form : {Form{"LTE CAP ID", false, true, "VANTIX_LTE_AFC_FetchResult_r"},
                            Form{"NR CAP ID", true, true, "VANTIX_EN_AFC_FetchResult_r"},
                            Form{"NR DAC stepping", true, false, "VANTIX_EN_AFC_FetchResult_r"}}) {
        for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
            SCOPED_TRACE(std::string(form.name) + " " + std::to_string(absurd.value));
            TearDown();
            SetUp();
            if (!form.capIdMode) {
                UseTcvcxo();
            }
            if (form.nr) {
                UseNrPhone();
            }
            UseAbsurdCrystal(absurd.value);
            EXPECT_EQ(Run(form.capIdMode, form.nr ? 1 : 0), 1u);
            ExpectAbsurdFrequencyErrorFailure(form.fetch);
            EXPECT_EQ(Sent("QUOR_MMRf_SetAfcSettingV3_r"), 0u);
        }
    }
}

TEST_F(MmAfcTest, DacSteppingFailures) {
    struct Case {
        const char* name;
        const char* cfg;
        int32_t code;
        const char* detail;
    };
    const Case cases[] = {
        {"measure count 0", "NR_AFC_MEASURE_COUNT=0\n", 3000,
         "QUORCalibrationLibrary::CMmAfcClass::StartAfcCalibration"},
        {"equal DACs", "NR_AFC_DAC1=4000\nNR_AFC_DAC2=4000\n", 3000,
         "QUORCalibrationLibrary::CMmAfcClass::StartAfcCalibration"},
        {"slope above the limit", "NR_MAX_AFC_SLOPE=3.5\n", 4000, "Initial SLOP"},
        {"zero outside the DAC limits", "NR_MAX_INIT_AFC_DAC=4100\n", 4000, "Initial DAC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UseTcvcxo();
        Phone().mmrf.items[kMmrfItemMmAfc] = Capable(1);
        UseCfg(std::string("[NR AFC table]\nNR_AFC_BAND=n1\n") + c.cfg);
        EXPECT_EQ(Run(false, 1), 1u);
        EXPECT_EQ(code_, c.code);
        EXPECT_EQ(detail_, c.detail);
        EXPECT_EQ(Sent("QUOR_MMRf_SetAfcSettingV3_r"), 0u) << "nothing stored";
    }
    // A slope of 0 in the initial values would divide by zero.
    TearDown();
    SetUp();
    UseTcvcxo();
    UseNrPhone();
    UseIni("[MMRF AFC control]\nInitial value=4096\nSlope=0\n");
    EXPECT_EQ(Run(false, 1), 1u);
    EXPECT_EQ(code_, 2002);
    EXPECT_EQ(Sent("QUOR_MMRf_AfcSingleToneTx_r"), 0u);
    // The slope limits are inclusive.
    TearDown();
    SetUp();
    UseTcvcxo();
    Phone().mmrf.items[kMmrfItemMmAfc] = Capable(1);
    UseCfg("[NR AFC table]\nNR_AFC_BAND=n1\nNR_MAX_AFC_SLOPE=4.0\nNR_MIN_AFC_SLOPE=4.0\n");
    EXPECT_EQ(Run(false, 1), 0u) << code_ << " " << detail_;
}

TEST_F(MmAfcTest, DacSteppingEvaluation) {
    const MmAfcDacStepping worked = EvaluateDacStepping(3800, 4500, -700.0, 700.0, 9000);
    EXPECT_EQ(worked.failure, nullptr);
    EXPECT_EQ(worked.initialDac, 4150);
    EXPECT_DOUBLE_EQ(worked.slope, 2.0);
    EXPECT_EQ(worked.slopeWord, 2048);
    EXPECT_STREQ(EvaluateDacStepping(3800, 4500, 5.0, 5.0, 9000).failure, "Divided by zero!");
    EXPECT_STREQ(EvaluateDacStepping(4000, 4000, 1.0, 5.0, 9000).failure, "Divided by zero!");
    EXPECT_STREQ(EvaluateDacStepping(3800, 4500, 0.0, 0.05, 9000).failure, "Freq[1]-Freq[0] == 0!");
    // A falling line would wrap its slope word into one that passes.
    EXPECT_TRUE(EvaluateDacStepping(3800, 4500, 700.0, -700.0, 9000).outOfRange);
}

// In Rx trigger mode the phone measures the instrument's CW tone and stores what it found.
TEST_F(MmAfcTest, RxTriggerTakesThePhonesAnswerAndTurnsTheToneOff) {
    UseRxTrigger();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Sent("QUOR_MMRf_RxAfcCal_r"), 2u) << "version 3: sent twice";
    EXPECT_EQ(Sent("VANTIX_LTE_GPRF_CW_Config_r"), 1u);
    EXPECT_EQ(Sent("VANTIX_LTE_GPRF_CW_TurnOff_r"), 1u);
    EXPECT_FALSE(quorsim::instrument::Generator(Id()).on);
    EXPECT_EQ(Sent("QUOR_MMRf_SetAfcSettingV3_r"), 0u) << "the phone stored its values itself";
    const MMRfAfcSettingV3 setting = PhoneSetting();
    EXPECT_EQ(setting.value3, static_cast<uint32_t>(TruthBestCapId(4096)));
    EXPECT_NEAR(setting.value1, TruthZeroDac(137), 0.5);
    EXPECT_EQ(setting.value2, 1024u);
    EXPECT_NEAR(static_cast<int32_t>(setting.value4), TruthPpb(255, setting.value1) * 0.9, 1.0);
    EXPECT_EQ(setting.value5, quorsim::truth::Of(Id()).crystal.aacCode);
    EXPECT_EQ(CalibrationData().ReadInteger("MMRF AFC control", "cap_id", -1), 137);
    EXPECT_DOUBLE_EQ(CalibrationData().ReadFloat("MMRF AFC control", "Slope", 0.0), 4.0);
}

TEST_F(MmAfcTest, RxTriggerStatusesFailWithTheirCheck) {
    const std::map<uint32_t, const char*> texts = {
        {1, "[AAC check fail]"}, {2, "[FOE invalid]"},      {3, "[CapID check fail]"},
        {4, "[DAC check fail]"}, {5, "[Cload check fail]"}, {6, "[Unknow error]"}};
    for (const auto& [status, text] : texts) {
        SCOPED_TRACE(text);
        TearDown();
        SetUp();
        UseRxTrigger();
        quorsim::mmrf_afc::SetRxAfcStatus(Id(), status);
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 4001);
        EXPECT_EQ(detail_, "Command:QUOR_MMRf_RxAfcCal_r, ReturnCode:0");
        EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_RxAfcCal_r: (0)"), 1u);
        EXPECT_EQ(
            mmrf_testing::LinesWith(", status code: (" + std::to_string(status) + ") " + text), 1u);
        EXPECT_FALSE(quorsim::instrument::Generator(Id()).on) << "the tone goes off";
        EXPECT_EQ(Sent("VANTIX_LTE_GPRF_CW_TurnOff_r"), 1u);
    }
    // A slope step of 0 is no result either.
    TearDown();
    SetUp();
    UseRxTrigger();
    quorsim::mmrf_afc::SetRxAfcSlopeStep(Id(), 0);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_EQ(PhoneSetting().value2, 0u) << "the phone stored nothing it could not use";
}

// The phone's own checks see the CAP ID limits the configuration gives, and the tone's level
// the cable leaves.
TEST_F(MmAfcTest, RxTriggerFailsOnTheBenchItself) {
    UseRxTrigger("[LTE Crystal AFC control]\nMAX_CAL_CAP_ID=120\n");
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_EQ(mmrf_testing::LinesWith("[CapID check fail]"), 1u);

    TearDown();
    SetUp();
    UseRxTrigger("LTE_DL_POWER=-110\n");
    quorsim::rf::SetTrueLoss(Id(), 3, 1, {{0, 30.0}, {600000, 30.0}});
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("[FOE invalid]"), 1u);
}

TEST_F(MmAfcTest, ZeroReadingsThreeTimesFailTheEvaluation) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.crystal.nominalCapId = 145;  // the sixth tone sits on the crystal's exact zero
    quorsim::truth::Set(Id(), truth);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4000);
    EXPECT_EQ(detail_, "CMmAfcClass::EvaluateResult freq_err_Hz[5] = 0!");
    EXPECT_EQ(ToneCapIds(),
              (std::vector<int>{0, 29, 58, 87, 116, 145, 145, 145, 174, 203, 232, 255}));
    EXPECT_EQ(Sent("QUOR_MMRf_SetAfcSettingV3_r"), 0u);
}

TEST_F(MmAfcTest, CapIdModeChecks) {
    struct Case {
        const char* name;
        const char* cfg;
        const char* detail;
    };
    const Case cases[] = {
        {"CAP ID above MAX_CAL_CAP_ID", "[LTE Crystal AFC control]\nMAX_CAL_CAP_ID=130\n",
         "CAP ID"},
        {"DAC below its limit", "[LTE AFC table]\nLTE_MIN_INIT_AFC_DAC=4200\n", "Initial DAC"},
        {"cload above its limit", "[LPM Calibration]\nDCXO_LPM_CLOAD_FREQ_MAX=100\n", "Cload"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UseCfg(c.cfg);
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 4000);
        EXPECT_EQ(detail_, c.detail);
        EXPECT_EQ(Sent("QUOR_MMRf_SetAfcSettingV3_r"), 0u) << "no round's values reach the phone";
    }
}

TEST_F(MmAfcTest, ConfigurationIsRefusedBeforeAnyTone) {
    struct Case {
        const char* name;
        bool nr;
        const char* cfg;
        int32_t code;
    };
    const Case cases[] = {
        {"NR band without n", true, "[NR AFC table]\nNR_AFC_BAND=1\n", 1002},
        {"NR band of another letter", true, "[NR AFC table]\nNR_AFC_BAND=x5\n", 1002},
        {"NR band the phone lacks", true, "[NR AFC table]\nNR_AFC_BAND=n78\n", 1002},
        {"short LTE band", false, "[LTE AFC table]\nLTE_AFC_BAND=BA\n", 1002},
        {"LTE band of four characters", false, "[LTE AFC table]\nLTE_AFC_BAND=BAND\n", 1002},
        {"LTE band without a number at its fifth character", false,
         "[LTE AFC table]\nLTE_AFC_BAND=BAND 5\n", 1002},
        {"LTE band the phone lacks", false, "[LTE AFC table]\nLTE_AFC_BAND=BAND7\n", 1002},
        {"LTE frequency 0", false, "[LTE AFC table]\nLTE_AFC_UL_FREQUENCY=0\n", 1002},
        {"NR AAC past its field", true, "[NR AFC table]\nNR_AFC_BAND=n1\nNR_MAX_AAC=300\n", 1002},
        {"NR tone power past its field", true, "[NR AFC table]\nNR_AFC_BAND=n1\nNR_AFC_P_UL=128\n",
         1002},
        {"NR CW power past its field", true, "[NR AFC table]\nNR_AFC_BAND=n1\nNR_DL_POWER=1024\n",
         1002},
        {"NR CAP ID limit below 0", true,
         "[NR AFC table]\nNR_AFC_BAND=n1\n[NR Crystal AFC control]\nMIN_CAL_CAP_ID=-1\n", 1002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.nr) {
            Phone().mmrf.items[kMmrfItemMmAfc] = Capable(1);
        }
        UseCfg(c.cfg);
        EXPECT_EQ(Run(true, c.nr ? 1 : 0), 1u);
        EXPECT_EQ(code_, c.code);
        EXPECT_EQ(Sent("QUOR_ERf_AfcSingleToneTx_r") + Sent("QUOR_MMRf_AfcSingleToneTx_r"), 0u);
    }
    // Rx trigger without the phone's Rx AFC.
    TearDown();
    SetUp();
    Phone().mmrf.items[kMmrfItemRxAfcCal] = 0;
    UseRxTrigger();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4004);
}

// The LTE band's number is read from the fifth character of its text, whatever the four
// before it: each of these names band 5, the band the phone lists, and calibrates on it.
TEST_F(MmAfcTest, TheLteBandNumberStartsAtTheFifthCharacter) {
    for (const char* text : {"BAND5", "band5", "Band5", "LTEB5", "BAND05", "BAND5 "}) {
        SCOPED_TRACE(text);
        TearDown();
        SetUp();
        UseCfg(std::string("[LTE AFC table]\nLTE_AFC_BAND=") + text + "\n");
        EXPECT_EQ(Run(), 0u) << code_ << " " << detail_;
        EXPECT_FALSE(ToneCapIds().empty());
    }
}

// The route and car kit found for the AFC band are an information line, once per direction
// the run looks up (the Tx-triggered run: its Tx path).
TEST_F(MmAfcTest, TheBandsRouteAndCarkitAreAnInformationLine) {
    testing_support::CapturedLog log;
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::string line = "band = 5, comp_route(verify idx) = ";
    EXPECT_GE(log.Count(LOG_LEVEL_INFO, line), 1u);
    EXPECT_EQ(log.Count(LOG_LEVEL_PLAIN, line), 0u);
}

// The band number of an LTE band text, by itself: the digits from the fifth character on, up
// to the first other character, as a 16-bit number; no digit there, or a number past 16 bits,
// gives none.
TEST(LteBandText, TheNumberIsTheDigitsFromTheFifthCharacter) {
    struct Case {
        const char* text;
        bool read;
        uint16_t band;
    };
    const Case cases[] = {
        {"BAND5", true, 5},         {"band41", true, 41},    {"BAND12ab", true, 12},
        {"XXXX65535", true, 65535}, {"BAND65536", false, 0}, {"BAND", false, 0},
        {"BAND x", false, 0},       {"BA", false, 0},        {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint16_t band = 7;
        EXPECT_EQ(LteBandNumberOf(c.text, &band), c.read);
        EXPECT_EQ(band, c.read ? c.band : 7) << "untouched when none is read";
    }
}

// A band the phone lists without a route would calibrate on another band's route 0.
TEST_F(MmAfcTest, ABandWithoutARouteFailsBeforeAnyTone) {
    Phone().lteTables.txRoutes.clear();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 3000);
    EXPECT_EQ(detail_, "Index out of range:ucBandIndex");
    EXPECT_EQ(ToneCapIds().size(), 0u);
}

TEST_F(MmAfcTest, BandsFollowTheCapabilityGeneration) {
    CMmAfcClass lte(Handle(), id_, true, 0);
    EXPECT_EQ(lte.GetBandIndex(5, 0), 0);
    EXPECT_EQ(lte.GetBandFromIndex(0, 0), 5);
    EXPECT_EQ(lte.GetBandIndex(7, 0), 255);
    CMmAfcClass nr(Handle(), id_, true, 1);
    EXPECT_EQ(nr.GetBandIndex(1, 1), 0);
    EXPECT_EQ(nr.GetBandFromIndex(0, 1), 1);
    EXPECT_EQ(nr.GetBandIndex(78, 1), 255);
}

TEST_F(MmAfcTest, SlopeConversions) {
    CMmAfcClass item(Handle(), id_, true, 0);
    item.SetSlope(2.9995);
    EXPECT_EQ(item.GetSlopeWord(), 1366u);
    UseIni(
        "[MMRF AFC control]\nInitial value=4000\nSlope=2.9995\ncap_id=99\naac=7\n"
        "[DCXO low power mode data]\ncload=50000\n");
    ASSERT_EQ(item.ImportFromFile(Handle()->GetIni(), nullptr), 0);
    EXPECT_EQ(item.GetSlopeWord(), 1365u) << "truncated";
    EXPECT_EQ(item.GetInitialAfcDac(), 4000);
    EXPECT_EQ(item.GetCapId(), 99u);
    EXPECT_EQ(item.GetCload(), 50000);
    EXPECT_EQ(item.GetAac(), 7);
    UseIni("[MMRF AFC control]\nSlope=0\n[DCXO low power mode data]\ncload=1\n");
    EXPECT_EQ(item.ImportFromFile(Handle()->GetIni(), nullptr), 1) << "a slope of 0";
    UseIni("[DCXO low power mode data]\ncload=1\n");
    EXPECT_EQ(item.ImportFromFile(Handle()->GetIni(), nullptr), 1) << "no [MMRF AFC control]";
}

// Below AFC version 3 the setting has no AAC: the export writes no "aac" and the import does
// not look for it.
TEST_F(MmAfcTest, BelowVersionThreeTheFileHoldsNoAac) {
    Phone().mmrf.items[kMmrfItemAfcNvram] = Capable(2);
    quorsim::capability::DescribeAfcSetting(Id(), 2, {4000, 1024, 100, 0, 0});
    CMmAfcClass item(Handle(), id_, true, 0);
    ASSERT_EQ(item.ReadFromTarget(nullptr), 0);
    ASSERT_EQ(item.ExportToFile(&CalibrationData(), nullptr), 0);
    EXPECT_TRUE(CalibrationData().KeyExists("MMRF AFC control", "cap_id"));
    EXPECT_FALSE(CalibrationData().KeyExists("MMRF AFC control", "aac"));
    UseIni(
        "[MMRF AFC control]\nInitial value=4000\nSlope=4.0\ncap_id=99\n"
        "[DCXO low power mode data]\ncload=50000\n");
    EXPECT_EQ(item.ImportFromFile(Handle()->GetIni(), nullptr), 0);
    EXPECT_EQ(item.GetCapId(), 99u);
}

// Read from the phone, export, import into another item and write: the phone's setting back.
TEST_F(MmAfcTest, CalibrationDataSlotsRoundTrip) {
    MMRfAfcSettingV3 seeded{};
    seeded.value1 = 4321;
    seeded.value2 = 1100;
    seeded.value3 = 77;
    seeded.value4 = 65000;
    seeded.value5 = 9;
    ASSERT_EQ(platform::QUOR_MMRf_SetAfcSettingV3_r(Id(), 5000, &seeded), 0);
    CMmAfcClass first(Handle(), id_, true, 0);
    ASSERT_EQ(first.ReadFromTarget(nullptr), 0);
    ASSERT_EQ(first.ExportToFile(&CalibrationData(), nullptr), 0);
    const MMRfAfcSettingV3 cleared{};
    ASSERT_EQ(platform::QUOR_MMRf_SetAfcSettingV3_r(Id(), 5000, &cleared), 0);
    CMmAfcClass second(Handle(), id_, true, 0);
    EXPECT_TRUE(second.IsSectionExist(&CalibrationData(), nullptr));
    ASSERT_EQ(second.ImportFromFile(&CalibrationData(), nullptr), 0);
    ASSERT_EQ(second.WriteToTarget(nullptr), 0);
    const MMRfAfcSettingV3 back = PhoneSetting();
    EXPECT_EQ(back.value1, 4321);
    EXPECT_EQ(back.value3, 77u);
    EXPECT_EQ(back.value4, 65000u);
    EXPECT_EQ(back.value5, 9);
    EXPECT_NEAR(back.value2, 1100.0, 1.0);
    const char* name = nullptr;
    const char* category = nullptr;
    const char* description = nullptr;
    EXPECT_EQ(second.GetCalDataItemInfo(&name, &category, &description, nullptr), 0);
    EXPECT_STREQ(name, "MMRF AFC");
    EXPECT_STREQ(category, "General");
}

// The file keeps the slope as a decimal text; a word exported and imported again is the same
// word, although the import truncates 4096 / slope (2.9995 still imports as 1365 above).
TEST_F(MmAfcTest, ASlopeWordSurvivesExportAndImportExactly) {
    for (const uint32_t word : {1u, 3u, 7u, 1100u, 1365u, 1366u, 3000u, 4095u, 4096u, 9999u}) {
        SCOPED_TRACE(word);
        CMmAfcClass first(Handle(), id_, true, 0);
        first.SetSlope(4096.0 / word);
        ASSERT_EQ(first.GetSlopeWord(), word);
        CalibrationData().EraseSection("MMRF AFC control");
        CalibrationData().EraseSection("DCXO low power mode data");
        ASSERT_EQ(first.ExportToFile(&CalibrationData(), nullptr), 0);
        CMmAfcClass second(Handle(), id_, true, 0);
        ASSERT_EQ(second.ImportFromFile(&CalibrationData(), nullptr), 0);
        EXPECT_EQ(second.GetSlopeWord(), word);
    }
}

TEST_F(MmAfcTest, AnyOneFailedCallFailsTheLteCapIdRun) {
    ExpectEachFailedCallFailsTheRun([] {}, true, 0);
}

TEST_F(MmAfcTest, AnyOneFailedCallFailsTheNrDacSteppingRun) {
    ExpectEachFailedCallFailsTheRun(
        [this] {
            UseTcvcxo();
            UseNrPhone();
        },
        false, 1);
}

TEST_F(MmAfcTest, AnyOneFailedCallFailsTheRxTriggerRun) {
    ExpectEachFailedCallFailsTheRun([this] { UseRxTrigger(); }, true, 0);
}

// An LTE phone whose capability asks for its own sweep of CAP IDs, on an instrument that
// measures it: the phone spreads its steps over 0 to 255 at the DAC of its AFC setting.
class MmAfcFhcTest : public MmAfcTest {
  protected:
    static constexpr size_t kLteItemAfcFhc = 35;
    void UseSweep(uint32_t steps) {
        SetLteItem(kLteItemAfcFhc, Capable(steps));
        quorsim::capability::SetLteCalibrationItem(Id(), kLteItemAfcFhc, Capable(steps));
    }
    void SetUp() override {
        MmAfcTest::SetUp();
        UseSweep(12);
    }
    // The CAP IDs and DACs of the phone's last sweep, as the bench ran it.
    std::vector<int> SweepCapIds() {
        std::vector<int> capIds;
        for (const quorsim::lte_afc_fhc::Step& step : quorsim::lte_afc_fhc::LastSweep(Id())) {
            capIds.push_back(step.capId);
        }
        return capIds;
    }
    int SweepDac() {
        const auto steps = quorsim::lte_afc_fhc::LastSweep(Id());
        return steps.empty() ? -1 : steps.back().afcDac;
    }
};

// Version 3: two rounds of AAC, sweep and write; the CAP ID, initial DAC and cload are the
// truth's at the sweep's DAC, through the lossy, compensated cable.
TEST_F(MmAfcFhcTest, TheSweepLandsOnTheCrystalsTruth) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Sent("QUOR_ERf_AfcSingleToneTx_r"), 0u);
    EXPECT_EQ(Sent("QUOR_ERf_FhcAfcTxCal_r"), 2u);
    EXPECT_EQ(Sent("VANTIX_LTE_AFC_FHC_FetchResult_r"), 2u);
    EXPECT_EQ(Sent("QUOR_MMRf_AfcAacCal_r"), 2u);
    // Twelve steps, k * 255 / 11, as the capability asked.
    EXPECT_EQ(SweepCapIds(),
              (std::vector<int>{0, 23, 46, 69, 92, 115, 139, 162, 185, 208, 231, 255}));
    const int dac = SweepDac();
    EXPECT_NEAR(dac, 4096, 1.0) << "the first round's DAC, written before the second sweep";
    const int capId = TruthBestCapId(dac);
    ASSERT_EQ(capId, 137);
    const MMRfAfcSettingV3 setting = PhoneSetting();
    EXPECT_EQ(setting.value3, static_cast<uint32_t>(capId));
    EXPECT_NEAR(setting.value1, 4096 - TruthPpb(capId, dac) * 0.9 * 0.25, 1.0);
    EXPECT_EQ(setting.value2, 1024u);
    EXPECT_NEAR(static_cast<int32_t>(setting.value4), TruthPpb(255, dac) * 0.9 + 900.0 * kDrift,
                1.0);
    EXPECT_EQ(setting.value5, quorsim::truth::Of(Id()).crystal.aacCode);
    EXPECT_EQ(CalibrationData().ReadInteger("MMRF AFC control", "cap_id", -1), capId);
    EXPECT_EQ(CalibrationData().ReadInteger("DCXO low power mode data", "cload", -1),
              static_cast<int32_t>(setting.value4));
}

// The phone's setting holds another DAC: the sweep runs there and the initial DAC is the
// crystal information's reference less the residual the truth gives at that DAC.
TEST_F(MmAfcFhcTest, TheSweepRunsAtThePhonesDacWithTheReferenceFromTheCrystalInformation) {
    Phone().mmrf.items[kMmrfItemAfcNvram] = Capable(2);  // one sweep, no AAC
    Phone().mmrf.items[23] = 3900u << 6 | 1u;            // xtal_info: afc_origin_dac 3900
    Phone().mmrf.items[37] = 1u;  // below version 3 the DAC comes from xtal_info by this flag
    quorsim::capability::DescribeAfcSetting(Id(), 2, {4000, 1024, 100, 0, 0});
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Sent("QUOR_ERf_FhcAfcTxCal_r"), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_AfcAacCal_r"), 0u);
    EXPECT_EQ(SweepDac(), 4000);
    const int capId = TruthBestCapId(4000);
    MMRfAfcSettingV2 setting{};
    ASSERT_EQ(platform::QUOR_MMRf_GetAfcSettingV2_r(Id(), 5000, &setting), 0);
    EXPECT_EQ(setting.value3, static_cast<uint32_t>(capId));
    EXPECT_NEAR(setting.value1, 3900 - TruthPpb(capId, 4000) * 0.9 * 0.25, 1.0);
}

TEST_F(MmAfcFhcTest, NoiseOnTheStepsStaysNearTheTruth) {
    quorsim::rf::SetNoise({0.0, 20.0, 0.0, 0.0});
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_NEAR(PhoneSetting().value3, 137.0, 1.0);
    EXPECT_NEAR(PhoneSetting().value1, 4096.0, 10.0);
}

// An instrument that cannot measure the sweep gets single tones, whatever the phone asks.
TEST_F(MmAfcFhcTest, AnInstrumentWithoutTheSweepGetsSingleTones) {
    quorsim::lte_fhc::SpecificSettings settings;
    settings.afcFhc = 0;
    quorsim::lte_fhc::SetSpecificSettings(Id(), settings);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Sent("QUOR_ERf_FhcAfcTxCal_r"), 0u);
    EXPECT_EQ(ToneCapIds().size(), 20u);
    EXPECT_EQ(PhoneSetting().value3, 137u);
}

// Sweep steps the instrument reads as no number, an infinity or a value beyond any crystal
// fail the run naming the sweep's fetch; the phone's setting is not written.
TEST_F(MmAfcFhcTest, AbsurdSweepReadingsFailNamingTheFetchAndStoreNothing) {
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        UseAbsurdCrystal(absurd.value);
        quorsim::journal::Clear();
        EXPECT_EQ(Run(), 1u);
        ExpectAbsurdFrequencyErrorFailure("VANTIX_LTE_AFC_FHC_FetchResult_r");
        EXPECT_EQ(Sent("VANTIX_LTE_AFC_FHC_FetchResult_r"), 1u);
        EXPECT_EQ(Sent("QUOR_MMRf_SetAfcSettingV3_r"), 0u);
    }
}

TEST_F(MmAfcFhcTest, ACrystalOutsideTheLimitsFailsTheCheck) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.crystal.nominalCapId = 200;
    quorsim::truth::Set(Id(), truth);
    UseCfg("[LTE Crystal AFC control]\nMAX_CAL_CAP_ID=190\n");
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4000);
    EXPECT_EQ(detail_, "CAP ID");
    EXPECT_EQ(TruthBestCapId(SweepDac()), 200) << "the sweep found the crystal";
    EXPECT_EQ(CalibrationData().ReadInteger("MMRF AFC control", "cap_id", -1), -1);
}

// Sweeps that give no cubic fail before anything is stored, each with its status.
TEST_F(MmAfcFhcTest, SweepsWithTooFewStepsOrABadAnswerFail) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        int32_t code;
        std::string detail;
        unsigned int sweeps;
    };
    const std::string evaluate = "QUORCalibrationLibrary::CMmAfcClass::EvaluateResult";
    const std::string start = "QUORCalibrationLibrary::CMmAfcClass::StartAfcCapIdCalibration";
    const Case cases[] = {
        {"three steps asked", [this] { UseSweep(3); }, 3000, start, 0},
        {"33 steps asked", [this] { UseSweep(33); }, 3000, start, 0},
        {"the phone stops after six steps",
         [this] {
             quorsim::lte_afc_fhc::SetSweepCapIds(Id(), {0, 50, 100, 150, 200, 250});
         },
         5002, "", 1},
        {"the phone repeats three CAP IDs",
         [this] {
             quorsim::lte_afc_fhc::SetSweepCapIds(
                 Id(), {0, 0, 0, 0, 100, 100, 100, 100, 200, 200, 200, 200});
         },
         3000, evaluate, 1},
        {"the phone refuses the sweep",
         [this] {
             quorsim::FailureSpec spec;
             spec.function = "QUOR_ERf_FhcAfcTxCal_r";
             spec.handle = Id();
             spec.result = 7;
             quorsim::failures::Inject(spec);
         },
         4001, "Command:QUOR_ERf_FhcAfcTxCal_r, ReturnCode:7", 1},
        {"the tone does not reach the instrument",
         [this] {
             quorsim::rf::SetTrueLoss(Id(), 3, 0, {{0, 40.0}, {600000, 40.0}});
         },
         5002, "", 1},
        {"a step on the crystal's exact zero",
         [this] {
             quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
             truth.crystal.nominalCapId = 139;  // the seventh step
             quorsim::truth::Set(Id(), truth);
         },
         4000, "CMmAfcClass::EvaluateResult freq_err_Hz[6] = 0!", 1},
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
        EXPECT_EQ(Sent("QUOR_ERf_FhcAfcTxCal_r"), c.sweeps);
        EXPECT_EQ(Sent("QUOR_ERf_AfcSingleToneTx_r"), 0u) << "no other measurement";
        EXPECT_EQ(Sent("QUOR_MMRf_SetAfcSettingV3_r"), 0u) << "nothing stored";
    }
}

TEST_F(MmAfcFhcTest, AnyOneFailedCallFailsTheSweepRun) {
    ExpectEachFailedCallFailsTheRun([] {}, true, 0);
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u);
    for (const char* call : {"VANTIX_LTE_GET_SpecificSettings_r", "VANTIX_LTE_AFC_FHC_PreSetting_r",
                             "VANTIX_LTE_AFC_FHC_Initiate_r", "QUOR_ERf_FhcAfcTxCal_r",
                             "VANTIX_LTE_AFC_FHC_FetchResult_r"}) {
        EXPECT_EQ(Sent(call), 2u) << call << " is among the calls failed above";
    }
}

// The handler double of the preload: what the item asked of it, and a write the phone refuses.
class RecordingHandler : public IMmAfcTxCalDataHandler {
  public:
    struct Record {
        std::vector<std::string> steps;
        std::vector<uint16_t> unitVerifyIndexes;
        uint32_t mask = 0;
        bool refuseWrite = false;
    };
    explicit RecordingHandler(Record* record) : m_record(record) {}
    void Link(CCalibrationUnit& unit, CCalibrationDelegator&, CQuorErrorStatus& status) override {
        m_unit = &unit;
        m_status = &status;
        m_record->steps.push_back("Link");
    }
    void InitialRouteList() override {
        m_record->steps.push_back("InitialRouteList");
        for (const CBasicCalibrationUnit* unit : m_unit->Units()) {
            m_record->unitVerifyIndexes.push_back(unit->RouteKey().verifyIndex);
        }
    }
    bool ReadInitialDataFromFile(TIniFile* ini) override {
        m_record->steps.push_back(ini != nullptr ? "Read" : "Read without a file");
        return ini != nullptr;
    }
    bool WriteNvramData(uint32_t mask) override {
        m_record->steps.push_back("Write");
        m_record->mask = mask;
        if (m_record->refuseWrite) {
            m_status->SetError(4001, "Command:QUOR_MMRf_SetCalData_r, ReturnCode:1");
        }
        return !m_record->refuseWrite;
    }

  private:
    Record* m_record;
    CCalibrationUnit* m_unit = nullptr;
    CQuorErrorStatus* m_status = nullptr;
};

// A generation-7 phone with the Tx-data preload holds the band's initial Tx data before the
// tones; a preload the phone refuses fails the run before any tone.
TEST_F(MmAfcTest, GenerationSevenPreloadsTheBandsTxDataFirst) {
    UseElvaBands({1, 3});  // band 3 pairs Tx verify index 11 with Rx 21
    // The phone's carkit map: band 3's Tx unit (front end 3, verify index 11) on carkit 0.
    Phone().carkits.lteTx = {S_CARKIT_MAP_ROUTE_ENTRY{3, 3, 0, 0},
                             S_CARKIT_MAP_ROUTE_ENTRY{11, 3, 0, 0}};
    for (const int type : {RF_PORT_TYPE_TX, RF_PORT_TYPE_RX}) {
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 3, 0, type, 3);
    }
    Phone().mmrf.items[92] = Capable(1);
    UseCfg("[LTE AFC table]\nLTE_AFC_BAND=BAND3\n");
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 3000) << "no calibration-data handler";
    EXPECT_EQ(ToneCapIds().size(), 0u);

    RecordingHandler::Record record;
    const MmAfcTxCalDataHandlerFactory previous =
        RegisterMmAfcTxCalDataHandlerFactory([&record](IItemHandle&, uint32_t, uint32_t) {
            return std::make_unique<RecordingHandler>(&record);
        });
    const uint32_t passed = Run();
    const int32_t passedCode = code_;
    RecordingHandler::Record refused;
    refused.refuseWrite = true;
    RegisterMmAfcTxCalDataHandlerFactory([&refused](IItemHandle&, uint32_t, uint32_t) {
        return std::make_unique<RecordingHandler>(&refused);
    });
    quorsim::journal::Clear();
    const uint32_t failed = Run();
    RegisterMmAfcTxCalDataHandlerFactory(previous);

    EXPECT_EQ(passed, 0u) << passedCode << " " << detail_;
    EXPECT_EQ(record.steps,
              (std::vector<std::string>{"Link", "InitialRouteList", "Read", "Write"}));
    EXPECT_EQ(record.mask, 0x1001u);
    ASSERT_FALSE(record.unitVerifyIndexes.empty());
    EXPECT_EQ(std::set<uint16_t>(record.unitVerifyIndexes.begin(), record.unitVerifyIndexes.end()),
              std::set<uint16_t>{11})
        << "only the band's Tx verify index";
    EXPECT_EQ(failed, 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_EQ(ToneCapIds().size(), 0u) << "no tone without the data";
}

// The preload through the calibration-data layer's own handler, on a phone whose band 3 Tx
// route (verify index 11, calibration index 101) has five bandwidths: the file's section of
// bandwidth index 2 reaches the phone before the tones, as the multi-TRx exchange's EMI update
// (the data, then the marker), and a fresh handler reads from the phone the tables the file's
// text gives; the bandwidths the file has no section for are not written. A store that
// refuses the write, or a section the reader refuses, fails the run before any tone.
class MmAfcPreloadTest : public MmAfcTest {
  protected:
    static constexpr const char* kAfc =
        "[MMRF AFC control]\nInitial value=4096\nSlope=4.0\ncap_id=128\naac=0\n"
        "[DCXO low power mode data]\ncload=0\n";
    static constexpr const char* kSection =
        "[LTE BAND3 CID101 BW2 TPC]\n"
        "Temperature Index=3\n"
        "Pa section number=6\n"
        "Pa mode number=3\n"
        "Tx compensation pa gain frequency(1KHz)=1712500,1730000,1747500,1765000,1782500,0\n"
        "Pa mode map=0,0,1,1,2,2\n"
        "Pa control dc2dc level=3.4V,3.4V,1.5V,1.2V,0.9V,0.9V\n"
        "Pa control prf=23.99,18,12,6,0,-8.5\n"
        "Pa control pa gain=25.5,25,20.25,19.96875,14,13.5\n"
        "Pa mode prf_idx=0,2,4\n"
        "Tx compensation power detector coupler loss 0=-1.71875\n"
        "Tx compensation power detector coupler loss 1=-2.5\n"
        "Tx compensation power detector coupler loss 2=-3.03\n"
        "Temperature Offset pa gain pa 0=1,0.5,0.25,0,-0.25,-0.5,-1,-1.5\n"
        "Temperature Offset Power detector pa 2=0,0,0,0,0,0,0,-2\n";

    void SetUp() override {
        MmAfcTest::SetUp();
        UseElvaBands({1, 3});
        Phone().carkits.lteTx = {S_CARKIT_MAP_ROUTE_ENTRY{3, 3, 0, 0},
                                 S_CARKIT_MAP_ROUTE_ENTRY{11, 3, 0, 0}};
        for (const int type : {RF_PORT_TYPE_TX, RF_PORT_TYPE_RX}) {
            quorsim::ports::SetPort(quorsim::SimRat::kLte, 3, 0, type, 3);
        }
        Phone().mmrf.items[92] = Capable(1);
        UseCfg("[LTE AFC table]\nLTE_AFC_BAND=BAND3\n");
        // The phone's Tx records are the V9 blocks (version 100).
        quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
        profile.lists[0][25].clear();
        quorsim::dynamic::Append(&profile.lists[0][25],
                                 MMTST_TRX_CALDATA_VERSION_INFO_T{0, 100, {}});
        quorsim::dynamic::SetProfile(Id(), profile);
        previous_ = RegisterMmAfcTxCalDataHandlerFactory({});
        RegisterMmAfcCalDataHandler();
    }
    void TearDown() override {
        RegisterMmAfcTxCalDataHandlerFactory(previous_);
        MmAfcTest::TearDown();
    }
    // What the phone holds of the route's bandwidth index 2, read by a fresh handler; none
    // when it holds nothing of it.
    std::optional<CTxCalibrationDataUnit> ReadBack() {
        CQuorErrorStatus status;
        CCalibrationUnit unit(*handle_, Id(), 0, 7);
        CCalibrationDelegator delegator(*handle_, Id(), 0);
        unit.SetDelegator(&delegator);
        unit.SetErrorStatus(&status);
        delegator.SetCalibrationUnit(&unit);
        delegator.SetErrorStatus(&status);
        delegator.SetModemGeneration(7);
        delegator.AssignCalibrationBands(0, {3});
        unit.InitRouteTable(true, false, false, false);
        unit.FilterUnitsByVerifyIdx({11});
        std::unique_ptr<CCalDataInterfaceV9> handler = MakeCalDataHandlerV9(*handle_, Id(), 0);
        handler->SetCalibrationUnit(&unit);
        handler->SetDelegator(&delegator);
        handler->SetErrorStatus(&status);
        EXPECT_TRUE(handler->InitialRouteList(unit.Units()));
        delegator.AssignMmrfRouteList(unit.Units());
        handler->ReadNvramData(0x1);
        for (const auto& data : handler->Units()) {
            const auto* tx = dynamic_cast<const CTxCalibrationDataUnit*>(data.get());
            if (tx != nullptr && tx->m_bwIdx == 2 && tx->m_isLoaded) {
                return *tx;
            }
        }
        return std::nullopt;
    }
    size_t Writes() {
        size_t count = 0;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            count += entry.function == "QUOR_MMRf_EN_SetMultiTRxCalData_r" ? 1 : 0;
        }
        return count;
    }

    MmAfcTxCalDataHandlerFactory previous_;
};

TEST_F(MmAfcPreloadTest, TheFilesTxSectionReachesThePhoneBeforeTheTones) {
    UseIni(std::string(kAfc) + kSection);
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Writes(), 2u) << "the data, then the EMI marker";
    EXPECT_FALSE(ToneCapIds().empty());
    const std::optional<CTxCalibrationDataUnit> held = ReadBack();
    ASSERT_TRUE(held.has_value());
    // The block keeps 16 frequency slots; those the file does not name are 0.
    std::vector<uint32_t> frequencies = {1712500, 1730000, 1747500, 1765000, 1782500};
    frequencies.resize(16, 0);
    EXPECT_EQ(held->m_freqKhzList, frequencies);
    const TxCalTableSet& set = held->m_txCalTable[kTxSetInitial];
    const std::vector<int> prf = {767, 576, 384, 192, 0, -272};
    const std::vector<int> gain = {816, 800, 648, 639, 448, 432};
    ASSERT_EQ(set.m_pa_level_handle.size(), 6u);
    for (size_t s = 0; s < 6; ++s) {
        EXPECT_EQ(set.m_pa_level_handle[s].prf, prf[s]) << s;
        EXPECT_EQ(set.m_pa_level_handle[s].paGain, gain[s]) << s;
        EXPECT_EQ(set.m_pa_level_handle[s].paMode, s / 2) << s;
    }
    EXPECT_EQ(set.m_pa_level_handle[0].dcdcLevel, 34);
    EXPECT_EQ(set.m_pa_level_idx, (std::vector<uint8_t>{0, 2, 4}));
    EXPECT_EQ(set.m_couplerLoss, (std::vector<int16_t>{-55, -80, -96}));
    EXPECT_EQ(set.m_pa_temp_offset[0], (std::vector<int16_t>{32, 16, 8, 0, -8, -16, -32, -48}));
    EXPECT_EQ(set.m_pd_temp_offset[2].back(), -64);
}

TEST_F(MmAfcPreloadTest, ARefusedWriteOrARefusedSectionFailsTheRunBeforeAnyTone) {
    UseIni(std::string(kAfc) + kSection);
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.mmrf.faults.storeRefusesWrites = true;
    quorsim::truth::Set(Id(), truth);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001) << detail_;
    EXPECT_TRUE(ToneCapIds().empty());

    truth.mmrf.faults.storeRefusesWrites = false;
    quorsim::truth::Set(Id(), truth);
    std::string text = std::string(kAfc) + kSection;
    const std::string from = "Pa mode number=3";
    text.replace(text.find(from), from.size(), "Pa mode number=4");
    UseIni(text);
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 2002) << detail_;
    EXPECT_NE(detail_.find("Pa mode number"), std::string::npos) << detail_;
    EXPECT_EQ(Writes(), 0u);
    EXPECT_TRUE(ToneCapIds().empty());
}

// A phone without the multi-TRx commands takes the preload in the set form of its handler: the
// MRx10 form (V9r) when bit 0 of its PD gear extension is set, the V9 form otherwise.
TEST_F(MmAfcPreloadTest, WithoutTheMultiTrxCommandsThePdGearBitChoosesTheSetForm) {
    constexpr size_t kPdGearExtensionItem = 85;  // support_pd_gear_extension
    quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
    profile.lists[0][25].clear();
    // The detector's extension steps a PD-gear phone describes: 18 dBm on the first list.
    MMTST_MRX_CAL_INFO_T steps{};
    steps.entries[0] = {576, 1, 0};
    profile.lists[0][23].clear();
    quorsim::dynamic::Append(&profile.lists[0][23], steps);
    quorsim::dynamic::SetProfile(Id(), profile);
    UseIni(std::string(kAfc) + kSection);
    for (const bool pdGear : {false, true}) {
        SCOPED_TRACE(pdGear);
        // With the gear bit, one step on the first list and none on the second.
        Phone().mmrf.items[kPdGearExtensionItem] = pdGear ? Capable(1) : 0;
        const size_t v9 = quorsim::mmrf_caldata::TrxWriteRequests(Id(), false).size();
        const size_t v9r = quorsim::mmrf_caldata::TrxWriteRequests(Id(), true).size();
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        EXPECT_EQ(quorsim::mmrf_caldata::TrxWriteRequests(Id(), false).size() > v9, !pdGear);
        EXPECT_EQ(quorsim::mmrf_caldata::TrxWriteRequests(Id(), true).size() > v9r, pdGear);
        EXPECT_FALSE(ToneCapIds().empty());
    }
}

TEST_F(MmAfcPreloadTest, AnyOneFailedCallFailsThePreloadedRun) {
    ExpectEachFailedCallFailsTheRun([this] { UseIni(std::string(kAfc) + kSection); }, true, 0);
}

// Two DUTs on one instrument in multi-DUT test mode 3 share the downlink: the Rx trigger, with
// the port switch and the tone performed once for both.
class MmAfcSharedDownlinkTest : public MmAfcTest {
  protected:
    static constexpr uint32_t kOtherId = 10;
    void SetUp() override {
        MmAfcTest::SetUp();
        ASSERT_EQ(QUORCalibrationLibrary_Init(kOtherId), 0);
        other_ = QUORCalibrationLibrary_Handle_Array::Instance().Get(kOtherId);
        ASSERT_NE(other_, nullptr);
        mmrf_testing::UseCfgText(other_, otherFolder_, kCfg);
        UseCfg(kCfg);
        other_->SetIni(Loaded(otherFolder_.File("initial.ini"), kIni));
        other_->SetCalibrationResult(Loaded(otherFolder_.File("result.cal"), ""));
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.crystal.nominalCapId = 131;  // the other phone's crystal is its own
        quorsim::truth::Set(static_cast<int>(kOtherId), truth);
        for (const int direction : {0, 1}) {
            quorsim::rf::SetTrueLoss(static_cast<int>(kOtherId), 3, direction,
                                     {{0, kCableDb}, {600000, kCableDb}});
        }
        for (const uint32_t id : {id_, kOtherId}) {
            ASSERT_EQ(platform::VANTIX_OccupyHandler(static_cast<int>(id)), 0);
            S_INSTRUMENT_START_RECORD record{};
            ASSERT_EQ(
                platform::VANTIX_Common_Initialize_r(static_cast<int>(id), &record, sizeof record),
                0);
        }
        quorsim::instrument::SetMultiDutTestMode(3);
        quorsim::mmrf_afc::SetSharedCommandTimeoutMs(10000);
    }
    void TearDown() override {
        EXPECT_EQ(QUORCalibrationLibrary_DeInit(kOtherId), 0);
        MmAfcTest::TearDown();
    }
    static std::unique_ptr<TIniFile> Loaded(const std::string& path, const std::string& text) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        auto ini = std::make_unique<TIniFile>(path.c_str());
        EXPECT_EQ(ini->EnsureLoaded(), E_INI_FILE_OK);
        return ini;
    }
    // Both items at once, each on its DUT's thread.
    void RunBoth() {
        std::thread other([this] {
            CMmAfcClass item(other_, kOtherId, true, 0);
            otherResult_ = item.RunCalibration(false);
            otherCode_ = item.ErrorStatus().GetCode();
        });
        result_ = Run();
        other.join();
    }
    size_t SentByBoth(const char* function) const {
        return quorsim::journal::Count(function, Id()) +
               quorsim::journal::Count(function, static_cast<int>(kOtherId));
    }

    static constexpr char kCfg[] =
        "[LPM Calibration]\nDCXO_LPM_CLOAD_FREQ_MIN=-20000\nDCXO_LPM_CLOAD_FREQ_MAX=0\n";
    static constexpr char kIni[] =
        "[MMRF AFC control]\nInitial value=4096\nSlope=4.0\ncap_id=128\naac=0\n"
        "[DCXO low power mode data]\ncload=0\n";
    testing_support::TemporaryFolder otherFolder_;
    QUORCalibrationLibrary_HANDLE* other_ = nullptr;
    uint32_t result_ = 0;
    uint32_t otherResult_ = 0;
    int32_t otherCode_ = 0;
};

TEST_F(MmAfcSharedDownlinkTest, OneDutSendsTheToneAndEachPhoneFindsItsOwnCrystal) {
    RunBoth();
    ASSERT_EQ(result_, 0u) << code_ << " " << detail_;
    ASSERT_EQ(otherResult_, 0u) << otherCode_;
    EXPECT_EQ(SentByBoth("VANTIX_LTE_SwitchMultiRxPorts_r"), 1u) << "one broadcast port switch";
    EXPECT_EQ(SentByBoth("VANTIX_LTE_GPRF_CW_Config_r"), 1u);
    EXPECT_EQ(SentByBoth("VANTIX_LTE_GPRF_CW_TurnOff_r"), 1u);
    EXPECT_EQ(quorsim::mmrf_afc::SharedCommandsPerformed(Id(), 1) +
                  quorsim::mmrf_afc::SharedCommandsPerformed(static_cast<int>(kOtherId), 1),
              3u);
    EXPECT_EQ(PhoneSetting().value3, 137u);
    MMRfAfcSettingV3 other{};
    ASSERT_EQ(platform::QUOR_MMRf_GetAfcSettingV3_r(static_cast<int>(kOtherId), 5000, &other), 0);
    EXPECT_EQ(other.value3, 131u);
    EXPECT_FALSE(quorsim::instrument::Generator(Id()).on);
    EXPECT_FALSE(quorsim::instrument::Generator(static_cast<int>(kOtherId)).on);
}

// A failure inside the tone's frame (the performer's report is refused) fails both DUTs, and
// both still take part in the tone-off phase: the tone ends off for both.
TEST_F(MmAfcSharedDownlinkTest, AThrowInsideASharedFrameFailsBothAndTurnsTheToneOff) {
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_Common_SharedCommandDone_r";
    spec.nthCall = 2;  // the first is the port switch's, the second the tone's
    quorsim::failures::Inject(spec);
    RunBoth();
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
    EXPECT_EQ(result_, 1u);
    EXPECT_EQ(otherResult_, 1u);
    EXPECT_NE(code_, 0);
    EXPECT_NE(otherCode_, 0);
    EXPECT_TRUE(code_ == 5009 || otherCode_ == 5009) << "the DUT that waited: the tone failed";
    EXPECT_EQ(SentByBoth("VANTIX_Common_SharedCommandFailed_r"), 1u);
    EXPECT_EQ(SentByBoth("VANTIX_LTE_GPRF_CW_Config_r"), 1u);
    EXPECT_EQ(SentByBoth("VANTIX_LTE_GPRF_CW_TurnOff_r"), 1u);
    EXPECT_EQ(SentByBoth("VANTIX_Common_EndSharedCommand_r"), 6u) << "three frames each";
    EXPECT_EQ(SentByBoth("QUOR_MMRf_RxAfcCal_r"), 0u);
    EXPECT_FALSE(quorsim::instrument::Generator(Id()).on);
    EXPECT_FALSE(quorsim::instrument::Generator(static_cast<int>(kOtherId)).on);
}

// A port switch that throws inside its frame ends the frame for both: no DUT waits for ever.
TEST_F(MmAfcSharedDownlinkTest, AFailedBroadcastSwitchFailsBothWithoutWaiting) {
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_LTE_SwitchMultiRxPorts_r";
    quorsim::failures::Inject(spec);
    RunBoth();
    EXPECT_EQ(result_, 1u);
    EXPECT_EQ(otherResult_, 1u);
    EXPECT_TRUE(code_ == 5009 || otherCode_ == 5009);
    EXPECT_EQ(SentByBoth("VANTIX_LTE_GPRF_CW_Config_r"), 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
