// The eighth-generation DPD item run on the bench's DPD phone: the bandwidths it keeps of the
// phone's route records under the configured bands and routes, the pattern download, what the
// phone holds of the INI values, the packing of the data commands, the results filed per
// bandwidth against the phone's truth, the phone's refusals and the failure of every call.
// The phone calibrates with its own feedback receiver, so no cable takes part.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "../../support/each_call_fails.h"
#include "../lte/lte_item_test_support.h"
#include "mmrf_rat_identity.h"
#include "items/mmrf/mmrf_dpd_v8_class.h"
#include "quorsim/capability.h"
#include "quorsim/capability_records.h"
#include "quorsim/control.h"
#include "quorsim/dpd_v8.h"
#include "quorsim/etdpd.h"
#include "support/value_texts.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using lte_testing::LteItemTest;

// `count` numbers from `first` by `step`.
std::vector<double> Series(int count, double first, double step) {
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(first + step * i);
    }
    return values;
}

std::vector<int> IntSeries(int count, int first, int step) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(first + step * i);
    }
    return values;
}

// The supplies of PA column n: row 0 is 3.4 V less 0.1 V per column.
std::string Supplies(int n) {
    char first[16];
    std::snprintf(first, sizeof first, "%.1fV", 3.4 - 0.1 * n);
    return std::string(first) + ",3.3V,3.0V,2.5V,2.0V,1.5V,1.0V,5.2V";
}
const std::vector<double> kPaGains = {20, 18.5, 15, 12, 8, 2};

// A bandwidth's DPD section of `blocks` blocks: Tx compensations of column n from n by 0.5,
// algorithm parameters from 1, edges from 100 and -100, CHEQ data0 of case c from 1000 c.
std::string DpdSection(const std::string& name, int blocks) {
    std::string text =
        "[" + name + "]\nVersion = 3\nControl = 5\nCal done = 0\n" +
        "PA section number = 2\nDPD mode threshold = 7\nDPD CBW Index = 1\n" +
        "Pa control prf = 1.99,1.5,0,0,0,0\n" +
        "Tx compensation pa gain pa 0 temperature = 0.5,0,0,0,0,0,0,-0.5\n" +
        "Pa control pa gain = " + Joined(kPaGains) + "\n" +
        "DPD Algorithm Parameter = " + Joined(IntSeries(8 * blocks, 1, 1)) + "\n" +
        "DPD Algorithm Parameter Edge0 = " + Joined(IntSeries(3 * blocks, 100, 1)) +
        "\nDPD Algorithm Parameter Edge1 = " + Joined(IntSeries(3 * blocks, -100, -1)) +
        "\nCHEQ Cal control = 9\nCHEQ Cal done = 0\n" +
        "CHEQ Data1 = " + Joined(IntSeries(12, 10, 1)) + "\n" +
        "CHEQ Data2 = " + Joined(IntSeries(12, -5, 1)) + "\n";
    for (int n = 0; n < 6; ++n) {
        text += "Pa control dc2dc level Num" + std::to_string(n) + " = " + Supplies(n) + "\n";
        text += "Tx compensation pa gain Num" + std::to_string(n) + " = " +
                Joined(Series(16 * blocks, n, 0.5)) + "\n";
    }
    for (int c = 0; c < 12; ++c) {
        text += "CHEQ Data0 Case" + std::to_string(c) + " = " + Joined(IntSeries(31, 1000 * c, 1)) +
                "\n";
    }
    return text;
}

// The section with the line of `key` replaced by `line`.
std::string WithLine(std::string section, const std::string& key, const std::string& line) {
    const size_t at = section.find("\n" + key + " = ");
    const size_t end = section.find('\n', at + 1);
    return section.replace(at + 1, end - at - 1, line);
}

struct Bandwidth {
    const char* section;
    uint16_t band;
    uint16_t route;
    uint32_t boundary;
    int blocks;
    std::vector<double> gainDb;
};

