/*
 * Applies three lab commands to the LTE routes of the phone's PA model: a V2 PUSCH becomes the
 * noted transmission, while a path delay and a set of GC values are written into the held state of
 * a route. All three find their route through LteRouteOn, which wants number and band to agree. An
 * unknown route makes the PUSCH a request of another form and leaves the two held settings
 * unchanged.
 */
#include "bench/etdpd/et_lab_v2_phone.h"

#include "bench/etdpd/etdpd_state.h"
#include "bench/model/result_codes.h"

namespace quorsim {
namespace etdpd {

namespace {

using QUORCalibrationLibrary::ErfTxPusch2UlRequest;
using QUORCalibrationLibrary::ErfTxPuschCarrierEntry;

constexpr std::uint16_t kLabHeader = 4096;

// The phone's LTE route of that number on the band: its index, -1 for none.
int LteRouteOn(EtDpdPhone& phone, std::uint16_t band, std::uint16_t route) {
    const int index = RouteIndexOf(phone.truth, EtRat::kLte, route);
    return index >= 0 && phone.truth.routes[static_cast<std::size_t>(index)].band == band ? index
                                                                                          : -1;
}

}  // namespace

std::optional<int> TakeEtLabV2Pusch(int handle, const ErfTxPusch2UlRequest& request) {
    const ErfTxPuschCarrierEntry& pcc = request.carriers[0];
    const ErfTxPuschCarrierEntry& scc = request.carriers[1];
    bool known = false;
    UpdatePhone(handle,
                [&](EtDpdPhone& phone) { known = LteRouteOn(phone, pcc.band, pcc.txRoute) >= 0; });
    if (request.afcdac != kLabHeader || pcc.bypassMpr != 1 || pcc.cellId != 0 ||
        (request.ulCCNum != 1 && request.ulCCNum != 2) || !known) {
        return std::nullopt;
    }
    // A carrier 1 without RBs is not noted as a transmission, yet its band, route, number and flag
    // are still checked below, so a two-carrier request with a mismatched carrier is refused even
    // when that carrier is off.
    const bool second = request.ulCCNum == 2 && scc.vrbLength > 0;
    if (request.ulCCNum == 2 && (scc.band != pcc.band || scc.txRoute != pcc.txRoute ||
                                 scc.cellId != 1 || scc.bypassMpr != 1)) {
        return kQuorInvalidArgument;
    }
    NoteTransmission(handle, EtRat::kLte, pcc.band, pcc.txRoute, pcc.ulFrequency * 100u,
                     pcc.vrbLength, pcc.txPowerValue / 256.0);
    NoteRbStart(handle, pcc.vrbStart);
    if (second) {
        NoteSecondCarrier(handle, scc.ulFrequency * 100u, scc.vrbLength, scc.txPowerValue / 256.0);
    }
    return kQuorOk;
}

void HoldLabV2Delay(int handle, std::uint16_t band, std::uint16_t route,
                    std::uint16_t frequency100Khz, int delay) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const int index = LteRouteOn(phone, band, route);
        if (index < 0) {
            return;
        }
        const std::size_t r = static_cast<std::size_t>(index);
        // The frequency is converted from 100 kHz steps to kHz, the unit of the route's sub-band
        // centres; the loops then fill that one sub-band only.
        const int s = SubBandOf(phone.truth.routes[r], frequency100Khz * 100u);
        for (auto& perCase : phone.held[r].delay[s]) {
            for (int& d : perCase) {
                d = delay;
            }
        }
    });
}

void HoldLabV2Gc(int handle, const QUORCalibrationLibrary::LteEtV2RouteEntry& entry) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const int index = LteRouteOn(phone, entry.band, entry.route);
        if (index < 0) {
            return;
        }
        for (int s = 0; s < kSubBands; ++s) {
            for (int l = 0; l < kLuts; ++l) {
                // The code is stored without scaling, the same for each LUT of the sub-band.
                phone.held[static_cast<std::size_t>(index)].gc[s][l] =
                    static_cast<std::int16_t>(entry.gainComp0[s]);
            }
        }
    });
}

}  // namespace etdpd
}  // namespace quorsim
