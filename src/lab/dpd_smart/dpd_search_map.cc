#include "lab/dpd_smart/dpd_search_map.h"

#include <cstdio>

namespace QUORCalibrationLibrary {
namespace dpd_smart {

void DpdSearchMap::Fill(
    const DpdTestBand& band, const std::vector<SmartCharTestCase>& testCases,
    const std::function<DpdBlankGroup(size_t, size_t, size_t, size_t)>& blankGroup) {
    m_groups.clear();
    for (size_t r = 0; r < band.routes.size(); ++r) {
        const DpdTestRoute& route = band.routes[r];
        for (size_t b = 0; b < route.bws.size(); ++b) {
            const DpdTestBw& bw = route.bws[b];
            // The slot index is 8-bit: the test tree keeps a segment within kMostSlots.
            for (size_t k = 0; k < bw.slots.size() && k < kMostSlots; ++k) {
                const SmartCharTestCase& t = testCases.at(bw.slots[k].testCaseIdx);
                for (size_t p = 0; p < t.subCases.size() && p < 256; ++p) {
                    if (t.subCases[p].enabled == 0) {
                        continue;
                    }
                    const DpdBlankGroup g = blankGroup(r, b, k, p);
                    DpdSearchGroup& group = m_groups[g.groupIdx];
                    group.items.push_back({static_cast<uint8_t>(r), static_cast<uint8_t>(b), g.lut,
                                           g.subBand, static_cast<uint8_t>(k),
                                           static_cast<uint8_t>(p)});
                    // A LUT past the segment's bounds has none: the group searches from 0.
                    group.vpaMin = g.lut < kLuts ? bw.vpaSearchMin[g.lut] : 0;
                    group.vpaMax = g.lut < kLuts ? bw.vpaSearchMax[g.lut] : 0;
                    group.vpa = group.vpaMin;
                    group.state = DpdGroupState::kSearching;
                    group.subGroupIdx = g.subGroupIdx;
                }
            }
        }
    }
}

void DpdSearchMap::SetupRound(uint32_t round,
                              const std::function<bool(const DpdSearchGroup&)>& excluded,
                              const std::function<uint8_t(const DpdSearchItem&)>& itemVpa) {
    for (auto& [index, group] : m_groups) {
        (void)index;
        if (m_variant.stage == 0 && (group.items.empty() || excluded(group))) {
            group.state = DpdGroupState::kExcluded;
            continue;
        }
        if (round == 1) {
            group.state = DpdGroupState::kSearching;
        }
        if (group.state == DpdGroupState::kFinished) {
            continue;
        }
        if (!m_variant.BisectsVpa()) {
            if (!m_variant.v8) {
                for (const DpdSearchItem& item : group.items) {
                    group.vpa = itemVpa(item);
                }
            }
            continue;  // with the joint search bypassed the VPA stays
        }
        if (round == 1) {
            group.low = group.vpaMin;
            group.high = group.vpaMax;
            group.vpa = group.vpaMin;
        } else if (round == 2) {
            group.low = static_cast<uint8_t>(group.vpaMin + 1);
            group.vpa = group.vpaMax;
        } else {
            group.vpa = static_cast<uint8_t>((group.low + group.high) / 2);
        }
    }
}

DpdRoundOutcome DpdSearchMap::EndRound(DpdSearchGroup& group, uint32_t round,
                                       bool groupPass) const {
    DpdRoundOutcome outcome;
    if (!groupPass) {
        group.lastPass = 0;
        if (round == 1) {
            if (!m_variant.BisectsVpa()) {
                group.state = DpdGroupState::kFinished;
            }
        } else if (round == 2) {
            group.state = DpdGroupState::kFinished;
        } else if (group.low < group.high && group.vpa != group.high) {
            if (group.vpa < group.high) {
                group.low = static_cast<uint8_t>(group.vpa + 1);
            } else {
                group.high = static_cast<uint8_t>(group.vpa - 1);
            }
        } else {
            group.state = DpdGroupState::kFinished;
            outcome.storeBackup = true;
            outcome.clearBackup = true;
        }
        return outcome;
    }
    group.lastPass = 1;
    if (round == 1) {
        group.state = DpdGroupState::kFinished;
    } else if (group.low < group.high && group.vpa != group.low) {
        if (group.vpa > group.low) {
            group.high = static_cast<uint8_t>(group.vpa - 1);
        } else {
            group.low = static_cast<uint8_t>(group.vpa + 1);
        }
        outcome.clearBackup = true;
    } else {
        group.state = DpdGroupState::kFinished;
    }
    outcome.roundResults = group.state == DpdGroupState::kFinished
                               ? DpdRoundOutcome::Results::kStored
                               : DpdRoundOutcome::Results::kBackedUp;
    return outcome;
}

std::string DpdSearchMap::SearchLine(bool everyVpa) const {
    std::string line;
    char cell[32];
    for (const auto& [index, group] : m_groups) {
        (void)index;
        const char* mark = group.lastPass == 1 ? "V" : "X";
        if (group.state == DpdGroupState::kExcluded) {
            line += "-,-,";
        } else if (everyVpa || m_variant.BisectsVpa()) {
            std::snprintf(cell, sizeof cell, "%.1f,%s,", group.vpa / 10.0, mark);
            line += cell;
        } else {
            line += std::string("NA,") + mark + ",";
        }
    }
    return line;
}

bool DpdSearchMap::IsSearchFinished(uint32_t round, std::vector<std::string>* lines) {
    bool finished = true;
    bool corrected = false;
    const std::string line = SearchLine(false);
    for (auto& [index, group] : m_groups) {
        (void)index;
        if (group.state == DpdGroupState::kSearching) {
            finished = false;
        } else if (group.state == DpdGroupState::kFinished && round > 2 && group.lastPass == 0 &&
                   group.vpa != group.vpaMax) {
            group.vpa = static_cast<uint8_t>(group.vpa + 1);
            group.lastPass = 1;
            corrected = true;
        }
    }
    lines->push_back(line);
    if (finished && corrected) {
        lines->push_back(SearchLine(true));
    }
    return finished;
}

std::vector<std::string> DpdSearchMap::SummaryLines() const {
    std::vector<std::string> lines;
    char text[96];
    std::snprintf(text, sizeof text, "m_vpaSearchMap size: %d", static_cast<int>(m_groups.size()));
    lines.push_back(text);
    for (const auto& [index, group] : m_groups) {
        std::snprintf(text, sizeof text, "subGroupIdx: 0x%08X, groupIdx: 0x%08X, size: %d",
                      group.subGroupIdx, index, static_cast<int>(group.items.size()));
        lines.push_back(text);
    }
    return lines;
}

std::string DpdSearchMap::GroupIndexLine() const {
    std::string line;
    char cell[32];
    for (const auto& [index, group] : m_groups) {
        (void)group;
        std::snprintf(cell, sizeof cell, "0x%08X,,", index);
        line += cell;
    }
    return line;
}

}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
