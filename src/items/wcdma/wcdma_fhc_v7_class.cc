/*
 * Runs the WCDMA fast-hopping calibration with the V7 command, which starts a sweep and returns
 * its answer in one call. A combined sweep sends the shared request in m_v7 and spreads the result
 * entries over the plans; a single band sends a temporary request for each Rx port pass and merges
 * the answers in its plan. The plan must be arranged first, since that fills the band parts, the
 * combined request and m_stepSlots. A band is evaluated after its last pass, and the final write
 * sends both items' data together.
 */
#include "items/wcdma/wcdma_fhc_v7_class.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/base/paired_item.h"
#include "items/base/wcdma/wcdma_band_tables.h"
#include "platform/sibling_calls.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kFhcTimeoutMs = 20000;
constexpr unsigned int kWriteTimeoutMs = 5000;
constexpr uint8_t kFhcForm = 3;
constexpr uint32_t kRxMainPath = 1;
constexpr uint32_t kRxDiversityPath = 2;
// A pass number says how an answer is stored, while the path numbers above select the port and the
// carkit. The two can differ: a sweep on the diversity path counts as kMainPass when it is the
// first to run.
constexpr int kMainPass = 1;
constexpr int kDiversityPass = 2;

}  // namespace

// The V5 constructor runs first with the same two items, so m_v5 exists beside m_v7 and the V5
// pairing checks come before those below.
CWcdmaFhcV7Class::CWcdmaFhcV7Class(IItemHandle* owner, uint32_t handleId, IWcdmaAgcInterface* rx,
                                   IWcdmaApcInterface* tx, bool mostDerived)
    : CWcdmaFhcV5Class(owner, handleId, rx, tx, mostDerived), m_v7(rx, tx) {
    m_startBanner = "-------------- WCDMA FHC V7 start --------------";
    m_endBanner = "--------------- WCDMA FHC V7 end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(320);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(324);
    m_displayName = "[WCDMA FHC V7]";
    m_reportManager.SetReportSection(m_displayName);
    m_combinedBand = true;
    m_errorStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    // The V7 entries are the V7 items' own records: no other item can fill them.
    RequirePairedItem(m_v7.rx, rx, "CWcdmaFhcV7Class", "CWcdmaAgcV7Class", m_handleId,
                      m_errorStatus);
    RequirePairedItem(m_v7.tx, tx, "CWcdmaFhcV7Class", "CWcdmaApcV7Class", m_handleId,
                      m_errorStatus);
}

CWcdmaFhcV7Class::~CWcdmaFhcV7Class() = default;

// Replaces the inherited step entirely; no base version is called from here.
void CWcdmaFhcV7Class::PopulateInitialValues() {
    const std::string qualified = Qualified("PopulateInitialValues");
    RunLoggingFailures(
        m_handleId, qualified.c_str(), m_errorStatus,
        [&] {
            Log(m_handleId, "CWcdmaFhcV7Class::PopulateInitialValues()");
            // The phone gets the Tx data with each band's request and keeps its own Rx blocks:
            // nothing is sent here.
            m_v7.rx->PopulateInitialValues();
            m_v7.tx->ParseInitialValues();
        },
        OtherFailureLine::kFailed);
}

void CWcdmaFhcV7Class::InitializeCalibrationPlan() {
    Log(m_handleId, "CWcdmaFhcV7Class::InitializeCalibrationPlan()");
    if (!InitializeBandPlans(WcdmaFhcPlanLayout::kV7, kWcdmaFhcV7Bands)) {
        LogError(m_handleId,
                 "CWcdmaFhcV7Class::InitializeCalibrationPlan() calibrationPlanList.size()(%u) > "
                 "UL1TST_WCDMA_BAND_SUPPORT_V7(%u)",
                 BandPlanCount(), static_cast<unsigned>(kWcdmaFhcV7Bands));
        FailBandPlanCount("check max support band fail");
    }
}

