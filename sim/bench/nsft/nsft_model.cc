/*
 * Models one LTE non-signalling exchange between the simulated phone and the instrument in both
 * directions. For Tx, StartNsftTxStep puts a tone on air and stores the step, after which
 * MeasureNsftTxStep checks the setup and lets MeasureNsftOnAir work out the readings. For Rx,
 * SetNsftDownlink places the cell, NsftAntennaDbm says what a path hears of it, and NsftSyncStatus
 * and NsftMixRxReport build on that level. The steps, sessions, counters and downlinks they share
 * are kept per handle in NsftState, and the tone in LteTxState.
 */
#include "bench/nsft/nsft_model.h"

#include <algorithm>
#include <cmath>

#include "bench/etdpd/lte_v1_delay_phone.h"
#include "bench/mmrf/lte_rx_state.h"
#include "bench/mmrf/lte_tx_state.h"
#include "bench/mmrf/mmrf_held_rx_loss.h"
#include "bench/mmrf/mmrf_rx_report.h"
#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/sample_average.h"
#include "bench/model/simulated_phone.h"
#include "bench/nsft/lte_saw_path.h"
#include "bench/nsft/lte_v5_carkit_link.h"
#include "bench/nsft/nsft_kpi.h"
#include "bench/nsft/power_limits_tx.h"
#include "bench/nsft/tas_state.h"
#include "quorsim/lte_rx.h"
#include "quorsim/lte_tx.h"
#include "quorsim/mmrf_fhc_v7.h"
#include "quorsim/nsft_power.h"

