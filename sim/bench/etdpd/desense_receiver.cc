#include "bench/etdpd/desense_receiver.h"

#include <cmath>

#include "bench/etdpd/etdpd_state.h"
#include "bench/model/result_codes.h"
#include "bench/nsft/nsft_model.h"

namespace quorsim {
namespace etdpd {
namespace {

std::int16_t In128ths(const std::optional<double>& levelDbm) {
    if (!levelDbm) {
        return 0;
    }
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
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const int index = RouteIndexOf(phone.truth, EtRat::kLte, request.compRoute);
        known = index >= 0 && phone.truth.routes[static_cast<std::size_t>(index)].band ==
                                  request.band;
        if (!known) {
            return;
        }
        DesenseSession session;
        session.band = request.band;
        session.dlFrequency = request.dlFrequency;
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
    const auto main = NsftAntennaDbm(bench, handle, session->band, session->dlFrequency, 0);
    const auto diversity = NsftAntennaDbm(bench, handle, session->band, session->dlFrequency, 1);
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        DesenseSession& held = *phone.mixRx;
        if (!phone.knobs.desenseCrcZero) {
            // No downlink any more: every block of the period fails.
            const std::uint32_t failed =
                main ? FailedFrames(phone.desense, *main, held.ulDbm, kDesenseBlocksPerReport)
                     : kDesenseBlocksPerReport;
            held.failed += failed;
            held.good += kDesenseBlocksPerReport - failed;
        }
        report->measRptCnt = held.measCount;
        report->rssiPath0 = In128ths(main);
        report->rssiPath1 = phone.knobs.desenseNoPath1 ? 0 : In128ths(diversity);
        report->crcOkCount = held.good;
        report->crcNgCount = held.failed;
    });
    return true;
}

}  // namespace etdpd
}  // namespace quorsim
