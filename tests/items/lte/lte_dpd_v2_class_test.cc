// The LTE DPD V2 item on the simulated phone: the PA control records the phone takes from the
// INI file in sets of 63, the one start of every plain and filter route at its compensation
// frequency, the results fetched six routes a request and written per route section
// (compared with the phone's DPD model), and the failures of the configuration, of every
// confirm and of every call.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/lte/lte_dpd_v2_class.h"
#include "lte_linearisation_test_support.h"
#include "quorsim/lte_dpd.h"
#include "target/lte_band_records.h"

namespace QUORCalibrationLibrary {
namespace {

// Byte offsets into Area() of the three route group blocks, with kRowSize as the stride from one
// band's row to the next. PutRow puts the routes 36 bytes into a row, so a row has room for (132 -
// 36) / 2 = 48 of them; a longer list would run into the next row.
constexpr size_t kPlainGroupsAt = 704;
constexpr size_t kCcaGroupsAt = 15124;
constexpr size_t kFilterGroupsAt = 19744;
constexpr size_t kRowSize = 132;

// Per route: a PA gain and a PRF of its own, so a table written into another route's
// section shows. The INI file holds these texts.
std::string Text(double value, const char* format) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
// Levels lie 1 dB apart and routes 1/64 dB, which is half of the phone's 1/32 dB step. Route 61 at
// level 2 gives 18.953125, written as "18.9531".
std::string PaGainText(int route, int level) {
    return Text(20.0 - level + route / 64.0, "%.4f");
}
// Routes differ by 0.01 dB, finer than the tenths the phone keeps, so the cut to tenths shows in
// the results: route 49 at level 0 is "25.51" here and 25.5 once it has been through the phone.
std::string PrfText(int route, int level) {
    return Text(26.0 - 2.5 * level - route / 100.0, "%.2f");
}
// Parses the text back instead of repeating the formula, so that an expected value starts from the
// same rounded decimals the item reads from the file.
double PaGainOf(int route, int level) {
    return std::stod(PaGainText(route, level));
}
double PrfOf(int route, int level) {
    return std::stod(PrfText(route, level));
}

// One DPD section whose values each need a conversion that the tests check: a one-based
// temperature index, fractions and negative numbers for the scaled fields, letters for the PA
// modes and voltages with a unit. Gains and PRFs come from the route number; the other lists are
// the same for every route.
std::string DpdSection(const std::string& name, int route) {
    std::string text = "[" + name + "]\nRoute = " + std::to_string(route) +
                       "\nCal done = 0\nTemperature Index = 3\nPa control level = 8\n"
                       "Hysteresis start = 1.5,-2\nHysteresis end = 3,4.25\n"
                       "Pa control pa mode = H,H,H,M,M,M,L,L\n"
                       "Pa control dc2dc level = 3.4V,3.2V,3.0V,2.8V,1.6V,1.2V,1.2V,0.9V\n"
                       "Pa control vbias dac = 100,200,300,400,500,600,700,800\n"
                       "Pa control vm0 = 1,2,3,4,5,6,7,8\nPa control vm1 = 8,7,6,5,4,3,2,1\n"
                       "Tx compensation pa gain pa middle temperature 2 = 0.5,-0.25,1\n"
                       "Tr Val subband 4 = 1,-2,3,-4,5,-6\n";
    std::string gains = "Pa control pa gain = ";
    std::string prf = "Pa control prf = ";
    for (int level = 0; level < 8; ++level) {
        gains += (level ? "," : "") + PaGainText(route, level);
        prf += (level ? "," : "") + PrfText(route, level);
    }
    return text + gains + "\n" + prf + "\n";
}

// Puts a generation 2 phone, its configuration and a matching INI file in place, runs the item and
// checks the sections it leaves behind. Tests that need other routes or another file call
// UseRoutes or UseIni after SetUp, because SetUp ends with the default set of routes and would
// overwrite them.
class LteDpdV2Test : public lte_testing::LteLinearisationTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        SetGeneration(2);
        // The band list holds band 1 at position 0 and band 3 at position 1. The two maps below
        // flag these positions, not the band numbers.
        PutU16(576 + 0, 1);
        PutU16(576 + 2, 3);
        SetBandMap(kLteBandMapSupport, {0, 1});
        SetBandMap(kLteBandMapDpd, {0, 1});
        // Band 1's APT reference channel from the CFG file; band 3's is its uplink centre.
        UseCfg("[LTE DPD]\nLTE_DPD_BAND = 1,3\nBAND1_DPD_APT_REF_CHANNEL = 19400\n");
        // Route 60 drives a PA of its own.
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        quorsim::MmrfTxRouteTruth route60;
        route60.band = 3;
        route60.saturationDbm = 24.5;
        truth.mmrf.tx[{0, 60}] = route60;
        // `truth` is a local copy, so the added route reaches the phone only through Set. Starting
        // from Of() keeps the rest of the phone's settings as they were.
        quorsim::truth::Set(Id(), truth);
        // 40 plain routes and 12 that are both plain and filter make 40 + 2 x 12 = 64 records, one
        // more than a single set request takes.
        UseRoutes(40, 12);
    }
    // A row starts with its route count in one byte, has the band at byte 2 and the 16-bit routes
    // from byte 36. Only the listed routes are written, so a shorter list leaves older route
    // numbers behind the new count.
    void PutRow(size_t at, uint16_t band, const std::vector<uint16_t>& routes) {
        Area()[at] = static_cast<uint8_t>(routes.size());
        PutU16(at + 2, band);
        for (size_t i = 0; i < routes.size(); ++i) {
            PutU16(at + 36 + 2 * i, routes[i]);
        }
    }
    // Band 1: `plain` plain routes from 10. Band 3: `both` routes from 60, each plain and
    // filter, the first a CCA route too. The INI file holds every taken route's sections.
    void UseRoutes(size_t plain, size_t both) {
        band1_.clear();
        band3_.clear();
        for (size_t i = 0; i < plain; ++i) {
            band1_.push_back(static_cast<uint16_t>(10 + i));
        }
        for (size_t i = 0; i < both; ++i) {
            band3_.push_back(static_cast<uint16_t>(60 + i));
        }
        // Clears both plain rows in full before refilling them, so no routes of an earlier, longer
        // list remain. Rows after these two are left alone; a test that adds a third band's row
        // must do so after this call.
        std::memset(Area() + kPlainGroupsAt, 0, 2 * kRowSize);
        PutRow(kPlainGroupsAt, 1, band1_);
        PutRow(kPlainGroupsAt + kRowSize, 3, band3_);
        PutRow(kFilterGroupsAt, 3, band3_);
        // Route 60 stays in the CCA group even when `both` is 0. The runs with one plain route
        // still send a single record, which shows that a CCA entry by itself adds none.
        PutRow(kCcaGroupsAt, 3, {60});
        std::string ini;
        // Section names depend on the position in the band's list, not on the route number, hence
        // the index loop. Against the APT channel 19400 the four frequencies have two below and
        // two above, so picking the first, the last or the nearest one gives a different answer
        // from the first at or above.
        for (size_t p = 0; p < band1_.size(); ++p) {
            ini += DpdSection(Section(1, p, 0), band1_[p]);
            ini += "[" + CLteDpdV2Class::TpcSectionName(1, static_cast<uint32_t>(p), 0) +
                   "]\nTx compensation pa gain frequency(100KHz) = 19220,19350,19500,19650\n";
        }
        for (size_t p = 0; p < band3_.size(); ++p) {
            // Type 0 is the plain section and type 1 the filter section of the same route. Both
            // get the same values, and the item has to fill each of them separately.
            for (uint32_t t = 0; t < 2; ++t) {
                ini += DpdSection(Section(3, p, t), band3_[p]);
                ini += "[" + CLteDpdV2Class::TpcSectionName(3, static_cast<uint32_t>(p), t) +
                       "]\nTx compensation pa gain frequency(100KHz) = 17120,17300,17480\n";
            }
        }
        UseIni(ini);
    }
    // Takes the name from the class under test, so the INI file and the checks agree with it by
    // construction. The literal names in the tests pin the scheme itself: position 0 of band 1 is
    // "LTE BAND1 DPD".
    static std::string Section(uint16_t band, size_t position, uint32_t type) {
        return CLteDpdV2Class::DpdSectionName(band, static_cast<uint32_t>(position), type);
    }
    // The item lives only for this call, so its status and the flags of route 60 are copied into
    // the fixture before it goes. Each run thus starts with a fresh item on the same phone and INI
    // file.
    uint32_t Run() {
        CLteDpdV2Class item(Handle(), id_);
        const uint32_t result = item.RunCalibration(false);
        code_ = item.ErrorStatus().GetCode();
        detail_ = item.ErrorStatus().GetDetail();
        flags60_ = item.RouteTypeFlags()[60];
        return result;
    }
    // The fields of every call of a command, in order.
    std::vector<std::string> Fields(const char* function) {
        std::vector<std::string> fields;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == function) {
                fields.push_back(entry.fields);
            }
        }
        return fields;
    }
    // Reads the integer after the first "name=" in the text, as in "records=63", which gives 63. A
    // missing field gives -1, which no count can equal.
    static int Field(const std::string& fields, const char* name) {
        const size_t at = fields.find(std::string(name) + "=");
        return at == std::string::npos ? -1
                                       : std::atoi(fields.c_str() + at + std::strlen(name) + 1);
    }
    // Splits a comma list and stops after the first number that has no comma behind it: "3,4.25"
    // gives 3 and 4.25. Text that is no number yields a single 0 and an empty text yields nothing,
    // so callers check the size before they index.
    static std::vector<double> Numbers(const std::string& text) {
        std::vector<double> values;
        const char* at = text.c_str();
        while (*at != '\0') {
            char* end = nullptr;
            values.push_back(std::strtod(at, &end));
            at = *end == ',' ? end + 1 : end;
            if (end == at && *end != ',') {
                break;
            }
        }
        return values;
    }
    // The section of a route holds what the phone's model answers for it.
    void ExpectRouteSection(uint16_t band, size_t position, uint32_t type, int route) {
        const std::string s = Section(band, position, type);
        SCOPED_TRACE(s);
        const auto c = [&](double x) {
            return quorsim::lte_dpd::CompressionDb(Id(), route, band, x);
        };
        const double sat = quorsim::lte_dpd::SaturationDbm(Id(), route, band);
        EXPECT_EQ(Key(s, "Route"), std::to_string(route));
        EXPECT_EQ(Key(s, "Cal done"), "1");
        EXPECT_EQ(Key(s, "Temperature Index"), "3");
        const std::vector<double> gains = Numbers(Key(s, "Pa control pa gain"));
        const std::vector<double> prf = Numbers(Key(s, "Pa control prf"));
        ASSERT_EQ(gains.size(), 8u);
        ASSERT_EQ(prf.size(), 8u);
        for (int level = 0; level < 8; ++level) {
            // The PRF is cut to tenths and the compression is taken at the cut value, not at the
            // file's. For route 49 at level 0, 25.51 becomes 255 and then 25.5.
            const double prfTenths = std::trunc(PrfOf(route, level) * 10.0);
            EXPECT_NEAR(prf[level], prfTenths / 10.0, 1e-9) << level;
            // Gains count in 1/32 dB: the file's gain is truncated, the compression is rounded,
            // and one is subtracted from the other. Route 49 at level 0 has 20.7656 x 32 =
            // 664.4992, so 664; with 1 dB of compression the result would be 664 - 32 = 632, or
            // 19.75 dB. The tolerance lies far below one step of 0.03125.
            const double code =
                std::trunc(PaGainOf(route, level) * 32.0) - std::lround(32.0 * c(prfTenths / 10.0));
            EXPECT_NEAR(gains[level], code / 32.0, 1e-5) << level;
        }
        const std::vector<double> txPath = Numbers(Key(s, "Tx path compensation"));
        ASSERT_EQ(txPath.size(), 256u);
        for (int i : {0, 200, 255}) {
            // Entry i stands for an output power i/16 dB above the point 16 dB below saturation:
            // entry 200 is 3.5 dB below saturation and entry 255 is 0.0625 dB below it. The values
            // are compression in 1/32 dB.
            EXPECT_EQ(txPath[i], std::lround(32.0 * c(sat - 16.0 + i / 16.0))) << i;
        }
        // The power behind one gain entry: 1 dB per entry, 0.5 dB per table number and 0.1 dB per
        // subband. Entry 5 of table 2 in subband 3 is at sat - 12 + 5 + 1 + 0.3 = sat - 5.7. Three
        // different indices make a mix-up of the axes visible.
        const double x = sat - 12.0 + 5 + 0.5 * 2 + 0.1 * 3;
        // AM gain is the inverse of the compression as a linear factor, with 1024 for no
        // compression; PM gain is the phase shift in 1/16 degree.
        EXPECT_EQ(Numbers(Key(s, "Subband3 AM Gain Num2"))[5],
                  std::lround(1024.0 * std::pow(10.0, -c(x) / 20.0)));
        EXPECT_EQ(Numbers(Key(s, "Subband3 PM Gain Num2"))[5],
                  std::lround(16.0 * quorsim::lte_dpd::kAmPmDegPerDb * c(x)));
    }

    std::vector<uint16_t> band1_;
    std::vector<uint16_t> band3_;
    uint8_t flags60_ = 0;

    // What the generations' suite reads.
    static constexpr size_t kFewestCalls = 3;
    // 7 plain routes and one plain and filter route make 9 records: one set request, one start and
    // two result requests of 6 and 3. That still covers a second result request with far fewer
    // calls than the default routes need.
    void PrepareTheSweep() { UseRoutes(7, 1); }
};

