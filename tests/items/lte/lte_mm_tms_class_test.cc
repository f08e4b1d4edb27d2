// The LTE co-TMS item on the bench. The phone's crystal follows the co-clock law of its truth
// record, ppm(T) = C0 + C1 (T - T0) + C2 (T - T0)^2 + C3 (T - T0)^3; its temperature the
// bench's thermal model: from the 25-degree chamber towards 45 degrees with a time constant
// of 20 s while a heater runs, back to the chamber otherwise, on the bench clock that the
// item's pauses move on (the test skips the real waits). T0 is in the phone's capability, C2
// and C3 in its co-TMS data. Expected coefficients come from the truth record and the
// configuration only.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/base/wcdma/wcdma_capability_interface.h"
#include "items/lte/lte_mm_tms_class.h"
#include "lte_item_test_support.h"
#include "portable/platform_time.h"
#include "quorsim/co_clock.h"
#include "quorsim/wcdma_tx.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::Capable;

constexpr size_t kMmrfItemCoTmsData = 24;  // bit 0: co-TMS data
constexpr size_t kMmrfItemCoTmsCal = 25;   // bits 2-9 version, bits 10-25 T0 x 1024
constexpr size_t kMmrfItemTmsDegree = 58;  // bit 0 valid, bit 1 degrees readable
constexpr uint16_t kAfcBand = 5;
constexpr uint16_t kHeaterBand = 7;
constexpr uint16_t kNrBand = 1;
constexpr double kUplinkMHz = 836.5;  // LTE_AFC_UL_FREQUENCY below
constexpr double kCableDb = 4.5;

void SkipPause(uint32_t milliseconds) {
    quorsim::co_clock::AdvanceClock(milliseconds);
}

// The operator presses stop during the first pause.
int32_t g_stopFlag = 0;
void StopDuringPause(uint32_t milliseconds) {
    quorsim::co_clock::AdvanceClock(milliseconds);
    g_stopFlag = 0x9876;
}

class LteMmTmsTest : public lte_testing::LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        previousPause_ = SetPauseHandler(&SkipPause);
        UseCormPhone();
        Phone().lteTables.bands = {MmrfBandRecord{kAfcBand, 0, 0},
                                   MmrfBandRecord{kHeaterBand, 0, 0}};
        Phone().lteTables.txRoutes = {MmrfTxRouteRecord{kAfcBand, 12, 0, 0, {}},
                                      MmrfTxRouteRecord{kHeaterBand, 17, 0, 0, {}}};
        Phone().nrTables.bands = {MmrfBandRecord{kNrBand, 0, 0}};
        Phone().nrTables.txRoutes = {MmrfTxRouteRecord{kNrBand, 30, 0, 0, {}}};
        Phone().mmrf.items[kMmrfItemRatmapSupportWm] = Capable(0x30 | 0x40);
        Phone().mmrf.items[kMmrfItemTmsDegree] = 0x3;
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
        truth.thermal.chamberC = 25.0;
        truth.thermal.selfHeatingC = 0.0;
        quorsim::truth::Set(Id(), truth);
        law_ = quorsim::CoClockTruth{};
        law_.enabled = true;
        law_.c0Ppm = 1.2;
        law_.c1PpmPerC = -0.25;
        law_.c2PpmPerC2 = 0.0004;
        law_.c3PpmPerC3 = 0.0000985;
        law_.t0C = 30.5;
        law_.hotC = 45.0;
        law_.tauS = 20.0;
        version_ = 4;
        ApplyLaw();
        UseCfg(Cfg({}));
    }
    void TearDown() override {
        SetPauseHandler(previousPause_);
        LteItemTest::TearDown();
    }

    void ApplyLaw() {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.coClock = law_;
        quorsim::truth::Set(Id(), truth);
        UseCoTmsData(version_);
    }
    void SetChamber(double celsius) {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.chamberC = celsius;
        quorsim::truth::Set(Id(), truth);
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
    // The AFC band reaches instrument port 3 through a lossy cable that the library's tables
    // compensate.
    void UseCables() {
        quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, kAfcBand, RF_PORT_TYPE_TX, 0);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, kAfcBand, 0, RF_PORT_TYPE_TX, 3);
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kAfcBand, 0,
                                    quorsim::ports::kEveryCarkit,
                                    {{0, kCableDb}, {600000, kCableDb}});
        quorsim::rf::SetTrueLoss(Id(), 3, 0, {{0, kCableDb}, {600000, kCableDb}});
    }
    // The run's CFG: the defaults below with the given keys of "GPS COClock calibration"
    // replaced, added or (value "-") left out.
    static std::string Cfg(const std::map<std::string, std::string>& keys) {
        std::map<std::string, std::string> all = {
            {"TMS_MODE", "0"},
            {"PA_HEATER_ON", "Y"},
            {"TX_PA_TX_TYPE", "4"},
            {"TX_PA_Band", "7"},
            // The cooling cycle ends about 0.6 degree above the first heating point.
            {"MAX_START_END_TEMP_DIFF", "1"},
        };
        for (const auto& [key, value] : keys) {
            all[key] = value;
        }
        std::string text =
            "[LTE AFC table]\nLTE_AFC_BAND=BAND5\nLTE_AFC_UL_FREQUENCY=8365\n"
            "LTE_AFC_P_UL=10\n[GPS COClock calibration]\n";
        for (const auto& [key, value] : all) {
            if (value != "-") {
                text += key + "=" + value + "\n";
            }
        }
        return text;
    }

    uint32_t Run() {
        CLteMmTmsClass item(Handle(), id_);
        const uint32_t result = item.RunCalibration(false);
        code_ = item.ErrorStatus().GetCode();
        detail_ = item.ErrorStatus().GetDetail();
        fitted_[0] = item.FinalC0();
        fitted_[1] = item.FinalC1();
        heat_[0] = item.HeatC0();
        heat_[1] = item.HeatC1();
        cool_[0] = item.CoolC0();
        cool_[1] = item.CoolC1();
        if (item.LastCycle() != nullptr) {
            lastTemperatures_.assign(item.LastCycle()->Temperatures().begin(),
                                     item.LastCycle()->Temperatures().end());
        }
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
    void ExpectHeatersOff() {
        EXPECT_EQ(quorsim::co_clock::PmicHeaterLevel(Id()), 0);
        EXPECT_FALSE(quorsim::co_clock::HeatingTransmission(Id()));
    }

    PauseHandler previousPause_ = nullptr;
    quorsim::CoClockTruth law_;
    uint32_t version_ = 4;
    int32_t code_ = 0;
    std::string detail_;
    float fitted_[2] = {0.0f, 0.0f};
    float heat_[2] = {0.0f, 0.0f};
    float cool_[2] = {0.0f, 0.0f};
    std::vector<float> lastTemperatures_;
};

