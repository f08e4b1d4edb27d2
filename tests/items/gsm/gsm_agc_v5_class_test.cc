// The two-path Rx path-loss generation on the bench: traditional runs along the phone's
// calibration sequence in both table forms, the diversity rules and limits, the initial values
// and their encodings, the calibration-data operations, the downlink fast-hopping steps over
// the simulated sequence and the failures that must fail the item.

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "gsm_agc_v5_test_support.h"

namespace QUORCalibrationLibrary {
namespace agc_testing {
namespace {

// Runs the two-path path-loss item on the simulated bench and compares its table, the phone's
// records and the result file with the phone's true losses in 1/8 dB. A traditional run parses the
// configuration, sets and sends initial values, measures every carrier of each sequence step,
// checks limits and sends the final table. AgcV5FhcTest takes the other route: it arranges the
// same steps into one instrument list and one phone request, runs them together and has the item
// evaluate the confirmation. Both routes need the configuration parsed and the initial values
// populated first, and both correct the values already in the table.
class AgcV5FormTest : public AgcV5Test, public testing::WithParamInterface<bool> {};

TEST_P(AgcV5FormTest, TraditionalRunGivesEightTimesTheTrueLossAndSendsFlagZeroThenOne) {
    const bool sixteenBit = GetParam();
    UseSixteenBit(sixteenBit);
    UseCfg(kRunCfg);
    UseResultFile();
    CGsmAgcV5Class item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastStatus().item;

    ExpectTrueTable(item);
    // GSM850 and GSM900 on both paths; the other bands are not in the mask.
    ExpectPhoneHolds(item, 0x0303);
    // The phone's form decides which command is used: the V5 record or, when it supports
    // sixteen-bit values, the V9 one. The other command must stay unused.
    const char* used = sixteenBit ? "QUOR_Rf_SetRxDataV9_r" : "QUOR_Rf_SetRxData_V5_r";
    const char* unused = sixteenBit ? "QUOR_Rf_SetRxData_V5_r" : "QUOR_Rf_SetRxDataV9_r";
    const std::vector<std::string> sets = FieldsOf(used);
    ASSERT_EQ(sets.size(), 2u);
    // The first send carries the initial values the phone measures with, and the last one carries
    // the measured table that it has to keep.
    EXPECT_NE(sets.front().find("flag=0 wMask=0x0000"), std::string::npos) << sets.front();
    EXPECT_NE(sets.back().find("flag=1 wMask=0x0000"), std::string::npos) << sets.back();
    EXPECT_EQ(Sent(unused), 0u);
    // GSM850 has 7 default carriers and GSM900 has 8, each measured in 3 steps, which makes 45.
    // One measurement serves both paths, so the diversity path does not double the count.
    EXPECT_EQ(Sent("QUOR_Rf_Pm_V5_r"), (7u + 8u) * 3u);
    EXPECT_EQ(item.ResultCount(), (7u + 8u) * 3u);

    // The diversity section uses the same key names as the main one, and just the section name
    // tells them apart.
    for (const char* section : {"GSM900 Sub band, RX loss", "GSM900 Sub band, RXD loss"}) {
        for (const char* key : {"Max ARFCN", "RX loss", "RX loss middle", "RX loss low",
                                "RX loss elna utra high", "RX loss elna bypass low"}) {
            EXPECT_EQ(ResultList(section, key).size(), 12u) << section << " " << key;
        }
    }
    const double high = TrueOffsetV5(1, kGsmBand900, 25, rxd::kModeHigh) / 8.0;
    EXPECT_NEAR(std::stod(ResultList("GSM900 Sub band, RXD loss", "RX loss")[0]), high, 0.125);
    // GSM900 fills positions 0 to 7 with its 8 carriers, so position 8 is the first of the end
    // markers that pad the list to 12.
    EXPECT_EQ(ResultList("GSM900 Sub band, RX loss", "Max ARFCN")[8], "-1");
    EXPECT_FALSE(Result().SectionExists("DCS1800 Sub band, RX loss"));
}

// False runs the test with the V5 record and true with the V9 one.
INSTANTIATE_TEST_SUITE_P(BothForms, AgcV5FormTest, testing::Values(false, true), RxDataFormName);

TEST_F(AgcV5Test, TightenedLimitsFailTheCheckOnThePathTheyTighten) {
    struct Case {
        const char* limits;
        bool passes;
    };
    // The diversity losses of GSM900 are about 3 dB (High) and 4 dB (Middle). The Low step
    // does not measure the diversity path, which is then checked as 0; a bypassed diversity
    // check stores 0 in its place.
    const Case cases[] = {
        {"", true},
        {"GSM900_MAX_RXD_LOSS=2.5\n", false},
        {"GSM900_MAX_RXD_LOSS_MIDDLE=3.5\n", false},
        {"GSM900_MIN_RXD_LOSS_LOW=1.0\n", false},
        {"GSM900_MIN_RXD_LOSS_LOW=-0.5\n", true},
        // The unmeasured 0 on either limit itself: both ends are included.
        {"GSM900_MIN_RXD_LOSS_LOW=0\n", true},
        {"GSM900_MAX_RXD_LOSS_LOW=0\n", true},
        {"BYPASS_GSM_RXD_CHECK=1\nGSM900_MAX_RXD_LOSS=0.5\n", true},
        {"BYPASS_GSM_RXD_CHECK=1\nGSM900_MIN_RXD_LOSS=0.5\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limits);
        // LastStatus reads the newest entry, so a status from an earlier case must not remain.
        g_statuses.clear();
        UseCfg(std::string(kRunCfg) + "[RX path loss table]\n" + c.limits);
        CGsmAgcV5Class item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), c.passes ? 0u : 1u);
        if (!c.passes) {
            // 4000 is the code of a value outside its limits, in contrast to the 4001 of a failed
            // command.
            EXPECT_EQ(LastStatus().code, 4000u);
            EXPECT_NE(std::string(item.ErrorStatus().GetStatusText()).find("path loss"),
                      std::string::npos)
                << item.ErrorStatus().GetStatusText();
        }
    }
}

// A limit list of one value stands for all thirteen sub-bands; a longer one fills its own
// positions and leaves the rest 0; the diversity path has limits of its own.
TEST_F(AgcV5Test, ALimitOfOneValueStandsForEverySubband) {
    UseCfg(std::string(kRunCfg) +
           "[RX path loss table]\nGSM900_MAX_RX_LOSS=4.5\nGSM900_MIN_RX_LOSS=-1,-2\n"
           "GSM900_MAX_RXD_LOSS_LOW=3.25\n");
    CGsmAgcV5Class item(handle_, id_, true);
    // Parsing alone fills the limits, so nothing has to be measured for this test.
    item.ParseCalibrationConfig();
    // These are the numbers of the High and Low modes as the limit getters take them.
    constexpr uint32_t kHigh = 2;
    constexpr uint32_t kLow = 5;
    for (uint32_t entry = 0; entry < 13; ++entry) {
        SCOPED_TRACE(entry);
        EXPECT_DOUBLE_EQ(item.GetMaxLoss(kGsmBand900, kHigh, entry), 4.5);
        // The list -1,-2 has two values, so entry 2 onwards reads 0 and does not repeat the -2.
        EXPECT_DOUBLE_EQ(item.GetMinLoss(kGsmBand900, kHigh, entry),
                         entry == 0 ? -1.0 : entry == 1 ? -2.0 : 0.0);
        EXPECT_DOUBLE_EQ(item.GetMaxLossRxd(kGsmBand900, kLow, entry), 3.25);
        // The diversity limit of 3.25 must not spill over to the main path, which keeps its
        // default of 6.0 in the twelve table entries and 0 in the thirteenth.
        EXPECT_DOUBLE_EQ(item.GetMaxLoss(kGsmBand900, kLow, entry), entry < 12 ? 6.0 : 0.0);
    }
}

TEST_F(AgcV5Test, BypassingTheDiversityCheckNeitherStoresWritesNorSendsDiversity) {
    UseCfg(std::string(kRunCfg) + "[RX path loss table]\nBYPASS_GSM_RXD_CHECK=1\n");
    UseResultFile();
    CGsmAgcV5Class item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastStatus().item;
    ExpectTrueTable(item, false);
    // Bits 0 and 1 are the main blocks of GSM850 and GSM900. The diversity blocks, bits 8 and 9 in
    // a full run, must stay clear.
    ExpectPhoneHolds(item, 0x0003);
    EXPECT_FALSE(Result().SectionExists("GSM900 Sub band, RXD loss"));
    EXPECT_TRUE(Result().SectionExists("GSM900 Sub band, RX loss"));
}

TEST_F(AgcV5Test, ATooLongSequenceIsWalkedForItsSixStepsAndARetryStartsTheListAnew) {
    std::vector<rxd::SequenceStep> six;
    for (int s = 0; s < 6; ++s) {
        // Each step uses a mode of its own and a level 5 dB above the last, from -60 to -35 dBm.
        six.push_back({-60.0 + 5 * s, s + 1, s + 1, 400, 400, true, true});  // modes 1 to 6
    }
    // The 9 overstates the six steps composed for each band, and the 48 results below show that
    // the walk ends after six.
    UseSequence({six, six, six, six}, 9);
    // Bit 2 selects GSM900 alone, so the expected count is 6 steps times 8 carriers.
    UseCfg("[Frequency Bank]\nbank=0x4\n");
    CGsmAgcV5Class item(handle_, id_, true);
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    try {
        // StartCalibration is called without the driver around it, so a failure arrives here as an
        // exception and its text is turned into the test's message.
        item.StartCalibration();
    } catch (const CQuorErrorStatus& status) {
        FAIL() << status.GetStatusText();
    }
    EXPECT_EQ(item.ResultCount(), 6u * 8u);
    EXPECT_EQ(Sent("QUOR_Rf_Pm_V5_r"), 6u * 8u);
    // No second populate is needed. A result list that was appended to would hold 96 entries after
    // this pass.
    item.StartCalibration();
    EXPECT_EQ(item.ResultCount(), 6u * 8u) << "the second pass replaces the first";
}

TEST_F(AgcV5Test, TheCorrectionIsRelativeToWhatThePhoneAppliesAndEmptyBandsOnlySwitch) {
    // GSM850 has no sequence steps: its port is switched and nothing is measured.
    UseSequence({std::vector<rxd::SequenceStep>{}, ThreeSteps(), {}, {}});
    UseCfg(kRunCfg);
    CGsmAgcV5Class item(handle_, id_, true);
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    // The phone measures with +1 dB on every GSM900 entry of both paths.
    for (uint32_t path = 0; path < 2; ++path) {
        for (uint32_t i = 0; i < kGsmAgcEntryCount; ++i) {
            for (uint32_t mode = rxd::kModeUtraHigh; mode <= rxd::kModeBypassLow; ++mode) {
                // The table is in 1/8 dB, so 8 stands for the 1 dB.
                item.SetPathLossV5(kGsmBand900, path, i, mode, 8);
            }
        }
    }
    // The changed table has to reach the phone before measuring, or the phone would apply one
    // value while the item corrects another.
    item.SetRunTimeData(0);
    item.StartCalibration();
    EXPECT_EQ(item.ResultCount(), 8u * 3u);
    for (const rxd::SequenceStep& step : ThreeSteps()) {
        for (uint32_t i = 0; i < 8; ++i) {
            const uint16_t arfcn = DefaultArfcns(kGsmBand900)[i];
            // The correction is added to the value in force. With a true loss of 3 dB and 1 dB
            // applied, the phone reads 2 dB low, and 8 plus 16 gives the true 24. The tolerance of
            // 1.0 is 1/8 dB.
            EXPECT_NEAR(item.GetPathLossV5(kGsmBand900, 0, i, step.mainMode),
                        TrueOffsetV5(0, kGsmBand900, arfcn, step.mainMode), 1.0);
        }
    }
    // The Low step leaves the diversity value it does not measure as it was.
    EXPECT_EQ(item.GetPathLossV5(kGsmBand900, 1, 0, rxd::kModeLow), 8);
    // The line is logged once per step and not per carrier, so the three steps of GSM900 give
    // three.
    EXPECT_EQ(LinesWith("Cell Power: ").size(), 3u) << "GSM850 has no step to measure";
}

TEST_F(AgcV5Test, MeasurementFailuresFailTheItem) {
    struct Case {
        const char* name;
        // The failure is injected by a function, so that it takes effect after the case has been
        // reset and configured and not while the table of cases is built.
        std::function<void()> inject;
        // A code of 0 means that just the failed run and the delivery of some status are checked.
        uint32_t code;
        const char* text;
    };
    const Case cases[] = {
        {"command", [&] { FailNext("QUOR_Rf_Pm_V5_r"); }, 4001, "QUOR_Rf_Pm_V5_r"},
        {"no diversity path",
         [&] {
             // The truth is read, changed and written back, so the phone's other properties stay
             // as they were.
             quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
             truth.faults.noDiversityPath = true;
             quorsim::truth::Set(Id(), truth);
         },
         4001, "QUOR_Rf_Pm_V5_r() RfPm_Cnf_V5.ok != 1"},
        {"record", [&] { FailNext("QUOR_Rf_SetRxData_V5_r"); }, 4001, "QUOR_Rf_SetRxData_V5_r"},
        {"instrument", [&] { FailNext("VANTIX_GGE_AGC_ChangeChannel_r"); }, 0, ""},
    };
    const quorsim::PhoneTruth sound = quorsim::truth::Of(Id());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The missing diversity path is a lasting property of the phone, unlike a one-time command
        // failure. Without this restore it would also break the cases that follow.
        quorsim::truth::Set(Id(), sound);
        g_statuses.clear();
        UseCfg(kRunCfg);
        c.inject();
        CGsmAgcV5Class item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        ASSERT_FALSE(g_statuses.empty());
        if (c.code != 0) {
            EXPECT_EQ(LastStatus().code, c.code);
            EXPECT_NE(std::string(item.ErrorStatus().GetStatusText()).find(c.text),
                      std::string::npos)
                << item.ErrorStatus().GetStatusText();
        }
    }
}

TEST_F(AgcV5Test, InitialValuesKeepTheirSignInBothFormsAndMismatchedArfcnsFail) {
    struct Case {
        bool sixteenBit;
        const char* value;
        // Zero can serve as the failure mark because no case expects a real value of 0.
        int expected;  // 1/8 dB; 0: the import fails with 2002
    };
    // In 1/8 dB, -1.25 becomes -10 and fits both forms. 16.0 becomes 128, one more than a signed
    // byte can hold, so it must fail in the first form and pass in the sixteen-bit one.
    const Case cases[] = {
        {false, "-1.25", -10}, {true, "-1.25", -10}, {false, "16.0", 0}, {true, "16.0", 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sixteenBit << " " << c.value);
        g_statuses.clear();
        UseSixteenBit(c.sixteenBit);
        TIniFile file(folder_.File(std::string("import") + c.value + ".ini").c_str());
        file.WriteString("GSM900 Sub band, RXD loss", "Max ARFCN", "25,50,-1");
        file.WriteString("GSM900 Sub band, RXD loss", "RX loss",
                         (std::string(c.value) + ",0.5").c_str());
        CGsmAgcV5Class item(handle_, id_, true);
        if (c.expected == 0) {
            EXPECT_THROW(item.ImportFromFile(&file, nullptr), CQuorErrorStatus);
            EXPECT_EQ(item.ErrorStatus().GetCode(), 2002);
            continue;
        }
        ASSERT_EQ(item.ImportFromFile(&file, nullptr), 0);
        EXPECT_EQ(item.GetPathLossV5(kGsmBand900, 1, 0, rxd::kModeHigh), c.expected);
        EXPECT_EQ(item.GetPathLossV5(kGsmBand900, 1, 1, rxd::kModeHigh), 4);
        // The file ends its list with -1 at position 2, and the positions after the marker must
        // read as end of band too.
        EXPECT_EQ(item.GetMaxArfcnV5(kGsmBand900, 1, 3), kGsmAgcEndOfBand);
        ASSERT_EQ(item.WriteToTarget(nullptr), 0);
        // Blocks are numbered main path first, with the diversity path starting at bit 8. GSM900
        // is the second band, hence bit 9.
        EXPECT_EQ(rxd::HeldBlocks(Id()), 1u << 9) << "only the imported block";
        // Reading the phone's own table shows that the sign survives the encoding of the record
        // and not just the import.
        EXPECT_EQ(rxd::Table(Id()).entry[1][kGsmBand900][0].high, c.expected);
    }

    // Outside the calibration-data mode a diversity band must share the main path's channels.
    UseSixteenBit(false);
    // The main path keeps its default channels 25, 50, 75, so the lists first differ at index 2,
    // the sub-band named in the log.
    UseIni("[GSM900 Sub band, RXD loss]\nMax ARFCN=25,50,76,-1\n");
    UseCfg(kRunCfg);
    CGsmAgcV5Class item(handle_, id_, true);
    item.ParseCalibrationConfig();
    EXPECT_THROW(item.PopulateInitialValues(), CQuorErrorStatus);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 2002);
    EXPECT_NE(std::string(item.ErrorStatus().GetStatusText()).find("Max ARFCN"), std::string::npos);
    EXPECT_TRUE(
        Logged("Arfcn of Main and Diversity are inconsistent. BandIdx: 2, SubbandIdx: 2, "
               "Main: 75, Div: 76"));
}