TEST_F(LteDpdV2Test, SixtyFourRoutesGoInTwoSetsOneStartAndElevenGetsAndFillTheirSections) {
    // The phone calibrates by itself: measurement noise on the bench changes nothing.
    {
        // The noise is set before the run and the expected values below take no account of it, so
        // a result that depended on a bench power reading would miss them.
        quorsim::NoiseSigma noise;
        noise.powerDb = 0.8;
        quorsim::rf::SetNoise(noise);
        quorsim::journal::Clear();
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        EXPECT_EQ(flags60_, 0xF) << "plain, filter and CCA: CCA filter too";

        const std::vector<std::string> sets = Fields("QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r");
        // 64 records split into 63 and 1, while the start below names all 64 at once. The split
        // therefore concerns the set requests alone.
        ASSERT_EQ(sets.size(), 2u);
        EXPECT_EQ(Field(sets[0], "records"), 63);
        EXPECT_EQ(Field(sets[1], "records"), 1);
        EXPECT_EQ(Field(sets[0], "rat"), 16);

        const std::vector<std::string> starts = Fields("QUOR_MMRf_StartDpdPaAndDpdFacCal_V2_r");
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(Field(starts[0], "entries"), 64);
        // The first compensation frequency at or above the APT channel: 19500 >= 19400 for
        // band 1, 17480 >= 17475 (the uplink centre) for band 3.
        EXPECT_NE(starts[0].find("(10,0,19500)"), std::string::npos) << starts[0];
        EXPECT_NE(starts[0].find("(49,0,19500)"), std::string::npos);
        EXPECT_NE(starts[0].find("(60,0,17480)"), std::string::npos);
        EXPECT_NE(starts[0].find("(71,1,17480)"), std::string::npos);
        // An entry reads (route,type,frequency), so ",2," can only be an entry of type 2, the CCA
        // type. Route 60 is in the CCA group and would be the one to appear.
        EXPECT_EQ(starts[0].find(",2,"), std::string::npos) << "no CCA route is started";

        const std::vector<std::string> gets = Fields("QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V2_r");
        ASSERT_EQ(gets.size(), 11u);
        int fetched = 0;
        // The limit of six by itself would also accept a missing field, which reads as -1; the sum
        // of 64 excludes that. Ten requests of six and one of four make the eleven.
        for (const std::string& get : gets) {
            EXPECT_LE(Field(get, "entries"), 6);
            fetched += Field(get, "entries");
        }
        EXPECT_EQ(fetched, 64);

        // What the phone holds is the INI file's record.
        const auto held = quorsim::lte_dpd::HeldRecord(Id(), 61, 1);
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ(held->band, 3);
        EXPECT_EQ(held->filterFlag, 1);
        // The conversions from the file's text: index 3 counts from one and becomes 2, "3.4V"
        // becomes 34 tenths, and M and L become 1 and 2. Decibel values are multiplied by 32, so
        // -2 gives -64, 4.25 gives 136 and -0.25 gives -8. The gain 18.9531 gives 606.4992 and is
        // truncated to 606.
        EXPECT_EQ(held->temperatureIndex, 2);
        EXPECT_EQ(held->dc2dcLevel[0], 34);
        EXPECT_EQ(held->dc2dcLevel[7], 9);
        EXPECT_EQ(held->paMode[3], 1);
        EXPECT_EQ(held->paMode[6], 2);
        EXPECT_EQ(held->hysteresis[1][0], -64);
        EXPECT_EQ(held->hysteresis[1][1], 136);
        EXPECT_EQ(held->paGainCompensation[1][1][1], -8);
        EXPECT_EQ(held->trVal[4][5], -6);
        EXPECT_EQ(held->paGain[2], static_cast<int16_t>(std::trunc(PaGainOf(61, 2) * 32.0)));

        // Takes the first and last position of each band and both types of route 60, whose
        // saturation of 24.5 dBm is its own. A result stored one position or one type off would
        // not match there.
        ExpectRouteSection(1, 0, 0, 10);
        ExpectRouteSection(1, 39, 0, 49);
        ExpectRouteSection(3, 0, 0, 60);
        ExpectRouteSection(3, 0, 1, 60);
        ExpectRouteSection(3, 11, 1, 71);
        // Settings that calibration does not change must come back in the file's own notation,
        // with the levels as voltages and the modes as letters. CA1 is the third position of the
        // band, route 62.
        EXPECT_EQ(Key("LTE BAND3 Route CA1 FILTER DPD", "Pa control dc2dc level"),
                  "3.4V,3.2V,3.0V,2.8V,1.6V,1.2V,1.2V,0.9V");
        EXPECT_EQ(Key("LTE BAND3 Route CA1 FILTER DPD", "Pa control pa mode"), "H,H,H,M,M,M,L,L");
        EXPECT_EQ(Key("LTE BAND3 Route CA1 FILTER DPD", "Hysteresis start"), "1.50000,-2.00000");
        EXPECT_EQ(Key("LTE BAND3 Route CA1 FILTER DPD", "Tr Val subband 4"), "1,-2,3,-4,5,-6");
        EXPECT_EQ(Key("LTE BAND3 CCA DPD", "Route"), "<none>");
    }
}