// From 25 degrees towards 45 with the LTE PA heater on band 7: two heating points give the
// truth's C0 and C1, written to "GPS COClock Coefficients" and as the 32-byte V3 record
// (floats, then C0 x 2^28, C1 x 2^30, C2 and C3 x 2^31). Also with noise on the instrument,
// on the compensated lossy cable, and with the PMIC heater instead of the transmission.
TEST_F(LteMmTmsTest, HeatingFitsTheTruthsC0AndC1AndWritesTheRecord) {
    struct Case {
        const char* name;
        double noiseHz;
        std::map<std::string, std::string> keys;
    };
    const Case cases[] = {
        {"LTE PA heater, lossy compensated cable", 0.0, {}},
        {"LTE PA heater, noisy", 0.2, {}},
        {"PMIC heater", 0.0, {{"PA_HEATER_ON", "N"}, {"PMIC_HEATER_ON", "Y"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UseCfg(Cfg(c.keys));
        quorsim::NoiseSigma noise;
        noise.frequencyHz = c.noiseHz;
        quorsim::rf::SetNoise(noise);
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        const std::vector<double> reported = quorsim::co_clock::ReportedTemperaturesC(Id());
        ASSERT_EQ(reported.size(), 2u);
        EXPECT_GT(reported[0], 25.0) << "measured after the first monitor period";
        EXPECT_GE(reported[1] - reported[0], 0.8);
        EXPECT_NEAR(fitted_[0], law_.c0Ppm, 0.01);
        EXPECT_NEAR(fitted_[1], law_.c1PpmPerC, 0.005);
        const std::vector<float> floats = quorsim::co_clock::CoTmsDataFloats(Id());
        const std::vector<int32_t> fixed = quorsim::co_clock::CoTmsData(Id());
        ASSERT_EQ(floats.size(), 4u);
        EXPECT_NEAR(floats[0], law_.c0Ppm, 0.01);
        EXPECT_NEAR(floats[1], law_.c1PpmPerC, 0.005);
        EXPECT_NEAR(floats[2], law_.c2PpmPerC2, 1e-9);
        EXPECT_NEAR(floats[3], law_.c3PpmPerC3, 1e-9);
        EXPECT_EQ(fixed[0], static_cast<int32_t>(std::trunc(double{floats[0]} * 268435456.0)));
        EXPECT_EQ(fixed[1], static_cast<int32_t>(std::trunc(double{floats[1]} * 1073741824.0)));
        EXPECT_EQ(fixed[2], static_cast<int32_t>(std::trunc(law_.c2PpmPerC2 * 2147483648.0)));
        EXPECT_EQ(fixed[3], static_cast<int32_t>(std::trunc(law_.c3PpmPerC3 * 2147483648.0)));
        EXPECT_NEAR(CalibrationData().ReadFloat("GPS COClock Coefficients", "C0", 99.0), law_.c0Ppm,
                    0.01);
        EXPECT_NEAR(CalibrationData().ReadFloat("GPS COClock Coefficients", "C1", 99.0),
                    law_.c1PpmPerC, 0.005);
        ExpectHeatersOff();
        const bool pa =
            c.keys.empty() || c.keys.count("PA_HEATER_ON") == 0 || c.keys.at("PA_HEATER_ON") == "Y";
        EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V5_r") > 0, pa);
        EXPECT_EQ(Sent("QUOR_MMRf_HeaterControl_r"), pa ? 0u : 2u) << "on, then off";
    }
}

// The PA heater's LTE request of generation 5: the heater band's own uplink centre and Tx
// route, its power x 256; every transmission stopped before its point is measured.
TEST_F(LteMmTmsTest, TheLtePaHeaterTransmitsOnItsBandAndStopsBeforeEachPoint) {
    UseCfg(Cfg({{"TX_PA_POWER(dBm)", "21.5"}}));
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<std::string> pusch = FieldsOf("QUOR_ERf_TxPusch_V5_r");
    ASSERT_EQ(pusch.size(), 2u);
    // Band 7 uplink 2500 to 2570 MHz: the centre 25350 in 100 kHz; 21.5 dBm is 5504.
    EXPECT_NE(pusch[0].find("band=7 "), std::string::npos) << pusch[0];
    EXPECT_NE(pusch[0].find("ulFrequency=25350 "), std::string::npos) << pusch[0];
    EXPECT_NE(pusch[0].find("power=5504 "), std::string::npos) << pusch[0];
    EXPECT_NE(pusch[0].find("route=17"), std::string::npos) << pusch[0];
    // Every transmission is followed by a stop before the next temperature reading.
    int on = 0;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "QUOR_ERf_TxPusch_V5_r") {
            ++on;
        } else if (entry.function == "QUOR_ERf_StopTestMode_r") {
            on = 0;
        } else if (entry.function == "QUOR_MMRf_QueryCoTmsDegree_r" ||
                   entry.function == "QUOR_ERf_AfcSingleToneTx_r") {
            EXPECT_EQ(on, 0) << entry.function << " while the heater transmits";
        }
    }
}

// The crystal check: heating, then cooling; the cooling points are kept coolest first, the
// hysteresis check passes on the truth, and a crystal that runs 0.1 ppm higher on its way
// down fails "Frequency different".
TEST_F(LteMmTmsTest, CrystalCheckKeepsCoolingPointsCoolestFirstAndJudgesTheHysteresis) {
    UseCfg(Cfg({{"CRYSTAL_CHECK", "1"}}));
    testing_support::CapturedLog log;
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    // Both cycles' coefficients are judged against the limits, C0 then C1.
    std::vector<std::string> judged;
    for (const auto& line : log.Lines()) {
        for (const char* name : {"C0: [heat ", "C1: [heat "}) {
            if (line.text.find(name) != std::string::npos &&
                line.text.find("] (Are in range, Min: ") != std::string::npos) {
                judged.push_back(name);
            }
        }
    }
    EXPECT_EQ(judged, (std::vector<std::string>{"C0: [heat ", "C1: [heat "}));
    // Each fit lists its points in measurement order: rising, then falling; a phone that
    // reports degrees leaves every voltage ratio 0.
    std::vector<double> listed;
    size_t ratios = 0;
    for (const auto& line : log.Lines()) {
        double value = 0.0;
        int index = 0;
        if (std::sscanf(line.text.c_str(), "Temp %d (unit: degree Celcius): [%lf]", &index,
                        &value) == 2) {
            listed.push_back(value);
        } else if (line.text.find(" (unit: voltage ratio): [") != std::string::npos) {
            ++ratios;
            EXPECT_NE(line.text.find("[0.000000]"), std::string::npos) << line.text;
        }
    }
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(ratios, 4u);
    EXPECT_LT(listed[0], listed[1]);
    EXPECT_GT(listed[2], listed[3]);
    const std::vector<double> reported = quorsim::co_clock::ReportedTemperaturesC(Id());
    ASSERT_GE(reported.size(), 4u);
    // The last two recorded points are the cooling cycle's, in the arrays coolest first.
    ASSERT_GE(lastTemperatures_.size(), 2u);
    EXPECT_LT(lastTemperatures_[0], lastTemperatures_[1]);
    EXPECT_NEAR(lastTemperatures_[0], reported.back(), 1e-4) << "the last measured is the coolest";
    EXPECT_NEAR(heat_[0], law_.c0Ppm, 0.01);
    EXPECT_NEAR(heat_[1], law_.c1PpmPerC, 0.005);
    EXPECT_NEAR(cool_[0], law_.c0Ppm, 0.01);
    EXPECT_NEAR(cool_[1], law_.c1PpmPerC, 0.005);
    ExpectHeatersOff();

    // The first wait lets the phone leave the heating curve before the first cooling point.
    TearDown();
    SetUp();
    UseCfg(Cfg({{"CRYSTAL_CHECK", "1"}, {"COOLING_DROP_TIME_BUFFER", "2000"}}));
    law_.hysteresisPpm = 0.1;
    ApplyLaw();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4000);
    EXPECT_EQ(detail_.rfind("Frequency different", 0), 0u) << detail_;
    ExpectHeatersOff();
}

