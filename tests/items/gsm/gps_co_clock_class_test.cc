// The GPS co-clock items on the simulated bench: GSM bursts heat the phone, its crystal follows
// the co-clock law of the truth record, and the reset, measure and calibration items must fit
// that law's C0 and C1 from the points; then where the phone keeps them (its co-TMS data, the
// modem's record, the application processor's record behind a connection switch) and the C2K
// share, and the failures that must never pass.

#include "items/gsm/gps_co_clock_class.h"
#include "items/base/absurd_readings_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "crystal_test_support.h"
#include "items/base/c2k/c2k_c0c1_share.h"
#include "items/gsm/gps_co_clock_measure_class.h"
#include "items/gsm/gps_co_clock_reset_class.h"
#include "quorsim/co_clock.h"

namespace QUORCalibrationLibrary {
namespace {

using gsm_testing::g_afcDac;
using gsm_testing::g_gge;
using gsm_testing::g_mmrf;

constexpr uint32_t kApRecordLength = 24;
constexpr uint32_t kRfSpecialCoefLength = 700;
constexpr uint8_t kFiller = 0xA5;

// The C2K double: what it was handed.
struct C2kShare {
    int writes = 0;
    double c0 = 0.0;
    double c1 = 0.0;
};
C2kShare g_c2k;

class FakeC2kTarget : public IC2kC0C1Target {
  public:
    void WriteC0C1ByInput(double c0, double c1) override {
        ++g_c2k.writes;
        g_c2k.c0 = c0;
        g_c2k.c1 = c1;
    }
};

float FloatAt(const std::vector<uint8_t>& bytes, size_t offset) {
    float value = 0.0f;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

enum class Store { kCoTmsData, kModemRecord, kApRecord };

class GpsCoClockTest : public crystal_testing::CrystalItemTest {
  protected:
    void SetUp() override {
        CrystalItemTest::SetUp();
        g_c2k = C2kShare{};
        gsm_testing::g_lteCoTmsWord = 0;
        previous_ = RegisterC2kC0C1TargetFactory(
            [](IItemHandle*, uint32_t) { return std::make_unique<FakeC2kTarget>(); });
        // The burst's AFC DAC and CAP ID put the crystal on its zero: all that is left is the
        // co-clock law.
        crystal_.defaultCapId = crystal_.nominalCapId;
        ApplyCrystal();
        g_afcDac = static_cast<int16_t>(crystal_.centreDac);
        g_gge.calibrationItems[kGgeItemBypassCheckFixafc] = 0;
        law_.enabled = true;
        law_.c0Ppm = -1.3;
        law_.c1PpmPerC = -0.17;
        law_.tauS = 2.0;
        law_.hotC = 75.0;
        ApplyLaw();
        UseDegreeMode(true);
        UseCfg(Cfg(""));
    }
    void TearDown() override {
        RegisterC2kC0C1TargetFactory(previous_);
        CrystalItemTest::TearDown();
    }

    // A fresh handle and bench for the next case of a table.
    void Restart() {
        TearDown();
        SetUp();
    }
    void ApplyLaw() {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.coClock = law_;
        quorsim::truth::Set(Id(), truth);
    }
    void UseDegreeMode(bool degrees) { g_mmrf.items[58] = degrees ? 3u : 0u; }
    // Co-TMS data of a version, with T0 in the capability, and the law's C2 and C3 held by
    // the phone.
    void UseCoTmsData(uint32_t version) {
        g_mmrf.items[24] = 1;
        g_mmrf.items[25] = version << 2 | static_cast<uint32_t>(law_.t0C * 1024.0) << 10;
        const int32_t fixed[4] = {0, 0, static_cast<int32_t>(law_.c2PpmPerC2 * 2147483648.0),
                                  static_cast<int32_t>(law_.c3PpmPerC3 * 2147483648.0)};
        quorsim::co_clock::SetCoTmsData(Id(), fixed);
    }
    // The phone's records: the fixed-AFC switch, and the modem's co-clock record when it has
    // one (or the application processor's record of that TCXO type); their other bytes filled.
    void UseStore(Store store, int8_t tcxoType = -2, uint16_t fixAfc = 1) {
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.nvramRecords[kRfSpecialCoefLid] = {kRfSpecialCoefLength, 1};
        if (store == Store::kModemRecord) {
            profile.nvramRecords[kGpsCoClockModemLid] = {quorsim::kGpsCoClockRecordLength, 1};
        }
        quorsim::phone::SetProfile(Id(), profile);
        std::vector<uint8_t> special(kRfSpecialCoefLength, kFiller);
        std::memcpy(&special[quorsim::kFixAfcEnableOffset], &fixAfc, sizeof fixAfc);
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kRfSpecialCoefLid, 1, special));
        if (store == Store::kModemRecord) {
            ASSERT_TRUE(quorsim::phone::SetNvramRecord(
                Id(), kGpsCoClockModemLid, 1,
                std::vector<uint8_t>(quorsim::kGpsCoClockRecordLength, kFiller)));
        }
        if (store == Store::kApRecord) {
            std::vector<uint8_t> ap(kApRecordLength, kFiller);
            ap[0] = static_cast<uint8_t>(tcxoType);
            quorsim::co_clock::SetApRecord(Id(), ap);
        }
    }
    static std::string Cfg(const std::string& extra) {
        return "[GPS COClock calibration]\nTX_ON_DURATION0(MS)=200\nTX_ON_DURATION1(MS)=100\n"
               "TX_ON_DURATION2(MS)=100\nTX_ON_DURATION3(MS)=100\nTX_ON_DURATION4(MS)=100\n"
               "Measure after 2G AFC=Y\n" +
               extra;
    }