TEST_F(LteDpdV2Test, RequestsSplitAtSixtyThreeRecordsAndSixRoutes) {
    struct Case {
        size_t plain;
        size_t both;
        double cableDb;  // a lossy Tx cable the library compensates
        std::vector<int> sets;
        std::vector<int> gets;
    };
    // 39 + 2 x 12 fills one set request to exactly 63, so no empty second request may follow, and
    // its results take ten requests of six and one of three. Seven routes go just past one result
    // request; a single route is the smallest run.
    const Case cases[] = {
        {39, 12, 0.0, {63}, {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 3}},
        {7, 0, 14.0, {7}, {6, 1}},
        {1, 0, 0.0, {1}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.plain) + " + 2 x " + std::to_string(c.both));
        // Each case starts again from a new fixture. The pair runs in this order because the
        // framework has already called SetUp once and will call TearDown once more at the end.
        // Routes and cables follow SetUp, which would otherwise replace the routes.
        TearDown();
        SetUp();
        UseRoutes(c.plain, c.both);
        if (c.cableDb > 0.0) {
            UseCompensatedTxCable(0, c.cableDb);
            UseCompensatedTxCable(1, c.cableDb);
        }
        quorsim::journal::Clear();
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        std::vector<int> sets;
        for (const std::string& f : Fields("QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r")) {
            sets.push_back(Field(f, "records"));
        }
        std::vector<int> gets;
        for (const std::string& f : Fields("QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V2_r")) {
            gets.push_back(Field(f, "entries"));
        }
        EXPECT_EQ(sets, c.sets);
        EXPECT_EQ(gets, c.gets);
        // Checks the last plain route: band 1 starts at route 10, so 39 routes end at position 38
        // with route 48.
        ExpectRouteSection(1, c.plain - 1, 0, static_cast<int>(9 + c.plain));
    }
}

