#include "items/mmrf/mmrf_apc_ca_v7_class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/mmrf/mmrf_apc_v7_config_rows.h"
#include "items/mmrf/mmrf_apc_v7_evaluation.h"
#include "items/mmrf/mmrf_apc_v7_plan_steps.h"
#include "items/mmrf/mmrf_trx_setting_confirm.h"
#include "items/mmrf/mmrf_tx_tpc_nvram_request.h"
#include "items/mmrf/mmrf_tx_tpc_setting_file.h"
#include "items/mmrf/mmrf_v7_item_reports.h"
#include "target/capability_tests.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kClass[] = "QUORCalibrationLibrary::CMmrfApcCaV7Class::";
constexpr unsigned int kTrxSettingTimeoutMs = 30000;
// support_gain_mode_extension of the multi-mode RF capability block.
constexpr size_t kGainModeExtensionItem = 63;
const std::string kEqualsLine(95, '=');
const std::string kDashLine(78, '-');

std::string Qualified(const char* method) {
    return std::string(kClass) + method;
}

using mmrf_v7_text::InDb;
using mmrf_v7_text::Printed;

}  // namespace

CMmrfApcCaV7Class::CMmrfApcCaV7Class(IItemHandle* owner, uint32_t handleId, uint32_t rat)
    : ICalibrationInterface(owner, handleId), IMmrfApcInterface(owner, rat), m_rat(rat) {
    ICommonInterface::m_startBanner =
        "-------------- MMRF APC CA V7 calibration start --------------";
    ICommonInterface::m_endBanner =
        "--------------- MMRF APC CA V7 calibration end ---------------";
    ICommonInterface::m_displayName =
        SetUpMmrfV7ItemReports(rat, ICommonInterface::m_errorStatus, ICommonInterface::m_infoStatus,
                               ICommonInterface::m_reportManager);
    m_settings.assign(kMmrfTxRouteTableSize, std::vector<TxTpcSetting>(kMmrfTxBandwidths));
}

CMmrfApcCaV7Class::~CMmrfApcCaV7Class() = default;

template <typename Body>
void CMmrfApcCaV7Class::Run(const char* method, Body&& body) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const std::string name = Qualified(method);
    Log(id, "%s()", name.c_str());
    Owner().CheckIfUserTerminate();
    try {
        body();
    } catch (const CQuorErrorStatus& caught) {
        LogError(id, "%s() %s", name.c_str(), caught.GetStatusText());
        throw;
    } catch (const E_QUORCalibrationLibrary_STATUS_CODE&) {
        throw;
    } catch (...) {
        LogError(id, "%s() failed.", name.c_str());
        ICommonInterface::m_errorStatus.SetError(3000, name.c_str());
        throw CQuorErrorStatus(ICommonInterface::m_errorStatus);
    }
}

void CMmrfApcCaV7Class::Fail(int32_t code, const std::string& detail) {
    ICommonInterface::m_errorStatus.SetError(code, detail.c_str());
    throw CQuorErrorStatus(ICommonInterface::m_errorStatus);
}

void CMmrfApcCaV7Class::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    if (std::strncmp(command, "QUOR_MMRf_EN_SetTRxSetting_V", 28) == 0) {
        LogError(ICalibrationInterface::GetHandleId(), "SetTRxSetting failed!");
        Fail(4003, ErrorDetailCommand("SetTRxSetting", static_cast<int>(result)));
    }
    ICalibrationInterface::PhoneCommandFailed(command, result);
}

TxTpcSetting* CMmrfApcCaV7Class::MutableSetting(uint16_t route, uint8_t bandwidthIndex) {
    if (route >= m_settings.size() || bandwidthIndex >= kMmrfTxBandwidths) {
        return nullptr;
    }
    return &m_settings[route][bandwidthIndex];
}

const TxTpcSetting* CMmrfApcCaV7Class::Setting(uint16_t route, uint8_t bandwidthIndex) const {
    if (route >= m_settings.size() || bandwidthIndex >= kMmrfTxBandwidths) {
        return nullptr;
    }
    return &m_settings[route][bandwidthIndex];
}

uint8_t CMmrfApcCaV7Class::BandPosition(uint16_t band, const char* method) {
    const uint8_t position = IsRouteInCapability(band);
    if (position >= kMmrfBandPositions) {
        LogError(ICalibrationInterface::GetHandleId(), "Get Calibration Band Index.");
        Fail(3000, Qualified(method));
    }
    return position;
}

std::vector<uint16_t> CMmrfApcCaV7Class::BandTxRoutes(uint16_t band) {
    const uint8_t position = IsRouteInCapability(band);
    const MmrfCompensationRouteList& list = TxCompensationRoutes();
    return position < list.size() ? list[position].routes : std::vector<uint16_t>();
}

MmrfFhcV7TxRouteEntry CMmrfApcCaV7Class::EntryOf(uint16_t route, uint8_t bandwidthIndex) {
    MmrfFhcV7TxRouteEntry entry;
    entry.route = route;
    entry.bandwidthIndex = bandwidthIndex;
    if (route < SupportedTxBandwidths().size() && bandwidthIndex < kMmrfTxBandwidths) {
        entry.bandwidthValue = SupportedTxBandwidths()[route].bandwidths[bandwidthIndex];
    }
    if (const TxTpcSetting* setting = Setting(route, bandwidthIndex)) {
        const size_t others = setting->ulFrequencyCount > 0 ? setting->ulFrequencyCount - 1u : 0u;
        entry.stepCount =
            static_cast<uint16_t>(UsedPaSteps(*setting) + others * UsedPaModes(*setting));
    }
    return entry;
}

bool CMmrfApcCaV7Class::SubbandEnabled() const {
    const StartConfigImage& start = Owner().GetStartConfig();
    return start.Flag(m_rat == 1 ? START_FLAG_NR_APC_SUBBAND : START_FLAG_LTE_APC_OPTION) != 0;
}

// ---- configuration ----

