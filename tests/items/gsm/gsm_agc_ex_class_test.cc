// The one-table and the external-LNA generations of the Rx path-loss item: runs through the
// driver on a phone with known losses, the phone's own values of the bands not selected, the
// apply flags, the files, the eLNA band rules and the failing commands.

#include <cstring>

#include "gsm_agc_test_support.h"
#include "items/gsm/gsm_agc_ex_class.h"
#include "items/gsm/gsm_agc_v3_class.h"

namespace QUORCalibrationLibrary {
namespace agc_testing {
namespace {

// Bank bits 1 and 2 (0x6) select GSM850 and GSM900, which leaves DCS1800 and PCS1900 unselected
// for the checks of kept values. With the N setting, middle and low get measurements of their own,
// and the command counts below depend on that.
constexpr char kRunCfg[] =
    "[RX path loss table]\nMIDDLE_LOW_MODE_USE_HIGH_MODE_RESULT=N\n"
    "[Frequency Bank]\nbank=0x6\n";

// The phone's own eight-byte table: every field of every entry distinct.
GsmRxPathLossTableV3 PhoneOwnTable() {
    // The base steps by 13 per band, so bands do not share a base while there are at most 13
    // entries. Band 2, entry 0 gives base 26 and the row 512, 26, -26, 13, 8, 27, 25. The highest
    // base, 4 * 13 + 12 = 64, still fits int8_t with its +1 and its negation.
    GsmRxPathLossTableV3 table{};
    for (uint32_t band = 0; band < 5; ++band) {
        for (uint32_t i = 0; i < kGsmAgcEntryCount; ++i) {
            const auto base = static_cast<int8_t>(band * 13 + i);
            table.entry[band][i] = {
                static_cast<uint16_t>(512 + 40 * i), base,
                static_cast<int8_t>(-base),          static_cast<int8_t>(base / 2),
                static_cast<int8_t>(base / 3),       static_cast<int8_t>(base + 1),
                static_cast<int8_t>(base - 1)};
        }
    }
    return table;
}

// Adds the phone's side to the item fixture: a test seeds the simulated phone, runs an item, then
// reads the table back. The eight-byte V3 table serves both generations, because it has a field
// for each mode either of them measures.
class AgcGenerationTest : public AgcItemTest {
  protected:
    // Must run before the item and before any FailNext on the V3 set command, because it sends
    // that command itself. Clearing the journal afterwards keeps the seeding out of the commands a
    // test counts. A failed ASSERT leaves only this helper, not the calling test.
    void SeedPhone(const GsmRxPathLossTableV3& table) {
        RfSetRxPathLossV3Req request{};
        request.table = table;
        ASSERT_EQ(platform::QUOR_Rf_SetRxPathLossV3_r(Id(), 1000, &request), 0);
        quorsim::journal::Clear();
    }
    // Sends a real V3 get, so a test that counts those commands has to do so before calling this.
    // EXPECT is used because ASSERT cannot return from a function that has a result; on failure
    // the caller still gets a table.
    GsmRxPathLossTableV3 PhoneTable() {
        GsmRxPathLossTableV3 table{};
        EXPECT_EQ(platform::QUOR_Rf_GetRxPathLossV3_r(Id(), 1000, &table), 0);
        return table;
    }
    // The field of a mode in the phone's table.
    static int FieldOf(const GsmRxPathLossEntryV3& entry, uint32_t mode) {
        // Widening to int lets the int8_t fields go into arithmetic and EXPECT_NEAR. The default
        // branch serves the bypass low maxpin mode but also takes any unlisted number, so pass
        // only the six modes known here.
        switch (mode) {
            case kGsmLnaHigh:
                return entry.high;
            case kGsmLnaMiddle:
                return entry.middle;
            case kGsmLnaLow:
                return entry.low;
            case kGsmLnaMiddleSawless:
                return entry.middleSawless;
            case kGsmLnaElnaHighSensitivity:
                return entry.elnaHighSensitivity;
            default:
                return entry.elnaBypassLowMaxpin;
        }
    }
    // The phone's offsets of the measured (band, mode) pairs are 8 x the true loss.
    void ExpectTrueOffsets(const std::vector<std::pair<uint32_t, uint32_t>>& measured) {
        const GsmRxPathLossTableV3 phone = PhoneTable();
        for (const auto& [band, mode] : measured) {
            const std::vector<uint16_t> arfcns = DefaultArfcns(band);
            for (size_t i = 0; i < arfcns.size(); ++i) {
                SCOPED_TRACE(testing::Message()
                             << "band " << band << " mode " << mode << " ARFCN " << arfcns[i]);
                EXPECT_EQ(phone.entry[band][i].maxArfcn, arfcns[i]);
                EXPECT_NEAR(FieldOf(phone.entry[band][i], mode), TrueOffset(band, arfcns[i], mode),
                            1.0);
            }
        }
    }
    // Covers the two bands that bank 0x6 leaves out, so it suits only runs with that selection.
    // Comparing a prefix of the entry lets both generations share it: 8 bytes are the whole entry,
    // 6 are the two-byte ARFCN and the first four one-byte offsets.
    void ExpectPhoneValuesKept(const GsmRxPathLossTableV3& own, size_t bytesPerEntry) {
        const GsmRxPathLossTableV3 phone = PhoneTable();
        for (uint32_t band : {kGsmBandDcs1800, kGsmBandPcs1900}) {
            for (uint32_t i = 0; i < kGsmAgcEntryCount; ++i) {
                EXPECT_EQ(std::memcmp(&phone.entry[band][i], &own.entry[band][i], bytesPerEntry), 0)
                    << "band " << band << " entry " << i;
            }
        }
    }
};

// A full run of the one-table item with GSM850 and GSM900 selected. It checks the phone's table,
// the journalled commands, the result file and the log, so a change in the order or number of sets
// shows up here even when the losses are right.
TEST_F(AgcGenerationTest, ExRunCalibratesEveryModeIncludingMiddleSawless) {
    gsm_testing::g_gge.calibrationItems[2] = 0x3 | 1u << 5;  // Middle Sawless present
    // The item works from the refreshed capability, so this has to follow the change to
    // calibrationItems and come before the run.
    RefreshCapability();
    const GsmRxPathLossTableV3 own = PhoneOwnTable();
    SeedPhone(own);
    UseCfg(kRunCfg);
    UseResultFile();
    CGsmAgcExClass item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u);

