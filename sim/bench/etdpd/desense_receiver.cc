/*
 * Runs the phone's receive test while its own uplink transmits, with one session for LTE and one
 * for NR. A start checks the route against the phone's truth, stores the session in the phone's
 * state and notes the uplink as a transmission. A report then reads the antenna levels, adds one
 * period of blocks to the stored counts and hands out the totals, so calling it twice counts two
 * periods. Without a stored session a report returns false and writes nothing.
 */
#include "bench/etdpd/desense_receiver.h"

#include <cmath>

#include "bench/etdpd/etdpd_state.h"
#include "bench/model/result_codes.h"
#include "bench/nsft/nr_nsft_model.h"
#include "bench/nsft/nsft_model.h"

namespace quorsim {
namespace etdpd {
namespace {

// One report period's CRC blocks at the downlink level at the main antenna; with no downlink
// there any more every block fails.
void CountPeriod(const EtDpdPhone& phone, const DesenseTruth& truth,
                 const std::optional<double>& mainDbm, DesenseSession& session) {
    // With this knob both counts stay where they were, though the report itself still goes out.
    if (phone.knobs.desenseCrcZero) {
        return;
    }
    const std::uint32_t failed =
        mainDbm ? FailedFrames(truth, *mainDbm, session.ulDbm, kDesenseBlocksPerReport)
                : kDesenseBlocksPerReport;
    session.failed += failed;
    session.good += kDesenseBlocksPerReport - failed;
}

std::int16_t In128ths(const std::optional<double>& levelDbm) {
    if (!levelDbm) {
        return 0;
    }
    // Truncates toward zero, so -85.3 dBm gives -10918, and clamps before the cast because
    // converting an out-of-range double to int16_t is undefined. A missing level gives 0, which
    // reads the same as 0 dBm.
    const double scaled = std::trunc(*levelDbm * 128.0);
    return static_cast<std::int16_t>(std::fmax(-32768.0, std::fmin(32767.0, scaled)));
}

}  // namespace

int StartDesenseRx(Bench& bench, int handle,
                   const QUORCalibrationLibrary::LteMixRxCaV5Request& request) {
    if (!NsftAntennaDbm(bench, handle, request.band, request.dlFrequency, 0)) {
        return kQuorNoDownlink;
    }
    bool known = false;
    // An unknown route returns before mixRx is assigned, so an earlier LTE session keeps running
    // with its counts; a known one replaces it whole.
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const int index = RouteIndexOf(phone.truth, EtRat::kLte, request.compRoute);
        known =
            index >= 0 && phone.truth.routes[static_cast<std::size_t>(index)].band == request.band;
        if (!known) {
            return;
        }
        DesenseSession session;
        session.band = request.band;
        // dlFrequency counts in 100 kHz, so 18430 becomes 1843000 kHz; DesenseReport divides by
        // 100 again for the antenna lookup.
        session.dlKhz = static_cast<std::uint32_t>(request.dlFrequency) * 100u;
        session.ulDbm = request.ulPowerX256 / 256.0;
        session.measCount = request.measCount;
        phone.mixRx = session;
    });
    if (!known) {
        return kQuorInvalidArgument;
    }
    // The uplink that de-senses the receiver is a transmission like any other: the supply and
    // the ET readings see it too.
    NoteTransmission(handle, EtRat::kLte, request.band, request.compRoute,
                     static_cast<std::uint32_t>(request.ulFrequency) * 100u, request.rbLength,
                     request.ulPowerX256 / 256.0);
    return kQuorOk;
}

bool DesenseReport(Bench& bench, int handle, QUORCalibrationLibrary::LteMixRxCaV5Report* report) {
    std::optional<DesenseSession> session;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { session = phone.mixRx; });
    if (!session) {
        return false;
    }
    const auto dl100Khz = static_cast<std::uint16_t>(session->dlKhz / 100u);
    const auto main = NsftAntennaDbm(bench, handle, session->band, dl100Khz, 0);
    const auto diversity = NsftAntennaDbm(bench, handle, session->band, dl100Khz, 1);
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        // Bound by reference so that CountPeriod adds to the stored session; counting on the copy
        // taken above would lose the totals between reports.
        DesenseSession& held = *phone.mixRx;
        CountPeriod(phone, phone.desense, main, held);
        report->measRptCnt = held.measCount;
        report->rssi[0][0] = In128ths(main);
        report->rssi[1][0] = phone.knobs.desenseNoPath1 ? 0 : In128ths(diversity);
        report->crcOkCount = held.good;
        report->crcNgCount = held.failed;
    });
    return true;
}

int StartNrDesenseRx(int handle, const QUORCalibrationLibrary::NrMixRxV7Request& request) {
    if (request.desenseOn == 0) {
        UpdatePhone(handle, [&](EtDpdPhone& phone) { phone.nrMixRx.reset(); });
        return kQuorOk;
    }
    // The uplink of the downlink's pair: the duplex offset of the band, none on a TDD band.
    const auto paired = NrDownlinkKhz(request.band, request.dlFrequencyKhz);
    // The uplink is the paired value mirrored about the downlink: 2140000 with a paired 2330000
    // gives 1950000 kHz. A paired value above twice the downlink would wrap the unsigned
    // subtraction, so it is refused, before any running session is touched.
    if (!paired || *paired > 2 * static_cast<std::uint64_t>(request.dlFrequencyKhz)) {
        return kQuorInvalidArgument;
    }
    const std::uint32_t ulKhz = 2 * request.dlFrequencyKhz - *paired;
    bool known = false;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const int index = RouteIndexOf(phone.truth, EtRat::kNr, request.desenseTxRoute);
        known =
            index >= 0 && phone.truth.routes[static_cast<std::size_t>(index)].band == request.band;
        // Cleared before the route is judged, so a request with an unknown route also ends the
        // running NR session, unlike the LTE start.
        phone.nrMixRx.reset();
        if (!known) {
            return;
        }
        DesenseSession session;
        session.band = request.band;
        session.dlKhz = request.dlFrequencyKhz;
        session.ulDbm = request.desenseTxPowerX256 / 256.0;
        session.measCount = request.reportCount;
        phone.nrMixRx = session;
    });
    if (!known) {
        return kQuorInvalidArgument;
    }
    NoteTransmission(handle, EtRat::kNr, request.band, request.desenseTxRoute, ulKhz,
                     request.desenseRbLength, request.desenseTxPowerX256 / 256.0);
    return kQuorOk;
}

bool NrDesenseCounts(Bench& bench, int handle, std::uint32_t* good, std::uint32_t* failed) {
    std::optional<DesenseSession> session;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { session = phone.nrMixRx; });
    if (!session) {
        return false;
    }
    const auto main = NrNsftAntennaDbm(bench, handle, session->band, session->dlKhz, 0);
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        DesenseSession& held = *phone.nrMixRx;
        CountPeriod(phone, phone.nrDesense, main, held);
        *good = held.good;
        *failed = held.failed;
    });
    return true;
}

}  // namespace etdpd
}  // namespace quorsim
