// The seventh-generation ET item run on the bench's ET V7 phone: the request pairs built from
// the INI text, what the phone holds of them, the log fetched per pair, the results written
// per bandwidth against the phone's truth, the phone's failures, the all-data table and the
// failure of every call. The phone calibrates with its own feedback receiver: no cable is in
// the path.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../lte/lte_item_test_support.h"
#include "foundation/ports/captured_log.h"
#include "items/mmrf/mmrf_et_v7_class.h"
#include "mmrf_rat_identity.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/et_v7.h"
#include "quorsim/etdpd.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using lte_testing::LteItemTest;

constexpr uint16_t kBand = 3;
constexpr uint16_t kFirstRoute = 12;  // the route the PA model has
// Upper bounds in kHz of the four bandwidth slots a route can have in this fixture. UseBandwidths
// takes them in order, so slot k becomes "BWk" in both the section name and the route map key, and
// the phone's record for that slot is looked up by kBoundaries[k].
constexpr uint32_t kBoundaries[4] = {20000, 40000, 60000, 100000};

// Builds the comma-separated number lists that both the INI text and the expected results use.
// Series(8, -4, 1) gives "-4,-3,-2,-1,0,1,2,3"; a step of 0 repeats one value, as in Series(8, 0,
// 0) for eight zeros. A count of 0 gives an empty string.
std::string Series(int count, int first, int step) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i > 0 ? "," : "") + std::to_string(first + step * i);
    }
    return text;
}

std::vector<double> Numbers(const std::string& text) {
    std::vector<double> values;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        values.push_back(std::atof(item.c_str()));
    }
    return values;
}

// One single-block bandwidth's ET section; no detrough keys.
std::string EtSection(const std::string& name, const char* vpaMax = "3.3V,3.4V") {
    // The numbers are chosen so that a mixed-up field shows in the result: plain compensation runs
    // 0 to 15, LUT0's 50 to 65, LUT1's 100 to 115, and the two algorithm parameters start at 100
    // and 200. The section is for one block, so the per-block lists hold 8 values and the
    // compensation lists 16.
    std::string s = "[" + name + "]\nPA section number = 2\nET mode threshold = 7\n";
    s += std::string("vpa_max = ") + vpaMax + "\nvpa_min = 1.0V,1.1V\netm_ldo_pavcc1 = 3.0,3.0\n";
    s += "vset_max = V3.3\nvset_min = 3.3\nvab_max = 3.3V\nvab_min = 1.2V\n";
    s += "Pa control prf = 1.5,2\nPa control pa gain = 20,18.5\n";
    s += "Tx compensation pa gain pa 0 temperature = 0.5,0,0,0,0,0,0,-0.5\n";
    s += "Tx compensation pa gain = " + Series(16, 0, 1) + "\n";
    s += "LUT0 Tx compensation pa gain = " + Series(16, 50, 1) + "\n";
    s += "LUT1 Tx compensation pa gain = " + Series(16, 100, 1) + "\n";
    s += "rg_la_zero_bw = " + Series(8, 1, 1) + "\n";
    s += "Algorithm Parameter0 = " + Series(8, 100, 1) + "\n";
    s += "Algorithm Parameter1 = " + Series(8, 200, 1) + "\n";
    // Both LUTs get the same gain compensation and group delays. Case c holds c to c + 7, so case
    // 33 is "33,...,40", which ExpectFirstSection looks for.
    for (int u = 0; u < 2; ++u) {
        const std::string lut = "LUT" + std::to_string(u);
        s += lut + "_GainComp_dB = 1,1,1,1,2,2,2,2\n";
        for (int c = 0; c < 34; ++c) {
            s += lut + "_Groupdelay_case" + std::to_string(c) + " = " + Series(8, c, 1) + "\n";
        }
        // The LUTs differ here: eight times 40 for LUT0 and eight times 41 for LUT1. A result that
        // shows 41 is therefore LUT1's INI value sent back, while a run with detrough has to show
        // the phone's own index instead.
        s += lut + "_Txrf_gain_idx = " + Series(8, 40 + u, 0) + "\n";
    }
    s += "Tr Value = " + Series(8, -4, 1) + "\nTr Value Edge0 = 7,8,9\nTr Value Edge1 = -7,-8,-9\n";
    return s;
}

