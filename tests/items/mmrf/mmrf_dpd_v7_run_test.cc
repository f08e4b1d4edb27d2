// The seventh-generation DPD item run on the bench's DPD phone: the bandwidths it keeps of the
// phone's capability under the configured bands and route map, what the phone holds of the
// INI values, the start entries, the results filed per bandwidth against the phone's truth,
// the batching, the phone's refusals, the lab operations and the failure of every call.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../foundation/ports/captured_log.h"
#include "../lte/lte_item_test_support.h"
#include "items/mmrf/mmrf_dpd_v7_class.h"
#include "platform/sibling_calls.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/dpd_v7.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using lte_testing::LteItemTest;

// A list of `count` numbers: `first`, `first + step`, ...
std::string Series(int count, double first, double step) {
    std::ostringstream text;
    for (int i = 0; i < count; ++i) {
        text << (i > 0 ? "," : "") << first + step * i;
    }
    return text.str();
}

// A bandwidth's DPD section of `blocks` blocks: PA gains "20,18.5,15,12,8,2", prf
// "1.5,-0.9,0,0,0,0", supplies `supply`, compensations b + 0.5 i, TR values 10 b + i and edges.
std::string DpdSection(const std::string& name, int blocks,
                       const char* supply = "3.4V,3.4V,3.0V,2.5V,1.0V,0.9V") {
    std::string comp;
    std::string tr;
    std::string edge0;
    std::string edge1;
    for (int b = 0; b < blocks; ++b) {
        const char* sep = b > 0 ? "," : "";
        comp += sep + Series(16, b, 0.5);
        tr += sep + Series(8, 10 * b, 1);
        edge0 += sep + Series(3, 100 + 10 * b, 1);
        edge1 += sep + Series(3, -100 - 10 * b, -1);
    }
    return "[" + name + "]\nPA section number = 2\nDPD mode threshold = 7\n" +
           "Pa control dc2dc level = " + supply + "\nPa control prf = 1.5,-0.9,0,0,0,0\n" +
           "Pa control pa gain = 20,18.5,15,12,8,2\n" +
           "Tx compensation pa gain pa 0 temperature = 0.5,0,0,0,0,0,0,-0.5\n" +
           "Tx compensation pa gain = " + comp + "\nTr Value = " + tr +
           "\nTr Value Edge0 = " + edge0 + "\nTr Value Edge1 = " + edge1 + "\n";
}

// The section with the line of `key` replaced by `line`.
std::string WithLine(std::string section, const std::string& key, const std::string& line) {
    const size_t at = section.find("\n" + key + " = ");
    const size_t end = section.find('\n', at + 1);
    return section.replace(at + 1, end - at - 1, line);
}

std::string TpcSection(const std::string& name, const char* frequencies) {
    return "[" + name + "]\nTx compensation pa gain frequency(1KHz) = " + frequencies + "\n";
}

constexpr const char* kPaGains = "20,18.5,15,12,8,2";

// The comma list's numbers.
std::vector<double> Numbers(const std::string& text) {
    std::vector<double> values;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        values.push_back(std::atof(item.c_str()));
    }
    return values;
}

