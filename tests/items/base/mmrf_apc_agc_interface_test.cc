#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "../../target/mmrf_test_phone.h"
#include "items/base/mmrf_agc_interface.h"
#include "items/base/mmrf_apc_interface.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::LinesWith;

class MmrfApcAgcInterfaceTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    // LTE bands 1 and 3 on a Corm phone; band 1 has Tx routes 10 and 11, band 3 route 12.
    void UseLtePhone(const std::string& cfg) {
        UseCormPhone();
        Phone().lteTables.bands = {{1, 0, 0}, {3, 0, 0}};
        Phone().lteTables.txRoutes = {{1, 10, 2, 0, {5000, 10000, 0, 0}},
                                      {1, 11, 7, 0, {5000, 10000, 15000, 20000}},
                                      {3, 12, 1, 0, {20000, 0, 0, 0}}};
        Phone().lteTables.rxType1Routes = {{1, 40}, {1, 41}, {3, 42}};
        Phone().lteTables.rxType2Routes = {{1, 50, {1, 2, 3}}, {1, 51, {4, 5, 6}}};
        UseCfg("[LTE Common]\nLTE_BAND=1,3\n" + cfg);
    }
};

template <typename Interface>
void Prepare(Interface& item) {
    item.ResetParamMemory();
    ASSERT_TRUE(item.GetCalibrationBand());
}

TEST_F(MmrfApcAgcInterfaceTest, ApcRangesHaveDefaultsAndTheSecondRouteReadsCaOne) {
    UseLtePhone(
        "[LTE TPC table]\n"
        "BAND1_LTE_TPC_PA_HIGH_GAIN_MAX=1000\n"
        "BAND1_Route_CA0_LTE_TPC_PA_HIGH_GAIN_MAX=700\n"
        "BAND1_Route_CA1_LTE_TPC_PA_HIGH_GAIN_MAX=900\n"
        "TX_GAIN_SUBBAND_STEP=4.0\n"
        "TX_GAIN_SUBBAND_EDGE_STEP_BAND3=2.5\n");
    IMmrfApcInterface apc(Handle(), 0);
    Prepare(apc);
    ASSERT_TRUE(apc.GetCompensationRouteListV7(MMRF_ROUTE_TYPE_TX, &apc.TxCompensationRoutes()));
    apc.ParsePaGainAndPdGainCheckRange();

    const MmrfTxGainCheckRange& band3 = apc.GainCheckRanges().at(12);
    EXPECT_EQ(band3.paGainMax[MMRF_PA_LOW], 1280);
    EXPECT_EQ(band3.paGainMin[MMRF_PA_MID], 50);
    EXPECT_EQ(band3.pdGainMax, 300);
    EXPECT_EQ(band3.pdGainMin, -300);
    EXPECT_DOUBLE_EQ(band3.subbandPowerOffsetCompMin, -1.5);
    EXPECT_DOUBLE_EQ(band3.subbandPdPowerOffsetCompMax, 1.5);
    EXPECT_DOUBLE_EQ(band3.measuredPowerPrfDifferenceMin, -12.0);
    EXPECT_DOUBLE_EQ(band3.measuredPowerPrfDifferenceMax, 12.0);

    EXPECT_EQ(apc.GainCheckRanges().at(10).paGainMax[MMRF_PA_HIGH], 1000);
    EXPECT_EQ(apc.GainCheckRanges().at(11).paGainMax[MMRF_PA_HIGH], 900);
    EXPECT_EQ(apc.GainCheckRanges().at(11).paGainMax[MMRF_PA_MID], 1280);
    EXPECT_EQ(LinesWith("ParseRoutePaGainAndPdGainCheckRange() Band: 1"), 1u);

    // Steps: the global step for every band, the edge step defaulting to the band's step.
    EXPECT_DOUBLE_EQ(apc.SubbandStep(0), 4.0);
    EXPECT_DOUBLE_EQ(apc.SubbandEdgeStep(0), 4.0);
    EXPECT_DOUBLE_EQ(apc.SubbandEdgeStep(1), 2.5);
    EXPECT_FALSE(apc.IsPaGainStepCheckEnabled());

    // The checks, each bound inclusive; a route without a record fails.
    EXPECT_TRUE(apc.CheckMiddleChannelPaGain(1000, 10, MMRF_PA_HIGH));
    EXPECT_FALSE(apc.CheckMiddleChannelPaGain(1001, 10, MMRF_PA_HIGH));
    EXPECT_FALSE(apc.CheckMiddleChannelPaGain(950, 11, MMRF_PA_HIGH));
    EXPECT_FALSE(apc.CheckMiddleChannelPaGain(49, 12, MMRF_PA_LOW));
    EXPECT_EQ(LinesWith("CheckMiddleChannelPaGain failed, PA gain (49) is out of range (min: 50, "
                        "max: 1280)"),
              1u);
    EXPECT_TRUE(apc.CheckMiddleChannelCouplerLoss(-300, 12));
    EXPECT_FALSE(apc.CheckMiddleChannelCouplerLoss(301, 12));
    EXPECT_TRUE(apc.CheckSubbandChannelPaGainComp(1.5, 12));
    EXPECT_FALSE(apc.CheckSubbandChannelPaGainComp(-1.51, 12));
    EXPECT_FALSE(apc.CheckSubbandChannelCouplerLossComp(1.6, 12));
    EXPECT_FALSE(apc.CheckMiddleChannelCouplerLoss(0, 99));
}

