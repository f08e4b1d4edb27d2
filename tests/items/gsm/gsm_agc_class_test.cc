// The Rx path-loss item with the two NVRAM records: a run through the driver on a phone with
// known losses, the partial update, the files, the limit check, the mode rules and every
// command of its road failing.

#include <cstring>
#include <limits>

#include "gsm_agc_test_support.h"
#include "items/base/gsm/gsm_set_point.h"

namespace QUORCalibrationLibrary {
namespace agc_testing {
namespace {

// Bank 0x6 has bits 1 and 2 set, GSM850 and GSM900. With the switch at N, Middle and Low are
// measured and not taken over from High.
constexpr char kRunCfg[] =
    "[RX path loss table]\nMIDDLE_LOW_MODE_USE_HIGH_MODE_RESULT=N\n"
    "[Frequency Bank]\nbank=0x6\n";
// GSM900 starts from offsets of 8 and -4 eighths, while GSM850 has no section and starts from 0.
// Both must end on the true loss, so the result may not depend on the start value.
constexpr char kRunIni[] =
    "[GSM900 Sub band, RX loss]\nRX loss=1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0\n"
    "RX loss middle=-0.5,-0.5,-0.5,-0.5,-0.5,-0.5,-0.5,-0.5,-0.5,-0.5,-0.5,-0.5\n";

// The tests run the item against a simulated phone whose true losses are known, then compare what
// the phone's records, the result file and the log hold afterwards. Some tests call single stages
// of the item directly, to see the exception that a full run turns into a return value of 1.
class AgcBaseTest : public AgcItemTest {
  protected:
    // The phone's own records: DCS1800 and PCS1900 entries and bytes beyond the tables that
    // the run must keep.
    void SeedPhoneRecords() {
        // Both buffers are longer than their tables, and the filler behind the table shows whether
        // a write keeps the rest of the record.
        std::vector<uint8_t> agc(300, 0xA5);
        std::vector<uint8_t> lna(160, 0x5A);
        GsmAgcPathLossTable agcTable{};
        GsmLnaPathLossTable lnaTable{};
        for (uint32_t band = 0; band < 5; ++band) {
            for (uint32_t i = 0; i < kGsmAgcEntryCount; ++i) {
                // The offset and the Low value depend on band and entry, so most mix-ups show:
                // DCS1800, band 3, holds 32 and 5 in entry 2, and GSM900 holds 22 and 4.
                agcTable.entry[band][i] = {static_cast<uint16_t>(500 + 30 * i),
                                           static_cast<int8_t>(band * 10 + i), 0};
                lnaTable.entry[band][i] = {static_cast<int8_t>(-static_cast<int>(i)),
                                           static_cast<int8_t>(band + i)};
            }
        }
        std::memcpy(agc.data(), &agcTable, sizeof agcTable);
        std::memcpy(lna.data(), &lnaTable, sizeof lnaTable);
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kAgcPathLossLid, 1, agc));
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kLnaPathLossLid, 1, lna));
        // The copies are kept for comparing the bands that a run must leave as they were.
        seededAgc_ = agcTable;
        seededLna_ = lnaTable;
    }
    // Reads what the phone itself holds, not what the item believes it has sent. If there is no
    // record, the test fails and gets a zeroed table instead of reading through an empty optional.
    GsmAgcPathLossTable PhoneAgc() {
        const auto record = quorsim::phone::NvramRecord(Id(), kAgcPathLossLid, 1);
        GsmAgcPathLossTable table{};
        EXPECT_TRUE(record.has_value());
        if (record) {
            std::memcpy(&table, record->data(), sizeof table);
        }
        return table;
    }
    GsmLnaPathLossTable PhoneLna() {
        const auto record = quorsim::phone::NvramRecord(Id(), kLnaPathLossLid, 1);
        GsmLnaPathLossTable table{};
        EXPECT_TRUE(record.has_value());
        if (record) {
            std::memcpy(&table, record->data(), sizeof table);
        }
        return table;
    }
    // What the phone holds for GSM850 and GSM900: every sub-band's offsets, in 1/8 dB, within
    // `tolerance` of the truth, and the end of each band after its ARFCNs.
    void ExpectTrueOffsets(double tolerance) {
        // High is stored in one record, together with the channels; Middle and Low are in the
        // other, which has no channels of its own. Entry i of both therefore has to mean the same
        // sub-band.
        const GsmAgcPathLossTable agc = PhoneAgc();
        const GsmLnaPathLossTable lna = PhoneLna();
        for (uint32_t band : {kGsmBand850, kGsmBand900}) {
            const std::vector<uint16_t> arfcns = DefaultArfcns(band);
            for (size_t i = 0; i < arfcns.size(); ++i) {
                SCOPED_TRACE(testing::Message() << "band " << band << " ARFCN " << arfcns[i]);
                EXPECT_EQ(agc.entry[band][i].maxArfcn, arfcns[i]);
                EXPECT_NEAR(agc.entry[band][i].gainOffset, TrueOffset(band, arfcns[i], kGsmLnaHigh),
                            tolerance);
                EXPECT_NEAR(lna.entry[band][i].middle, TrueOffset(band, arfcns[i], kGsmLnaMiddle),
                            tolerance);
                EXPECT_NEAR(lna.entry[band][i].low, TrueOffset(band, arfcns[i], kGsmLnaLow),
                            tolerance);
            }
            // The entry after the last channel must hold the end marker, since readers of the
            // table walk the list up to it. For GSM850 with seven channels this is entry 7.
            EXPECT_EQ(agc.entry[band][arfcns.size()].maxArfcn, kGsmAgcEndOfBand);
        }
    }
    // Makes a phone with both records, seeds them and gives the files of a normal run. Tests that
    // need another configuration call UseCfg again afterwards, before they create their item.
    void PrepareRun() {
        DefineRecords();
        SeedPhoneRecords();
        UseCfg(kRunCfg);
        UseIni(kRunIni);
        UseResultFile();
    }
    GsmAgcPathLossTable seededAgc_{};
    GsmLnaPathLossTable seededLna_{};
};