// The template lives in the V5 class, but its virtual calls come back to this class for the plan
// limit and the combining step. The power step count is still the V5 one.
void CWcdmaFhcV7Class::ArrangeCalibrationPlan() {
    Log(m_handleId, "CWcdmaFhcV7Class::ArrangeCalibrationPlan()");
    ArrangeBandPlans(*m_v7.rx, *m_v7.tx);
}

void CWcdmaFhcV7Class::CombineDutCalibrationPlan() {
    CombineEntries(*m_v7.request, "CWcdmaFhcV7Class::CombineDutCalibrationPlan()");
}

void CWcdmaFhcV7Class::ExecuteCombinedDutFhcStartCmd() {
    Log(m_handleId, "CWcdmaFhcV7Class::ExecuteDutFhcStartCmd()");
    *m_v7.result = WcdmaFhcV7Result{};
    // The result was cleared just before, so entries the phone does not fill cannot carry over
    // from an earlier sweep. No query follows that could clear it later.
    m_v7.request->form = kFhcForm;
    m_v7.request->stepSlots = m_stepSlots;
    Calls().QUOR_3Grf_FhcV7_r(static_cast<int>(m_handleId), kFhcTimeoutMs, m_v7.request.get(),
                              m_v7.result.get());
}

void CWcdmaFhcV7Class::DistributeCombinedDutResult() {
    for (size_t i = 0; i < m_plan.size() && i < kWcdmaFhcV7Bands; ++i) {
        m_plan[i].SetV7Result(m_v7.result->entries[i]);
    }
}

// The answer lands in a local result first, because writing straight into the plan would destroy
// the main pass's reports before the merge.
void CWcdmaFhcV7Class::ExecuteDutFhcStartCmd(WcdmaFhcBandPlan& plan, int pass) {
    const auto request = OneBandRequest<WcdmaFhcV7Request>(plan);
    Log(m_handleId, "CWcdmaFhcV7Class::ExecuteDutFhcStartCmd() Band(%u)",
        static_cast<unsigned>(request->bands[0]));
    auto result = std::make_unique<WcdmaFhcV7Result>();
    Calls().QUOR_3Grf_FhcV7_r(static_cast<int>(m_handleId), kFhcTimeoutMs, request.get(),
                              result.get());
    if (pass != kDiversityPass) {
        plan.SetV7Result(result->entries[0]);
        return;
    }
    // The diversity pass keeps the main pass's answer but for its diversity part.
    WcdmaFhcV7ResultEntry kept = plan.V7Result();
    // Source and destination use the same offset, so only the diversity bytes change and the rest
    // of the first pass's entry survives. Copying raw bytes requires the entry to remain trivially
    // copyable.
    std::memcpy(reinterpret_cast<uint8_t*>(&kept) + kWcdmaFhcV7DiversityPart,
                reinterpret_cast<const uint8_t*>(&result->entries[0]) + kWcdmaFhcV7DiversityPart,
                kWcdmaFhcV7DiversityPartSize);
    plan.SetV7Result(kept);
}

// Broadcast wins over the two-port setting: with both on the answer is 1, because a single pass
// already feeds both ports.
int CWcdmaFhcV7Class::GetRxPortPassCount(bool broadcast) const {
    if (broadcast) {
        return 1;
    }
    return IsRxdTwoPortEnabled() ? 2 : 1;
}