// Fixture with one LTE phone whose capability word, PA model, ET V7 truth, cfg and INI text agree
// with each other. SetUp makes the 45-bandwidth case ready; a test narrows it with UseBandwidths
// or replaces single parts, then calls Run and looks at the status, the journal and the
// calibration data. Tests that loop over cases call TearDown and SetUp themselves to start each
// case from this state.
class MmrfEtV7RunTest : public LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        const quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        // Copies the whole profile over the capability struct first. The special function word is
        // set after it, since the copy would overwrite it.
        std::memcpy(&Phone().lte.capability, profile.lte.data(), sizeof Phone().lte.capability);
        // Valid, log, route map, TR value, V2 for detrough.
        Phone().lte.capability.calibrationItems[48] = 0x3D;
        // The PA model covers route 12 of band 3 alone. With gcBase 5 and gcPerLut 2 its gain
        // compensation truth is 5 for LUT 0 and 7 for LUT 1. A test that moves to another band has
        // to set a model of its own, as the band 79 test does.
        etdpd::PhoneTruth pa;
        etdpd::RouteTruth route;
        route.rat = etdpd::EtRat::kLte;
        route.band = kBand;
        route.compRoute = kFirstRoute;
        route.gcBase = 5;
        route.gcPerLut = 2;
        pa.routes.push_back(route);
        etdpd::SetTruth(Id(), pa);
        // 45 is one more than the 44 blocks a start pair takes and five more than the 40
        // bandwidths of a result batch, so the default run has to split both kinds of request.
        UseBandwidths(45);
    }

    // `count` single-block bandwidths of band 3: routes 12, 13, ... of four bandwidths each,
    // every one listed in the route map and given its section; PA gain found 0.25 dB higher.
    void UseBandwidths(int count, const char* vpaMax = "3.3V,3.4V") {
        // Replaces the phone's routes, the cfg and the INI together, because the item matches them
        // against each other. Cfg or INI text that a test wants to differ must be set after this
        // call, or it is overwritten here.
        truth_.routes.clear();
        std::string ini;
        std::string routes[4];
        // n counts bandwidths and moves in the inner loop; r counts routes. For 45 bandwidths,
        // routes 12 to 22 take four each and route 23 takes the last one. routes[k] gathers, per
        // bandwidth slot, the routes that have it: "12,13,...,23" for slot 0 and "12,...,22" for
        // the other three.
        for (int n = 0, r = 0; n < count; ++r) {
            etdpd::EtV7Route route{etdpd::EtRat::kLte, kBand, uint16_t(kFirstRoute + r), {}};
            for (int k = 0; k < 4 && n < count; ++k, ++n) {
                // The inner loop stops at the fourth slot or at the requested count, whichever
                // comes first, so the last route may hold fewer than four.
                route.bandwidths.push_back({1, kBoundaries[k], true});
                const std::string head =
                    r == 0 ? "LTE BAND3" : "LTE BAND3 CA" + std::to_string(r - 1);
                // The name must be the one the item works out from the capability: the band's
                // first route has no CA part and the second is CA0. The 45th bandwidth, on the
                // twelfth route, is thus "LTE BAND3 CA10 BW0 ET".
                ini += EtSection(head + " BW" + std::to_string(k) + " ET", vpaMax);
                routes[k] += (routes[k].empty() ? "" : ",") + std::to_string(kFirstRoute + r);
            }
            truth_.routes.push_back(route);
        }
        // The phone finds 0.25 dB more PA gain than the INI states, so a written 20.25 against the
        // INI's 20 proves that the value came from the phone's result and was not copied from the
        // INI.
        truth_.paGainDb = {0.25};
        etdpd::SetEtV7Truth(Id(), truth_);
        std::string cfg =
            "[LTE Common]\nLTE_BAND = 1,3\n[LTE ET]\nStart Cal Timeout = 45\n[LTE ET Route]\n";
        for (int k = 0; k < 4; ++k) {
            // The key is written even when no route has the slot. With two bandwidths BW2 and BW3
            // stand there with an empty value, which lets no route through for that slot.
            cfg += "BW" + std::to_string(k) + "_ETK_ROUTE = " + routes[k] + "\n";
        }
        UseCfg(cfg);
        UseIni(ini);
    }

    // The phone fails every start, counting 70 error entries.
    void FailTheCalibrationWith70Errors() {
        etdpd::EtV7Knobs knobs;
        knobs.forceFail = true;
        // 70 is more than the 60 error entries the confirm has room for, so the count the phone
        // reports cannot be used directly as a loop bound.
        knobs.reportedErrNum = 70;
        etdpd::SetEtV7Knobs(Id(), knobs);
    }

    // Runs a fresh LTE item from configuration to written results and returns its result, 0 for
    // success. The status code and detail are copied into the fixture because the item ends with
    // this function; they hold the values of the latest Run.
    uint32_t Run() {
        CMmrfEtCalibrationV7 item(Handle(), id_, CMmrfEtCalibrationV7::kRatLte);
        const uint32_t result = item.RunCalibration(false);
        code_ = item.ErrorStatus().GetCode();
        detail_ = item.ErrorStatus().GetDetail();
        return result;
    }
    std::string Key(const std::string& section, const char* key) {
        return CalibrationData().ReadString(section.c_str(), key, "<none>");
    }
    // Counts the calls of one command on this phone's handle that the journal holds. The journal
    // also takes what came before the run, so a test clears it first to count its own run.
    size_t Sent(const char* function) { return quorsim::journal::Count(function, Id()); }

    // The first bandwidth's section against the INI text and the phone's truth.
    void ExpectFirstSection(double toleranceDb) {
        // toleranceDb is the room for phone noise: 0 for a quiet phone, 0.25 for the noisy one. It
        // widens the PA control gains and Pout max; the other values are compared exactly in both
        // runs, so noise must not reach them.
        const std::string s = "LTE BAND3 BW0 ET";
        EXPECT_EQ(Key(s, "Comp route"), "12");
        EXPECT_EQ(Key(s, "EtCalDoneFlag"), "1");
        EXPECT_EQ(Key(s, "PA section number"), "2");
        EXPECT_EQ(Key(s, "vpa_max"), "3.3V,3.4V");
        EXPECT_EQ(Key(s, "vset_max"), "0.0V");  // "V3.3" reads as 0
        EXPECT_EQ(Key(s, "vset_min"), "3.3V");
        EXPECT_EQ(Key(s, "vab_min"), "1.2V");
        EXPECT_EQ(Key(s, "Pa control prf"), "1.50000,2.00000");
        const std::vector<double> gains = Numbers(Key(s, "Pa control pa gain"));
        ASSERT_EQ(gains.size(), 2u);
        // 20 + 0.25 and 18.5 + 0.25. The 1e-9 covers floating-point rounding when the tolerance is
        // 0.
        EXPECT_NEAR(gains[0], 20.25, toleranceDb + 1e-9);
        EXPECT_NEAR(gains[1], 18.75, toleranceDb + 1e-9);
        const std::vector<double> comp = Numbers(Key(s, "Tx compensation pa gain"));
        ASSERT_EQ(comp.size(), 16u);
        for (int m = 0; m < 16; ++m) {
            // The INI's 0 to 15, each raised by the phone's 0.25 dB. Steps of 1/32 dB are 0.03125,
            // so five printed decimals hold them without loss and an exact compare is possible.
            EXPECT_DOUBLE_EQ(comp[m], m + 0.25) << m;
        }
        EXPECT_EQ(Key(s, "Tx compensation pa gain pa 0 temperature"),
                  "0.50000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,-0.50000");
        // Missing detrough takes 9 dB everywhere.
        EXPECT_EQ(Key(s, "LUT1_Detrough_dB"),
                  "9.00000,9.00000,9.00000,9.00000,9.00000,9.00000,9.00000,9.00000");
        EXPECT_EQ(Key(s, "LUT0_GainComp_dB"),
                  "1.00000,1.00000,1.00000,1.00000,2.00000,2.00000,2.00000,2.00000");
        EXPECT_EQ(Key(s, "LUT1_Groupdelay_case33"), Series(8, 33, 1));
        EXPECT_EQ(Key(s, "Algorithm Parameter1"), Series(8, 200, 1));
        EXPECT_EQ(Key(s, "Tr Value"), Series(8, -4, 1));
        EXPECT_EQ(Key(s, "Tr Value Edge1"), "-7,-8,-9");
        // The gain index comes from the phone's result, not the INI's 40.
        std::string index;
        // Joins the eight indices the phone model gives for LUT 1 of this band, route and 20 MHz
        // boundary, to compare with the written text as a whole.
        for (unsigned k = 0; k < 8; ++k) {
            index += (k > 0 ? "," : "") +
                     std::to_string(etdpd::EtV7GainIndex(kBand, kFirstRoute, 20000, 0, k, 1));
        }
        EXPECT_EQ(Key(s, "LUT1_Txrf_gain_idx"), index);
        // Pout max where the headroom margin is 0: 20 + (VPA - 3.0 + 0.4 L) / 0.06 dBm, x 32.
        const double lut0 = 32.0 * (20.0 + (3.3 - 3.0) / 0.06);
        // LUT 0 gives 32 x (20 + 0.3 / 0.06) = 800 and LUT 1 gives 32 x (20 + 0.8 / 0.06), about
        // 1066.67.
        const double lut1 = 32.0 * (20.0 + (3.4 - 3.0 + 0.4) / 0.06);
        const std::vector<double> pout0 = Numbers(Key(s, "LUT0_Poutmax"));
        const std::vector<double> pout1 = Numbers(Key(s, "LUT1_Poutmax"));
        ASSERT_EQ(pout0.size(), 8u);
        ASSERT_EQ(pout1.size(), 8u);
        // The written value is a whole number of 1/32 dB, so half a unit is allowed for rounding.
        // The dB tolerance is scaled by 32 as well: 0.25 dB of noise makes the room 0.5 + 8 = 8.5
        // units.
        EXPECT_NEAR(pout0[3], lut0, 0.5 + 32.0 * toleranceDb);
        EXPECT_NEAR(pout1[7], lut1, 0.5 + 32.0 * toleranceDb);
        // VinVpa entry 15 of LUT 1: the full 3.4 V in tenths.
        EXPECT_EQ(Numbers(Key(s, "LUT1_VinVpaLut_entry15"))[0], 34);
        EXPECT_EQ(
            Key(s, "LUT0_DPD_LUT_Depth2 1")
                .rfind(std::to_string(etdpd::EtV7Hash({kBand, kFirstRoute, 20000, 0, 0, 0, 2, 1})),
                       0),
            0u);
        // An edge key names the LUT, the edge, the depth and the component, and holds the
        // three edge groups of each block.
        const std::vector<double> edge = Numbers(Key(s, "LUT1_DPD_LUT_Edge0_Depth2 1"));
        ASSERT_GE(edge.size(), 3u);
        for (unsigned m = 0; m < 3; ++m) {
            const uint32_t truth =
                etdpd::EtV7Hash({kBand, kFirstRoute, 20000, 0, 100 + m, 0, 1, 2, 1});
            // The truth is a 32-bit number and a double holds each of those exactly, so the way
            // through text and atof loses nothing and equality is the right compare.
            EXPECT_EQ(edge[m], static_cast<double>(truth)) << m;
        }
    }

    // Kept as a member so that a test can change the routes and hand the truth to the phone again
    // with the PA gain offset still in it.
    etdpd::EtV7Truth truth_;
    int32_t code_ = 0;
    std::string detail_;
};

