/*
 * Holds the bench's non-signalling state in one process-wide object and gives tests their setters
 * and getters over it. Writers change a phone's or instrument's record inside the store's Update
 * callback, while readers work on the record that Get returns for the handle. Sensitivity combines
 * a value set by a test, or else a derived one, with a per-RAT worsening.
 */
#include "bench/nsft/nsft_state.h"

#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/nsft/list_rx_trigger.h"
#include "bench/nsft/lte_nsft_settings.h"
#include "bench/nsft/nr_list_instrument.h"
#include "bench/nsft/nr_list_sequencer.h"
#include "bench/nsft/nr_list_v7.h"
#include "bench/nsft/nsft_kpi.h"
#include "bench/nsft/srs_verify.h"

namespace quorsim {

NsftState& NsftState::Instance() {
    // Created on the first call and never deleted, so it stays usable while other static objects
    // are destroyed at exit.
    static NsftState* state = new NsftState;
    return *state;
}

void NsftState::Reset() {
    m_phones.Reset();
    m_instruments.Reset();
    // These lists, SRS and LTE settings live outside the two stores, so clearing the stores alone
    // would carry them into the next run.
    ResetRxTriggerLists();
    ResetNrLists();
    ResetNrListInstruments();
    ResetNrListV7();
    ResetSrs();
    ResetLteNsftSettings();
}

std::optional<double> TakeBlankTxFetch(int handle) {
    std::optional<double> blank;
    NsftState::Instance().Instruments().Update(handle, [&](NsftInstrument& instrument) {
        // With a count of 2, two fetches return the set value and the third returns nothing.
        if (instrument.blankTxFetches > 0) {
            --instrument.blankTxFetches;
            blank = instrument.blankTxFetchValue;
        }
    });
    return blank;
}

namespace nsft {

void SetBlankTxFetches(int handle, std::uint32_t count, double value) {
    NsftState::Instance().Instruments().Update(handle, [&](NsftInstrument& instrument) {
        instrument.blankTxFetches = count;
        instrument.blankTxFetchValue = value;
    });
}

double SensitivityDbm(int handle, SimRat rat, int band, int path) {
    const NsftPhone phone = NsftState::Instance().Phones().Get(handle);
    const auto worse = phone.sensitivityWorseDb.find(rat);
    const double worseDb = worse != phone.sensitivityWorseDb.end() ? worse->second : 0.0;
    const auto set = phone.sensitivityDbm.find({rat, band, path});
    if (set != phone.sensitivityDbm.end()) {
        // The worsening applies to a set value too: -97 dBm set with 3 dB worse gives -94 dBm.
        return set->second + worseDb;
    }
    const auto row = KpiRowOf(rat);
    const double nominal = row ? row->nominalSensitivityDbm : -95.0;
    // A quantity of its own per (RAT, band, path), so that the paths of one phone differ.
    const std::uint64_t quantity = 0x4E534654ull ^ (static_cast<std::uint64_t>(rat) << 40) ^
                                   (static_cast<std::uint64_t>(band & 0xFFFF) << 8) ^
                                   static_cast<std::uint64_t>(path & 0xFF);
    // The offset follows from the phone's seed and the key, so repeated calls agree; band 3, path
    // 1 puts 0x301 into the key.
    return nominal + SignedUnit(Bench::Instance().Rf().PhoneSeed(handle), quantity) + worseDb;
}

void SetSensitivityWorseDb(int handle, SimRat rat, double db) {
    NsftState::Instance().Phones().Update(
        handle, [&](NsftPhone& phone) { phone.sensitivityWorseDb[rat] = db; });
}

void SetSensitivityDbm(int handle, SimRat rat, int band, int path, double dbm) {
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) {
        phone.sensitivityDbm[{rat, band, path}] = dbm;
    });
}

void SetLteRxRouteOffsetDb(int handle, std::uint16_t route, double offsetDb, int bandwidthCode) {
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) {
        phone.lteRxRouteOffsetDb[{route, bandwidthCode}] = offsetDb;
    });
}

void SetFaults(int handle, const NsftFaults& faults) {
    // Replaces the whole set of faults; earlier ones are not merged in.
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) { phone.faults = faults; });
}

NsftFaults Faults(int handle) {
    return NsftState::Instance().Phones().Get(handle).faults;
}

std::optional<std::array<std::uint8_t, 84>> LastLte2UlV5Request(int handle) {
    return NsftState::Instance().Phones().Get(handle).lteTwoCarrierV5Request;
}

}  // namespace nsft
}  // namespace quorsim