// The bandwidths the CFG's bands and routes keep of the phone's three route records.
const Bandwidth kKept[] = {
    {"LTE BAND1 CID3 BW20000 DPD", 1, 3, 20000, 4, {0.25, -0.5, 0.75, 1.0}},
    {"LTE BAND1 CID3 BW60000 DPD", 1, 3, 60000, 4, {0.25, -0.5, 0.75, 1.0}},
    {"LTE BAND1 CID5 BW20000 DPD", 1, 5, 20000, 4, {-1.0, 0.5, 0.0, 0.125}},
    {"LTE BAND3 CID2 BW20000 DPD", 3, 2, 20000, 4, {0.5, 0.5, -0.25, 0.0}},
    {"LTE BAND3 CID2 BW40000 DPD", 3, 2, 40000, 1, {0.5, 0.5, -0.25, 0.0}},
};

class MmrfDpdV8RunTest : public LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        truth_.routes = {
            {etdpd::EtRat::kLte,
             1,
             3,
             {{4, 20000, true}, {4, 60000, true}, {1, 100000, false}},
             kKept[0].gainDb},
            {etdpd::EtRat::kLte, 1, 5, {{4, 20000, true}, {1, 40000, true}}, kKept[2].gainDb},
            {etdpd::EtRat::kLte, 3, 2, {{4, 20000, true}, {1, 40000, true}}, kKept[3].gainDb},
        };
        UsePhone();
        UseCfg(
            "[LTE Common]\nLTE_BAND = 1,3\n[LTE DPD]\nStart Cal Timeout = 45\n"
            "Performance check switch = 3\n"
            "[LTE DPD Route]\nBW0_DPDK_ROUTE = 3,5,2\nBW1_DPDK_ROUTE = 3,2\n");
        std::string ini;
        for (const Bandwidth& bw : kKept) {
            ini += DpdSection(bw.section, bw.blocks);
        }
        UseIni(ini);
    }
    // The phone of truth_, and the handle's copy of the capability records it sends.
    void UsePhone() {
        etdpd::UseDpdV8Phone(Id(), truth_);
        const quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        std::memcpy(&Phone().lte.capability, profile.lte.data(), sizeof Phone().lte.capability);
        std::memcpy(&Phone().mmrf, profile.mmrf.data(), sizeof Phone().mmrf);
    }
    uint32_t Run() {
        CMmrfDpdV8Class item(Handle(), id_, CMmrfEtDpdCommonV8::kRatLte);
        const uint32_t result = item.RunCalibration(false);
        code_ = item.ErrorStatus().GetCode();
        detail_ = item.ErrorStatus().GetDetail();
        bwInfos_ = item.BwInfos();
        return result;
    }
    std::string Key(const std::string& section, const char* key) {
        return CalibrationData().ReadString(section.c_str(), key, "<none>");
    }
    std::string Key(const std::string& section, const std::string& key) {
        return Key(section, key.c_str());
    }
    bool AnySectionWritten() {
        for (const Bandwidth& bw : kKept) {
            if (Key(bw.section, "Calibration Idx") != "<none>") {
                return true;
            }
        }
        return false;
    }
    // The chunk sizes of the pattern download, in order.
    std::vector<std::string> PatternChunks() {
        std::vector<std::string> chunks;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            const size_t at = entry.fields.find("bytes=");
            if (entry.function == "QUOR_MMRf_SetDpdPattern_V8_r" && at != std::string::npos) {
                chunks.push_back(entry.fields.substr(at + 6, entry.fields.find(' ', at) - at - 6));
            }
        }
        return chunks;
    }

    // What a good run must have filed: per bandwidth, the INI's values as the phone held them,
    // the PA gains and compensations moved by the truth's g of each block, the LUT gains,
    // norms and CHEQ data of the phone's hash; `toleranceDb` for a noisy phone.
    void ExpectTheResultsOfTheTruth(double toleranceDb) {
        for (const Bandwidth& bw : kKept) {
            SCOPED_TRACE(bw.section);
            const std::string s = bw.section;
            EXPECT_EQ(Key(s, "Calibration Idx"), std::to_string(bw.route));
            EXPECT_EQ(Key(s, "Version"), "3");
            EXPECT_EQ(Key(s, "Control"), "5");
            EXPECT_EQ(Key(s, "Cal done"), "1");
            EXPECT_EQ(Key(s, "PA section number"), "2");
            EXPECT_EQ(Key(s, "DPD mode threshold"), "7");
            EXPECT_EQ(Key(s, "DPD CBW Index"), "1");
            // 1.99 dB held as 63 (cut toward zero) comes back as 1.96875.
            EXPECT_EQ(Key(s, "Pa control prf"), Fifths({1.96875, 1.5, 0, 0, 0, 0}));
            EXPECT_EQ(Key(s, "Pa control dc2dc level Num4"), Supplies(4));
            EXPECT_EQ(Key(s, "Pa control dc2dc level Num0"), Supplies(0));
            EXPECT_EQ(Key(s, "Tx compensation pa gain pa 0 temperature"),
                      Fifths({0.5, 0, 0, 0, 0, 0, 0, -0.5}));
            EXPECT_EQ(Key(s, "DPD Algorithm Parameter"), Joined(IntSeries(8 * bw.blocks, 1, 1)));
            EXPECT_EQ(Key(s, "DPD Algorithm Parameter Edge1"),
                      Joined(IntSeries(3 * bw.blocks, -100, -1)));
            // The first block's gain on every PA level.
            const std::string gains = Key(s, "Pa control pa gain");
            std::vector<double> written;
            std::stringstream in(gains);
            for (std::string item; std::getline(in, item, ',');) {
                written.push_back(std::atof(item.c_str()));
            }
            ASSERT_EQ(written.size(), kPaGains.size()) << gains;
            for (size_t n = 0; n < kPaGains.size(); ++n) {
                EXPECT_NEAR(written[n], kPaGains[n] + bw.gainDb[0], toleranceDb + 1e-9) << n;
            }
            // Column 2's compensations, block by block from 2 by 0.5, each block's moved by
            // that block's gain.
            std::vector<double> compensations;
            for (int b = 0; b < bw.blocks; ++b) {
                for (int f = 0; f < 16; ++f) {
                    compensations.push_back(2 + 0.5 * (16 * b + f) + bw.gainDb[b]);
                }
            }
            EXPECT_EQ(Key(s, "Tx compensation pa gain Num2"), Fifths(compensations));
            std::vector<int> norms;
            std::vector<uint32_t> luts;
            std::vector<uint32_t> edgeLuts;
            for (uint32_t b = 0; b < static_cast<uint32_t>(bw.blocks); ++b) {
                for (uint32_t j = 0; j < 8; ++j) {
                    norms.push_back(
                        static_cast<int>(
                            etdpd::DpdV8Hash({bw.band, bw.route, bw.boundary, b, j, 3}) & 0x3FF) -
                        512);
                    luts.push_back(
                        etdpd::DpdV8Hash({bw.band, bw.route, bw.boundary, b, j, 5, 2, 1}));
                }
                for (uint32_t k = 0; k < 3; ++k) {
                    edgeLuts.push_back(etdpd::DpdV8Hash(
                        {bw.band, bw.route, bw.boundary, b, 100 + 10 * k + 1, 0, 1, 2}));
                }
            }
            EXPECT_EQ(Key(s, "DPD Norm Num3"), Joined(norms));
            std::vector<int> edgeNorms;
            for (uint32_t b = 0; b < static_cast<uint32_t>(bw.blocks); ++b) {
                for (uint32_t k = 0; k < 3; ++k) {
                    edgeNorms.push_back(
                        static_cast<int>(etdpd::DpdV8Hash({bw.band, bw.route, bw.boundary, b,
                                                           100 + 10 * k + 1, 4}) &
                                         0x3FF) -
                        512);
                }
            }
            EXPECT_EQ(Key(s, "DPD Norm Edge1 Num4"), Joined(edgeNorms));
            EXPECT_EQ(Key(s, "DPD LUT Gain Num5 Depth2 1"), Joined(luts));
            EXPECT_EQ(Key(s, "DPD LUT Gain Edge1 Num0 Depth1 2"), Joined(edgeLuts));
            EXPECT_EQ(Key(s, "CHEQ Cal control"), "9");
            EXPECT_EQ(Key(s, "CHEQ Cal done"), "1");
            std::vector<uint32_t> data0;
            for (uint32_t i = 0; i < 31; ++i) {
                data0.push_back(etdpd::DpdV8Hash({bw.band, bw.route, bw.boundary, 0, 203, i}));
            }
            EXPECT_EQ(Key(s, "CHEQ Data0 Case3"), Joined(data0));
            EXPECT_EQ(Key(s, "CHEQ Data1"), Joined(IntSeries(12, 10, 1)));
            EXPECT_EQ(Key(s, "CHEQ Data2"), Joined(IntSeries(12, -5, 1)));
        }
    }

    etdpd::DpdV8Truth truth_;
    int32_t code_ = 0;
    std::string detail_;
    std::vector<DpdV8BwInfo> bwInfos_;
};

