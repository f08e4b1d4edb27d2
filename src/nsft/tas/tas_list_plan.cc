#include "nsft/tas/tas_list_plan.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <utility>

#include "foundation/bands/band_tables.h"
#include "foundation/status/error_detail.h"
#include "foundation/status/quor_status.h"
#include "nsft/framework/action_vocabulary.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint32_t kUnitBytes = 8;
constexpr uint32_t kTimeoutBaseMs = 5000;
constexpr uint32_t kPlanError = 3000;
constexpr uint32_t kPathBandError = 4005;
constexpr uint16_t kForceTasCmdType = 0x8082;

constexpr uint32_t kSyncTx = DUT_LIST_MODE_ACTION_TYPE_SYNC_TX;
constexpr uint32_t kSyncTxDummy = DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY;
constexpr uint32_t kTxUpdate = DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE;
constexpr uint32_t kRssiRx = DUT_LIST_MODE_ACTION_TYPE_RSSI_RX;
constexpr uint32_t kRxUpdate = DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE;
constexpr uint32_t kResetCounter = DUT_LIST_MODE_ACTION_TYPE_RESET_COUNTER;
constexpr uint32_t kGetRxResult = DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT;
constexpr uint32_t kChangeFreq = DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ;
constexpr uint32_t kTestStop = DUT_LIST_MODE_ACTION_TYPE_TEST_STOP;
constexpr uint32_t kSwitchTas = DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE;
constexpr uint32_t kSwitchTasDefault = DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE_DEFAULT;

bool IsTxStart(uint32_t action) {
    return action == kSyncTx || action == kSyncTxDummy;
}
bool IsInstTx(uint32_t action) {
    return IsTxStart(action) || action == kTxUpdate;
}
bool IsInstRx(uint32_t action) {
    return action == kRssiRx || action == kRxUpdate;
}
bool IsInstStep(uint32_t action) {
    return IsInstTx(action) || IsInstRx(action) || action == kChangeFreq || action == kTestStop;
}

uint32_t Trunc(float ms) {
    return ms > 0 ? static_cast<uint32_t>(std::trunc(ms)) : 0;
}

bool Within(uint32_t value, uint32_t limit) {
    return limit == 0 || value <= limit;
}

// The timing value one sequencer action takes, without route switches.
float ActionTime(const TasListTiming& t, uint32_t action) {
    switch (action) {
        case kSyncTx:
        case kSyncTxDummy:
            return t.txStart;
        case kTxUpdate:
            return t.txUpdate;
        case kRssiRx:
            return t.rxRssiStart;
        case kRxUpdate:
            return t.rxRssiUpdate;
        case kResetCounter:
            return t.rxRssiResetCounter;
        case kGetRxResult:
            return t.rxRssiGetReport;
        case kChangeFreq:
            return t.switchFrequency;
        case kTestStop:
            return t.stop;
        case kSwitchTas:
        case kSwitchTasDefault:
            return t.switchTasState;
        default:
            return 0;
    }
}

const TestcaseHead& CaseOf(const TestStep& step) {
    static const TestcaseHead kNone;
    return step.testcase ? *step.testcase : kNone;
}

}  // namespace

const TasListActionRow* TasListRatRow::Find(uint32_t action) const {
    for (const TasListActionRow& row : actions) {
        if (row.action == action) {
            return &row;
        }
    }
    return nullptr;
}

const TasListRatRow& LteTasListRow() {
    static const TasListRatRow kRow{"LTE",
                                    true,
                                    {{kSyncTx, 101, 84, 12},
                                     {kSyncTxDummy, 101, 84, 12},
                                     {kTxUpdate, 126, 12, 8},
                                     {kRssiRx, 99, 28, 16},
                                     {kRxUpdate, 136, 8, 8},
                                     {kChangeFreq, 149, 4, 8},
                                     {kResetCounter, 6, 0, 8},
                                     {kGetRxResult, 100, 0, 260},
                                     {kTestStop, 7, 0, 8},
                                     {kSwitchTas, kForceTasCmdType, 8, 10},
                                     {kSwitchTasDefault, kForceTasCmdType, 8, 10}}};
    return kRow;
}

const TasListRatRow& NrTasListRow() {
    static const TasListRatRow kRow{"NR",
                                    false,
                                    {{kSyncTx, 3, 96, 24},
                                     {kSyncTxDummy, 3, 96, 24},
                                     {kTxUpdate, 89, 20, 8},
                                     {kRssiRx, 92, 80, 184},
                                     {kChangeFreq, 87, 4, 8},
                                     {kTestStop, 1, 0, 8},
                                     {kSwitchTas, kForceTasCmdType, 8, 10},
                                     {kSwitchTasDefault, kForceTasCmdType, 8, 10}}};
    return kRow;
}

