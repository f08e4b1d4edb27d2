// QuorCore stand-in: the crystal commands. The phone answers the AFC DAC it tracked last (also
// through its baseband AFC register), takes a GSM ramp table into memory, composes the GSM ramp
// and TD-SCDMA AFC records, keeps the LTE RF's crystal setting and the multi-mode C2K AFC
// data, and says which C2K command set it has.

#include <algorithm>
#include <cstring>

#include "bench/c2k/c2k_phone_state.h"
#include "bench/crystal/crystal_sweep_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/afc_tone.h"
#include "quorsim/crystal_sweep.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

namespace {

// The baseband register that holds the AFC DAC in force.
constexpr std::uint32_t kAfcDacRegister = 0x80250064u;

// A compose: the record's bytes to the front of the caller's image, the rest kept.
QUOR_RESULT Compose(const char* function, int handle, const void* record, std::size_t size,
                    unsigned char* buffer, unsigned int length) {
    // The record's range is cleared before the command begins, so a call that ends early does not
    // leave an old record in the caller's image that could pass for a new one.
    quorsim::ClearOwnedBytes(buffer, length, 0, size);
    // A value from BeginTargetCommand is the final result and ends the call. Composing only copies
    // caller memory and never touches a phone, hence kNone where the phone commands below ask for
    // kReady.
    if (auto early = Bench::Instance().BeginTargetCommand(
            function, handle, quorsim::Format("length=%u", length), PhoneNeed::kNone)) {
        return *early;
    }
    // Arguments are judged after the command has begun, so a bad call still passes through
    // BeginTargetCommand first. A buffer longer than the record is fine, since exactly size bytes
    // are copied; one byte too short is refused with nothing copied.
    if (record == nullptr || buffer == nullptr || length < size) {
        return quorsim::kQuorInvalidArgument;
    }
    std::memcpy(buffer, record, size);
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

// The table pointer must lead to kCrystalAfcSteps consecutive entries. The size is computed from
// that constant, so a shorter array would be read past its end.
QUOR_RESULT QUOR_NVRAM_Compose_crystalAfcData_r(int handleId, const CrystalAfcTableEntry* table,
                                                unsigned char* buffer, unsigned int length) {
    return Compose(__func__, handleId, table, sizeof(CrystalAfcTableEntry) * kCrystalAfcSteps,
                   buffer, length);
}

// Follows the pattern of the other getters here: zero the answer, begin the command, check the
// pointer, then read the phone. A caller that ignores the result code therefore sees 0 and not a
// stale DAC.
QUOR_RESULT QUOR_Rf_GetAfcDacValueAtRTXOffsetCal_r(int handleId, unsigned int timeoutMs,
                                                   unsigned short* afcDac) {
    Bench& bench = Bench::Instance();
    if (afcDac != nullptr) {
        *afcDac = 0;
    }
    // The phone for this handle is dereferenced further down, so that read has to stay behind this
    // kReady gate.
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (afcDac == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *afcDac = static_cast<unsigned short>(bench.Phone(handleId)->TrackedAfcDac());
    return quorsim::kQuorOk;
}

// Reads the same tracked DAC as QUOR_Rf_GetAfcDacValueAtRTXOffsetCal_r, but delivers it in the
// form of a 32-bit register.
QUOR_RESULT QUOR_BB_RegRead_Ex_r(int handleId, unsigned int timeoutMs, const BbRegReadReq* request,
                                 BbRegReadCnf* confirm) {
    Bench& bench = Bench::Instance();
    if (confirm != nullptr) {
        confirm->value = 0;
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    // The field text is built before the null check below, so the address is added only when there
    // is a request to read it from.
    if (request != nullptr) {
        fields += quorsim::Format(" address=0x%08X", request->address);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The DAC fills the low 16 bits, and the mask keeps a wider or negative value from spilling
    // into the upper half: a DAC of 0x1234 reads as 0xA5A51234. Any other address still succeeds
    // and leaves the value at the 0 set on entry.
    if (request->address == kAfcDacRegister) {
        // The upper half holds status bits the caller masks off.
        confirm->value =
            0xA5A50000u |
            (static_cast<std::uint32_t>(bench.Phone(handleId)->TrackedAfcDac()) & 0xFFFFu);
    }
    return quorsim::kQuorOk;
}

// Unlike the other setters here, this one returns the phone's own verdict on the data, so a
// refusal by SetGmskRampTable reaches the caller. The band is passed on as given, with no range
// check at this level.
QUOR_RESULT QUOR_Rf_SetRampTable_r(int handleId, unsigned int timeoutMs, unsigned int band,
                                   const GsmTxBandBlock* table) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u band=%u", timeoutMs, band),
            PhoneNeed::kReady)) {
        return *early;
    }
    if (table == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return bench.Phone(handleId)->SetGmskRampTable(static_cast<int>(band), *table);
}

// Takes the same GsmTxBandBlock type that QUOR_Rf_SetRampTable_r gives to the phone, but only lays
// its bytes into the image; no phone state changes.
QUOR_RESULT QUOR_NVRAM_Compose_rampTable_r(int handleId, const GsmTxBandBlock* block,
                                           unsigned char* buffer, unsigned int length) {
    return Compose(__func__, handleId, block, sizeof(GsmTxBandBlock), buffer, length);
}

QUOR_RESULT QUOR_NVRAM_Compose_TD_A_AFCData_r(int handleId, const TdAfcData* record,
                                              unsigned char* buffer, unsigned int length) {
    return Compose(__func__, handleId, record, sizeof(TdAfcData), buffer, length);
}

// The whole struct is reset to its defaults first, so the failure paths hand back a blank setting.
QUOR_RESULT QUOR_ERf_GetAfcSetting_r(int handleId, unsigned int timeoutMs, ErfAfcSetting* confirm) {
    Bench& bench = Bench::Instance();
    if (confirm != nullptr) {
        *confirm = ErfAfcSetting{};
    }
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *confirm = bench.Phone(handleId)->LteAfcSetting();
    return quorsim::kQuorOk;
}

// The phone transmits a single tone on the LTE uplink at the request's AFC DAC, with its
// crystal loaded at the request's CAP ID, until its test mode is stopped; the tone sits the
// bench's tone offset above the carrier (quorsim/crystal_sweep.h).
QUOR_RESULT QUOR_ERf_AfcSingleToneTx_r(int handleId, const ErfAfcSingleToneRequest* request,
                                       unsigned int timeoutMs) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    // A null request is still begun as a command, with only the timeout in its text, and is
    // refused afterwards.
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u ulFrequency=%u capId=%u dac=%u power=%d",
                                  static_cast<unsigned>(request->band), request->ulFrequency,
                                  static_cast<unsigned>(request->capId), request->afcDac,
                                  request->txPower);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // A request with enable at 0 is refused like a null one; it does not switch off a tone that is
    // already on air.
    if (request == nullptr || request->enable == 0) {
        return quorsim::kQuorInvalidArgument;
    }
    // The divisions are done in floating point to keep the fractions. ulFrequency counts tenths of
    // a MHz and the tone offset is in kHz, so 18800 with an offset of 15 kHz gives 1880.0 + 0.015
    // = 1880.015 MHz. Power comes in steps of 1/256: 5888 becomes 23.0.
    quorsim::PutAfcToneOnAir(
        bench.Phone(handleId),
        {quorsim::SimRat::kLte, request->band, request->ulFrequency,
         request->ulFrequency / 10.0 + quorsim::crystal_sweep::LteToneOffsetKhz(handleId) / 1000.0,
         request->capId, request->afcDac, request->txPower / 256.0});
    return quorsim::kQuorOk;
}

// Stores the setting in the phone's state, the counterpart of QUOR_ERf_GetAfcSetting_r. Only the
// pointer is checked here; the CAP ID, DAC and slope go through as given.
QUOR_RESULT QUOR_ERf_SetAfcSetting_r(int handleId, const ErfAfcSetting* request,
                                     unsigned int timeoutMs) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" capId=%u initDac=%u slopeInv=%d",
                                  static_cast<unsigned>(request->capId), request->initDac,
                                  request->slopeInv);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    bench.Phone(handleId)->SetLteAfcSetting(*request);
    return quorsim::kQuorOk;
}

