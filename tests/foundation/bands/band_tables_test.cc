#include "foundation/bands/band_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/bands/duplex_mode.h"

namespace QUORCalibrationLibrary {
namespace {

// Edges of one band in both directions, (0, 0) where there is none.
struct BandEdges {
    int32_t band;
    double ulLow, ulHigh, dlLow, dlHigh;  // MHz
    double ulChLow, ulChHigh, dlChLow, dlChHigh;
};

void ExpectRange(const BandRangeMap& map, int32_t band, double low, double high, const char* what) {
    const S_BAND_RANGE_T* range = FindBandRange(map, band);
    ASSERT_NE(range, nullptr) << what << " band " << band;
    EXPECT_DOUBLE_EQ(range->low, low) << what << " band " << band;
    EXPECT_DOUBLE_EQ(range->high, high) << what << " band " << band;
}

TEST(LteBandTables, SampleBandsMatchTheOperatingBandDefinitions) {
    const BandEdges cases[] = {
        {1, 1920, 1980, 2110, 2170, 18000, 18599, 0, 599},
        {2, 1850, 1910, 1930, 1990, 18600, 19199, 600, 1199},
        {3, 1710, 1785, 1805, 1880, 19200, 19949, 1200, 1949},
        {5, 824, 849, 869, 894, 20400, 20649, 2400, 2649},
        {7, 2500, 2570, 2620, 2690, 20750, 21449, 2750, 3449},
        {8, 880, 915, 925, 960, 21450, 21799, 3450, 3799},
        {9, 1749.9, 1784.9, 1844.9, 1879.9, 21800, 22149, 3800, 4149},
        {20, 832, 862, 791, 821, 24150, 24449, 6150, 6449},
        {28, 703, 748, 758, 803, 27210, 27659, 9210, 9659},
        // Downlink only, yet its uplink frequency row is kept.
        {29, 1710, 1910, 717, 728, 0, 0, 9660, 9769},
        {32, 0, 0, 1452, 1496, 0, 0, 9920, 10359},
        {38, 2570, 2620, 2570, 2620, 37750, 38249, 37750, 38249},
        {40, 2300, 2400, 2300, 2400, 38650, 39649, 38650, 39649},
        {41, 2496, 2690, 2496, 2690, 39650, 41589, 39650, 41589},
        {53, 2483.5, 2495, 2483.5, 2495, 60140, 60254, 60140, 60254},
        {65, 1920, 2010, 2110, 2200, 131072, 131971, 65536, 66435},
        {66, 1710, 1780, 2110, 2200, 131972, 132671, 66436, 67335},
        {71, 663, 698, 617, 652, 133122, 133471, 68586, 68935},
        {88, 412, 417, 422, 427, 134232, 134281, 70596, 70645},
        {255, 0, 0, 5725, 5850, 0, 0, 260894, 262143},
        {15, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    const ILte3gppInterface lte;
    for (const auto& c : cases) {
        ExpectRange(lte.LteUlFreqMap(), c.band, c.ulLow, c.ulHigh, "LTE UL MHz");
        ExpectRange(lte.LteDlFreqMap(), c.band, c.dlLow, c.dlHigh, "LTE DL MHz");
        ExpectRange(lte.LteUlChannelMap(), c.band, c.ulChLow, c.ulChHigh, "LTE UL EARFCN");
        ExpectRange(lte.LteDlChannelMap(), c.band, c.dlChLow, c.dlChHigh, "LTE DL EARFCN");
    }
}

TEST(NrBandTables, SampleBandsMatchTheOperatingBandDefinitions) {
    const BandEdges cases[] = {
        {1, 1920, 1980, 2110, 2170, 384000, 396000, 422000, 434000},
        {3, 1710, 1785, 1805, 1880, 342000, 357000, 361000, 376000},
        {5, 824, 849, 869, 894, 164800, 169800, 173800, 178800},
        {7, 2500, 2570, 2620, 2690, 500000, 514000, 524000, 538000},
        {8, 880, 915, 925, 960, 176000, 183000, 185000, 192000},
        {24, 1626.5, 1660.5, 1525, 1559, 325300, 332100, 305000, 311800},
        {28, 703, 748, 758, 803, 140600, 149600, 151600, 160600},
        {29, 0, 0, 717, 728, 0, 0, 143400, 145600},
        {41, 2496, 2690, 2496, 2690, 499200, 537999, 499200, 537999},
        {48, 3550, 3700, 3550, 3700, 636667, 646666, 636667, 646666},
        {77, 3300, 4200, 3300, 4200, 620000, 680000, 620000, 680000},
        {78, 3300, 3800, 3300, 3800, 620000, 653333, 620000, 653333},
        {79, 4400, 5000, 4400, 5000, 693334, 733333, 693334, 733333},
        {80, 1710, 1785, 0, 0, 342000, 357000, 0, 0},
        {91, 832, 862, 1427, 1432, 166400, 172400, 285400, 286400},
        {104, 6425, 7125, 6425, 7125, 828334, 875000, 828334, 875000},
        {255, 1626.5, 1660.5, 1525, 1559, 325300, 332100, 305000, 311800},
        {256, 1980, 2010, 2170, 2200, 396000, 402000, 434000, 440000},
    };
    const INr3gppInterface nr;
    for (const auto& c : cases) {
        ExpectRange(nr.NrUlFreqMap(), c.band, c.ulLow, c.ulHigh, "NR UL MHz");
        ExpectRange(nr.NrDlFreqMap(), c.band, c.dlLow, c.dlHigh, "NR DL MHz");
        ExpectRange(nr.NrUlChannelMap(), c.band, c.ulChLow, c.ulChHigh, "NR UL ARFCN");
        ExpectRange(nr.NrDlChannelMap(), c.band, c.dlChLow, c.dlChHigh, "NR DL ARFCN");
    }
}

TEST(NrBandTables, MillimetreWaveBandsHaveFrequenciesButNoChannelRanges) {
    const struct {
        int32_t band;
        double low, high;
    } cases[] = {{257, 26500, 29500},
                 {258, 24250, 27500},
                 {259, 39500, 43500},
                 {260, 37000, 40000},
                 {261, 27500, 28350}};
    const INr3gppInterface nr;
    for (const auto& c : cases) {
        ExpectRange(nr.NrUlFreqMap(), c.band, c.low, c.high, "NR UL MHz");
        ExpectRange(nr.NrDlFreqMap(), c.band, c.low, c.high, "NR DL MHz");
        EXPECT_EQ(FindBandRange(nr.NrUlChannelMap(), c.band), nullptr) << c.band;
        EXPECT_EQ(FindBandRange(nr.NrDlChannelMap(), c.band), nullptr) << c.band;
    }
    EXPECT_EQ(nr.NrUlFreqMap().size(), 68u);
    EXPECT_EQ(nr.NrDlFreqMap().size(), 68u);
    EXPECT_EQ(nr.NrUlChannelMap().size(), 63u);
    EXPECT_EQ(nr.NrDlChannelMap().size(), 63u);
}

// The NR global raster: 5 kHz steps below 3000 MHz, 15 kHz steps from 600000 upwards.
double NrArfcn(double mhz) {
    return mhz < 3000 ? mhz * 200 : 600000 + (mhz - 3000) * 1000 / 15;
}

TEST(NrBandTables, ChannelRangesAreTheRasterOfTheFrequencyEdges) {
    const INr3gppInterface nr;
    const auto check = [](const BandRangeMap& freq, const BandRangeMap& channel, const char* what) {
        for (const auto& [band, ch] : channel) {
            const S_BAND_RANGE_T* f = FindBandRange(freq, band);
            ASSERT_NE(f, nullptr) << what << " band " << band;
            if (f->low == 0 && f->high == 0) {
                EXPECT_EQ(ch.low, 0) << what << " band " << band;
                EXPECT_EQ(ch.high, 0) << what << " band " << band;
                continue;
            }
            // Whole conversions are exact (41 and 90 stop one short of the upper edge); the
            // others lie within one channel of the edge.
            const double low = NrArfcn(f->low);
            const double high = NrArfcn(f->high);
            if (low == std::round(low)) {
                EXPECT_EQ(ch.low, low) << what << " band " << band;
            } else {
                EXPECT_LT(std::fabs(ch.low - low), 1.0) << what << " band " << band;
            }
            if (band == 41 || band == 90) {
                EXPECT_EQ(ch.high, high - 1) << what << " band " << band;
            } else if (high == std::round(high)) {
                EXPECT_EQ(ch.high, high) << what << " band " << band;
            } else {
                EXPECT_LT(std::fabs(ch.high - high), 1.0) << what << " band " << band;
            }
        }
    };
    check(nr.NrUlFreqMap(), nr.NrUlChannelMap(), "NR UL");
    check(nr.NrDlFreqMap(), nr.NrDlChannelMap(), "NR DL");
}

TEST(LteBandTables, ChannelRangesSpanTenChannelsPerMegahertz) {
    const ILte3gppInterface lte;
    EXPECT_EQ(lte.LteUlFreqMap().size(), 70u);
    EXPECT_EQ(lte.LteDlChannelMap().size(), 70u);
    const auto check = [](const BandRangeMap& freq, const BandRangeMap& channel, const char* what) {
        ASSERT_EQ(freq.size(), channel.size()) << what;
        for (const auto& [band, ch] : channel) {
            const S_BAND_RANGE_T* f = FindBandRange(freq, band);
            ASSERT_NE(f, nullptr) << what << " band " << band;
            if (ch.low == 0 && ch.high == 0) {
                continue;
            }
            EXPECT_EQ(ch.high - ch.low + 1, std::round(10 * (f->high - f->low)))
                << what << " band " << band;
        }
    };
    check(lte.LteUlFreqMap(), lte.LteUlChannelMap(), "LTE UL");
    check(lte.LteDlFreqMap(), lte.LteDlChannelMap(), "LTE DL");
}

// Every band of the range tables has rows that fit its duplex mode.
TEST(BandTables, RowsAgreeWithTheDuplexMode) {
    const auto none = [](const S_BAND_RANGE_T& r) { return r.low == 0 && r.high == 0; };
    const INr3gppInterface nr;
    for (const auto& [band, ul] : nr.NrUlFreqMap()) {
        const S_BAND_RANGE_T* dl = FindBandRange(nr.NrDlFreqMap(), band);
        ASSERT_NE(dl, nullptr) << band;
        switch (GetNrDuplexModeFromBand(band)) {
            case DUPLEX_MODE_TDD:
                EXPECT_TRUE(ul.low == dl->low && ul.high == dl->high && !none(ul)) << band;
                break;
            case DUPLEX_MODE_FDD:
                EXPECT_TRUE(!none(ul) && !none(*dl) && ul.low != dl->low) << band;
                break;
            case DUPLEX_MODE_SDL:
                EXPECT_TRUE(none(ul) && !none(*dl)) << band;
                break;
            case DUPLEX_MODE_SUL:
                EXPECT_TRUE(!none(ul) && none(*dl)) << band;
                break;
            case DUPLEX_MODE_NOT_SUPPORTED:
                EXPECT_EQ(band, 42) << "only n42 is tabled without a duplex mode";
                break;
        }
    }
    const ILte3gppInterface lte;
    for (const auto& [band, ul] : lte.LteUlChannelMap()) {
        const S_BAND_RANGE_T* dl = FindBandRange(lte.LteDlChannelMap(), band);
        ASSERT_NE(dl, nullptr) << band;
        switch (GetLteDuplexModeFromBand(band)) {
            case DUPLEX_MODE_TDD:
                EXPECT_TRUE(ul.low == dl->low && ul.high == dl->high && !none(ul)) << band;
                break;
            case DUPLEX_MODE_FDD:
                EXPECT_TRUE(!none(ul) && !none(*dl)) << band;
                break;
            case DUPLEX_MODE_SDL:
                EXPECT_TRUE(none(ul) && !none(*dl)) << band;
                break;
            default:
                EXPECT_TRUE(band == 15 || band == 16) << band;
                EXPECT_TRUE(none(ul) && none(*dl)) << band;
                break;
        }
    }
}

TEST(WcdmaBandTables, UarfcnRanges) {
    const struct {
        int32_t band;
        double ulLow, ulHigh, dlLow, dlHigh;
    } cases[] = {
        {1, 9612, 9888, 10562, 10838}, {2, 9262, 9538, 9662, 9938}, {3, 937, 1288, 1162, 1513},
        {4, 1312, 1513, 1537, 1738},   {5, 4132, 4233, 4357, 4458}, {8, 2712, 2863, 2937, 3088},
        {14, 3892, 3918, 4117, 4143},  {19, 312, 363, 712, 763},
    };
    const IWcdma3gppInterface wcdma;
    for (const auto& c : cases) {
        ExpectRange(wcdma.WcdmaUlChannelMap(), c.band, c.ulLow, c.ulHigh, "WCDMA UL");
        ExpectRange(wcdma.WcdmaDlChannelMap(), c.band, c.dlLow, c.dlHigh, "WCDMA DL");
    }
    EXPECT_EQ(wcdma.WcdmaUlChannelMap().size(), 15u);
    EXPECT_EQ(FindBandRange(wcdma.WcdmaUlChannelMap(), 15), nullptr);
    EXPECT_EQ(FindBandRange(wcdma.WcdmaDlChannelMap(), 0), nullptr);
}

TEST(BandLookups, CentreAndRangeOfPresentAndMissingBands) {
    const ILte3gppInterface lte;
    const INr3gppInterface nr;
    EXPECT_DOUBLE_EQ(lte.GetUlCenterFreq(1), 1950.0);
    EXPECT_DOUBLE_EQ(lte.GetDlCenterFreq(1), 2140.0);
    EXPECT_DOUBLE_EQ(lte.GetUlCenterFreq(29), 1810.0);
    EXPECT_DOUBLE_EQ(nr.GetUlCenterFreq(29), 0.0);
    EXPECT_DOUBLE_EQ(nr.GetDlCenterFreq(29), 722.5);
    EXPECT_DOUBLE_EQ(nr.GetDlCenterFreq(80), 0.0);  // uplink only
    EXPECT_DOUBLE_EQ(nr.GetDlCenterFreq(258), 25875.0);

    // An SDL band answers 0.0 like a missing band; only the range lookup tells them apart.
    EXPECT_DOUBLE_EQ(lte.GetUlCenterFreq(32), 0.0);
    EXPECT_DOUBLE_EQ(lte.GetUlCenterFreq(99), 0.0);
    double low = -1, high = -1, center = -1;
    EXPECT_TRUE(lte.GetUlFreqRange(32, &low, &high, &center));
    EXPECT_EQ(low, 0.0);
    EXPECT_EQ(high, 0.0);
    EXPECT_EQ(center, 0.0);

    const struct {
        int32_t band;
        bool nrTable;
    } missing[] = {{99, false}, {0, false}, {-1, false}, {54, true}, {100, true}, {4, true}};
    for (const auto& m : missing) {
        low = high = center = -1;
        const bool ulFound = m.nrTable ? nr.GetUlFreqRange(m.band, &low, &high, &center)
                                       : lte.GetUlFreqRange(m.band, &low, &high, &center);
        const bool dlFound = m.nrTable ? nr.GetDlFreqRange(m.band, &low, &high, &center)
                                       : lte.GetDlFreqRange(m.band, &low, &high, &center);
        EXPECT_FALSE(ulFound) << m.band;
        EXPECT_FALSE(dlFound) << m.band;
        EXPECT_EQ(low, -1);
        EXPECT_EQ(high, -1);
        EXPECT_EQ(center, -1);
    }

    EXPECT_TRUE(nr.GetDlFreqRange(78, &low, &high, &center));
    EXPECT_EQ(low, 3300.0);
    EXPECT_EQ(high, 3800.0);
    EXPECT_EQ(center, 3550.0);
    EXPECT_TRUE(lte.GetDlFreqRange(20, &low, &high, &center));
    EXPECT_EQ(center, 806.0);
}

// Items hold both RATs' tables as virtual bases and reach each through its own class name.
struct BothRatsItem : virtual ILte3gppInterface, virtual INr3gppInterface {};
struct WiderItem : BothRatsItem, virtual ILte3gppInterface {};

TEST(BandLookups, VirtualBasesKeepEachRatsOwnTables) {
    const WiderItem item;
    EXPECT_DOUBLE_EQ(item.ILte3gppInterface::GetUlCenterFreq(29), 1810.0);
    EXPECT_DOUBLE_EQ(item.INr3gppInterface::GetUlCenterFreq(29), 0.0);
    EXPECT_DOUBLE_EQ(item.ILte3gppInterface::GetDlCenterFreq(41), 2593.0);
    EXPECT_EQ(FindBandRange(item.LteUlFreqMap(), 257), nullptr);
    EXPECT_NE(FindBandRange(item.NrUlFreqMap(), 257), nullptr);
}

// Every item object of every DUT thread reads the same tables: they are built once and are the
// same maps for all, whichever thread asks first.
TEST(BandLookups, ObjectsOnManyThreadsShareOneSetOfTables) {
    constexpr int kThreads = 8;
    std::vector<std::unique_ptr<WiderItem>> items(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&items, i] { items[i] = std::make_unique<WiderItem>(); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const IWcdma3gppInterface wcdmaA;
    const IWcdma3gppInterface wcdmaB;
    for (const auto& item : items) {
        EXPECT_EQ(&item->LteUlFreqMap(), &items[0]->LteUlFreqMap());
        EXPECT_EQ(&item->LteDlChannelMap(), &items[0]->LteDlChannelMap());
        EXPECT_EQ(&item->NrUlFreqMap(), &items[0]->NrUlFreqMap());
        EXPECT_EQ(&item->NrDlChannelMap(), &items[0]->NrDlChannelMap());
        EXPECT_DOUBLE_EQ(item->ILte3gppInterface::GetUlCenterFreq(1), 1950.0);
        EXPECT_DOUBLE_EQ(item->INr3gppInterface::GetDlCenterFreq(78), 3550.0);
    }
    EXPECT_EQ(&wcdmaA.WcdmaUlChannelMap(), &wcdmaB.WcdmaUlChannelMap());
    // A copy reads the same tables and answers as the object it was copied from.
    const ILte3gppInterface copy = *items[1];
    EXPECT_EQ(&copy.LteUlFreqMap(), &items[0]->LteUlFreqMap());
    EXPECT_DOUBLE_EQ(copy.GetDlCenterFreq(20), 806.0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
