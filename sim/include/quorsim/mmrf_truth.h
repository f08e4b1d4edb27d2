#pragma once
// The multi-mode RF (LTE, NR) part of a phone's truth record: behind every route its
// capability answers describe, what the front end really does, and the faults of its
// fast-hopping and calibration-data firmware. Units: dB, dBm, frequencies in kHz.
//
// Rx route (RAT, verify index), antenna path p, power mode m (0 HPM, 1 LPM), LNA NV index n,
// at f kHz with c the middle of the route's range:
//   loss = lossDb[p] + lossSlopeDbPerMHz * (f - c) / 1000
//          + rippleDb * sin(2 pi (f - c) / (1000 * ripplePeriodMHz))
//          - gainStepDb[n] + m * lpmDeltaDb[p]
// so the LPM row is the HPM row less a constant gain per path. A level A at the antenna is
// reported as round(32 * (A - loss)) plus the stored path loss of (m, p, n, f), in 1/32 dB;
// the path hears nothing below floorDbm (reports round(32 * floorDbm)) and reports -32768
// above saturationDbm. The stored path loss of a step is the one of its gain state's slot: the
// phone numbers the LNA NV indexes it calibrates in a power mode in gain order (slot m holds
// the m-th of calibratedNvIndexes, or NV index m when the route lists none), so a correctly
// calibrated route reports the level at the antenna whatever its gain state.
//
// A GBG (both carriers at once) step k of power mode m, with carrier path g (0, 1) and the
// phone's GBG gain table of (RAT, m) giving the step its eLNA e and the iLNA of each path:
//   loss = loss(p, m, e, f) of the law above + nccaCouplingDb * (iLNA of the other path)
// so every GBG LPM row is its HPM row less the same gain as at eLNA 4.
// Every Rx loss above is the route's at 25 degrees: at the phone's temperature T it grows by
// lossDbPerC * (T - 25) on both paths (RxTemperatureDriftDb).
//
// Tx route (RAT, verify index), PA control entry e (its PA mode q = the entry's mode in the
// phone's tables), bandwidth b kHz, at f kHz:
//   gain = paGainDb[e] + gainSlopeDbPerMHz * (f - c) / 1000
//          + rippleDb * sin(2 pi (f - c) / (1000 * ripplePeriodMHz))
//          + bandwidthGainDbPerMHz * (b - first bandwidth) / 1000
// A step requested at Prf (1/32 dBm) transmits
//   compress(Prf / 32 + gain + gainDbPerC * (T - 25) - G / 32 - S(q, f) / 32)
// at the phone's temperature T, where the PA compresses smoothly towards its saturation
// (CompressedTxDbm): compress(x) = saturationDbm - k ln(1 + exp((saturationDbm - x) / k)) with
// k = compressionKneeDb, so a step far below saturation passes as it is, one at saturation
// leaves k ln 2 below it and nothing ever passes saturationDbm
// with G the entry's stored PA gain and S the stored PA sub-band compensation (the phone's
// defaults without stored tables: G = 32 * nominalPaGainDb, S = 0, and entry e in PA mode
// e * 3 / 10); a step on the second PA table of an APT2 phone transmits apt2Table1GainDb more
// (before saturation). Its detector reads
//   round(32 * (output + couplerDb[q] + couplerSlopeDbPerMHz * (f - c) / 1000
//               - K(q) / 32 - D(q, f) / 32))
// with K the stored coupler loss and D the stored detector sub-band compensation (0 without).
// A step of a generation-6 multi-coupler request is read through the route's second (MRX)
// coupler instead:
//   round(32 * (output + mrxCouplerDb[q] + mrxCouplerSlopeDbPerMHz * (f - c) / 1000
//               - K2(q) / 32 - D2(q, f) / 32))
// with K2 and D2 the coupler loss and detector sub-band compensation of the request block's
// second-coupler setting.
//
// A Tx route with SRS carkits is an SRS compensation route of its band: a sounding reference
// signal asked for at Prf dBm through carkit k at f kHz leaves the phone at
//   min(Prf + srsOffsetDb(k) + srsSlopeDbPerMHz(k) * (f - c) / 1000, saturationDbm)
// before the compensation it holds for the carkit is applied.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace quorsim {

