// The LTE DPD V5 item on the simulated phone: the routes its DPD RF capability names for the
// configured bands, the 500-byte tables in sets of 120, the V3 start with its V5 statuses,
// the results eleven a request (compared with the phone's DPD model), the level-count checks
// and the failure of every call.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/lte/lte_dpd_v5_class.h"
#include "lte_linearisation_test_support.h"
#include "quorsim/lte_dpd.h"
#include "target/lte_band_records.h"

namespace QUORCalibrationLibrary {
namespace {

// Each optional argument varies one thing; the rest stays fixed, so expected values follow from
// it. Temperature index 2 reaches the phone as 1, and the compensation pair 0.5,-1 for high
// temperature 3 is held at index 2 in steps of 1/32, the -1 as -32.
std::string DpdSection(const std::string& name, int route,
                       const char* prf = "24,22,20,15,0,0,0,0") {
    return "[" + name + "]\nRoute = " + std::to_string(route) +
           "\nTemperature Index = 2\nPa control level = 4\nPa control prf = " + prf +
           "\nPa control pa gain = 20,19,18,17,0,0,0,0\n"
           "Pa control dc2dc level = 3.4V,3.2V,0.0V,2.8V,0.0V,0.0V,0.0V,0.0V\n"
           "Tx compensation pa gain pa high temperature 3 = 0.5,-1\n";
}

// Keeps one capability record that the tests edit in place. A change counts for a run only after
// UseCapability() has passed the record to the simulated phone.
class LteDpdV5Test : public lte_testing::LteLinearisationTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        // Band 1's reference channel 19400 lies 100 from 19500 and 180 from 19220, so the start
        // entry of route 10 is expected on 19500. Band 3's offset of 0.3 becomes 0.3 * 32 = 9.6,
        // rounded to 10, in its start entries; band 1 sets none and sends 0.
        UseCfg(
            "[LTE Common]\nLTE_BAND = 1,3\n[LTE DPD]\nBAND1_DPD_APT_REF_CHANNEL = 19400\n"
            "[LTE TPC table]\nBAND3_TPC_WANTED_P_OFFSET = 0.3\n");
        // Band 1: routes 10 and 11 (11 not calibrated); band 7 is not configured; band 3:
        // route 20 plain and, through a CCA group alone, route 21 on the CCA path.
        capability_ = LteDpdV5RfCapability{};
        capability_.mainGroupCount = 3;
        // A group is its band, its route count, its routes and a calibrate flag for each route.
        // The flag 0 keeps route 11 out although its band is configured.
        capability_.mainGroups[0] = {1, 2, {10, 11}, {1, 0}};
        capability_.mainGroups[1] = {7, 1, {30}, {1}};
        capability_.mainGroups[2] = {3, 1, {20}, {1}};
        capability_.ccaGroupCount = 1;
        // Route 21 stands at position 1 of this group, which is why its section carries "Route
        // CA0"; position 0 has no such part in its name. Route 20 has flag 0 here, so it is
        // calibrated on the plain path alone.
        capability_.ccaGroups[0] = {3, 2, {20, 21}, {0, 1}};
        UseCapability();
        // Routes 11 and 30 have no section here, so a run that took them up would find no data of
        // theirs in the INI.
        UseIni(
            DpdSection("LTE BAND1 DPD", 10) +
            "[LTE BAND1 TPC]\nTx compensation pa gain frequency(100KHz) = 19220,19500\n" +
            DpdSection("LTE BAND3 DPD", 20) + DpdSection("LTE BAND3 Route CA0 CCA DPD", 21) +
            "[LTE BAND3 TPC]\nTx compensation pa gain frequency(100KHz) = 17480\n"
            "[LTE BAND3 Route CA0 CCA TPC]\nTx compensation pa gain frequency(100KHz) = 17500\n");
    }
    // Call this again after each edit of capability_ and before Run().
    void UseCapability() { quorsim::lte_dpd::SetV5Capability(Id(), capability_); }
    uint32_t Run() { return RunItem<CLteDpdV5Class>(); }

    LteDpdV5RfCapability capability_{};

    // What the generations' suite reads.
    static constexpr size_t kFewestCalls = 4;
};

