/*
 * Builds the first-generation DPD answers from a single number, the saturation power of the
 * phone's PA at a band and frequency. The held records live in a per-handle store and come back as
 * copies, empty when the (band, path) pair is absent. The answer functions take such a held
 * record, pick the requested part and compute it from the compression curve in lte_dpd, so equal
 * truth and equal records give equal answers.
 */
#include "bench/mmrf/lte_dpd_fac_state.h"

#include <cmath>
#include <memory>

#include "bench/mmrf/lte_route_lookup.h"
#include "bench/model/bench.h"
#include "quorsim/lte_dpd.h"

namespace quorsim {

using namespace QUORCalibrationLibrary;

PerHandleStore<LteDpdFacState>& LteDpdFacStates() {
    static PerHandleStore<LteDpdFacState> states;
    return states;
}

namespace lte_dpd_fac {

std::optional<LteDpdSubbandPart> HeldSubbands(int handle, int band, int path) {
    return LteDpdFacStates().Read(handle, [band, path](const LteDpdFacState& state) {
        const auto found = state.subbands.find({band, path});
        return found == state.subbands.end() ? std::nullopt
                                             : std::optional<LteDpdSubbandPart>(found->second);
    });
}

std::optional<LteDpdPaProfileRecord> HeldPaProfile(int handle, int band, int path) {
    return LteDpdFacStates().Read(handle, [band, path](const LteDpdFacState& state) {
        const auto found = state.profiles.find({band, path});
        return found == state.profiles.end() ? std::nullopt
                                             : std::optional<LteDpdPaProfileRecord>(found->second);
    });
}

double SaturationDbm(int handle, int band, std::uint32_t frequency100kHz) {
    // Asked for every point of a table: the truth is read in place, not copied.
    const std::shared_ptr<const PhoneTruth> truth = Bench::Instance().Rf().SharedTruth(handle);
    // The route lookup works in kHz, hence the factor of 100: 19500 becomes 1950000 kHz. A band
    // and frequency without a route fall back to 28 dBm, so callers get a usable curve either way.
    const std::optional<MmrfTxRouteTruth> route =
        LteRouteAt(truth->mmrf.tx, band, frequency100kHz * 100);
    return route ? route->saturationDbm : 28.0;
}

double CompressionDb(int handle, int band, std::uint32_t frequency100kHz, double driveDbm) {
    return lte_dpd::CompressionAtDb(SaturationDbm(handle, band, frequency100kHz), driveDbm);
}

}  // namespace lte_dpd_fac

LteDpdTxPathPart LteDpdFacTxPath(int handle, int band, std::uint32_t frequency100kHz) {
    const double saturation = lte_dpd_fac::SaturationDbm(handle, band, frequency100kHz);
    LteDpdTxPathPart part{};
    part.calDone = 1;
    // Index i stands for a drive 16 dB below saturation plus i/32 dB, so i = 32 is 15 dB below it.
    // The value is the compression there in 1/32 dB.
    for (int i = 0; i < kLteDpdFacTxPathValues; ++i) {
        part.txPathCompensation[i] = static_cast<std::int16_t>(
            std::lround(32.0 * lte_dpd::CompressionAtDb(saturation, saturation - 16.0 + i / 32.0)));
    }
    return part;
}

// Fills both tables in one pass because they share the same compression value. The caller owns am
// and pm, and both must be non-null. Saturation is looked up once per sub-band, outside the point
// loops, as it depends on the sub-band's frequency alone.
void LteDpdFacTables(int handle, int band, const LteDpdSubbandPart& held, LteDpdAmPart* am,
                     LteDpdPmPart* pm) {
    for (int s = 0; s < kLteDpdFacSubbands; ++s) {
        const std::uint32_t f = held.subbandFrequency[s];
        const double saturation = lte_dpd_fac::SaturationDbm(handle, band, f);
        for (int n = 0; n < kLteDpdFacGainNumbers; ++n) {
            for (int k = 0; k < kLteDpdFacGainPoints; ++k) {
                // Points are 1 dB apart and gain numbers shift the row by half a dB: n = 1, k = 4
                // is driven 11.5 dB below saturation.
                const double c =
                    lte_dpd::CompressionAtDb(saturation, saturation - 16.0 + k + 0.5 * n);
                // 1024 is unity gain, so 1 dB of compression gives 913.
                am->amGain[s][n][k] =
                    static_cast<std::uint16_t>(std::lround(1024.0 * std::pow(10.0, -c / 20.0)));
                pm->pmGain[s][n][k] =
                    static_cast<std::int16_t>(-std::lround(16.0 * lte_dpd::kAmPmDegPerDb * c));
            }
        }
    }
}

void LteDpdFacAnswer(int handle, int band, const LteDpdSubbandPart& held, std::uint16_t part,
                     LteDpdParamRecord* confirm) {
    if (part == kLteDpdPartSubbands) {
        LteDpdPutPart(confirm, held);
        return;
    }
    // The Tx path part has no sub-band index, so the first held frequency represents the band.
    if (part == kLteDpdPartTxPath) {
        LteDpdPutPart(confirm, LteDpdFacTxPath(handle, band, held.subbandFrequency[0]));
        return;
    }
    // Both tables are built even though one is sent, since LteDpdFacTables fills them together.
    // Any part code not matched above ends in the PM branch.
    auto am = std::make_unique<LteDpdAmPart>();
    auto pm = std::make_unique<LteDpdPmPart>();
    LteDpdFacTables(handle, band, held, am.get(), pm.get());
    if (part == kLteDpdPartAmGain) {
        LteDpdPutPart(confirm, *am);
    } else {
        LteDpdPutPart(confirm, *pm);
    }
}

void LteDpdPaFacAnswer(int handle, const LteDpdPaProfileRecord& held, std::uint16_t aptChannel,
                       std::uint16_t part, LteDpdPaProfileRecord* confirm) {
    const int band = held.header.band;
    if (part == kLteDpdPaPartTxPath) {
        LteDpdPutPart(confirm, LteDpdFacTxPath(handle, band, aptChannel));
        return;
    }
    *confirm = held;
    // The held gain drops by the compression at that level's power, in 1/32 dB. prf is in tenths
    // of a dB, so 230 is a drive of 23.0 dBm, and aptChannel serves as the frequency in 100 kHz.
    for (int l = 0; l < kLteDpdFacPaLevels; ++l) {
        confirm->paGain[l] = static_cast<std::int16_t>(
            held.paGain[l] - std::lround(32.0 * lte_dpd_fac::CompressionDb(handle, band, aptChannel,
                                                                           held.prf[l] / 10.0)));
    }
}

}  // namespace quorsim
