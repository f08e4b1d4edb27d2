#pragma once
// What the plan's execution of rounds asks of the objects around it: the translator (a round's
// phone request and its instrument band form, or its step form with the step map, per
// generation) and the
// configuration (trigger mode, bypassed carkits, the Rx-trigger settings). The adapters below
// put the translator's composers and the delegator behind them.

#include <cstdint>
#include <vector>

#include "fhc/arrangement_sources.h"
#include "fhc/band_form_composer.h"
#include "fhc/calibration_delegator.h"
#include "fhc/instruction_printout.h"
#include "fhc/phone_request_composer.h"
#include "fhc/step_form_composer.h"
#include "platform/quor_core_mmrf_fhc_v8_records.h"
#include "platform/quor_core_mmrf_fhc_v9_request_records.h"

namespace QUORCalibrationLibrary {

class IFhcRoundTranslator {
  public:
    virtual ~IFhcRoundTranslator() = default;
    virtual void ComposeFhcCmd(const ArrangementRound& round, MmrfFhcV8StartRequest* request) = 0;
    // Fills the zeroed band form of the round.
    virtual void ComposeInstInstruction(const ArrangementRound& round,
                                        FhcBandFormInstruction* instruction) = 0;
    virtual FhcStepForm ComposeInstInstructionV8(const ArrangementRound& round) = 0;
};

class IFhcRoundConfig {
  public:
    virtual ~IFhcRoundConfig() = default;
    virtual bool IsRxTriggerMode() const = 0;
    virtual std::vector<uint8_t> GetBypassCarkits() const = 0;
    virtual bool IsMultiDutMode() const = 0;
    virtual uint32_t SignalTime() const = 0;
    virtual uint16_t TriggerPowerOffset() const = 0;
    virtual uint32_t TriggerPowerLevel() const = 0;
};

// The generation-6 halves of the translator: the phone's request, the band form and the step
// form, composed as the round stands (its Tx triggers are units of its own).
class FhcRoundTranslatorV8 final : public IFhcRoundTranslator {
  public:
    FhcRoundTranslatorV8(CFhcPhoneRequestComposer& request, CFhcBandFormComposer& bandForm,
                         CFhcStepFormComposer& steps)
        : m_request(request), m_bandForm(bandForm), m_steps(steps) {}
    void ComposeFhcCmd(const ArrangementRound& round, MmrfFhcV8StartRequest* request) override {
        m_request.ComposeFhcCmdV8(round, request);
    }
    void ComposeInstInstruction(const ArrangementRound& round,
                                FhcBandFormInstruction* instruction) override {
        m_bandForm.ComposeInstInstructionV8(round, instruction);
    }
    FhcStepForm ComposeInstInstructionV8(const ArrangementRound& round) override {
        return m_steps.ComposeV8(round, false);
    }

  private:
    CFhcPhoneRequestComposer& m_request;
    CFhcBandFormComposer& m_bandForm;
    CFhcStepFormComposer& m_steps;
};

class DelegatorRoundConfig final : public IFhcRoundConfig {
  public:
    explicit DelegatorRoundConfig(const CCalibrationDelegator& delegator)
        : m_delegator(delegator) {}
    bool IsRxTriggerMode() const override { return m_delegator.IsRxTriggerMode(); }
    std::vector<uint8_t> GetBypassCarkits() const override { return m_delegator.BypassedCarkits(); }
    bool IsMultiDutMode() const override { return m_delegator.IsMultiDutMode(); }
    uint32_t SignalTime() const override { return static_cast<uint32_t>(m_delegator.SignalTime()); }
    uint16_t TriggerPowerOffset() const override { return m_delegator.TriggerPowerOffset(); }
    uint32_t TriggerPowerLevel() const override {
        return static_cast<uint32_t>(m_delegator.TriggerPowerLevel());
    }

  private:
    const CCalibrationDelegator& m_delegator;
};

// The generation-7 halves: the phone's V9 request, the V9 step form and the round's list-mode
// summary.
class IFhcRoundTranslatorV9 {
  public:
    virtual ~IFhcRoundTranslatorV9() = default;
    virtual void ComposeFhcCmdV9(const ArrangementRound& round, MmrfFhcV9StartRequest* request) = 0;
    virtual FhcStepForm ComposeInstInstructionV9(const ArrangementRound& round) = 0;
    // Round counted from 1.
    virtual void PrintCalibrationListMode(const ArrangementRound& round,
                                          const FhcInstruction& instruction, uint32_t roundNumber,
                                          uint32_t roundCount) = 0;
};

class FhcRoundTranslatorV9 final : public IFhcRoundTranslatorV9 {
  public:
    FhcRoundTranslatorV9(uint32_t logHandle, uint32_t ratIndex, CFhcPhoneRequestComposer& request,
                         CFhcStepFormComposer& steps, IFhcStepSources& sources,
                         CQuorErrorStatus* status)
        : m_logHandle(logHandle),
          m_ratIndex(ratIndex),
          m_request(request),
          m_steps(steps),
          m_sources(sources),
          m_pStatus(status) {}
    void ComposeFhcCmdV9(const ArrangementRound& round, MmrfFhcV9StartRequest* request) override {
        m_request.ComposeFhcCmdV9(round, request);
    }
    FhcStepForm ComposeInstInstructionV9(const ArrangementRound& round) override {
        return m_steps.ComposeV9(round, false);
    }
    void PrintCalibrationListMode(const ArrangementRound& round, const FhcInstruction& instruction,
                                  uint32_t roundNumber, uint32_t roundCount) override {
        PrintListModeSummary(m_logHandle, m_ratIndex, round, instruction, roundNumber, roundCount,
                             m_sources, m_pStatus);
    }

  private:
    uint32_t m_logHandle;
    uint32_t m_ratIndex;
    CFhcPhoneRequestComposer& m_request;
    CFhcStepFormComposer& m_steps;
    IFhcStepSources& m_sources;
    CQuorErrorStatus* m_pStatus;
};

}  // namespace QUORCalibrationLibrary
