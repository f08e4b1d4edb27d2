// The multi-RAT co-TMS item on the bench. The phone's crystal follows the co-clock law of its
// truth record, ppm(T) = C0 + C1 (T - T0) + C2 (T - T0)^2 + C3 (T - T0)^3, its temperature the
// bench's thermal model (the PMIC heater and PA transmissions heat it toward hotC, it cools
// toward the chamber); T0 is in the phone's capability, C2 and C3 in its co-TMS data. Expected
// coefficients come from the truth record and the configuration only.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../lte/lte_item_test_support.h"
#include "foundation/ports/captured_log.h"
#include "items/base/absurd_readings_test_support.h"
#include "items/base/co_tms_points.h"
#include "items/base/wcdma/wcdma_capability_interface.h"
#include "items/multirat/multi_rat_tms_class.h"
#include "quorsim/co_clock.h"
#include "quorsim/wcdma_nsft.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::Capable;

constexpr size_t kMmrfItemCoTmsData = 24;  // bit 0: co-TMS data
constexpr size_t kMmrfItemCoTmsCal = 25;   // bits 2-9 version, bits 10-25 T0 x 1024
constexpr size_t kMmrfItemTmsDegree = 58;  // bit 0 valid, bit 1 degrees readable
constexpr size_t kMmrfItemMmAfc = 93;      // the multi-mode single tone
constexpr size_t kMmrfItemRxCoTms = 108;   // Rx co-TMS: bit 0 valid, bit 2 LTE, bit 3 NR
constexpr uint16_t kLteBand = 5;
constexpr uint16_t kNrBand = 1;
constexpr double kUplinkMHz = 836.5;  // LTE_AFC_UL_FREQUENCY below
constexpr double kCableDb = 4.5;

class MultiRatTmsTest : public lte_testing::LteItemTest {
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
        Phone().mmrf.items[kMmrfItemRatmapSupportWm] = Capable(0x30 | 0x40);
        Phone().mmrf.items[kMmrfItemTmsDegree] = 0x3;
        // WCDMA band 1 for the WCDMA PA heater, with the fixed-gain and CAP ID commands.
        Phone().wcdma.bandSupport = 1u << 0;
        Phone().wcdma.capability = 1u << 5;
        Phone().wcdma.calibrationItems[kWcdmaCalItemApcExtend] = 1;
        UseCoTmsData(4);
        UseCables();
        // A crystal that holds its frequency at every AFC DAC and CAP ID: what the
        // instrument sees is the co-clock law alone.
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.crystal = quorsim::CrystalTruth{};
        truth.crystal.offsetPpb = 0.0;
        truth.crystal.ppbPerDacStep = 0.0;
        truth.crystal.cubicPpb = 0.0;
        truth.crystal.ppbPerCapIdStep = 0.0;
        truth.crystal.ppbPerCapIdStep3 = 0.0;
        truth.crystal.tempC1PpbPerC = 0.0;
        truth.crystal.tempC2PpbPerC2 = 0.0;
        truth.crystal.tempC3PpbPerC3 = 0.0;
        truth.thermal.chamberC = 27.0;
        truth.thermal.selfHeatingC = 0.0;
        quorsim::truth::Set(Id(), truth);
        law_.enabled = true;
        law_.c0Ppm = 0.8;
        law_.c1PpmPerC = -0.22;
        law_.c2PpmPerC2 = 0.0;
        law_.c3PpmPerC3 = 0.0000985;
        law_.t0C = 30.5;
        law_.hotC = 45.0;
        // Fast enough that every 100 ms sample rises by more than the 0.8 degree step.
        law_.tauS = 0.5;
        ApplyLaw();
        UseCfg(Cfg({}));
    }

    void ApplyLaw() {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.coClock = law_;
        quorsim::truth::Set(Id(), truth);
        UseCoTmsData(version_);
    }
    // Co-TMS data of a version, T0 in the capability, and the law's C2 and C3 in the phone.
    void UseCoTmsData(uint32_t version) {
        version_ = version;
        Phone().mmrf.items[kMmrfItemCoTmsData] = 1;
        Phone().mmrf.items[kMmrfItemCoTmsCal] =
            version << 2 | static_cast<uint32_t>(law_.t0C * 1024.0) << 10;
        const int32_t fixed[4] = {0, 0, static_cast<int32_t>(law_.c2PpmPerC2 * 2147483648.0),
                                  static_cast<int32_t>(law_.c3PpmPerC3 * 2147483648.0)};
        quorsim::co_clock::SetCoTmsData(Id(), fixed);
    }
    // Band 5 and n1 reach instrument port 3 through a lossy cable that the library's tables
    // compensate.
    void UseCables() {
        for (const auto& [rat, band] : {std::pair{quorsim::SimRat::kLte, int{kLteBand}},
                                        std::pair{quorsim::SimRat::kNr, int{kNrBand}}}) {
            for (const int type : {RF_PORT_TYPE_TX, RF_PORT_TYPE_RX}) {
                quorsim::ports::SetBandCarkit(rat, band, type, 0);
                quorsim::ports::SetPort(rat, band, 0, type, 3);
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
    // The run's CFG: the defaults below with the given keys of "GPS COClock calibration"
    // replaced or added, and the NR AFC band.
    static std::string Cfg(const std::map<std::string, std::string>& keys,
                           const std::string& nrBand = "n1") {
        std::map<std::string, std::string> all = {
            {"TMS_MODE", "0"},
            {"PMIC_HEATER_ON", "Y"},
            {"PMIC_HEATER", "2"},
            {"HEATING_MONITOR_PERIOD", "100"},
            {"HEATING_TOTAL_DURATION", "3000"},
            {"HEATING_FREQ_TEMP_POINT", "2"},
            {"HEATING_MIN_TMS_RAISE_DEGREE", "0.8"},
            {"COOLING_MONITOR_PERIOD", "100"},
            {"COOLING_TOTAL_DURATION", "3000"},
            {"COOLING_FREQ_TEMP_POINT", "2"},
            {"COOLING_MIN_TMS_DROP_DEGREE", "0.2"},
            {"MAX_START_END_TEMP_DIFF", "5"},
        };
        for (const auto& [key, value] : keys) {
            all[key] = value;
        }
        std::string text =
            "[LTE AFC table]\nLTE_AFC_BAND=BAND5\nLTE_AFC_UL_FREQUENCY=8365\n"
            "LTE_AFC_DL_FREQUENCY=8815\n[NR AFC table]\nNR_AFC_BAND=" +
            nrBand +
            "\nNR_AFC_UL_FREQUENCY=19500\nNR_AFC_DL_FREQUENCY=21400\n"
            "[GPS COClock calibration]\n";
        for (const auto& [key, value] : all) {
            text += key + "=" + value + "\n";
        }
        return text;
    }

    uint32_t Run(uint32_t rat = 0) {
        CMultiRatTmsClass item(Handle(), id_, rat);
        const uint32_t result = item.RunCalibration(false);
        code_ = item.ErrorStatus().GetCode();
        detail_ = item.ErrorStatus().GetDetail();
        fitted_[0] = item.FinalC0();
        fitted_[1] = item.FinalC1();
        return result;
    }
    // The fields of every journal entry of a function, in order.
    std::vector<std::string> FieldsOf(const char* function) {
        std::vector<std::string> fields;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == function) {
                fields.push_back(entry.fields);
            }
        }
        return fields;
    }
    // The heaters are off and nothing heats by transmission.
    void ExpectHeatersOff() {
        EXPECT_EQ(quorsim::co_clock::PmicHeaterLevel(Id()), 0);
        EXPECT_FALSE(quorsim::co_clock::HeatingTransmission(Id()));
    }

    quorsim::CoClockTruth law_;
    uint32_t version_ = 4;
    int32_t code_ = 0;
    std::string detail_;
    float fitted_[2] = {0.0f, 0.0f};
};

