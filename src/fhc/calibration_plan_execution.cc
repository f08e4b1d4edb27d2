// The plan's execution of generation-6 rounds on the instrument's band form or step form (and
// the start of a plan on its generation's form): per round the phone's request and the
// instrument's form are composed, the round executor runs them and the round's reports are
// collected, then whether every unit got its report.

#include <cstring>
#include <exception>
#include <functional>
#include <map>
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

constexpr const char kStart[] = "QUORCalibrationLibrary::CCalibrationPlan::StartCalibrationPlan";
constexpr const char kExecute[] =
    "QUORCalibrationLibrary::CCalibrationPlan::ExecuteCalibrationPlan";
constexpr const char kExecuteExt[] =
    "QUORCalibrationLibrary::CCalibrationPlan::ExecuteCalibrationPlanExt";
constexpr const char kCompleteness[] =
    "QUORCalibrationLibrary::CCalibrationPlan::CheckReportCompleteness";

}  // namespace

FhcRoundContext CCalibrationPlan::RoundContext(const ArrangementRound& round) {
    FhcRoundContext context;
    context.isSeparateRXD = isSeparateRXD;
    if (enCarkitCombine != 0) {
        CollectAllCarkitInARound(round, &context.txCarkits, &context.rxCarkits);
    } else {
        context.txCarkits = GetCarkitInARound(round, true);
        context.rxCarkits = GetCarkitInARound(round, false);
    }
    if (pDelegator != nullptr) {
        context.bypassedCarkits = pDelegator->GetBypassCarkits();
        context.isRxTriggerMode = pDelegator->IsRxTriggerMode() ? 1 : 0;
        context.m_isMultiDutMode = pDelegator->IsMultiDutMode() ? 1 : 0;
        context.m_signalTime = pDelegator->SignalTime();
        context.m_triggerPowerOffset = pDelegator->TriggerPowerOffset();
        context.m_triggerPowerLevel = pDelegator->TriggerPowerLevel();
    }
    return context;
}

void CCalibrationPlan::StartCalibrationPlan() {
    RunExecutionForm(kStart, false, [this] {
        if (m_generation == 6) {
            if (enBandCombine != 0 || enCarkitCombine != 0) {
                ExecuteCalibrationPlanExt();
            } else {
                ExecuteCalibrationPlan();
            }
        } else if (m_generation == 7) {
            ExecuteCalibrationPlanV9();
        } else {
            LogError(m_handleId,
                     "CMmrfFhcCaClass::StartCalibration () %s failed. Unsupported generation.",
                     m_ratIdx == 0 ? "LTE" : "NR");
            Raise(3000, "Unsupported generation");
        }
    });
}

void CCalibrationPlan::ExecuteCalibrationPlan() {
    RunExecutionForm(kExecute, false, [this] {
        // The band form's records are the largest of a round; one of each serves every round.
        auto confirm = std::make_unique<MmrfFhcV8StartConfirm>();
        auto instruction = std::make_unique<FhcBandFormInstruction>();
        auto result = std::make_unique<FhcBandFormResult>();
        ExecuteRounds(kExecute, 6, pTranslator != nullptr,
                      [&](CCalibrationCmdExecutor& executor, int, const ArrangementRound& round) {
                          std::memset(confirm.get(), 0, sizeof *confirm);
                          auto request = std::make_unique<MmrfFhcV8StartRequest>();
                          pTranslator->ComposeFhcCmd(round, request.get());
                          std::memset(instruction.get(), 0, sizeof *instruction);
                          std::memset(result.get(), 0, sizeof *result);
                          pTranslator->ComposeInstInstruction(round, instruction.get());
                          PrintInstFhcCmd(m_handleId, *instruction, &Status());
                          executor.StartExecution(RoundContext(round), *request, *instruction,
                                                  confirm.get(), result.get());
                          CollectTxReport(round, *request, *confirm, *result);
                          // The instrument compensated the Rx cable losses too.
                          CollectRxReport(round, *confirm, false);
                      });
    });
}

void CCalibrationPlan::RunExecutionForm(const char* name, bool logCatch,
                                        const std::function<void()>& body) {
    try {
        body();
    } catch (const CQuorErrorStatus& failure) {
        if (logCatch) {
            LogError(m_handleId, "%s() catch failed.", name);
        }
        LogError(m_handleId, "%s() %s", name, failure.GetStatusText());
        throw;
    } catch (const std::exception&) {
        if (logCatch) {
            LogError(m_handleId, "%s() catch failed.", name);
        }
        LogError(m_handleId, "%s() failed.", name);
        Raise(3000, name);
    }
}

void CCalibrationPlan::ExecuteRounds(const char* name, uint8_t generation, bool hasTranslator,
                                     const RoundRun& run) {
    Log(m_handleId, "%s()", name);
    // The rounds are the requests of one phone generation; another phone cannot run them.
    if (m_generation != generation) {
        LogError(m_handleId, "%s() %s failed. Unsupported generation.", name,
                 m_ratIdx == 0 ? "LTE" : "NR");
        Raise(3000, "Unsupported generation");
    }
    m_handle.CheckIfUserTerminate();
    Log(m_handleId, "%s() isSeparateRXD = %d", name, isSeparateRXD);
    if (!hasTranslator) {
        LogError(m_handleId, "%s() pTranslator is NULL, failed.", name);
        Raise(3000, ErrorDetailNullPointer("pTranslator"));
    }
    CCalibrationCmdExecutor executor(m_handle, m_handleId, m_ratIdx, &Status());
    CStepTimer timer(m_handleId);
    for (size_t r = 0; r < rounds.size(); ++r) {
        const int number = static_cast<int>(r);
        timer.Start("FHCRound");
        LogNoHeader(m_handleId, "[Execution Round %d]", number);
        Log(m_handleId, "<<<<< Execute in round %d START >>>>>", number);
        run(executor, number, GetRound(r));
        Log(m_handleId, "<<<<< Execute in round %d END >>>>>", number);
        timer.Stop("");
    }
}