    // Reset, measurement of point 0, then the item; 0 when the item passed. The measurement
    // class's failure leaves its status in `measureError`.
    uint32_t RunAll() {
        CGpsCoClockResetClass reset(handle_, id_, true);
        try {
            CGpsCoClockMeasureClass measure(handle_, id_, true);
        } catch (const CQuorErrorStatus& error) {
            measureError = static_cast<uint32_t>(error.GetCode());
            return 1;
        }
        CGpsCoClockClass item(handle_, id_, true);
        const uint32_t result = item.RunCalibration();
        fitted_[0] = item.C0();
        fitted_[1] = item.C1();
        points_ = item.PointCount();
        return result;
    }
    uint32_t LastErrorCode() const {
        return driver_testing::g_statuses.empty() ? 0 : driver_testing::g_statuses.back().code;
    }
    std::string LastErrorDetail() const {
        return driver_testing::g_statuses.empty() ? std::string()
                                                  : driver_testing::g_statuses.back().detail;
    }

    quorsim::CoClockTruth law_;
    C2kC0C1TargetFactory previous_;
    float fitted_[2] = {0.0f, 0.0f};
    int points_ = 0;
    uint32_t measureError = 0;
};

// The fit over the reset, the measurement and the item's four points gives the truth's law,
// with noise on and over a lossy, compensated cable, in both ways of reading the temperature.
TEST_F(GpsCoClockTest, FivePointsFitTheTruthsC0AndC1) {
    struct Case {
        const char* name;
        bool degrees;
        double noiseHz;
        double lossDb;
        double c0TolerancePpm;
        double c1TolerancePpm;
    };
    // A ratio reaches the fit through the library's thermistor table, which is not the
    // phone's divider: a few hundredths of a degree off, which C1 feels most.
    const Case cases[] = {
        {"degrees, clean", true, 0.0, 0.0, 2e-3, 2e-4},
        {"voltage ratio, clean", false, 0.0, 0.0, 5e-3, 1.5e-3},
        {"degrees, noisy", true, 3.0, 0.0, 2e-3, 2e-4},
        {"degrees, lossy compensated cable", true, 0.0, 7.5, 2e-3, 2e-4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        UseDegreeMode(c.degrees);
        UseStore(Store::kModemRecord);
        quorsim::NoiseSigma noise;
        noise.frequencyHz = c.noiseHz;
        quorsim::rf::SetNoise(noise);
        quorsim::rf::SetTrueLoss(Id(), 3, 0, {{8000, c.lossDb}});
        quorsim::ports::SetBandLoss(quorsim::SimRat::kGsm, 2, 0, -1, {{8000, c.lossDb}});
        ASSERT_EQ(RunAll(), 0u) << measureError << " " << LastErrorCode();
        EXPECT_EQ(points_, 5);
        // Heated for 200 ms, then 100 ms before each further point: the five temperatures
        // the phone reported rise.
        const std::vector<double> reported = quorsim::co_clock::ReportedTemperaturesC(Id());
        ASSERT_EQ(reported.size(), 5u);
        // With noise, the line's own uncertainty over the temperatures the phone was at (the
        // noise in ppm of the GSM900 measuring carrier, ARFCN 0 at 890 MHz), five sigmas.
        const double sigmaPpm = c.noiseHz / 890.0;
        double mean = 0.0;
        for (const double t : reported) {
            mean += t / static_cast<double>(reported.size());
        }
        double sxx = 0.0;
        for (const double t : reported) {
            sxx += (t - mean) * (t - mean);
        }
        const double n = static_cast<double>(reported.size());
        const double c1Sigma = sigmaPpm / std::sqrt(sxx);
        const double c0Sigma =
            sigmaPpm * std::sqrt(1.0 / n + (mean - law_.t0C) * (mean - law_.t0C) / sxx);
        EXPECT_NEAR(fitted_[0], law_.c0Ppm, c.c0TolerancePpm + 5.0 * c0Sigma);
        EXPECT_NEAR(fitted_[1], law_.c1PpmPerC, c.c1TolerancePpm + 5.0 * c1Sigma);
        for (size_t i = 1; i < reported.size(); ++i) {
            EXPECT_GT(reported[i], reported[i - 1]);
        }
        EXPECT_EQ(Sent("QUOR_Rf_MultiSlot_TX_Ex1_r"), c.degrees ? 10u : 5u);
        quorsim::rf::SetNoise(quorsim::NoiseSigma{});
    }
}

// The co-TMS data flag: only the co-TMS data is written (fixed point of the float values), no
// record, no connection switch; the C2K share gets C0 and C1 all the same.
TEST_F(GpsCoClockTest, CoTmsDataPhoneGetsOnlyItsCoTmsData) {
    UseCoTmsData(4);
    UseStore(Store::kModemRecord);
    ASSERT_EQ(RunAll(), 0u) << LastErrorCode();
    EXPECT_EQ(quorsim::co_clock::CoTmsDataWrites(Id()), 2);  // the seed and the item's write
    const std::vector<int32_t> held = quorsim::co_clock::CoTmsData(Id());
    EXPECT_NEAR(std::ldexp(static_cast<double>(held[0]), -28), law_.c0Ppm, 2e-3);
    EXPECT_NEAR(std::ldexp(static_cast<double>(held[1]), -30), law_.c1PpmPerC, 2e-4);
    EXPECT_NEAR(std::ldexp(static_cast<double>(held[3]), -31), law_.c3PpmPerC3, 1e-8);
    EXPECT_EQ(Sent("QUOR_MMRf_SetCoTmsDataV3_r"), 1u);
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u);
    EXPECT_EQ(Sent("QUOR_DisconnectModem_r"), 0u);
    EXPECT_EQ(g_c2k.writes, 1);
    EXPECT_NEAR(g_c2k.c0, law_.c0Ppm, 2e-3);
    EXPECT_NEAR(g_c2k.c1, law_.c1PpmPerC, 2e-4);
}

// The modem's record is rewritten from the phone's own bytes: the four fields change, the rest
// stays; initU and lastU are the first and the last temperature the phone reported.
TEST_F(GpsCoClockTest, ModemRecordKeepsItsOtherBytes) {
    UseStore(Store::kModemRecord);
    ASSERT_EQ(RunAll(), 0u) << LastErrorCode();
    const auto record = quorsim::phone::NvramRecord(Id(), kGpsCoClockModemLid);
    ASSERT_TRUE(record);
    const std::vector<double> reported = quorsim::co_clock::ReportedTemperaturesC(Id());
    ASSERT_EQ(reported.size(), 5u);
    EXPECT_NEAR(FloatAt(*record, 0), law_.c0Ppm, 2e-3);
    EXPECT_NEAR(FloatAt(*record, 4), law_.c1PpmPerC, 2e-4);
    EXPECT_NEAR(FloatAt(*record, 8), reported.front(), 1e-3);
    EXPECT_NEAR(FloatAt(*record, 12), reported.back(), 1e-3);
    for (size_t i = 16; i < record->size(); ++i) {
        EXPECT_EQ((*record)[i], kFiller) << i;
    }
    EXPECT_EQ(Sent("SP_QUOR_Wrapper_NVRAM_Write_r"), 0u);
    // The application processor's side and the modem's side each asked for the record.
    EXPECT_EQ(Sent("QUOR_NVRAM_QueryLidPresence_r"), 2u);
    EXPECT_EQ(g_c2k.writes, 1);
}

// The other co-TMS forms: data of version 2 through the multi-mode command (C0 and C1 only);
// an LTE co-TMS phone keeps C0 and C1 in its LTE co-TMS data when it has the LTE Tx command
// set, in no record either way.
TEST_F(GpsCoClockTest, OtherCoTmsFormsGetTheirOwnCommand) {
    UseStore(Store::kModemRecord);
    UseCoTmsData(2);
    const int writes = quorsim::co_clock::CoTmsDataWrites(Id());
    ASSERT_EQ(RunAll(), 0u) << LastErrorCode();
    EXPECT_EQ(quorsim::co_clock::CoTmsDataWrites(Id()), writes + 1);
    EXPECT_EQ(Sent("QUOR_MMRf_SetCoTmsData_r"), 1u);
    std::vector<float> floats = quorsim::co_clock::CoTmsDataFloats(Id());
    ASSERT_EQ(floats.size(), 2u);
    EXPECT_NEAR(floats[0], law_.c0Ppm, 2e-3);
    EXPECT_NEAR(floats[1], law_.c1PpmPerC, 2e-4);

    for (const bool txCommands : {true, false}) {
        SCOPED_TRACE(txCommands ? "LTE Tx commands" : "no LTE Tx commands");
        Restart();
        gsm_testing::g_lteCoTmsWord = 1;
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        if (txCommands) {
            profile.supportedFunctions.insert("QUOR_ERf_TxPusch");
        }
        quorsim::phone::SetProfile(Id(), profile);
        UseStore(Store::kModemRecord);
        ASSERT_EQ(RunAll(), 0u) << LastErrorCode();
        EXPECT_EQ(Sent("QUOR_ERf_SetCoTmsData_r"), txCommands ? 1u : 0u);
        if (txCommands) {
            floats = quorsim::co_clock::CoTmsDataFloats(Id());
            ASSERT_EQ(floats.size(), 2u);
            EXPECT_NEAR(floats[0], law_.c0Ppm, 2e-3);
        }
        const auto record = quorsim::phone::NvramRecord(Id(), kGpsCoClockModemLid);
        ASSERT_TRUE(record);
        EXPECT_EQ(*record, std::vector<uint8_t>(record->size(), kFiller)) << "record untouched";
        EXPECT_EQ(g_c2k.writes, 1);
    }
}

// The calibration-data operations without a calibration: the modem record read back gives
// what the calibration wrote, an export carries it to a file, and an import of another file
// reaches the phone's record (its other bytes kept); a file without the section imports
// nothing.
TEST_F(GpsCoClockTest, CalibrationDataOperationsMoveTheRecordBetweenPhoneAndFile) {
    UseStore(Store::kModemRecord);
    ASSERT_EQ(RunAll(), 0u) << LastErrorCode();
    const auto written = quorsim::phone::NvramRecord(Id(), kGpsCoClockModemLid);
    ASSERT_TRUE(written);
    handle_->SetCoClockPointCount(0);

    CGpsCoClockClass reader(handle_, id_, true);
    ASSERT_EQ(reader.ReadFromTarget(nullptr), 0);
    EXPECT_FLOAT_EQ(reader.C0(), FloatAt(*written, 0));
    EXPECT_FLOAT_EQ(reader.C1(), FloatAt(*written, 4));
    TIniFile exported(folder_.File("export.cal").c_str());
    ASSERT_EQ(reader.ExportToFile(&exported, nullptr), 0);
    ASSERT_TRUE(reader.IsSectionExist(&exported, nullptr));
    const char* fields[4] = {"C0", "C1", "initU", "lastU"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(exported.ReadFloat("GPS COClock Coefficients", fields[i], 99.0),
                    FloatAt(*written, 4 * i), 1e-5)
            << fields[i];
    }

    TIniFile other(folder_.File("other.cal").c_str());
    const double values[4] = {0.5, -0.2, 0.41, 0.37};
    for (size_t i = 0; i < 4; ++i) {
        other.WriteFloat("GPS COClock Coefficients", fields[i], values[i], -1);
    }
    CGpsCoClockClass writer(handle_, id_, true);
    ASSERT_EQ(writer.ImportFromFile(&other, nullptr), 0);
    ASSERT_EQ(writer.WriteToTarget(nullptr), 0);
    const auto record = quorsim::phone::NvramRecord(Id(), kGpsCoClockModemLid);
    ASSERT_TRUE(record);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(FloatAt(*record, 4 * i), static_cast<float>(values[i])) << fields[i];
    }
    for (size_t i = 16; i < record->size(); ++i) {
        EXPECT_EQ((*record)[i], kFiller) << i;
    }
    EXPECT_DOUBLE_EQ(g_c2k.c0, static_cast<float>(0.5));