TEST_F(LteDpdV5Test, TheCapabilitysRoutesOfTheConfiguredBandsAreCalibrated) {
    OnANoisyAndALossyBench({0, 2}, [&] {
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        // Routes 10, 20 and 21 give three tables, far below the 120 of one request, so a single
        // call is expected.
        EXPECT_EQ(OnlyFields("QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V5_r"),
                  "timeout=30000 rat=16 tables=3|");
        // An entry prints as route, path, frequency and power offset. Two bands cover three
        // entries because band 3 has both a plain and a CCA route.
        const std::string start = OnlyFields("QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r");
        EXPECT_NE(start.find("entries=3 bands=2"), std::string::npos) << start;
        EXPECT_NE(start.find("(10,0,19500,0)"), std::string::npos) << start;
        EXPECT_NE(start.find("(20,0,17480,10)"), std::string::npos) << start;
        // The CCA-only route keeps its CCA group's band and position.
        EXPECT_NE(start.find("(21,2,17500,10)"), std::string::npos) << start;
        // The opening bracket and the comma tie the search to the route field, so an 11 within
        // another number cannot match.
        EXPECT_EQ(start.find("(11,"), std::string::npos) << "route 11 is not to be calibrated";
        EXPECT_EQ(start.find("(30,"), std::string::npos) << "band 7 is not configured";
        EXPECT_EQ(OnlyFields("QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V5_r"),
                  "timeout=60000 rat=16 entries=3|");

        // Path 2 is the CCA path, so this is the table built from the "Route CA0 CCA" section.
        const auto held = quorsim::lte_dpd::HeldV5Table(Id(), 21, 2);
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ(held->band, 3);
        // The file's 2 is 1-based and the phone's row is 0-based.
        EXPECT_EQ(held->temperatureIndex, 1);
        EXPECT_EQ(held->dc2dcLevel[2], 0) << "0.0V is a level here";
        // Index 2 is high temperature 3 and index 1 its second value: -1 * 32 = -32.
        EXPECT_EQ(held->paGainCompensation[2][1], -32);

        const std::string s = "LTE BAND3 Route CA0 CCA DPD";
        // The expected results come from the phone's own model for route 21 of band 3, so they
        // follow the bench and are not fixed numbers.
        const auto c = [&](double x) { return quorsim::lte_dpd::CompressionDb(Id(), 21, 3, x); };
        const double sat = quorsim::lte_dpd::SaturationDbm(Id(), 21, 3);
        EXPECT_EQ(Key(s, "Route"), "21");
        EXPECT_EQ(Key(s, "Cal done"), "1");
        EXPECT_EQ(Key(s, "Temperature Index"), "2");
        // Divided values carry five decimals.
        EXPECT_EQ(Key(s, "Pa control prf"),
                  "24.00000,22.00000,20.00000,15.00000,0.00000,0.00000,0.00000,0.00000");
        // Eighteen characters cover the two values given and the first digit of the third, which
        // was left out of the file and reads as zero.
        EXPECT_EQ(Key(s, "Tx compensation pa gain pa high temperature 3").substr(0, 18),
                  "0.50000,-1.00000,0");
        // The first level has a gain of 20 dB, or 640 in steps of 1/32, less the compression at
        // its 24 dBm. The compression is rounded to whole steps before the division, hence the
        // rounding here too.
        EXPECT_NEAR(std::stod(Key(s, "Pa control pa gain")),
                    (640 - std::lround(32.0 * c(24.0))) / 32.0, 1e-5);
        // Point 3 of sub-band 9: the points start 12 dB below saturation and rise by 0.5 dB a
        // point and 0.1 dB a sub-band, so this is 9.6 dB below saturation.
        const double x = sat - 12.0 + 0.5 * 3 + 0.1 * 9;
        const std::string norm = Key(s, "Subband9 DPD Norm");
        // Stepping past three commas leaves the offset of the fourth value, the one for point 3.
        const size_t fourth = [&] {
            size_t at = 0;
            for (int i = 0; i < 3; ++i) {
                at = norm.find(',', at) + 1;
            }
            return at;
        }();
        // The norm is written in whole steps of 1/32 dB; atol stops at the next comma.
        EXPECT_EQ(std::atol(norm.c_str() + fourth), std::lround(32.0 * c(x)));
        const std::string lut = Key(s, "Subband9 DPD LUT Gain Num3");
        // The LUT gain is linear with 1024 as unity: no compression gives 1024, and about 6 dB
        // gives 512.
        EXPECT_EQ(std::atol(lut.c_str()), std::lround(1024.0 * std::pow(10.0, -c(x) / 20.0)));
        // This would be the section of route 11, position 1 of band 1; an uncalibrated route must
        // leave nothing in the file.
        EXPECT_EQ(Key("LTE BAND1 Route CA0 DPD", "Route"), "<none>");
    });
}