TEST_F(AgcV5Test, ReadFromAPhoneWithoutDiversityExportsItsMainSectionsOnly) {
    g_gge.calibrationItems[kGgeItemRxdSupportBandBitmap] = 0;
    // Bit 13 is the one AgcItemTest::SetUp switches on, and clearing it is what removes the Middle
    // key from the export below.
    g_gge.capability &= ~(1u << 13);  // no Middle/Low calibration
    UseSixteenBit(true);
    auto seed = std::make_unique<RfSetRxDataV9Req>();
    *seed = RfSetRxDataV9Req{};
    auto body = std::make_unique<RfTestCmdSetRxDataReqPeerV9>();
    *body = RfTestCmdSetRxDataReqPeerV9{};
    for (uint32_t path = 0; path < 2; ++path) {
        for (uint32_t i = 0; i < kGsmAgcEntryCount; ++i) {
            GsmRxDataEntryV9& entry = body->entry[path][kGsmBand900][i];
            // The channels run from 10 to 120 and fill all twelve entries, so this band has no end
            // marker.
            entry.maxArfcn = static_cast<uint16_t>(10 * (i + 1));
            // The values run from -1 to -34, which the export must print as -0.12500 to -4.25000.
            entry.high = static_cast<int16_t>(-3 * static_cast<int>(i) - 1);
            // The two paths get different values, so a diversity value that leaked into a main
            // section could be told from the right one.
            entry.middle = static_cast<int16_t>(path == 0 ? 20 : 99);
        }
    }
    std::memcpy(seed->body, body.get(), sizeof seed->body);
    // All sixteen bits are offered, but the phone keeps the blocks of its four bands on both
    // paths, which gives the 0x0F0F checked below.
    seed->pathLossMask = 0xFFFF;
    ASSERT_EQ(platform::QUOR_Rf_SetRxDataV9_r(Id(), 1000, seed.get()), 0);
    // The seeding used the same set command whose absence is checked after the export, so its
    // entry has to go first.
    quorsim::journal::Clear();

    CGsmAgcV5Class item(handle_, id_, true);
    ASSERT_EQ(item.ReadFromTarget(nullptr), 0);
    const std::vector<std::string> reads = FieldsOf("QUOR_Rf_GetRxDataV9_r");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_NE(reads[0].find("mask=0xf"), std::string::npos) << reads[0];
    TIniFile file(folder_.File("export.ini").c_str());
    ASSERT_EQ(item.ExportToFile(&file, nullptr), 0);
    // The export works from the values read earlier.
    EXPECT_EQ(Sent("QUOR_Rf_SetRxDataV9_r"), 0u) << "an export does not write the phone";
    EXPECT_EQ(file.ReadString("GSM900 Sub band, RX loss", "RX loss", ""),
              "-0.12500,-0.50000,-0.87500,-1.25000,-1.62500,-2.00000,-2.37500,-2.75000,-3.12500,"
              "-3.50000,-3.87500,-4.25000");
    EXPECT_EQ(file.ReadString("GSM900 Sub band, RX loss", "Max ARFCN", ""),
              "10,20,30,40,50,60,70,80,90,100,110,120");
    EXPECT_FALSE(file.SectionExists("GSM900 Sub band, RXD loss"));
    EXPECT_FALSE(file.KeyExists("GSM900 Sub band, RX loss", "RX loss middle"))
        << "Middle and Low keys need the phone's Middle/Low calibration in this mode";

    // A write without an imported or exported file still sends what was read.
    CGsmAgcV5Class writer(handle_, id_, true);
    // The read must come first, as it is what gives this new item something to write.
    ASSERT_EQ(writer.ReadFromTarget(nullptr), 0);
    EXPECT_EQ(writer.WriteToTarget(nullptr), 0);
    const std::vector<std::string> sets = FieldsOf("QUOR_Rf_SetRxDataV9_r");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_NE(sets[0].find("flag=1"), std::string::npos) << sets[0];
    EXPECT_EQ(rxd::HeldBlocks(Id()), 0x0F0Fu) << "the seeded blocks, main ones written again";
    // Entry 3 was seeded with -3 * 3 - 1 = -10 and must come back unchanged from the read and the
    // write.
    EXPECT_EQ(rxd::Table(Id()).entry[0][kGsmBand900][3].high, -10);

    // A phone that cannot answer gives the result 1 and no exception.
    FailNext("QUOR_Rf_GetRxDataV9_r");
    EXPECT_EQ(item.ReadFromTarget(nullptr), 1);
}