class MmrfDpdV7RunTest : public LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        // The phone's capability record as the bench's profile sends it.
        const quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        std::memcpy(&Phone().lte.capability, profile.lte.data(), sizeof Phone().lte.capability);
        // Band 1 route 7: four bandwidths, the second not valid; band 1 route 9; band 3
        // route 2 with three blocks.
        truth_.routes = {
            {etdpd::EtRat::kLte,
             1,
             7,
             {{1, 20000, true}, {1, 40000, false}, {2, 60000, true}, {1, 100000, true}},
             {0.25, -0.5}},
            {etdpd::EtRat::kLte, 1, 9, {{1, 20000, true}}, {1.0}},
            {etdpd::EtRat::kLte, 3, 2, {{3, 20000, true}}, {0.5, -0.25, 0.75}},
        };
        etdpd::SetDpdV7Truth(Id(), truth_);
        UseCfg(
            "[LTE Common]\nLTE_BAND = 1,3\n[LTE DPD]\nStart Cal Timeout = 45\n"
            "Performance check switch = 3\n"
            "[LTE DPD Route]\nBW0_DPDK_ROUTE = 7,9,2\nBW1_DPDK_ROUTE = 7\n"
            "[LTE TPC table]\nBAND1_BW0_TPC_WANTED_P_OFFSET = -0.5\n"
            "BAND1_Route_CA0_BW0_TPC_WANTED_P_OFFSET = -0.52\n");
        UseIni(DpdSection("LTE BAND1 BW0 DPD", 1) + DpdSection("LTE BAND1 BW1 DPD", 2) +
               DpdSection("LTE BAND1 CA0 BW0 DPD", 1) + DpdSection("LTE BAND3 BW0 DPD", 3) +
               TpcSection("LTE BAND1 BW0 TPC", "1920000,1950000,1980000,0,1920000") +
               TpcSection("LTE BAND1 BW1 TPC", "1930000") +
               TpcSection("LTE BAND1 CA0 BW0 TPC", "1925000,1940000,1979000") +
               TpcSection("LTE BAND3 BW0 TPC", "1710000,1747000,1785000"));
    }
    uint32_t Run() {
        CMmrfDpdV7Class item(Handle(), id_, CMmrfDpdV7Class::kRatLte);
        const uint32_t result = item.RunCalibration(false);
        code_ = item.ErrorStatus().GetCode();
        detail_ = item.ErrorStatus().GetDetail();
        bwInfos_ = item.BwInfos();
        return result;
    }
    std::string Key(const std::string& section, const char* key) {
        return CalibrationData().ReadString(section.c_str(), key, "<none>");
    }
    std::vector<std::pair<char, unsigned>> Exchanges() { return etdpd::DpdV7Exchanges(Id()); }

    // Eleven routes of band 1, ten with four single-block bandwidths and one with one, each
    // with its sections; the phone takes TR values and calibrates without a route map.
    void UseFortyOneBandwidths() {
        truth_.routes.clear();
        std::string ini;
        for (uint16_t r = 0; r < 11; ++r) {
            etdpd::DpdV7Route route{etdpd::EtRat::kLte, 1, uint16_t(100 + r), {}, {0.5}};
            const int count = r < 10 ? 4 : 1;
            for (int k = 0; k < count; ++k) {
                route.bandwidths.push_back({1, uint32_t(20000 + 20000 * k), true});
                const std::string head =
                    r == 0 ? "LTE BAND1" : "LTE BAND1 CA" + std::to_string(r - 1);
                ini += DpdSection(head + " BW" + std::to_string(k) + " DPD", 1) +
                       TpcSection(head + " BW" + std::to_string(k) + " TPC", "1950000");
            }
            truth_.routes.push_back(route);
        }
        etdpd::SetDpdV7Truth(Id(), truth_);
        Phone().lte.capability.calibrationItems[49] = 0x9;
        UseIni(ini);
    }

    // What a good run of the fixture's set-up must have filed: for each bandwidth, the PA
    // gains as the INI's plus the truth's gain of the first block, the INI's other values as
    // given, norms and LUT gains from the phone's hash; `toleranceDb` for a noisy phone.
    void ExpectTheResultsOfTheTruth(double toleranceDb) {
        struct Bandwidth {
            const char* section;
            uint16_t band;
            uint16_t route;
            uint32_t boundary;
            int blocks;
            double gainDb;
        };
        const Bandwidth bandwidths[] = {{"LTE BAND1 BW0 DPD", 1, 7, 20000, 1, 0.25},
                                        {"LTE BAND1 BW1 DPD", 1, 7, 60000, 2, 0.25},
                                        {"LTE BAND1 CA0 BW0 DPD", 1, 9, 20000, 1, 1.0},
                                        {"LTE BAND3 BW0 DPD", 3, 2, 20000, 3, 0.5}};
        for (const Bandwidth& bw : bandwidths) {
            SCOPED_TRACE(bw.section);
            EXPECT_EQ(Key(bw.section, "Comp route"), std::to_string(bw.route));
            EXPECT_EQ(Key(bw.section, "Cal done"), "1");
            EXPECT_EQ(Key(bw.section, "PA section number"), "2");
            EXPECT_EQ(Key(bw.section, "DPD mode threshold"), "7");
            EXPECT_EQ(Key(bw.section, "Pa control dc2dc level"), "3.4V,3.4V,3.0V,2.5V,1.0V,0.9V");
            // 1.5 and -0.9 dB held as 48 and -28 (cut toward zero) come back as 1.5 and -0.875.
            EXPECT_EQ(Key(bw.section, "Pa control prf"),
                      "1.50000,-0.87500,0.00000,0.00000,0.00000,0.00000");
            const std::string gains = Key(bw.section, "Pa control pa gain");
            const std::vector<double> written = Numbers(gains);
            const std::vector<double> initial = Numbers(kPaGains);
            ASSERT_EQ(written.size(), initial.size()) << gains;
            for (size_t n = 0; n < initial.size(); ++n) {
                const double want = initial[n] + std::round(32.0 * bw.gainDb) / 32.0;
                EXPECT_NEAR(written[n], want, toleranceDb + 1e-9) << n;
                char fifth[32];
                std::snprintf(fifth, sizeof fifth, "%.5f", written[n]);
                EXPECT_NE(gains.find(fifth), std::string::npos) << "five decimals: " << gains;
            }
            std::string comp;
            for (int b = 0; b < bw.blocks; ++b) {
                for (int i = 0; i < 16; ++i) {
                    char value[32];
                    std::snprintf(value, sizeof value, "%s%.5f", comp.empty() ? "" : ",",
                                  b + 0.5 * i);
                    comp += value;
                }
            }
            EXPECT_EQ(Key(bw.section, "Tx compensation pa gain"), comp);
            EXPECT_EQ(Key(bw.section, "Tx compensation pa gain pa 0 temperature"),
                      "0.50000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,-0.50000");
            // The Ext form carried the TR values and edges, which come back per block.
            std::string tr;
            std::string edge1;
            for (int b = 0; b < bw.blocks; ++b) {
                tr += (b > 0 ? "," : "") + Series(8, 10 * b, 1);
                edge1 += (b > 0 ? "," : "") + Series(3, -100 - 10 * b, -1);
            }
            EXPECT_EQ(Key(bw.section, "Tr Value"), tr);
            EXPECT_EQ(Key(bw.section, "Tr Value Edge1"), edge1);
            // Norms and LUT gains: the phone's hash of the bandwidth, block, j, n (d, c).
            const std::string norm = Key(bw.section, "DPD Norm Num3");
            const std::vector<double> norms = Numbers(norm);
            ASSERT_EQ(norms.size(), 8u * bw.blocks) << norm;
            for (int b = 0; b < bw.blocks; ++b) {
                for (uint32_t j = 0; j < 8; ++j) {
                    const uint32_t want =
                        etdpd::DpdV7Hash({bw.band, bw.route, bw.boundary, uint32_t(b), j, 3}) &
                        0x3FF;
                    EXPECT_EQ(static_cast<uint32_t>(norms[8 * b + j]), want) << b << " " << j;
                }
            }
            const std::string lut = Key(bw.section, "DPD LUT Gain Num5 Depth2 1");
            const uint32_t lastBlock = static_cast<uint32_t>(bw.blocks - 1);
            const std::string lastLut = std::to_string(
                etdpd::DpdV7Hash({bw.band, bw.route, bw.boundary, lastBlock, 7, 5, 2, 1}));
            ASSERT_GE(lut.size(), lastLut.size());
            EXPECT_EQ(lut.substr(lut.size() - lastLut.size()), lastLut) << lut;
            EXPECT_EQ(Numbers(Key(bw.section, "DPD Norm Edge1 Num5")).size(), 3u * bw.blocks);
            EXPECT_EQ(Numbers(Key(bw.section, "DPD LUT Gain Edge0 Num0 Depth0 0")).size(),
                      3u * bw.blocks);
        }
        // The bandwidth the route map leaves out has no section.
        EXPECT_EQ(Key("LTE BAND1 BW2 DPD", "Comp route"), "<none>");
    }

    etdpd::DpdV7Truth truth_;
    int32_t code_ = 0;
    std::string detail_;
    std::vector<DpdV7BwInfo> bwInfos_;
};

