// The LTE DPD V3 item on the simulated phone: four paths per route from the phone's
// generation-3 route lists and groups, the wanted power offsets in the start, the results
// eleven routes a request in the V3 widths (compared with the phone's DPD model), the route
// statuses that fail and those that pass, and the failure of every call.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/lte/lte_dpd_v3_class.h"
#include "lte_linearisation_test_support.h"
#include "quorsim/lte_dpd.h"
#include "target/lte_band_records.h"

namespace QUORCalibrationLibrary {
namespace {

// A plainer section than the V2 one: every route gets the same values, so only the Route key tells
// sections apart. The last PA mode is an X to test an unknown letter. Hysteresis and DC-DC levels
// are left out, which lets a test append its own levels without a duplicate key.
std::string DpdSection(const std::string& name, int route) {
    return "[" + name + "]\nRoute = " + std::to_string(route) +
           "\nCal done = 0\nTemperature Index = 1\nPa control level = 8\n"
           "Pa control pa mode = H,H,H,M,M,M,L,X\n"
           "Pa control prf = 24,22,20,15,12,9,4,1\n"
           "Pa control pa gain = 20,19,18,17,16,15,14,13\n";
}

// Sets up a generation 3 phone with two bands, routes on all four paths and an INI file to match.
// The default routes give six records: routes 10 and 11 on the plain path and route 20 on each of
// the four paths.
class LteDpdV3Test : public lte_testing::LteLinearisationTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        SetGeneration(3);
        // In this generation the band list starts at byte 0 of the area. The maps below name
        // positions in it, 0 for band 1 and 1 for band 3.
        PutU16(0, 1);
        PutU16(2, 3);
        SetBandMap(kLteBandMapSupport, {0, 1});
        SetBandMap(kLteBandMapDpd, {0, 1});
        UseCfg(
            "[LTE DPD]\nLTE_DPD_BAND = 1,3\nBAND1_DPD_APT_REF_CHANNEL = 19400\n"
            "[LTE TPC table]\nBAND1_TPC_WANTED_P_OFFSET = 0.3\n"
            "BAND3_TPC_WANTED_P_OFFSET = -0.3\n");
        // Band 1: plain routes 10, 11 and 60 (beyond the route table). Band 3: route 20 on
        // every path (plain, filter, CCA).
        PutRow(128, 100, 1, {10, 11, 60});
        // Plain rows lie 516 bytes apart, so this is the second one. Route 20 is in three groups,
        // and being both a filter and a CCA route gives it the fourth path, CCA filter.
        PutRow(128 + 516, 100, 3, {20});
        PutRow(41728, 36, 3, {20});
        PutRow(38428, 36, 3, {20});
        std::string ini;
        for (const char* name : {"LTE BAND1 DPD", "LTE BAND1 Route CA0 DPD"}) {
            // Character 10 is the first one after "LTE BAND1 ": R of "Route" for the second
            // position, which is route 11, and D of "DPD" for the first, which is route 10.
            ini += DpdSection(name, name[10] == 'R' ? 11 : 10);
        }
        // The two routes get different lists, so a frequency taken from the other route's section
        // would show: against the channel 19400, route 10 starts at 19500 and route 11 at 19450.
        // Route 60 has no sections because it is not to be calibrated.
        ini +=
            "[LTE BAND1 TPC]\nTx compensation pa gain frequency(100KHz) = 19220,19500\n"
            "[LTE BAND1 Route CA0 TPC]\nTx compensation pa gain frequency(100KHz) = 19450\n";
        for (uint32_t path = 0; path < 4; ++path) {
            ini += DpdSection(CLteDpdV2Class::DpdSectionName(3, 0, path), 20);
            ini += "[" + CLteDpdV2Class::TpcSectionName(3, 0, path) +
                   "]\nTx compensation pa gain frequency(100KHz) = 17120,17480\n";
        }
        UseIni(ini);
    }
    uint32_t Run() { return RunItem<CLteDpdV3Class>(); }
    // For lists of whole numbers only: strtol stops at a decimal point, so "1.5" would read as 1
    // and 0. Text that is no number adds one 0 and ends the loop; without that break the loop
    // would stay at the same character forever.
    static std::vector<long> Numbers(const std::string& text) {
        std::vector<long> values;
        for (const char* at = text.c_str(); *at != '\0';) {
            char* end = nullptr;
            values.push_back(std::strtol(at, &end, 10));
            if (end == at) {
                break;
            }
            at = *end == ',' ? end + 1 : end;
        }
        return values;
    }

