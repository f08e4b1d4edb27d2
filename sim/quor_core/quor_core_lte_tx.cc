// QuorCore stand-in: the LTE RF transmit commands outside fast hopping (quorsim/lte_tx.h). The
// phone samples its thermistor and keeps the TADC table it is given; it keeps each band's TPC
// record, those of its filter-mode and HRM paths and the run-time PA gains, sends the Tx power
// calibration's single tone by them on the band's Tx route, and reports the tone through its
// detector. It keeps the route tables and DC-DC levels of the carrier-aggregation Tx items and
// the resets of its NSFT Tx power offsets.

#include <cmath>

#include "bench/mmrf/lte_tx_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/phone_truth.h"
#include "bench/model/text_format.h"
#include "bench/nsft/lte_saw_path.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

namespace {

// Reads the phone's truth at each call, so a change of the fault takes effect with the next
// command.
bool StoreRefusesWrites(int handleId) {
    return Bench::Instance().Rf().Truth(handleId).mmrf.faults.storeRefusesWrites;
}

// Common body of the four TPC commands. The path selects which of the band's three records is
// replaced, and earfcnForm is kept beside the record so that later readers know which form it was
// sent in.
QUOR_RESULT StoreTpc(const char* function, int handleId, unsigned char band,
                     const LteTpcRecord* record, unsigned int timeoutMs, bool earfcnForm,
                     int path = quorsim::lte_tx::kNormalPath) {
    Bench& bench = Bench::Instance();
    std::string fields =
        quorsim::Format("timeout=%u band=%u", timeoutMs, static_cast<unsigned>(band));
    if (record != nullptr) {
        fields += quorsim::Format(" levels=%u", static_cast<unsigned>(record->levelCount));
    }
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // A level count above the table size is refused, so no stored record claims more levels than
    // it can hold. A count equal to the size is accepted.
    if (record == nullptr || record->levelCount > kLteTpcLevels) {
        return quorsim::kQuorInvalidArgument;
    }
    if (StoreRefusesWrites(handleId)) {
        return quorsim::kQuorWriteRefused;
    }
    quorsim::LteTxState::Instance().Phones().Update(handleId, [&](quorsim::LteTxPhone& phone) {
        // The record is copied into the phone's state, so the caller's memory is not needed after
        // the return.
        quorsim::LteTxBand& held = phone.bands[band];
        const quorsim::lte_tx::StoredTpc stored{*record, earfcnForm};
        if (path == quorsim::lte_tx::kFilterModePath) {
            held.filterMode = stored;
        } else if (path == quorsim::lte_tx::kHrmPath) {
            held.hrm = stored;
        } else {
            held.stored = stored;
            // Run-time PA gains sent earlier for this band are dropped when a new normal record
            // arrives, so they do not carry over onto it. The filter-mode and HRM branches leave
            // the gains as they are. To use both, send the record first and the gains after it.
            held.runTimeGains.reset();
        }
    });
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

// Returns the sum of the samples and not their mean, so the caller divides by the count it asked
// for.
QUOR_RESULT QUOR_ERf_GetRfTemperature_r(int handleId, unsigned int timeoutMs,
                                        unsigned int sampleCount,
                                        LteRfTemperatureConfirm* confirm) {
    Bench& bench = Bench::Instance();
    if (confirm != nullptr) {
        *confirm = LteRfTemperatureConfirm{};
    }
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u count=%u", timeoutMs, sampleCount),
            PhoneNeed::kReady)) {
        return *early;
    }
    // A count of zero is refused, since a sum over no samples tells nothing about the temperature.
    if (confirm == nullptr || sampleCount == 0) {
        return quorsim::kQuorInvalidArgument;
    }
    // The exact reading is multiplied first and rounded once, which keeps its fraction: three
    // samples of 100.4 give 301, while rounding each sample first would give 300.
    const double total =
        std::round(sampleCount * quorsim::ThermistorAdcExactOf(bench.Rf().Truth(handleId)));
    // Limited to the range of 32 unsigned bits before the cast, because converting a double
    // outside that range is undefined in C++. A negative total becomes 0 and a total that is too
    // large becomes 4294967295.
    confirm->sum = static_cast<std::uint32_t>(std::fmin(std::fmax(total, 0.0), 4294967295.0));
    // Set on success alone; a refused call leaves the status at its cleared value.
    confirm->status = 1;
    return quorsim::kQuorOk;
}

