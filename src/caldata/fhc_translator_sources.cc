#include "caldata/fhc_translator_sources.h"

#include <cstring>

#include "fhc/calibration_data_unit.h"
#include "fhc/tx_cal_table_set.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint16_t kGbgAttribute = 0;  // the type-2 gain set the GBG steps use

uint16_t RxAttributeOf(const CBasicCalibrationUnit& unit) {
    const auto* rx = dynamic_cast<const CRxCalibrationUnit*>(&unit);
    return rx != nullptr ? rx->m_rxAttrIdx : 0;
}

}  // namespace

FhcTranslatorSources::FhcTranslatorSources(uint32_t handleId, uint32_t ratIndex,
                                           CCalBaseDataHandler& handler,
                                           CCalibrationUnit& calibrationUnit,
                                           CQuorErrorStatus* status)
    : m_handleId(handleId),
      m_handler(handler),
      m_calibrationUnit(calibrationUnit),
      m_ports(handleId, ratIndex == 0 ? RAT_INDEX_LTE : RAT_INDEX_NR, status) {}

uint32_t FhcTranslatorSources::InstrumentPort(uint16_t band, uint8_t carkit, uint8_t portType) {
    // A lookup that answers no port fails here rather than routing a step to port 255.
    return m_ports.GetRfPort(m_handleId, band, portType, static_cast<int8_t>(carkit));
}

std::vector<int16_t> FhcTranslatorSources::RxScCellPowers(const CBasicCalibrationUnit& unit,
                                                          bool anchor, uint8_t powerMode) {
    std::vector<int16_t> powers;
    m_calibrationUnit.GetRxAttributeList(&powers, anchor, powerMode, unit.RouteKey().calIndex,
                                         RxAttributeOf(unit));
    return powers;
}

uint32_t FhcTranslatorSources::RxScCalibrationStepCount(const CBasicCalibrationUnit& unit,
                                                        bool anchor, uint8_t powerMode) {
    return m_calibrationUnit.GetScGainStepCount(anchor, powerMode, RxAttributeOf(unit));
}

std::vector<uint16_t> FhcTranslatorSources::RxScCalSeq(const CBasicCalibrationUnit& unit,
                                                       bool anchor, uint8_t powerMode) {
    std::vector<uint16_t> sequence;
    m_calibrationUnit.GetRxAttributeStepList(&sequence, anchor, powerMode, RxAttributeOf(unit));
    return sequence;
}

std::vector<int16_t> FhcTranslatorSources::RxGbgCellPowers(const CBasicCalibrationUnit&,
                                                           bool anchor, uint8_t powerMode) {
    std::vector<int16_t> powers;
    if (anchor) {
        m_calibrationUnit.GetGbgAnchorDlPowerList(&powers, powerMode, kGbgAttribute);
    } else {
        m_calibrationUnit.GetGbgBaseDlPowerList(&powers, powerMode, kGbgAttribute);
    }
    return powers;
}

uint32_t FhcTranslatorSources::RxGbgCalibrationStepCount(const CBasicCalibrationUnit&, bool anchor,
                                                         uint8_t powerMode) {
    return anchor ? m_calibrationUnit.GetGbgAnchorGainStepCount(powerMode, kGbgAttribute)
                  : m_calibrationUnit.GetGbgBaseGainStepCount(powerMode, kGbgAttribute);
}

std::vector<uint16_t> FhcTranslatorSources::RxGbgCalSeq(const CBasicCalibrationUnit&, bool anchor,
                                                        uint8_t powerMode) {
    std::vector<uint16_t> sequence;
    if (anchor) {
        m_calibrationUnit.GetGbgAnchorUsedStepList(&sequence, powerMode, kGbgAttribute);
    } else {
        m_calibrationUnit.GetGbgBaseUsedStepList(&sequence, powerMode, kGbgAttribute);
    }
    return sequence;
}

std::vector<FhcTasRxStep> FhcTranslatorSources::TasRxSteps(const CBasicCalibrationUnit& unit) {
    const uint16_t attribute = RxAttributeOf(unit);
    // Refuses an attribute the route table does not hold (3000) before it is read.
    m_calibrationUnit.GetTasRxStepCount(attribute);
    std::vector<FhcTasRxStep> steps;
    for (const TasRxStep& step : m_calibrationUnit.RxAttributes()[attribute].m_tasRxStep) {
        steps.push_back(FhcTasRxStep{step.rxPowerMode, step.step});
    }
    return steps;
}

const CTxCalibrationDataUnit* FhcTranslatorSources::TxDataUnit(
    const CBasicCalibrationUnit& unit) const {
    const CalUnitRouteKey& key = unit.RouteKey();
    return dynamic_cast<const CTxCalibrationDataUnit*>(
        m_handler.GetCalDataUnit(key.type, key.calIndex, key.unitNumber));
}

