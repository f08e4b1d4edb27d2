#include "fhc/rx_data_unit_sources.h"

#include "fhc/calibration_delegator.h"
#include "fhc/calibration_unit.h"
#include "handle_view/item_handle_view.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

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

bool RxDataUnitSources::IsScGainCalibrated(bool anchor, uint16_t powerMode, uint8_t eLna,
                                           uint8_t iLna, uint16_t attrIdx) {
    return anchor ? m_calibrationUnit.IsScAnchorGainCalibrated(powerMode, eLna, iLna, attrIdx)
                  : m_calibrationUnit.IsScBaseGainCalibrated(powerMode, eLna, iLna, attrIdx);
}

std::pair<uint8_t, uint8_t> RxDataUnitSources::GetScGainNaming(uint16_t powerMode, uint8_t eLna,
                                                               uint8_t iLna) {
    uint8_t names[2] = {0, 0};
    m_calibrationUnit.GetScGainNameIdx(powerMode, eLna, iLna, &names[0], &names[1], 0);
    return {names[0], names[1]};
}

uint32_t RxDataUnitSources::GetScLpmCalcStepCount(uint16_t attrIdx) {
    const std::vector<RxAttribute>& attributes = m_calibrationUnit.RxAttributes();
    return attrIdx < attributes.size()
               ? static_cast<uint32_t>(attributes[attrIdx].m_lpmDerivedGain.size())
               : 0;
}

ScGainStep RxDataUnitSources::GetScLpmCalcGainByStep(uint8_t step, uint16_t attrIdx) {
    return m_calibrationUnit.GetScLpmCalcGainByStep(step, attrIdx);
}

uint32_t RxDataUnitSources::GetGbgGainStepCount(bool anchor, uint16_t powerMode) {
    return anchor ? m_calibrationUnit.GetGbgAnchorGainStepCount(powerMode, 0)
                  : m_calibrationUnit.GetGbgBaseGainStepCount(powerMode, 0);
}

int16_t RxDataUnitSources::GetGbgDlPowerByStep(bool anchor, uint16_t powerMode, uint8_t step) {
    return anchor ? m_calibrationUnit.GetGbgAnchorDlPowerByStep(powerMode, step)
                  : m_calibrationUnit.GetGbgBaseDlPowerByStep(powerMode, step);
}

GbgGainStep RxDataUnitSources::GetGbgGainByStep(bool anchor, uint16_t powerMode, uint8_t step) {
    return anchor ? m_calibrationUnit.GetGbgAnchorGainByStep(powerMode, step, 0)
                  : m_calibrationUnit.GetGbgBaseGainByStep(powerMode, step, 0);
}

bool RxDataUnitSources::IsGbgGainCalibrated(bool anchor, uint16_t powerMode, uint8_t eLna,
                                            uint8_t iLna0, uint8_t iLna1) {
    return anchor ? m_calibrationUnit.IsGbgAnchorGainCalibrated(powerMode, eLna, iLna0, iLna1, 0)
                  : m_calibrationUnit.IsGbgBaseGainCalibrated(powerMode, eLna, iLna0, iLna1, 0);
}

uint32_t RxDataUnitSources::GetGbgLpmCalcStepCount() {
    const std::vector<GbgAttribute>& attributes = m_calibrationUnit.GbgAttributes();
    return attributes.empty() ? 0 : static_cast<uint32_t>(attributes[0].m_lpmDerivedGain.size());
}

GbgGainStep RxDataUnitSources::GetGbgLpmCalcGainByStep(uint8_t step) {
    return m_calibrationUnit.GetGbgLpmCalcGainByStep(step, 0);
}

std::optional<uint16_t> RxDataUnitSources::GetCrossShareCalIdx(uint32_t ratIndex, uint16_t calIdx) {
    uint16_t shared = calIdx;
    if (!m_calibrationUnit.GetCrossRatShareCalIdx(ratIndex == 1, &shared)) {
        return std::nullopt;
    }
    return shared;
}

bool RxDataUnitSources::IsV9rCapable() {
    S_MMRF_UE_CAPABILITY block{};
    return (m_handle.GetMmrfUeCapability(&block)->items[kMmrfItemSupportPdGearExtension] & 1u) != 0;
}

uint8_t RxDataUnitSources::GetModemGeneration() {
    return m_handle.GetModemGenerationByCapability();
}

std::optional<uint8_t> RxDataUnitSources::GetDefaultCarkit(bool diversity, uint16_t verifyIdx) {
    uint8_t carkits[2] = {0, 0};
    if (!m_calibrationUnit.GetDefaultRxCarkits(verifyIdx, &carkits[0], &carkits[1])) {
        return std::nullopt;
    }
    return carkits[diversity ? 1 : 0];
}

std::vector<TasRxStep> RxDataUnitSources::GetTasRxStepList(uint16_t attrIdx) {
    const std::vector<RxAttribute>& attributes = m_calibrationUnit.RxAttributes();
    return attrIdx < attributes.size() ? attributes[attrIdx].m_tasRxStep : std::vector<TasRxStep>{};
}

std::array<uint8_t, 3> RxDataUnitSources::GetGbgGainNaming(uint16_t powerMode, uint8_t eLna,
                                                           uint8_t iLna0, uint8_t iLna1) {
    std::array<uint8_t, 3> names = {0, 0, 0};
    m_calibrationUnit.GetGbgGainNameIdx(powerMode, eLna, iLna0, iLna1, &names[0], &names[1],
                                        &names[2], 0);
    return names;
}

bool RxDataUnitSources::SetRxFreqIndexMap(uint32_t type, uint16_t calIndex, uint16_t unitIndex,
                                          const std::map<uint32_t, uint8_t>& map) {
    return m_calibrationUnit.SetRxFreqIndexMap(type, &calIndex, &unitIndex, map);
}

void RxDataUnitSources::CheckIfUserTerminate() {
    m_handle.CheckIfUserTerminate();
}

bool RxDataUnitSources::SetRxFreqList(uint32_t type, uint16_t calIndex, uint16_t unitIndex,
                                      const std::vector<uint32_t>& frequencies) {
    return m_calibrationUnit.SetRxFreqList(type, &calIndex, &unitIndex, frequencies);
}

uint32_t RxDataUnitSources::GetRxCentralFreq(uint16_t band, uint16_t calIndex) {
    return m_delegator.GetRxCentralFreq(band, calIndex);
}

std::optional<std::vector<std::vector<uint32_t>>> RxDataUnitSources::GetRxCalFrequencyGroups(
    bool type2, uint16_t calIndex) {
    return m_calibrationUnit.GetSplitBands(type2, calIndex);
}

bool RxDataUnitSources::GetRxCbChannelFreq(uint16_t band, uint32_t* first, uint32_t* second) {
    return m_delegator.GetRxCbFrequency(band, first, second);
}

void RxDataUnitSources::SetOffsetPathlossCriteria(uint16_t unitIndex,
                                                  const std::vector<uint8_t>& subBands) {
    m_delegator.SetOffsetPathlossCriteria(unitIndex, subBands);
}

}  // namespace QUORCalibrationLibrary