// Two heating points 0.8 degree apart or more give the truth's C0 and C1; the phone gets the
// floats and their fixed point, the file "GPS COClock Coefficients". With noise on, the
// tolerance is the two-point line's own uncertainty.
TEST_F(MultiRatTmsTest, HeatingFitsTheTruthsC0AndC1AndWritesThem) {
    struct Case {
        const char* name;
        double noiseHz;
        std::map<std::string, std::string> heater;
        uint32_t rat = 0;
        // The PA heater's transmission command; none for the PMIC heater.
        const char* heaterCommand = nullptr;
    };
    const std::map<std::string, std::string> paHeater = {{"PMIC_HEATER_ON", "N"},
                                                         {"PA_HEATER_ON", "Y"},
                                                         {"TX_PA_TX_TYPE", "4"},
                                                         {"TX_PA_Band", "5"}};
    const std::map<std::string, std::string> wcdmaHeater = {{"PMIC_HEATER_ON", "N"},
                                                            {"PA_HEATER_ON", "Y"},
                                                            {"TX_PA_TX_TYPE", "3"},
                                                            {"TX_PA_Band", "1"}};
    const Case cases[] = {
        {"PMIC heater, lossy compensated cable", 0.0, {}},
        {"PMIC heater, noisy", 0.2, {}},
        {"LTE PA heater", 0.0, paHeater, 0, "QUOR_ERf_TxPusch_V5_r"},
        {"WCDMA PA heater, lossy compensated cable", 0.0, wcdmaHeater, 0, "QUOR_3Grf_TxDpchV7_r"},
        {"WCDMA PA heater, noisy", 0.2, wcdmaHeater, 0, "QUOR_3Grf_TxDpchV7_r"},
        {"NR item, NR PA heater",
         0.0,
         {{"PMIC_HEATER_ON", "N"},
          {"PA_HEATER_ON", "Y"},
          {"TX_PA_TX_TYPE", "5"},
          {"TX_PA_Band", "1"}},
         1,
         "QUOR_NRf_TxPusch_V7_r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UseCfg(Cfg(c.heater));
        // The NR item's tone is the multi-mode single tone.
        Phone().mmrf.items[kMmrfItemMmAfc] = c.rat == 1 ? Capable(1) : 0;
        quorsim::NoiseSigma noise;
        noise.frequencyHz = c.noiseHz;
        quorsim::rf::SetNoise(noise);
        ASSERT_EQ(Run(c.rat), 0u) << code_ << " " << detail_;
        const std::vector<double> reported = quorsim::co_clock::ReportedTemperaturesC(Id());
        ASSERT_EQ(reported.size(), 2u);
        const double rise = reported[1] - reported[0];
        EXPECT_GE(rise, 0.8);
        // Five sigmas of the line through two points of noise sigma (ppm) each.
        const double sigmaPpm = c.noiseHz / (c.rat == 1 ? 1950.0 : kUplinkMHz);
        const double c1Tolerance = 1e-4 + 5.0 * std::sqrt(2.0) * sigmaPpm / rise;
        const double c0Tolerance = 1e-4 + 5.0 * sigmaPpm * (1.0 + 2.0 * 10.0 / rise);
        EXPECT_NEAR(fitted_[0], law_.c0Ppm, c0Tolerance);
        EXPECT_NEAR(fitted_[1], law_.c1PpmPerC, c1Tolerance);
        const std::vector<float> floats = quorsim::co_clock::CoTmsDataFloats(Id());
        const std::vector<int32_t> fixed = quorsim::co_clock::CoTmsData(Id());
        ASSERT_EQ(floats.size(), 4u);
        EXPECT_NEAR(floats[0], law_.c0Ppm, c0Tolerance);
        EXPECT_NEAR(floats[1], law_.c1PpmPerC, c1Tolerance);
        EXPECT_NEAR(floats[3], law_.c3PpmPerC3, 1e-9);
        EXPECT_EQ(fixed[0], static_cast<int32_t>(std::trunc(double{floats[0]} * 268435456.0)));
        EXPECT_EQ(fixed[1], static_cast<int32_t>(std::trunc(double{floats[1]} * 1073741824.0)));
        EXPECT_EQ(fixed[3], static_cast<int32_t>(std::trunc(law_.c3PpmPerC3 * 2147483648.0)));
        EXPECT_NEAR(CalibrationData().ReadFloat("GPS COClock Coefficients", "C0", 99.0), law_.c0Ppm,
                    c0Tolerance);
        EXPECT_NEAR(CalibrationData().ReadFloat("GPS COClock Coefficients", "C1", 99.0),
                    law_.c1PpmPerC, c1Tolerance);
        ExpectHeatersOff();
        for (const char* command :
             {"QUOR_ERf_TxPusch_V5_r", "QUOR_NRf_TxPusch_V7_r", "QUOR_3Grf_TxDpchV7_r"}) {
            const bool used = c.heaterCommand != nullptr && std::string(c.heaterCommand) == command;
            EXPECT_EQ(Sent(command) > 0, used) << command;
        }
        EXPECT_EQ(Sent("QUOR_MMRf_HeaterControl_r") > 0, c.heater.empty());
    }
}

// The operator's stop ends a phase that would heat for a minute, with the heaters off.
TEST_F(MultiRatTmsTest, TheOperatorsStopEndsAPhaseWithTheHeatersOff) {
    law_.hotC = 27.0;  // never warmer: the phase would run its whole duration
    ApplyLaw();
    UseCfg(Cfg({{"HEATING_TOTAL_DURATION", "60000"}}));
    static int32_t stopFlag = 0;
    stopFlag = 0;
    handle_->SetStopFlag(&stopFlag);
    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        __atomic_store_n(&stopFlag, 0x9876, __ATOMIC_RELAXED);
    });
    const auto started = std::chrono::steady_clock::now();
    const uint32_t result = Run();
    stopper.join();
    handle_->SetStopFlag(nullptr);
    EXPECT_EQ(result, 1u);
    EXPECT_NE(code_, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_GT(Sent("QUOR_MMRf_HeaterControl_r"), 1u) << "switched on, then off";
    ExpectHeatersOff();
}