TEST_F(LteDpdV2Test, ConfirmStatusesFailTheRunWithTheirDetail) {
    struct Case {
        quorsim::lte_dpd::Faults faults;
        const char* detail;
    };
    // Builds a fault set with only the named fields changed, so that each case breaks one thing
    // and the other answers keep their defaults.
    const auto faults = [](auto set) {
        quorsim::lte_dpd::Faults f;
        set(f);
        return f;
    };
    // Codes 0 and 2 are reported by name and the others, such as 9, 7 and 5, as plain numbers. The
    // route count is compared for each request: the first one carries 63 of the 64 records, so an
    // offset of 1 reads as 64 against 63.
    const Case cases[] = {
        {faults([](auto& f) { f.routeStatusAt = 2; }),
         "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r() failed, "
         "cnf.cnfParam.mm_dpd_cnf.lte_dpd_cnf.route_status[2] = 0"},
        {faults([](auto& f) { f.coarseStatus = 0; }),
         "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r() failed, "
         "cnf.cnfParam.mm_dpd_cnf.lte_dpd_cnf.coarse_status = "
         "MMRF_TEST_SET_LTE_DPDPA_DPD_COARSE_INVALID"},
        {faults([](auto& f) { f.coarseStatus = 2; }),
         "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r() failed, "
         "cnf.cnfParam.mm_dpd_cnf.lte_dpd_cnf.coarse_status = "
         "MMRF_TEST_SET_LTE_DPDPA_DPD_COARSE_PEER_SIZE_MISMATCH"},
        {faults([](auto& f) { f.coarseStatus = 9; }),
         "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r() failed, "
         "cnf.cnfParam.mm_dpd_cnf.lte_dpd_cnf.coarse_status = 9"},
        {faults([](auto& f) { f.countOffset = 1; }),
         "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r() failed with inconsistent number of route "
         "(confirm: 64, request: 63)"},
        {faults([](auto& f) { f.startStatus = 0; }),
         "QUOR_MMRf_StartDpdPaAndDpdFacCal_V2_r() failed, "
         "cnf.cnfParam.mm_dpd_cnf.lte_dpd_status = MMRF_TEST_START_LTE_DPDPA_DPD_INVALID"},
        {faults([](auto& f) { f.startStatus = 2; }),
         "QUOR_MMRf_StartDpdPaAndDpdFacCal_V2_r() failed, "
         "cnf.cnfParam.mm_dpd_cnf.lte_dpd_status = "
         "MMRF_TEST_START_LTE_DPDPA_DPD_PEER_SIZE_MISMATCH"},
        {faults([](auto& f) { f.startStatus = 7; }),
         "QUOR_MMRf_StartDpdPaAndDpdFacCal_V2_r() failed, "
         "cnf.cnfParam.mm_dpd_cnf.lte_dpd_status = 7"},
        {faults([](auto& f) { f.getStatus = 0; }),
         "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V2_r() failed, "
         "cnf.cnfParam.mm_dpd_cnf.lte_dpd_cnf.get_status = MMRF_TEST_GET_LTE_DPDPA_DPD_INVALID"},
        {faults([](auto& f) { f.getStatus = 5; }),
         "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V2_r() failed, "
         "cnf.cnfParam.mm_dpd_cnf.lte_dpd_cnf.get_status = 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        TearDown();
        SetUp();
        quorsim::lte_dpd::SetFaults(Id(), c.faults);
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 4001);
        EXPECT_EQ(detail_, c.detail);
    }
}