TEST_F(MmrfApcAgcInterfaceTest, ApcBandwidthsAndBackOffFollowTheRoutesOfEachBand) {
    UseLtePhone(
        "[LTE TPC table]\n"
        "BAND1_BW0_TPC_WANTED_P_OFFSET=0.25\n"
        "BAND1_BW1_TPC_WANTED_P_OFFSET=0.5\n"
        "BAND1_Route_CA0_BW3_TPC_WANTED_P_OFFSET=1.75\n"
        "BAND1_Route_CA1_BW3_TPC_WANTED_P_OFFSET=9.0\n");
    IMmrfApcInterface apc(Handle(), 0);
    Prepare(apc);
    ASSERT_TRUE(apc.GetCompensationRouteListV7(MMRF_ROUTE_TYPE_TX, &apc.TxCompensationRoutes()));
    apc.GetSupportedTxBwByRoute();
    EXPECT_EQ(apc.SupportedTxBandwidths()[10].count, 2);
    // A four-bandwidth record that claims seven keeps its four.
    EXPECT_EQ(apc.SupportedTxBandwidths()[11].count, 4);
    EXPECT_EQ(apc.SupportedTxBandwidths()[11].bandwidths[3], 20000u);
    EXPECT_EQ(apc.SupportedTxBandwidths()[11].bandwidths[4], 0u);

    apc.ParsePowerBackOffSetting();
    EXPECT_DOUBLE_EQ(apc.GetPowerBackOff(0, 10, 0), 0.25);
    EXPECT_DOUBLE_EQ(apc.GetPowerBackOff(0, 10, 1), 0.5);
    EXPECT_DOUBLE_EQ(apc.GetPowerBackOff(0, 10, 2), 0.0);  // route 10 has two bandwidths
    EXPECT_DOUBLE_EQ(apc.GetPowerBackOff(0, 11, 3), 1.75);
    EXPECT_DOUBLE_EQ(apc.GetPowerBackOff(0, 12, 0), 0.0);  // not a band-1 route
    EXPECT_DOUBLE_EQ(apc.GetPowerBackOff(40, 10, 0), 0.0);
    EXPECT_EQ(apc.GetBandByTxRoute(12), 3);
    EXPECT_EQ(apc.GetBandByTxRoute(77), 0);
}

TEST_F(MmrfApcAgcInterfaceTest, ApcRejectsATxRouteOutsideItsTable) {
    UseLtePhone("");
    Phone().lteTables.txRoutes.push_back({3, 300, 1, 0, {20000, 0, 0, 0}});
    IMmrfApcInterface apc(Handle(), 0);
    Prepare(apc);
    try {
        apc.GetSupportedTxBwByRoute();
        ADD_FAILURE() << "route 300 must fail";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4005);
        EXPECT_STREQ(status.GetDetail(), "Unexpected generation");
    }
    EXPECT_EQ(LinesWith("Comp route no. is larger than 300."), 1u);
}

