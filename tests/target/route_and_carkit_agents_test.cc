#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "foundation/status/thrown_status.h"
#include "quorsim/capability_records.h"
#include "target/mmrf_basic_rf_cap_class.h"
#include "target/mmrf_capability_agent.h"
#include "target/quor_share_route_agent.h"
#include "target_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using quorsim::capability::Capable;
using target_testing::LinesWith;
using target_testing::TargetLayerTest;
using testing_support::Thrown;

constexpr const char* kMultiCpl = "QUOR_MMRf_EnQueryMultiCPL_r";
constexpr const char* kShareRoute = "QUOR_MMRf_GetShareRouteInfo_r";
constexpr const char* kCarkitLegacy = "QUOR_MMRf_QueryCarKitMappingInfo_r";
constexpr const char* kCarkitCount = "QUOR_MMRf_QueryCarKitMappingInfoV7_DQ_cnt_r";
constexpr const char* kCarkitV7 = "QUOR_MMRf_QueryCarKitMappingInfoV7_r";

using RouteRows = std::vector<std::array<uint16_t, 4>>;

class RouteAgents : public TargetLayerTest {
  protected:
    std::vector<MMRfShareRouteRow> ShareRoutes(uint8_t refresh) {
        std::vector<MMRfShareRouteRow> table{MMRfShareRouteRow{9, 9, 9, 9}};
        handle_->GetShareRouteTable(&table, refresh);
        return table;
    }
    CarkitMapRecord Carkits() {
        CarkitMapRecord record;
        return *handle_->GetCarkitMapInfo(&record);
    }
    std::string LastFields(const char* function) const {
        std::string fields;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == function) {
                fields = entry.fields;
            }
        }
        return fields;
    }
};

TEST_F(RouteAgents, MultiCouplerRoutesAreAskedOnEveryCallForAnAdmittedRat) {
    quorsim::capability::DescribeMultiCplRoutes(Id(), 0, 3);
    std::vector<MMRfMultiCplRouteEntry> lte{MMRfMultiCplRouteEntry{}};
    ASSERT_TRUE(handle_->GetMultiCplRouteInfo(0, &lte));
    ASSERT_EQ(lte.size(), 3u) << "the list is emptied first";
    for (uint16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(lte[i].calibrationIndex, i);
        EXPECT_EQ(lte[i].band, 1 + i);
        EXPECT_EQ(lte[i].attributes[0], i);
    }
    EXPECT_TRUE(handle_->GetMultiCplRouteInfo(0, &lte));
    EXPECT_EQ(Sent(kMultiCpl), 2u);
    EXPECT_EQ(LinesWith("CMMRfMultiCplRouteInfoAgent::GetMultiCplRouteInfo() rat = 0"), 2u);
    EXPECT_EQ(LinesWith("GetMultiCplRouteInfo Done, size = 3"), 2u);

    // Bits 0, 1 and 2 but not 3: the NR form answers false, sends nothing, keeps the list.
    std::vector<MMRfMultiCplRouteEntry> nr{MMRfMultiCplRouteEntry{7, 7, {7, 7, 7}, 7}};
    EXPECT_FALSE(handle_->GetMultiCplRouteInfo(1, &nr));
    EXPECT_EQ(nr.size(), 1u);
    EXPECT_EQ(LastFields(kMultiCpl), "timeout=5000 rat=0");
    EXPECT_EQ(Sent(kMultiCpl), 2u);
}

// The list needs bit 0, bit 1 and the RAT's own bit (2 LTE, 3 NR) of support_en_multi_cpl_cal;
// without any of them the form answers false and sends nothing.
TEST_F(RouteAgents, MultiCouplerRoutesNeedEachOfTheirThreeBits) {
    const struct {
        uint32_t rat;
        uint32_t word;
        bool answers;
    } cases[] = {{0, 0x7, true}, {0, 0x6, false}, {0, 0x5, false}, {0, 0xB, false},
                 {1, 0xB, true}, {1, 0xA, false}, {1, 0x9, false}, {1, 0x7, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rat << " " << std::hex << c.word);
        quorsim::ResetBench();
        handle_->ResetTargetInfo();
        quorsim::capability::DescribeMultiCplRoutes(Id(), static_cast<int>(c.rat), 2);
        quorsim::capability::SetMmrfItem(Id(), kMmrfItemSupportEnMultiCplCal, c.word);
        std::vector<MMRfMultiCplRouteEntry> routes;
        EXPECT_EQ(handle_->GetMultiCplRouteInfo(c.rat, &routes), c.answers);
        EXPECT_EQ(routes.size(), c.answers ? 2u : 0u);
        EXPECT_EQ(Sent(kMultiCpl), c.answers ? 1u : 0u);
    }
}