    // A member, so that it can reach the fixture's protected helpers, and void, as the ASSERT
    // macros need. It is handed to the bench helper as a callback and therefore has to work on a
    // bench that has been changed since SetUp.
    void ExpectEveryPathCalibrated();

    // What the generations' suite reads.
    static constexpr size_t kFewestCalls = 3;
};

TEST_F(LteDpdV3Test, EveryPathOfARouteIsCalibratedWithItsBandsWantedOffset) {
    // The phone calibrates by itself: noise and a lossy, compensated cable change nothing.
    OnANoisyAndALossyBench({0, 1}, [this] { ExpectEveryPathCalibrated(); });
}

void LteDpdV3Test::ExpectEveryPathCalibrated() {
    // Clears the journal first, so the calls checked below are those of this run and not of an
    // earlier one on another bench.
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::string sets = OnlyFields("QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r");
    // Six records are routes 10 and 11 plus route 20 on four paths. They fit in one set request,
    // and the "|" closes the fields of a call.
    EXPECT_NE(sets.find("records=6|"), std::string::npos) << sets;
    const std::string start = OnlyFields("QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r");
    // 0.3 dB is 9.6 / 32 dB, rounded half away from zero to 10.
    EXPECT_NE(start.find("entries=6 bands=2"), std::string::npos) << start;
    // An entry reads (route,path,frequency,wanted offset). Band 3's -0.3 dB is -9.6 in 1/32 dB and
    // rounds away from zero to -10; truncation would give 9 and -9 for the two bands.
    EXPECT_NE(start.find("(10,0,19500,10)"), std::string::npos) << start;
    EXPECT_NE(start.find("(11,0,19450,10)"), std::string::npos) << start;
    EXPECT_NE(start.find("(20,3,17480,-10)"), std::string::npos) << start;
    EXPECT_EQ(start.find("(60,"), std::string::npos) << "route 60 lies beyond the route table";
    // Compares the complete text, so a second results request would fail the check as well as a
    // wrong count.
    EXPECT_EQ(OnlyFields("QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r"),
              "timeout=60000 rat=16 entries=6|");

    for (uint32_t path = 0; path < 4; ++path) {
        const std::string s = CLteDpdV2Class::DpdSectionName(3, 0, path);
        SCOPED_TRACE(s);
        const auto held = quorsim::lte_dpd::HeldRecord(Id(), 20, static_cast<int>(path));
        ASSERT_TRUE(held.has_value());
        // The path number itself, 0 to 3, is what the phone holds as the filter flag, so the four
        // records of route 20 stay apart.
        EXPECT_EQ(held->filterFlag, path);
        EXPECT_EQ(held->temperatureIndex, 0);
        EXPECT_EQ(held->paMode[7], 1) << "a letter other than H and L is the middle mode";
        EXPECT_EQ(Key(s, "Cal done"), "1");
        EXPECT_EQ(Key(s, "Pa control pa mode"), "H,H,H,M,M,M,L,M");
        const auto c = [&](double x) { return quorsim::lte_dpd::CompressionDb(Id(), 20, 3, x); };
        const double sat = quorsim::lte_dpd::SaturationDbm(Id(), 20, 3);
        const std::vector<long> txPath = Numbers(Key(s, "Tx path compensation"));
        // The V3 table has 240 entries where V2 has 256, with the same steps of 1/16 dB from 16 dB
        // below saturation. The last one is at sat - 16 + 14.9375 = sat - 1.0625.
        ASSERT_EQ(txPath.size(), 240u);
        EXPECT_EQ(txPath[239], std::lround(32.0 * c(sat - 16.0 + 239 / 16.0)));
        // The highest indices of the gain tables: sat - 12 + 15 + 3.5 + 1.4 = sat + 7.9, well past
        // saturation, where the compression and with it the correction are largest.
        const double x = sat - 12.0 + 15 + 0.5 * 7 + 0.1 * 14;
        // The V3 AM gain has 128 for no compression where V2 has 1024, so the same correction is
        // stored more coarsely.
        EXPECT_EQ(Numbers(Key(s, "Subband14 AM Gain Num7"))[15],
                  std::lround(128.0 * std::pow(10.0, -c(x) / 20.0)));
        // PM gains are whole degrees in V3 and are limited to the range of a signed byte, -128 to
        // 127. The expected value is clamped the same way, since the phase at this power may
        // exceed it.
        EXPECT_EQ(Numbers(Key(s, "Subband14 PM Gain Num7"))[15],
                  std::clamp<long>(std::lround(quorsim::lte_dpd::kAmPmDegPerDb * c(x)), -128, 127));
        // Level 0: 20 dB at a PRF of 24 dBm, less the compression there.
        EXPECT_NEAR(std::stod(Key(s, "Pa control pa gain")),
                    (640 - std::lround(32.0 * c(24.0))) / 32.0, 1e-5);
    }
}

