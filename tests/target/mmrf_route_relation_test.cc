#include <gtest/gtest.h>

#include <cstring>

#include "mmrf_test_phone.h"
#include "target/mmrf_basic_rf_cap_class.h"
#include "target/mmrf_compensation_route_table.h"
#include "target/mmrf_nsft_route_relation.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::Capable;
using mmrf_testing::LinesWith;

class MmrfRouteRelationTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    void SetRoutes(const std::vector<quorsim::mmrf_routes::NsftRoute>& tx,
                   const std::vector<quorsim::mmrf_routes::NsftRoute>& rx) {
        quorsim::mmrf_routes::RouteProfile profile;
        profile.nsftTx = tx;
        profile.nsftRx = rx;
        quorsim::mmrf_routes::SetProfile(Id(), profile);
    }
    std::string LastRequest() {
        std::string fields;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "QUOR_MMRf_QueryNsftRouteRelation_r") {
                fields = entry.fields;
            }
        }
        return fields;
    }
};

TEST_F(MmrfRouteRelationTest, UnsupportedPhoneGetsNoCommandAndAnEmptyList) {
    SetRoutes({{4, 1, 2, 0, 0, false}}, {});
    CMmrfNsftRouteRelation relation(Handle(), RAT_INDEX_LTE);
    EXPECT_FALSE(relation.IsSupported());
    EXPECT_TRUE(relation.QueryRoutes(true, 3).empty());
    EXPECT_EQ(Sent("QUOR_MMRf_QueryNsftRouteRelation_r"), 0u);
}

TEST_F(MmrfRouteRelationTest, TxListOfLteIsQueriedAndPrintedWithItsDuplicates) {
    Phone().mmrf.items[kMmrfItemSupportEnQueryNsftRouteRel] = Capable(0);
    SetRoutes({{4, 1, 2, 0, 0, false}, {12, 1, 3, 1, 4, true}, {14, 3, 5, 0, 4, true}}, {});
    CMmrfNsftRouteRelation relation(Handle(), RAT_INDEX_LTE);
    const std::vector<QUOR_NSFT_ROUTE_ENTRY> routes = relation.QueryRoutes(true, 3);
    ASSERT_EQ(routes.size(), 3u);
    EXPECT_EQ(routes[1].compensationRoute, 12);
    EXPECT_EQ(routes[1].parentCompensationRoute, 4);
    EXPECT_EQ(routes[2].duplicate, 1);
    EXPECT_EQ(LastRequest(), "timeout=100000 nr=0 rx=0 bypass=3");
    EXPECT_EQ(LinesWith("NSFT Bypass Route Type: SX:(1) multi-on:(1)"), 1u);
    EXPECT_EQ(LinesWith("Total NSFT Route Count:( 3)"), 1u);
    EXPECT_EQ(LinesWith("Comp Route:(12), Band:( 1), FE Route:( 3), Parent Comp:( 4), SX:(1), "
                        "Duplicate:(1)"),
              1u);
    EXPECT_EQ(LinesWith("Duplicate TX Route List: {12, 14}"), 1u);
}

TEST_F(MmrfRouteRelationTest, RxListOfNrWithoutDuplicatesPrintsEmptyBraces) {
    Phone().mmrf.items[kMmrfItemSupportEnQueryNsftRouteRel] = Capable(0);
    SetRoutes({}, {{7, 78, 1, 0, 0, false}});
    CMmrfNsftRouteRelation relation(Handle(), RAT_INDEX_NR);
    EXPECT_EQ(relation.QueryRoutes(false, 2).size(), 1u);
    EXPECT_EQ(LastRequest(), "timeout=100000 nr=1 rx=1 bypass=2");
    EXPECT_EQ(LinesWith("SX:(0) multi-on:(1)"), 1u);
    EXPECT_EQ(LinesWith("Duplicate RX Route List: {}"), 1u);
}