TEST_F(MmrfApcAgcInterfaceTest, ApcUplinkCentresComeFromTheKeyOrTheBandTable) {
    UseLtePhone("CENTRAL_FREQ=0\nLTE_BAND3_CENTRAL_FREQ(1KHz)=1750000\n");
    Phone().lteTables.txRouteFrequencies = {
        {0, 12, 1710000, 1730000}, {0, 299, 1, 3}, {0, 300, 5, 9}};
    IMmrfApcInterface apc(Handle(), 0);
    Prepare(apc);
    ASSERT_TRUE(apc.GetCompensationRouteListV7(MMRF_ROUTE_TYPE_TX, &apc.TxCompensationRoutes()));
    apc.ParseUpLinkFrequencyInfo();
    const MmrfRouteFrequency& band1 = apc.UplinkFrequencies()[10];
    EXPECT_EQ(band1.band, 1);
    EXPECT_EQ(band1.lowKhz, 1920000u);
    EXPECT_EQ(band1.highKhz, 1980000u);
    EXPECT_EQ(band1.centreKhz, 1950000u);
    // The route frequency list overrides the band range, centre the integer mean.
    const MmrfRouteFrequency& route12 = apc.UplinkFrequencies()[12];
    EXPECT_EQ(route12.band, 3);
    EXPECT_EQ(route12.lowKhz, 1710000u);
    EXPECT_EQ(route12.centreKhz, 1720000u);
    EXPECT_EQ(apc.UplinkFrequencies()[299].centreKhz, 2u);
    EXPECT_EQ(apc.UplinkFrequencies().size(), kMmrfTxRouteTableSize);
}

TEST_F(MmrfApcAgcInterfaceTest, ApcUplinkCentreKeyWinsAndAnUnknownBandFails) {
    UseLtePhone("LTE_BAND3_CENTRAL_FREQ(1KHz)=1750000\n");
    IMmrfApcInterface apc(Handle(), 0);
    Prepare(apc);
    ASSERT_TRUE(apc.GetCompensationRouteListV7(MMRF_ROUTE_TYPE_TX, &apc.TxCompensationRoutes()));
    apc.ParseUpLinkFrequencyInfo();
    EXPECT_EQ(apc.UplinkFrequencies()[12].centreKhz, 1750000u);

    Phone().lteTables.bands.push_back({200, 0, 0});
    UseCfg("[LTE Common]\nLTE_BAND=200\n");
    IMmrfApcInterface unknown(Handle(), 0);
    Prepare(unknown);
    try {
        unknown.ParseUpLinkFrequencyInfo();
        ADD_FAILURE() << "band 200 has no uplink range";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4005);
        EXPECT_STREQ(status.GetDetail(), "DUT band:200, get uplink frequency fail");
    }
}

TEST(MmrfQ5Scaling, ConvertsBetweenStepsAndDecibels) {
    EXPECT_FLOAT_EQ(ScaleQ5ToFloat<int16_t>(-32), -1.0f);
    EXPECT_FLOAT_EQ(ScaleQ5ToFloat<uint16_t>(736), 23.0f);
    struct Case {
        float db;
        int32_t steps;
    };
    for (const Case& c :
         {Case{-0.04f, -1}, Case{0.04f, 1}, Case{0.0f, 0}, Case{23.0f, 736}, Case{-1.99f, -63}}) {
        EXPECT_EQ(ScaleFloatToQ5<int32_t>(c.db), c.steps) << c.db;
        EXPECT_EQ(ScaleFloatToQ5<int16_t>(c.db), static_cast<int16_t>(c.steps)) << c.db;
    }
}

