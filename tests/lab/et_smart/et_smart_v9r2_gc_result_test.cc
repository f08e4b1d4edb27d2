// The GC decision of the V9r2 ET smart characterisation and the storing of the phone's full GC
// answer, without the phone.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lab/et_smart/et_smart_v9r2_gc_result.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace et_smart_v9r2;

constexpr uint32_t kNone = 0xFFFF;

// One test case of two power steps: step 0 measures the current, step 1 does not.
std::vector<EtTestCase> Cases() {
    EtTestCase t;
    t.record.subCases.resize(2);
    t.record.subCases[0].currentBitMap = 1;
    return {t};
}

KpiResult Record(int32_t index, uint16_t candidate, uint16_t step, bool pass, double currentMa,
                 int8_t gc = 16, uint32_t group = 0x01000002, uint32_t subGroup = 0x10) {
    KpiResult r;
    r.index = index;
    r.candidateIdx = candidate;
    r.subCaseIdx = step;
    r.pass = pass ? 1 : 0;
    r.current = currentMa;
    r.gcCode = gc;
    r.groupBitmap = group;
    r.subGroupBitmap = subGroup;
    r.cid = 3;
    return r;
}

uint32_t OptimumOf(const GcDecision& d, uint32_t subGroup = 0x10, size_t group = 0) {
    const auto it = d.opt.find(subGroup);
    if (it == d.opt.end() || group >= it->second.size()) {
        return 0xDEAD;
    }
    return it->second[group].optCandidate;
}

// The optimum per rule: the lowest average current of the candidates passing every record
// (rule 0; the earlier one of equal averages; none without a measured current), or the last
// passing candidate (any other rule). One failing record fails its candidate, in any order.
TEST(EtSmartV9r2GcDecisionTest, OptimumPerRule) {
    struct Case {
        const char* name;
        uint8_t rule;
        std::vector<KpiResult> records;
        uint32_t optimum;
    };
    const std::vector<Case> cases = {
        {"equal averages keep the lower candidate",
         0,
         {Record(0, 2, 0, true, 120.0), Record(1, 4, 0, true, 120.0)},
         2},
        {"lowest average wins",
         0,
         {Record(0, 2, 0, true, 130.0), Record(1, 4, 0, true, 110.0), Record(2, 6, 0, true, 125.0)},
         4},
        {"a passing candidate without a current step is never chosen by rule 0",
         0,
         {Record(0, 5, 1, true, 90.0)},
         kNone},
        {"rule 1 takes it", 1, {Record(0, 5, 1, true, 90.0)}, 5},
        {"rule 1 takes the last passing candidate",
         1,
         {Record(0, 3, 0, true, 100.0), Record(1, 5, 0, true, 200.0), Record(2, 7, 0, true, 300.0),
          Record(3, 9, 0, false, 50.0)},
         7},
        {"one failing record fails the candidate, whatever its order",
         0,
         {Record(0, 2, 0, false, 80.0), Record(1, 2, 0, true, 80.0), Record(2, 3, 0, true, 150.0),
          Record(3, 3, 0, true, 150.0), Record(4, 4, 0, true, 60.0), Record(5, 4, 0, false, 60.0)},
         3},
        {"no candidate passing", 0, {Record(0, 1, 0, false, 10.0)}, kNone},
    };
    for (const Case& c : cases) {
        const GcDecision d = DecideGc(c.rule, c.records, Cases());
        EXPECT_EQ(OptimumOf(d), c.optimum) << c.name;
        // The optimum's last record is one of its own.
        if (c.optimum != kNone) {
            const auto& best = d.opt.at(0x10)[0];
            ASSERT_LT(best.optResultIdxLast, d.rows.size()) << c.name;
            EXPECT_EQ(d.rows[best.optResultIdxLast].candidateIdx, c.optimum) << c.name;
        }
    }
}