void CWcdmaFhcV7Class::ExecuteBandSweep(WcdmaFhcBandPlan& plan) {
    const uint32_t band = plan.BandIndex();
    const uint32_t number = band + 1;
    Log(m_handleId, "<<<<< Band %d >>>>>", static_cast<int>(number));
    // Gates only the second pass; a broadcast pass feeds both ports whatever this says.
    const bool diversity =
        IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask()) && IsRxdCheckEnabled();
    LogWcdmaTemperature();
    const bool mainBypassed = IsCarkitBypassed(number, kRxMainPath);
    const bool diversityBypassed = IsCarkitBypassed(number, kRxDiversityPath);
    if (mainBypassed || diversityBypassed) {
        Log(m_handleId, "Disable broadcast flow because bypass is used");
    }
    // One bypassed path is enough to rule out broadcast, since a shared pass could not skip just
    // that path.
    const bool broadcast =
        IsRxPortBroadcastSupported(m_handleId) && !mainBypassed && !diversityBypassed;
    const int passes = GetRxPortPassCount(broadcast);
    // Stays false when no pass runs, for example with the main path bypassed and the two-port
    // setting off: there is one pass, and k = 0 is skipped.
    bool swept = false;
    for (int k = 0; k < passes; ++k) {
        // Comes before the skip tests, so the Tx port is switched even for a pass that is then
        // skipped.
        SwitchAndConfigTxPort(band);
        // Broadcast implies one pass and no bypass, so the branches below deal only with separate
        // ports.
        if (broadcast) {
            SwitchAndConfigMultipleRxPort(band);
        } else if (k == 0 && mainBypassed) {
            Log(m_handleId, "Bypass RXM of band: %d", static_cast<int>(number));
            continue;
        } else if (k == 1 && !diversity) {
            continue;
        } else if (k == 1 && diversityBypassed) {
            Log(m_handleId, "Bypass RXD of band: %d", static_cast<int>(number));
            continue;
        } else {
            SwitchAndConfigRxPort(k == 0 ? kRxMainPath : kRxDiversityPath, band);
        }
        // The first pass that runs gives the whole answer: a diversity pass after a skipped
        // main pass would otherwise leave the Tx reports empty.
        const int pass = swept ? kDiversityPass : kMainPass;
        // The empty third step is the phone query: the V7 answer has already been stored by the
        // start step. When the main path is bypassed and the diversity path runs at k = 1, swept
        // is still false, so pass is 1 and the whole answer is kept.
        RunSweepCommands({[this, &plan] { ExecuteTesterFhcStartCmd(plan); },
                          [this, &plan, pass] { ExecuteDutFhcStartCmd(plan, pass); }, [] {},
                          [this, &plan] { ExecuteTesterFhcFetchResultCmd(plan); }, false});
        // Reached only if the sweep commands return; an exception leaves the band without
        // evaluation.
        swept = true;
    }
    // A band no pass swept has no measurement to evaluate: its items keep their data.
    if (swept) {
        // Runs once per band, after the last pass, so it sees the merged entry and not each pass's
        // answer.
        EvaluateCalibrationResult(plan);
    } else {
        Log(m_handleId, "Band %d: no pass swept, nothing evaluated", static_cast<int>(number));
    }
    LogWcdmaTemperature();
    Log(m_handleId, "<<<<< Band %d end >>>>>", static_cast<int>(number));
}

// Uses the V5 write sequence with the V7 items and buffer type, so here too nothing is sent unless
// both items finish composing.
void CWcdmaFhcV7Class::WriteCalibrationData() {
    WriteBothItems<WcdmaRxTxCalibrationDataV7>(
        *m_v7.rx, *m_v7.tx,
        {"CWcdmaFhcV7Class::WriteCalibrationData()", "WCDMA V7 write AGC calibration data done.",
         "WCDMA V7 write APC calibration data done."},
        [this](const WcdmaRxTxCalibrationDataV7& buffer) { WriteCalibrationDataToTarget(buffer); });
}

// The failure table in CWcdmaFhcV5Class::PhoneCommandFailed names this method as text, so a rename
// has to be made there as well.
void CWcdmaFhcV7Class::WriteCalibrationDataToTarget(const WcdmaRxTxCalibrationDataV7& buffer) {
    Log(m_handleId, "CWcdmaFhcV7Class::WriteCalibrationDataToTarget()");
    Calls().QUOR_3Grf_SetRxTxCalibrationDataV7_r(static_cast<int>(m_handleId), kWriteTimeoutMs,
                                                 &buffer);
}

}  // namespace QUORCalibrationLibrary