// Replaces the phone's whole TADC table; there is one table per phone, not one per band.
QUOR_RESULT QUOR_ERf_SetTadcSetting_r(int handleId, unsigned int timeoutMs,
                                      const LteTadcSetting* setting) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (setting != nullptr) {
        fields += " adc=";
        for (size_t i = 0; i < kLteTadcPoints; ++i) {
            // The first point has no comma before it, so points 10, 20 and 30 begin the list as
            // 10,20,30.
            fields += quorsim::Format(i == 0 ? "%u" : ",%u", setting->adc[i]);
        }
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (setting == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    if (StoreRefusesWrites(handleId)) {
        return quorsim::kQuorWriteRefused;
    }
    quorsim::LteTxState::Instance().Phones().Update(
        handleId, [&](quorsim::LteTxPhone& phone) { phone.tadc = *setting; });
    return quorsim::kQuorOk;
}

// Starts a tone that QUOR_ERf_GetPowerDectorValue_r can report on afterwards. The power arrives in
// steps of 1/256 and is divided back below, so 5888 means 23.0; the fields show the raw number.
QUOR_RESULT QUOR_ERf_ApcSingleToneTx_r(int handleId, const LteApcSingleToneRequest* request,
                                       unsigned int timeoutMs) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u ulFrequency=%u paMode=%u power=%d",
                                  static_cast<unsigned>(request->band), request->ulFrequency,
                                  static_cast<unsigned>(request->paMode), request->powerQ8);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // This command only starts a tone: a request with enable at 0 is refused and does not stop one
    // that is running.
    if (request == nullptr || request->enable == 0) {
        return quorsim::kQuorInvalidArgument;
    }
    // After the path flag the tone leaves on the second (filter-mode) path until the test
    // mode stops.
    if (!quorsim::StartLteTone(handleId, request->band, request->ulFrequency, request->paMode,
                               request->powerQ8 / 256.0, quorsim::NsftTxPathOf(handleId))) {
        // StartLteTone can turn down the band, frequency, mode or power it is given, and the
        // caller sees that as an invalid argument.
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

// Computes the report from the tone kept in the phone's Tx state, so a tone must have been started
// first.
QUOR_RESULT QUOR_ERf_GetPowerDectorValue_r(int handleId, unsigned int timeoutMs,
                                           LtePowerDetectorConfirm* confirm) {
    Bench& bench = Bench::Instance();
    if (confirm != nullptr) {
        *confirm = LtePowerDetectorConfirm{};
    }
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    // The detector holds the reading of the last tone, also once the test mode has stopped.
    const auto tone = quorsim::LteTxState::Instance().Phones().Get(handleId).tone;
    // A phone that holds no tone is refused in the same way as a null confirm, and in that case
    // the confirm stays cleared.
    if (confirm == nullptr || !tone) {
        return quorsim::kQuorInvalidArgument;
    }
    confirm->report = quorsim::LteDetectorReport(*tone);
    return quorsim::kQuorOk;
}

// Lays a set of PA gains over one band without touching its stored TPC records. They last until
// newer gains replace them or StoreTpc writes a normal record for that band.
QUOR_RESULT QUOR_ERf_UpdateRunTimePaGains_r(int handleId, const LteRunTimePaGains* request,
                                            unsigned int timeoutMs) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u gains=", static_cast<unsigned>(request->band));
        // The request has no level count, so all levels are journaled and stored, including those
        // that the band's record may not use.
        for (size_t i = 0; i < kLteTpcLevels; ++i) {
            fields += quorsim::Format(i == 0 ? "%u" : ",%u", request->paGain[i]);
        }
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // Unlike the TPC commands, this one does not ask whether the store refuses writes, so such a
    // phone still takes new run-time gains.
    quorsim::LteTxState::Instance().Phones().Update(handleId, [&](quorsim::LteTxPhone& phone) {
        std::array<std::uint16_t, kLteTpcLevels> gains{};
        for (size_t i = 0; i < kLteTpcLevels; ++i) {
            gains[i] = request->paGain[i];
        }
        phone.bands[request->band].runTimeGains = gains;
    });
    return quorsim::kQuorOk;
}