// The fast-hopping steps over the simulated sequence.
class AgcV5FhcTest : public AgcV5Test {
  protected:
    // Two synchronisation steps, then the path-loss steps of bands 1 and 2.
    void Arrange(CGsmAgcV5Class& item) {
        *list_ = DtsEqList512{};
        *req_ = RF_DTS_512P_V5_REQ{};
        // Each AFC slot is marked unused, so the request carries no AFC steps beside the path-loss
        // ones.
        for (auto& dac : req_->AfcDSS.afc_dac) {
            dac = kDtsUnusedAfcDac;
        }
        // These entries get no frequency here. Arranging the first band fills it in, so they must
        // be in the list before ArrangeCalibrationPlan is called.
        for (uint32_t type : {kDtsStepRoughSync, kDtsStepFineSync}) {
            list_->type[eqCount_] = type;
            list_->frame_cnt[eqCount_] = 5;
            list_->power_dbm[eqCount_] = -60.0;
            ++eqCount_;
        }
        req_->rx_path = kDtsRxPathBoth;
        // The step counts are cleared on each call, but eqCount_ and targetCount_ are not. A test
        // that arranges a second sequence must set them itself.
        std::memset(steps_, 0, sizeof steps_);
        // The two indexes are passed by address and move on with each band, so the second call
        // appends behind the first. The order matters too, because the first band fixes the
        // synchronisation carrier.
        item.ArrangeCalibrationPlan(1, list_.get(), req_.get(), steps_, &eqCount_, &targetCount_);
        item.ArrangeCalibrationPlan(2, list_.get(), req_.get(), steps_, &eqCount_, &targetCount_);
    }
    // Runs the sequence on the phone and the instrument until the phone reports it complete.
    void Run() {
        // The phone is started without waiting for its result, so it is already listening when the
        // instrument begins to transmit the list.
        ASSERT_EQ(platform::QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_V5_r(Id(), 10000, req_.get()),
                  0);
        ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_512P_SetIteration_r(Id(), list_.get(),
                                                                   static_cast<unsigned>(eqCount_)),
                  0);
        ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_StartIteration_r(Id()), 0);
        // The result is asked for repeatedly until the phone reports completion, with a limit of
        // ten queries so that a stuck sequence cannot hang the test.
        for (int query = 0; query < 10; ++query) {
            ASSERT_EQ(platform::QUOR_Rf_GetFdtDL_Lpm_512p_V5_r(Id(), 1000, cnf_.get()), 0);
            if (cnf_->status == kDtsStatusComplete) {
                return;
            }
        }
        // A failed assertion in this helper ends the helper and not the test, so the callers still
        // check the confirmation's ok field where they need it.
        FAIL() << "the sequence never completed";
    }

    std::unique_ptr<DtsEqList512> list_ = std::make_unique<DtsEqList512>();
    std::unique_ptr<RF_DTS_512P_V5_REQ> req_ = std::make_unique<RF_DTS_512P_V5_REQ>();
    std::unique_ptr<RF_DTS_512P_V5_CNF_WRAPPER> cnf_ =
        std::make_unique<RF_DTS_512P_V5_CNF_WRAPPER>();
    // Rows are indexed by band number, which starts at 1, so row 0 stays unused.
    uint32_t steps_[5][kGsmAgcV5StepColumns] = {};
    // This counts the instrument's list entries including the synchronisation steps, while
    // targetCount_ counts the phone's path-loss steps alone. After Arrange with the default
    // carriers they are 47 and 45.
    int32_t eqCount_ = 0;
    int32_t targetCount_ = 0;
};

