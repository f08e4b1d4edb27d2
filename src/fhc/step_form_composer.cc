#include "fhc/step_form_composer.h"

#include <algorithm>

#include "fhc/basic_calibration_unit.h"
#include "fhc/translator_common.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr size_t kFrequencySlots = kFrequenciesPerBlock;
constexpr uint8_t kNoCarkit = 254;
constexpr uint32_t kTxFrequencyOffsetKhz = 90;
constexpr uint32_t kRxScFrequencyOffsetKhz = 150;
constexpr double kTxTriggerPowerDbm = 20.0;
constexpr size_t kSyncSteps = 23;
// The sync pattern's steps before the last last 13 ms together.
constexpr uint32_t kSyncLeadMs = 13;
constexpr double kSyncLowDbm = -90.0;

bool IsSwitch(const FhcInstrumentStep& step) {
    return step.type == kFhcStepSwitch;
}

// The sub-groups of a group: [begin, end) ranges, each closed by its switch step when it has
// one (the last range may lack it).
std::vector<std::pair<size_t, size_t>> SubGroups(const std::vector<FhcInstrumentStep>& steps) {
    std::vector<std::pair<size_t, size_t>> ranges;
    size_t begin = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (IsSwitch(steps[i])) {
            ranges.emplace_back(begin, i + 1);
            begin = i + 1;
        }
    }
    if (begin < steps.size()) {
        ranges.emplace_back(begin, steps.size());
    }
    return ranges;
}

}  // namespace

std::vector<int16_t> QueriedCellPowers(uint32_t logHandle, IFhcStepSources& sources,
                                       const CBasicCalibrationUnit& unit, bool anchor,
                                       uint8_t powerMode, bool gbg, const std::string& name,
                                       CQuorErrorStatus* status) {
    return TranslatorRxQuery(logHandle, name,
                             gbg ? "%s() GetRxGbgCellPower(isAnchor:%d, powerMode:%d) failed."
                                 : "%s() GetRxScCellPower(isAnchor:%d, powerMode:%d) failed.",
                             anchor, powerMode, status, [&] {
                                 return gbg ? sources.RxGbgCellPowers(unit, anchor, powerMode)
                                            : sources.RxScCellPowers(unit, anchor, powerMode);
                             });
}

uint32_t QueriedCalibrationStepCount(uint32_t logHandle, IFhcStepSources& sources,
                                     const CBasicCalibrationUnit& unit, bool anchor,
                                     uint8_t powerMode, bool gbg, const std::string& name,
                                     CQuorErrorStatus* status) {
    return TranslatorRxQuery(
        logHandle, name,
        gbg ? "%s() GetRxGbgCalibrationStepCount(isAnchor:%d, powerMode:%d) failed."
            : "%s() GetRxScCalibrationStepCount(isAnchor:%d, powerMode:%d) failed.",
        anchor, powerMode, status, [&] {
            return gbg ? sources.RxGbgCalibrationStepCount(unit, anchor, powerMode)
                       : sources.RxScCalibrationStepCount(unit, anchor, powerMode);
        });
}

CFhcStepFormComposer::CFhcStepFormComposer(uint32_t logHandle, const IArrangementConfigView& config,
                                           IFhcStepSources& sources,
                                           const FhcStepFormSettings& settings,
                                           CQuorErrorStatus* status)
    : m_logHandle(logHandle),
      m_config(config),
      m_sources(sources),
      m_settings(settings),
      m_pStatus(status) {}

CFhcStepFormComposer::StepWithMap CFhcStepFormComposer::SwitchStep() const {
    StepWithMap entry{};
    entry.step.portSwitch.type = kFhcStepSwitch;
    entry.step.portSwitch.durationMs = m_settings.switchTimeMs;
    entry.map.arrgmtUnitIdx = kStepMapNoUnit;
    return entry;
}

CFhcStepFormComposer::StepWithMap CFhcStepFormComposer::TxTriggerStep() const {
    StepWithMap entry{};
    entry.step.tx.type = kFhcStepTx;
    entry.step.tx.powerDbm = kTxTriggerPowerDbm;
    entry.step.tx.durationMs = m_settings.txStepWidthMs;
    entry.map.arrgmtUnitIdx = kStepMapNoUnit;
    return entry;
}