    std::vector<std::pair<uint32_t, uint32_t>> measured;
    for (uint32_t band : {kGsmBand850, kGsmBand900}) {
        for (uint32_t mode = 1; mode <= 4; ++mode) {
            measured.emplace_back(band, mode);
        }
    }
    ExpectTrueOffsets(measured);
    ExpectPhoneValuesKept(own, 6);  // the six fields the one-table form carries
    EXPECT_EQ(Sent("QUOR_Rf_Sawless_Pm_r"), 15u) << "the 7 + 8 sub-bands of mode 4";

    const std::vector<std::string> flags = FieldsOf("QUOR_Rf_SetRxPathLoss_r");
    // The first set carries the initial values with flag 0, the second the results with flag 1.
    // ASSERT is needed because front() and back() must not be called on an empty vector.
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_NE(flags.front().find("flag=0"), std::string::npos);
    EXPECT_NE(flags.back().find("flag=1"), std::string::npos);
    for (const char* key :
         {"Max ARFCN", "RX loss", "RX loss middle", "RX loss middle TLF", "RX loss low"}) {
        EXPECT_EQ(ResultList("GSM850 Sub band, RX loss", key).size(), 12u) << key;
    }
    EXPECT_FALSE(Result().SectionExists("PCS1900 Sub band, RX loss"));
    // The phone's table is read once before the initial values go out; it is written with
    // them and with the results; the check heads its lines.
    EXPECT_EQ(
        LinesWith("CGsmAgcExClass::ReadNvramForPartialUpdate()-->QUOR_Rf_GetRxPathLoss_r").size(),
        1u);
    EXPECT_EQ(LinesWith("CGsmAgcExClass::WriteNvram()-->QUOR_Rf_SetRxPathLoss_r").size(), 2u);
    EXPECT_EQ(LinesWith("CGsmAgcClass::StartCheck: RSSI").size(), 1u);
}

TEST_F(AgcGenerationTest, ExInitialValuesFillTheMiddleSawlessField) {
    UseIni("[GSM900 Sub band, RX loss]\nRX loss middle TLF=1.0\n");
    CGsmAgcExClass item(handle_, id_, true);
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    // The configured 1.0 dB is stored in eighths, 1.0 * 8 = 8. The value is looked for both in the
    // item's own table and in the phone, since PopulateInitialValues() fills the one and sends it
    // to the other.
    EXPECT_EQ(item.GetPathLoss(kGsmBand900, kGsmLnaMiddleSawless, 0), 8);
    EXPECT_EQ(PhoneTable().entry[kGsmBand900][0].middleSawless, 8);
}

TEST_F(AgcGenerationTest, V3RunMeasuresTheExternalLnaModesOnTheirBandsOnly) {
    // GSM900 has an external LNA with its bypass; GSM850 has neither.
    gsm_testing::g_gge.calibrationItems[2] = 0x3 | 1u << 5 | 1u << 7;
    // 0x3 | 1u << 4 is 0x13 in both words; the added bit marks GSM900 alone and leaves GSM850
    // without an external LNA.
    gsm_testing::g_gge.calibrationItems[37] = 0x3 | 1u << (2 + 2);
    gsm_testing::g_gge.calibrationItems[46] = 0x3 | 1u << (2 + 2);
    RefreshCapability();
    const GsmRxPathLossTableV3 own = PhoneOwnTable();
    SeedPhone(own);
    UseCfg(kRunCfg);
    UseResultFile();
    CGsmAgcV3Class item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u);

