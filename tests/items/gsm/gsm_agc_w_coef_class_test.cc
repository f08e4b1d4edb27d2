// The W-coefficient item on a phone of the bench: the points it measures by mode, the retry
// walk, the results in the phone, the NVRAM record and the result file, and its failures.

#include <gtest/gtest.h>

#include "items/gsm/gsm_agc_w_coef_class.h"
#include "items/gsm/w_coef_test_support.h"

namespace QUORCalibrationLibrary {
namespace w_coef_testing {
namespace {

using driver_testing::LinesWith;
using quorsim::gsm_w::Expected;

// Indexed by band number, so slot 0 is only a filler: 1 gives 203, 2 gives 39, 3 gives 684 and 4
// gives 644. These channels belong to W index 17, which takes a single value however many points
// the mode measures.
constexpr uint16_t kNegativeIfArfcn[5] = {0, 203, 39, 684, 644};

// Both ends are included and both are point indexes, not channel numbers: Range(0, 1) gives the
// channels of points 0 and 1, which are 204 and 40. The last index must stay inside kPointArfcn,
// as nothing here checks it.
std::vector<uint32_t> Range(size_t first, size_t last) {
    std::vector<uint32_t> arfcns;
    for (size_t i = first; i <= last; ++i) {
        arfcns.push_back(kPointArfcn[i]);
    }
    return arfcns;
}

// Keeps the order of the parts and any duplicates, because the lists built with it are compared
// with the phone's calls in the order they were made.
std::vector<uint32_t> Concat(std::initializer_list<std::vector<uint32_t>> parts) {
    std::vector<uint32_t> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Every band and every point is run, with the negative-IF point on DCS. The same expected vectors
// are then held against the NVRAM record and the result file, so the two cannot drift apart
// unnoticed.
TEST_F(WCoefTest, ModeSixteenOverAllBandsLeavesEveryPointValidInNvramAndResult) {
    UseWCfg("16", "DCS", 5);
    MarkBad({586});  // DCS and PCS points: valid only when measured at a neighbouring channel
    CGsmAgcWCoefClass item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u);

    std::vector<int16_t> real(kGsmWPointCount), image(kGsmWPointCount);
    for (size_t i = 0; i < kGsmWPointCount; ++i) {
        GsmWCoefPair want{0, kGsmWInvalid};  // 16 and 18 stay as the phone held them
        if (i < 16) {
            // Expected takes the point and the channel separately. Points 3 and 11 both sit on
            // channel 586, which is marked bad, so their values must be those of the neighbour
            // 585, while the index they are stored under stays the same.
            want = Expected(Id(), 0, static_cast<int>(i), i == 3 || i == 11 ? 585 : kPointArfcn[i]);
        } else if (i == 17) {
            want = Expected(Id(), 0, 17, 684);
        }
        real[i] = want.real;
        image[i] = want.image;
    }
    const RfSpecialCoefRecord nvram = NvramCoefficients();
    EXPECT_EQ(std::vector<int16_t>(nvram.w.real, nvram.w.real + 19), real);
    EXPECT_EQ(std::vector<int16_t>(nvram.w.image, nvram.w.image + 19), image);
    // The NVRAM record carries more than the W coefficients. These fields must still hold their
    // values after the run has written the record twice.
    EXPECT_EQ(nvram.dac1, 4000);
    EXPECT_EQ(nvram.dac2, 5000);
    EXPECT_EQ(nvram.afcDac[0], 0xFFFF);
    EXPECT_EQ(Result(kWCoefResultSection, "W real"), Join(real));
    EXPECT_EQ(Result(kWCoefResultSection, "W image"), Join(image));
    EXPECT_NE(Result(kWCoefResultSection, "RF Chip ID"), "(none)");

    // The negative-IF point is measured with its own band: 684 comes after the last DCS point,
    // index 9, and before the first PCS point, index 10.
    EXPECT_EQ(ArfcnsOf("QUOR_Rf_PmEx_r"), Concat({Range(0, 9), {684}, Range(10, 15)}));
    // One point finishes its walk before the next begins: 586 and 585 for point 3, then the same
    // pair for point 11. Taking the points round by round would give 586, 586, 585, 585 instead.
    EXPECT_EQ(ArfcnsOf("QUOR_Rf_IfPm_r"), (std::vector<uint32_t>{586, 585, 586, 585}));
    // One record buffer: the length is asked once for the initial and the final write.
    EXPECT_EQ(Sent("QUOR_NVRAM_GetRecLen_r"), 1u);
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 2u);
}

// With fewer points than indexes, one measured point fills several W indexes. In mode 8, point 3
// (channel 586) supplies indexes 2, 3 and 4, and point 5 (channel 685) supplies 5 and 6. Modes 1
// and 2 leave the indexes they do not measure at zero.
TEST_F(WCoefTest, ModeDecidesTheMeasuredPointsAndTheLayer1Result) {
    g_gge.calibrationItems[kGl1Item] = 1;
    g_gge.calibrationItems[kWItem] = WCapability(1);  // every mode passes the gate
    const struct {
        const char* mode;
        const char* negativeIf;
        // Must name the same band as negativeIf, since the string configures the item and the
        // number picks the expected channel: GSM goes with 2 and DCS with 3.
        uint32_t negativeIfBand;
        std::vector<uint32_t> measured;
        std::vector<int> row;  // the point each W index 0 to 15 takes, -1 for none
    } cases[] = {
        {"16",
         "GSM",
         2,
         Concat({Range(0, 1), {39}, Range(2, 15)}),
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"8",
         "GSM",
         2,
         {204, 40, 39, 586, 685, 836, 536, 645, 736},
         {0, 1, 3, 3, 3, 5, 5, 8, 8, 8, 10, 10, 12, 12, 14, 14}},
        {"4",
         "DCS",
         3,
         {204, 40, 685, 684, 645},
         {0, 1, 5, 5, 5, 5, 5, 5, 5, 5, 12, 12, 12, 12, 12, 12}},
        {"1",
         "DCS",
         3,
         {685, 684},
         {-1, -1, -1, -1, -1, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"2", "GSM", 2, {39}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Fresh();
        UseWCfg(c.mode, c.negativeIf, 5);
        CGsmAgcWCoefClass item(handle_, id_, true);
        ASSERT_EQ(item.RunCalibration(), 0u);
        EXPECT_EQ(ArfcnsOf("QUOR_Rf_PmEx_r"), c.measured);

        const WCoefPathStore phone = quorsim::gsm_w::Store(Id());
        for (size_t i = 0; i < 16; ++i) {
            const int point = c.row[i];
            // An index without a point is expected as a zero pair, not as the invalid marker. The
            // marker would make the retry pick such an index up.
            const GsmWCoefPair want =
                point < 0 ? GsmWCoefPair{0, 0} : Expected(Id(), 0, point, kPointArfcn[point]);
            EXPECT_EQ(phone.path[0][i].real, want.real) << i;
            EXPECT_EQ(phone.path[0][i].image, want.image) << i;
        }
        const GsmWCoefPair negative = Expected(Id(), 0, 17, kNegativeIfArfcn[c.negativeIfBand]);
        // Index 17 is checked apart from the row because it follows the configured negative-IF
        // band, not the mode's spread of points. In mode 2 it is the only value measured.
        EXPECT_EQ(phone.path[0][17].image, negative.image);
        // The initial values went first, the results last; no NVRAM record is touched.
        const auto flags = LinesWith("CGsmAgcWCoefClass::SetWCoefByGl1Interface()");
        EXPECT_EQ(flags.size(), 2u);
        EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u);
        std::vector<std::string> sent;
        for (const auto& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "QUOR_Rf_SetWCoef_r") {
                sent.push_back(entry.fields);
            }
        }
        // Flag 0 goes with the initial values and flag 1 with the results. Comparing the whole
        // list fixes the order as well as the count, so a swapped or repeated send fails here.
        EXPECT_EQ(sent, (std::vector<std::string>{"timeout=5000 flag=0", "timeout=5000 flag=1"}));
    }
}

// Round n tries the n-th offset of +0, -1, +1, -2 from the point's own channel, and the walk ends
// at the first valid value. With 586, 585 and 587 bad, the fourth round reaches 584 and the fifth
// allowed one is not used.
TEST_F(WCoefTest, RetryWalksOutwardsAndJudgesThePointsAfterTheLastRound) {
    const struct {
        int retryCount;
        std::set<uint32_t> bad;
        uint32_t result;
        std::vector<uint32_t> retried;
        uint32_t fixedAt;  // 0: point 3 stays invalid
    } cases[] = {
        {2, {586}, 0, {586, 585}, 585},                      // fixed in the last round
        {1, {586}, 1, {586}, 0},                             // never fixed
        {0, {586}, 0, {}, 0},                                // no round runs, nothing fails
        {5, {586, 585, 587}, 0, {586, 585, 587, 584}, 584},  // +0, -1, +1, -2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retryCount);
        Fresh();
        // Bank bits follow the band number, so 0x8 is bit 3, DCS alone. That keeps point 11, the
        // PCS point on the same channel 586, out of the retried list.
        UseWCfg("16", "PCS", c.retryCount, "0x8");
        MarkBad(c.bad);
        CGsmAgcWCoefClass item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), c.result);
        EXPECT_EQ(ArfcnsOf("QUOR_Rf_IfPm_r"), c.retried);
        // A run that does not converge reports 3000 once and names the failed channel once. There
        // is no final value to compare in that case, so the NVRAM check below is skipped.
        if (c.result != 0) {
            EXPECT_EQ(Reported(3000), 1u);
            EXPECT_FALSE(LinesWith("W coefficient calibraiton is unable to converge").empty());
            EXPECT_EQ(LinesWith("failed channel: 586, if_flag (1)").size(), 1u);
            continue;
        }
        const int16_t image = NvramCoefficients().w.image[3];
        // With a retry count of 0 the point keeps the invalid marker and the run still returns 0:
        // an invalid point fails the item only when at least one round has tried it.
        EXPECT_EQ(image, c.fixedAt == 0 ? kGsmWInvalid : Expected(Id(), 0, 3, c.fixedAt).image);
    }
}