CFhcStepFormComposer::StepWithMap CFhcStepFormComposer::RxStep(const std::vector<uint8_t>& ports,
                                                               uint32_t frequencyKhz,
                                                               double powerDbm, uint8_t durationMs,
                                                               float timeOffset,
                                                               const FhcStepMapEntry& map) {
    StepWithMap entry{};
    FhcRxStep& rx = entry.step.rx;
    rx.type = kFhcStepRx;
    rx.portCount = static_cast<uint8_t>(std::min(ports.size(), kFhcStepPorts));
    for (size_t i = 0; i < rx.portCount; ++i) {
        rx.port[i] = ports[i];
    }
    rx.frequencyKhz = frequencyKhz;
    rx.powerDbm = powerDbm;
    rx.durationMs = durationMs;
    rx.timeOffset = timeOffset;
    entry.map = map;
    return entry;
}

void CFhcStepFormComposer::FillTxSteps(const CBasicArrangementUnit& unit,
                                       std::vector<StepGroup>* txGroups, StepGroup* table1) {
    const std::string name = Qualified("FillTxInstParamV8");
    const auto* txUnit = dynamic_cast<const CTxArrangementUnit*>(&unit);
    if (txUnit == nullptr) {
        LogError(m_logHandle, "%s() pTxArrgmtUnit is NULL, failed.", name.c_str());
        Raise(ErrorDetailNullPointer("pTxArrgmtUnit"));
    }
    const auto* calUnit = dynamic_cast<const CTxCalibrationUnit*>(unit.m_pCalUnit);
    if (calUnit == nullptr) {
        LogError(m_logHandle, "%s() pTxCalUnit is NULL, failed.", name.c_str());
        Raise(ErrorDetailNullPointer("pTxCalUnit"));
    }
    const std::vector<uint32_t> frequencies = unit.KeyList();
    std::vector<std::vector<int16_t>> prf;
    txUnit->GetPrfList(&prf);
    if (prf.size() != frequencies.size()) {
        LogError(m_logHandle, "prf.size() = %d != freqKhzList.size() = %d",
                 static_cast<int>(prf.size()), static_cast<int>(frequencies.size()));
        Raise(name);
    }
    const CalUnitRouteKey& key = calUnit->RouteKey();
    if (key.carkits.empty()) {
        LogError(m_logHandle, "%s() txCarkit is empty, failed to fill port in instrument cmd",
                 name.c_str());
        Raise(name);
    }
    if (key.carkits.front() == kNoCarkit) {
        LogError(m_logHandle, "%s() txCarkit is %d, failed to fill port in instrument cmd",
                 name.c_str(), key.carkits.front());
        Raise(ErrorDetailIndexOutOfRange("txCarkitIdx"));
    }
    const auto port =
        static_cast<uint8_t>(m_sources.InstrumentPort(key.band, key.carkits.front(), 0) & 0xFFu);
    // The phone sends the middle channel's steps in reverse only in the V9 element forms: not
    // with the PD gear extension, and not in the WEXA1 form of a Tx base unit.
    const bool reversible =
        !m_settings.pdGearExtension &&
        (key.type == CAL_DATA_TAS_TX || (key.type == CAL_DATA_TX && !m_settings.txWexa1Form));
    const uint32_t middle = reversible ? TxMiddlePosition(m_config, *calUnit) : kNoMiddlePosition;
    uint32_t table1Sections = 0;
    if (!frequencies.empty()) {
        const std::optional<uint32_t> sections = m_sources.Table1SectionCount(*calUnit);
        if (!sections) {
            LogError(m_logHandle, "%s() pTxCalData is NULL, failed.", name.c_str());
            Raise(ErrorDetailNullPointer("pTxCalData"));
        }
        table1Sections = txUnit->isDummyArrgmtTx ? 0 : *sections;
    }
    // Table 1 is measured at the middle channel's position among the frequencies the round
    // plays, so its steps and their map follow a selection that drops earlier frequencies.
    const uint32_t table1At = reversible ? middle : TxMiddlePosition(m_config, *calUnit);
    for (size_t j = 0; j < kFrequencySlots; ++j) {
        for (size_t d = j; d < frequencies.size(); d += kFrequencySlots) {
            std::vector<int16_t> powers = prf[d];
            if (d == middle) {
                std::reverse(powers.begin(), powers.end());
            }
            for (size_t i = 0; i < powers.size(); ++i) {
                StepWithMap entry{};
                entry.step.tx.type = kFhcStepTx;
                entry.step.tx.port = port;
                entry.step.tx.frequencyKhz = frequencies[d] + kTxFrequencyOffsetKhz;
                entry.step.tx.powerDbm = InstrumentPowerDbm(powers[i]);
                entry.step.tx.durationMs = m_settings.txStepWidthMs;
                entry.map = {unit.arrgmtUnitIdx, static_cast<uint32_t>(d), static_cast<uint32_t>(i),
                             0};
                (*txGroups)[j].push_back(entry);
            }
            (*txGroups)[j].push_back(SwitchStep());
            if (table1Sections != 0 && d == table1At) {
                const size_t count = std::min<size_t>({powers.size(), kFhcPaSteps, table1Sections});
                for (size_t q = 0; q < count; ++q) {
                    // The sub-group's own Tx steps, the switch step behind them.
                    table1->push_back(
                        (*txGroups)[j][(*txGroups)[j].size() - 1 - powers.size() + q]);
                }
                table1->push_back(SwitchStep());
            }
        }
    }
}

