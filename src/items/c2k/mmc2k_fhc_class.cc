/*
 * Calibrates the Tx and Rx sides of the C2K bands together in sweeps that the phone and the
 * instrument step through in parallel. ArrangeCalibrationPlan builds one plan per band class, RF
 * mode and receive path, and the Tx and Rx items fill in their halves. ExecuteCalibrationPlan
 * joins neighbouring plans into one request, runs it, cuts the readings back into plans and passes
 * them to the items, which evaluate them. m_diversityPass steers both steps and must be set before
 * them. The configuration and the initial values have to be loaded before StartCalibration, since
 * the plans are made from them.
 */
#include "items/c2k/mmc2k_fhc_class.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/c2k/c2k_fhc_confirm_judgement.h"
#include "items/base/c2k/c2k_fhc_sweep_settings.h"
#include "items/c2k/mmc2k_agc_class.h"
#include "items/c2k/mmc2k_apc_class.h"
#include "platform/sibling_calls.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kRfMode1xRtt = 0;
constexpr uint32_t kRfModeEvdo = 1;
constexpr uint32_t kMainPath = 0;
constexpr uint32_t kDiversityPath = 1;
constexpr uint32_t kSecondPath = 2;
// Port paths are numbered differently from the receive paths above: the main receiver is path 0
// but port path 1. Passing a receive path where a port path is expected would pick the Tx port for
// the main receiver.
constexpr uint32_t kPortPathTx = 0;
constexpr uint32_t kPortPathMain = 1;
constexpr uint32_t kPortPathDiversity = 2;
constexpr unsigned int kPhoneTimeoutMarginMs = 5000;
constexpr double kSweepTimeoutMarginS = 5.0;
constexpr int32_t kInvalidCfgValue = 1002;
constexpr int32_t kToolFlowException = 3000;
// Value check codes that StartCheck passes on with their own number; another bare code becomes
// kToolFlowException.
constexpr int32_t kCheckCodes[] = {4024, 4025, 4026, 4050, 4051, 4052, 4053};
constexpr const char kQualifiedPrefix[] = "QUORCalibrationLibrary::CMMC2kFhcClass::";

std::string Qualified(const char* operation) {
    return std::string(kQualifiedPrefix) + operation;
}

}  // namespace

// The casts give null when an item is missing or is not of the multi-mode class. That is not
// reported here but by RequireItems, which the public steps call before they use the items. The
// request, the confirm and the instrument structures are allocated once and reused for each sweep.
CMMC2kFhcClass::CMMC2kFhcClass(IItemHandle* owner, uint32_t handleId, IC2kAgcInterface* rx,
                               IC2kApcInterface* tx)
    : IC2kFhcInterface(owner, handleId),
      m_rx(dynamic_cast<CMMC2kAgcClass*>(rx)),
      m_tx(dynamic_cast<CMMC2kApcClass*>(tx)),
      m_request(std::make_unique<MmC2kFhcRequest>()),
      m_confirm(std::make_unique<MmC2kFhcConfirm>()),
      m_instructions(std::make_unique<S_VANTIX_C2K_FHC_PLAN_T>()),
      m_results(std::make_unique<S_VANTIX_C2K_FHC_RESULT_T[]>(kC2kFhcBandPlans)) {
    m_startBanner = "-------------- C2K FHC start --------------";
    m_endBanner = "--------------- C2K FHC end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4075);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4079);
    m_displayName = "[C2K FHC]";
    SetUpC2kFhcReporting();
}

CMMC2kFhcClass::~CMMC2kFhcClass() = default;

bool CMMC2kFhcClass::AgcOn() const {
    return m_owner->GetStartConfig().C2K_AGC() != 0;
}
bool CMMC2kFhcClass::ApcOn() const {
    return m_owner->GetStartConfig().C2K_APC() != 0;
}
bool CMMC2kFhcClass::RxdCheckOn() const {
    return m_owner->GetStartConfig().C2K_RXD_CHECK() != 0;
}

