#include "lab/et_lab/mmrf_et_lab_gc_rules.h"

#include <cmath>
#include <iterator>

namespace QUORCalibrationLibrary {
namespace et_lab_gc {

namespace {

struct Rb {
    uint16_t length, start;
    uint16_t sccLength, sccStart;
    uint8_t grp;
};

// LTE: per lab bandwidth index 0..9 (1.4 to 40 MHz) and pattern 0..4; above 20 MHz the
// secondary carrier carries the rest of the bandwidth.
// clang-format off
constexpr Rb kLte[10][5] = {
    {{6, 0, 0, 0, 0}, {5, 0, 0, 0, 0}, {5, 1, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 5, 0, 0, 0}},
    {{15, 0, 0, 0, 2}, {4, 0, 0, 0, 1}, {4, 11, 0, 0, 1}, {1, 0, 0, 0, 1}, {1, 14, 0, 0, 1}},
    {{25, 0, 0, 0, 4}, {8, 0, 0, 0, 3}, {8, 17, 0, 0, 3}, {1, 0, 0, 0, 3}, {1, 24, 0, 0, 3}},
    {{50, 0, 0, 0, 7}, {12, 0, 0, 0, 5}, {12, 38, 0, 0, 5}, {1, 0, 0, 0, 5}, {1, 49, 0, 0, 5}},
    {{75, 0, 0, 0, 11}, {16, 0, 0, 0, 9}, {16, 59, 0, 0, 9}, {1, 0, 0, 0, 8}, {1, 74, 0, 0, 8}},
    {{100, 0, 0, 0, 16}, {18, 0, 0, 0, 13}, {18, 82, 0, 0, 13}, {1, 0, 0, 0, 12}, {1, 99, 0, 0, 12}},
    {{100, 0, 25, 0, 5}, {18, 0, 8, 0, 2}, {18, 0, 8, 0, 2}, {1, 0, 0, 0, 0}, {0, 0, 1, 24, 0}},
    {{100, 0, 50, 0, 11}, {18, 0, 12, 0, 8}, {18, 0, 12, 0, 8}, {1, 0, 0, 0, 6}, {0, 0, 1, 49, 6}},
    {{100, 0, 75, 0, 16}, {18, 0, 16, 0, 13}, {18, 0, 16, 0, 13}, {1, 0, 0, 0, 12}, {0, 0, 1, 74, 12}},
    {{100, 0, 100, 0, 21}, {18, 0, 18, 0, 18}, {18, 0, 18, 0, 18}, {1, 0, 0, 0, 17}, {0, 0, 1, 99, 17}},
};

// NR: per lab bandwidth index 2..14 (5 to 100 MHz; 35 MHz, index 8, has no row) and pattern
// 0..7, RB length, RB start and group-delay index.
struct NrRow {
    uint8_t bwIdx;
    uint16_t cells[8][3];
};
constexpr NrRow kNr[] = {
    {2, {{2, 0, 3}, {2, 23, 3}, {1, 0, 3}, {1, 24, 3}, {25, 0, 4}, {12, 6, 3}, {1, 1, 3}, {1, 23, 3}}},
    {3, {{2, 0, 5}, {2, 50, 5}, {1, 0, 5}, {1, 51, 5}, {50, 0, 7}, {25, 12, 6}, {1, 1, 5}, {1, 50, 5}}},
    {4, {{2, 0, 8}, {2, 77, 8}, {1, 0, 8}, {1, 78, 8}, {75, 0, 11}, {36, 18, 10}, {1, 1, 8}, {1, 77, 8}}},
    {5, {{2, 0, 12}, {2, 104, 12}, {1, 0, 12}, {1, 105, 12}, {100, 0, 16}, {50, 25, 14}, {1, 1, 12}, {1, 104, 12}}},
    {6, {{2, 0, 0}, {2, 131, 0}, {1, 0, 0}, {1, 132, 0}, {128, 0, 5}, {64, 32, 3}, {1, 1, 0}, {1, 131, 0}}},
    {7, {{2, 0, 6}, {2, 158, 6}, {1, 0, 6}, {1, 159, 6}, {160, 0, 11}, {80, 40, 10}, {1, 1, 6}, {1, 158, 6}}},
    {9, {{2, 0, 17}, {2, 214, 17}, {1, 0, 17}, {1, 215, 17}, {216, 0, 21}, {108, 54, 20}, {1, 1, 17}, {1, 214, 17}}},
    {10, {{2, 0, 22}, {2, 268, 22}, {1, 0, 22}, {1, 269, 22}, {270, 0, 27}, {135, 67, 26}, {1, 1, 22}, {1, 268, 22}}},
    {11, {{2, 0, 28}, {2, 160, 28}, {1, 0, 28}, {1, 161, 28}, {162, 0, 33}, {81, 40, 32}, {1, 1, 28}, {1, 160, 28}}},
    {12, {{2, 0, 0}, {2, 215, 0}, {1, 0, 0}, {1, 216, 0}, {216, 0, 6}, {108, 54, 4}, {1, 1, 0}, {1, 215, 0}}},
    {13, {{2, 0, 7}, {2, 243, 7}, {1, 0, 7}, {1, 244, 7}, {240, 0, 13}, {120, 60, 12}, {1, 1, 7}, {1, 243, 7}}},
    {14, {{2, 0, 14}, {2, 271, 14}, {1, 0, 14}, {1, 272, 14}, {270, 0, 20}, {135, 67, 19}, {1, 1, 14}, {1, 271, 14}}},
};
// The special table of patterns 4 and 5, for a LUT whose NR pattern flag is set.
constexpr NrRow kNrSpecial[] = {
    {2, {{}, {}, {}, {}, {25, 0, 4}, {13, 6, 4}}},
    {3, {{}, {}, {}, {}, {52, 0, 7}, {26, 13, 7}}},
    {4, {{}, {}, {}, {}, {79, 0, 11}, {39, 19, 10}}},
    {5, {{}, {}, {}, {}, {106, 0, 16}, {53, 26, 15}}},
    {6, {{}, {}, {}, {}, {133, 0, 5}, {67, 33, 3}}},
    {7, {{}, {}, {}, {}, {160, 0, 11}, {80, 40, 10}}},
    {9, {{}, {}, {}, {}, {216, 0, 21}, {108, 54, 20}}},
    {10, {{}, {}, {}, {}, {270, 0, 27}, {135, 67, 26}}},
    {11, {{}, {}, {}, {}, {162, 0, 33}, {81, 40, 32}}},
    {12, {{}, {}, {}, {}, {217, 0, 6}, {109, 54, 4}}},
    {13, {{}, {}, {}, {}, {245, 0, 13}, {123, 61, 12}}},
    {14, {{}, {}, {}, {}, {273, 0, 20}, {137, 68, 19}}},
};
// clang-format on

constexpr uint32_t kFebwRowOffset[3] = {0, 17, 51};

const NrRow* FindNr(const NrRow* rows, size_t count, uint32_t bwIdx) {
    for (size_t i = 0; i < count; ++i) {
        if (rows[i].bwIdx == bwIdx) {
            return &rows[i];
        }
    }
    return nullptr;
}

}  // namespace

float GcOfTrial(float initialGc, float deltaGc, uint32_t trial) {
    return initialGc + static_cast<float>(trial) * deltaGc;
}

std::optional<uint8_t> GcCode(float gc) {
    const double rounded = std::round(static_cast<double>(gc) * 1e6) / 1e6;
    const double sixteenths = std::trunc(rounded * 16.0);
    if (!(sixteenths >= -128.0 && sixteenths <= 127.0)) {
        return std::nullopt;
    }
    return static_cast<uint8_t>(static_cast<int8_t>(sixteenths));
}

std::optional<GcRbSetting> GcSearchRbSetting(bool lte, uint32_t bwIdx, uint8_t pattern,
                                             bool nrSpecialLut) {
    if (lte) {
        if (bwIdx >= 10 || pattern > kMostLtePattern) {
            return std::nullopt;
        }
        const Rb& rb = kLte[bwIdx][pattern];
        return GcRbSetting{rb.grp, rb.length, rb.start, rb.sccLength, rb.sccStart};
    }
    if (pattern > kMostNrPattern) {
        return std::nullopt;
    }
    const bool special = nrSpecialLut && (pattern == 4 || pattern == 5);
    const NrRow* row = special ? FindNr(kNrSpecial, std::size(kNrSpecial), bwIdx)
                               : FindNr(kNr, std::size(kNr), bwIdx);
    if (row == nullptr) {
        return std::nullopt;
    }
    const uint16_t* cell = row->cells[pattern];
    GcRbSetting setting;
    setting.rbLength = cell[0];
    setting.rbStart = cell[1];
    setting.grpIdx = cell[2];
    return setting;
}

uint32_t GroupDelayTableRow(uint32_t febwIdx, uint32_t grpIdx) {
    return grpIdx + kFebwRowOffset[febwIdx < 3 ? febwIdx : 2];
}

std::optional<GcChoice> ChooseTestCaseGc(int mode, double aclrSpec,
                                         const std::vector<GcTrial>& trials) {
    if (mode < 0 || mode > 4) {
        return std::nullopt;
    }
    GcChoice choice;
    for (size_t t = 0; t < trials.size(); ++t) {
        const GcTrial& trial = trials[t];
        if (!trial.measured) {
            continue;
        }
        const bool linear = trial.passAclr && trial.passUtra1;
        const bool acceptable =
            mode == 0 || (mode <= 2 ? linear : linear && trial.passSem && trial.passEvm);
        if (!acceptable) {
            continue;
        }
        bool better = !choice.found;
        if (choice.found) {
            switch (mode) {
                case 0:
                    better = trial.aclrWorst < choice.aclrWorst;
                    break;
                case 1:
                    better = aclrSpec - trial.aclrWorst < aclrSpec - choice.aclrWorst;
                    break;
                case 2:
                case 3:
                    better = trial.current < choice.current;
                    break;
                default:
                    better = trial.gc > choice.gc;
                    break;
            }
        }
        if (better) {
            choice.found = true;
            choice.gc = trial.gc;
            choice.trial = static_cast<int>(t);
            choice.aclrWorst = trial.aclrWorst;
            choice.current = trial.current;
        }
    }
    return choice;
}

double RecordOptimumGc(const std::vector<GcChoice>& testCases) {
    // Only test cases that found a GC take part: the -1 of one that found none is no GC, and
    // taking it would put -1 dB over every chosen optimum above it.
    bool any = false;
    double best = -1.0;
    for (const GcChoice& c : testCases) {
        if (c.found && (!any || c.gc < best)) {
            best = c.gc;
            any = true;
        }
    }
    return best;
}

}  // namespace et_lab_gc
}  // namespace QUORCalibrationLibrary