TEST_F(RouteAgents, MultiCouplerCountsFromZeroToAboveTheRoom) {
    struct Case {
        size_t described;
        size_t expected;
        size_t clampLines;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{kMultiCplRouteRoom, kMultiCplRouteRoom, 0},
                          Case{kMultiCplRouteRoom + 20, kMultiCplRouteRoom, 1}}) {
        SCOPED_TRACE(c.described);
        quorsim::ResetBench();
        handle_->ResetTargetInfo();
        target_testing::g_lines.clear();
        quorsim::capability::DescribeMultiCplRoutes(Id(), 1, c.described);
        std::vector<MMRfMultiCplRouteEntry> routes;
        ASSERT_TRUE(handle_->GetMultiCplRouteInfo(1, &routes));
        EXPECT_EQ(routes.size(), c.expected);
        EXPECT_EQ(LinesWith("GetMultiCplRouteInfo Done, size = " + std::to_string(c.expected)), 1u);
        EXPECT_EQ(LinesWith("route count 7700 exceeds the record's room 7680, clamped"),
                  c.clampLines);
        if (!routes.empty()) {
            EXPECT_EQ(routes.back().calibrationIndex, c.expected - 1);
        }
    }
}

TEST_F(RouteAgents, FailedMultiCouplerQueryThrowsWithAnEmptyList) {
    quorsim::capability::DescribeMultiCplRoutes(Id(), 0, 2);
    quorsim::failures::Inject({kMultiCpl, 1, 1, Id(), 4, "no route"});
    std::vector<MMRfMultiCplRouteEntry> routes{MMRfMultiCplRouteEntry{}};
    const CQuorErrorStatus failure = Thrown([&] { handle_->GetMultiCplRouteInfo(0, &routes); });
    EXPECT_EQ(failure.GetCode(), 4001);
    EXPECT_EQ(failure.GetRat(), RAT_INDEX_GENERAL);
    EXPECT_STREQ(failure.GetDetail(), "QUOR_MMRf_EnQueryMultiCPL_r failed!");
    EXPECT_EQ(LinesWith("QUOR_MMRf_EnQueryMultiCPL_r (4) no route"), 1u);
    EXPECT_TRUE(routes.empty());
}

TEST_F(RouteAgents, ShareRoutesAreReadOnceAndAgainOnRefresh) {
    quorsim::capability::DescribeShareRoutes(Id(), RouteRows{{1, 2, 3, 4}, {41, 5, 6, 0}});
    const std::vector<MMRfShareRouteRow> first = ShareRoutes(0);
    ASSERT_EQ(first.size(), 2u) << "the caller's rows are replaced";
    EXPECT_EQ(first[1].band, 41);
    EXPECT_EQ(first[1].lteRxType1Route, 5);
    EXPECT_EQ(first[1].nrRxType1Route, 6);
    EXPECT_EQ(first[0].nrIndex, 4);
    EXPECT_EQ(LinesWith("----Share_Route_Table----"), 1u);
    EXPECT_EQ(LinesWith("Route Count: 2"), 1u);
    EXPECT_EQ(LinesWith("Band, Lte RxT1 Shared Route, Nr RxT1 Shared Route, Nr Index"), 1u);
    EXPECT_EQ(LinesWith("  41,                     5,                    6,        0"), 1u);

    quorsim::capability::DescribeShareRoutes(Id(), RouteRows{{7, 8, 9, 10}});
    EXPECT_EQ(ShareRoutes(0).size(), 2u);
    EXPECT_EQ(Sent(kShareRoute), 1u);
    const std::vector<MMRfShareRouteRow> refreshed = ShareRoutes(1);
    ASSERT_EQ(refreshed.size(), 1u);
    EXPECT_EQ(refreshed[0].band, 7);
    EXPECT_EQ(Sent(kShareRoute), 2u);
}

TEST_F(RouteAgents, FailedShareRouteQueryLeavesNoRowsAndIsAskedAgain) {
    quorsim::capability::DescribeShareRoutes(Id(), RouteRows{{3, 1, 1, 1}});
    quorsim::failures::Inject({kShareRoute, 1, 1, Id(), 8, "timeout"});
    EXPECT_TRUE(ShareRoutes(0).empty()) << "no zero rows stand in for the phone's";
    EXPECT_EQ(LinesWith("QUOR_MMRf_GetShareRouteInfo_r (8) timeout"), 1u);
    EXPECT_EQ(ShareRoutes(0).size(), 1u);
    EXPECT_EQ(Sent(kShareRoute), 2u);
}

