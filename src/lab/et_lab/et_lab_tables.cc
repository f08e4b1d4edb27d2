#include "lab/et_lab/et_lab_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {
namespace et_lab {

namespace {

// clang-format off
constexpr RbEtm kRbEtm[kGroupDelayCases] = {
    {0, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {2, 3},
    {0, 4}, {1, 4}, {2, 4}, {3, 4}, {0, 5}, {1, 5}, {2, 5}, {3, 5},
    {4, 5}, {0, 6}, {1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {0, 7},
    {1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}, {1, 8}, {2, 8}, {3, 8},
    {4, 8}, {5, 8}, {1, 9}, {2, 9}, {3, 9}, {4, 9}, {5, 9}, {1, 10},
    {2, 10}, {3, 10}, {4, 10}, {5, 10}, {6, 10}, {1, 11}, {2, 11}, {3, 11},
    {4, 11}, {5, 11}, {6, 11}, {1, 12}, {2, 12}, {3, 12}, {4, 12}, {5, 12},
    {6, 12}, {7, 12}, {1, 13}, {2, 13}, {3, 13}, {4, 13}, {5, 13}, {6, 13},
    {7, 13}, {1, 14}, {2, 14}, {3, 14}, {4, 14}, {5, 14}, {6, 14}, {7, 14},
};
// {left PCC length, start, SCC length, start}, {right ...}, full, two carriers
constexpr RbRow kLteRb[kGroupDelayCases] = {
    {{6, 0, 0, 0}, {0, 0, 0, 0}, 1, 0},  // 0
    {{12, 0, 0, 0}, {12, 3, 0, 0}, 0, 0},  // 1
    {{15, 0, 0, 0}, {0, 0, 0, 0}, 1, 0},  // 2
    {{12, 0, 0, 0}, {12, 13, 0, 0}, 0, 0},  // 3
    {{25, 0, 0, 0}, {0, 0, 0, 0}, 1, 0},  // 4
    {{12, 0, 0, 0}, {12, 38, 0, 0}, 0, 0},  // 5
    {{25, 0, 0, 0}, {25, 25, 0, 0}, 0, 0},  // 6
    {{50, 0, 0, 0}, {0, 0, 0, 0}, 1, 0},  // 7
    {{12, 0, 0, 0}, {12, 63, 0, 0}, 0, 0},  // 8
    {{25, 0, 0, 0}, {25, 50, 0, 0}, 0, 0},  // 9
    {{50, 0, 0, 0}, {50, 25, 0, 0}, 0, 0},  // 10
    {{75, 0, 0, 0}, {0, 0, 0, 0}, 1, 0},  // 11
    {{12, 0, 0, 0}, {12, 88, 0, 0}, 0, 0},  // 12
    {{25, 0, 0, 0}, {25, 75, 0, 0}, 0, 0},  // 13
    {{50, 0, 0, 0}, {50, 50, 0, 0}, 0, 0},  // 14
    {{75, 0, 0, 0}, {75, 25, 0, 0}, 0, 0},  // 15
    {{100, 0, 0, 0}, {0, 0, 0, 0}, 1, 0},  // 16
    {{12, 0, 0, 0}, {0, 0, 12, 13}, 0, 1},  // 17
    {{25, 0, 0, 0}, {0, 0, 25, 0}, 0, 1},  // 18
    {{50, 0, 0, 0}, {25, 75, 25, 0}, 0, 1},  // 19
    {{75, 0, 0, 0}, {50, 50, 25, 0}, 0, 1},  // 20
    {{100, 0, 0, 0}, {75, 25, 25, 0}, 0, 1},  // 21
    {{100, 0, 25, 0}, {0, 0, 0, 0}, 1, 1},  // 22
    {{12, 0, 0, 0}, {0, 0, 12, 38}, 0, 1},  // 23
    {{25, 0, 0, 0}, {0, 0, 25, 25}, 0, 1},  // 24
    {{50, 0, 0, 0}, {0, 0, 50, 0}, 0, 1},  // 25
    {{75, 0, 0, 0}, {25, 75, 50, 0}, 0, 1},  // 26
    {{100, 0, 0, 0}, {50, 50, 50, 0}, 0, 1},  // 27
    {{100, 0, 50, 0}, {0, 0, 0, 0}, 1, 1},  // 28
    {{25, 0, 0, 0}, {0, 0, 25, 50}, 0, 1},  // 29
    {{50, 0, 0, 0}, {0, 0, 50, 25}, 0, 1},  // 30
    {{75, 0, 0, 0}, {0, 0, 75, 0}, 0, 1},  // 31
    {{100, 0, 0, 0}, {25, 75, 75, 0}, 0, 1},  // 32
    {{100, 0, 75, 0}, {0, 0, 0, 0}, 1, 1},  // 33
    {{25, 0, 0, 0}, {0, 0, 25, 75}, 0, 1},  // 34
    {{50, 0, 0, 0}, {0, 0, 50, 50}, 0, 1},  // 35
    {{75, 0, 0, 0}, {0, 0, 75, 25}, 0, 1},  // 36
    {{100, 0, 0, 0}, {0, 0, 100, 0}, 0, 1},  // 37
    {{100, 0, 100, 0}, {0, 0, 0, 0}, 1, 1},  // 38
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 39
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 40
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 41
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 42
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 43
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 1, 0},  // 44
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 45
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 46
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 47
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 48
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 49
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 1, 0},  // 50
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 51
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 52
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 53
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 54
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 55
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 56
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 1, 0},  // 57
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 58
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 59
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 60
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 61
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 62
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 63
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 1, 0},  // 64
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 65
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 66
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 67
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 68
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 69
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 70
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 1, 0},  // 71
};
constexpr RbRow kNrRb[kGroupDelayCases] = {
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 0
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 1
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 2
    {{12, 0, 0, 0}, {12, 13, 0, 0}, 0, 0},  // 3
    {{25, 0, 0, 0}, {0, 0, 0, 0}, 1, 0},  // 4
    {{12, 0, 0, 0}, {12, 38, 0, 0}, 0, 0},  // 5
    {{25, 0, 0, 0}, {25, 25, 0, 0}, 0, 0},  // 6
    {{50, 0, 0, 0}, {0, 0, 0, 0}, 1, 0},  // 7
    {{12, 0, 0, 0}, {12, 63, 0, 0}, 0, 0},  // 8
    {{25, 0, 0, 0}, {25, 50, 0, 0}, 0, 0},  // 9
    {{50, 0, 0, 0}, {50, 25, 0, 0}, 0, 0},  // 10
    {{75, 0, 0, 0}, {0, 0, 0, 0}, 1, 0},  // 11
    {{12, 0, 0, 0}, {12, 88, 0, 0}, 0, 0},  // 12
    {{25, 0, 0, 0}, {25, 75, 0, 0}, 0, 0},  // 13
    {{50, 0, 0, 0}, {50, 50, 0, 0}, 0, 0},  // 14
    {{75, 0, 0, 0}, {75, 25, 0, 0}, 0, 0},  // 15
    {{100, 0, 0, 0}, {0, 0, 0, 0}, 1, 0},  // 16
    {{12, 0, 0, 0}, {12, 116, 0, 0}, 0, 0},  // 17
    {{25, 0, 0, 0}, {25, 103, 0, 0}, 0, 0},  // 18
    {{50, 0, 0, 0}, {50, 78, 0, 0}, 0, 0},  // 19
    {{75, 0, 0, 0}, {75, 53, 0, 0}, 0, 0},  // 20
    {{100, 0, 0, 0}, {100, 28, 0, 0}, 0, 0},  // 21
    {{128, 0, 0, 0}, {0, 0, 0, 0}, 1, 0},  // 22
    {{12, 0, 0, 0}, {12, 148, 0, 0}, 0, 0},  // 23
    {{25, 0, 0, 0}, {25, 135, 0, 0}, 0, 0},  // 24
    {{50, 0, 0, 0}, {50, 110, 0, 0}, 0, 0},  // 25
    {{75, 0, 0, 0}, {75, 85, 0, 0}, 0, 0},  // 26
    {{100, 0, 0, 0}, {100, 60, 0, 0}, 0, 0},  // 27
    {{160, 0, 0, 0}, {0, 0, 0, 0}, 1, 0},  // 28
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 29
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 30
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 31
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  // 32
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 1, 0},  // 33
    {{25, 0, 0, 0}, {25, 191, 0, 0}, 0, 0},  // 34
    {{50, 0, 0, 0}, {50, 166, 0, 0}, 0, 0},  // 35
    {{75, 0, 0, 0}, {75, 141, 0, 0}, 0, 0},  // 36
    {{100, 0, 0, 0}, {100, 116, 0, 0}, 0, 0},  // 37
    {{216, 0, 0, 0}, {0, 0, 0, 0}, 1, 0},  // 38
    {{25, 0, 0, 0}, {25, 245, 0, 0}, 0, 0},  // 39
    {{50, 0, 0, 0}, {50, 220, 0, 0}, 0, 0},  // 40
    {{75, 0, 0, 0}, {75, 195, 0, 0}, 0, 0},  // 41
    {{100, 0, 0, 0}, {100, 170, 0, 0}, 0, 0},  // 42
    {{216, 0, 0, 0}, {216, 54, 0, 0}, 0, 0},  // 43
    {{270, 0, 0, 0}, {0, 0, 0, 0}, 1, 0},  // 44
    {{12, 0, 0, 0}, {12, 150, 0, 0}, 0, 0},  // 45
    {{25, 0, 0, 0}, {25, 137, 0, 0}, 0, 0},  // 46
    {{36, 0, 0, 0}, {36, 126, 0, 0}, 0, 0},  // 47
    {{50, 0, 0, 0}, {50, 112, 0, 0}, 0, 0},  // 48
    {{108, 0, 0, 0}, {108, 54, 0, 0}, 0, 0},  // 49
    {{162, 0, 0, 0}, {0, 0, 0, 0}, 1, 0},  // 50
    {{12, 0, 0, 0}, {12, 204, 0, 0}, 0, 0},  // 51
    {{25, 0, 0, 0}, {25, 191, 0, 0}, 0, 0},  // 52
    {{36, 0, 0, 0}, {36, 180, 0, 0}, 0, 0},  // 53
    {{50, 0, 0, 0}, {50, 166, 0, 0}, 0, 0},  // 54
    {{108, 0, 0, 0}, {108, 108, 0, 0}, 0, 0},  // 55
    {{162, 0, 0, 0}, {162, 54, 0, 0}, 0, 0},  // 56
    {{216, 0, 0, 0}, {0, 0, 0, 0}, 1, 0},  // 57
    {{12, 0, 0, 0}, {12, 228, 0, 0}, 0, 0},  // 58
    {{25, 0, 0, 0}, {25, 215, 0, 0}, 0, 0},  // 59
    {{36, 0, 0, 0}, {36, 204, 0, 0}, 0, 0},  // 60
    {{50, 0, 0, 0}, {50, 190, 0, 0}, 0, 0},  // 61
    {{108, 0, 0, 0}, {108, 132, 0, 0}, 0, 0},  // 62
    {{162, 0, 0, 0}, {162, 78, 0, 0}, 0, 0},  // 63
    {{240, 0, 0, 0}, {0, 0, 0, 0}, 1, 0},  // 64
    {{12, 0, 0, 0}, {12, 258, 0, 0}, 0, 0},  // 65
    {{25, 0, 0, 0}, {25, 245, 0, 0}, 0, 0},  // 66
    {{36, 0, 0, 0}, {36, 234, 0, 0}, 0, 0},  // 67
    {{50, 0, 0, 0}, {50, 220, 0, 0}, 0, 0},  // 68
    {{108, 0, 0, 0}, {108, 162, 0, 0}, 0, 0},  // 69
    {{162, 0, 0, 0}, {162, 108, 0, 0}, 0, 0},  // 70
    {{270, 0, 0, 0}, {0, 0, 0, 0}, 1, 0},  // 71
};
// clang-format on

