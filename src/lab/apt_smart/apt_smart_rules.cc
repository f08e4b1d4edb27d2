/*
 * Prepares the data the APT search works with: dB values in 1/32 steps, candidate code words,
 * tuning entries and the supply level of each round. ParseGearCodeWords yields words without
 * repeated addresses, which MergeGearCodeWords then lays over existing register slots.
 * TuningEntryOf builds the kind of entry that TuningChunks splits into groups of limited size.
 * VpaOfRound chooses the level whose outcome UpdateAfterRound uses to narrow the same group's
 * bounds, so rounds must be passed in order from 1.
 */
#include "lab/apt_smart/apt_smart_rules.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/common/number_parsing.h"

namespace QUORCalibrationLibrary {
namespace apt_smart {

// Truncates toward zero: 23.99 becomes 767 and -0.05 becomes -1. On false the output is left
// untouched.
bool ToQ5(double value, int16_t* out) {
    const double scaled = std::trunc(value * 32.0);
    // The range test must precede the cast, which is undefined for a value that does not fit.
    // -1024 dB still fits as -32768, while 1024 dB would need 32768 and is refused.
    if (!std::isfinite(scaled) || scaled < -32768.0 || scaled > 32767.0) {
        return false;
    }
    *out = static_cast<int16_t>(scaled);
    return true;
}

namespace {

// A code word is read as hexadecimal up to its first character that is no hexadecimal digit
// (a "0x" prefix allowed): a token without digits is 0, a longer number keeps its low 16 bits.
uint16_t HexWord(const std::string& token) {
    const long value = std::strtol(token.c_str(), nullptr, 16);
    return static_cast<uint16_t>(static_cast<unsigned long>(value) & 0xFFFFu);
}

}  // namespace

// Tokens alternate address and data; any beyond the needed count are ignored. Every check runs on
// a local copy, so a refused list leaves the output as it was.
CwParse ParseGearCodeWords(const std::vector<std::string>& tokens, GearCodeWords* out,
                           std::string* longToken) {
    if (tokens.size() < 2 * kCwPairs) {
        return CwParse::kBadToken;
    }
    // A token longer than its buffer is refused rather than read cut short.
    for (size_t j = 0; j < 2 * kCwPairs; ++j) {
        if (tokens[j].size() > kCwTokenChars) {
            if (longToken != nullptr) {
                *longToken = tokens[j];
            }
            return CwParse::kLongToken;
        }
    }
    GearCodeWords words = *out;
    for (size_t j = 0; j < kCwPairs; ++j) {
        words.address[j] = HexWord(tokens[2 * j]);
        words.data[j] = HexWord(tokens[2 * j + 1]);
    }
    // An address written twice would leave which data the register gets to the phone.
    for (size_t j = 0; j < kCwPairs; ++j) {
        // Only a pair with both words 0 is unused, and several of those may occur. Address 0 with
        // non-zero data is a real pair and takes part in the duplicate check.
        if (words.address[j] == 0 && words.data[j] == 0) {
            continue;
        }
        for (size_t k = j + 1; k < kCwPairs; ++k) {
            if ((words.address[k] != 0 || words.data[k] != 0) &&
                words.address[k] == words.address[j]) {
                return CwParse::kDuplicateAddress;
            }
        }
    }
    for (size_t j = 0; j < kCwPairs; ++j) {
        out->address[j] = words.address[j];
        out->data[j] = words.data[j];
    }
    return CwParse::kOk;
}

namespace {

template <typename Format>
std::string JoinGears(const TpcGearRecord (&gears)[kGears], Format format) {
    std::string text;
    char item[32];
    for (const TpcGearRecord& gear : gears) {
        format(gear, item, sizeof item);
        text += item;
        text += ',';
    }
    // Removes the comma after the last gear; the text cannot be empty here because the array has a
    // fixed, non-zero size.
    text.pop_back();
    return text;
}

}  // namespace

std::string Dc2dcLevelText(const TpcGearRecord (&gears)[kGears]) {
    return JoinGears(gears, [](const TpcGearRecord& g, char* out, size_t size) {
        std::snprintf(out, size, "%.1fV", g.dc2dcLevel / 10.0);
    });
}

// Five decimals show a 1/32 step exactly (0.03125), so ToQ5 gets the same number back from the
// text: 737 prints as 23.03125.
std::string PrfText(const TpcGearRecord (&gears)[kGears]) {
    return JoinGears(gears, [](const TpcGearRecord& g, char* out, size_t size) {
        std::snprintf(out, size, "%.5f", g.prf / 32.0);
    });
}

// Turns per-gear and per-mode structures into one array per field. Values are copied in their
// stored units, and fields not assigned here stay zero.
MmrfTxTuningRecord TuningEntryOf(const TpcTuningRecord& record) {
    MmrfTxTuningRecord entry{};
    entry.band = record.band;
    entry.calRoomTemperatureIndex = record.temperatureIndex;
    entry.paSectionUsed = record.paSectionNumber;
    entry.paModeUsed = record.paModeNumber;
    for (size_t f = 0; f < kPaGainFrequencies; ++f) {
        entry.subbandFrequencyKhz[f] = record.paGainFrequencyKhz[f];
    }
    for (size_t g = 0; g < kGears; ++g) {
        entry.paModeIndex[g] = record.gears[g].paMode;
        entry.dcdcLevel[g] = record.gears[g].dc2dcLevel;
        entry.qam256Used[g] = record.gears[g].qam256Usage;
        entry.prf[g] = record.gears[g].prf;
    }
    for (size_t m = 0; m < kPaModes; ++m) {
        entry.paLevelIndex[m] = record.paModes[m].prfIdx;
    }
    return entry;
}

// Entries keep the map's ascending key order. One entry more than the limit gives a full chunk and
// a chunk of one; an empty map gives no chunks.
std::vector<std::vector<std::pair<uint16_t, MmrfTxTuningRecord>>> TuningChunks(
    const std::map<uint16_t, MmrfTxTuningRecord>& entries) {
    std::vector<std::vector<std::pair<uint16_t, MmrfTxTuningRecord>>> chunks;
    for (const auto& entry : entries) {
        if (chunks.empty() || chunks.back().size() == kTuningEntriesPerCommand) {
            chunks.emplace_back();
        }
        chunks.back().push_back(entry);
    }
    return chunks;
}

// Finds the blank with this key or appends a new one, so a repeated key gets its earlier index. A
// full table returns -1 for new keys only, because the search comes first.
int PaBlankList::IndexOf(uint16_t paBiasIdx, uint8_t bwIdx, uint8_t subBandIdx) {
    for (size_t i = 0; i < m_blanks.size(); ++i) {
        const PaCwBlank& b = m_blanks[i];
        if (b.paBiasIdx == paBiasIdx && b.bwIdx == bwIdx && b.subBandIdx == subBandIdx) {
            return static_cast<int>(i);
        }
    }
    if (m_blanks.size() == kPaBlankTable) {
        return -1;
    }
    PaCwBlank blank{};
    blank.paBiasIdx = paBiasIdx;
    blank.bwIdx = bwIdx;
    blank.subBandIdx = subBandIdx;
    m_blanks.push_back(blank);
    return static_cast<int>(m_blanks.size() - 1);
}

// Updates slots in place, matching by address rather than position. When an address is missing,
// slots changed for earlier pairs keep their new data, so a caller must not take them as unchanged
// after a failed merge.
CwMerge MergeGearCodeWords(const GearCodeWords& candidate, PaCwSlot (&slots)[kCwPairs]) {
    CwMerge merge;
    for (size_t j = 0; j < kCwPairs; ++j) {
        if (candidate.address[j] == 0 && candidate.data[j] == 0) {
            ++merge.skipped;
            continue;
        }
        bool placed = false;
        // There is no early exit on a match: the final check relies on every used pair having
        // counted all the empty slots.
        for (PaCwSlot& slot : slots) {
            if (slot.address == 0 && slot.data == 0) {
                ++merge.emptySlots;
            } else if (slot.address == candidate.address[j]) {
                if (slot.data != candidate.data[j]) {
                    slot.data = candidate.data[j];
                    slot.update = 1;
                }
                placed = true;
            }
        }
        if (!placed) {
            merge.ok = false;
            merge.addressMissing = true;
            merge.missingAddress = candidate.address[j];
            return merge;
        }
    }
    // Each used pair counts every empty slot once, so equality means as many empty slots as unused
    // pairs. With five pairs, two of them unused, two empty slots give 3 * 2 = 6; three would give
    // 9 and fail. If all pairs are unused, both sides are 0.
    if ((static_cast<int>(kCwPairs) - merge.skipped) * merge.skipped != merge.emptySlots) {
        merge.ok = false;
    }
    return merge;
}

uint8_t VpaOfRound(uint32_t round, VpaSearchGroup* group) {
    if (round == 1) {
        group->searchLow = group->vpaMin;
        group->searchHigh = group->vpaMax;
        group->currentVpa = group->vpaMin;
    } else if (round == 2) {
        // Round 2 is reached after the minimum failed, so the low bound moves past it; searchHigh
        // still holds vpaMax from round 1.
        group->searchLow = static_cast<uint8_t>(group->vpaMin + 1);
        group->currentVpa = group->vpaMax;
    } else {
        // The sum is formed as int, so 200 and 250 give 225 without wrapping. Rounding down keeps
        // the level below searchHigh while the bounds differ, so a failure can always raise
        // searchLow.
        group->currentVpa = static_cast<uint8_t>((group->searchLow + group->searchHigh) / 2);
    }
    return group->currentVpa;
}

}  // namespace apt_smart
}  // namespace QUORCalibrationLibrary
