/*
 * Translates the TAS test's layouts of shared commands into the forms the phone's model already
 * runs. A PUSCH request becomes a traditional Tx step, and a mixed-Rx request becomes a session in
 * the phone's state that TasLteMixRxReport later reads back. The NR PUSCH is rewritten in place.
 * The Is functions tell the TAS layout from others sharing the command and belong before the
 * matching start. A flag in the TAS state marks the mixed-Rx session as this test's, and the
 * report needs both flag and session.
 */
#include "bench/nsft/tas_link.h"

#include <cmath>
#include <cstring>

#include "bench/model/bench.h"
#include "bench/nsft/lte_trad_v7_link.h"
#include "bench/nsft/lte_v5_carkit_link.h"
#include "bench/nsft/nsft_kpi.h"
#include "bench/nsft/nsft_model.h"
#include "bench/nsft/nsft_state.h"
#include "bench/nsft/power_limits_tx.h"
#include "bench/nsft/tas_state.h"
#include "platform/tas_request_records.h"
#include "quorsim/mmrf_fhc_v7.h"

namespace quorsim {

using QUORCalibrationLibrary::ErfTxPuschV5Req;
using QUORCalibrationLibrary::LteMixRxCaV5Report;
using QUORCalibrationLibrary::LteMixRxCaV5Request;
using QUORCalibrationLibrary::LteMixRxReport;
using QUORCalibrationLibrary::LteMixRxRequest;
using QUORCalibrationLibrary::LteTasMixRx;
using QUORCalibrationLibrary::LteTasPusch;
using QUORCalibrationLibrary::LteTraditionalTxNsftRequest;

namespace {

// Copies the bytes instead of casting the reference, which avoids reading one type through
// another. The size check makes a layout that grows on one side fail to build.
template <class Form, class Declared>
Form FormOf(const Declared& declared) {
    static_assert(sizeof(Form) == sizeof(Declared), "one command, one size");
    Form form{};
    std::memcpy(&form, &declared, sizeof form);
    return form;
}

constexpr std::uint8_t kBandwidthRbs[] = {6, 15, 25, 50, 75, 100};

}  // namespace

bool IsTasLtePusch(const ErfTxPuschV5Req& request) {
    return FormOf<LteTasPusch>(request).one == 1;
}

constexpr int kMmrfLteRat = 0;  // the multi-mode truth's RAT selector of LTE

// The status byte is written only when the sync fails, so the caller must set it beforehand. The
// checks come first because the bandwidth index then selects from a table of six.
int StartTasLtePusch(Bench& bench, int handle, const ErfTxPuschV5Req& request,
                     unsigned char* status) {
    const LteTasPusch tas = FormOf<LteTasPusch>(request);
    if (tas.enable != 1 || tas.bandwidth > 5 || tas.ulFrequency == 0) {
        return kQuorInvalidArgument;
    }
    // Without the sync flag the uplink starts whether or not a downlink can be heard.
    if (tas.sync != 0) {
        const std::uint32_t sync =
            NsftSyncStatus(bench, handle, tas.band, tas.dlFrequency, kBandwidthRbs[tas.bandwidth]);
        if (sync != 0) {
            *status = static_cast<unsigned char>(sync);
            return kQuorNoDownlink;
        }
    }
    LteTraditionalTxNsftRequest step{};
    step.band = tas.band;
    step.duplexMode = tas.duplexMode;
    step.tddConfig = tas.tddConfig;
    step.tddSpecialSubframeConfig = tas.specialSubframe;
    step.ulFrequency = tas.ulFrequency;
    step.cellId = tas.phyCellId;
    step.afcDac = static_cast<std::int16_t>(tas.afcDac);
    step.ulBandwidth = tas.bandwidth;
    step.rbOffset = tas.rbOffset;
    step.rbLength = tas.rbLength;
    step.mcs = tas.mcsMode;
    step.txPower = tas.powerX256;
    step.dlFrequency = tas.dlFrequency;
    // A phone holding the multi-mode Tx blocks of the route the request names sends by them;
    // any other sends on its band's route.
    std::uint16_t route = 0;
    // A route of 0 in the request means none was named, and the step then goes by its band.
    if (const auto mhz = LteBandwidthMHz(step.ulBandwidth); mhz && tas.route != 0) {
        // Rounded because a bandwidth such as 1.4 MHz has no exact binary form.
        const auto bandwidthKhz = static_cast<std::uint32_t>(std::lround(1000.0 * *mhz));
        // From 1/256 dB to 1/32 dB: 23 dBm arrives as 5888 and is looked up as 736.
        const auto power = static_cast<std::int16_t>(std::lround(tas.powerX256 / 8.0));
        // The uplink frequency is scaled from 100 kHz units to kHz, so 19500 becomes 1950000.
        if (mmrf_fhc_v7::HeldTxOutputDbm(handle, kMmrfLteRat, tas.route, bandwidthKhz,
                                         100u * step.ulFrequency, power)) {
            route = tas.route;
        }
    }
    return StartNsftTxStep(bench, handle, step, route) ? kQuorOk : kQuorInvalidArgument;
}

bool IsTasLteMixRx(const LteMixRxCaV5Request& request) {
    const std::uint8_t mode = FormOf<LteTasMixRx>(request).mode;
    return mode == 0 || mode == 2;
}

// The order matters: the flag and the route's car kits are set before the sync is tried, and the
// session is stored only once it succeeds. A new start replaces the session held before.
int StartTasLteMixRx(Bench& bench, int handle, const LteMixRxCaV5Request& request) {
    const LteTasMixRx tas = FormOf<LteTasMixRx>(request);
    if (tas.enable != 1 || tas.bandwidth > 5 || tas.measCount == 0) {
        return kQuorInvalidArgument;
    }
    LteMixRxRequest session{};
    session.mode = tas.mode;
    session.measurementCount = tas.measCount;
    session.measurementBandwidth = tas.bandwidth;
    session.dlFrequency = tas.dlFrequency;
    session.band = tas.band;
    session.duplexMode = tas.duplexMode;
    session.tddConfig = tas.tddConfig;
    session.tddSpecialSubframeConfig = tas.tddSfConfig;
    session.bandwidth = tas.bandwidth;
    session.rxPath0Enable = 1;
    session.rxPath1Enable = 1;
    // The session is the TAS test's from here: its sync already hears what a diversity-only
    // step feeds the phone.
    TasPhones().Update(handle, [](TasPhone& phone) { phone.lteMixRx = true; });
    FollowLteRouteCarkits(bench, handle, tas.rxRoute);
    if (NsftSyncStatus(bench, handle, tas.band, tas.dlFrequency, session.bandwidth) != 0) {
        // Only the flag is taken back. A session from before may still be stored, but without the
        // flag TasLteMixRxReport does not answer from it.
        EndTasLteMixRx(handle);
        return kQuorNoDownlink;
    }
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) {
        phone.mixRx = NsftMixRxSession{session, 0, 0, tas.rxRoute};
    });
    return kQuorOk;
}