TEST_F(LteDpdV2Test, TheIniFileMustHoldEveryRoutesSectionAndAFrequencyAtTheAptChannel) {
    // No DPD section for band 1's first route.
    UseIni("[LTE BAND1 TPC]\nTx compensation pa gain frequency(100KHz) = 19500\n");
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 2000);
    EXPECT_EQ(detail_, "Section:[LTE BAND1 DPD]");
    EXPECT_EQ(Sent("QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r"), 0u);

    // Every compensation frequency of a TPC section below the APT channel: nothing starts.
    TearDown();
    SetUp();
    UseRoutes(1, 0);
    // With every frequency at 0, none reaches the APT channel 19400. The DPD section is complete,
    // so the frequency list is the one thing that can fail here.
    UseIni(DpdSection("LTE BAND1 DPD", 10) +
           "[LTE BAND1 TPC]\nTx compensation pa gain frequency(100KHz) = 0,0,0\n");
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 2002);
    EXPECT_NE(detail_.find("LTE BAND1 TPC"), std::string::npos) << detail_;
    EXPECT_NE(detail_.find("Tx compensation pa gain frequency(100KHz)"), std::string::npos);
    EXPECT_EQ(Sent("QUOR_MMRf_StartDpdPaAndDpdFacCal_V2_r"), 0u);

    // A temperature index beyond the eight the record knows.
    TearDown();
    SetUp();
    UseRoutes(1, 0);
    std::string section = DpdSection("LTE BAND1 DPD", 10);
    // 21 is the length of "Temperature Index = 3"; the replacement is equally long, so the rest of
    // the section stays as it was.
    section.replace(section.find("Temperature Index = 3"), 21, "Temperature Index = 9");
    UseIni(section + "[LTE BAND1 TPC]\nTx compensation pa gain frequency(100KHz) = 19500\n");
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 2002);
}

