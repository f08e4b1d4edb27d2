// QuorCore stand-in: the ET lab-tuning settings of the PA and its supply (quorsim/etdpd.h). A
// setting changes what the route holds, so the next reading of that route moves with it.

#include <cstring>

#include "bench/etdpd/etdpd_state.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
namespace etdpd = quorsim::etdpd;

extern "C" {

QUOR_RESULT QUOR_MMRf_SetEtDelayOffset_V7_r(int handleId, unsigned int timeoutMs,
                                            const MmrfEtDelayOffsetReq* request,
                                            MmrfEtDelayOffsetCnf* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u route=%u lut=%u rbCase=%u delay=%d subband=%u",
                                  request->band, request->compRoute, request->etLut,
                                  request->rbCaseIdx, request->delayOffset,
                                  request->subbandFreqKhz);
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    bool taken = false;
    int passByte = 0;
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) {
        passByte = phone.knobs.delayPassByte;
        const int index = etdpd::RouteIndexOf(phone.truth, request->compRoute);
        if (index < 0 || passByte != 1) {
            return;
        }
        const auto& truth = phone.truth.routes[static_cast<std::size_t>(index)];
        const int subBand = etdpd::SubBandOfExact(truth, request->subbandFreqKhz);
        if (truth.band != request->band || subBand < 0 || request->etLut >= etdpd::kLuts ||
            request->rbCaseIdx >= etdpd::kRbCases) {
            return;
        }
        phone.held[static_cast<std::size_t>(index)]
            .delay[subBand][request->etLut][request->rbCaseIdx] = request->delayOffset;
        taken = true;
    });
    // A delay the phone cannot place is refused by the pass byte, as the phone does.
    confirm->isStartEtPathDelaySearchPass = static_cast<std::uint8_t>(taken ? passByte : 0);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_SetPaBias_V7_r(int handleId, unsigned int timeoutMs,
                                     const MmrfPaBiasSetReq* request, const MmrfPaBiasPeer* peer,
                                     MmrfPaBiasCnf* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u entries=%u", request->ratIdx, request->totalBwNum);
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || peer == nullptr || confirm == nullptr ||
        request->totalBwNum > kMmrfPaBiasPeerEntries) {
        return quorsim::kQuorInvalidArgument;
    }
    bool taken = true;
    int passByte = 0;
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) {
        passByte = phone.knobs.paBiasPassByte;
        if (passByte != 1) {
            return;
        }
        // Every entry must name a route the phone has before any is applied.
        for (unsigned int k = 0; k < request->totalBwNum; ++k) {
            taken = taken && etdpd::RouteIndexOf(phone.truth, peer->biasInfo[k].compRoute) >= 0;
        }
        for (unsigned int k = 0; taken && k < request->totalBwNum; ++k) {
            const MmrfPaBiasInfo& entry = peer->biasInfo[k];
            const int index = etdpd::RouteIndexOf(phone.truth, entry.compRoute);
            phone.held[static_cast<std::size_t>(index)].biasCodeWord = entry.biasCw[0];
        }
    });
    confirm->isSetPaBiasPass = static_cast<std::uint8_t>(taken ? passByte : 0);
    std::strncpy(confirm->text, confirm->isSetPaBiasPass == 1 ? "OK" : "FAIL",
                 sizeof confirm->text);
    confirm->ratIdx = request->ratIdx;
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
