// The round executor's generation-7 form: per antenna iteration the ports and losses are set
// as a command shared by the DUTs on the instrument, then either the instrument's step form
// is configured, the phone runs its packed request and the instrument's results are fetched
// (a normal round), or, in Rx-trigger mode, the instrument's broadcast is configured and
// started as shared commands while each phone is armed and then asked for its report. The
// phone's answers are sorted into the confirm record and checked against the request.

#include <cstring>
#include <exception>
#include <memory>

#include "fhc/calibration_cmd_executor.h"
#include "fhc/fhc_execution_config_rows.h"
#include "fhc/round_confirm_v9.h"
#include "fhc/step_timer.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "target/call_failures.h"
#include "target/shared_instrument_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kStartExecution[] =
    "QUORCalibrationLibrary::CCalibrationCmdExecutor::StartExecution";
constexpr const char kSendDutFhcCmdV9[] =
    "QUORCalibrationLibrary::CCalibrationCmdExecutor::SendDutFhcCmdV9";
constexpr const char kSendRxTrigger[] =
    "QUORCalibrationLibrary::CCalibrationCmdExecutor::SendRxTriggerDutFhcCmdV9r";
constexpr const char kGetRxTriggerReport[] =
    "QUORCalibrationLibrary::CCalibrationCmdExecutor::GetRxTriggerDutFhcReportV9r";
constexpr int32_t kDutCommandFailed = 4001;
constexpr int32_t kSharedCommandFailed = 5009;
constexpr unsigned int kSyncPhase = 15;
constexpr unsigned int kSharedGroup = 1;
constexpr size_t kRxTriggerDetailLimit = 200;

}  // namespace

int32_t CCalibrationCmdExecutor::DutCommandTimeout() {
    // Read at every command, so that a changed setting takes effect at once.
    ConfigReader reader(m_handle.GetCfg(), *m_pStatus);
    return reader.Integer(InSection(fhc_rows::kCmdTimeout, m_ratIdx == 0 ? "LTE FHC" : "NR FHC"));
}

unsigned int CCalibrationCmdExecutor::SyncRatCode() const {
    return m_ratIdx == 0 ? 2u : 3u;
}

void CCalibrationCmdExecutor::PhaseMark() {
    StatusCallFailure failure(m_handleId, *m_pStatus);
    CheckedCalls(failure).VANTIX_Common_SetSyncPhase_r(static_cast<int>(m_handleId), SyncRatCode(),
                                                       kSyncPhase, 0);
}

void CCalibrationCmdExecutor::RunShared(const char* step, CStepTimer* timer,
                                        const std::function<void()>& command) {
    timer->Start(step);
    StatusCallFailure failure(m_handleId, *m_pStatus);
    // The frame's own failure passes on as it was raised; a frame another DUT failed is this
    // DUT's failure too, since what it shares was not done.
    const bool done = RunSharedInstrumentCommand(
        m_handleId, CheckedCalls(failure), {SyncRatCode(), kSyncPhase, kSharedGroup}, [&command] {
            command();
            return true;
        });
    timer->Stop("");
    if (!done) {
        LogError(m_handleId, "%s() the shared command %s failed", kStartExecution, step);
        Raise(kSharedCommandFailed, ErrorDetailCommand(step, 1));
    }
}

void CCalibrationCmdExecutor::StartExecution(const FhcRoundContext& context,
                                             const MmrfFhcV9StartRequest& request,
                                             FhcInstruction* instruction,
                                             MmrfFhcV9StartConfirm* confirm,
                                             std::vector<FhcResultItem>* results) {
    CStepTimer timer(m_handleId);
    // In Rx-trigger mode the round transmits nothing of its own: any Tx carkits will do.
    const uint32_t iterations =
        BeginRound(context, *instruction, context.isRxTriggerMode != 0, results);
    if (request.verifyCount == 0 || request.verifyCount > kFhcV9VerifyEntries) {
        LogError(m_handleId, "%s() verify_seq_cnt = %d, failed", kStartExecution,
                 request.verifyCount);
        Raise(3000, kStartExecution);
    }
    const uint16_t band = request.verify[0].band;
    // One confirm per iteration; the caller's is written only once the round passed.
    std::unique_ptr<MmrfFhcV9StartConfirm> confirms[2] = {
        std::make_unique<MmrfFhcV9StartConfirm>(), std::make_unique<MmrfFhcV9StartConfirm>()};
    for (uint32_t i = 1; i <= iterations; ++i) {
        Log(m_handleId, "Antenna Iteration: %d/%d", static_cast<int>(i),
            static_cast<int>(iterations));
        PhaseMark();
        RunShared("SwitchPortAndConfigLoss", &timer,
                  [&] { SetIterationPorts(context, i, band, instruction); });
        MmrfFhcV9StartConfirm* answers = confirms[i - 1].get();
        if (context.isRxTriggerMode != 0) {
            RunRxTriggerIteration(context, request, *instruction, band, &timer, answers);
        } else {
            RunMeasuredIteration(context, band, &timer, instruction, results,
                                 [&] { SendDutFhcCmdV9(request, answers); });
        }
        if (!CheckDutReqCnfV9(m_handleId, request, *answers)) {
            LogError(m_handleId, "DUT FHC Req and Cnf are not matched. failed.");
            Raise(3000, kStartExecution);
        }
    }
    if (iterations == 2) {
        MergeRxdResultV9(m_handleId, confirms[0].get(), *confirms[1]);
    }
    std::memcpy(confirm, confirms[0].get(), sizeof *confirm);
}

