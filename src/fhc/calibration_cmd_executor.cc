#include "fhc/calibration_cmd_executor.h"

#include <cstring>
#include <exception>

#include "fhc/fhc_execution_config_rows.h"
#include "fhc/round_confirm_v8.h"
#include "fhc/step_timer.h"
#include "foundation/common/reading_range.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kStartExecution[] =
    "QUORCalibrationLibrary::CCalibrationCmdExecutor::StartExecution";
constexpr const char kFetchInstrumentV7[] =
    "QUORCalibrationLibrary::CCalibrationCmdExecutor::FetchInstrumentV7";
constexpr const char kFetchInstrumentV8[] =
    "QUORCalibrationLibrary::CCalibrationCmdExecutor::FetchInstrumentV8";
constexpr int32_t kDutCommandFailed = 4001;
constexpr int32_t kFetchFailed = 5002;
constexpr int32_t kInstrumentReadingFailed = 5011;

IRfPortOwner* PortOwnerOf(IItemHandle& handle) {
    return dynamic_cast<IRfPortOwner*>(&handle);
}

}  // namespace

CCalibrationCmdExecutor::CCalibrationCmdExecutor(IItemHandle& handle, uint32_t handleId,
                                                 uint32_t ratIdx, CQuorErrorStatus* status)
    : m_handle(handle),
      m_handleId(handleId),
      m_ratIdx(ratIdx),
      m_pStatus(status),
      m_pRfPortHandle(std::make_unique<CRfPortHandleClass>(
          handleId, ratIdx == 0 ? RAT_INDEX_LTE : RAT_INDEX_NR, PortOwnerOf(handle), status)) {}

CCalibrationCmdExecutor::~CCalibrationCmdExecutor() = default;

void CCalibrationCmdExecutor::Raise(int32_t code, const std::string& detail) {
    m_pStatus->SetError(code, detail.c_str());
    throw CQuorErrorStatus(*m_pStatus);
}

void CCalibrationCmdExecutor::AddRoundDetail(CQuorErrorStatus& failure,
                                             const FhcRoundContext& context, uint16_t band) {
    if (failure.GetCode() != kDutCommandFailed && failure.GetCode() != kFetchFailed) {
        return;
    }
    const std::string detail = std::string(failure.GetDetail()) +
                               ", band: " + std::to_string(band) + ", TX carkits " +
                               JoinToString(context.txCarkits, ", ") + ", RX carkits " +
                               JoinToString(context.rxCarkits, ", ");
    failure.SetDetail(detail.c_str());
    m_pStatus->SetDetail(detail.c_str());
}

void CCalibrationCmdExecutor::CheckRoundCarkits(const FhcRoundContext& context, bool anyTxCarkits) {
    if (!anyTxCarkits && context.txCarkits.size() != 1) {
        LogError(m_handleId, "%s() txCarkit count is not 1, not handled condition",
                 kStartExecution);
        Raise(3000, kStartExecution);
    }
    if (!context.rxCarkits.empty() && context.rxCarkits.size() != 2) {
        LogError(m_handleId, "%s() rxCarkit count is not 0 and not 2, not handled condition",
                 kStartExecution);
        Raise(3000, kStartExecution);
    }
}

uint32_t CCalibrationCmdExecutor::BeginRound(const FhcRoundContext& context,
                                             const FhcInstruction& instruction, bool anyTxCarkits,
                                             std::vector<FhcResultItem>* results) {
    Log(m_handleId,
        "%s() isSeparateRxd(%d), txCarkit(%s), rxCarkit(%s), isSwitchPortMode(%d), "
        "isRxTriggerMode(%d)",
        kStartExecution, context.isSeparateRXD, JoinToString(context.txCarkits, ", ").c_str(),
        JoinToString(context.rxCarkits, ", ").c_str(), instruction.isSwitchPortMode,
        context.isRxTriggerMode);
    if (instruction.isSwitchPortMode == 0) {
        CheckRoundCarkits(context, anyTxCarkits);
    }
    const int32_t steps = instruction.stepCount < 0 ? 0 : instruction.stepCount;
    results->assign(static_cast<size_t>(steps), FhcResultItem{});
    return IterationCount(context);
}

uint32_t CCalibrationCmdExecutor::IterationCount(const FhcRoundContext& context) {
    return context.isSeparateRXD != 0 && !context.rxCarkits.empty() ? 2 : 1;
}