// TMS_MODE 1 on a phone still warm from a first run: cooling first, then heating; the cooling
// pair (0.1 ppm higher on the way down) is the one judged and written, and the procedure's
// start is the first cooling point measured, its end the last heating point.
TEST_F(LteMmTmsTest, CoolingFirstWritesTheCoolingPair) {
    law_.hysteresisPpm = 0.1;
    ApplyLaw();
    UseCfg(Cfg({{"HEATING_FREQ_TEMP_POINT", "6"}}));
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const size_t before = quorsim::co_clock::ReportedTemperaturesC(Id()).size();
    UseCfg(Cfg({{"TMS_MODE", "1"},
                {"CRYSTAL_CHECK", "1"},
                {"MAX_C0_DIFF_LIMIT", "1"},
                {"MAX_START_END_TEMP_DIFF", "10"}}));
    testing_support::CapturedLog log;
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_NEAR(cool_[0], law_.c0Ppm + law_.hysteresisPpm, 0.01);
    EXPECT_NEAR(heat_[0], law_.c0Ppm, 0.01);
    EXPECT_NEAR(cool_[1], law_.c1PpmPerC, 0.005);
    EXPECT_FLOAT_EQ(fitted_[0], cool_[0]);
    EXPECT_FLOAT_EQ(fitted_[1], cool_[1]);
    EXPECT_NEAR(CalibrationData().ReadFloat("GPS COClock Coefficients", "C0", 99.0), cool_[0],
                1e-5);
    const std::vector<double> reported = quorsim::co_clock::ReportedTemperaturesC(Id());
    ASSERT_GE(reported.size(), before + 4);
    EXPECT_GT(reported[before], reported[before + 1]) << "cooling first";
    double start = 0.0;
    double end = 0.0;
    double startPpm = 0.0;
    double endPpm = 0.0;
    bool logged = false;
    for (const auto& line : log.Lines()) {
        logged |= std::sscanf(line.text.c_str(),
                              "Start temperature:%lf, frequency:%lf. End temperature:%lf, "
                              "frequency:%lf",
                              &start, &startPpm, &end, &endPpm) == 4;
    }
    ASSERT_TRUE(logged);
    EXPECT_NEAR(start, reported[before], 1e-4);
    EXPECT_NEAR(end, reported.back(), 1e-4);
}

// The cycle's failures: 13 points (1002, nothing heated), no time (4000 with the counts), a
// phone beyond 40 degrees (3000), a unit-test result outside the C1 limits (4000 "C1"); the
// heaters are off afterwards and nothing is written.
TEST_F(LteMmTmsTest, CycleFailuresEndWithTheHeatersOffAndNothingWritten) {
    struct Case {
        const char* name;
        double chamberC;
        std::map<std::string, std::string> keys;
        int32_t code;
        const char* detail;
    };
    const Case cases[] = {
        {"13 points", 25.0, {{"HEATING_FREQ_TEMP_POINT", "13"}}, 1002, nullptr},
        {"1 point", 25.0, {{"HEATING_FREQ_TEMP_POINT", "1"}}, 1002, nullptr},
        {"duration 0",
         25.0,
         {{"HEATING_TOTAL_DURATION", "0"}},
         4000,
         "Expected to collected 2 FT points but only collected 0 points !!"},
        {"legacy, duration 0",
         25.0,
         {{"TMS_MODE", "-"}, {"Raise_Temperature_Timeout(ms)", "0"}},
         4000,
         "Expected to collected 2 FT points but only collected 1 points !!"},
        {"beyond 40 degrees", 39.8, {}, 3000, "QUORCalibrationLibrary::CLteMmTmsClass::RaiseTemp"},
        {"unit-test result", 25.0, {{"CO-TMS Unit test", "1"}}, 4000, "C1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SetChamber(c.chamberC);
        if (c.keys.count("TMS_MODE") != 0) {
            UseCoTmsData(3);
        }
        UseCfg(Cfg(c.keys));
        const int writes = quorsim::co_clock::CoTmsDataWrites(Id());
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, c.code) << detail_;
        if (c.detail != nullptr) {
            EXPECT_EQ(detail_, c.detail);
        } else {
            EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V5_r"), 0u);
        }
        ExpectHeatersOff();
        EXPECT_EQ(quorsim::co_clock::CoTmsDataWrites(Id()), writes) << "nothing written";
    }
}

// The unit-test result (C0 2.0, C1 1.0) inside widened limits, on a phone that keeps its
// coefficients below version 3: the file gets the pair and the multi-mode command its floats
// and C0 x 2^28, C1 x 2^30.
TEST_F(LteMmTmsTest, TheUnitTestPairReachesTheFileAndTheMultiModeRecord) {
    law_.t0C = 30.5;
    ApplyLaw();
    UseCoTmsData(2);
    UseCfg(Cfg({{"CO-TMS Unit test", "1"}, {"MAX_C1_LIMIT", "5"}, {"MIN_C1_LIMIT", "-5"}}));
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Sent("QUOR_MMRf_SetCoTmsData_r"), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_SetCoTmsDataV3_r"), 0u);
    EXPECT_EQ(quorsim::co_clock::CoTmsDataFloats(Id()), (std::vector<float>{2.0f, 1.0f}));
    const std::vector<int32_t> fixed = quorsim::co_clock::CoTmsData(Id());
    ASSERT_EQ(fixed.size(), 4u);
    EXPECT_EQ(fixed[0], 536870912);
    EXPECT_EQ(fixed[1], 1073741824);
    EXPECT_EQ(CalibrationData().ReadFloat("GPS COClock Coefficients", "C0", 99.0), 2.0);
    EXPECT_EQ(CalibrationData().ReadFloat("GPS COClock Coefficients", "C1", 99.0), 1.0);
}