// A point that never converges is measured once per round: any count of rounds is taken (the
// point fixed in the second ends them); only a count whose rounds no longer fit an int is
// refused with the CFG's 1002 before anything is measured.
TEST_F(WCoefTest, ARetryCountIsRefusedOnlyWhereItsRoundsWouldWrap) {
    // The huge counts cost no time, because 585 is valid and the walk stops after two
    // measurements. The largest accepted count, 2147483646, is one below the int maximum.
    for (const int count : {100, 101, 2147483646}) {
        SCOPED_TRACE(count);
        Fresh();
        UseWCfg("16", "PCS", count, "0x8");
        MarkBad({586});
        CGsmAgcWCoefClass item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 0u);
        EXPECT_EQ(ArfcnsOf("QUOR_Rf_IfPm_r"), (std::vector<uint32_t>{586, 585}));
    }
    Fresh();
    UseWCfg("16", "PCS", 2147483647, "0x8");
    CGsmAgcWCoefClass item(handle_, id_, true);
    // RunCalibration turns the refusal into a return of 1 and leaves the code and detail in
    // ErrorStatus(). ParseCalibrationConfig, when called directly as in later tests, throws the
    // same kind of status.
    EXPECT_EQ(item.RunCalibration(), 1u);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 1002);
    EXPECT_EQ(std::string(item.ErrorStatus().GetDetail()),
              "Section:[W coefficient calibration], Keyword:W_RETRY_COUNT, value:2147483647");
    EXPECT_EQ(Sent("QUOR_Rf_PmEx_r"), 0u);
    EXPECT_EQ(Sent("QUOR_Rf_IfPm_r"), 0u);
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u);
}