TEST_F(MmrfDpdV7RunTest, ThePhoneSendsItsDpdWordsInItsCapabilityRecords) {
    // The LTE record (336 bytes): generation 0x11 at byte 256, special functions at 264; the NR
    // record (136 bytes): 0x5 at 40, the special functions at 56.
    const auto word = [](const uint8_t* record, size_t at) {
        uint32_t value = 0;
        std::memcpy(&value, record + at, sizeof value);
        return value;
    };
    using Query = QUOR_RESULT (*)(int, unsigned int, const QUOR_CAPABILITY_REQ_T*, unsigned int,
                                  void*, unsigned int);
    struct Record {
        const char* name;
        Query query;
        QUOR_CAPABILITY_REQ_T request;
        unsigned int size;
        size_t generationAt;
        uint32_t generation;
        size_t functionsAt;
    };
    const Record records[] = {
        {"LTE", &platform::QUOR_ERf_GetRfCapability_r, {56, 268}, 336, 256, 0x11, 264},
        {"NR", &platform::QUOR_NRf_GetRfCapability_r, {4, 124}, 136, 40, 0x5, 56}};
    uint8_t nr[136] = {};
    for (const Record& r : records) {
        SCOPED_TRACE(r.name);
        uint8_t record[336] = {};
        ASSERT_EQ(r.query(Id(), 5000, &r.request, sizeof r.request, record, r.size), 0);
        EXPECT_EQ(word(record, r.generationAt), r.generation);
        EXPECT_EQ(word(record, r.functionsAt), 0xDu);
        if (r.size == sizeof nr) {
            std::memcpy(nr, record, sizeof nr);
        }
    }

    // The item reads them: 0x11 and 0x5 name the Ext start form.
    CMmrfDpdV7Class lteItem(Handle(), id_, CMmrfDpdV7Class::kRatLte);
    EXPECT_TRUE(lteItem.UsesExtCommands());
    EXPECT_FALSE(lteItem.UsesCapabilityV7_2());
    std::memcpy(&Phone().nr.capability, nr, sizeof Phone().nr.capability);
    CMmrfDpdV7Class nrItem(Handle(), id_, CMmrfDpdV7Class::kRatNr);
    EXPECT_TRUE(nrItem.UsesExtCommands());
    // 0x11 is no NR generation word of the Ext form.
    Phone().nr.capability.calibrationItems[7] = 0x11;
    EXPECT_FALSE(CMmrfDpdV7Class(Handle(), id_, CMmrfDpdV7Class::kRatNr).UsesExtCommands());
}