// The phone reports degrees only with both capability bits set (the fit then finds the
// truth's C0 and C1 and every voltage ratio stays 0); otherwise each AUXADC reading converts
// by the thermistor's B equation (4311 K referred to 25 degrees) from its ratio adc / 65536.
TEST_F(LteMmTmsTest, TheTemperatureQueryFollowsBothDegreeBits) {
    const struct {
        uint32_t bits;
        const char* query;
        const char* other;
    } cases[] = {{0x3, "QUOR_MMRf_QueryCoTmsDegree_r", "QUOR_ERf_QueryTempAuxAdc_r"},
                 {0x1, "QUOR_ERf_QueryTempAuxAdc_r", "QUOR_MMRf_QueryCoTmsDegree_r"},
                 {0x2, "QUOR_ERf_QueryTempAuxAdc_r", "QUOR_MMRf_QueryCoTmsDegree_r"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        TearDown();
        SetUp();
        Phone().mmrf.items[kMmrfItemTmsDegree] = c.bits;
        quorsim::journal::Clear();
        testing_support::CapturedLog log;
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        EXPECT_EQ(Sent(c.query), 2u);
        EXPECT_EQ(Sent(c.other), 0u);
        const bool degrees = c.bits == 0x3;
        if (degrees) {
            EXPECT_NEAR(fitted_[0], law_.c0Ppm, 0.01);
            EXPECT_NEAR(fitted_[1], law_.c1PpmPerC, 0.005);
        }
        size_t zeroRatios = 0;
        size_t converted = 0;
        for (const auto& line : log.Lines()) {
            zeroRatios += line.text.find(" (unit: voltage ratio): [0.000000]") != std::string::npos;
            unsigned int adc = 0;
            double celsius = 0.0;
            if (!degrees && std::sscanf(line.text.c_str(), "AUXADC value = %u, equal to %lf", &adc,
                                        &celsius) == 2) {
                ++converted;
                const double r = adc / 65536.0;
                EXPECT_NEAR(celsius, 4311.0 / (std::log(r / (1.0 - r)) + 4311.0 / 298.15) - 273.15,
                            1e-5);
            }
        }
        EXPECT_EQ(zeroRatios, degrees ? 2u : 0u);
        EXPECT_EQ(converted, degrees ? 0u : 2u);
    }
}

// The first wait heats without a reading and takes none of the cycle's time: two monitor
// periods of a 2-second cycle still follow a 1-second first wait.
TEST_F(LteMmTmsTest, TheFirstWaitTakesNoPointAndNoneOfTheCycleTime) {
    UseCfg(Cfg({{"HEATING_TOTAL_DURATION", "2000"},
                {"HEATING_MONITOR_PERIOD", "1000"},
                {"HEATING_RAISE_TIME_BUFFER", "1000"}}));
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(quorsim::co_clock::ReportedTemperaturesC(Id()).size(), 2u);
    EXPECT_NEAR(fitted_[1], law_.c1PpmPerC, 0.005);
}

// The configuration generation: without TMS_MODE the legacy procedure runs (its first point
// before any heating, at the chamber); a co-TMS V4 phone needs TMS_MODE (1001), a V3 phone
// refuses it (1002); TMS_MODE and CRYSTAL_CHECK other than 0 or 1 are refused.
TEST_F(LteMmTmsTest, ConfigurationGenerationFollowsTheCoTmsVersion) {
    UseCoTmsData(3);
    UseCfg(Cfg({{"TMS_MODE", "-"}}));
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<double> reported = quorsim::co_clock::ReportedTemperaturesC(Id());
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_DOUBLE_EQ(reported[0], 25.0) << "the first point before heating";
    EXPECT_NEAR(fitted_[0], law_.c0Ppm, 0.01);
    EXPECT_NEAR(fitted_[1], law_.c1PpmPerC, 0.005);
    // V3 in the legacy form heats with the PMIC heater alone.
    EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V5_r"), 0u);
    EXPECT_EQ(Sent("QUOR_MMRf_HeaterControl_r"), 2u);
    ExpectHeatersOff();

    struct Case {
        const char* name;
        uint32_t version;
        std::map<std::string, std::string> keys;
        int32_t code;
        const char* detail = nullptr;
        const char* line = nullptr;
    };
    const Case cases[] = {
        {"V4 without TMS_MODE", 4, {{"TMS_MODE", "-"}}, 1001},
        {"V3 with TMS_MODE", 3, {}, 1002},
        {"TMS_MODE 2", 4, {{"TMS_MODE", "2"}}, 1002},
        {"CRYSTAL_CHECK 2", 4, {{"CRYSTAL_CHECK", "2"}}, 1002},
        {"PMIC level 4",
         4,
         {{"PMIC_HEATER_ON", "Y"}, {"PMIC_HEATER", "4"}},
         1002,
         "Section:[GPS COClock calibration], Keyword:PMIC_HEATER, value:4",
         "PMIC setting  4 wrong, please input 1/2/3 (1: 133mW, 2: 266mW, 3: 400mW)!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UseCoTmsData(c.version);
        UseCfg(Cfg(c.keys));
        testing_support::CapturedLog log;
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, c.code) << detail_;
        if (c.detail != nullptr) {
            EXPECT_EQ(detail_, c.detail);
            EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, c.line), 1u);
        }
        EXPECT_EQ(Sent("QUOR_MMRf_HeaterControl_r"), 0u);
    }
}

// A phone that keeps no co-TMS coefficients fits with C2 0, C3 9.85e-5 and T0 30.5 and gets
// the LTE command with two zero words; the heater switches read an upper-case Y anywhere.
TEST_F(LteMmTmsTest, APhoneWithoutCoefficientsGetsTheLteCommand) {
    Phone().mmrf.items[kMmrfItemCoTmsData] = 0;
    Phone().mmrf.items[kMmrfItemCoTmsCal] = 0;
    law_.c2PpmPerC2 = 0.0;
    law_.c3PpmPerC3 = 9.85e-5;
    law_.t0C = 30.5;
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.coClock = law_;
    quorsim::truth::Set(Id(), truth);
    UseCfg(Cfg({{"PA_HEATER_ON", "Yes"}}));
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_NEAR(fitted_[0], law_.c0Ppm, 0.01);
    EXPECT_NEAR(fitted_[1], law_.c1PpmPerC, 0.005);
    EXPECT_EQ(Sent("QUOR_ERf_SetCoTmsData_r"), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_SetCoTmsDataV3_r"), 0u);
    EXPECT_EQ(Sent("QUOR_MMRf_GetCoTmsDataV3_r"), 0u);
    const std::vector<float> floats = quorsim::co_clock::CoTmsDataFloats(Id());
    ASSERT_EQ(floats.size(), 2u);
    EXPECT_NEAR(floats[0], law_.c0Ppm, 0.01);
    EXPECT_GT(Sent("QUOR_ERf_TxPusch_V5_r"), 0u) << "\"Yes\" switches the PA heater on";

    // "y" leaves it off: no heater at all, the cycle runs out of time.
    TearDown();
    SetUp();
    UseCfg(Cfg({{"PA_HEATER_ON", "y"}, {"HEATING_TOTAL_DURATION", "5000"}}));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4000);
    EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V5_r"), 0u);
}