// A DPD section without "Temperature Index" fails with 1002 naming it before the phone is
// asked to calibrate; an index of 0 is the first, as 1 is.
TEST_F(LteDpdV2Test, AMissingTemperatureIndexFailsTheRunNamingTheSectionAndKey) {
    UseRoutes(1, 0);
    UseIni(
        "[LTE BAND1 DPD]\nRoute = 10\nPa control prf = 20,3\nPa control pa gain = 1.5\n"
        "[LTE BAND1 TPC]\nTx compensation pa gain frequency(100KHz) = 19500\n");
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 1002);
    EXPECT_EQ(detail_, "Section:[LTE BAND1 DPD], Keyword:Temperature Index");
    EXPECT_EQ(Sent("QUOR_MMRf_StartDpdPaAndDpdFacCal_V2_r"), 0u);
    // No record is held for the route, so the failure came before the PA control data reached the
    // phone, not merely before the start.
    EXPECT_FALSE(quorsim::lte_dpd::HeldRecord(Id(), 10, 0).has_value());
}

TEST_F(LteDpdV2Test, TheRecordsKeepNegativePrfsAndTemperatureIndexZeroIsTheFirst) {
    UseRoutes(1, 0);
    // Route 99 differs from the phone's route 10 on purpose. The negative values test signed
    // storage: -5.5 dBm is held as -55 tenths, and -1.5 dB becomes -48 in 1/32 dB.
    UseIni(
        "[LTE BAND1 DPD]\nRoute = 99\nTemperature Index = 0\nPa control prf = -5.5,3\n"
        "Pa control pa gain = -1.5\n"
        "[LTE BAND1 TPC]\nTx compensation pa gain frequency(100KHz) = 19500\n");
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const auto held = quorsim::lte_dpd::HeldRecord(Id(), 10, 0);
    ASSERT_TRUE(held.has_value()) << "the phone's route wins over the file's 99";
    EXPECT_EQ(held->temperatureIndex, 0);
    EXPECT_EQ(held->prf[0], -55);
    EXPECT_EQ(Numbers(Key("LTE BAND1 DPD", "Pa control prf"))[0], -5.5);
    EXPECT_EQ(Key("LTE BAND1 DPD", "Temperature Index"), "1");
    EXPECT_EQ(Key("LTE BAND1 DPD", "Route"), "10");
    // Signed in the file too: -48 less the phone's compression at -5.5 dBm.
    const double compression = quorsim::lte_dpd::CompressionDb(Id(), 10, 1, -5.5);
    EXPECT_NEAR(Numbers(Key("LTE BAND1 DPD", "Pa control pa gain"))[0],
                (-48 - std::lround(32.0 * compression)) / 32.0, 1e-5);
}