TEST_F(MmrfDpdV7RunTest, TheRouteMapsBandwidthsAreCalibratedAndFiledAgainstTheTruth) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;

    // The kept bandwidths, in capability order: route 7's first and third (its second takes no
    // index), route 9 as band 1's second route, band 3's route 2.
    struct Want {
        uint16_t band, route, blocks;
        uint32_t boundary, routeIdx, bwIdx;
    };
    const Want wants[] = {{1, 7, 1, 20000, 0, 0},
                          {1, 7, 2, 60000, 0, 1},
                          {1, 9, 1, 20000, 1, 0},
                          {3, 2, 3, 20000, 0, 0}};
    ASSERT_EQ(bwInfos_.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bwInfos_[i].band, wants[i].band);
        EXPECT_EQ(bwInfos_[i].compRoute, wants[i].route);
        EXPECT_EQ(bwInfos_[i].blkNum, wants[i].blocks);
        EXPECT_EQ(bwInfos_[i].bwBoundaryKhz, wants[i].boundary);
        EXPECT_EQ(bwInfos_[i].routeIdxInBand, wants[i].routeIdx);
        EXPECT_EQ(bwInfos_[i].bwIdxInRoute, wants[i].bwIdx);
    }
    // Route 7's fourth bandwidth is its index 2, for which the CFG has no route list.
    EXPECT_EQ(mmrf_testing::LinesWith("Can't find BW2_ETK_ROUTE in DPD enabled map"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("Can't find BW2_DPDK_ROUTE in [LTE DPD Route] in cfg."), 1u);

    // The phone holds the INI values converted, TR values included (the Ext partial form).
    const auto held = etdpd::HeldDpdV7(Id(), etdpd::EtRat::kLte, 1, 7, 60000);
    ASSERT_TRUE(held.has_value());
    EXPECT_TRUE(held->withTrValues);
    ASSERT_EQ(held->blocks.size(), 2u);
    const int levels[] = {34, 34, 30, 25, 10, 9};
    const int prf[] = {48, -28, 0, 0, 0, 0};
    const int gains[] = {640, 592, 480, 384, 256, 64};
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(+held->blocks[0].head.levels[n].dc2dcLevel, levels[n]) << n;
        EXPECT_EQ(+held->blocks[0].head.levels[n].prf, prf[n]) << n;
        EXPECT_EQ(+held->blocks[0].head.levels[n].paGain, gains[n]) << n;
        // The first block's PA levels are every block's.
        EXPECT_EQ(+held->blocks[1].head.levels[n].dc2dcLevel, levels[n]) << n;
    }
    EXPECT_EQ(+held->blocks[1].head.txCompPaGain[3], 80);  // block 1: 1 + 0.5 x 3 dB
    EXPECT_EQ(+held->blocks[1].trValue[7], 17);
    EXPECT_EQ(+held->blocks[1].trEdge[2][0], 112);
    EXPECT_EQ(+held->blocks[1].trEdge[0][1], -110);
    EXPECT_EQ(+held->entry.paSectionNumber, 2);
    EXPECT_EQ(+held->entry.dpdModeThreshold, 7);

    // The start entries: TPC offsets -0.5 dB (-16) and -0.52 dB (-16.64, rounded to -17), none
    // (0) for the others; the compensation frequency nearest to the middle of the counted ones;
    // the performance check word.
    struct Start {
        uint16_t band, route;
        uint32_t boundary;
        int offset;
        uint32_t frequency;
    };
    const Start starts[] = {{1, 7, 20000, -16, 1950000},
                            {1, 7, 60000, 0, 1930000},
                            {1, 9, 20000, -17, 1940000},
                            {3, 2, 20000, 0, 1747000}};
    for (const Start& s : starts) {
        SCOPED_TRACE(s.boundary);
        const auto started =
            etdpd::HeldDpdV7(Id(), etdpd::EtRat::kLte, s.band, s.route, s.boundary);
        ASSERT_TRUE(started.has_value() && started->started.has_value());
        EXPECT_EQ(+started->started->tpcWantedPowerOffset, s.offset);
        EXPECT_EQ(+started->started->dpdCalFrequencyKhz, s.frequency);
        EXPECT_EQ(+started->performanceCheck, 3);
    }
    const auto exchanges = Exchanges();
    ASSERT_EQ(exchanges.size(), 3u);
    EXPECT_EQ(exchanges[0], std::make_pair('P', 4u));
    EXPECT_EQ(exchanges[1], std::make_pair('S', 4u));
    EXPECT_EQ(exchanges[2], std::make_pair('R', 4u));
    // 45 s from the CFG; the capability's generation word 0x11 names the Ext start form.
    EXPECT_EQ(Sent("QUOR_MMRf_StartDpdPaAndDpdFacCal_V7_Ext_r"), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_StartDpdPaAndDpdFacCal_V7_r"), 0u);
    EXPECT_EQ(Sent("QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V7_Ext_r"), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_GetDpdRfCapability_V7_r"), 1u);
    // Each command with its time-out: 45 s from the CFG for the start.
    const std::vector<std::pair<std::string, std::string>> wantFields = {
        {"QUOR_MMRf_GetDpdRfCapability_V7_r", "timeout=5000 rat=16"},
        {"QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V7_Ext_r", "timeout=30000 rat=16 bws=4"},
        {"QUOR_MMRf_StartDpdPaAndDpdFacCal_V7_Ext_r", "timeout=45000 check=3 rat=16 last=1 bws=4"},
        {"QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V7_r", "timeout=60000 rat=16 bws=4"}};
    // The phone's DPD commands, in order (the run asks the instrument's test mode as well).
    std::vector<quorsim::JournalEntry> entries;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function.rfind("QUOR_MMRf_", 0) == 0) {
            entries.push_back(entry);
        }
    }
    ASSERT_EQ(entries.size(), wantFields.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].function, wantFields[i].first);
        EXPECT_EQ(entries[i].fields.rfind(wantFields[i].second, 0), 0u) << entries[i].fields;
    }

    ExpectTheResultsOfTheTruth(0.0);
}

TEST_F(MmrfDpdV7RunTest, EachValidBandwidthIsAskedOfTheRouteMapBeforeItIsAdded) {
    testing_support::CapturedLog log;
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    std::vector<std::string> walk;
    for (const std::string& line : log.TextsOf(id_)) {
        if (line == "CMmrfDpdV7Class::IsCalTheBW()" ||
            line.rfind("CMmrfDpdV7Class:: Add BWInfo", 0) == 0 ||
            line.find("in DPD enabled map") != std::string::npos) {
            walk.push_back(line);
        }
    }
    // The valid bandwidths of bands 1 and 3 in capability order; route 7's second takes no
    // index and is not asked.
    const std::string ask = "CMmrfDpdV7Class::IsCalTheBW()";
    const std::string add = "CMmrfDpdV7Class:: Add BWInfo, band = ";
    EXPECT_EQ(walk, (std::vector<std::string>{
                        ask,
                        add + "1, comp_route = 7, blk_num = 1, bw_boundary_khz = 20000, "
                              "routeIdxInBand = 0, bwIdxInRoute = 0",
                        ask,
                        add + "1, comp_route = 7, blk_num = 2, bw_boundary_khz = 60000, "
                              "routeIdxInBand = 0, bwIdxInRoute = 1",
                        ask,
                        "Can't find BW2_ETK_ROUTE in DPD enabled map",
                        ask,
                        add + "1, comp_route = 9, blk_num = 1, bw_boundary_khz = 20000, "
                              "routeIdxInBand = 1, bwIdxInRoute = 0",
                        ask,
                        add + "3, comp_route = 2, blk_num = 3, bw_boundary_khz = 20000, "
                              "routeIdxInBand = 0, bwIdxInRoute = 0",
                    }));
}