// Follows the default 45 single-block bandwidths through the whole run: 44 + 1 in the start pairs,
// one log fetch per bandwidth, 40 + 5 in the result batches. The last flag has to stand on the
// second pair alone. The last bandwidth is looked at on the phone's side and the first and last in
// the written data, so an index that is wrong after either split shows.
TEST_F(MmrfEtV7RunTest, FortyFiveBandwidthsGoInTwoPairsAndComeBackInFortyAndFive) {
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const auto starts = etdpd::EtV7StartsSeen(Id());
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].blockCount, 44);
    EXPECT_EQ(starts[0].last, 0);
    EXPECT_EQ(starts[1].blockCount, 1);
    EXPECT_EQ(starts[1].last, 1);
    EXPECT_EQ(Sent("QUOR_MMRf_StartEtCalibration_V7_2_r"), 2u);
    EXPECT_EQ(Sent("QUOR_MMRf_GetEtCalibrationLog_V7_r"), 45u);  // one per bandwidth
    EXPECT_EQ(Sent("QUOR_MMRf_GetEtCalibrationResult_V7_2_r"), 2u);
    std::vector<std::string> batches;
    // The journal gives the calls in the order they were made, so batches[0] is the full batch of
    // 40 and batches[1] the remaining 5.
    for (const auto& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "QUOR_MMRf_GetEtCalibrationResult_V7_2_r") {
            batches.push_back(entry.fields);
        }
    }
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_NE(batches[0].find("bws=40"), std::string::npos) << batches[0];
    EXPECT_NE(batches[1].find("bws=5"), std::string::npos) << batches[1];

    // What the phone holds of the last bandwidth, in the V7_2 layout.
    const auto held = etdpd::HeldEtV7(Id(), etdpd::EtRat::kLte, kBand, kFirstRoute + 11, 20000);
    ASSERT_TRUE(held.has_value());
    ASSERT_EQ(held->entries.size(), 1u);
    EXPECT_EQ(held->entries[0].size(), 1292u);
    // Byte 1168 is where the V7_2 entry has its detrough values, low byte first. The INI text has
    // no detrough keys, so the item sends 9 dB x 32 = 288.
    EXPECT_EQ(held->entries[0][1168] | (held->entries[0][1169] << 8), 288);
    EXPECT_EQ(held->block[26], 33);  // vpa_max
    EXPECT_EQ(held->block[27], 34);
    EXPECT_EQ(held->block[30], 0);   // vset_max "V3.3"
    EXPECT_EQ(held->block[31], 33);  // vset_min "3.3"
    EXPECT_EQ(held->block[33], 12);  // vab_min

    ExpectFirstSection(0.0);
    // The 45th bandwidth is the only one of its route, so its section is written and a BW1 section
    // for the same route must not appear.
    EXPECT_EQ(Key("LTE BAND3 CA10 BW0 ET", "vab_min"), "1.2V");
    EXPECT_EQ(Key("LTE BAND3 CA10 BW1 ET", "vab_min"), "<none>");
}

// Runs the three start generations the default phone does not use. For each it checks the command
// pair, the entry size, where a marked value lands in the entry and which keys the results leave
// in the calibration data.
TEST_F(MmrfEtV7RunTest, EachStartGenerationCarriesItsFieldsAndReadsItsResultForm) {
    struct Case {
        const char* what;
        uint32_t word;  // the special functions: valid and log, and the generation's bits
        const char* start;
        const char* result;
        size_t entrySize;
        bool trSent;
        bool twoLuts;
    };
    // The words share bits 0 and 2, valid and log. 0x15 adds bit 4 for TR values and 0x85 adds bit
    // 7 for V7_3. The V7_3 row expects TR values although bit 4 is clear, because that
    // generation's entry has the field in any case.
    const Case cases[] = {
        {"plain", 0x05, "QUOR_MMRf_StartEtCalibration_V7_r",
         "QUOR_MMRf_GetEtCalibrationResult_V7_r", 1248, false, false},
        {"TR values", 0x15, "QUOR_MMRf_StartEtCalibration_V7_Ext_r",
         "QUOR_MMRf_GetEtCalibrationResult_V7_r", 1276, true, false},
        {"V7_3", 0x85, "QUOR_MMRf_StartEtCalibration_V7_3_r",
         "QUOR_MMRf_GetEtCalibrationResult_V7_3_r", 1324, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A full reset per case: SetUp puts back the default word and the 45 bandwidths, so the
        // two bandwidths, the case's word and the cfg must be set after it.
        TearDown();
        SetUp();
        UseBandwidths(2);
        Phone().lte.capability.calibrationItems[48] = c.word;
        UseCfg("[LTE Common]\nLTE_BAND = 3\n");  // no route map: the band decides
        quorsim::journal::Clear();
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        EXPECT_EQ(Sent(c.start), 1u);
        EXPECT_EQ(Sent(c.result), 1u);
        const auto held = etdpd::HeldEtV7(Id(), etdpd::EtRat::kLte, kBand, kFirstRoute, 40000);
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ(held->command, c.start);
        ASSERT_EQ(held->entries[0].size(), c.entrySize);
        const std::string s = "LTE BAND3 BW1 ET";
        // Without the V2 detrough the gain index echoes the INI's.
        EXPECT_EQ(Key(s, "LUT1_Txrf_gain_idx"), Series(8, 41, 0));
        EXPECT_EQ(Key(s, "LUT0_Detrough_dB"), "<none>");
        // A generation that does not send the TR values still gets the key, filled with eight
        // zeros. Detrough differs: its key is not written at all when the field was not sent.
        EXPECT_EQ(Key(s, "Tr Value"), c.trSent ? Series(8, -4, 1) : Series(8, 0, 0));
        if (c.twoLuts) {
            // LUT 1's compensation of entry 0 sits at byte 10, [m][L] from byte 8.
            EXPECT_EQ(held->entries[0][10] | (held->entries[0][11] << 8), 100 * 32);
            const std::vector<double> lut1 = Numbers(Key(s, "LUT1 Tx compensation pa gain"));
            ASSERT_EQ(lut1.size(), 16u);
            EXPECT_DOUBLE_EQ(lut1[15], 115.25);
            EXPECT_EQ(Key(s, "Tx compensation pa gain"), "<none>");
        } else {
            // In the layout with one compensation list, byte 10 is value 1 of the list that starts
            // at byte 8. The INI has 1 dB there, so 1 x 32. The same two bytes hold LUT 1's first
            // value, 100 x 32 = 3200, in V7_3.
            EXPECT_EQ(held->entries[0][10] | (held->entries[0][11] << 8), 1 * 32);
            const std::vector<double> comp = Numbers(Key(s, "Tx compensation pa gain"));
            ASSERT_EQ(comp.size(), 16u);
            EXPECT_DOUBLE_EQ(comp[15], 15.25);
            EXPECT_EQ(Key(s, "LUT1 Tx compensation pa gain"), "<none>");
        }
    }
}

// The NR side with the smallest word. With just the valid bit set there is no log, no route map
// and no TR or detrough, so the plain V7 start and the first form of the capability query are
// expected.
TEST_F(MmrfEtV7RunTest, AnNrItemReadsTheNrWordSectionsAndRat) {
    Phone().nr.capability.calibrationItems[8] = 0x01;  // byte 44: valid, nothing else
    // Two bandwidths on one route; the last field is the capability's calibration flag, so the
    // second is not to be calibrated. The INI text has a section for BW0 alone, and the run still
    // passes because a skipped bandwidth needs none.
    truth_.routes = {{etdpd::EtRat::kNr, 79, 40, {{1, 100000, true}, {1, 60000, false}}}};
    etdpd::SetEtV7Truth(Id(), truth_);
    UseCfg("[NR Common]\nNR_BAND = 79\n[NR ET]\nStart Cal Timeout = 0\n");
    UseIni(EtSection("NR n79 BW0 ET"));
    quorsim::journal::Clear();
    // Run builds an LTE item, so an NR test makes its own and reads the status from it.
    CMmrfEtCalibrationV7 item(Handle(), id_, CMmrfEtCalibrationV7::kRatNr);
    ASSERT_EQ(item.RunCalibration(false), 0u) << item.ErrorStatus().GetDetail();
    // A configured 0 is taken as it stands and is not replaced by a default.
    EXPECT_EQ(item.StartTimeoutMs(), 0u);
    EXPECT_EQ(Sent("QUOR_MMRf_GetEtRfCapability_V7_r"), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_StartEtCalibration_V7_r"), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_GetEtCalibrationLog_V7_r"), 0u);
    const auto held = etdpd::HeldEtV7(Id(), etdpd::EtRat::kNr, 79, 40, 100000);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(Key("NR n79 BW0 ET", "vab_min"), "1.2V");
    EXPECT_EQ(Key("NR n79 BW0 ET", "Comp route"), "40");
    // No route map: the calibration flag of the capability and the band decide.
    EXPECT_EQ(Key("NR n79 BW1 ET", "Comp route"), "<none>");
}