TasListPlanner::TasListPlanner(const TasListRatRow& rat, const TasListLimits& limits,
                               const TasListTiming& timing, TasTriggerLookup trigger,
                               TestFrameworkLogger& logger)
    : m_rat(rat),
      m_limits(limits),
      m_timing(timing),
      m_trigger(std::move(trigger)),
      m_logger(logger),
      m_rules(logger) {}

uint32_t TasListPlanner::Append(const TestStep& step, uint32_t action,
                                std::vector<ListModeStepInfo>* out) const {
    ListModeStepInfo info;
    info.rat = static_cast<int32_t>(step.rat);
    info.bandwidth = step.bandwidth;
    info.testCaseNo = CaseOf(step).testCaseNo;
    info.testCaseIndex = CaseOf(step).testCaseIndex;
    info.powerStepIndex = step.powerStepIndex;
    info.testcase = step.testcase;
    info.actionType = action;
    info.fr1Param = step.fr1Param;
    info.txState = step.txState;
    info.rxState = step.rxState;
    if (action == kSyncTxDummy) {
        TasTriggerPath path;
        const uint32_t found = m_trigger ? m_trigger(CaseOf(step).bandNo, &path) : kPathBandError;
        if (found != 0) {
            m_failure = TasListText("Tx trigger path not found from CMR table, Band: %u",
                                    unsigned{CaseOf(step).bandNo});
            CQuorErrorStatus status;
            status.SetError(static_cast<int32_t>(found), m_failure.c_str());
            m_logger.Log(5, "[GetTxTriggerRouteCarkit] %s", status.GetStatusText());
            return found;
        }
        if (path.pathBand == 0) {
            m_failure = TasListText("Get Tx test path band info failed(%u)", path.route);
            CQuorErrorStatus status;
            status.SetError(static_cast<int32_t>(kPathBandError), m_failure.c_str());
            m_logger.Log(2, "%s() %s",
                         "QUORCalibrationLibrary::LteNrFr1TasListModeActionGenerator::AddSubAction",
                         status.GetStatusText());
            return kPathBandError;
        }
        info.fr1Param.route = path.route;
        info.fr1Param.txCarkit = path.carkit;
        info.fr1Param.antennaMask = 0;
        info.txState = info.rxState = 0;
        info.powerStepIndex = 0;
        if (path.pathBand != CaseOf(step).bandNo) {
            info.fr1Param.ulFrequency = path.ulFrequency;
            info.fr1Param.dlFrequency = static_cast<int32_t>(path.dlFrequency);
        }
    } else if (action == kSwitchTasDefault) {
        info.txState = info.rxState = 0;
    }
    out->push_back(info);
    return 0;
}

uint32_t TasListPlanner::AppendSync(const TestStep& step,
                                    std::vector<ListModeStepInfo>* out) const {
    if (step.testType == TEST_TYPE_PUSCH_TX) {
        Append(step, kSwitchTas, out);
        return Append(step, kSyncTx, out);
    }
    if (step.testType != TEST_TYPE_MIX_RX) {
        return 0;
    }
    Append(step, kSwitchTasDefault, out);
    if (const uint32_t failed = Append(step, kSyncTxDummy, out)) {
        return failed;
    }
    for (uint32_t action : {kTestStop, kSwitchTas, kRssiRx}) {
        Append(step, action, out);
    }
    if (m_rat.lte) {
        Append(step, kResetCounter, out);
        Append(step, kGetRxResult, out);
    }
    return 0;
}

void TasListPlanner::AppendRxRssi(const LteNrLatestStep& latest, const TestStep& step,
                                  std::vector<ListModeStepInfo>* out) const {
    const bool afterRx = latest.testType == TEST_TYPE_MIX_RX;
    if (!m_rat.lte) {
        if (!afterRx) {
            Append(step, kTestStop, out);
        }
        Append(step, kRssiRx, out);
        return;
    }
    if (afterRx) {
        Append(step, kRxUpdate, out);
    } else {
        Append(step, kTestStop, out);
        Append(step, kRssiRx, out);
    }
    Append(step, kResetCounter, out);
    Append(step, kGetRxResult, out);
}

