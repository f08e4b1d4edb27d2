// QuorCore stand-in: the EPSK 8-level PA and gain-RF commands. The run-time command loads one
// band's PA gains into the phone's PA control-level table; the RF special-coefficient record
// carries the whole table at its front and the gain-RF record its gain-RF table. A gain-RF
// burst transmits at the index's baseband power plus the commanded PA gain, through the
// index's true step gain.

#include <algorithm>
#include <string>

#include "bench/gsm/gsm_bands.h"
#include "bench/gsm/gsm_epsk_pa_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/record_front.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

extern "C" {

QUOR_RESULT QUOR_Rf_EPSK_SetTxPaOctLevData_Ex_r(int handleId, unsigned int timeoutMs,
                                                const RfEpskSetTxPaOctLevDataReq* request) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u gains=", request->band);
        for (std::size_t k = 0; k < kEpskPaOctLevelCount; ++k) {
            fields += quorsim::Format(k == 0 ? "%u" : ",%u", request->paGain[k]);
        }
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || request->band < 1 || request->band > 4) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::GsmEpskPaState::Instance().SetGains(handleId, request->band, request->paGain);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_NVRAM_Compose_EPSKtxPaOctLevData_r(int handleId, const EpskPaOctLevelTable* table,
                                                    unsigned char* buffer, unsigned int length) {
    return quorsim::ComposeToFront(__func__, handleId, table, buffer, length);
}

QUOR_RESULT QUOR_NVRAM_DeCompose_EPSKtxPaOctLevData_r(int handleId, EpskPaOctLevelTable* table,
                                                      const unsigned char* buffer,
                                                      unsigned int length) {
    return quorsim::DecomposeFromFront(__func__, handleId, table, buffer, length);
}

QUOR_RESULT QUOR_Rf_QueryNumOfGainRf_r(int handleId, unsigned int timeoutMs, unsigned char* count) {
    quorsim::ClearOutputs(count);
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (count == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const std::size_t indices = bench.Phone(handleId)->Profile().gainRfBbPower.size();
    *count = static_cast<unsigned char>(std::min<std::size_t>(indices, 255));
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_Rf_QueryBBPowerList_r(int handleId, unsigned int timeoutMs, short* powers,
                                       unsigned char count) {
    quorsim::ClearOutputs(powers);
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u count=%u", timeoutMs, count),
            PhoneNeed::kReady)) {
        return *early;
    }
    const std::vector<std::int16_t> list = bench.Phone(handleId)->Profile().gainRfBbPower;
    if ((powers == nullptr && count > 0) || count > list.size()) {
        return quorsim::kQuorInvalidArgument;
    }
    std::copy_n(list.begin(), count, powers);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_Rf_EPSK_GainRfTx_r(int handleId, unsigned int timeoutMs,
                                    const RfEpskGainRfTxReq* request) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields +=
            quorsim::Format(" arfcn=%u index=%u paGain=%u vbias=%u afcDac=%u", request->arfcn,
                            request->gainRfIndex, request->paGain, request->vbias, request->afcDac);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::SimulatedPhone& phone = *bench.Phone(handleId);
    const std::optional<int> band = quorsim::GsmBandOfArfcn(request->arfcn, phone.Select1900());
    const std::optional<double> uplink =
        band ? quorsim::GsmUplinkMHz(*band, request->arfcn) : std::nullopt;
    quorsim::TxCommand command;
    if (!uplink ||
        !quorsim::SetGainRfTarget(phone, request->gainRfIndex, request->paGain, &command)) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::PhoneRfState state;
    state.rat = quorsim::SimRat::kGsm;
    state.band = *band;
    state.channel = request->arfcn;
    state.frequencyMHz = *uplink;
    state.transmitting = true;
    state.afcDac = request->afcDac & 0x7FFF;
    state.slots.push_back(command);
    phone.SetRf(state);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_NVRAM_Compose_gainRf_r(int handleId, const EdgeGainRfTable* table,
                                        unsigned char* buffer, unsigned int length) {
    return quorsim::ComposeToFront(__func__, handleId, table, buffer, length);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