TEST_F(MmrfDpdV8RunTest, TheRoutesBandwidthsAreCalibratedAndFiledAgainstTheTruth) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    // Route 5's second bandwidth is its index 1, whose route list lacks route 5; route 3's
    // third is not valid.
    ASSERT_EQ(bwInfos_.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bwInfos_[i].band, kKept[i].band);
        EXPECT_EQ(bwInfos_[i].compRoute, kKept[i].route);
        EXPECT_EQ(bwInfos_[i].bwBoundaryKhz, kKept[i].boundary);
        EXPECT_EQ(bwInfos_[i].blkNum, kKept[i].blocks);
    }
    EXPECT_EQ(bwInfos_[2].routeIdxInBand, 1u);
    EXPECT_EQ(bwInfos_[4].bwIdxInRoute, 1u);
    EXPECT_EQ(mmrf_testing::LinesWith(
                  "The following comp route: 5 is not defined in the user's configuration"),
              1u);

    // The phone asked for its pattern: three chunks, held with the CRC of its own copy.
    EXPECT_EQ(PatternChunks(), (std::vector<std::string>{"61440", "61440", "25296"}));
    EXPECT_TRUE(etdpd::PatternHeld(Id(), 16, 0));

    // The phone holds the INI values converted, per block.
    const auto held = etdpd::HeldDpdV8(Id(), etdpd::EtRat::kLte, 1, 3, 60000);
    ASSERT_TRUE(held.has_value());
    ASSERT_EQ(held->control.size(), 4u);
    ASSERT_EQ(held->paGain.size(), 4u);
    ASSERT_EQ(held->cheq.size(), 4u);
    EXPECT_TRUE(held->lut.empty()) << "the LUT part is never read from the INI file";
    EXPECT_EQ(held->control[0].band, 1);
    EXPECT_EQ(held->control[0].compRoute, 3);
    EXPECT_EQ(held->control[2].paControlPrf[0], 63);  // 1.99 x 32 = 63.68
    EXPECT_EQ(held->control[2].paControlPrf[1], 48);
    EXPECT_EQ(held->control[1].dc2dcLevel[0][3], 31);  // "3.1V": row 0 of column 3
    EXPECT_EQ(held->control[1].dc2dcLevel[1][3], 33);
    EXPECT_EQ(held->control[1].dc2dcLevel[7][5], 52);  // "5.2V"
    EXPECT_EQ(held->control[3].txCompPa0Temperature[7], -16);
    EXPECT_EQ(held->control[1].algorithmParameter[0], 9);  // block 1 starts at value 9
    EXPECT_EQ(held->control[2].algorithmParameterEdge[1][0], 107);
    EXPECT_EQ(held->control[3].algorithmParameterEdge[2][1], -111);
    EXPECT_EQ(held->paGain[0].paGain[1], 592);
    EXPECT_EQ(held->paGain[3].txComp[15][5], 32 * (5 + 0.5 * 63));
    EXPECT_EQ(held->cheq[2].cases[2].data0[30], 2030u);
    EXPECT_EQ(held->cheq[0].cases[11].data2, 6);

    // One SetDpd of the five bandwidths (7,484 bytes each of four blocks without LUTs), one
    // start of all five, two GetDpd: three four-block bandwidths of 20,252 bytes fill 60,756
    // bytes, the fourth opens the second command.
    const std::vector<etdpd::DpdV8Exchange> exchanges = etdpd::DpdV8Exchanges(Id());
    ASSERT_EQ(exchanges.size(), 4u);
    const char kinds[] = {'S', 'C', 'G', 'G'};
    const unsigned bandwidths[] = {5, 5, 3, 2};
    const unsigned lasts[] = {1, 1, 0, 1};
    const uint32_t bytes[] = {4 * 7484 + 12 + 1868, 0, 60756, 20252 + 12 + 5060};
    for (size_t i = 0; i < exchanges.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(exchanges[i].kind, kinds[i]);
        EXPECT_EQ(exchanges[i].bandwidths, bandwidths[i]);
        EXPECT_EQ(exchanges[i].last, lasts[i]);
        EXPECT_EQ(exchanges[i].bytes, bytes[i]);
        EXPECT_LE(exchanges[i].bytes, 61440u);
    }
    EXPECT_EQ(exchanges[1].performanceCheck, 3);
    // The walks' running sums: the set's single command, the get's first one full.
    EXPECT_EQ(mmrf_testing::LinesWith("num_of_bw = 5, currPduSize = 31816"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("num_of_bw = 3, currPduSize = 60756"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("num_of_bw = 2, currPduSize = 25324"), 1u);
    // The data commands with their time-outs, the info bytes and bitmaps of query 20 (0x21
    // and 0x17 to set, 0x42 and 0x1F to get); 45 s from the CFG for the start.
    const std::vector<std::pair<std::string, std::string>> wantFields = {
        {"QUOR_MMRf_SetDpd_V8_r", "timeout=30000 rat=16 last=1 info=33 bitmap=23 bws=5"},
        {"QUOR_MMRf_StartDpdPaAndDpdFacCal_V8_r", "timeout=45000 rat=16 check=3 bws=5"},
        {"QUOR_MMRf_GetDpd_V8_r", "timeout=60000 rat=16 last=0 info=66 bitmap=31 bws=3"},
        {"QUOR_MMRf_GetDpd_V8_r", "timeout=60000 rat=16 last=1 info=66 bitmap=31 bws=2"}};
    std::vector<quorsim::JournalEntry> entries;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function.find("Dpd_V8_r") != std::string::npos ||
            entry.function.find("FacCal_V8_r") != std::string::npos) {
            entries.push_back(entry);
        }
    }
    ASSERT_EQ(entries.size(), wantFields.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].function, wantFields[i].first);
        EXPECT_EQ(entries[i].fields, wantFields[i].second);
    }
    ExpectTheResultsOfTheTruth(0.0);
    EXPECT_EQ(Key("LTE BAND1 CID5 BW40000 DPD", "Calibration Idx"), "<none>");
}