namespace quorsim {

using QUORCalibrationLibrary::LteMixRxReport;
using QUORCalibrationLibrary::LteNsftTxFetch;
using QUORCalibrationLibrary::LteNsftTxMeasureConfig;
using QUORCalibrationLibrary::LteTraditionalTxNsftRequest;

namespace {

constexpr int kLteRat = 0;  // the multi-mode truth's RAT selector of LTE

// Instrument ports a bench may wire; the search for a wired Rx cable stays bounded.
constexpr int kMaxInstrumentPort = 64;
// Stands for a path that hears nothing: alone it puts every block in error, and in
// CombinedMarginDb it adds nothing noticeable to the other path.
constexpr double kNoSignalMarginDb = -200.0;

}  // namespace

// Each mode spans 10 dB with its upper edge included: -75 dBm and below is mode 0, -74 and -65 are
// mode 1, -60 is mode 2, and anything above -35 is mode 5. No level at all is mode 0.
int LnaModeOf(std::optional<double> levelDbm) {
    if (!levelDbm) {
        return 0;
    }
    // Held to the modes before it is an integer: a level that is no number hears as the
    // lowest mode, one past any receiver as the highest.
    const double mode = std::ceil((*levelDbm + 75.0) / 10.0);
    return mode >= 5.0 ? 5 : mode > 0.0 ? static_cast<int>(mode) : 0;
}

// A bench that declares no cable in this direction counts as connected, so a simple setup works
// without one. Once some port has a declared loss, only a current port with a loss of its own
// reaches the phone.
bool NsftPortReachesPhone(Bench& bench, int handle, SimRat rat, int direction) {
    const int port = CurrentPort(bench, handle, rat, direction);
    if (bench.Rf().HasTrueLoss(handle, port, direction)) {
        return true;
    }
    for (int other = 0; other <= kMaxInstrumentPort; ++other) {
        if (bench.Rf().HasTrueLoss(handle, other, direction)) {
            return false;
        }
    }
    return true;
}

// The limit itself still syncs: with a sensitivity of -95 dBm the phone locks at -98 dBm. The
// sensitivity is taken as it stands, without the bandwidth scaling NsftSyncStatus applies for LTE.
bool NsftLevelSyncs(int handle, SimRat rat, int band, double mainLevelDbm) {
    constexpr double kSyncBelowSensitivityDb = 3.0;
    return mainLevelDbm >= nsft::SensitivityDbm(handle, rat, band, 0) - kSyncBelowSensitivityDb;
}

// Returns a percentage, or nothing for a RAT without a KPI row. A missing level is counted as
// kSilentDbm instead of being refused, and 0 samples average the noise as 1 does.
std::optional<double> NsftMainBitErrorPct(Bench& bench, int handle, SimRat rat, int band,
                                          std::optional<double> mainLevelDbm,
                                          std::uint32_t samples) {
    const auto row = KpiRowOf(rat);
    if (!row) {
        return std::nullopt;
    }
    const double margin = mainLevelDbm.value_or(kSilentDbm) -
                          nsft::SensitivityDbm(handle, rat, band, 0) +
                          AveragedNoise(bench, handle, NoiseQuantity::kRxLevel,
                                        std::max(1u, samples), CallKind::kMeasurement);
    return 100.0 * BlockErrorFraction(*row, margin);
}

namespace {

// A wider carrier takes in more noise, so the sensitivity rises with the RB count: 100 RBs add 3
// dB to the 50 RB reference and 6 RBs take off 9.2 dB. An unknown index falls back to the
// reference and shifts nothing.
double SensitivityAtDbm(int handle, int band, int path, int bandwidthIndex) {
    const auto row = KpiRowOf(SimRat::kLte);
    const int rbs =
        LteRbCount(bandwidthIndex).value_or(static_cast<int>(row->referenceBandwidthUnits));
    return nsft::SensitivityDbm(handle, SimRat::kLte, band, path) +
           10.0 * std::log10(rbs / row->referenceBandwidthUnits);
}

// The PA mode of the level whose PRF lies nearest the power, in the record the phone sends the
// step by (a named route's table, else the band's record); 0 without one.
int PaModeFor(int handle, int band, double powerDbm, int path, std::uint16_t route) {
    auto held = LteNamedRouteRecord(handle, band, route, path);
    if (!held) {
        held = lte_tx::StoredTpcRecord(handle, band);
    }
    if (!held) {
        return 0;
    }
    const auto& record = held->record;
    // The record's own level count is held to the size of its arrays before it bounds the loop.
    const std::size_t count =
        std::min<std::size_t>(record.levelCount, QUORCalibrationLibrary::kLteTpcLevels);
    int mode = 0;
    double best = -1.0;
    for (std::size_t level = 0; level < count; ++level) {
        // The record lists its levels in tenths of a dB, so 23 dBm is compared as 230. A tie keeps
        // the earlier level, because only a strictly smaller distance replaces the best.
        const double distance = std::fabs(record.prf[level] - 10.0 * powerDbm);
        if (best < 0.0 || distance < best) {
            best = distance;
            mode = record.paMode[level];
        }
    }
    // The stored mode is data from a record, so it is brought into the range of modes the model
    // knows.
    return std::clamp(mode, 0, kMmrfPaModes - 1);
}

// Gives the index into the row's EVM table: MCS 0 to 10 is QPSK, 11 to 20 is 16QAM, and above that
// 64QAM.
int ModulationOfMcs(int mcs) {
    return mcs <= 10 ? 0 : mcs <= 20 ? 1 : 2;
}

// Converts to steps of 1/128 dB, so -85.5 becomes -10944. The clamp comes before the narrowing, so
// a value outside about -256 to 256 sticks at the end of the range and does not wrap.
std::int16_t Q7(double value) {
    return static_cast<std::int16_t>(std::clamp(std::lround(128.0 * value), -32768L, 32767L));
}

// The truth of the Rx route a step names when the phone holds its calibration's record of that
// route on the step's band: the phone then hears by that route and corrects by the record.
std::optional<MmrfRxRouteTruth> RecordedRxRoute(const PhoneTruth& truth, int handle, int band,
                                                std::uint16_t route) {
    // Route 0 means the step names no route, so the band's ordinary route applies.
    if (route == 0) {
        return std::nullopt;
    }
    const auto found = truth.mmrf.rx.find({0, route});
    const auto record = lte_rx::StoredCaV3Route(handle, route);
    // Both the truth and the stored record must be on the step's band; a record left for another
    // band would correct the report by the wrong losses.
    if (found == truth.mmrf.rx.end() || found->second.band != band || !record ||
        record->type1.band != band) {
        return std::nullopt;
    }
    return found->second;
}

// What a phone holding the multi-mode Tx blocks of a route (the V7 Tx/Rx setting) sends for
// a power at the step's uplink; nothing when it holds none listing that frequency.
std::optional<double> HeldMmrfTxDbm(int handle, const LteTraditionalTxNsftRequest& step,
                                    std::uint16_t route, double powerDbm) {
    const auto mhz = LteBandwidthMHz(step.ulBandwidth);
    if (route == 0 || !mhz) {
        return std::nullopt;
    }
    // The held blocks are looked up in their own units: bandwidth in kHz, frequency in kHz (100
    // times the step's value) and power in 1/32 dB, so 23 dBm is passed as 736.
    const auto bandwidthKhz = static_cast<std::uint32_t>(std::lround(1000.0 * *mhz));
    const auto power = static_cast<std::int16_t>(std::lround(32.0 * powerDbm));
    return mmrf_fhc_v7::HeldTxOutputDbm(handle, kLteRat, route, bandwidthKhz,
                                        100u * step.ulFrequency, power);
}

}  // namespace

// The downlink is written in two places that must agree: the instrument entry, whose band
// NsftAntennaDbm checks, and the generator, which carries the level and frequency. A dlFrequency
// of 21400 is 2140.0 MHz.
void SetNsftDownlink(Bench& bench, int handle, const NsftDownlink& downlink) {
    NsftState::Instance().Instruments().Update(
        handle, [&](NsftInstrument& instrument) { instrument.downlink = downlink; });
    PutNsftDownlinkOnGenerator(bench, handle, downlink.band, downlink.dlFrequency / 10.0,
                               downlink.dlFrequency, downlink.powerDbm);
}

void PutNsftDownlinkOnGenerator(Bench& bench, int handle, int band, double frequencyMHz,
                                std::uint32_t channel, double powerDbm) {
    GeneratorState generator;
    // A frequency of 0 turns the generator off, though the other fields are still filled in.
    generator.on = frequencyMHz > 0.0;
    generator.levelDbm = powerDbm;
    generator.frequencyMHz = frequencyMHz;
    generator.band = band;
    generator.channel = channel;
    bench.InstrumentRfState().SetGenerator(handle, generator);
}

// Gives the level at the main (path 0) or diversity (path 1) antenna, or nothing when the path
// hears no cell. Only the band is compared with the downlink set; dlFrequency serves to work out
// the level. Ports are numbered by direction, so a path listens on direction path + 1.
std::optional<double> NsftAntennaDbm(Bench& bench, int handle, int band, std::uint16_t dlFrequency,
                                     int path) {
    const NsftInstrument instrument = NsftState::Instance().Instruments().Get(handle);
    const auto& downlink = instrument.downlink;
    if (!downlink || downlink->band != band) {
        return std::nullopt;
    }
    // The downlink on one port alone: the other path's antenna hears nothing of it.
    if (instrument.drivenRxDirection && *instrument.drivenRxDirection != path + 1) {
        return std::nullopt;
    }
    // Asked before the port check, because a cell on the diversity antenna alone brings its own
    // level and does not depend on the diversity port's wiring.
    if (path == 1) {
        if (const auto alone = TasDiversityAloneDbm(bench, handle, dlFrequency / 10.0)) {
            return alone;
        }
    }
    if (!NsftPortReachesPhone(bench, handle, SimRat::kLte, path + 1)) {
        return std::nullopt;
    }
    return AntennaLevelDbm(bench, handle, SimRat::kLte, path, dlFrequency / 10.0);
}

// Returns 0 when the phone syncs, and keeps two failures apart: no level on the path tried means
// the cell does not exist, while a level more than 3 dB below sensitivity is a sync error.
std::uint32_t NsftSyncStatus(Bench& bench, int handle, int band, std::uint16_t dlFrequency,
                             int bandwidthIndex) {
    int path = 0;
    auto level = NsftAntennaDbm(bench, handle, band, dlFrequency, 0);
    // With the cell on the diversity antenna alone the phone syncs on that path.
    const bool diversityAlone =
        TasDiversityAloneDbm(bench, handle, dlFrequency / 10.0) ||
        NsftState::Instance().Instruments().Get(handle).drivenRxDirection == 2 ||
        NsftState::Instance().Phones().Get(handle).lteRouteDiversityAlone;
    // Diversity is tried only when main heard nothing and the cell is known to be there alone. On
    // an ordinary bench, a silent main antenna therefore fails the sync even if diversity has a
    // signal.
    if (!level && diversityAlone) {
        path = 1;
        level = NsftAntennaDbm(bench, handle, band, dlFrequency, 1);
    }
    if (!level) {
        return QUORCalibrationLibrary::kLteNsftStatusCellNotExist;
    }
    // The limit follows the bandwidth: with a sensitivity of -95 dBm at 10 MHz, the phone still
    // syncs at -98 dBm there but needs about -95 dBm at 20 MHz.
    if (*level < SensitivityAtDbm(handle, band, path, bandwidthIndex) - 3.0) {
        return QUORCalibrationLibrary::kLteNsftStatusDlSyncError;
    }
    return 0;
}

// Works in a fixed order: limit the power, pick the PA mode for it, start the tone, then correct
// the tone that went on air. When the tone cannot start, it returns false and the step stored
// before stays.
bool StartNsftTxStep(Bench& bench, int handle, const LteTraditionalTxNsftRequest& step,
                     std::uint16_t route) {
    // The phone sends the request within its route's maximum power less the MPR, plus its
    // wanted-power offset.
    NsftTxPowerStep limits;
    limits.rat = SimRat::kLte;
    limits.band = step.band;
    limits.bandwidthKhz =
        static_cast<std::uint32_t>(1000.0 * LteBandwidthMHz(step.ulBandwidth).value_or(10.0));
    // A combination the MPR table does not list gets no reduction.
    limits.mprDb =
        LteMprDb(step.ulBandwidth, ModulationOfMcs(step.mcs), step.rbLength).value_or(0.0);
    // The request carries its power in 1/256 dB, so 5888 asks for 23 dBm.
    limits.requestedDbm = step.txPower / 256.0;
    // A named route sends within its own maximum (26 dBm on a high-power route).
    if (route != 0) {
        limits.route = route;
    }
    const double powerDbm = NsftTxPowerOf(handle, limits).expectedDbm;
    const int path = NsftTxPathOf(handle);
    const int paMode = PaModeFor(handle, step.band, powerDbm, path, route);
    if (!StartLteTone(handle, step.band, step.ulFrequency, paMode, powerDbm, path, route)) {
        return false;
    }
    // A phone that holds the multi-mode Tx blocks of the named route sends by them.
    if (const auto held = HeldMmrfTxDbm(handle, step, route, powerDbm)) {
        LteTxState::Instance().Phones().Update(handle, [&](LteTxPhone& phone) {
            if (phone.tone) {
                // The detector moves by the same amount as the output, as both see the same
                // signal. This line must come first, since it needs the old output: a tone at 22.5
                // dBm corrected to 23.1 raises the detector by 0.6 dB.
                phone.tone->detectorDb += *held - phone.tone->outputDbm;
                phone.tone->outputDbm = *held;
            }
        });
    }
    // Held tables that drifted after calibration move the tone itself: the level and PA mode
    // the phone picked stay those its tables were written for.
    if (const double shift = nsft::TxPowerTruthOf(handle).heldTxShiftDb; shift != 0.0) {
        LteTxState::Instance().Phones().Update(handle, [&](LteTxPhone& held) {
            if (held.tone) {
                held.tone->outputDbm += shift;
                held.tone->detectorDb += shift;
            }
        });
    }
    SimulatedPhone* phone = bench.Phone(handle);
    ApplyHeldTxShift(*phone, handle);
    // Read only after ApplyHeldTxShift has written its change; a copy taken earlier would put the
    // unshifted slots back when the AFC value is stored.
    PhoneRfState state = phone->Rf();
    state.afcDac = step.afcDac;
    phone->SetRf(state);
    // Stored once the tone is up, because MeasureNsftTxStep takes a held step together with a tone
    // as its sign that there is something to measure.
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& held) { held.txStep = step; });
    return true;
}

