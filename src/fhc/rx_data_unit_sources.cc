#include "fhc/rx_data_unit_sources.h"

#include "fhc/calibration_delegator.h"
#include "fhc/calibration_unit.h"
#include "handle/item_handle_view.h"

namespace QUORCalibrationLibrary {

namespace {

// MMRF capability item of byte 376 (12 + 4 x item): bit 0, the phone derives no LPM rows.
constexpr size_t kMmrfItemNoLpmDerivation = 91;

}  // namespace

std::vector<int8_t> RxDataUnitSources::GetRxCalFrequencyIdx(uint16_t band, uint16_t calIndex,
                                                            const std::vector<uint8_t>& carkits) {
    return m_delegator.GetRxCalFrequencyIdx(band, calIndex, carkits);
}

std::optional<uint16_t> RxDataUnitSources::GetAttributeIndex(uint16_t calIndex) {
    uint16_t attrIdx = 0;
    if (!m_calibrationUnit.GetAttributeIndexByCalIdx(calIndex, &attrIdx)) {
        return std::nullopt;
    }
    return attrIdx;
}

uint32_t RxDataUnitSources::GetScGainStepCount(bool anchor, uint16_t powerMode, uint16_t attrIdx) {
    return m_calibrationUnit.GetScGainStepCount(anchor, powerMode, attrIdx);
}

int16_t RxDataUnitSources::GetScDlPowerByStep(bool anchor, uint16_t powerMode, uint8_t step,
                                              uint16_t calIndex, uint16_t attrIdx) {
    return anchor ? m_calibrationUnit.GetScAnchorDlPowerByStep(powerMode, step, calIndex, attrIdx)
                  : m_calibrationUnit.GetScBaseDlPowerByStep(powerMode, step, calIndex, attrIdx);
}

ScGainStep RxDataUnitSources::GetScGainByStep(bool anchor, uint16_t powerMode, uint8_t step,
                                              uint16_t attrIdx, bool mainPath) {
    return anchor ? m_calibrationUnit.GetScAnchorGainByStep(powerMode, step, attrIdx, mainPath)
                  : m_calibrationUnit.GetScBaseGainByStep(powerMode, step, attrIdx, mainPath);
}

bool RxDataUnitSources::IsLpmDerivationOff() {
    S_MMRF_UE_CAPABILITY block{};
    return (m_handle.GetMmrfUeCapability(&block)->items[kMmrfItemNoLpmDerivation] & 1u) != 0;
}

bool RxDataUnitSources::SetRxFreqList(uint32_t type, uint16_t calIndex, uint16_t unitIndex,
                                      const std::vector<uint32_t>& frequencies) {
    return m_calibrationUnit.SetRxFreqList(type, &calIndex, &unitIndex, frequencies);
}

uint32_t RxDataUnitSources::GetRxCentralFreq(uint16_t band, uint16_t calIndex) {
    return m_delegator.GetRxCentralFreq(band, calIndex);
}

bool RxDataUnitSources::GetRxCbChannelFreq(uint16_t band, uint32_t* first, uint32_t* second) {
    return m_delegator.GetRxCbFrequency(band, first, second);
}

void RxDataUnitSources::SetOffsetPathlossCriteria(uint16_t unitIndex,
                                                  const std::vector<uint8_t>& subBands) {
    m_delegator.SetOffsetPathlossCriteria(unitIndex, subBands);
}

}  // namespace QUORCalibrationLibrary
