#include "lab/smart/mix_rx_step.h"

#include <gtest/gtest.h>

#include <string>

#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace {

MixRxPoint Point(bool tdd, uint32_t spacing) {
    MixRxPoint p;
    p.measCount = 0x1F4;  // 500 reports: the request holds the low byte only
    p.dlFrequency = 21400;
    p.band = 41;
    p.tdd = tdd;
    p.lteBandwidthIndex = 3;
    p.nrSpacing = spacing;
    p.dlBandwidthMhz = 20;
    p.rxRoute = 11;
    p.ulFrequency = 19500;
    p.rbOffset = 12;
    p.rbLength = 50;
    p.modulation = 2;
    p.txRoute = 21;
    return p;
}

// An FDD point asks no TDD frame; a TDD one asks configuration 3 with special subframe 7.
TEST(MixRxRequest, TheLteRequestCarriesTheDuplexFrameOfItsBand) {
    for (const bool tdd : {false, true}) {
        LteMixRxCaV5Request lte{};
        NrMixRxV7Request nr{};
        nr.band = 99;
        FillMixRxRequest(true, Point(tdd, 1), &lte, &nr);
        EXPECT_EQ(lte.enable, 1);
        EXPECT_EQ(lte.mode, 1);
        EXPECT_EQ(lte.measCount, 0xF4);
        EXPECT_EQ(lte.fdd, tdd ? 0 : 1);
        EXPECT_EQ(lte.tddConfig, tdd ? 3 : 0);
        EXPECT_EQ(lte.specialSubframe, tdd ? 7 : 0);
        EXPECT_EQ(lte.dlFrequency, 21400);
        EXPECT_EQ(lte.ulFrequency, 19500);
        EXPECT_EQ(lte.band, 41);
        EXPECT_EQ(lte.bandwidthIndex, 3);
        EXPECT_EQ(lte.rbOffset, 12);
        EXPECT_EQ(lte.rbLength, 50);
        EXPECT_EQ(lte.modulation, 2);
        EXPECT_EQ(lte.rxRoute, 11);
        EXPECT_EQ(lte.compRoute, 21);
        EXPECT_EQ(nr.band, 99) << "the other RAT's request is left alone";
    }
}

// The NR downlink bandwidth is in kHz for the spacing enumerations 0 to 2; beyond them the
// request takes the fixed count of the band's duplex mode.
TEST(MixRxRequest, TheNrRequestCarriesItsBandwidthBySpacing) {
    struct Case {
        uint32_t spacing;
        bool tdd;
        uint32_t bandwidth;
    };
    for (const Case c :
         {Case{0, false, 20000}, Case{2, true, 20000}, Case{3, true, 100}, Case{3, false, 5}}) {
        LteMixRxCaV5Request lte{};
        NrMixRxV7Request nr{};
        FillMixRxRequest(false, Point(c.tdd, c.spacing), &lte, &nr);
        EXPECT_EQ(nr.bandwidthRbs, c.bandwidth) << c.spacing << " " << c.tdd;
        EXPECT_EQ(nr.mode, 1);
        EXPECT_EQ(nr.reportCount, 0xF4);
        EXPECT_EQ(nr.dlFrequencyKhz, 21400u);
        EXPECT_EQ(nr.spacing, c.spacing);
        EXPECT_EQ(nr.band, 41);
        EXPECT_EQ(nr.desenseFilled, 1);
        EXPECT_EQ(nr.desenseOn, 1);
        EXPECT_EQ(nr.desenseRbOffset, 12);
        EXPECT_EQ(nr.desenseRbLength, 50);
        EXPECT_EQ(nr.desenseMcs, 2);
        EXPECT_EQ(nr.rxRoute, 11);
        EXPECT_EQ(nr.desenseTxRoute, 21);
        EXPECT_EQ(lte.enable, 0) << "the other RAT's request is left alone";
    }
}

// The uplink goes out in the requests' 16-bit field of 1/256 dB, cut toward zero; a power past
// the field (a phone's per-route maximum can lie beyond it) takes the field's end.
TEST(MixRxRequest, TheUplinkTakesItsSixteenBitFieldOfTheRequest) {
    struct Case {
        double dbm;
        int16_t sent;
    };
    const Case cases[] = {{10.5, 2688},    {-0.001, 0},         {127.99609375, 32767},
                          {128.0, 32767},  {2047.96875, 32767}, {-128.0, -32768},
                          {-200.0, -32768}};
    for (const bool lte : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.dbm) + (lte ? " LTE" : " NR"));
            quorsim::ResetBench();
            LteMixRxCaV5Request lteRequest{};
            NrMixRxV7Request nrRequest{};
            FillMixRxRequest(lte, Point(false, 1), &lteRequest, &nrRequest);
            StartMixRx(0, lte, c.dbm, &lteRequest, &nrRequest);
            EXPECT_EQ(lte ? lteRequest.ulPowerX256 : nrRequest.desenseTxPowerX256, c.sent);
        }
    }
    quorsim::ResetBench();
}

}  // namespace
}  // namespace QUORCalibrationLibrary
