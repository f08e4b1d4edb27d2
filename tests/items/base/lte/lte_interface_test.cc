#include <gtest/gtest.h>

#include "foundation/status/thrown_status.h"
#include "lte_test_support.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_testing::Capable;
using lte_testing::LtePhoneTest;
using lte_testing::ProbeLteItem;
using mmrf_testing::LinesWith;
using testing_support::Thrown;

class LteInterface : public LtePhoneTest {
  protected:
    // A generation-2 or -3 row: count at 0, band at bandAt, routes from routesAt.
    void PutRow(size_t at, size_t bandAt, size_t routesAt, uint16_t band,
                const std::vector<uint16_t>& routes, uint8_t count) {
        Area()[at] = count;
        PutU16(at + bandAt, band);
        for (size_t i = 0; i < routes.size(); ++i) {
            PutU16(at + routesAt + 2 * i, routes[i]);
        }
    }
};

TEST_F(LteInterface, BandNumbersAndIndicesRoundTripPerLayout) {
    // No generation: n <-> n - 1; band 30 is downlink only only with its capability bit.
    {
        ProbeLteItem item(Handle(), id_);
        EXPECT_EQ(item.GetBandIndexByNumber(7), 6);
        EXPECT_EQ(item.GetBandNumberByIndex(6), 7);
        EXPECT_EQ(item.GetBandNumberByIndex(64), 65535);
        EXPECT_TRUE(item.IsRxOnlyBand(28));
        EXPECT_TRUE(item.IsRxOnlyBand(31));
        EXPECT_FALSE(item.IsRxOnlyBand(29));
    }
    SetItem(kLteItemB30RxOnlySupport, Capable(1));
    {
        ProbeLteItem item(Handle(), id_);
        EXPECT_TRUE(item.IsRxOnlyBand(29));
    }
    // Generation 4: 25 entries, later indices have no band; a repeated band maps to its first.
    SetGeneration(4);
    PutU16(4 * 3, 66);
    PutU16(4 * 7, 66);
    PutU16(4 * 24, 46);
    ProbeLteItem item(Handle(), id_);
    EXPECT_EQ(item.GetBandIndexByNumber(66), 3);
    EXPECT_EQ(item.GetBandIndexByNumber(46), 24);
    EXPECT_EQ(item.GetBandIndexByNumber(5), 255);
    EXPECT_EQ(item.GetBandNumberByIndex(25), 65535);
    EXPECT_TRUE(item.IsRxOnlyBand(24));
    EXPECT_FALSE(item.IsRxOnlyBand(3));
}

TEST_F(LteInterface, GenerationFiveGivesZeroPastItsListAndSevenAsksThePhone) {
    SetGeneration(5);
    Phone().lteTables.bands = {{1, 0, 0}, {32, 1, 0}};
    {
        ProbeLteItem item(Handle(), id_);
        EXPECT_EQ(item.GetBandNumberByIndex(1), 32);
        EXPECT_EQ(item.GetBandNumberByIndex(2), 0);
        EXPECT_TRUE(item.IsRxOnlyBand(1));
    }
    UseElvaBands({3, 71});
    ProbeLteItem item(Handle(), id_);
    EXPECT_EQ(item.GetBandIndexByNumber(71), 1);
    EXPECT_EQ(item.GetBandNumberByIndex(2), 65535);
}

TEST_F(LteInterface, FrequenciesAndEarfcnsOfABand) {
    ProbeLteItem item(Handle(), id_);  // index 0 is band 1: UL 1920-1980, DL 2110-2170 MHz
    EXPECT_DOUBLE_EQ(item.GetBandCenterFrequency(0, false), 19500.0);
    EXPECT_DOUBLE_EQ(item.GetBandCenterFrequency(0, true), 21400.0);
    EXPECT_DOUBLE_EQ(item.GetBandFrequencyInfo(0, true).low, 2110.0);
    EXPECT_DOUBLE_EQ(item.GetBandEarfcnInfo(0, true).low, 0.0);
    EXPECT_DOUBLE_EQ(item.ConvertEarfcnToFrequency(0, 300, true), 21400.0);
    EXPECT_DOUBLE_EQ(item.ConvertFrequencyToEarfcn(0, 21400, true), 300.0);
    EXPECT_DOUBLE_EQ(item.GetBandCenterFrequency(250, false), 0.0) << "unknown band";
}