uint32_t TasListPlanner::SubActionTimeMs(const ListModeStepInfo& entry,
                                         const LteNrLatestStep& latest) const {
    float ms = ActionTime(m_timing, entry.actionType);
    if ((entry.actionType == kTxUpdate || entry.actionType == kRxUpdate) &&
        entry.fr1Param.route != latest.route) {
        ms = static_cast<float>(ms + m_timing.switchRoute);
    }
    return Trunc(ms);
}

bool TasListPlanner::NeedNewSync(const LteNrLatestStep& latest, const TasListCounts& counts,
                                 const TestStep& step) const {
    const bool tx = step.testType == TEST_TYPE_PUSCH_TX;
    if (tx ? counts.syncTxSteps + 1 > m_limits.maxSyncTxSteps
           : counts.syncRxSteps + 1 > m_limits.maxSyncRxSteps) {
        return true;
    }
    uint32_t stepTime = 0;
    if (step.testType == TEST_TYPE_MIX_RX) {
        const TasListTiming& t = m_timing;
        const float rx = m_rat.lte ? t.rxRssiResetCounter + t.rxRssiStart + t.rxRssiGetReport +
                                         t.stop + t.switchRoute + t.switchTasState
                                   : t.rxRssiStart + t.stop + t.switchTasState;
        stepTime = Trunc(rx);
    }
    if (counts.syncTimeMs + stepTime > m_limits.maxSyncTimeMs) {
        return true;
    }
    const TestcaseHead& testcase = CaseOf(step);
    return testcase.bandNo != latest.band || step.fr1Param.ulFrequency != latest.ulFrequency ||
           static_cast<uint32_t>(step.fr1Param.dlFrequency) != latest.dlFrequency ||
           step.bandwidth != latest.bandwidth || testcase.scs != latest.scs ||
           testcase.duplexMode != latest.duplexMode;
}

bool TasListPlanner::Charge(const std::vector<ListModeStepInfo>& entries,
                            const LteNrLatestStep& latest, TasListCounts* counts) const {
    for (const ListModeStepInfo& entry : entries) {
        const TasListActionRow* row = m_rat.Find(entry.actionType);
        if (!row) {
            return false;
        }
        counts->requestBytes += kUnitBytes + row->paramBytes;
        counts->confirmBytes += row->confirmBytes;
        const uint32_t ms = SubActionTimeMs(entry, latest);
        counts->syncTimeMs += ms;
        if (IsInstStep(entry.actionType)) {
            ++counts->instSteps;
        }
        if (IsInstTx(entry.actionType)) {
            ++counts->instTxSteps;
            ++counts->syncTxSteps;
        } else if (IsInstRx(entry.actionType)) {
            ++counts->instRxSteps;
            ++counts->syncRxSteps;
        }
    }
    return counts->requestBytes <= m_limits.maxRequestBytes &&
           counts->confirmBytes <= m_limits.maxConfirmBytes &&
           Within(counts->instSteps, m_limits.maxInstSteps) &&
           Within(counts->instTxSteps, m_limits.maxInstTxSteps) &&
           Within(counts->instRxSteps, m_limits.maxInstRxSteps);
}

bool TasListPlanner::FitsWithClose(const TasListCounts& counts,
                                   const std::vector<ListModeStepInfo>& entries,
                                   const LteNrLatestStep& latest, const TestStep& closer) const {
    std::vector<ListModeStepInfo> all = entries;
    Append(closer, kTestStop, &all);
    Append(closer, kSwitchTasDefault, &all);
    TasListCounts next = counts;
    return Charge(all, latest, &next);
}

void TasListPlanner::LogCommandLimit(const TasListCounts& counts,
                                     const std::vector<ListModeStepInfo>& tried,
                                     const LteNrLatestStep& latest, const TestStep& step) const {
    std::vector<ListModeStepInfo> all = tried;
    Append(step, kTestStop, &all);
    Append(step, kSwitchTasDefault, &all);
    TasListCounts next = counts;
    Charge(all, latest, &next);
    if (next.requestBytes > m_limits.maxRequestBytes ||
        next.confirmBytes > m_limits.maxConfirmBytes) {
        m_logger.Log(2,
                     "[IsMeetDutCmdSizeLimit] Need to change command due to command size - "
                     "MaxSize:( %d / %d), CurSize:( %d / %d), NextSize:( %d / %d)",
                     static_cast<int>(m_limits.maxRequestBytes),
                     static_cast<int>(m_limits.maxConfirmBytes),
                     static_cast<int>(counts.requestBytes), static_cast<int>(counts.confirmBytes),
                     static_cast<int>(next.requestBytes), static_cast<int>(next.confirmBytes));
        return;
    }
    m_logger.Log(2,
                 "[IsMeetInstStepCountLimit] Need to change command due to step count - "
                 "MaxCount:( %u / %u / %u), CurCount:( %u / %u / %u), NextCount:( %u / %u / %u)",
                 m_limits.maxInstSteps, m_limits.maxInstTxSteps, m_limits.maxInstRxSteps,
                 counts.instSteps, counts.instTxSteps, counts.instRxSteps, next.instSteps,
                 next.instTxSteps, next.instRxSteps);
}