std::vector<uint8_t> CFhcStepFormComposer::RxPorts(const CBasicCalibrationUnit& unit,
                                                   const char* method) {
    const CalUnitRouteKey& key = unit.RouteKey();
    if (key.carkits.empty() && method != nullptr) {
        LogError(m_logHandle, "%s() rxCarkit is empty, failed to fill port in instrument cmd",
                 Qualified(method).c_str());
        Raise(Qualified(method));
    }
    std::vector<uint8_t> ports;
    for (const uint8_t carkit : key.carkits) {
        if (carkit != kNoCarkit) {
            ports.push_back(
                static_cast<uint8_t>(m_sources.InstrumentPort(key.band, carkit, 1) & 0xFFu));
        }
    }
    return ports;
}

std::vector<int16_t> CFhcStepFormComposer::CheckedCellPowers(const CBasicCalibrationUnit& unit,
                                                             uint8_t powerMode, const char* method,
                                                             bool gbg) {
    // The offset units (LMHB, CB) play the anchor cell powers, as their phone blocks carry them
    // and their evaluation reads them.
    const bool anchor = IsAnchorCalDataType(unit.RouteKey().type);
    const std::vector<int16_t> powers = QueriedCellPowers(
        m_logHandle, m_sources, unit, anchor, powerMode, gbg, Qualified(method), m_pStatus);
    const uint32_t steps = QueriedCalibrationStepCount(
        m_logHandle, m_sources, unit, anchor, powerMode, gbg, Qualified(method), m_pStatus);
    if (powers.size() != steps) {
        LogError(m_logHandle,
                 gbg ? "%s() powerModeIdx = %d, vecCellPower.size() = %d != rxGbgCalStep = %d,  "
                       "failed."
                     : "%s() pwrMode = %d, vecCellPower.size() = %d != totalCalStep = %d,  failed.",
                 Qualified(method).c_str(), powerMode, static_cast<int>(powers.size()),
                 static_cast<int>(steps));
        Raise(Qualified(method));
    }
    return powers;
}

const CBasicCalibrationUnit& CFhcStepFormComposer::CheckedRxUnit(const CBasicArrangementUnit& unit,
                                                                 const char* method) {
    if (dynamic_cast<const CRxArrangementUnit*>(&unit) == nullptr) {
        LogError(m_logHandle, "%s() pRxArrgmtUnit is NULL, failed.", Qualified(method).c_str());
        Raise(Qualified(method));
    }
    return *unit.m_pCalUnit;
}

