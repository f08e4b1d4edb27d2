/*
 * Turns the horn's level at the phone's module into a mixed Rx report: RSSI and RSRP samples per
 * polarisation, and block errors from the combined margin. StartFr2MixRx checks a request and
 * stores it with zero counters in the phone's entry. Fr2MixRxReport works the horn out again from
 * that stored request and the chamber as it stands at the call, so a chamber changed after the
 * start shows in the next report. The counters belong to the stored session: they grow report by
 * report and go when it ends. HearFr2 is handed its request and horn, and touches no session
 * itself.
 */
#include "bench/nsft/fr2_rx_mix.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "bench/model/bench.h"
#include "bench/model/result_codes.h"
#include "bench/model/sample_average.h"
#include "bench/nsft/fr2_chamber.h"
#include "bench/nsft/nsft_kpi.h"
#include "bench/nsft/nsft_state.h"
#include "quorsim/nsft.h"

namespace quorsim {

using QUORCalibrationLibrary::NrMixRxV7Report;
using QUORCalibrationLibrary::QUOR_NR_FR2_MIX_RX_REQ;

namespace {

// The RB count the sensitivity truth is scaled from, and the fallback when a request's channel has
// no RB count.
constexpr int kReferenceRbs = 66;
constexpr double kNothingHeardDbm = -128.0;
constexpr double kNoSignalMarginDb = -200.0;
// Matches the ten samples per polarisation that Fr2Hearing has room for.
constexpr std::uint32_t kMaxSamples = 10;

// Fixed point with 7 fractional bits: -100.5 dBm becomes -12864. The clamp keeps the cast in
// range, from -256 to just under 256.
std::int16_t Q7(double value) {
    return static_cast<std::int16_t>(std::clamp(std::lround(128.0 * value), -32768L, 32767L));
}

// The level the elements of a polarisation hear, nothing when they do not listen or the horn
// is not on their head.
std::optional<double> HeardDbm(int handle, const QUOR_NR_FR2_MIX_RX_REQ& request,
                               const std::optional<Fr2Horn>& horn, int polarisation) {
    const bool vertical = polarisation == 0;
    const std::uint16_t mask = vertical ? request.awvMaskV : request.awvMaskH;
    if (!horn || horn->head != request.headIdx || mask == 0) {
        return std::nullopt;
    }
    const Fr2PolarTruth truth = fr2::PolarTruth(handle, horn->head, polarisation);
    const std::uint8_t* awv = vertical ? request.awvV : request.awvH;
    // All or nothing: a single differing element costs the whole awvMissDb. The request's array
    // must be at least as long as bestAwv.
    const bool best = std::equal(truth.bestAwv.begin(), truth.bestAwv.end(), awv);
    return horn->dbm - (polarisation == horn->polarisation ? 0.0 : truth.crossPolarDb) -
           (best ? 0.0 : truth.awvMissDb);
}

}  // namespace

std::optional<std::uint32_t> Fr2ListeningKhz(int handle, int band, std::uint32_t rfKhz,
                                             std::uint32_t offsetKhz) {
    const auto khz = Fr2Phones().Get(handle).aifOnly ? Fr2IfKhz(handle, band, fr2::kDownlink, rfKhz)
                                                     : std::optional<std::uint32_t>(rfKhz);
    if (!khz) {
        return std::nullopt;
    }
    // The offset is added after the IF conversion, so a tone lies the same distance from its
    // carrier at RF and at IF.
    return *khz + offsetKhz;
}

Fr2Hearing HearFr2(Bench& bench, int handle, const QUOR_NR_FR2_MIX_RX_REQ& request,
                   const std::optional<Fr2Horn>& horn) {
    Fr2Hearing hearing;
    const int rbs = fr2::RbCount(request.scs, request.bandwidth).value_or(kReferenceRbs);
    // A request for 0 samples still gives 1, and one for 200 gives 10.
    const std::uint32_t samples =
        std::clamp<std::uint32_t>(request.measurementCount, 1, kMaxSamples);
    // RSSI covers the whole channel and RSRP one subcarrier of 12 per RB: at 66 RBs that is 792
    // subcarriers, about 29 dB lower.
    const double rsrpBelowRssiDb = 10.0 * std::log10(12.0 * rbs);
    for (int polarisation = 0; polarisation < 2; ++polarisation) {
        const auto heard = HeardDbm(handle, request, horn, polarisation);
        if (heard) {
            // A wider channel lets in more noise: 132 RBs raise the sensitivity level by 3 dB over
            // the 66 RB reference. The margin uses the level before noise.
            const double sensitivity =
                fr2::PolarTruth(handle, horn->head, polarisation).rxSensitivityDbm +
                10.0 * std::log10(static_cast<double>(rbs) / kReferenceRbs);
            hearing.marginDb[polarisation] = *heard - sensitivity;
        }
        for (std::uint32_t v = 0; v < samples; ++v) {
            // RSSI and RSRP share one noise draw, so they differ by a constant within a sample.
            const double rssi = heard ? *heard + bench.Rf().Noise(handle, NoiseQuantity::kRxLevel)
                                      : kNothingHeardDbm;
            hearing.rssi[polarisation][v] = Q7(rssi);
            hearing.rsrp[polarisation][v] = Q7(rssi - rsrpBelowRssiDb);
        }
    }
    hearing.count = static_cast<std::uint8_t>(samples);
    const auto& margin = hearing.marginDb;
    const double combined = margin[0] && margin[1] ? CombinedMarginDb(*margin[0], *margin[1])
                            : margin[0]            ? *margin[0]
                            : margin[1]            ? *margin[1]
                                                   : kNoSignalMarginDb;
    const double noisy = combined + AveragedNoise(bench, handle, NoiseQuantity::kRxLevel, samples,
                                                  CallKind::kPhoneCommand);
    hearing.errorBlocks = static_cast<std::uint32_t>(
        std::lround(nsft::kBlocksPerReport * BlockErrorFraction(*KpiRowOf(SimRat::kNr), noisy)));
    return hearing;
}

// The sync status is cleared first, so it reads 0 on a refused argument too. Sessions are replaced
// only once the head syncs; a start that fails leaves a running one as it was.
int StartFr2MixRx(Bench& bench, int handle, const QUOR_NR_FR2_MIX_RX_REQ& request,
                  std::uint32_t* syncStatus) {
    *syncStatus = 0;
    const Fr2Phone phone = Fr2Phones().Get(handle);
    if (request.headIdx >= fr2::kHeads || phone.faults.headBad || bench.Phone(handle) == nullptr ||
        !fr2::RbCount(request.scs, request.bandwidth)) {
        return kQuorInvalidArgument;
    }
    const auto horn =
        Fr2HornAtModule(handle, Fr2Chambers().Get(handle), request.bandNo,
                        Fr2ListeningKhz(handle, request.bandNo, request.dlFrequencyKhz));
    if (!Fr2HeadSyncs(horn, request.headIdx)) {
        *syncStatus = 2;
        return kQuorNoDownlink;
    }
    // The phone runs one mixed Rx session: the FR2 one replaces an FR1 one.
    NsftState::Instance().Phones().Update(handle, [](NsftPhone& held) { held.nr.mixRx.reset(); });
    Fr2Phones().Update(handle, [&](Fr2Phone& held) { held.mixRx = Fr2MixRx{request, 0, 0}; });
    return kQuorOk;
}

bool Fr2MixRxRunning(int handle) {
    return Fr2Phones().Get(handle).mixRx.has_value();
}

void EndFr2MixRx(int handle) {
    Fr2Phones().Update(handle, [](Fr2Phone& phone) { phone.mixRx.reset(); });
}

void ResetFr2MixRxCounters(int handle) {
    Fr2Phones().Update(handle, [](Fr2Phone& phone) {
        if (phone.mixRx) {
            phone.mixRx->goodBlocks = phone.mixRx->errorBlocks = 0;
        }
    });
}

NrMixRxV7Report Fr2MixRxReport(Bench& bench, int handle) {
    NrMixRxV7Report report{};
    const Fr2Phone phone = Fr2Phones().Get(handle);
    if (!phone.mixRx) {
        return report;
    }
    const QUOR_NR_FR2_MIX_RX_REQ& request = phone.mixRx->request;
    const auto horn =
        Fr2HornAtModule(handle, Fr2Chambers().Get(handle), request.bandNo,
                        Fr2ListeningKhz(handle, request.bandNo, request.dlFrequencyKhz));
    const Fr2Hearing hearing = HearFr2(bench, handle, request, horn);
    report.count = hearing.count;
    // The 2 x 10 samples are copied as one run of 20, which needs the same layout in both
    // structures.
    std::copy(&hearing.rssi[0][0], &hearing.rssi[0][0] + 20, &report.rssi[0][0]);
    std::copy(&hearing.rsrp[0][0], &hearing.rsrp[0][0] + 20, &report.rsrp[0][0]);
    const std::uint32_t errors = hearing.errorBlocks;
    Fr2Phones().Update(handle, [&](Fr2Phone& held) {
        // Looked up again because the report worked on a copy; if the session has ended since, the
        // samples stay and the counters read 0.
        if (!held.mixRx) {
            return;
        }
        if (!held.faults.mixRxCountsStuck) {
            // Good and error blocks add up to one report's worth: 3 errors out of 50 add 47 and 3.
            // With the counts stuck, the report repeats the held values.
            held.mixRx->goodBlocks += nsft::kBlocksPerReport - errors;
            held.mixRx->errorBlocks += errors;
        }
        report.goodBlocks = held.mixRx->goodBlocks;
        report.errorBlocks = held.mixRx->errorBlocks;
    });
    return report;
}

}  // namespace quorsim