void CCalibrationCmdExecutor::SetIterationPorts(const FhcRoundContext& context, uint32_t i,
                                                uint16_t band, FhcInstruction* instruction) {
    if (instruction->isSwitchPortMode != 0) {
        if (context.isSeparateRXD != 0) {
            SeparatePortV8(i - 1, instruction);
        }
    } else {
        SwitchPortAndConfigLoss(context, i - 1, band, false);
    }
    ConfigAllCarkitAveLoss(context, band);
}

void CCalibrationCmdExecutor::RunMeasuredSteps(const FhcRoundContext& context, uint16_t band,
                                               CStepTimer* timer,
                                               const std::function<void()>& configure,
                                               const std::function<void()>& dutCommand,
                                               const std::function<void()>& fetch) {
    timer->Start("ConfigInstrument");
    configure();
    timer->Stop("");
    try {
        timer->Start("SendDutFhcCmd");
        dutCommand();
        timer->Stop("");
        timer->Start("FetchInstrument");
        fetch();
        timer->Stop("");
    } catch (CQuorErrorStatus& failure) {
        AddRoundDetail(failure, context, band);
        throw;
    }
}

void CCalibrationCmdExecutor::RunMeasuredIteration(const FhcRoundContext& context, uint16_t band,
                                                   CStepTimer* timer, FhcInstruction* instruction,
                                                   std::vector<FhcResultItem>* results,
                                                   const std::function<void()>& dutCommand) {
    RunMeasuredSteps(
        context, band, timer, [&] { ConfigInstrumentV8(*instruction); }, dutCommand,
        [&] { FetchInstrumentV8(*instruction, results); });
}

void CCalibrationCmdExecutor::RunIterations(const FhcRoundContext& context, uint16_t band,
                                            const MmrfFhcV8StartRequest& request,
                                            MmrfFhcV8StartConfirm* confirm,
                                            const IterationSteps& steps) {
    CStepTimer timer(m_handleId);
    const uint32_t iterations = IterationCount(context);
    // One confirm per iteration; the caller's is written only once the round passed.
    std::unique_ptr<MmrfFhcV8StartConfirm> confirms[2] = {
        std::make_unique<MmrfFhcV8StartConfirm>(), std::make_unique<MmrfFhcV8StartConfirm>()};
    for (uint32_t i = 1; i <= iterations; ++i) {
        Log(m_handleId, "Antenna Iteration: %d/%d", static_cast<int>(i),
            static_cast<int>(iterations));
        timer.Start("SwitchPortAndConfigLoss");
        steps.connect(i - 1);
        timer.Stop("");
        RunMeasuredSteps(
            context, band, &timer, steps.configure,
            [&] { SendDutFhcCmd(request, confirms[i - 1].get()); }, [&] { steps.fetch(i - 1); });
        if (!CheckDutReqCnf(m_handleId, request, *confirms[i - 1])) {
            LogError(m_handleId, "DUT FHC Req and Cnf are not matched. failed.");
            Raise(3000, kStartExecution);
        }
    }
    if (iterations == 2) {
        MergeRxdResult(m_handleId, confirms[0].get(), *confirms[1]);
    }
    std::memcpy(confirm, confirms[0].get(), sizeof *confirm);
}

void CCalibrationCmdExecutor::StartExecution(const FhcRoundContext& context,
                                             const MmrfFhcV8StartRequest& request,
                                             const FhcBandFormInstruction& instruction,
                                             MmrfFhcV8StartConfirm* confirm,
                                             FhcBandFormResult* result) {
    Log(m_handleId, "%s() isSeparateRxd(%d), txCarkit(%s), rxCarkit(%s), isRxTriggerMode(%d)",
        kStartExecution, context.isSeparateRXD, JoinToString(context.txCarkits, ", ").c_str(),
        JoinToString(context.rxCarkits, ", ").c_str(), context.isRxTriggerMode);
    CheckRoundCarkits(context, false);
    const uint16_t band = instruction.sTRxBandParam[0].rfBand;
    // One result per iteration; the caller keeps the first iteration's.
    std::unique_ptr<FhcBandFormResult> results[2] = {std::make_unique<FhcBandFormResult>(),
                                                     std::make_unique<FhcBandFormResult>()};
    IterationSteps steps;
    steps.connect = [&](uint32_t antIterIdx) {
        SwitchPortAndConfigLoss(context, antIterIdx, band, true);
    };
    steps.configure = [&] { ConfigInstrumentV7(instruction); };
    steps.fetch = [&](uint32_t antIterIdx) {
        FetchInstrumentV7(instruction, results[antIterIdx].get());
    };
    RunIterations(context, band, request, confirm, steps);
    std::memcpy(result, results[0].get(), sizeof *result);
}