TEST_F(AgcBaseTest, RunWritesEightTimesTheTrueLossAndKeepsTheBandsNotSelected) {
    PrepareRun();
    CGsmAgcClass item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastStatus().item;

    // The tolerance is one eighth of a dB, the resolution of the stored offsets.
    ExpectTrueOffsets(1.0);
    const GsmAgcPathLossTable agc = PhoneAgc();
    const GsmLnaPathLossTable lna = PhoneLna();
    for (uint32_t band : {kGsmBandDcs1800, kGsmBandPcs1900}) {
        // The comparison is byte for byte with the seeded tables, so even a band rewritten with
        // nearly equal values would show.
        EXPECT_EQ(std::memcmp(agc.entry[band], seededAgc_.entry[band], sizeof agc.entry[band]), 0);
        EXPECT_EQ(std::memcmp(lna.entry[band], seededLna_.entry[band], sizeof lna.entry[band]), 0);
    }
    const auto record = quorsim::phone::NvramRecord(Id(), kAgcPathLossLid, 1);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ((*record)[299], 0xA5) << "the phone's bytes beyond the table stay";

    // Twelve values per key, the sections of the selected bands only; this table has no
    // Middle Sawless field, so its key is not written.
    for (const char* key : {"Max ARFCN", "RX loss", "RX loss middle", "RX loss low"}) {
        // The lists have twelve values whatever the number of channels. GSM850 uses seven, and its
        // next entry is the end marker, written as the signed number -1.
        EXPECT_EQ(ResultList("GSM900 Sub band, RX loss", key).size(), 12u) << key;
        EXPECT_EQ(ResultList("GSM850 Sub band, RX loss", key).size(), 12u) << key;
    }
    EXPECT_EQ(ResultList("GSM850 Sub band, RX loss", "Max ARFCN")[7], "-1");
    EXPECT_FALSE(Result().KeyExists("GSM900 Sub band, RX loss", "RX loss middle TLF"));
    EXPECT_FALSE(Result().SectionExists("DCS1800 Sub band, RX loss"));
    // The file holds dB while the phone holds eighths, so 9 in the record must appear as 1.125.
    // Three decimals are enough to write an eighth exactly.
    const int8_t first = agc.entry[kGsmBand900][0].gainOffset;
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.3f", first / 8.0);
    EXPECT_EQ(ResultList("GSM900 Sub band, RX loss", "RX loss")[0], expected);
    // The records are written once with the initial values and once with the measured ones. Tests
    // of early failures use this count to see how far a run got.
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 4u) << "both records, twice";
}

// Only the record with the High offsets exists here. The run must still succeed, without a single
// attempt to decode or build the other record.
TEST_F(AgcBaseTest, PhoneWithoutTheLnaRecordHasOnlyTheAgcRecordReadAndWritten) {
    DefineRecords(false);
    UseCfg(kRunCfg);
    UseIni(kRunIni);
    UseResultFile();
    CGsmAgcClass item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastStatus().item;
    EXPECT_EQ(Sent("QUOR_NVRAM_Decompose_lnaPathLoss_r"), 0u);
    EXPECT_EQ(Sent("QUOR_NVRAM_Compose_lnaPathLoss_r"), 0u);
    // Two again: the initial values and the result.
    EXPECT_EQ(Sent("QUOR_NVRAM_Compose_agcPathLoss_r"), 2u);
    EXPECT_NEAR(PhoneAgc().entry[kGsmBand900][2].gainOffset,
                TrueOffset(kGsmBand900, 75, kGsmLnaHigh), 1.0);
}

