/*
 * Answers the lab's route query and takes its LTE and NR PUSCH requests as transmissions of the
 * phone's PA model. Each raw request is copied into its lab form and recognised by fixed field
 * values plus a route lookup; only then do NoteTransmission, NoteRbStart and, for a second LTE
 * carrier, NoteSecondCarrier get its values. nullopt says the request has another form, while a
 * result code says it was recognised and either taken or refused.
 */
#include "bench/etdpd/et_lab_phone.h"

#include <cstring>

#include "bench/etdpd/etdpd_state.h"
#include "bench/model/result_codes.h"
#include "quorsim/nsft_power.h"

namespace quorsim {
namespace etdpd {

namespace {

using QUORCalibrationLibrary::EtLabLtePuschReq;
using QUORCalibrationLibrary::EtLabNrPuschReq;
using QUORCalibrationLibrary::EtLabRouteCnf;

constexpr std::uint16_t kLabHeader = 4096;

// Whether the phone has a route of that RAT on the band.
bool HasRoute(int handle, EtRat rat, std::uint16_t band, std::uint16_t compRoute) {
    bool found = false;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        // The index is tested before it is used: a missing route gives a negative one, which the
        // cast would turn into a huge subscript.
        const int index = RouteIndexOf(phone.truth, rat, compRoute);
        found = index >= 0 && phone.truth.routes[static_cast<std::size_t>(index)].band == band;
    });
    return found;
}

// The offset the phone adds to every step it sends on an LTE band: its PA puts out the asked
// power plus this (quorsim/nsft_power.h).
double LteWantedPowerOffsetDb(int handle, std::uint16_t band) {
    const nsft::TxPowerTruth truth = nsft::TxPowerTruthOf(handle);
    const auto wpo = truth.wantedPowerOffsetDb.find({SimRat::kLte, static_cast<int>(band)});
    return wpo != truth.wantedPowerOffsetDb.end() ? wpo->second : 0.0;
}

}  // namespace

// Collects the routes of the RAT first and then cuts out one part, so that the count and the
// last-part flag refer to that RAT alone. With 75 records a part and 80 routes, part 0 holds
// routes 0 to 74 with flag 0, and part 1 holds the other 5 with flag 1.
bool FillEtLabRoutes(int handle, std::uint16_t rat, int part, EtLabRouteCnf* confirm) {
    const std::optional<EtRat> which = RatOfField(rat);
    if (!which || confirm == nullptr) {
        return false;
    }
    std::memset(confirm, 0, sizeof *confirm);
    std::vector<RouteTruth> routes;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        for (const RouteTruth& route : phone.truth.routes) {
            if (route.rat == *which) {
                routes.push_back(route);
            }
        }
    });
    const std::size_t first =
        static_cast<std::size_t>(part) * QUORCalibrationLibrary::kEtLabRoutesPerPart;
    std::size_t n = 0;
    for (std::size_t i = first;
         i < routes.size() && n < QUORCalibrationLibrary::kEtLabRoutesPerPart; ++i, ++n) {
        QUORCalibrationLibrary::EtLabRouteInfo& record = confirm->routes[n];
        record.band = routes[i].band;
        record.compRoute = routes[i].compRoute;
        record.bwBoundaryKhz = routes[i].bwBoundaryKhz;
        for (int cbw = 0; cbw < QUORCalibrationLibrary::kEtLabRouteCbws; ++cbw) {
            for (int s = 0; s < kSubBands; ++s) {
                record.freqTblKhz[cbw][s] = routes[i].subBandKhz[s];
            }
        }
    }
    confirm->count = static_cast<std::uint16_t>(n);
    // A part that starts past the end of the list has n = 0 and still reports itself as the last.
    confirm->isLastPart = first + n >= routes.size() ? 1 : 0;
    return true;
}

std::optional<int> TakeEtLabLtePusch(int handle,
                                     const QUORCalibrationLibrary::ErfTxPuschV5Req& raw) {
    EtLabLtePuschReq request;
    static_assert(sizeof request == sizeof raw, "the lab form fills the whole request");
    std::memcpy(&request, &raw, sizeof request);
    const auto& pcc = request.carriers[0];
    const auto& scc = request.carriers[1];
    if (request.header != kLabHeader || request.one != 1 ||
        (request.carrierCount != 1 && request.carrierCount != 2) || pcc.carrierIndex != 0 ||
        (request.carrierCount == 2 && scc.carrierIndex != 1) ||
        !HasRoute(handle, EtRat::kLte, pcc.band, pcc.compRoute)) {
        return std::nullopt;
    }
    // The request is known to be the lab's by now, so a second carrier on another band or route is
    // refused with a result code rather than passed on as another form.
    if (request.carrierCount == 2 && (scc.band != pcc.band || scc.compRoute != pcc.compRoute)) {
        return kQuorInvalidArgument;
    }
    const double wpoDb = LteWantedPowerOffsetDb(handle, pcc.band);
    // Frequencies arrive in 100 kHz steps and powers in 1/256 dB: 19500 becomes 1950000 kHz, and
    // 5120 with an offset of 0.5 dB becomes 20.5 dBm.
    NoteTransmission(handle, EtRat::kLte, pcc.band, pcc.compRoute, pcc.ulFrequency100Khz * 100u,
                     pcc.rbLength, pcc.powerX256 / 256.0 + wpoDb);
    NoteRbStart(handle, pcc.rbStart);
    if (request.carrierCount == 2) {
        NoteSecondCarrier(handle, scc.ulFrequency100Khz * 100u, scc.rbLength,
                          scc.powerX256 / 256.0 + wpoDb);
    }
    return kQuorOk;
}

// The bandwidth has to be at least 1000 and a multiple of 1000: 100000 passes, while 1500 leaves a
// remainder of 500 and 0 falls below the lower bound.
bool IsEtLabNrPusch(int handle, const QUORCalibrationLibrary::NrTxPuschV7Req& raw) {
    EtLabNrPuschReq request;
    static_assert(sizeof request == sizeof raw, "the lab form fills the whole request");
    std::memcpy(&request, &raw, sizeof request);
    // Byte 6 is 1 in the lab base's form and the slot format in the staged tuning's.
    return request.one0 == 1 && request.one44 == 1 && request.bandwidthKhz >= 1000 &&
           request.bandwidthKhz % 1000 == 0 &&
           HasRoute(handle, EtRat::kNr, request.band, request.compRoute);
}

std::optional<int> TakeEtLabNrPusch(int handle, const QUORCalibrationLibrary::NrTxPuschV7Req& raw) {
    if (!IsEtLabNrPusch(handle, raw)) {
        return std::nullopt;
    }
    EtLabNrPuschReq request;
    std::memcpy(&request, &raw, sizeof request);
    // The power goes in as asked; the wanted-power offset is added to LTE requests alone.
    NoteTransmission(handle, EtRat::kNr, request.band, request.compRoute, request.ulFrequencyKhz,
                     request.rbLength, request.powerX256 / 256.0);
    NoteRbStart(handle, request.rbStart);
    return kQuorOk;
}

}  // namespace etdpd
}  // namespace quorsim
