// The LTE Tx power item's traditional sweep on the simulated bench: bands 1 and 3 of a phone
// whose Tx routes have known truth (a PA gain per level, a coupler loss per PA mode, a slope
// and ripple across the band), reached through a lossy Tx cable that the library compensates.
// Every expected figure comes from the configuration text and the route truth: the level's
// gain code is 32 x the route's true gain at the middle frequency, the coupler loss 32 x the
// true coupler loss, the sub-band compensations 32 x what the truth changes across the band.

#include "items/lte/lte_apc_class.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/base/absurd_readings_test_support.h"
#include "items/lte/lte_tpc_table.h"
#include "lte_item_test_support.h"
#include "quorsim/lte_tx.h"
#include "quorsim/mmrf_truth.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {
namespace {

constexpr size_t kItemFrequencyBasedTpc = 3;
constexpr size_t kItemTemperatureInfo = 5;
constexpr int kModeOfLevel[8] = {0, 0, 0, 1, 1, 1, 2, 2};
constexpr int kPrfOfLevel[8] = {23, 20, 17, 14, 11, 8, 5, 2};

struct Band {
    uint8_t index;
    uint16_t number;
    uint32_t lowKhz;
    uint32_t highKhz;
    uint16_t middle;  // the band's uplink centre, 100 kHz
    std::vector<uint16_t> subbands;
};
const Band kBand1{0, 1, 1920000, 1980000, 19500, {19220, 19350, 19500, 19650, 19780}};
const Band kBand3{2, 3, 1710000, 1785000, 17475, {17120, 17300, 17475, 17650, 17830}};

// Band 3 with five levels and three sub-bands.
constexpr char kFiveLevelBand3[] =
    "[LTE BAND3 TPC]\nPa control level=5\nPa control pa mode=H,H,M,M,L\n"
    "Pa control prf=23,20,14,11,5\nPa control pa gain=18,18,15,15,12\n"
    "Tx compensation pa gain frequency(100KHz)=17120,17475,17830\n";

class LteApcTest : public LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        SetBandMap(kLteBandMapSupport, {kBand1.index, kBand3.index});
        SetLteItem(kItemFrequencyBasedTpc, 1);
        SetLteItem(kItemTemperatureInfo, 1);
        Phone().mmrf.items[9] = Capable(0x30);  // tool usage for the LTE RATs
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        truth.mmrf.tx[{0, 101}] = Route(kBand1, 0.0);
        truth.mmrf.tx[{0, 103}] = Route(kBand3, 1.3);
        quorsim::truth::Set(Id(), truth);
        UseCable(2.5);
        UseCfg(Cfg());
        UseIni(Ini(kBand1) + Ini(kBand3));
        SetSubbandSwitch(true);
    }
    static quorsim::MmrfTxRouteTruth Route(const Band& band, double shift) {
        quorsim::MmrfTxRouteTruth route;
        route.band = band.number;
        route.lowKhz = band.lowKhz;
        route.highKhz = band.highKhz;
        const double gains[8] = {22.1, 21.4, 20.6, 18.3, 17.7, 16.2, 15.5, 14.9};
        for (int level = 0; level < 8; ++level) {
            route.paGainDb[level] = gains[level] + shift;
        }
        route.gainSlopeDbPerMHz = 0.012;
        route.rippleDb = 0.15;
        route.ripplePeriodMHz = 50.0;
        route.saturationDbm = 30.0;
        route.couplerDb[0] = 2.3 - shift;
        route.couplerDb[1] = 1.7;
        route.couplerDb[2] = -1.2;
        route.couplerSlopeDbPerMHz = 0.006;
        return route;
    }
    // One Tx cable on port 3 for both bands, lossDb true, the same compensated.
    void UseCable(double lossDb) {
        for (const Band* band : {&kBand1, &kBand3}) {
            quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, band->index, RF_PORT_TYPE_TX, 1);
            quorsim::ports::SetPort(quorsim::SimRat::kLte, band->index, 1, RF_PORT_TYPE_TX, 3);
            quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, band->index, 0,
                                        quorsim::ports::kEveryCarkit,
                                        {{17000, lossDb}, {20000, lossDb}});
        }
        quorsim::rf::SetTrueLoss(Id(), 3, 0, {{17000, lossDb}, {20000, lossDb}});
    }
    void SetSubbandSwitch(bool on) {
        handle_->StartConfig().SetFlag(START_FLAG_LTE_APC_OPTION, on ? 1 : 0);
    }
    static std::string Cfg(const std::string& extra = "") {
        return "[LTE Common]\nLTE_BAND=1,3\n[LTE TPC table]\n" + extra;
    }
    // The initial record: 8 levels, gains 3 dB below the truth's codes, no coupler loss, and
    // a temperature-1 compensation row that calibration must leave alone.
    static std::string Ini(const Band& band) {
        std::string text = "[LTE BAND" + std::to_string(band.number) + " TPC]\n";
        text += "Pa control level=8\nPa control pa mode=H,H,H,M,M,M,L,L\n";
        text += "Pa control prf=23,20,17,14,11,8,5,2\n";
        text += "Pa control pa gain=18,18,18,15,15,13,12,12\n";
        text += "Tx compensation pa gain frequency(100KHz)=";
        for (size_t k = 0; k < band.subbands.size(); ++k) {
            text += (k == 0 ? "" : ",") + std::to_string(band.subbands[k]);
        }
        text += "\nTx compensation pa gain pa high temperature 1=0.5,0.5,0.5,0.5,0.5\n";
        return text;
    }
    std::unique_ptr<CLteApcClass> MakeItem() {
        handle_->ResetTargetInfo();
        return std::make_unique<CLteApcClass>(Handle(), id_);
    }
    static quorsim::MmrfTxRouteTruth TruthRoute(const Band& band) {
        return quorsim::truth::Of(9).mmrf.tx.at({0, band.number == 1 ? 101 : 103});
    }
    // The truth's code of a level: the gain that makes its output its nominal power.
    static double TrueCode(const Band& band, int level) {
        return 32.0 * quorsim::mmrf_truth::TxGainDb(TruthRoute(band), level, 0, band.middle * 100u);
    }
    static double TrueCoupler(const Band& band, int mode) {
        return 32.0 * quorsim::mmrf_truth::CouplerDb(TruthRoute(band), mode, band.middle * 100u);
    }
    static double TruePaCompensation(const Band& band, size_t k) {
        const auto route = TruthRoute(band);
        return 32.0 * (quorsim::mmrf_truth::TxGainDb(route, 0, 0, band.subbands[k] * 100u) -
                       quorsim::mmrf_truth::TxGainDb(route, 0, 0, band.middle * 100u));
    }
    // What the detector needs at a sub-band beside the coupler loss the phone holds (itself
    // held to the truth): the true coupler there less that loss.
    static double TrueDetectorCompensation(const Band& band, int mode, size_t k,
                                           int16_t couplerLoss) {
        const auto route = TruthRoute(band);
        return 32.0 * quorsim::mmrf_truth::CouplerDb(route, mode, band.subbands[k] * 100u) -
               couplerLoss;
    }
    LteTpcRecord PhoneRecord(const Band& band) {
        const auto stored = quorsim::lte_tx::StoredTpcRecord(Id(), band.number);
        EXPECT_TRUE(stored.has_value());
        return stored ? stored->record : LteTpcRecord{};
    }
    // Every calibrated figure of a band's record against the truth, within `tolerance` codes.
    void ExpectRecordAtTruth(const Band& band, const LteTpcRecord& record, double tolerance) {
        for (int level = 0; level < 8; ++level) {
            EXPECT_NEAR(record.paGain[level], TrueCode(band, level), tolerance)
                << "band " << band.number << " level " << level;
        }
        for (int mode = 0; mode < 3; ++mode) {
            EXPECT_NEAR(record.couplerLoss[mode], TrueCoupler(band, mode), tolerance)
                << "band " << band.number << " PA mode " << mode;
            for (size_t k = 0; k < band.subbands.size(); ++k) {
                // The initial temperature (4, index 3) holds the calibrated rows.
                EXPECT_NEAR(record.paCompensation[mode][3][k], TruePaCompensation(band, k),
                            tolerance)
                    << "band " << band.number << " mode " << mode << " sub-band " << k;
                // The detector reports whole 1/32 dB: half a code more.
                EXPECT_NEAR(record.detectorCompensation[mode][3][k],
                            TrueDetectorCompensation(band, mode, k, record.couplerLoss[mode]),
                            tolerance + 0.5)
                    << "band " << band.number << " mode " << mode << " sub-band " << k;
                // Temperature 1's row is the file's.
                EXPECT_EQ(record.paCompensation[mode][0][k], mode == 0 ? 16 : 0);
            }
        }
    }
    std::vector<std::string> ToolUsageModes() {
        std::vector<std::string> modes;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "QUOR_MMRf_SetToolUsage_r") {
                modes.push_back(entry.fields.substr(entry.fields.find("mode=")));
            }
        }
        return modes;
    }
};