TEST_F(RouteAgents, ShareRoutesNeedTheCapability) {
    quorsim::capability::DescribeShareRoutes(Id(), RouteRows{{3, 1, 1, 1}});
    quorsim::capability::SetMmrfItem(Id(), kMmrfItemSupportEnDataShared, 0);
    EXPECT_TRUE(ShareRoutes(1).empty());
    EXPECT_EQ(Sent(kShareRoute), 0u);
}

// The room follows the modem generation; a count above it is cut to it.
TEST_F(RouteAgents, ShareRouteRoomByGenerationAndCountsAboveIt) {
    struct Case {
        uint8_t generation;
        size_t room;
    };
    for (const Case& c : {Case{6, 512}, Case{7, 2194}, Case{5, 100}, Case{0, 100}}) {
        SCOPED_TRACE(static_cast<int>(c.generation));
        quorsim::journal::Clear();
        target_testing::g_lines.clear();
        quorsim::capability::DescribeShareRoutes(
            Id(), RouteRows(c.room + 3, std::array<uint16_t, 4>{2, 3, 4, 5}));
        CQuorShareRouteAgent agent(id_);
        std::vector<MMRfShareRouteRow> table;
        agent.GetShareRouteTable(c.generation, false, &table);
        EXPECT_EQ(table.size(), c.room);
        EXPECT_TRUE(agent.IsQueried());
        EXPECT_EQ(LastFields(kShareRoute),
                  "timeout=10000 bytes=" + std::to_string(c.room * sizeof(MMRfShareRouteRow)));
        EXPECT_EQ(LinesWith("share route count " + std::to_string(c.room + 3) +
                            " exceeds the record's room " + std::to_string(c.room)),
                  1u);
        EXPECT_EQ(LinesWith("Route Count: " + std::to_string(c.room)), 1u);
    }
}

quorsim::capability::CarkitPhone DescribedCarkits(uint32_t version) {
    quorsim::capability::CarkitPhone phone;
    phone.version = version;
    phone.flag = 3;
    phone.legacy[0] = {{2, 1, 2, 3}};
    phone.legacy[3] = {{1, 4, 5, 6}, {5, 7, 8, 9}};
    phone.routes[0] = {{10, 1, 2, 0}};
    phone.routes[1] = {{11, 1, 3, 4}};
    phone.routes[2] = {{20, 78, 5, 0}};
    phone.routes[3] = {{21, 78, 6, 7}, {22, 41, 8, 9}};
    return phone;
}

// Item versions 2 to 4 use the V7 exchange with the NR lists; others the legacy answer.
TEST_F(RouteAgents, CarkitFormFollowsTheItemVersion) {
    struct Case {
        uint32_t word;
        bool v7;
    };
    for (const Case& c : {Case{0x9, true}, Case{0x11, true}, Case{0x5, false}, Case{0x15, false}}) {
        SCOPED_TRACE(c.word);
        quorsim::ResetBench();
        handle_->ResetTargetInfo();
        quorsim::capability::Describe(Id(), DescribedCarkits(c.word >> 2));
        const CarkitMapRecord record = Carkits();
        EXPECT_EQ(Sent(kCarkitCount) + Sent(kCarkitV7), c.v7 ? 2u : 0u);
        EXPECT_EQ(Sent(kCarkitLegacy), c.v7 ? 0u : 1u);
        EXPECT_EQ(record.flag, 3);
        EXPECT_EQ(record.block[551], 551 % 256);
        ASSERT_EQ(record.gsm.size(), 1u);
        EXPECT_EQ(record.gsm[0].txCarkit, 3);
        EXPECT_TRUE(record.tdscdma.empty());
        ASSERT_EQ(record.wcdma.size(), 2u);
        EXPECT_EQ(record.wcdma[1].band, 5);
        EXPECT_EQ(record.wcdma[1].rxdCarkit, 8);
        ASSERT_EQ(record.lteRx.size(), 1u);
        EXPECT_EQ(record.lteRx[0].route, 11);
        EXPECT_EQ(record.lteRx[0].carkit2, 4);
        EXPECT_EQ(record.nrTx.size(), c.v7 ? 1u : 0u);
        EXPECT_EQ(record.nrRx.size(), c.v7 ? 2u : 0u);
        if (c.v7) {
            EXPECT_EQ(record.nrRx[1].band, 41);
        }
        Carkits();
        EXPECT_EQ(Sent(kCarkitCount) + Sent(kCarkitV7) + Sent(kCarkitLegacy), c.v7 ? 2u : 1u)
            << "read once";
    }
}