TEST_F(MmrfDpdV8RunTest, ACalibrationDataFileThatTakesNoValueFailsTheRun) {
    // The file's path is a folder: nothing can be loaded or written there.
    testing_support::TemporaryFolder folder;
    handle_->SetCalibrationResult(std::make_unique<TIniFile>(folder.Path().c_str()));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 3000);
    EXPECT_EQ(detail_, "Section:[LTE BAND1 CID3 BW20000 DPD]");
    EXPECT_EQ(
        mmrf_testing::LinesWith("Calibration data of [LTE BAND1 CID3 BW20000 DPD] not written"),
        1u);
}

TEST_F(MmrfDpdV8RunTest, ANoisyPhonesGainsStayWithinFiveSigmaOfTheTruth) {
    etdpd::DpdV8Knobs knobs;
    knobs.gainNoiseDb = 0.1;
    etdpd::SetDpdV8Knobs(Id(), knobs);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    ExpectTheResultsOfTheTruth(0.5);
}

TEST_F(MmrfDpdV8RunTest, AManyBandwidthSetIsSentInFullCommandsWithTheLastFlagOnTheFinalOne) {
    // Ten routes of five four-block bandwidths: 7,484 bytes each, eight to a command.
    truth_.routes.clear();
    std::string ini;
    for (uint16_t r = 0; r < 10; ++r) {
        etdpd::DpdV8Route route{etdpd::EtRat::kLte, 1, uint16_t(10 + r), {}, {0.0}};
        for (uint32_t k = 0; k < 5; ++k) {
            route.bandwidths.push_back({4, 20000 + 20000 * k, true});
            ini += DpdSection("LTE BAND1 CID" + std::to_string(10 + r) + " BW" +
                                  std::to_string(20000 + 20000 * k) + " DPD",
                              4);
        }
        truth_.routes.push_back(route);
    }
    UsePhone();
    Phone().lte.capability.calibrationItems[49] = 0x8;  // no route map
    UseIni(ini);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    ASSERT_EQ(bwInfos_.size(), 50u);
    std::vector<unsigned> setCounts;
    std::vector<unsigned> setLasts;
    for (const etdpd::DpdV8Exchange& exchange : etdpd::DpdV8Exchanges(Id())) {
        if (exchange.kind == 'S') {
            setCounts.push_back(exchange.bandwidths);
            setLasts.push_back(exchange.last);
            EXPECT_LE(exchange.bytes, 61440u);
        }
    }
    EXPECT_EQ(setCounts, (std::vector<unsigned>{8, 8, 8, 8, 8, 8, 2}));
    EXPECT_EQ(setLasts, (std::vector<unsigned>{0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Key("LTE BAND1 CID19 BW100000 DPD", "Calibration Idx"), "19");
}

TEST_F(MmrfDpdV8RunTest, APhoneThatAsksForNoPatternGetsNoPatternCommand) {
    truth_.wantsPattern = false;
    UsePhone();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Sent("QUOR_MMRf_SetDpdPattern_V8_r"), 0u);
    EXPECT_EQ(mmrf_testing::LinesWith("m_setPatternData: false"), 1u);
}

TEST_F(MmrfDpdV8RunTest, AnNrItemReadsTheNrWordsQueriesAndSections) {
    truth_.routes.push_back({etdpd::EtRat::kNr, 78, 1, {{2, 100000, true}}, {-0.75, 0.5}});
    truth_.wantsPattern = false;
    UsePhone();
    // The V8-interface NR record: generation 2, DPD support version 2, the route map in the
    // word at byte 56.
    Phone().nr.capability.calibrationItems[0] = quorsim::capability::Capable(2);
    Phone().nr.capability.calibrationItems[5] = quorsim::capability::Capable(2);
    Phone().nr.capability.calibrationItems[11] = 0x5;
    // The phone answers its own NR capability query with the same record.
    quorsim::capability::NrPhone nr;
    nr.generation = 2;
    nr.calibrationItems = {{5, quorsim::capability::Capable(2)}, {11, 0x5}};
    const auto mmrf = quorsim::capability::Profile(Id()).mmrf;
    quorsim::capability::Describe(Id(), nr);
    quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
    profile.mmrf = mmrf;
    quorsim::capability::SetProfile(Id(), profile);
    UseCfg(
        "[NR Common]\nNR_BAND = 78\n[NR DPD]\nStart Cal Timeout = 30\n[NR DPD Route]\n"
        "BW0_DPDK_ROUTE = 1\n");
    UseIni(DpdSection("NR n78 CID1 BW100000 DPD", 2));
    CMmrfDpdV8Class item(Handle(), id_, CMmrfEtDpdCommonV8::kRatNr);
    ASSERT_EQ(item.RunCalibration(false), 0u) << item.ErrorStatus().GetDetail();
    ASSERT_EQ(item.BwInfos().size(), 1u);
    EXPECT_FALSE(item.SetsPatternData());
    EXPECT_EQ(item.StartTimeoutMs(), 30000u);
    const std::string s = "NR n78 CID1 BW100000 DPD";
    EXPECT_EQ(Key(s, "Calibration Idx"), "1");
    // The first block's gain, -0.75 dB, on every PA level.
    EXPECT_EQ(Key(s, "Pa control pa gain"), Fifths({19.25, 17.75, 14.25, 11.25, 7.25, 1.25}));
    EXPECT_EQ(Key(s, "Cal done"), "1");
    EXPECT_EQ(etdpd::DpdV8Exchanges(Id()).size(), 3u);
}

TEST_F(MmrfDpdV8RunTest, ThePhonesRefusalsFailTheRunWithNoSectionWritten) {
    struct Case {
        const char* name;
        void (*knob)(etdpd::DpdV8Knobs&);
        int32_t code;
        const char* detailStart;
    };
    const Case cases[] = {
        {"GetDpd num_of_bw short", [](etdpd::DpdV8Knobs& k) { k.getCountOffset = -1; }, 4001,
         "QUOR_MMRf_GetDpd_V8_r confirm of num_of_bw(2) doesn't match request num_of_bw(3)"},
        {"GetDpd not OK", [](etdpd::DpdV8Knobs& k) { k.getStatus = "FAIL"; }, 4001,
         "QUOR_MMRf_GetDpd_V8_r with error. status_msg: FAIL"},
        {"SetDpd not OK", [](etdpd::DpdV8Knobs& k) { k.setStatus = "BUSY"; }, 4001,
         "QUOR_MMRf_SetDpd_V8_r with error. status_msg: BUSY"},
        {"start not OK", [](etdpd::DpdV8Knobs& k) { k.startStatus = "ERR"; }, 4001,
         "Start DPD with error. status_msg: ERR, curr_band_num: 1, curr_route: 3, "
         "curr_blk_num: 4, curr_bw_num: 0"},
        // Results of another bandwidth would be filed under the asked one's section.
        {"results reversed", [](etdpd::DpdV8Knobs& k) { k.resultsReversed = true; }, 4001,
         "QUOR_MMRf_GetDpd_V8_r bandwidth 0 (band 1, route 5, 20000 kHz, 4 blocks) does not "
         "answer band 1, route 3, 20000 kHz, 4 blocks"},
        // A short part would file the next bandwidth's blocks, or memory past the part.
        {"PA gain count short", [](etdpd::DpdV8Knobs& k) { k.paGainPairCountOffset = -1; }, 4005,
         "QUOR_MMRf_GetDpd_V8_r part 2 holds 11 records"},
        {"CHEQ past the area", [](etdpd::DpdV8Knobs& k) { k.cheqPairBeyondArea = true; }, 4005,
         "QUOR_MMRf_GetDpd_V8_r part 4 holds 12 records at offset 59904"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        etdpd::DpdV8Knobs knobs;
        c.knob(knobs);
        etdpd::SetDpdV8Knobs(Id(), knobs);
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, c.code);
        EXPECT_EQ(detail_.rfind(c.detailStart, 0), 0u) << detail_;
        EXPECT_FALSE(AnySectionWritten());
    }
}

TEST_F(MmrfDpdV8RunTest, APatternTheBenchRefusesOrThePhoneLacksFailsTheRun) {
    // The phone refuses the second chunk of the download.
    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.patternRejectChunk = 1;
    etdpd::SetKnobs(Id(), knobs);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_EQ(detail_, "SET_DPD_PATTERN_REJECTED, set_status(0) != 1");
    EXPECT_EQ(Sent("QUOR_MMRf_SetDpd_V8_r"), 0u);
    EXPECT_FALSE(AnySectionWritten());

    // A phone that needs the pattern but whose capability word does not ask for it: the
    // library sends none and the phone cannot calibrate.
    TearDown();
    SetUp();
    Phone().lte.capability.calibrationItems[63] = 0;
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_EQ(detail_.rfind("Start DPD with error. status_msg: PATTERN_MISSING", 0), 0u) << detail_;
    EXPECT_EQ(Sent("QUOR_MMRf_SetDpdPattern_V8_r"), 0u);
    EXPECT_FALSE(AnySectionWritten());
}

TEST_F(MmrfDpdV8RunTest, BadInitialValuesAndMissingSectionsAreRefusedWithTheirCodes) {
    struct Case {
        const char* name;
        std::string ini;
        int32_t code;
        std::string detailStart;
        const char* line;
    };
    const std::string first = DpdSection(kKept[0].section, 4);
    std::string rest;
    for (size_t i = 1; i < 5; ++i) {
        rest += DpdSection(kKept[i].section, kKept[i].blocks);
    }
    const Case cases[] = {
        {"31 algorithm parameters for 4 blocks",
         WithLine(first, "DPD Algorithm Parameter",
                  "DPD Algorithm Parameter = " + Joined(IntSeries(31, 1, 1))),
         2002, "Section:[LTE BAND1 CID3 BW20000 DPD], Keyword:DPD Algorithm Parameter, value:1,",
         "Number of DPD Algorithm Parameter is not equal to 32 @ [LTE BAND1 CID3 BW20000 DPD]"},
        {"five prf values", WithLine(first, "Pa control prf", "Pa control prf = 1,2,3,4,5"), 2002,
         "Section:[LTE BAND1 CID3 BW20000 DPD], Keyword:Pa control prf, value:1,2,3,4,5",
         "Number of Pa control prf is not equal to 6 @ [LTE BAND1 CID3 BW20000 DPD]"},
        {"a supply of 0.0V",
         WithLine(first, "Pa control dc2dc level Num1",
                  "Pa control dc2dc level Num1 = 3.3V,0.0V,3.0V,2.5V,2.0V,1.5V,1.0V,5.2V"),
         3000, "Get dc2dc level value by options failed (not found).", nullptr},
        {"a negative prf", WithLine(first, "Pa control prf", "Pa control prf = -1,0,0,0,0,0"), 2002,
         "Section:[LTE BAND1 CID3 BW20000 DPD], Keyword:Pa control prf, value:-1", nullptr},
        {"no section of band 3's second bandwidth",
         first + DpdSection(kKept[1].section, 4) + DpdSection(kKept[2].section, 4) +
             DpdSection(kKept[3].section, 4),
         2000, "Section:[LTE BAND3 CID2 BW40000 DPD]",
         "DPD section: LTE BAND3 CID2 BW40000 DPD doesn't exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UseIni(c.name == std::string("no section of band 3's second bandwidth") ? c.ini
                                                                                : c.ini + rest);
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, c.code);
        EXPECT_EQ(detail_.rfind(c.detailStart, 0), 0u) << detail_;
        if (c.line != nullptr) {
            EXPECT_EQ(mmrf_testing::LinesWith(c.line), 1u);
        }
        EXPECT_EQ(Sent("QUOR_MMRf_SetDpd_V8_r"), 0u);
        EXPECT_EQ(Sent("QUOR_MMRf_StartDpdPaAndDpdFacCal_V8_r"), 0u);
    }
}