// A limit that the simulated phone cannot meet, and the text by which the check must name the mode
// concerned.
struct LimitCase {
    const char* key;
    const char* value;
    const char* detail;
};

class AgcLimitTest : public AgcBaseTest, public testing::WithParamInterface<LimitCase> {};

TEST_P(AgcLimitTest, ATightenedLimitFailsTheCheckWithTheModesText) {
    PrepareRun();
    // The section appears a second time in this text, so the switch is stated again next to the
    // limit.
    UseCfg(std::string(kRunCfg) + "[RX path loss table]\n" + GetParam().key + "=" +
           GetParam().value + "\nMIDDLE_LOW_MODE_USE_HIGH_MODE_RESULT=N\n");
    CGsmAgcClass item(handle_, id_, true);
    EXPECT_EQ(item.RunCalibration(), 1u);
    EXPECT_EQ(LastStatus().code, 4000u);
    EXPECT_TRUE(Logged(std::string("CGsmAgcClass::StartCheck() ")) && Logged(GetParam().detail));
    // The check runs before the results are written: a normal run makes four writes, this one
    // stops after the first two.
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 2u) << "only the initial values";
    EXPECT_FALSE(LinesWith("FAIL: LNA mode").empty());
}

// A maximum of -4.9 dB lies below the phone's losses and a minimum of 5.9 dB above them. One
// sub-band out of its limits is enough to fail the check, so not every sub-band needs a value.
INSTANTIATE_TEST_SUITE_P(
    Modes, AgcLimitTest,
    testing::Values(LimitCase{"GSM850_MAX_RX_LOSS", "-4.9", "pathloss(LNA: high)"},
                    LimitCase{"GSM900_MAX_RX_LOSS_MIDDLE", "-4.9", "pathloss(LNA: middle)"},
                    LimitCase{"GSM900_MIN_RX_LOSS_LOW", "5.9,5.9,5.9", "pathloss(LNA: low)"}));

// The path-loss limits are only compared with the losses: limits far beyond any loss pass the
// calibration as wide ones, and one that is no number is refused (1002, naming the key).
TEST_F(AgcBaseTest, APathLossLimitIsAnyNumber) {
    PrepareRun();
    // Seven values, one for each of GSM850's channels.
    UseCfg(std::string(kRunCfg) +
           "[RX path loss table]\nGSM850_MAX_RX_LOSS=1000,1000,1000,1000,1000,1000,1000\n"
           "GSM850_MIN_RX_LOSS=-250,-250,-250,-250,-250,-250,-250\n");
    {
        CGsmAgcClass item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 0u) << LastStatus().detail;
    }
    // The first value is a proper number and the second is not, so one bad value in a list must be
    // enough for a refusal.
    UseCfg(std::string(kRunCfg) + "[RX path loss table]\nGSM850_MAX_RX_LOSS=6,nan\n");
    CGsmAgcClass item(handle_, id_, true);
    try {
        item.ParseCalibrationConfig();
        ADD_FAILURE() << "a limit that is no number was taken";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 1002);
        // Searching backwards from position 0 can match only at the start, so this compares the
        // beginning of the text and leaves open how the value is printed. Other tests here use the
        // same form.
        EXPECT_EQ(std::string(status.GetDetail())
                      .rfind("Section:[RX path loss table], Keyword:GSM850_MAX_RX_LOSS, value:", 0),
                  0u)
            << status.GetDetail();
    }
}