// Returns nothing unless the phone is transmitting LTE at the uplink and band the instrument was
// set up for, so a setup left from another step does not yield a reading.
std::optional<LteNsftTxFetch> MeasureNsftTxStep(Bench& bench, int handle,
                                                const LteNsftTxMeasureConfig& setup) {
    const auto step = NsftState::Instance().Phones().Get(handle).txStep;
    const auto tone = LteTxState::Instance().Phones().Get(handle).tone;
    const SimulatedPhone* phone = bench.Phone(handle);
    if (!step || !tone || phone == nullptr || !phone->Rf().transmitting ||
        phone->Rf().rat != SimRat::kLte || tone->ulFrequency != setup.ulFrequency ||
        step->band != setup.band) {
        return std::nullopt;
    }
    std::optional<LteNsftTxFetch> fetch = MeasureNsftOnAir(bench, handle, NsftOnAir{*step, *tone});
    // A route whose car kit is wired to a port of its own reaches the instrument through that
    // port alone, its car kit's cable on top, as in a list plan.
    const double ulMHz = step->ulFrequency / 10.0;
    // MeasureNsftOnAir has already counted the port's link; this takes off the connection loss as
    // well. Only the power changes, as the other figures do not depend on the level at the
    // instrument.
    if (fetch && lte_v5::CarkitPortLinkDb(bench, handle, tone->route, 0, ulMHz)) {
        fetch->powerDbm -= lte_v5::RouteConnectionLossDb(bench, handle, tone->route, 0, ulMHz);
    }
    return fetch;
}

