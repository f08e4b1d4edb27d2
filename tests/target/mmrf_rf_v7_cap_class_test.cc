#include "target/mmrf_rf_v7_cap_class.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mmrf_test_phone.h"
#include "quorsim/dynamic.h"
#include "target/mmrf_rf_v8_cap_class.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::Capable;
using mmrf_testing::LinesWith;

class MmrfRfV7CapClassTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    void SetUp() override {
        MmrfPhoneTest::SetUp();
        UseCormPhone();
        Phone().lteTables.bands = {{1, 0, 0}, {3, 0, 0}, {7, 0, 0}, {41, 1, 0}};
    }
};

TEST_F(MmrfRfV7CapClassTest, CalibrationBandsKeepConfiguredBandsThePhoneHasOnce) {
    struct Case {
        const char* bands;
        std::set<uint16_t> expected;
    };
    std::string thirtyFiveThenBand41;
    for (int i = 0; i < 35; ++i) {
        thirtyFiveThenBand41 += "1,";
    }
    thirtyFiveThenBand41 += "41";
    const Case cases[] = {
        {"3,1,3,99,7", {1, 3, 7}},            // repeats and a band the phone lacks dropped
        {"", {}},                             // an empty list calibrates nothing
        {thirtyFiveThenBand41.c_str(), {1}},  // the 36th value is ignored
    };
    for (const Case& c : cases) {
        UseCfg(std::string("[LTE Common]\nLTE_BAND=") + c.bands + "\n");
        CMmrfRfV7CapClass capability(Handle(), 0);
        EXPECT_EQ(capability.DutSupportedBands(), (std::set<uint16_t>{1, 3, 7, 41}));
        EXPECT_TRUE(capability.CalibrationBands().empty());
        EXPECT_TRUE(capability.GetCalibrationBand());
        EXPECT_EQ(capability.CalibrationBands(), c.expected) << c.bands;
        EXPECT_TRUE(capability.IsRxOnlyBand(41));
        EXPECT_FALSE(capability.IsRxOnlyBand(7));
    }
    EXPECT_EQ(LinesWith("User configure Band: 3,1,3,99,7"), 1u);
}

// Generation-7 phones give their bands as the dynamic configuration's band records, asked for
// with the calibration bands only; without them the phone cannot say which bands it has.
TEST_F(MmrfRfV7CapClassTest, Generation7BandsComeFromTheDynamicBandRecords) {
    Phone().lte.capability.calibrationItems[kLteItemGenerationVersion] = Capable(7);
    Phone().nr.capability.calibrationItems[kNrItemGenerationVersion] = Capable(3);
    Phone().mmrf.items[kMmrfItemSupportEnDynamicQueryCfgV9] = Capable(0);
    quorsim::dynamic::SetProfile(Id(), quorsim::dynamic::ElvaProfile());
    UseCfg("[LTE Common]\nLTE_BAND=3,29,41,1\n[NR Common]\nNR_BAND=80,78\n");
    CMmrfRfV7CapClass lte(Handle(), 0);
    EXPECT_TRUE(lte.DutSupportedBands().empty()) << "asked for at construction";
    EXPECT_EQ(Sent("QUOR_MMRf_EN_Dynamic_Query_V9_DQ_data_r"), 0u);
    EXPECT_TRUE(lte.GetCalibrationBand());
    EXPECT_EQ(lte.DutSupportedBands(), (std::set<uint16_t>{1, 3, 7, 29}));
    EXPECT_EQ(lte.CalibrationBands(), (std::set<uint16_t>{1, 3, 29}));
    EXPECT_TRUE(lte.IsRxOnlyBand(29));
    EXPECT_FALSE(lte.IsRxOnlyBand(3));
    CMmrfRfV7CapClass nr(Handle(), 1);
    EXPECT_TRUE(nr.GetCalibrationBand());
    EXPECT_EQ(nr.CalibrationBands(), (std::set<uint16_t>{78, 80}));
    EXPECT_TRUE(nr.IsSulBand(80));
    EXPECT_FALSE(nr.IsSulBand(78));

    Phone().mmrf.items[kMmrfItemSupportEnDynamicQueryCfgV9] = 0;
    CMmrfRfV7CapClass without(Handle(), 0);
    try {
        without.GetCalibrationBand();
        ADD_FAILURE() << "a phone without band records gave calibration bands";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4004);
        EXPECT_STREQ(status.GetDetail(), "GetLteMdConfigById(E_EN_QUERY_TRX_BAND_INFO)");
    }
    EXPECT_TRUE(without.CalibrationBands().empty());
    CMmrfRfV7CapClass nrWithout(Handle(), 1);
    try {
        nrWithout.GetCalibrationBand();
        ADD_FAILURE() << "a phone without band records gave NR calibration bands";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4004);
        EXPECT_STREQ(status.GetDetail(), "GetNrMdConfigById(E_EN_QUERY_TRX_BAND_INFO)");
    }
}