void CCalibrationCmdExecutor::StartExecution(const FhcRoundContext& context,
                                             const MmrfFhcV8StartRequest& request,
                                             FhcInstruction* instruction,
                                             MmrfFhcV8StartConfirm* confirm,
                                             std::vector<FhcResultItem>* results) {
    BeginRound(context, *instruction, false, results);
    const uint16_t band = request.txBlock[0].band;
    IterationSteps steps;
    steps.connect = [&](uint32_t antIterIdx) {
        SetIterationPorts(context, antIterIdx + 1, band, instruction);
    };
    steps.configure = [&] { ConfigInstrumentV8(*instruction); };
    // The second iteration's items replace the first's.
    steps.fetch = [&](uint32_t) { FetchInstrumentV8(*instruction, results); };
    RunIterations(context, band, request, confirm, steps);
}

void CCalibrationCmdExecutor::StartExecution(const FhcRoundContext& context,
                                             const MmrfFhcMultiCplRequest& request,
                                             const FhcInstruction& instruction,
                                             MmrfFhcMultiCplConfirm* confirm,
                                             std::vector<FhcResultItem>* results) {
    Log(m_handleId, "%s() txCarkit(%s), isRxTriggerMode(%d)", kStartExecution,
        JoinToString(context.txCarkits, ", ").c_str(), context.isRxTriggerMode);
    const int32_t stepCount = instruction.stepCount < 0 ? 0 : instruction.stepCount;
    results->assign(static_cast<size_t>(stepCount), FhcResultItem{});
    const uint16_t band = request.txBlock[0].band;
    SwitchPortAndConfigLoss(context, 0, band, false);
    ConfigAllCarkitAveLoss(context, band);
    ConfigInstrumentV8(instruction);
    try {
        SendDutMultiCplFhcCmd(request, confirm);
        FetchInstrumentV8(instruction, results);
    } catch (CQuorErrorStatus& failure) {
        AddRoundDetail(failure, context, band);
        throw;
    }
}

void CCalibrationCmdExecutor::ConfigInstrumentV7(const FhcBandFormInstruction& instruction) {
    LogNoHeader(m_handleId, "[FHC Config Instrument V7]");
    Log(m_handleId, "[Instrument configure FHC start]");
    StatusCallFailure failure(m_handleId, *m_pStatus);
    CheckedCalls(failure).VANTIX_EN_FHC_CA_V7_Config_r(static_cast<int>(m_handleId), &instruction);
    Log(m_handleId, "[Instrument configure FHC end]");
}

void CCalibrationCmdExecutor::Fetch(const char* method, const char* failedLine,
                                    const std::function<void()>& call) {
    try {
        call();
    } catch (const CQuorErrorStatus& failure) {
        // The instrument's own error is the one caught; the log names it.
        LogError(m_handleId, "%s() %s", method, failure.GetStatusText());
        throw;
    } catch (const std::exception&) {
        LogError(m_handleId, "%s", failedLine);
        Raise(kFetchFailed, method);
    }
}

void CCalibrationCmdExecutor::FetchInstrumentV7(const FhcBandFormInstruction& instruction,
                                                FhcBandFormResult* result) {
    LogNoHeader(m_handleId, "[FHC Fetch Instrument V7]");
    Log(m_handleId, "[Instrument fetch start]");
    Fetch(kFetchInstrumentV7, "VANTIX_EN_FHC_CA_V7_FetchResult_r() fetch Instrument failed.", [&] {
        StatusCallFailure failure(m_handleId, *m_pStatus);
        CheckedCalls(failure).VANTIX_EN_FHC_CA_V7_FetchResult_r(static_cast<int>(m_handleId),
                                                                &instruction, result);
    });
    Log(m_handleId, "[Instrument fetch end]");
}