TEST_F(LteApcTest, EveryFigureOfBands1And3LandsOnTheTruthInThePhoneAndTheFile) {
    auto item = MakeItem();
    quorsim::journal::Clear();
    testing_support::CapturedLog log;
    ASSERT_EQ(item->RunCalibration(false), 0u) << item->ErrorStatus().GetStatusText();
    // Folding the sub-band compensation back logs every sub-band of each PA mode twice per
    // kind: its calibrated and initial values, then the middle sub-band's value and its own;
    // at the middle sub-band the two are one value.
    size_t folded[2] = {};
    size_t atMiddle = 0;
    for (const std::string& line : log.TextsOf(id_)) {
        for (int kind = 0; kind < 2; ++kind) {
            const std::string head = std::string("CLetApcClass::OffsetSubbandCompensation() for ") +
                                     (kind == 0 ? "PA" : "PD") + " Gain[";
            if (line.rfind(head, 0) != 0) {
                continue;
            }
            ++folded[kind];
            int f = 0;
            int mode = 0;
            int mid = 0;
            int cal = 0;
            if (std::sscanf(line.c_str() + head.size(), "%d]: PaMode(%d), val_mid(%d), val_cal(%d)",
                            &f, &mode, &mid, &cal) == 4) {
                atMiddle += mid == cal ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(folded[0], 2u * 3u * 2u * 21u) << "two bands, three modes, two passes, 21 sub-bands";
    EXPECT_EQ(folded[1], folded[0]);
    EXPECT_GE(atMiddle, 2u * 2u * 3u);
    for (const Band* band : {&kBand1, &kBand3}) {
        SCOPED_TRACE("band " + std::to_string(band->number));
        const LteTpcRecord phone = PhoneRecord(*band);
        ExpectRecordAtTruth(*band, phone, 1.0);
        EXPECT_FALSE(quorsim::lte_tx::StoredTpcRecord(Id(), band->number)->earfcnForm);
        EXPECT_EQ(std::memcmp(&phone, &item->GetTpcTableReferenceByTableIndex(0, band->index),
                              sizeof phone),
                  0)
            << "the phone holds table 0";
        // The calibration-data file reads back to the same record.
        auto reader = MakeItem();
        reader->ParseCalibrationConfig();
        LteTpcRecord file{};
        ASSERT_TRUE(reader->ReadTpcTableFromFile(&CalibrationData(), band->index, file));
        EXPECT_EQ(std::memcmp(&file, &phone, sizeof file), 0) << "the file holds table 0";
    }
    EXPECT_EQ(ToolUsageModes(), (std::vector<std::string>{"mode=1", "mode=0"}));
}

// A downlink-only band (29) of the sweep gets the dummy tone of the first Tx band (1): one
// point of 18 dBm at PA gain 982, level 5, PA mode 0, at band 1's uplink centre (1950 MHz),
// repeated up to the record's step count, with its instrument steps. Read at the record's
// offsets.
TEST_F(LteApcTest, ADownlinkOnlyBandsRecordHoldsTheDummyToneOfTheFirstTxBand) {
    SetBandMap(kLteBandMapSupport, {kBand1.index, kBand3.index, 28});
    UseCfg("[LTE Common]\nLTE_BAND=1,3,29\n[LTE TPC table]\n");
    auto item = MakeItem();
    item->ParseCalibrationConfig();
    item->PopulateInitialValues();
    auto plan = std::make_unique<LteFhcBandPlan>();
    std::memset(plan.get(), 0, sizeof *plan);
    auto* bytes = reinterpret_cast<uint8_t*>(plan.get());
    bytes[0] = 28;                          // band index
    bytes[1] = 1;                           // duplex mode
    const uint32_t steps = 3;
    std::memcpy(bytes + 4, &steps, 4);      // frequency-step count
    item->ArrangeCalibrationPlan(*plan);
    const auto u16 = [&](size_t at) { return static_cast<int>(bytes[at] | bytes[at + 1] << 8); };
    const auto u32 = [&](size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, bytes + at, 4);
        return v;
    };
    EXPECT_EQ(bytes[8], 1) << "band number of the first Tx band";
    EXPECT_EQ(bytes[9], 3) << "Tx step count";
    for (size_t i = 0; i < steps; ++i) {
        SCOPED_TRACE(i);
        const size_t step = 10 + 166 * i;
        EXPECT_EQ(u16(step), 19500);
        EXPECT_EQ(bytes[step + 2], 2);
        EXPECT_EQ(bytes[step + 3], 1) << "one point";
        EXPECT_EQ(u16(step + 4), 18 * 256);
        EXPECT_EQ(u16(step + 58), 982);
        EXPECT_EQ(bytes[step + 112], 5) << "level";
        EXPECT_EQ(bytes[step + 139], 0) << "PA mode";
        const size_t inst = 11080 + 232 * i;
        EXPECT_EQ(u16(inst), 19500);
        double expected = 0.0;
        std::memcpy(&expected, bytes + inst + 8, 8);
        EXPECT_EQ(expected, 18.0);
        EXPECT_EQ(bytes[inst + 224], 1);
    }
    EXPECT_EQ(u32(11064), 0u) << "band 1's index";
    EXPECT_EQ(bytes[11068], 1);
    EXPECT_EQ(u32(11072), 3u);
}

TEST_F(LteApcTest, NoiseAndTheBandChannelFormStillLandOnTheTruth) {
    quorsim::NoiseSigma noise;
    noise.powerDb = 0.01;
    quorsim::rf::SetNoise(noise);
    SetLteItem(kItemFrequencyBasedTpc, 0);
    auto item = MakeItem();
    ASSERT_EQ(item->RunCalibration(false), 0u) << item->ErrorStatus().GetStatusText();
    for (const Band* band : {&kBand1, &kBand3}) {
        SCOPED_TRACE("band " + std::to_string(band->number));
        const auto stored = quorsim::lte_tx::StoredTpcRecord(Id(), band->number);
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->earfcnForm);
        // The phone gets uplink EARFCNs (3GPP: F = F_low + 0.1 (N - N_offs)); the item and the
        // file keep 100 kHz.
        LteTpcRecord record = stored->record;
        for (size_t k = 0; k < band->subbands.size(); ++k) {
            EXPECT_EQ(
                quorsim::lte_tx::UplinkFrequencyOfEarfcn(band->number, record.subbandFrequency[k]),
                band->subbands[k]);
            record.subbandFrequency[k] = band->subbands[k];
        }
        // Three readings' scatter and the truncation of a code: within 2 codes.
        ExpectRecordAtTruth(*band, record, 2.0);
        EXPECT_EQ(item->GetTpcTableReferenceByTableIndex(0, band->index).subbandFrequency[0],
                  band->subbands[0]);
    }
}

TEST_F(LteApcTest, WithoutTheSubbandSwitchOnlyLevelsAndCouplerChangeAndTheRowsStay) {
    SetSubbandSwitch(false);
    auto item = MakeItem();
    ASSERT_EQ(item->RunCalibration(false), 0u) << item->ErrorStatus().GetStatusText();
    const LteTpcRecord phone = PhoneRecord(kBand1);
    for (int level = 0; level < 8; ++level) {
        EXPECT_NEAR(phone.paGain[level], TrueCode(kBand1, level), 1.0) << level;
    }
    EXPECT_NEAR(phone.couplerLoss[1], TrueCoupler(kBand1, 1), 1.0);
    // The file's temperature-1 row and the zero rows elsewhere are kept as they were read.
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(phone.paCompensation[0][0][k], 16);
        EXPECT_EQ(phone.paCompensation[0][3][k], 0);
    }
    EXPECT_EQ(Sent("QUOR_ERf_GetPowerDectorValue_r"), 6u) << "one coupler point per mode";
}