    // Middle Sawless is expected on GSM850 only and the two external-LNA modes on GSM900 only.
    // Both bands share high, middle and low.
    ExpectTrueOffsets({{kGsmBand850, kGsmLnaHigh},
                       {kGsmBand850, kGsmLnaMiddle},
                       {kGsmBand850, kGsmLnaLow},
                       {kGsmBand850, kGsmLnaMiddleSawless},
                       {kGsmBand900, kGsmLnaHigh},
                       {kGsmBand900, kGsmLnaMiddle},
                       {kGsmBand900, kGsmLnaLow},
                       {kGsmBand900, kGsmLnaElnaHighSensitivity},
                       {kGsmBand900, kGsmLnaElnaBypassLowMaxpin}});
    // The modes that do not apply to a band keep their initial value.
    const GsmRxPathLossTableV3 phone = PhoneTable();
    // No initial value is configured, so it is 0. The seeded offsets of these entries are not
    // zero, so reading 0 shows that the initial values replaced them and that no measurement
    // followed.
    EXPECT_EQ(phone.entry[kGsmBand900][0].middleSawless, 0);
    EXPECT_EQ(phone.entry[kGsmBand850][0].elnaHighSensitivity, 0);
    EXPECT_EQ(phone.entry[kGsmBand850][0].elnaBypassLowMaxpin, 0);
    ExpectPhoneValuesKept(own, sizeof(GsmRxPathLossEntryV3));

    const std::vector<std::string> flags = FieldsOf("QUOR_Rf_SetRxPathLossV3_r");
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_NE(flags.front().find("flag=0"), std::string::npos);
    EXPECT_NE(flags.back().find("flag=1"), std::string::npos);
    const std::vector<std::string> bypass =
        ResultList("GSM900 Sub band, RX loss", "RX loss elna bypass low");
    ASSERT_EQ(bypass.size(), 12u);
    // The expected text is built from the phone's raw offset, so file and phone must agree to the
    // last digit. An offset of -10 would read "-1.25000"; this row has five fixed decimals.
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.5f",
                  phone.entry[kGsmBand900][0].elnaBypassLowMaxpin / 8.0);
    EXPECT_EQ(bypass[0], expected);
    EXPECT_EQ(ResultList("GSM900 Sub band, RX loss", "Max ARFCN").size(), 12u);
    // High, middle and low give 3 * 2 = 6 settings. Modes 4, 6 and 7 each apply to one of the two
    // bands, which adds 3.
    EXPECT_EQ(Sent("VANTIX_GGE_AGC_PreSettings_r"), 9u) << "3 x 2 bands, then modes 4, 6, 7 once";
    EXPECT_EQ(
        LinesWith("CGsmAgcV3Class::ReadNvramForPartialUpdate()-->QUOR_Rf_GetRxPathLossV3_r").size(),
        1u);
    EXPECT_EQ(LinesWith("CGsmAgcV3Class::WriteNvram()-->QUOR_Rf_SetRxPathLossV3_r").size(), 2u);
    EXPECT_EQ(LinesWith("CGsmAgcV3Class::StartCheck: RSSI").size(), 1u);
}

TEST_F(AgcGenerationTest, V3WithoutExternalLnaBandsNeverMeasuresTheirModes) {
    const GsmRxPathLossTableV3 own = PhoneOwnTable();
    SeedPhone(own);
    UseCfg(kRunCfg);
    UseResultFile();
    CGsmAgcV3Class item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u);
    // Modes 1 to 3 on two bands; modes 6 and 7 would otherwise run at a cell power of 0 dBm.
    EXPECT_EQ(Sent("VANTIX_GGE_AGC_PreSettings_r"), 6u);
    // One line is expected per skipped mode, not per band, although two bands are selected.
    EXPECT_EQ(LinesWith("CGsmAgcV3Class::StartCheck(): By pass eLNA High Sensitivity mode").size(),
              1u);
    EXPECT_EQ(LinesWith("CGsmAgcV3Class::StartCheck(): By pass eLNA Bypass Low Maxpin mode").size(),
              1u);
    ExpectPhoneValuesKept(own, sizeof(GsmRxPathLossEntryV3));
}