void CCalibrationCmdExecutor::ConfigInstrumentV8(const FhcInstruction& instruction) {
    LogNoHeader(m_handleId, "[FHC Config Instrument V8]");
    Log(m_handleId, "[Instrument configure FHC start]");
    StatusCallFailure failure(m_handleId, *m_pStatus);
    CheckedCalls(failure).VANTIX_EN_FHC_Config_r(static_cast<int>(m_handleId), &instruction);
    Log(m_handleId, "[Instrument configure FHC end]");
}

void CCalibrationCmdExecutor::SendDutCommand(
    const DutCommandLines& lines,
    const std::function<void(const CheckedCalls&, unsigned int timeoutMs)>& call) {
    LogNoHeader(m_handleId, "%s", lines.title);
    // Read at every round, so that a changed setting takes effect at once.
    ConfigReader reader(m_handle.GetCfg(), *m_pStatus);
    const int32_t timeout =
        reader.Integer(InSection(fhc_rows::kCmdTimeout, m_ratIdx == 0 ? "LTE FHC" : "NR FHC"));
    Log(m_handleId, "%s", lines.start);
    CodeOnlyCallFailure failure(m_handleId, *m_pStatus);
    call(CheckedCalls(failure).WithFailureLine(m_handleId, "%s", lines.failed),
         static_cast<unsigned int>(timeout));
    Log(m_handleId, "%s", lines.end);
}

void CCalibrationCmdExecutor::SendDutFhcCmd(const MmrfFhcV8StartRequest& request,
                                            MmrfFhcV8StartConfirm* confirm) {
    SendDutCommand({"[FHC Send DUT Command]", "[DUT FHC command start]",
                    "QUOR_MMRf_EN_FHC_ANCHOR_CAL_V8_r () failed.", "[DUT FHC command end]"},
                   [&](const CheckedCalls& calls, unsigned int timeout) {
                       calls.QUOR_MMRf_EN_FHC_ANCHOR_CAL_V8_r(static_cast<int>(m_handleId), timeout,
                                                              &request, confirm);
                   });
}

void CCalibrationCmdExecutor::SendDutMultiCplFhcCmd(const MmrfFhcMultiCplRequest& request,
                                                    MmrfFhcMultiCplConfirm* confirm) {
    SendDutCommand({"[FHC Send DUT Multi CPL Command]", "[DUT FHC Multi CPL command start]",
                    "QUOR_MMRf_EnMultiCPLCal_r () failed.", "[DUT FHC Multi CPL command end]"},
                   [&](const CheckedCalls& calls, unsigned int timeout) {
                       calls.QUOR_MMRf_EnMultiCPLCal_r(static_cast<int>(m_handleId), timeout,
                                                       &request, confirm);
                   });
}

void CCalibrationCmdExecutor::FetchInstrumentV8(const FhcInstruction& instruction,
                                                std::vector<FhcResultItem>* results) {
    LogNoHeader(m_handleId, "[FHC Fetch Instrument V8]");
    Log(m_handleId, "[Instrument fetch start]");
    FhcResult result{static_cast<uint32_t>(results->size()), 0, results->data()};
    Fetch(kFetchInstrumentV8, "VANTIX_EN_FHC_FetchResult_r() fetch Instrument failed.", [&] {
        StatusCallFailure failure(m_handleId, *m_pStatus);
        CheckedCalls(failure).VANTIX_EN_FHC_FetchResult_r(static_cast<int>(m_handleId),
                                                          &instruction, &result);
    });
    // A step the instrument left out would pair every later result with the wrong step.
    if (result.count != results->size()) {
        LogError(m_handleId, "%s() the instrument answered %u results for %u steps, failed.",
                 kFetchInstrumentV8, result.count, static_cast<unsigned>(results->size()));
        Raise(kFetchFailed, kFetchInstrumentV8);
    }
    // Each Tx power is a number a transmitter gives before a gain or a code is computed from it.
    for (const FhcResultItem& item : *results) {
        if (item.kind == kFhcStepTx && !ReadingWithin(item.measuredDbm, kTxPowerReadingDbm)) {
            const std::string detail = ReadingOutOfRangeDetail(
                "VANTIX_EN_FHC_FetchResult_r", item.measuredDbm, kTxPowerReadingDbm);
            LogError(m_handleId, "%s", detail.c_str());
            Raise(kInstrumentReadingFailed, detail);
        }
    }
    Log(m_handleId, "[Instrument fetch end]");
}

}  // namespace QUORCalibrationLibrary