// A phone write that fails with no error status of its own: the initial values and the
// calibration data end with 3000 under their qualified names, logged as "failed.".
TEST_F(LteApcTest, AWriteFailureThatIsNoStatusIsLoggedAsFailed) {
    class ForeignFailureItem : public CLteApcClass {
      public:
        using CLteApcClass::CLteApcClass;
        void WriteNvramDataByBand(uint8_t) override { throw std::runtime_error("no write"); }
    };
    for (const char* operation : {"PopulateInitialValues", "WriteCalibrationData"}) {
        SCOPED_TRACE(operation);
        ForeignFailureItem item(Handle(), id_);
        item.ParseCalibrationConfig();
        const std::string qualified =
            std::string("QUORCalibrationLibrary::CLteApcClass::") + operation;
        testing_support::CapturedLog log;
        try {
            if (std::string(operation) == "PopulateInitialValues") {
                item.PopulateInitialValues();
            } else {
                item.WriteCalibrationData();
            }
            FAIL() << "the write passed";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 3000);
            EXPECT_EQ(status.GetDetail(), qualified);
        }
        const std::vector<std::string> lines = log.TextsOf(Id());
        EXPECT_NE(std::find(lines.begin(), lines.end(), qualified + "() failed."), lines.end());
    }
}

TEST_F(LteApcTest, ABandWithFewerLevelsCalibratesItsOwn) {
    UseIni(Ini(kBand1) + kFiveLevelBand3);
    auto item = MakeItem();
    ASSERT_EQ(item->RunCalibration(false), 0u) << item->ErrorStatus().GetStatusText();
    const LteTpcRecord phone = PhoneRecord(kBand3);
    EXPECT_EQ(phone.levelCount, 5);
    // Every level it has, and only those: the phone's level L transmits by the truth's PA
    // entry L.
    for (int level = 0; level < 5; ++level) {
        EXPECT_NEAR(phone.paGain[level], TrueCode(kBand3, level), 1.0) << level;
    }
    EXPECT_EQ(phone.paGain[5], 0);
}