void CFhcStepFormComposer::FillRxGbgSteps(const CBasicArrangementUnit& unit,
                                          std::vector<StepGroup>* gbgGroups) {
    const char* method = "FillRxGbgInstParamV8";
    const CBasicCalibrationUnit& calUnit = CheckedRxUnit(unit, method);
    const std::vector<uint8_t> ports = RxPorts(calUnit, method);
    const std::vector<uint32_t> frequencies = unit.KeyList();
    std::vector<int16_t> powers[kFhcRxPowerModes];
    for (uint8_t mode = 0; mode < kFhcRxPowerModes; ++mode) {
        powers[mode] = CheckedCellPowers(calUnit, mode, method, true);
    }
    for (size_t j = 0; j < kFrequencySlots; ++j) {
        for (size_t d = j; d < frequencies.size(); d += kFrequencySlots) {
            StepGroup& group = (*gbgGroups)[j];
            for (uint8_t mode = 0; mode < kFhcRxPowerModes; ++mode) {
                for (size_t i = 0; i < powers[mode].size(); ++i) {
                    // A power equal to the one before in its mode holds the last step 1 ms longer.
                    if (i > 0 && InstrumentPowerDbm(powers[mode][i]) ==
                                     InstrumentPowerDbm(powers[mode][i - 1])) {
                        ++group.back().step.rx.durationMs;
                        continue;
                    }
                    group.push_back(RxStep(ports, frequencies[d],
                                           InstrumentPowerDbm(powers[mode][i]), 1, 0.0f,
                                           {unit.arrgmtUnitIdx, static_cast<uint32_t>(d),
                                            static_cast<uint32_t>(i), mode}));
                }
            }
            group.push_back(SwitchStep());
        }
    }
}

void CFhcStepFormComposer::FillRxScSteps(const CBasicArrangementUnit& unit,
                                         std::vector<StepGroup>* rxGroups) {
    const char* method = "FillRxScInstParamV8";
    const CBasicCalibrationUnit& calUnit = CheckedRxUnit(unit, method);
    const std::vector<uint8_t> ports = RxPorts(calUnit, method);
    const std::vector<uint32_t> frequencies = unit.KeyList();
    const bool tas = calUnit.RouteKey().type == CAL_DATA_TAS_RX;
    std::vector<FhcTasRxStep> tasSteps;
    std::vector<int16_t> powers[kFhcRxPowerModes];
    if (tas) {
        tasSteps = m_sources.TasRxSteps(calUnit);
    }
    for (uint8_t mode = 0; mode < kFhcRxPowerModes; ++mode) {
        powers[mode] = tas ? QueriedCellPowers(m_logHandle, m_sources, calUnit, false, mode, false,
                                               Qualified(method), m_pStatus)
                           : CheckedCellPowers(calUnit, mode, method);
    }
    for (const FhcTasRxStep& step : tasSteps) {
        // A TAS step naming a power mode or gain step the cell powers lack has no downlink.
        if (step.powerMode >= kFhcRxPowerModes ||
            step.gainStepIndex >= powers[step.powerMode].size()) {
            LogError(m_logHandle,
                     "%s() TAS step (pwrMode = %d, gainStepIdx = %d) has no cell power, failed.",
                     Qualified(method).c_str(), step.powerMode, step.gainStepIndex);
            Raise(Qualified(method));
        }
    }
    for (size_t j = 0; j < kFrequencySlots; ++j) {
        for (size_t d = j; d < frequencies.size(); d += kFrequencySlots) {
            const uint32_t frequency = frequencies[d] + kRxScFrequencyOffsetKhz;
            const auto position = static_cast<uint32_t>(d);
            if (tas) {
                for (const FhcTasRxStep& step : tasSteps) {
                    (*rxGroups)[j].push_back(RxStep(
                        ports, frequency,
                        InstrumentPowerDbm(powers[step.powerMode][step.gainStepIndex]), 1, 0.0f,
                        {unit.arrgmtUnitIdx, position, step.gainStepIndex, step.powerMode}));
                }
            } else {
                for (uint8_t mode = 0; mode < kFhcRxPowerModes; ++mode) {
                    for (size_t i = 0; i < powers[mode].size(); ++i) {
                        (*rxGroups)[j].push_back(
                            RxStep(ports, frequency, InstrumentPowerDbm(powers[mode][i]), 1, 0.0f,
                                   {unit.arrgmtUnitIdx, position, static_cast<uint32_t>(i), mode}));
                    }
                }
            }
            (*rxGroups)[j].push_back(SwitchStep());
        }
    }
}