    TIniFile empty(folder_.File("empty.cal").c_str());
    CGpsCoClockClass none(handle_, id_, true);
    EXPECT_FALSE(none.IsSectionExist(&empty, nullptr));
    EXPECT_EQ(none.ImportFromFile(&empty, nullptr), 1);
    EXPECT_EQ(none.ImportFromFile(nullptr, nullptr), 1);

    // A refused length query or record read fails the read, never a pass with zeros; each
    // is logged under the record step that failed, with the phone's code.
    const struct {
        const char* function;
        const char* line;
        const char* detail;
    } refusals[] = {
        {"QUOR_NVRAM_GetRecLen_r", "GetBufferForNvramOperation (1) (",
         "Command:QUOR_NVRAM_GetRecLen_r, ReturnCode:1"},
        {"QUOR_NVRAM_4Bytes_LID_Read_Ex_r", "ReadFromNvramByNum (1) (",
         "Command:QUOR_NVRAM_4Bytes_LID_Read_Ex_r, ReturnCode:1"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.function);
        quorsim::failures::Clear();
        driver_testing::g_lines.clear();
        quorsim::FailureSpec spec;
        spec.function = refusal.function;
        spec.handle = Id();
        quorsim::failures::Inject(spec);
        CGpsCoClockClass failing(handle_, id_, true);
        EXPECT_EQ(failing.ReadFromTarget(nullptr), 1);
        EXPECT_EQ(failing.ErrorStatus().GetCode(), 4001);
        EXPECT_STREQ(failing.ErrorStatus().GetDetail(), refusal.detail);
        EXPECT_EQ(driver_testing::LinesWith(refusal.line).size(), 1u);
    }
    quorsim::failures::Clear();
}

