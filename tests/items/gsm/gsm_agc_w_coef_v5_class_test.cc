// The V5 W-coefficient item: both receive paths through the V5 and V9 receive data, the
// calibration sequence's cell power and gains, its retry verdict, the calibration-data
// operations and the V5 plan step.

#include <gtest/gtest.h>

#include <cstring>

#include "items/gsm/gsm_agc_w_coef_v5_class.h"
#include "items/gsm/w_coef_test_support.h"

namespace QUORCalibrationLibrary {
namespace w_coef_testing {
namespace {

using driver_testing::LinesWith;
using quorsim::gsm_w::Expected;

// Powers in the sequence record are signed eighths of a dB: -280 / 8 = -35.0 dBm. The plan test
// checks this conversion through list->power_dbm.
constexpr int16_t kCellPowerEighths = -280;  // -35 dBm
constexpr int16_t kMainGain = 240;
// The two gains differ so that a swap of the main and diversity fields shows up in the journal
// text "main=240 div=250".
constexpr int16_t kDivGain = 250;

// A phone store whose every point differs: path p, index i.
WCoefPathStore Pattern(int16_t base) {
    WCoefPathStore store{};
    for (int p = 0; p < 2; ++p) {
        // Indices end at 18, so the step of 50 keeps the paths apart: Pattern(100) gives reals 100
        // to 118 on path 0 and 150 to 168 on path 1. Images are the negated reals, which exposes a
        // swapped pair or a lost sign.
        for (int i = 0; i < 19; ++i) {
            store.path[p][i] = {static_cast<int16_t>(base + i + 50 * p),
                                static_cast<int16_t>(-base - i - 50 * p)};
        }
    }
    return store;
}

// Compares the whole path byte by byte, so index 16 to 18 count as much as the measured points.
// The path must be 0 (main) or 1 (diversity).
bool SamePath(const WCoefPathStore& a, const WCoefPathStore& b, int path) {
    return std::memcmp(a.path[path], b.path[path], sizeof a.path[path]) == 0;
}

// Gives the four bands the same cell power and gains, an empty ARFCN list and both receive paths.
// A test changes just what it is about, and does so before it constructs the item or parses the
// configuration.
class WCoefV5Test : public WCoefTest {
  protected:
    void SetUp() override {
        WCoefTest::SetUp();
        for (uint32_t band = 1; band <= 4; ++band) {
            PutCalSeqShort(band, kCalSeqWCellPowerOffset, kCellPowerEighths);
            PutCalSeqShort(band, kCalSeqWMainGainOffset, kMainGain);
            PutCalSeqShort(band, kCalSeqWDivGainOffset, kDivGain);
            // -1 is the end mark; in the first slot it leaves the band's ARFCN list empty. The
            // plan test overwrites it for the bands it arranges.
            PutCalSeqShort(band, kCalSeqWArfcnOffset, -1);
        }
        UseDiversity(true);
    }
    void UseDiversity(bool diversity) {
        g_gge.calibrationItems[kGgeItemEnhanceRxCmdSupport] = diversity ? 1 : 0;
        // The bitmap is 0x3D in both cases, so the first capability alone switches diversity on or
        // off.
        g_gge.calibrationItems[kGgeItemRxdSupportBandBitmap] = static_cast<uint16_t>(0xF << 2 | 1);
    }
    // The first tail item selects the command family: non-zero sends the receive data by the V9
    // command, zero by the V5 one.
    void UseV9(bool v9) { g_gge.itemsTail[0] = v9 ? 1 : 0; }
    // Keeps the order of the calls, so index 0 is the first call of that function and back() the
    // latest. The result is empty if the function was never sent; check the size, or be sure of a
    // call, before indexing.
    std::vector<std::string> FieldsOf(const char* function) {
        std::vector<std::string> fields;
        for (const auto& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == function) {
                fields.push_back(entry.fields);
            }
        }
        return fields;
    }
};

// Each row names the set command that must carry the data and the one that must stay unused, so a
// run that sends both fails. The last row turns diversity off to show that the second path is then
// neither stored nor reported.
TEST_F(WCoefV5Test, CalibrationFillsMainAndDiversityPathsThroughV5OrV9) {
    const struct {
        bool v9;
        bool diversity;
        const char* setCommand;
        const char* otherCommand;
    } cases[] = {
        {false, true, "QUOR_Rf_SetRxData_V5_r", "QUOR_Rf_SetRxDataV9_r"},
        {true, true, "QUOR_Rf_SetRxDataV9_r", "QUOR_Rf_SetRxData_V5_r"},
        {true, false, "QUOR_Rf_SetRxDataV9_r", "QUOR_Rf_SetRxData_V5_r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setCommand) + (c.diversity ? " RXD" : ""));
        Fresh();
        UseV9(c.v9);
        UseDiversity(c.diversity);
        // Mode "4" and a level that would close the base item's gate: V5 measures all points.
        g_gge.calibrationItems[kWItem] = WCapability(7);
        UseWCfg("4", "DCS", 5);
        CGsmAgcWCoefV5Class item(handle_, id_, true);
        ASSERT_EQ(item.RunCalibration(), 0u);
        EXPECT_EQ(item.RxdEnabled(), c.diversity);

        const WCoefPathStore phone = quorsim::gsm_w::Store(Id());
        const char* const sections[2] = {kWCoefResultSection, kWCoefRxdResultSection};
        // Without diversity only path 0 is compared here; the missing diversity section is checked
        // after the loop.
        for (int path = 0; path < (c.diversity ? 2 : 1); ++path) {
            std::vector<int16_t> real, image;
            for (int i = 0; i < 19; ++i) {
                GsmWCoefPair want{0, 0};  // 16: cleared with GSM850
                if (i < 16) {
                    want = Expected(Id(), path, i, kPointArfcn[i]);
                } else if (i == 17) {
                    // Index 17 is the negative-IF point of DCS1800 at ARFCN 684. It has no entry
                    // among the sixteen regular points, hence the literal.
                    want = Expected(Id(), path, 17, 684);
                } else if (i == 18) {
                    want = {0, kGsmWInvalid};  // never cleared, never measured
                }
                EXPECT_EQ(phone.path[path][i].real, want.real) << path << " " << i;
                EXPECT_EQ(phone.path[path][i].image, want.image) << path << " " << i;
                real.push_back(want.real);
                image.push_back(want.image);
            }
            // The result file holds all 19 values of a path, so the cleared index 16 and the
            // unmeasured index 18 must appear in it too.
            EXPECT_EQ(Result(sections[path], "W real"), Join(real));
            EXPECT_EQ(Result(sections[path], "W image"), Join(image));
        }
        if (!c.diversity) {
            EXPECT_EQ(Result(kWCoefRxdResultSection, "W real"), "(none)");
        }
        // Initial values, then the result; all sixteen points and the negative-IF point.
        const auto writes = FieldsOf(c.setCommand);
        // Bit 0 of the mask stands for the main path and bit 8 for the diversity path: 0x0001 |
        // 0x0100 = 0x0101.
        const char* mask = c.diversity ? "0x0101" : "0x0001";
        ASSERT_EQ(writes.size(), 2u);
        EXPECT_EQ(writes[0], std::string("timeout=30000 flag=0 wMask=") + mask);
        EXPECT_EQ(writes[1], std::string("timeout=30000 flag=1 wMask=") + mask);
        EXPECT_EQ(Sent(c.otherCommand), 0u);
        const auto measurements = FieldsOf("QUOR_Rf_Pm_V5_r");
        // 16 points plus the negative-IF point make 17 in every row: one measurement serves both
        // paths, so diversity adds none.
        ASSERT_EQ(measurements.size(), 17u);
        EXPECT_EQ(measurements[0], "timeout=3000 band=1 arfcn=204 main=240 div=250 if=0");
    }
}

// The expected list holds the ARFCNs of the retry command in order. The first retry of a point
// repeats its ARFCN and the second goes one lower, so two retries turn 586 into 586, 585, once for
// DCS1800 and once for PCS1900. With a count of 1 the retries never leave the bad 586 and the run
// fails.
TEST_F(WCoefV5Test, RetryJudgesTheEnabledPointsAndFastHoppingFailsAtOnce) {
    const struct {
        bool fhc;
        int retryCount;
        uint32_t result;
        std::vector<uint32_t> retried;
    } cases[] = {
        {false, 2, 0, {586, 585, 586, 585}},  // DCS and PCS point at 586: fixed by -1
        {false, 1, 1, {586, 586}},            // never fixed: no longer a silent pass
        {true, 5, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retryCount);
        Fresh();
        // The flag is written in every round, since the start configuration belongs to the handle
        // and not to the item made below.
        handle_->StartConfig().SetFlag(START_FLAG_GGE_FHC, c.fhc ? 1 : 0);
        UseWCfg("16", "GSM", c.retryCount, "0x18");  // GSM850 and GSM900 stay blank
        MarkBad({586});
        CGsmAgcWCoefV5Class item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), c.result);
        std::vector<uint32_t> retried = ArfcnsOf("QUOR_Rf_IfPm_V5_r");
        EXPECT_EQ(retried, c.retried);
        if (c.result == 0) {
            // Index 3 is the second DCS1800 point. Its stored value must be the one belonging to
            // 585, and it is checked on the diversity path to show that a retry renews that path
            // as well.
            EXPECT_EQ(quorsim::gsm_w::Store(Id()).path[1][3].image,
                      Expected(Id(), 1, 3, 585).image);
            continue;
        }
        EXPECT_EQ(Reported(3000), 1u);
        // The fast-hopping row allows five retries, yet the list above must be empty: the check of
        // the results ends the run by itself.
        if (c.fhc) {
            EXPECT_FALSE(LinesWith("Main w_im[0] is invalid").empty());
            EXPECT_FALSE(
                LinesWith("QUORCalibrationLibrary::CGsmAgcWCoefV5Class::StartCheck() failed.")
                    .empty());
        } else {
            EXPECT_FALSE(LinesWith("W coefficient calibraiton is unable to converge").empty());
        }
    }
    handle_->StartConfig().SetFlag(START_FLAG_GGE_FHC, 0);
}

// A failure at any stage must end the run with 1 and be reported exactly once. The three phone
// commands give 4001, the cell's band change gives 5011.
TEST_F(WCoefV5Test, FailedMeasurementsFailTheCalibration) {
    const struct {
        const char* function;
        uint32_t code;
    } cases[] = {
        {"QUOR_Rf_Pm_V5_r", 4001},
        {"QUOR_Rf_GetRxDataV5_r", 4001},
        {"QUOR_Rf_SetRxData_V5_r", 4001},
        {"VANTIX_GGE_AGC_ChangeCellBand_r", 5011},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        Fresh();
        UseWCfg("16", "DCS", 5);
        quorsim::FailureSpec failure;
        failure.function = c.function;
        failure.handle = Id();
        failure.times = 0;
        quorsim::failures::Inject(failure);
        CGsmAgcWCoefV5Class item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        EXPECT_EQ(Reported(c.code), 1u);
    }
}

TEST_F(WCoefV5Test, CalibrationDataTravelsThroughExportAndImportIntoAFreshObject) {
    const WCoefPathStore original = Pattern(100);
    quorsim::gsm_w::SetStore(Id(), original);
    TIniFile exported(folder_.File("export.ini").c_str());
    {
        CGsmAgcWCoefV5Class reader(handle_, id_, true);
        ASSERT_EQ(reader.ReadFromTarget(nullptr), 0);
        // Reading from the phone marks both paths as filled, just as an import does; the export
        // that follows relies on these values.
        EXPECT_TRUE(reader.PathImported(0) && reader.PathImported(1));
        ASSERT_EQ(reader.ExportToFile(&exported, nullptr), 0);
    }
    EXPECT_EQ(Sent("QUOR_Rf_SetRxData_V5_r"), 0u);  // an export writes nothing to the phone
    EXPECT_TRUE(exported.SectionExists(kWCoefRxdResultSection));

    // Other values go into the phone first, otherwise the comparison below would pass even if the
    // writer sent nothing.
    quorsim::gsm_w::SetStore(Id(), Pattern(900));
    CGsmAgcWCoefV5Class writer(handle_, id_, true);
    EXPECT_TRUE(writer.IsSectionExist(&exported, nullptr));
    ASSERT_EQ(writer.ImportFromFile(&exported, nullptr), 0);
    ASSERT_EQ(writer.WriteToTarget(nullptr), 0);
    const WCoefPathStore written = quorsim::gsm_w::Store(Id());
    EXPECT_TRUE(SamePath(written, original, 0));
    EXPECT_TRUE(SamePath(written, original, 1));
    EXPECT_EQ(FieldsOf("QUOR_Rf_SetRxData_V5_r").back(), "timeout=10000 flag=1 wMask=0x0101");
    // The single read is the reader's own. A path that was not imported would cost the writer one
    // more, as its value has to come from the phone.
    EXPECT_EQ(Sent("QUOR_Rf_GetRxDataV5_r"), 1u);  // both paths imported: no read-back

    // A file without the diversity section leaves the phone's diversity path as it is.
    TIniFile mainOnly(folder_.File("main.ini").c_str());
    // Copies just the main section's two keys, which makes a file that is valid but lacks the
    // diversity section.
    mainOnly.WriteString(kWCoefResultSection, "W real",
                         exported.ReadString(kWCoefResultSection, "W real", "").c_str());
    mainOnly.WriteString(kWCoefResultSection, "W image",
                         exported.ReadString(kWCoefResultSection, "W image", "").c_str());
    const WCoefPathStore phone = Pattern(500);
    quorsim::gsm_w::SetStore(Id(), phone);
    CGsmAgcWCoefV5Class partial(handle_, id_, true);
    ASSERT_EQ(partial.ImportFromFile(&mainOnly, nullptr), 0);
    EXPECT_TRUE(partial.PathImported(0));
    EXPECT_FALSE(partial.PathImported(1));
    ASSERT_EQ(partial.WriteToTarget(nullptr), 0);
    // The main path now comes from the file and the diversity path from Pattern(500). One command
    // carries both, so the writer has to fetch the missing path before it sends.
    EXPECT_TRUE(SamePath(quorsim::gsm_w::Store(Id()), original, 0));
    EXPECT_TRUE(SamePath(quorsim::gsm_w::Store(Id()), phone, 1));

    // Never filled: the phone's values go back unchanged.
    CGsmAgcWCoefV5Class untouched(handle_, id_, true);
    // Taken after the partial write, so the two paths stem from different patterns and a mix-up
    // between them would show.
    const WCoefPathStore before = quorsim::gsm_w::Store(Id());
    ASSERT_EQ(untouched.WriteToTarget(nullptr), 0);
    EXPECT_TRUE(SamePath(quorsim::gsm_w::Store(Id()), before, 0));
    EXPECT_TRUE(SamePath(quorsim::gsm_w::Store(Id()), before, 1));
}

TEST_F(WCoefV5Test, CalibrationDataOperationsRefuseMissingInputAndReportFailures) {
    CGsmAgcWCoefV5Class item(handle_, id_, true);
    TIniFile empty(folder_.File("empty.ini").c_str());
    EXPECT_EQ(item.ExportToFile(nullptr, nullptr), 1);
    EXPECT_EQ(item.ImportFromFile(nullptr, nullptr), 1);
    // An existing file without the W section is refused in the same way as a null pointer.
    EXPECT_EQ(item.ImportFromFile(&empty, nullptr), 1);
    EXPECT_FALSE(item.IsSectionExist(&empty, nullptr));
    EXPECT_FALSE(item.IsSectionExist(nullptr, nullptr));
    EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CGsmAgcWCoefV5Class::IsSectionExist () failed, "
                        "empty input file")
                  .size(),
              1u);
    const char* name = nullptr;
    const char* category = nullptr;
    const char* description = nullptr;
    EXPECT_EQ(item.GetCalDataItemInfo(&name, &category, &description, nullptr), 0);
    EXPECT_STREQ(name, "W Coefficient");
    EXPECT_STREQ(category, "GSM");
    EXPECT_STREQ(description, "W Coefficient");

    const struct {
        const char* function;
        // Chooses the operation under test: true reads from the phone, false writes to it. The
        // same read command therefore serves two rows, once called directly and once inside a
        // write.
        bool read;
    } failing[] = {
        {"QUOR_Rf_GetRxDataV5_r", true},
        {"QUOR_Rf_GetRxDataV5_r", false},  // the read-back of the paths not imported
        {"QUOR_Rf_SetRxData_V5_r", false},
    };
    for (const auto& f : failing) {
        SCOPED_TRACE(f.function);
        quorsim::FailureSpec failure;
        failure.function = f.function;
        failure.handle = Id();
        quorsim::failures::Inject(failure);
        // A new object for each row has no path imported, which is what forces the write to read
        // the phone first.
        CGsmAgcWCoefV5Class target(handle_, id_, true);
        if (f.read) {
            EXPECT_EQ(target.ReadFromTarget(nullptr), 1);
        } else {
            EXPECT_EQ(target.WriteToTarget(nullptr), 1);
            EXPECT_EQ(target.ErrorStatus().GetCode(), 4001);
        }
        // Nothing pending proves that the operation really reached the failing command, and it
        // keeps the failure from leaking into the next row.
        EXPECT_EQ(quorsim::failures::Pending(), 0u);
    }
}