// A level's PRF is read through the accessor, which logs band number, level and PRF in whole
// dBm: the sweep reads every level it converges (band 1's bottom one at 2 dBm) and the first
// level of each PA mode again for the sub-band pass (band 3's PA-mid one at 14 dBm); a level the
// record does not hold, beyond band 3's five or beyond the eight a record has, reads -1.
TEST_F(LteApcTest, TheLevelAccessorLogsBandLevelAndPrf) {
    UseIni(Ini(kBand1) + kFiveLevelBand3);
    auto item = MakeItem();
    testing_support::CapturedLog log;
    ASSERT_EQ(item->RunCalibration(false), 0u) << item->ErrorStatus().GetStatusText();
    const auto count = [&](const std::string& text) {
        size_t n = 0;
        for (const std::string& line : log.TextsOf(id_)) {
            n += line == text ? 1 : 0;
        }
        return n;
    };
    const std::string head = "CLteApcClass::GetPrfByPaOctLevelControlIndex(): Band: ";
    EXPECT_EQ(count(head + "1, PA Control Index: 7, PRF: 2"), 1u);
    // A PA mode's first level: once converging it, once again in the sub-band pass.
    EXPECT_EQ(count(head + "1, PA Control Index: 0, PRF: 23"), 2u);
    EXPECT_EQ(count(head + "3, PA Control Index: 2, PRF: 14"), 2u);
    EXPECT_EQ(count(head + "3, PA Control Index: 5, PRF: -1"), 0u);

    const struct {
        const Band* band;
        uint8_t level;
        int prf;
    } cases[] = {{&kBand3, 4, 5}, {&kBand3, 5, -1}, {&kBand1, 7, 2}, {&kBand1, 8, -1}};
    for (const auto& c : cases) {
        const std::string text = head + std::to_string(c.band->number) +
                                 ", PA Control Index: " + std::to_string(c.level) +
                                 ", PRF: " + std::to_string(c.prf);
        const size_t before = count(text);
        EXPECT_EQ(item->GetPrfByPaOctLevelControlIndex(c.band->index, c.level), c.prf) << text;
        EXPECT_EQ(count(text), before + 1) << text;
    }
}

// Each band aims at its own wanted powers: band 3's PA-high powers 1.5 dB below the default
// (the power setting of 24 dBm, a dB down per TPC index). The phone's code takes its 1/32 dB
// off the route's gain, so band 3's high levels land 48 codes above the truth's nominal codes,
// while its other levels and band 1, on the defaults, land on them.
TEST_F(LteApcTest, EachBandAimsAtItsOwnWantedPowers) {
    std::string text = "BAND3_CH_MID_PA_HI_WANTED_P=";
    for (int i = 0; i < 80; ++i) {
        char power[16];
        std::snprintf(power, sizeof power, "%s%.1f", i == 0 ? "" : ",", 22.5 - i);
        text += power;
    }
    UseCfg(Cfg(text + "\n"));
    auto item = MakeItem();
    ASSERT_EQ(item->RunCalibration(false), 0u) << item->ErrorStatus().GetStatusText();
    const LteTpcRecord band1 = PhoneRecord(kBand1);
    const LteTpcRecord band3 = PhoneRecord(kBand3);
    for (int level = 0; level < 3; ++level) {
        EXPECT_NEAR(band1.paGain[level], TrueCode(kBand1, level), 1.0) << level;
        EXPECT_NEAR(band3.paGain[level], TrueCode(kBand3, level) + 48.0, 1.0) << level;
    }
    for (int level = 3; level < 8; ++level) {
        EXPECT_NEAR(band3.paGain[level], TrueCode(kBand3, level), 1.0) << level;
    }
}

TEST_F(LteApcTest, TheCalibratedTemperatureMeterChoosesTheRowsCalibrated) {
    // The sensor's table puts the phone at index 2 (temperature 3) while the initial tables are
    // those of temperature 4; the INI's temperature-3 row of PA mode high has 0.25 dB at the
    // middle sub-band. The calibrated row lands in temperature 4 relative to that middle value,
    // and temperature 3 keeps the INI's row.
    SetLteItem(kItemTemperatureInfo, 0);
    UseCfg(Cfg("LTE_TX_USE_CALIBRATED_TEMPERATURE_METER=1\n") +
           "[LTE Temperature ADC table]\nLTE_TADC_CURRENT_TEMPERATURE=25\n");
    const int table[8] = {100, 200, 60000, 50000, 40000, 30000, 20000, 10000};
    for (int i = 0; i < 8; ++i) {
        CalibrationData().WriteInteger("LTE Temperature Sensor",
                                       ("ADC" + std::to_string(i)).c_str(), table[i]);
    }
    UseIni(Ini(kBand1) + "Tx compensation pa gain pa high temperature 3=0,0,0.25,0,0\n" +
           Ini(kBand3));
    auto item = MakeItem();
    ASSERT_EQ(item->RunCalibration(false), 0u) << item->ErrorStatus().GetStatusText();
    EXPECT_EQ(item->CalibrationTemperatureIndex(), 2);
    EXPECT_EQ(Sent("QUOR_ERf_GetRfTemperature_r"), 1u);
    const LteTpcRecord phone = PhoneRecord(kBand1);
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(phone.paCompensation[0][2][k], k == 2 ? 8 : 0) << k;
        if (k != 2) {
            EXPECT_NEAR(phone.paCompensation[0][3][k], TruePaCompensation(kBand1, k) + 8, 1.0) << k;
        }
    }
}

