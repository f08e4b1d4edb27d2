/*
 * Runs the phone side of a WCDMA fast-hopping calibration with the V5 commands. Arranging the plan
 * fills each band's Tx and Rx parts and, in combined mode, gathers them into the shared request in
 * m_v5; the start command sends that request, the query fills the shared result, and the
 * distribution step copies entry i to plan i. A band swept alone sends a temporary request but
 * reads its answer through entry 0 of the same shared result, so the entry has to be copied into
 * the plan before the next query clears it. Writing comes last and sends both items' data in one
 * buffer.
 */
#include "items/wcdma/wcdma_fhc_v5_class.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/base/paired_item.h"
#include "items/base/wcdma/wcdma_band_tables.h"
#include "platform/sibling_calls.h"
#include "target/qualified_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

// The start and the query are separate commands, and each gets this whole limit.
constexpr unsigned int kFhcTimeoutMs = 20000;
constexpr unsigned int kWriteTimeoutMs = 5000;
constexpr uint8_t kFhcForm = 3;

}  // namespace

// Also runs as the base part of the multi-port and V7 items, whose constructors then overwrite the
// banners and names set here. m_v5 casts both interfaces before the body starts; a cast to the
// wrong item type gives null, which the pairing checks examine before any method dereferences the
// pointers.
CWcdmaFhcV5Class::CWcdmaFhcV5Class(IItemHandle* owner, uint32_t handleId, IWcdmaAgcInterface* rx,
                                   IWcdmaApcInterface* tx, bool mostDerived)
    : CWcdmaFhcV3Class(owner, handleId, rx, tx, mostDerived), m_v5(rx, tx) {
    m_startBanner = "-------------- WCDMA FHC V5 start --------------";
    m_endBanner = "--------------- WCDMA FHC V5 end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(320);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(324);
    m_displayName = "[WCDMA FHC V5]";
    // Uses the name assigned just above, so a subclass that changes m_displayName has to call this
    // again.
    m_reportManager.SetReportSection(m_displayName);
    m_combinedBand = true;
    // Set ahead of the pairing checks, which report through m_errorStatus.
    m_errorStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    // The V5 entries are the V5 items' own records: no other item can fill them.
    RequirePairedItem(m_v5.rx, rx, "CWcdmaFhcV5Class", "CWcdmaAgcV5Class", m_handleId,
                      m_errorStatus);
    RequirePairedItem(m_v5.tx, tx, "CWcdmaFhcV5Class", "CWcdmaApcV5Class", m_handleId,
                      m_errorStatus);
}

CWcdmaFhcV5Class::~CWcdmaFhcV5Class() = default;