// The sample counts go to the phone as they are: samples per frame in 8 bits, frames in 16
// bits; 0 is a count too, a count past its field is refused.
TEST_F(AgcBaseTest, TheSampleCountsTakeWhatTheirFieldsHold) {
    struct Case {
        const char* keys;
        bool taken;
    };
    // 255 and 65535 are the largest values of 8 and 16 bits, and 256 and 65536 the first beyond.
    // In each refused pair the other count is valid, so one key alone causes the refusal.
    const Case cases[] = {
        {"M_PM=0\nN_PM=0\n", true},      {"M_PM=255\nN_PM=65535\n", true},
        {"M_PM=256\nN_PM=5\n", false},   {"M_PM=-1\nN_PM=5\n", false},
        {"M_PM=4\nN_PM=65536\n", false}, {"M_PM=4\nN_PM=-1\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        DefineRecords();
        UseCfg(std::string(kRunCfg) + "[RX measurement samples]\n" + c.keys);
        CGsmAgcClass item(handle_, id_, true);
        bool taken = true;
        try {
            item.ParseCalibrationConfig();
        } catch (const CQuorErrorStatus& status) {
            taken = false;
            EXPECT_EQ(status.GetCode(), 1002);
            // Only the section is compared, because the refused key differs from case to case.
            EXPECT_EQ(std::string(status.GetDetail()).rfind("Section:[RX measurement samples]", 0),
                      0u)
                << status.GetDetail();
        }
        EXPECT_EQ(taken, c.taken);
    }
}

// A cell power goes to the phone as its gain from the set point in 1/8 dB, signed 16 bits; the
// phone's set points lie within -200..100 dBm, so -3995.875 and 3896 dBm still fit every gain.
TEST_F(AgcBaseTest, ACellPowerIsTakenWhereverEveryGainFromItFits) {
    struct Case {
        const char* value;
        bool taken;
        double dbm;
    };
    // The largest gain comes from the highest set point: (100 + 3995.875) x 8 = 32767 just fits,
    // while -3996 would need 32768. The smallest comes from the lowest: (-200 - 3896) x 8 = -32768
    // fits, while 3896.5 would need -32772.
    const Case cases[] = {
        {"-3995.875", true, -3995.875}, {"3896", true, 3896.0},
        {"-131", true, -131.0},         {"5", true, 5.0},
        {"-3996", false, 0.0},          {"3896.5", false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        DefineRecords();
        UseCfg(std::string(kRunCfg) + "[Downlink power]\nCELL_POWER_2G_LNA_MIDDLE=" + c.value +
               "\n");
        CGsmAgcClass item(handle_, id_, true);
        try {
            item.ParseCalibrationConfig();
            // Reached only if parsing did not throw, so a value wrongly accepted fails here. The
            // dBm of the refused cases is never compared.
            EXPECT_TRUE(c.taken);
            EXPECT_DOUBLE_EQ(item.GetCellPower(kGsmBand900, kGsmLnaMiddle), c.dbm);
        } catch (const CQuorErrorStatus& status) {
            EXPECT_FALSE(c.taken);
            EXPECT_EQ(status.GetCode(), 1002);
            EXPECT_EQ(std::string(status.GetDetail()),
                      std::string("Section:[Downlink power], Keyword:CELL_POWER_2G_LNA_MIDDLE, "
                                  "value:") +
                          c.value);
        }
    }
}

// A channel of the table is any signed 16-bit number (the file gets it back as one); only -1
// ends the band's list.
TEST_F(AgcBaseTest, AMaxArfcnIsAnySignedSixteenBitChannel) {
    DefineRecords();
    UseIni("[GSM850 Sub band, RX loss]\nMax ARFCN=1024,32767,-2,-32768,-1\n");
    CGsmAgcClass item(handle_, id_, true);
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    EXPECT_EQ(item.GetMaxArfcn(kGsmBand850, 0), 1024);
    EXPECT_EQ(item.GetMaxArfcn(kGsmBand850, 1), 32767);
    // The table keeps channels as unsigned 16-bit numbers, so -2 reads back as 65534 and -32768 as
    // 32768. By the same rule the end marker is the pattern of -1, which is why that one value
    // cannot be a channel.
    EXPECT_EQ(item.GetMaxArfcn(kGsmBand850, 2), 0xFFFE);
    EXPECT_EQ(item.GetMaxArfcn(kGsmBand850, 3), 0x8000);
    EXPECT_EQ(item.GetMaxArfcn(kGsmBand850, 4), kGsmAgcEndOfBand);

    DefineRecords();
    // 32768 is the first number past the signed range, although the unsigned field could hold it.
    UseIni("[GSM850 Sub band, RX loss]\nMax ARFCN=128,32768,-1\n");
    CGsmAgcClass refused(handle_, id_, true);
    // Parsing succeeds because the channels belong to the initial values, not to the
    // configuration. A bad value there is refused with 2002 when it is loaded, whereas a bad
    // configuration value gives 1002.
    refused.ParseCalibrationConfig();
    try {
        refused.PopulateInitialValues();
        ADD_FAILURE() << "a channel past 16 bits was taken";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 2002);
        EXPECT_EQ(std::string(status.GetDetail())
                      .rfind("Section:[GSM850 Sub band, RX loss], Keyword:Max ARFCN, value:", 0),
                  0u)
            << status.GetDetail();
    }
}

// The check compares in eighths of a dB with both limits included: 48 against a maximum of
// 6.000 passes and 49 fails; -40 against a minimum of -5.000 passes and -41 fails.
TEST_F(AgcBaseTest, TheLimitCheckIncludesBothLimits) {
    struct Case {
        int8_t offset;
        bool passes;
    };
    for (const Case& c : {Case{48, true}, Case{49, false}, Case{-40, true}, Case{-41, false}}) {
        SCOPED_TRACE(static_cast<int>(c.offset));
        DefineRecords();
        // No limits are given, so the item's defaults of -5 and 6 dB apply.
        UseCfg("[RX path loss table]\nMIDDLE_LOW_MODE_USE_HIGH_MODE_RESULT=N\n"
               "[Frequency Bank]\nbank=0x4\n");
        UseIni("");
        CGsmAgcClass item(handle_, id_, true);
        item.ParseCalibrationConfig();
        // The table is filled by hand with one channel followed by end markers, and offsets of 0,
        // which are within the limits. Only the offset set afterwards can fail the check.
        for (uint32_t entry = 0; entry < kGsmAgcEntryCount; ++entry) {
            item.SetMaxArfcn(kGsmBand900, entry, entry == 0 ? 62 : kGsmAgcEndOfBand);
            item.SetPathLoss(kGsmBand900, kGsmLnaHigh, entry, 0);
        }
        item.SetPathLoss(kGsmBand900, kGsmLnaHigh, 0, c.offset);
        bool passed = true;
        try {
            // The check is called directly, without a measurement, so the offset under test is
            // known to the eighth.
            item.StartCheck();
        } catch (const CQuorErrorStatus& status) {
            passed = false;
            EXPECT_EQ(status.GetCode(), 4000);
            EXPECT_STREQ(status.GetDetail(), "pathloss(LNA: high)");
        }
        EXPECT_EQ(passed, c.passes);
    }
}

// One command of the run that is made to fail, and the status code with which the item must end.
struct FailingCommand {
    const char* function;
    uint32_t code;
};

class AgcCommandFailureTest : public AgcBaseTest,
                              public testing::WithParamInterface<FailingCommand> {};

TEST_P(AgcCommandFailureTest, AFailingCommandEndsTheItemWithAFailure) {
    PrepareRun();
    // The failure is armed before the item exists and waits for the next call of that name. If the
    // run never made the call, it would still be pending at the end, and the last check would
    // report it.
    FailNext(GetParam().function);
    CGsmAgcClass item(handle_, id_, true);
    EXPECT_EQ(item.RunCalibration(), 1u);
    // Fatal, because LastStatus can only be read if the run reported a status.
    ASSERT_FALSE(g_statuses.empty());
    EXPECT_EQ(LastStatus().code, GetParam().code) << LastStatus().item;
    EXPECT_EQ(quorsim::failures::Pending(), 0u) << "the command was on the road";
}

// Commands to the phone end with 4001 and commands to the instrument with 5011, so the code tells
// which side failed.
INSTANTIATE_TEST_SUITE_P(Road, AgcCommandFailureTest,
                         testing::Values(FailingCommand{"QUOR_NVRAM_GetRecLen_r", 4001},
                                         FailingCommand{"QUOR_NVRAM_4Bytes_LID_Read_Ex_r", 4001},
                                         FailingCommand{"QUOR_NVRAM_Decompose_agcPathLoss_r", 4001},
                                         FailingCommand{"QUOR_NVRAM_Decompose_lnaPathLoss_r", 4001},
                                         FailingCommand{"QUOR_NVRAM_Compose_agcPathLoss_r", 4001},
                                         FailingCommand{"QUOR_NVRAM_Compose_lnaPathLoss_r", 4001},
                                         FailingCommand{"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", 4001},
                                         FailingCommand{"QUOR_Rf_SelectFrequencyBand1900_Ex_r",
                                                        4001},
                                         FailingCommand{"QUOR_Rf_PmEx_r", 4001},
                                         FailingCommand{"VANTIX_GGE_AGC_PreSettings_r", 5011},
                                         FailingCommand{"VANTIX_GGE_AGC_ChangeCellBand_r", 5011},
                                         FailingCommand{"VANTIX_GGE_AGC_ChangeChannel_r", 5011}));

TEST_F(AgcBaseTest, APathThatHearsNothingFailsTheMeasurement) {
    PrepareRun();
    // The phone's truth is taken as a whole, changed in one place and set again, so the other
    // paths keep their losses. The 2 in the key is GSM900's band number.
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.rx[{quorsim::SimRat::kGsm, 2, 0}].present = false;
    quorsim::truth::Set(Id(), truth);
    CGsmAgcClass item(handle_, id_, true);
    EXPECT_EQ(item.RunCalibration(), 1u);
    EXPECT_EQ(LastStatus().code, 4001u);
    EXPECT_TRUE(Logged("QUOR_Rf_PmEx_r() failed, rf_pm_cnf.ok != 1"));
    EXPECT_EQ(LinesWith("FAIL RSSI: MF_rf_pm_cnf.ok != 1").size(), 1u);
}

// A loss the bench makes no number leaves the phone a level that is none: its report is not
// ok, as for a path that hears nothing, never a level of 0 dBm an offset is taken from. The
// band keeps the INI's offset.
TEST_F(AgcBaseTest, ALossThatIsNoNumberIsNoReport) {
    PrepareRun();
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    // The 1 in the key is GSM850. Its section is not in the INI of this run, so the offset that
    // must survive is 0.
    truth.rx[{quorsim::SimRat::kGsm, 1, 0}].lossDb = std::numeric_limits<double>::quiet_NaN();
    quorsim::truth::Set(Id(), truth);
    CGsmAgcClass item(handle_, id_, true);
    EXPECT_EQ(item.RunCalibration(), 1u);
    EXPECT_EQ(LastStatus().code, 4001u);
    EXPECT_TRUE(Logged("QUOR_Rf_PmEx_r() failed, rf_pm_cnf.ok != 1"));
    EXPECT_EQ(item.GetPathLoss(kGsmBand850, kGsmLnaHigh, 0), 0) << "the initial value";
}

// 160 eighths do not fit a signed byte, and cut to one they would read as -96. The measurement
// must refuse the offset before storing it, unlike the evaluation of a fast-hopping confirm, which
// stores it and then raises the error.
TEST_F(AgcBaseTest, ALossBeyondASignedByteFailsAndKeepsThePreviousOffset) {
    PrepareRun();
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.rx[{quorsim::SimRat::kGsm, 1, 0}].lossDb = 20.0;  // 160 eighths
    quorsim::truth::Set(Id(), truth);
    CGsmAgcClass item(handle_, id_, true);
    EXPECT_EQ(item.RunCalibration(), 1u);
    EXPECT_EQ(LastStatus().code, 4000u);
    EXPECT_TRUE(Logged("gain_offset(High)"));
    EXPECT_EQ(item.GetPathLoss(kGsmBand850, kGsmLnaHigh, 0), 0) << "the initial value";
    EXPECT_EQ(LinesWith("gain_offset overflow. It should be -128~127 ").size(), 1u);
}

// The new offset must lie strictly inside a signed byte: a flat, exact path of 15.75 dB
// (126 eighths) is stored (and then fails only the path-loss limits), one of 15.875 dB
// (127 eighths) is an overflow and keeps the initial value.
TEST_F(AgcBaseTest, AnOffsetOfExactly127EighthsOverflows) {
    struct Case {
        double lossDb;
        int8_t stored;
        const char* detail;
    };
    for (const Case c :
         {Case{15.75, 126, "pathloss(LNA: high)"}, Case{15.875, 0, "gain_offset(High)"}}) {
        SCOPED_TRACE(c.lossDb);
        PrepareRun();
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        quorsim::RxChainTruth& chain = truth.rx[{quorsim::SimRat::kGsm, 1, 0}];
        // The slope over frequency, the drift with temperature and the gain errors of the LNA
        // modes are zeroed and the noise floor is put far below the signal. The measured offset is
        // then exactly eight times the loss, and 126 and 127 can be told apart.
        chain.lossDb = c.lossDb;
        chain.lossSlopeDbPer100MHz = 0.0;
        chain.lossDbPerC = 0.0;
        chain.noiseFloorDbm = -200.0;
        for (double& error : chain.lnaGainErrorDb) {
            error = 0.0;
        }
        quorsim::truth::Set(Id(), truth);
        CGsmAgcClass item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        EXPECT_EQ(LastStatus().code, 4000u);
        // Both cases end with 4000, so the text has to tell them apart: 15.75 dB fits the byte but
        // exceeds the path-loss maximum, 15.875 dB already fails as an offset.
        EXPECT_EQ(LastStatus().detail, c.detail);
        EXPECT_EQ(item.GetPathLoss(kGsmBand850, kGsmLnaHigh, 0), c.stored);
    }
}

TEST_F(AgcBaseTest, InitialValuesAboveASignedByteAreRejected) {
    DefineRecords();
    // The values are rounded to eighths: 0.3 x 8 = 2.4 becomes 2 and -0.3 becomes -2. 15.875 dB is
    // exactly 127 and is accepted here, although a measured offset of 127 is not; 16.0 dB would be
    // 128.
    UseIni("[GSM900 Sub band, RX loss]\nRX loss low=0.3,-0.3,15.875,16.0\n");
    CGsmAgcClass item(handle_, id_, true);
    item.ParseCalibrationConfig();
    try {
        item.PopulateInitialValues();
        FAIL() << "16 dB does not fit the offset";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 2002);
        EXPECT_NE(std::string(status.GetStatusText()).find("RX loss low"), std::string::npos);
    }
    // The values ahead of the refused one are already in the item when the error is raised.
    EXPECT_EQ(item.GetPathLoss(kGsmBand900, kGsmLnaLow, 0), 2);
    EXPECT_EQ(item.GetPathLoss(kGsmBand900, kGsmLnaLow, 1), -2);
    EXPECT_EQ(item.GetPathLoss(kGsmBand900, kGsmLnaLow, 2), 127);
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u) << "nothing reaches the phone";
}