// The other heater forms: GSM bursts on a band the phone has (GSM850 and DCS at their default
// C0 ARFCNs 128 and 700, TSC 5, all four slots, level 5 on the low bands and 0 on the high
// ones), none (and no error) on a band whose capability bit is clear, 4004 for a GSM band
// index of 5; the NR PUSCH on n1.
TEST_F(LteMmTmsTest, GsmAndNrHeatersAndTheirBandChecks) {
    struct Case {
        const char* name;
        uint32_t gsmBands;
        std::map<std::string, std::string> keys;
        uint32_t result;
        int32_t code;
        const char* sent;
        const char* fields = "";
    };
    const Case cases[] = {
        {"GSM 850",
         0x1E,
         {{"TX_PA_TX_TYPE", "2"}, {"TX_PA_Band", "1"}},
         0,
         0,
         "QUOR_Rf_MultiSlot_TX_Ex1_r",
         "arfcn=128 tsc=5 slots=15 pcl=5 "},
        {"DCS",
         0x1E,
         {{"TX_PA_TX_TYPE", "2"}, {"TX_PA_Band", "3"}},
         0,
         0,
         "QUOR_Rf_MultiSlot_TX_Ex1_r",
         "arfcn=700 tsc=5 slots=15 pcl=0 "},
        {"GSM band bit clear",
         0x1C,
         {{"TX_PA_TX_TYPE", "2"}, {"TX_PA_Band", "1"}, {"HEATING_TOTAL_DURATION", "3000"}},
         1,
         4000,
         nullptr},
        {"GSM band 5", 0x3E, {{"TX_PA_TX_TYPE", "2"}, {"TX_PA_Band", "5"}}, 1, 4004, nullptr},
        {"NR n1", 0, {{"TX_PA_TX_TYPE", "5"}, {"TX_PA_Band", "1"}}, 0, 0, "QUOR_NRf_TxPusch_V7_r"},
        {"NR n3 not listed", 0, {{"TX_PA_TX_TYPE", "5"}, {"TX_PA_Band", "3"}}, 1, 4004, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Phone().gge.bandSupport = c.gsmBands;
        UseCfg(Cfg(c.keys));
        EXPECT_EQ(Run(), c.result) << code_ << " " << detail_;
        if (c.result != 0) {
            EXPECT_EQ(code_, c.code) << detail_;
        }
        if (c.sent != nullptr) {
            EXPECT_EQ(Sent(c.sent), 2u);
            const std::vector<std::string> fields = FieldsOf(c.sent);
            ASSERT_FALSE(fields.empty());
            EXPECT_NE(fields[0].find(c.fields), std::string::npos) << fields[0];
            EXPECT_NEAR(fitted_[1], law_.c1PpmPerC, 0.005);
        }
        if (c.code == 4004) {
            EXPECT_EQ(detail_, "Tx Band: " + c.keys.at("TX_PA_Band"));
        }
        EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V5_r"), 0u);
        ExpectHeatersOff();
    }
}

// Every phone command and instrument call of a good run with the PA and PMIC heaters and the
// crystal check, failed on its own at its own occurrence, fails the run; the heaters end off
// (the PMIC heater too when a command fails in the middle of the heating cycle).
TEST_F(LteMmTmsTest, EachFailedCallFailsTheRunWithTheHeatersOff) {
    UseCfg(Cfg({{"PMIC_HEATER_ON", "Y"}, {"CRYSTAL_CHECK", "1"}}));
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    // The port handle's carkit lookups are queries whose refusal is an answer.
    const auto calls = testing_support::JournalCalls(
        Id(), {"VANTIX_Common_IsCarkitMode_r", "VANTIX_LTE_GetRfCarkit_r"});
    // The stop that ends a measured tone is only logged when it fails: the measurement stands.
    std::set<unsigned int> toneStops;
    size_t heaterCommands = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].function == "QUOR_ERf_StopTestMode_r" && i > 0 &&
            calls[i - 1].function == "VANTIX_LTE_AFC_FetchResult_r") {
            toneStops.insert(calls[i].nth);
        }
        heaterCommands += calls[i].function == "QUOR_MMRf_HeaterControl_r" ? 1 : 0;
    }
    ASSERT_GT(calls.size(), 20u);
    EXPECT_EQ(heaterCommands, 2u);
    ASSERT_FALSE(toneStops.empty());
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [this] {
        TearDown();
        SetUp();
        UseCfg(Cfg({{"PMIC_HEATER_ON", "Y"}, {"CRYSTAL_CHECK", "1"}}));
    };
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        if (call.function == "QUOR_ERf_StopTestMode_r" && toneStops.count(call.nth) != 0) {
            EXPECT_EQ(Run(), 0u) << code_ << " " << detail_;
            ExpectHeatersOff();
            return;
        }
        EXPECT_EQ(Run(), 1u);
        EXPECT_NE(code_, 0);
        // Only a refused switch-off leaves the PMIC heater on.
        if (!(call.function == "QUOR_MMRf_HeaterControl_r" && call.nth == 2)) {
            ExpectHeatersOff();
        }
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

// Generation 4 finds the AFC band's Tx route in the phone's route rows: rows it cannot read
// (a band the phone does not list) and rows without the band fail apart, before any heating.
TEST_F(LteMmTmsTest, GenerationFourTellsAnUnreadableRouteTableFromAMissingBand) {
    const struct {
        uint16_t rowBand;
        const char* line;
        const char* other;
    } cases[] = {{99, "Get route table failed", " is not support!"},
                 {0, " is not support!", "Get route table failed"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TearDown();
        SetUp();
        SetGeneration(4);
        PutU16(100, c.rowBand);
        PutU16(102, 12);
        quorsim::journal::Clear();
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 3000);
        EXPECT_EQ(detail_, "QUORCalibrationLibrary::CLteMmTmsClass::StartCalibration");
        EXPECT_EQ(mmrf_testing::LinesWith(c.line), 1u);
        EXPECT_EQ(mmrf_testing::LinesWith(c.other), 0u);
        EXPECT_EQ(Sent("QUOR_ERf_AfcSingleToneTx_r"), 0u);
        ExpectHeatersOff();
    }
}

// Generation 2 heats with the 80-byte PUSCH request: the heater band and its Tx route from
// the generation-2 route rows, at the item's AFC frequency rather than the band's centre.
TEST_F(LteMmTmsTest, GenerationTwoHeatsWithTheShortRequestAtTheAfcFrequency) {
    SetGeneration(2);
    PutU16(576 + 0, kAfcBand);
    PutU16(576 + 2, kHeaterBand);
    // Tx route rows of 132 bytes: the route count, the band at 2, the routes from 36.
    Area()[704] = 1;
    PutU16(704 + 2, kAfcBand);
    PutU16(704 + 36, 12);
    Area()[704 + 132] = 1;
    PutU16(704 + 132 + 2, kHeaterBand);
    PutU16(704 + 132 + 36, 17);
    // Below generation 4 the instrument is given the band number minus one.
    quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, kAfcBand - 1, RF_PORT_TYPE_TX, 0);
    quorsim::ports::SetPort(quorsim::SimRat::kLte, kAfcBand - 1, 0, RF_PORT_TYPE_TX, 3);
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_NEAR(fitted_[0], law_.c0Ppm, 0.01);
    EXPECT_NEAR(fitted_[1], law_.c1PpmPerC, 0.005);
    EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V5_r"), 0u);
    const std::vector<std::string> pusch = FieldsOf("QUOR_ERf_TxPusch_V2_r");
    ASSERT_EQ(pusch.size(), 2u);
    EXPECT_NE(pusch[0].find("band=7 duplex=1 ulFrequency=8365 power=5888 route=17"),
              std::string::npos)
        << pusch[0];
    ExpectHeatersOff();
}

// The crystal's temperature query and the measuring tone fail with their command and code
// alone, after their own line; the degree query of a phone that reports degrees likewise.
TEST_F(LteMmTmsTest, AFailedTemperatureQueryOrToneNamesItsCommandAndCode) {
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    struct Case {
        const char* command;
        const char* line;  // the start of the step's own error line
    };
    const Case cases[] = {{"QUOR_ERf_QueryTempAuxAdc_r", "QUOR_ERf_QueryTempAuxAdc_r: ("},
                          {"QUOR_ERf_AfcSingleToneTx_r", "QUOR_ERf_AfcSingleToneTx_r: ("},
                          {"QUOR_MMRf_QueryCoTmsDegree_r", "QUOR_MMRf_QueryCoTmsDegree_r Error"}};
    size_t tried = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        TearDown();
        SetUp();
        quorsim::journal::Clear();
        ASSERT_EQ(Run(), 0u);
        if (Sent(c.command) == 0) {
            continue;  // this bench's phone takes the other temperature query
        }
        ++tried;
        TearDown();
        SetUp();
        quorsim::FailureSpec spec;
        spec.function = c.command;
        spec.handle = Id();
        spec.errorText = "refused by the test";
        quorsim::failures::Inject(spec);
        testing_support::CapturedLog log;
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 4001);
        EXPECT_TRUE(std::regex_match(
            detail_, std::regex(std::string("Command:") + c.command + ", ReturnCode:-?[0-9]+")))
            << detail_;
        bool lined = false;
        for (const auto& line : log.Lines()) {
            lined |= line.text.rfind(c.line, 0) == 0 &&
                     (c.line[std::strlen(c.line) - 1] != '(' ||
                      line.text.find(")refused by the test") != std::string::npos);
        }
        EXPECT_TRUE(lined);
    }
    EXPECT_GE(tried, 2u);
}