void CMmrfApcCaV7Class::ParseCalibrationConfig() {
    Run("ParseCalibrationConfig", [&] {
        IMmrfApcInterface::ResetParamMemory();
        m_routeInfo.clear();
        m_settings.assign(kMmrfTxRouteTableSize, std::vector<TxTpcSetting>(kMmrfTxBandwidths));
        GetCalibrationBand();
        GetCompensationRouteListV7(MMRF_ROUTE_TYPE_TX, &TxCompensationRoutes());
        GetSupportedTxBwByRoute();
        GetTxTpcSettingRouteInfo();
        ParseUpLinkFrequencyInfo();
        ParsePowerBackOffSetting();
        ParsePaGainAndPdGainCheckRange();
        ConfigReader reader(Owner().GetCfg(), ICommonInterface::m_errorStatus);
        m_subbandInitialGain = reader.Flag(apc_v7_rows::kReadSubbandInitialPaGain);
    });
}

void CMmrfApcCaV7Class::GetTxTpcSettingRouteInfo() {
    for (const uint16_t band : CalibrationBands()) {
        if (IsRxOnlyBand(band)) {
            continue;
        }
        const std::vector<uint16_t> routes = BandTxRoutes(band);
        for (size_t i = 0; i < routes.size(); ++i) {
            TxTpcSettingRouteInfo info;
            info.route = routes[i];
            info.band = band;
            info.routeIndex = static_cast<uint8_t>(i);
            info.bandwidthCount = routes[i] < SupportedTxBandwidths().size()
                                      ? SupportedTxBandwidths()[routes[i]].count
                                      : 0;
            m_routeInfo.push_back(info);
        }
    }
}

void CMmrfApcCaV7Class::StartCalibration() {
    Run("StartCalibration", [] {});
}

// ---- Tx plans ----

void CMmrfApcCaV7Class::ArrangeTxCalibraitonPlanByInstrumentLimit(
    uint32_t maxTxStep, uint16_t band, std::vector<MmrfFhcV7TxPlan>* plans) {
    Run("ArrangeTxCalibraitonPlanByInstrumentLimit", [&] {
        plans->clear();
        BandPosition(band, "ArrangeTxCalibraitonPlanByInstrumentLimit");
        if (IsRxOnlyBand(band)) {
            // The Rx routes of a band without Tx are triggered by another band's first route.
            for (const uint16_t source : CalibrationBands()) {
                if (IsRxOnlyBand(source)) {
                    continue;
                }
                const std::vector<uint16_t> routes = BandTxRoutes(source);
                if (routes.empty()) {
                    LogError(ICalibrationInterface::GetHandleId(),
                             "band(%d) has no Tx route to used for dummy Tx.", source);
                    Fail(3000, Qualified("ArrangeTxCalibraitonPlanByInstrumentLimit"));
                }
                plans->push_back({EntryOf(routes.front(), 0)});
                return;
            }
            LogError(ICalibrationInterface::GetHandleId(),
                     "There is no any configured TX band. Please check CFG file.");
            Fail(1002, std::string("No ") + RatName() + " TX calibration bands is configured");
        }
        std::vector<TxPlanCandidate> candidates;
        for (const uint16_t route : BandTxRoutes(band)) {
            const uint8_t count =
                route < SupportedTxBandwidths().size() ? SupportedTxBandwidths()[route].count : 0;
            for (uint8_t b = 0; b < count; ++b) {
                const TxTpcSetting* setting = Setting(route, b);
                const size_t frequencies = setting != nullptr ? setting->ulFrequencyCount : 0;
                candidates.push_back(
                    {EntryOf(route, b),
                     static_cast<uint16_t>((frequencies + kFhcV7Channels - 1) / kFhcV7Channels)});
            }
        }
        *plans = SplitTxPlans(candidates, maxTxStep);
    });
}

void CMmrfApcCaV7Class::ArrangeTxCalibraitonPlanByCarkit(
    uint32_t maxTxStep, const std::vector<MmrfFhcV7CarkitRoute>& routes,
    std::vector<MmrfFhcV7TxPlan>* plans) {
    Run("ArrangeTxCalibraitonPlanByCarkit", [&] {
        plans->clear();
        std::vector<TxPlanCandidate> candidates;
        for (size_t i = 0; i < routes.size(); ++i) {
            const uint16_t route = routes[i].route;
            if (!HasTxRoute(route)) {
                const uint8_t count = route < SupportedTxBandwidths().size()
                                          ? SupportedTxBandwidths()[route].count
                                          : 0;
                for (uint8_t b = 0; b < count; ++b) {
                    const TxTpcSetting* setting = Setting(route, b);
                    const size_t frequencies = setting != nullptr ? setting->ulFrequencyCount : 0;
                    candidates.push_back({EntryOf(route, b),
                                          static_cast<uint16_t>((frequencies + kFhcV7Channels - 1) /
                                                                kFhcV7Channels)});
                }
            }
            // No plan mixes carkits.
            if (i + 1 == routes.size() || routes[i + 1].carkit != routes[i].carkit) {
                const std::vector<MmrfFhcV7TxPlan> split = SplitTxPlans(candidates, maxTxStep);
                plans->insert(plans->end(), split.begin(), split.end());
                candidates.clear();
            }
        }
    });
}

void CMmrfApcCaV7Class::ArrangeDummyTxCalibraitonPlan(MmrfFhcV7TxRouteEntry* entry) {
    Run("ArrangeDummyTxCalibraitonPlan", [&] {
        if (CalibrationBands().empty()) {
            LogError(ICalibrationInterface::GetHandleId(),
                     "No calibration bands to arrange dummy TX");
            Fail(3000, Qualified("ArrangeDummyTxCalibraitonPlan"));
        }
        const uint16_t band = *CalibrationBands().begin();
        const std::vector<uint16_t> routes = BandTxRoutes(band);
        if (routes.empty()) {
            LogError(ICalibrationInterface::GetHandleId(),
                     "band(%d) has no Tx route to used for dummy Tx.", band);
            Fail(3000, Qualified("ArrangeDummyTxCalibraitonPlan"));
        }
        *entry = EntryOf(routes.front(), 0);
    });
}