TEST_F(MmrfApcAgcInterfaceTest, AgcRangesDefaultAndRxdFollowsRx) {
    UseLtePhone(
        "[LTE RSSI/LNA table]\n"
        "BAND1_MAX_RX_LOSS=2.5,2.0\n"
        "ENABLE_LOSS_STEP_CHECK=2\n"
        "RX_LOSS_GM_STEP=4.0\n");
    IMmrfAgcInterface agc(Handle(), 0);
    Prepare(agc);
    ASSERT_TRUE(
        agc.GetCompensationRouteListV7(MMRF_ROUTE_TYPE_RX_TYPE1, &agc.RxType1CompensationRoutes()));
    ASSERT_TRUE(
        agc.GetCompensationRouteListV7(MMRF_ROUTE_TYPE_RX_TYPE2, &agc.RxType2CompensationRoutes()));
    agc.ParsePathLossCheckRangeV7();
    EXPECT_FALSE(agc.IsLossStepCheckEnabled());

    struct Case {
        E_MMRF_LOSS_TABLE table;
        size_t position;
        size_t step;
        double value;
    };
    for (const Case& c :
         {Case{MMRF_LOSS_MAX_RX, 1, 0, 3.0}, Case{MMRF_LOSS_MIN_RX, 1, 63, -3.0},
          Case{MMRF_LOSS_MAX_RXD, 1, 63, 3.0}, Case{MMRF_LOSS_MIN_RXD, 1, 5, -3.0},
          Case{MMRF_LOSS_MAX_NCCA_RX, 1, 0, 6.0}, Case{MMRF_LOSS_MIN_NCCA_RXD, 1, 63, -6.0},
          Case{MMRF_LOSS_MAX_RX, 0, 1, 2.0}, Case{MMRF_LOSS_MAX_RXD, 0, 0, 2.5},
          Case{MMRF_LOSS_MAX_RXD, 0, 1, 2.0}, Case{MMRF_LOSS_MIN_RXD, 0, 0, -3.0}}) {
        EXPECT_DOUBLE_EQ(agc.BandLosses(c.table, c.position)[c.step], c.value)
            << c.table << " at band position " << c.position << " step " << c.step;
    }
    EXPECT_DOUBLE_EQ(agc.GmStep(1), 4.0);
    EXPECT_DOUBLE_EQ(agc.SubbandStep(1), 10.0);
    EXPECT_DOUBLE_EQ(agc.SubbandEdgeStep(1), 10.0);
    EXPECT_TRUE(agc.IsWithinGmStep(4.0, 1));
    EXPECT_FALSE(agc.IsWithinGmStep(4.01, 1));
    EXPECT_TRUE(agc.IsWithinGmStep(std::numeric_limits<double>::quiet_NaN(), 1));
    EXPECT_TRUE(agc.IsWithinSubbandStep(10.0, 0));

    // Route 40 (band 1, first type-1 route) carries the band limits.
    EXPECT_TRUE(agc.IsType1LossInRange(2.5, 40, 0, 0));
    EXPECT_FALSE(agc.IsType1LossInRange(2.6, 40, 0, 1));
    EXPECT_TRUE(agc.IsType1LossInRange(-3.0, 42, 63, 1));
    EXPECT_FALSE(agc.IsType1LossInRange(0.0, 42, 64, 0));
    EXPECT_FALSE(agc.IsType1LossInRange(0.0, 99, 0, 0));
    EXPECT_TRUE(agc.IsType2NccaLossInRange(5.5, 50, 7, 1));
    EXPECT_FALSE(agc.IsType2LossInRange(5.5, 50, 7, 1));
}

TEST_F(MmrfApcAgcInterfaceTest, AgcRouteOverridesUseCaFromTheSecondRouteAndNccaOfEveryRoute) {
    UseLtePhone(
        "[LTE RSSI/LNA table]\n"
        "ENABLE_LOSS_STEP_CHECK=1\n"
        "BAND1_Route_CA0_MAX_RX_LOSS=1.0\n"
        "BAND1_Route_CA1_MAX_RX_LOSS=7.0\n"
        "BAND1_Route_NCCA0_MIN_NCCA_RXD_LOSS=-9.0\n"
        "BAND1_Route_NCCA1_MAX_RX_LOSS=0.5,0.25\n");
    IMmrfAgcInterface agc(Handle(), 0);
    Prepare(agc);
    ASSERT_TRUE(
        agc.GetCompensationRouteListV7(MMRF_ROUTE_TYPE_RX_TYPE1, &agc.RxType1CompensationRoutes()));
    ASSERT_TRUE(
        agc.GetCompensationRouteListV7(MMRF_ROUTE_TYPE_RX_TYPE2, &agc.RxType2CompensationRoutes()));
    agc.ParsePathLossCheckRangeV7();
    EXPECT_TRUE(agc.IsLossStepCheckEnabled());
    // Type 1: route 40 (k 0) reads no CA key, route 41 (k 1) reads CA0; the key's text
    // replaces all 64 steps.
    EXPECT_DOUBLE_EQ(agc.Type1Ranges().at(40)[0][0], 3.0);
    EXPECT_DOUBLE_EQ(agc.Type1Ranges().at(41)[0][0], 1.0);
    EXPECT_DOUBLE_EQ(agc.Type1Ranges().at(41)[0][1], 0.0);
    EXPECT_DOUBLE_EQ(agc.Type1Ranges().at(41)[1][0], 3.0);
    // Type 2: route 50 (k 0) reads NCCA0, route 51 (k 1) reads NCCA1.
    EXPECT_DOUBLE_EQ(agc.Type2Ranges().at(50)[7][0], -9.0);
    EXPECT_DOUBLE_EQ(agc.Type2Ranges().at(50)[0][0], 3.0);
    EXPECT_DOUBLE_EQ(agc.Type2Ranges().at(51)[0][1], 0.25);
    EXPECT_DOUBLE_EQ(agc.Type2Ranges().at(51)[7][0], -6.0);
    EXPECT_EQ(agc.GetBandByRxRoute(42), 3);
    EXPECT_EQ(agc.GetBandByRxRoute(51), 1);
    EXPECT_EQ(agc.GetBandByRxRoute(7), 0);
}