// The PMIC heater refused at the heating cycle's start or at its end fails the cycle with the
// switch's own line and the command's code.
TEST_F(LteMmTmsTest, ARefusedPmicSwitchFailsTheCycleAfterItsLine) {
    const struct {
        unsigned int nth;
        const char* line;
    } cases[] = {{1, "Trun on PMIC heater control fail!"},
                 {2, "Turn off PMIC heater control fail!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TearDown();
        SetUp();
        UseCfg(Cfg({{"PA_HEATER_ON", "N"}, {"PMIC_HEATER_ON", "Y"}}));
        quorsim::FailureSpec spec;
        spec.function = "QUOR_MMRf_HeaterControl_r";
        spec.nthCall = c.nth;
        spec.handle = Id();
        quorsim::failures::Inject(spec);
        testing_support::CapturedLog log;
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 4001);
        EXPECT_EQ(detail_.rfind("Command:QUOR_MMRf_HeaterControl_r, ReturnCode:", 0), 0u)
            << detail_;
        bool lined = false;
        for (const auto& line : log.Lines()) {
            lined |= line.text == c.line;
        }
        EXPECT_TRUE(lined);
    }
}

// The operator's stop ends a heating cycle with 6002 and both heaters off; a refused write of
// the coefficients names the command that failed.
TEST_F(LteMmTmsTest, TheStopEndsACycleWithTheHeatersOffAndAFailedWriteNamesItsCommand) {
    UseCfg(Cfg({{"PMIC_HEATER_ON", "Y"}, {"HEATING_TOTAL_DURATION", "60000"}}));
    law_.hotC = 25.0;  // never warmer: only the stop ends the cycle
    ApplyLaw();
    g_stopFlag = 0;
    handle_->SetStopFlag(&g_stopFlag);
    SetPauseHandler(&StopDuringPause);
    const uint32_t result = Run();
    SetPauseHandler(&SkipPause);
    handle_->SetStopFlag(nullptr);
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(code_, 6002);
    EXPECT_EQ(Sent("QUOR_MMRf_HeaterControl_r"), 2u) << "switched on, then off";
    EXPECT_EQ(quorsim::co_clock::ReportedTemperaturesC(Id()).size(), 1u);
    ExpectHeatersOff();

    // Each of the three coefficient writes, refused by the phone, is named as itself.
    const struct {
        bool coefficients;
        uint32_t version;
        const char* command;
    } writes[] = {
        {true, 4, "QUOR_MMRf_SetCoTmsDataV3_r"},
        {true, 2, "QUOR_MMRf_SetCoTmsData_r"},
        {false, 0, "QUOR_ERf_SetCoTmsData_r"},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.command);
        TearDown();
        SetUp();
        law_.t0C = 30.5;  // the T0 a phone below version 3 is fitted at
        if (!w.coefficients) {
            law_.c2PpmPerC2 = 0.0;
            law_.c3PpmPerC3 = 9.85e-5;
        }
        ApplyLaw();
        UseCoTmsData(w.version);
        if (!w.coefficients) {
            Phone().mmrf.items[kMmrfItemCoTmsData] = 0;
        }
        quorsim::FailureSpec spec;
        spec.function = w.command;
        spec.handle = Id();
        quorsim::failures::Inject(spec);
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 4001);
        EXPECT_EQ(detail_.rfind(std::string("Command:") + w.command + ", ReturnCode:", 0), 0u)
            << detail_;
    }
}

// A fitted coefficient the phone's fixed point cannot hold (C0 x 2^28, C1 x 2^30 in an i32:
// |C0| of 8 ppm, |C1| of 2 ppm per degree and more) is refused with 4000 naming that
// coefficient, and nothing is written to the phone, also where the CFG limits allow it.
TEST_F(LteMmTmsTest, ACoefficientTheFixedPointCannotHoldIsNamed) {
    const struct {
        uint32_t version;
        double c0;
        double c1;
        const char* named;
        const char* command;
    } cases[] = {
        {4, 9.0, -0.25, "C0", "QUOR_MMRf_SetCoTmsDataV3_r"},
        {4, 1.2, -2.5, "C1", "QUOR_MMRf_SetCoTmsDataV3_r"},
        {2, -9.0, -0.25, "C0", "QUOR_MMRf_SetCoTmsData_r"},
        {2, 1.2, 2.5, "C1", "QUOR_MMRf_SetCoTmsData_r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.named);
        TearDown();
        SetUp();
        law_.c0Ppm = c.c0;
        law_.c1PpmPerC = c.c1;
        ApplyLaw();
        UseCoTmsData(c.version);
        // Limits wide enough that only the phone's fixed point refuses.
        UseCfg(Cfg({{"MIN_C0_LIMIT", "-20"},
                    {"MAX_C0_LIMIT", "20"},
                    {"MIN_C1_LIMIT", "-5"},
                    {"MAX_C1_LIMIT", "5"}}));
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 4000);
        EXPECT_EQ(detail_, c.named) << fitted_[0] << " " << fitted_[1];
        EXPECT_EQ(Sent(c.command), 0u);
    }
}

// The WCDMA heater of generation 5: the V7 DPCH request at the centre of the band's uplink
// UARFCNs with its power in whole dBm, the phone's fixed gain and CAP ID set first; stopped by
// the WCDMA test stop before every point. A band the phone lacks, 0 or above 32 is 4004.
TEST_F(LteMmTmsTest, TheWcdmaHeaterAndItsBandCheck) {
    Phone().wcdma.bandSupport = 1u << 0;  // band 1
    Phone().wcdma.capability = 1u << 5;   // the CAP ID command
    Phone().wcdma.calibrationItems[kWcdmaCalItemApcExtend] = 1;
    UseCfg(Cfg({{"TX_PA_TX_TYPE", "3"}, {"TX_PA_Band", "1"}, {"TX_PA_POWER(dBm)", "22.7"}}));
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_NEAR(fitted_[0], law_.c0Ppm, 0.01);
    EXPECT_NEAR(fitted_[1], law_.c1PpmPerC, 0.005);
    const std::vector<std::string> dpch = FieldsOf("QUOR_3Grf_TxDpchV7_r");
    ASSERT_EQ(dpch.size(), 2u);
    // Band 1 uplink UARFCNs 9612 to 9888.
    EXPECT_NE(dpch[0].find("band=1 uarfcn=9750 power=22 "), std::string::npos) << dpch[0];
    EXPECT_EQ(Sent("QUOR_3Grf_TxDpchFixGain_r"), 1u);
    EXPECT_EQ(Sent("QUOR_3Grf_SetCapId_r"), 1u);
    EXPECT_EQ(Sent("QUOR_3Grf_TestStop_r"), 2u);
    ExpectHeatersOff();

    // The low-power calibration word at byte 108 of the WCDMA capability chooses the phone's
    // preparation: bit 0 set and interface 1 from bit 2 (the word less its two low bits is 4)
    // asks for the low-power calibration, anything else for the fixed gain.
    const struct {
        uint32_t word;
        bool lowPower;
    } preparations[] = {{0x5, true}, {0x7, true}, {0x1, false}, {0x4, false}, {0x9, false}};
    for (const auto& c : preparations) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        Phone().wcdma.bandSupport = 1u << 0;
        Phone().wcdma.calibrationItems[kWcdmaCalItemApcExtend] = 1;
        std::memcpy(reinterpret_cast<uint8_t*>(&Phone().wcdma) + 108, &c.word, sizeof c.word);
        UseCfg(Cfg({{"TX_PA_TX_TYPE", "3"}, {"TX_PA_Band", "1"}}));
        quorsim::journal::Clear();
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        EXPECT_EQ(Sent("QUOR_3Grf_LowPowerCalV3_r"), c.lowPower ? 1u : 0u);
        EXPECT_EQ(Sent("QUOR_3Grf_TxDpchFixGain_r"), c.lowPower ? 0u : 1u);
        EXPECT_EQ(Sent("QUOR_3Grf_SetCapId_r"), 0u) << "no CAP ID command in the capability";
    }

    for (const char* band : {"2", "0", "33"}) {
        SCOPED_TRACE(band);
        TearDown();
        SetUp();
        Phone().wcdma.bandSupport = 1u << 0;
        UseCfg(Cfg({{"TX_PA_TX_TYPE", "3"}, {"TX_PA_Band", band}}));
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 4004);
        EXPECT_EQ(detail_, std::string("Tx Band: ") + band);
        EXPECT_EQ(Sent("QUOR_3Grf_TxDpchV7_r"), 0u);
    }
}