// Leaves the stored session in place and only ends its claim as the TAS test's.
void EndTasLteMixRx(int handle) {
    TasPhones().Update(handle, [](TasPhone& phone) { phone.lteMixRx = false; });
}

bool TasLteMixRxReport(Bench& bench, int handle, LteMixRxCaV5Report* report) {
    // Returns before the report is touched, so the caller's buffer keeps its content on false.
    if (!TasPhones().Get(handle).lteMixRx || !NsftState::Instance().Phones().Get(handle).mixRx) {
        return false;
    }
    const LteMixRxReport whole = lte_v5::RouteMixRxReport(bench, handle);
    std::memset(report, 0, sizeof *report);
    report->measRptCnt = static_cast<std::uint8_t>(whole.count);
    // Ten samples of each level per path; RSSI over the channel, as the phone measures it.
    static_assert(sizeof report->rssi == sizeof whole.rssi, "ten samples per path");
    std::memcpy(report->rssi, whole.rssi, sizeof report->rssi);
    std::memcpy(report->rsrp, whole.rsrp, sizeof report->rsrp);
    std::memcpy(report->rsrq, whole.rsrq, sizeof report->rsrq);
    report->crcOkCount = whole.goodCount;
    report->crcNgCount = whole.errorCount;
    return true;
}

// The kHz form is known by size: its least value, 5000, is far above 273, the largest RB count.
// For the same reason a request already adapted is refused a second time and left unchanged.
bool AdaptTasNrPusch(QUORCalibrationLibrary::NrPuschNsftRequest* request) {
    constexpr std::uint32_t kLeastChannelKhz = 5000;
    constexpr int kMostRbs = 273;
    // The traditional form names its sync route's low byte (1 or 2) at 44; the TAS form, none.
    if (request == nullptr || request->bandwidthRbs < kLeastChannelKhz ||
        request->form != QUORCalibrationLibrary::kNrPuschTraditional || request->syncRxRoute != 0) {
        return false;
    }
    const int channelMHz = static_cast<int>(request->bandwidthRbs / 1000);
    const int spacing = static_cast<int>(request->spacing);
    int rbs = 0;
    // Searches the RB table backwards for the count whose channel matches: 100000 kHz at spacing 1
    // is 100 MHz and ends at 273 RBs.
    for (int n = 1; n <= kMostRbs && rbs == 0; ++n) {
        if (NrBandwidthMHzOfRbs(spacing, n) == channelMHz) {
            rbs = n;
        }
    }
    request->bandwidthRbs = static_cast<std::uint32_t>(rbs);
    // Only the low 16 bits carry the power, and the cast restores their sign: 0x1700 is 5888, or
    // 23 dBm, and 0xFF00 is -256, or -1 dBm.
    request->powerX256 = static_cast<std::int16_t>(request->powerX256 & 0xFFFF);
    return true;
}

}  // namespace quorsim