// The answer is 0 both for a phone without the multi-mode command set and for a call that failed,
// so the result code has to be checked before the answer is believed.
QUOR_RESULT QUOR_MMC2K_IsMultiModeTarget_r(int handleId, int* result) {
    Bench& bench = Bench::Instance();
    if (result != nullptr) {
        *result = 0;
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, "", PhoneNeed::kReady)) {
        return *early;
    }
    if (result == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *result = bench.Phone(handleId)->Profile().c2kMultiMode ? 1 : 0;
    return quorsim::kQuorOk;
}

// Hands back the phone's multi-mode C2K record as a whole struct, blank on the failure paths.
QUOR_RESULT QUOR_MMC2K_GetAfcData_r(int handleId, unsigned int timeoutMs, MmC2kAfcData* record) {
    Bench& bench = Bench::Instance();
    if (record != nullptr) {
        *record = MmC2kAfcData{};
    }
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (record == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *record = bench.Phone(handleId)->MmC2kAfcData();
    return quorsim::kQuorOk;
}

// Updates two places: the phone's own record and the C2K state that the bench holds for this
// handle.
QUOR_RESULT QUOR_MMC2K_SetAfcData_r(int handleId, unsigned int timeoutMs, unsigned int mode,
                                    const MmC2kAfcData* record) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u mode=%u", timeoutMs, mode);
    if (record != nullptr) {
        fields += quorsim::Format(" initDac=%u slopeInv=%d capId=%u", record->initDac,
                                  record->slopeInv, record->capId);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (record == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    bench.Phone(handleId)->SetMmC2kAfcData(*record);
    // Passes on the initial DAC and CAP ID from the record just stored. Keep it next to the
    // setter, because dropping either call would let the phone and the bench disagree about the
    // crystal.
    quorsim::HoldC2kAfcRecord(bench, handleId, record->initDac, record->capId);
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