void CCalibrationCmdExecutor::RunRxTriggerIteration(const FhcRoundContext& context,
                                                    const MmrfFhcV9StartRequest& request,
                                                    const FhcInstruction& instruction,
                                                    uint16_t band, CStepTimer* timer,
                                                    MmrfFhcV9StartConfirm* confirm) {
    RunShared("ConfigInstrument", timer, [&] { ConfigInstrumentV9r(instruction); });
    try {
        timer->Start("SendDutRxTriggerFhcCmd");
        MmrfFhcRxTriggerConfirm armed{};
        SendRxTriggerDutFhcCmdV9r(context, request, &armed);
        timer->Stop("");
        if (armed.status != 1) {
            // Not armed: the broadcast is not started for a phone that would not listen.
            const std::string detail =
                "Rx Trigger FHC, cnf status != 1, band: " + std::to_string(band) + ", RX carkits " +
                JoinToString(context.rxCarkits, ", ");
            Raise(kDutCommandFailed, detail);
        }
        PhaseMark();
        RunShared("StartInstrument", timer, [&] { StartInstrumentV9r(); });
        timer->Start("SendDutRxTriggerFhcGetReportCmd");
        GetRxTriggerDutFhcReportV9r(0, request, confirm);
        timer->Stop("");
        PhaseMark();
    } catch (CQuorErrorStatus& failure) {
        if (failure.GetCode() == kDutCommandFailed &&
            std::string(failure.GetDetail()).rfind("Rx Trigger FHC, cnf status", 0) != 0) {
            std::string detail = std::string(failure.GetDetail()) +
                                 ", band: " + std::to_string(band) + ", RX carkits " +
                                 JoinToString(context.rxCarkits, ", ");
            // Cut rather than lose the detail.
            if (detail.size() > kRxTriggerDetailLimit) {
                detail.resize(kRxTriggerDetailLimit);
            }
            failure.SetDetail(detail.c_str());
            m_pStatus->SetDetail(detail.c_str());
        }
        throw;
    }
}

void CCalibrationCmdExecutor::SaveAnswers(const MmrfFhcV9ConfirmHeader& header,
                                          const std::vector<uint8_t>& answers,
                                          const MmrfFhcV9StartRequest& request,
                                          MmrfFhcV9StartConfirm* confirm, const char* method) {
    if (!SaveDutResult(m_handleId, header, answers.data(), answers.size(), request, confirm,
                       *m_pStatus)) {
        LogError(m_handleId, "SaveDutResult() failed.");
        Raise(3000, method);
    }
}

void CCalibrationCmdExecutor::SendDutFhcCmdV9(const MmrfFhcV9StartRequest& request,
                                              MmrfFhcV9StartConfirm* confirm) {
    LogNoHeader(m_handleId, "[FHC Send DUT Command]");
    const int32_t timeout = DutCommandTimeout();
    Log(m_handleId, "[DUT FHC command start]");
    MmrfFhcV9RequestHeader header{};
    std::vector<uint8_t> data;
    if (!GenerateDutCommand(m_handleId, request, &header, &data)) {
        LogError(m_handleId, "GenerateDutCommand() failed.");
        Raise(3000, kSendDutFhcCmdV9);
    }
    MmrfFhcV9ConfirmHeader answerHeader{};
    std::vector<uint8_t> answers(kMmrfPeerBufferBytes, 0);
    {
        CodeOnlyCallFailure failure(m_handleId, *m_pStatus);
        CheckedCalls(failure)
            .WithFailureLine(m_handleId, "QUOR_MMRf_EN_FHC_TAS_SX_OFFSET_CAL_V9_r () failed.")
            .QUOR_MMRf_EN_FHC_TAS_SX_OFFSET_CAL_V9_r(
                static_cast<int>(m_handleId), static_cast<unsigned int>(timeout), &header,
                data.data(), static_cast<unsigned int>(data.size()), &answerHeader, answers.data(),
                static_cast<unsigned int>(answers.size()));
    }
    SaveAnswers(answerHeader, answers, request, confirm, kSendDutFhcCmdV9);
    Log(m_handleId, "[DUT FHC command end]");
}