void CMmrfApcCaV7Class::ArrangeDummyTxCalibraitonPlanByFixCarkit(
    int32_t carkit, CMmrfCarkitMappingHandleClass& mapping, MmrfFhcV7TxRouteEntry* entry) {
    Run("ArrangeDummyTxCalibraitonPlanByFixCarkit", [&] {
        for (const uint16_t band : CalibrationBands()) {
            for (const uint16_t route : BandTxRoutes(band)) {
                if (static_cast<int32_t>(mapping.GetTxCarkitByIndex(route)) == carkit) {
                    *entry = EntryOf(route, 0);
                    return;
                }
            }
        }
        LogError(ICalibrationInterface::GetHandleId(),
                 "Can't find Tx route with carkit (Dummy_TX_Use_Carkit = %d) for dummy Tx.",
                 carkit);
        Fail(3000, Qualified("ArrangeDummyTxCalibraitonPlanByFixCarkit"));
    });
}

void CMmrfApcCaV7Class::ArrangeCalibrationPlan(calPlan& plan) {
    Run("ArrangeCalibrationPlan", [&] {
        const uint32_t id = ICalibrationInterface::GetHandleId();
        if (!plan.pDutArrangedPlanV7) {
            LogError(id, "pDutArrangedPlanV7 is NULL.");
            Fail(3000, ErrorDetailNullPointer("pDutArrangedPlanV7"));
        }
        TxDutPlanSources sources;
        sources.setting = [this](uint16_t route, uint8_t bandwidth) {
            return Setting(route, bandwidth);
        };
        sources.bandOfRoute = [this](uint16_t route) { return GetBandByTxRoute(route); };
        uint16_t missing = 0;
        if (!ArrangeTxDutEntries(plan, sources, &missing)) {
            LogError(id, "%s() route %d has no Tx setting",
                     Qualified("ArrangeCalibrationPlan").c_str(), missing);
            Fail(3000, Qualified("ArrangeCalibrationPlan"));
        }
        // The DUT entries stand before the instrument record is looked for; without it they
        // take no Rx extension.
        if (!plan.pInstArrangedPlanV7) {
            LogError(id, "CMmrfApcCaV7Class::calPlan.pInstArrangedPlanV7 == NULL");
            Fail(3000, ErrorDetailNullPointer("pInstArrangedPlanV7"));
        }
        ArrangeTxInstrumentBlocks(plan);
    });
}

// ---- evaluation ----

void CMmrfApcCaV7Class::EvaluateCalibrationResult(calPlan& plan) {
    Run("EvaluateCalibrationResult", [&] {
        const uint32_t id = ICalibrationInterface::GetHandleId();
        Log(id, "%s() %s", Qualified("EvaluateCalibrationResult").c_str(), RatName());
        Log(id, "%s - TX start", RatName());
        size_t entries = 0;
        for (const MmrfFhcV7TxRouteEntry& entry : plan.tx) {
            entries += entry.dutEntryCount;
        }
        if (plan.rxOnlyBand != 0) {
            Log(id, "This band (%d) is RX only band, therefore, bypass evaluation.", plan.band);
            return;
        }
        EvaluateMiddleChannelCalibrationResult(plan);
        Log(id, "%s", kEqualsLine.c_str());
        if (SubbandEnabled()) {
            EvaluateSubbandChannelCalibrationResult(plan);
        }
        // The records of the plan's own entries; the driver hands over those of evaluated plans.
        if (IsPaTemperatureCompensationSupported(Owner())) {
            const size_t n = std::min(entries, m_temperatureRecords.size());
            m_temperatureRecords.erase(m_temperatureRecords.begin(),
                                       m_temperatureRecords.begin() + static_cast<long>(n));
        }
        Log(id, "%s - TX end", RatName());
    });
}

CMmrfApcCaV7Class::EvaluatedEntry CMmrfApcCaV7Class::EvaluatedEntryOf(const calPlan& plan,
                                                                      size_t index,
                                                                      const char* method) {
    EvaluatedEntry out;
    out.route = plan.tx[index].route;
    out.bandwidthIndex = static_cast<uint8_t>(plan.tx[index].bandwidthIndex & 0xFFu);
    out.bandPosition = BandPosition(plan.band, method);
    out.setting = Setting(out.route, out.bandwidthIndex);
    if (out.setting == nullptr || index >= plan.txReports.size()) {
        LogError(ICalibrationInterface::GetHandleId(),
                 "Route %d, BW index %d has no Tx setting or report", out.route,
                 out.bandwidthIndex);
        Fail(3000, Qualified(method));
    }
    out.report = &plan.txReports[index];
    return out;
}

template <typename Body>
void CMmrfApcCaV7Class::ForEachEvaluatedEntry(const calPlan& plan, const char* method,
                                              Body&& body) {
    size_t first = 0;
    for (size_t e = 0; e < plan.tx.size(); ++e) {
        EvaluatedEntry entry = EvaluatedEntryOf(plan, e, method);
        entry.firstDutEntry = first;
        first += plan.tx[e].dutEntryCount;
        body(entry);
    }
}