// The read without a calibration takes C0 and C1 from where the phone keeps them: the V3
// co-TMS data of versions 3 and 4, the multi-mode data of other versions, the LTE co-TMS data
// of an LTE co-TMS phone without the modem's record. A refused read fails it with 4001 naming
// the command. An import on a phone whose co-TMS data is not V3 takes C0 and C1 from the file
// and reads nothing.
TEST_F(GpsCoClockTest, ReadFromTargetTakesEachCoTmsForm) {
    const struct {
        const char* name;
        uint32_t version;  // 0: no co-TMS data
        bool lteCoTms;
        const char* read;
    } cases[] = {
        {"co-TMS data V4", 4, false, "QUOR_MMRf_GetCoTmsDataV3_r"},
        {"co-TMS data V2", 2, false, "QUOR_MMRf_GetCoTmsData_r"},
        {"LTE co-TMS, no modem record", 0, true, "QUOR_ERf_GetCoTmsData_r"},
    };
    const char* const reads[] = {"QUOR_MMRf_GetCoTmsDataV3_r", "QUOR_MMRf_GetCoTmsData_r",
                                 "QUOR_ERf_GetCoTmsData_r"};
    // What the phone holds: C0 0.5 and C1 -0.2 in fixed point, C3 the law's.
    const int32_t held[4] = {134217728, static_cast<int32_t>(std::trunc(-0.2 * 1073741824.0)), 0,
                             static_cast<int32_t>(law_.c3PpmPerC3 * 2147483648.0)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        UseStore(Store::kApRecord);
        if (c.version != 0) {
            UseCoTmsData(c.version);
        }
        gsm_testing::g_lteCoTmsWord = c.lteCoTms ? 1 : 0;
        quorsim::co_clock::SetCoTmsData(Id(), held);
        quorsim::journal::Clear();
        CGpsCoClockClass reader(handle_, id_, true);
        ASSERT_EQ(reader.ReadFromTarget(nullptr), 0) << reader.ErrorStatus().GetDetail();
        EXPECT_FLOAT_EQ(reader.C0(), 0.5f);
        EXPECT_FLOAT_EQ(reader.C1(), static_cast<float>(std::ldexp(held[1], -30)));
        for (const char* read : reads) {
            EXPECT_EQ(Sent(read), std::string(read) == c.read ? 1u : 0u) << read;
        }
        EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Read_Ex_r"), 0u) << "no record read";

        quorsim::FailureSpec spec;
        spec.function = c.read;
        spec.handle = Id();
        quorsim::failures::Inject(spec);
        CGpsCoClockClass failing(handle_, id_, true);
        EXPECT_EQ(failing.ReadFromTarget(nullptr), 1);
        EXPECT_EQ(failing.ErrorStatus().GetCode(), 4001);
        EXPECT_NE(std::string(failing.ErrorStatus().GetDetail()).find(c.read), std::string::npos)
            << failing.ErrorStatus().GetDetail();
    }

    Restart();
    UseStore(Store::kModemRecord);
    UseCoTmsData(2);
    TIniFile file(folder_.File("import.cal").c_str());
    file.WriteFloat("GPS COClock Coefficients", "C0", 0.25, -1);
    file.WriteFloat("GPS COClock Coefficients", "C1", -0.15, -1);
    quorsim::journal::Clear();
    CGpsCoClockClass importer(handle_, id_, true);
    ASSERT_EQ(importer.ImportFromFile(&file, nullptr), 0) << importer.ErrorStatus().GetDetail();
    EXPECT_FLOAT_EQ(importer.C0(), 0.25f);
    EXPECT_FLOAT_EQ(importer.C1(), -0.15f);
    EXPECT_EQ(Sent("QUOR_MMRf_GetCoTmsDataV3_r") + Sent("QUOR_MMRf_GetCoTmsData_r"), 0u);
    ASSERT_EQ(importer.WriteToTarget(nullptr), 0);
    const std::vector<float> floats = quorsim::co_clock::CoTmsDataFloats(Id());
    ASSERT_EQ(floats.size(), 2u);
    EXPECT_FLOAT_EQ(floats[0], 0.25f);
    EXPECT_FLOAT_EQ(floats[1], -0.15f);
}