TasListPlan TasListPlanner::Plan(const std::vector<TestStep>& steps) const {
    TasListPlan plan;
    if (steps.empty()) {
        return plan;
    }
    LteNrCommandLimits portRules;
    portRules.portCheck = 1;
    portRules.waveformCheck = 1;
    portRules.rxBroadcast = m_limits.rxBroadcast ? 1 : 0;

    auto fail = [&plan](uint32_t code, std::string text) {
        plan.error = code;
        plan.errorText = std::move(text);
        return plan;
    };
    auto close = [this](ListModeCommand& command, const TestStep& step) {
        Append(step, kTestStop, &command.listModeStepInfoVec);
        Append(step, kSwitchTasDefault, &command.listModeStepInfoVec);
    };

    LteNrLatestStep latest;
    TasListCounts counts;
    for (size_t i = 0; i < steps.size(); ++i) {
        const TestStep& step = steps[i];
        if (i == 0) {
            m_logger.Log(2, "Create first command and add first test step");
        }
        if (!m_rules.IsValidTestType(static_cast<int>(i), step)) {
            return fail(kPlanError, ErrorDetailInvalidEnum("E_TEST_TYPE"));
        }
        std::vector<ListModeStepInfo> pending;
        std::vector<ListModeStepInfo> tried;  // what the step would add, its sync included
        bool placed = false;
        if (i > 0 && m_rules.IsMeetInstPortLimit(portRules, latest, step) &&
            m_rules.IsMeetInstWaveformLimit(portRules, latest, step)) {
            TasListCounts next = counts;
            bool fits = true;
            if (NeedNewSync(latest, counts, step)) {
                if (latest.testType == TEST_TYPE_PUSCH_TX || latest.testType == TEST_TYPE_MIX_RX) {
                    Append(step, kTestStop, &pending);
                }
                Append(step, kChangeFreq, &pending);
                fits = Charge(pending, latest, &next);
                next.syncTxSteps = next.syncRxSteps = next.syncTimeMs = 0;
                std::vector<ListModeStepInfo> sync;
                if (const uint32_t failed = AppendSync(step, &sync)) {
                    // The command keeps the entries added before the sync failed.
                    auto& entries = plan.commands.back().listModeStepInfoVec;
                    entries.insert(entries.end(), pending.begin(), pending.end());
                    entries.insert(entries.end(), sync.begin(), sync.end());
                    plan.stageLine =
                        TasListText("[GenerateAction] Add sub action sync failed - StepIndex:(%d)",
                                    static_cast<int>(i));
                    return fail(failed, m_failure);
                }
                fits = fits && FitsWithClose(next, sync, latest, step);
                tried = pending;
                tried.insert(tried.end(), sync.begin(), sync.end());
                if (fits) {
                    Charge(sync, latest, &next);
                    pending.insert(pending.end(), sync.begin(), sync.end());
                }
            } else {
                if (step.txState != latest.txState || step.rxState != latest.rxState) {
                    Append(step, kSwitchTas, &pending);
                }
                if (step.testType == TEST_TYPE_PUSCH_TX) {
                    Append(step, kTxUpdate, &pending);
                } else if (step.testType == TEST_TYPE_MIX_RX) {
                    AppendRxRssi(latest, step, &pending);
                }
                fits = FitsWithClose(counts, pending, latest, step);
                tried = pending;
                if (fits) {
                    Charge(pending, latest, &next);
                }
            }
            if (fits) {
                auto& entries = plan.commands.back().listModeStepInfoVec;
                entries.insert(entries.end(), pending.begin(), pending.end());
                counts = next;
                placed = true;
            } else {
                LogCommandLimit(counts, tried, latest, step);
            }
        }
        if (!placed) {
            if (!plan.commands.empty()) {
                close(plan.commands.back(), step);
            }
            plan.commands.emplace_back();
            counts = TasListCounts{};
            std::vector<ListModeStepInfo> sync;
            if (const uint32_t failed = AppendSync(step, &sync)) {
                plan.commands.back().listModeStepInfoVec = std::move(sync);
                plan.stageLine = TasListText(
                    "[GenerateAction] Create new list mode command failed - StepIndex:(%d)",
                    static_cast<int>(i));
                return fail(failed, m_failure);
            }
            if (!FitsWithClose(counts, sync, latest, step)) {
                return fail(kPlanError, "Plan arrangement error");
            }
            Charge(sync, latest, &counts);
            plan.commands.back().listModeStepInfoVec = std::move(sync);
        }
        latest = LteNrLatestStep::Of(step);
        if (i == 0) {
            m_logger.Log(2, "Continue with other test step");
        }
    }
    close(plan.commands.back(), steps.back());
    return plan;
}