// The WCDMA heater of generations 2 to 4: the DPCH command inside the UBIN mode, without a
// power of its own; the phone transmits on the Tx record it holds, and the transmission heats
// it until the WCDMA test stops. A confirm that is not 1 fails the run with the heaters off.
TEST_F(LteMmTmsTest, GenerationTwoWcdmaHeaterTransmitsTheDpchInUbinMode) {
    const auto setUp = [this] {
        SetGeneration(2);
        PutU16(576 + 0, kAfcBand);
        Area()[704] = 1;
        PutU16(704 + 2, kAfcBand);
        PutU16(704 + 36, 12);
        quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, kAfcBand - 1, RF_PORT_TYPE_TX, 0);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, kAfcBand - 1, 0, RF_PORT_TYPE_TX, 3);
        Phone().wcdma.bandSupport = 1u << 0;
        UseCfg(Cfg({{"TX_PA_TX_TYPE", "3"}, {"TX_PA_Band", "1"}}));
    };
    setUp();
    // One PA control level: high mode at 24 dBm, TPC index 0, as the heater's request asks.
    WcdmaTxCalibrationRecord record{};
    record.band = 1;
    record.levels.levelCount = 1;
    record.levels.levels[0].paMode = 0;
    record.levels.levels[0].prf = 24;
    record.levels.levels[0].paGain = 100;
    quorsim::wcdma_tx::HoldTxRecord(Id(), 1, record);
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_NEAR(fitted_[0], law_.c0Ppm, 0.01);
    EXPECT_NEAR(fitted_[1], law_.c1PpmPerC, 0.005);
    const std::vector<std::string> dpch = FieldsOf("QUOR_3Grf_TxDpch_r");
    ASSERT_EQ(dpch.size(), 2u);
    EXPECT_NE(dpch[0].find("band=1 uarfcn=9750 paMode=0 tpc=0 "), std::string::npos) << dpch[0];
    EXPECT_EQ(Sent("QUOR_3Grf_TxDpchV7_r"), 0u);
    const std::vector<std::string> ubin = FieldsOf("QUOR_3Grf_UbinModeSetup_r");
    ASSERT_EQ(ubin.size(), 4u) << "entered before, left after every transmission";
    EXPECT_EQ(Sent("QUOR_3Grf_TestStop_r"), 2u);
    ExpectHeatersOff();

    // A phone that refuses the UBIN mode on every call still heats: both refusals are only
    // logged, at fatal level.
    TearDown();
    SetUp();
    setUp();
    quorsim::wcdma_tx::HoldTxRecord(Id(), 1, record);
    quorsim::FailureSpec ubinRefused;
    ubinRefused.function = "QUOR_3Grf_UbinModeSetup_r";
    ubinRefused.handle = Id();
    ubinRefused.times = 0;
    quorsim::failures::Inject(ubinRefused);
    {
        testing_support::CapturedLog log;
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        EXPECT_EQ(log.Count(LOG_LEVEL_FATAL, "Init WCDMA UBIN mode failed"), 2u);
        EXPECT_EQ(log.Count(LOG_LEVEL_FATAL, "Deinit WCDMA UBIN mode failed"), 2u);
        EXPECT_EQ(Sent("QUOR_3Grf_TxDpch_r"), 2u);
    }
    quorsim::failures::Clear();

    // Without a Tx record the phone does not transmit and its confirm says so; a refused
    // transmission or test stop fails the run as well, each with the heaters off.
    for (const char* refused : {"", "QUOR_3Grf_TxDpch_r", "QUOR_3Grf_TestStop_r"}) {
        SCOPED_TRACE(*refused != 0 ? refused : "no Tx record");
        TearDown();
        SetUp();
        setUp();
        if (*refused != 0) {
            quorsim::wcdma_tx::HoldTxRecord(Id(), 1, record);
            quorsim::FailureSpec spec;
            spec.function = refused;
            spec.handle = Id();
            quorsim::failures::Inject(spec);
        }
        testing_support::CapturedLog log;
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 4001);
        EXPECT_NE(detail_.find(*refused != 0 ? refused : "QUOR_3Grf_TxDpch_r"), std::string::npos)
            << detail_;
        if (*refused == 0) {
            // The phone answers 0 with a zero status: the line reads as on every generation,
            // the detail names the command this generation sent.
            EXPECT_EQ(detail_, "Command:QUOR_3Grf_TxDpch_r, ReturnCode:0");
            size_t lines = 0;
            for (const auto& line : log.Lines()) {
                lines += line.level == LOG_LEVEL_ERROR &&
                         line.text.rfind("QUOR_3Grf_TxDpchV7_r (0) ", 0) == 0 &&
                         line.text.find(", Status Code = 0.(Success status code = 1)") !=
                             std::string::npos;
            }
            EXPECT_EQ(lines, 1u);
        }
        EXPECT_EQ(quorsim::failures::Pending(), 0u);
        ExpectHeatersOff();
    }
}

// A heater transmission the phone refuses fails the run with 4001 naming the start command,
// after the RAT's own error line; the LTE line is followed by the status legend, here the
// upgrade hint of a phone that answers status 0.
TEST_F(LteMmTmsTest, ARefusedHeaterStartNamesItsCommandAfterItsLine) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> keys;
        const char* command;
        const char* line;
        const char* info;
    };
    const Case cases[] = {
        {"LTE",
         {},
         "QUOR_ERf_TxPusch_V5_r",
         "QUOR_ERf_TxPusch (1) refused by the test, Status Code(0)",
         "Status Code = 0, please upgrade target sw version!"},
        {"GSM",
         {{"TX_PA_TX_TYPE", "2"}, {"TX_PA_Band", "1"}},
         "QUOR_Rf_MultiSlot_TX_Ex1_r",
         "QUOR_Rf_MultiSlot_TX_Ex1_r (1) refused by the test",
         nullptr},
        {"NR",
         {{"TX_PA_TX_TYPE", "5"}, {"TX_PA_Band", "1"}},
         "QUOR_NRf_TxPusch_V7_r",
         "QUOR_NRf_TxPusch_V7_r(1) refused by the test sync_status:(0)",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Phone().gge.bandSupport = 0x1E;
        UseCfg(Cfg(c.keys));
        quorsim::FailureSpec spec;
        spec.function = c.command;
        spec.handle = Id();
        spec.result = 1;
        spec.errorText = "refused by the test";
        quorsim::failures::Inject(spec);
        testing_support::CapturedLog log;
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 4001);
        EXPECT_EQ(detail_, std::string("Command:") + c.command + ", ReturnCode:1");
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, c.line), 1u);
        if (c.info != nullptr) {
            EXPECT_EQ(log.Count(LOG_LEVEL_PLAIN, c.info) + log.Count(LOG_LEVEL_INFO, c.info), 1u);
        }
        EXPECT_EQ(Sent(c.command), 1u) << "the first refusal ends the run";
        ExpectHeatersOff();
    }
}