// The crystal check heats, lets the phone cool and projects the last cooling point back to
// the first heating one: it passes on the truth, and a crystal that runs 0.1 ppm higher on
// its way down fails "Frequency different".
TEST_F(MultiRatTmsTest, CrystalCheckJudgesTheHysteresis) {
    UseCfg(Cfg({{"CRYSTAL_CHECK", "1"}}));
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_NEAR(fitted_[0], law_.c0Ppm, 1e-4);
    ExpectHeatersOff();

    TearDown();
    SetUp();
    UseCfg(Cfg({{"CRYSTAL_CHECK", "1"}}));
    law_.hysteresisPpm = 0.1;
    ApplyLaw();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4000);
    EXPECT_EQ(detail_.rfind("Frequency different", 0), 0u) << detail_;
    ExpectHeatersOff();
}

// The phone's failures: a heater that never warms it, a temperature that leaves the window, a
// fit result outside the limits; the heaters are off afterwards.
TEST_F(MultiRatTmsTest, FailuresEndWithTheHeatersOff) {
    struct Case {
        const char* name;
        double hotC;
        std::map<std::string, std::string> keys;
        int32_t code;
        const char* detail;
    };
    const Case cases[] = {
        {"heater never warms",
         27.0,
         {{"HEATING_TOTAL_DURATION", "600"}},
         4000,
         "Expected to collected 2 FT points but only collected 1 points !!"},
        {"WCDMA heater never warms",
         27.0,
         {{"HEATING_TOTAL_DURATION", "600"},
          {"PMIC_HEATER_ON", "N"},
          {"PA_HEATER_ON", "Y"},
          {"TX_PA_TX_TYPE", "3"},
          {"TX_PA_Band", "1"}},
         4000,
         "Expected to collected 2 FT points but only collected 1 points !!"},
        {"leaves the window",
         45.0,
         {{"MAX_TMS_TEMP_LIMIT", "29"}},
         3000,
         "QUORCalibrationLibrary::CMultiRatTmsClass::RaiseTemp"},
        {"unit-test result", 45.0, {{"CO-TMS Unit test", "1"}}, 4000, "C1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        law_.hotC = c.hotC;
        ApplyLaw();
        UseCfg(Cfg(c.keys));
        const int writes = quorsim::co_clock::CoTmsDataWrites(Id());
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, c.code);
        EXPECT_EQ(detail_, c.detail);
        ExpectHeatersOff();
        EXPECT_EQ(quorsim::co_clock::CoTmsDataWrites(Id()), writes) << "nothing written";
    }
}