TEST_F(LteInterface, DuplexModeFromTheBandOrTheBandInformation) {
    SetGeneration(3);
    const uint16_t bands[] = {40, 66, 90, 91, 92};
    for (size_t i = 0; i < 5; ++i) {
        PutU16(2 * i, bands[i]);
    }
    ProbeLteItem item(Handle(), id_);
    EXPECT_EQ(item.GetDuplexModeByBandIndex(0), 0u);
    EXPECT_EQ(item.GetDuplexModeByBandIndex(1), 1u);
    EXPECT_EQ(Thrown([&] { item.GetDuplexModeByBandIndex(2); }).GetCode(), 4004)
        << "no band information";
    EXPECT_EQ(Sent("QUOR_MMRf_EN_Band_Info_Dynamic_Query_cnt_r"), 0u);

    Phone().mmrf.items[kMmrfItemSupportExtraBandInfo] = Capable(1);
    auto profile = quorsim::dynamic::Profile(Id());
    quorsim::dynamic::Append(&profile.bandInfo[0][0], S_LTE_EXTRA_BAND_RECORD_T{90, 2, 0});
    quorsim::dynamic::Append(&profile.bandInfo[0][0], S_LTE_EXTRA_BAND_RECORD_T{91, 1, 0});
    quorsim::dynamic::Append(&profile.bandInfo[0][0], S_LTE_EXTRA_BAND_RECORD_T{92, 3, 0});
    quorsim::dynamic::SetProfile(Id(), profile);
    EXPECT_EQ(item.GetDuplexModeByBandIndex(2), 1u);
    EXPECT_EQ(item.GetDuplexModeByBandIndex(3), 0u);
    const CQuorErrorStatus invalid = Thrown([&] { item.GetDuplexModeByBandIndex(4); });
    EXPECT_EQ(invalid.GetCode(), 4005);
    EXPECT_EQ(invalid.GetRat(), RAT_INDEX_LTE);
    EXPECT_EQ(Thrown([&] { item.GetDuplexModeByBandIndex(5); }).GetCode(), 4004)
        << "index 5 holds no band";
}

TEST_F(LteInterface, GenerationTwoRowsDropRepeatsAndClampTheirCount) {
    SetGeneration(2);
    PutU16(576 + 0, 1);
    PutU16(576 + 2, 3);
    // Tx row 0: band 1 with routes 4, 4, 6. Row 1: band 3 with a count above its 48 slots, all
    // of them filled.
    PutRow(704, 2, 36, 1, {4, 4, 6}, 3);
    std::vector<uint16_t> many(48);  // the row's room
    for (size_t i = 0; i < many.size(); ++i) {
        many[i] = static_cast<uint16_t>(100 + i);
    }
    PutRow(704 + 132, 2, 36, 3, many, 200);
    ProbeLteItem item(Handle(), id_);
    LteCompensationRouteTable table{};
    const uint32_t tx = 0;
    ASSERT_TRUE(item.GetCompensationRouteList(id_, &tx, &table));
    EXPECT_EQ(table[0].band, 1);
    EXPECT_EQ(table[0].routeCount, 2);
    EXPECT_EQ(table[0].routes[0], 4);
    EXPECT_EQ(table[0].routes[1], 6);
    EXPECT_EQ(table[1].band, 3);
    EXPECT_EQ(table[1].routeCount, 40) << "an entry holds 40 routes";
    EXPECT_EQ(table[1].routes[39], 139);

    const uint32_t unknown = 3;
    LteCompensationRouteTable untouched{};
    EXPECT_TRUE(item.GetCompensationRouteList(id_, &unknown, &untouched));
    EXPECT_EQ(untouched[0].band, 0);
}

TEST_F(LteInterface, GenerationThreeRowsOfAnUnlistedBandFail) {
    SetGeneration(3);
    PutU16(0, 5);
    PutRow(33128, 10, 28, 5, {9, 8}, 2);      // Rx type 2, band at 10
    PutRow(33128 + 212, 10, 28, 13, {7}, 1);  // band 13 is not listed
    ProbeLteItem item(Handle(), id_);
    LteCompensationRouteTable table{};
    const uint32_t rx2 = 2;
    EXPECT_FALSE(item.GetCompensationRouteListV3(id_, &rx2, &table));
    EXPECT_EQ(table[0].routeCount, 2) << "entries before the failure stay";
    EXPECT_EQ(LinesWith("GetCompensationRouteListV3() failed, Rx Type2 Band (13) error"), 1u);
    EXPECT_EQ(LinesWith("GetCompensationRouteListV3() Type: RX Type2"), 1u);
}

