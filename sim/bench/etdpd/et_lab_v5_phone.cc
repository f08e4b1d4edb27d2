#include "bench/etdpd/et_lab_v5_phone.h"

#include <cstring>

#include "bench/etdpd/etdpd_state.h"
#include "bench/model/result_codes.h"
#include "platform/quor_core_mmrf_et_lab_records.h"

namespace quorsim {
namespace etdpd {

namespace {

using QUORCalibrationLibrary::EtLabLtePuschReq;

constexpr std::uint16_t kLabHeader = 4096;
constexpr std::uint16_t kDelayRequestRat = 48;

bool LteRouteOn(int handle, std::uint16_t band, std::uint16_t route) {
    bool known = false;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const int index = RouteIndexOf(phone.truth, EtRat::kLte, route);
        known = index >= 0 && phone.truth.routes[static_cast<std::size_t>(index)].band == band;
    });
    return known;
}

}  // namespace

std::optional<int> TakeEtLabV5Pusch(int handle,
                                    const QUORCalibrationLibrary::ErfTxPuschV5Req& raw) {
    // The V5 lab form shares the layout of the staged lab's, with byte 4 and the carriers'
    // byte 16 left 0.
    EtLabLtePuschReq request;
    static_assert(sizeof request == sizeof raw, "the lab form fills the whole request");
    std::memcpy(&request, &raw, sizeof request);
    const auto& pcc = request.carriers[0];
    const auto& scc = request.carriers[1];
    if (request.header != kLabHeader || request.one != 0 || pcc.phonePower != 0 ||
        (request.carrierCount != 1 && request.carrierCount != 2) || pcc.carrierIndex != 0 ||
        !LteRouteOn(handle, pcc.band, pcc.compRoute)) {
        return std::nullopt;
    }
    if (request.carrierCount == 2 &&
        (scc.band != pcc.band || scc.compRoute != pcc.compRoute || scc.carrierIndex != 1)) {
        return kQuorInvalidArgument;
    }
    NoteTransmission(handle, EtRat::kLte, pcc.band, pcc.compRoute, pcc.ulFrequency100Khz * 100u,
                     pcc.rbLength, pcc.powerX256 / 256.0);
    NoteRbStart(handle, pcc.rbStart);
    if (request.carrierCount == 2 && scc.rbLength > 0) {
        NoteSecondCarrier(handle, scc.ulFrequency100Khz * 100u, scc.rbLength,
                          scc.powerX256 / 256.0);
    }
    return kQuorOk;
}

int HoldLabV5DelayOffset(int handle,
                         const QUORCalibrationLibrary::MmrfEtPathDelaySearchRequestV3& request) {
    if (request.rat != kDelayRequestRat || request.zero != 0 ||
        (request.path != 0 && request.path != 2) ||
        !LteRouteOn(handle, request.band, request.route)) {
        return kQuorInvalidArgument;
    }
    // The offset is the delay the route's next transmission runs, wherever its carriers sit.
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const int index = RouteIndexOf(phone.truth, EtRat::kLte, request.route);
        for (auto& perSubBand : phone.held[static_cast<std::size_t>(index)].delay) {
            for (auto& perLut : perSubBand) {
                for (int& d : perLut) {
                    d = request.delayOffset;
                }
            }
        }
    });
    return kQuorOk;
}

}  // namespace etdpd
}  // namespace quorsim
