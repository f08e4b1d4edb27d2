#include "items/mmrf/mmrf_fhc_ca_v7_class.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/mmrf/mmrf_fhc_guarded_step.h"
#include "items/mmrf/mmrf_fhc_instrument_settings.h"
#include "items/mmrf/mmrf_fhc_v7_config_rows.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kClass[] = "QUORCalibrationLibrary::CMmrfFhcCaV7Class::";
constexpr uint32_t kTxCommandLoadBytes = 320;  // result bytes of one DUT Tx entry
constexpr uint8_t kInvalidCarkit = 0xFF;
constexpr char kEqualsLine[] =
    "=============================================================================================="
    "=";

std::string Qualified(const char* method) {
    return std::string(kClass) + method;
}

// The plan's steps in this round: the items' count once they filled it, else the plans'.
uint32_t TxSteps(const calPlan& plan) {
    if (plan.pDutArrangedPlanV7) {
        return plan.pDutArrangedPlanV7->currentTxStep;
    }
    uint32_t steps = 0;
    for (const MmrfFhcV7TxRouteEntry& entry : plan.tx) {
        steps += entry.stepCount;
    }
    return steps;
}

uint32_t RxSteps(const calPlan& plan) {
    if (plan.pDutArrangedPlanV7) {
        return plan.pDutArrangedPlanV7->currentRxStep;
    }
    uint32_t steps = 0;
    for (const MmrfFhcV7RxRouteEntry& entry : plan.rx) {
        steps += entry.stepCount;
    }
    return steps;
}

// A Tx or Rx plan entry without its step count: the part a dummy entry carries.
MmrfFhcV7TxRouteEntry DummyOf(MmrfFhcV7TxRouteEntry entry) {
    entry.stepCount = 0;
    entry.dutEntryCount = 0;
    return entry;
}
MmrfFhcV7RxRouteEntry DummyOf(MmrfFhcV7RxRouteEntry entry) {
    entry.stepCount = 0;
    entry.commandCount = 0;
    return entry;
}

template <typename Body>
void Guarded(uint32_t handleId, CQuorErrorStatus& status, const char* method, const char* rat,
             Body&& body) {
    GuardedFhcStep(handleId, status, Qualified(method), rat, std::forward<Body>(body));
}

}  // namespace

