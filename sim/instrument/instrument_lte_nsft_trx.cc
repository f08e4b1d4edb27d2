// Instrument library stand-in: the LTE Tx and Rx list plan (quorsim/nsft.h). The presetting
// keeps the measured bandwidth; the plan is kept within the instrument's step limits and puts
// its first sync downlink on the DUT's generator; its fetch measures the Tx steps the phone put
// on air.

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/lte_legacy_trx.h"
#include "bench/nsft/nsft_kpi.h"
#include "bench/nsft/nsft_state.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::NsftInstrument;
using quorsim::NsftState;

extern "C" {

// Takes an LTE list plan through three calls on one instrument handle: the presetting stores a
// bandwidth, the initiation hands the plan to InitiateTrxPlan, and the fetch has FetchTrxPlan fill
// the caller's results. Each call runs the shared call check before it tests its arguments, so an
// early answer from that check wins over a refusal. State between the calls lives in the NsftState
// and Bench singletons, and the caller passes the plan again to the fetch.
int VANTIX_LTE_NSFT_ListMode_PreSetting_r(int handleId, const LteNsftTrxPreSetting* setting) {
    std::string fields;
    if (setting != nullptr) {
        fields = quorsim::Format("bw=%u fdd=%u tdd=%u", setting->bandwidth, setting->hasFdd,
                                 setting->hasTdd);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    // At least one of the two duplex flags must be set: fdd=0 tdd=1 passes, fdd=0 tdd=0 is refused
    // before anything is stored.
    if (setting == nullptr || setting->one != 1 || !quorsim::LteRbCount(setting->bandwidth) ||
        (setting->hasFdd == 0 && setting->hasTdd == 0)) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid LTE NSFT list presetting");
    }
    NsftState::Instance().Instruments().Update(handleId, [&](NsftInstrument& instrument) {
        instrument.syncBandwidth = setting->bandwidth;
    });
    return quorsim::kInstrumentOk;
}

int VANTIX_LTE_NSFT_ListMode_Initiate_r(int handleId, const LteNsftPlanInstRecord* plan) {
    std::string fields;
    // The summary reads through the plan ahead of the null refusal below, so a null plan enters
    // the call check with empty fields.
    if (plan != nullptr) {
        fields = quorsim::Format("bands=%u sync=%.2f ", plan->bandCount, plan->dlSyncPowerDbm) +
                 quorsim::TrxPlanSummary(handleId, *plan);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (plan == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "LTE NSFT list plan missing");
    }
    // A returned value is the reason for a refusal, and an empty one means the plan was accepted.
    if (auto refused = quorsim::InitiateTrxPlan(Bench::Instance(), handleId, *plan)) {
        return quorsim::RefuseInvalidArgument(handleId, "LTE NSFT list plan refused: " + *refused);
    }
    return quorsim::kInstrumentOk;
}

int VANTIX_LTE_NSFT_ListMode_FetchResult_r(int handleId, const LteNsftPlanInstRecord* plan,
                                           LteNsftPlanTxResults* results) {
    // Cleared before any return, so a failed fetch does not leave an earlier run's figures behind.
    if (results != nullptr) {
        quorsim::ClearTrxResults(*results);
    }
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, "")) {
        return *early;
    }
    if (plan == nullptr || results == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "LTE NSFT list fetch without a plan");
    }
    Bench& bench = Bench::Instance();
    if (auto missing = quorsim::FetchTrxPlan(bench, handleId, *plan, *results)) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal, *missing);
    }
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