// Works from the step and tone passed in, not from what the phone sends now. FetchNsftList can
// therefore measure steps that are already over. It returns nothing without a phone, a route truth
// or a KPI row.
std::optional<LteNsftTxFetch> MeasureNsftOnAir(Bench& bench, int handle, const NsftOnAir& onAir) {
    const LteTraditionalTxNsftRequest* step = &onAir.step;
    const LteTone* tone = &onAir.tone;
    const SimulatedPhone* phone = bench.Phone(handle);
    if (phone == nullptr) {
        return std::nullopt;
    }
    const auto route = lte_tx::TxRouteOf(handle, step->band, tone->route, step->ulFrequency);
    const auto row = KpiRowOf(SimRat::kLte);
    if (!route || !row) {
        return std::nullopt;
    }
    // Keeps the output at the phone itself, before any path gain or noise, under the band, uplink
    // and requested power. Measuring the same request again replaces the earlier value.
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& held) {
        held.lteTrueTxDbm[{step->band, step->ulFrequency, step->txPower}] = tone->outputDbm;
    });
    const double ulMHz = step->ulFrequency / 10.0;
    NsftTxConditions conditions;
    conditions.outputDbm = tone->outputDbm;
    conditions.saturationDbm = route->saturationDbm;
    conditions.bandwidthMHz = LteBandwidthMHz(step->ulBandwidth).value_or(10.0);
    conditions.modulation = ModulationOfMcs(step->mcs);
    conditions.routeRippleDb = route->rippleDb;
    conditions.ripplePeriodMHz = route->ripplePeriodMHz;
    // Quality is judged from the output at the phone against its route's saturation, so cable loss
    // lowers the measured power but does not improve the EVM or ACLR.
    const NsftTxQuality quality = TxQualityOf(*row, conditions);

    // Each call draws a fresh value, so figures that must move together have to share one result.
    const auto noise = [&](NoiseQuantity quantity) {
        return AveragedNoise(bench, handle, quantity, 1, CallKind::kMeasurement);
    };
    const PhoneTruth truth = bench.Rf().Truth(handle);
    LteNsftTxFetch fetch{};
    // The table is keyed by whole kHz, so 1.4 MHz is rounded to 1400 for the lookup. A bandwidth
    // without an entry adds 0 dB.
    const auto atBandwidth = route->bandwidthFrontEndDb.find(
        static_cast<std::uint32_t>(std::lround(1000.0 * conditions.bandwidthMHz)));
    const double frontEndDb =
        atBandwidth != route->bandwidthFrontEndDb.end() ? atBandwidth->second : 0.0;
    // A list entry may carry the antenna path gain of its own moment; without one, the gain that
    // holds now is used.
    fetch.powerDbm = tone->outputDbm + frontEndDb +
                     (onAir.tasPathDb ? *onAir.tasPathDb
                                      : TasPathDb(bench, handle, SimRat::kLte, step->band, 0)) +
                     LinkGainDb(bench, handle, SimRat::kLte, 0, ulMHz) +
                     noise(NoiseQuantity::kPower);
    // Noise could push a small figure below zero, which EVM, magnitude and phase error cannot be,
    // so these are held at 0. The IQ offset is in dB and may be negative.
    fetch.modulation.evmPct = std::max(0.0, quality.evmPct + noise(NoiseQuantity::kIq));
    // An error in Hz divided by a carrier in MHz is already in ppm: 195 Hz at 1950 MHz is 0.1 ppm.
    fetch.modulation.frequencyErrorPpm =
        CrystalToneErrorHz(bench, handle, step->afcDac, phone->CapId(truth.crystal.defaultCapId),
                           ulMHz) /
        ulMHz;
    fetch.modulation.magnitudeErrorPct =
        std::max(0.0, quality.magnitudeErrorPct + noise(NoiseQuantity::kIq));
    fetch.modulation.phaseErrorDeg =
        std::max(0.0, quality.phaseErrorDeg + noise(NoiseQuantity::kIq));
    fetch.modulation.iqOffsetDb =
        IqFiguresOf(truth, phone->Iq()).carrierLeakageDbc + noise(NoiseQuantity::kIq);
    for (std::size_t k = 0; k < 4; ++k) {
        fetch.flatness.failed[k] = quality.rippleFailed[k] ? 1 : 0;
        fetch.flatness.rippleDb[k] = quality.rippleDb[k];
    }
    for (std::size_t k = 0; k < 6; ++k) {
        fetch.aclr.aclrDb[k] = quality.aclrDb[k] + noise(NoiseQuantity::kPower);
    }
    // The DPD path delay a V1 lab search set leaks into the adjacent E-UTRA channels.
    if (const auto worse = lte_v1_delay::HeldWorseAclrDb(handle, step->band, step->ulFrequency,
                                                         step->ulBandwidth)) {
        // Replaces the two E-UTRA values worked out above and does not add to them; the four UTRA
        // entries keep theirs.
        fetch.aclr.aclrDb[0] = *worse - 0.3 + noise(NoiseQuantity::kPower);
        fetch.aclr.aclrDb[1] = *worse + noise(NoiseQuantity::kPower);
    }
    fetch.sem.failed = quality.semFailed ? 1 : 0;
    for (std::size_t k = 0; k < 4; ++k) {
        // One draw per side serves both the peak and its delta, so the delta remains exactly the
        // peak minus the limit.
        const double lower = noise(NoiseQuantity::kPower);
        const double upper = noise(NoiseQuantity::kPower);
        fetch.sem.lowerPeakDbm[k] = quality.semPeakDbm[k] + lower;
        fetch.sem.upperPeakDbm[k] = quality.semPeakDbm[k] + upper;
        fetch.sem.lowerDeltaDb[k] = quality.semDeltaDb[k] + lower;
        fetch.sem.upperDeltaDb[k] = quality.semDeltaDb[k] + upper;
    }
    return fetch;
}