// Measuring depends on the capability, but the check of what the phone holds does not. The initial
// image values come from an ini file, so a case can plant the invalid marker at chosen indexes
// before the item runs.
TEST_F(WCoefTest, CheckRetriesInvalidPointsZeroToSixteenEvenWithoutTheCapability) {
    g_gge.calibrationItems[kGl1Item] = 1;
    const struct {
        uint16_t capability;
        const char* initialImage;  // the initial values the phone is given
        size_t measured;
        std::vector<uint32_t> retried;
    } cases[] = {
        // Invalid 17 and 18 alone start no retry.
        {WCapability(3), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,32765,32765", 1, {}},
        // Without the capability nothing is measured; the invalid GSM900 point is retried.
        {0, "0,32765,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", 0, {40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capability);
        Fresh();
        g_gge.calibrationItems[kWItem] = c.capability;
        // The capability in the file name gives each case its own ini, so values written for one
        // case cannot be read back in the next.
        const std::string path = folder_.File("initial" + std::to_string(c.capability) + ".ini");
        auto ini = std::make_unique<TIniFile>(path.c_str());
        ini->WriteString(kWCoefResultSection, "W image", c.initialImage);
        // The handle takes the ini over here and the local pointer is empty afterwards, so every
        // value has to be written before this call.
        handle_->SetIni(std::move(ini));
        UseWCfg("4", "DCS", 5, "0x4");  // GSM900 only
        CGsmAgcWCoefClass item(handle_, id_, true);
        ASSERT_EQ(item.RunCalibration(), 0u);
        EXPECT_EQ(Sent("QUOR_Rf_PmEx_r"), c.measured);
        EXPECT_EQ(ArfcnsOf("QUOR_Rf_IfPm_r"), c.retried);
        // The result is what the phone holds: GSM900 measured or retried.
        EXPECT_EQ(Result(kWCoefResultSection, "W image")
                      .rfind("0," + std::to_string(Expected(Id(), 0, 1, 40).image), 0),
                  0u);
    }
    handle_->SetIni(nullptr);
}

// In the legacy layout the chip decides which stored index stands for which channel. For
// 0x1000000A an invalid index 3 leads to 698 with flag 1 and index 8 to 684 with flag 2, whereas
// 0x10000009 uses indexes 2 and 4 for the same two channels.
TEST_F(WCoefTest, LegacyLayoutUsesMidChannelsAndChipDependentRetryPoints) {
    g_gge.calibrationItems[kWItem] = WCapability(0);
    const struct {
        uint32_t chip;
        std::vector<size_t> invalid;
        std::vector<WCoefRetryEntry> entries;
        bool inconsistent;
    } cases[] = {
        {0x1000000A, {3, 8}, {{698, 1}, {684, 2}}, false},
        {0x1000000A, {2, 4}, {}, false},
        {0x10000009, {2, 4}, {{698, 1}, {684, 2}}, false},
        {0x1000000F, {4}, {{684, 2}}, false},
        {0x12345678, {0}, {}, true},  // no negative-IF point for this chip
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chip);
        g_gge.rfChipId = c.chip;
        UseWCfg("16", "DCS", 5);
        CGsmAgcWCoefClass item(handle_, id_, true);
        item.ParseCalibrationConfig();
        // The capability wins over the CFG: mode 16 is configured, yet the item settles on the
        // legacy mode.
        ASSERT_EQ(item.ModeIndex(), kWCoefLegacyMode);
        std::vector<int16_t> channels;
        item.Get_AverageW_MidChannel(kGsmBandPcs1900, c.chip, &channels);
        EXPECT_EQ(channels, (std::vector<int16_t>{661}));
        EXPECT_EQ(item.Get_NegativeIFChannel(kGsmBandPcs1900, c.chip), 677);
        EXPECT_EQ(item.Get_NegativeIFChannel(kGsmBand900, c.chip), 38);

        WCoefPathStore phone{};
        for (const size_t index : c.invalid) {
            phone.path[0][index].image = kGsmWInvalid;
        }
        // The retry list is built from the coefficients the phone holds, so the store has to be
        // filled before Get_AverageW_RetryEntry is called.
        quorsim::gsm_w::SetStore(Id(), phone);
        // The entry put in beforehand shows that the call replaces the list instead of adding to
        // it. In the second case the result must be empty although the vector was not.
        std::vector<WCoefRetryEntry> entries{{1, 1}};
        if (c.inconsistent) {
            EXPECT_THROW(
                item.Get_AverageW_RetryEntry(kGsmBandDcs1800, kGsmBandDcs1800, c.chip, &entries),
                CQuorErrorStatus);
            EXPECT_EQ(item.ErrorStatus().GetCode(), 3000);
            continue;
        }
        EXPECT_TRUE(
            item.Get_AverageW_RetryEntry(kGsmBandDcs1800, kGsmBandDcs1800, c.chip, &entries));
        ASSERT_EQ(entries.size(), c.entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].arfcn, c.entries[i].arfcn);
            EXPECT_EQ(entries[i].ifFlag, c.entries[i].ifFlag);
        }
    }
}

