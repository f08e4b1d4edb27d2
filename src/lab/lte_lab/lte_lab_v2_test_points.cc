/*
 * Turns an RB case and a centre frequency into two matching descriptions of a test point, one for
 * the phone to send and one for the instrument to measure. Both take bandwidths, carrier
 * frequencies and the power split from the same table row and helpers, so a change to a helper
 * moves phone and instrument together. The functions keep no state and can be called in any order;
 * the tables are constant.
 */
#include "lab/lte_lab/lte_lab_v2_test_points.h"

#include <algorithm>
#include <cmath>

namespace QUORCalibrationLibrary {
namespace lte_lab_v2 {

namespace {

// clang-format off
constexpr RbCase kRbCaseTable[kRbCases] = {
    {6, 0, 6, 0, true},       {15, 0, 15, 0, true},     {25, 0, 25, 0, true},
    {50, 0, 50, 0, true},     {75, 0, 75, 0, true},     {100, 0, 100, 0, true},
    {100, 0, 75, 0, false},   {100, 0, 50, 0, false},   {100, 0, 25, 0, false},
    {100, 0, 15, 0, false},   {75, 0, 50, 0, false},    {75, 0, 25, 0, false},
    {75, 0, 15, 0, false},    {50, 0, 25, 0, false},    {50, 0, 15, 0, false},
    {25, 0, 15, 0, false},
    {100, 25, 100, 25, true}, {100, 25, 100, 0, true},  {100, 25, 75, 0, true},
    {100, 25, 50, 0, true},   {100, 25, 25, 0, false},  {100, 25, 15, 0, false},
    {75, 75, 75, 75, true},   {75, 75, 75, 50, true},   {75, 75, 75, 25, true},
    {75, 75, 75, 0, false},   {75, 75, 50, 0, false},   {75, 75, 25, 0, false},
    {75, 75, 15, 0, false},
    {100, 100, 100, 100, true}, {100, 100, 100, 50, true}, {100, 100, 100, 25, true},
    {100, 100, 100, 0, false},  {100, 100, 75, 0, false},  {100, 100, 50, 0, false},
    {100, 100, 25, 0, false},
};
// clang-format on

constexpr float kAggregatedMhz[kAggregatedBandwidths] = {1.4f,  3.0f,  5.0f,  10.0f, 15.0f,
                                                         20.0f, 25.0f, 30.0f, 40.0f};
// Same order as the MHz list above, since one index reads both. The text has to match the keys
// exactly, hence "3" and not "3.0".
constexpr const char* kAggregatedText[kAggregatedBandwidths] = {"1.4", "3",  "5",  "10", "15",
                                                                "20",  "25", "30", "40"};

// Each carrier's share of the total RBs, 10 log10(total / own), for the RB pairs the phone
// knows.
struct Share {
    // The shares are positive dB to be subtracted. For 100 and 25 RBs the total is 125: 10
    // log10(125/100) = 0.9691 for the first carrier and 10 log10(125/25) = 6.9897 for the second.
    uint16_t pccRbs, sccRbs;
    double pccDb, sccDb;
};
// Pairs are matched in this order only, larger allocation first; a pair given the other way round
// is not found.
constexpr Share kShares[] = {
    {100, 100, 3.0103, 3.0103}, {100, 75, 2.4304, 3.6798}, {100, 50, 1.7609, 4.7712},
    {100, 25, 0.9691, 6.9897},  {75, 75, 3.0103, 3.0103},  {75, 50, 2.2185, 3.9794},
    {75, 25, 1.2494, 6.0206},
};

// The spacing correction of two carriers, by aggregated bandwidth index (100 kHz).
uint16_t SpacingCorrection(uint8_t aggregatedIndex) {
    // Index 6 is 25 MHz in total and 8 is 40 MHz; 30 MHz (index 7) needs no correction.
    switch (aggregatedIndex) {
        case 6:
            return 8;
        case 8:
            return 2;
        default:
            return 0;
    }
}

// 1/256 dBm in the carrier's 16-bit field, cut toward zero. A level the rows allow (down to
// -128 dBm) less a carrier's share lies below the field: it takes the field's end.
int16_t Q8(double dbm) {
    // The clamp comes before the cast because converting a double outside the 16-bit range is
    // undefined. 13.9897 dBm x 256 = 3581.36 gives 3581.
    return static_cast<int16_t>(std::clamp(std::trunc(dbm * 256.0), -32768.0, 32767.0));
}

// Writes one carrier's block, k = 0 for the PCC and 1 for the SCC. The channel bandwidth and the
// allocated RBs differ in partial cases: case 6 allocates 75 of 100 RBs, so its first RB is 25, or
// 0 with the left edge. Two-carrier cases start at RB 0 on both carriers.
void FillCarrier(const TestPoint& point, int k, int16_t powerQ8, ErfTxPuschCarrierEntry* block) {
    const RbCase& row = RbCaseOf(point.rbCase);
    const int n = CarrierCount(point.rbCase);
    const uint16_t bandwidth = k == 0 ? row.pccBandwidthRbs : row.sccBandwidthRbs;
    const uint16_t rbs = k == 0 ? row.pccRbs : row.sccRbs;
    block->band = static_cast<uint8_t>(point.band);
    block->duplexMode = point.fdd ? 1 : 0;
    block->tddConfig = point.fdd ? 0 : 3;
    block->tddSfConfig = point.fdd ? 0 : 7;
    block->ulFrequency = CarrierFrequency(k, n, point.centre, point.rbCase);
    block->cellId = static_cast<uint16_t>(k);
    block->bandwidth = BandwidthIndex(bandwidth);
    // One carrier is allocated at the channel's upper edge unless the item keeps it left.
    block->vrbStart = static_cast<uint8_t>(n == 1 && !point.rbEdgeIsLeft ? bandwidth - rbs : 0);
    block->vrbLength = static_cast<uint8_t>(rbs);
    block->txPowerValue = powerQ8;
    block->bypassMpr = 1;
    block->txRoute = point.route;
    block->txPathSelBitmap = point.path;
}

}  // namespace

// An index outside the table reads row 0, so the reference is valid for any argument.
const RbCase& RbCaseOf(int c) {
    return kRbCaseTable[c >= 0 && c < kRbCases ? c : 0];
}

// The 0.0 for 0 RBs lets an absent second carrier add nothing to the total bandwidth.
double BandwidthMhz(uint16_t rbs) {
    switch (rbs) {
        case 0:
            return 0.0;
        case 6:
            return 1.4;
        case 15:
            return 3.0;
        case 50:
            return 10.0;
        case 75:
            return 15.0;
        case 100:
            return 20.0;
        default:
            return 5.0;
    }
}

uint8_t BandwidthIndex(uint16_t rbs) {
    switch (rbs) {
        case 6:
            return 0;
        case 15:
            return 1;
        case 50:
            return 3;
        case 75:
            return 4;
        case 100:
            return 5;
        default:
            return 2;
    }
}

uint8_t AggregatedBandwidthIndex(int rbCase) {
    const RbCase& row = RbCaseOf(rbCase);
    // Both terms are narrowed to float so that the exact comparison below can hold: 1.4 as a
    // double differs from 1.4f, and the 1.4 MHz case would fall through to index 2.
    const float sum = static_cast<float>(BandwidthMhz(row.pccBandwidthRbs)) +
                      static_cast<float>(BandwidthMhz(row.sccBandwidthRbs));
    for (int i = 0; i < kAggregatedBandwidths; ++i) {
        if (sum == kAggregatedMhz[i]) {
            return static_cast<uint8_t>(i);
        }
    }
    return 2;
}

const char* AggregatedBandwidthText(int index) {
    return index >= 0 && index < kAggregatedBandwidths ? kAggregatedText[index] : "";
}

// Case 16 (100 and 25 RBs) has p = 200, s = 50 and t = 250 - 8 = 242, so h = 121. Carrier 0 lies
// at centre + 100 - 121 = centre - 21 and carrier 1 at centre + 121 - 25 = centre + 96, which is
// 11.7 MHz apart.
uint16_t CarrierFrequency(int k, int n, uint16_t centre, int rbCase) {
    if (n < 2) {
        return centre;
    }
    const RbCase& row = RbCaseOf(rbCase);
    const int p = static_cast<int>(10.0 * BandwidthMhz(row.pccBandwidthRbs));
    const int s = static_cast<int>(10.0 * BandwidthMhz(row.sccBandwidthRbs));
    const int t = (p + s - SpacingCorrection(AggregatedBandwidthIndex(rbCase))) & 0xFFFF;
    const int h = t / 2;
    return static_cast<uint16_t>(k == 0 ? centre + p / 2 - h : centre + h - s / 2);
}

// At 17 dBm, 75 and 25 RBs give 15.7506 and 10.9794 dBm, sent as 4032 and 2810.
CarrierPowers SplitCaTxPower(uint16_t pccRbs, uint16_t sccRbs, int dbm) {
    for (const Share& share : kShares) {
        if (share.pccRbs == pccRbs && share.sccRbs == sccRbs) {
            return {Q8(dbm - share.pccDb), Q8(dbm - share.sccDb)};
        }
    }
    // Without RBs on the second carrier the first keeps the full power. An unlisted pair with RBs
    // on both gets the full power on each.
    return {Q8(dbm), sccRbs != 0 ? Q8(dbm) : kCarrierOffQ8};
}

// The TDD test comes first, so those bands need no offset. On other bands an offset of 0 answers
// 0, not the uplink. An uplink of 19500 with offset 1900 gives 21400.
uint16_t DownlinkFrequency(uint16_t band, uint16_t uplink, int32_t offset100Khz) {
    if (band >= 33 && band <= 48) {
        return uplink;
    }
    if (offset100Khz == 0) {
        return 0;
    }
    return static_cast<uint16_t>(uplink + offset100Khz);
}

ErfTxPusch2UlRequest PuschRequest(const TestPoint& point) {
    ErfTxPusch2UlRequest request{};
    const RbCase& row = RbCaseOf(point.rbCase);
    const int n = CarrierCount(point.rbCase);
    request.ulCCNum = static_cast<uint8_t>(n);
    request.afcdac = 4096;
    const CarrierPowers powers = n == 1 ? CarrierPowers{Q8(point.powerDbm), 0}
                                        : SplitCaTxPower(row.pccRbs, row.sccRbs, point.powerDbm);
    FillCarrier(point, 0, powers.pccQ8, &request.carriers[0]);
    if (n == 2) {
        FillCarrier(point, 1, powers.sccQ8, &request.carriers[1]);
    }
    return request;
}

// Holds for one carrier too: with 0 second RBs the split leaves the power whole. Two carriers of
// 100 RBs at 17 dBm expect 3581 / 256, about 13.99 dBm.
double ExpectedPowerDbm(const TestPoint& point) {
    const RbCase& row = RbCaseOf(point.rbCase);
    // The carrier's share in full: a truncation to whole dBm would set the instrument up to
    // 1 dB below what the phone sends.
    return SplitCaTxPower(row.pccRbs, row.sccRbs, point.powerDbm).pccQ8 / 256.0;
}

S_LTE_ET_LAB_MEASURE MeasureSetup(const TestPoint& point, uint16_t downlink) {
    S_LTE_ET_LAB_MEASURE setup{};
    const RbCase& row = RbCaseOf(point.rbCase);
    const int n = CarrierCount(point.rbCase);
    setup.carriers = static_cast<uint8_t>(n);
    setup.band = point.band;
    setup.bandwidthIndex[0] = BandwidthIndex(row.pccBandwidthRbs);
    setup.rbs[0] = static_cast<uint8_t>(row.pccRbs);
    setup.ulFrequency100Khz[0] = CarrierFrequency(0, n, point.centre, point.rbCase);
    // The edge matters for one carrier only, because the phone's blocks start at RB 0 whenever two
    // are sent.
    if (n == 1) {
        setup.rbEdgeIsLeft = point.rbEdgeIsLeft ? 1 : 0;
    } else {
        setup.ulFrequency100Khz[1] = CarrierFrequency(1, n, point.centre, point.rbCase);
        setup.bandwidthIndex[1] = BandwidthIndex(row.sccBandwidthRbs);
        setup.rbs[1] = static_cast<uint8_t>(row.sccRbs);
    }
    setup.dlFrequency100Khz = downlink;
    setup.expectedPowerDbm = static_cast<float>(ExpectedPowerDbm(point));
    return setup;
}

}  // namespace lte_lab_v2
}  // namespace QUORCalibrationLibrary