void CMmrfApcCaV7Class::EvaluateMiddleChannelCalibrationResult(calPlan& plan) {
    Run("EvaluateMiddleChannelCalibrationResult", [&] {
        const uint32_t id = ICalibrationInterface::GetHandleId();
        const bool temperature = IsPaTemperatureCompensationSupported(Owner());
        ForEachEvaluatedEntry(
            plan, "EvaluateMiddleChannelCalibrationResult", [&](const EvaluatedEntry& x) {
                const uint16_t r = x.route;
                const uint8_t b = x.bandwidthIndex;
                const TxTpcSetting& s = *x.setting;
                const MmrfFhcV7TxReport& report = *x.report;
                Log(id,
                    "------ Evaluate %s TX Mid Channel calibration result of Band: %d, Comp Route: "
                    "%d, TX BW index: %d ------ ",
                    RatName(), plan.band, r, b);
                MmrfV7ReportRows rows(Owner(), id, m_bIsEnableCormCsvLog,
                                      "[APC Mid Channel Calibration]", "CQUORCalLteFhcTxRptHelper");
                rows.Add(
                    Printed("%s TX Mid Channel calibration result of Band: %d, Comp Route: %d, TX "
                            "BW index: %d  ",
                            RatName(), plan.band, r, b));
                const size_t m = std::min<size_t>(s.middleChannelIndex, kFhcV7ReportChannels - 1);
                const size_t n = UsedPaSteps(s);
                const uint32_t frequency = s.ulFrequencyKhz[m];
                const double backoff = GetPowerBackOff(x.bandPosition, r, b);
                const auto range = GainCheckRanges().find(r);
                const MmrfTxGainCheckRange limits =
                    range != GainCheckRanges().end() ? range->second : MmrfTxGainCheckRange{};
                const MmrfFhcV7PaPdTemperatureRecord* record = nullptr;
                if (temperature) {
                    const size_t index = x.firstDutEntry + m / kFhcV7Channels;
                    if (index >= m_temperatureRecords.size()) {
                        LogError(id, "midChannelBlkIndex=%d >= %d, failed", static_cast<int>(index),
                                 static_cast<int>(m_temperatureRecords.size()));
                        Fail(3000, Qualified("EvaluateMiddleChannelCalibrationResult"));
                    }
                    record = &m_temperatureRecords[index];
                }

                TxMiddleChannelResult result;
                const TxEvaluationOutcome outcome = EvaluateTxMiddleChannel(
                    s, report, backoff, limits.measuredPowerPrfDifferenceMin,
                    limits.measuredPowerPrfDifferenceMax, &result);
                if (outcome == TxEvaluationOutcome::kUsedStepsDiffer) {
                    LogError(id, "usedPwrStepNum(%d) is inconsistent with INI(%d)",
                             result.failedStep, static_cast<int>(result.failedValue));
                    Fail(3000, Qualified("EvaluateMiddleChannelCalibrationResult"));
                }
                const std::string gainHeader =
                    std::string(
                        "Power Step, Frequency, Current PA Gain,    Prf, Measured Power, "
                        "Difference of Prf & Measured Power, Backoff, New PA Gain = Current PA "
                        "Gain - (Prf + Backoff - Measured Power)") +
                    (temperature ? ", Temperature, PA Temperature Compensation" : "");
                Log(id, "%s", gainHeader.c_str());
                rows.Add(gainHeader);
                const size_t c = m % kFhcV7Channels;
                for (size_t j = 0; j < n; ++j) {
                    const size_t k = n - 1 - j;
                    const double measured = report.measuredPower[m][j];
                    const double prf = InDb(s.paStep[k].prf);
                    std::string row =
                        Printed("%10d,%10d,%16.5f,%7.3f,%15.5f,%35.5f,%8.3f,%12d (%.5f)",
                                static_cast<int>(k), static_cast<int>(frequency),
                                InDb(s.paStep[k].paGain), prf, measured, prf - measured, backoff,
                                result.paGain[k], InDb(result.paGain[k]));
                    if (record != nullptr) {
                        row += Printed(",%54d,%28d", record->step[c][k].temperature,
                                       record->step[c][k].paCompensation);
                    }
                    Log(id, "%s", row.c_str());
                    rows.Add(row);
                    if (outcome == TxEvaluationOutcome::kPowerDifference &&
                        static_cast<int>(k) == result.failedStep) {
                        LogError(id,
                                 "instMeasuredPwr - prf = powerDiff(%f) is out of range [%f,%f]",
                                 result.failedValue, limits.measuredPowerPrfDifferenceMin,
                                 limits.measuredPowerPrfDifferenceMax);
                        Fail(4000, "power Diff of measure power and Prf");
                    }
                }
                const bool store = !HasTxRoute(r);
                if (store) {
                    for (size_t k = 0; k < n; ++k) {
                        SetMiddleChannelPaGainByRouteByBw(r, b, static_cast<uint8_t>(k),
                                                          result.paGain[k]);
                    }
                }
                Log(id, "%s", kDashLine.c_str());
                Log(id, "%s", "");
                const std::string lossHeader =
                    std::string(
                        "Power Step, Frequency, Current PD CPL, PD Report, Measured Power, New "
                        "PD CPL = Current PD CPL + (PD Report + Backoff - Measured Power)") +
                    (temperature ? ", Temperature, PD Temperature Compensation" : "");
                Log(id, "%s", lossHeader.c_str());
                rows.Add(kDashLine);
                rows.Add(lossHeader);
                for (size_t u = 0; u < UsedPaModes(s); ++u) {
                    const size_t k = PrfStepOf(s, u);
                    const size_t j = n == 0 ? 0 : n - 1 - k;
                    std::string row =
                        Printed("%10d,%10d,%15.5f,%10.5f,%15.5f,%11d (%.5f)", static_cast<int>(k),
                                static_cast<int>(frequency), InDb(s.couplerLoss[u]),
                                InDb(report.pdReport[m][j]), report.measuredPower[m][j],
                                result.couplerLoss[u], InDb(result.couplerLoss[u]));
                    if (record != nullptr) {
                        row += Printed(",%54d,%28d", record->step[c][k].temperature,
                                       record->step[c][k].pdCompensation);
                    }
                    Log(id, "%s", row.c_str());
                    rows.Add(row);
                }
                if (store) {
                    for (size_t u = 0; u < UsedPaModes(s); ++u) {
                        SetMiddleChannelCouplerLossByRouteByBw(r, b, static_cast<uint8_t>(u),
                                                               result.couplerLoss[u]);
                    }
                }
                Log(id, "%s", kEqualsLine.c_str());
            });
    });
}

