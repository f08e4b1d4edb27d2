/*
 * Turns a command's sequencer steps into timed instrument steps in one pass. Each step is judged
 * with its neighbours: the one before it tells whether a TAS switch must be paid for or which kind
 * of stop is due, and the one two places on gives a frequency change its target. The last Tx and
 * Rx routes are carried along so that a change of route lengthens the step. BuildTasInstCommand
 * takes the result and fills in the records that recordEntry points to.
 */
#include "nsft/tas/tas_list_inst.h"

#include <cmath>

#include "nsft/framework/action_vocabulary.h"

namespace QUORCalibrationLibrary {
namespace {

// The instrument holds no downlink while the uplink is only updated.
constexpr float kNoDownlinkDbm = -100.0f;

// Cuts to whole milliseconds without rounding, 2.9 to 2, and gives 0 for zero, negative or NaN
// times.
uint16_t Whole(float ms) {
    return ms > 0 ? static_cast<uint16_t>(std::trunc(ms)) : 0;
}

bool IsTxStep(uint32_t action) {
    return action == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX ||
           action == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY ||
           action == DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE;
}

}  // namespace

std::vector<TasInstListStep> BuildTasInstList(const TasListRatRow& rat, const TasListTiming& timing,
                                              float dlSyncPowerDbm,
                                              const ListModeCommand& command) {
    std::vector<TasInstListStep> list;
    const auto& steps = command.listModeStepInfoVec;
    const uint16_t otfc = timing.otfc ? timing.otfcOffset : 0;
    // Both start at 0, so an update on another route with no earlier step of its direction is
    // charged a route switch.
    uint32_t lastTxRoute = 0, lastRxRoute = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const uint32_t action = steps[i].actionType;
        // The first step has no predecessor and gets the dummy action, which counts neither as a
        // TAS switch nor as a Tx step.
        const uint32_t before = i > 0 ? steps[i - 1].actionType : DUT_LIST_MODE_ACTION_TYPE_DUMMY;
        // The phone spends the TAS switch right before a measured step inside that step.
        const bool afterSwitch =
            before == DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE ||
            (!rat.lte && before == DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE_DEFAULT);
        const uint16_t tasExtra = afterSwitch ? Whole(timing.switchTasState) : 0;
        const uint32_t route = steps[i].fr1Param.route;
        TasInstListStep step;
        step.recordEntry = i;
        switch (action) {
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX:
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY:
                step.stepType = kTasInstTxStart;
                step.widthMs = Whole(timing.txStart);
                step.offsetWidthMs = otfc;
                step.dlSyncPowerDbm = dlSyncPowerDbm;
                step.record = action == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX ? TasInstRecord::kTx
                                                                          : TasInstRecord::kTxDummy;
                // A dummy sync does not count as being on the route, so the first real update
                // after it may still pay for the switch.
                if (action == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX) {
                    lastTxRoute = route;
                }
                break;
            case DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE: {
                const uint16_t routeExtra = route != lastTxRoute ? Whole(timing.switchRoute) : 0;
                step.stepType = kTasInstSfftTx;
                // Each part is cut to whole milliseconds before adding. With an update of 10.5, a
                // TAS switch of 2.9 and a route switch of 3.0 the width is 10 + 2 + 3 = 15, and
                // the offset is 2 + 3 plus the OTFC offset.
                step.widthMs =
                    static_cast<uint16_t>(Whole(timing.txUpdate) + tasExtra + routeExtra);
                step.offsetWidthMs = static_cast<uint16_t>(tasExtra + routeExtra + otfc);
                step.dlSyncPowerDbm = kNoDownlinkDbm;
                step.record = TasInstRecord::kTx;
                lastTxRoute = route;
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX: {
                // On LTE the counter reset and the report read are sequencer steps that add no
                // list step, so their time is counted here. The times are summed before the cut:
                // 1.5 + 2.5 + 1.0 gives 5, not 4.
                const float ms = rat.lte ? timing.rxRssiResetCounter + timing.rxRssiStart +
                                               timing.rxRssiGetReport
                                         : timing.rxRssiStart;
                step.stepType = kTasInstRxRssi;
                step.widthMs = static_cast<uint16_t>(Whole(ms) + tasExtra);
                step.record = TasInstRecord::kRx;
                lastRxRoute = route;
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE: {
                // Skips the push at the end of the loop, as the default case does. List indices
                // therefore drift from sequencer indices, and recordEntry is what links them.
                if (!rat.lte) {
                    continue;
                }
                const uint16_t routeExtra = route != lastRxRoute ? Whole(timing.switchRoute) : 0;
                const float ms =
                    timing.rxRssiResetCounter + timing.rxRssiUpdate + timing.rxRssiGetReport;
                step.stepType = kTasInstRxRssi;
                step.widthMs = static_cast<uint16_t>(Whole(ms) + routeExtra + tasExtra);
                step.record = TasInstRecord::kRx;
                lastRxRoute = route;
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ: {
                // The instrument retunes to the uplink the next sync starts, two steps on
                // (after the TAS switch or reset that opens it).
                const size_t next = i + 2;
                // With the change at step 7 and a TAS switch at 8, the record comes from the sync
                // at 9. If the command ends before that, recordEntry stays on the change itself,
                // which BuildTasInstCommand recognises and rejects.
                const bool realTx = next < steps.size() &&
                                    steps[next].actionType == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX;
                step.stepType = kTasInstFreqChange;
                step.widthMs = Whole(timing.switchFrequency);
                step.dlSyncPowerDbm = dlSyncPowerDbm;
                step.record = realTx ? TasInstRecord::kTx : TasInstRecord::kTxDummy;
                step.recordEntry = next < steps.size() ? next : i;
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_TEST_STOP:
                // Only the step directly before counts: a stop that follows a TAS switch is a
                // plain stop even if a Tx step came earlier.
                step.stepType = IsTxStep(before) ? kTasInstTxStop : kTasInstStop;
                step.widthMs = Whole(timing.stop);
                break;
            default:
                continue;
        }
        list.push_back(step);
    }
    return list;
}

}  // namespace QUORCalibrationLibrary