// Each call advances the running session: it adds one report's blocks to the counters and returns
// the totals, so two calls in a row differ. Without a session the report is all zeros.
LteMixRxReport NsftMixRxReport(Bench& bench, int handle) {
    LteMixRxReport report{};
    const NsftPhone held = NsftState::Instance().Phones().Get(handle);
    if (!held.mixRx) {
        return report;
    }
    const auto& request = held.mixRx->request;
    const int band = request.band;
    const std::uint16_t dl = request.dlFrequency;
    const int rbs = LteRbCount(request.bandwidth).value_or(50);
    const PhoneTruth truth = bench.Rf().Truth(handle);
    const std::uint16_t named = held.mixRx->rxRoute;
    const auto recorded = RecordedRxRoute(truth, handle, band, named);
    // The route whose calibration record the phone holds comes first; otherwise the route is
    // looked up by band and downlink. With neither, both paths are skipped and all blocks count as
    // errors.
    const auto route = recorded ? recorded : lte_rx::RxRoute(handle, band, dl);
    const auto block = lte_rx::StoredPathLoss(handle, band);
    const unsigned int temperature = static_cast<unsigned int>(lte_rx::TemperatureIndex(handle));
    // A request for 0 measurements is treated as 1, which keeps the noise averaging defined. The
    // number of values is further limited by the report's arrays.
    const std::uint32_t samples = std::max<std::uint32_t>(1, request.measurementCount);
    const std::size_t values =
        std::min<std::size_t>(samples, QUORCalibrationLibrary::kLteMixRxValues);
    const bool enabled[2] = {request.rxPath0Enable != 0, request.rxPath1Enable != 0};
    double margin[2] = {kNoSignalMarginDb, kNoSignalMarginDb};
    LteNsftRxTruth heard;
    for (int path = 0; path < 2; ++path) {
        if (!enabled[path] || !route) {
            continue;
        }
        // The main path is always there, while diversity depends on the route and on the phone's
        // fault setting. A path that is missing hears nothing but still gets report values.
        const bool exists = path == 0 || (route->diversity && !truth.faults.noDiversityPath);
        auto antenna = exists
                           ? lte_v5::RouteAntennaDbm(bench, handle, named, path + 1, dl / 10.0,
                                                     NsftAntennaDbm(bench, handle, band, dl, path))
                           : std::optional<double>{};
        if (antenna) {
            *antenna += TasPathDb(bench, handle, SimRat::kLte, band, path + 1);
            const auto& offsets = held.lteRxRouteOffsetDb;
            // An offset set for this route and bandwidth wins; failing that, the entry under
            // bandwidth -1 serves the route at any bandwidth.
            auto offset = offsets.find({held.mixRx->rxRoute, request.bandwidth});
            if (offset == offsets.end()) {
                offset = offsets.find({held.mixRx->rxRoute, -1});
            }
            if (offset != offsets.end()) {
                *antenna += offset->second;
            }
        }
        heard.sensitivityDbm[path] = SensitivityAtDbm(handle, band, path, request.bandwidth);
        if (antenna) {
            margin[path] = *antenna - *heard.sensitivityDbm[path];
            heard.levelDbm[path] = antenna;
        }
        const int mode = LnaModeOf(antenna);
        // A multi-mode phone without the band's path-loss record reports through the Rx base
        // blocks its calibration left for the route, as its Rx report does.
        const int stored =
            recorded ? LteCaV3HeldLoss(handle, band, named, path, dl, temperature, mode).value_or(0)
            : block  ? LteStoredLoss(block, path, dl, temperature, mode)
                     : MmrfHeldRxLoss(handle, kLteRat, *route, dl * 100u, path, 0, mode);
        // The swap touches only where the values are reported. Margins and the kept truth stay
        // with the real path, so the counters do not change.
        const int slot = held.faults.mixRxPathsSwapped ? 1 - path : path;
        for (std::size_t v = 0; v < values; ++v) {
            const std::int16_t rssi32 = MmrfRxReport(
                *route, antenna, path, 0, mode, dl * 100u, PhoneTemperatureC(truth),
                [&] { return bench.Rf().Noise(handle, NoiseQuantity::kRxLevel); }, stored);
            // The report value is in 1/32 dB: -2720 is -85 dBm, which at 50 RBs gives an RSRP of
            // -112.8 dBm.
            const double rssi = rssi32 / 32.0;
            const double rsrp = LteRsrpDbm(rssi, rbs);
            report.rssi[slot][v] = Q7(rssi);
            report.rsrp[slot][v] = Q7(rsrp);
            report.rsrq[slot][v] = Q7(LteRsrqDb(rssi, rsrp, rbs));
        }
    }
    // An empty report loses its values and its count, but the block counters are still filled in
    // below.
    report.count = held.faults.mixRxReportEmpty ? 0 : static_cast<std::uint8_t>(values);
    if (held.faults.mixRxReportEmpty) {
        report = LteMixRxReport{};
    }
    // Two enabled paths combine, so a weak one still helps; with one enabled, the other is
    // ignored. With neither, margin[1] still holds the no-signal value and every block fails.
    const double combined = enabled[0] && enabled[1] ? CombinedMarginDb(margin[0], margin[1])
                            : enabled[0]             ? margin[0]
                                                     : margin[1];
    const double noisy = combined + AveragedNoise(bench, handle, NoiseQuantity::kRxLevel, samples,
                                                  CallKind::kPhoneCommand);
    const std::uint32_t blocks = held.faults.mixRxBlocksPerReport.value_or(nsft::kBlocksPerReport);
    // With 100 blocks and a margin of 1.5 dB, the fraction is (3 - 1.5) / 6 = 0.25, so 25 blocks
    // fail and 75 pass. The fraction stays within 0 to 1, so errors never exceed blocks and the
    // unsigned subtraction below cannot wrap.
    const auto errors = static_cast<std::uint32_t>(
        std::lround(blocks * BlockErrorFraction(*KpiRowOf(SimRat::kLte), noisy)));
    const auto downlink = NsftState::Instance().Instruments().Get(handle).downlink;
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) {
        // A path that heard nothing in this session (the other path's port alone open) keeps
        // what it heard of the same cell before.
        if (downlink) {
            // The level is part of the key as a whole number of thousandths of a dB, so -60.5 dBm
            // is -60500 and equal settings meet without comparing fractions.
            LteNsftRxTruth& kept =
                phone.lteRxTruth[{held.mixRx->rxRoute, std::lround(1000.0 * downlink->powerDbm)}];
            for (int path = 0; path < 2; ++path) {
                if (heard.levelDbm[path]) {
                    kept.levelDbm[path] = heard.levelDbm[path];
                }
                if (heard.sensitivityDbm[path]) {
                    kept.sensitivityDbm[path] = heard.sensitivityDbm[path];
                }
            }
        }
        // The session is checked again because held is a copy taken at the start. With the
        // counters stuck, the old totals are still reported below.
        if (phone.mixRx && !phone.faults.mixRxCountsStuck) {
            phone.mixRx->goodCount += blocks - errors;
            phone.mixRx->errorCount += errors;
        }
        if (phone.mixRx) {
            report.goodCount = phone.mixRx->goodCount;
            report.errorCount = phone.mixRx->errorCount;
        }
    });
    return report;
}

// Adds the shift to whatever the slots hold now, so a second call on the same state moves them
// twice.
void ApplyHeldTxShift(SimulatedPhone& phone, int handle) {
    const double shift = nsft::TxPowerTruthOf(handle).heldTxShiftDb;
    // A shift of 0 leaves the phone's RF state untouched and is not written back.
    if (shift == 0.0) {
        return;
    }
    PhoneRfState state = phone.Rf();
    for (TxCommand& slot : state.slots) {
        // A burst driven by a power target has its linear power from the target.
        if (slot.targetDbm) {
            *slot.targetDbm += shift;
        } else {
            // Without a power target, the slot's level follows its digital gain, so the drift goes
            // there.
            slot.digitalGainDb += shift;
        }
    }
    phone.SetRf(state);
}

}  // namespace quorsim
