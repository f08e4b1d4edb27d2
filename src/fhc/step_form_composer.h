#pragma once
// CFhcStepFormComposer: turns the arrangement units of one fast-hopping round into the
// instrument's step form (a flat list of 40-byte steps) and its step map (which unit,
// frequency and power each step belongs to, so every measured value finds its unit again).
// Steps are gathered in 16 frequency slots, per slot a Tx and an Rx group (generation 6: an Rx
// SC and an Rx GBG group), each a sequence of sub-groups (one unit at one position) closed by a
// switch step. Generation 7 plays a slot Tx sub-group, TRX-ratio Rx sub-groups, and so on, and
// the table-1 steps of every Tx unit last; generation 6 plays a slot's Tx group, then its Rx
// groups. Failures fill the owner's status (3000) and throw a copy of it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fhc/arrangement_sources.h"
#include "fhc/basic_arrangement_unit.h"
#include "fhc/translator_common.h"
#include "foundation/status/quor_status.h"
#include "platform/instrument_fhc_records.h"

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kStepMapNoUnit = 0xFFFFFFFFu;

// Where one instrument step's value belongs: the arrangement unit (kStepMapNoUnit for switch
// and Tx trigger steps), the position of its frequency in the unit's list, the power index
// within its list and the Rx power mode (0 HPM, 1 LPM; 0 for Tx).
struct FhcStepMapEntry {
    uint32_t arrgmtUnitIdx = 0;
    uint32_t freqDataIdx = 0;
    uint32_t pwrStepIdx = 0;
    uint8_t pwrMode = 0;
};

struct FhcStepForm {
    uint8_t ratIndex = 0;
    std::vector<FhcInstrumentStep> steps;
    std::vector<FhcStepMapEntry> map;  // one entry per step, in step order
};

// The timing and trigger settings a round is composed with.
struct FhcStepFormSettings {
    uint8_t ratIndex = 0;  // 0 LTE, 1 NR
    uint8_t switchTimeMs = 0;
    uint8_t txRxSwitchTimeMs = 0;
    uint8_t txStepWidthMs = 0;
    uint32_t trxFreqRatio = 1;  // Rx sub-groups played behind each Tx sub-group
    // The phone's PD gear extension (MMRF capability): the middle channel is not reversed.
    bool pdGearExtension = false;
    // Rx trigger mode: the trigger pattern's level (dBm) and length (ms).
    int32_t triggerPowerLevelDbm = 0;
    uint32_t signalTimeMs = 0;
    // The calibration-data type map gives Tx base units the WEXA1 form (no middle channel).
    bool txWexa1Form = false;
};

// One TAS Rx step of an Rx attribute: its power mode and gain-step index.
struct FhcTasRxStep {
    uint8_t powerMode = 0;
    uint8_t gainStepIndex = 0;
};

// What the composer reads besides the arrangement: the instrument's port of a carkit and the
// Rx unit's cell powers (1/32 dBm), calibration step counts and TAS steps.
class IFhcStepSources {
  public:
    virtual ~IFhcStepSources() = default;
    // portType 0 Tx, 1 Rx; the low byte of the instrument's answer is the port.
    virtual uint32_t InstrumentPort(uint16_t band, uint8_t carkit, uint8_t portType) = 0;
    virtual std::vector<int16_t> RxScCellPowers(const CBasicCalibrationUnit& unit, bool anchor,
                                                uint8_t powerMode) = 0;
    virtual uint32_t RxScCalibrationStepCount(const CBasicCalibrationUnit& unit, bool anchor,
                                              uint8_t powerMode) = 0;
    virtual std::vector<int16_t> RxGbgCellPowers(const CBasicCalibrationUnit& unit, bool anchor,
                                                 uint8_t powerMode) = 0;
    virtual uint32_t RxGbgCalibrationStepCount(const CBasicCalibrationUnit& unit, bool anchor,
                                               uint8_t powerMode) = 0;
    virtual std::vector<FhcTasRxStep> TasRxSteps(const CBasicCalibrationUnit& unit) = 0;
    // The section count of the second PA table (table 1) of a Tx unit's calibration data, 0
    // without one; nothing when the handler holds no data unit for it.
    virtual std::optional<uint32_t> Table1SectionCount(const CBasicCalibrationUnit& unit) = 0;
};