// Dorn phones also give their bands as band records, and their list of configured bands is
// read up to 50 values: a band first named as the 50th value is calibrated, as the 51st not.
TEST_F(MmrfRfV7CapClassTest, DornBandsComeFromTheBandRecordsAndFiftyValuesAreRead) {
    Phone().lte.capability.calibrationItems[kLteItemGenerationVersion] = Capable(6);
    Phone().mmrf.items[kMmrfItemSupportEnDynamicQueryCfgV8] = Capable(0);
    quorsim::dynamic::SetProfile(Id(), quorsim::dynamic::DornProfile());
    for (const int position : {50, 51}) {
        SCOPED_TRACE(position);
        std::string bands;
        for (int i = 1; i < position; ++i) {
            bands += "1,";
        }
        bands += "3";
        UseCfg("[LTE Common]\nLTE_BAND=" + bands + "\n");
        CMmrfRfV7CapClass capability(Handle(), 0);
        EXPECT_TRUE(capability.GetCalibrationBand());
        EXPECT_EQ(capability.DutSupportedBands(), (std::set<uint16_t>{1, 3}));
        EXPECT_EQ(capability.CalibrationBands(),
                  position == 50 ? (std::set<uint16_t>{1, 3}) : (std::set<uint16_t>{1}));
    }
}