// The LTE route section in the cfg lists route 40, yet it does not serve an NR item. The run ends
// with code 1000 before the phone is asked for its capability, which the last check shows.
TEST_F(MmrfEtV7RunTest, AnNrItemWithTheRouteMapNeedsTheNrRouteSection) {
    Phone().nr.capability.calibrationItems[8] = 0x09;  // byte 44: valid, enable by route
    UseCfg("[NR Common]\nNR_BAND = 79\n[LTE ET Route]\nBW0_ETK_ROUTE = 40\n");
    quorsim::journal::Clear();
    CMmrfEtCalibrationV7 item(Handle(), id_, CMmrfEtCalibrationV7::kRatNr);
    EXPECT_EQ(item.RunCalibration(false), 1u);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 1000);
    EXPECT_STREQ(item.ErrorStatus().GetDetail(), "Section:[NR ET Route]");
    EXPECT_EQ(mmrf_testing::LinesWith("Can't find [NR ET Route] in cfg."), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_GetEtRfCapability_V7_r"), 0u);
}

TEST_F(MmrfEtV7RunTest, AFailedCapabilityQueryIsLoggedWithTheItemsStatusText) {
    UseBandwidths(1);
    // The phone's capability word names the second form of the query; either form fails.
    for (const char* query :
         {"QUOR_MMRf_GetEtRfCapability_V7_r", "QUOR_MMRf_GetEtRfCapability_V7_2_r"}) {
        quorsim::FailureSpec spec;
        spec.function = query;
        spec.handle = Id();
        spec.result = 7;
        spec.errorText = "no answer";
        quorsim::failures::Inject(spec);
    }
    // Made before the run, since the line to be found is logged during it.
    testing_support::CapturedLog log;
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    const std::string head = "QUORCalibrationLibrary::CMmrfEtCalibrationV7::GetEtRfCapability() ";
    std::vector<std::string> named;
    for (const std::string& line : log.TextsOf(id_)) {
        if (line.rfind(head, 0) == 0) {
            // Keeps the part after the function's name. One line is expected, so the failure is
            // logged once and not again on the way out of the run.
            named.push_back(line.substr(head.size()));
        }
    }
    // The status text: the code's message with the command's detail.
    ASSERT_EQ(named.size(), 1u);
    EXPECT_NE(named[0].find("(" + detail_ + ")"), std::string::npos) << named[0];
    // The prefix stops before the form of the query, so the check holds whichever of the two the
    // item sent.
    EXPECT_EQ(detail_.rfind("Command:QUOR_MMRf_GetEtRfCapability_V7", 0), 0u) << detail_;
    EXPECT_NE(detail_.find(", ReturnCode:7"), std::string::npos) << detail_;
    // Takes back both injected failures, including the one for the form this phone is not asked
    // with.
    quorsim::failures::Clear();
}

// Gives the shared identity check access to the item's name and status codes: the using
// declarations make the inherited members public, and the inherited constructors let it be built
// like the item itself.
class EtV7Face : public CMmrfEtCalibrationV7 {
  public:
    using CMmrfEtCalibrationV7::CMmrfEtCalibrationV7;
    using CMmrfEtCalibrationV7::m_displayName;
    using CMmrfEtCalibrationV7::m_endStatusCode;
    using CMmrfEtCalibrationV7::m_startStatusCode;
};

// Code 20 shows that two separate decisions are made. The RAT index is LTE's for 16 and NR's
// otherwise, while the status codes are NR's for 32 and LTE's otherwise, so 20 gets NR's index
// with 3232 and 3233. Joining both into one test of the code would change that row.
TEST_F(MmrfEtV7RunTest, OnlyRatCode32TakesTheNrStatusCodes) {
    // Any other code is NR's to the item, with the LTE status codes.
    mmrf_testing::ExpectRatIdentities<EtV7Face>(Handle(), id_,
                                                {
                                                    {16, 3232, 3233, "[MMRF ET]", RAT_INDEX_LTE},
                                                    {32, 7500, 7501, "[MMRF ET]", RAT_INDEX_NR},
                                                    {20, 3232, 3233, "[MMRF ET]", RAT_INDEX_NR},
                                                });
}