TEST_F(MmrfRouteRelationTest, FailedCommandGivesAnEmptyListAndTheErrorLine) {
    Phone().mmrf.items[kMmrfItemSupportEnQueryNsftRouteRel] = Capable(0);
    SetRoutes({{4, 1, 2, 0, 0, false}}, {});
    quorsim::failures::Inject({"QUOR_MMRf_QueryNsftRouteRelation_r", 1, 1, Id(), 9, "busy"});
    CMmrfNsftRouteRelation relation(Handle(), RAT_INDEX_LTE);
    EXPECT_TRUE(relation.QueryRoutes(true, 1).empty());
    EXPECT_EQ(LinesWith("Excute query NSFT route relation command failed. QUOR_RESULT:(9)"), 1u);
    EXPECT_EQ(LinesWith("Duplicate TX Route List"), 0u);
}

class MmrfCompensationRouteTableTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    void UseLteGeneration(uint32_t generation) {
        Phone().lte.capability.calibrationItems[kLteItemGenerationVersion] = Capable(generation);
    }
    // Writes {band, route} records into a V5 list of the CA area, from its first record.
    void WriteV5(size_t list, const std::vector<std::pair<uint16_t, uint16_t>>& records) {
        const MmrfCaAreaRouteList& layout = kMmrfCaAreaV5RouteLists[list];
        for (size_t i = 0; i < records.size(); ++i) {
            const uint16_t pair[2] = {records[i].first, records[i].second};
            std::memcpy(Phone().CaArea() + layout.offset + i * layout.recordBytes, pair,
                        sizeof pair);
        }
    }
    static std::vector<std::pair<uint8_t, uint16_t>> Slots(const MmrfBandRouteMap& map,
                                                           uint16_t band) {
        std::vector<std::pair<uint8_t, uint16_t>> slots;
        if (map.count(band) != 0) {
            for (const MmrfBandRoute& slot : map.at(band)) {
                slots.emplace_back(slot.position, slot.route);
            }
        }
        return slots;
    }
    using Slot = std::pair<uint8_t, uint16_t>;
};

TEST_F(MmrfCompensationRouteTableTest, GenerationFourReadsEachV5ListUpToBandZero) {
    UseLteGeneration(4);
    WriteV5(0, {{1, 10}, {3, 10}, {1, 11}, {0, 0}, {7, 70}});  // the same route under two bands
    WriteV5(1, {{2, 20}});
    WriteV5(2, {{5, 50}, {5, 51}});
    CMmrfCompensationRouteTable table(Handle(), RAT_INDEX_LTE);
    MmrfBandRouteMap routes{{99, {{0, 1}}}};  // cleared first
    ASSERT_TRUE(table.GetCompensationRouteList(0, &routes));
    EXPECT_EQ(routes.size(), 2u);
    EXPECT_EQ(Slots(routes, 1), (std::vector<Slot>{{0, 10}, {1, 11}}));
    EXPECT_EQ(Slots(routes, 3), (std::vector<Slot>{{0, 10}}));
    EXPECT_EQ(LinesWith("GetCompensationRouteListV5 Type: TX Type1"), 1u);
    ASSERT_TRUE(table.GetCompensationRouteList(1, &routes));
    EXPECT_EQ(Slots(routes, 2), (std::vector<Slot>{{0, 20}}));
    ASSERT_TRUE(table.GetCompensationRouteList(2, &routes));
    EXPECT_EQ(Slots(routes, 5), (std::vector<Slot>{{0, 50}, {1, 51}}));
    EXPECT_EQ(LinesWith("GetCompensationRouteListV5 Type: RX Type2"), 1u);
}

TEST_F(MmrfCompensationRouteTableTest, FirstRecordWithBandZeroGivesAnEmptyMap) {
    UseLteGeneration(4);
    WriteV5(0, {{0, 10}, {1, 11}});
    MmrfBandRouteMap routes;
    EXPECT_TRUE(
        CMmrfCompensationRouteTable(Handle(), RAT_INDEX_LTE).GetCompensationRouteList(0, &routes));
    EXPECT_TRUE(routes.empty());
}

