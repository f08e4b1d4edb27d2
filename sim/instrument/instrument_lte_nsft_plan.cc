// Instrument library stand-in: the LTE Tx test run by arrangement (quorsim/nsft.h). The plan's
// config keeps the plan and puts its first sync downlink on the DUT's generator; its fetch
// measures the steps the phone put on air, at the port before the cable's compensation, which
// the cable-loss offset query answers; the pre-settings keep the bandwidth they name.

#include <cmath>
#include <limits>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/lte_legacy_trx.h"
#include "bench/nsft/lte_legacy_tx_plan.h"
#include "bench/nsft/nsft_kpi.h"
#include "bench/nsft/nsft_state.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::NsftInstrument;
using quorsim::NsftState;

namespace {

int KeepBandwidth(const char* function, int handleId, const std::uint8_t* bandwidth) {
    std::string fields;
    if (bandwidth != nullptr) {
        fields = quorsim::Format("bw=%u", *bandwidth);
    }
    if (auto early = quorsim::BeginCheckedCall(function, handleId, fields)) {
        return *early;
    }
    if (bandwidth == nullptr || !quorsim::LteRbCount(*bandwidth)) {
        return quorsim::RefuseInvalidArgument(handleId, "LTE NSFT pre-setting without a bandwidth");
    }
    NsftState::Instance().Instruments().Update(
        handleId, [&](NsftInstrument& instrument) { instrument.syncBandwidth = *bandwidth; });
    return quorsim::kInstrumentOk;
}

}  // namespace

extern "C" {

int VANTIX_LTE_NSFT_PreSetting_r(int handleId, const LteNsftSyncPreSetting* setting) {
    return KeepBandwidth(__func__, handleId, setting != nullptr ? &setting->bandwidth : nullptr);
}

int VANTIX_LTE_NSFT_TxFreqStepPreSetting_r(int handleId, const LteNsftTxStepPreSetting* setting) {
    return KeepBandwidth(__func__, handleId, setting != nullptr ? &setting->bandwidth : nullptr);
}

int VANTIX_LTE_NSFT_TxMeasure_Config_r(int handleId, const LteNsftTxPlan* plan) {
    std::string fields;
    if (plan != nullptr) {
        fields = quorsim::Format("parts=%u sync=%.2f", plan->partCount, plan->dlSyncPowerDbm);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (plan == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "LTE NSFT Tx plan missing");
    }
    if (auto refused = quorsim::ConfigureLegacyTxPlan(Bench::Instance(), handleId, *plan)) {
        return quorsim::RefuseInvalidArgument(handleId, "LTE NSFT Tx plan refused: " + *refused);
    }
    return quorsim::kInstrumentOk;
}

int VANTIX_LTE_NSFT_TxMeasure_FetchResult_r(int handleId, const LteNsftTxPlan* plan,
                                            LteNsftTxPlanResults* results) {
    if (results != nullptr) {
        quorsim::ClearLegacyTxResults(*results);
    }
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, "")) {
        return *early;
    }
    if (plan == nullptr || results == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "LTE NSFT Tx plan fetch without a plan");
    }
    Bench& bench = Bench::Instance();
    if (auto missing = quorsim::FetchLegacyTxPlan(bench, handleId, *plan, *results)) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal, *missing);
    }
    return quorsim::kInstrumentOk;
}

int VANTIX_LTE_GetCableLossOffset_r(int handleId, unsigned short band, unsigned char portType,
                                    unsigned short frequency, double* offset) {
    if (offset != nullptr) {
        *offset = std::numeric_limits<double>::quiet_NaN();
    }
    if (auto early = quorsim::BeginCheckedCall(
            __func__, handleId,
            quorsim::Format("band=%u port=%u frequency=%u", band, portType, frequency))) {
        return *early;
    }
    // A Tx and Rx list plan in force answers for its own figures, else the Tx plan's rule.
    auto held =
        quorsim::TrxCableLossOffsetDb(Bench::Instance(), handleId, band, portType, frequency);
    if (!held) {
        held = quorsim::LegacyCableLossOffsetDb(Bench::Instance(), handleId, portType, frequency);
    }
    if (offset == nullptr || !held) {
        return quorsim::RefuseInvalidArgument(handleId, "LTE cable-loss offset of an unknown port");
    }
    *offset = *held;
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
