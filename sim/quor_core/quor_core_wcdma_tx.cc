// QuorCore stand-in: the WCDMA transmitter. A DPCH transmission runs the PA control level of
// its PA mode and TPC index that the phone holds (set at run time or loaded from the written
// Tx calibration record), its gain code moved by the record's PA sub-band compensation of the
// channel; the detector reads that output through the true coupler loss, corrected by the
// coupler loss and detector sub-band compensation the phone holds.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bench/model/bench.h"
#include "bench/model/capability_profile.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/co_clock_state.h"
#include "bench/model/phone_truth.h"
#include "bench/model/text_format.h"
#include "bench/wcdma/wcdma_bands.h"
#include "bench/wcdma/wcdma_phone_state.h"
#include "bench/wcdma/wcdma_tx_model.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
using quorsim::SimRat;
using quorsim::WcdmaPhoneState;

namespace {

bool ValidLevels(const WcdmaPaOctLevelData& data) {
    return data.levelCount <= kWcdmaPaOctLevels;
}

// The NVRAM images are the records themselves; a buffer shorter than the record is refused.
template <typename Record>
QUOR_RESULT ComposeImage(const char* function, int handle, const Record* data,
                         unsigned char* buffer, unsigned int length) {
    quorsim::ClearOwnedBytes(buffer, length, 0, sizeof(Record));
    if (auto early = Bench::Instance().BeginTargetCommand(
            function, handle, quorsim::Format("length=%u", length), PhoneNeed::kReady)) {
        return *early;
    }
    if (data == nullptr || buffer == nullptr || length < sizeof *data) {
        return quorsim::kQuorInvalidArgument;
    }
    std::memcpy(buffer, data, sizeof *data);
    return quorsim::kQuorOk;
}

// The record back from its image; an image shorter than the record is refused.
template <typename Record>
QUOR_RESULT DecomposeImage(const char* function, int handle, Record* data,
                           const unsigned char* buffer, unsigned int length) {
    quorsim::ClearOutputs(data);
    if (auto early = Bench::Instance().BeginTargetCommand(
            function, handle, quorsim::Format("length=%u", length), PhoneNeed::kReady)) {
        return *early;
    }
    if (data == nullptr || buffer == nullptr || length < sizeof *data) {
        return quorsim::kQuorInvalidArgument;
    }
    std::memcpy(data, buffer, sizeof *data);
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_3Grf_TxDpch_r(int handleId, unsigned int timeoutMs,
                               const WcdmaTxDpchRequest* request, WcdmaTxDpchConfirm* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields +=
            quorsim::Format(" band=%u uarfcn=%u paMode=%u tpc=%u afcDac=%u", request->band,
                            request->uarfcn, request->paMode, request->tpcIndex, request->afcDac);
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || request->paMode > 2) {
        return quorsim::kQuorInvalidArgument;
    }
    const std::optional<double> uplink = quorsim::WcdmaUplinkMHz(request->band, request->uarfcn);
    if (!uplink) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::SimulatedPhone& phone = *bench.Phone(handleId);
    WcdmaPhoneState& held = WcdmaPhoneState::Instance();
    int levelIndex = -1;
    std::optional<WcdmaPaOctLevelEntry> level =
        held.LevelFor(handleId, request->band, request->paMode, request->tpcIndex, &levelIndex);
    if (!quorsim::WcdmaHasPaControlLevels(handleId)) {
        // One PA gain per PA mode (1/16 dB), whatever the TPC index.
        const std::optional<int> gain = held.ModeGain(handleId, request->band, request->paMode);
        level.reset();
        if (gain) {
            level = WcdmaPaOctLevelEntry{};
            level->paGain = static_cast<std::uint16_t>(2 * *gain);
        }
    }
    if (!level) {
        // No PA control level of the mode at that TPC index: the phone does not transmit.
        phone.StopRf();
        held.SetTransmission(handleId, -1, -1);
        return quorsim::kQuorOk;
    }
    int code = level->paGain;
    double pathDb = 0.0;
    const int fixGain = held.FixGainIndex(handleId);
    if ((fixGain == 1 || fixGain == 2) && levelIndex == 0) {
        // Level 0 through a PGA path: its own gain when the record holds one.
        if (const int pga = held.PgaGain(handleId, request->band, fixGain); pga != 0) {
            code = pga;
        }
        const quorsim::PhoneTruth truth = bench.Rf().Truth(handleId);
        const auto own = truth.wcdma.bands.find(request->band);
        if (own != truth.wcdma.bands.end()) {
            pathDb = own->second.fixGainPathDb[fixGain];
        }
    }
    quorsim::WcdmaTransmitCode(bench, handleId, request->band, request->uarfcn, *uplink,
                               request->paMode, code, pathDb, request->afcDac);
    held.SetTransmission(handleId, request->paMode, request->tpcIndex);
    // A DPCH on air heats the phone until the WCDMA test stops (the co-TMS PA heater).
    quorsim::CoClockState::Instance().NoteBurst(handleId, bench.Rf().Truth(handleId));
    confirm->ok = 1;
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_3Grf_SetTxPaOctLevData_r(int handleId, unsigned int timeoutMs,
                                          const WcdmaTxPaOctLevRequest* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u levels=%u", request->band, request->data.levelCount);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || quorsim::FindWcdmaBand(request->band) == nullptr ||
        !ValidLevels(request->data)) {
        return quorsim::kQuorInvalidArgument;
    }
    WcdmaPhoneState::Instance().SetPaLevels(handleId, request->band, request->data);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_3Grf_Set_TX_CalibrationData_r(int handleId, unsigned int timeoutMs,
                                               const WcdmaTxCalibrationRequest* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" level=%u flag=%u band=%u", request->capabilityLevel,
                                  request->flag, request->record.band);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || quorsim::FindWcdmaBand(request->record.band) == nullptr ||
        !ValidLevels(request->record.levels)) {
        return quorsim::kQuorInvalidArgument;
    }
    WcdmaPhoneState::Instance().SetTxRecord(handleId, request->record.band, request->record);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_3Grf_SetTxDacData_B_r(int handleId, unsigned int timeoutMs,
                                       const WcdmaTxDacRequest* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u", request->band);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || quorsim::FindWcdmaBand(request->band) == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    WcdmaPhoneState::Instance().SetTxDacData(handleId, request->band, request->data);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_NVRAM_3G_Compose_txPaOctLevData_r(int handleId, const WcdmaPaOctLevelData* data,
                                                   unsigned char* buffer, unsigned int length) {
    return ComposeImage(__func__, handleId, data, buffer, length);
}

QUOR_RESULT QUOR_NVRAM_3G_Compose_txdacData_B_r(int handleId, const WcdmaTxDacRecord* data,
                                                unsigned char* buffer, unsigned int length) {
    return ComposeImage(__func__, handleId, data, buffer, length);
}

QUOR_RESULT QUOR_NVRAM_3G_DeCompose_txdacData_B_r(int handleId, WcdmaTxDacRecord* data,
                                                  const unsigned char* buffer,
                                                  unsigned int length) {
    return DecomposeImage(__func__, handleId, data, buffer, length);
}

// The PGA fix-gain index the phone's next DPCH of level 0 runs in (0 and 3: none).
QUOR_RESULT QUOR_3Grf_TxDpchFixGain_r(int handleId, unsigned int timeoutMs,
                                      const WcdmaTxFixGainRequest* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" index=%u", request->index);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || request->index > 3) {
        return quorsim::kQuorInvalidArgument;
    }
    WcdmaPhoneState::Instance().SetFixGainIndex(handleId, request->index);
    return quorsim::kQuorOk;
}