void CFhcStepFormComposer::FillRxTriggerSync(const CBasicArrangementUnit& unit, StepGroup* slot0) {
    const std::string name = Qualified("FillRxTriggerFhcSyncInfo");
    LogInfo(m_logHandle, "%s()", name.c_str());
    // The last step lasts the signal time less the lead; it must fit its byte.
    if (m_settings.signalTimeMs < kSyncLeadMs || m_settings.signalTimeMs - kSyncLeadMs > 0xFFu) {
        LogError(m_logHandle,
                 "%s() SIGNAL_TIME = %u gives no last sync step of 0 to 255 ms, failed.",
                 name.c_str(), m_settings.signalTimeMs);
        Raise(name);
    }
    const std::vector<uint32_t> frequencies = unit.KeyList();
    if (frequencies.empty()) {
        LogError(m_logHandle, "%s() the first unit of the round has no frequency, failed.",
                 name.c_str());
        Raise(name);
    }
    const std::vector<uint8_t> ports = RxPorts(*unit.m_pCalUnit, nullptr);
    const uint32_t frequency = frequencies.front() + kRxScFrequencyOffsetKhz;
    const double trigger = static_cast<double>(m_settings.triggerPowerLevelDbm);
    for (size_t i = 0; i < kSyncSteps; ++i) {
        uint8_t duration = 1;
        float offset = 0.6f;
        double power = kSyncLowDbm;
        if (i == 0) {
            duration = 2;
            power = trigger;
        } else if (i == 1) {
            offset = 0.4f;
        } else if (i == kSyncSteps - 1) {
            duration = static_cast<uint8_t>(m_settings.signalTimeMs - kSyncLeadMs);
            offset = 0.0f;
        } else if (i % 2 == 0) {
            offset = 0.3f;
            power = trigger;
        }
        slot0->push_back(
            RxStep(ports, frequency, power, duration, offset, {unit.arrgmtUnitIdx, 0, 0, 0}));
    }
}

void CFhcStepFormComposer::Append(const StepWithMap& entry, FhcStepForm* out) const {
    out->steps.push_back(entry.step);
    out->map.push_back(entry.map);
}

void CFhcStepFormComposer::SetPreviousSwitchToTxRx(FhcStepForm* out, const char* message) {
    if (out->steps.empty()) {
        return;
    }
    FhcInstrumentStep& previous = out->steps.back();
    if (!IsSwitch(previous)) {
        LogError(m_logHandle, "%s() %s", Qualified("ComposeInstInstructionV9").c_str(), message);
        Raise(Qualified("ComposeInstInstructionV9"));
    }
    previous.portSwitch.durationMs = m_settings.txRxSwitchTimeMs;
}

void CFhcStepFormComposer::PlaySlot(size_t slot, const StepGroup& tx, const StepGroup& rx,
                                    bool* lastWasRx, FhcStepForm* out) {
    const std::string name = Qualified("ComposeInstInstructionV9");
    std::vector<FhcInstrumentStep> txSteps;
    std::vector<FhcInstrumentStep> rxSteps;
    for (const StepWithMap& e : tx) {
        txSteps.push_back(e.step);
    }
    for (const StepWithMap& e : rx) {
        rxSteps.push_back(e.step);
    }
    const auto txSubs = SubGroups(txSteps);
    const auto rxSubs = SubGroups(rxSteps);
    size_t nextRx = 0;
    // Copies one Rx sub-group, marking the change from Tx on the switch step before it.
    const auto playRx = [&](const std::pair<size_t, size_t>& range, bool needsSwitch) {
        if (!*lastWasRx) {
            SetPreviousSwitchToTxRx(out, "no switch step between tx and rx, error in arrangement");
            *lastWasRx = true;
        }
        for (size_t i = range.first; i < range.second; ++i) {
            Append(rx[i], out);
        }
        if (needsSwitch && !IsSwitch(rxSteps[range.second - 1])) {
            LogError(m_logHandle, "%s() no switch power step after rx group in groupIdx=%d",
                     name.c_str(), static_cast<int>(slot));
            Raise(name);
        }
    };
    for (const auto& range : txSubs) {
        if (*lastWasRx) {
            SetPreviousSwitchToTxRx(out, "no switch step between rx and tx, error in arrangement");
            *lastWasRx = false;
        }
        // Every Tx sub-group is closed by its switch step as it is filled.
        for (size_t i = range.first; i < range.second; ++i) {
            Append(tx[i], out);
        }
        for (uint32_t r = 0; r < m_settings.trxFreqRatio && nextRx < rxSubs.size(); ++r) {
            playRx(rxSubs[nextRx++], true);
        }
    }
    // Rx steps no Tx sub-group took are played behind them as they stand.
    for (; nextRx < rxSubs.size(); ++nextRx) {
        playRx(rxSubs[nextRx], false);
    }
}

