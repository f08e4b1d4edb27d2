#pragma once
// The WCDMA fast-hopping sweep per DUT (quorsim/wcdma_fhc.h): the instrument's presetting and
// the plans it was started with, by band index, and the entries of the phone's last V3 or V5
// sweep; the phone's answer and the instrument's Tx powers evaluated on the bench's model.

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "bench/model/bench.h"
#include "bench/model/per_handle_store.h"
#include "platform/instrument_wcdma_fhc_records.h"
#include "platform/quor_core_wcdma_fhc_records.h"

namespace quorsim {

// What the phone sweeps of one band entry, whatever its generation's layout: the Tx steps,
// and per Rx point the power mode, the receiver's gain step on each path and the result
// column it reports in.
struct WcdmaFhcSweptEntry {
    static constexpr std::size_t kSteps = QUORCalibrationLibrary::kWcdmaFhcRequestSteps;
    std::uint8_t band = 0;
    std::uint8_t frequencySteps = 0;
    std::uint8_t powerSteps = 0;
    std::uint8_t points = 0;
    std::array<std::uint8_t, kSteps> paMode{};
    std::array<std::uint16_t, kSteps> paGain{};
    std::array<std::uint8_t, kSteps> fixGainIndex{};
    // The power mode of each Rx point (0 high, 1 low; V7 also 2, TKM).
    std::array<std::uint8_t, kSteps> lpm{};
    std::array<std::array<std::uint8_t, kSteps>, 2> gainStep{};
    std::array<std::uint8_t, kSteps> column{};
    // The V7 sweep reads its Rx points raw: the phone keeps its own Rx blocks out of the sweep
    // (the item sends none before it), so a held table must not bend what a rework run reads.
    // The older generations send their starting tables before the sweep and read against them.
    bool rawRx = false;
    // The oldest interfaces' Rx: the LNA mode measured at each power step (255 none).
    bool lnaModeRx = false;
    std::array<std::uint8_t, kSteps> lnaMode{};
    std::array<std::uint16_t, QUORCalibrationLibrary::kWcdmaFhcFrequencySteps> rxUarfcn{};
    std::array<std::uint16_t, QUORCalibrationLibrary::kWcdmaFhcFrequencySteps> txUarfcn{};
    // A phone with one PA gain per PA mode reads its detector at one power step of each
    // frequency step, with the plan's detector gain (1/8 dB) as its coupler loss.
    bool detectorAtStep = false;
    std::uint8_t detectorStep = 0;
    // The extended sweep's phone backs its Tx steps off by the band's baseband back-off.
    bool basebandBackoff = false;
    std::array<std::uint8_t, QUORCalibrationLibrary::kWcdmaFhcFrequencySteps> detectorGain{};
};
WcdmaFhcSweptEntry SweptEntryOf(const QUORCalibrationLibrary::WcdmaFhcV3RequestEntry& entry);
// An LPM point of a V5 entry takes on each path the gain its calibration information names.
WcdmaFhcSweptEntry SweptEntryOf(int handle,
                                const QUORCalibrationLibrary::WcdmaFhcV5RequestEntry& entry);
// A V7 entry names each point's power mode; its q-th LPM point reports in column 8 + q, its
// t-th TKM point in 13 + t.
WcdmaFhcSweptEntry SweptEntryOf(const QUORCalibrationLibrary::WcdmaFhcV7RequestEntry& entry);

// The general, extended and eLNA requests of the oldest interfaces.
WcdmaFhcSweptEntry SweptEntryOf(const QUORCalibrationLibrary::WcdmaFhcGeneralRequest& request);
// The general request to a phone with one PA gain per PA mode: its power steps' gains are
// 1/16 dB, and it reads its detector at the request's detector step.
WcdmaFhcSweptEntry SweptEntryOf(int handle,
                                const QUORCalibrationLibrary::WcdmaFhcGeneralRequest& request);
// The extended request also names the PGA path of each power step.
WcdmaFhcSweptEntry SweptEntryOf(const QUORCalibrationLibrary::WcdmaFhcExtendedRequest& request);
WcdmaFhcSweptEntry SweptEntryOf(const QUORCalibrationLibrary::WcdmaFhcElnaRequest& request);

struct WcdmaFhcRun {
    bool presetting = false;
    // The result queries of the oldest interfaces still to be answered busy.
    int busyPolls = 0;
    std::map<std::uint32_t, QUORCalibrationLibrary::WcdmaFhcTesterPlan> plans;
    std::vector<WcdmaFhcSweptEntry> entries;
};

PerHandleStore<WcdmaFhcRun>& WcdmaFhcRuns();
// True, counting it, while the phone still answers its sweep's result queries busy.
bool TakeWcdmaFhcBusyPoll(int handle);

// The phone's answer of its last sweep: per entry the detector report of each PA mode's
// coupler-loss step and the received power of each Rx point at each frequency step, of the
// downlink the instrument's plan of the band sends; nothing without a sweep.
std::optional<QUORCalibrationLibrary::WcdmaFhcV3Result> WcdmaFhcV3PhoneResult(Bench& bench,
                                                                              int handle);
std::optional<QUORCalibrationLibrary::WcdmaFhcV5Result> WcdmaFhcV5PhoneResult(Bench& bench,
                                                                              int handle);
std::optional<QUORCalibrationLibrary::WcdmaFhcV7Result> WcdmaFhcV7PhoneResult(Bench& bench,
                                                                              int handle);
// The oldest interfaces' answers of the last sweep: the received power of each LNA mode's
// point per frequency step on both paths (and, in the extended answer, the detector report of
// each PA mode's coupler-loss step); nothing without a sweep.
std::optional<QUORCalibrationLibrary::WcdmaFhcGeneralResult> WcdmaFhcGeneralPhoneResult(
    Bench& bench, int handle);
std::optional<QUORCalibrationLibrary::WcdmaFhcExtendedResult> WcdmaFhcExtendedPhoneResult(
    Bench& bench, int handle);
// The Tx powers the instrument measured of the phone's sweep of the plan's band; nothing when
// the phone swept no entry that matches the plan.
std::optional<QUORCalibrationLibrary::WcdmaFhcTesterResult> WcdmaFhcTesterPowers(
    Bench& bench, int handle, const QUORCalibrationLibrary::WcdmaFhcTesterPlan& plan);

}  // namespace quorsim