// An LTE co-TMS phone gets its LTE co-TMS data when its world mode has LTE, without asking
// for the command; a world mode without LTE gets none although the phone lists the command.
TEST_F(GpsCoClockTest, TheWorldModeDecidesTheLteCoTmsWrite) {
    for (const bool lte : {true, false}) {
        SCOPED_TRACE(lte ? "world mode with LTE" : "world mode without LTE");
        Restart();
        gsm_testing::g_lteCoTmsWord = 1;
        // The multi-mode world-mode word: valid, GSM, and LTE (bits 6 and 7) or not.
        g_mmrf.items[kMmrfItemRatmapSupportWm] = (lte ? 0xC5u : 0x05u);
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.supportedFunctions.insert("QUOR_ERf_TxPusch");
        quorsim::phone::SetProfile(Id(), profile);
        UseStore(Store::kModemRecord);
        quorsim::journal::Clear();
        ASSERT_EQ(RunAll(), 0u) << LastErrorCode();
        EXPECT_EQ(Sent("QUOR_ERf_SetCoTmsData_r"), lte ? 1u : 0u);
        EXPECT_EQ(Sent("QUOR_QueryIfFunctionSupportedByTarget_r"), 0u) << "the world mode answers";
        if (lte) {
            const std::vector<float> floats = quorsim::co_clock::CoTmsDataFloats(Id());
            ASSERT_EQ(floats.size(), 2u);
            EXPECT_NEAR(floats[0], law_.c0Ppm, 2e-3);
            EXPECT_NEAR(floats[1], law_.c1PpmPerC, 2e-4);
        }
        EXPECT_EQ(g_c2k.writes, 1);
    }
}

// Without the modem's record the application processor's record is written through the
// switch, keeping its other bytes, and the phone ends on the modem (the connection's answer 39
// is connected too).
TEST_F(GpsCoClockTest, ApRecordThroughTheSwitchAndBackToTheModem) {
    for (const int answer : {0, 39}) {
        SCOPED_TRACE(answer);
        Restart();
        UseStore(Store::kApRecord);
        quorsim::co_clock::SetConnectAnswer(Id(), answer);
        ASSERT_EQ(RunAll(), 0u) << LastErrorCode();
        const std::vector<uint8_t> ap = quorsim::co_clock::ApRecord(Id());
        ASSERT_EQ(ap.size(), kApRecordLength);
        EXPECT_EQ(ap[0], 0xFE);
        EXPECT_NEAR(FloatAt(ap, 4), law_.c0Ppm, 2e-3);
        EXPECT_NEAR(FloatAt(ap, 8), law_.c1PpmPerC, 2e-4);
        const std::vector<double> reported = quorsim::co_clock::ReportedTemperaturesC(Id());
        EXPECT_NEAR(FloatAt(ap, 12), reported.front(), 1e-3);
        EXPECT_NEAR(FloatAt(ap, 16), reported.back(), 1e-3);
        for (size_t i = 20; i < ap.size(); ++i) {
            EXPECT_EQ(ap[i], kFiller) << i;
        }
        EXPECT_TRUE(quorsim::co_clock::OnModem(Id()));
        EXPECT_EQ(Sent("QUOR_ConnectWithMultiModeTarget_r"), 1u);
        EXPECT_EQ(g_c2k.writes, 1);
    }
}