TEST_F(MmrfDpdV8RunTest, ConfigurationsThatSelectNothingOrABandwidthNoCommandTakesAreRefused) {
    // No user band among the phone's: nothing to calibrate.
    UseCfg("[LTE Common]\nLTE_BAND = 7\n[LTE DPD Route]\nBW0_DPDK_ROUTE = 3\n");
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4005);
    EXPECT_EQ(detail_, "No any route is specified to be calibrated.");
    // A bandwidth of five blocks could pass the data area with every part.
    TearDown();
    SetUp();
    truth_.routes[2].bandwidths[0].blkNum = 5;
    UsePhone();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4005);
    EXPECT_NE(detail_.find("band 3 route 2 has 5 blocks"), std::string::npos) << detail_;
    EXPECT_EQ(Sent("QUOR_MMRf_SetDpd_V8_r"), 0u);
    // A phone without the route and cal-data queries.
    TearDown();
    SetUp();
    Phone().mmrf.items[65] = 0;
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4004);
    EXPECT_EQ(detail_, "E_EN_QUERY_V8_DPD_ROUTE_INFO or E_EN_QUERY_V8_DPD_CAL_DATA_INFO");
}

// The item as its flows see it: status codes, display name and the statuses' RAT.
class DpdV8Face : public CMmrfDpdV8Class {
  public:
    using CMmrfDpdV8Class::CMmrfDpdV8Class;
    using CMmrfDpdV8Class::m_displayName;
    using CMmrfDpdV8Class::m_endStatusCode;
    using CMmrfDpdV8Class::m_startStatusCode;
};