TEST_F(LteApcTest, TheBenchMakesTheSweepFailAndCalibrationModeEndsOff) {
    struct Case {
        const char* name;
        void (*fault)(quorsim::MmrfTxRouteTruth& route);
        int32_t code;
        const char* detail;
    };
    const Case cases[] = {
        {"coupler loss past its limit",
         [](quorsim::MmrfTxRouteTruth& route) { route.couplerDb[1] = 12.0; }, 4000,
         "PD Coupler Loss"},
        {"a PA saturating below the top level",
         [](quorsim::MmrfTxRouteTruth& route) { route.saturationDbm = 19.0; }, 3000,
         "StartPaControlLevelCalibrationByIndex"},
        {"a sub-band beyond its limit",
         [](quorsim::MmrfTxRouteTruth& route) { route.gainSlopeDbPerMHz = 0.1; }, 4000,
         "PA Compensation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        c.fault(truth.mmrf.tx.at({0, 103}));
        quorsim::truth::Set(Id(), truth);
        auto item = MakeItem();
        quorsim::journal::Clear();
        EXPECT_EQ(item->RunCalibration(false), 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.code);
        EXPECT_NE(std::string(item->ErrorStatus().GetDetail()).find(c.detail), std::string::npos)
            << item->ErrorStatus().GetDetail();
        EXPECT_EQ(ToolUsageModes(), (std::vector<std::string>{"mode=1", "mode=0"}))
            << "calibration mode is off after the failed sweep";
        EXPECT_FALSE(CalibrationData().SectionExists("LTE BAND1 TPC"))
            << "nothing written as calibrated";
    }
}

// The search of a level ends without converging in two ways: a tolerance no 1/32 dB gain step
// can meet makes a new gain equal the current one (ping/pong); no attempt at all leaves the
// last reading at 0. Both fail 3000 under the search's name, before the first level is held.
TEST_F(LteApcTest, ASearchThatCannotConvergeFailsByPingPongOrWithoutAttempts) {
    struct Case {
        const char* cfg;
        const char* line;
        size_t tones;  // at least
    };
    const Case cases[] = {
        {"LTE_TPC_DELTA=0.000001\n", "ping/pong effect detected", 2},
        {"LTE_TPC_RECURSIVE_TIMES=0\n", "PA Gain calibraion unable to converge after (0) attempts",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cfg);
        TearDown();
        SetUp();
        UseCfg(Cfg(c.cfg));
        auto item = MakeItem();
        quorsim::journal::Clear();
        testing_support::CapturedLog log;
        EXPECT_EQ(item->RunCalibration(false), 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 3000);
        EXPECT_STREQ(item->ErrorStatus().GetDetail(),
                     "QUORCalibrationLibrary::CLteApcClass::StartPaControlLevelCalibrationByIndex");
        size_t found = 0;
        for (const std::string& text : log.TextsOf(Id())) {
            found += text.find(c.line) != std::string::npos;
        }
        EXPECT_EQ(found, 1u);
        if (c.tones == 0) {
            EXPECT_EQ(Sent("QUOR_ERf_ApcSingleToneTx_r"), 0u);
        } else {
            EXPECT_GE(Sent("QUOR_ERf_ApcSingleToneTx_r"), c.tones);
        }
    }
}

// A PA saturated 4 dB under band 3's top level reads the same power at two gains: the search
// starts again from half the CFG's gain maximum, 1200 / 2, and the level still fails.
TEST_F(LteApcTest, TwoEqualReadingsOfASaturatedPaRestartAtHalfTheGainMaximum) {
    UseCfg(Cfg("BAND3_LTE_TPC_PA_HIGH_GAIN_MAX=1200\n"));
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.mmrf.tx.at({0, 103}).saturationDbm = 19.0;
    quorsim::truth::Set(Id(), truth);
    auto item = MakeItem();
    testing_support::CapturedLog log;
    EXPECT_EQ(item->RunCalibration(false), 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 3000);
    const std::vector<std::string> lines = log.TextsOf(Id());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "PA Gain (600): m_usLTE_PA_GAIN_MAX(1200) / 2"),
              lines.end());
}

// Links the item cannot measure through: a reading that is no number, infinite, beyond any
// arithmetic (a 1e301 dB loss) or folded back into a 1e12 dB gain. Each fails the run with the
// instrument's 5011 naming the power fetch and its reading before the reading reaches a code:
// the phone keeps the initial record and the file gains no calibrated section.
TEST_F(LteApcTest, AbsurdReadingsFailTheRunNamingTheFetchAndWriteNothing) {
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        TearDown();
        SetUp();
        // One point: the loss is flat, with nothing to interpolate between two infinities.
        quorsim::rf::SetTrueLoss(Id(), 3, 0, {{17000, absurd.value}});
        auto item = MakeItem();
        EXPECT_EQ(item->RunCalibration(false), 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 5011);
        const std::string detail = item->ErrorStatus().GetDetail();
        const std::string reading =
            std::string("Call:VANTIX_LTE_APC_FetchResult, Reading:") + absurd.asLoss;
        EXPECT_EQ(detail.rfind(reading, 0), 0u) << detail;
        // The phone holds the initial record the INI gave it ("Pa control pa gain"), no gain
        // the sweep found.
        const int kIniGainDb[8] = {18, 18, 18, 15, 15, 13, 12, 12};
        for (const Band* band : {&kBand1, &kBand3}) {
            const LteTpcRecord record = PhoneRecord(*band);
            for (int level = 0; level < 8; ++level) {
                EXPECT_EQ(record.paGain[level], 32 * kIniGainDb[level])
                    << "band " << band->number << " level " << level;
            }
        }
        EXPECT_FALSE(CalibrationData().SectionExists("LTE BAND1 TPC"));
        EXPECT_FALSE(CalibrationData().SectionExists("LTE BAND3 TPC"));
    }
}

