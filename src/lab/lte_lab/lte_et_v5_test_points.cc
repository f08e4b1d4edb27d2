#include "lab/lte_lab/lte_et_v5_test_points.h"

#include <algorithm>
#include <cmath>

#include "lab/lte_lab/lte_lab_v2_test_points.h"

namespace QUORCalibrationLibrary {
namespace lte_et_v5 {

namespace {

constexpr RbConfig kTable[kRbConfigs] = {
    {6, 0, 6, 0, 0},        {15, 0, 15, 0, 0},      {25, 0, 15, 0, 0},      {25, 0, 25, 0, 0},
    {50, 0, 15, 0, 0},      {50, 0, 25, 0, 0},      {50, 0, 50, 0, 0},      {75, 0, 15, 0, 1},
    {75, 0, 25, 0, 0},      {75, 0, 50, 0, 0},      {75, 0, 75, 0, 0},      {100, 0, 15, 0, 1},
    {100, 0, 25, 0, 0},     {100, 0, 50, 0, 0},     {100, 0, 75, 0, 0},     {100, 0, 100, 0, 0},
    {100, 25, 15, 0, 1},    {100, 25, 25, 0, 1},    {100, 25, 50, 0, 0},    {100, 25, 75, 0, 0},
    {100, 25, 100, 0, 0},   {100, 25, 100, 25, 0},  {75, 75, 15, 0, 1},     {75, 75, 25, 0, 1},
    {75, 75, 50, 0, 1},     {75, 75, 75, 0, 1},     {75, 75, 75, 25, 0},    {75, 75, 75, 50, 0},
    {75, 75, 75, 75, 0},    {100, 75, 25, 0, 1},    {100, 75, 50, 0, 1},    {100, 75, 75, 0, 1},
    {100, 75, 100, 0, 0},   {100, 75, 100, 25, 0},  {100, 75, 100, 50, 0},  {100, 75, 100, 75, 0},
    {100, 100, 25, 0, 1},   {100, 100, 50, 0, 1},   {100, 100, 75, 0, 1},   {100, 100, 100, 0, 1},
    {100, 100, 100, 25, 0}, {100, 100, 100, 50, 0}, {100, 100, 100, 75, 0}, {100, 100, 100, 100, 0},
};

// The sums the total-bandwidth index names, in single precision as the MHz are.
constexpr float kTotalMhz[kTotalBandwidths] = {1.4f,  3.0f,  5.0f,  10.0f, 15.0f,
                                               20.0f, 25.0f, 30.0f, 35.0f, 40.0f};

struct SplitRow {
    uint8_t pcc, scc;
    double pccDb, sccDb;
};
constexpr SplitRow kSplits[] = {
    {100, 100, -3.0103, -3.0103}, {100, 75, -2.4304, -3.6798}, {100, 50, -1.7609, -4.7712},
    {100, 25, -0.9691, -6.9897},  {75, 75, -3.0103, -3.0103},  {75, 50, -2.2185, -3.9794},
    {75, 25, -1.2494, -6.0206},
};

// 1/256 dBm in the carrier's 16-bit field, cut toward zero. The test power is the phone's byte
// of whole dBm: one past 127 dBm lies beyond the field and takes its end.
int16_t X256(double dbm) {
    return static_cast<int16_t>(std::clamp(std::trunc(dbm * 256.0), -32768.0, 32767.0));
}

}  // namespace

std::optional<RbConfig> RbConfigOf(int index) {
    if (index < 0 || index >= kRbConfigs) {
        return std::nullopt;
    }
    return kTable[index];
}

int TotalBandwidthIndex(int index) {
    const std::optional<RbConfig> row = RbConfigOf(index);
    if (!row) {
        return -1;
    }
    const float total = static_cast<float>(lte_lab_v2::BandwidthMhz(row->pccRbs)) +
                        static_cast<float>(lte_lab_v2::BandwidthMhz(row->sccRbs));
    for (int k = 0; k < kTotalBandwidths; ++k) {
        if (total == kTotalMhz[k]) {
            return k;
        }
    }
    return -1;
}

CarrierFrequencies CarrierFrequenciesOf(int index, uint16_t centre) {
    const std::optional<RbConfig> row = RbConfigOf(index);
    if (!row || CarrierCount(index) == 1) {
        return {centre, 0};
    }
    const int b1 = static_cast<int>(lte_lab_v2::BandwidthMhz(row->pccRbs) * 10.0);
    const int b2 = static_cast<int>(lte_lab_v2::BandwidthMhz(row->sccRbs) * 10.0);
    // Wide pairs sit a little closer than their halves add up to.
    const int total = TotalBandwidthIndex(index);
    const int reduction = total == 6 ? 8 : total == 8 ? 4 : total == 9 ? 2 : 0;
    const int h = (b1 + b2 - reduction) / 2;
    return {static_cast<uint16_t>(centre + b1 / 2 - h), static_cast<uint16_t>(centre + h - b2 / 2)};
}

CarrierPowers SplitPower(int index, int powerDbm) {
    const std::optional<RbConfig> row = RbConfigOf(index);
    const int16_t whole = X256(powerDbm);
    if (!row) {
        return {whole, whole};
    }
    for (const SplitRow& split : kSplits) {
        if (split.pcc == row->pccAllocated && split.scc == row->sccAllocated) {
            return {X256(powerDbm + split.pccDb), X256(powerDbm + split.sccDb)};
        }
    }
    return {whole, whole};
}

EtLabLtePuschReq PuschRequest(const PuschPoint& point) {
    EtLabLtePuschReq request{};
    const RbConfig row = RbConfigOf(point.rbConfig).value_or(RbConfig{});
    const int carriers = CarrierCount(point.rbConfig);
    const CarrierFrequencies frequencies = CarrierFrequenciesOf(point.rbConfig, point.centre);
    request.carrierCount = static_cast<uint8_t>(carriers);
    request.header = 4096;
    for (int c = 0; c < carriers; ++c) {
        EtLabLteCarrier& block = request.carriers[c];
        const bool tdd = IsTdd(point.band);
        block.band = static_cast<uint8_t>(point.band);
        block.fdd = tdd ? 0 : 1;
        block.tddConfig = tdd ? 3 : 0;
        block.tddSpecialSubframe = tdd ? 7 : 0;
        block.ulFrequency100Khz = c == 0 ? frequencies.pcc : frequencies.scc;
        block.carrierIndex = static_cast<uint16_t>(c);
        const int rbs = c == 0 ? row.pccRbs : row.sccRbs;
        const int allocated = c == 0 ? row.pccAllocated : row.sccAllocated;
        block.bandwidthIndex = lte_lab_v2::BandwidthIndex(static_cast<uint16_t>(rbs));
        block.rbStart = carriers == 1 && !point.rbEdgeIsLeft
                            ? static_cast<uint8_t>(row.pccRbs - row.pccAllocated)
                            : 0;
        block.rbLength = static_cast<uint8_t>(allocated);
        block.powerX256 = c == 0 ? point.power.pcc : (carriers == 1 ? 0 : point.power.scc);
        block.compRoute = point.route;
    }
    return request;
}

std::optional<uint16_t> DownlinkFrequency(uint16_t band, uint16_t uplink) {
    if (IsTdd(band)) {
        return uplink;
    }
    struct Offset {
        uint16_t band;
        int offset100Khz;
    };
    static constexpr Offset kOffsets[] = {
        {1, 1900},  {65, 1900}, {2, 800},   {25, 800},  {3, 950},   {9, 950},   {4, 4000},
        {10, 4000}, {66, 4000}, {5, 450},   {6, 450},   {8, 450},   {18, 450},  {19, 450},
        {26, 450},  {27, 450},  {30, 450},  {7, 1200},  {11, 480},  {21, 480},  {74, 480},
        {12, 300},  {17, 300},  {13, -310}, {20, -410}, {22, 1000}, {23, 1800}, {24, -1015},
        {28, 550},  {68, 550},  {31, 100},  {72, 100},  {70, 3050}, {71, -460}};
    for (const Offset& entry : kOffsets) {
        if (entry.band == band) {
            return static_cast<uint16_t>(uplink + entry.offset100Khz);
        }
    }
    return std::nullopt;
}

int BandPosition(const LteEtV5RouteTestInfo& info, uint16_t band) {
    for (int b = 0; b < kLteEtV5RouteTestBands; ++b) {
        if (info.band[b] == band) {
            return b;
        }
    }
    return -1;
}

}  // namespace lte_et_v5
}  // namespace QUORCalibrationLibrary