void CFhcStepFormComposer::PlayTable1(const StepGroup& table1, bool* lastWasRx, FhcStepForm* out) {
    bool subGroupStart = true;
    for (const StepWithMap& entry : table1) {
        if (subGroupStart && *lastWasRx) {
            SetPreviousSwitchToTxRx(out, "no switch step between rx and tx, error in arrangement");
            *lastWasRx = false;
        }
        Append(entry, out);
        subGroupStart = IsSwitch(entry.step);
    }
}

FhcStepForm CFhcStepFormComposer::ComposeV8(const ArrangementRound& round, bool txTriggerReserved) {
    const std::string name = Qualified("ComposeInstInstructionV8");
    LogInfo(m_logHandle, "%s() txTriggerReserved=%d", name.c_str(), txTriggerReserved ? 1 : 0);
    std::vector<StepGroup> txGroups(kFrequencySlots);
    std::vector<StepGroup> scGroups(kFrequencySlots);
    std::vector<StepGroup> gbgGroups(kFrequencySlots);
    StepGroup table1;  // measured in generation 7 only
    for (const CBasicArrangementUnit* unit : round) {
        const uint32_t type = CheckedRoundUnit(m_logHandle, unit, name, m_pStatus).RouteKey().type;
        if (type == CAL_DATA_TX || type == CAL_DATA_TX_MULTI_COUPLER || type == CAL_DATA_TAS_TX) {
            FillTxSteps(*unit, &txGroups, &table1);
        } else if (type == CAL_DATA_RX_TYPE1 || type == CAL_DATA_RX_TYPE1_ANCHOR) {
            FillRxScSteps(*unit, &scGroups);
        } else if (type == CAL_DATA_RX_TYPE2 || type == CAL_DATA_RX_TYPE2_ANCHOR) {
            if (IsType2GbgPath(m_logHandle, *unit, name, m_pStatus)) {
                FillRxGbgSteps(*unit, &gbgGroups);
            } else {
                FillRxScSteps(*unit, &scGroups);
            }
        } else {
            LogError(m_logHandle, "%s() RX cal unit type = %d, failed.", name.c_str(),
                     static_cast<int>(type));
            Raise(name);
        }
    }
    LogInfo(m_logHandle, "-----------------------------------------------------");
    if (txTriggerReserved) {
        size_t reach = 0;
        for (size_t j = 0; j < kFrequencySlots; ++j) {
            if (!scGroups[j].empty() || !gbgGroups[j].empty()) {
                reach = j + 1;
            }
        }
        for (size_t j = 0; j < reach; ++j) {
            if (txGroups[j].empty()) {
                txGroups[j].push_back(TxTriggerStep());
                txGroups[j].push_back(SwitchStep());
            }
        }
    }
    FhcStepForm form;
    form.ratIndex = m_settings.ratIndex;
    size_t total = 0;
    for (size_t j = 0; j < kFrequencySlots; ++j) {
        total += txGroups[j].size() + scGroups[j].size() + gbgGroups[j].size();
    }
    LogInfo(m_logHandle, "totalStepCount = %d", static_cast<int>(total));
    form.steps.reserve(total);
    form.map.reserve(total);
    for (size_t j = 0; j < kFrequencySlots; ++j) {
        for (const StepWithMap& entry : txGroups[j]) {
            Append(entry, &form);
        }
        if (scGroups[j].empty() && gbgGroups[j].empty()) {
            continue;
        }
        if (txGroups[j].empty()) {
            LogError(m_logHandle, "%s() no tx trigger step in groupIdx=%d, error in arrangement",
                     name.c_str(), static_cast<int>(j));
            Raise(name);
        }
        // The Tx group ends with its last sub-group's switch step: the change to Rx.
        form.steps.back().portSwitch.durationMs = m_settings.txRxSwitchTimeMs;
        for (const StepGroup* group : {&scGroups[j], &gbgGroups[j]}) {
            for (const StepWithMap& entry : *group) {
                Append(entry, &form);
            }
        }
    }
    return form;
}