void CMMC2kFhcClass::RequireItems() {
    if (m_rx == nullptr || m_tx == nullptr) {
        m_errorStatus.SetError(
            kToolFlowException,
            ErrorDetailNullPointer(m_rx == nullptr ? "rx item" : "tx item").c_str());
        throw m_errorStatus;
    }
}

// Runs one step under its qualified name. On a failure the mark, unless it is null, is reported
// before the exception passes on to RunLoggingAsFailed. The temporary name string lives until that
// call returns, so its c_str() stays valid while the step runs.
void CMMC2kFhcClass::Guarded(const char* operation, const char* mark,
                             const std::function<void()>& step) {
    RunLoggingAsFailed(m_handleId, Qualified(operation).c_str(), m_errorStatus, [&] {
        try {
            step();
        } catch (...) {
            if (mark != nullptr) {
                m_reportManager.ReportFailFlag(mark, 1);
            }
            throw;
        }
    });
}

void CMMC2kFhcClass::ParseCalibrationConfig() {
    Log(m_handleId, "CMMC2kFhcClass::ParseCalibrationConfig()");
    RequireItems();
    // The items parse under separate guards so that a failure is reported with the mark of the
    // side it came from.
    Guarded("ParseCalibrationConfig", "C2K-AGC-DllParseCfgFileFail",
            [&] { m_rx->ParseCalibrationConfig(); });
    Guarded("ParseCalibrationConfig", "C2K_APC --- Dll Parse cfg file Fail",
            [&] { m_tx->ParseCalibrationConfig(); });
    S_VANTIX_C2K_SPECIFIC_SETTINGS_T settings{};
    Calls().VANTIX_C2K_GET_SpecificSettings_r(static_cast<int>(m_handleId), &settings);
    Guarded("ParseCalibrationConfig", "C2K-FHC-AGC-Dll-ParseCfgFileFail", [&] {
        // The request holds at most 1,000 steps of each kind, whatever the instrument takes.
        ConfigReader reader(m_owner->GetCfg(), m_errorStatus, kInvalidCfgValue);
        const uint32_t type = m_tx->InstrumentType();
        const C2kFhcSweepLimits limits = ApplyC2kFhcSpecificSettings(
            settings, kMmC2kFhcSteps, type, reader, m_errorStatus,
            [&](uint16_t rxReadyUs, double stepMs, double retuneMs) {
                // The durations are kept in the Tx item under the instrument type.
                // TesterPreSetting and ArrangeTesterCalibrationPlan later read them back with the
                // same type.
                m_tx->SetInstrumentDurations(type, rxReadyUs, stepMs, retuneMs);
            });
        m_maxTxSteps = limits.maxTxSteps;
        m_maxRxSteps = limits.maxRxSteps;
        m_multiBand = limits.multiBand;
    });
}

void CMMC2kFhcClass::PopulateInitialValues() {
    Log(m_handleId, "CMMC2kFhcClass::PopulateInitialValues()");
    RequireItems();
    // Both items' initial values: the plan's steps come from them even for a disabled one.
    Guarded("PopulateInitialValues", "C2K-AGC-DllWriteInitValueFailed", [&] {
        m_rx->PopulateInitialValues();
        m_tx->PopulateInitialValues();
    });
}

void CMMC2kFhcClass::WriteCalibrationData() {
    Log(m_handleId, "CMMC2kFhcClass::WriteCalibrationData()");
    RequireItems();
    Guarded("WriteCalibrationData", nullptr, [&] {
        if (AgcOn()) {
            m_rx->WriteCalibrationData();
        }
        if (ApcOn()) {
            m_tx->WriteCalibrationData();
        }
    });
}

void CMMC2kFhcClass::StartCalibration() {
    Log(m_handleId, "CMMC2kFhcClass::StartCalibration()");
    RequireItems();
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(0, "C2K");
    GetUeCapabilityV3(m_handleId);
    StartCalibrationMain();
    // The main pass has to come first: it also sends the instrument's presetting, which the
    // diversity passes do not repeat. The second pass needs both a phone with receive diversity
    // and the run's RXD switch.
    if (GetV3DiversityWord() != 0 && RxdCheckOn()) {
        if (m_owner->GetStartConfig().C2K_RXD_TWO_PORT() != 0) {
            StartCalibrationDiv2Port();
        } else {
            StartCalibrationDiv();
        }
    }
}