constexpr float kBandwidthMhz[kBandwidths] = {1.4f, 3,  5,  10, 15, 20, 25, 30,
                                              35,   40, 50, 60, 80, 90, 100};

struct DuplexOffset {
    uint16_t band;
    int32_t offset100Khz;
};
constexpr DuplexOffset kLteDuplexOffsets[] = {
    {1, 1900},  {65, 1900}, {2, 800},   {25, 800},  {3, 950},   {9, 950},    {22, 950}, {4, 4000},
    {10, 4000}, {66, 4000}, {5, 450},   {6, 450},   {8, 450},   {18, 450},   {19, 450}, {26, 450},
    {27, 450},  {30, 450},  {7, 1200},  {11, 480},  {21, 480},  {74, 480},   {12, 300}, {17, 300},
    {85, 300},  {13, -310}, {14, -300}, {20, -410}, {23, 1800}, {24, -1015}, {28, 550}, {68, 550},
    {31, 100},  {72, 100},  {73, 100},  {87, 100},  {88, 100},  {70, 3050},  {71, -460}};

// How far the aggregated bandwidths of 25, 30, 35 and 40 MHz pull the carriers together.
constexpr int32_t kCaSpacingAdj[4] = {8, 0, 4, 2};
constexpr uint32_t kFirstCaEtm = 6;

