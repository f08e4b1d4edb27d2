// QuorCore stand-in: the GSM/EDGE TX data record, the fast uplink sweep, the temperature
// report, the power-detector reset and the ramp-table decomposition. The TX data record's
// level DACs become the phone's ramp tables; a sweep puts each step on air in turn while the
// instrument measures its slots through the DUT's link.

#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench/gsm/gsm_epsk_pa_state.h"
#include "bench/gsm/gsm_temperature_row.h"
#include "bench/gsm/uts_sequence.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
using quorsim::SimRat;

namespace {

constexpr std::uint8_t kNoExtensions[8][50] = {};

// The PCL a sweep slot value stands for: the levels of the band repeat once per slot.
int SweptPcl(int band, int value) {
    const int base = band <= 2 ? 5 : 0;
    const int levels = band <= 2 ? 15 : 16;
    return base + ((value - base) % levels + levels) % levels;
}

// The journal's view of a sweep: its time-out, its steps and the slot values of the first
// and the last step.
std::string SweepFields(unsigned int timeoutMs, const FdtUlRequest* request) {
    if (request == nullptr) {
        return quorsim::Format("timeout=%u steps=0", timeoutMs);
    }
    std::string fields = quorsim::Format("timeout=%u steps=%u", timeoutMs, request->stepCount);
    if (request->stepCount > 0 && request->stepCount <= kFdtUlMaxSteps) {
        for (const FdtUlStep* step : {&request->USS[0], &request->USS[request->stepCount - 1]}) {
            fields +=
                quorsim::Format(" %s=%u,%u,%u,%u", step == &request->USS[0] ? "first" : "last",
                                step->apc_dac_pcl_value[0], step->apc_dac_pcl_value[1],
                                step->apc_dac_pcl_value[2], step->apc_dac_pcl_value[3]);
        }
    }
    return fields;
}

// A TX data read: the phone's record in the confirm's form.
template <typename Confirm, typename Read>
QUOR_RESULT AnswerTxData(const char* function, int handleId, unsigned int timeoutMs,
                         const GsmTxDataGetRequest* request, Confirm* confirm, Read read) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            function, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *confirm = read(*bench.Phone(handleId));
    return quorsim::kQuorOk;
}

