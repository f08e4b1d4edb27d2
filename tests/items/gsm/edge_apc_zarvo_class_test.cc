// The Zarvo EDGE Tx power item: the PA Vbias sections of a band, one plan entry per section,
// and DACs calculated section by section from each entry's own samples.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "edge_apc_test_support.h"
#include "items/gsm/edge_apc_zarvo_class.h"
#include "items/gsm/gge_fhc_uts_class.h"
#include "uts_plan_test_support.h"

namespace QUORCalibrationLibrary {
namespace edge_testing {
namespace {

using driver_testing::LinesWith;
using uts_testing::ExecuteDacSweeps;
using uts_testing::ExpectRefused;
using uts_testing::PlanOf;

// Drives CEdgeApcZarvoClass from configuration text to ramp table. The fixture writes the Vbias
// tables and builds the item, and a test then sets the phone's ITC PCLs, arranges a plan, fills
// its entries with sweep samples and evaluates it. Arrangement leaves one plan entry per section
// in the same order, and evaluation pairs the two by index, so a plan changed in between must be
// refused. The last test replaces the synthetic samples with a run of the uplink item on the
// bench.
constexpr uint32_t kGsm850 = 1;

// A PaVbiasSection reduced to the fields the tests compare. Both PCL ends are inclusive, and the
// two flags are 0 or 1.
struct Section {
    int start;
    int end;
    int vbias;
    int beyondItc;
    int aboveMinPower;
    bool operator==(const Section& o) const {
        return start == o.start && end == o.end && vbias == o.vbias && beyondItc == o.beyondItc &&
               aboveMinPower == o.aboveMinPower;
    }
};

// GoogleTest finds this through the namespace of Section, so a failed comparison prints readable
// sections instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Section& s) {
    return out << "{" << s.start << ".." << s.end << " vbias " << s.vbias << " itc " << s.beyondItc
               << " min " << s.aboveMinPower << "}";
}

// Keeps the order of the sections, because the order is part of what the tests compare. Of the
// table entry only the Vbias value survives.
std::vector<Section> Flatten(const std::vector<PaVbiasSection>& sections) {
    std::vector<Section> out;
    for (const PaVbiasSection& s : sections) {
        out.push_back({s.startPcl, s.endPcl, s.entry.vbias, s.beyondItc, s.aboveMinPower});
    }
    return out;
}

class EdgeZarvoTest : public EdgeApcTest {
  protected:
    // Every band's eight Vbias entries at the PCLs 5, 7, ..., 19 (0, 2, ..., 14 for the high
    // bands) with the given Vbias values.
    std::unique_ptr<CEdgeApcZarvoClass> Prepared(const std::string& vbias,
                                                 const std::string& table = "",
                                                 const std::string& mask = "0x1E") {
        // The cfg and the INI file must both be in place before the item is built and parses them.
        // All four bands get the same Vbias values, only at different PCLs, so a test can switch
        // bands without another table.
        UseEdgeCfg(mask, table);
        std::string text = "[PA Vbias]\n";
        for (const char* band : {"GSM850", "GSM900"}) {
            text += std::string(band) + " band Vbias PCL=5,7,9,11,13,15,17,19\n" + band +
                    " band Vbias=" + vbias + "\n";
        }
        for (const char* band : {"DCS1800", "PCS1900"}) {
            text += std::string(band) + " band Vbias PCL=0,2,4,6,8,10,12,14\n" + band +
                    " band Vbias=" + vbias + "\n";
        }
        const std::string path = folder_.File("init.ini");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        // Closing flushes the text to disk before TIniFile is given the path.
        std::fclose(file);
        handle_->SetIni(std::make_unique<TIniFile>(path.c_str()));
        auto item = std::make_unique<CEdgeApcZarvoClass>(handle_, id_, true);
        item->ParseCalibrationConfig();
        item->PopulateInitialValues();
        item->ParseGsmCalibrationConfig(Id(), handle_->GetCfg());
        return item;
    }
    // One word holds both ITC PCLs: the upper half is for the high bands, the lower half for the
    // low bands, and 0xFFFF in a half means none. 0xFFFF000A is therefore PCL 10 for GSM850 and
    // nothing for the high bands.
    void SetItcPcl(uint32_t value) { uts_testing::SetItcPcl(Id(), value); }
};

// Calls the section builder directly, without a plan, so the lowest PCL above minimum power can be
// given per case. Both limits belong to the section before the split: ITC PCL 10 gives 5..10 and
// 11..19, and a lowest PCL of 9 starts the next section at 10.
TEST_F(EdgeZarvoTest, APclRangeSplitsWhereVbiasItcOrMinimumPowerChange) {
    struct Case {
        const char* what;
        const char* vbias;
        uint32_t itc;
        int16_t lowest;  // the lowest PCL above the minimum power
        std::vector<Section> sections;
    } const cases[] = {
        {"one Vbias, no ITC", "7,7,7,7,7,7,7,7", 0xFFFFFFFFu, 19, {{5, 19, 7, 0, 1}}},
        {"one Vbias, ITC 10",
         "7,7,7,7,7,7,7,7",
         0xFFFF000Au,
         19,
         {{5, 10, 7, 0, 1}, {11, 19, 7, 1, 1}}},
        {"Vbias change around the minimum power",
         "1,1,1,1,2,2,2,2",
         0xFFFFFFFFu,
         9,
         {{5, 5, 1, 0, 1}, {6, 9, 2, 0, 1}, {10, 19, 2, 0, 0}}},
        {"a repeated Vbias adds nothing",
         "1,1,2,2,1,1,1,1",
         0xFFFFFFFFu,
         19,
         {{5, 5, 1, 0, 1}, {6, 9, 2, 0, 1}, {10, 19, 1, 0, 1}}},
        {"Vbias change beyond the ITC PCL",
         "1,1,1,1,1,3,3,3",
         0x0000000Au,
         19,
         {{5, 10, 1, 0, 1}, {11, 11, 1, 1, 1}, {12, 19, 3, 1, 1}}},
        {"the high half is the high bands'",
         "7,7,7,7,7,7,7,7",
         0x000AFFFFu,
         19,
         {{5, 19, 7, 0, 1}}},
    };
    for (const Case& c : cases) {
        SetItcPcl(c.itc);
        auto item = Prepared(c.vbias);
        std::vector<PaVbiasSection> sections;
        uint16_t itc[2] = {};
        ASSERT_TRUE(item->BuildPaVbiasSections(kGsm850, c.lowest, &sections, itc)) << c.what;
        // The builder also hands back the two halves of the word, high bands first. In the last
        // case itc[0] is 10 and itc[1] is 0xFFFF, so GSM850 stays in one section.
        EXPECT_EQ(itc[0], c.itc >> 16) << c.what;
        EXPECT_EQ(itc[1], c.itc & 0xFFFFu) << c.what;
        EXPECT_EQ(Flatten(sections), c.sections) << c.what;
    }
}

// Checks that what the section list says reaches every step and slot of the matching plan entry,
// with all three section properties changing within one plan.
TEST_F(EdgeZarvoTest, EverySectionIsOneEntryWithItsVbiasItcFlagAndDcOffset) {
    SetItcPcl(0xFFFF000Au);
    auto item = Prepared("1,1,1,1,2,2,2,2");
    // PCL 9 (25 dBm) is the lowest above 24 dBm.
    item->SetMinimumPower(kGsm850, 24);
    // If the two offsets were equal, the comparison below could not tell which one an entry was
    // given.
    ASSERT_NE(item->GetApcDcOffset(kGsm850), item->GetLowApcDcOffset(kGsm850));
    GgeUtsPlan plan = PlanOf(int32_t(kGsm850), 1, 0, 20, 1, 2);
    item->ArrangeCalibrationPlan(plan);

    // The ITC flag changes after PCL 10 and the Vbias after PCL 11, which leaves PCL 11 as a
    // section of its own. Three sections must give exactly three entries.
    const std::vector<Section> expected = {{5, 10, 1, 0, 1}, {11, 11, 1, 1, 0}, {12, 19, 2, 1, 0}};
    ASSERT_EQ(Flatten(item->PaVbiasSections()), expected);
    ASSERT_EQ(plan.entries.size(), expected.size());
    EXPECT_EQ(plan.stepCount, 20) << "no high-band ITC PCL: the step count stays";
    for (size_t i = 0; i < expected.size(); ++i) {
        const GgeUtsPlanEntry& entry = plan.entries[i];
        EXPECT_EQ(entry.request.stepCount, 20);
        // The DC offset follows the minimum-power flag alone: entry 0 takes the normal offset,
        // entries 1 and 2 the low one, although these two differ in Vbias.
        EXPECT_EQ(entry.request.apcDcOffset[kGsm850], expected[i].aboveMinPower == 1
                                                          ? item->GetApcDcOffset(kGsm850)
                                                          : item->GetLowApcDcOffset(kGsm850))
            << i;
        EXPECT_DOUBLE_EQ(entry.instrument.targetPower, 28.0);
        EXPECT_EQ(entry.instrument.repeat_cnt, 2u);
        for (int k = 0; k < 20; ++k) {
            const USS& step = entry.request.uss[k];
            EXPECT_EQ(step.arfcn, 190);
            EXPECT_EQ(step.dacSweep, 1);
            // A step carries Vbias and ITC flag per slot, and all four slots must hold the
            // section's values.
            for (int slot = 0; slot < 4; ++slot) {
                EXPECT_EQ(step.paVbias[slot], expected[i].vbias) << i;
                EXPECT_EQ(step.itcFlag[slot], expected[i].beyondItc) << i;
                EXPECT_EQ(step.modulationCode[slot], 11u);
            }
        }
    }
    EXPECT_FALSE(LinesWith("Distinct PA Vbias section 3").empty());
}

// The upper half alone is set, to PCL 8. Band 1 has no ITC PCL of its own here, yet its steps are
// halved as well.
TEST_F(EdgeZarvoTest, AHighBandItcPclHalvesTheStepsOfEveryBand) {
    for (const uint32_t band : {1u, 3u}) {
        SetItcPcl(0x0008FFFFu);
        auto item = Prepared("7,7,7,7,7,7,7,7");
        GgeUtsPlan plan = PlanOf(int32_t(band), 1, 0, 21);
        item->ArrangeCalibrationPlan(plan);
        // 21 steps become 10, the integer half with the remainder dropped. The plan and the
        // request in its entry have to agree on the count.
        EXPECT_EQ(plan.stepCount, 10) << band;
        ASSERT_FALSE(plan.entries.empty());
        EXPECT_EQ(plan.entries[0].request.stepCount, 10) << band;
    }
}

// Each section's Vbias gives the PA another gain: the DACs of a section come from its own
// entry's samples, and the levels the band's EPSK table lacks repeat its last level.
TEST_F(EdgeZarvoTest, EachSectionsDacsMeetTheWantedPowerOnItsOwnPaGain) {
    // ITC PCL 10 with a constant Vbias gives exactly two sections, so the gain table below needs
    // two values.
    SetItcPcl(0xFFFF000Au);
    for (const int32_t mathMode : {0, 1}) {
        auto item =
            Prepared("7,7,7,7,7,7,7,7",
                     "GSM850_EPSK_WANTED_P=5,7,9,11,13,15,17,19,21,23,25,26.5,27,27.5,28,\n");
        GgeUtsPlan plan = PlanOf(int32_t(kGsm850), 1, mathMode, 24);
        item->ArrangeCalibrationPlan(plan);
        ASSERT_EQ(plan.entries.size(), 2u);
        // The second section's PA delivers 2 dB less. DACs taken from the other entry's samples
        // would miss the wanted power by about that much, far outside the 0.1 tolerance.
        const double gain[2] = {0.0, -2.0};  // PCLs 5..10, then 11..19 beyond the ITC PCL
        // The callback receives the entry index next to the DAC, which is how each entry gets
        // samples from its own gain.
        ExecuteDacSweeps(&plan, 900, 0, [&](size_t entry, double dac) {
            return ModelOutputDbm(kGsm850, dac, 190) + gain[entry];
        });
        item->EvaluateCalibrationResult(plan);

        const EpskRampTable& table = item->RampTable(kGsm850);
        for (int level = 0; level < 12; ++level) {
            // Levels count up while PCLs count down: level 0 is PCL 19, level 8 is PCL 11 and
            // still beyond the ITC PCL, and level 9 is PCL 10, the first to use gain[0].
            const int pcl = 19 - level;
            const double output =
                ModelOutputDbm(kGsm850, table.powerLevel[level], 190) + gain[pcl <= 10 ? 0 : 1];
            EXPECT_NEAR(output, CfgEpskWanted(kGsm850, static_cast<size_t>(level)), 0.1)
                << "mode " << mathMode << " PCL " << pcl;
        }
        // Levels 12 to 14 are PCLs 7 to 5. The configured line asks for 27, 27.5 and 28 there, but
        // the DAC of level 11 is repeated.
        for (int level = 12; level < 15; ++level) {
            EXPECT_EQ(table.powerLevel[level], table.powerLevel[11]) << level;
        }
    }
}

// Each case spoils one thing in an otherwise complete plan: the number of entries or the band.
TEST_F(EdgeZarvoTest, PlansThatDoNotPairWithTheSectionsAreRefused) {
    struct Case {
        const char* what;
        int32_t band;
        size_t keep;  // entries kept of the two arranged
        const char* detail;
    } const cases[] = {
        {"an entry short", 1, 1, "PA Vbias section"},
        {"no entry", 1, 0, "PA Vbias section"},
        {"no band", -1, 2, "eFreqBand"},
    };
    SetItcPcl(0xFFFF000Au);
    for (const Case& c : cases) {
        auto item = Prepared("7,7,7,7,7,7,7,7");
        GgeUtsPlan plan = PlanOf(int32_t(kGsm850), 1, 0, 20);
        item->ArrangeCalibrationPlan(plan);
        // The samples are filled in before the plan is spoilt, so missing measurements cannot be
        // the cause of the refusal.
        ExecuteDacSweeps(&plan, 900, 0, [&](double dac) { return ModelOutputDbm(1, dac, 190); });
        // A copy, not a reference, because the comparison after the refusal needs the values from
        // before it. A refused evaluation may not leave a half-written ramp table.
        const EpskRampTable before = item->RampTable(kGsm850);
        plan.entries.resize(c.keep);
        plan.band = c.band;
        ExpectRefused([&] { item->EvaluateCalibrationResult(plan); }, 3000, c.detail, c.what);
        EXPECT_EQ(std::memcmp(item->RampTable(kGsm850).powerLevel, before.powerLevel,
                              sizeof before.powerLevel),
                  0)
            << c.what;
    }
}

TEST_F(EdgeZarvoTest, AFailedItcQueryEndsTheArrangementWithAnEmptyPlan) {
    auto item = Prepared("7,7,7,7,7,7,7,7");
    // Set after the item is prepared and still effective, since the ITC PCLs are queried during
    // arrangement.
    Fail("QUOR_QueryITC_PCL_r");
    GgeUtsPlan plan = PlanOf(int32_t(kGsm850), 1, 0, 20);
    // A leftover entry makes the final check meaningful: the failed arrangement has to remove it,
    // not just add nothing.
    plan.entries.resize(1);
    ExpectRefused([&] { item->ArrangeCalibrationPlan(plan); }, 4001, "QUOR_QueryITC_PCL_r",
                  "arranged without the ITC PCLs");
    EXPECT_TRUE(plan.entries.empty());
    EXPECT_FALSE(LinesWith("Target > Get ITC PCL failed").empty());
}

// The uplink item runs both sections' entries on the bench's phone and tester.
TEST_F(EdgeZarvoTest, TheUplinkItemsRunCalibratesBothSectionsOnTheBench) {
    SetItcPcl(0xFFFF000Au);
    auto item = Prepared("7,7,7,7,7,7,7,7",
                         "FHC_UTS_GSM850_EPSK_POWER_COMPENSATE=0\n"
                         "GSM850_EPSK_WANTED_P=5,7,9,11,13,15,17,19,21,23,25,26.5,26.5,26.5,26.5\n",
                         "0x02");
    // The uplink item gets a bare pointer and the test keeps ownership. Being declared after the
    // power item, it is destroyed first.
    CGgeFhcUtsClass uts(handle_, id_, nullptr, item.get(), true);
    uts.ParseCalibrationConfig();
    uts.ParseGsmCalibrationConfig(Id(), handle_->GetCfg());
    // This single call arranges, measures and evaluates, so sections, plan and ramp table can all
    // be inspected afterwards.
    uts.StartMiddleChannelCalibration();

    ASSERT_EQ(item->PaVbiasSections().size(), 2u);
    EXPECT_EQ(uts.Plan().entries.size(), 2u);
    // Stops at level 11, as the levels above only repeat its DAC. No extra gain is modelled
    // between the sections here.
    for (int level = 0; level < 12; ++level) {
        EXPECT_NEAR(ModelOutputDbm(kGsm850, item->RampTable(kGsm850).powerLevel[level], 190),
                    TrueEpskTarget(kGsm850, static_cast<size_t>(level)), 0.1)
            << "level " << level;
    }
}

}  // namespace
}  // namespace edge_testing
}  // namespace QUORCalibrationLibrary