void CCalibrationCmdExecutor::SendRxTriggerDutFhcCmdV9r(const FhcRoundContext& context,
                                                        const MmrfFhcV9StartRequest& request,
                                                        MmrfFhcRxTriggerConfirm* armed) {
    LogNoHeader(m_handleId, "[Rx trigger FHC Send DUT Command]");
    const int32_t timeout = DutCommandTimeout();
    Log(m_handleId, "[DUT Rx trigger FHC command start]");
    MmrfFhcRxTriggerRequest parameter{};
    std::vector<uint8_t> data;
    if (!GenerateDutCommand(m_handleId, context, request, &parameter, &data, *m_pStatus)) {
        LogError(m_handleId, "GenerateDutCommand() failed.");
        Raise(3000, kSendRxTrigger);
    }
    CodeOnlyCallFailure failure(m_handleId, *m_pStatus);
    CheckedCalls(failure)
        .WithFailureLine(m_handleId, "QUOR_MMRf_EN_RX_TRIGGER_FHC_r () failed.")
        .QUOR_MMRf_EN_RX_TRIGGER_FHC_r(static_cast<int>(m_handleId),
                                       static_cast<unsigned int>(timeout), &parameter, data.data(),
                                       static_cast<unsigned int>(data.size()), armed);
    Log(m_handleId, "[DUT Rx trigger FHC command end]");
}

void CCalibrationCmdExecutor::GetRxTriggerDutFhcReportV9r(uint8_t parameter,
                                                          const MmrfFhcV9StartRequest& request,
                                                          MmrfFhcV9StartConfirm* confirm) {
    LogNoHeader(m_handleId, "[Rx trigger FHC Get Report Command]");
    const int32_t timeout = DutCommandTimeout();
    Log(m_handleId, "[DUT Rx trigger Get Report Command start]");
    MmrfFhcV9ConfirmHeader answerHeader{};
    std::vector<uint8_t> answers(kMmrfPeerBufferBytes, 0);
    {
        CodeOnlyCallFailure failure(m_handleId, *m_pStatus);
        CheckedCalls(failure)
            .WithFailureLine(m_handleId, "QUOR_MMRf_EN_RX_TRIGGER_FHC_GET_REPORT_r () failed.")
            .QUOR_MMRf_EN_RX_TRIGGER_FHC_GET_REPORT_r(
                static_cast<int>(m_handleId), static_cast<unsigned int>(timeout), parameter,
                &answerHeader, answers.data(), static_cast<unsigned int>(answers.size()));
    }
    SaveAnswers(answerHeader, answers, request, confirm, kGetRxTriggerReport);
    Log(m_handleId, "[DUT Rx trigger Get Report command end]");
}

void CCalibrationCmdExecutor::ConfigInstrumentV9r(const FhcInstruction& instruction) {
    LogNoHeader(m_handleId, "[FHC Config Instrument V9r]");
    Log(m_handleId, "[Instrument configure FHC start]");
    StatusCallFailure failure(m_handleId, *m_pStatus);
    CheckedCalls(failure).VANTIX_EN_FHC_V9R_Config_r(static_cast<int>(m_handleId), &instruction);
    Log(m_handleId, "[Instrument configure FHC end]");
}

void CCalibrationCmdExecutor::StartInstrumentV9r() {
    LogNoHeader(m_handleId, "[FHC Start Instrument V9r]");
    Log(m_handleId, "[Instrument Start FHC start]");
    StatusCallFailure failure(m_handleId, *m_pStatus);
    CheckedCalls(failure).VANTIX_EN_FHC_V9R_Start_r(static_cast<int>(m_handleId), 1);
    Log(m_handleId, "[Instrument Start FHC end]");
}

}  // namespace QUORCalibrationLibrary
