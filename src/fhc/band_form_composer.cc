#include "fhc/band_form_composer.h"

#include <algorithm>
#include <exception>

#include "fhc/translator_common.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint32_t kTxOffsetKhz = 90;
constexpr uint32_t kRxScOffsetKhz = 150;
constexpr uint32_t kRxGbgOffsetKhz = 0;

// Positions of a unit at a slot: one per 16-frequency block that reaches it.
std::vector<size_t> PositionsAt(size_t slot, size_t frequencies) {
    std::vector<size_t> positions;
    for (size_t d = slot; d < frequencies; d += kFrequenciesPerBlock) {
        positions.push_back(d);
    }
    return positions;
}

}  // namespace

CFhcBandFormComposer::CFhcBandFormComposer(uint32_t logHandle, IFhcStepSources& sources,
                                           const FhcStepFormSettings& settings,
                                           CQuorErrorStatus* status)
    : m_logHandle(logHandle), m_sources(sources), m_settings(settings), m_pStatus(status) {}

void CFhcBandFormComposer::ComposeInstInstructionV8(const ArrangementRound& round,
                                                    FhcBandFormInstruction* instruction) {
    const std::string name = TranslatorMethod("ComposeInstInstructionV8");
    try {
        ComposeBody(round, instruction);
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (const std::exception&) {
        LogError(m_logHandle, "CCalibrationPlanTranslator::ComposeInstInstructionV8() failed.");
        Refuse(name);
    }
}

void CFhcBandFormComposer::ComposeBody(const ArrangementRound& round,
                                       FhcBandFormInstruction* instruction) {
    const std::string name = TranslatorMethod("ComposeInstInstructionV8");
    LogInfo(m_logHandle, "%s()", name.c_str());
    if (round.empty()) {
        LogError(m_logHandle, "currPlan is empty, failed.");
        Refuse(name);
    }
    FhcTrxBandParam& band = instruction->sTRxBandParam[0];
    band.txFreqOffset = kTxOffsetKhz;
    band.rxScFreqOffset = kRxScOffsetKhz;
    band.rxGbgFreqOffset = kRxGbgOffsetKhz;
    for (const CBasicArrangementUnit* unit : round) {
        CheckedRoundUnit(m_logHandle, unit, name, m_pStatus);
    }
    LogInfo(m_logHandle, "ComposeInstInstruction Tx");
    uint8_t txCount[kFhcBandFormFrequencySteps] = {};
    bool realTx = false;
    for (const CBasicArrangementUnit* unit : round) {
        if (unit->m_pCalUnit->RouteKey().type != CAL_DATA_TX) {
            continue;
        }
        const auto* tx = dynamic_cast<const CTxArrangementUnit*>(unit);
        realTx = realTx || (tx != nullptr && !tx->isDummyArrgmtTx);
        FillTx(*unit, &band, txCount);
    }
    LogInfo(m_logHandle, "ComposeInstInstruction Rx");
    uint8_t scCount[kFhcBandFormFrequencySteps] = {};
    uint8_t gbgCount[kFhcBandFormFrequencySteps] = {};
    for (const CBasicArrangementUnit* unit : round) {
        const CalUnitRouteKey& key = unit->m_pCalUnit->RouteKey();
        if (key.type == CAL_DATA_TX) {
            continue;
        }
        band.rfBand = key.band;
        LogInfo(m_logHandle, "[Band %d]", key.band);
        for (uint32_t j = 0; j < kFhcBandFormFrequencySteps; ++j) {
            if (key.type == CAL_DATA_RX_TYPE1 || key.type == CAL_DATA_RX_TYPE1_ANCHOR) {
                FillRxType1InstParam(*unit, &band, j, &scCount[j]);
            } else if (key.type == CAL_DATA_RX_TYPE2 || key.type == CAL_DATA_RX_TYPE2_ANCHOR) {
                if (IsType2GbgPath(m_logHandle, *unit, name, m_pStatus)) {
                    FillRxType2GbgInstParam(*unit, &band, j, &gbgCount[j]);
                } else {
                    FillRxType1InstParam(*unit, &band, j, &scCount[j]);
                }
            } else {
                LogError(m_logHandle, "%s() RX cal unit type = %d, failed.", name.c_str(),
                         static_cast<int>(key.type));
                Refuse(name);
            }
            FhcBandRxFrequencyStep& step = band.sRxFreqSteps[j];
            step.totalRxScBlkCount = scCount[j];
            step.totalRxGbgBlkCount = gbgCount[j];
            if (scCount[j] == 0 && gbgCount[j] == 0) {
                break;
            }
            band.iNumberOfRxFrequencySteps =
                std::max<int32_t>(band.iNumberOfRxFrequencySteps, static_cast<int32_t>(j + 1));
        }
    }
    instruction->ratIdx = m_settings.ratIndex;
    instruction->num_of_band = 1;
    instruction->bRxOnlyBand = realTx ? 0 : 1;
    instruction->tx_to_rx_time = m_settings.txRxSwitchTimeMs;
    instruction->switch_time = m_settings.switchTimeMs;
    instruction->tx_step_width = m_settings.txStepWidthMs;
    instruction->rxmCarkit = 0;
    instruction->txCarkit = 0;
}

void CFhcBandFormComposer::FillTx(const CBasicArrangementUnit& unit, FhcTrxBandParam* band,
                                  uint8_t* txCount) {
    const std::string name = TranslatorMethod("ComposeInstInstructionV8");
    const auto* txUnit = dynamic_cast<const CTxArrangementUnit*>(&unit);
    const auto* calUnit = dynamic_cast<const CTxCalibrationUnit*>(unit.m_pCalUnit);
    if (txUnit == nullptr || calUnit == nullptr) {
        LogError(m_logHandle, "%s() pTxArrgmtUnit is NULL, failed.", name.c_str());
        Refuse(ErrorDetailNullPointer("pTxArrgmtUnit"));
    }
    const CalUnitRouteKey& key = calUnit->RouteKey();
    band->rfBand = key.band;
    LogInfo(m_logHandle, "[Band %d]", key.band);
    const std::vector<uint32_t> frequencies = unit.KeyList();
    std::vector<std::vector<int16_t>> prf;
    txUnit->GetPrfList(&prf);
    if (prf.size() != frequencies.size()) {
        LogError(m_logHandle, "prf.size() = %d != freqKhzList.size() = %d",
                 static_cast<int>(prf.size()), static_cast<int>(frequencies.size()));
        Refuse(name);
    }
    for (uint32_t j = 0; j < kFhcBandFormFrequencySteps; ++j) {
        FhcBandTxFrequencyStep& step = band->sTxFreqSteps[j];
        for (const size_t d : PositionsAt(j, frequencies.size())) {
            if (txCount[j] >= kFhcBandFormTxBlocks) {
                LogError(m_logHandle, "totalTxBlkCnt[%d] = %d >= %d, failed", static_cast<int>(j),
                         txCount[j], static_cast<int>(kFhcBandFormTxBlocks));
                Refuse(name);
            }
            std::vector<int16_t> powers = prf[d];
            if (powers.size() > kFhcBandFormTxPowers) {
                LogError(m_logHandle, "prf[%d].size() = %d > %d, failed.", static_cast<int>(d),
                         static_cast<int>(powers.size()), static_cast<int>(kFhcBandFormTxPowers));
                Refuse(name);
            }
            if (d == calUnit->m_midChannelIdx) {
                std::reverse(powers.begin(), powers.end());
            }
            FhcBandTxBlock& block = step.txBlock[txCount[j]];
            block.frequency = frequencies[d];
            block.pwrStepNum = static_cast<uint8_t>(powers.size());
            for (size_t i = 0; i < powers.size(); ++i) {
                block.powerSteps[i] = InstrumentPowerDbm(powers[i]);
            }
            LogInfo(m_logHandle,
                    "TX: uninIdx: %d, band: %d, blkIdx: %d, freqDataIdx: %d, pwrCnt: %d -> "
                    "sTxFreqSteps[%d].txBlock[%d]",
                    key.unitNumber, key.band, static_cast<int>(d / kFrequenciesPerBlock),
                    static_cast<int>(d), static_cast<int>(powers.size()), static_cast<int>(j),
                    txCount[j]);
            ++txCount[j];
        }
        step.totalTxBlkCount = txCount[j];
        step.IsDummyTx = 0;
        if (txCount[j] == 0) {
            break;
        }
        band->iNumberOfTxFrequencySteps =
            std::max<int32_t>(band->iNumberOfTxFrequencySteps, static_cast<int32_t>(j + 1));
    }
}

std::vector<size_t> CFhcBandFormComposer::RxPositionsAt(uint32_t slot, size_t frequencies,
                                                        uint8_t count, size_t room,
                                                        const std::string& name) {
    if (slot >= kFhcBandFormFrequencySteps) {
        LogError(m_logHandle, "%s() freqIndex = %d >= %d, failed", name.c_str(),
                 static_cast<int>(slot), static_cast<int>(kFhcBandFormFrequencySteps));
        Refuse(ErrorDetailIndexOutOfRange("freqIndex"));
    }
    const std::vector<size_t> positions = PositionsAt(slot, frequencies);
    // Every position of the slot takes one more of its blocks.
    if (count + positions.size() > room) {
        LogError(m_logHandle, "%s() totalBlkCnt = %d >= %d, failed", name.c_str(),
                 static_cast<int>(std::max<size_t>(count, room)), static_cast<int>(room));
        Refuse(name);
    }
    return positions;
}

std::vector<int16_t> CFhcBandFormComposer::CellPowers(const CBasicCalibrationUnit& unit,
                                                      uint8_t powerMode, bool gbg, size_t room,
                                                      const std::string& name) {
    const bool anchor = IsAnchorCalDataType(unit.RouteKey().type);
    const std::vector<int16_t> powers =
        QueriedCellPowers(m_logHandle, m_sources, unit, anchor, powerMode, gbg, name, m_pStatus);
    const uint32_t steps = QueriedCalibrationStepCount(m_logHandle, m_sources, unit, anchor,
                                                       powerMode, gbg, name, m_pStatus);
    // The refusal lines of each kind of block and power mode.
    struct Lines {
        const char* sizeDiffers;
        const char* overRoom;
    };
    static constexpr Lines kSc{
        "%s() pwrMode = %d, vecCellPower.size() = %d != totalCalStep = %d,  failed.",
        "%s() powerModeIdx = %d, totalCalStep = %d > %d,  failed."};
    static constexpr Lines kGbgHpm{
        "%s() powerModeIdx = %d, vecCellPower.size() = %d != rxGbgHpmCalStep = %d,  failed.",
        "%s() powerModeIdx = %d, rxGbgHpmCalStep = %d > %d,  failed."};
    static constexpr Lines kGbgLpm{
        "%s() powerModeIdx = %d, vecCellPower.size() = %d != rxGbgLpmCalStep = %d,  failed.",
        "%s() powerModeIdx = %d, rxGbgLpmCalStep = %d > %d,  failed."};
    const Lines& lines = !gbg ? kSc : powerMode == 0 ? kGbgHpm : kGbgLpm;
    if (powers.size() != steps) {
        LogError(m_logHandle, lines.sizeDiffers, name.c_str(), powerMode,
                 static_cast<int>(powers.size()), static_cast<int>(steps));
        Refuse(name);
    }
    if (steps > room) {
        LogError(m_logHandle, lines.overRoom, name.c_str(), powerMode, static_cast<int>(steps),
                 static_cast<int>(room));
        Refuse(name);
    }
    return powers;
}

void CFhcBandFormComposer::FillRxType1InstParam(const CBasicArrangementUnit& unit,
                                                FhcTrxBandParam* band, uint32_t slot,
                                                uint8_t* count) {
    const std::string name = TranslatorMethod("FillRxType1InstParam");
    const CBasicCalibrationUnit& calUnit = *unit.m_pCalUnit;
    const std::vector<uint32_t> frequencies = unit.KeyList();
    for (const size_t d :
         RxPositionsAt(slot, frequencies.size(), *count, kFhcBandFormRxScBlocks, name)) {
        FhcBandRxScBlock& block = band->sRxFreqSteps[slot].rxScBlk[*count];
        block.frequency = frequencies[d];
        size_t total = 0;
        for (uint8_t mode = 0; mode < kFhcRxPowerModes; ++mode) {
            for (const int16_t power :
                 CellPowers(calUnit, mode, false, kFhcBandFormRxScPowers, name)) {
                // Both power modes share the block's 20 steps.
                if (total >= kFhcBandFormRxScPowers) {
                    LogError(m_logHandle,
                             "%s() powerModeIdx = %d, totalCalStep = %d > %d,  failed.",
                             name.c_str(), mode, static_cast<int>(total + 1),
                             static_cast<int>(kFhcBandFormRxScPowers));
                    Refuse(name);
                }
                block.powerSteps[total] = InstrumentPowerDbm(power);
                block.pwrStepDuration[total] = 1;
                ++total;
            }
        }
        block.pwrStepNum = static_cast<uint8_t>(total);
        LogInfo(m_logHandle,
                "RX SC: uninIdx: %d, band: %d, blkIdx: %d, freqDataIdx: %d, pwrCnt: %d -> "
                "sRxFreqSteps[%d].rxScBlk[%d]",
                calUnit.RouteKey().unitNumber, calUnit.RouteKey().band,
                static_cast<int>(d / kFrequenciesPerBlock), static_cast<int>(d),
                static_cast<int>(total), static_cast<int>(slot), *count);
        ++*count;
    }
}

void CFhcBandFormComposer::FillRxType2GbgInstParam(const CBasicArrangementUnit& unit,
                                                   FhcTrxBandParam* band, uint32_t slot,
                                                   uint8_t* count) {
    const std::string name = TranslatorMethod("FillRxType2GbgInstParam");
    const CBasicCalibrationUnit& calUnit = *unit.m_pCalUnit;
    const std::vector<uint32_t> frequencies = unit.KeyList();
    for (const size_t d :
         RxPositionsAt(slot, frequencies.size(), *count, kFhcBandFormRxGbgBlocks, name)) {
        FhcBandRxGbgBlock& block = band->sRxFreqSteps[slot].rxGbgBlk[*count];
        block.frequency = frequencies[d];
        const std::vector<int16_t> hpm =
            CellPowers(calUnit, 0, true, kFhcBandFormRxGbgPowers, name);
        // A run of equal consecutive powers is one step as long as the run.
        size_t runs = 0;
        for (size_t i = 0; i < hpm.size(); ++i) {
            if (i > 0 && hpm[i] == hpm[i - 1]) {
                ++block.hpmPwrStepDuration[runs - 1];
                continue;
            }
            block.hpmPowerSteps[runs] = InstrumentPowerDbm(hpm[i]);
            block.hpmPwrStepDuration[runs] = 1;
            ++runs;
        }
        block.hpmPwrStepNum = static_cast<uint8_t>(runs);
        const std::vector<int16_t> lpm =
            CellPowers(calUnit, 1, true, kFhcBandFormRxGbgPowers, name);
        for (size_t i = 0; i < lpm.size(); ++i) {
            block.lpmPowerSteps[i] = InstrumentPowerDbm(lpm[i]);
            block.lpmPwrStepDuration[i] = 1;
        }
        block.lpmPwrStepNum = static_cast<uint8_t>(lpm.size());
        LogInfo(m_logHandle,
                "RX GBG: uninIdx: %d, band: %d, freqDataIdx: %d, blkIdx: %d, HPM_pwrCnt = %d "
                "(after merge: %d), LPM_pwrCnt: %d -> sRxFreqSteps[%d].rxGbgBlk[%d]",
                calUnit.RouteKey().unitNumber, calUnit.RouteKey().band, static_cast<int>(d),
                static_cast<int>(d / kFrequenciesPerBlock), static_cast<int>(hpm.size()),
                static_cast<int>(runs), static_cast<int>(lpm.size()), static_cast<int>(slot),
                *count);
        ++*count;
    }
}

}  // namespace QUORCalibrationLibrary