TEST_F(MmrfCompensationRouteTableTest, RouteListedTwiceForABandFailsAndKeepsWhatWasInserted) {
    UseLteGeneration(4);
    WriteV5(1, {{1, 10}, {2, 20}, {1, 10}, {4, 40}});
    MmrfBandRouteMap routes;
    EXPECT_FALSE(
        CMmrfCompensationRouteTable(Handle(), RAT_INDEX_LTE).GetCompensationRouteList(1, &routes));
    EXPECT_EQ(LinesWith("Route duplicated! Band: 1, Route: 10"), 1u);
    EXPECT_EQ(LinesWith("Insert RX type1 route failed. Band: 1, Route: 10"), 1u);
    EXPECT_EQ(Slots(routes, 2), (std::vector<Slot>{{0, 20}}));
    EXPECT_EQ(routes.count(4), 0u);
}

TEST_F(MmrfCompensationRouteTableTest, V7ReadsTheRouteTablesOfItsOwnRat) {
    UseCormPhone();
    Phone().lteTables.txRoutes = {MmrfTxRouteRecord{1, 4, 1, 0, {}},
                                  MmrfTxRouteRecord{1, 5, 1, 0, {}}};
    Phone().lteTables.rxType2Routes = {MmrfRxType2RouteRecord{3, 30, {}}};
    Phone().nrTables.txRoutes = {MmrfTxRouteRecord{78, 8, 1, 0, {}}};
    Phone().nrTables.txRoutesExtended = {MmrfTxRouteExtendedRecord{41, 9, 1, 0, {}}};
    MmrfBandRouteMap routes;
    ASSERT_TRUE(
        CMmrfCompensationRouteTable(Handle(), RAT_INDEX_LTE).GetCompensationRouteList(0, &routes));
    EXPECT_EQ(Slots(routes, 1), (std::vector<Slot>{{0, 4}, {1, 5}}));
    EXPECT_EQ(LinesWith("GetCompensationRouteListV7 Type: TX"), 1u);
    ASSERT_TRUE(
        CMmrfCompensationRouteTable(Handle(), RAT_INDEX_LTE).GetCompensationRouteList(2, &routes));
    EXPECT_EQ(Slots(routes, 3), (std::vector<Slot>{{0, 30}}));

    CMmrfCompensationRouteTable nr(Handle(), RAT_INDEX_NR);
    ASSERT_TRUE(nr.GetCompensationRouteList(0, &routes));
    EXPECT_EQ(routes.size(), 1u);
    EXPECT_EQ(Slots(routes, 78), (std::vector<Slot>{{0, 8}}));
    // Bandwidth-part extension: the list of the longer records is the one in use.
    Phone().mmrf.items[kMmrfItemSupportBwPartExtension] = Capable(0);
    ASSERT_TRUE(nr.GetCompensationRouteList(0, &routes));
    EXPECT_EQ(routes.size(), 1u);
    EXPECT_EQ(Slots(routes, 41), (std::vector<Slot>{{0, 9}}));
}

TEST_F(MmrfCompensationRouteTableTest, OtherGenerationsAndRatsGiveFalse) {
    struct Case {
        uint32_t rat;
        uint32_t lteWord;
        uint32_t nrWord;
    };
    const Case cases[] = {
        {RAT_INDEX_LTE, Capable(3), 0},  // generation 3 has its own layouts
        {RAT_INDEX_LTE, Capable(6), 0},  // Dorn describes routes dynamically
        {RAT_INDEX_NR, 0, Capable(2)},
        {RAT_INDEX_WCDMA, Capable(5), Capable(1)},
    };
    for (const Case& c : cases) {
        Phone().lte.capability.calibrationItems[kLteItemGenerationVersion] = c.lteWord;
        Phone().nr.capability.calibrationItems[kNrItemGenerationVersion] = c.nrWord;
        Phone().lteTables.txRoutes = {MmrfTxRouteRecord{1, 4, 1, 0, {}}};
        MmrfBandRouteMap routes;
        EXPECT_FALSE(
            CMmrfCompensationRouteTable(Handle(), c.rat).GetCompensationRouteList(0, &routes))
            << c.rat << " " << c.lteWord << " " << c.nrWord;
        EXPECT_TRUE(routes.empty());
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