TEST_F(MmrfRfV7CapClassTest, CompensationRoutesGroupByBandPositionAndSkipBandsWithoutOne) {
    Phone().lteTables.txRoutes = {{1, 10, 1, 0, {5, 0, 0, 0}},
                                  {1, 10, 1, 0, {5, 0, 0, 0}},
                                  {1, 11, 1, 0, {10, 0, 0, 0}},
                                  {7, 20, 1, 0, {20, 0, 0, 0}},
                                  {66, 30, 1, 0, {5, 0, 0, 0}}};
    Phone().lteTables.rxType1Routes = {{3, 40}, {3, 41}};
    CMmrfRfV7CapClass capability(Handle(), 0);
    EXPECT_EQ(capability.IsRouteInCapability(7), 2);
    EXPECT_EQ(capability.IsRouteInCapability(66), kMmrfBandAbsent);

    MmrfCompensationRouteList tx(kMmrfBandPositions);
    EXPECT_TRUE(capability.GetCompensationRouteListV7(MMRF_ROUTE_TYPE_TX, &tx));
    EXPECT_EQ(tx[0].band, 1);
    EXPECT_EQ(tx[0].routes, (std::vector<uint16_t>{10, 11}));
    EXPECT_EQ(tx[2].band, 7);
    EXPECT_EQ(tx[2].routes, (std::vector<uint16_t>{20}));
    EXPECT_TRUE(tx[1].routes.empty());
    EXPECT_EQ(LinesWith("[TX] Band 1, route 10"), 1u);
    EXPECT_EQ(LinesWith("Band 66 route 30 skipped"), 1u);

    MmrfCompensationRouteList rx(kMmrfBandPositions);
    EXPECT_TRUE(capability.GetCompensationRouteListV7(MMRF_ROUTE_TYPE_RX_TYPE1, &rx));
    EXPECT_EQ(rx[1].routes, (std::vector<uint16_t>{40, 41}));
    EXPECT_EQ(LinesWith("Type: RX Type1"), 1u);

    Phone().lteTables.rxType2Routes = {{7, 50, {0, 0, 0}}, {7, 50, {1, 0, 0}}, {7, 51, {0, 0, 0}}};
    CMmrfRfV7CapClass withType2(Handle(), 0);
    MmrfCompensationRouteList rx2(kMmrfBandPositions);
    EXPECT_TRUE(withType2.GetCompensationRouteListV7(MMRF_ROUTE_TYPE_RX_TYPE2, &rx2));
    EXPECT_EQ(rx2[2].band, 7);
    EXPECT_EQ(rx2[2].routes, (std::vector<uint16_t>{50, 51}));
    EXPECT_EQ(LinesWith("[RX Type 2] Band 7, route 50"), 1u);
    EXPECT_EQ(LinesWith("Type: RX Type2"), 1u);
    // Another type walks no list.
    MmrfCompensationRouteList unknown(kMmrfBandPositions);
    EXPECT_TRUE(withType2.GetCompensationRouteListV7(3, &unknown));
    EXPECT_EQ(LinesWith("GetCompensationRouteListV7() Type: Unknown"), 1u);
    for (const MmrfCompensationRouteEntry& entry : unknown) {
        EXPECT_TRUE(entry.routes.empty());
    }

    // An output smaller than the band positions receives nothing past its end.
    MmrfCompensationRouteList small(1);
    EXPECT_TRUE(capability.GetCompensationRouteListV7(MMRF_ROUTE_TYPE_TX, &small));
    EXPECT_EQ(small[0].routes, (std::vector<uint16_t>{10, 11}));
}

TEST_F(MmrfRfV7CapClassTest, NrReadsTheNrRecordsTablesAndTheExtendedTxList) {
    Phone().nrTables.bands = {{78, 0, 0}, {80, 0, 1}};
    Phone().nrTables.txRoutesExtended = {{78, 5, 5, 0, {1, 2, 3, 4, 5}}};
    Phone().mmrf.items[kMmrfItemSupportBwPartExtension] = Capable(0);
    CMmrfRfV7CapClass capability(Handle(), 1);
    EXPECT_EQ(capability.DutSupportedBands(), (std::set<uint16_t>{78, 80}));
    EXPECT_TRUE(capability.IsSulBand(80));
    ASSERT_EQ(capability.GetTxRouteCount(), 1);
    EXPECT_EQ(capability.GetTxRouteRecord(0).bandwidths[4], 5u);
    EXPECT_EQ(capability.GetTxRouteRecord(1).route, 0);
}