struct CaSplit {
    int pcc, scc;
    double pccDb, sccDb;
};
constexpr CaSplit kCaSplits[] = {
    {5, 5, 3.0103, 3.0103}, {5, 4, 2.4304, 3.6798}, {5, 3, 1.7609, 4.7712}, {5, 2, 0.9691, 6.9897},
    {4, 4, 3.0103, 3.0103}, {4, 3, 2.2185, 3.9794}, {4, 2, 1.2494, 6.0206}};

int32_t ClampDelay(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

}  // namespace

const RbEtm& RbEtmOf(uint32_t grpIdx) {
    return kRbEtm[grpIdx < kGroupDelayCases ? grpIdx : 0];
}

const RbRow& RbRowOf(LabRat rat, uint32_t grpIdx) {
    const uint32_t g = grpIdx < kGroupDelayCases ? grpIdx : 0;
    return rat == LabRat::kLte ? kLteRb[g] : kNrRb[g];
}

bool HasAllocation(LabRat rat, uint32_t grpIdx) {
    const RbRow& row = RbRowOf(rat, grpIdx);
    return row.left.pccLength + row.left.sccLength + row.right.pccLength + row.right.sccLength > 0;
}

double BandwidthMhz(uint32_t etmIdx) {
    return kBandwidthMhz[etmIdx < kBandwidths ? etmIdx : 0];
}

