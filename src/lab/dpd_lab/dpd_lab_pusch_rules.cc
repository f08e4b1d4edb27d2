#include "lab/dpd_lab/dpd_lab_pusch_rules.h"

namespace QUORCalibrationLibrary {
namespace dpd_lab {
namespace {

constexpr int kLteRbRows = 10;
constexpr int kNrRbRows = 15;

// Length/start (and the SCC's for the two-carrier rows 6 to 9) with the group-delay index.
constexpr RbSetting kLteRb[kLteRbRows][kLteRbPatterns] = {
    {{6, 0, 0, 0, 0}, {5, 0, 0, 0, 0}, {5, 1, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 5, 0, 0, 0}},
    {{15, 0, 0, 0, 2}, {4, 0, 0, 0, 1}, {4, 11, 0, 0, 1}, {1, 0, 0, 0, 1}, {1, 14, 0, 0, 1}},
    {{25, 0, 0, 0, 4}, {8, 0, 0, 0, 3}, {8, 17, 0, 0, 3}, {1, 0, 0, 0, 3}, {1, 24, 0, 0, 3}},
    {{50, 0, 0, 0, 7}, {12, 0, 0, 0, 5}, {12, 38, 0, 0, 5}, {1, 0, 0, 0, 5}, {1, 49, 0, 0, 5}},
    {{75, 0, 0, 0, 11}, {16, 0, 0, 0, 9}, {16, 59, 0, 0, 9}, {1, 0, 0, 0, 8}, {1, 74, 0, 0, 8}},
    {{100, 0, 0, 0, 16},
     {18, 0, 0, 0, 13},
     {18, 82, 0, 0, 13},
     {1, 0, 0, 0, 12},
     {1, 99, 0, 0, 12}},
    {{100, 0, 25, 0, 5}, {18, 0, 8, 0, 2}, {18, 0, 8, 0, 2}, {1, 0, 0, 0, 0}, {0, 0, 1, 24, 0}},
    {{100, 0, 50, 0, 11}, {18, 0, 12, 0, 8}, {18, 0, 12, 0, 8}, {1, 0, 0, 0, 6}, {0, 0, 1, 49, 6}},
    {{100, 0, 75, 0, 16},
     {18, 0, 16, 0, 13},
     {18, 0, 16, 0, 13},
     {1, 0, 0, 0, 12},
     {0, 0, 1, 74, 12}},
    {{100, 0, 100, 0, 21},
     {18, 0, 18, 0, 18},
     {18, 0, 18, 0, 18},
     {1, 0, 0, 0, 17},
     {0, 0, 1, 99, 17}},
};

struct NrCell {
    uint16_t length;
    uint16_t start;
    int8_t g;
};

// Rows 0, 1 and 8 hold no allocation.
constexpr NrCell kNrRb[kNrRbRows][kNrRbPatterns] = {
    {},
    {},
    {{2, 0, 3}, {2, 23, 3}, {1, 0, 3}, {1, 24, 3}, {25, 0, 4}, {12, 6, 3}, {1, 1, 3}, {1, 23, 3}},
    {{2, 0, 5}, {2, 50, 5}, {1, 0, 5}, {1, 51, 5}, {50, 0, 7}, {25, 12, 6}, {1, 1, 5}, {1, 50, 5}},
    {{2, 0, 8},
     {2, 77, 8},
     {1, 0, 8},
     {1, 78, 8},
     {75, 0, 11},
     {36, 18, 10},
     {1, 1, 8},
     {1, 77, 8}},
    {{2, 0, 12},
     {2, 104, 12},
     {1, 0, 12},
     {1, 105, 12},
     {100, 0, 16},
     {50, 25, 14},
     {1, 1, 12},
     {1, 104, 12}},
    {{2, 0, 0},
     {2, 131, 0},
     {1, 0, 0},
     {1, 132, 0},
     {128, 0, 5},
     {64, 32, 3},
     {1, 1, 0},
     {1, 131, 0}},
    {{2, 0, 6},
     {2, 158, 6},
     {1, 0, 6},
     {1, 159, 6},
     {160, 0, 11},
     {80, 40, 10},
     {1, 1, 6},
     {1, 158, 6}},
    {},
    {{2, 0, 17},
     {2, 214, 17},
     {1, 0, 17},
     {1, 215, 17},
     {216, 0, 21},
     {108, 54, 20},
     {1, 1, 17},
     {1, 214, 17}},
    {{2, 0, 22},
     {2, 268, 22},
     {1, 0, 22},
     {1, 269, 22},
     {270, 0, 27},
     {135, 67, 26},
     {1, 1, 22},
     {1, 268, 22}},
    {{2, 0, 28},
     {2, 160, 28},
     {1, 0, 28},
     {1, 161, 28},
     {162, 0, 33},
     {81, 40, 32},
     {1, 1, 28},
     {1, 160, 28}},
    {{2, 0, 0},
     {2, 215, 0},
     {1, 0, 0},
     {1, 216, 0},
     {216, 0, 6},
     {108, 54, 4},
     {1, 1, 0},
     {1, 215, 0}},
    {{2, 0, 7},
     {2, 243, 7},
     {1, 0, 7},
     {1, 244, 7},
     {240, 0, 13},
     {120, 60, 12},
     {1, 1, 7},
     {1, 243, 7}},
    {{2, 0, 14},
     {2, 271, 14},
     {1, 0, 14},
     {1, 272, 14},
     {270, 0, 20},
     {135, 67, 19},
     {1, 1, 14},
     {1, 271, 14}},
};

// The alternative patterns 4 and 5 of `nrPattern`, by bandwidth index (0, 1 and 8 empty).
constexpr NrCell kNrPatternRb[kNrRbRows][2] = {
    {},
    {},
    {{25, 0, 4}, {13, 6, 4}},
    {{52, 0, 7}, {26, 13, 7}},
    {{79, 0, 11}, {39, 19, 10}},
    {{106, 0, 16}, {53, 26, 15}},
    {{133, 0, 5}, {67, 33, 3}},
    {{160, 0, 11}, {80, 40, 10}},
    {},
    {{216, 0, 21}, {108, 54, 20}},
    {{270, 0, 27}, {135, 67, 26}},
    {{162, 0, 33}, {81, 40, 32}},
    {{217, 0, 6}, {109, 54, 4}},
    {{245, 0, 13}, {123, 61, 12}},
    {{273, 0, 20}, {137, 68, 19}},
};

struct DownlinkOffset {
    uint16_t band;
    int32_t offset100Khz;
};
constexpr DownlinkOffset kDownlinkOffsets[] = {
    {1, 1900}, {65, 1900}, {2, 800},   {25, 800},  {3, 950},   {9, 950},   {22, 1000},
    {4, 4000}, {10, 4000}, {66, 4000}, {5, 450},   {6, 450},   {8, 450},   {18, 450},
    {19, 450}, {26, 450},  {27, 450},  {30, 450},  {7, 1200},  {11, 480},  {21, 480},
    {74, 480}, {12, 300},  {17, 300},  {13, -310}, {20, -410}, {23, 1800}, {24, -1015},
    {28, 550}, {68, 550},  {31, 100},  {72, 100},  {70, 3050}, {71, -460}};

}  // namespace

std::optional<RbSetting> LteRbSetting(uint8_t bwIdx, uint8_t pattern) {
    if (bwIdx >= kLteRbRows || pattern >= kLteRbPatterns) {
        return std::nullopt;
    }
    return kLteRb[bwIdx][pattern];
}

std::optional<RbSetting> NrRbSetting(uint8_t bwIdx, uint8_t pattern, bool nrPattern) {
    if (bwIdx >= kNrRbRows || pattern >= kNrRbPatterns) {
        return std::nullopt;
    }
    const NrCell& cell = nrPattern && (pattern == 4 || pattern == 5)
                             ? kNrPatternRb[bwIdx][pattern - 4]
                             : kNrRb[bwIdx][pattern];
    return RbSetting{cell.length, cell.start, 0, 0, cell.g};
}

std::optional<int32_t> LabDownlinkOffset100Khz(uint16_t band) {
    for (const DownlinkOffset& entry : kDownlinkOffsets) {
        if (entry.band == band) {
            return entry.offset100Khz;
        }
    }
    return std::nullopt;
}

}  // namespace dpd_lab
}  // namespace QUORCalibrationLibrary
