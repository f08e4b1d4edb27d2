/*
 * Works out the PA gain compensation a C2K phone applies when it transmits and the power its
 * detector reports. ApplyC2kRadio subtracts the PA compensation from its target, so that share is
 * already in the output the detector functions derive from the slot on air. Multi-mode set-ups
 * take their values from records in the Tx store, legacy ones from NVRAM bytes, whose layout
 * depends on whether the phone has the Quassa transceiver. A missing record or a channel past the
 * sub-bands contributes 0 throughout.
 */
#include "bench/c2k/c2k_tx_state.h"

#include <cmath>
#include <cstring>

#include "bench/model/bench.h"
#include "bench/c2k/c2k_bands.h"
#include "bench/c2k/c2k_phone_state.h"
#include "bench/c2k/c2k_rx_state.h"
#include "bench/c2k/c2k_temperature_row.h"
#include "bench/model/phone_truth.h"
#include "platform/quor_core_c2k_tx_records.h"

namespace quorsim {
namespace {

using QUORCalibrationLibrary::kMmC2kNoChannel;
using QUORCalibrationLibrary::kMmC2kPaLevelCount;
using QUORCalibrationLibrary::kMmC2kPaModeCount;
using QUORCalibrationLibrary::kMmC2kSubbandCount;
using QUORCalibrationLibrary::MmC2kTxCalibrationData;

constexpr double kPi = 3.14159265358979323846;

// The sub-band of a record that holds a channel: the first whose channel reaches it.
std::optional<unsigned int> SubbandOf(const MmC2kTxCalibrationData& record, unsigned int channel) {
    // The first match wins, so channels must ascend, and each is the inclusive upper edge of its
    // sub-band: with 100 and 200 listed, channel 100 takes index 0 and channel 101 takes index 1.
    for (unsigned int k = 0; k < kMmC2kSubbandCount; ++k) {
        if (record.channel[k] == kMmC2kNoChannel) {
            break;
        }
        if (record.channel[k] >= channel) {
            return k;
        }
    }
    return std::nullopt;
}

// `pick` of the record held for the radio's band class and RF mode at its channel's
// sub-band; 0 without one.
template <typename Pick>
double Compensation(int handle, const C2kRadio& radio, Pick pick) {
    double value = 0.0;
    C2kTxState().Update(handle, [&](C2kTxStore& store) {
        // The RF mode is part of the key, so a record written for one mode has no effect while the
        // radio is set to the other.
        const auto held = store.records.find({radio.bandClass, radio.rfMode});
        if (held == store.records.end()) {
            return;
        }
        // `pick` runs only once a sub-band is found, so it can use the index without a check of
        // its own.
        if (const auto subband = SubbandOf(held->second, radio.channel)) {
            value = pick(held->second, *subband);
        }
    });
    return value;
}

// The power detector's ripple (dB) on the phone's band class at the carrier.
double DetectorRippleDb(const PhoneTruth& truth, int bandClass, double frequencyMHz) {
    // Only the chain's centre frequency is used: the ripple is zero there and swings either way
    // around it.
    const TxChainTruth chain = TxChainOf(truth, SimRat::kC2k, bandClass);
    const C2kTxTruth& detector = truth.c2kTx;
    // The period is a divisor below; one that is zero or negative in the truth is replaced by 1
    // MHz.
    const double period =
        detector.detectorRipplePeriodMHz > 0.0 ? detector.detectorRipplePeriodMHz : 1.0;
    // With a period of 20 MHz, a carrier 5 MHz above the centre is a quarter period away and gets
    // the full ripple, sin(pi / 2) = 1; one 10 MHz above gets none.
    return detector.detectorRippleDb[bandClass] *
           std::sin(2.0 * kPi * (frequencyMHz - chain.centreMHz) / period);
}

// The legacy record `type` of the radio's band class as `Table`, when the phone holds it.
template <typename Table>
std::optional<Table> LegacyRecord(int handle, int bandClass, unsigned int type) {
    const C2kNvram nvram = C2kNvramState().Get(handle);
    const auto held = nvram.find({static_cast<unsigned int>(bandClass), type});
    // Several layouts share this lookup, and the length is the only check that the bytes fit
    // `Table`. The caller must pair the record type with its layout.
    if (held == nvram.end() || held->second.size() != sizeof(Table)) {
        return std::nullopt;
    }
    Table table{};
    std::memcpy(&table, held->second.data(), sizeof table);
    return table;
}

// `pick` of the legacy sub-band that holds the channel; 0 past the listed sub-bands.
template <typename Table, typename Pick>
double LegacySubbandValue(const Table& table, std::uint32_t channel, Pick pick) {
    for (const auto& subband : table.subbands) {
        // The list ends at the first sub-band with a maximum channel of 0, so an unused entry must
        // not come before a used one.
        if (subband.maxChannel == 0) {
            break;
        }
        if (subband.maxChannel >= channel) {
            return pick(subband);
        }
    }
    return 0.0;
}

// The Quassa compensation of the held record `type` (EVDO PA gain or power detector) for the
// radio's PA mode at the applied temperature point, in the sub-band that holds the channel; 0
// without the record or past its sub-bands.
double QuassaCompensationDb(int handle, const C2kRadio& radio, unsigned int type) {
    using QUORCalibrationLibrary::C2kTempSubbandTable;
    using QUORCalibrationLibrary::kC2kQuassaTxNoChannel;
    const std::optional<C2kTempSubbandTable> table =
        LegacyRecord<C2kTempSubbandTable>(handle, radio.bandClass, type);
    if (!table) {
        return 0.0;
    }
    for (unsigned int k = 0; k < QUORCalibrationLibrary::kC2kTxSubbandCount; ++k) {
        if (table->maxChannel[k] == kC2kQuassaTxNoChannel) {
            break;
        }
        // The sub-band is found first, so the temperature is sensed only when there is a value to
        // pick.
        if (table->maxChannel[k] >= radio.channel) {
            const int row = C2kTemperatureRow(handle, table->temperatureC);
            // The PA mode is used as an index without a check here; both callers test its range
            // beforehand.
            return table->compensationDb[radio.paMode][row][k];
        }
    }
    return 0.0;
}

}  // namespace

PerHandleStore<C2kTxStore>& C2kTxState() {
    static PerHandleStore<C2kTxStore> state;
    return state;
}

// Indexed by the PA oct level, not by the PA mode that the detector compensation uses, so the
// level is checked against its own count before the record is read.
double C2kPaCompensationDb(int handle, const C2kRadio& radio) {
    if (radio.paOctLevel < 0 || radio.paOctLevel >= static_cast<int>(kMmC2kPaLevelCount)) {
        return 0.0;
    }
    return Compensation(handle, radio, [&](const MmC2kTxCalibrationData& record, unsigned k) {
        const int row = C2kTemperatureRow(handle, record.temperatureC);
        return record.paGainCompensationDb[radio.paOctLevel][row][k];
    });
}

// Starts from the true antenna output of the slot on air, adds the difference between the true and
// the set coupler loss and the detector's ripple, and takes off the record's detector
// compensation.
double C2kDetectorReadingDbm(Bench& bench, int handle) {
    SimulatedPhone* phone = bench.Phone(handle);
    const C2kRadio radio = C2kPhoneState().Get(handle);
    // A legacy set-up gets 0 here, and a multi-mode one gets 0 from C2kLegacyDetectorReadingDbm,
    // so a caller has to choose the function that fits the set-up.
    if (phone == nullptr || !radio.multiModeAgc || radio.paMode < 0 ||
        radio.paMode >= static_cast<int>(kMmC2kPaModeCount) ||
        radio.bandClass >= kC2kTxBandClasses) {
        return 0.0;
    }
    const PhoneRfState state = phone->Rf();
    // The radio settings alone do not prove that the phone is sending: another RAT may be on air,
    // or nothing. The slots must not be empty because the first one is read below.
    if (state.rat != SimRat::kC2k || !state.transmitting || state.slots.empty()) {
        return 0.0;
    }
    const PhoneTruth truth = bench.Rf().Truth(handle);
    const double output =
        TxOutputDbm(truth, SimRat::kC2k, state.band, state.slots.front(), state.frequencyMHz);
    const C2kTxTruth& detector = truth.c2kTx;
    const double ripple = DetectorRippleDb(truth, radio.bandClass, state.frequencyMHz);
    const double compensation =
        Compensation(handle, radio, [&](const MmC2kTxCalibrationData& record, unsigned k) {
            const int row = C2kTemperatureRow(handle, record.temperatureC);
            return record.detectorCompensationDb[radio.paMode][row][k];
        });
    // An output of 20 dBm, a true coupler loss of 3.4 dB, a set loss of 3 dB, a ripple of 0.1 dB
    // and a compensation of 0.5 dB give 20 + 3.4 - 3 + 0.1 - 0.5 = 20 dBm. The reading equals the
    // output when the compensation covers both the loss difference and the ripple.
    return output + detector.couplerLossDb[radio.bandClass][radio.paMode] - radio.couplerLossDb +
           ripple - compensation;
}

// Checks the PA mode once for both transceivers, since either table is indexed by it. The Quassa
// value also depends on the temperature row; the plain table has one value per sub-band and PA
// mode.
double C2kLegacyPaCompensationDb(int handle, const C2kRadio& radio) {
    using QUORCalibrationLibrary::C2kPaSubbandTable;
    if (radio.paMode < 0 ||
        radio.paMode >= static_cast<int>(QUORCalibrationLibrary::kC2kTxPaModeCount)) {
        return 0.0;
    }
    if (IsC2kQuassaPhone(handle)) {
        return QuassaCompensationDb(handle, radio,
                                    QUORCalibrationLibrary::kC2kQuassaEvdoPaSubbandRecordType);
    }
    const std::optional<C2kPaSubbandTable> table = LegacyRecord<C2kPaSubbandTable>(
        handle, radio.bandClass, QUORCalibrationLibrary::kC2kPaSubbandRecordType);
    if (!table) {
        return 0.0;
    }
    return LegacySubbandValue(*table, radio.channel, [&](const C2kPaSubbandTable::Subband& s) {
        return s.compensationDb[radio.paMode];
    });
}

// Follows the steps of the multi-mode reading, but takes its compensation from NVRAM and counts
// the coupler losses the other way round.
double C2kLegacyDetectorReadingDbm(Bench& bench, int handle) {
    using QUORCalibrationLibrary::C2kCouplerSubbandTable;
    SimulatedPhone* phone = bench.Phone(handle);
    const C2kRadio radio = C2kPhoneState().Get(handle);
    if (phone == nullptr || radio.multiModeAgc || radio.paMode < 0 ||
        radio.paMode >= static_cast<int>(QUORCalibrationLibrary::kC2kTxPaModeCount) ||
        radio.bandClass >= kC2kTxBandClasses) {
        return 0.0;
    }
    const PhoneRfState state = phone->Rf();
    if (state.rat != SimRat::kC2k || !state.transmitting || state.slots.empty()) {
        return 0.0;
    }
    const PhoneTruth truth = bench.Rf().Truth(handle);
    const double output =
        TxOutputDbm(truth, SimRat::kC2k, state.band, state.slots.front(), state.frequencyMHz);
    const double ripple = DetectorRippleDb(truth, radio.bandClass, state.frequencyMHz);
    // The set loss is added and the true one taken off: an output of 20 dBm with 3 dB set and 3.4
    // dB true gives 19.6 dBm.
    const double sent =
        output + radio.couplerLossDb - truth.c2kTx.couplerLossDb[radio.bandClass][radio.paMode];
    if (IsC2kQuassaPhone(handle)) {
        // The Quassa compensation is added, whereas the plain one below is subtracted. With 19.6
        // dBm and a ripple of 0.1 dB, 20 dBm is read with 0.3 dB in a Quassa record or -0.3 dB in
        // a plain one.
        return sent + ripple +
               QuassaCompensationDb(
                   handle, radio, QUORCalibrationLibrary::kC2kQuassaEvdoDetectorSubbandRecordType);
    }
    const std::optional<C2kCouplerSubbandTable> table = LegacyRecord<C2kCouplerSubbandTable>(
        handle, radio.bandClass, QUORCalibrationLibrary::kC2kCouplerSubbandRecordType);
    // The plain coupler table holds one value per sub-band, with no PA mode or temperature in it.
    // Without the record the reading goes uncorrected.
    const double compensation =
        table ? LegacySubbandValue(
                    *table, radio.channel,
                    [](const C2kCouplerSubbandTable::Subband& s) { return s.compensationDb; })
              : 0.0;
    return sent + ripple - compensation;
}

}  // namespace quorsim