uint8_t FrontEndBwOfEtm(uint32_t etmIdx) {
    return etmIdx <= 5 ? 0 : (etmIdx <= 11 ? 1 : 2);
}

uint32_t RealGrpIdxByFeBw(uint8_t febw, uint32_t grpIdx) {
    if (febw == 0) {
        return grpIdx;
    }
    return febw == 1 ? grpIdx - 17 : grpIdx - 51;
}

std::optional<uint32_t> BandwidthIndexOfMhz(float mhz) {
    for (uint32_t i = 0; i < kBandwidths; ++i) {
        if (kBandwidthMhz[i] == mhz) {
            return i;
        }
    }
    return std::nullopt;
}

bool IsLteTddBand(uint16_t band) {
    return band >= 33 && band <= 54;
}

bool IsNrTddBand(uint16_t band) {
    return (band >= 34 && band <= 51) || (band >= 77 && band <= 79) || band == 90;
}

std::optional<int32_t> LteDuplexOffset100Khz(uint16_t band) {
    for (const DuplexOffset& entry : kLteDuplexOffsets) {
        if (entry.band == band) {
            return entry.offset100Khz;
        }
    }
    return std::nullopt;
}

std::optional<CarrierFrequencies> CaComponentFreqs(uint32_t centre100Khz, uint32_t grpIdx) {
    const uint32_t etm = RbEtmOf(grpIdx).etmIdx;
    if (grpIdx < 17 || etm < kFirstCaEtm || etm >= kFirstCaEtm + 4) {
        return std::nullopt;
    }
    const auto s = static_cast<uint16_t>((static_cast<int32_t>(BandwidthMhz(etm)) - 20) * 10);
    const int32_t adj = kCaSpacingAdj[etm - kFirstCaEtm];
    const auto h = static_cast<uint16_t>((s - adj + 200) / 2);
    const auto f = static_cast<int32_t>(centre100Khz);
    return CarrierFrequencies{static_cast<uint16_t>(f - h + 100),
                              static_cast<uint16_t>(f + h - s / 2)};
}