// A route's section of the calibration-data file holds its PA control table first (route, PA
// values, the 24 compensation rows, Cal done, Tr values), then the Tx path compensation, the
// AM gains and the PM gains; divided values carry five decimals.
TEST_F(LteDpdV3Test, ARoutesSectionIsWrittenInTheTablesOrderWithFiveDecimals) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    // The order of keys is visible only in the saved text, as a lookup by key would succeed in any
    // order. The run comes first, so the file holds the written results.
    const std::string path = folder_.File("order.cal");
    const std::wstring wide(path.begin(), path.end());
    ASSERT_EQ(CalibrationData().SaveFileAs(wide.c_str(), false), E_INI_FILE_OK);
    // The expected list grows to 12 PA values, 24 compensation rows, Cal done, 15 Tr rows, one Tx
    // path row and 2 x 15 x 8 = 240 gain rows, 293 keys in all.
    std::vector<std::string> expected = {"Route",
                                         "Pa control level",
                                         "Temperature Index",
                                         "Hysteresis start",
                                         "Hysteresis end",
                                         "Pa control pa mode",
                                         "Pa control prf",
                                         "Pa control pa gain",
                                         "Pa control dc2dc level",
                                         "Pa control vbias dac",
                                         "Pa control vm0",
                                         "Pa control vm1"};
    // The mode is the outer loop: all eight temperatures of high come before the first of middle.
    for (const char* mode : {"high", "middle", "low"}) {
        for (int t = 1; t <= 8; ++t) {
            expected.push_back(std::string("Tx compensation pa gain pa ") + mode + " temperature " +
                               std::to_string(t));
        }
    }
    expected.push_back("Cal done");
    for (int sub = 0; sub < 15; ++sub) {
        expected.push_back("Tr Val subband " + std::to_string(sub));
    }
    expected.push_back("Tx path compensation");
    for (const char* kind : {"AM", "PM"}) {
        for (int sub = 0; sub < 15; ++sub) {
            for (int g = 0; g < 8; ++g) {
                expected.push_back("Subband" + std::to_string(sub) + " " + kind + " Gain Num" +
                                   std::to_string(g));
            }
        }
    }
    std::ifstream in(path);
    std::vector<std::string> keys;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        // Removes the carriage return that getline leaves when the file has two-character line
        // ends; with it, no header would equal the section name below.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() && line[0] == '[') {
            // Each header sets the flag anew, so it turns on at the wanted section and off again
            // at the next header. The skipped header lines themselves add no key.
            inside = line == "[LTE BAND3 CCA DPD]";
            continue;
        }
        const size_t equals = line.find('=');
        if (inside && equals != std::string::npos) {
            std::string key = line.substr(0, equals);
            // Drops the spaces before the equals sign. If the key were nothing but spaces, the
            // search would give npos, and npos + 1 wraps to 0, which empties it.
            key.erase(key.find_last_not_of(' ') + 1);
            keys.push_back(key);
        }
    }
    // Comparing the whole lists catches a missing, an extra and a misplaced key alike.
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(Key("LTE BAND3 CCA DPD", "Pa control prf"),
              "24.00000,22.00000,20.00000,15.00000,12.00000,9.00000,4.00000,1.00000");
    EXPECT_EQ(Key("LTE BAND3 CCA DPD", "Hysteresis start"), "0.00000,0.00000");
}