void CFhcStepFormComposer::ComposeInstInstructionV8(const ArrangementRound& round,
                                                    std::vector<FhcInstrumentStep>* steps,
                                                    bool txTriggerReserved) {
    *steps = ComposeV8(round, txTriggerReserved).steps;
}

void CFhcStepFormComposer::ComposeInstInstructionV9(const ArrangementRound& round,
                                                    std::vector<FhcInstrumentStep>* steps,
                                                    bool txTriggerReserved) {
    *steps = ComposeV9(round, txTriggerReserved).steps;
}

FhcStepForm CFhcStepFormComposer::ComposeV9(const ArrangementRound& round, bool txTriggerReserved) {
    const std::string name = Qualified("ComposeInstInstructionV9");
    LogInfo(m_logHandle, "%s() txTriggerReserved=%d", name.c_str(), txTriggerReserved ? 1 : 0);
    if (m_settings.trxFreqRatio == 0) {
        LogError(m_logHandle, "%s() TRX_RATIO = 0, failed.", name.c_str());
        Raise(name);
    }
    const bool rxTrigger = m_config.IsRxTriggerMode();
    std::vector<StepGroup> txGroups(kFrequencySlots);
    // Mends one unit's powers measured on another unit's steps: the phone runs a slot's 48-byte
    // Tx elements before its 80-byte ones (PD gear extension, WEXA1 Tx base) whatever the round's
    // unit order, so a slot of WEXA1 base and plain TAS units plays its sub-groups in that order.
    std::vector<StepGroup> wideTxGroups(kFrequencySlots);
    std::vector<StepGroup> rxGroups(kFrequencySlots);
    StepGroup table1;
    for (size_t u = 0; u < round.size(); ++u) {
        const CBasicArrangementUnit* unit = round[u];
        const uint32_t type = CheckedRoundUnit(m_logHandle, unit, name, m_pStatus).RouteKey().type;
        if (rxTrigger && u == 0) {
            FillRxTriggerSync(*unit, &rxGroups[0]);
        }
        switch (type) {
            case CAL_DATA_TX:
            case CAL_DATA_TAS_TX: {
                const bool wide =
                    m_settings.pdGearExtension || (type == CAL_DATA_TX && m_settings.txWexa1Form);
                FillTxSteps(*unit, wide ? &wideTxGroups : &txGroups, &table1);
                break;
            }
            case CAL_DATA_RX_TYPE1:
            case CAL_DATA_RX_LMHB:
            case CAL_DATA_RX_CB:
            case CAL_DATA_TAS_RX:
                FillRxScSteps(*unit, &rxGroups);
                break;
            default:
                LogError(m_logHandle, "%s() Not support CalUnit type: %d.", name.c_str(),
                         static_cast<int>(type));
                Raise(name);
        }
    }
    for (size_t j = 0; j < kFrequencySlots; ++j) {
        txGroups[j].insert(txGroups[j].end(), wideTxGroups[j].begin(), wideTxGroups[j].end());
    }
    LogInfo(m_logHandle, "-----------------------------------------------------");
    if (txTriggerReserved && !rxTrigger) {
        for (StepGroup& group : txGroups) {
            if (group.empty()) {
                group.push_back(TxTriggerStep());
                group.push_back(SwitchStep());
            }
        }
    }
    FhcStepForm form;
    form.ratIndex = m_settings.ratIndex;
    size_t total = table1.size();
    for (size_t j = 0; j < kFrequencySlots; ++j) {
        total += txGroups[j].size() + rxGroups[j].size();
    }
    LogInfo(m_logHandle, "totalStepCount = %d", static_cast<int>(total));
    form.steps.reserve(total);
    form.map.reserve(total);
    bool lastWasRx = false;
    for (size_t j = 0; j < kFrequencySlots; ++j) {
        if (!rxGroups[j].empty() && txGroups[j].empty() && !rxTrigger) {
            LogError(m_logHandle, "%s() no tx trigger step in groupIdx=%d, error in arrangement",
                     name.c_str(), static_cast<int>(j));
            Raise(name);
        }
        PlaySlot(j, txGroups[j], rxGroups[j], &lastWasRx, &form);
    }
    PlayTable1(table1, &lastWasRx, &form);
    return form;
}

}  // namespace QUORCalibrationLibrary