void SplitCaTxPower(int pccBwIdx, int sccBwIdx, double* pccDbm, double* sccDbm) {
    for (const CaSplit& split : kCaSplits) {
        if (split.pcc == pccBwIdx && split.scc == sccBwIdx) {
            *pccDbm -= split.pccDb;
            *sccDbm -= split.sccDb;
            return;
        }
    }
}

void FillNrDelaySetup(const NrDelayPoint& p, uint32_t dlKhz, float expectedPower,
                      S_NR_ET_TUNING_SETUP* setup) {
    std::memset(setup, 0, sizeof *setup);
    setup->txPower = 1;
    setup->aclr = 1;
    setup->band = p.band;
    setup->ulFrequencyKhz = p.ulFreqKhz;
    setup->expectedPower = expectedPower;
    setup->dlFrequencyKhz = dlKhz;
    setup->dlPower = -60.0f;
    setup->fdd = IsNrTddBand(p.band) ? 0 : 1;
    setup->scs = p.wideScs ? 1 : 0;
    setup->mcs = p.pattern;
    setup->bandwidthMhz = p.bwMhz;
    setup->rbOffset = p.rbStart;
    setup->rbLength = p.rbLength;
    setup->slotFormat = 1;
}

void FillNrDelayPusch(const NrDelayPoint& p, uint16_t compRoute, double powerDbm, bool manualPower,
                      EtLabNrPuschReq* request) {
    std::memset(request, 0, sizeof *request);
    request->one0 = 1;
    request->band = p.band;
    request->one6 = 1;
    request->ulFrequencyKhz = p.ulFreqKhz;
    request->bandwidthKhz = static_cast<uint32_t>(p.bwMhz) * 1000u;
    request->rbStart = p.rbStart;
    request->rbLength = p.rbLength;
    request->scs = p.wideScs ? 1 : 0;
    request->pattern = p.pattern;
    request->powerX256 = PowerX256(powerDbm);
    request->manualPower = manualPower ? 1 : 0;
    request->compRoute = compRoute;
    request->one44 = 1;
}

void LogLtePuschStatus(uint32_t handleId, unsigned char status) {
    if (status != 0) {
        LogError(handleId,
                 "(%d) Status Code => 1: CELL_NOT_EXIST, 2: DL_SYNC_ERROR, 3: MIB_DECODE_ERROR",
                 status);
    } else {
        LogError(handleId, "Status Code = 0, please upgrade target sw version!");
    }
}

std::optional<DelayRange> DelaySearchRange(const DelaySearchSettings& settings, bool isPreSearch,
                                           int32_t optimalDelay, int32_t subOptimalDelay) {
    DelayRange range{ClampDelay(settings.rangeStart), ClampDelay(settings.rangeEnd), 1};
    if (settings.fastSearch && isPreSearch) {
        range.step = settings.coarseStep < 1 ? 1 : settings.coarseStep;
    } else if (settings.fastSearch) {
        const int64_t mid = (static_cast<int64_t>(optimalDelay) + subOptimalDelay) / 2;
        range.start = ClampDelay(mid + settings.lowerBound);
        range.end = ClampDelay(mid + settings.upperBound);
    }
    if (range.start > range.end) {
        return std::nullopt;
    }
    return range;
}

double SemBlockValue(const uint8_t (&block)[136], size_t offset) {
    double v = 0.0;
    std::memcpy(&v, block + offset, sizeof v);
    return v;
}

double SemMargin(const uint8_t (&block)[136], int k) {
    return SemBlockValue(block, 72 + 8 * static_cast<size_t>(k));
}

double WorseReading(double a, double b) {
    return std::isnan(a) || std::isnan(b) ? std::nan("") : std::max(a, b);
}

const char* PassMark(uint8_t pass) {
    return pass != 0 ? "Y" : "";
}

}  // namespace et_lab
}  // namespace QUORCalibrationLibrary