TEST_F(AgcBaseTest, AShortArfcnListEndsTheBandAndUsesAsManyOffsets) {
    DefineRecords();
    // Two channels without an end marker, and four offsets: the channel list decides the length.
    UseIni("[GSM850 Sub band, RX loss]\nMax ARFCN=130,200\nRX loss=1,2,3,4\n");
    CGsmAgcClass item(handle_, id_, true);
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    EXPECT_EQ(item.GetMaxArfcn(kGsmBand850, 1), 200);
    // The item adds the end marker itself, and the third offset, 3 dB, is dropped, so its entry
    // stays 0.
    EXPECT_EQ(item.GetMaxArfcn(kGsmBand850, 2), kGsmAgcEndOfBand);
    EXPECT_EQ(item.GetPathLoss(kGsmBand850, kGsmLnaHigh, 1), 16);
    EXPECT_EQ(item.GetPathLoss(kGsmBand850, kGsmLnaHigh, 2), 0);
    // Loading the initial values already writes them to the phone, before any measurement: 2 dB
    // arrives as 16.
    EXPECT_EQ(PhoneAgc().entry[kGsmBand850][1].gainOffset, 16) << "sent with the initial values";
}

// Which of modes 1 to 4 are calibrated, by the capability words and the switch.
struct ModeRule {
    // Becomes bit 13 of the capability word. Without it High alone is calibrated, whatever the
    // switch says.
    bool middleLow;
    const char* useHighResult;
    uint16_t reduce;
    uint16_t adjustable;
    uint16_t rxPathloss;
    // Entry 0 stands for mode 1, so mode m is found at m - 1.
    bool need[4];
};

