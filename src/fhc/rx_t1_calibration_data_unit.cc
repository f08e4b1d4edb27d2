// The Rx type-1 data unit's tables and the look-ups its evaluation steps share.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fhc/calibration_data_unit.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint8_t kNoCarkit = 0xFF;

// The frequency positions a table spans: the unit's frequency list, and every position it
// holds an entry at (a table read back from the phone's blocks, or filled before the list is
// set, may hold positions past the list).
size_t FrequencySpan(const RxPathLossTable& table, size_t listed) {
    size_t span = listed;
    for (const auto& entry : table.v9) {
        span = std::max<size_t>(span, entry.first[1] + size_t{1});
    }
    for (const auto& entry : table.sc) {
        span = std::max<size_t>(span, entry.first[1] + size_t{1});
    }
    return span;
}

}  // namespace

RxPathLossTable CRxT1CalibrationDataUnit::GetPathLossTableCopy(uint8_t path) const {
    // Only path 1 names the diversity table; any other path reads the main one.
    return m_pathLoss[path == 1 ? 1 : 0];
}

int16_t CRxT1CalibrationDataUnit::GetScPathLoss(const RxPathLossTable& table, uint8_t powerMode,
                                                uint8_t freqIdx, uint8_t eLna, uint8_t iLna) const {
    constexpr const char* kName = "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::GetScPathLoss";
    if (eLna >= kMmrfRxScElnas || iLna >= kMmrfRxIlnas) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("elnaIdx or ilnaIdx"),
                   "%s() elnaIdx = %d, ilnaIdx = %d is not allowed, failed", kName, eLna, iLna);
    }
    // The tables span the unit's frequency list and both power modes: a position beyond them is
    // the caller's fault, logged before the look-up fails.
    const auto frequencies = static_cast<int>(m_freqKhzList.size());
    if (freqIdx >= frequencies) {
        LogError(m_logHandle, "%s() freqArrIdx = %d >= pathLoss.size() = %d, unexpected condition",
                 kName, freqIdx, frequencies);
    } else if (powerMode >= kRxPowerModeCount) {
        LogError(m_logHandle,
                 "%s() pwrModeIdx = %d >= pathLoss[freqArrIdx:%d].size() = %d, unexpected "
                 "condition",
                 kName, powerMode, freqIdx, kRxPowerModeCount);
    }
    const auto it = table.sc.find({powerMode, freqIdx, eLna, iLna});
    if (it == table.sc.end()) {
        FailLogged(3000, ErrorDetailNullPointer("dataPtr"), "%s() GetScPathLossDataPtr() failed",
                   kName);
    }
    return it->second;
}

std::optional<ScPathLossEntryV9> CRxT1CalibrationDataUnit::GetScPathLossDataPtrV9(
    const RxPathLossTable& table, uint8_t powerMode, uint8_t freqIdx, uint8_t nvIdx,
    int16_t carkit) const {
    if (freqIdx >= m_freqKhzList.size()) {
        const size_t frequencies = FrequencySpan(table, m_freqKhzList.size());
        if (freqIdx >= frequencies) {
            LogWarning(m_logHandle,
                       "%s() freqArrIdx = %d >= pathLoss.size() = %d, unexpected condition",
                       "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::GetScPathLossDataPtrV9",
                       freqIdx, static_cast<int>(frequencies));
            return std::nullopt;
        }
    }
    const uint8_t key = carkit < 0 ? kNoCarkit : static_cast<uint8_t>(carkit);
    const auto it = table.v9.find({powerMode, freqIdx, nvIdx, key});
    if (it == table.v9.end()) {
        return std::nullopt;
    }
    return it->second;
}

int16_t CRxT1CalibrationDataUnit::GetScPathLossV9(const RxPathLossTable& table, uint8_t powerMode,
                                                  uint8_t freqIdx, uint8_t nvIdx) const {
    const std::optional<ScPathLossEntryV9> entry =
        GetScPathLossDataPtrV9(table, powerMode, freqIdx, nvIdx, -1);
    if (!entry) {
        FailLogged(3000, ErrorDetailNullPointer("dataPtr"), "%s() GetScPathLossDataPtr() failed",
                   "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::GetScPathLossV9");
    }
    return entry->pathLoss;
}

void CRxT1CalibrationDataUnit::SetScPathLossV9(RxPathLossTable* table, uint8_t powerMode,
                                               uint8_t freqIdx, const ScGainStep& gain,
                                               int16_t value) {
    SetScPathLossV9(table, powerMode, freqIdx, gain, value, kNoCarkit);
}

void CRxT1CalibrationDataUnit::SetScPathLossV9(RxPathLossTable* table, uint8_t powerMode,
                                               uint8_t freqIdx, const ScGainStep& gain,
                                               int16_t value, uint8_t carkit) {
    table->v9[{powerMode, freqIdx, gain.nvIdx, carkit}] =
        ScPathLossEntryV9{gain.b0, gain.b1, gain.b2, gain.nvIdx, value};
    table->stored = true;
}

IRxDataUnitSources& CRxCalibrationDataUnit::Sources() const {
    if (m_sources == nullptr) {
        FailLogged(3000, "QUORCalibrationLibrary::CRxCalibrationDataUnit::Sources",
                   "Rx unit %d has no calibration to ask", m_unitIdx);
    }
    return *m_sources;
}

std::vector<int8_t> CRxT1CalibrationDataUnit::FrequencyFlags() const {
    if (IsRxOffsetCalData()) {
        return std::vector<int8_t>(m_freqKhzList.size(), 1);
    }
    std::vector<int8_t> flags = Sources().GetRxCalFrequencyIdx(m_band, m_calIdx, m_carkitList);
    flags.resize(m_freqKhzList.size(), 1);
    return flags;
}

int16_t CRxCalibrationDataUnit::StoredPathLoss(double value, uint8_t path) const {
    if (value <= -32767.0 || value >= 32767.0) {
        FailLogged(4000, path == 0 ? "pathlossMain" : "pathlossDiv",
                   "%s failed, Path Loss (%.0f) is out of range (min: %d, max: %d)",
                   path == 0 ? "CheckPathLossRXM" : "CheckPathLossRXD", value, -32767, 32767);
    }
    return static_cast<int16_t>(value);
}

int16_t CRxCalibrationDataUnit::MeasuredPathLoss(int32_t dl, int32_t rssi, uint8_t path) const {
    // Mends a saturated reading stored as a path loss: computed wide, its difference would pass.
    if (rssi == INT16_MIN || rssi == INT16_MAX) {
        FailLogged(4000, path == 0 ? "pathlossMain" : "pathlossDiv",
                   "%s failed, RSSI (%d) is saturated",
                   path == 0 ? "CheckPathLossRXM" : "CheckPathLossRXD", static_cast<int>(rssi));
    }
    return StoredPathLoss(dl - rssi, path);
}

uint16_t CRxT1CalibrationDataUnit::AttributeIndex(const char* method) const {
    const std::optional<uint16_t> attrIdx = Sources().GetAttributeIndex(m_calIdx);
    if (!attrIdx) {
        FailLogged(3000, method,
                   "%s() m_pCalibrationUnit->GetGmIdxByCalIdx() failed, m_calIdx = %d", method,
                   m_calIdx);
    }
    return *attrIdx;
}

}  // namespace QUORCalibrationLibrary