TEST_F(LteDpdV5Test, StartStatusesNameThePhonesError) {
    // The name ends the failure detail, while the line is searched for in the log; the two texts
    // differ, so both are kept.
    struct Case {
        int status;
        const char* name;
        const char* line;
    };
    // Status 0 is a failure here, not a success. The log drops the ERF_TEST_ prefix for 0 to 6 and
    // keeps it for 7, and an unknown status such as 9 appears as its number in both texts.
    const Case cases[] = {
        {0, "ERF_TEST_START_DPD_INVALID",
         "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r with error START_DPD_INVALID"},
        {2, "ERF_TEST_START_DPD_PEER_SIZE_MISMATCH",
         "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r with error START_DPD_PEER_SIZE_MISMATCH"},
        {3, "ERF_TEST_START_DPD_EXCEED_TTG_LIMIT_INIT",
         "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r with error START_DPD_EXCEED_TTG_LIMIT_INIT"},
        {4, "ERF_TEST_START_DPD_EXCEED_TTG_LIMIT",
         "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r with error START_DPD_EXCEED_TTG_LIMIT"},
        {5, "ERF_TEST_START_DPD_NEGATIVE_TR",
         "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r with error START_DPD_NEGATIVE_TR"},
        {6, "ERF_TEST_START_DPD_LARGE_PA_GAIN_DIFF",
         "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r with error START_DPD_LARGE_PA_GAIN_DIFF"},
        {7, "ERF_TEST_START_DPD_TX_SIGNAL_ABNORMAL",
         "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r with error ERF_TEST_START_DPD_TX_SIGNAL_ABNORMAL"},
        {9, "9", "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r with unknown error (9)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one test body, so the fixture is rebuilt for each. The fault is set
        // after SetUp(), on the phone that this case will run against.
        TearDown();
        SetUp();
        quorsim::lte_dpd::Faults faults;
        faults.startStatus = c.status;
        quorsim::lte_dpd::SetFaults(Id(), faults);
        testing_support::CapturedLog log;
        EXPECT_EQ(Run(), 1u);
        bool logged = false;
        for (const auto& line : log.Lines()) {
            // A substring is enough here, since the log line may carry more text around the error.
            logged |= line.text.find(c.line) != std::string::npos;
        }
        EXPECT_TRUE(logged) << c.line;
        EXPECT_EQ(code_, 4001);
        EXPECT_EQ(detail_, std::string("QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r() failed, "
                                       "cnf.cnfParam.mm_dpd_cnf.lte_dpd_status.status = ") +
                               c.name);
    }
}

TEST_F(LteDpdV5Test, ARouteThePhoneLeavesWithoutAResultFailsTheRun) {
    quorsim::lte_dpd::Faults faults;
    // The index counts from 0 over the entries 10, 20 and 21, so the phone leaves out route 20,
    // and the detail must name that route with its band and path.
    faults.dropResultAt = 1;
    quorsim::lte_dpd::SetFaults(Id(), faults);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_EQ(detail_,
              "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V5_r() gave no result of Band3 route 20 path 0");
}

TEST_F(LteDpdV5Test, TablesGoOutAHundredAndTwentyARequest) {
    // 121 plain routes over 21 main groups of six (and one of one), all of band 1.
    capability_ = LteDpdV5RfCapability{};
    std::string ini = "[LTE BAND1 TPC]\nTx compensation pa gain frequency(100KHz) = 19500\n";
    for (uint16_t r = 0; r < 121; ++r) {
        // Six routes fill a group: routes 0 to 5 go to group 0, and route 120 goes alone to group
        // 20, hence the 21 groups.
        LteDpdV5RouteGroup& group = capability_.mainGroups[r / 6];
        group.band = 1;
        group.routes[group.routeCount] = r;
        group.calibrate[group.routeCount] = 1;
        // Takes the count as this route's position and then raises it, so the two lines above have
        // already filled the slot.
        const uint16_t position = group.routeCount++;
        // Positions start over in each group, so routes 0, 6 and 12 all write a section of the
        // same name.
        ini += DpdSection(CLteDpdV2Class::DpdSectionName(1, position, 0), r);
        // Position 0 has its TPC section from the start of the INI text, and the first group
        // supplies positions 1 to 5. Later groups would only repeat these names.
        if (position > 0 && r < 6) {
            ini += "[" + CLteDpdV2Class::TpcSectionName(1, position, 0) +
                   "]\nTx compensation pa gain frequency(100KHz) = 19500\n";
        }
    }
    capability_.mainGroupCount = 21;
    UseCapability();
    UseIni(ini);
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    // 121 tables split into a full request of 120 and a second with the one left over.
    EXPECT_EQ(OnlyFields("QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V5_r"),
              "timeout=30000 rat=16 tables=120|timeout=30000 rat=16 tables=1|");
    EXPECT_EQ(Key("LTE BAND1 DPD", "Cal done"), "1");
}

// A DPD section without "Temperature Index" fails with 1002 naming the section and the key,
// before any table reaches the phone.
TEST_F(LteDpdV5Test, AMissingTemperatureIndexFailsTheRunNamingTheSectionAndKey) {
    std::string band3 = DpdSection("LTE BAND3 DPD", 20);
    // The 22 characters are the whole line with its newline, so no empty remnant of the key stays
    // behind.
    band3.erase(band3.find("Temperature Index = 2\n"), 22);
    UseIni(DpdSection("LTE BAND1 DPD", 10) +
           "[LTE BAND1 TPC]\nTx compensation pa gain frequency(100KHz) = 19220,19500\n" + band3 +
           DpdSection("LTE BAND3 Route CA0 CCA DPD", 21) +
           "[LTE BAND3 TPC]\nTx compensation pa gain frequency(100KHz) = 17480\n"
           "[LTE BAND3 Route CA0 CCA TPC]\nTx compensation pa gain frequency(100KHz) = 17500\n");
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 1002);
    EXPECT_EQ(detail_, "Section:[LTE BAND3 DPD], Keyword:Temperature Index");
    // Route 10 has a complete section, yet its table must not go out either: one bad section stops
    // the run before the first request.
    EXPECT_EQ(Sent("QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V5_r"), 0u);
}