inline constexpr int kMmrfGainSteps = 9;
inline constexpr int kMmrfPaEntries = 10;
inline constexpr int kMmrfPaModes = 3;

struct MmrfRxRouteTruth {
    std::uint16_t band = 0;
    std::uint16_t calIndex = 0;
    std::uint32_t lowKhz = 0;
    std::uint32_t highKhz = 0;
    double lossDb[2] = {3.0, 3.5};
    double lossSlopeDbPerMHz = 0.0;
    double rippleDb = 0.0;
    double ripplePeriodMHz = 20.0;
    double gainStepDb[kMmrfGainSteps] = {};
    double lpmDeltaDb[2] = {6.0, 6.0};
    double floorDbm = -120.0;
    double saturationDbm = -10.0;
    bool diversity = true;
    // Carrier aggregation with both carriers on (NCCA): each carrier's loss grows by this much
    // per LNA mode step of the other carrier.
    double nccaCouplingDb = 0.0;
    // Per power mode the LNA NV indexes the phone calibrates, in gain order: the slots of its
    // stored SC rows (type 1, and each partial-on path of type 2). Empty: slot m is NV index m.
    std::vector<int> calibratedNvIndexes[2];
    // How much more the front end loses per degree above 25 (less below).
    double lossDbPerC = 0.012;
};

struct MmrfSrsCarkitTruth {
    std::uint8_t carkit = 0;
    std::uint8_t parameter = 0;  // what the phone lists with the carkit
    double offsetDb = 0.0;
    double slopeDbPerMHz = 0.0;
};

struct MmrfTxRouteTruth {
    std::uint16_t band = 0;
    std::uint16_t calIndex = 0;
    std::uint32_t lowKhz = 0;
    std::uint32_t highKhz = 0;
    std::vector<std::uint32_t> bandwidthsKhz;  // by bandwidth index
    double paGainDb[kMmrfPaEntries] = {};
    double nominalPaGainDb = 20.0;
    double gainSlopeDbPerMHz = 0.0;
    double rippleDb = 0.0;
    double ripplePeriodMHz = 20.0;
    double bandwidthGainDbPerMHz = 0.0;
    double saturationDbm = 28.0;
    double compressionKneeDb = 0.2;
    // The PA's gain change per degree above 25 (it loses gain as it warms).
    double gainDbPerC = -0.018;
    double apt2Table1GainDb = 1.0;
    double couplerDb[kMmrfPaModes] = {};
    double couplerSlopeDbPerMHz = 0.0;
    // The second (MRX) coupler: its own loss per PA mode and its own slope.
    double mrxCouplerDb[kMmrfPaModes] = {-6.43, -7.18, -8.29};
    double mrxCouplerSlopeDbPerMHz = 0.017;
    // SRS: the route's carkits in the order the phone lists them, and its place among its
    // band's SRS routes (0 the main route, k CA route k - 1). No carkits: no SRS route.
    std::vector<MmrfSrsCarkitTruth> srsCarkits;
    std::uint16_t srsRouteIndex = 0;
    // By channel bandwidth (kHz): what the route's front end adds after the PA to a channel of
    // that bandwidth (a filter that passes some bandwidths stronger than others), as a
    // non-signalling Tx step of that bandwidth leaves the phone; a bandwidth not listed adds
    // nothing.
    std::map<std::uint32_t, double> bandwidthFrontEndDb;
    // The filter-mode (SAW) path's own insertion loss after the PA and its coupler: what a
    // tone sent on that path loses on its way to the antenna.
    double sawPathLossDb = 0.0;
};

// One GBG gain step of the phone: its eLNA and the iLNA of carrier paths 0 and 1.
struct MmrfGbgStepTruth {
    int eLna = 0;
    int iLna[2] = {0, 0};
};