TEST_F(AgcBaseTest, TheCapabilityDecidesWhichModesAreCalibrated) {
    // With the switch at Y, the share bits choose the one mode whose result serves the others: bit
    // 3 of the first word leaves Middle, bit 4 leaves High. Mode 4 also depends on the last word:
    // 0x23 asks for it, and 0x21, with bit 1 clear, does not.
    const ModeRule rules[] = {
        {false, "N", 0, 0, 0x23, {true, false, false, false}},
        {true, "N", 0, 0, 0x23, {true, true, true, true}},
        {true, "Y", 0, 1, 0, {true, false, false, false}},
        {true, "Y", 0x1 | 1u << 3, 0, 0, {false, true, false, false}},
        {true, "Y", 0x1 | 1u << 4, 0, 0x23, {true, false, false, false}},
        {true, "N", 0, 0, 0x21, {true, true, true, false}},  // rx_pathloss not valid
        // Without the switch the share bits do not matter: Middle and Low are measured.
        {true, "N", 0, 1, 0x23, {true, true, true, true}},
        {true, "N", 0x1, 0, 0, {true, true, true, false}},
    };
    for (const ModeRule& rule : rules) {
        gsm_testing::g_gge.capability = rule.middleLow ? 1u << 13 : 0;
        gsm_testing::g_gge.calibrationItems[26] = rule.reduce;
        gsm_testing::g_gge.calibrationItems[21] = rule.adjustable;
        gsm_testing::g_gge.calibrationItems[2] = rule.rxPathloss;
        // The changed words take effect through this refresh, so it has to come before the item is
        // created and asked.
        RefreshCapability();
        UseCfg(std::string("[RX path loss table]\nMIDDLE_LOW_MODE_USE_HIGH_MODE_RESULT=") +
               rule.useHighResult + "\n");
        CGsmAgcClass item(handle_, id_, true);
        item.ParseCalibrationConfig();
        for (uint32_t mode = 1; mode <= 4; ++mode) {
            EXPECT_EQ(item.GsmLnaModeCalibrationIsNeed(mode), rule.need[mode - 1])
                << "reduce " << rule.reduce << " switch " << rule.useHighResult << " mode " << mode;
        }
        EXPECT_FALSE(item.GsmLnaModeCalibrationIsNeed(kGsmLnaWCoef));
    }
}