TEST_F(MmrfEtV7RunTest, ACalibrationDataFileThatTakesNoValueFailsTheRun) {
    // The file's path is a folder: nothing can be loaded or written there.
    testing_support::TemporaryFolder folder;
    // Replaces the calibration data the fixture prepared, so the phone side of the run works as
    // usual and the failure comes from the writing of the results.
    handle_->SetCalibrationResult(std::make_unique<TIniFile>(folder.Path().c_str()));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 3000);
    // The first section in order is named, so the run stops at the first value that cannot be
    // written.
    EXPECT_EQ(detail_, "Section:[LTE BAND3 BW0 ET]");
    EXPECT_EQ(mmrf_testing::LinesWith("Calibration data of [LTE BAND3 BW0 ET] not written"), 1u);
}

TEST_F(MmrfEtV7RunTest, ANoisyPhonesResultsStayWithinFiveSigmaOfTheTruth) {
    etdpd::EtV7Knobs knobs;
    // Five times this 0.05 dB is the 0.25 dB given to ExpectFirstSection below. Change one and the
    // other has to follow.
    knobs.gainNoiseDb = 0.05;
    etdpd::SetEtV7Knobs(Id(), knobs);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    ExpectFirstSection(0.25);
}

// A failed calibration is not a failed fetch: the results are still read, every section is written
// with its done flag at 0 and the file is saved before the run reports 4001. Someone looking into
// the failure thus finds the data on disk.
TEST_F(MmrfEtV7RunTest, AFailedCalibrationWritesEverythingSavesTheFileAndFails4001) {
    UseBandwidths(3);
    FailTheCalibrationWith70Errors();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_NE(detail_.find("MMET_TEST_ET_CAL_FAIL"), std::string::npos) << detail_;
    // The file is written whole, but the phone calibrated none of the bandwidths it refused.
    for (const char* section : {"LTE BAND3 BW0 ET", "LTE BAND3 BW1 ET", "LTE BAND3 BW2 ET"}) {
        EXPECT_EQ(Key(section, "Comp route"), "12") << section;
        EXPECT_EQ(Key(section, "EtCalDoneFlag"), "0") << section;
    }
    // Reads the file with a plain stream, which checks the save itself; Key reads through the
    // calibration data object. Finding the last section shows that the file is not cut off after
    // the first.
    std::ifstream saved(folder_.File("result.cal"));
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_NE(text.str().find("[LTE BAND3 BW2 ET]"), std::string::npos) << "saved";
}

TEST_F(MmrfEtV7RunTest, ThePaClippingOnTheSupplySentFailsTheRun) {
    // 2.8 V against the 3.0 V the PA needs at 20 dBm: a negative margin on route 12.
    UseBandwidths(3, "2.8V,3.4V");
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_NE(detail_.find("MMET_TEST_ET_CAL_FAIL"), std::string::npos) << detail_;
    // Every bandwidth of the route runs short of headroom on that supply: none is done.
    for (const char* section : {"LTE BAND3 BW0 ET", "LTE BAND3 BW1 ET", "LTE BAND3 BW2 ET"}) {
        EXPECT_EQ(Key(section, "EtCalDoneFlag"), "0") << section;
    }
}

// Unlike a failed calibration, a fetch with a bad status brings no usable values, so nothing may
// be written: the first section must not exist afterwards. The code is 4001 in both cases and the
// detail text tells them apart.
TEST_F(MmrfEtV7RunTest, AResultFetchWithABadStatusFailsAtOnce) {
    UseBandwidths(3);
    etdpd::EtV7Knobs knobs;
    knobs.resultStatusZero = true;
    etdpd::SetEtV7Knobs(Id(), knobs);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_NE(detail_.find("MMRF_TEST_GET_ET_FAIL"), std::string::npos) << detail_;
    EXPECT_EQ(Key("LTE BAND3 BW0 ET", "Comp route"), "<none>");
}

// Band 79 has key 1 for its bandwidth index 0, where other bands count from 0, so a lookup under
// key 0 must fail. The band is changed in the phone's routes, the cfg, the INI section and the PA
// model alike, since the item and the phone would otherwise not meet on the same route.
TEST_F(MmrfEtV7RunTest, AllDataOfBand79StandUnderBwKeyOne) {
    truth_.routes = {{etdpd::EtRat::kLte, 79, kFirstRoute, {{1, 20000, true}}}};
    etdpd::SetEtV7Truth(Id(), truth_);
    UseCfg("[LTE Common]\nLTE_BAND = 79\n[LTE ET Route]\nBW0_ETK_ROUTE = 12\n");
    UseIni(EtSection("LTE BAND79 BW0 ET"));
    etdpd::PhoneTruth pa;
    etdpd::RouteTruth route;
    route.rat = etdpd::EtRat::kLte;
    route.band = 79;
    route.compRoute = kFirstRoute;
    route.gcBase = 5;
    route.gcPerLut = 2;
    pa.routes.push_back(route);
    etdpd::SetTruth(Id(), pa);
    CMmrfEtCalibrationV7 item(Handle(), id_, CMmrfEtCalibrationV7::kRatLte);
    ASSERT_EQ(item.RunCalibration(false), 0u) << item.ErrorStatus().GetDetail();
    // The table is filled by this call and kept in the item, so it has to come after the run and
    // before the lookups, on the same object.
    ASSERT_TRUE(item.GetETAllData());
    // Eight values per LUT for the one block: 5 throughout LUT 0 and 7 throughout LUT 1.
    for (uint32_t k = 0; k < 8; ++k) {
        for (uint32_t u = 0; u < 2; ++u) {
            uint8_t value = 0;
            ASSERT_TRUE(item.GetEtAllDataValue(kFirstRoute, 1, k, u, &value)) << k << " " << u;
            EXPECT_EQ(value, 5 + 2 * u);  // GC* of the route's truth
        }
    }
    // A marker value: a refused lookup must return false and also leave the caller's variable
    // alone. It is checked once after the lookups by key and again after those by route.
    uint8_t untouched = 0xA5;
    EXPECT_FALSE(item.GetEtAllDataValue(kFirstRoute, 0, 0, 0, &untouched));
    EXPECT_FALSE(item.GetEtAllDataValue(99, 1, 0, 0, &untouched));
    EXPECT_EQ(untouched, 0xA5);
    // By front-end bandwidth (20 MHz is class 0) and sub-band, as the lab items look it up.
    uint8_t byRoute = 0;
    // Class 0, sub-band 3, LUT 1. Here the caller gives a class, not the key 1 used above, so the
    // lookup has to do the band 79 shift itself.
    ASSERT_TRUE(item.GetETDataByRoute(kFirstRoute, 0, 3, 1, &byRoute));
    EXPECT_EQ(byRoute, 5 + 2);
    EXPECT_FALSE(item.GetETDataByRoute(kFirstRoute, 1, 0, 0, &untouched));  // no 60 MHz class
    EXPECT_FALSE(item.GetETDataByRoute(kFirstRoute, 0, 8, 0, &untouched));  // one block only
    EXPECT_FALSE(item.GetETDataByRoute(kFirstRoute, 3, 0, 0, &untouched));
    EXPECT_EQ(untouched, 0xA5);
}

TEST_F(MmrfEtV7RunTest, AFailureOfAnyOneCallEndsTheRunWithAFailure) {
    // Five single-block bandwidths fit in one start pair and one result batch, which keeps the
    // number of calls to be failed in turn small.
    UseBandwidths(5);
    // The log serves diagnosis only: its failure is logged and the calibration goes on.
    ExpectEachCallFailsTheRun([&] { return Run(); }, [&] { return code_; }, 4,
                              [&] { UseBandwidths(5); }, {"QUOR_MMRf_GetEtCalibrationLog_V7_r"});
}