TEST_F(MmrfRfV7CapClassTest, TxRouteByRxTakesTheFirstTxRouteAndRejectsAFullRecord) {
    quorsim::mmrf_routes::RouteProfile routes;
    routes.txRoutesByRx = {{5, {7, 8}}, {6, {}}, {9, {2}}};
    quorsim::mmrf_routes::SetProfile(Id(), routes);
    CMmrfRfV7CapClass capability(Handle(), 0);
    std::map<uint16_t, uint16_t> map;
    EXPECT_TRUE(capability.LteGetTxRouteByRx(&map));
    EXPECT_EQ(map, (std::map<uint16_t, uint16_t>{{5, 7}, {9, 2}}));
    EXPECT_EQ(LinesWith("rx route(6) doesn't have any tx route."), 1u);
    EXPECT_EQ(LinesWith("LTE rx route:(5) -> tx route:(7)"), 1u);
    // The route queries wait 100,000 ms for the phone.
    size_t asked = 0;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "QUOR_ERf_GetTxRouteByRx_V7_r") {
            ++asked;
            EXPECT_NE(entry.fields.find("timeout=100000"), std::string::npos) << entry.fields;
        }
    }
    EXPECT_EQ(asked, 1u);
    EXPECT_FALSE(capability.LteGetTxRouteByRx(nullptr)) << "no map to fill";

    routes.reportedCount = 100;
    quorsim::mmrf_routes::SetProfile(Id(), routes);
    std::map<uint16_t, uint16_t> full;
    EXPECT_FALSE(capability.NrGetTxRouteByRx(&full));
    EXPECT_TRUE(full.empty());
    EXPECT_EQ(LinesWith("rx route count(100) exceed max count."), 1u);
    EXPECT_EQ(Sent("QUOR_NRf_GetTxRouteByRx_V7_r"), 1u);

    quorsim::failures::Inject({"QUOR_ERf_GetTxRouteByRx_V7_r", 1, 1, Id(), 7, "busy"});
    EXPECT_FALSE(capability.LteGetTxRouteByRx(&full));
    EXPECT_EQ(LinesWith("GetTxRouteByRx_V7_r return error(7)."), 1u);
}

TEST_F(MmrfRfV7CapClassTest, DynamicTxRouteListKeepsTheFirstTxRouteOfEachRxRoute) {
    Phone().mmrf.items[kMmrfItemSupportEnDynamicQueryCfg] = Capable(0);
    quorsim::mmrf_routes::RouteProfile routes;
    routes.txRoutesByRx = {{4, {11, 12}}, {3, {13}}, {4, {14}}};
    quorsim::mmrf_routes::SetProfile(Id(), routes);
    CMmrfRfV7CapClass capability(Handle(), 0);
    std::map<uint16_t, uint16_t> map;
    EXPECT_TRUE(capability.LteGetTxRouteByRx(&map));
    EXPECT_EQ(map, (std::map<uint16_t, uint16_t>{{3, 13}, {4, 11}}));
    EXPECT_EQ(Sent("QUOR_ERf_GetTxRouteByRx_V7_r"), 0u);

    quorsim::failures::Inject({"QUOR_NRf_GetTxRouteList_V7_DQ_data_r", 1, 1, Id(), 3, "x"});
    std::map<uint16_t, uint16_t> failed;
    EXPECT_FALSE(capability.NrGetTxRouteByRx(&failed));
    EXPECT_EQ(LinesWith("QUOR_NRf_GetTxRouteList_V7_DQ_data_r() failed."), 1u);
    EXPECT_TRUE(failed.empty());

    // A refused count or list names its own command; the query answers false.
    for (const char* command :
         {"QUOR_ERf_GetTxRouteList_V7_DQ_cnt_r", "QUOR_ERf_GetTxRouteList_V7_DQ_data_r"}) {
        SCOPED_TRACE(command);
        quorsim::failures::Inject({command, 1, 1, Id(), 5, "x"});
        std::map<uint16_t, uint16_t> lte;
        EXPECT_FALSE(capability.LteGetTxRouteByRx(&lte));
        EXPECT_EQ(LinesWith(std::string(command) + "() failed."), 1u);
        EXPECT_TRUE(lte.empty());
    }
}