// Measuring order and storage order differ. The negative-IF channel 684 is measured before the PCS
// channel 661, but for this chip 661 is stored at index 3 and 684 at index 4.
TEST_F(WCoefTest, LegacyRunMeasuresMidChannelsAndKeepsTheChipsIndexes) {
    g_gge.calibrationItems[kWItem] = WCapability(0);
    g_gge.rfChipId = 0x10000009;
    quorsim::gsm_w::WTruth truth;
    truth.legacyLayout = true;
    // The simulated phone and the item must agree on the chip, because each maps the indexes by
    // it. The truth therefore copies the id already set in g_gge.
    truth.rfChipId = g_gge.rfChipId;
    truth.badArfcns = {698};
    quorsim::gsm_w::SetTruth(Id(), truth);
    UseWCfg("16", "DCS", 5);
    CGsmAgcWCoefClass item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u);
    EXPECT_EQ(ArfcnsOf("QUOR_Rf_PmEx_r"), (std::vector<uint32_t>{189, 36, 698, 684, 661}));
    EXPECT_EQ(ArfcnsOf("QUOR_Rf_IfPm_r"), (std::vector<uint32_t>{698, 697}));
    // Indexes 0 to 4 by this chip; no other index is rewritten.
    const GsmWCoefPair want[5] = {Expected(Id(), 0, 0, 189), Expected(Id(), 0, 1, 36),
                                  Expected(Id(), 0, 2, 697), Expected(Id(), 0, 3, 661),
                                  Expected(Id(), 0, 4, 684)};
    const RfSpecialCoefRecord nvram = NvramCoefficients();
    for (size_t i = 0; i < kGsmWPointCount; ++i) {
        const GsmWCoefPair expected = i < 5 ? want[i] : GsmWCoefPair{0, kGsmWInvalid};
        EXPECT_EQ(nvram.w.real[i], expected.real) << i;
        EXPECT_EQ(nvram.w.image[i], expected.image) << i;
    }
}