struct MmrfFaults {
    // The phone skips this element (0 first) of its next fast-hopping exchanges: it neither
    // transmits nor measures it and leaves it out of its confirm. Generation 6: the element
    // is a block position, counted slot by slot (each Tx block's, then each Rx SC block's,
    // then each Rx GBG block's); its report stays empty.
    std::optional<unsigned int> droppedElement;
    bool storeRefusesWrites = false;  // every calibration-data write fails
    // Generation 6: the confirm claims one frequency more for this Rx SC block (0 first) of
    // the request than the block holds.
    std::optional<unsigned int> miscountedRxScBlock;
    // V7 list mode: the confirm reports one Tx route fewer than the request holds.
    bool v7ConfirmDropsTxRoute = false;
    // V9 form: the phone runs and answers every element, but its confirm header counts one
    // element fewer than it answered (the round itself stays whole for the instrument).
    bool v9ConfirmCountsOneShort = false;
    // The phone does not arm for an Rx-trigger round: its confirm status is 0.
    bool refusesRxTrigger = false;
    // The SRS information claims this many routes, or this many carkits for its first route,
    // whatever it lists.
    std::optional<std::uint16_t> srsReportedRouteCount;
    std::optional<std::uint8_t> srsReportedCarkitCount;
};

// Keys: (RAT selector 0 LTE / 1 NR, verify index).
using MmrfRouteKey = std::pair<int, std::uint16_t>;

struct MmrfTruth {
    std::map<MmrfRouteKey, MmrfRxRouteTruth> rx;
    std::map<MmrfRouteKey, MmrfTxRouteTruth> tx;
    MmrfFaults faults;
    // Per RAT and power mode (0 HPM, 1 LPM), the phone's GBG gain steps in step order.
    std::vector<MmrfGbgStepTruth> gbgSteps[2][2];
    // Per RAT, the two Tx powers (dBm, in the order the firmware lists them) at which the
    // phone's MRX calibration changes receivers. Set, the phone answers its Prf-used boundary
    // query (V9 id 15, V8 id 23) with one record {round(32 * first), round(32 * second)} in
    // signed 1/32 dBm, whatever its profile lists there; unset, it answers the profile.
    std::optional<std::pair<double, double>> mrxPrfBoundaryDbm[2];
};

namespace mmrf_truth {
double RxLossDb(const MmrfRxRouteTruth& route, int path, int powerMode, int nvIndex,
                std::uint32_t frequencyKhz);
double RxGbgLossDb(const MmrfRxRouteTruth& route, int path, int powerMode,
                   const MmrfGbgStepTruth& step, int carrierPath, std::uint32_t frequencyKhz);
// The slot of a stored SC row that holds NV index `nvIndex` in a power mode; none for an index
// the phone does not calibrate.
std::optional<std::size_t> StoredSlot(const MmrfRxRouteTruth& route, int powerMode, int nvIndex);
// The loss of a path before its gain steps, at f kHz.
double RxFrontEndLossDb(const MmrfRxRouteTruth& route, int path, std::uint32_t frequencyKhz);
double TxGainDb(const MmrfTxRouteTruth& route, int paEntry, std::uint32_t bandwidthKhz,
                std::uint32_t frequencyKhz);
double CouplerDb(const MmrfTxRouteTruth& route, int paMode, std::uint32_t frequencyKhz);
double MrxCouplerDb(const MmrfTxRouteTruth& route, int paMode, std::uint32_t frequencyKhz);
// What carkit k adds to an SRS at f kHz (0 for a carkit the route lacks).
double SrsOffsetDb(const MmrfTxRouteTruth& route, std::uint8_t carkit, std::uint32_t frequencyKhz);
// The middle of a route's range.
std::uint32_t CentreKhz(std::uint32_t lowKhz, std::uint32_t highKhz);
// What the route's losses and gains add at the phone's temperature (0 at 25 degrees).
double RxTemperatureDriftDb(const MmrfRxRouteTruth& route, double temperatureC);
double TxTemperatureDriftDb(const MmrfTxRouteTruth& route, double temperatureC);
// What the PA sends of a step that would pass at linearDbm without compression.
double CompressedTxDbm(const MmrfTxRouteTruth& route, double linearDbm);
}  // namespace mmrf_truth

}  // namespace quorsim