// The SC or GBG cell powers (1/32 dBm) and the calibration step count of an Rx unit's power
// mode, each call wrapped by TranslatorRxQuery under the filler's qualified name `name`.
std::vector<int16_t> QueriedCellPowers(uint32_t logHandle, IFhcStepSources& sources,
                                       const CBasicCalibrationUnit& unit, bool anchor,
                                       uint8_t powerMode, bool gbg, const std::string& name,
                                       CQuorErrorStatus* status);
uint32_t QueriedCalibrationStepCount(uint32_t logHandle, IFhcStepSources& sources,
                                     const CBasicCalibrationUnit& unit, bool anchor,
                                     uint8_t powerMode, bool gbg, const std::string& name,
                                     CQuorErrorStatus* status);

class CFhcStepFormComposer final : public IInstInstructionComposer {
  public:
    CFhcStepFormComposer(uint32_t logHandle, const IArrangementConfigView& config,
                         IFhcStepSources& sources, const FhcStepFormSettings& settings,
                         CQuorErrorStatus* status);

    // The V9 step form of a round; with `txTriggerReserved` (and no Rx trigger mode) every slot
    // without Tx steps gets a Tx trigger step.
    FhcStepForm ComposeV9(const ArrangementRound& round, bool txTriggerReserved);
    // The generation-6 step form: per slot the Tx group, then (behind the Tx/Rx switch time)
    // the Rx SC and Rx GBG groups; with `txTriggerReserved` every slot up to the last one with
    // Rx steps gets a Tx trigger step when it has no Tx steps.
    FhcStepForm ComposeV8(const ArrangementRound& round, bool txTriggerReserved);

    // The steps alone, as the arrangement counts them against the instrument's limits.
    void ComposeInstInstructionV8(const ArrangementRound& round,
                                  std::vector<FhcInstrumentStep>* steps,
                                  bool txTriggerReserved) override;
    void ComposeInstInstructionV9(const ArrangementRound& round,
                                  std::vector<FhcInstrumentStep>* steps,
                                  bool txTriggerReserved) override;

  private:
    struct StepWithMap {
        FhcInstrumentStep step;
        FhcStepMapEntry map;
    };
    using StepGroup = std::vector<StepWithMap>;

    void FillTxSteps(const CBasicArrangementUnit& unit, std::vector<StepGroup>* txGroups,
                     StepGroup* table1);
    void FillRxScSteps(const CBasicArrangementUnit& unit, std::vector<StepGroup>* rxGroups);
    void FillRxGbgSteps(const CBasicArrangementUnit& unit, std::vector<StepGroup>* gbgGroups);
    // The calibration unit of an Rx arrangement unit; 3000 when the unit is not one.
    const CBasicCalibrationUnit& CheckedRxUnit(const CBasicArrangementUnit& unit,
                                               const char* method);
    void FillRxTriggerSync(const CBasicArrangementUnit& unit, StepGroup* slot0);
    std::vector<uint8_t> RxPorts(const CBasicCalibrationUnit& unit, const char* method);
    std::vector<int16_t> CheckedCellPowers(const CBasicCalibrationUnit& unit, uint8_t powerMode,
                                           const char* method, bool gbg = false);

    StepWithMap SwitchStep() const;
    static StepWithMap RxStep(const std::vector<uint8_t>& ports, uint32_t frequencyKhz,
                              double powerDbm, uint8_t durationMs, float timeOffset,
                              const FhcStepMapEntry& map);
    StepWithMap TxTriggerStep() const;

    // Plays one slot's groups into `out`.
    void PlaySlot(size_t slot, const StepGroup& tx, const StepGroup& rx, bool* lastWasRx,
                  FhcStepForm* out);
    void PlayTable1(const StepGroup& table1, bool* lastWasRx, FhcStepForm* out);
    void Append(const StepWithMap& entry, FhcStepForm* out) const;
    void SetPreviousSwitchToTxRx(FhcStepForm* out, const char* message);

    static std::string Qualified(const char* method) { return TranslatorMethod(method); }
    [[noreturn]] void Raise(const std::string& detail) {
        RaiseTranslatorFailure(m_pStatus, detail);
    }

    uint32_t m_logHandle;
    const IArrangementConfigView& m_config;
    IFhcStepSources& m_sources;
    FhcStepFormSettings m_settings;
    CQuorErrorStatus* m_pStatus;
};

}  // namespace QUORCalibrationLibrary