// A compensation frequency equal to the APT channel is the one started; a route the file
// names otherwise is warned about in each of the three walks and started as the phone's.
TEST_F(LteDpdV2Test, AFrequencyAtTheAptChannelIsTakenAndTheFilesOtherRouteWarnedInEachWalk) {
    // Moves the APT channel onto the second frequency of the list below. A strict comparison would
    // skip 19350 and start at 19500.
    UseCfg("[LTE DPD]\nLTE_DPD_BAND = 1,3\nBAND1_DPD_APT_REF_CHANNEL = 19350\n");
    UseRoutes(1, 0);
    std::string section = DpdSection("LTE BAND1 DPD", 10);
    section.replace(section.find("Route = 10"), 10, "Route = 12");
    UseIni(section +
           "[LTE BAND1 TPC]\nTx compensation pa gain frequency(100KHz) = 19220,19350,19500\n");
    // The capture has to exist before Run, because the warnings are counted from the lines logged
    // during it.
    testing_support::CapturedLog log;
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<std::string> starts = Fields("QUOR_MMRf_StartDpdPaAndDpdFacCal_V2_r");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NE(starts[0].find("(10,0,19350)"), std::string::npos) << starts[0];
    size_t warnings = 0;
    for (const auto& line : log.Lines()) {
        warnings += line.text == "UE supported route (10) is inconsistent with INI file (12).";
    }
    EXPECT_EQ(warnings, 3u);
    EXPECT_EQ(Key("LTE BAND1 DPD", "Route"), "10");
}