// The fixed record holds at most 99 Rx routes, the extended one (asked under the route-size
// version) at most 299: a count at the limit fails.
TEST_F(MmrfRfV7CapClassTest, FixedRecordsFailAtTheirRouteLimit) {
    struct Case {
        bool extended;
        uint16_t count;
        bool read;
    };
    for (const Case& c : {Case{false, 99, true}, Case{false, 100, false}, Case{true, 299, true},
                          Case{true, 300, false}}) {
        SCOPED_TRACE(testing::Message() << c.extended << "/" << c.count);
        Phone().mmrf.items[kMmrfItemTstDutRouteSizeVersion] = c.extended ? Capable(0) : 0;
        quorsim::mmrf_routes::RouteProfile routes;
        routes.txRoutesByRx = {{5, {7}}};
        routes.reportedCount = c.count;
        quorsim::mmrf_routes::SetProfile(Id(), routes);
        quorsim::journal::Clear();
        CMmrfRfV7CapClass capability(Handle(), 0);
        std::map<uint16_t, uint16_t> map;
        EXPECT_EQ(capability.LteGetTxRouteByRx(&map), c.read);
        EXPECT_EQ(
            Sent(c.extended ? "QUOR_ERf_GetTxRouteByRxEx_V7_r" : "QUOR_ERf_GetTxRouteByRx_V7_r"),
            1u);
    }
}

// The dynamic list's size is the phone's count, whatever its size: a list with more pairs than
// the extended fixed answer can hold (350 Rx routes x 100 Tx routes) is read whole.
TEST_F(MmrfRfV7CapClassTest, DynamicTxRouteListIsReadWhateverItsSize) {
    Phone().mmrf.items[kMmrfItemSupportEnDynamicQueryCfg] = Capable(0);
    for (const uint16_t rxRoutes : {uint16_t{350}, uint16_t{351}}) {
        SCOPED_TRACE(rxRoutes);
        quorsim::mmrf_routes::RouteProfile routes;
        for (uint16_t rx = 0; rx < rxRoutes; ++rx) {
            std::vector<uint16_t> tx(100);
            for (uint16_t i = 0; i < 100; ++i) {
                tx[i] = static_cast<uint16_t>(1000 + rx * 100 + i);
            }
            routes.txRoutesByRx.push_back({rx, tx});
        }
        quorsim::mmrf_routes::SetProfile(Id(), routes);
        quorsim::journal::Clear();
        CMmrfRfV7CapClass capability(Handle(), 0);
        std::map<uint16_t, uint16_t> map;
        EXPECT_TRUE(capability.LteGetTxRouteByRx(&map));
        EXPECT_EQ(Sent("QUOR_ERf_GetTxRouteList_V7_DQ_data_r"), 1u);
        ASSERT_EQ(map.size(), rxRoutes);
        EXPECT_EQ(map[rxRoutes - 1], 1000 + (rxRoutes - 1) * 100);
    }
}