TEST_F(LteInterface, GenerationFourPairsCollectDistinctRoutesUpToForty) {
    SetGeneration(4);
    PutU16(0, 3);
    PutU16(4, 7);
    const std::vector<std::pair<uint16_t, uint16_t>> pairs = {{3, 5}, {3, 5}, {3, 7}};
    for (size_t i = 0; i < pairs.size(); ++i) {
        PutU16(100 + 24 * i, pairs[i].first);
        PutU16(100 + 24 * i + 2, pairs[i].second);
    }
    // Rx type 1: band 7 with 45 distinct routes.
    for (uint16_t i = 0; i < 45; ++i) {
        PutU16(3700 + 58 * i, 7);
        PutU16(3700 + 58 * i + 2, static_cast<uint16_t>(i + 1));
    }
    ProbeLteItem item(Handle(), id_);
    LteCompensationRouteTable tx{};
    const uint32_t txType = 0;
    ASSERT_TRUE(item.GetCompensationRouteListV5(id_, &txType, &tx));
    EXPECT_EQ(tx[0].routeCount, 2);
    EXPECT_EQ(tx[0].routes[1], 7);
    EXPECT_EQ(LinesWith("[TX] Band 3, route 5"), 1u);
    LteCompensationRouteTable rx{};
    const uint32_t rxType = 1;
    ASSERT_TRUE(item.GetCompensationRouteListV5(id_, &rxType, &rx));
    EXPECT_EQ(rx[1].routeCount, 40);
    EXPECT_EQ(rx[1].routes[39], 40);
}

TEST_F(LteInterface, TestPathRoutesStopAtFortyOrAtARouteAboveTwoFiftyFiveAndMarkCaRoutes) {
    SetGeneration(5);
    Phone().lteTables.bands = {{1, 0, 0}, {3, 0, 0}};
    Phone().lteTables.txRoutes.resize(10);
    Phone().lteTables.txRoutes[2].bandwidthCount = 2;
    Phone().lteTables.txRoutes[3].bandwidthCount = 1;
    ProbeLteItem item(Handle(), id_);
    std::vector<uint16_t> many;
    for (uint16_t r = 10; r < 60; ++r) {
        many.push_back(r);
    }
    const std::vector<LteTxTestPathRecord> paths = {{0, {1}}, {1, {2, 3, 300, 4}}, {3, many}};
    LteCompensationRouteTable table{};
    LteRouteFlags flags{};
    item.GetTxCompensationRouteListV7(paths, &table, &flags, 200, true);
    EXPECT_EQ(table[0].routeCount, 2);
    EXPECT_EQ(flags[2], 0x05);
    EXPECT_EQ(flags[3], 0x01);
    EXPECT_EQ(flags[4], 0x00);
    EXPECT_EQ(table[1].routeCount, 40);
    EXPECT_EQ(table[1].routes[39], 49);

    const CQuorErrorStatus status = Thrown([&] {
        item.GetTxCompensationRouteListV7({{66, {1}}}, &table, &flags, 40, false);
    });
    EXPECT_EQ(status.GetCode(), 4005);
}

TEST_F(LteInterface, EtBandsCaAndTxPusch) {
    SetBandMap(kLteBandMapSupport, {40, 2, 33});
    SetItem(kLteItemCaEna, Capable(1));
    ProbeLteItem item(Handle(), id_);
    EXPECT_TRUE(item.GetEtBandSupportedWithoutUserSelected(id_));
    EXPECT_EQ(item.EtBandList(), (std::vector<uint8_t>{2, 33, 40}));
    EXPECT_TRUE(item.IsLteCaEnabled());
    quorsim::capability::SetSupportAnswer(Id(), "QUOR_ERf_TxPusch", 31);
    EXPECT_FALSE(item.IsLteTxPuschSupported(id_));
    quorsim::capability::SetSupportAnswer(Id(), "QUOR_ERf_TxPusch", 0);
    EXPECT_TRUE(item.IsLteTxPuschSupported(id_));
}

TEST_F(LteInterface, ItemsShareTheCaAreaOnlyWhileItHoldsTheSameBytes) {
    const size_t last = sizeof(LteCaArea) - 1;
    PutU16(100, 0x1234);
    ProbeLteItem first(Handle(), id_);
    ProbeLteItem second(Handle(), id_);
    EXPECT_TRUE(first.SharesCaAreaWith(second));
    EXPECT_EQ(second.CaAreaU16(100), 0x1234);

    // The phone's area changes: an item built after it reads the new bytes, the items built
    // before keep what they were built with; a change in the last byte alone counts too.
    PutU16(100, 0x4321);
    ProbeLteItem third(Handle(), id_);
    EXPECT_FALSE(third.SharesCaAreaWith(first));
    EXPECT_EQ(third.CaAreaU16(100), 0x4321);
    EXPECT_EQ(first.CaAreaU16(100), 0x1234);
    Area()[last] = 0x5A;
    ProbeLteItem fourth(Handle(), id_);
    EXPECT_FALSE(fourth.SharesCaAreaWith(third));
    EXPECT_EQ(fourth.CaAreaU8(last), 0x5A);
    EXPECT_EQ(third.CaAreaU8(last), 0);
    EXPECT_EQ(fourth.CaAreaU8(last + 1), 0);

    // Back to the bytes the first two were built with: the copy they hold serves again.
    PutU16(100, 0x1234);
    Area()[last] = 0;
    ProbeLteItem fifth(Handle(), id_);
    EXPECT_TRUE(fifth.SharesCaAreaWith(first));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
