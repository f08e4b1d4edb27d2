/*
 * Applies the V5 lab commands to the LTE routes of the phone's PA model. A PUSCH is checked, noted
 * as the transmission and run against the held PA bias; a delay request and a GC search record
 * change what the route holds, which later transmissions then use. The GC search also needs the
 * route test information of lte_et, since its record numbers sub-bands differently from the model.
 */
#include "bench/etdpd/et_lab_v5_phone.h"

#include <cstdlib>
#include <cstring>

#include "bench/etdpd/et_bias_v5_phone.h"
#include "bench/etdpd/etdpd_state.h"
#include "bench/model/result_codes.h"
#include "platform/quor_core_mmrf_et_lab_records.h"
#include "quorsim/lte_et.h"

namespace quorsim {
namespace etdpd {

namespace {

using QUORCalibrationLibrary::EtLabLtePuschReq;

constexpr std::uint16_t kLabHeader = 4096;
// The one RAT value HoldLabV5DelayOffset takes; a request with another is refused.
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

// Requires 0 where TakeEtLabLtePusch requires 1 in the same field, so no request can match both
// forms although they share a layout. Form mismatches give nullopt; once carrier 0 has matched, a
// bad carrier 1 gives the invalid-argument answer.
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
    // The carrier mode follows the carrier count alone: a two-carrier request passes 2 even when
    // its carrier 1 has no RBs and is not noted below.
    RunHeldPaBias(handle, pcc.compRoute, request.carrierCount == 2 ? 2 : 0);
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
        // No test for a negative index is needed here, because LteRouteOn has just found this
        // route on the request's band.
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

// Works in three steps: find the band's position in the test information, gather one proposed
// frequency per record sub-band, then give each model sub-band the GC of the nearest proposal. A
// band that is not listed ends the call with the held codes unchanged.
void HoldLabV5GcSearch(int handle, const QUORCalibrationLibrary::LteEtV5RouteParameters& entry) {
    using QUORCalibrationLibrary::kLteEtSubbands;
    using QUORCalibrationLibrary::kLteEtV5RouteTestBands;
    using QUORCalibrationLibrary::kLteEtV5RouteTestBandwidths;
    const QUORCalibrationLibrary::LteEtV5RouteTestInfo info = lte_et::RouteTestInfo(handle);
    int position = -1;
    for (int b = 0; b < kLteEtV5RouteTestBands && position < 0; ++b) {
        position = info.band[b] == entry.band ? b : -1;
    }
    if (position < 0) {
        return;
    }
    // The frequency the phone proposes for each of the record's sub-bands (0: none).
    std::uint32_t proposedKhz[kLteEtSubbands] = {};
    for (int s = 0; s < kLteEtSubbands; ++s) {
        for (int w = 0; w < kLteEtV5RouteTestBandwidths && proposedKhz[s] == 0; ++w) {
            // The first non-zero frequency among the test bandwidths stands for the sub-band,
            // converted from 100 kHz steps to kHz.
            proposedKhz[s] = info.frequency[position][s][w] * 100u;
        }
    }
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const int index = RouteIndexOf(phone.truth, EtRat::kLte, entry.route);
        if (index < 0 || phone.truth.routes[static_cast<std::size_t>(index)].band != entry.band) {
            return;
        }
        const RouteTruth& truth = phone.truth.routes[static_cast<std::size_t>(index)];
        HeldRoute& held = phone.held[static_cast<std::size_t>(index)];
        for (int k = 0; k < kSubBands; ++k) {
            int nearest = -1;
            for (int s = 0; s < kLteEtSubbands; ++s) {
                // Both values are made signed before the subtraction, since an unsigned difference
                // would wrap when the proposal lies below the centre. With proposals at 1930000
                // and 1960000 kHz and a centre at 1940000, the distances are 10000 and 20000, so
                // the first is taken. On a tie the lower sub-band number stays.
                const long distance = std::labs(static_cast<long>(proposedKhz[s]) -
                                                static_cast<long>(truth.subBandKhz[k]));
                if (proposedKhz[s] != 0 &&
                    (nearest < 0 || distance < std::labs(static_cast<long>(proposedKhz[nearest]) -
                                                         static_cast<long>(truth.subBandKhz[k])))) {
                    nearest = s;
                }
            }
            // Reached when no sub-band has a proposal; the route then keeps the codes it held.
            if (nearest < 0) {
                continue;
            }
            held.gc[k][0] = entry.gainCompDb[nearest][0];
            held.gc[k][1] = entry.gainCompDb[nearest][2];
        }
    });
}

}  // namespace etdpd
}  // namespace quorsim