TEST_F(MmrfRfV7CapClassTest, CapabilityTestsReadTheirRatsWords) {
    Phone().lte.capability.calibrationItems[52] = Capable(0);
    Phone().lte.capability.calibrationItems[59] = Capable(1) | (0xFEu << 8) | (0x10u << 16);
    Phone().lte.capability.calibrationItems[60] = Capable(1);  // Rx needs version 2
    Phone().mmrf.items[kMmrfItemSupportDummyWaveformVersionInfo] = 1u | (3u << 6) | (5u << 2);
    Phone().nr.capability.calibrationItems[26] = Capable(0);
    CMmrfRfV7CapClass lte(Handle(), 0);
    EXPECT_TRUE(lte.IsSyncFreeTestSupported());
    EXPECT_TRUE(lte.IsTxSfftSupported());
    EXPECT_FALSE(lte.IsRxSfftSupported());
    EXPECT_EQ(lte.GetWaveformVersion(), 3);
    int32_t powers[3] = {};
    EXPECT_TRUE(lte.GetSfftTxDlSyncPowerInfoFromUeCapability(powers));
    EXPECT_EQ(powers[0], -2);
    EXPECT_EQ(powers[1], 16);
    EXPECT_FALSE(lte.GetSfftRxDlPowerInfoFromUeCapability(powers));
    EXPECT_EQ(LinesWith("RX SFFT version < 2"), 1u);

    CMmrfRfV7CapClass nr(Handle(), 1);
    EXPECT_EQ(nr.GetWaveformVersion(), 5);
    EXPECT_FALSE(nr.IsSyncFreeTestSupported());
    CMmrfRfV7CapClass other(Handle(), 2);
    EXPECT_EQ(other.GetWaveformVersion(), 0);
    EXPECT_FALSE(other.GetSfftTxDlSyncPowerInfoFromUeCapability(powers));
    EXPECT_EQ(LinesWith("m_rat(2) is not handled"), 1u);
    EXPECT_TRUE(CMmrfRfV8CapClass(Handle()).IsFr2TxBeamIndexConversionSupported());
}

}  // namespace
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace {

// The Rx gain-step tables: the 610-byte blocks, or the 1,108-byte ones with the gain-mode
// extension; the GBG levels counted by their changes.
TEST_F(MmrfRfV7CapClassTest, GainStepTablesComeFromTheBlockOfTheLayoutInUse) {
    MmrfRxGainStepTable plain{};
    plain.scStepCount = 2;
    plain.sc[1] = {-1600, 3, 2, 1, 1};
    plain.gbgStepCount = 4;
    const int16_t levels[4] = {320, 320, 320, 256};
    for (size_t k = 0; k < 4; ++k) {
        plain.gbg[k] = {levels[k], static_cast<uint8_t>(k), 1, 2, 0};
    }
    MmrfRxGainStepTableExtended extended{};
    extended.scStepCount = 9;
    Phone().lteTables.blocks.assign(2, {});
    std::memcpy(Phone().lteTables.blocks[1].data(), &plain, sizeof plain);
    Phone().lteTables.extendedBlocks.assign(2, {});
    std::memcpy(Phone().lteTables.extendedBlocks[1].data(), &extended, sizeof extended);
    for (const bool extension : {false, true}) {
        SCOPED_TRACE(extension);
        Phone().mmrf.items[kMmrfItemSupportGainModeExtension] = extension ? 1 : 0;
        CMmrfRfV7CapClass cap(Handle(), 0);
        EXPECT_EQ(cap.GetScGainStepCount(RX_POWER_MODE_HPM), 0u);
        if (extension) {
            EXPECT_EQ(cap.GetScGainStepCount(RX_POWER_MODE_LPM), 9u);
            continue;
        }
        EXPECT_EQ(cap.GetScGainStepCount(RX_POWER_MODE_LPM), 2u);
        EXPECT_EQ(cap.GetScGainStepDlPower(RX_POWER_MODE_LPM, 1), -1600);
        EXPECT_EQ(cap.GetScGainStepSlot(RX_POWER_MODE_LPM, 1), 1u);
        uint8_t e = 0;
        uint8_t i = 0;
        bool direct = true;
        cap.GetScGainStepLnaIndex(RX_POWER_MODE_LPM, 1, &e, &i, &direct);
        EXPECT_EQ(e, 3u);
        EXPECT_EQ(i, 2u);
        EXPECT_FALSE(direct);  // the direct names belong to the extended layout
        EXPECT_TRUE(cap.IsScGainModeUsed(RX_POWER_MODE_LPM, 3, 2));
        EXPECT_FALSE(cap.IsScGainModeUsed(RX_POWER_MODE_HPM, 3, 2));
        // 10, 10, 10, 8 dBm: two distinct levels; a step beyond the table reads zero.
        EXPECT_EQ(cap.GetGbgDistinctDlPowerCount(RX_POWER_MODE_LPM), 2u);
        EXPECT_EQ(cap.GetGbgGainStepDlPower(RX_POWER_MODE_LPM, 48), 0);
        EXPECT_TRUE(cap.IsGbgGainModeUsed(RX_POWER_MODE_LPM, 3, 1, 2));
        EXPECT_FALSE(cap.IsGbgGainModeUsed(RX_POWER_MODE_LPM, 3, 2, 1));
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