TEST_F(AgcV5FhcTest, ArrangedStepsRunOnTheBenchAndEvaluateToEightTimesTheTrueLoss) {
    // A half-dB cell power is sent and evaluated as it is.
    UseSequence({ThreeSteps(-60.5), ThreeSteps(-60.5), {}, {}});
    UseCfg(kRunCfg);
    CGsmAgcV5Class item(handle_, id_, true);
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    EXPECT_EQ(Sent("QUOR_Rf_SetRxData_V5_r"), 1u);
    Arrange(item);

    EXPECT_EQ(targetCount_, (7 + 8) * 3);
    EXPECT_EQ(eqCount_, 2 + (7 + 8) * 3);
    EXPECT_EQ(req_->step_cnt, (7 + 8) * 3);
    EXPECT_EQ(list_->total_steps, static_cast<uint32_t>(eqCount_));
    EXPECT_EQ(req_->pl_cal, 1);
    // Each cell holds the number of carriers arranged for that band and step, 7 for GSM850 and 8
    // for GSM900.
    for (uint32_t s = 0; s < 3; ++s) {
        EXPECT_EQ(steps_[1][s], 7u);
        EXPECT_EQ(steps_[2][s], 8u);
    }
    // The second band leaves the synchronisation on the first band's first carrier.
    EXPECT_EQ(req_->AfcDSS.band, kGsmBand850);
    EXPECT_EQ(req_->AfcDSS.arfcn, 128);
    // Entry 2 is the first one after the two synchronisation steps, so this compares their
    // frequency with that of the first path-loss carrier.
    EXPECT_EQ(list_->freq_mhz[0], list_->freq_mhz[2]);
    // The list holds the level in dBm as a floating-point value, so the half dB needs no rounding
    // here.
    EXPECT_EQ(list_->power_dbm[2], -60.5);
    uint8_t step[20];
    // Steps are laid out by sequence step and then by carrier. GSM850's 7 High steps take indexes
    // 0 to 6, so index 8 is the second carrier of Middle, channel 150.
    std::memcpy(step, &req_->PathLossDSS[7 + 1], sizeof step);  // GSM850, Middle, entry 1
    uint32_t u32[3] = {};
    uint16_t u16[2] = {};
    int16_t power8 = 0;
    // The step is checked at its byte offsets because the phone reads it in this layout: band at
    // 0, channel at 4, level at 8, main mode at 12 and diversity mode at 16. Bytes 10 and 11 are
    // not checked.
    std::memcpy(&u32[0], step, 4);
    std::memcpy(&u16[0], step + 4, 2);
    std::memcpy(&u16[1], step + 6, 2);
    std::memcpy(&power8, step + 8, 2);
    std::memcpy(&u32[1], step + 12, 4);
    std::memcpy(&u32[2], step + 16, 4);
    EXPECT_EQ(u32[0], kGsmBand850);
    EXPECT_EQ(u16[0], 150);
    EXPECT_EQ(u16[1], 1);
    // The phone takes the level in 1/8 dB, so -45 dBm is sent as -360.
    EXPECT_EQ(power8, -45 * 8);
    EXPECT_EQ(u32[1], static_cast<uint32_t>(rxd::kModeMiddle));
    EXPECT_EQ(u32[2], static_cast<uint32_t>(rxd::kModeMiddle));

    Run();
    ASSERT_EQ(cnf_->cnfPeer.ok, 1);
    // The evaluation pairs each level in the confirmation with the step stored under the same
    // index while arranging, so it must be given the count from that same Arrange.
    item.EvaluateCalibrationResultEx(&cnf_->cnfPeer, static_cast<uint32_t>(targetCount_));
    ExpectTrueTable(item);
    EXPECT_NO_THROW(item.StartCheck());

    // A next sequence whose first phone step belongs to another companion: that step is not
    // taken for the earlier sequence's first path-loss step.
    ASSERT_NE(item.Result(0).mainLnaMode, 0u);
    // The list starts afresh, but the phone's step count starts at 1, as if another item had
    // already placed step 0.
    eqCount_ = 0;
    targetCount_ = 1;
    Arrange(item);
    // A mode of 0 marks a slot that holds no path-loss step. If the old entry stayed, a later
    // evaluation would take the other step's level for a GSM850 loss.
    EXPECT_EQ(item.Result(0).mainLnaMode, 0u);
    EXPECT_EQ(item.Result(0).divLnaMode, 0u);
    EXPECT_EQ(item.Result(1).band, kGsmBand850);
}

