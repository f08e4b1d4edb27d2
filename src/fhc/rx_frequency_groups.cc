// The configured calibration frequencies of an Rx route, in groups (the split bands of its
// calibration index): a base route's list must hold them all, and an anchor route calibrates
// exactly them, or without groups the first and last frequency of its list.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "fhc/calibration_data_unit.h"
#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

std::string Qualified(const char* method) {
    return std::string("QUORCalibrationLibrary::CRxCalibrationDataUnit::") + method;
}

bool Holds(const std::vector<uint32_t>& list, uint32_t frequency) {
    return std::find(list.begin(), list.end(), frequency) != list.end();
}

}  // namespace

bool CRxCalibrationDataUnit::CheckCalFrequencyInFile(
    const std::vector<uint32_t>& frequencies) const {
    if (m_calDataType != CAL_DATA_RX_TYPE1 && m_calDataType != CAL_DATA_RX_TYPE2) {
        return true;
    }
    const std::optional<std::vector<std::vector<uint32_t>>> groups =
        Sources().GetRxCalFrequencyGroups(m_calDataType == CAL_DATA_RX_TYPE2, m_calIdx);
    if (!groups) {
        return true;
    }
    return HoldsEveryGroupFrequency(*groups, frequencies);
}

bool CRxCalibrationDataUnit::HoldsEveryGroupFrequency(
    const std::vector<std::vector<uint32_t>>& groups,
    const std::vector<uint32_t>& frequencies) const {
    for (const std::vector<uint32_t>& group : groups) {
        for (const uint32_t frequency : group) {
            if (!Holds(frequencies, frequency)) {
                LogError(m_logHandle,
                         "m_unitIdx = %d, m_calDataType = %d, m_calIdx = %d, Missed Frequency %u "
                         "in Ini file.",
                         m_unitIdx, static_cast<int>(m_calDataType), m_calIdx, frequency);
                return false;
            }
        }
    }
    return true;
}

bool CRxCalibrationDataUnit::CheckAnchorSplitBandInfo(TIniFile*,
                                                      std::vector<uint32_t>* frequencies) {
    return ReduceToAnchorFrequencies(frequencies);
}

bool CRxCalibrationDataUnit::ReduceToAnchorFrequencies(std::vector<uint32_t>* frequencies) const {
    if (m_calDataType != CAL_DATA_RX_TYPE1_ANCHOR && m_calDataType != CAL_DATA_RX_TYPE2_ANCHOR) {
        return true;
    }
    const std::optional<std::vector<std::vector<uint32_t>>> groups =
        Sources().GetRxCalFrequencyGroups(m_calDataType == CAL_DATA_RX_TYPE2_ANCHOR, m_calIdx);
    if (groups) {
        // Checked first, so that a refused list stays as it was.
        if (!HoldsEveryGroupFrequency(*groups, *frequencies)) {
            return false;
        }
        std::vector<uint32_t> kept;
        for (const std::vector<uint32_t>& group : *groups) {
            kept.insert(kept.end(), group.begin(), group.end());
        }
        *frequencies = std::move(kept);
        return true;
    }
    // An imported list is not tested for being empty, and an empty one has no first entry.
    if (frequencies->empty()) {
        LogError(m_logHandle, "m_unitIdx = %d, m_calDataType = %d, no frequency to calibrate",
                 m_unitIdx, static_cast<int>(m_calDataType));
        return false;
    }
    const uint32_t first = frequencies->front();
    const uint32_t last = frequencies->back();
    Log(m_logHandle, "m_unitIdx = %d, m_calDataType = %d, Only cal firstFreq = %u, lastFreq = %u",
        m_unitIdx, static_cast<int>(m_calDataType), first, last);
    *frequencies = {first, last};
    return true;
}

bool CRxCalibrationDataUnit::LeavesSectionsToBaseRoute(const char* method) const {
    if (m_calDataType != CAL_DATA_RX_TYPE1_ANCHOR && m_calDataType != CAL_DATA_RX_TYPE2_ANCHOR) {
        return false;
    }
    Log(m_logHandle, "%s() %s unit%d, calIdx = %d: the base route's sections are not written",
        method, GetCalDataTypeName(m_calDataType), m_unitIdx, m_calIdx);
    return true;
}

bool CRxCalibrationDataUnit::ReduceToChannels(TIniFile* ini) {
    if (!IsRxOffsetCalData() || CheckAnchorSplitBandInfo(ini, &m_freqKhzList)) {
        return true;
    }
    LogError(m_logHandle, "Check Anchor split band info fail.");
    m_status.SetError(3000, Qualified("ReadDlFrequencyFromFile").c_str());
    return false;
}

void CRxT1CalibrationDataUnit::SetDefaultDataInCal(RxPathLossTable* table, int16_t value) const {
    Log(m_logHandle, "%s() pathLossValue=%d",
        "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::SetDefaultDataInCal", value);
    for (size_t f = 0; f < m_freqKhzList.size() && f <= 0xFF; ++f) {
        for (uint8_t mode = 0; mode < kRxPowerModeCount; ++mode) {
            for (uint8_t e = 0; e < kMmrfRxScElnas; ++e) {
                for (uint8_t i = 0; i < kMmrfRxIlnas; ++i) {
                    if (Sources().IsScGainCalibrated(IsRxOffsetCalData(), mode, e, i, 0)) {
                        SetScPathLoss(table, mode, static_cast<uint8_t>(f), e, i, value);
                    }
                }
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