// A co-clock the instrument reads as no number, an infinity or beyond any crystal, on the LTE
// tone and on the NR multi-mode tone, fails 5011 naming the fetch before a point is kept
// (before: the points took it and the fit failed with its own code); the heaters end off and
// no coefficient reaches the phone.
TEST_F(MultiRatTmsTest, AbsurdFrequencyErrorsFailNamingTheFetchAndWriteNothing) {
    for (const uint32_t rat : {0u, 1u}) {
        for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
            SCOPED_TRACE(std::to_string(rat) + " " + std::to_string(absurd.value));
            TearDown();
            SetUp();
            law_.c0Ppm = absurd.value;
            ApplyLaw();
            Phone().mmrf.items[kMmrfItemMmAfc] = rat == 1 ? Capable(1) : 0;
            const int writes = quorsim::co_clock::CoTmsDataWrites(Id());
            EXPECT_EQ(Run(rat), 1u);
            EXPECT_EQ(code_, 5011);
            const std::string call =
                rat == 1 ? "VANTIX_EN_AFC_FetchResult_r" : "VANTIX_LTE_AFC_FetchResult_r";
            EXPECT_EQ(detail_.rfind("Call:" + call + ", Reading:", 0), 0u) << detail_;
            ExpectHeatersOff();
            EXPECT_EQ(quorsim::co_clock::CoTmsDataWrites(Id()), writes) << "nothing written";
        }
    }
}

// A coefficient the phone's fixed point cannot hold (|C0| of 8 ppm, |C1| of 2 ppm per degree)
// is refused with 4000 under its own name and nothing reaches the phone; the limits are wide
// enough that only the fixed point refuses.
TEST_F(MultiRatTmsTest, ACoefficientTheFixedPointCannotHoldIsNamed) {
    const struct {
        uint32_t version;
        double c0;
        double c1;
        const char* named;
    } cases[] = {
        {4, 9.0, -0.25, "C0"},
        {4, 0.8, -2.5, "C1"},
        {4, -9.0, -0.25, "C0"},
        {4, 0.8, 2.5, "C1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + c.named);
        TearDown();
        SetUp();
        law_.c0Ppm = c.c0;
        law_.c1PpmPerC = c.c1;
        ApplyLaw();
        UseCoTmsData(c.version);
        UseCfg(Cfg({{"MIN_C0_LIMIT", "-20"},
                    {"MAX_C0_LIMIT", "20"},
                    {"MIN_C1_LIMIT", "-5"},
                    {"MAX_C1_LIMIT", "5"}}));
        const int writes = quorsim::co_clock::CoTmsDataWrites(Id());
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 4000);
        EXPECT_EQ(detail_, c.named) << fitted_[0] << " " << fitted_[1];
        EXPECT_EQ(quorsim::co_clock::CoTmsDataWrites(Id()), writes) << "nothing written";
    }
}

// Configuration the item refuses before it heats: an NR band text without "n", more than 12
// points, a TMS mode other than 0 or 1.
TEST_F(MultiRatTmsTest, RefusedConfigurationHeatsNothing) {
    struct Case {
        const char* name;
        uint32_t rat;
        std::map<std::string, std::string> keys;
        const char* nrBand;
        int32_t code;
    };
    const Case cases[] = {
        {"NR band x5", 1, {}, "x5", 1002},
        {"13 points", 0, {{"HEATING_FREQ_TEMP_POINT", "13"}}, "n1", 1002},
        {"TMS mode 2", 0, {{"TMS_MODE", "2"}}, "n1", 1002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Phone().mmrf.items[kMmrfItemMmAfc] = c.rat == 1 ? Capable(1) : 0;
        UseCfg(Cfg(c.keys, c.nrBand));
        const int writes = quorsim::co_clock::CoTmsDataWrites(Id());
        EXPECT_EQ(Run(c.rat), 1u);
        EXPECT_EQ(code_, c.code) << detail_;
        EXPECT_EQ(Sent("QUOR_MMRf_HeaterControl_r"), 0u);
        EXPECT_EQ(quorsim::co_clock::CoTmsDataWrites(Id()), writes);
    }
}

// The LTE AFC band's number follows the first four characters of its text, whatever they are:
// each of these names band 5, which the phone lists, and the item calibrates on it; a text
// without a number there is refused before anything heats.
TEST_F(MultiRatTmsTest, TheLteBandNumberFollowsTheFirstFourCharacters) {
    struct Case {
        const char* text;
        uint32_t result;
    };
    for (const Case& c : {Case{"band5", 0}, Case{"Band5", 0}, Case{"LTEB5", 0}, Case{"BAND 5", 1},
                          Case{"BAND", 1}}) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        std::string cfg = Cfg({}, "n1");
        const std::string band = "LTE_AFC_BAND=BAND5\n";
        ASSERT_NE(cfg.find(band), std::string::npos);
        cfg.replace(cfg.find(band), band.size(), std::string("LTE_AFC_BAND=") + c.text + "\n");
        UseCfg(cfg);
        EXPECT_EQ(Run(0), c.result) << code_ << " " << detail_;
        if (c.result != 0) {
            EXPECT_EQ(code_, 1002);
            EXPECT_EQ(
                detail_,
                std::string("Section:[LTE AFC table], Keyword:LTE_AFC_BAND, value:") + c.text);
            EXPECT_EQ(Sent("QUOR_MMRf_HeaterControl_r"), 0u);
        }
    }
}