TEST_F(RouteAgents, CarkitFailuresLeaveAnEmptyRecordThatIsNotAskedAgain) {
    struct Case {
        uint32_t version;
        const char* failing;
        const char* sentence;
        size_t commands;
    };
    const Case cases[] = {
        {1, kCarkitLegacy, "QUOR_MMRf_QueryCarKitMappingInfo_r (9) gone", 1},
        {2, kCarkitV7, "QUOR_MMRf_QueryCarKitMappingInfoV7_r (9) gone", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        quorsim::ResetBench();
        handle_->ResetTargetInfo();
        target_testing::g_lines.clear();
        quorsim::capability::Describe(Id(), DescribedCarkits(c.version));
        quorsim::failures::Inject({c.failing, 1, 1, Id(), 9, "gone"});
        for (int call = 0; call < 2; ++call) {
            const CarkitMapRecord record = Carkits();
            EXPECT_EQ(record.flag, 0);
            EXPECT_TRUE(record.gsm.empty());
            EXPECT_TRUE(record.lteRx.empty());
        }
        EXPECT_EQ(LinesWith(c.sentence), 1u);
        EXPECT_EQ(Sent(kCarkitCount) + Sent(kCarkitV7) + Sent(kCarkitLegacy), c.commands);
    }
}

// A failed count leaves zero counts: the data query then carries no list.
TEST_F(RouteAgents, FailedV7CarkitCountSizesNoList) {
    quorsim::capability::Describe(Id(), DescribedCarkits(2));
    quorsim::failures::Inject({kCarkitCount, 1, 1, Id(), 3, "no count"});
    const CarkitMapRecord record = Carkits();
    EXPECT_EQ(Sent(kCarkitV7), 1u);
    EXPECT_EQ(record.flag, 3) << "the data query still answers flag and block";
    EXPECT_TRUE(record.wcdma.empty());
    EXPECT_TRUE(record.nrRx.empty());
    EXPECT_EQ(LinesWith("QUOR_MMRf_QueryCarKitMappingInfoV7_DQ_cnt_r (3) no count"), 1u);
}

TEST_F(RouteAgents, LegacyCarkitCountsAreCutToTheirRoom) {
    quorsim::capability::CarkitPhone phone = DescribedCarkits(1);
    const size_t rooms[4] = {5, 6, 22, 19};
    const char* names[4] = {"GSM", "TD-SCDMA", "C2K", "WCDMA"};
    for (size_t l = 0; l < 4; ++l) {
        phone.legacy[l].clear();
        for (size_t i = 0; i < rooms[l] + 2; ++i) {
            phone.legacy[l].push_back({static_cast<uint8_t>(i), 1, 2, 3});
        }
    }
    phone.routes[0].assign(120, {1, 3, 4, 0});
    quorsim::capability::Describe(Id(), phone);
    const CarkitMapRecord record = Carkits();
    const std::vector<S_CARKIT_MAP_LEGACY_ENTRY>* lists[4] = {&record.gsm, &record.tdscdma,
                                                              &record.c2k, &record.wcdma};
    for (size_t l = 0; l < 4; ++l) {
        SCOPED_TRACE(names[l]);
        ASSERT_EQ(lists[l]->size(), rooms[l]);
        EXPECT_EQ(lists[l]->back().band, rooms[l] - 1);
        EXPECT_EQ(LinesWith(std::string(names[l]) + " count " + std::to_string(rooms[l] + 2) +
                            " exceeds the record's room " + std::to_string(rooms[l])),
                  1u);
    }
    EXPECT_EQ(record.lteTx.size(), 120u);
    EXPECT_EQ(LinesWith("exceeds the record's room"), 4u);
}

TEST_F(RouteAgents, CarkitReportNeedsTheValidBit) {
    quorsim::capability::Describe(Id(), DescribedCarkits(2));
    quorsim::capability::SetMmrfItem(Id(), kMmrfItemSupportMmCmrInfo, 2u << 2);
    const CarkitMapRecord record = Carkits();
    EXPECT_TRUE(record.gsm.empty());
    EXPECT_EQ(Sent(kCarkitCount) + Sent(kCarkitV7) + Sent(kCarkitLegacy), 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