// Does not return for a listed command: it stores error 4001, logs it and throws a copy of
// m_errorStatus. A result of 5 from QUOR_3Grf_FhcV5_r gives the text "QUOR_3Grf_FhcV5_r(5) "
// followed by TargetErrorText(5).
void CWcdmaFhcV5Class::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    // Each V5 and V7 command reports "<command>(<code>) <text>" under the operation that sent
    // it.
    struct Sender {
        const char* command;
        const char* operation;
    };
    // The V7 rows stand here because CWcdmaFhcV7Class inherits this handler. A command without a
    // row is reported by the V3 handler instead.
    static constexpr Sender kSenders[] = {
        {"QUOR_3Grf_FhcV5_r", "QUORCalibrationLibrary::CWcdmaFhcV5Class::ExecuteDutFhcStartCmd"},
        {"QUOR_3Grf_GetFhcResultV5_r",
         "QUORCalibrationLibrary::CWcdmaFhcV5Class::ExecuteDutQueryFhcResult"},
        {"QUOR_3Grf_SetRxTxCalibrationDataV5_r",
         "QUORCalibrationLibrary::CWcdmaFhcV5Class::WriteCalibrationDataToTarget"},
        {"QUOR_3Grf_FhcV7_r", "QUORCalibrationLibrary::CWcdmaFhcV7Class::ExecuteDutFhcStartCmd"},
        {"QUOR_3Grf_SetRxTxCalibrationDataV7_r",
         "QUORCalibrationLibrary::CWcdmaFhcV7Class::WriteCalibrationDataToTarget"},
    };
    const Sender* sender = nullptr;
    for (const Sender& row : kSenders) {
        if (std::strcmp(command, row.command) == 0) {
            sender = &row;
        }
    }
    if (sender == nullptr) {
        CWcdmaFhcV3Class::PhoneCommandFailed(command, result);
        return;
    }
    m_errorStatus.SetError(
        4001, (std::string(command) + "(" + std::to_string(result) + ") " + TargetErrorText(result))
                  .c_str());
    LogError(m_handleId, "%s() %s", sender->operation, m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

// The limit matches the band entries of a V5 request and result, which are filled and read by plan
// position. With room for eight bands, a ninth plan would have no entry.
void CWcdmaFhcV5Class::InitializeCalibrationPlan() {
    Log(m_handleId, "CWcdmaFhcV5Class::InitializeCalibrationPlan()");
    if (!InitializeBandPlans(WcdmaFhcPlanLayout::kV5, kWcdmaFhcV5Bands)) {
        LogError(m_handleId,
                 "CWcdmaFhcV5Class::InitializeCalibrationPlan() calibrationPlanList.size()(%u) > "
                 "UL1TST_WCDMA_BAND_SUPPORT_V5(%u)",
                 BandPlanCount(), static_cast<unsigned>(kWcdmaFhcV5Bands));
        FailBandPlanCount("check max support band fail");
    }
}

// The Tx and Rx parts of a band share one step count. With 10 Tx steps and 14 Rx points this gives
// 14, leaving four steps without Tx content. The V7 item does not override it and so depends on
// m_v5's item pointers too.
uint32_t CWcdmaFhcV5Class::GetPowerStepCount(const WcdmaFhcBandPlan& plan) {
    return std::max<uint32_t>(m_v5.tx->GetDutPowerStepCount(plan),
                              m_v5.rx->GetTotalPointNum(plan.BandIndex()));
}

void CWcdmaFhcV5Class::ArrangeCalibrationPlan() {
    Log(m_handleId, "CWcdmaFhcV5Class::ArrangeCalibrationPlan()");
    ArrangeBandPlans(*m_v5.rx, *m_v5.tx);
}

void CWcdmaFhcV5Class::CombineDutCalibrationPlan() {
    CombineEntries(*m_v5.request, "CWcdmaFhcV5Class::CombineDutCalibrationPlan()");
}

void CWcdmaFhcV5Class::DistributeCombinedDutResult() {
    // Matching goes by position, not by band number: entry 0 belongs to m_plan[0] whichever band
    // that is. The second bound keeps the index inside the fixed entry array.
    for (size_t i = 0; i < m_plan.size() && i < kWcdmaFhcV5Bands; ++i) {
        m_plan[i].SetV5Result(m_v5.result->entries[i]);
    }
}

// Builds its own request, so the combined one in m_v5 stays untouched.
void CWcdmaFhcV5Class::ExecuteDutFhcStartCmd(const WcdmaFhcBandPlan& plan) {
    const auto request = OneBandRequest<WcdmaFhcV5Request>(plan);
    Log(m_handleId, "CWcdmaFhcV5Class::ExecuteDutFhcStartCmd() Band(%u)",
        static_cast<unsigned>(request->bands[0]));
    Calls().QUOR_3Grf_FhcV5_r(static_cast<int>(m_handleId), kFhcTimeoutMs, request.get());
}

void CWcdmaFhcV5Class::ExecuteDutQueryFhcResult(WcdmaFhcBandPlan& plan) {
    Log(m_handleId, "CWcdmaFhcV5Class::ExecuteDutQueryFhcResult() Band(%u)", plan.BandIndex() + 1);
    ExecuteCombinedDutQueryFhcResult();
    plan.SetV5Result(m_v5.result->entries[0]);
}

void CWcdmaFhcV5Class::ExecuteCombinedDutFhcStartCmd() {
    Log(m_handleId, "CWcdmaFhcV5Class::ExecuteDutFhcStartCmd()");
    m_v5.request->form = kFhcForm;
    // ArrangeBandPlans reads this value from the Tx item, so the plan must be arranged before the
    // sweep starts.
    m_v5.request->stepSlots = m_stepSlots;
    Calls().QUOR_3Grf_FhcV5_r(static_cast<int>(m_handleId), kFhcTimeoutMs, m_v5.request.get());
}

void CWcdmaFhcV5Class::ExecuteCombinedDutQueryFhcResult() {
    Log(m_handleId, "CWcdmaFhcV5Class::ExecuteDutQueryFhcResult()");
    *m_v5.result = WcdmaFhcV5Result{};
    Calls().QUOR_3Grf_GetFhcResultV5_r(static_cast<int>(m_handleId), kFhcTimeoutMs,
                                       m_v5.result.get());
}

// The buffer is sent only after both items have filled it. An exception from either one skips the
// send, so the phone never gets a half-composed buffer.
void CWcdmaFhcV5Class::WriteCalibrationData() {
    WriteBothItems<WcdmaRxTxCalibrationDataV5>(
        *m_v5.rx, *m_v5.tx,
        {"CWcdmaFhcV5Class::WriteCalibrationData()", "WCDMA V5 write AGC calibration data done.",
         "WCDMA V5 write APC calibration data done."},
        [this](const WcdmaRxTxCalibrationDataV5& buffer) { WriteCalibrationDataToTarget(buffer); });
}

void CWcdmaFhcV5Class::WriteCalibrationDataToTarget(const WcdmaRxTxCalibrationDataV5& buffer) {
    Log(m_handleId, "CWcdmaFhcV5Class::WriteCalibrationDataToTarget()");
    Calls().QUOR_3Grf_SetRxTxCalibrationDataV5_r(static_cast<int>(m_handleId), kWriteTimeoutMs,
                                                 &buffer);
}

}  // namespace QUORCalibrationLibrary