// The Rx trigger: the instrument's CW tone, the phone's own reading of temperature and offset;
// a confirm without a temperature falls back to the AUXADC reading. Both fit the truth.
TEST_F(MultiRatTmsTest, RxTriggerFitsTheTruthFromThePhonesReadings) {
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "AUXADC only" : "degrees");
        TearDown();
        SetUp();
        Phone().mmrf.items[kMmrfItemRxCoTms] = 0x1 | 0x4;
        quorsim::co_clock::SetRxTemperatureMissing(Id(), missing);
        UseCfg(Cfg({{"Tms_Rx_Trigger_Mode", "1"}}));
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        // The offset is a whole number of Hz at 881.5 MHz; the AUXADC a 16-bit ratio.
        const double tolerance = missing ? 5e-3 : 2e-3;
        EXPECT_NEAR(fitted_[0], law_.c0Ppm, tolerance);
        EXPECT_NEAR(fitted_[1], law_.c1PpmPerC, tolerance);
        EXPECT_FALSE(quorsim::instrument::Generator(Id()).on) << "the CW tone is off";
        ExpectHeatersOff();
    }
    // Without the capability the Rx trigger is refused.
    TearDown();
    SetUp();
    UseCfg(Cfg({{"Tms_Rx_Trigger_Mode", "1"}}));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4004);
}

// Every phone command and instrument call of a good run, failed on its own at its own
// occurrence, fails the run, and the heaters end off: with the PMIC heater and with the WCDMA
// PA heater.
TEST_F(MultiRatTmsTest, EachFailedCallFailsTheRun) {
    const std::map<std::string, std::string> heaters[] = {
        {},
        {{"PMIC_HEATER_ON", "N"},
         {"PA_HEATER_ON", "Y"},
         {"TX_PA_TX_TYPE", "3"},
         {"TX_PA_Band", "1"}},
    };
    size_t coTmsCommands = 0;
    for (const auto& heater : heaters) {
        SCOPED_TRACE(heater.empty() ? "PMIC heater" : "WCDMA PA heater");
        TearDown();
        SetUp();
        UseCfg(Cfg(heater));
        quorsim::journal::Clear();
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        // The stop after a tone and the WCDMA heater's leaving of the UBIN mode are cleanup,
        // logged when they fail; the port handle's carkit lookups are queries whose refusal is
        // an answer.
        const auto calls = testing_support::JournalCalls(
            Id(), {"QUOR_ERf_StopTestMode_r", "QUOR_3Grf_UbinModeSetup_r",
                   "VANTIX_Common_IsCarkitMode_r", "VANTIX_LTE_GetRfCarkit_r"});
        ASSERT_GT(calls.size(), 10u);
        const auto made = [&](const std::string& function) {
            size_t count = 0;
            for (const testing_support::JournalCall& call : calls) {
                count += call.function == function ? 1 : 0;
            }
            return count;
        };
        if (heater.empty()) {
            EXPECT_GT(made("QUOR_MMRf_HeaterControl_r"), 1u);
        } else {
            EXPECT_GT(made("QUOR_3Grf_TxDpchV7_r"), 0u);
            EXPECT_GT(made("QUOR_3Grf_TestStop_r"), 0u);
        }
        testing_support::EachCallFails sweep;
        sweep.handle = Id();
        sweep.reset = [&] {
            TearDown();
            SetUp();
            UseCfg(Cfg(heater));
        };
        sweep.expectFailed = [&](const testing_support::JournalCall& call) {
            EXPECT_EQ(Run(), 1u);
            EXPECT_NE(code_, 0);
            if (call.function.find("CoTmsData") != std::string::npos) {
                // The coefficient commands are named as the platform's API table holds them.
                EXPECT_EQ(code_, 4001);
                EXPECT_EQ(detail_, "Command:g_quorApi->API_" + call.function + ", ReturnCode:1");
                ++coTmsCommands;
            }
            if (call.function != "QUOR_MMRf_HeaterControl_r") {
                ExpectHeatersOff();
            }
        };
        testing_support::ExpectEachCallFails(calls, sweep);
    }
    EXPECT_GT(coTmsCommands, 0u);
}

// The WCDMA PA heater of generation 5: the V7 DPCH at the centre of the band's uplink UARFCNs
// with the power in whole dBm and the target AFC DAC, after the phone's fixed gain and CAP ID;
// the WCDMA test stops before every point. A confirm status of 0 fails the run although the
// command answered 0; a band the phone lacks, 0 or above 32 is 4004 before any transmission.
TEST_F(MultiRatTmsTest, TheWcdmaPaHeaterAndItsBandCheck) {
    const std::map<std::string, std::string> wcdma = {{"PMIC_HEATER_ON", "N"},
                                                      {"PA_HEATER_ON", "Y"},
                                                      {"TX_PA_TX_TYPE", "3"},
                                                      {"TX_PA_Band", "1"},
                                                      {"TX_PA_POWER(dBm)", "22.7"}};
    UseCfg(Cfg(wcdma));
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<std::string> dpch = FieldsOf("QUOR_3Grf_TxDpchV7_r");
    ASSERT_EQ(dpch.size(), 2u) << "one transmission before each point";
    // Band 1 uplink UARFCNs 9612 to 9888; the phone's AFC DAC as the handle holds it.
    EXPECT_NE(dpch[0].find("band=1 uarfcn=9750 power=22 afcDac=" +
                           std::to_string(static_cast<int>(Phone().afcDac))),
              std::string::npos)
        << dpch[0];
    EXPECT_EQ(Sent("QUOR_3Grf_TxDpchFixGain_r"), 1u);
    EXPECT_EQ(Sent("QUOR_3Grf_SetCapId_r"), 1u);
    EXPECT_EQ(Sent("QUOR_3Grf_TestStop_r"), 2u);
    EXPECT_EQ(Sent("QUOR_MMRf_HeaterControl_r"), 0u);
    ExpectHeatersOff();

    // A DPCH the phone answers without confirming: the run fails on the V7 command with its
    // status in the line.
    TearDown();
    SetUp();
    UseCfg(Cfg(wcdma));
    quorsim::WcdmaNsftFaults faults;
    faults.dpchNotConfirmed = true;
    quorsim::wcdma_nsft::SetFaults(Id(), faults);
    {
        testing_support::CapturedLog log;
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 4001);
        EXPECT_NE(detail_.find("QUOR_3Grf_TxDpchV7_r"), std::string::npos) << detail_;
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "g_quorApi->API_QUOR_3Grf_TxDpchV7_r (0) "), 1u);
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, ", Status Code = 0.(Success status code = 1)"), 1u);
        ExpectHeatersOff();
    }
    quorsim::wcdma_nsft::SetFaults(Id(), quorsim::WcdmaNsftFaults{});

    for (const char* band : {"2", "0", "33"}) {
        SCOPED_TRACE(band);
        TearDown();
        SetUp();
        std::map<std::string, std::string> keys = wcdma;
        keys["TX_PA_Band"] = band;
        UseCfg(Cfg(keys));
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 4004);
        EXPECT_EQ(detail_, std::string("Tx Band: ") + band);
        EXPECT_EQ(Sent("QUOR_3Grf_TxDpchV7_r"), 0u);
    }
}