FhcInstruction CCalibrationPlan::PrintedInstruction(FhcStepForm& form) {
    FhcInstruction instruction{form.ratIndex,
                               enCarkitCombine,
                               {},
                               static_cast<int32_t>(form.steps.size()),
                               form.steps.data()};
    PrintInstFhcCmd(m_handleId, instruction, form.map, &Status());
    return instruction;
}

FhcRoundContext CCalibrationPlan::LoggedRoundContext(int number, const ArrangementRound& round) {
    const FhcRoundContext context = RoundContext(round);
    Log(m_handleId, "Round %d,TX carkits %s,RX carkits %s", number,
        JoinToString(context.txCarkits, ", ").c_str(),
        JoinToString(context.rxCarkits, ", ").c_str());
    return context;
}

void CCalibrationPlan::ExecuteCalibrationPlanExt() {
    RunExecutionForm(kExecuteExt, false, [this] {
        // The confirm is the largest record of a round; one serves every round.
        auto confirm = std::make_unique<MmrfFhcV8StartConfirm>();
        ExecuteRounds(
            kExecuteExt, 6, pTranslator != nullptr,
            [&](CCalibrationCmdExecutor& executor, int number, const ArrangementRound& round) {
                std::memset(confirm.get(), 0, sizeof *confirm);
                auto request = std::make_unique<MmrfFhcV8StartRequest>();
                pTranslator->ComposeFhcCmd(round, request.get());
                FhcStepForm form = pTranslator->ComposeInstInstructionV8(round);
                FhcInstruction instruction = PrintedInstruction(form);
                const FhcRoundContext context = LoggedRoundContext(number, round);
                std::vector<FhcResultItem> results;
                executor.StartExecution(context, *request, &instruction, confirm.get(), &results);
                CollectTxReport(round, *request, *confirm, results, form.map);
                CollectRxReport(round, *confirm, true);
            });
    });
}

void CCalibrationPlan::CheckReportCompleteness() {
    Log(m_handleId, "%s()", kCompleteness);
    std::map<uint16_t, bool> txFound;
    std::map<uint16_t, bool> rxFound;
    int dummies = 0;
    for (const ArrangementRound& round : rounds) {
        for (const CBasicArrangementUnit* unit : round) {
            if (unit == nullptr) {
                Log(m_handleId, "%s() pArrgmtUnit is NULL, failed", kCompleteness);
                Raise(3000, ErrorDetailNullPointer("pArrgmtUnit"));
            }
            const CBasicCalibrationUnit& cal =
                CalUnitOf(unit, "CheckReportCompleteness", "%s() pArrgmtUnit is NULL, failed",
                          "%s() pCalUnit is null, failed");
            const CalUnitRouteKey& key = cal.RouteKey();
            if (key.type == CAL_DATA_TX || key.type == CAL_DATA_TAS_TX) {
                const auto* tx = dynamic_cast<const CTxArrangementUnit*>(unit);
                if (tx != nullptr && tx->isDummyArrgmtTx) {
                    ++dummies;
                } else {
                    txFound.emplace(key.unitNumber, false);
                }
            } else {
                rxFound.emplace(key.unitNumber, false);
            }
        }
    }
    Log(m_handleId, "[Param] all dummy Tx route count:%d", dummies);
    Log(m_handleId, "txCalUnitRptFound.size()=%d", static_cast<int>(txFound.size()));
    Log(m_handleId, "rxCalUnitRptFound.size()=%d", static_cast<int>(rxFound.size()));
    const auto fail = [&](const char* line, uint16_t unit) {
        LogError(m_handleId, line, kCompleteness, unit);
        Raise(3000, kCompleteness);
    };
    const auto mark = [&](uint32_t type, uint16_t unit, bool txTypes) {
        const bool tx =
            txTypes ? (type == CAL_DATA_TX || type == CAL_DATA_TAS_TX) : type == CAL_DATA_TX;
        std::map<uint16_t, bool>& found = tx ? txFound : rxFound;
        const auto it = found.find(unit);
        if (it == found.end()) {
            fail(tx ? "%s() TX CalUnit=%d report is not in the plan , FHC ERROR !!!!!"
                    : "%s() RX CalUnit=%d report is not in the plan , FHC ERROR !!!!!",
                 unit);
        }
        if (it->second) {
            fail(tx ? "%s() TX CalUnit=%d report is duplicated, FHC ERROR !!!!!"
                    : "%s() RX CalUnit=%d report is duplicated, FHC ERROR !!!!!",
                 unit);
        }
        it->second = true;
    };
    if (m_generation == 6) {
        for (const RouteReport& report : routeReports) {
            mark(report.type, report.unitIndex, false);
        }
    } else if (m_generation == 7) {
        for (const RouteReportV9& report : routeReportsV9) {
            mark(report.type, report.unitIndex, true);
        }
    } else {
        const std::string text = "Unexpected generation: " + std::to_string(m_generation);
        LogError(m_handleId, "%s", text.c_str());
        Raise(4005, text);
    }
    for (const auto& [unit, found] : txFound) {
        if (!found) {
            fail("%s() TX CalUnit=%d report is missing, FHC ERROR !!!!!", unit);
        }
    }
    for (const auto& [unit, found] : rxFound) {
        if (!found) {
            fail("%s() RX CalUnit=%d report is missing, FHC ERROR !!!!!", unit);
        }
    }
    Log(m_handleId, "check report completeness: pass");
}

}  // namespace QUORCalibrationLibrary