// The gate weighs the capability word against the configured mode: WCapability(3) admits mode 16
// but not mode 1, and WCapability(6) shuts out even 16. The word 3 << 2 has its two low bits clear
// and is disabled too, though its mode index is still set.
TEST_F(WCoefTest, CapabilityGateAndCellPowerFromTheElnaWords) {
    const struct {
        uint16_t word;
        const char* mode;
        bool enabled;
        int32_t modeIndex;
    } gates[] = {
        {WCapability(3), "16", true, 4},
        {WCapability(6), "16", false, 4},
        {WCapability(3), "1", false, 1},
        {static_cast<uint16_t>(3 << 2), "16", false, 4},
        {WCapability(0), "4", true, kWCoefLegacyMode},
    };
    for (const auto& g : gates) {
        g_gge.calibrationItems[kWItem] = g.word;
        UseWCfg(g.mode, "GSM", 5);
        CGsmAgcWCoefClass item(handle_, id_, true);
        item.ParseCalibrationConfig();
        EXPECT_EQ(item.CalibrationEnabled(), g.enabled) << g.word << " " << g.mode;
        EXPECT_EQ(item.ModeIndex(), g.modeIndex) << g.word << " " << g.mode;
    }

    // eLNA on DCS (bit 2 + 3), set point -45.
    g_gge.calibrationItems[kWItem] = WCapability(3);
    g_gge.calibrationItems[37] = static_cast<uint16_t>(0x3 | 1u << 5);
    // The magnitude sits above the two low bits and bit 15 is set, so 45 is read as -45. Only DCS
    // is flagged in the other word, hence GSM900 keeps the ordinary cell power and a set point of
    // -37.
    g_gge.calibrationItems[41] = static_cast<uint16_t>(0x3 | 45u << 2 | 0x8000u);
    UseWCfg("16", "GSM", 5, "0x1E", "W_CELL_POWER=-30.5\nW_CELL_POWER_eLNA=-40\n");
    CGsmAgcWCoefClass item(handle_, id_, true);
    item.ParseCalibrationConfig();
    EXPECT_DOUBLE_EQ(item.GetCellPower(kGsmBandDcs1800), -40.0);
    EXPECT_EQ(item.GetSetPoint(kGsmBandDcs1800), -45);
    EXPECT_DOUBLE_EQ(item.GetCellPower(kGsmBand900), -30.5);
    EXPECT_EQ(item.GetSetPoint(kGsmBand900), -37);

    // A set point beyond any received level is refused as the capability query's answer,
    // before a gain is taken from it.
    g_gge.calibrationItems[41] = static_cast<uint16_t>(0x3 | 8191u << 2 | 0x8000u);
    UseWCfg("16", "GSM", 5, "0x1E", "W_CELL_POWER=-30.5\nW_CELL_POWER_eLNA=-40\n");
    CGsmAgcWCoefClass hostile(handle_, id_, true);
    hostile.ParseCalibrationConfig();
    try {
        hostile.GetSetPoint(kGsmBandDcs1800);
        ADD_FAILURE() << "a set point of -8191 dBm was taken";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4001);
        EXPECT_EQ(std::string(status.GetDetail())
                      .rfind("Call:QUOR_Rf_QueryMSCapabilityEx3_r, Reading:-8191", 0),
                  0u)
            << status.GetDetail();
    }
}