void CMMC2kFhcClass::StartCalibrationMain() {
    Log(m_handleId, "CMMC2kFhcClass::StartCalibrationMain()");
    // Set before the plans are arranged, because it selects both the list of plans and the receive
    // port of the sweep.
    m_diversityPass = 0;
    TesterPreSetting();
    ArrangeCalibrationPlan();
    ExecuteCalibrationPlan();
}

void CMMC2kFhcClass::StartCalibrationDiv() {
    Log(m_handleId, "CMMC2kFhcClass::StartCalibrationDiv()");
    m_diversityPass = 1;
    ArrangeCalibrationPlan();
    ExecuteCalibrationPlan();
}

// Takes the same steps as StartCalibrationDiv; the ports are looked up per band class in
// ExecuteCalibrationPlan.
void CMMC2kFhcClass::StartCalibrationDiv2Port() {
    Log(m_handleId, "CMMC2kFhcClass::StartCalibrationDiv2Port()");
    m_diversityPass = 1;
    ArrangeCalibrationPlan();
    ExecuteCalibrationPlan();
}

void CMMC2kFhcClass::TesterPreSetting() {
    Guarded("TesterPreSetting", nullptr, [&] {
        Log(m_handleId, "CMMC2kFhcClass::TesterPreSetting()");
        S_VANTIX_C2K_FHC_PRESETTING_T setting{};
        // The step duration comes from the Tx item and the code channel levels from the Rx item,
        // so both must have parsed their configuration.
        setting.stepDurationMs = m_tx->GetStepDuration(m_tx->InstrumentType());
        setting.pichDb = m_rx->GetPichLevel();
        setting.syncDb = m_rx->GetSyncLevel();
        setting.pchDb = m_rx->GetPchLevel();
        setting.fchDb = m_rx->GetFchLevel();
        Calls().VANTIX_C2K_FHC_PreSetting_r(static_cast<int>(m_handleId), &setting);
    });
}

// The tx and rx flags decide whether a half's readings are evaluated, not whether it is swept:
// ArrangeCalibrationPlan has both items arrange their steps for each plan.
void CMMC2kFhcClass::AddPlan(uint32_t bandClass, uint32_t rfMode, uint32_t path, bool tx, bool rx) {
    auto plan = std::make_unique<MmC2kFhcBandPlan>();
    *plan = MmC2kFhcBandPlan{};
    plan->bandClass = bandClass;
    plan->rfMode = rfMode;
    plan->path = path;
    plan->txEvaluated = tx ? 1 : 0;
    plan->rxEvaluated = rx ? 1 : 0;
    m_plans.push_back(std::move(plan));
}