TEST_F(MmrfEtV7RunTest, AFailedLogFetchLeavesTheRunPassing) {
    UseBandwidths(2);
    quorsim::FailureSpec spec;
    spec.function = "QUOR_MMRf_GetEtCalibrationLog_V7_r";
    spec.handle = Id();
    // Fails the log of the first bandwidth. The done flag of the second one then shows that the
    // results of the whole request were still fetched and written.
    spec.nthCall = 1;
    quorsim::failures::Inject(spec);
    EXPECT_EQ(Run(), 0u) << detail_;
    quorsim::failures::Clear();
    EXPECT_EQ(Key("LTE BAND3 BW1 ET", "EtCalDoneFlag"), "1");
}

TEST_F(MmrfEtV7RunTest, ThePhonesLogAndTheFailedStartsErrorEntriesReachTheHandlesLog) {
    UseBandwidths(2);
    // The start fails, yet the logs of both bandwidths are expected as well as the error entries,
    // so a failed start must not skip the log fetch.
    FailTheCalibrationWith70Errors();
    testing_support::CapturedLog log;
    EXPECT_EQ(Run(), 1u);
    const auto lines = log.TextsOf(id_);
    // Counts lines that contain the text, since the lines carry more than the part checked here.
    const auto count = [&](const std::string& part) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        });
    };
    // err_num 70: the 60 entries the confirm has room for.
    EXPECT_EQ(count("ET calibration log:"), 60);
    // Each LUT has no detrough value in the INI and one block needs 8. The line is informative;
    // the 9 dB default is used and the section is not refused.
    EXPECT_EQ(count("Ini has no value, set detrough to 9 db @ [LTE BAND3 BW1 ET] count: 0, "
                    "expectedNum: 8"),
              2);  // one per LUT
    // The log of each bandwidth: the PA gain found 0.25 dB above the INI's 20 dB at 20 dBm.
    EXPECT_EQ(count("------ LTE ET calibration result of Band: 3, Comp Route: 12, BW(KHz): 40000"),
              1);
    EXPECT_EQ(count("    20.00000,     40000,       20.25000,          25,"), 1);
    // The VPA LUT of LUT 0: 3.3 V in tenths, 33 (e + 1) / 16.
    std::string vpa = "VPA LUT: ";
    // Whole-number division cuts each step: 33 x 1 / 16 = 2, 33 x 2 / 16 = 4, and so on to 30 for
    // the fifteenth and 33 for the last.
    for (int e = 0; e < 16; ++e) {
        vpa += std::to_string(33 * (e + 1) / 16) + (e < 15 ? "," : "");
    }
    EXPECT_EQ(count(vpa), 4);  // two PA entries, two bandwidths
}

// The delay and DPD LUT tables of the phone's log: one delay group of one row (seven lines,
// one per column) and one DPD LUT item per bandwidth, as the phone's record holds them.
TEST_F(MmrfEtV7RunTest, ThePhonesDelayAndDpdLutTablesReachTheHandlesLog) {
    // The PA's path delay: -3 plus 2 per RB case (cases 0 to 2; the later columns repeat 2).
    etdpd::PhoneTruth pa;
    // Sets a new PA model so that the delay column has known numbers. The gain fields of the
    // fixture's model are left out, as this test looks at the log tables alone.
    etdpd::RouteTruth route;
    route.rat = etdpd::EtRat::kLte;
    route.band = kBand;
    route.compRoute = kFirstRoute;
    route.delayBase = -3;
    route.delayPerCase = 2;
    pa.routes.push_back(route);
    etdpd::SetTruth(Id(), pa);
    UseBandwidths(2);
    testing_support::CapturedLog log;
    ASSERT_EQ(Run(), 0u) << detail_;
    const auto lines = log.TextsOf(id_);
    // The first of these headers belongs to the first bandwidth. Everything after it is compared
    // with the numbers of route 12 at 20 MHz.
    const auto from = std::find(lines.begin(), lines.end(),
                                std::string("------ ET Delay calibration result ------"));
    // Must stop the test here: the range built below starts one line after this position, which is
    // not valid from the end of the list.
    ASSERT_NE(from, lines.end());
    std::vector<std::string> expected{
        "Target Power, Frequency, Channel BW,     MSE,   ACLR, Delay_delta"};
    // -3 + 2c for cases 0 to 2, which is -3, -1 and 1; the four later columns repeat the 1.
    const int delta[7] = {-3, -1, 1, 1, 1, 1, 1};
    char line[128];
    // One expected line per column. The widths and decimals in the format must match the item's
    // own to the character, as whole lines are compared. The remainders of 10000 and 100 keep the
    // phone's made-up values in the range its record uses.
    for (uint32_t c = 0; c < 7; ++c) {
        // Target power 20 dBm, the first bandwidth's 20 MHz boundary, its channel bandwidth.
        std::snprintf(line, sizeof line, "%12.5f, %9u, %10.3f, %7u, %6u, %11d", 20.0, 20000u, 20.0,
                      etdpd::EtV7Hash({kBand, kFirstRoute, 8u, c}) % 10000,
                      etdpd::EtV7Hash({kBand, kFirstRoute, 7u, c}) % 100, delta[c]);
        expected.push_back(line);
    }
    expected.insert(expected.end(), {"", "", "------ ET DPD LUT calibration result ------",
                                     "Target Power: 20.000000", "Frequency: 20000"});
    expected.push_back(
        "MSE: " +
        std::to_string(etdpd::EtV7Hash({kBand, kFirstRoute, 20000, 0, 0, 0, 0, 0}) % 10000));
    std::string am = "DPD AM: ";
    std::string pm = "DPD PM: ";
    // One hash feeds both lists: its lowest byte unsigned for AM, the next byte signed for PM. A
    // hash ending in 0xFF05 would give AM 5 and PM -1. The casts matter, since to_string then
    // prints small numbers and keeps the sign.
    for (uint32_t n = 0; n < 48; ++n) {
        const uint32_t h = etdpd::EtV7Hash({kBand, kFirstRoute, 0u, 9u, n});
        am += std::to_string(static_cast<uint8_t>(h)) + (n < 47 ? "," : "");
        pm += std::to_string(static_cast<int8_t>(h >> 8)) + (n < 47 ? "," : "");
    }
    expected.insert(expected.end(), {am, pm, "", ""});
    // Room for the header line and the whole expected block, so that the range in the next
    // statement stays inside the list.
    ASSERT_GE(static_cast<size_t>(lines.end() - from), expected.size() + 1);
    // Compares the lines as one unbroken block, so an extra, lost or reordered line fails too, the
    // empty ones included.
    EXPECT_EQ(std::vector<std::string>(from + 1, from + 1 + expected.size()), expected);
}