TEST_F(MmrfDpdV7RunTest, ANoisyPhonesGainsStayWithinFiveSigmaOfTheTruth) {
    etdpd::DpdV7Knobs knobs;
    knobs.gainNoiseDb = 0.1;
    etdpd::SetDpdV7Knobs(Id(), knobs);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    ExpectTheResultsOfTheTruth(0.5);
}

TEST_F(MmrfDpdV7RunTest, WithoutTheRouteMapAndTrValuesThePlainFormsCarryEveryValidBandwidth) {
    // Bit 2 without bit 0 is no route map; bit 3 without it no TR values; generation 8 the
    // plain start.
    Phone().lte.capability.calibrationItems[49] = 0xC;
    Phone().lte.capability.calibrationItems[47] = 0x8;
    ASSERT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 2000);
    EXPECT_EQ(bwInfos_.size(), 5u);
    EXPECT_EQ(bwInfos_[2].bwBoundaryKhz, 100000u);
    EXPECT_EQ(bwInfos_[2].bwIdxInRoute, 2u);
    EXPECT_EQ(
        mmrf_testing::LinesWith("Enable by route in calibrationItems.lte_dpd_special_function_"
                                "bitmap does not support"),
        1u);
    // Each kept bandwidth is logged with its band, route, blocks, boundary and indexes.
    EXPECT_EQ(mmrf_testing::LinesWith("CMmrfDpdV7Class:: Add BWInfo, band = "), 5u);
    EXPECT_EQ(Sent("QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V7_r"), 0u)
        << "band 1 route 7 at 100 MHz has no DPD section";

    // With its section the run passes, the plain forms carrying no TR values.
    TearDown();
    SetUp();
    Phone().lte.capability.calibrationItems[49] = 0xC;
    Phone().lte.capability.calibrationItems[47] = 0x8;
    UseIni(DpdSection("LTE BAND1 BW0 DPD", 1) + DpdSection("LTE BAND1 BW1 DPD", 2) +
           DpdSection("LTE BAND1 BW2 DPD", 1) + DpdSection("LTE BAND1 CA0 BW0 DPD", 1) +
           DpdSection("LTE BAND3 BW0 DPD", 3) + TpcSection("LTE BAND1 BW0 TPC", "1920000") +
           TpcSection("LTE BAND1 BW1 TPC", "1930000") + TpcSection("LTE BAND1 BW2 TPC", "1950000") +
           TpcSection("LTE BAND1 CA0 BW0 TPC", "1925000") +
           TpcSection("LTE BAND3 BW0 TPC", "1747000"));
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Sent("QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V7_r"), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_StartDpdPaAndDpdFacCal_V7_r"), 1u);
    const auto held = etdpd::HeldDpdV7(Id(), etdpd::EtRat::kLte, 1, 7, 100000);
    ASSERT_TRUE(held.has_value());
    EXPECT_FALSE(held->withTrValues);
    EXPECT_GE(mmrf_testing::LinesWith("Add TR value in calibrationItems.lte_dpd_special_function_"
                                      "bitmap does not support"),
              1u);
    EXPECT_EQ(+held->blocks[0].trValue[1], 0);
    EXPECT_EQ(Key("LTE BAND1 BW2 DPD", "Tr Value"), "0,0,0,0,0,0,0,0");
    EXPECT_EQ(Key("LTE BAND1 BW2 DPD", "Comp route"), "7");
}