TasListRequestLayout LayoutTasListRequest(const TasListRatRow& rat, const TasListTiming& timing,
                                          const ListModeCommand& command) {
    TasListRequestLayout layout;
    const auto& entries = command.listModeStepInfoVec;
    uint32_t offset = kUnitBytes * static_cast<uint32_t>(entries.size());
    float timeout = 0;
    uint32_t lastTxRoute = 0, lastRxRoute = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const ListModeStepInfo& entry = entries[i];
        const TasListActionRow* row = rat.Find(entry.actionType);
        if (!row) {
            layout.units.clear();
            layout.error = kPlanError;
            char text[192];
            std::snprintf(text, sizeof text,
                          "[GenerateDutCommand] Invalid action type - Index:(%d), "
                          "ActionType:(%d), Testcase:(%u), Route:(%u), PowerStepIndex:(%u)",
                          static_cast<int>(i), static_cast<int>(entry.actionType),
                          unsigned{entry.testCaseNo}, entry.fr1Param.route,
                          unsigned{entry.powerStepIndex});
            layout.errorText = text;
            return layout;
        }
        timeout = static_cast<float>(timeout + ActionTime(timing, entry.actionType));
        float unitTime = ActionTime(timing, entry.actionType);
        if (entry.actionType == kTxUpdate || entry.actionType == kSyncTx) {
            if (entry.actionType == kTxUpdate && entry.fr1Param.route != lastTxRoute) {
                unitTime = static_cast<float>(unitTime + timing.switchRoute);
            }
            lastTxRoute = entry.fr1Param.route;
        } else if (IsInstRx(entry.actionType)) {
            if (entry.actionType == kRxUpdate && entry.fr1Param.route != lastRxRoute) {
                unitTime = static_cast<float>(unitTime + timing.switchRoute);
            }
            lastRxRoute = entry.fr1Param.route;
        }
        TasListRequestUnit unit;
        unit.cmdType = row->cmdType;
        unit.cmdTimeMs = static_cast<uint16_t>(Trunc(unitTime));
        unit.paramOffset = static_cast<uint16_t>(offset);
        offset += row->paramBytes;
        unit.pduOffset = static_cast<uint16_t>(offset);
        layout.units.push_back(unit);
    }
    layout.requestBytes = offset;
    layout.timeoutMs = kTimeoutBaseMs + Trunc(timeout);
    if (layout.requestBytes > kListModePeerBufferBytes) {
        layout.error = kPlanError;
        layout.errorText = "Plan arrangement error";
    }
    return layout;
}

TasInstStepCount CountTasInstSteps(const ListModeCommand& command) {
    TasInstStepCount count;
    for (const ListModeStepInfo& entry : command.listModeStepInfoVec) {
        count.total += IsInstStep(entry.actionType) ? 1 : 0;
        count.tx += IsInstTx(entry.actionType) ? 1 : 0;
        count.rx += IsInstRx(entry.actionType) ? 1 : 0;
    }
    return count;
}

void TasBandCentreFrequencies(bool lte, uint16_t band, uint32_t* ulFrequency,
                              uint32_t* dlFrequency) {
    const double ul =
        lte ? ILte3gppInterface().GetUlCenterFreq(band) : INr3gppInterface().GetUlCenterFreq(band);
    const double dl =
        lte ? ILte3gppInterface().GetDlCenterFreq(band) : INr3gppInterface().GetDlCenterFreq(band);
    const uint32_t scale = lte ? 10 : 1000;
    *ulFrequency = static_cast<uint32_t>(std::trunc(ul)) * scale;
    *dlFrequency = static_cast<uint32_t>(std::trunc(dl)) * scale;
}

std::string TasListText(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

}  // namespace QUORCalibrationLibrary
