// The plan's execution of generation-7 rounds: per round the phone's V9 request and the V9
// step form are composed, the round executor runs them (normal or Rx-trigger mode) and the
// round's reports are collected.

#include <cstddef>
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
    RunExecutionForm(kExecuteV9, true, [this] {
        // One confirm serves every round; a round clears its header and list counters only.
        auto confirm = std::make_unique<MmrfFhcV9StartConfirm>();
        ExecuteRounds(
            kExecuteV9, 7, pTranslatorV9 != nullptr,
            [&](CCalibrationCmdExecutor& executor, int number, const ArrangementRound& round) {
                std::memset(confirm.get(), 0, offsetof(MmrfFhcV9StartConfirm, txBase));
                auto request = std::make_unique<MmrfFhcV9StartRequest>();
                LogNoHeader(m_handleId, "[Compose DUT FHC Cmd Round %d]", number);
                pTranslatorV9->ComposeFhcCmdV9(round, request.get());
                LogNoHeader(m_handleId, "[Compose Inst FHC Cmd Round %d]", number);
                FhcStepForm form = pTranslatorV9->ComposeInstInstructionV9(round);
                FhcInstruction instruction = PrintedInstruction(form);
                pTranslatorV9->PrintCalibrationListMode(round, instruction,
                                                        static_cast<uint32_t>(number + 1),
                                                        static_cast<uint32_t>(rounds.size()));
                const FhcRoundContext context = LoggedRoundContext(number, round);
                std::vector<FhcResultItem> results;
                executor.StartExecution(context, *request, &instruction, confirm.get(), &results);
                // In Rx-trigger mode the instrument measured no Tx.
                if (context.isRxTriggerMode == 0) {
                    CollectTxReport(round, *request, *confirm, results, form.map);
                }
                CollectRxReport(round, *confirm, true);
            });
    });
}

}  // namespace QUORCalibrationLibrary