// A route group of a band the phone does not know: 4005, and nothing reaches the phone.
TEST_F(LteDpdV2Test, ARouteGroupOfABandThePhoneLacksFailsTheRunBeforeAnyCommand) {
    // Writes a third plain row, behind the two that UseRoutes fills, for band 7. The phone's band
    // list holds only bands 1 and 3, so this group has no band to belong to.
    PutRow(kPlainGroupsAt + 2 * kRowSize, 7, {80});
    testing_support::CapturedLog log;
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4005);
    EXPECT_EQ(detail_, "Band not support");
    EXPECT_EQ(Sent("QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r"), 0u);
    EXPECT_EQ(Sent("QUOR_MMRf_StartDpdPaAndDpdFacCal_V2_r"), 0u);
    bool named = false;
    for (const auto& line : log.Lines()) {
        // rfind with position 0 matches only at the start of the text, so the line has to begin
        // with the operation's name.
        named |=
            line.text.rfind("QUORCalibrationLibrary::CLteDpdV2Class::PreInitCaRouteInformation() ",
                            0) == 0;
    }
    EXPECT_TRUE(named);
}

}  // namespace

namespace lte_testing {
// Runs the shared suite of the generations with this fixture. The macro has to stand in the
// namespace where the suite is defined, hence the switch to lte_testing.
INSTANTIATE_TYPED_TEST_SUITE_P(LteDpdV2, LteLinearisationGenerations, LteDpdV2Test);
}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
