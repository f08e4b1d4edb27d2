#pragma once
// What the arrangement of a fast-hopping calibration asks of the objects around it: the
// configuration (trigger mode, bypassed carkits, the calibration-frequency selections), the
// calibration-data handler (record versions and the step counts of a Tx unit's TPC setting)
// and the translator (the instrument instruction a round would become, to ask the instrument
// whether it takes it). The owners implement them; the delegator's form is below.

#include <cstdint>
#include <vector>

#include "fhc/basic_arrangement_unit.h"
#include "fhc/calibration_delegator.h"
#include "platform/instrument_fhc_records.h"

namespace QUORCalibrationLibrary {

using ArrangementRound = std::vector<CBasicArrangementUnit*>;

class IArrangementConfigView {
  public:
    virtual ~IArrangementConfigView() = default;
    virtual bool IsRxTriggerMode() const = 0;
    virtual bool IsBypassCarkit(uint8_t carkit) const = 0;
    // One flag per configured frequency index; empty when none is configured.
    virtual std::vector<int8_t> GetTxCalFrequencyIdx(uint16_t band, uint16_t calIndex,
                                                     uint8_t bwIdx, uint8_t carkit) const = 0;
    virtual std::vector<int8_t> GetRxCalFrequencyIdx(uint16_t band, uint16_t calIndex,
                                                     const std::vector<uint8_t>& carkits) const = 0;
};

// The delegator as the arrangement reads it.
class DelegatorArrangementView final : public IArrangementConfigView {
  public:
    explicit DelegatorArrangementView(const CCalibrationDelegator& delegator)
        : m_delegator(delegator) {}
    bool IsRxTriggerMode() const override { return m_delegator.IsRxTriggerMode(); }
    bool IsBypassCarkit(uint8_t carkit) const override {
        for (const uint8_t bypassed : m_delegator.BypassedCarkits()) {
            if (bypassed == carkit) {
                return true;
            }
        }
        return false;
    }
    std::vector<int8_t> GetTxCalFrequencyIdx(uint16_t band, uint16_t calIndex, uint8_t bwIdx,
                                             uint8_t carkit) const override {
        return m_delegator.GetTxCalFrequencyIdx(band, calIndex, bwIdx, carkit);
    }
    std::vector<int8_t> GetRxCalFrequencyIdx(uint16_t band, uint16_t calIndex,
                                             const std::vector<uint8_t>& carkits) const override {
        return m_delegator.GetRxCalFrequencyIdx(band, calIndex, carkits);
    }

  private:
    const CCalibrationDelegator& m_delegator;
};

// The three step counts at the head of a Tx unit's TPC setting as the INI file gave it.
struct TpcStepSetting {
    uint8_t firstFreqStepCount = 0;
    uint8_t extraStepCount = 0;
    uint8_t nextFreqStepCount = 0;
};

class IArrangementDataHandler {
  public:
    virtual ~IArrangementDataHandler() = default;
    // The record version of a unit type (104 and 105 mark the two-table Tx forms).
    virtual uint32_t GetCalDataVersion(uint32_t calDataType) const = 0;
    virtual bool GetTpcSettingIniOringinalData(uint32_t calDataType, uint16_t calIndex,
                                               uint16_t unitIndex, TpcStepSetting* setting) = 0;
};

class IInstInstructionComposer {
  public:
    virtual ~IInstInstructionComposer() = default;
    // The instrument steps of the round, with room for a Tx trigger when `txTriggerReserved`.
    virtual void ComposeInstInstructionV8(const ArrangementRound& round,
                                          std::vector<FhcInstrumentStep>* steps,
                                          bool txTriggerReserved) = 0;
    virtual void ComposeInstInstructionV9(const ArrangementRound& round,
                                          std::vector<FhcInstrumentStep>* steps,
                                          bool txTriggerReserved) = 0;
};

}  // namespace QUORCalibrationLibrary