// The PA supply voltages of the phone: its profile's record under the command's name, else
// 0.9 V to 3.4 V in steps of 0.1 V on registers 1 to 26.
QUOR_RESULT QUOR_Util_QueryVpaVoltageList_r(int handleId, unsigned int timeoutMs,
                                            VpaVoltageListRecord* record) {
    quorsim::ClearOutputs(record);
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (record == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    std::memset(record, 0, sizeof *record);
    if (quorsim::CapabilityProfiles::Instance().CopyRecord(handleId, __func__, record,
                                                           sizeof *record)) {
        return quorsim::kQuorOk;
    }
    constexpr std::uint32_t kSteps = 26;
    record->count = kSteps;
    for (std::uint32_t i = 0; i < kSteps; ++i) {
        record->microvolts[i] = 900000u + 100000u * i;
        record->registers[i] = i + 1;
    }
    return quorsim::kQuorOk;
}

// The phone takes the switch of its traditional WCDMA Tx calibration in either phase.
QUOR_RESULT QUOR_MMRf_ForceTradCalIntoAptMode_r(int handleId, unsigned int timeoutMs,
                                                const MmrfForceTradCalRequest* request,
                                                MmrfForceTradCalConfirm* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u phase=%u", request->rat, request->phase);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    confirm->wcdmaStatus =
        request->rat == 8 && (request->phase == 1 || request->phase == 2) ? 1 : 0;
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_3Grf_GetPwrDtMeasureResult_r(int handleId, unsigned int timeoutMs,
                                              const WcdmaPwrDtRequest* request,
                                              WcdmaPwrDtConfirm* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" tpc=%u", request->tpcIndex);
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const quorsim::PhoneRfState state = bench.Phone(handleId)->Rf();
    // The detector reads the transmission on air, which must be the one asked about.
    if (state.rat != SimRat::kWcdma || !state.transmitting || state.slots.empty() ||
        WcdmaPhoneState::Instance().TransmittedTpcIndex(handleId) != request->tpcIndex) {
        return quorsim::kQuorInvalidArgument;
    }
    const int paMode = std::clamp(state.slots.front().paMode, 0, 2);
    const int report = quorsim::WcdmaDetectorReport(bench, handleId, state, paMode);
    const std::uint16_t word = quorsim::WcdmaDetectorWord(handleId, report);
    std::memcpy(&confirm->report, &word, sizeof word);
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