TEST_F(MmrfDpdV7RunTest, AnNrItemReadsTheNrWordsSectionsAndKeys) {
    // The NR record as the bench's profile sends it: generation 0x5, special functions 0xD.
    const auto nrRecord =
        quorsim::capability::Profile(Id()).records.at("QUOR_NRf_GetRfCapability_r");
    std::memcpy(&Phone().nr.capability, nrRecord.data(), sizeof Phone().nr.capability);
    truth_.routes.push_back({etdpd::EtRat::kNr, 78, 1, {{2, 100000, true}}, {-0.75, 0.5}});
    etdpd::SetDpdV7Truth(Id(), truth_);
    UseCfg(
        "[NR Common]\nNR_BAND = 78\n[NR DPD]\nStart Cal Timeout = 30\n[NR DPD Route]\n"
        "BW0_DPDK_ROUTE = 1\n[NR TPC table]\nn78_BW0_TPC_WANTED_P_OFFSET = 0.25\n");
    UseIni(DpdSection("NR n78 BW0 DPD", 2) + TpcSection("NR n78 BW0 TPC", "3300000,3550000"));
    CMmrfDpdV7Class item(Handle(), id_, CMmrfDpdV7Class::kRatNr);
    ASSERT_EQ(item.RunCalibration(false), 0u) << item.ErrorStatus().GetDetail();
    ASSERT_EQ(item.BwInfos().size(), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_StartDpdPaAndDpdFacCal_V7_Ext_r"), 1u);
    const auto held = etdpd::HeldDpdV7(Id(), etdpd::EtRat::kNr, 78, 1, 100000);
    ASSERT_TRUE(held.has_value() && held->started.has_value());
    EXPECT_TRUE(held->withTrValues);
    EXPECT_EQ(+held->started->tpcWantedPowerOffset, 8);
    // The middle of 3.30 and 3.55 GHz is as near to either: the earlier one.
    EXPECT_EQ(+held->started->dpdCalFrequencyKhz, 3300000u);
    // The first block's gain, -0.75 dB, on every PA level.
    EXPECT_EQ(Key("NR n78 BW0 DPD", "Pa control pa gain"),
              "19.25000,17.75000,14.25000,11.25000,7.25000,1.25000");
    EXPECT_EQ(Key("NR n78 BW0 DPD", "Cal done"), "1");
}

TEST_F(MmrfDpdV7RunTest, FortyOneSingleBlockBandwidthsGoInBatchesOfFortyAndSeventeen) {
    UseFortyOneBandwidths();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    ASSERT_EQ(bwInfos_.size(), 41u);
    const std::vector<std::pair<char, unsigned>> want = {{'P', 40}, {'P', 1},  {'S', 41},
                                                         {'R', 17}, {'R', 17}, {'R', 7}};
    EXPECT_EQ(Exchanges(), want);
    // The last result batch's last bandwidth is filed under its own section.
    EXPECT_EQ(Key("LTE BAND1 CA9 BW0 DPD", "Comp route"), "110");
    EXPECT_EQ(Key("LTE BAND1 CA8 BW3 DPD", "Comp route"), "109");
}

TEST_F(MmrfDpdV7RunTest, ThePhonesRefusalsFailTheRunWithTheirCodes) {
    struct Case {
        const char* name;
        etdpd::DpdV7Knobs knobs;
        int32_t code;
        const char* detailStart;
        bool anyResultWritten;
        const char* method;  // the operation whose failure line names the refusal
    };
    etdpd::DpdV7Knobs partial;
    partial.partialStatusErr = true;
    etdpd::DpdV7Knobs count;
    count.resultCountOffset = 1;
    etdpd::DpdV7Knobs start;
    start.startStatus = "BUSY";
    etdpd::DpdV7Knobs reversed;
    reversed.resultsReversed = true;
    const Case cases[] = {
        {"partial ERR", partial, 4005,
         "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V7_Ext_r with error. status_msg: ERR", false,
         "ProcessSetPartialCommand"},
        {"result count", count, 4005,
         "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V7_r confirm of num_of_bw(5) doesn't match "
         "command(4)",
         false, "ProcessGetDPDCommand"},
        // Band 3's three-block result where band 1 route 7's was asked: filed under the asked
        // section, its blocks would be another bandwidth's.
        {"results reversed", reversed, 4005,
         "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V7_r bandwidth result 0 (band 3, route 2, 20000 kHz, "
         "3 blocks) does not answer band 1, route 7, 20000 kHz, 1 blocks",
         false, "ProcessGetDPDCommand"},
        // The phone names the first entry of the round: band 1 route 7, one block.
        {"start status", start, 4001,
         "Start DPD with error. status_msg: BUSY, curr_band_num: 1, curr_route: 7, "
         "curr_blk_num: 1",
         false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        etdpd::SetDpdV7Knobs(Id(), c.knobs);
        testing_support::CapturedLog log;
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, c.code);
        EXPECT_EQ(detail_.rfind(c.detailStart, 0), 0u) << detail_;
        if (c.method != nullptr) {
            // Logged under the operation that sent the command, with the item's status text.
            const std::string head =
                std::string("QUORCalibrationLibrary::CMmrfDpdV7Class::") + c.method + "() ";
            size_t named = 0;
            for (const std::string& line : log.TextsOf(id_)) {
                named += line.rfind(head, 0) == 0 && line.find(c.detailStart) != std::string::npos;
            }
            EXPECT_EQ(named, 1u) << head;
        }
        EXPECT_EQ(Key("LTE BAND1 BW0 DPD", "Comp route") != "<none>", c.anyResultWritten);
        EXPECT_EQ(Key("LTE BAND3 BW0 DPD", "Pa control pa gain"), "<none>");
    }
}

TEST_F(MmrfDpdV7RunTest, ABandwidthOfMoreBlocksThanItsKeysDescribeIsRefusedBeforeAnyCommand) {
    for (const uint16_t blocks : {uint16_t(5), uint16_t(41)}) {
        SCOPED_TRACE(blocks);
        TearDown();
        SetUp();
        truth_.routes[2].bandwidths[0].blkNum = blocks;
        truth_.routes[2].gainDb.assign(blocks, 0.0);
        etdpd::SetDpdV7Truth(Id(), truth_);
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 4005);
        EXPECT_NE(detail_.find("band 3 route 2 has " + std::to_string(blocks) + " blocks"),
                  std::string::npos)
            << detail_;
        EXPECT_TRUE(Exchanges().empty());
    }
}

TEST_F(MmrfDpdV7RunTest, TheSecondCapabilityFormListsMoreThanAHundredRoutes) {
    truth_.routes.clear();
    for (uint16_t r = 0; r < 120; ++r) {
        truth_.routes.push_back({etdpd::EtRat::kLte, 3, r, {{1, 20000, true}}, {0.0}});
    }
    etdpd::SetDpdV7Truth(Id(), truth_);
    struct Case {
        uint32_t bitmap;
        const char* query;
        size_t kept;
    };
    // Bit 4 with bit 0 asks the V7_2 form, which holds 500 routes; the V7 form holds 100.
    const Case cases[] = {{0x19, "QUOR_MMRf_GetDpdRfCapability_V7_2_r", 120},
                          {0x11 & ~1u, "QUOR_MMRf_GetDpdRfCapability_V7_r", 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        Phone().lte.capability.calibrationItems[49] = c.bitmap;
        quorsim::journal::Clear();
        CMmrfDpdV7Class item(Handle(), id_, CMmrfDpdV7Class::kRatLte);
        item.ParseCalibrationConfig();
        EXPECT_EQ(Sent(c.query), 1u);
        ASSERT_EQ(item.BwInfos().size(), c.kept);
        EXPECT_EQ(item.BwInfos().back().compRoute, c.kept - 1);
        EXPECT_EQ(item.BwInfos().back().routeIdxInBand, c.kept - 1);
    }
}

TEST_F(MmrfDpdV7RunTest, ResultsOfBandwidthsThePhoneDidNotCalibrateFail4001) {
    CMmrfDpdV7Class item(Handle(), id_, CMmrfDpdV7Class::kRatLte);
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    EXPECT_THROW(item.WriteCalibrationData(), CQuorErrorStatus);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 4001);
    EXPECT_EQ(std::string(item.ErrorStatus().GetDetail()),
              "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V7_r with error. status_msg: NOT_CALIBRATED");
    EXPECT_EQ(Key("LTE BAND1 BW0 DPD", "Comp route"), "<none>");
}