// "Temperature Index" is 1-based in the file; a 0, which would be no row (0 minus 1 in a byte),
// reads as the first row.
TEST_F(LteDpdV5Test, ATemperatureIndexOfZeroReadsAsTheFirstRow) {
    std::string cca = DpdSection("LTE BAND3 Route CA0 CCA DPD", 21);
    // Twenty-one characters, one fewer than the whole line, so the newline stays and the next key
    // keeps its own line.
    cca.replace(cca.find("Temperature Index = 2"), 21, "Temperature Index = 0");
    UseIni(DpdSection("LTE BAND1 DPD", 10) +
           "[LTE BAND1 TPC]\nTx compensation pa gain frequency(100KHz) = 19220,19500\n" +
           DpdSection("LTE BAND3 DPD", 20) + cca +
           "[LTE BAND3 TPC]\nTx compensation pa gain frequency(100KHz) = 17480\n"
           "[LTE BAND3 Route CA0 CCA TPC]\nTx compensation pa gain frequency(100KHz) = 17500\n");
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const auto held = quorsim::lte_dpd::HeldV5Table(Id(), 21, 2);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->temperatureIndex, 0);
    // Route 20 still has the file's 2, which shows that the zero is handled for its own section
    // and does not affect others.
    const auto other = quorsim::lte_dpd::HeldV5Table(Id(), 20, 0);
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->temperatureIndex, 1) << "a 2 in the file is the second row";
}