TEST_F(AgcBaseTest, SetPointsAndCellPowersFollowTheBandsExternalLna) {
    // This puts the external LNA on band 3 only, so GSM900 and DCS1800 must answer differently for
    // the same mode.
    gsm_testing::g_gge.calibrationItems[37] = 0x3 | 1u << (2 + 3);  // eLNA on DCS1800
    gsm_testing::g_gge.calibrationItems[15] = 0x1 | 3u << 2;        // Middle: bit 1 clear
    RefreshCapability();
    CGsmAgcClass item(handle_, id_, true);
    item.ParseCalibrationConfig();
    EXPECT_EQ(item.GetDspSetPoint(kGsmBand900, kGsmLnaHigh), -10);
    // The word carries a set point of 3, but with bit 1 clear it does not count and the default of
    // -35 applies.
    EXPECT_EQ(item.GetDspSetPoint(kGsmBand900, kGsmLnaMiddle), -35) << "word not valid";
    EXPECT_EQ(item.GetDspSetPoint(kGsmBand900, kGsmLnaElnaHighSensitivity), -35);
    EXPECT_EQ(item.GetDspSetPoint(kGsmBandDcs1800, kGsmLnaMiddle), -30);
    EXPECT_EQ(item.GetDspSetPoint(kGsmBandDcs1800, kGsmLnaElnaHighSensitivity), 0);
    EXPECT_DOUBLE_EQ(item.GetCellPower(kGsmBand900, kGsmLnaLow), -30.0);
    // The Low cell power is 6 dB lower on the band with the external LNA, -36 instead of -30 dBm.
    EXPECT_DOUBLE_EQ(item.GetCellPower(kGsmBandDcs1800, kGsmLnaLow), -36.0);
    EXPECT_DOUBLE_EQ(item.GetCellPower(kGsmBand900, kGsmLnaWCoef), 0.0);
    CQuorErrorStatus status;
    // The set point is stored as sign and magnitude, with the sign in bit 15 and the amount from
    // bit 2 up. This word therefore means -1; read as two's complement it would be a large
    // negative number.
    EXPECT_EQ(GsmSetPointOfWord(id_, status, kGgeItemsQuery, 0x8000 | 1u << 2 | 0x3), -1);

    // A set point beyond any received level is refused as the capability query's answer.
    gsm_testing::g_gge.calibrationItems[14] = static_cast<uint16_t>(0x3 | 4096u << 2);
    RefreshCapability();
    CGsmAgcClass hostile(handle_, id_, true);
    // Parsing does not look at the set point. The refusal comes when the value is first asked for.
    hostile.ParseCalibrationConfig();
    try {
        hostile.GetDspSetPoint(kGsmBand900, kGsmLnaHigh);
        ADD_FAILURE() << "a set point of 4096 dBm was taken";
    } catch (const CQuorErrorStatus& failure) {
        EXPECT_EQ(failure.GetCode(), 4001);
        EXPECT_EQ(std::string(failure.GetDetail())
                      .rfind("Call:QUOR_Rf_QueryMSCapabilityEx3_r, Reading:4096", 0),
                  0u)
            << failure.GetDetail();
    }
}

