#include "fhc/rx_attribute.h"

#include <cstring>
#include <limits>

#include "platform/quor_core_dynamic_records.h"

static_assert(sizeof(QUORCalibrationLibrary::MMTST_SPLIT_BAND_INFO_T) ==
                  QUORCalibrationLibrary::kSplitBandRecordSize,
              "split-band row");

namespace QUORCalibrationLibrary {

namespace {

constexpr const char* kV8Elna[] = {"0", "1", "2", "3", "4", "5", "6", "4HL", "5HL"};
constexpr const char* kV8GbgElna[] = {"0", "1", "2", "3", "4", "5", "4HL", "5HL"};
constexpr const char* kV8Ilna[] = {"0", "1", "2", "HL"};
constexpr const char* kV9Mlna[] = {"G0", "G1", "G2", "G3", "G4", "G5", "G6"};
constexpr const char* kV9Ilna[] = {"g0", "g1", "g2", "g3"};
// Indexes 0 and 2 are both the -6 dB bypass.
constexpr const char* kV9Aelna[] = {"BP(-6)",   "HG(18)", "BP(-6)", "HG(16)",
                                    "BP(-4.5)", "HG(14)", "BP(-2)", "HG(13)"};
constexpr size_t kCidsPerLine = 30;

template <size_t N>
const char* Pick(const char* const (&table)[N], uint8_t index, const char* beyond) {
    return index < N ? table[index] : beyond;
}

}  // namespace

const char* RxPowerModeName(uint32_t rxPowerMode) {
    return rxPowerMode == 0 ? "HPM" : "LPM";
}

bool ScGainNameV8(uint8_t elnaIdx, uint8_t ilnaIdx, std::string* eName, std::string* iName) {
    if (elnaIdx >= 9 || ilnaIdx >= 4) {
        return false;
    }
    *eName = kV8Elna[elnaIdx];
    *iName = kV8Ilna[ilnaIdx];
    return true;
}

bool GbgGainNameV8(uint8_t elnaIdx, uint8_t ilnaP0Idx, uint8_t ilnaP1Idx, std::string* eName,
                   std::string* i0Name, std::string* i1Name) {
    if (elnaIdx >= 8 || ilnaP0Idx >= 4 || ilnaP1Idx >= 4) {
        return false;
    }
    *eName = kV8GbgElna[elnaIdx];
    *i0Name = kV8Ilna[ilnaP0Idx];
    *i1Name = kV8Ilna[ilnaP1Idx];
    return true;
}

void GainNameV9(uint8_t mLna, uint8_t iLna, uint8_t aeLna, std::string* mName, std::string* iName,
                std::string* aeName) {
    *mName = Pick(kV9Mlna, mLna, "GErr");
    *iName = Pick(kV9Ilna, iLna, "gErr");
    *aeName = Pick(kV9Aelna, aeLna, "");
}

std::string GearName(const ScGainStep& step) {
    std::string m;
    std::string i;
    std::string ae;
    GainNameV9(step.b0, step.b1, step.b2, &m, &i, &ae);
    return (ae.empty() ? std::string() : ae + "+") + m + "+" + i;
}

bool DecodeSplitBandRecords(const std::vector<uint8_t>& rows, std::vector<SplitBandRecord>* out) {
    if (rows.size() % sizeof(MMTST_SPLIT_BAND_INFO_T) != 0) {
        return false;
    }
    std::vector<SplitBandRecord> records;
    for (size_t at = 0; at < rows.size(); at += sizeof(MMTST_SPLIT_BAND_INFO_T)) {
        MMTST_SPLIT_BAND_INFO_T row;
        std::memcpy(&row, rows.data() + at, sizeof row);
        if (row.subbandCount < 0 || row.subbandCount > kSplitBandRoom) {
            return false;
        }
        SplitBandRecord record;
        record.band = row.band;
        record.calIndex = row.calIndex;
        record.count = row.subbandCount;
        for (size_t k = 0; k < record.subbands.size(); ++k) {
            record.subbands[k] = {row.subbands[k][0], row.subbands[k][1]};
        }
        records.push_back(record);
    }
    *out = std::move(records);
    return true;
}

void AddSplitBands(const std::vector<SplitBandRecord>& records, SplitBandMap* map) {
    for (const SplitBandRecord& record : records) {
        std::vector<std::vector<uint32_t>> subbands;
        for (int16_t k = 0; k < record.count; ++k) {
            subbands.push_back({record.subbands[k][0], record.subbands[k][1]});
        }
        (*map)[record.calIndex] = std::move(subbands);
    }
}

std::vector<std::string> CidLines(const std::vector<uint16_t>& ascendingCids) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < ascendingCids.size(); at += kCidsPerLine) {
        std::string line;
        for (size_t i = at; i < ascendingCids.size() && i < at + kCidsPerLine; ++i) {
            line += (i == at ? "" : ", ") + std::to_string(ascendingCids[i]);
        }
        lines.push_back(line);
    }
    return lines;
}

int32_t DlPowerOffset(double db) {
    return static_cast<int32_t>(db * 32.0);
}

bool ShiftDlPower(int16_t power, int32_t offset, const RxDlPowerBound& bound, int16_t* shifted) {
    const int32_t value = static_cast<int32_t>(power) + offset;
    if (value > bound.upper || value < bound.lower) {
        return false;
    }
    *shifted = static_cast<int16_t>(value);
    return true;
}

}  // namespace QUORCalibrationLibrary