// A heater transmission that will not stop fails the run at once: a fatal line and 4001 with
// the stop command's bare name, on every heater RAT. The way out of the cycle asks for the stop
// again, so the heaters still end off.
TEST_F(LteMmTmsTest, ARefusedHeaterStopIsFatalAndNamesItsCommandAlone) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> keys;
        const char* start;
        const char* stop;
    };
    const Case cases[] = {
        {"LTE", {}, "QUOR_ERf_TxPusch_V5_r", "QUOR_ERf_StopTestMode_r"},
        {"GSM",
         {{"TX_PA_TX_TYPE", "2"}, {"TX_PA_Band", "1"}},
         "QUOR_Rf_MultiSlot_TX_Ex1_r",
         "QUOR_Rf_Stop_Ex_r"},
        {"WCDMA",
         {{"TX_PA_TX_TYPE", "3"}, {"TX_PA_Band", "1"}},
         "QUOR_3Grf_TxDpchV7_r",
         "QUOR_3Grf_TestStop_r"},
        {"NR",
         {{"TX_PA_TX_TYPE", "5"}, {"TX_PA_Band", "1"}},
         "QUOR_NRf_TxPusch_V7_r",
         "QUOR_NRf_TestStop_V7_r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto setUp = [&] {
            TearDown();
            SetUp();
            Phone().gge.bandSupport = 0x1E;
            Phone().wcdma.bandSupport = 1u << 0;
            UseCfg(Cfg(c.keys));
        };
        setUp();
        quorsim::journal::Clear();
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        // The stop that follows the first heater start (the tone has stops of its own).
        unsigned int nth = 0;
        bool started = false;
        for (const testing_support::JournalCall& call : testing_support::JournalCalls(Id())) {
            started |= call.function == c.start;
            if (started && call.function == c.stop) {
                nth = call.nth;
                break;
            }
        }
        ASSERT_NE(nth, 0u);
        setUp();
        quorsim::FailureSpec spec;
        spec.function = c.stop;
        spec.nthCall = nth;
        spec.handle = Id();
        quorsim::failures::Inject(spec);
        testing_support::CapturedLog log;
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 4001);
        EXPECT_EQ(detail_, c.stop);
        EXPECT_EQ(
            log.Count(LOG_LEVEL_FATAL, "RF Stop failed: (Possibly non-recoverable error occurred)"),
            1u);
        EXPECT_EQ(quorsim::failures::Pending(), 0u);
        ExpectHeatersOff();
    }
}

// The legacy form (no TMS_MODE) heats by LTE transmission on the AFC band at "P_UL", whatever
// the heater keys say, when the co-TMS version leaves the PMIC heater out (version 3 with
// FORCE_RAISE_TEMP_BY_TX not 0): band 5's uplink centre (824 to 849 MHz: 8365 in 100 kHz),
// 20 dBm x 256 and band 5's Tx route.
TEST_F(LteMmTmsTest, TheLegacyFormHeatsOnTheAfcBandAtItsOwnPower) {
    UseCoTmsData(3);
    UseCfg(Cfg({{"TMS_MODE", "-"},
                {"FORCE_RAISE_TEMP_BY_TX", "1"},
                {"P_UL", "20"},
                {"PA_HEATER_ON", "N"},
                {"TX_PA_TX_TYPE", "5"},
                {"TX_PA_Band", "1"},
                {"TX_PA_POWER(dBm)", "10"}}));
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_NEAR(fitted_[0], law_.c0Ppm, 0.01);
    EXPECT_NEAR(fitted_[1], law_.c1PpmPerC, 0.005);
    const std::vector<std::string> pusch = FieldsOf("QUOR_ERf_TxPusch_V5_r");
    ASSERT_FALSE(pusch.empty());
    EXPECT_NE(pusch[0].find("band=5 "), std::string::npos) << pusch[0];
    EXPECT_NE(pusch[0].find("ulFrequency=8365 power=5120 route=12"), std::string::npos) << pusch[0];
    EXPECT_EQ(Sent("QUOR_NRf_TxPusch_V7_r"), 0u);
    EXPECT_EQ(Sent("QUOR_MMRf_HeaterControl_r"), 0u);
    ExpectHeatersOff();
}

// An NR heater below generation 5 has no band source: 4004 with its band, before any heater
// request goes out.
TEST_F(LteMmTmsTest, AnNrHeaterBeforeGenerationFiveFailsItsBandCheck) {
    SetGeneration(4);
    // The AFC band in the band list (4-byte entries) and its Tx route row.
    PutU16(0, kAfcBand);
    PutU16(100, kAfcBand);
    PutU16(102, 12);
    UseCfg(Cfg({{"TX_PA_TX_TYPE", "5"}, {"TX_PA_Band", "1"}}));
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4004);
    EXPECT_EQ(detail_, "Tx Band: 1");
    EXPECT_EQ(Sent("QUOR_NRf_TxPusch_V7_r") + Sent("QUOR_NRf_TxPusch_V8"), 0u);
    EXPECT_EQ(Sent("QUOR_ERf_AfcSingleToneTx_r"), 0u);
    ExpectHeatersOff();
}

// Generation 7 finds the heater's Tx route in the phone's Tx verify pairs: an NR heater on n1
// sends the 104-byte request with n1's Tx verify index 50 at the centre of its 1920 to 1980 MHz
// uplink (1950000 kHz); a band without a pair is 4004 before anything is sent.
TEST_F(LteMmTmsTest, GenerationSevenNrHeaterTakesItsBandsTxVerifyIndex) {
    const auto setUp = [this] {
        UseElvaBands({kAfcBand});
        quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
        quorsim::dynamic::Append(&profile.lists[0][5],
                                 MMTST_TX_RX_VERIFY_INFO_V9_T{kAfcBand, 14, 24});
        quorsim::dynamic::SetProfile(Id(), profile);
        quorsim::dynamic::UseElvaNrRoutes(Id());
        Phone().nr.capability.calibrationItems[0] = Capable(3);  // the NR V9 interface
    };
    setUp();
    UseCfg(Cfg({{"TX_PA_TX_TYPE", "5"}, {"TX_PA_Band", "1"}, {"TX_PA_POWER(dBm)", "20"}}));
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<std::string> pusch = FieldsOf("QUOR_NRf_TxPusch_V8");
    ASSERT_EQ(pusch.size(), 2u);
    EXPECT_NE(pusch[0].find("band=1 ulFrequencyKhz=1950000 power=5120 route=50"), std::string::npos)
        << pusch[0];
    EXPECT_EQ(Sent("QUOR_NRf_TxPusch_V7_r"), 0u);
    ExpectHeatersOff();

    TearDown();
    SetUp();
    setUp();
    UseCfg(Cfg({{"TX_PA_TX_TYPE", "5"}, {"TX_PA_Band", "3"}}));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4004);
    EXPECT_EQ(detail_, "Tx Band: 3");
    EXPECT_EQ(Sent("QUOR_NRf_TxPusch_V8"), 0u);
    ExpectHeatersOff();
}

// A heater band the phone lists but gives no Tx route fails the set-up with 3000, after its
// line, before any heating.
TEST_F(LteMmTmsTest, AHeaterBandWithoutATxRouteFailsTheSetUp) {
    Phone().lteTables.txRoutes = {MmrfTxRouteRecord{kAfcBand, 12, 0, 0, {}}};
    testing_support::CapturedLog log;
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 3000);
    EXPECT_EQ(detail_, "QUORCalibrationLibrary::CLteMmTmsClass::FindLteTxRoute");
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "Lte Band 7, find Tx route fail!"), 1u);
    EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V5_r"), 0u);
    ExpectHeatersOff();
}

}  // namespace
}  // namespace QUORCalibrationLibrary