TEST_F(WCoefV5Test, ComposeFillsTheWBlocksAndKeepsTheCallersMaskBits) {
    UseWCfg("16", "GSM", 5);
    const WCoefPathStore phone = Pattern(300);
    quorsim::gsm_w::SetStore(Id(), phone);
    for (const bool diversity : {true, false}) {
        UseDiversity(diversity);
        CGsmAgcWCoefV5Class item(handle_, id_, true);
        item.ParseCalibrationConfig();
        // Loads the phone's coefficients into the item. It has to come before composing, which
        // copies the item's values into the request.
        item.GetRuntimeCalibrationResults();
        auto v9 = std::make_unique<RfSetRxDataV9Req>();
        v9->wMask = 0x0006;  // the path-loss item's bits
        // The V9 composer gets a position 18 bytes into the request, the V5 one gets the body. The
        // checks through the w member prove that the blocks land in the right place.
        item.ComposeRxDataV9(reinterpret_cast<uint8_t*>(v9.get()) + 18, &v9->wMask);
        // The W bits are added to what the caller set: 0x0006 | 0x0101 = 0x0107 with diversity,
        // 0x0006 | 0x0001 = 0x0007 without.
        EXPECT_EQ(v9->wMask, diversity ? 0x0107 : 0x0007);
        EXPECT_TRUE(SamePath(v9->w, phone, 0));
        EXPECT_EQ(SamePath(v9->w, phone, 1), diversity);
        auto v5 = std::make_unique<RfSetRxDataV5Req>();
        item.ComposeRxDataV5(v5->body, &v5->wMask);
        EXPECT_TRUE(SamePath(v5->w, phone, 0));
    }
}