CMmrfFhcCaV7Class::CMmrfFhcCaV7Class(IItemHandle* owner, uint32_t handleId, uint32_t rat,
                                     IMmrfFhcV7RxPart* rxItem, IMmrfFhcV7TxPart* txItem)
    : ICalibrationInterface(owner, handleId),
      IMmrfCalibrationInterface(owner, rat),
      m_rat(rat),
      m_rxItem(rxItem),
      m_txItem(txItem),
      m_instruction(std::make_unique<FhcBandFormInstruction>()),
      m_result(std::make_unique<FhcBandFormResult>()) {
    const bool lte = rat == 0;
    ICommonInterface::m_startBanner = "-------------- MMRF FHC calibration start --------------";
    ICommonInterface::m_endBanner = "--------------- MMRF FHC calibration end ---------------";
    ICommonInterface::m_startStatusCode =
        static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(lte ? 2688 : 7000);
    ICommonInterface::m_endStatusCode =
        static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(lte ? 2689 : 7001);
    ICommonInterface::m_displayName = lte ? "[LTE FHC]" : "[NR FHC]";
    const E_RAT_INDEX_T statusRat = lte ? RAT_INDEX_LTE : RAT_INDEX_NR;
    ICommonInterface::m_errorStatus.SetRatItemMode(statusRat, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(statusRat, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    m_carkitMapping = std::make_unique<CMmrfCarkitMappingHandleClass>(owner, lte ? 6u : 7u);
    m_portHandle = std::make_unique<CRfPortHandleClass>(handleId, statusRat, &ErrorStatus());
    std::memset(m_instruction.get(), 0, sizeof *m_instruction);
    std::memset(m_result.get(), 0, sizeof *m_result);
}

CMmrfFhcCaV7Class::~CMmrfFhcCaV7Class() = default;

void CMmrfFhcCaV7Class::Enter(const char* qualifiedName) {
    Log(GetHandleId(), "%s() %s", qualifiedName, RatName());
    Owner().CheckIfUserTerminate();
}

void CMmrfFhcCaV7Class::Fail(int32_t code, const std::string& detail) {
    ICommonInterface::m_errorStatus.SetError(code, detail.c_str());
    throw CQuorErrorStatus(ICommonInterface::m_errorStatus);
}

bool CMmrfFhcCaV7Class::IsMultiPortMode() const {
    const StartConfigImage& start = Owner().GetStartConfig();
    return start.Flag(START_FLAG_LTE_TWO_PORT_CAL) || start.Flag(START_FLAG_NR_MULTIPORT_SETTING);
}

bool CMmrfFhcCaV7Class::TxEnabled() const {
    return Owner().GetStartConfig().Flag(m_rat == 0 ? START_FLAG_LTE_APC : START_FLAG_NR_APC);
}

bool CMmrfFhcCaV7Class::RxEnabled() const {
    return Owner().GetStartConfig().Flag(m_rat == 0 ? START_FLAG_LTE_AGC : START_FLAG_NR_AGC);
}

void CMmrfFhcCaV7Class::ParseCalibrationConfig() {
    const std::string name = Qualified("ParseCalibrationConfig");
    Guarded(GetHandleId(), ErrorStatus(), "ParseCalibrationConfig", nullptr, [&] {
        Enter(name.c_str());
        if (!GetCalibrationBand() || CalibrationBands().empty()) {
            LogError(GetHandleId(),
                     "No calibration bands (The intersection of target supported bands "
                     "and user config bands is empty)");
            LogError(GetHandleId(), "Please check \"%s_BAND\" in config file", RatName());
            Fail(1002, "No calibration bands");
        }
        GetInstrumentSpecificSettings();
        if (m_rxItem != nullptr) {
            m_rxItem->CalibrationItem().ParseCalibrationConfig();
            if (IsMultiPortMode()) {
                m_carkitMapping->LoadMapping();
            }
            m_rxItem->SetRxmBypassRoutes(m_carkitMapping->GetBypassedRxmIndexes());
            m_rxItem->SetRxdBypassRoutes(m_carkitMapping->GetBypassedRxdIndexes());
            m_rxItem->SetBypassCarkits(m_carkitMapping->GetMappingTable());
            m_rxItem->SetCarkitMapping(*m_carkitMapping);
        }
        if (m_txItem != nullptr) {
            m_txItem->CalibrationItem().ParseCalibrationConfig();
            if (IsMultiPortMode() && !m_carkitMapping->IsMappingLoaded()) {
                m_carkitMapping->LoadMapping();
            }
            m_txItem->SetTxBypassRoutes(m_carkitMapping->GetBypassedTxIndexes());
            m_txItem->SetBypassCarkits(m_carkitMapping->GetMappingTable());
        }
    });
}

void CMmrfFhcCaV7Class::GetInstrumentSpecificSettings() {
    const std::string name = Qualified("GetInstrumentSpecificSettings");
    Guarded(GetHandleId(), ErrorStatus(), "GetInstrumentSpecificSettings", nullptr, [&] {
        Enter(name.c_str());
        const uint32_t id = GetHandleId();
        const MmrfFhcInstrumentSettings settings =
            ReadMmrfFhcInstrumentSettings(*this, m_rat, ErrorStatus());
        m_switchTime = settings.switchTime;
        m_txToRxSwitchTime = settings.txToRxSwitchTime;
        m_maxTxStep = settings.maxTxStep;
        m_maxRxStep = settings.maxRxStep;
        m_txStepWidth = settings.txStepWidth;
        m_rxMeasurementOffset = settings.rxMeasurementOffset;
        m_signalBroadcast = settings.signalBroadcast;
        m_disableRxPortBroadcast = settings.disableRxPortBroadcast;
        m_txTriggerCarkit = settings.txTriggerCarkit;
        m_bandCombine =
            ConfigReader(Owner().GetCfg(), ErrorStatus()).Flag(fhc_v7_rows::kBandCombine);

        LogMmrfFhcInstrumentTimings(id, settings);
        Log(id, "Multiple band support    - %s", m_bandCombine ? "True" : "False");
        Log(id, "Signal Broadcast support - %s", m_signalBroadcast ? "True" : "False");
        Log(id, "Disable RX Port Broadcast - %s", m_disableRxPortBroadcast ? "True" : "False");
        Log(id, "%s", kMmrfFhcSettingsRule);
    });
}

void CMmrfFhcCaV7Class::PopulateInitialValues() {
    const std::string name = Qualified("PopulateInitialValues");
    Guarded(GetHandleId(), ErrorStatus(), "PopulateInitialValues", nullptr, [&] {
        Enter(name.c_str());
        if (m_rxItem != nullptr) {
            m_rxItem->CalibrationItem().PopulateInitialValues();
        }
        if (m_txItem != nullptr) {
            m_txItem->CalibrationItem().PopulateInitialValues();
        }
    });
}

void CMmrfFhcCaV7Class::StartCalibration() {
    const std::string name = Qualified("StartCalibration");
    Guarded(GetHandleId(), ErrorStatus(), "StartCalibration", RatName(), [&] {
        Enter(name.c_str());
        InstrumentPreSetting();
        ArrangeCalibrationPlan();
        ExecuteCalibrationPlan();
        EvaluateCalibrationResult();
    });
}

void CMmrfFhcCaV7Class::InstrumentPreSetting() {
    const std::string name = Qualified("InstrumentPreSetting");
    Guarded(GetHandleId(), ErrorStatus(), "InstrumentPreSetting", nullptr, [&] {
        Enter(name.c_str());
        LteFhcPreSetting setting{};
        Calls().VANTIX_LTE_FHC_PreSetting_r(static_cast<int>(GetHandleId()), &setting);
    });
}

void CMmrfFhcCaV7Class::ArrangeCalibrationPlan() {
    const std::string name = Qualified("ArrangeCalibrationPlan");
    Guarded(GetHandleId(), ErrorStatus(), "ArrangeCalibrationPlan", nullptr, [&] {
        Enter(name.c_str());
        if (IsMultiPortMode()) {
            CheckCarkitMapCoversBands();
            ArrangeTxCalibrationPlanByCarKit();
            ArrangeRxCalibrationPlanByCarKit();
        } else {
            ArrangeTrxCalibrationPlan();
        }
    });
}

void CMmrfFhcCaV7Class::CheckCarkitMapCoversBands() {
    const std::string name = Qualified("CheckCarkitMapCoversBands");
    const uint32_t id = GetHandleId();
    const auto mapped = [](const std::vector<MmrfCarkitPath>& paths, uint16_t band) {
        return std::any_of(paths.begin(), paths.end(),
                           [band](const MmrfCarkitPath& path) { return path.band == band; });
    };
    for (const uint16_t band : CalibrationBands()) {
        bool tx = false;
        for (const auto& group : m_carkitMapping->TxCarkitGroups()) {
            tx = tx || mapped(group.second, band);
        }
        bool rx = false;
        for (const auto& byRxd : m_carkitMapping->RxCarkitGroups()) {
            for (const auto& group : byRxd.second) {
                rx = rx || mapped(group.second, band);
            }
        }
        const bool txMissing = m_txItem != nullptr && TxEnabled() && !IsRxOnlyBand(band) && !tx;
        const bool rxMissing = m_rxItem != nullptr && RxEnabled() && !rx;
        if (txMissing || rxMissing) {
            LogError(id,
                     "%s(): band(%d) has no %s carkit in the target's carkit map, multi-port "
                     "calibration cannot route it. Please check CMR custom file setting!",
                     name.c_str(), band, txMissing ? "TX" : "RX");
            Fail(3000, name + "(): band " + std::to_string(band) + " has no carkit");
        }
    }
}

void CMmrfFhcCaV7Class::ArrangeTrxCalibrationPlan() {
    const std::string name = Qualified("ArrangeTrxCalibrationPlan");
    Guarded(GetHandleId(), ErrorStatus(), "ArrangeTrxCalibrationPlan", nullptr, [&] {
        Enter(name.c_str());
        const uint32_t id = GetHandleId();
        m_plans.clear();
        for (const uint16_t band : CalibrationBands()) {
            std::vector<MmrfFhcV7TxPlan> txPlans;
            std::vector<uint32_t> loads;
            if (m_txItem != nullptr) {
                m_txItem->ArrangeTxCalibraitonPlanByInstrumentLimit(m_maxTxStep, band, &txPlans);
                // Each route and bandwidth takes one DUT Tx entry per 16 channels.
                for (const MmrfFhcV7TxPlan& plan : txPlans) {
                    loads.push_back(static_cast<uint32_t>(plan.size()) * kTxCommandLoadBytes);
                }
            }
            std::vector<MmrfFhcV7RxPlan> rxPlans;
            if (m_rxItem != nullptr) {
                m_rxItem->ArrangeRxCalibraitonPlanByInstrumentAndCmdLimit(m_maxRxStep, band,
                                                                          &rxPlans, loads);
            }
            Log(id, "[ Band %d ]", band);
            const size_t t = txPlans.size();
            const size_t r = rxPlans.size();
            if (t == 0 && r > 0) {
                LogError(id, "%s(): band(%d) without TX routes to trigger RX calibration.",
                         name.c_str(), band);
                Fail(3000, name);
            }
            for (size_t i = 0; i < std::max(t, r); ++i) {
                calPlan plan;
                plan.band = band;
                plan.rxOnlyBand = IsRxOnlyBand(band) ? 1 : 0;
                plan.kind = FHC_V7_PLAN_NORMAL;
                if (i < t) {
                    plan.tx = txPlans[i];
                    for (const MmrfFhcV7TxRouteEntry& e : plan.tx) {
                        Log(id,
                            "    TX Plan %d: %s Band: %d, Comp Route: %d, BW: %d "
                            "(Step: %d)",
                            static_cast<int>(i), RatName(), band, e.route,
                            static_cast<int>(e.bandwidthValue), e.stepCount);
                    }
                } else if (t > 0 && !txPlans[0].empty()) {
                    plan.tx = {DummyOf(txPlans[0].front())};
                    plan.kind = FHC_V7_PLAN_DUMMY_TX;
                    Log(id, "    Dummy TX Plan %d: %s Band: %d, Comp Route: %d, BW: %d",
                        static_cast<int>(i), RatName(), band, plan.tx[0].route,
                        static_cast<int>(plan.tx[0].bandwidthValue));
                }
                if (i < r) {
                    plan.rx = rxPlans[i];
                    for (const MmrfFhcV7RxRouteEntry& e : plan.rx) {
                        Log(id,
                            "    RX Plan %d: %s Band: %d, Comp Route: %d, RX type: "
                            "%d, partial on path: %d (Step: %d)",
                            static_cast<int>(i), RatName(), band, e.route,
                            static_cast<int>(e.rxType), static_cast<int>(e.path), e.stepCount);
                    }
                } else if (r > 0 && !rxPlans[0].empty()) {
                    plan.rx = {DummyOf(rxPlans[0].front())};
                    plan.kind = FHC_V7_PLAN_DUMMY_RX;
                    Log(id,
                        "    Dummy RX Plan %d: %s Band: %d, Comp Route: %d, RX type: "
                        "%d, partial on path: %d",
                        static_cast<int>(i), RatName(), band, plan.rx[0].route,
                        static_cast<int>(plan.rx[0].rxType), static_cast<int>(plan.rx[0].path));
                }
                for (const MmrfFhcV7RxRouteEntry& e : plan.rx) {
                    if (m_rxItem->IsDeferredRxRoute(e.route)) {
                        plan.deferredRoute = 1;
                    }
                }
                if (plan.tx.size() > kFhcV7PlanTxRoutes || plan.rx.size() > kFhcV7PlanRxRoutes) {
                    LogError(id, "%s(): band(%d) plan %d holds %d Tx and %d Rx routes",
                             name.c_str(), band, static_cast<int>(i),
                             static_cast<int>(plan.tx.size()), static_cast<int>(plan.rx.size()));
                    Fail(3000, name);
                }
                m_plans.push_back(std::move(plan));
                Log(id, "%s", "");
            }
        }
    });
}

void CMmrfFhcCaV7Class::ArrangeTxCalibrationPlanByCarKit() {
    const std::string name = Qualified("ArrangeTxCalibrationPlanByCarKit");
    Guarded(GetHandleId(), ErrorStatus(), "ArrangeTxCalibrationPlanByCarKit", nullptr, [&] {
        Enter(name.c_str());
        m_plans.clear();
        if (m_txItem == nullptr) {
            return;
        }
        const uint32_t id = GetHandleId();
        const auto txMap = m_carkitMapping->TxCarkitGroups();
        for (const auto& [carkit, paths] : txMap) {
            std::vector<MmrfFhcV7TxPlan> txPlans;
            for (const uint16_t band : CalibrationBands()) {
                if (IsRxOnlyBand(band)) {
                    continue;
                }
                std::vector<MmrfFhcV7CarkitRoute> routes;
                for (const MmrfCarkitPath& path : paths) {
                    if (path.band == band) {
                        routes.push_back({carkit, path.index});
                    }
                }
                if (routes.empty()) {
                    continue;
                }
                std::vector<MmrfFhcV7TxPlan> plans;
                m_txItem->ArrangeTxCalibraitonPlanByCarkit(m_maxTxStep, routes, &plans);
                txPlans.insert(txPlans.end(), plans.begin(), plans.end());
            }
            if (txPlans.empty()) {
                continue;
            }
            if (carkit == kInvalidCarkit) {
                LogError(id, "TX carkit is invalid please check CMR custom file setting!");
                Fail(3000, name);
            }
            Log(id, "[ Carkit %d ]", carkit);
            for (MmrfFhcV7TxPlan& txPlan : txPlans) {
                if (txPlan.empty()) {
                    continue;
                }
                calPlan plan;
                plan.band = TxRouteBand(txPlan.front().route);
                plan.txCarkit = carkit;
                plan.tx = std::move(txPlan);
                m_plans.push_back(std::move(plan));
            }
        }
    });
}

uint16_t CMmrfFhcCaV7Class::TxRouteBand(uint16_t route) const {
    for (uint16_t i = 0; i < GetTxRouteCount(); ++i) {
        const MmrfTxRouteExtendedRecord record = GetTxRouteRecord(i);
        if (record.route == route) {
            return record.band;
        }
    }
    return 0;
}

void CMmrfFhcCaV7Class::ArrangeRxCalibrationPlanByCarKit() {
    const std::string name = Qualified("ArrangeRxCalibrationPlanByCarKit");
    Guarded(GetHandleId(), ErrorStatus(), "ArrangeRxCalibrationPlanByCarKit", nullptr, [&] {
        Enter(name.c_str());
        if (m_rxItem == nullptr) {
            return;
        }
        const uint32_t id = GetHandleId();
        // Every multi-port Rx round needs a Tx signal to trigger it.
        MmrfFhcV7TxRouteEntry dummy;
        bool haveDummy = false;
        if (m_txItem != nullptr) {
            if (m_txTriggerCarkit == -1) {
                m_txItem->ArrangeDummyTxCalibraitonPlan(&dummy);
            } else {
                m_txItem->ArrangeDummyTxCalibraitonPlanByFixCarkit(m_txTriggerCarkit,
                                                                   *m_carkitMapping, &dummy);
            }
            haveDummy = true;
        }
        const auto rxMap = m_carkitMapping->RxCarkitGroups();
        for (const auto& [rxm, byRxd] : rxMap) {
            if (rxm == kInvalidCarkit) {
                LogError(id, "RXM carkit is invalid please check CMR custom file setting!");
                Fail(3000, name);
            }
            for (const auto& [rxd, paths] : byRxd) {
                if (rxd == kInvalidCarkit) {
                    LogError(id, "RXD carkit is invalid please check CMR custom file setting!");
                    Fail(3000, name);
                }
                for (const uint16_t band : CalibrationBands()) {
                    std::vector<MmrfCarkitPath> routes;
                    for (const MmrfCarkitPath& path : paths) {
                        if (path.band == band) {
                            routes.push_back(path);
                        }
                    }
                    if (routes.empty()) {
                        continue;
                    }
                    std::vector<MmrfFhcV7RxPlan> rxPlans;
                    m_rxItem->ArrangeRxCalibraitonPlanByCarkit(m_maxRxStep, routes, &rxPlans, {});
                    if (rxPlans.empty()) {
                        continue;
                    }
                    if (!haveDummy) {
                        LogError(id,
                                 "%s(): band(%d) without TX routes to trigger RX "
                                 "calibration.",
                                 name.c_str(), band);
                        Fail(3000, name);
                    }
                    Log(id, "[ RXM Carkit %d, RXD Carkit %d ]", rxm, rxd);
                    for (MmrfFhcV7RxPlan& rxPlan : rxPlans) {
                        if (rxPlan.empty()) {
                            continue;
                        }
                        calPlan plan;
                        plan.band = GetRxBandByRxRoute(rxPlan.front().route);
                        plan.rxOnlyBand = IsRxOnlyBand(plan.band) ? 1 : 0;
                        plan.kind = FHC_V7_PLAN_DUMMY_TX;
                        plan.txCarkit = m_carkitMapping->GetTxCarkitByIndex(dummy.route);
                        plan.rxmCarkit = rxm;
                        plan.rxdCarkit = rxd;
                        plan.tx = {DummyOf(dummy)};
                        for (const MmrfFhcV7RxRouteEntry& e : rxPlan) {
                            if (m_rxItem->IsDeferredRxRoute(e.route)) {
                                plan.deferredRoute = 1;
                            }
                        }
                        plan.rx = std::move(rxPlan);
                        m_plans.push_back(std::move(plan));
                    }
                }
            }
        }
    });
}

size_t CMmrfFhcCaV7Class::ExecuteBandCombineArrangement(size_t first) {
    const std::string name = Qualified("ExecuteBandCombineArrangement");
    size_t last = first;
    Guarded(GetHandleId(), ErrorStatus(), "ExecuteBandCombineArrangement", nullptr, [&] {
        Enter(name.c_str());
        const uint32_t id = GetHandleId();
        uint32_t tx = 0;
        uint32_t rx = 0;
        // The round's records hold so many band blocks, routes and entries.
        size_t txRoutes = 0;
        size_t scRoutes = 0;
        size_t gbgRoutes = 0;
        size_t txEntries = 0;
        size_t scEntries = 0;
        size_t gbgEntries = 0;
        for (size_t i = first; i < m_plans.size(); ++i) {
            const calPlan& plan = m_plans[i];
            const uint32_t nextTx = tx + TxSteps(plan);
            const uint32_t nextRx = rx + RxSteps(plan);
            // The entries the items made for the plan (every plan is filled before a combined
            // execution); without them, at most four per route.
            size_t planEntries = plan.tx.size() * kFhcV7DutEntriesPerRoute;
            size_t planSc = plan.rx.size() * kFhcV7DutEntriesPerRoute;
            size_t planGbg = planSc;
            size_t planScRoutes = plan.rx.size();
            size_t planGbgRoutes = plan.rx.size();
            if (plan.pDutArrangedPlanV7) {
                planEntries = plan.pDutArrangedPlanV7->txEntries.size();
                planSc = plan.pDutArrangedPlanV7->rxScEntries.size();
                planGbg = plan.pDutArrangedPlanV7->rxGbgEntries.size();
                planScRoutes = plan.pDutArrangedPlanV7->rxScCounts.size();
                planGbgRoutes = plan.pDutArrangedPlanV7->rxGbgCounts.size();
            }
            const bool overCapacity = i > first && (i - first + 1 > kFhcBandFormBands ||
                                                    txRoutes + plan.tx.size() > kFhcV7Counts ||
                                                    scRoutes + planScRoutes > kFhcV7Counts ||
                                                    gbgRoutes + planGbgRoutes > kFhcV7Counts ||
                                                    txEntries + planEntries > kFhcV7TxEntries ||
                                                    scEntries + planSc > kFhcV7RxScEntries ||
                                                    gbgEntries + planGbg > kFhcV7RxGbgEntries);
            if (i > first && (nextTx > m_maxTxStep || nextRx > m_maxRxStep || overCapacity)) {
                Log(id, "Current TX Step: %d %s MAX TX supported Step: %d",
                    static_cast<int>(nextTx), nextTx > m_maxTxStep ? ">" : ",",
                    static_cast<int>(m_maxTxStep));
                Log(id, "Current RX Step: %d %s MAX RX supported Step: %d",
                    static_cast<int>(nextRx), nextRx > m_maxRxStep ? ">" : ",",
                    static_cast<int>(m_maxRxStep));
                last = i - 1;
                return;
            }
            tx = nextTx;
            rx = nextRx;
            txRoutes += plan.tx.size();
            scRoutes += planScRoutes;
            gbgRoutes += planGbgRoutes;
            txEntries += planEntries;
            scEntries += planSc;
            gbgEntries += planGbg;
            Log(id, "Band %d, Current TX Step: %d, MAX TX supported Step: %d", plan.band,
                static_cast<int>(tx), static_cast<int>(m_maxTxStep));
            Log(id, "Band %d, Current RX Step: %d, MAX RX supported Step: %d", plan.band,
                static_cast<int>(rx), static_cast<int>(m_maxRxStep));
            last = i;
            if (i + 1 == m_plans.size() || plan.rxOnlyBand != 0 || plan.deferredRoute != 0) {
                return;
            }
        }
    });
    return last;
}

void CMmrfFhcCaV7Class::EvaluateCalibrationResult() {
    const std::string name = Qualified("EvaluateCalibrationResult");
    Guarded(GetHandleId(), ErrorStatus(), "EvaluateCalibrationResult", nullptr, [&] {
        Enter(name.c_str());
        const uint32_t id = GetHandleId();
        const bool tx = TxEnabled();
        const bool rx = RxEnabled();
        const bool csv = m_rxItem != nullptr && m_rxItem->IsCormCsvLogEnabled();
        for (calPlan& plan : m_plans) {
            if (m_txItem != nullptr && plan.kind != FHC_V7_PLAN_DUMMY_TX && tx) {
                m_txItem->SetCormCsvLog(csv);
                Log(id, "apcCaCalibrationInterfaceV7->m_bIsEnableCormCsvLog = %d", csv);
                m_txItem->EvaluateCalibrationResult(plan);
            }
            Log(id, "%s", kEqualsLine);
            Log(id, "%s", kEqualsLine);
            if (m_rxItem != nullptr && plan.kind != FHC_V7_PLAN_DUMMY_RX && rx) {
                m_rxItem->SetCormCsvLog(csv);
                Log(id, "agcCaCalibrationInterfaceV7->m_bIsEnableCormCsvLog = %d", csv);
                m_rxItem->EvaluateCalibrationResultType1Route(plan);
            }
        }
        for (calPlan& plan : m_plans) {
            if (m_rxItem != nullptr && plan.kind != FHC_V7_PLAN_DUMMY_RX && rx) {
                m_rxItem->EvaluateCalibrationResultType2Route(plan);
            }
        }
    });
}

void CMmrfFhcCaV7Class::StartCheck() {
    const std::string name = Qualified("StartCheck");
    Guarded(GetHandleId(), ErrorStatus(), "StartCheck", RatName(), [&] {
        Enter(name.c_str());
        if (m_txItem != nullptr && TxEnabled()) {
            m_txItem->CalibrationItem().StartCheck();
        }
        if (m_rxItem != nullptr && RxEnabled()) {
            m_rxItem->CalibrationItem().StartCheck();
        }
    });
}

void CMmrfFhcCaV7Class::WriteCalibrationData() {
    const std::string name = Qualified("WriteCalibrationData");
    Guarded(GetHandleId(), ErrorStatus(), "WriteCalibrationData", nullptr, [&] {
        Enter(name.c_str());
        if (m_txItem != nullptr && TxEnabled()) {
            m_txItem->CalibrationItem().WriteCalibrationData();
        }
        if (m_rxItem != nullptr && RxEnabled()) {
            m_rxItem->CalibrationItem().WriteCalibrationData();
        }
    });
}

void CMmrfFhcCaV7Class::PostCalibration() {
    Log(GetHandleId(), "%sPostCalibration()", kClass);
    // The next item asks the target afresh.
    Owner().GetTargetHelpers().Clear();
}

}  // namespace QUORCalibrationLibrary