void CMmrfApcCaV7Class::EvaluateSubbandChannelCalibrationResult(calPlan& plan) {
    Run("EvaluateSubbandChannelCalibrationResult", [&] {
        const uint32_t id = ICalibrationInterface::GetHandleId();
        const bool temperature = IsPaTemperatureCompensationSupported(Owner());
        ForEachEvaluatedEntry(
            plan, "EvaluateSubbandChannelCalibrationResult", [&](const EvaluatedEntry& x) {
                const uint16_t r = x.route;
                const uint8_t b = x.bandwidthIndex;
                const TxTpcSetting& s = *x.setting;
                const MmrfFhcV7TxReport& report = *x.report;
                const size_t first = x.firstDutEntry;
                Log(id,
                    "------ Evaluate %s TX Subband Channel calibration result of Band: %d, Comp "
                    "Route: %d, TX BW index: %d ------ ",
                    RatName(), plan.band, r, b);
                Log(id,
                    "Mid Channel PD Offset = Mid Channel PD Report + Backoff - Mid Channel "
                    "Measured Power");
                Log(id,
                    "New PD CPL = Subband PD report + Backoff- Subband Measured Power - Mid "
                    "Channel PD Offset - 0(ignored subband PD response)");
                Log(id,
                    "New PA Gain = Subband Measured Power - Mid Channel Measured Power%s - "
                    "0(ignored "
                    "subband PA gain response)",
                    m_subbandInitialGain ? " + Initial PA Gain" : "");
                MmrfV7ReportRows rows(Owner(), id, m_bIsEnableCormCsvLog,
                                      "[APC Subband Calibration]", "CQUORCalLteFhcTxRptHelper");
                rows.Add(
                    Printed("%s TX Subband Channel calibration result of Band: %d, Comp Route: "
                            "%d, TX BW index: %d ",
                            RatName(), plan.band, r, b));
                const double backoff = GetPowerBackOff(x.bandPosition, r, b);
                TxSubbandResult result;
                EvaluateTxSubband(s, report, backoff, &result);
                const size_t m = std::min<size_t>(s.middleChannelIndex, kFhcV7ReportChannels - 1);
                const size_t n = UsedPaSteps(s);
                const std::string columns =
                    temperature ? ", Temperature, PA Temperature Compensation, PD Temperature "
                                  "Compensation"
                                : "";
                const std::string header =
                    "Power Step, Frequency, Mid Channel Measured Power, PA Mode, PD report, "
                    "Subband "
                    "Measured Power, Mid Channel PD Offset, Backoff, Initial PA Gain,          New "
                    "PD "
                    "CPL,         New PA Gain" +
                    columns;
                rows.Add(
                    "Power Step, Frequency, Mid Channel Measured Power, PA Mode, PD report, "
                    "Subband Measured Power, Mid Channel PD Offset, Backoff,          New PD CPL, "
                    "        New PA Gain" +
                    columns);
                const bool store = !HasTxRoute(r);
                for (size_t f = 0; f < kTxTpcFrequencies; ++f) {
                    if (!result.evaluated[f]) {
                        continue;
                    }
                    const MmrfFhcV7PaPdTemperatureRecord* record = nullptr;
                    if (temperature) {
                        const size_t index = first + f / kFhcV7Channels;
                        if (index >= m_temperatureRecords.size()) {
                            LogError(id, "usedTempCompBlkIndex=%d >= %d, failed",
                                     static_cast<int>(index),
                                     static_cast<int>(m_temperatureRecords.size()));
                            Fail(3000, Qualified("EvaluateSubbandChannelCalibrationResult"));
                        }
                        record = &m_temperatureRecords[index];
                    }
                    Log(id, "%s", header.c_str());
                    for (size_t u = 0; u < UsedPaModes(s); ++u) {
                        const size_t k = PrfStepOf(s, u);
                        const size_t j = n == 0 ? 0 : n - 1 - k;
                        const double measuredMiddle = report.measuredPower[m][j];
                        const double midOffset =
                            InDb(report.pdReport[m][j]) + backoff - measuredMiddle;
                        const int16_t initial = s.paMode[u].subbandPaGain[f];
                        const int power = static_cast<int>(u);
                        const int frequency = static_cast<int>(s.ulFrequencyKhz[f]);
                        const double pd = InDb(report.pdReport[f][u]);
                        const double measured = report.measuredPower[f][u];
                        const int16_t cpl = result.couplerLoss[u][f];
                        const int16_t gain = result.paGain[u][f];
                        // The live log shows the initial PA gain; the report row leaves it out.
                        std::string line = Printed(
                            "%10d,%10d,%27.5f,%8d,%10.5f,%23.5f,%22.5f,%8.3f,%5d (%8.5f),%7d "
                            "(%10.5f),%7d (%10.5f)",
                            power, frequency, measuredMiddle, s.paStep[k].paModeMap, pd, measured,
                            midOffset, backoff, initial, InDb(initial), cpl, InDb(cpl), gain,
                            InDb(gain));
                        std::string row = Printed(
                            "%10d,%10d,%27.5f,%8d,%10.5f,%23.5f,%22.5f,%8.3f,%7d (%10.5f),%7d "
                            "(%10.5f)",
                            power, frequency, measuredMiddle, s.paStep[k].paModeMap, pd, measured,
                            midOffset, backoff, cpl, InDb(cpl), gain, InDb(gain));
                        if (record != nullptr) {
                            const MmrfFhcV7PaPdTemperatureStep& step = record->step[f % 16][u];
                            const std::string temperature =
                                Printed(",%12d,%28d,%28d", step.temperature, step.paCompensation,
                                        step.pdCompensation);
                            line += temperature;
                            row += temperature;
                        }
                        Log(id, "%s", line.c_str());
                        rows.Add(row);
                    }
                    if (store) {
                        for (size_t u = 0; u < UsedPaModes(s); ++u) {
                            SetSubbandChannelPaGainByRouteByBw(r, b, static_cast<uint8_t>(u),
                                                               static_cast<uint8_t>(f),
                                                               result.paGain[u][f]);
                            SetSubbandChannelCouplerLossByRouteByBw(r, b, static_cast<uint8_t>(u),
                                                                    static_cast<uint8_t>(f),
                                                                    result.couplerLoss[u][f]);
                        }
                    }
                    Log(id, "%s", kDashLine.c_str());
                    rows.Add(kDashLine);
                }
                Log(id, "%s", kEqualsLine.c_str());
            });
    });
}

void CMmrfApcCaV7Class::SetMiddleChannelPaGainByRouteByBw(uint16_t route, uint8_t bandwidthIndex,
                                                          uint8_t paLevel, uint16_t gain) {
    Log(ICalibrationInterface::GetHandleId(),
        "%s()      Route: %d, BW index: %d, PA Level: %d, PA Gain: %d",
        Qualified("SetMiddleChannelPaGainByRouteByBw").c_str(), route, bandwidthIndex, paLevel,
        gain);
    TxTpcSetting* setting = MutableSetting(route, bandwidthIndex);
    if (setting != nullptr && paLevel < kTxTpcPaSteps) {
        setting->paStep[paLevel].paGain = gain;
    }
}

