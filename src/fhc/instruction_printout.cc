#include "fhc/instruction_printout.h"

#include "fhc/translator_common.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint32_t kFieldCarkit = 11;
constexpr uint32_t kFieldPower = 8;
constexpr uint32_t kFieldFrequency = 7;
constexpr uint32_t kFieldTxSteps = 12;
constexpr uint32_t kFieldRxSteps = 13;
constexpr uint32_t kFieldTxBands = 19;
constexpr uint32_t kFieldRxBands = 20;
constexpr uint32_t kFieldTxSummary = 21;
constexpr uint32_t kFieldRxSummary = 22;

// "band(cid, cid), band(cid)" in ascending order.
std::string BandCalIndexes(const std::map<uint32_t, std::set<uint32_t>>& bands) {
    std::string text;
    for (const auto& [band, calIndexes] : bands) {
        text += (text.empty() ? "" : ", ") + std::to_string(band) + "(" +
                JoinUniqueToString(calIndexes, 0, ", ") + ")";
    }
    return text;
}

void AddUnit(const CBasicCalibrationUnit& unit, FhcSummarySets* sets) {
    const CalUnitRouteKey& key = unit.RouteKey();
    sets->bandCalIndexes[key.band].insert(key.calIndex);
    sets->carkits.insert(key.carkits.begin(), key.carkits.end());
    sets->frequencies.insert(key.frequencies.begin(), key.frequencies.end());
}

}  // namespace

FhcStepDurations PrintInstFhcCmd(uint32_t logHandle, const FhcInstruction& instruction,
                                 const std::vector<FhcStepMapEntry>& map,
                                 CQuorErrorStatus* status) {
    const std::string name = TranslatorMethod("PrintInstFhcCmd");
    LogInfo(logHandle, "%s() S_VANTIX_EN_FHC_MEASUREMENT_PARAM_T: ", name.c_str());
    LogInfo(logHandle, "ratIdx=%d, isSwitchPortMode=%d, pwrStepCount=%d", instruction.ratIndex,
            instruction.isSwitchPortMode, static_cast<int>(instruction.stepCount));
    if (instruction.stepCount < 0 || map.size() != static_cast<size_t>(instruction.stepCount) ||
        (instruction.stepCount > 0 && instruction.steps == nullptr)) {
        LogError(logHandle,
                 "%s() instStepToArrgmtStepInfo.size()(%d) != instFhcCmd.pwrStepCount(%d), failed.",
                 name.c_str(), static_cast<int>(map.size()), static_cast<int>(instruction.stepCount));
        RaiseTranslatorFailure(status, name);
    }
    FhcStepDurations durations;
    for (int32_t i = 0; i < instruction.stepCount; ++i) {
        const FhcInstrumentStep& step = instruction.steps[i];
        const FhcStepMapEntry& entry = map[static_cast<size_t>(i)];
        const int unit = static_cast<int>(entry.arrgmtUnitIdx);
        if (step.type == kFhcStepTx) {
            LogInfo(logHandle, "stepIdx(%3d)(%2d,%2d,%2d   ) [TX]freqKhz=%d,pwr=%.3f,dur=%d,port=%d",
                    static_cast<int>(i), unit, static_cast<int>(entry.freqDataIdx),
                    static_cast<int>(entry.pwrStepIdx), static_cast<int>(step.tx.frequencyKhz),
                    step.tx.powerDbm, step.tx.durationMs, step.tx.port);
            durations.txMs += step.tx.durationMs;
        } else if (step.type == kFhcStepRx) {
            LogInfo(logHandle,
                    "stepIdx(%3d)(%2d,%2d,%2d,%2d) [RX]freqKhz=%d,pwr=%.3f,dur=%d,timeOffset=%.3f,"
                    "portCnt=%d,port=(%d,%d)",
                    static_cast<int>(i), unit, static_cast<int>(entry.freqDataIdx),
                    static_cast<int>(entry.pwrStepIdx), entry.pwrMode,
                    static_cast<int>(step.rx.frequencyKhz), step.rx.powerDbm, step.rx.durationMs,
                    static_cast<double>(step.rx.timeOffset), step.rx.portCount, step.rx.port[0],
                    step.rx.port[1]);
            durations.rxMs += step.rx.durationMs;
        } else if (step.type == kFhcStepSwitch) {
            LogInfo(logHandle, "stepIdx(%3d) [--]dur=%d", static_cast<int>(i),
                    step.portSwitch.durationMs);
            durations.switchMs += step.portSwitch.durationMs;
        } else {
            LogError(logHandle, "%s() Overall stepIdx=%d, unknown step type, failed", name.c_str(),
                     static_cast<int>(i));
            RaiseTranslatorFailure(status, name);
        }
    }
    LogInfo(logHandle, "[Param] tx step test duration sec:%f", durations.txMs / 1000.0);
    LogInfo(logHandle, "[Param] rx step test duration sec:%f", durations.rxMs / 1000.0);
    LogInfo(logHandle, "[Param] switch step test duration sec:%f", durations.switchMs / 1000.0);
    LogInfo(logHandle, "[Param] all test duration sec:%f",
            (durations.txMs + durations.rxMs + durations.switchMs) / 1000.0);
    return durations;
}

