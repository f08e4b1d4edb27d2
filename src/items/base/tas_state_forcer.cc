#include "items/base/tas_state_forcer.h"

#include "foundation/log/quor_log.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

TasStateForcer::~TasStateForcer() {
    ResetTasState();
}

bool TasStateForcer::ForceTasState(const QUOR_FORCE_TAS_STATE_REQ& request,
                                   QUOR_FORCE_TAS_STATE_CNF* confirm) {
    *confirm = QUOR_FORCE_TAS_STATE_CNF{};
    // Handed back: a refused force is logged under the forcer's prefix and reported by result.
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_ForceTasState_V7_r(
        static_cast<int>(m_handleId), 5000, &request, confirm);
    if (result != 0) {
        LogError(m_handleId, m_texts.failureLine, result, TargetErrorText(result));
        return false;
    }
    return true;
}

bool TasStateForcer::Send(uint8_t force, uint8_t txTasState, uint8_t rxTasState) {
    QUOR_FORCE_TAS_STATE_REQ request{};
    request.ratCode = m_ratCode;
    request.force = force;
    request.txTasState = txTasState;
    request.rxTasState = rxTasState;
    QUOR_FORCE_TAS_STATE_CNF confirm{};
    return ForceTasState(request, &confirm);
}

bool TasStateForcer::ForceTasSwitch(uint8_t txTasState, uint8_t rxTasState) {
    Log(m_handleId, m_texts.forceLine, txTasState, rxTasState);
    return Send(1, txTasState, rxTasState);
}

bool TasStateForcer::ResetTasState() {
    Log(m_handleId, "%s", m_texts.resetLine);
    return Send(0, 0, 0);
}

}  // namespace QUORCalibrationLibrary