TEST_F(LteDpdV5Test, PaLevelsBeyondTheBandsCountMustBeZero) {
    // A code of 0 means the run must pass; the line is then not looked at.
    struct Case {
        const char* prf;
        bool sixLevels;
        uint16_t checkSwitch;
        int32_t code;
        const char* line;  // the refusal's own line
    };
    const char* const kBeyond = "Please check the value of Pa control prf @ [LTE BAND1 DPD]";
    // Four levels are the normal count, so a fifth value above zero is refused. A six-level band
    // may fill six but not a seventh, and a check switch of 1 lets the same values through for a
    // four-level band. Seven values fail on their number alone, even where the band may use six
    // levels.
    const Case cases[] = {
        {"24,22,20,15,12,9,0,0", false, 0, 2002, kBeyond},
        {"24,22,20,15,12,0,0,0", false, 0, 2002, kBeyond},
        {"24,22,20,15,12,9,0,0", true, 0, 0, ""},
        {"24,22,20,15,12,9,5,0", true, 0, 2002, kBeyond},
        {"24,22,20,15,12,9,0,0", false, 1, 0, ""},
        {"24,22,20,15,12,9,7", true, 0, 2002,
         "Number of Pa control prf is not equal to 8 @ [LTE BAND1 DPD]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prf);
        TearDown();
        SetUp();
        capability_.levelCheckSwitch = c.checkSwitch;
        if (c.sixLevels) {
            // The list holds band numbers and the count says how many are in use; both must be set
            // for band 1 to have six levels.
            capability_.sixLevelBandCount = 1;
            capability_.sixLevelBands[0] = 1;
        }
        UseCapability();
        UseIni(
            DpdSection("LTE BAND1 DPD", 10, c.prf) +
            "[LTE BAND1 TPC]\nTx compensation pa gain frequency(100KHz) = 19500\n" +
            DpdSection("LTE BAND3 DPD", 20) + DpdSection("LTE BAND3 Route CA0 CCA DPD", 21) +
            "[LTE BAND3 TPC]\nTx compensation pa gain frequency(100KHz) = 17480\n"
            "[LTE BAND3 Route CA0 CCA TPC]\nTx compensation pa gain frequency(100KHz) = 17500\n");
        quorsim::journal::Clear();
        testing_support::CapturedLog log;
        EXPECT_EQ(Run(), c.code == 0 ? 0u : 1u) << detail_;
        if (c.code != 0) {
            bool logged = false;
            for (const auto& line : log.Lines()) {
                // The whole line must match here, since the two refusals both name the key and the
                // section.
                logged |= line.text == c.line;
            }
            EXPECT_TRUE(logged) << c.line;
            EXPECT_EQ(code_, c.code);
            EXPECT_NE(detail_.find("Pa control prf"), std::string::npos) << detail_;
            EXPECT_EQ(Sent("QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V5_r"), 0u);
        }
    }
}

// The capability record holds 25 groups of 6 routes and 25 six-level bands: counts up to
// those run, a count past them ends the run as a tool fault before any table goes out.
TEST_F(LteDpdV5Test, CapabilityCountsPastTheRecordEndTheRunBeforeAnyTable) {
    // Each row sets all five counts, and in the failing rows just one of them is past its room, so
    // a failure points to a single limit.
    struct Case {
        const char* what;
        uint16_t mainGroups, ccaGroups, sixLevelBands, band7Routes, ccaRoutes;
        uint32_t result;
    };
    const Case cases[] = {
        {"every count at its room", 25, 25, 25, 6, 2, 0},
        {"26 main groups", 26, 1, 0, 1, 2, 1},
        {"26 CCA groups", 3, 26, 0, 1, 2, 1},
        {"26 six-level bands", 3, 1, 26, 1, 2, 1},
        {"a main group of 7 routes", 3, 1, 0, 7, 2, 1},
        {"a CCA group of 7 routes", 3, 1, 0, 1, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Only the counts change. Groups past those the fixture filled are zeroed and have no
        // routes, so the row with 25 groups runs without further INI sections.
        capability_.mainGroupCount = c.mainGroups;
        capability_.ccaGroupCount = c.ccaGroups;
        capability_.sixLevelBandCount = c.sixLevelBands;
        // A count of 7 must fail even on a band that the run would skip, so the record has to be
        // checked before the bands are filtered.
        capability_.mainGroups[1].routeCount = c.band7Routes;  // band 7 is not configured
        capability_.ccaGroups[0].routeCount = c.ccaRoutes;
        UseCapability();
        quorsim::journal::Clear();
        ASSERT_EQ(Run(), c.result) << code_ << " " << detail_;
        if (c.result != 0) {
            // A bad capability count is reported as 3000, unlike the 1002 and 2002 of a bad INI
            // value.
            EXPECT_EQ(code_, 3000);
            EXPECT_EQ(Sent("QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V5_r"), 0u);
            EXPECT_EQ(Sent("QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r"), 0u);
        }
    }
}

// The start logs its own step, the V3 start it runs and the V5 request it fills, in order.
TEST_F(LteDpdV5Test, TheStartLogsItsStepsInOrder) {
    testing_support::CapturedLog log;
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    std::vector<std::string> steps;
    for (const std::string& line : log.TextsOf(id_)) {
        // Whole-line matches drop the run's other messages and keep the order of these three. A
        // step logged twice would also fail the comparison.
        if (line == "CLteDpdV5Class::StartCalibration()" ||
            line == "CLteDpdV3Class::StartCalibration()" ||
            line == "CLteDpdV5Class::GetStartCmdParam()") {
            steps.push_back(line);
        }
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"CLteDpdV5Class::StartCalibration()",
                                               "CLteDpdV3Class::StartCalibration()",
                                               "CLteDpdV5Class::GetStartCmdParam()"}));
}

}  // namespace

namespace lte_testing {
// Runs the suite shared by the generations with this fixture as its type. The macro has to stand
// in the namespace where that suite is defined, so lte_testing is opened again here.
INSTANTIATE_TYPED_TEST_SUITE_P(LteDpdV5, LteLinearisationGenerations, LteDpdV5Test);
}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