// A DC-DC text the level table lacks ("0.0V" is none here) fails the read with the lookup's own
// status, logged under the reading operation, before any table is sent.
TEST_F(LteDpdV3Test, ADc2dcLevelOfZeroVoltsFailsTheReadBeforeAnyTableIsSent) {
    // Only the third of eight levels is 0.0V, so the lookup has to get past two good ones. Both of
    // band 1's sections carry it.
    std::string ini;
    for (const char* name : {"LTE BAND1 DPD", "LTE BAND1 Route CA0 DPD"}) {
        ini += DpdSection(name, name[10] == 'R' ? 11 : 10) +
               "Pa control dc2dc level = 1.0V,1.0V,0.0V,1.0V,1.0V,1.0V,1.0V,1.0V\n";
    }
    UseIni(ini);
    testing_support::CapturedLog log;
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 3000);
    EXPECT_EQ(detail_, "Get dc2dc level value by options failed (not found).");
    EXPECT_EQ(OnlyFields("QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r"), "");
    size_t logged = 0;
    for (const std::string& line : log.TextsOf(id_)) {
        logged +=
            line.rfind("QUORCalibrationLibrary::CLteDpdV3Class::ReadPaControlTableFromFile() ",
                       0) == 0;
    }
    // Exactly one line, although both routes' sections hold the bad level: the read stops at the
    // first failure and does not go on to the second route.
    EXPECT_EQ(logged, 1u);
}