TEST_F(MmrfApcAgcInterfaceTest, AgcBandWithoutPositionEndsTheWalkButFailsTheRouteParser) {
    UseLtePhone("");
    UseCfg("[LTE Common]\nLTE_BAND=1,3\n[LTE RSSI/LNA table]\n");
    IMmrfAgcInterface agc(Handle(), 0);
    Prepare(agc);
    agc.ParsePathLossCheckRangeV7();
    TIniFile& cfg = *Handle()->GetCfg();
    try {
        agc.ParseT1RouetPathLossCheckRangeV7(cfg, "LTE RSSI/LNA table", 66);
        ADD_FAILURE() << "band 66 has no position";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4005);
        EXPECT_STREQ(status.GetDetail(), "ucBandIndex=255 exceed 35");
    }
    EXPECT_THROW(agc.ParseT2RouetPathLossCheckRangeV7(cfg, "LTE RSSI/LNA table", 66),
                 CQuorErrorStatus);
}

TEST_F(MmrfApcAgcInterfaceTest, AgcRouteTablesSkipRoutesOutsideTheirRoom) {
    UseLtePhone(
        "[CrossRat Share Settings]\nCrossRat share=Y\n[LTE FHC]\nENABLE_CORM_CSV_LOG=3\n"
        "[LTE RSSI/LNA table]\nSKIP_RXD_PATH_CHECK=1\n");
    Phone().lteTables.rxType2Routes.push_back({1, 812, {7, 7, 7}});
    Phone().lteTables.rxRouteFrequencies = {{0, 41, 2110000, 2120000}, {0, 812, 1, 2}};
    IMmrfAgcInterface agc(Handle(), 0);
    Prepare(agc);
    ASSERT_TRUE(
        agc.GetCompensationRouteListV7(MMRF_ROUTE_TYPE_RX_TYPE1, &agc.RxType1CompensationRoutes()));
    agc.GetSupportedRxPartialOnPathByRoute();
    EXPECT_EQ(agc.PartialOnPaths()[51].partialOnPath[2], 6);
    EXPECT_EQ(agc.PartialOnPaths().size(), kMmrfRxRouteTableSize);

    agc.ParseDownLinkFrequencyInfo();
    EXPECT_EQ(agc.DownlinkFrequencies()[40].centreKhz, 2140000u);
    EXPECT_EQ(agc.DownlinkFrequencies()[41].band, 1);
    EXPECT_EQ(agc.DownlinkFrequencies()[41].centreKhz, 2115000u);
    EXPECT_EQ(agc.DownlinkFrequencies().size(), kMmrfRxRouteTableSize);

    agc.ParseShareInformation();
    EXPECT_EQ(agc.ShareFlag(), 1);
    EXPECT_TRUE(agc.IsCsvLogEnabled());
    EXPECT_EQ(LinesWith("User configure CrossRat share Setting: Y"), 1u);
    EXPECT_EQ(agc.ParseRxCommonCfg(), 1);
    agc.RxType2Routes().insert(50);
    EXPECT_TRUE(agc.HasRxRoute(50, 1));
    EXPECT_FALSE(agc.HasRxRoute(50, 0));
    EXPECT_FALSE(agc.HasRxRoute(50, 2));
}

TEST_F(MmrfApcAgcInterfaceTest, ShareRoutesAreReadOnlyWithTheSwitchTheSupportAndNr) {
    constexpr size_t kSupportEnDataShared = 39;
    struct Case {
        const char* share;
        uint32_t dataShared;
        uint32_t worldMode;
        unsigned int reads;
    };
    for (const Case& c : {Case{"Y", 1, 1u | (1u << 8), 1}, Case{"N", 1, 1u | (1u << 8), 0},
                          Case{"Y", 0, 1u | (1u << 8), 0}, Case{"Y", 1, 1u | (1u << 7), 0}}) {
        mmrf_testing::g_shareRouteReads = 0;
        Phone().mmrf.items[kSupportEnDataShared] = c.dataShared;
        Phone().mmrf.items[kMmrfItemRatmapSupportWm] = c.worldMode;
        UseLtePhone(std::string("[CoRat Share Settings]\nCoRat share=") + c.share + "\n");
        IMmrfAgcInterface agc(Handle(), 0);
        agc.ParseShareInformation();
        agc.PrepareShareRouteTable();
        EXPECT_EQ(mmrf_testing::g_shareRouteReads, c.reads)
            << c.share << " " << c.dataShared << " " << c.worldMode;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
