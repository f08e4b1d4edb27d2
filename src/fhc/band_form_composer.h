#pragma once
// CFhcBandFormComposer: the generation-6 round as the instrument's band form. Band block 0
// holds per frequency slot the Tx blocks (one per Tx unit and position, its power steps) and
// the Rx SC and Rx GBG blocks (their cell powers, GBG runs of equal powers merged into one
// longer step); the frequencies stay as the units give them and the block carries the Tx,
// Rx SC and Rx GBG offsets. Failures fill the owner's status (3000) and throw a copy of it.

#include <cstdint>
#include <string>
#include <vector>

#include "fhc/arrangement_sources.h"
#include "fhc/step_form_composer.h"
#include "foundation/status/quor_status.h"
#include "platform/instrument_fhc_v7_records.h"

namespace QUORCalibrationLibrary {

class CFhcBandFormComposer {
  public:
    CFhcBandFormComposer(uint32_t logHandle, IFhcStepSources& sources,
                         const FhcStepFormSettings& settings, CQuorErrorStatus* status);

    // Fills the zeroed `instruction` with the round.
    void ComposeInstInstructionV8(const ArrangementRound& round,
                                  FhcBandFormInstruction* instruction);

  private:
    void ComposeBody(const ArrangementRound& round, FhcBandFormInstruction* instruction);
    void FillTx(const CBasicArrangementUnit& unit, FhcTrxBandParam* band, uint8_t* txCount);
    void FillRxType1InstParam(const CBasicArrangementUnit& unit, FhcTrxBandParam* band,
                              uint32_t slot, uint8_t* count);
    void FillRxType2GbgInstParam(const CBasicArrangementUnit& unit, FhcTrxBandParam* band,
                                 uint32_t slot, uint8_t* count);
    // The unit's positions at a slot of the form, each needing one more of the slot's `room`
    // blocks, of which `count` are taken.
    std::vector<size_t> RxPositionsAt(uint32_t slot, size_t frequencies, uint8_t count, size_t room,
                                      const std::string& name);
    // The cell powers of a power mode, as many as its calibration steps and at most `room`.
    std::vector<int16_t> CellPowers(const CBasicCalibrationUnit& unit, uint8_t powerMode, bool gbg,
                                    size_t room, const std::string& name);
    [[noreturn]] void Refuse(const std::string& detail) {
        RaiseTranslatorFailure(m_pStatus, detail);
    }

    uint32_t m_logHandle;
    IFhcStepSources& m_sources;
    FhcStepFormSettings m_settings;
    CQuorErrorStatus* m_pStatus;
};

}  // namespace QUORCalibrationLibrary