// The W measurement sends the low byte of M_PM as its samples per frame, whatever the number.
TEST_F(WCoefTest, TheSamplesPerFrameAreTheLowByteOfTheCount) {
    const struct {
        const char* count;
        // 260 is 0x104 and 65791 is 0x100FF, so their low bytes are 4 and 255; -1 has all bits set
        // and gives 255 as well.
        const char* sent;
    } cases[] = {{"4", "4"}, {"260", "4"}, {"-1", "255"}, {"65791", "255"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        Fresh();
        UseWCfg("4", "DCS", 5, "0x4",
                std::string("[RX measurement samples]\nM_PM=") + c.count + "\nN_PM=5\n");
        CGsmAgcWCoefClass item(handle_, id_, true);
        ASSERT_EQ(item.RunCalibration(), 0u);
        const auto lines = LinesWith(" Target < PM : ARFCN = 40 sample per frame = ");
        ASSERT_FALSE(lines.empty());
        // The trailing " gain" closes the number, so an expected 4 cannot match a line that says
        // 40 or 4 followed by other digits.
        EXPECT_NE(lines.front().find(std::string("sample per frame = ") + c.sent + " gain"),
                  std::string::npos)
            << lines.front();
    }
}

// The W measurement sends its frames in a signed 16-bit field: 32767 is taken, 32768 refused.
TEST_F(WCoefTest, TheFramesFillASignedSixteenBitField) {
    for (const char* frames : {"32767", "32768"}) {
        SCOPED_TRACE(frames);
        Fresh();
        UseWCfg("16", "GSM", 5, "0x1E",
                std::string("[RX measurement samples]\nN_PM=") + frames + "\n");
        CGsmAgcWCoefClass item(handle_, id_, true);
        // Stays empty when parsing does not throw, so the single comparison after the block covers
        // both the accepted and the refused count.
        std::string detail;
        try {
            item.ParseCalibrationConfig();
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 1002);
            detail = status.GetDetail();
        }
        EXPECT_EQ(detail, std::string(frames) == "32767"
                              ? ""
                              : "Section:[RX measurement samples], Keyword:N_PM, value:32768");
    }
}