void CMmrfApcCaV7Class::SetMiddleChannelCouplerLossByRouteByBw(uint16_t route,
                                                               uint8_t bandwidthIndex,
                                                               uint8_t paMode, int16_t loss) {
    Log(ICalibrationInterface::GetHandleId(),
        "%s() Route: %d, BW index: %d, PA Mode: %d, Coupler Loss: %d",
        Qualified("SetMiddleChannelCouplerLossByRouteByBw").c_str(), route, bandwidthIndex, paMode,
        loss);
    TxTpcSetting* setting = MutableSetting(route, bandwidthIndex);
    if (setting != nullptr && paMode < kTxTpcPaModes) {
        setting->couplerLoss[paMode] = loss;
    }
}

void CMmrfApcCaV7Class::SetSubbandChannelPaGainByRouteByBw(uint16_t route, uint8_t bandwidthIndex,
                                                           uint8_t paMode, uint8_t frequency,
                                                           int16_t gain) {
    Log(ICalibrationInterface::GetHandleId(),
        "%s()      Route: %d, BW index: %d, PA Mode: %d, Freq index: %d, PA Gain: %d",
        Qualified("SetSubbandChannelPaGainByRouteByBw").c_str(), route, bandwidthIndex, paMode,
        frequency, gain);
    TxTpcSetting* setting = MutableSetting(route, bandwidthIndex);
    if (setting != nullptr && paMode < kTxTpcPaModes && frequency < kTxTpcFrequencies) {
        setting->paMode[paMode].subbandPaGain[frequency] = gain;
    }
}

void CMmrfApcCaV7Class::SetSubbandChannelCouplerLossByRouteByBw(uint16_t route,
                                                                uint8_t bandwidthIndex,
                                                                uint8_t paMode, uint8_t frequency,
                                                                int16_t loss) {
    Log(ICalibrationInterface::GetHandleId(),
        "%s() Route: %d, BW index: %d, PA Mode: %d, Freq index: %d, Coupler Loss: %d",
        Qualified("SetSubbandChannelCouplerLossByRouteByBw").c_str(), route, bandwidthIndex, paMode,
        frequency, loss);
    TxTpcSetting* setting = MutableSetting(route, bandwidthIndex);
    if (setting != nullptr && paMode < kTxTpcPaModes && frequency < kTxTpcFrequencies) {
        setting->paMode[paMode].subbandCouplerLoss[frequency] = loss;
    }
}

// ---- value check ----

void CMmrfApcCaV7Class::StartCheck() {
    Run("StartCheck", [&] {
        const uint32_t id = ICalibrationInterface::GetHandleId();
        ReportManager& reports = ICommonInterface::m_reportManager;
        reports.ResetProperties();
        reports.SetProperty(0, RatName());
        for (const TxTpcSettingRouteInfo& info : m_routeInfo) {
            for (uint8_t b = 0; b < info.bandwidthCount && b < kMmrfTxBandwidths; ++b) {
                Log(id, "%s - TX start", RatName());
                reports.SetProperty(2, info.band);
                reports.SetProperty(10, info.route);
                StartValueCheck(info.band, info.route, b);
                Log(id, "%s - TX end", RatName());
            }
        }
    });
}

void CMmrfApcCaV7Class::StartValueCheck(uint16_t band, uint16_t route, uint8_t bandwidthIndex) {
    Run("StartValueCheck", [&] {
        const uint32_t id = ICalibrationInterface::GetHandleId();
        ReportManager& reports = ICommonInterface::m_reportManager;
        Log(id, "%s", kEqualsLine.c_str());
        Log(id, "%s() %s Band: %d, Comp Route: %d, TX BW index: %d",
            Qualified("StartValueCheck").c_str(), RatName(), band, route, bandwidthIndex);
        const uint8_t position = BandPosition(band, "StartValueCheck");
        const TxTpcSetting* setting = Setting(route, bandwidthIndex);
        if (setting == nullptr) {
            Fail(3000, Qualified("StartValueCheck"));
        }
        const TxTpcSetting& s = *setting;
        const auto found = GainCheckRanges().find(route);
        const MmrfTxGainCheckRange range =
            found != GainCheckRanges().end() ? found->second : MmrfTxGainCheckRange{};
        const std::string bw = "BW" + std::to_string(bandwidthIndex);
        reports.SetProperty(5, s.ulFrequencyKhz[std::min<size_t>(s.middleChannelIndex, 63)]);

        Log(id, "---- Check Middle Channel PA Gain ----");
        for (size_t k = 0; k < UsedPaSteps(s); ++k) {
            const TxTpcPaControlStep& step = s.paStep[k];
            const uint8_t mode = std::min<uint8_t>(step.paModeMap, MMRF_PA_LOW);
            reports.SetProperty(22, step.prf);
            reports.SetProperty(23, static_cast<unsigned int>(k));
            reports.CheckAndReport((bw + "-MidPAGain").c_str(), "dB", step.paGain,
                                   static_cast<unsigned short>(range.paGainMax[mode]),
                                   static_cast<unsigned short>(range.paGainMin[mode]));
            if (!CheckMiddleChannelPaGain(step.paGain, route, step.paModeMap)) {
                Fail(4000, "Middle Channel PA Gain");
            }
        }
        reports.RemoveProperty(22);
        reports.RemoveProperty(23);

        Log(id, "---- Check Middle Channel Coupler Loss ----");
        for (size_t u = 0; u < UsedPaModes(s); ++u) {
            reports.CheckAndReport((bw + "-MidCouplerLoss" + std::to_string(u)).c_str(), "dB",
                                   s.couplerLoss[u], range.pdGainMax, range.pdGainMin);
            if (!CheckMiddleChannelCouplerLoss(s.couplerLoss[u], route)) {
                Fail(4000, "Middle Channel CouplerLoss");
            }
        }

        for (size_t f = 0; f < kTxTpcFrequencies && s.ulFrequencyKhz[f] != 0; ++f) {
            reports.SetProperty(5, s.ulFrequencyKhz[f]);
            const bool edge = f == 1 || f == kTxTpcFrequencies - 1 ||
                              (f + 1 < kTxTpcFrequencies && s.ulFrequencyKhz[f + 1] == 0);
            Log(id, "---- Check Subband Channel PA Gain Comp (Frequency: %d) ----",
                static_cast<int>(s.ulFrequencyKhz[f]));
            for (size_t u = 0; u < UsedPaModes(s); ++u) {
                const double value = InDb(s.paMode[u].subbandPaGain[f]);
                reports.CheckAndReport((bw + "-SubbandPAGain" + std::to_string(u)).c_str(), "dB",
                                       value, range.subbandPowerOffsetCompMax,
                                       range.subbandPowerOffsetCompMin);
                if (!CheckSubbandChannelPaGainComp(value, route)) {
                    Fail(4000, "Subband PA Gain");
                }
                if (IsPaGainStepCheckEnabled() && f > 0) {
                    const double previous = InDb(s.paMode[u].subbandPaGain[f - 1]);
                    const double step = std::fabs(value - previous);
                    const double limit = edge ? SubbandEdgeStep(position) : SubbandStep(position);
                    const bool within = reports.CheckUpperAndReport(
                        ("PAMode" + std::to_string(u) + "-SubbandPAGain_Step").c_str(), "dB", step,
                        limit);
                    if (!within) {
                        LogError(id,
                                 "CheckSubbandChannelPaGainCompStep failed, PA Mode%d Gain Comp "
                                 "Step (%.2f = |%.2f - %.2f|) is out of range (min: 0, max: %.2f)",
                                 static_cast<int>(u), step, value, previous, limit);
                        Fail(4000, "Subband PA Gain(Step Check)");
                    }
                }
            }
            Log(id, "---- Check Subband Channel Coupler Loss Comp (Frequency: %d) ----",
                static_cast<int>(s.ulFrequencyKhz[f]));
            for (size_t u = 0; u < UsedPaModes(s); ++u) {
                const double value = InDb(s.paMode[u].subbandCouplerLoss[f]);
                reports.CheckAndReport((bw + "-SubbandCouplerLoss" + std::to_string(u)).c_str(),
                                       "dB", value, range.subbandPdPowerOffsetCompMax,
                                       range.subbandPdPowerOffsetCompMin);
                if (!CheckSubbandChannelCouplerLossComp(value, route)) {
                    Fail(4000, "Subband PD Coupler Loss");
                }
            }
        }
    });
}

