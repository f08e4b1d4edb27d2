#pragma once
// The LTE Tx test run by arrangement, on the non-signalling model: the instrument keeps a plan
// of parts (one band each) and entries (an uplink, the figures each step asks for); the phone,
// handed the arrangement, syncs to each part's downlink and transmits its entries' steps in
// order by the tables it holds, as single steps would; the plan's fetch measures each step it
// finds on air at its band and uplink, at the instrument's port before the cable's
// compensation, which the cable-loss offset query answers separately.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bench/nsft/nsft_state.h"
#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"

namespace quorsim {

class Bench;

// The downlink (100 kHz) of an uplink: the same for TDD, for FDD the uplink plus the band's
// duplex distance; nothing for an FDD band whose distance the bench does not know.
std::optional<std::uint16_t> LegacyDownlinkOf(int band, bool fdd, std::uint16_t ulFrequency);

// One step of an entry as the phone sends it: power in 1/256 dBm and the allocation (255: the
// bandwidth's every RB).
struct LegacyTxStep {
    std::int16_t powerQ8 = 0;
    std::uint8_t rbOffset = 0;
    std::uint8_t rbLength = 0;
};
// Where an entry's steps go out: band, duplex, uplink and downlink (100 kHz), bandwidth index,
// MCS, cell and the AFC DAC the phone holds.
struct LegacyTxCarrier {
    int band = 0;
    bool fdd = true;
    std::uint16_t ulFrequency = 0;
    std::uint16_t dlFrequency = 0;
    std::uint8_t bandwidth = 0;
    std::uint8_t mcs = 0;
    std::uint8_t cellId = 0;
    std::int16_t afcDac = 0;
};
// The phone sends one step as a traditional step would, on the Tx route named (0: the band's
// route), and the instrument's list sees it go by; nothing goes on air on a band the phone has
// no Tx route for.
void SendLegacyTxStep(Bench& bench, int handle, const LegacyTxCarrier& carrier,
                      const LegacyTxStep& given, std::uint16_t route = 0);

// The next step on air at (band, uplink) from `next` on, measured by the single step's model;
// `next` moves past it. Nothing when no such step is left or it measures nothing.
std::optional<QUORCalibrationLibrary::LteNsftTxFetch> MeasureNextOnAir(
    Bench& bench, int handle, const std::vector<NsftOnAir>& onAir, std::size_t& next, int band,
    std::uint16_t ulFrequency);

// The steps of an entry, a list or a sweep; nothing for a malformed entry (more than eight
// steps, an unknown option or bandwidth).
std::optional<std::vector<LegacyTxStep>> LegacyStepsOf(
    const QUORCalibrationLibrary::LteNsftTxEntry& entry);

// The phone runs an arrangement: 0 when every part synced, else the status of the first part
// that did not (its later parts not run); nothing for a malformed arrangement (no part, more
// than ten, a part of more than 13 entries or a malformed entry).
std::optional<std::uint32_t> RunLegacyTxArrangement(
    Bench& bench, int handle, const QUORCalibrationLibrary::LteNsftArrangement& arrangement);
std::optional<std::uint32_t> RunLegacyTxArrangement(
    Bench& bench, int handle, const QUORCalibrationLibrary::LteNsftTxRequest& request);

// The instrument keeps the plan and puts its first part's sync downlink on the DUT's generator;
// the reason when refused.
std::optional<std::string> ConfigureLegacyTxPlan(Bench& bench, int handle,
                                                 const QUORCalibrationLibrary::LteNsftTxPlan& plan);
// Fills one record per part and entry of the configured plan; the reason when no plan is kept,
// the fetch names another plan, or a step found nothing on air (every record then
// unmeasured).
std::optional<std::string> FetchLegacyTxPlan(Bench& bench, int handle,
                                             const QUORCalibrationLibrary::LteNsftTxPlan& plan,
                                             QUORCalibrationLibrary::LteNsftTxPlanResults& results);

// The figures a plan's step asks for.
struct PlannedStep {
    bool power = false;
    bool modulation = false;
    bool gainError = false;
    bool flatness = false;
    bool aclr = false;
    bool sem = false;
};
// A step of a record unmeasured (NaN figures), or filled with what it asks of a measurement,
// its power less a compensation.
void ClearLegacyTxStep(QUORCalibrationLibrary::LteNsftTxResultRecord& record, std::size_t s);
void StoreLegacyTxStep(const QUORCalibrationLibrary::LteNsftTxFetch& fetch,
                       const PlannedStep& asked, double compensationDb,
                       QUORCalibrationLibrary::LteNsftTxResultRecord& record, std::size_t s);

// Every record unmeasured: no step, NaN figures.
void ClearLegacyTxResults(QUORCalibrationLibrary::LteNsftTxPlanResults& results);

// What of the configured compensation the instrument's NSFT figures leave to the caller, for a
// port type (0 Tx, 1 main, 2 diversity) at a frequency (100 kHz): the Tx compensation (the
// plan reads at the port), nothing on the Rx paths (the downlink carries its compensation);
// nothing for an unknown port type.
std::optional<double> LegacyCableLossOffsetDb(Bench& bench, int handle, int portType,
                                              std::uint16_t frequency);

}  // namespace quorsim