// The start of a TX data write: the result that ends it, or nothing.
template <typename Request>
std::optional<QUOR_RESULT> BeginSetTxData(const char* function, int handleId,
                                          unsigned int timeoutMs, const Request* request) {
    if (auto early = Bench::Instance().BeginTargetCommand(
            function, handleId,
            quorsim::Format("timeout=%u selector=%u", timeoutMs,
                            request != nullptr ? request->selector : 0u),
            PhoneNeed::kReady)) {
        return early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return std::nullopt;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_Rf_GetTxData_r(int handleId, unsigned int timeoutMs,
                                const GsmTxDataGetRequest* request, GsmTxDataRecord* confirm) {
    quorsim::ClearOutputs(confirm);
    return AnswerTxData(__func__, handleId, timeoutMs, request, confirm,
                        [](const quorsim::SimulatedPhone& phone) { return phone.TxData(); });
}

QUOR_RESULT QUOR_Rf_GetTxDataWideTemp_r(int handleId, unsigned int timeoutMs,
                                        const GsmTxDataGetRequest* request,
                                        GsmTxDataRecordWide* confirm) {
    quorsim::ClearOutputs(confirm);
    return AnswerTxData(__func__, handleId, timeoutMs, request, confirm,
                        [](const quorsim::SimulatedPhone& phone) { return phone.TxDataWide(); });
}

QUOR_RESULT QUOR_Rf_SetTxData_r(int handleId, unsigned int timeoutMs,
                                const GsmTxDataSetRequest* request) {
    if (auto refused = BeginSetTxData(__func__, handleId, timeoutMs, request)) {
        return *refused;
    }
    quorsim::SimulatedPhone& phone = *Bench::Instance().Phone(handleId);
    GsmTxDataRecord record = request->data;
    quorsim::KeepAbsentPaBlock(phone.TxData().epskPaBlock, record.epskPaBlock);
    phone.SetTxData(record, kNoExtensions);
    quorsim::LoadEightLevelPaFromTxData(handleId, phone, request->data.epskPaBlock);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_Rf_SetTxDataWideTemp_r(int handleId, unsigned int timeoutMs,
                                        const GsmTxDataWideSetRequest* request) {
    if (auto refused = BeginSetTxData(__func__, handleId, timeoutMs, request)) {
        return *refused;
    }
    GsmTxDataRecord record{};
    std::uint8_t extensions[8][50] = {};
    CopySharedTxData(request->data, &record);
    for (std::size_t k = 0; k < 8; ++k) {
        std::memcpy(extensions[k], request->data.blocks[k].extension, sizeof extensions[k]);
    }
    quorsim::SimulatedPhone& phone = *Bench::Instance().Phone(handleId);
    quorsim::KeepAbsentPaBlock(phone.TxData().epskPaBlock, record.epskPaBlock);
    phone.SetTxData(record, extensions);
    quorsim::LoadEightLevelPaFromTxData(handleId, phone, request->data.epskPaBlock);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_Rf_StartFdtUL_r(int handleId, unsigned int timeoutMs,
                                 const FdtUlRequest* request) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(__func__, handleId, SweepFields(timeoutMs, request),
                                              PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || request->stepCount > kFdtUlMaxSteps) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::SimulatedPhone* phone = bench.Phone(handleId);
    phone->ClearSweep();
    // The same list as an uplink fast-hopping sequence, for the instrument that measures one.
    std::vector<USS> steps(request->stepCount);
    if (!steps.empty()) {  // an empty list has no storage to copy into
        std::memcpy(steps.data(), request->USS, steps.size() * sizeof(USS));
    }
    quorsim::UtsSequenceState::Instance().SetPhoneSteps(handleId, *phone, steps.data(),
                                                        steps.size());
    const quorsim::PhoneRfState before = phone->Rf();
    for (std::uint32_t s = 0; s < request->stepCount; ++s) {
        const FdtUlStep& step = request->USS[s];
        const int band = static_cast<int>(step.band);
        const std::optional<double> uplink = quorsim::GsmUplinkMHz(band, step.arfcn);
        if (!uplink) {
            phone->StopRf();
            return quorsim::kQuorInvalidArgument;
        }
        quorsim::PhoneRfState state;
        state.rat = SimRat::kGsm;
        state.band = band;
        state.channel = step.arfcn;
        state.frequencyMHz = *uplink;
        state.transmitting = true;
        state.afcDac = step.afcDac & 0x7FFF;
        state.lowPowerMode = before.lowPowerMode;
        // A PCL sweep names levels of the ramp tables; a channel sweep sends the DAC of slot 0.
        const bool pclSweep = step.apc_dac_pcl_value[1] != 0;
        for (int t = 0; t < (pclSweep ? 4 : 1); ++t) {
            quorsim::TxCommand command;
            command.epsk = step.slotCode[t] == kFdtSlotCodeEpsk;
            const int value = step.apc_dac_pcl_value[t];
            command.code = pclSweep ? phone
                                          ->RampCode(band, SweptPcl(band, value),
                                                     step.slotCode[t] == kFdtSlotCodeEpsk)
                                          .value_or(0)
                                    : value;
            state.slots.push_back(command);
        }
        phone->SetRf(state);
        phone->KeepSweepStep(state);
    }
    phone->StopRf();
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_Rf_GetTemperatureInfo_r(int handleId, unsigned int timeoutMs,
                                         RfTemperatureInfoCnf* confirm) {
    Bench& bench = Bench::Instance();
    if (confirm != nullptr) {
        *confirm = RfTemperatureInfoCnf{};
    }
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    confirm->temperature = quorsim::GsmReportedTemperatureC(handleId);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_Rf_TXPC_CL_ResetPdData_r(int handleId, unsigned int timeoutMs,
                                          const RfTxpcClResetPdDataReq* request) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId,
            request != nullptr ? quorsim::Format("timeout=%u fields=%u,%u,%u", timeoutMs,
                                                 request->one, request->zero, request->modulation)
                               : quorsim::Format("timeout=%u", timeoutMs),
            PhoneNeed::kReady)) {
        return *early;
    }
    return request != nullptr ? quorsim::kQuorOk : quorsim::kQuorInvalidArgument;
}

QUOR_RESULT QUOR_NVRAM_Decompose_rampTable_r(int handleId, GsmTxBandBlock* block,
                                             const unsigned char* buffer, unsigned int length) {
    quorsim::ClearOutputs(block);
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("length=%u", length), PhoneNeed::kNone)) {
        return *early;
    }
    if (block == nullptr || buffer == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *block = GsmTxBandBlock{};
    std::memcpy(block, buffer, std::min<std::size_t>(length, sizeof *block));
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_C2K_WriteNvramEx_r(int handleId, unsigned int timeoutMs, const char* lid,
                                    unsigned short recordIndex, const unsigned char* buffer,
                                    unsigned int length) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u lid=%s record=%u length=%u", timeoutMs,
                            lid != nullptr ? lid : "(null)", recordIndex, length),
            PhoneNeed::kReady)) {
        return *early;
    }
    NVRAM_LID_WRITE_REQ_T request{lid, recordIndex, length, buffer};
    NVRAM_LID_WRITE_CNF_T confirm{};
    return bench.Phone(handleId)->WriteRecord(&request, &confirm);
}

QUOR_RESULT QUOR_Rf_SetSineWaveDetection_r(int handleId, unsigned int timeoutMs,
                                           unsigned int enable) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u enable=%u", timeoutMs, enable),
            PhoneNeed::kReady)) {
        return *early;
    }
    return enable <= 1 ? quorsim::kQuorOk : quorsim::kQuorInvalidArgument;
}

const char* QUOR_Rf_GetRfChipIdText(int handleId, unsigned int rfChipId) {
    // The phone names its RF chip by its number; the texts live as long as the library.
    static const std::array<std::string, 64> kNames = [] {
        std::array<std::string, 64> names;
        for (std::size_t id = 0; id < names.size(); ++id) {
            names[id] = quorsim::Format("RF%02zu", id);
        }
        return names;
    }();
    Bench& bench = Bench::Instance();
    if (bench.EnterCall(__func__, handleId, quorsim::Format("rfChipId=%u", rfChipId))) {
        return "";
    }
    return rfChipId < kNames.size() ? kNames[rfChipId].c_str() : "UNKNOWN";
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