TEST_F(AgcGenerationTest, V3TightenedExternalLnaLimitFails) {
    gsm_testing::g_gge.calibrationItems[2] = 0x3 | 1u << 7;
    gsm_testing::g_gge.calibrationItems[37] = 0x3 | 1u << (2 + 2);
    gsm_testing::g_gge.calibrationItems[46] = 0x3 | 1u << (2 + 2);
    RefreshCapability();
    // The joined text holds the path-loss section twice, so the N setting is repeated and stands
    // in both copies. The limit of -4.9 dB lies just above the lower limit of -5 dB, so an
    // ordinary bypass loss exceeds it and the check fails with 4000.
    UseCfg(std::string(kRunCfg) +
           "[RX path loss table]\nGSM900_MAX_RX_LOSS_ELNA_BYPASS_LOW=-4.9\n" +
           "MIDDLE_LOW_MODE_USE_HIGH_MODE_RESULT=N\n");
    CGsmAgcV3Class item(handle_, id_, true);
    EXPECT_EQ(item.RunCalibration(), 1u);
    EXPECT_EQ(LastStatus().code, 4000u);
    EXPECT_TRUE(Logged("pathloss(LNA: low paxpin)"));
    EXPECT_EQ(item.GetMaxLoss(kGsmBand900, kGsmLnaElnaBypassLowMaxpin, 12), 0.0)
        << "a short list leaves the rest 0";
    EXPECT_DOUBLE_EQ(item.GetMaxLoss(kGsmBand850, kGsmLnaElnaBypassLowMaxpin, 12), 6.0);
}

TEST_F(AgcGenerationTest, V3InitialValuesTruncateAndThirteenArfcnsReachOnlyThePhone) {
    UseIni(
        "[GSM900 Sub band, RX loss]\n"
        "Max ARFCN=1,2,3,4,5,6,7,8,9,10,11,12,13\nRX loss elna bypass low=-1.3\n");
    UseCfg("[Frequency Bank]\nbank=0x1E\n");
    UseResultFile();
    CGsmAgcV3Class item(handle_, id_, true);
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    // -1.3 * 8 = -10.4 is cut towards zero to -10; rounding down would give -11.
    EXPECT_EQ(item.GetPathLoss(kGsmBand900, kGsmLnaElnaBypassLowMaxpin, 0), -10);
    // Bank 0x1E sets bits 1 to 4, so there is no unselected band whose values would have to be
    // read first. This count has to stand before PhoneTable(), which sends the same command.
    EXPECT_EQ(Sent("QUOR_Rf_GetRxPathLossV3_r"), 0u) << "every band is selected";
    EXPECT_EQ(PhoneTable().entry[kGsmBand900][12].maxArfcn, 13);
    item.WriteCalibrationData();
    const std::vector<std::string> arfcns = ResultList("GSM900 Sub band, RX loss", "Max ARFCN");
    // The phone takes all 13 ARFCNs, while a result row ends after 12, so the thirteenth value
    // appears only in the phone.
    ASSERT_EQ(arfcns.size(), 12u);
    EXPECT_EQ(arfcns.back(), "12");
}

// One case: the command to fail, spelled as the simulator and the log name it, and whether the V3
// item or the one-table item runs.
struct GenerationFailure {
    const char* function;
    bool v3;
};

class AgcGenerationFailureTest : public AgcGenerationTest,
                                 public testing::WithParamInterface<GenerationFailure> {};