// The decision's lines under each rule: every candidate line names its GC, a candidate that
// fails or has no current counted shows the average 9999.0; the group line of the lowest-current
// rule names the optimum's GC, and a group without optimum shows 9999.0 and a GC of 0.
TEST(EtSmartV9r2GcDecisionTest, TheLinesOfEachRule) {
    const std::string g1 = "SubGroupIdx=0x10, GroupIdx=0x1000002, ";
    const std::string g2 = "SubGroupIdx=0x20, GroupIdx=0x30001, ";
    struct Case {
        const char* name;
        uint8_t rule;
        std::vector<KpiResult> records;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"lowest current",
         0,
         {Record(0, 2, 0, true, 120.0, 16), Record(1, 4, 0, true, 110.0, 24),
          Record(2, 6, 0, true, 90.0, 32), Record(3, 6, 0, false, 90.0, 32),
          Record(4, 8, 1, true, 80.0, 40), Record(5, 1, 0, false, 10.0, 8, 0x00030001, 0x20)},
         {"[O] " + g1 + "CandidateIdx=2, optResultIdx=0:0, AvgCurrent=120.000000, GC=1.000000",
          "[O] " + g1 + "CandidateIdx=4, optResultIdx=1:1, AvgCurrent=110.000000, GC=1.500000",
          "[X] " + g1 + "CandidateIdx=6, optResultIdx=2:3, AvgCurrent=9999.000000, GC=2.000000",
          "[X] " + g1 + "CandidateIdx=8, optResultIdx=4:4, AvgCurrent=9999.000000, GC=2.500000",
          "[OPT][PASS] " + g1 +
              "CandidateIdx=4, OptResultIdx=1:1, MinAvgCurrent=110.000000, GC=1.500000",
          "[X] " + g2 + "CandidateIdx=1, optResultIdx=5:5, AvgCurrent=9999.000000, GC=0.500000",
          "[OPT][FAIL] " + g2 +
              "CandidateIdx=65535, OptResultIdx=5:5, MinAvgCurrent=9999.000000, GC=0.000000"}},
        {"last passing",
         1,
         {Record(0, 3, 0, true, 100.0, 16), Record(1, 5, 1, true, 70.0, 24),
          Record(2, 7, 0, true, 50.0, 32), Record(3, 7, 0, false, 50.0, 32),
          Record(4, 1, 0, false, 10.0, 8, 0x00030001, 0x20)},
         {"[O] " + g1 + "CandidateIdx=3, optResultIdx=0:0, AvgCurrent=100.000000, GC=1.000000",
          "[O] " + g1 + "CandidateIdx=5, optResultIdx=1:1, AvgCurrent=9999.000000, GC=1.500000",
          "[X] " + g1 + "CandidateIdx=7, optResultIdx=2:3, AvgCurrent=9999.000000, GC=2.000000",
          // Candidate 5 measured no current: the average of candidate 3 stays.
          "[OPT][PASS] " + g1 +
              "CandidateIdx=5, OptResultIdx=1:1, AvgCurrent=100.000000, GC=1.500000",
          "[X] " + g2 + "CandidateIdx=1, optResultIdx=4:4, AvgCurrent=9999.000000, GC=0.500000",
          "[OPT][FAIL] " + g2 +
              "CandidateIdx=65535, OptResultIdx=4:4, AvgCurrent=9999.000000, GC=0.000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GcDecision d = DecideGc(c.rule, c.records, Cases());
        EXPECT_EQ(d.lines, c.lines);
    }
}

// Groups of two sub-groups: the request carries only the sub-group whose every group has an
// optimum, with the optimum's GC codes and group indexes; no records decide nothing.
TEST(EtSmartV9r2GcDecisionTest, RequestHoldsTheCompleteSubGroupsOnly) {
    const std::vector<KpiResult> records = {
        Record(0, 0, 0, true, 100.0, 20, 0x01000002, 0x10),
        Record(1, 0, 0, true, 100.0, -16, 0x00010001, 0x10),
        Record(2, 0, 0, true, 100.0, 8, 0x00020001, 0x20),
        Record(3, 0, 0, false, 100.0, 8, 0x00030001, 0x20),
    };
    const GcDecision d = DecideGc(0, records, Cases());
    const auto request = BuildGcRequest(d);
    EXPECT_TRUE(request.error.empty());
    EXPECT_FALSE(request.allChosen);
    ASSERT_EQ(request.entries.size(), 1u);
    EXPECT_EQ(request.complete, (std::vector<bool>{true, false}));
    const EtV8GcUpdateEntry& e = request.entries[0];
    EXPECT_EQ(e.gcNum, 2);
    // The groups in ascending order with their optimum's codes.
    EXPECT_EQ(e.groupIdx[0], 0x00010001u);
    EXPECT_EQ(e.gc[0], -16);
    EXPECT_EQ(e.groupIdx[1], 0x01000002u);
    EXPECT_EQ(e.gc[1], 20);

    const GcDecision none = DecideGc(0, {}, Cases());
    EXPECT_TRUE(none.opt.empty());
    EXPECT_TRUE(BuildGcRequest(none).entries.empty());

    // Nine groups in one sub-group do not fit an entry.
    std::vector<KpiResult> nine;
    for (int g = 0; g < 9; ++g) {
        nine.push_back(Record(g, 0, 0, true, 100.0, 4, static_cast<uint32_t>(g + 1), 0x10));
    }
    EXPECT_EQ(BuildGcRequest(DecideGc(0, nine, Cases())).error, "valid_cnt exceeds max size(8)");
    nine.pop_back();
    EXPECT_TRUE(BuildGcRequest(DecideGc(0, nine, Cases())).error.empty());
}

// Band 1, CID 3, one segment up to 20,000 kHz of two blocks with type 11 and 14 records.
EtTestBand Band() {
    EtTestBand band;
    band.band = 1;
    EtTestRoute route;
    route.route = 3;
    EtTestBw bw;
    bw.blkNum = 2;
    bw.bwBoundaryKhz = 20000;
    for (const unsigned type : {11u, 14u}) {
        bw.etData[type].assign(2, std::vector<uint8_t>(1100, 0x55));
    }
    route.bandwidths.push_back(bw);
    band.routes.push_back(route);
    return band;
}

EtV8GcUpdateResult Answer() {
    EtV8GcUpdateResult a{};
    a.compRoute = 3;
    a.band = 1;
    a.aggBwKhz = 20000;
    a.lutIdx = 1;
    a.blkNum = 2;
    for (int b = 0; b < kEtV8GcBlocks; ++b) {
        for (int k = 0; k < 8; ++k) {
            a.gcByBlock[b][k] = static_cast<int8_t>(10 * b + k - 4);
        }
    }
    return a;
}

// The answer's codes land at 1,000 + LUT + 6 x sub-band of each block's record of the GET
// bitmap's type, and nowhere else.
TEST(EtSmartV9r2GcDecisionTest, AnswerCodesGoIntoTheGcTableOfTheGetType) {
    for (const uint32_t bitmap : {0x0801u, 0x4001u}) {
        EtTestBand band = Band();
        std::vector<std::string> lines;
        ASSERT_TRUE(StoreGcAnswer(Answer(), bitmap, &band, &lines)) << bitmap;
        const EtTestBw& bw = band.routes[0].bandwidths[0];
        const unsigned changed = bitmap == 0x0801u ? 11 : 14;
        const unsigned kept = bitmap == 0x0801u ? 14 : 11;
        for (int b = 0; b < 2; ++b) {
            for (size_t at = 0; at < 1100; ++at) {
                EXPECT_EQ(bw.etData[kept][b][at], 0x55) << bitmap << " " << at;
                const bool cell = at >= 1000 && at < 1048 && (at - 1000) % 6 == 1;
                const int k = static_cast<int>(at - 1000) / 6;
                const uint8_t want = cell
                                         ? static_cast<uint8_t>(static_cast<int8_t>(10 * b + k - 4))
                                         : uint8_t{0x55};
                ASSERT_EQ(bw.etData[changed][b][at], want) << bitmap << " " << b << " " << at;
            }
        }
        EXPECT_TRUE(lines.empty());
    }
}

// An answer for another band, a LUT of 6, an unknown CID or bandwidth or another block count
// stores nothing and says why.
TEST(EtSmartV9r2GcDecisionTest, InvalidAnswersStoreNothing) {
    struct Case {
        const char* reason;
        void (*change)(EtV8GcUpdateResult*);
    };
    const Case cases[] = {
        {"band(3) is invalid", [](EtV8GcUpdateResult* a) { a->band = 3; }},
        {"lut_idx(6) is invalid", [](EtV8GcUpdateResult* a) { a->lutIdx = 6; }},
        {"CID(5) or agg_bw_khz(20000) is invalid", [](EtV8GcUpdateResult* a) { a->compRoute = 5; }},
        {"CID(3) or agg_bw_khz(10000) is invalid",
         [](EtV8GcUpdateResult* a) { a->aggBwKhz = 10000; }},
        {"blk_num(3) is invalid", [](EtV8GcUpdateResult* a) { a->blkNum = 3; }},
    };
    for (const Case& c : cases) {
        EtTestBand band = Band();
        EtV8GcUpdateResult a = Answer();
        c.change(&a);
        std::vector<std::string> lines;
        EXPECT_FALSE(StoreGcAnswer(a, 0x0801, &band, &lines)) << c.reason;
        EXPECT_EQ(lines, (std::vector<std::string>{c.reason, "this result is invalid"}));
        EXPECT_EQ(band.routes[0].bandwidths[0].etData[11],
                  Band().routes[0].bandwidths[0].etData[11])
            << c.reason;
    }
}

// A segment whose records of the GET type cannot hold every answered block's GC table (1,000
// + 6 LUTs x 8 sub-bands bytes) stores nothing, in neither type; records of a type the GET
// bitmap does not ask for are not looked at.
TEST(EtSmartV9r2GcDecisionTest, RecordsTooShortOrTooFewForTheAnswerStoreNothing) {
    struct Case {
        const char* name;
        uint32_t bitmap;
        size_t type11Records, type11Bytes;
        bool stored;
    };
    const Case cases[] = {
        {"type 11 records end inside the GC table", 0x0801, 2, 1040, false},
        {"type 11 records end one byte short of it", 0x4801, 2, 1047, false},
        {"type 11 records just hold it", 0x0801, 2, 1048, true},
        {"one type 11 record for two blocks", 0x0801, 1, 1100, false},
        {"short type 11 records, only type 14 asked for", 0x4001, 2, 1040, true},
    };
    for (const Case& c : cases) {
        EtTestBand band = Band();
        auto& records = band.routes[0].bandwidths[0].etData[11];
        records.assign(c.type11Records, std::vector<uint8_t>(c.type11Bytes, 0x55));
        const EtTestBand before = band;
        std::vector<std::string> lines;
        EXPECT_EQ(StoreGcAnswer(Answer(), c.bitmap, &band, &lines), c.stored) << c.name;
        const EtTestBw& bw = band.routes[0].bandwidths[0];
        const EtTestBw& was = before.routes[0].bandwidths[0];
        EXPECT_EQ(bw.etData[11] == was.etData[11], !c.stored || (c.bitmap & 0x0800u) == 0)
            << c.name;
        EXPECT_EQ(bw.etData[14] == was.etData[14], !c.stored || (c.bitmap & 0x4000u) == 0)
            << c.name;
        if (!c.stored) {
            ASSERT_FALSE(lines.empty()) << c.name;
            EXPECT_EQ(lines.back(), "this result is invalid") << c.name;
        } else {
            EXPECT_TRUE(lines.empty()) << c.name;
        }
    }
}

// The phone may list a route twice, each listing with segments of its own: the answer goes to
// the segment of its bandwidth in whichever listing holds it, and only there.
TEST(EtSmartV9r2GcDecisionTest, AnswerFindsItsSegmentInAnyListingOfItsRoute) {
    EtTestBand band = Band();
    EtTestRoute narrow = band.routes[0];
    narrow.bandwidths[0].bwBoundaryKhz = 10000;
    band.routes.insert(band.routes.begin(), narrow);
    band.routes.push_back(narrow);
    band.routes.back().bandwidths[0].bwBoundaryKhz = 20000;  // a later listing of the same bw
    std::vector<std::string> lines;
    ASSERT_TRUE(StoreGcAnswer(Answer(), 0x0801, &band, &lines));
    EXPECT_TRUE(lines.empty());
    const std::vector<uint8_t> untouched(1100, 0x55);
    EXPECT_EQ(band.routes[0].bandwidths[0].etData[11][0], untouched);
    EXPECT_NE(band.routes[1].bandwidths[0].etData[11][0], untouched);
    EXPECT_EQ(band.routes[2].bandwidths[0].etData[11][0], untouched);
}

// The database's group of a blank: its FE bandwidth, block, sub-band and LUT.
SmartCharDbV9Group BlankGroup(uint8_t feBw, uint8_t block, uint8_t subBand, uint8_t lut) {
    SmartCharDbV9Group g{};
    g.gcBwIdx = feBw;
    g.gcBlkIdx = block;
    g.gcSubbandIdx = subBand;
    g.gcLutIdx = lut;
    return g;
}

// The result rows name each block's and sub-band's cell by the first group measured on a
// blank of that cell. Sub-group 0x10 (groups on block 0 sub-band 2 and block 1 sub-band 0)
// got the phone's entry: its route, LUT and codes fill 16 rows, the other cells "NO TEST".
// Sub-group 0x20 (a failing group on sub-band 5, a passing one on sub-band 6, both block 0)
// sent nothing: block 0 only, the record's route, LUT and code, "NA" for the failing group and
// block -99 for the cells without a group; with nothing sent at all the PASS row ends in ", ".
TEST(EtSmartV9r2GcDecisionTest, ResultRowsPerBlockAndSubBand) {
    const std::vector<SmartCharDbV9Group> blanks = {BlankGroup(1, 0, 2, 1), BlankGroup(1, 1, 0, 1),
                                                    BlankGroup(2, 0, 5, 1), BlankGroup(2, 0, 6, 2)};
    std::vector<KpiResult> records = {
        Record(0, 0, 0, true, 100.0, 20, 0x11, 0x10), Record(1, 0, 0, true, 100.0, -16, 0x12, 0x10),
        Record(2, 0, 0, false, 100.0, 4, 0x21, 0x20), Record(3, 0, 0, true, 100.0, 8, 0x22, 0x20)};
    for (uint16_t i = 0; i < records.size(); ++i) {
        records[i].blankIdx = i;
    }
    const GcDecision d = DecideGc(1, records, Cases());
    ASSERT_EQ(d.opt.size(), 2u);

    EtV8GcUpdateResult a{};
    a.compRoute = 7;
    a.band = 1;
    a.lutIdx = 3;
    a.blkNum = 2;
    for (int b = 0; b < 3; ++b) {
        for (int k = 0; k < 8; ++k) {
            a.gcByBlock[b][k] = static_cast<int8_t>(16 * b + 2 * k);  // (b + k / 8) dB
        }
    }
    const std::vector<std::string> answered =
        GcResultRows(0x10, d.opt.at(0x10), d.rows, blanks, &a, true);
    ASSERT_EQ(answered.size(), 16u);
    for (int b = 0; b < 2; ++b) {
        for (int k = 0; k < 8; ++k) {
            char gc[16];
            std::snprintf(gc, sizeof gc, "%f", b + k / 8.0);
            std::string want =
                "NO TEST, , , 7, 1, 3, " + std::to_string(b) + ", " + std::to_string(k) + ", " + gc;
            if (b == 0 && k == 2) {
                want = std::string("PASS, 0x10, 0x11, 7, 1, 3, 0, 2, ") + gc;
            } else if (b == 1 && k == 0) {
                want = std::string("PASS, 0x10, 0x12, 7, 1, 3, 1, 0, ") + gc;
            }
            EXPECT_EQ(answered[8 * b + k], want) << b << " " << k;
        }
    }
    // The entry holds three blocks: a fourth is not reported.
    a.blkNum = 4;
    EXPECT_EQ(GcResultRows(0x10, d.opt.at(0x10), d.rows, blanks, &a, true).size(), 24u);

    for (const bool sent : {true, false}) {
        const std::vector<std::string> rows =
            GcResultRows(0x20, d.opt.at(0x20), d.rows, blanks, nullptr, sent);
        ASSERT_EQ(rows.size(), 8u);
        for (int k = 0; k < 8; ++k) {
            std::string want = "NO TEST, , , 3, 2, 1, -99, " + std::to_string(k) + ", NA, ";
            if (k == 5) {
                want = "FAIL, 0x20, 0x21, 3, 2, 1, 0, 5, NA, ";
            } else if (k == 6) {
                want =
                    std::string("PASS, 0x20, 0x22, 3, 2, 2, 0, 6, 0.500000") + (sent ? "" : ", ");
            }
            EXPECT_EQ(rows[k], want) << sent << " " << k;
        }
    }
}

// A sub-group whose first group names a record the decision does not hold (or a sub-group of
// no group) has no candidate to describe: every cell is reported as not tested, and nothing
// past the records is read.
TEST(EtSmartV9r2GcDecisionTest, ResultRowsOfAGroupWithoutItsRecordAreNoTest) {
    const std::vector<SmartCharDbV9Group> blanks = {BlankGroup(1, 0, 2, 1)};
    const GcDecision d = DecideGc(1, {Record(0, 0, 0, true, 100.0, 20, 0x11, 0x10)}, Cases());
    ASSERT_EQ(d.rows.size(), 1u);
    std::vector<et_tuning::EtLabOptResult> groups = d.opt.at(0x10);
    groups[0].optResultIdxLast = static_cast<uint32_t>(d.rows.size());
    for (const auto& of : {groups, std::vector<et_tuning::EtLabOptResult>{}}) {
        const std::vector<std::string> rows = GcResultRows(0x10, of, d.rows, blanks, nullptr, true);
        ASSERT_EQ(rows.size(), 8u);
        for (int k = 0; k < 8; ++k) {
            const std::string tail = ", -99, " + std::to_string(k) + ", NA, ";
            EXPECT_EQ(rows[k].rfind("NO TEST, , , ", 0), 0u) << rows[k];
            ASSERT_GE(rows[k].size(), tail.size());
            EXPECT_EQ(rows[k].substr(rows[k].size() - tail.size()), tail) << rows[k];
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