void CollectLogSummary(uint32_t logHandle, const ArrangementRound& round,
                       IFhcStepSources& sources, FhcSummarySets* tx, FhcSummarySets* rx,
                       CQuorErrorStatus* status) {
    const std::string name = TranslatorMethod("CollectLogSummary");
    for (const CBasicArrangementUnit* unit : round) {
        if (unit == nullptr || unit->m_pCalUnit == nullptr) {
            LogError(logHandle, "%s() CalUnit is NULL, failed.", name.c_str());
            RaiseTranslatorFailure(status, ErrorDetailNullPointer("pCalUnit"));
        }
        const CBasicCalibrationUnit& calUnit = *unit->m_pCalUnit;
        const uint32_t type = calUnit.RouteKey().type;
        if (type == CAL_DATA_TX || type == CAL_DATA_TAS_TX) {
            const auto* txUnit = dynamic_cast<const CTxArrangementUnit*>(unit);
            if (txUnit == nullptr) {
                LogError(logHandle, "%s() txArrgmtUnit is NULL, failed.", name.c_str());
                RaiseTranslatorFailure(status, ErrorDetailNullPointer("pTxArrgmtUnit"));
            }
            std::vector<std::vector<int16_t>> prf;
            txUnit->GetPrfList(&prf);
            for (const std::vector<int16_t>& powers : prf) {
                tx->powers.insert(powers.begin(), powers.end());
            }
            AddUnit(calUnit, tx);
        } else if (IsRxType1AttributeUser(type)) {
            const bool anchor = IsAnchorCalDataType(type);
            for (uint8_t mode = 0; mode < kFhcRxPowerModes; ++mode) {
                const std::vector<int16_t> powers = sources.RxScCellPowers(calUnit, anchor, mode);
                rx->powers.insert(powers.begin(), powers.end());
            }
            AddUnit(calUnit, rx);
        }
    }
}

void PrintListModeSummary(uint32_t logHandle, uint32_t ratIndex, const ArrangementRound& round,
                          const FhcInstruction& instruction, uint32_t roundNumber,
                          uint32_t roundCount, IFhcStepSources& sources,
                          CQuorErrorStatus* status) {
    FhcSummarySets tx;
    FhcSummarySets rx;
    CollectLogSummary(logHandle, round, sources, &tx, &rx, status);
    uint32_t txSteps = 0;
    uint32_t rxSteps = 0;
    for (int32_t i = 0; i < instruction.stepCount && instruction.steps != nullptr; ++i) {
        txSteps += instruction.steps[i].type == kFhcStepTx ? 1 : 0;
        rxSteps += instruction.steps[i].type == kFhcStepRx ? 1 : 0;
    }
    std::vector<std::string> lines;
    std::string line;
    lines.push_back(std::string(ratIndex == 1 ? "NR" : "LTE") + " Calibraiton List Mode " + "(" +
                    std::to_string(roundNumber) + "/" + std::to_string(roundCount) + ")");
    lines.push_back(FormatSummaryLine(line, kFieldTxBands, BandCalIndexes(tx.bandCalIndexes), 1,
                                      ": "));
    lines.push_back(FormatSummaryLine(line, kFieldRxBands, BandCalIndexes(rx.bandCalIndexes), 1,
                                      ": "));
    const struct {
        uint32_t title;
        uint32_t countField;
        uint32_t count;
        const FhcSummarySets& sets;
    } parts[] = {{kFieldTxSummary, kFieldTxSteps, txSteps, tx},
                 {kFieldRxSummary, kFieldRxSteps, rxSteps, rx}};
    for (const auto& part : parts) {
        lines.push_back(FormatSummaryLine(line, part.title, "", 1, ": "));
        lines.push_back(
            FormatSummaryLine(line, part.countField, std::to_string(part.count), 2, ": "));
        lines.push_back(FormatSetSummaryLine(line, kFieldCarkit, part.sets.carkits, 2));
        lines.push_back(FormatSetSummaryLine(line, kFieldPower, part.sets.powers, 2));
        lines.push_back(FormatSetSummaryLine(line, kFieldFrequency, part.sets.frequencies, 2));
    }
    for (const std::string& text : lines) {
        LogInfo(logHandle, "%s", text.c_str());
    }
}

}  // namespace QUORCalibrationLibrary