// A PA heater transmission or stop the phone refuses: the line a log parser reads, the
// error and its detail, for each RAT's heater; the heaters are off afterwards. A stop's
// detail is the command's name alone.
TEST_F(MultiRatTmsTest, ARefusedHeaterTransmissionOrStopFailsWithItsOwnLineAndDetail) {
    struct Case {
        const char* txType;
        const char* band;
        uint32_t rat;
        const char* refused;
        // The refused call's nth use after the first heater transmission; 0: its first use.
        bool afterTransmission;
        int level;
        const char* line;
        const char* detail;
        // A further plain line, where there is one.
        const char* hint = nullptr;
    };
    const Case cases[] = {
        {"4", "5", 0, "QUOR_ERf_TxPusch_V5_r", false, LOG_LEVEL_ERROR, "QUOR_ERf_TxPusch (1) ",
         "Command:g_quorApi->API_QUOR_ERf_TxPusch_V5_r, ReturnCode:1",
         "Status Code = 0, please upgrade target sw version!"},
        {"2", "1", 0, "QUOR_Rf_MultiSlot_TX_Ex1_r", false, LOG_LEVEL_ERROR,
         "g_quorApi->API_QUOR_Rf_MultiSlot_TX_Ex1_r (1) ",
         "Command:g_quorApi->API_QUOR_Rf_MultiSlot_TX_Ex1_r, ReturnCode:1"},
        {"2", "3", 0, "QUOR_Rf_Stop_Ex_r", true, LOG_LEVEL_FATAL,
         "RF Stop failed: (Possibly non-recoverable error occurred)",
         "g_quorApi->API_QUOR_Rf_Stop_Ex_r"},
        {"3", "1", 0, "QUOR_3Grf_TxDpchV7_r", false, LOG_LEVEL_ERROR,
         "g_quorApi->API_QUOR_3Grf_TxDpchV7_r (1) ", nullptr},
        {"3", "1", 0, "QUOR_3Grf_TestStop_r", true, LOG_LEVEL_FATAL,
         "RF Stop failed: (Possibly non-recoverable error occurred)",
         "g_quorApi->API_QUOR_3Grf_TestStop_r"},
        {"4", "5", 0, "QUOR_ERf_StopTestMode_r", true, LOG_LEVEL_FATAL,
         "RF Stop failed: (Possibly non-recoverable error occurred)", "QUOR_ERf_StopTestMode_r"},
        {"5", "1", 1, "QUOR_NRf_TestStop_V7_r", true, LOG_LEVEL_FATAL,
         "RF Stop failed: (Possibly non-recoverable error occurred)", "QUOR_NRf_TestStop_V7_r"},
    };
    const std::set<std::string> transmissions = {
        "QUOR_Rf_MultiSlot_TX_Ex1_r", "QUOR_3Grf_TxDpchV7_r",  "QUOR_3Grf_TxDpch_r",
        "QUOR_ERf_TxPusch_V5_r",      "QUOR_ERf_TxPusch_V2_r", "QUOR_NRf_TxPusch_V7_r",
        "QUOR_NRf_TxPusch_V8"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("Tx type ") + c.txType + ", " + c.refused);
        const std::map<std::string, std::string> keys = {{"PMIC_HEATER_ON", "N"},
                                                         {"PA_HEATER_ON", "Y"},
                                                         {"TX_PA_TX_TYPE", c.txType},
                                                         {"TX_PA_Band", c.band}};
        const auto setUp = [&] {
            TearDown();
            SetUp();
            UseCfg(Cfg(keys));
            // The NR item's tone is the multi-mode single tone.
            Phone().mmrf.items[kMmrfItemMmAfc] = c.rat == 1 ? Capable(1) : 0;
        };
        setUp();
        quorsim::journal::Clear();
        ASSERT_EQ(Run(c.rat), 0u) << code_ << " " << detail_;
        // Which use of the refused call is the heater's own.
        unsigned int nth = 0;
        unsigned int uses = 0;
        bool transmitted = false;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            transmitted = transmitted || transmissions.count(entry.function) != 0;
            if (entry.function == c.refused) {
                ++uses;
                if (nth == 0 && (transmitted || !c.afterTransmission)) {
                    nth = uses;
                }
            }
        }
        ASSERT_NE(nth, 0u) << "the heater never used " << c.refused;

        setUp();
        quorsim::FailureSpec spec;
        spec.function = c.refused;
        spec.handle = Id();
        spec.nthCall = nth;
        quorsim::failures::Inject(spec);
        testing_support::CapturedLog log;
        EXPECT_EQ(Run(c.rat), 1u);
        EXPECT_EQ(quorsim::failures::Pending(), 0u);
        EXPECT_EQ(code_, 4001);
        if (c.detail != nullptr) {
            EXPECT_EQ(detail_, c.detail);
        } else {
            EXPECT_NE(detail_.find(c.refused), std::string::npos) << detail_;
        }
        EXPECT_EQ(log.Count(c.level, c.line), 1u) << c.line;
        if (c.hint != nullptr) {
            EXPECT_EQ(log.Count(LOG_LEVEL_PLAIN, c.hint), 1u) << c.hint;
        }
        ExpectHeatersOff();
    }
}