// The cell power and its gain from a set point within -200..100 dBm fill signed 16-bit
// fields in 1/8 dB: -3995.875 and 3896 dBm fit, a step past either is refused.
TEST_F(WCoefTest, ACellPowerIsTakenWhereverItAndItsGainFit) {
    const struct {
        const char* value;
        bool taken;
    } cases[] = {{"-3995.875", true}, {"3896", true},   {"-131", true},
                 {"1", true},         {"-3996", false}, {"3896.125", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Fresh();
        UseWCfg("16", "GSM", 5, "0x1E", std::string("W_CELL_POWER=") + c.value + "\n");
        CGsmAgcWCoefClass item(handle_, id_, true);
        try {
            item.ParseCalibrationConfig();
            EXPECT_TRUE(c.taken);
            EXPECT_DOUBLE_EQ(item.GetCellPower(kGsmBand900), std::stod(c.value));
        } catch (const CQuorErrorStatus& status) {
            EXPECT_FALSE(c.taken);
            EXPECT_EQ(status.GetCode(), 1002);
            EXPECT_EQ(std::string(status.GetDetail()),
                      std::string("Section:[W coefficient calibration], Keyword:W_CELL_POWER, "
                                  "value:") +
                          c.value);
        }
    }
}

// Each failure must surface as a return of 1 with its code reported exactly once: 4001 for the
// phone's calls and 5011 for the instrument's.
TEST_F(WCoefTest, FailuresOfThePhoneOrTheInstrumentFailTheItem) {
    const struct {
        const char* function;
        unsigned int nth;
        uint32_t code;
    } cases[] = {
        {"QUOR_Rf_PmEx_r", 3, 4001},
        // The read that builds a retry list: a failure must not pass for convergence.
        {"QUOR_Rf_GetSpecialCoef_r", 2, 4001},
        {"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", 2, 4001},
        {"QUOR_NVRAM_Compose_AvgW_RFSpecialCoef_r", 1, 4001},
        {"QUOR_Rf_SelectFrequencyBand1900_Ex_r", 1, 4001},
        {"VANTIX_GGE_AGC_ChangeChannel_r", 2, 5011},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        Fresh();
        UseWCfg("16", "DCS", 5, "0x8");
        // The bad channel makes a retry necessary, so the run reads the coefficients back to build
        // the retry list and the failure of that read can be reached.
        MarkBad({586});
        quorsim::FailureSpec failure;
        failure.function = c.function;
        // The count picks the call that fails. For the NVRAM write the second one is the final
        // write of the results, after the first has stored the initial values.
        failure.nthCall = c.nth;
        failure.handle = Id();
        quorsim::failures::Inject(failure);
        CGsmAgcWCoefClass item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        EXPECT_EQ(Reported(c.code), 1u);
        // Nothing pending means the injected failure was really hit, so the run did not fail for
        // some other reason before reaching it.
        EXPECT_EQ(quorsim::failures::Pending(), 0u);
    }
}

}  // namespace
}  // namespace w_coef_testing
}  // namespace QUORCalibrationLibrary