void CMMC2kFhcClass::ArrangeCalibrationPlan() {
    Log(m_handleId, "CMMC2kFhcClass::ArrangeCalibrationPlan()");
    // The capability is asked for first, as the EVDO, diversity and band tests below depend on the
    // answer.
    GetUeCapabilityV3(m_handleId);
    m_plans.clear();
    const uint32_t mask = GetConfiguredBandMask();
    const bool evdo = IsV3CapabilityBit4Clear();
    const bool diversity = GetV3DiversityWord() != 0 && RxdCheckOn();
    if (m_diversityPass == 0) {
        for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
            if (IsBandSupportedV3(m_handleId, band, mask)) {
                AddPlan(band, evdo ? kRfModeEvdo : kRfMode1xRtt, kMainPath, true, true);
            }
        }
        // An EVDO phone has had its Tx measured in EVDO so far. Without a diversity pass its 1xRTT
        // Tx needs plans of its own, with the Rx half not evaluated. Two supported bands then give
        // four plans: both bands in EVDO, followed by both in 1xRTT. Keeping the modes together
        // matters because a change of RF mode ends a sweep.
        if (evdo && !diversity) {
            for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
                if (IsBandSupportedV3(m_handleId, band, mask)) {
                    AddPlan(band, kRfMode1xRtt, kMainPath, true, false);
                }
            }
        }
    } else {
        for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
            if (IsBandSupportedV3(m_handleId, band, mask)) {
                const bool rxd = IsBandSupportedV3_RxD(m_handleId, band, mask);
                // The diversity pass runs in 1xRTT. For an EVDO phone it also supplies the 1xRTT
                // Tx results that the main pass left out; for a 1xRTT phone those exist already,
                // so Tx is not evaluated again. A band without receive diversity falls back on the
                // main path and its Rx readings are not used.
                AddPlan(band, kRfMode1xRtt, rxd ? kDiversityPath : kMainPath, evdo, rxd);
            }
        }
        // A second diversity path gets further plans in which just the Rx half is evaluated.
        if (m_rx->GetDiversityPathCount() >= 2) {
            for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
                if (IsBandSupportedV3_RxD(m_handleId, band, mask)) {
                    AddPlan(band, kRfMode1xRtt, kSecondPath, false, true);
                }
            }
        }
    }
    for (const std::unique_ptr<MmC2kFhcBandPlan>& plan : m_plans) {
        const uint32_t band = plan->bandClass;
        // Both halves share one grid, so the larger count wins: 8 PA sections against 6 LNA modes
        // give 8 power steps. The counts must be set before the items arrange their halves.
        plan->frequencySteps =
            static_cast<uint16_t>(std::max(m_rx->GetRxChannelCount(band, plan->path),
                                           m_tx->GetTxChannelCount(band, plan->rfMode)));
        plan->powerSteps = static_cast<uint16_t>(std::max(
            m_rx->GetLnaModeCount(band, plan->path), m_tx->GetPaSectionCount(band, plan->rfMode)));
        // The Tx item goes first because it clears the plan's request; called second, it would
        // wipe the Rx steps. The instrument's plan comes last, after both halves have been
        // arranged.
        m_tx->ArrangeDutCalibrationPlan(*plan);
        m_rx->ArrangeDutCalibrationPlan(*plan);
        ArrangeTesterCalibrationPlan(*plan);
    }
}

void CMMC2kFhcClass::ArrangeTesterCalibrationPlan(MmC2kFhcBandPlan& plan) {
    Log(m_handleId, "CMMC2kFhcClass::ArrangeTesterCalibrationPlan()");
    S_VANTIX_C2K_FHC_BAND_PLAN_T& tester = plan.instrumentPlan;
    tester = S_VANTIX_C2K_FHC_BAND_PLAN_T{};
    const uint32_t type = m_tx->InstrumentType();
    const uint32_t frequencies = plan.frequencySteps;
    const uint32_t powers = plan.powerSteps;
    tester.bandClass = plan.bandClass;
    tester.retuneMs = m_tx->GetRetuneDuration(type);
    tester.frequencyStepCount = frequencies;
    for (uint32_t f = 0; f < frequencies && f < kC2kFhcTxFrequencies; ++f) {
        // Past its own channels the Tx item returns -1, which the mask turns into 65535.
        tester.tx[f].channel = static_cast<uint16_t>(m_tx->GetTxChannelOfStep(plan, f) & 0xFFFF);
        Log(m_handleId, "Tester TX Freq Step(%3d): %6d", f + 1, tester.tx[f].channel);
    }
    for (uint32_t f = 0; f < frequencies && f < kMmC2kSubbandCount; ++f) {
        tester.rx[f].channel = static_cast<uint16_t>(m_rx->GetRxChannelOfStep(plan, f) & 0xFFFF);
        Log(m_handleId, "Tester RX Freq Step(%3d): %6d", f + 1, tester.rx[f].channel);
    }
    tester.powerStepCount = powers;
    // The loop stops at the array's size while powerStepCount keeps the full number;
    // ExecuteCalibrationPlan refuses a plan with more power steps than that.
    for (uint32_t p = 0; p < powers && p < kC2kFhcPowerSteps; ++p) {
        tester.uplinkDbm[p] = m_tx->GetTxPowerOfStep(plan, p);
        Log(m_handleId, "Tester TX Power Step(%3d): uplink power (%6.3lf)", p + 1,
            tester.uplinkDbm[p]);
    }
    for (uint32_t p = 0; p < powers && p < kC2kFhcPowerSteps; ++p) {
        tester.downlinkDbm[p] = m_rx->GetRxPowerOfStep(plan, p);
        Log(m_handleId, "Tester RX Power Step(%3d): downlink power (%6.3lf)", p + 1,
            tester.downlinkDbm[p]);
    }
    // The time covers this band plan alone, in seconds: 16 frequencies of 8 power steps at 20 ms
    // take 2.56 s, and with the margin the timeout is 7.56 s.
    tester.timeoutS =
        frequencies * powers * m_tx->GetStepDuration(type) / 1000.0 + kSweepTimeoutMarginS;
}