// The GSM PA heater: each band 1 to 4 bursts on its own configured channel, slots 0 to 3,
// at power control level 5 in the two low bands and 0 in the two high ones, with the training
// sequence of the GSM settings and the handle's AFC DAC; the burst heats only while the item
// waits and is stopped before every point.
TEST_F(MultiRatTmsTest, TheGsmPaHeaterBurstsOnItsBandsChannelAtItsTopLevel) {
    const char* arfcns[4] = {"190", "62", "698", "661"};
    const int levels[4] = {5, 5, 0, 0};
    for (int band = 1; band <= 4; ++band) {
        SCOPED_TRACE(band);
        TearDown();
        SetUp();
        UseCfg(Cfg({{"PMIC_HEATER_ON", "N"},
                    {"PA_HEATER_ON", "Y"},
                    {"TX_PA_TX_TYPE", "2"},
                    {"TX_PA_Band", std::to_string(band)},
                    {"arfcn_C0_GSM850", arfcns[0]},
                    {"arfcn_C0_GSM", arfcns[1]},
                    {"arfcn_C0_DCS", arfcns[2]},
                    {"arfcn_C0_PCS", arfcns[3]}}) +
               "[TX PCL table]\nTSC=3\n");
        quorsim::journal::Clear();
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        const std::vector<std::string> bursts = FieldsOf("QUOR_Rf_MultiSlot_TX_Ex1_r");
        ASSERT_EQ(bursts.size(), 2u) << "one burst before each point";
        const std::string expected = std::string("arfcn=") + arfcns[band - 1] +
                                     " tsc=3 slots=15 pcl=" + std::to_string(levels[band - 1]) +
                                     " afcDac=" + std::to_string(static_cast<int>(Phone().afcDac));
        for (const std::string& burst : bursts) {
            EXPECT_NE(burst.find(expected), std::string::npos) << burst;
        }
        EXPECT_EQ(Sent("QUOR_Rf_Stop_Ex_r"), 2u);
        ExpectHeatersOff();
    }
}

// The heating phase's initial time buffer is one wait without a sample and does not count
// against the phase's duration: two periods of 100 ms after a 5,000 ms buffer still read the
// temperature twice.
TEST_F(MultiRatTmsTest, TheInitialBufferIsAWaitWithoutASampleOutsideTheDuration) {
    UseCfg(Cfg({{"HEATING_RAISE_TIME_BUFFER", "5000"},
                {"HEATING_TOTAL_DURATION", "200"},
                {"MAX_TMS_TEMP_LIMIT", "125"}}));
    quorsim::journal::Clear();
    Run();
    EXPECT_EQ(Sent("QUOR_MMRf_QueryCoTmsDegree_r"), 2u) << code_ << " " << detail_;
    ExpectHeatersOff();
}

// The PA heater's switch is any text holding an upper-case Y: "y" and "yes" leave the heater
// off (no burst, the user's choice logged), "Yes" and "xY" switch it on.
TEST_F(MultiRatTmsTest, ThePaHeaterSwitchIsATextHoldingAnUpperCaseY) {
    const struct {
        const char* text;
        size_t bursts;
    } cases[] = {{"y", 0}, {"yes", 0}, {"Yes", 2}, {"xY", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        UseCfg(Cfg({{"PMIC_HEATER_ON", "N"},
                    {"PA_HEATER_ON", c.text},
                    {"TX_PA_TX_TYPE", "2"},
                    {"TX_PA_Band", "1"}}));
        quorsim::journal::Clear();
        testing_support::CapturedLog log;
        Run();
        EXPECT_EQ(FieldsOf("QUOR_Rf_MultiSlot_TX_Ex1_r").size(), c.bursts);
        size_t declined = 0;
        for (const std::string& line : log.TextsOf(id_)) {
            declined += line == "User don't use PA.";
        }
        EXPECT_EQ(declined, c.bursts == 0 ? 1u : 0u);
        ExpectHeatersOff();
    }
}

// A refused measurement command (the temperature query, the tone, the Rx trigger's query)
// logs and details the command the way the platform's API table names it; the heaters end off.
TEST_F(MultiRatTmsTest, ARefusedMeasurementNamesTheCommandOfThePlatformsApiTable) {
    struct Case {
        const char* command;
        uint32_t rat;
        bool auxAdc;
        bool rxTrigger;
    };
    const Case cases[] = {
        {"QUOR_ERf_QueryTempAuxAdc_r", 0, true, false},
        {"QUOR_ERf_AfcSingleToneTx_r", 0, false, false},
        {"QUOR_MMRf_AfcSingleToneTx_r", 1, false, false},
        {"QUOR_MMRf_Query_RxCotms_FoeAndDegreeC_r", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        TearDown();
        SetUp();
        Phone().mmrf.items[kMmrfItemMmAfc] = c.rat == 1 ? Capable(1) : 0;
        if (c.auxAdc) {
            Phone().mmrf.items[kMmrfItemTmsDegree] = 0;
        }
        std::map<std::string, std::string> keys;
        if (c.rxTrigger) {
            Phone().mmrf.items[kMmrfItemRxCoTms] = 0x1 | 0x4;
            keys["Tms_Rx_Trigger_Mode"] = "1";
        }
        UseCfg(Cfg(keys));
        quorsim::FailureSpec spec;
        spec.function = c.command;
        spec.handle = Id();
        spec.nthCall = 2;
        quorsim::failures::Inject(spec);
        testing_support::CapturedLog log;
        EXPECT_EQ(Run(c.rat), 1u);
        EXPECT_EQ(quorsim::failures::Pending(), 0u) << "the command was used twice";
        const std::string name = std::string("g_quorApi->API_") + c.command;
        EXPECT_EQ(code_, 4001);
        EXPECT_EQ(detail_, "Command:" + name + ", ReturnCode:1");
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, name + ": (1)"), 1u);
        ExpectHeatersOff();
    }
}