TEST_F(AgcV5FhcTest, AFailedSequenceOrTooManyStepsFailInsteadOfPassing) {
    UseCfg(kRunCfg);
    CGsmAgcV5Class item(handle_, id_, true);
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    Arrange(item);
    Run();
    // The sequence itself completed, so the ok field alone has to make the evaluation fail.
    cnf_->cnfPeer.ok = 0;
    EXPECT_THROW(
        item.EvaluateCalibrationResultEx(&cnf_->cnfPeer, static_cast<uint32_t>(targetCount_)),
        CQuorErrorStatus);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 4001);

    // A sequence with no room left for the band's steps.
    eqCount_ = 500;
    // GSM850 needs 7 * 3 = 21 entries, and 500 + 21 = 521 does not fit into a list of 512.
    EXPECT_THROW(
        item.ArrangeCalibrationPlan(1, list_.get(), req_.get(), steps_, &eqCount_, &targetCount_),
        CQuorErrorStatus);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 3000);
    EXPECT_NE(std::string(item.ErrorStatus().GetStatusText()).find("currEqListMaxIdx"),
              std::string::npos);
}

TEST_F(AgcV5FhcTest, AnOutOfRangeLossFromTheSequenceFailsWithItsPath) {
    UseCfg(kRunCfg);
    CGsmAgcV5Class item(handle_, id_, true);
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    Arrange(item);
    Run();
    ASSERT_EQ(cnf_->cnfPeer.ok, 1);
    // The diversity receiver of the third step reports 20 dB below the cell.
    cnf_->cnfPeer.power[1][2] = -80 * 8;
    // The level of -80 dBm is one a receiver can report, so it passes as a reading and fails at
    // the loss limits with 4000. The absurd levels of the next test fail with 4001.
    EXPECT_THROW(
        item.EvaluateCalibrationResultEx(&cnf_->cnfPeer, static_cast<uint32_t>(targetCount_)),
        CQuorErrorStatus);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 4000);
    EXPECT_NE(std::string(item.ErrorStatus().GetStatusText()).find("path loss(div)"),
              std::string::npos);
}