std::optional<uint32_t> FhcTranslatorSources::Table1SectionCount(
    const CBasicCalibrationUnit& unit) {
    const CTxCalibrationDataUnit* data = TxDataUnit(unit);
    if (data == nullptr) {
        return std::nullopt;
    }
    // Only the two-table (APT 2.0) form holds a second PA table.
    return data->m_isApt2 ? data->Set(kTxSetInitial).m_pa_section_used1 : 0u;
}

template <typename Block>
bool FhcTranslatorSources::InitialBlocks(
    const CBasicCalibrationUnit& unit,
    std::vector<Block> (CTxCalibrationDataUnit::*compose)(uint8_t) const,
    std::vector<Block>* blocks) const {
    const CTxCalibrationDataUnit* data = TxDataUnit(unit);
    if (data == nullptr) {
        return false;
    }
    *blocks = (data->*compose)(kTxSetInitial);
    return true;
}

bool FhcTranslatorSources::TpcSettingBlocks(const CBasicCalibrationUnit& unit,
                                            std::vector<MmtstTxTpcV9Block>* blocks) {
    return InitialBlocks(unit, &CTxCalibrationDataUnit::ComposeBaseCalDataListV9, blocks);
}

bool FhcTranslatorSources::TpcSettingBlocksV9r(const CBasicCalibrationUnit& unit,
                                               std::vector<MmtstTxTpcV9rBlock>* blocks) {
    return InitialBlocks(unit, &CTxCalibrationDataUnit::ComposeBaseCalDataListV9r, blocks);
}

bool FhcTranslatorSources::TpcSettingBlocksApt2(const CBasicCalibrationUnit& unit,
                                                std::vector<MmtstTxTpcV9DymVccBlock>* blocks) {
    return InitialBlocks(unit, &CTxCalibrationDataUnit::ComposeBaseCalDataListApt2, blocks);
}

bool FhcTranslatorSources::TpcSettingBlocksWexa1(const CBasicCalibrationUnit& unit,
                                                 std::vector<MmtstTxTpcWexa1Block>* blocks) {
    static_assert(sizeof(MmtstTxTpcWexa1Block) == sizeof(MmtstTxTpcWexa1ForBlk),
                  "the request's block is the unit's block as it stands");
    std::vector<MmtstTxTpcWexa1ForBlk> composed;
    if (!InitialBlocks(unit, &CTxCalibrationDataUnit::ComposeBaseCalDataListWexa, &composed)) {
        return false;
    }
    blocks->assign(composed.size(), MmtstTxTpcWexa1Block{});
    for (size_t b = 0; b < composed.size(); ++b) {
        std::memcpy((*blocks)[b].bytes, &composed[b], sizeof composed[b]);
    }
    return true;
}

// The reduced block carries PA gains alone: the PA levels of the steps are those of the
// sections the initial-value file gave the unit.
bool FhcTranslatorSources::PaLevelsInIni(const CBasicCalibrationUnit& unit,
                                         std::vector<TxPaLevel>* levels) {
    const CTxCalibrationDataUnit* data = TxDataUnit(unit);
    if (data == nullptr) {
        return false;
    }
    *levels = data->Set(kTxSetInitial).m_pa_level_handle;
    return !levels->empty();
}

bool FhcTranslatorSources::MultiCplSettingBlocks(const CBasicCalibrationUnit& unit,
                                                 std::vector<MmtstTxMultiCplSettingBlock>* blocks) {
    static_assert(sizeof(MmtstTxMultiCplSettingBlock) == sizeof(MmtstTxMultiCplBlock),
                  "the request's setting is the unit's block as it stands");
    std::vector<MmtstTxMultiCplBlock> settings;
    if (!m_handler.GetMultiCplTpcSettingIniData(unit.RouteKey().calIndex,
                                                unit.RouteKey().unitNumber, &settings)) {
        return false;
    }
    blocks->clear();
    for (const MmtstTxMultiCplBlock& setting : settings) {
        MmtstTxMultiCplSettingBlock block{};
        std::memcpy(block.bytes, &setting, sizeof block.bytes);
        blocks->push_back(block);
    }
    return true;
}

bool FhcTranslatorSources::RxTemperatureComp(const CBasicCalibrationUnit& unit,
                                             std::vector<int16_t>* compensation) {
    const CalUnitRouteKey& key = unit.RouteKey();
    return m_handler.GetRxTemperatureComp(key.type, key.calIndex, key.unitNumber, compensation);
}

}  // namespace QUORCalibrationLibrary