TEST_F(AgcBaseTest, CopyBitsFillMiddleAndLowFromHighOnEveryBandBeforeTheLimits) {
    PrepareRun();
    // High is the only mode the phone asks for; its result serves Middle and Low.
    gsm_testing::g_gge.calibrationItems[26] = 0x1 | 1u << 4 | 1u << 8 | 1u << 11 | 1u << 10;
    RefreshCapability();
    // Replaces the configuration of PrepareRun: only GSM900 is calibrated, and the switch is left
    // at its default.
    UseCfg("[Frequency Bank]\nbank=0x4\n");
    CGsmAgcClass item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastStatus().item;
    EXPECT_EQ(LinesWith("LNA Middle Mode Trandional").size(), 0u) << "Middle is not measured";
    // Bands 1 to 4 are checked although only GSM900 was measured, because the copy covers the
    // others as well. The inner loop relies on an end marker in each band's list.
    for (uint32_t band = 1; band <= 4; ++band) {
        for (uint32_t i = 0; item.GetMaxArfcn(band, i) != kGsmAgcEndOfBand; ++i) {
            EXPECT_EQ(item.GetPathLoss(band, kGsmLnaMiddle, i), item.GetPathLoss(band, 1, i));
            EXPECT_EQ(item.GetPathLoss(band, kGsmLnaLow, i), item.GetPathLoss(band, 1, i));
        }
    }
    EXPECT_EQ(LinesWith("RefillPathlossByCapabilitySetting() High -> Middle").size(), 1u);
}

// A factory's rework: the phone holds the tables its first calibration wrote, on a lossy
// compensated cable with noise on; calibrated again, it holds the truth again.
TEST_F(AgcBaseTest, ASecondCalibrationOfACalibratedPhoneLandsOnTheTruthAgain) {
    PrepareRun();
    // The loss set for the port and the true loss of the cable are the same 8.5 dB, so the
    // compensation cancels the cable. A difference between them would appear in the measured
    // offsets.
    for (int band = 1; band <= 4; ++band) {
        quorsim::ports::SetBandLoss(quorsim::SimRat::kGsm, band - 1, 1, 3, {{8000, 8.5}});
        quorsim::rf::SetTrueLoss(Id(), 4 + band, 1, {{8000, 8.5}});
    }
    quorsim::NoiseSigma sigma;
    // The noise of 0.05 dB is 0.4 of an eighth, which is why this test allows two eighths instead
    // of one.
    sigma.rxLevelDb = 0.05;
    quorsim::rf::SetNoise(sigma);
    // The records are seeded once, before the loop, so the second item meets the tables that the
    // first one wrote. A new item each time keeps results from passing between the runs in memory.
    for (const char* run : {"first calibration", "rework"}) {
        SCOPED_TRACE(run);
        CGsmAgcClass item(handle_, id_, true);
        ASSERT_EQ(item.RunCalibration(), 0u) << LastStatus().item;
        ExpectTrueOffsets(2.0);
    }
}

}  // namespace
}  // namespace agc_testing
}  // namespace QUORCalibrationLibrary