TEST_P(AgcGenerationFailureTest, AFailingCommandEndsTheItemWithAFailure) {
    // Without Middle Sawless the item would not send QUOR_Rf_Sawless_Pm_r, and the failure planted
    // for that case would never be met.
    gsm_testing::g_gge.calibrationItems[2] = 0x3 | 1u << 5;
    RefreshCapability();
    // The two unselected bands matter here too: they make the item read the phone's table, which
    // the cases that fail a get command need.
    UseCfg(kRunCfg);
    FailNext(GetParam().function);
    std::unique_ptr<CGsmAgcClass> item;
    if (GetParam().v3) {
        item = std::make_unique<CGsmAgcV3Class>(handle_, id_, true);
    } else {
        item = std::make_unique<CGsmAgcExClass>(handle_, id_, true);
    }
    EXPECT_EQ(item->RunCalibration(), 1u);
    // A failed command ends with 4001, whereas a loss outside its limits gives 4000.
    EXPECT_EQ(LastStatus().code, 4001u);
    EXPECT_TRUE(Logged(std::string("Command:") + GetParam().function));
    // Nothing pending proves that the planted failure was really used up, so the run did not fail
    // for some other reason.
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Road, AgcGenerationFailureTest,
                         testing::Values(GenerationFailure{"QUOR_Rf_GetRxPathLoss_r", false},
                                         GenerationFailure{"QUOR_Rf_SetRxPathLoss_r", false},
                                         GenerationFailure{"QUOR_Rf_Sawless_Pm_r", false},
                                         GenerationFailure{"QUOR_Rf_GetRxPathLossV3_r", true},
                                         GenerationFailure{"QUOR_Rf_SetRxPathLossV3_r", true},
                                         GenerationFailure{"QUOR_Rf_PmEx_r", true}));

TEST_F(AgcGenerationTest, TheLastSetOfARunCarriesFlagOneEvenAfterAFailedCheckIsRetried) {
    UseCfg(std::string(kRunCfg) + "[ShareLibrary Settings]\nCalibration Retry Count=1\n");
    // Only the next power measurement fails, so the first try stops after its initial values and
    // before its results.
    FailNext("QUOR_Rf_PmEx_r");
    CGsmAgcExClass item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << "the second try passes";
    const std::vector<std::string> flags = FieldsOf("QUOR_Rf_SetRxPathLoss_r");
    // The three sets are the first try's initial values, then the second try's initial values and
    // its results. Only the last may carry flag 1.
    ASSERT_EQ(flags.size(), 3u);
    EXPECT_NE(flags[1].find("flag=0"), std::string::npos);
    EXPECT_NE(flags[2].find("flag=1"), std::string::npos);
    ExpectTrueOffsets({{kGsmBand900, kGsmLnaHigh}});
}

// The limits hold both ends, judged in 1/8 dB by the base check and in dB by the V3 report
// rows; the file writes the offset in dB.
TEST_F(AgcGenerationTest, TheCheckHoldsBothLimitsAndTheFileWritesDecibels) {
    gsm_testing::g_gge.capability = 0;  // High only
    RefreshCapability();
    UseCfg("[Frequency Bank]\nbank=0x4\n");
    UseResultFile();
    const struct {
        int8_t offset;
        bool passes;
    } cases[] = {{48, true}, {49, false}, {-40, true}, {-41, false}};
    for (bool v3 : {false, true}) {
        for (const auto& c : cases) {
            std::unique_ptr<CGsmAgcClass> item;
            if (v3) {
                item = std::make_unique<CGsmAgcV3Class>(handle_, id_, true);
            } else {
                item = std::make_unique<CGsmAgcExClass>(handle_, id_, true);
            }
            // Loads the limits that StartCheck() compares with. Each case builds a new item, so no
            // offset carries over from the case before.
            item->ParseCalibrationConfig();
            item->SetMaxArfcn(kGsmBand900, 0, 25);
            // The end-of-band mark in entry 1 closes the list, leaving entry 0 as the only
            // sub-band to judge.
            item->SetMaxArfcn(kGsmBand900, 1, kGsmAgcEndOfBand);
            item->SetPathLoss(kGsmBand900, kGsmLnaHigh, 0, c.offset);
            bool passed = true;
            try {
                // Called directly, a failed check arrives as an exception; RunCalibration() would
                // report it as a return value of 1.
                item->StartCheck();
            } catch (const CQuorErrorStatus& status) {
                passed = false;
                EXPECT_EQ(status.GetCode(), 4000);
            }
            // int8_t is a character type, so without the conversion to int a failure message would
            // print a character instead of the offset.
            EXPECT_EQ(passed, c.passes) << (v3 ? "V3 " : "Ex ") << int{c.offset};
        }
    }
    CGsmAgcExClass item(handle_, id_, true);
    item.ParseCalibrationConfig();
    // -3 / 8 = -0.375 dB. No check or command is needed, because the file is written from the
    // item's own table.
    item.SetPathLoss(kGsmBand900, kGsmLnaHigh, 0, -3);
    item.WriteCalibrationData();
    EXPECT_EQ(ResultList("GSM900 Sub band, RX loss", "RX loss")[0], "-0.375");
}

}  // namespace
}  // namespace agc_testing
}  // namespace QUORCalibrationLibrary