TEST_F(MmrfDpdV7RunTest, ACalibrationDataFileThatTakesNoValueFailsTheRun) {
    // The file's path is a folder: nothing can be loaded or written there.
    testing_support::TemporaryFolder folder;
    handle_->SetCalibrationResult(std::make_unique<TIniFile>(folder.Path().c_str()));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 3000);
    EXPECT_EQ(detail_, "Section:[LTE BAND1 BW0 DPD]");
    EXPECT_EQ(mmrf_testing::LinesWith("Calibration data of [LTE BAND1 BW0 DPD] not written"), 1u);
}

TEST_F(MmrfDpdV7RunTest, IniFaultsNameTheirSectionKeyAndValue) {
    struct Case {
        const char* name;
        const char* key;
        std::string line;
        int32_t code;
        const char* detailPart;
    };
    const Case cases[] = {
        {"no section", nullptr, "", 2000, "Section:[LTE BAND3 BW0 DPD]"},
        {"five prf values", "Pa control prf", "Pa control prf = 1,2,3,4,5", 2002,
         "Keyword:Pa control prf, value:1,2,3,4,5"},
        {"supply beyond 5.2 V", "Pa control dc2dc level",
         "Pa control dc2dc level = 5.3V,3.4V,3.0V,2.5V,1.0V,0.9V", 2002,
         "Keyword:Pa control dc2dc level, value:5.3V"},
        {"a block's TR values short", "Tr Value", "Tr Value = 1,2,3", 2002,
         "Keyword:Tr Value, value:1,2,3"},
        {"no counted frequency", "Tx compensation pa gain frequency(1KHz)",
         "Tx compensation pa gain frequency(1KHz) = 0,1747000", 2002,
         "Section:[LTE BAND3 BW0 TPC], Keyword:Tx compensation pa gain frequency(1KHz), "
         "value:0,1747000"},
        {"a gain no 16-bit field holds", "Pa control pa gain",
         "Pa control pa gain = 20,18.5,15,12,8,1100", 2002, "Keyword:Pa control pa gain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const bool tpc = c.key != nullptr && std::strstr(c.key, "frequency") != nullptr;
        std::string band3;
        if (c.key != nullptr) {
            band3 = tpc ? DpdSection("LTE BAND3 BW0 DPD", 3) +
                              WithLine(TpcSection("LTE BAND3 BW0 TPC", "1"), c.key, c.line)
                        : WithLine(DpdSection("LTE BAND3 BW0 DPD", 3), c.key, c.line);
        }
        UseIni(DpdSection("LTE BAND1 BW0 DPD", 1) + DpdSection("LTE BAND1 BW1 DPD", 2) +
               DpdSection("LTE BAND1 CA0 BW0 DPD", 1) + band3 +
               TpcSection("LTE BAND1 BW0 TPC", "1920000") +
               TpcSection("LTE BAND1 BW1 TPC", "1930000") +
               TpcSection("LTE BAND1 CA0 BW0 TPC", "1925000"));
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, c.code);
        EXPECT_NE(detail_.find(c.detailPart), std::string::npos) << detail_;
        // A DPD value stops the run before the partial command, a frequency before the start.
        using Exchanged = std::vector<std::pair<char, unsigned>>;
        const Exchanged sent = tpc ? Exchanged{{'P', 4}} : Exchanged{};
        EXPECT_EQ(Exchanges(), sent);
    }
}

TEST_F(MmrfDpdV7RunTest, AFailureOfAnyOneCallEndsTheRunWithAFailure) {
    ExpectEachCallFailsTheRun([&] { return Run(); }, [&] { return code_; }, 4);
}

// ---- lab operations ----

class MmrfDpdV7LabTest : public MmrfDpdV7RunTest {
  protected:
    void SetUp() override {
        MmrfDpdV7RunTest::SetUp();
        item_ = std::make_unique<CMmrfDpdV7Class>(Handle(), id_, CMmrfDpdV7Class::kRatLte);
    }
    void TearDown() override {
        item_.reset();
        MmrfDpdV7RunTest::TearDown();
    }
    std::unique_ptr<CMmrfDpdV7Class> item_;
};