// Writes the normal path's record, which also clears the band's run-time gains.
QUOR_RESULT QUOR_ERf_SetTpcSetting_r(int handleId, unsigned char band, const LteTpcRecord* record,
                                     unsigned int timeoutMs) {
    return StoreTpc(__func__, handleId, band, record, timeoutMs, false);
}

// Same as QUOR_ERf_SetTpcSetting_r, and into the same place, but marked as the EARFCN form. The
// latest of the two commands decides both the record and its form.
QUOR_RESULT QUOR_ERf_SetTpcSetting_Bc_r(int handleId, unsigned char band,
                                        const LteTpcRecord* record, unsigned int timeoutMs) {
    return StoreTpc(__func__, handleId, band, record, timeoutMs, true);
}

// Replaces the filter-mode record alone; the normal record and the run-time gains of the band
// stay.
QUOR_RESULT QUOR_ERf_SetFilterModeTpcSetting_r(int handleId, unsigned char band,
                                               const LteTpcRecord* record, unsigned int timeoutMs) {
    return StoreTpc(__func__, handleId, band, record, timeoutMs, false,
                    quorsim::lte_tx::kFilterModePath);
}

// Replaces the HRM record alone, leaving the band's other records and its run-time gains in place.
QUOR_RESULT QUOR_ERf_SetHrmTpcSetting_r(int handleId, unsigned char band,
                                        const LteTpcRecord* record, unsigned int timeoutMs) {
    return StoreTpc(__func__, handleId, band, record, timeoutMs, false, quorsim::lte_tx::kHrmPath);
}

// Takes a header and a separate array of records, and stores each record under its route and path.
QUOR_RESULT QUOR_ERf_SetHLTempDc2dc_r(int handleId, unsigned int timeoutMs,
                                      const LteHlTempDc2dcHeader* header,
                                      const LteHlTempDc2dcRecord* records,
                                      LteHlTempDc2dcConfirm* confirm) {
    quorsim::ClearOutputs(confirm);
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (header != nullptr) {
        fields += quorsim::Format(" count=%u", header->count);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // The count is checked against the limit before the records are read. A null array is accepted
    // when the count is 0; the call then stores nothing and answers OK.
    if (header == nullptr || confirm == nullptr || header->version != 1 ||
        header->count > kLteHlTempDc2dcRecords || (header->count > 0 && records == nullptr)) {
        return quorsim::kQuorInvalidArgument;
    }
    if (StoreRefusesWrites(handleId)) {
        return quorsim::kQuorWriteRefused;
    }
    quorsim::LteTxState::Instance().Phones().Update(handleId, [&](quorsim::LteTxPhone& phone) {
        for (size_t k = 0; k < header->count; ++k) {
            // The record names its path only as normal or not: the kinds 1 to 3 share one entry.
            const LteHlTempDc2dcRecord& record = records[k];
            // Route and path flag form the key together, so one route can hold a normal and a
            // non-normal entry side by side. A later record with the same pair replaces the
            // earlier one, also within one call.
            phone.hlTempDc2dc[{static_cast<int>(record.route), record.notNormalPath}] = record;
        }
    });
    return quorsim::kQuorOk;
}

// Records that the offsets of a band were reset; the request brings no offset values that this
// code stores.
QUOR_RESULT QUOR_ERf_SetNsftTxPowerOffset_r(int handleId, unsigned int timeoutMs,
                                            const LteNsftTxPowerOffsetRequest* request) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u reset=%u", request->band,
                                  static_cast<unsigned>(request->reset));
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // The reset flag must be exactly 1. A value of 0 or 2 is refused and leaves no entry.
    if (request == nullptr || request->reset != 1) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::LteTxState::Instance().Phones().Update(handleId, [&](quorsim::LteTxPhone& phone) {
        // Appended and not merged, so the list keeps the order of the calls, and resetting the
        // same band twice leaves two entries.
        phone.nsftOffsetResets.push_back(request->band);
    });
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