// The switch to the application processor: a step refused while the modem is still connected
// fails the item without touching the connection; once the modem was let go, a refused
// connection to the application processor reconnects the modem before the failure leaves; the
// modem's disconnect itself is not judged, the connection that follows is (on the bench a
// phone that kept its modem connection does not reach the application processor's records).
TEST_F(GpsCoClockTest, TheSwitchToTheApplicationProcessorReconnectsOnlyWhatItLetGo) {
    struct Case {
        const char* refused;
        const char* failing;
        size_t disconnects;
        size_t reconnects;
    };
    const Case cases[] = {
        {"QUOR_Check_SmartPhoneModem_support_r", "QUOR_Check_SmartPhoneModem_support_r", 0, 0},
        {"QUOR_QueryConnectionMedia_r", "QUOR_QueryConnectionMedia_r", 0, 0},
        {"SP_QUOR_Wrapper_ConnectTargetByUsb_r", "SP_QUOR_Wrapper_ConnectTargetByUsb_r", 1, 1},
        {"QUOR_DisconnectModem_r", "SP_QUOR_Wrapper_NVRAM_Init_rW", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        Restart();
        UseStore(Store::kApRecord);
        Fail(c.refused);
        driver_testing::g_statuses.clear();
        EXPECT_NE(RunAll(), 0u);
        EXPECT_EQ(LastErrorCode(), 4001u);
        EXPECT_NE(LastErrorDetail().find(std::string("Command:") + c.failing), std::string::npos)
            << LastErrorDetail();
        EXPECT_EQ(Sent("SP_QUOR_Wrapper_NVRAM_Write_r"), 0u);
        EXPECT_EQ(Sent("QUOR_DisconnectModem_r"), c.disconnects);
        EXPECT_EQ(Sent("QUOR_ConnectWithMultiModeTarget_r"), c.reconnects);
        EXPECT_TRUE(quorsim::co_clock::OnModem(Id()));
        quorsim::failures::Clear();
    }
}

// A TCXO type other than -2 fails 4005 after the phone is back on the modem, and so does a
// phone whose fixed AFC is off (before any switch); neither writes a record.
TEST_F(GpsCoClockTest, WrongTcxoTypeOrFixedAfcOffFail4005) {
    struct Case {
        const char* name;
        int8_t tcxoType;
        uint16_t fixAfc;
        size_t switches;
    };
    const Case cases[] = {
        {"gps_tcxo_type 5", 5, 1, 1},
        {"fixafc_en clear", -2, 0xFFFE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        UseStore(Store::kApRecord, c.tcxoType, c.fixAfc);
        EXPECT_NE(RunAll(), 0u);
        EXPECT_EQ(LastErrorCode(), 4005u);
        EXPECT_TRUE(quorsim::co_clock::OnModem(Id()));
        EXPECT_EQ(Sent("QUOR_DisconnectModem_r"), c.switches);
        EXPECT_EQ(Sent("SP_QUOR_Wrapper_NVRAM_Write_r"), 0u);
        const std::vector<uint8_t> ap = quorsim::co_clock::ApRecord(Id());
        EXPECT_EQ(FloatAt(ap, 4), FloatAt(std::vector<uint8_t>(8, kFiller), 4));
    }
}

// Points that would not fit the handle's twelve entries are refused before any burst.
// A co-clock the instrument reads as no number, an infinity or beyond any crystal fails the
// measurement with 5011 naming the fetch, after the configured retries (before: the point's
// conversion to ppm failed it as a 3000); no coefficient is fitted or written.
TEST_F(GpsCoClockTest, AbsurdFrequencyErrorsFailNamingTheFetchAndFitNothing) {
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        UseStore(Store::kModemRecord);
        law_.c0Ppm = absurd.value;
        ApplyLaw();
        const std::vector<uint8_t> before = *quorsim::phone::NvramRecord(Id(), kGpsCoClockModemLid);
        CGpsCoClockResetClass reset(handle_, id_, true);
        try {
            CGpsCoClockMeasureClass measure(handle_, id_, true);
            ADD_FAILURE() << "the first point was measured";
        } catch (const CQuorErrorStatus& error) {
            EXPECT_EQ(error.GetCode(), 5011);
            const std::string detail = error.GetDetail();
            EXPECT_EQ(detail.rfind("Call:VANTIX_GGE_CrystalAFC_Iteration_r, Reading:", 0), 0u)
                << detail;
        }
        EXPECT_EQ(handle_->GetCoClockPointCount(), 0u) << "no point kept";
        EXPECT_EQ(*quorsim::phone::NvramRecord(Id(), kGpsCoClockModemLid), before)
            << "nothing written";
    }
}

TEST_F(GpsCoClockTest, PointsBeyondTwelveAreRefusedBeforeMeasuring) {
    struct Case {
        const char* name;
        uint16_t measured;
        const char* steps;
        uint32_t code;
    };
    const Case cases[] = {
        {"9 measured + 4 steps", 9, "4", 1002},
        {"13 steps", 0, "13", 1002},
        {"0 steps", 0, "0", 1002},
        {"steps that are no number", 0, "4x", 1002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::journal::Clear();
        UseStore(Store::kModemRecord);
        UseCfg("[GPS COClock calibration]\nGPSCOCLOCK_STEPS=" + std::string(c.steps) + "\n");
        handle_->SetCoClockPointCount(c.measured);
        CGpsCoClockClass item(handle_, id_, true);
        EXPECT_NE(item.RunCalibration(), 0u);
        EXPECT_EQ(LastErrorCode(), c.code);
        EXPECT_EQ(Sent("QUOR_Rf_MultiSlot_TX_Ex1_r"), 0u);
        EXPECT_EQ(Sent("VANTIX_GGE_CrystalAFC_Iteration_r"), 0u);
    }
}

// The heating bursts go out on the measuring ARFCN (GSM900's 0 here) plus the channel shift,
// of any size the burst's 16-bit ARFCN holds; a shift that would take it past them is refused
// before any burst.
TEST_F(GpsCoClockTest, TheHeatingBurstsGoOutOnTheShiftedArfcn) {
    struct Case {
        const char* shift;  // nullptr: the key is missing
        uint32_t code;      // 0: the bursts go out
        const char* heatingArfcn;
    };
    const Case cases[] = {
        {nullptr, 0, "arfcn=100 "},
        {"2000", 0, "arfcn=2000 "},
        {"65535", 0, "arfcn=65535 "},
        {"65536", 1002, "Keyword:GPSCOCLOCK_CHANNEL_SHIFT, value:65536"},
        {"-1", 1002, "Keyword:GPSCOCLOCK_CHANNEL_SHIFT, value:-1"},
        {"1OO", 1002, "Keyword:GPSCOCLOCK_CHANNEL_SHIFT, value:1OO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift != nullptr ? c.shift : "missing");
        quorsim::journal::Clear();
        UseStore(Store::kModemRecord);
        UseCfg(Cfg(c.shift != nullptr ? "GPSCOCLOCK_STEPS=1\nGPSCOCLOCK_CHANNEL_SHIFT=" +
                                            std::string(c.shift) + "\n"
                                      : "GPSCOCLOCK_STEPS=1\n"));
        CGpsCoClockClass item(handle_, id_, true);
        item.RunCalibration();
        if (c.code != 0) {
            EXPECT_EQ(LastErrorCode(), c.code);
            EXPECT_NE(LastErrorDetail().find(c.heatingArfcn), std::string::npos)
                << LastErrorDetail();
            EXPECT_EQ(Sent("QUOR_Rf_MultiSlot_TX_Ex1_r"), 0u);
            continue;
        }
        std::vector<std::string> heating;
        for (const auto& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "QUOR_Rf_MultiSlot_TX_Ex1_r" &&
                entry.fields.find("slots=15") != std::string::npos) {
                heating.push_back(entry.fields);
            }
        }
        ASSERT_EQ(heating.size(), 1u);
        EXPECT_NE(heating[0].find(c.heatingArfcn), std::string::npos) << heating[0];
    }
}

// The point window and the coefficient limits are read through their rows: a value that is no
// number is refused, naming the key and the value, before any burst; the crystal check this
// item cannot do is refused as a bad setting.
TEST_F(GpsCoClockTest, LimitsOutsideTheirRowsAreRefusedBeforeMeasuring) {
    struct Case {
        const char* line;
        uint32_t code;
        const char* detail;  // a part of the error's detail
    };
    const Case cases[] = {
        {"MAX_FREQUENCY_LIMIT(PPM)=wide", 1002, "Keyword:MAX_FREQUENCY_LIMIT(PPM), value:wide"},
        {"MIN_FREQUENCY_LIMIT(PPM)=low", 1002, "Keyword:MIN_FREQUENCY_LIMIT(PPM), value:low"},
        {"MAX_TEMPERATURE_LIMIT=1e99x", 1002, "Keyword:MAX_TEMPERATURE_LIMIT, value:1e99x"},
        {"MAX_C0_LIMIT=5 ppm", 1002, "Keyword:MAX_C0_LIMIT, value:5 ppm"},
        {"MIN_C1_LIMIT=-0.3x", 1002, "Keyword:MIN_C1_LIMIT, value:-0.3x"},
        {"CRYSTAL_CHECK=1", 1002, "CRYSTAL_CHECK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        quorsim::journal::Clear();
        UseStore(Store::kModemRecord);
        UseCfg("[GPS COClock calibration]\n" + std::string(c.line) + "\n");
        CGpsCoClockClass item(handle_, id_, true);
        EXPECT_NE(item.RunCalibration(), 0u);
        EXPECT_EQ(LastErrorCode(), c.code);
        EXPECT_NE(LastErrorDetail().find(c.detail), std::string::npos) << LastErrorDetail();
        EXPECT_EQ(Sent("QUOR_Rf_MultiSlot_TX_Ex1_r"), 0u);
    }
    // Limits of any size are taken as written: the item measures and fits.
    quorsim::journal::Clear();
    driver_testing::g_statuses.clear();
    UseStore(Store::kModemRecord);
    UseCfg(
        "[GPS COClock calibration]\nMAX_C0_LIMIT=500\nMIN_C0_LIMIT=-500\n"
        "MIN_FREQUENCY_LIMIT(PPM)=-250\nMAX_TEMPERATURE_LIMIT=1e9\n");
    CGpsCoClockClass item(handle_, id_, true);
    item.RunCalibration();
    EXPECT_NE(LastErrorCode(), 1002u) << LastErrorDetail();
    EXPECT_GT(Sent("QUOR_Rf_MultiSlot_TX_Ex1_r"), 0u);
}

// The check judges C0 and C1 against their limits as floats, limits included, and every
// point: the frequency error always, the temperature only when it is a voltage ratio.
TEST_F(GpsCoClockTest, TheCheckJudgesTheCoefficientsAndThePoints) {
    class Checked : public CGpsCoClockClass {
      public:
        using CGpsCoClockClass::CGpsCoClockClass;
        void Set(float c0, float c1, int points, bool degrees) {
            m_c0 = c0;
            m_c1 = c1;
            m_pointCount = points;
            m_capability.degreeMode = degrees;
        }
    };
    struct Case {
        const char* name;
        float c1;
        float temperature;
        float frequency;
        bool degrees;
        const char* failure;
    };
    const Case cases[] = {
        {"C1 on its maximum", -0.1f, 0.5f, 1.0f, false, nullptr},
        {"C1 above its maximum", -0.09f, 0.5f, 1.0f, false, "C1"},
        {"a ratio above its window", -0.2f, 1.5f, 1.0f, false, "Temperaure"},
        {"degrees are not judged", -0.2f, 45.0f, 1.0f, true, nullptr},
        {"a frequency error past its limit", -0.2f, 45.0f, 10.5f, true, "Frequency"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseStore(Store::kModemRecord);
        UseCfg("[GPS COClock calibration]\n");
        Checked item(handle_, id_, true);
        item.ParseCalibrationConfig();
        for (uint8_t i = 0; i < 2; ++i) {
            handle_->SetTemperatureValue(i, c.temperature);
            handle_->SetFrequencyValue(i, c.frequency);
        }
        item.Set(0.5f, c.c1, 2, c.degrees);
        if (c.failure == nullptr) {
            EXPECT_NO_THROW(item.StartCheck());
            continue;
        }
        try {
            item.StartCheck();
            ADD_FAILURE() << "the check passed";
        } catch (const CQuorErrorStatus& failure) {
            EXPECT_EQ(failure.GetCode(), 4000);
            EXPECT_STREQ(failure.GetDetail(), c.failure);
        }
    }
}

// In a multi-DUT mode that locks per item the measurement holds the instrument; a failed
// measurement releases it.
TEST_F(GpsCoClockTest, FailedMeasurementLeavesTheInstrumentUnlocked) {
    quorsim::instrument::SetMultiDutTestMode(1);
    UseStore(Store::kModemRecord);
    Fail("VANTIX_GGE_CrystalAFC_Iteration_r");
    CGpsCoClockResetClass reset(handle_, id_, true);
    EXPECT_THROW(CGpsCoClockMeasureClass(handle_, id_, true), CQuorErrorStatus);
    EXPECT_EQ(Sent("VANTIX_Instrument_LOCK_r"), 1u);
    EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);
    EXPECT_EQ(handle_->GetCoClockPointCount(), 0u);
}

// Any one phone or instrument call of a passing run, refused, fails the run: never a pass. The
// calls are those the passing runs of the three stores made, but for the queries whose refusal
// is an answer: the modem record's presence (refused: absent, so the application processor's
// record is written instead), and the GSM base's carkit-mode and carkit lookups (refused: the
// band's default port) and the log's sync mark.
TEST_F(GpsCoClockTest, EveryRefusedCallOfTheRunFailsIt) {
    const std::set<std::string> answers = {
        "QUOR_NVRAM_QueryLidPresence_r", "VANTIX_Common_IsCarkitMode_r", "VANTIX_GGE_GetRfCarkit_r",
        "VANTIX_Common_MarkSyncPhase_r"};
    const Store stores[] = {Store::kCoTmsData, Store::kModemRecord, Store::kApRecord};
    for (const Store store : stores) {
        const auto prepare = [&] {
            Restart();
            if (store == Store::kCoTmsData) {
                UseCoTmsData(4);
            }
            UseStore(store);
        };
        prepare();
        ASSERT_EQ(RunAll(), 0u) << static_cast<int>(store) << " " << LastErrorCode();
        std::set<std::string> calls;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (answers.count(entry.function) == 0) {
                calls.insert(entry.function);
            }
        }
        ASSERT_GT(calls.size(), 10u);
        for (const std::string& call : calls) {
            SCOPED_TRACE(call);
            prepare();
            Fail(call.c_str());
            EXPECT_NE(RunAll(), 0u);
            EXPECT_EQ(g_c2k.writes, 0);
            // Whatever failed, the phone is back on its modem, unless reconnecting it failed.
            if (call != "QUOR_ConnectWithMultiModeTarget_r") {
                EXPECT_TRUE(quorsim::co_clock::OnModem(Id()));
            }
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