void CMMC2kFhcClass::ExecuteCalibrationPlan() {
    Log(m_handleId, "CMMC2kFhcClass::ExecuteCalibrationPlan()");
    const int id = static_cast<int>(m_handleId);
    const uint32_t rxPortPath = m_diversityPass != 0 ? kPortPathDiversity : kPortPathMain;
    // A plan that no sweep can hold would never run: refused before the first sweep.
    for (const std::unique_ptr<MmC2kFhcBandPlan>& plan : m_plans) {
        // The packing loop below relies on this check. A plan over the step limits would end that
        // loop before anything was added, next would not advance, and the outer loop would not
        // end.
        if (plan->request.txStepCount > m_maxTxSteps || plan->request.rxStepCount > m_maxRxSteps ||
            plan->powerSteps > kC2kFhcPowerSteps) {
            const std::string detail =
                "C2K BC" + std::to_string(plan->bandClass) + " band plan of " +
                std::to_string(plan->request.txStepCount) + " Tx and " +
                std::to_string(plan->request.rxStepCount) +
                " Rx steps exceeds the sweep's limits (" + std::to_string(m_maxTxSteps) + ", " +
                std::to_string(m_maxRxSteps) + ")";
            LogError(m_handleId, "%s", detail.c_str());
            m_errorStatus.SetError(kInvalidCfgValue, detail.c_str());
            throw m_errorStatus;
        }
    }
    size_t next = 0;
    while (next < m_plans.size()) {
        m_owner->CheckIfUserTerminate();
        *m_request = MmC2kFhcRequest{};
        *m_confirm = MmC2kFhcConfirm{};
        *m_instructions = S_VANTIX_C2K_FHC_PLAN_T{};
        // The first plan fixes the ports for the whole sweep, as they are switched once before it
        // starts.
        const MmC2kFhcBandPlan& first = *m_plans[next];
        const int32_t txPort = ConfigRxdInstrumentPort(m_handleId, first.bandClass, kPortPathTx);
        const int32_t rxPort = ConfigRxdInstrumentPort(m_handleId, first.bandClass, rxPortPath);
        uint32_t txTotal = 0;
        uint32_t rxTotal = 0;
        uint32_t count = 0;
        size_t k = next;
        while (k < m_plans.size()) {
            MmC2kFhcBandPlan& plan = *m_plans[k];
            const uint32_t tx = plan.request.txStepCount;
            const uint32_t rx = plan.request.rxStepCount;
            // A plan is not split over two sweeps. With a limit of 1,000 Tx steps and 960 already
            // taken, a plan of 128 steps waits for the next sweep.
            if (txTotal + tx > m_maxTxSteps || rxTotal + rx > m_maxRxSteps ||
                count == kC2kFhcBandPlans) {
                break;
            }
            if (count > 0 &&
                (ConfigRxdInstrumentPort(m_handleId, plan.bandClass, kPortPathTx) != txPort ||
                 ConfigRxdInstrumentPort(m_handleId, plan.bandClass, rxPortPath) != rxPort)) {
                break;
            }
            m_owner->CheckIfUserTerminate();
            Log(m_handleId, "<<<<< Band Class %d Execute >>>>>", plan.bandClass);
            // The durations head the request: words 0 to 5.
            std::memcpy(m_request.get(), &plan.request, offsetof(MmC2kFhcRequest, txStepCount));
            // The steps are appended behind those of the earlier plans. The collecting loop
            // further down cuts the readings apart by the same counts in the same order.
            std::copy(plan.request.tx, plan.request.tx + tx, m_request->tx + txTotal);
            txTotal += tx;
            Log(m_handleId, "Current TX Step: %u, MAX TX supported Step: %u", txTotal,
                m_maxTxSteps);
            // The last step so far ends a frequency, which separates this plan from one that may
            // follow. If none does, the marker is replaced by the sweep end after the loop.
            if (txTotal > 0) {
                m_request->tx[txTotal - 1].marker = kMmC2kFhcFrequencyEnd;
            }
            std::copy(plan.request.rx, plan.request.rx + rx, m_request->rx + rxTotal);
            rxTotal += rx;
            Log(m_handleId, "Current RX Step: %u, MAX RX supported Step: %u", rxTotal,
                m_maxRxSteps);
            if (rxTotal > 0) {
                m_request->rx[rxTotal - 1].marker = kMmC2kFhcFrequencyEnd;
            }
            m_instructions->bandPlan[count++] = plan.instrumentPlan;
            ++k;
            // k already points at the next plan here, so leaving the loop makes that plan the
            // first of the next sweep. This happens after one plan when multi-band sweeps are off,
            // and otherwise before the RF mode changes.
            if (m_multiBand == 0 || (k < m_plans.size() && m_plans[k]->rfMode != plan.rfMode)) {
                break;
            }
        }
        // Done once the sweep is complete, so that it holds one end marker per direction. Plans of
        // 128 and 64 Tx steps end with a frequency end at index 127 and the sweep end at index
        // 191.
        if (txTotal > 0) {
            m_request->tx[txTotal - 1].marker = kMmC2kFhcSweepEnd;
        }
        if (rxTotal > 0) {
            m_request->rx[rxTotal - 1].marker = kMmC2kFhcSweepEnd;
        }
        m_request->rxStepCount = static_cast<uint16_t>(rxTotal);
        m_instructions->bandPlanCount = count;
        m_request->txStepCount = static_cast<uint16_t>(txTotal);
        SwitchAndConfigTxPort(first.bandClass);
        SwitchAndConfigRxPort(rxPortPath, first.bandClass);
        // The instrument's iteration is started before the phone's sweep, and its results are
        // fetched after the phone has confirmed.
        Calls().VANTIX_C2K_FHC_StartIteration_r(id, m_instructions.get());
        m_owner->CheckIfUserTerminate();
        // Step time in microseconds times the Tx steps, turned into milliseconds: 128 steps of
        // 20,000 us make 2,560 ms, and 7,560 ms with the margin.
        const unsigned int timeoutMs = m_request->stepUs * txTotal / 1000 + kPhoneTimeoutMarginMs;
        Calls()
            .WithFailureAction([this](int32_t) {
                m_reportManager.ResetProperties();
                m_reportManager.ReportFailFlag("DUTStartCDMA2000FHCFail", 1);
            })
            .QUOR_MMC2K_StartFhc_r(id, timeoutMs, m_request.get(), m_confirm.get());
        // The confirm is judged against the step counts that were sent, before its arrays are cut
        // up by those counts.
        JudgeC2kFhcConfirm(m_handleId, m_errorStatus, "QUOR_MMC2K_StartFhc_r", *m_confirm,
                           m_request->txStepCount, m_request->rxStepCount);
        m_owner->CheckIfUserTerminate();
        Calls().VANTIX_C2K_FHC_FetchResult_r(id, m_instructions.get(), m_results.get());
        m_owner->CheckIfUserTerminate();
        // These offsets mark where a plan's readings begin in the joint confirm. After a first
        // plan of 128 Tx steps, the second plan's detector readings start at index 128. The
        // instrument's results need no offset, as they come per band plan.
        uint32_t txOffset = 0;
        uint32_t rxOffset = 0;
        for (uint32_t j = 0; j < count; ++j) {
            MmC2kFhcBandPlan& plan = *m_plans[next + j];
            m_owner->CheckIfUserTerminate();
            Log(m_handleId, "<<<<< Band Class %d Collect Results >>>>>", plan.bandClass);
            JudgeC2kFhcTxPowers(m_handleId, m_errorStatus, "VANTIX_C2K_FHC_FetchResult_r",
                                m_results[j], plan.request.txStepCount);
            plan.instrumentResult = m_results[j];
            const uint32_t tx = plan.request.txStepCount;
            const uint32_t rx = plan.request.rxStepCount;
            plan.confirm.txStepCount = static_cast<uint16_t>(tx);
            std::copy(m_confirm->pdDbm + txOffset, m_confirm->pdDbm + txOffset + tx,
                      plan.confirm.pdDbm);
            plan.confirm.rxStepCount = static_cast<uint16_t>(rx);
            std::copy(m_confirm->mainRssiDbm + rxOffset, m_confirm->mainRssiDbm + rxOffset + rx,
                      plan.confirm.mainRssiDbm);
            std::copy(m_confirm->diversityRssiDbm + rxOffset,
                      m_confirm->diversityRssiDbm + rxOffset + rx, plan.confirm.diversityRssiDbm);
            txOffset += tx;
            rxOffset += rx;
            // Called after the instrument result and the plan's share of the confirm are in place,
            // since the items read both from the plan.
            EvaluateBandResult(plan);
        }
        next = k;
    }
}