TEST_F(MmrfDpdV8RunTest, OnlyRatCode32TakesTheNrStatusCodesAndOnly16TheLteName) {
    // The third code is any other: the LTE status codes, but the NR name and status RAT.
    mmrf_testing::ExpectRatIdentities<DpdV8Face>(Handle(), id_, {
        {16, 3328, 3329, "[LTE DPD]", RAT_INDEX_LTE},
        {32, 7600, 7601, "[NR DPD]", RAT_INDEX_NR},
        {20, 3328, 3329, "[NR DPD]", RAT_INDEX_NR},
    });
}

TEST_F(MmrfDpdV8RunTest, EachPhoneCallOfAGoodRunFailedOnItsOwnFailsTheRun) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<testing_support::JournalCall> calls = testing_support::JournalCalls(Id());
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_GetDpd_V8_r"));
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [this] {
        TearDown();
        SetUp();
    };
    sweep.expectFailed = [this](const testing_support::JournalCall& call) {
        EXPECT_EQ(Run(), 1u);
        EXPECT_NE(code_, 0);
        if (call.function.rfind("QUOR_MMRf_", 0) == 0 &&
            call.function.find("Dynamic") == std::string::npos &&
            call.function.find("QueryEtDpd") == std::string::npos) {
            EXPECT_EQ(code_, 4001) << detail_;
        }
        if (call.function != "QUOR_MMRf_GetDpd_V8_r" || call.nth == 1) {
            EXPECT_FALSE(AnySectionWritten());
        }
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