// A PA heater whose modem generation has no request form for its RAT: the line logged and
// the error's detail, word for word as a log parser reads them; the GSM line and its detail
// spell the RAT differently.
TEST(CoTmsPaHeaterTextsTest, AMissingRequestFormNamesTheRatItsBandPowerAndGeneration) {
    struct Case {
        uint8_t txType;
        uint16_t band;
        double power;
        uint8_t generation;
        const char* line;
        const char* detail;
    };
    const Case cases[] = {
        {2, 3, 30.0, 8, "Set GSM PA heater fail!! (band: 3, txPower: 30, txType: 2, Gen: 8",
         "Set Gsm PA heater fail!! (band: 3, txPower: 30, txType: 2, Gen: 8"},
        {3, 1, 24.0, 1, "Set WCDMA PA heater fail!! (band: 1, txPower: 24, txType: 3, Gen: 1",
         "Set WCDMA PA heater fail!! (band: 1, txPower: 24, txType: 3, Gen: 1"},
        {4, 41, -5.0, 0, "Set Lte PA heater fail!! (band: 41, txPower: -5, txType: 4, Gen: 0",
         "Set Lte PA heater fail!! (band: 41, txPower: -5, txType: 4, Gen: 0"},
        {5, 78, 23.0, 4, "Set Nr PA heater fail!! (band: 78, txPower: 23, txType: 5, Gen: 4",
         "Set Nr PA heater fail!! (band: 78, txPower: 23, txType: 5, Gen: 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const PaHeaterFailureTexts texts =
            PaHeaterFormMissingTexts(c.txType, c.band, c.power, c.generation);
        EXPECT_EQ(texts.line, c.line);
        EXPECT_EQ(texts.detail, c.detail);
    }
}

// The phase's points: heating keeps rising samples a step apart from index 0, cooling falling
// ones from the end; the thermistor reading refuses what is no temperature.
TEST(CoTmsPointsTest, PhasesKeepTheirPointsInRisingOrder) {
    CoTmsPhasePoints heating(false, 2, 0.8);
    for (const double t : {30.0, 30.5, 30.9}) {
        if (heating.Accepts(t)) {
            heating.Keep(t, 0.0f, static_cast<float>(t));
        }
    }
    ASSERT_TRUE(heating.Complete());
    EXPECT_FLOAT_EQ(heating.Temperatures()[0], 30.0f);
    EXPECT_FLOAT_EQ(heating.Temperatures()[1], 30.9f);

    CoTmsPhasePoints cooling(true, 3, 0.2);
    for (const double t : {45.0, 44.9, 44.7, 44.4}) {
        if (cooling.Accepts(t)) {
            cooling.Keep(t, static_cast<float>(t / 100.0), static_cast<float>(-t));
        }
    }
    ASSERT_TRUE(cooling.Complete());
    const float expected[3] = {44.4f, 44.7f, 45.0f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(cooling.Temperatures()[i], expected[i]);
        EXPECT_FLOAT_EQ(cooling.Ratios()[i], expected[i] / 100.0f);
        EXPECT_FLOAT_EQ(cooling.FrequencyErrors()[i], -expected[i]);
    }
    EXPECT_EQ(cooling.FirstMeasuredIndex(), 2u);
    EXPECT_EQ(cooling.LastMeasuredIndex(), 0u);

    // A sample exactly one step past the last kept point is kept, either way.
    CoTmsPhasePoints exactRise(false, 2, 0.5);
    ASSERT_TRUE(exactRise.Keep(30.0, 0.0f, 0.0f));
    EXPECT_FALSE(exactRise.Accepts(30.25));
    EXPECT_TRUE(exactRise.Accepts(30.5));
    CoTmsPhasePoints exactDrop(true, 2, 0.25);
    ASSERT_TRUE(exactDrop.Keep(45.0, 0.0f, 0.0f));
    EXPECT_FALSE(exactDrop.Accepts(44.875));
    EXPECT_TRUE(exactDrop.Accepts(44.75));

    const auto at25 = ConvertAuxAdcToDegree(32768);
    ASSERT_TRUE(at25.has_value());
    EXPECT_NEAR(at25->temperatureC, 25.0, 1e-9);
    EXPECT_FALSE(ConvertAuxAdcToDegree(0).has_value());
    EXPECT_FALSE(ConvertAuxAdcToDegree(65536).has_value());
    EXPECT_FALSE(ConvertAuxAdcToDegree(70000).has_value());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