// A half counts when its item is switched on for the run and the plan was made for it. The Tx
// readings of a plan made for the second receive path, for instance, are dropped.
void CMMC2kFhcClass::EvaluateBandResult(MmC2kFhcBandPlan& plan) {
    if (ApcOn() && plan.txEvaluated != 0) {
        m_tx->EvaluateCalibrationResult(plan);
    }
    if (AgcOn() && plan.rxEvaluated != 0) {
        m_rx->EvaluateCalibrationResult(plan);
    }
}

void CMMC2kFhcClass::StartCheck() {
    RequireItems();
    try {
        GetUeCapabilityV3(m_handleId);
        const uint32_t mask = GetConfiguredBandMask();
        for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
            if (!IsBandSupportedV3(m_handleId, band, mask)) {
                continue;
            }
            Log(m_handleId, "<<<<< Band Class %d check start >>>>>", band);
            if (AgcOn()) {
                m_rx->StartValueCheck(band);
                // The diversity values are checked under the same band test and run switch that
                // had them measured.
                if (IsBandSupportedV3_RxD(m_handleId, band, mask) && RxdCheckOn()) {
                    m_rx->StartValueCheck_RxD(band);
                }
            }
            if (ApcOn()) {
                m_tx->StartValueCheck(band);
            }
            Log(m_handleId, "<<<<< Band Class %d check end >>>>>", band);
        }
    } catch (const CQuorErrorStatus& status) {
        m_errorStatus = status;
        LogError(m_handleId, "%s() %s", "QUORCalibrationLibrary::CMMC2kFhcClass::StartCheck",
                 m_errorStatus.GetStatusText());
        throw m_errorStatus;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        const int32_t value = static_cast<int32_t>(code);
        // A listed code keeps its number and gets an empty detail text: 4050 stays 4050, while an
        // unlisted 4100 is logged and thrown as 3000 with this method's name.
        if (std::find(std::begin(kCheckCodes), std::end(kCheckCodes), value) !=
            std::end(kCheckCodes)) {
            m_errorStatus.SetError(value, "");
            throw m_errorStatus;
        }
        LogError(m_handleId, "%s() failed.", "QUORCalibrationLibrary::CMMC2kFhcClass::StartCheck");
        m_errorStatus.SetError(kToolFlowException,
                               "QUORCalibrationLibrary::CMMC2kFhcClass::StartCheck");
        throw m_errorStatus;
    }
}

}  // namespace QUORCalibrationLibrary