TEST_F(WCoefV5Test, PlanStepTakesTheBandsSequenceRecord) {
    const int16_t dcs[] = {536, 586, -1};
    for (size_t i = 0; i < 3; ++i) {
        // Offsets are in bytes and entries are 16 bits wide, hence the factor 2. The -1 in the
        // third slot leaves two steps for DCS1800.
        PutCalSeqShort(3, kCalSeqWArfcnOffset + 2 * i, dcs[i]);
    }
    for (size_t i = 0; i < 8; ++i) {  // PCS: a full list of eight, no end mark
        // Entries run from 520 to 590 and replace the end mark of the set-up, so the reader has to
        // stop at eight by count.
        PutCalSeqShort(4, kCalSeqWArfcnOffset + 2 * i, static_cast<int16_t>(520 + 10 * i));
    }
    PutCalSeqShort(4, kCalSeqWCellPowerOffset, -300);
    UseWCfg("0", "GSM", 5);  // neither the mode nor the gate matters
    g_gge.calibrationItems[kWItem] = 0;
    CGsmAgcWCoefV5Class item(handle_, id_, true);
    item.ParseCalibrationConfig();
    auto list = std::make_unique<DtsEqList512>();
    auto request = std::make_unique<RF_DTS_512P_V5_REQ>();
    GsmDtsStepsByBandV5 steps[kGsmBandCount] = {};
    int32_t eqCount = 0;
    int32_t plCount = 0;
    item.ArrangeCalibrationPlanEx(kGsmBandDcs1800, list.get(), request.get(), steps, &eqCount,
                                  &plCount);
    item.ArrangeCalibrationPlanEx(kGsmBandPcs1900, list.get(), request.get(), steps, &eqCount,
                                  &plCount);
    // Both counts carry on from one band to the next: 2 steps of DCS1800 plus 8 of PCS1900 make
    // 10.
    EXPECT_EQ(eqCount, 10);
    EXPECT_EQ(plCount, 10);
    EXPECT_EQ(steps[kGsmBandDcs1800][6], 2u);
    EXPECT_EQ(steps[kGsmBandPcs1900][6], 8u);
    EXPECT_EQ(request->step_cnt, 10);
    EXPECT_EQ(request->pl_cal, 1);
    // The synchronisation carrier is the first ARFCN of the first band arranged; PCS1900 does not
    // replace it.
    EXPECT_EQ(request->AfcDSS.arfcn, 536);
    EXPECT_DOUBLE_EQ(list->power_dbm[0], -35.0);
    // Step 9 belongs to PCS1900, whose record holds -300: -300 / 8 = -37.5 dBm. Each band thus
    // uses its own cell power.
    EXPECT_DOUBLE_EQ(list->power_dbm[9], -37.5);

    // Reads the second DCS1800 step as raw bytes, because the phone depends on the positions:
    // 32-bit band at 0, 16-bit ARFCN, flag and power at 4, 6 and 8, and 32-bit values at 12 and
    // 16. memcpy avoids alignment and aliasing trouble.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&request->PathLossDSS[1]);
    uint32_t band = 0, seven1 = 0, seven2 = 0;
    uint16_t arfcn = 0, flag = 0;
    int16_t power = 0;
    std::memcpy(&band, bytes, 4);
    std::memcpy(&arfcn, bytes + 4, 2);
    std::memcpy(&flag, bytes + 6, 2);
    std::memcpy(&power, bytes + 8, 2);
    std::memcpy(&seven1, bytes + 12, 4);
    std::memcpy(&seven2, bytes + 16, 4);
    EXPECT_EQ(band, 3u);
    EXPECT_EQ(arfcn, 586);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(power, kCellPowerEighths);
    EXPECT_EQ(seven1, 7u);
    EXPECT_EQ(seven2, 7u);
    EXPECT_EQ(request->PathLossDSS[9].Arfcn, 590);

    // Eight more steps do not fit after 505 phone steps: refused, nothing changed.
    int32_t fullEq = 10;
    // 505 + 8 = 513 exceeds the 512 steps of the request, while the instrument count of 10 leaves
    // ample room, so the phone's limit is what refuses.
    int32_t fullPl = 505;
    EXPECT_THROW(item.ArrangeCalibrationPlanEx(kGsmBandPcs1900, list.get(), request.get(), steps,
                                               &fullEq, &fullPl),
                 CQuorErrorStatus);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 3000);
    EXPECT_EQ(fullPl, 505);
    EXPECT_EQ(request->step_cnt, 10);
}

}  // namespace
}  // namespace w_coef_testing
}  // namespace QUORCalibrationLibrary