TEST_F(MmrfEtV7RunTest, AFailedLogFetchEndsTheLogOfItsRequestAfterTheTablesBeforeIt) {
    UseBandwidths(3);
    quorsim::FailureSpec spec;
    spec.function = "QUOR_MMRf_GetEtCalibrationLog_V7_r";
    spec.handle = Id();
    // The second of three fetches fails, so there is one bandwidth before it whose tables must
    // stay and one after it that must not be asked.
    spec.nthCall = 2;
    spec.result = 5;
    spec.errorText = "log lost";
    quorsim::failures::Inject(spec);
    quorsim::journal::Clear();
    testing_support::CapturedLog log;
    EXPECT_EQ(Run(), 0u) << detail_;
    quorsim::failures::Clear();
    // The third bandwidth's log is not asked; the first one's tables stay in the log.
    EXPECT_EQ(Sent("QUOR_MMRf_GetEtCalibrationLog_V7_r"), 2u);
    const auto lines = log.TextsOf(id_);
    // Compares whole lines here and not parts of them, so the expected texts have to be complete,
    // down to the line break at the end of the first one.
    const auto count = [&](const std::string& text) {
        return std::count(lines.begin(), lines.end(), text);
    };
    EXPECT_EQ(count("------ LTE ET calibration result of Band: 3, Comp Route: 12, BW(KHz): " +
                    std::to_string(kBoundaries[0]) + " ------\n"),
              1);
    EXPECT_EQ(count("Get ET calibration log by QUOR_MMRf_GetEtCalibrationLog_V7_r failed (5) log "
                    "lost"),
              1);
    // The third bandwidth has index 2. Its opening line must be absent, which shows that the loop
    // ended before it and did not just lose the answer.
    EXPECT_EQ(count("index = 2, total_blk_num = 1"), 0);
}

// Here the command itself gets through and the answer carries the failure, while the tests above
// fail the call. The effect is the same: one message with the sent and returned values, no table,
// no fetch for the second bandwidth and a run that passes.
TEST_F(MmrfEtV7RunTest, ALogThePhoneAnswersWithAFailureEndsItsRequestsLog) {
    UseBandwidths(2);
    etdpd::EtV7Knobs knobs;
    knobs.logFails = true;
    etdpd::SetEtV7Knobs(Id(), knobs);
    quorsim::journal::Clear();
    testing_support::CapturedLog log;
    EXPECT_EQ(Run(), 0u) << detail_;
    EXPECT_EQ(Sent("QUOR_MMRf_GetEtCalibrationLog_V7_r"), 1u);
    const auto lines = log.TextsOf(id_);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         std::string("Get ET calibration log failed. status = FAIL, rat_idx=16, "
                                     "return rat_idx=16, total_blk_num=1, return total_blk_num=1")),
              1);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("ET calibration result of Band") != std::string::npos;
                            }),
              0);
    EXPECT_EQ(Key("LTE BAND3 BW1 ET", "EtCalDoneFlag"), "1");
}

TEST_F(MmrfEtV7RunTest, WithoutTheLogFunctionNoLogIsAsked) {
    UseBandwidths(2);
    // 0x39 is the default 0x3D without bit 2, the log. The other functions stay on, so the missing
    // log fetches are the one intended difference.
    Phone().lte.capability.calibrationItems[48] = 0x39;
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << detail_;
    EXPECT_EQ(Sent("QUOR_MMRf_GetEtCalibrationLog_V7_r"), 0u);
    EXPECT_EQ(Key("LTE BAND3 BW1 ET", "EtCalDoneFlag"), "1");
}

// Checks the decision in two ways: first through IsCalTheBW on a parsed item, then through the
// sections a whole run writes.
TEST_F(MmrfEtV7RunTest, TheRouteMapAndTheBandListDecideWhichBandwidthIsCalibrated) {
    // Routes 12 and 13 of band 3, four bandwidths each. BW1's key is empty: no bandwidth 1 of
    // any route is calibrated; BW3 has no key at all.
    UseBandwidths(8);
    UseCfg(
        "[LTE Common]\nLTE_BAND = 1,3\n[LTE ET Route]\nBW0_ETK_ROUTE = 13\nBW1_ETK_ROUTE =\n"
        "BW2_ETK_ROUTE = 12,13\n");
    struct Case {
        uint16_t band, route;
        uint32_t bw;
        bool byRoute, calibrated;
    };
    // With the route map a bandwidth needs its band in LTE_BAND and its route in the key of its
    // slot; band 1 with route 13 passes although the phone lists that route for band 3 only, and
    // band 7 fails for its band. Without the map the band alone decides, so even the unknown route
    // 99 passes.
    const Case cases[] = {{3, 12, 0, true, false}, {3, 13, 0, true, true},  {3, 12, 1, true, false},
                          {3, 13, 1, true, false}, {3, 12, 2, true, true},  {3, 13, 3, true, false},
                          {1, 13, 0, true, true},  {7, 13, 0, true, false}, {3, 99, 3, false, true},
                          {1, 12, 1, false, true}, {7, 12, 0, false, false}};
    for (const bool byRoute : {true, false}) {
        // Valid, log, TR value, V2 for detrough; with or without the route map.
        Phone().lte.capability.calibrationItems[48] = byRoute ? 0x3D : 0x35;
        CMmrfEtCalibrationV7 item(Handle(), id_, CMmrfEtCalibrationV7::kRatLte);
        // Reads the function word and the band and route lists that IsCalTheBW works from, so it
        // must come first. A new item is made per pass because the word has changed.
        item.ParseCalibrationConfig();
        for (const Case& c : cases) {
            if (c.byRoute != byRoute) {
                continue;
            }
            SCOPED_TRACE(testing::Message() << c.band << " " << c.route << " " << c.bw);
            EXPECT_EQ(item.IsCalTheBW(c.band, c.route, c.bw), c.calibrated);
        }
    }
    // A run writes route 13's bandwidth 0 and route 12's bandwidth 2, nothing else.
    Phone().lte.capability.calibrationItems[48] = 0x3D;
    ASSERT_EQ(Run(), 0u) << detail_;
    // Route 13 is still CA0 and its third slot still BW2. Routes and slots the map leaves out keep
    // their numbers, unlike a bandwidth whose calibration flag in the capability is 0, which takes
    // none.
    EXPECT_EQ(Key("LTE BAND3 CA0 BW0 ET", "Comp route"), "13");
    EXPECT_EQ(Key("LTE BAND3 BW2 ET", "Comp route"), "12");
    EXPECT_EQ(Key("LTE BAND3 CA0 BW2 ET", "Comp route"), "13");
    for (const char* skipped : {"LTE BAND3 BW0 ET", "LTE BAND3 BW1 ET", "LTE BAND3 CA0 BW1 ET",
                                "LTE BAND3 BW3 ET", "LTE BAND3 CA0 BW3 ET"}) {
        EXPECT_EQ(Key(skipped, "Comp route"), "<none>") << skipped;
    }
}

TEST_F(MmrfEtV7RunTest, EachFunctionThePhoneLacksIsLoggedOnce) {
    // In the order of the bits 2 to 6 of the word. The V7_3 flag, bit 7, has no line in this list.
    const char* const lines[] = {
        "Get ET cal log in calibrationItems in special_function_bitmap does not support",
        "Enable by route calibrationItems in special_function_bitmap does not support",
        "TR value calibrationItems in special_function_bitmap does not support",
        "V2 for detrough calibrationItems in special_function_bitmap does not support",
        "V2 capability calibrationItems in special_function_bitmap does not support"};
    struct Case {
        uint32_t bitmap;
        bool logged[5];
    };
    const Case cases[] = {
        {0xFC, {true, true, true, true, true}},  // every flag but the valid bit: none counts
        {0x3D, {false, false, false, false, true}},
        {0xC1, {true, true, true, true, false}},  // V2 capability and V7_3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitmap);
        // The captured lines are shared by the cases, so without this the counts of earlier cases
        // would add up.
        mmrf_testing::g_lines.clear();
        Phone().lte.capability.calibrationItems[48] = c.bitmap;
        CMmrfEtCalibrationV7 item(Handle(), id_, CMmrfEtCalibrationV7::kRatLte);
        item.ParseCalibrationConfig();
        for (int f = 0; f < 5; ++f) {
            // Checks both directions: one line for a function that is absent and none for one that
            // is there.
            EXPECT_EQ(mmrf_testing::LinesWith(lines[f]), c.logged[f] ? 1u : 0u) << lines[f];
        }
    }
}