// ---- calibration-data file ----

void CMmrfApcCaV7Class::PopulateInitialValues() {
    Run("PopulateInitialValues", [&] {
        TIniFile* ini = Owner().GetIni();
        if (ini == nullptr) {
            Fail(3000, ErrorDetailNullPointer("initial value INI"));
        }
        Import(*ini, true);
    });
}

int32_t CMmrfApcCaV7Class::ImportFromFile(void* file, const char*) {
    Run("ImportFromFile", [&] {
        if (file == nullptr) {
            Fail(3000, ErrorDetailNullPointer("INI"));
        }
        Import(*static_cast<TIniFile*>(file), false);
    });
    return 0;
}

void CMmrfApcCaV7Class::Import(TIniFile& file, bool calibrating) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const std::string name = Qualified("ImportFromFile");
    for (const TxTpcSettingRouteInfo& info : m_routeInfo) {
        for (uint8_t b = 0; b < info.bandwidthCount && b < kMmrfTxBandwidths; ++b) {
            Log(id, "%s() - TX start", name.c_str());
            if (!ReadFromFile(file, info, b, calibrating)) {
                throw CQuorErrorStatus(ICommonInterface::m_errorStatus);
            }
            Log(id, "%s() - TX end", name.c_str());
        }
    }
}

bool CMmrfApcCaV7Class::ReadFromFile(TIniFile& file, const TxTpcSettingRouteInfo& info,
                                     uint8_t bandwidthIndex, bool calibrating) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "%s() Band: %d, Comp route: %d, Route index: %d, BW index: %d",
        Qualified("_REQ_Read_From_File").c_str(), info.band, info.route, info.routeIndex,
        bandwidthIndex);
    TxTpcSetting* setting = MutableSetting(info.route, bandwidthIndex);
    if (setting == nullptr) {
        ICommonInterface::m_errorStatus.SetError(3000, Qualified("_REQ_Read_From_File").c_str());
        return false;
    }
    *setting = TxTpcSetting{};
    const std::string section = TxTpcSectionName(m_rat, info.band, info.routeIndex, bandwidthIndex);
    if (!file.SectionExists(section.c_str())) {
        LogError(id, "Section [%s] not exist in INI file !", section.c_str());
        ICommonInterface::m_errorStatus.SetError(2000, ErrorDetailSection(section.c_str()).c_str());
        return false;
    }
    setting->band = info.band;
    setting->route = info.route;
    setting->bandwidthIndex = bandwidthIndex;
    // A route the run does not calibrate keeps what the file holds for every key the dump
    // writes (mends zeros written over its sub-band compensations).
    const bool kept = !calibrating || HasTxRoute(info.route);
    TxTpcFileContext context;
    context.handleId = id;
    context.status = &ICommonInterface::ErrorStatus();
    if (info.route < UplinkFrequencies().size()) {
        context.uplink = UplinkFrequencies()[info.route];
    }
    context.readSubbandPaGain = m_subbandInitialGain || kept;
    context.readSubbandCouplerLoss = kept;
    try {
        ConfigReader reader(&file, ICommonInterface::m_errorStatus);
        const auto in = [&](const ConfigRow& row) { return InSection(row, section.c_str()); };
        setting->temperatureIndex =
            static_cast<uint8_t>(reader.Integer(in(apc_v7_rows::kTemperatureIndex)));
        setting->paSectionNumber =
            static_cast<uint8_t>(reader.Integer(in(apc_v7_rows::kPaSectionNumber)));
        setting->paModeNumber =
            static_cast<uint8_t>(reader.Integer(in(apc_v7_rows::kPaModeNumber)));
        return ReadUlFrequencyFromFile(file, section, context, setting) &&
               ReadPaControlTableFromFile(file, section, context, setting) &&
               ReadTxCouplerLossFromFile(file, section, context, setting) &&
               ReadTxCompTableFromFile(file, section, context, setting);
    } catch (const CQuorErrorStatus&) {
        return false;  // the status holds the refusal
    }
}

