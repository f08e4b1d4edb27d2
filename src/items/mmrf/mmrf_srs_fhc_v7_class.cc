#include "items/mmrf/mmrf_srs_fhc_v7_class.h"

#include <algorithm>
#include <cstring>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/reading_judgement.h"
#include "items/mmrf/mmrf_srs_v7_config_rows.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kClass[] = "QUORCalibrationLibrary::CMmrfFhcSrsV7Class::";
constexpr unsigned int kSrsRoundTimeoutMs = 10000;
constexpr uint16_t kLastCarkit = 13;

std::string Qualified(const char* method) {
    return std::string(kClass) + method;
}

}  // namespace

CMmrfFhcSrsV7Class::CMmrfFhcSrsV7Class(IItemHandle* owner, uint32_t handleId, uint32_t rat,
                                       CMmrfApcSrsV7Class* srsItem, bool /*mostDerived*/)
    : ICalibrationInterface(owner, handleId),
      IMmrfCalibrationInterface(owner, rat),
      m_rat(rat),
      m_srsItem(srsItem),
      m_request(std::make_unique<MmrfSrsTxCalRequest>()),
      m_instrumentPlan(std::make_unique<FhcSrsV7Plan>()),
      m_instrumentResult(std::make_unique<FhcSrsV7Result>()) {
    const bool lte = rat == 0;
    ICommonInterface::m_startBanner = "-------------- MMRF SRS calibration start --------------";
    ICommonInterface::m_endBanner = "--------------- MMRF SRS calibration end ---------------";
    ICommonInterface::m_startStatusCode =
        static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(lte ? 7330 : 7300);
    ICommonInterface::m_endStatusCode =
        static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(lte ? 7331 : 7301);
    ICommonInterface::m_displayName = lte ? "[LTE SRS]" : "[NR SRS]";
    const E_RAT_INDEX_T statusRat = lte ? RAT_INDEX_LTE : RAT_INDEX_NR;
    ICommonInterface::m_errorStatus.SetRatItemMode(statusRat, ITEM_INDEX_SRS, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(statusRat, ITEM_INDEX_SRS, MODE_INDEX_NONE);
    m_carkitMapping = std::make_unique<CMmrfCarkitMappingHandleClass>(owner, lte ? 6u : 7u);
    m_portHandle = std::make_unique<CRfPortHandleClass>(handleId, statusRat, &ErrorStatus());
    std::memset(m_request.get(), 0, sizeof *m_request);
    std::memset(m_instrumentPlan.get(), 0, sizeof *m_instrumentPlan);
    std::memset(m_instrumentResult.get(), 0, sizeof *m_instrumentResult);
}

CMmrfFhcSrsV7Class::~CMmrfFhcSrsV7Class() = default;

template <typename Body>
void CMmrfFhcSrsV7Class::Run(const char* method, const char* entryLine, Body&& body) {
    const uint32_t id = GetHandleId();
    const std::string name = Qualified(method);
    Log(id, "%s", entryLine);
    RunLoggingFailures(id, name.c_str(), ICommonInterface::m_errorStatus, [&] {
        try {
            Owner().CheckIfUserTerminate();
            body();
        } catch (const CQuorErrorStatus& caught) {
            // The item's failure becomes the driver's own.
            ICommonInterface::m_errorStatus = caught;
            throw;
        }
    });
}

void CMmrfFhcSrsV7Class::Fail(int32_t code, const std::string& detail) {
    ICommonInterface::m_errorStatus.SetError(code, detail.c_str());
    throw CQuorErrorStatus(ICommonInterface::m_errorStatus);
}

bool CMmrfFhcSrsV7Class::IsMultiPortMode() const {
    const StartConfigImage& start = Owner().GetStartConfig();
    return start.Flag(START_FLAG_LTE_TWO_PORT_CAL) || start.Flag(START_FLAG_NR_MULTIPORT_SETTING);
}

uint32_t CMmrfFhcSrsV7Class::Steps(const SrsCalPlanV7& plan) const {
    return static_cast<uint32_t>(plan.request.frequencyCount) * plan.request.carkitCount;
}

// ---- configuration ----

void CMmrfFhcSrsV7Class::ParseCalibrationConfig() {
    Run("ParseCalibrationConfig", "CMmrfFhcSrsV7Class::ParseCalibrationConfig ()", [&] {
        GetCalibrationBand();
        GetInstrumentSpecificSettings();
        m_carkitMapping->LoadMapping();
        m_bypassCarkits = m_carkitMapping->GetMappingTable();
        if (m_srsItem != nullptr) {
            m_srsItem->SetBypassCarkits(m_bypassCarkits);
            m_srsItem->ParseCalibrationConfig();
        }
    });
}

void CMmrfFhcSrsV7Class::GetInstrumentSpecificSettings() {
    Run("GetInstrumentSpecificSettings", "CMmrfFhcSrsV7Class::GetInstrumentSpecificSettings ()",
        [&] {
            m_settings = ReadMmrfFhcInstrumentSettings(*this, m_rat);
            ConfigReader reader(Owner().GetCfg(), ErrorStatus());
            m_bandCombine = reader.Flag(srs_v7_rows::kBandCombine);
            const uint32_t id = GetHandleId();
            LogMmrfFhcInstrumentTimings(id, m_settings);
            Log(id, "Multiple band support    - %s", m_bandCombine ? "True" : "False");
            Log(id, "Signal Broadcast support - %s", m_settings.signalBroadcast ? "True" : "False");
            Log(id, "%s", kMmrfFhcSettingsRule);
        });
}

void CMmrfFhcSrsV7Class::PopulateInitialValues() {
    Run("PopulateInitialValues", "CMmrfFhcSrsV7Class::PopulateInitialValues ()", [&] {
        if (m_srsItem != nullptr) {
            m_srsItem->PopulateInitialValues();
        }
    });
}

void CMmrfFhcSrsV7Class::StartCheck() {
    Run("StartCheck", "CMmrfFhcSrsV7Class::StartCheck ()", [&] {
        if (m_srsItem != nullptr) {
            m_srsItem->StartCheck();
        }
    });
}

void CMmrfFhcSrsV7Class::WriteCalibrationData() {
    Run("WriteCalibrationData", "CMmrfFhcSrsV7Class::WriteCalibrationData ()", [&] {
        if (m_srsItem != nullptr) {
            m_srsItem->WriteCalibrationData();
        }
    });
}

// ---- calibration ----

void CMmrfFhcSrsV7Class::StartCalibration() {
    Run("StartCalibration", "CMmrfFhcSrsV7Class::StartCalibration ()", [&] {
        InstrumentPreSetting();
        ArrangeCalibrationPlan();
        ExecuteCalibrationPlan();
        EvaluateCalibrationResult();
    });
}

void CMmrfFhcSrsV7Class::InstrumentPreSetting() {
    Run("InstrumentPreSetting", "CMmrfFhcSrsV7Class::InstrumentPreSetting ()", [&] {
        LteFhcPreSetting setting{};
        Calls().VANTIX_LTE_FHC_PreSetting_r(static_cast<int>(GetHandleId()), &setting);
    });
}

void CMmrfFhcSrsV7Class::ArrangeCalibrationPlan() {
    Run("ArrangeCalibrationPlan", "CMmrfFhcSrsV7Class::ArrangeCalibrationPlan()", [&] {
        if (IsMultiPortMode()) {
            ArrangeTxCalibrationPlanByCarKit();
        } else {
            ArrangeTxCalibrationPlan();
        }
        if (m_srsItem != nullptr) {
            for (SrsCalPlanV7& plan : m_plans) {
                m_srsItem->ArrangeCalibrationPlan(plan);
            }
        }
    });
}

void CMmrfFhcSrsV7Class::ArrangeTxCalibrationPlan() {
    Run("ArrangeTxCalibrationPlan", "CMmrfFhcSrsV7Class::ArrangeTxCalibrationPlan()", [&] {
        m_plans.clear();
        if (m_srsItem == nullptr) {
            return;
        }
        const uint32_t id = GetHandleId();
        const std::vector<SrsTxCalRouteInfo>& routes = m_srsItem->Routes();
        for (size_t r = 0; r < routes.size(); ++r) {
            // A fresh record per route: nothing of the previous route's reaches the phone.
            SrsCalPlanV7 plan;
            plan.routeIndex = static_cast<uint32_t>(r);
            m_srsItem->ArrangeTxCalibraitonPlanByInstrumentLimit(plan);
            if (plan.request.carkitCount == 0) {
                Log(id, "    Band: %d, Comp Route: %d, all carkits bypass", routes[r].band,
                    routes[r].route);
                continue;
            }
            Log(id, "    TX Plan %d: Band: %d, Comp Route: %d", static_cast<int>(m_plans.size()),
                routes[r].band, routes[r].route);
            m_srsItem->PlanMap()[routes[r].route].planIndex = static_cast<uint16_t>(m_plans.size());
            m_plans.push_back(plan);
        }
    });
}

void CMmrfFhcSrsV7Class::ArrangeTxCalibrationPlanByCarKit() {
    Run("ArrangeTxCalibrationPlanByCarKit",
        "CMmrfFhcSrsV7Class::ArrangeTxCalibrationPlanByCarKit()", [&] {
            m_plans.clear();
            if (m_srsItem == nullptr) {
                return;
            }
            const uint32_t id = GetHandleId();
            const std::vector<SrsTxCalRouteInfo>& routes = m_srsItem->Routes();
            for (uint16_t carkit = 0; carkit <= kLastCarkit; ++carkit) {
                if (m_bypassCarkits.count(carkit) != 0) {
                    Log(id, "[ Carkit %d ] bypass", carkit);
                    Log(id, "%s", "");
                    continue;
                }
                Log(id, "[ Carkit %d ]", carkit);
                for (size_t r = 0; r < routes.size(); ++r) {
                    const SrsTxCalRouteInfo& route = routes[r];
                    for (size_t s = 0; s < route.carkitCount && s < kSrsV7Carkits; ++s) {
                        if (route.carkit[s] != carkit) {
                            continue;
                        }
                        Log(id, "    TX Plan %d: Band: %d, Comp Route: %d",
                            static_cast<int>(m_plans.size()), route.band, route.route);
                        SrsCalPlanV7 plan;
                        plan.routeIndex = static_cast<uint32_t>(r);
                        m_srsItem->ArrangeTxCalibraitonPlanByCarkit(plan, s);
                        if (m_srsItem->IsDefaultCarkit(route.route, route.carkit[s])) {
                            m_srsItem->PlanMap()[route.route] = {
                                static_cast<uint16_t>(m_plans.size()), 0};
                        }
                        m_plans.push_back(plan);
                    }
                }
                Log(id, "%s", "");
            }
        });
}

size_t CMmrfFhcSrsV7Class::ExecuteBandCombineArrangement(size_t first) {
    size_t last = first;
    Run("ExecuteBandCombineArrangement", "CMmrfFhcSrsV7Class::ExecuteBandCombineArrangement ()",
        [&] {
            const uint32_t id = GetHandleId();
            const bool multiPort = IsMultiPortMode();
            uint32_t sum = 0;
            for (size_t i = first; i < m_plans.size(); ++i) {
                const SrsCalPlanV7& plan = m_plans[i];
                if (i > first) {
                    // A round holds one carkit in multi-port mode, and at most as many records as
                    // the instrument plan has band blocks.
                    if (multiPort && plan.request.carkit[0] != m_plans[i - 1].request.carkit[0]) {
                        return;
                    }
                    if (i - first >= kSrsV7PlanBands) {
                        return;
                    }
                }
                const uint32_t next = sum + Steps(plan);
                if (i > first && next > m_settings.maxTxStep) {
                    Log(id, "Current TX Step: %d > MAX TX supported Step: %d",
                        static_cast<int>(next), static_cast<int>(m_settings.maxTxStep));
                    return;
                }
                sum = next;
                Log(id, "Band %d, Current TX Step: %d, MAX TX supported Step: %d",
                    plan.request.band, static_cast<int>(sum),
                    static_cast<int>(m_settings.maxTxStep));
                last = i;
            }
        });
    return last;
}

void CMmrfFhcSrsV7Class::SwitchPorts(const SrsCalPlanV7& last, bool firstRound,
                                     uint16_t* switchedBand, int32_t* switchedCarkit,
                                     int32_t* carkitWord) {
    const uint16_t band = last.request.band;
    if (m_rat > 1) {
        LogError(GetHandleId(), "CMmrfFhcSrsV7Class::ExecuteCalibrationPlan m_rat %d unkonwn",
                 static_cast<int>(m_rat));
        Fail(3000, ErrorDetailIndexOutOfRange("m_rat"));
    }
    const uint8_t combine = m_bandCombine ? 1 : 0;
    if (!IsMultiPortMode()) {
        *carkitWord = -1;
        // Mends a later round of another band measured through the first band's Tx port.
        if (firstRound || band != *switchedBand) {
            m_portHandle->SwitchTxPort(band, 0);
            *switchedBand = band;
        }
        if (m_portHandle->IsCarkitMode()) {
            m_portHandle->ConfigCableLossByCarkit(0, 0, false);
        } else {
            m_portHandle->ConfigCableLossByBand(band, RF_PORT_TYPE_TX, combine, 1);
        }
        return;
    }
    const int32_t carkit = last.request.carkit[0];
    *carkitWord = carkit;
    if (firstRound || carkit != *switchedCarkit) {
        m_portHandle->SwitchPort(band, RF_PORT_TYPE_TX, static_cast<int8_t>(carkit));
        *switchedCarkit = carkit;
    }
    if (m_portHandle->IsCarkitMode()) {
        m_portHandle->ConfigCableLossByCarkit(static_cast<int8_t>(carkit), 0, false);
    } else {
        m_portHandle->ConfigCableLossByBand(band, RF_PORT_TYPE_TX, combine, 0);
    }
}

void CMmrfFhcSrsV7Class::ExecuteCalibrationPlan() {
    Run("ExecuteCalibrationPlan", "CMmrfFhcSrsV7Class::ExecuteCalibrationPlan ()", [&] {
        const uint32_t id = GetHandleId();
        uint16_t switchedBand = 0;
        int32_t switchedCarkit = -1;
        size_t first = 0;
        while (first < m_plans.size()) {
            std::memset(m_request.get(), 0, sizeof *m_request);
            std::memset(m_instrumentPlan.get(), 0, sizeof *m_instrumentPlan);
            size_t last = first;
            if (m_bandCombine) {
                last = ExecuteBandCombineArrangement(first);
            } else {
                Log(id, "Band %d, Current TX Step: %d, MAX TX supported Step: %d",
                    m_plans[first].request.band, static_cast<int>(Steps(m_plans[first])),
                    static_cast<int>(m_settings.maxTxStep));
                Log(id, "Band %d, Current RX Step: %d, MAX RX supported Step: %d",
                    m_plans[first].request.band, 0, static_cast<int>(m_settings.maxRxStep));
            }
            for (size_t i = first; i <= last; ++i) {
                Log(id, "<<<<< Band %d Execute in plan %d >>>>>", m_plans[i].request.band,
                    static_cast<int>(i));
                m_request->entry[i - first] = m_plans[i].request;
                m_instrumentPlan->band[i - first] = m_plans[i].instrument;
            }
            const auto count = static_cast<uint16_t>(last - first + 1);
            m_request->rat = m_rat;
            m_request->entryCount = count;
            m_request->switchTime = m_settings.switchTime;
            m_instrumentPlan->rat = static_cast<uint8_t>(m_rat);
            m_instrumentPlan->switchTime = m_settings.switchTime;
            m_instrumentPlan->txStepWidth = m_settings.txStepWidth;
            m_instrumentPlan->bandCount = static_cast<uint8_t>(count);
            m_instrumentPlan->bandCombine = m_bandCombine ? 1 : 0;
            int32_t carkitWord = -1;
            SwitchPorts(m_plans[last], first == 0, &switchedBand, &switchedCarkit, &carkitWord);
            m_instrumentPlan->carkit = carkitWord;

            const int handle = static_cast<int>(id);
            Calls().VANTIX_EN_FHC_SRS_V7_StartIteration_r(handle, m_instrumentPlan.get());
            Owner().CheckIfUserTerminate();
            Calls().QUOR_MMRf_EnSrsTxCal_V7_r(handle, kSrsRoundTimeoutMs, m_request.get());
            std::memset(m_instrumentResult.get(), 0, sizeof *m_instrumentResult);
            Calls().VANTIX_EN_FHC_SRS_V7_FetchResult_r(handle, m_instrumentPlan.get(),
                                                       m_instrumentResult.get());
            for (size_t i = first; i <= last; ++i) {
                SrsCalPlanV7& plan = m_plans[i];
                const size_t band = i - first;
                Log(id, "<<<<< Band %d Collect Results in plan %d >>>>>", plan.request.band,
                    static_cast<int>(i));
                for (size_t s = 0; s < plan.request.frequencyCount && s < kSrsV7Frequencies; ++s) {
                    for (size_t c = 0; c < plan.request.carkitCount && c < kSrsV7Carkits; ++c) {
                        // A power is judged before a compensation step is computed from it.
                        plan.measuredPower[s][c] = JudgeInstrumentReading(
                            id, ICommonInterface::m_errorStatus,
                            "VANTIX_EN_FHC_SRS_V7_FetchResult_r",
                            m_instrumentResult->value[kSrsV7ResultBandStride * band +
                                                      kSrsV7ResultRowStride * s + c],
                            kTxPowerReadingDbm);
                    }
                }
            }
            first = last + 1;
        }
    });
}

void CMmrfFhcSrsV7Class::EvaluateCalibrationResult() {
    Run("EvaluateCalibrationResult", "CMmrfFhcSrsV7Class::EvaluateCalibrationResult ()", [&] {
        if (m_srsItem == nullptr) {
            return;
        }
        for (SrsCalPlanV7& plan : m_plans) {
            m_srsItem->EvaluateCalibrationResult(plan, m_plans);
        }
    });
}

// ---- calibration-data operations ----

int32_t CMmrfFhcSrsV7Class::ReadFromTarget(void* data) {
    return m_srsItem != nullptr ? m_srsItem->ReadFromTarget(data) : 0;
}

int32_t CMmrfFhcSrsV7Class::WriteToTarget(void* data) {
    if (m_srsItem == nullptr) {
        return 1;
    }
    try {
        return m_srsItem->WriteToTarget(data);
    } catch (...) {
        LogError(GetHandleId(), "%s() failed", Qualified("WriteToTarget").c_str());
        return 1;
    }
}

int32_t CMmrfFhcSrsV7Class::ImportFromFile(void* file, const char* name) {
    if (m_srsItem == nullptr) {
        return 1;
    }
    if (file == nullptr) {
        LogError(GetHandleId(), "%s() failed, empty TIniFile!",
                 Qualified("ImportFromFile").c_str());
        return 1;
    }
    return m_srsItem->ImportFromFile(file, name);
}

int32_t CMmrfFhcSrsV7Class::ExportToFile(void* file, const char* name) {
    if (m_srsItem == nullptr) {
        return 1;
    }
    if (file == nullptr) {
        LogError(GetHandleId(), "%s() failed, empty TIniFile!", Qualified("ExportToFile").c_str());
        return 1;
    }
    try {
        return m_srsItem->ExportToFile(file, name);
    } catch (...) {
        LogError(GetHandleId(), "%s() failed", Qualified("ExportToFile").c_str());
        return 1;
    }
}

bool CMmrfFhcSrsV7Class::IsSectionExist(void* file, const char* name) {
    return m_srsItem != nullptr && file != nullptr && m_srsItem->IsSectionExist(file, name);
}

int32_t CMmrfFhcSrsV7Class::GetCalDataItemInfo(const char** item, const char** rat,
                                               const char** name, uint32_t*) {
    *item = "SRS";
    *rat = m_rat == 1 ? "NR" : "LTE";
    *name = "SRS";
    return 0;
}

}  // namespace QUORCalibrationLibrary