// A band-1 PA that gives out 2 dB below the top level's 23 dBm, swept from gains 3 dB strong:
// the search that meets the PA's edge gives up with the Parts' 3000, and an error line names
// band 1 and its level with what was wanted, the 21 dBm the PA gives and the limits.
TEST_F(LteApcTest, APaThatGivesOutBelowTheTopLevelNamesBandAndLevel) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.mmrf.tx.at({0, 101}).saturationDbm = 21.0;
    quorsim::truth::Set(Id(), truth);
    auto item = MakeItem();
    EXPECT_EQ(item->RunCalibration(false), 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 3000);
    std::vector<std::string> lines;
    for (const std::string& line : mmrf_testing::g_lines) {
        if (line.find("LTE band 1 level ") != std::string::npos) {
            lines.push_back(line);
        }
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("measured 21.000 dBm"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("outside the limits"), std::string::npos) << lines[0];
}

// A value the rows refuse fails the item with its file's code (1002 for the CFG, 2002 for the
// INI) and a detail naming section, key and value, before the phone is commanded: the band
// list's garbage and unknown bands, an unknown PA mode letter, an empty or short DC-DC list and a
// zero tolerance among them.
TEST_F(LteApcTest, ConfigurationOutsideItsRowsIsRefused) {
    struct Case {
        std::string cfg;
        std::string ini;
        int32_t code;
        std::string detail;
    };
    const std::string tpc = "Section:[LTE TPC table], Keyword:";
    const std::string common = "Section:[LTE Common], Keyword:LTE_BAND, value:";
    const std::string band1 = "Section:[LTE BAND1 TPC], Keyword:";
    const std::string levels = "[LTE BAND1 TPC]\nPa control level=8\n";
    const Case cases[] = {
        {Cfg("LTE_TX_TEMPERATURE_INDEX=9\n"), "", 1002, tpc + "LTE_TX_TEMPERATURE_INDEX, value:9"},
        {Cfg("BAND1_PA_HI_MAX_P_SETTING=90\n"), "", 1002,
         tpc + "BAND1_PA_HI_MAX_P_SETTING, value:90"},
        {Cfg("LTE_TPC_DELTA=0\n"), "", 1002, tpc + "LTE_TPC_DELTA, value:0"},
        {Cfg("LTE_TPC_RECURSIVE_TIMES=-1\n"), "", 1002, tpc + "LTE_TPC_RECURSIVE_TIMES, value:-1"},
        {Cfg("LTE_TPC_RECURSIVE_TIMES=2147483648\n"), "", 1002,
         tpc + "LTE_TPC_RECURSIVE_TIMES, value:2147483648"},
        // -1025 dB x 32 = -32800: past the signed 16-bit field the offset is sent in.
        {Cfg("BAND1_TPC_WANTED_P_OFFSET=-1025\n"), "", 1002,
         tpc + "BAND1_TPC_WANTED_P_OFFSET, value:-1025"},
        {"[LTE Common]\nLTE_BAND=abc,3,7\n", "", 1002, common + "abc,3,7"},
        {"[LTE Common]\nLTE_BAND=nan,3,7\n", "", 1002, common + "nan,3,7"},
        {"[LTE Common]\nLTE_BAND=1,,3\n", "", 1002, common + "1,,3"},
        {"[LTE Common]\nLTE_BAND=1,3,300\n", "", 1002, common + "1,3,300"},
        {Cfg(), "[LTE BAND1 TPC]\nPa control level=9\n", 2002, band1 + "Pa control level, value:9"},
        {Cfg(), "[LTE BAND1 TPC]\nTx compensation pa gain frequency(100KHz)=21000\n", 2002,
         band1 + "Tx compensation pa gain frequency(100KHz), value:21000"},
        {Cfg(), levels + "Pa control pa mode=H,H,H,M,M,M,L,X\n", 2002,
         band1 + "Pa control pa mode, value:H,H,H,M,M,M,L,X"},
        {Cfg(), levels + "Pa control prf=,,,,\n", 2002, band1 + "Pa control prf, value:,,,,"},
        {Cfg(), levels + "Pa control pa gain=\n", 2002, band1 + "Pa control pa gain, value:"},
        {Cfg(), levels + "Pa control dc2dc level=\n", 2002,
         band1 + "Pa control dc2dc level, value:"},
        {Cfg(), levels + "Pa control dc2dc level=3.4V,3.0V,1.0V\n", 2002,
         band1 + "Pa control dc2dc level, value:3.4V,3.0V,1.0V"},
        {Cfg(), levels + "Pa control dc2dc level=3.4000000V\n", 2002,
         band1 + "Pa control dc2dc level, value:3.4000000V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        UseCfg(c.cfg);
        UseIni(c.ini.empty() ? Ini(kBand1) + Ini(kBand3) : c.ini);
        auto item = MakeItem();
        quorsim::journal::Clear();
        EXPECT_EQ(item->RunCalibration(false), 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.code);
        EXPECT_EQ(std::string(item->ErrorStatus().GetDetail()), c.detail);
        EXPECT_EQ(Sent("QUOR_ERf_ApcSingleToneTx_r"), 0u) << "refused before the phone sends";
        EXPECT_FALSE(CalibrationData().SectionExists("LTE BAND1 TPC"));
    }
    // A level whose TPC index lies outside the wanted-power row (0 - 2 < 0): 3000 at that
    // level, before its tone.
    UseCfg(Cfg("BAND1_PA_LOW_MAX_P_SETTING=0\n"));
    UseIni(Ini(kBand1) + Ini(kBand3));
    auto item = MakeItem();
    quorsim::journal::Clear();
    EXPECT_EQ(item->RunCalibration(false), 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 3000);
    EXPECT_NE(std::string(item->ErrorStatus().GetDetail()).find("tpcIndex"), std::string::npos);
    EXPECT_EQ(Sent("QUOR_ERf_ApcSingleToneTx_r"), 0u) << "level 7 is the first calibrated";
}

TEST_F(LteApcTest, APhoneTemperatureIndexBeyondTheTablesIsRefused) {
    // At 110 degrees the phone reports sub-range 8, which no table row has.
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.thermal.chamberC = 110.0;
    quorsim::truth::Set(Id(), truth);
    auto item = MakeItem();
    EXPECT_EQ(item->RunCalibration(false), 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4005);
    EXPECT_FALSE(CalibrationData().SectionExists("LTE BAND1 TPC"));
}

// A band's levels by PA mode: the first and last level of a mode (the level count and -1 when it
// has none), its middle PRF (first + last) / 2 in whole dBm, and the sub-band count, the leading
// non-zero frequencies, and the middle sub-band.
TEST(LteTpcTableTest, ModesFirstLastAndMiddleLevelsAndTheSubbandCount) {
    LteTpcRecord record{};
    record.levelCount = 8;
    const uint8_t modes[8] = {0, 1, 1, 1, 2, 2, 2, 2};
    const int16_t prf[8] = {235, 200, 170, 140, 100, 60, 20, -20};
    std::memcpy(record.paMode, modes, sizeof modes);
    std::memcpy(record.prf, prf, sizeof prf);
    const struct {
        uint8_t mode;
        int first;
        int last;
        int middle;
    } cases[] = {
        {0, 0, 0, 23},  // a mode of level 0 alone: 23.5 dBm is 23 whole
        {1, 1, 3, 17},  // (20 + 14) / 2
        {2, 4, 7, 4},   // (10 + -2) / 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_EQ(FirstTpcLevelOfMode(record, c.mode), c.first);
        EXPECT_EQ(LastTpcLevelOfMode(record, c.mode), c.last);
        EXPECT_TRUE(IsTpcModeUsed(record, c.mode));
        EXPECT_EQ(MiddleTpcPrf(record, c.mode), c.middle);
    }
    EXPECT_EQ(TpcLevelPrf(record, 8), -1);
    record.levelCount = 4;
    EXPECT_EQ(FirstTpcLevelOfMode(record, 2), 4);
    EXPECT_EQ(LastTpcLevelOfMode(record, 2), -1);
    EXPECT_FALSE(IsTpcModeUsed(record, 2));

    EXPECT_EQ(TpcSubbandCount(record), 0u);
    record.subbandFrequency[0] = 19200;
    record.subbandFrequency[1] = 19300;
    record.subbandFrequency[3] = 19500;
    EXPECT_EQ(TpcSubbandCount(record), 2u) << "a 0 ends the list";
    for (size_t k = 0; k < kLteTpcSubbands; ++k) {
        record.subbandFrequency[k] = static_cast<uint16_t>(19200 + 10 * k);
    }
    EXPECT_EQ(TpcSubbandCount(record), kLteTpcSubbands);
    // The middle sub-band is the first whose frequency is at least the middle frequency.
    EXPECT_EQ(MiddleTpcSubband(record, 19000), 0);
    EXPECT_EQ(MiddleTpcSubband(record, 19210), 1);
    EXPECT_EQ(MiddleTpcSubband(record, 19211), 2);
}

TEST_F(LteApcTest, TheRecordReadsAsTheFileSays) {
    UseCfg(Cfg("LTE_TX_TEMPERATURE_INDEX=0\n"));
    UseIni(
        "[LTE BAND1 TPC]\nPa control level=4\nPa control pa mode=H,M,L,Mid\n"
        "Hysteresis start=1.5,-2\nHysteresis end=3,-4.25\n"
        "Pa control dc2dc level=3.400000V,3.4V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V\n"
        "Tx compensation pa gain earfcn=18300,0,18599\n"
        "Tx compensation pa gain frequency(100KHz)=19300,19400\n"
        "Tx compensation power detector pa low=1,0.5\n"
        "Tx compensation power detector pa low temperature 1=2,2\n"
        "Tx compensation power detector coupler loss middle=-1.5\n"
        "Tx compensation pa gain pa high temperature 1=1\n"
        "Tx compensation pa gain pa middle temperature 5=0.5\n"
        "Tx compensation pa gain pa low temperature 8=-1\n"
        "Tx compensation power detector pa high temperature 2=0.25\n"
        "Tx compensation power detector pa middle temperature 8=2\n"
        "Tx compensation power detector coupler loss high=1\n"
        "Tx compensation power detector coupler loss low=2\n");
    auto item = MakeItem();
    item->ParseCalibrationConfig();
    EXPECT_EQ(item->CalibrationTemperatureIndex(), 0) << "0 reads as the first temperature";
    LteTpcRecord record{};
    ASSERT_TRUE(item->ReadTpcTableFromFile(handle_->GetIni(), kBand1.index, record));
    EXPECT_EQ(record.levelCount, 4);
    const uint8_t modes[8] = {0, 1, 2, 1, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(record.paMode, modes, 8), 0);
    // Each hysteresis pair in dB x 32; a DC-DC text of nine characters is a level text.
    EXPECT_EQ(record.hysteresisStart1, 48);
    EXPECT_EQ(record.hysteresisStart2, -64);
    EXPECT_EQ(record.hysteresisEnd1, 96);
    EXPECT_EQ(record.hysteresisEnd2, -136);
    EXPECT_EQ(record.dc2dcLevel[0], record.dc2dcLevel[1]);
    // EARFCNs win over frequencies: F = 1920 MHz + 0.1 (N - 18000); 0 stays 0.
    EXPECT_EQ(record.subbandFrequency[0], 19500);
    EXPECT_EQ(record.subbandFrequency[1], 0);
    EXPECT_EQ(record.subbandFrequency[2], 19799);
    // The calibration temperature's row may come without its suffix.
    EXPECT_EQ(record.detectorCompensation[2][0][0], 32);
    EXPECT_EQ(record.detectorCompensation[2][0][1], 16);
    EXPECT_EQ(record.couplerLoss[1], -48);
    EXPECT_EQ(record.temperatureIndex, 3);
    // Each compensation key lands in its own PA mode and temperature row.
    EXPECT_EQ(record.paCompensation[0][0][0], 32);
    EXPECT_EQ(record.paCompensation[1][4][0], 16);
    EXPECT_EQ(record.paCompensation[2][7][0], -32);
    EXPECT_EQ(record.detectorCompensation[0][1][0], 8);
    EXPECT_EQ(record.detectorCompensation[1][7][0], 64);
    EXPECT_EQ(record.couplerLoss[0], 32);
    EXPECT_EQ(record.couplerLoss[2], 64);
    // And is written back under the same key.
    TIniFile written(folder_.File("written.ini").c_str());
    ASSERT_TRUE(item->WriteTpcTableToFile(written, kBand1.index, record));
    const auto value = [&written](const char* key) {
        return std::string(written.ReadString("LTE BAND1 TPC", key, "absent"));
    };
    EXPECT_EQ(value("Tx compensation pa gain pa low temperature 8").rfind("-1.00000", 0), 0u);
    EXPECT_EQ(value("Tx compensation power detector pa middle temperature 8").rfind("2.00000", 0),
              0u);
    EXPECT_EQ(value("Tx compensation power detector coupler loss low"), "2.00000");

    // A band without its section reads as an all-zero record.
    LteTpcRecord absent = record;
    ASSERT_TRUE(item->ReadTpcTableFromFile(handle_->GetIni(), kBand3.index, absent));
    const LteTpcRecord zero{};
    EXPECT_EQ(std::memcmp(&absent, &zero, sizeof zero), 0);
}

// A DC-DC text takes its level, or the first level at or above its voltage (5.2V at most); a
// text without "V" takes 0.1V, and so does 0.0V, which the levels start above. Levels are
// tenths of a volt.
TEST_F(LteApcTest, DcDcLevelTextsReadAsTheNearestLevelAtOrAbove) {
    struct Case {
        const char* value;  // nullptr: no key
        uint8_t levels[8];
    };
    const Case cases[] = {
        {nullptr, {9, 9, 9, 9, 9, 9, 9, 9}},
        {"3.4V,3.400000V,3.05V,9V,1.0,0.0V,0.95V,5.2V", {34, 34, 31, 52, 1, 1, 10, 52}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value == nullptr ? "no key" : c.value);
        UseIni(std::string("[LTE BAND1 TPC]\nPa control level=8\n") +
               (c.value == nullptr ? "" : std::string("Pa control dc2dc level=") + c.value + "\n"));
        auto item = MakeItem();
        item->ParseCalibrationConfig();
        LteTpcRecord record{};
        ASSERT_TRUE(item->ReadTpcTableFromFile(handle_->GetIni(), kBand1.index, record));
        for (size_t level = 0; level < 8; ++level) {
            EXPECT_EQ(record.dc2dcLevel[level], c.levels[level]) << level;
        }
    }
}

TEST_F(LteApcTest, AMiddleFrequencyBeyondTheSubbandsOrNoSubbandsAtAll) {
    // Band 1's sub-bands all lie below its middle: the last one stands for the middle and is
    // not measured; band 3 has none and calibrates levels and coupler losses only.
    UseIni(
        "[LTE BAND1 TPC]\nPa control level=2\nPa control pa mode=H,H\nPa control prf=23,20\n"
        "Pa control pa gain=18,18\nTx compensation pa gain frequency(100KHz)=19220,19350\n"
        "[LTE BAND3 TPC]\nPa control level=2\nPa control pa mode=H,H\nPa control prf=23,20\n"
        "Pa control pa gain=18,18\n");
    auto item = MakeItem();
    ASSERT_EQ(item->RunCalibration(false), 0u) << item->ErrorStatus().GetStatusText();
    const LteTpcRecord band1 = PhoneRecord(kBand1);
    const auto route = TruthRoute(kBand1);
    EXPECT_NEAR(band1.paCompensation[0][3][0],
                32.0 * (quorsim::mmrf_truth::TxGainDb(route, 0, 0, 1922000) -
                        quorsim::mmrf_truth::TxGainDb(route, 0, 0, 1950000)),
                1.0);
    EXPECT_EQ(band1.paCompensation[0][3][1], 0);
    const LteTpcRecord band3 = PhoneRecord(kBand3);
    EXPECT_NEAR(band3.paGain[1], TrueCode(kBand3, 1), 1.0);
    EXPECT_EQ(band3.subbandFrequency[0], 0);
}

TEST_F(LteApcTest, EachFailedCallEndsTheRunWithAFailure) {
    // One band of five levels and three sub-bands keeps the run short; each failed run starts
    // on a fresh fixture, so each sets it again and fails the call where the good run made it.
    std::unique_ptr<CLteApcClass> item;
    ExpectEachFailedCallFailsTheRun(
        [&] {
            UseCfg("[LTE Common]\nLTE_BAND=3\n[LTE TPC table]\n");
            UseIni(kFiveLevelBand3);
            item = MakeItem();
            return item->RunCalibration(false);
        },
        [&] { return item->ErrorStatus().GetCode(); });
}

}  // namespace
}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