int32_t CMmrfApcCaV7Class::ExportToFile(void* file, const char*) {
    Run("ExportToFile", [&] {
        if (file == nullptr) {
            Fail(3000, ErrorDetailNullPointer("INI"));
        }
        DumpPathLossDataCalibrationData(*static_cast<TIniFile*>(file));
    });
    return 0;
}

void CMmrfApcCaV7Class::DumpPathLossDataCalibrationData(TIniFile& file) {
    Run("DumpPathLossDataCalibrationData", [&] {
        const uint32_t id = ICalibrationInterface::GetHandleId();
        for (const TxTpcSettingRouteInfo& info : m_routeInfo) {
            for (uint8_t b = 0; b < info.bandwidthCount && b < kMmrfTxBandwidths; ++b) {
                Log(id, "%s Tx start", RatName());
                if (!WriteToFile(file, info, b)) {
                    throw CQuorErrorStatus(ICommonInterface::m_errorStatus);
                }
                Log(id, "%s Tx end", RatName());
            }
        }
    });
}

bool CMmrfApcCaV7Class::WriteToFile(TIniFile& file, const TxTpcSettingRouteInfo& info,
                                    uint8_t bandwidthIndex) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "%s() Band: %d, Comp route: %d, Route index: %d, BW index: %d",
        Qualified("_REQ_Write_To_File").c_str(), info.band, info.route, info.routeIndex,
        bandwidthIndex);
    const TxTpcSetting* setting = Setting(info.route, bandwidthIndex);
    const std::string section = TxTpcSectionName(m_rat, info.band, info.routeIndex, bandwidthIndex);
    TxTpcSetting written = setting != nullptr ? *setting : TxTpcSetting{};
    written.route = info.route;
    const bool ok = WriteTxTpcHeaderToFile(file, section, id, written) &&
                    WriteUlFrequencyToFile(file, section, id, written) &&
                    WritePaControlTableToFile(file, section, id, written) &&
                    WriteTxCouplerLossToFile(file, section, id, written) &&
                    WriteTxCompTableToFile(file, section, id, written);
    if (!ok) {
        ICommonInterface::m_errorStatus.SetError(3002, ErrorDetailSection(section.c_str()).c_str());
    }
    return ok;
}

void CMmrfApcCaV7Class::WriteCalibrationData() {
    Run("WriteCalibrationData", [&] {
        WriteNvramData();
        TIniFile* result = Owner().GetCalibrationResult();
        if (result == nullptr) {
            Fail(3000, ErrorDetailNullPointer("calibration-data INI"));
        }
        DumpPathLossDataCalibrationData(*result);
    });
}

int32_t CMmrfApcCaV7Class::WriteToTarget(void*) {
    WriteNvramData();
    return 0;
}

// ---- NVRAM ----

void CMmrfApcCaV7Class::GetNvramBlockByRouteByBw(uint16_t route, uint8_t bandwidthIndex,
                                                 uint8_t block, MmrfTxTpcBlockV7* out) {
    Log(ICalibrationInterface::GetHandleId(),
        "%s()  Comp route: %d, TX BW index: %d, BLK index: %d",
        Qualified("GetNvramBlockByRouteByBw").c_str(), route, bandwidthIndex, block);
    const TxTpcSetting* setting = Setting(route, bandwidthIndex);
    *out = TxTpcBlockOf(setting != nullptr ? *setting : TxTpcSetting{}, block, false);
}

void CMmrfApcCaV7Class::WriteNvramData() {
    Run("WriteNvramData", [&] {
        const uint32_t id = ICalibrationInterface::GetHandleId();
        Log(id, "%s() - start", Qualified("WriteNvramData").c_str());
        std::vector<TxTpcNvramEntry> entries;
        for (const TxTpcSettingRouteInfo& info : m_routeInfo) {
            for (uint8_t b = 0; b < info.bandwidthCount && b < kMmrfTxBandwidths; ++b) {
                const TxTpcSetting* setting = Setting(info.route, b);
                if (setting == nullptr) {
                    continue;
                }
                TxTpcNvramEntry entry;
                entry.setting = setting;
                entry.route = info.route;
                entry.bandwidthKhz = EntryOf(info.route, b).bandwidthValue;
                entries.push_back(entry);
            }
        }
        for (const auto& request : PackTxTpcRequests(m_rat, entries)) {
            Owner().CheckIfUserTerminate();
            SendTRxSetting(*request);
        }
        Log(id, "%s() - end", Qualified("WriteNvramData").c_str());
    });
}

void CMmrfApcCaV7Class::SendTRxSetting(const MmrfTrxSettingV7Request& request) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    S_MMRF_UE_CAPABILITY capability{};
    Owner().GetMmrfUeCapability(&capability);
    if ((capability.items[kGainModeExtensionItem] & 1u) != 0) {
        auto relay = std::make_unique<MmrfTrxSettingV8Request>();
        RelayTrxSettingToV8(request, relay.get());
        MmrfTrxSettingV8Confirm confirm{};
        Calls().QUOR_MMRf_EN_SetTRxSetting_V8_r(static_cast<int>(id), kTrxSettingTimeoutMs,
                                                relay.get(), &confirm);
        if (!TrxSettingV8Stored(id, confirm)) {
            LogError(id, "SetTRxSetting failed!");
            Fail(4003, ErrorDetailCommand("SetTRxSetting", confirm.status));
        }
        return;
    }
    MmrfTrxSettingV7Confirm confirm{};
    Calls().QUOR_MMRf_EN_SetTRxSetting_V7_r(static_cast<int>(id), kTrxSettingTimeoutMs, &request,
                                            &confirm);
}

}  // namespace QUORCalibrationLibrary