TEST_F(LteDpdV3Test, RouteStatusesZeroAndTwoFailAndOthersPass) {
    struct Case {
        quorsim::lte_dpd::Faults faults;
        int32_t code;
        const char* detail;
        const char* line;  // the check's own line
    };
    const auto faults = [](auto set) {
        quorsim::lte_dpd::Faults f;
        set(f);
        return f;
    };
    // Only the route status tells 3 from 0 and 2: the first case expects success and the OK line,
    // the next two the failure with its name. A count offset of -1 turns the six requested records
    // into a confirm of 5.
    const Case cases[] = {
        {faults([](auto& f) {
             f.routeStatusAt = 2;
             f.routeStatus = 3;
         }),
         0, "", "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r is OK."},
        {faults([](auto& f) {
             f.routeStatusAt = 2;
             f.routeStatus = 2;
         }),
         4001,
         "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r() failed, "
         "cnf.cnfParam.mm_dpd_cnf.lte_dpd_cnf.route_status[2] = "
         "ERF_TEST_SET_DPDPA_DPD_ROUTE_BAND_MISMATCH",
         "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r with route error "
         "ERF_TEST_SET_DPDPA_DPD_ROUTE_BAND_MISMATCH"},
        {faults([](auto& f) {
             f.routeStatusAt = 0;
             f.routeStatus = 0;
         }),
         4001,
         "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r() failed, "
         "cnf.cnfParam.mm_dpd_cnf.lte_dpd_cnf.route_status[0] = "
         "ERF_TEST_SET_DPDPA_DPD_ROUTE_INVALID",
         "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r with route error "
         "ERF_TEST_SET_DPDPA_DPD_ROUTE_INVALID"},
        {faults([](auto& f) { f.countOffset = -1; }), 4001,
         "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r() failed with inconsistent number of route "
         "(confirm: 5, request: 6)",
         "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r with inconsistent number of route (confirm: "
         "5, request: 6)"},
        {faults([](auto& f) { f.coarseStatus = 2; }), 4001,
         "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r() failed, "
         "cnf.cnfParam.mm_dpd_cnf.lte_dpd_cnf.coarse_status = "
         "ERF_TEST_SET_DPDPA_DPD_COARSE_PEER_SIZE_MISMATCH",
         "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r with coarse error "
         "ERF_TEST_SET_DPDPA_DPD_COARSE_PEER_SIZE_MISMATCH"},
        {faults([](auto& f) { f.startStatus = 5; }), 4001,
         "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r() failed, "
         "cnf.cnfParam.mm_dpd_cnf.lte_dpd_status.status = 5",
         "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r with error (5)"},
        {faults([](auto& f) { f.getStatus = 0; }), 4001,
         "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r() failed, "
         "cnf.cnfParam.mm_dpd_cnf.lte_dpd_cnf.get_status = ERF_TEST_GET_DPD_INVALID",
         "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r with error ERF_TEST_GET_DPD_INVALID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        TearDown();
        SetUp();
        quorsim::lte_dpd::SetFaults(Id(), c.faults);
        // Created anew for each case, after SetUp, so a line logged in an earlier case cannot
        // satisfy this one.
        testing_support::CapturedLog log;
        EXPECT_EQ(Run(), c.code == 0 ? 0u : 1u);
        bool logged = false;
        for (const auto& line : log.Lines()) {
            logged |= line.text.find(c.line) != std::string::npos;
        }
        EXPECT_TRUE(logged) << c.line;
        // A code of 0 marks the case that passes; there only the result and the logged line are
        // checked.
        if (c.code != 0) {
            EXPECT_EQ(code_, c.code);
            EXPECT_EQ(detail_, c.detail);
        }
    }
}

// Results come eleven routes a request: eleven in one, twelve in eleven and one; a run whose
// bands flag no route sends nothing and succeeds. Band 3 keeps its route 20 on four paths.
TEST_F(LteDpdV3Test, ResultsComeElevenRoutesARequestAndARunWithoutRoutesSendsNothing) {
    struct Case {
        size_t plain;  // band 1's plain routes, from 10
        bool band3;
        const char* gets;
    };
    // Band 3 always adds four records when present: 7 + 4 = 11 fills one results request exactly,
    // and 8 + 4 = 12 needs a second one with a single route. The last case has no record at all.
    const Case cases[] = {
        {7, true, "timeout=60000 rat=16 entries=11|"},
        {8, true, "timeout=60000 rat=16 entries=11|timeout=60000 rat=16 entries=1|"},
        {0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        TearDown();
        SetUp();
        std::vector<uint16_t> routes;
        std::string ini;
        for (size_t n = 0; n < c.plain; ++n) {
            routes.push_back(static_cast<uint16_t>(10 + n));
            const uint32_t position = static_cast<uint32_t>(n);
            ini += DpdSection(CLteDpdV2Class::DpdSectionName(1, position, 0),
                              static_cast<int>(10 + n));
            ini += "[" + CLteDpdV2Class::TpcSectionName(1, position, 0) +
                   "]\nTx compensation pa gain frequency(100KHz) = 19500\n";
        }
        // Clears the two plain rows that SetUp filled, so route 60 and the old counts are gone
        // before the new lists go in.
        std::memset(Area() + 128, 0, 2 * 516);
        PutRow(128, 100, 1, routes);
        PutRow(128 + 516, 100, 3, c.band3 ? std::vector<uint16_t>{20} : std::vector<uint16_t>{});
        if (!c.band3) {
            // A row's first byte is its route count, so zeroing it empties the two other groups of
            // band 3 although the old route number stays behind it.
            Area()[41728] = 0;
            Area()[38428] = 0;
        }
        for (uint32_t path = 0; path < 4 && c.band3; ++path) {
            ini += DpdSection(CLteDpdV2Class::DpdSectionName(3, 0, path), 20);
            ini += "[" + CLteDpdV2Class::TpcSectionName(3, 0, path) +
                   "]\nTx compensation pa gain frequency(100KHz) = 17480\n";
        }
        UseIni(ini);
        quorsim::journal::Clear();
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        EXPECT_EQ(OnlyFields("QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r"), c.gets);
        // Without routes the run still returned success above; what is left to check is that
        // neither the set nor the start was sent. There are no sections to look at, so the case
        // ends here.
        if (c.plain == 0) {
            EXPECT_EQ(OnlyFields("QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r"), "");
            EXPECT_EQ(OnlyFields("QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r"), "");
            continue;
        }
        // The file's 1-based temperature index is the phone's first, and comes back as 1.
        const std::string last =
            CLteDpdV2Class::DpdSectionName(1, static_cast<uint32_t>(c.plain - 1), 0);
        EXPECT_EQ(Key(last, "Temperature Index"), "1");
        // The last plain route: with 8 routes from 10 on, it is position 7 and route 17.
        EXPECT_EQ(Key(last, "Route"), std::to_string(9 + c.plain));
        EXPECT_EQ(Key("LTE BAND3 CCA FILTER DPD", "Cal done"), "1");
    }
}

}  // namespace

namespace lte_testing {
// Runs the suite shared with the other generations on this fixture, from the namespace that
// defines the suite.
INSTANTIATE_TYPED_TEST_SUITE_P(LteDpdV3, LteLinearisationGenerations, LteDpdV3Test);
}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
