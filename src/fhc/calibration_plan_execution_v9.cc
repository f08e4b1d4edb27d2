// The plan's execution of generation-7 rounds: per round the phone's V9 request and the V9
// step form are composed, the round executor runs them (normal or Rx-trigger mode) and the
// round's reports are collected.

#include <cstring>
#include <exception>
#include <memory>

#include "fhc/calibration_cmd_executor.h"
#include "fhc/calibration_plan.h"
#include "fhc/instruction_printout.h"
#include "fhc/step_timer.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kExecuteV9[] =
    "QUORCalibrationLibrary::CCalibrationPlan::ExecuteCalibrationPlanV9";

}  // namespace

void CCalibrationPlan::ExecuteCalibrationPlanV9() {
    try {
        ExecuteRoundsV9();
    } catch (const CQuorErrorStatus& failure) {
        LogError(m_handleId, "%s() catch failed.", kExecuteV9);
        LogError(m_handleId, "%s() %s", kExecuteV9, failure.GetStatusText());
        throw;
    } catch (const std::exception&) {
        LogError(m_handleId, "%s() catch failed.", kExecuteV9);
        LogError(m_handleId, "%s() failed.", kExecuteV9);
        Raise(3000, kExecuteV9);
    }
}

void CCalibrationPlan::ExecuteRoundsV9() {
    Log(m_handleId, "%s()", kExecuteV9);
    // The rounds are the generation-7 phone's requests; another phone cannot run them.
    if (m_generation != 7) {
        LogError(m_handleId, "%s() %s failed. Unsupported generation.", kExecuteV9,
                 m_ratIdx == 0 ? "LTE" : "NR");
        Raise(3000, "Unsupported generation");
    }
    m_handle.CheckIfUserTerminate();
    Log(m_handleId, "%s() isSeparateRXD = %d", kExecuteV9, isSeparateRXD);
    if (pTranslatorV9 == nullptr) {
        LogError(m_handleId, "%s() pTranslator is NULL, failed.", kExecuteV9);
        Raise(3000, ErrorDetailNullPointer("pTranslator"));
    }
    CCalibrationCmdExecutor executor(m_handle, m_handleId, m_ratIdx, &Status());
    // One confirm serves every round; a round clears its header and list counters only.
    auto confirm = std::make_unique<MmrfFhcV9StartConfirm>();
    CStepTimer timer(m_handleId);
    for (size_t r = 0; r < rounds.size(); ++r) {
        const int number = static_cast<int>(r);
        timer.Start("FHCRound");
        LogNoHeader(m_handleId, "[Execution Round %d]", number);
        Log(m_handleId, "<<<<< Execute in round %d START >>>>>", number);
        std::memset(confirm.get(), 0, offsetof(MmrfFhcV9StartConfirm, txBase));
        const ArrangementRound round = GetRound(r);
        auto request = std::make_unique<MmrfFhcV9StartRequest>();
        LogNoHeader(m_handleId, "[Compose DUT FHC Cmd Round %d]", number);
        pTranslatorV9->ComposeFhcCmdV9(round, request.get());
        LogNoHeader(m_handleId, "[Compose Inst FHC Cmd Round %d]", number);
        FhcStepForm form = pTranslatorV9->ComposeInstInstructionV9(round);
        FhcInstruction instruction{form.ratIndex,
                                   enCarkitCombine,
                                   {},
                                   static_cast<int32_t>(form.steps.size()),
                                   form.steps.data()};
        PrintInstFhcCmd(m_handleId, instruction, form.map, &Status());
        pTranslatorV9->PrintCalibrationListMode(round, instruction, static_cast<uint32_t>(r + 1),
                                                static_cast<uint32_t>(rounds.size()));
        const FhcRoundContext context = RoundContext(round);
        Log(m_handleId, "Round %d,TX carkits %s,RX carkits %s", number,
            JoinToString(context.txCarkits, ", ").c_str(),
            JoinToString(context.rxCarkits, ", ").c_str());
        std::vector<FhcResultItem> results;
        executor.StartExecution(context, *request, &instruction, confirm.get(), &results);
        // In Rx-trigger mode the instrument measured no Tx.
        if (context.isRxTriggerMode == 0) {
            CollectTxReport(round, *request, *confirm, results, form.map);
        }
        CollectRxReport(round, *confirm, true);
        Log(m_handleId, "<<<<< Execute in round %d END >>>>>", number);
        timer.Stop("");
    }
}

}  // namespace QUORCalibrationLibrary