TEST_F(MmrfEtV7RunTest, ConfigurationAndIniFaultsFailBeforeAnyStartWithTheirCodes) {
    struct Case {
        const char* what;
        const char* line;  // replaces the line of its key in the first section; "" none
        const char* cfg;   // "" keeps the fixture's
        int32_t code;
        const char* detail;
    };
    // Codes by place of the fault: 2002 for an INI key, 1000 for a cfg section, 1002 for a cfg key
    // and, after the loop, 2000 for an INI section. The byte cases sit just past the limit: 16 dB
    // x 16 is 256 in the gain compensation, and 256 is also the PA section number, one above what
    // a byte holds.
    const Case cases[] = {
        {"too few compensations", "Tx compensation pa gain = 1,2,3", "", 2002,
         "Keyword:Tx compensation pa gain"},
        {"a gain compensation past a byte", "LUT1_GainComp_dB = 1,1,1,1,16,2,2,2", "", 2002,
         "Keyword:LUT1_GainComp_dB"},
        {"an edge short", "Tr Value Edge0 = 7,8", "", 2002, "Keyword:Tr Value Edge0"},
        {"a fraction where a byte goes", "rg_la_zero_bw = 1,2,3,4,5,6,7,8.5", "", 2002,
         "Keyword:rg_la_zero_bw"},
        {"a group delay short", "LUT0_Groupdelay_case5 = 1,2", "", 2002,
         "Keyword:LUT0_Groupdelay_case5"},
        {"a byte setting past its field", "PA section number = 256", "", 2002,
         "Keyword:PA section number"},
        {"no route section", "", "[LTE Common]\nLTE_BAND = 3\n", 1000, "LTE ET Route"},
        {"a band past a byte", "", "[LTE Common]\nLTE_BAND = 3,300\n", 1002, "Keyword:LTE_BAND"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        UseBandwidths(2);
        if (*c.line != '\0') {
            std::string ini = EtSection("LTE BAND3 BW0 ET") + EtSection("LTE BAND3 BW1 ET");
            const std::string line = c.line;
            const std::string key = line.substr(0, line.find(" = "));
            // The line break in front ties the search to the start of a line. Without it "Tx
            // compensation pa gain" would also be found inside the LUT0 and LUT1 keys. The first
            // match lies in the BW0 section, so BW1 stays as it was.
            const size_t at = ini.find("\n" + key + " = ");
            ASSERT_NE(at, std::string::npos) << key;
            // Swaps the text between the two line breaks and keeps both, so the lines around the
            // changed one are not joined to it.
            ini.replace(at + 1, ini.find('\n', at + 1) - at - 1, line);
            UseIni(ini);
        }
        if (*c.cfg != '\0') {
            UseCfg(c.cfg);
        }
        quorsim::journal::Clear();
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, c.code) << detail_;
        EXPECT_NE(detail_.find(c.detail), std::string::npos) << detail_;
        // The faults are found while the requests are being built, so the phone must not have
        // received a start, not even for the bandwidth that is in order.
        EXPECT_EQ(Sent("QUOR_MMRf_StartEtCalibration_V7_2_r"), 0u);
    }
    // A bandwidth without its section.
    TearDown();
    SetUp();
    UseBandwidths(2);
    UseIni(EtSection("LTE BAND3 BW0 ET"));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 2000);
    EXPECT_NE(detail_.find("LTE BAND3 BW1 ET"), std::string::npos) << detail_;
}

TEST_F(MmrfEtV7RunTest, TheLabOperationsPatchTheBuiltRequestsBeforeTheyAreSent) {
    UseBandwidths(2);
    CMmrfEtCalibrationV7 item(Handle(), id_, CMmrfEtCalibrationV7::kRatLte);
    item.ParseCalibrationConfig();
    // The order of calls matters: the configuration is parsed, the requests are built, the patches
    // change them in place and StartEtCalibration sends them. A patch before this line would have
    // no built request to work on.
    ASSERT_TRUE(item.InitStartCommandParameter());
    char section[CMmrfEtCalibrationV7::kSectionNameSize] = "untouched";
    EXPECT_FALSE(item.GetETSectionNameByRoute(kFirstRoute, 2, section));  // no 100 MHz bandwidth
    EXPECT_STREQ(section, "untouched");
    ASSERT_TRUE(item.GetETSectionNameByRoute(kFirstRoute, 0, section));
    EXPECT_STREQ(section, "LTE BAND3 BW0 ET");
    const uint8_t gc[8] = {3, 4, 5, 6, 7, 8, 9, 10};
    // The eight values go to the entry as they are, without the factor 16 that the INI's dB values
    // get, and each is set for both LUTs. So the first value 3 must appear as 3 in bytes 64 and
    // 65.
    EXPECT_TRUE(item.SetGC(kFirstRoute, 0, gc));
    EXPECT_TRUE(item.SetGC(99, 0, gc));  // no such route: nothing to change
    // In order: the two values for bytes 26 and 27 (vpa_max), the two for bytes 28 and 29, and
    // vab_min. They are volts here and tenths in the block, so 3.6 becomes 36.
    const double volts[5] = {3.6, 3.7, 1.5, 1.6, 2.05};
    EXPECT_TRUE(item.SetEtVoltage(kFirstRoute, 1, volts));
    ASSERT_TRUE(item.StartEtCalibration());
    // The phone holds what the patches made of the INI's values.
    const auto first = etdpd::HeldEtV7(Id(), etdpd::EtRat::kLte, kBand, kFirstRoute, 20000);
    ASSERT_TRUE(first.has_value());
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(first->entries[0][64 + 2 * k], gc[k]) << k;  // V7_2 gain compensation [k][0]
        EXPECT_EQ(first->entries[0][65 + 2 * k], gc[k]) << k;
    }
    EXPECT_EQ(first->block[26], 33);  // the other bandwidth's supply stays the INI's
    const auto second = etdpd::HeldEtV7(Id(), etdpd::EtRat::kLte, kBand, kFirstRoute, 40000);
    // Index 1 reached the 40 MHz bandwidth. Its supply bytes are the patched ones while its gain
    // compensation is still the INI's, the reverse of the first bandwidth, so neither patch
    // spilled over to the other.
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->block[26], 36);
    EXPECT_EQ(second->block[27], 37);
    EXPECT_EQ(second->block[28], 15);
    EXPECT_EQ(second->block[29], 16);
    EXPECT_EQ(second->block[33], 20);       // 2.05 V cut to tenths
    EXPECT_EQ(second->entries[0][64], 16);  // the INI's 1 dB x 16
}

}  // namespace
}  // namespace QUORCalibrationLibrary