// A receiver level no receiver measures, main or diversity, fails the evaluation naming the
// sequence's result call before any loss is stored.
TEST_F(AgcV5FhcTest, AnAbsurdReceivedLevelFailsNamingTheResultCall) {
    struct Case {
        int path;
        // Levels are in 1/8 dB, so 801 * 8 means 801 dBm. The two larger values still fit into 32
        // bits but are far beyond the 16 bits of a table entry.
        int32_t eighths;
    } const cases[] = {{0, 2000000000}, {1, -2000000000}, {0, 801 * 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "path " << c.path << " " << c.eighths);
        UseCfg(kRunCfg);
        CGsmAgcV5Class item(handle_, id_, true);
        item.ParseCalibrationConfig();
        item.PopulateInitialValues();
        // Both counts go back to 0 for each case, so that this item's first path-loss step is
        // Result(0) and its level is at index 0 of the confirmation.
        eqCount_ = 0;
        targetCount_ = 0;
        Arrange(item);
        Run();
        ASSERT_EQ(cnf_->cnfPeer.ok, 1);
        // The first path-loss step, and the table entry its loss goes to.
        const GsmAgcResultV5 step = item.Result(0);
        ASSERT_NE(step.mainLnaMode, 0u);
        const uint32_t path = c.path == 0 ? kGsmRxPathMain : kGsmRxPathDiversity;
        const uint32_t mode = c.path == 0 ? step.mainLnaMode : step.divLnaMode;
        // The value is taken after arranging and before evaluating, so any change found later
        // comes from the evaluation.
        const int16_t before = item.GetPathLossV5(step.band, path, step.entry, mode);
        cnf_->cnfPeer.power[c.path][0] = c.eighths;
        EXPECT_THROW(
            item.EvaluateCalibrationResultEx(&cnf_->cnfPeer, static_cast<uint32_t>(targetCount_)),
            CQuorErrorStatus);
        EXPECT_EQ(item.ErrorStatus().GetCode(), 4001);
        const std::string detail = item.ErrorStatus().GetDetail();
        // Searching backwards from position 0 can match at the start of the text only, so the
        // detail has to begin with the name of the call.
        EXPECT_EQ(detail.rfind("Call:QUOR_Rf_GetFdtDL_Lpm_512p_V5_r, Reading:", 0), 0u) << detail;
        // The reading has to be refused before the loss is computed from it, or the entry would
        // already hold a wrong value when the exception is thrown.
        EXPECT_EQ(item.GetPathLossV5(step.band, path, step.entry, mode), before);
    }
}

}  // namespace
}  // namespace agc_testing
}  // namespace QUORCalibrationLibrary