TEST_F(MmrfDpdV7LabTest, AVoltagePatchReachesOnlyTheFirstBlockOfItsBandwidth) {
    UseIni(DpdSection("LTE BAND1 BW0 DPD", 1) +
           DpdSection("LTE BAND1 BW1 DPD", 2, "1.0V,1.0V,1.0V,1.0V,1.0V,1.0V") +
           DpdSection("LTE BAND1 CA0 BW0 DPD", 1) + DpdSection("LTE BAND3 BW0 DPD", 3) +
           TpcSection("LTE BAND1 BW0 TPC", "1920000") + TpcSection("LTE BAND1 BW1 TPC", "1930000") +
           TpcSection("LTE BAND1 CA0 BW0 TPC", "1925000") +
           TpcSection("LTE BAND3 BW0 TPC", "1747000"));
    item_->ParseCalibrationConfig();
    ASSERT_TRUE(item_->InitPartialCommand());
    EXPECT_TRUE(Exchanges().empty()) << "preparing sends nothing";
    const double vcc[6] = {3.4, 3.4, 3.0, 2.5, 1.0, 0.9};
    // febwIdx 1 is the 60 MHz boundary: route 7's two-block bandwidth.
    EXPECT_TRUE(item_->SetDpdVoltage(7, 1, vcc));
    EXPECT_FALSE(item_->SetDpdVoltage(7, 2, vcc)) << "route 7 at 100 MHz is not calibrated";
    EXPECT_FALSE(item_->SetDpdVoltage(8, 0, vcc));
    EXPECT_FALSE(item_->SetDpdVoltage(7, 3, vcc));
    char section[CMmrfDpdV7Class::kSectionNameSize];
    ASSERT_TRUE(item_->GetDPDSectionNameByRoute(9, 0, section));
    EXPECT_STREQ(section, "LTE BAND1 CA0 BW0 DPD");

    EXPECT_NO_THROW(item_->SetPartialCommand());
    EXPECT_NO_THROW(item_->StartDpdCalibration());
    const auto held = etdpd::HeldDpdV7(Id(), etdpd::EtRat::kLte, 1, 7, 60000);
    ASSERT_TRUE(held.has_value());
    const int levels[] = {34, 34, 30, 25, 10, 9};
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(+held->blocks[0].head.levels[n].dc2dcLevel, levels[n]) << n;
        EXPECT_EQ(+held->blocks[1].head.levels[n].dc2dcLevel, 10) << "the INI's 1.0V stays";
    }
    ASSERT_TRUE(held->started.has_value());
    EXPECT_EQ(+held->started->dpdCalFrequencyKhz, 1930000u);
    const std::vector<std::pair<char, unsigned>> want = {{'P', 4}, {'S', 4}};
    EXPECT_EQ(Exchanges(), want);

    // A voltage the level table lacks changes nothing and fails the operation.
    const double high[6] = {5.3, 3.4, 3.4, 3.4, 3.4, 3.4};
    EXPECT_THROW(item_->SetDpdVoltage(7, 1, high), CQuorErrorStatus);
    item_->SetPartialCommand();
    const auto again = etdpd::HeldDpdV7(Id(), etdpd::EtRat::kLte, 1, 7, 60000);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(+again->blocks[0].head.levels[0].dc2dcLevel, 34);
}

TEST_F(MmrfDpdV7LabTest, AFailedPreparationLeavesNoCommandBehind) {
    item_->ParseCalibrationConfig();
    ASSERT_TRUE(item_->InitPartialCommand());
    ASSERT_EQ(item_->PreparedCommands().CommandCount(), 1u);
    // The band-3 section is gone: the second preparation fails 2000 with nothing kept.
    UseIni(DpdSection("LTE BAND1 BW0 DPD", 1) + DpdSection("LTE BAND1 BW1 DPD", 2) +
           DpdSection("LTE BAND1 CA0 BW0 DPD", 1));
    EXPECT_THROW(item_->InitPartialCommand(), CQuorErrorStatus);
    EXPECT_EQ(item_->ErrorStatus().GetCode(), 2000);
    EXPECT_EQ(item_->PreparedCommands().CommandCount(), 0u);
    const double vcc[6] = {3.4, 3.4, 3.0, 2.5, 1.0, 0.9};
    EXPECT_FALSE(item_->SetDpdVoltage(7, 0, vcc));
    EXPECT_EQ(mmrf_testing::LinesWith("But cannot find corresponding m_bwInfos[bwIdx:0]"), 1u);
    item_->SetPartialCommand();
    EXPECT_TRUE(Exchanges().empty());
}

TEST_F(MmrfDpdV7LabTest, BandwidthsBeyondOneCommandArePreparedSentAndStartedInTwo) {
    UseFortyOneBandwidths();
    item_ = std::make_unique<CMmrfDpdV7Class>(Handle(), id_, CMmrfDpdV7Class::kRatLte);
    item_->ParseCalibrationConfig();
    ASSERT_TRUE(item_->InitPartialCommand());
    EXPECT_EQ(item_->PreparedCommands().CommandCount(), 2u);
    // Route 110's only bandwidth is the 41st: the second command's.
    const double vcc[6] = {2.0, 2.0, 2.0, 2.0, 2.0, 2.0};
    EXPECT_TRUE(item_->SetDpdVoltage(110, 0, vcc));
    EXPECT_NO_THROW(item_->SetPartialCommand());
    EXPECT_NO_THROW(item_->StartDpdCalibration());
    const std::vector<std::pair<char, unsigned>> want = {{'P', 40}, {'P', 1}, {'S', 40}, {'S', 1}};
    EXPECT_EQ(Exchanges(), want);
    const auto held = etdpd::HeldDpdV7(Id(), etdpd::EtRat::kLte, 1, 110, 20000);
    ASSERT_TRUE(held.has_value() && held->started.has_value());
    EXPECT_EQ(+held->blocks[0].head.levels[5].dc2dcLevel, 20);
    // Only the last start request ends the phone's calibration.
    std::vector<std::string> lasts;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        const size_t at = entry.fields.find("last=");
        if (entry.function == "QUOR_MMRf_StartDpdPaAndDpdFacCal_V7_Ext_r" &&
            at != std::string::npos) {
            lasts.push_back(entry.fields.substr(at, 6));
        }
    }
    EXPECT_EQ(lasts, (std::vector<std::string>{"last=0", "last=1"}));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
