#include "lab/et_lab/mmrf_et_lab_tuning_v7.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/common/file_helpers.h"
#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "lab/et_lab/et_lab_tuning_v7_rows.h"
#include "lab/et_lab/et_lab_tuning_v7_rules.h"
#include "target/mmrf_adjusted_tx_power_agent.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

namespace rows = et_tuning_rows;

constexpr uint16_t kRatFieldLte = 16;
constexpr uint16_t kRatFieldNr = 32;
constexpr uint32_t kCapabilityTimeoutMs = 10000;
constexpr uint32_t kResultTimeoutMs = 20000;
constexpr size_t kMostBands = 200;
constexpr size_t kLteSetResultByte = 260;
constexpr size_t kNrSetResultByte = 44;
constexpr float kDefaultMaxTxPower = 23.0F;
constexpr int kStatusTextChars = 16;

const char* const kStageSwitchNames[] = {
    "Initial Group Delay Search", "Pre GC Search", "ETM Bias Search", "PA Bias Search", "GC Search",
    "Final Group Delay Search"};

// A fixed-length text of the phone, which need not end inside its field.
std::string FieldText(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

}  // namespace

CMmrfEtLabTuningV7::CMmrfEtLabTuningV7(IItemHandle* owner, uint32_t handleId, uint16_t rat)
    : CMmrfEtLabCommonV7(owner, handleId, rat == kRatFieldLte ? kRatFieldLte : kRatFieldNr) {
    const bool lte = m_ratSel == 0;
    m_ratName = lte ? "LTE" : "NR";
    m_bandPrefix = lte ? "BAND" : "n";
    ICommonInterface::m_startBanner =
        lte ? "-------------- MMRF LTE ET Lab Tuning V7 start --------------"
            : "-------------- MMRF NR ET Lab Tuning V7 start --------------";
    ICommonInterface::m_endBanner =
        lte ? "--------------- MMRF LTE ET Lab Tuning V7 end ---------------"
            : "--------------- MMRF NR ET Lab Tuning V7 end ---------------";
    const E_RAT_INDEX_T statusRat = lte ? RAT_INDEX_LTE : RAT_INDEX_NR;
    ErrorStatus().SetRatItemMode(statusRat, ITEM_INDEX_TUNING, MODE_INDEX_ET);
    InfoStatus().SetRatItemMode(statusRat, ITEM_INDEX_TUNING, MODE_INDEX_ET);
    ICommonInterface::m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5150);
    ICommonInterface::m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5151);
}

CMmrfEtLabTuningV7::~CMmrfEtLabTuningV7() = default;

void CMmrfEtLabTuningV7::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    LogError(GetHandleId(), "%s(%d) %s", command, static_cast<int>(result),
             TargetErrorText(result));
    ICommonInterface::PhoneCommandFailed(command, result);
}

bool CMmrfEtLabTuningV7::StageOn(EtTuningStage stage) const {
    const size_t s = static_cast<size_t>(stage);
    return (m_ratSel == 0 ? m_run.lteSwitches[s] : m_run.nrSwitches[s]) != 0;
}

bool CMmrfEtLabTuningV7::AnySearchOn() const {
    return StageOn(EtTuningStage::kPreGc) || StageOn(EtTuningStage::kEtmBias) ||
           StageOn(EtTuningStage::kPaBias) || StageOn(EtTuningStage::kGc);
}

std::string CMmrfEtLabTuningV7::Section(const char* suffix) const {
    return m_ratName + " " + suffix;
}

void CMmrfEtLabTuningV7::FailLogged(int32_t code, const std::string& detail, const char* format,
                                    ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    LogError(GetHandleId(), "%s", line);
    Fail(code, detail);
}

void CMmrfEtLabTuningV7::FailNeed(int32_t code, const char* fileWord, const std::string& section,
                                  const std::string& key, size_t need, const std::string& value) {
    FailLogged(code, ErrorDetailSectionKeywordValue(section.c_str(), key.c_str(), value.c_str()),
               "%s [%s] (%s) value is invalid, need %d items", fileWord, section.c_str(),
               key.c_str(), static_cast<int>(need));
}

// ---- configuration ----

void CMmrfEtLabTuningV7::ParseCalibrationConfig() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtLabTuningV7::ParseCalibrationConfig()");
    m_etRouteMap.clear();
    m_bandInfo.clear();
    m_kpiTestCases.clear();

    m_supportSetResultV7_3 = 0;
    const uint8_t* capability = nullptr;
    S_NR_UE_CAPABILITY_RECORD nrRecord{};
    size_t bit = kLteSetResultByte;
    if (m_ratSel == 0) {
        const S_LTE_UE_CAPABILITY_RECORD* lte = Owner().GetLteUeCapability();
        capability = lte != nullptr ? reinterpret_cast<const uint8_t*>(&lte->capability) : nullptr;
    } else {
        S_NR_UE_CAPABILITY_RECORD* nr = Owner().GetNrUeCapability(&nrRecord);
        capability = nr != nullptr ? reinterpret_cast<const uint8_t*>(&nr->capability) : nullptr;
        bit = kNrSetResultByte;
    }
    if (capability != nullptr && (capability[bit] & 0x81) == 0x81) {
        m_supportSetResultV7_3 = 1;
    }

    TIniFile* cfg = Owner().GetCfg();
    ConfigReader reader(cfg, ErrorStatus());
    const std::string general = Section("ET Lab Tool General Settings");
    const auto logged = [&](const ConfigRow& row, const std::string& key) {
        const ConfigRow keyed = InSection(WithKey(row, key.c_str()), general.c_str());
        Log(id, "[%s] %s = %s", general.c_str(), key.c_str(), reader.Raw(keyed, nullptr).c_str());
        return keyed;
    };
    const std::string bandKey = m_ratName + "_BAND";
    std::vector<uint16_t> bands;
    for (int32_t b : reader.IntegerList(logged(rows::kBands, bandKey), nullptr, kMostBands)) {
        bands.push_back(static_cast<uint16_t>(b));
    }
    if (bands.empty()) {
        FailLogged(1002, ErrorDetailSectionKeywordValue(general.c_str(), bandKey.c_str(), ""),
                   "No %s band specified for test in cfg [%s] %s =", m_ratName.c_str(),
                   general.c_str(), bandKey.c_str());
    }
    std::vector<uint16_t> routeLists[4];
    bool anyRoute = false;
    for (int d = 0; d < 4; ++d) {
        const std::string key = "BW" + std::to_string(d) + "_ETK_ROUTE";
        for (int32_t r : reader.IntegerList(logged(rows::kRoutes, key), nullptr, kMostBands)) {
            routeLists[d].push_back(static_cast<uint16_t>(r));
        }
        anyRoute = anyRoute || !routeLists[d].empty();
    }
    if (!anyRoute) {
        FailLogged(1002, ErrorDetailSection(general.c_str()),
                   "No any route specified for test in cfg [%s] BWx_ETK_ROUTE =", general.c_str());
    }
    const auto byteSwitch = [&](const char* key) {
        return static_cast<uint8_t>(
            reader.Integer(InSection(WithKey(rows::kByteSwitch, key), general.c_str())));
    };
    m_pause = byteSwitch("Pause");
    m_syncFree = byteSwitch("SyncFree");
    m_unitTest = byteSwitch("UnitTest");

    QueryEtCapability(bands, routeLists);
    m_performanceCheck = reader.Integer(InSection(rows::kPerformanceCheck, general.c_str()));
    if (m_bandInfo.empty()) {
        FailLogged(1002, ErrorDetailSectionKeywordValue(general.c_str(), bandKey.c_str(), ""),
                   "No any band or route specified for test in cfg, please check cfg \"%s_BAND "
                   "=\" and \"BWx_ETK_ROUTE =\"",
                   m_ratName.c_str());
    }
    ParseGroupDelayConfig();
    if (AnySearchOn()) {
        ParseCommonConfig();
        ParseTestCaseConfig();
        CheckTestCaseConfig();
    }
    ReadMaxTxPowers();
}

void CMmrfEtLabTuningV7::QueryEtCapability(const std::vector<uint16_t>& bands,
                                           const std::vector<uint16_t> (&routeLists)[4]) {
    const uint32_t id = GetHandleId();
    auto answer = std::make_unique<MmrfEtV7_2Capability>();
    std::memset(answer.get(), 0, sizeof *answer);
    Calls().QUOR_MMRf_GetEtRfCapability_V7_2_r(static_cast<int>(id), kCapabilityTimeoutMs, m_ratSel,
                                               answer.get());
    if (answer->entryCount > kEtCapabilityMostEntries) {
        FailLogged(4005, "", "ET capability entry count(%d) exceeds max size(%d)",
                   answer->entryCount, static_cast<int>(kEtCapabilityMostEntries));
    }
    Log(id, "==== ET config ====");
    std::vector<et_tuning::EtCapabilityEntryView> entries;
    for (int n = 0; n < answer->entryCount; ++n) {
        const MmrfEtV7CapabilityEntry& e = answer->entries[n];
        Log(id, "band=%d, comp_route=%d, bw_segment=%d", e.band, e.compRoute, e.bwCount);
        et_tuning::EtCapabilityEntryView view;
        view.band = e.band;
        view.compRoute = e.compRoute;
        view.bwSegment = e.bwCount;
        for (int i = 0; i < std::min<int>(e.bwCount, 4); ++i) {
            Log(id, "    agg_bw_khz=%d, blk_num=%d, et_switch_on=%d",
                static_cast<int>(e.bwBoundaryKhz[i]), e.blkNum[i],
                static_cast<int>(e.calibrate[i]));
            view.blkNum[i] = e.blkNum[i];
            view.aggBwKhz[i] = e.bwBoundaryKhz[i];
            view.etSwitchOn[i] = e.calibrate[i];
        }
        entries.push_back(view);
    }
    m_bandInfo = et_tuning::BuildBandTree(bands, routeLists, entries);

    const auto* bytes = reinterpret_cast<const uint8_t*>(answer.get());
    uint16_t pairs = 0;
    std::memcpy(&pairs, bytes + kEtCapabilityPairCountOffset, sizeof pairs);
    for (size_t k = 0; k < std::min<size_t>(pairs, kEtCapabilityMostPairs); ++k) {
        EtCapabilityRoutePair pair;
        std::memcpy(&pair, bytes + kEtCapabilityPairOffset + k * sizeof pair, sizeof pair);
        m_etRouteMap[pair.route] = pair.pairedRoute;
    }
}

void CMmrfEtLabTuningV7::ReadMaxTxPowers() {
    CMmrfAdjustedTxPowerAgent agent(&Owner(), GetHandleId(), m_ratSel, &ErrorStatus());
    agent.QueryPerRouteMaxPrfInfo();
    for (EtLabBandInfo& band : m_bandInfo) {
        for (EtLabBandRouteInfo& route : band.routes) {
            // The phone's table names its routes by position.
            uint16_t path = 0;
            const bool perRoute = agent.IsPerRouteMaxPrfQuerySupported();
            if (perRoute && !agent.FindMaxPrfTestPath(route.compRoute, &path)) {
                FailLogged(4005, "", "comp_route(%d) has no maximum Tx power entry",
                           route.compRoute);
            }
            for (EtLabBwInfo& bw : route.bwInfos) {
                bw.maxTxPower =
                    perRoute ? agent.TranslateTxPower(path, bw.aggBwKhz / 1000.0,
                                                      CMmrfAdjustedTxPowerAgent::kMaxPowerMarker)
                             : kDefaultMaxTxPower;
            }
        }
    }
}

std::vector<double> CMmrfEtLabTuningV7::NeedPair(ConfigReader& reader, const std::string& section,
                                                 const char* key) {
    const ConfigRow row = InSection(WithKey(rows::kKpiPair, key), section.c_str());
    std::vector<double> values = reader.RealList(row, nullptr, 2);
    if (values.size() < 2) {
        FailNeed(1002, "Cfg's", section, key, 2, reader.Raw(row, nullptr));
    }
    return values;
}

void CMmrfEtLabTuningV7::ParseCommonConfig() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtLabTuningV7::ParseCommonConfig()");
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    const char* stageSections[kEtLabStages] = {"ET Lab Tool ETM Bias Search Settings",
                                               "ET Lab Tool PA Bias Search Settings",
                                               "ET Lab Tool GC Search Settings"};
    for (int stage = 0; stage < kEtLabStages; ++stage) {
        const std::string section = Section(stageSections[stage]);
        const char* s = section.c_str();
        EtLabStageSettings& settings = m_stageSettings[stage];
        settings.startCalTimeoutMs =
            static_cast<uint32_t>(reader.Integer(InSection(rows::kStartTimeout, s))) * 1000U;
        const std::vector<int32_t> trial = reader.IntegerListOver(
            InSection(WithKey(rows::kRbIdxCount, "Group_Delay_Range_RBidx_Trial"), s), nullptr, 8,
            "100,100,100,100,100,100,100,100");
        const std::vector<int32_t> step = reader.IntegerListOver(
            InSection(WithKey(rows::kRbIdxCount, "Group_Delay_Range_RBidx_Step"), s), nullptr, 8,
            "5,4,3,3,3,2,1,1");
        for (size_t i = 0; i < 8; ++i) {
            settings.rbIdxTrial[i] = static_cast<uint16_t>(trial[i]);
            settings.rbIdxStep[i] = static_cast<uint16_t>(step[i]);
        }
    }

    const std::string gc = Section("ET Lab Tool GC Search Settings");
    m_gcTrialNumber =
        static_cast<uint16_t>(reader.Integer(InSection(rows::kGcTrialNumber, gc.c_str())));
    const auto gcValue = [&](const std::string& key, const double* fallback) {
        const ConfigRow row = InSection(WithKey(rows::kGcValue, key.c_str()), gc.c_str());
        return fallback != nullptr ? reader.Real(row, nullptr, *fallback) : reader.Real(row);
    };
    // The key a value came from: the route's own, else the LUT's default.
    TIniFile* cfg = Owner().GetCfg();
    const auto keyOf = [&](const std::string& own, const std::string& fallback) {
        return cfg != nullptr && cfg->KeyExists(gc.c_str(), own.c_str()) ? own : fallback;
    };
    for (int u = 0; u < kEtLabLuts; ++u) {
        const std::string lut = "GC_LUT" + std::to_string(u) + "_Comp_Route_";
        const double initial = gcValue(lut + "Default_Initial", nullptr);
        const double delta = gcValue(lut + "Default_Delta", nullptr);
        for (EtLabBandInfo& band : m_bandInfo) {
            for (EtLabBandRouteInfo& route : band.routes) {
                const std::string r = lut + std::to_string(route.compRoute);
                route.gcInitial[u] = gcValue(r + "_Initial", &initial);
                route.gcDelta[u] = gcValue(r + "_Delta", &delta);
                // Mends a GC trial wrapped into its byte (8 dB reaching the phone as -8 dB):
                // the first and the last trial must fit 1/16 dB in a signed byte.
                const uint16_t trials = m_gcTrialNumber;
                for (const uint16_t t : {uint16_t{0}, static_cast<uint16_t>(trials - 1)}) {
                    const double code =
                        std::round((t * route.gcDelta[u] + route.gcInitial[u]) * 16.0);
                    if (trials > 0 && (code < -128.0 || code > 127.0)) {
                        const std::string key =
                            t > 0 ? keyOf(r + "_Delta", lut + "Default_Delta")
                                  : keyOf(r + "_Initial", lut + "Default_Initial");
                        const ConfigRow row =
                            InSection(WithKey(rows::kGcValue, key.c_str()), gc.c_str());
                        reader.Refuse(
                            row, nullptr, reader.Raw(row, nullptr),
                            "GC trial " + std::to_string(t) + " leaves the signed byte of 1/16 dB");
                    }
                }
            }
        }
    }

    const std::string kpi = Section("ET Lab Tool RF KPI Meas NSFT Common Settings");
    const char* k = kpi.c_str();
    const auto count = [&](const char* key, int32_t fallback) {
        return static_cast<uint16_t>(
            reader.Integer(InSection(WithKey(rows::kKpiCount, key), k), nullptr, fallback));
    };
    const auto signedValue = [&](const char* key) {
        return static_cast<int16_t>(reader.Integer(InSection(WithKey(rows::kKpiSigned, key), k)));
    };
    m_retryCount = static_cast<uint32_t>(reader.Integer(InSection(rows::kRetryCount, k)));
    EtLabKpiCommonSettings& s = m_kpiSettings;
    s.testAverageCount = count("Test_Average_Count", 1);
    s.spurAverageCount = count("Spur_Test_Average_Count", 1);
    s.spurExpectedPower = signedValue("Spur_Test_Expected_Power");
    s.spurMixerLevelOffset = signedValue("Spur_Test_Mixer_Level_offset");
    s.spurRbw1Khz = count("Spur_Test_RBW(1KHz)", 0);
    s.spurVbw1Khz = count("Spur_Test_VBW(1KHz)", 0);
    s.desenseMeasCount = count("De-sense_Test_Meas_Count", 1);
    s.desenseReportPeriod = count("De-sense_Test_Report_Period", 1);
    s.desenseBerCriterion = reader.Real(
        InSection(WithKey(rows::kKpiReal, "De-sense_Test_Ber_Criterion"), k), nullptr, 0.03);
    s.desenseDelay = count("De-sense_Test_Delay", 500);
    m_desenseOptimize = static_cast<uint8_t>(reader.Integer(
        InSection(WithKey(rows::kKpiByte, "De-sense_Test_Optimize"), k), nullptr, 1));
    const auto pair = [&](const char* key, double* out) {
        const std::vector<double> v = NeedPair(reader, kpi, key);
        out[0] = v[0];
        out[1] = v[1];
    };
    pair("Spur_Test_FL_Scale", s.spurFlScale);
    pair("Spur_Test_FR_Scale", s.spurFrScale);
    if (m_ratSel == 0) {
        const char* cbws[6] = {"1M4", "3M", "5M", "10M", "15M", "20M"};
        for (int c = 0; c < 6; ++c) {
            pair(("Spur_Test_CBW_" + std::string(cbws[c]) + "_FL_offset").c_str(),
                 s.spurCbwFlOffset[c]);
            pair(("Spur_Test_CBW_" + std::string(cbws[c]) + "_FR_offset").c_str(),
                 s.spurCbwFrOffset[c]);
        }
    }
    EtLabKpiLimits& l = m_kpiLimits;
    pair("Power Tolerance(dB)", l.powerTolerance);
    pair("EUTRA Spec(dBc)", l.eutraSpec);
    pair("UTRA1 Spec(dBc)", l.utra1Spec);
    pair("UTRA2 Spec(dBc)", l.utra2Spec);
    for (int d = 1; d <= 4; ++d) {
        pair(("SEM" + std::to_string(d) + " Margin Spec(dB)").c_str(), l.semMarginSpec[d - 1]);
    }
    pair("EVM Spec(%)", l.evmSpec);
    pair("Current Spec(mA)", l.currentSpec);
    pair("Spur Spec(dBm)", l.spurSpec);
    pair("De-sense Spec(dB)", l.desenseSpec);
    ReadTpcOffsets();
}

void CMmrfEtLabTuningV7::ReadTpcOffsets() {
    const uint32_t id = GetHandleId();
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    const char* section = m_ratSel == 0 ? "LTE TPC table" : "NR TPC table";
    for (EtLabBandInfo& band : m_bandInfo) {
        for (int i = 0; i < 4; ++i) {
            char key[64];
            if (m_ratSel == 0) {
                std::snprintf(key, sizeof key, "BAND%d_TPC_WANTED_P_OFFSET", band.band);
            } else {
                std::snprintf(key, sizeof key, "n%d_BW%d_TPC_WANTED_P_OFFSET", band.band, i);
            }
            const double value = reader.Real(InSection(WithKey(rows::kTpcOffset, key), section));
            Log(id, "%s = %f", key, value);
            if (m_ratSel == 0) {
                std::fill(std::begin(band.tpcWantedPOffset), std::end(band.tpcWantedPOffset),
                          value);
                break;
            }
            band.tpcWantedPOffset[i] = value;
        }
    }
}

void CMmrfEtLabTuningV7::CheckTestCaseConfig() {
    const bool currentNeeded = StageOn(EtTuningStage::kPreGc) || StageOn(EtTuningStage::kPaBias) ||
                               StageOn(EtTuningStage::kGc);
    for (const EtLabBandInfo& band : m_bandInfo) {
        bool kpiTest = false;
        bool currentTest = false;
        for (const EtLabBandRouteInfo& route : band.routes) {
            for (const EtLabBwInfo& bw : route.bwInfos) {
                for (const EtLabKpiCaseRef& ref : bw.kpiCaseRefs) {
                    for (const EtLabKpiSubCase& sub : m_kpiTestCases[ref.caseIndex].subCases) {
                        if (sub.valid != 0) {
                            kpiTest = true;
                            currentTest = currentTest || sub.currentTest != 0;
                        }
                    }
                }
            }
        }
        if (!kpiTest) {
            FailLogged(1002, "", "Band(%d) has no RF KPI test case, please check cfg file",
                       band.band);
        }
        if (currentNeeded && !currentTest) {
            FailLogged(1002, "",
                       "Band(%d) PA bias search and GC search must enable [Current Test Bit Map], "
                       "please check cfg file",
                       band.band);
        }
    }
}

// ---- the staged flow ----

void CMmrfEtLabTuningV7::StartCalibration() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtLabTuningV7::StartCalibration()");
    for (size_t s = 0; s < static_cast<size_t>(EtTuningStage::kCount); ++s) {
        Log(id, "%s: %d", kStageSwitchNames[s], StageOn(static_cast<EtTuningStage>(s)) ? 1 : 0);
    }
    for (uint32_t b = 0; b < m_bandInfo.size(); ++b) {
        std::fill(std::begin(m_stageResult), std::end(m_stageResult), kEtStageNotRun);
        OpenBandReport(b);
        if (StageOn(EtTuningStage::kInitialGroupDelay)) {
            RunGroupDelayStage(b, true);
        }
        if (RunSearchStages(b) && StageOn(EtTuningStage::kFinalGroupDelay)) {
            RunGroupDelayStage(b, false);
        }
        ReportOptResult(b);
    }
}

bool CMmrfEtLabTuningV7::RunSearchStages(uint32_t bandIndex) {
    const uint32_t id = GetHandleId();
    if (!AnySearchOn()) {
        return true;
    }
    const uint16_t band = m_bandInfo[bandIndex].band;
    SetEtCalibrationResult(bandIndex);
    QuerySmartCharDb(bandIndex);
    S_EN_ET_SPUR_PRESETTING spur{};
    spur.averageCount = m_kpiSettings.spurAverageCount;
    spur.mixerLevel = m_kpiSettings.spurMixerLevelOffset;
    spur.rbwKhz = m_kpiSettings.spurRbw1Khz;
    spur.vbwKhz = m_kpiSettings.spurVbw1Khz;
    Calls().VANTIX_EN_ET_Tuning_TxSpurConfig_r(static_cast<int>(id), &spur);
    if (StageOn(EtTuningStage::kPreGc)) {
        Log(id, "==== %s%d Pre GC search ====", m_bandPrefix.c_str(), band);
        const bool passed = RunEtTuning(bandIndex, 2);
        m_stageResult[0] = passed ? 1 : 0;
        if (passed) {
            return false;  // the band is tuned: nothing after the check runs
        }
    }
    if (StageOn(EtTuningStage::kEtmBias)) {
        Log(id, "==== %s%d ETM bias search ====", m_bandPrefix.c_str(), band);
        m_stageResult[1] = RunEtTuning(bandIndex, 0) ? 1 : 0;
        if (m_stageResult[1] == 0) {
            return false;
        }
    }
    if (StageOn(EtTuningStage::kPaBias)) {
        Log(id, "==== %s%d PA bias search ====", m_bandPrefix.c_str(), band);
        m_stageResult[2] = RunEtTuning(bandIndex, 1) ? 1 : 0;
        if (m_stageResult[2] == 0) {
            return false;
        }
    }
    if (StageOn(EtTuningStage::kGc)) {
        Log(id, "==== %s%d GC search ====", m_bandPrefix.c_str(), band);
        m_stageResult[3] = RunEtTuning(bandIndex, 2) ? 1 : 0;
        if (m_stageResult[3] == 0) {
            FailLogged(3000, "", "%s band_%d GC search failed", m_ratName.c_str(), band);
        }
    }
    return true;
}

void CMmrfEtLabTuningV7::OpenBandReport(uint32_t bandIndex) {
    const StartConfigImage& start = Owner().GetStartConfig();
    const wchar_t* folder = start.Path(StartConfigImage::kResultFolder);
    const wchar_t* result = start.Path(StartConfigImage::kCalResultPath);
    const std::optional<std::wstring> path = et_tuning::BandReportPath(
        folder != nullptr ? folder : L"", result != nullptr ? result : L"", m_ratName.c_str(),
        m_bandInfo[bandIndex].band, PathSeparatorChar());
    if (!path) {
        FailLogged(3000, "", "the report file path of band %d exceeds %d characters",
                   m_bandInfo[bandIndex].band, static_cast<int>(kMaxPathLength));
    }
    if (!Owner().SwitchFirstReportFile(*path)) {
        Fail(3000, "");
    }
}

void CMmrfEtLabTuningV7::RunGroupDelayStage(uint32_t bandIndex, bool initial) {
    const EtLabBandInfo& band = m_bandInfo[bandIndex];
    Log(GetHandleId(),
        initial ? "==== %s%d Initial group delay search ===="
                : "==== %s%d Final group delay search ====",
        m_bandPrefix.c_str(), band.band);
    const std::string title =
        "[" + m_ratName +
        (initial ? " ET Initial Group Delay Search]" : " ET Final Group Delay Search]");
    Owner().AddReportLine(title, ", Delay, RBLocation, ACLR_Result");
    for (uint32_t r = 0; r < band.routes.size(); ++r) {
        Owner().CheckIfUserTerminate();
        if (!GroupDelaySearch(bandIndex, r, initial ? 1 : 0)) {
            Fail(3000, "");
        }
    }
}

void CMmrfEtLabTuningV7::ReportOptResult(uint32_t bandIndex) {
    const std::string section = "[" + m_ratName + " Opt Result]";
    // Per stage, its failed and its passed line.
    const char* lines[4][2] = {{"band_%d pre GC optimal, FAIL", "band_%d pre GC optimal, PASS"},
                               {"band_%d ETM bias optimal, FAIL", "band_%d ETM bias optimal, PASS"},
                               {"band_%d PA bias optimal, FAIL", "band_%d PA bias optimal, PASS"},
                               {"band_%d GC optimal, FAIL", "band_%d GC optimal, PASS"}};
    for (int v = 0; v < 4; ++v) {
        if (m_stageResult[v] == 0 || m_stageResult[v] == 1) {
            char line[96];
            std::snprintf(line, sizeof line, lines[v][m_stageResult[v]],
                          m_bandInfo[bandIndex].band);
            Owner().AddReportLine(section, line);
        }
    }
    Owner().CloseFirstReportFile();
}

// ---- services of the stages ----

void CMmrfEtLabTuningV7::NotifyStatusText(const char* text) {
    Owner().NotifyStatusText(text);
}

void CMmrfEtLabTuningV7::LogEtCalibrationStatus(const char* prefix,
                                                const EtCalStatusRecord* record) {
    const uint32_t id = GetHandleId();
    Log(id, "%s status_msg: MMET_TEST_ET_CAL_%s, err_num = %d", prefix,
        FieldText(record->statusText, kStatusTextChars).c_str(), record->errNum);
    for (int k = 0; k < std::min(record->errNum, kMmrfEtFacCalErrorEntries); ++k) {
        const MmrfEtFacCalErrorEntry& e = record->errors[k];
        Log(id,
            "error_msg[%d]: subband_idx=%d, block_idx=%d, cbw=%d, edge_loop_idx=%d, "
            "pa_lv_loop_idx=%d, rf_gain_loop_idx=%d, band=%d, comp_route=%d, oa_route=%d, "
            "parameter0=%d, parameter1=%d, parameter2=%d, parameter3=%d, agg_bw_khz=%d",
            k, e.subbandIdx, e.blockIdx, e.cbw, e.edgeLoopIdx, e.paLvLoopIdx, e.rfGainLoopIdx,
            e.band, e.compRoute, e.oaRoute, e.parameter[0], e.parameter[1], e.parameter[2],
            e.parameter[3], static_cast<int>(e.aggBwKhz));
    }
}

void CMmrfEtLabTuningV7::SendEtCalibrationResult(const EtCalResultHeader* header,
                                                 const EtCalResultV72Payload* requestV7_2,
                                                 const EtCalResultV73Payload* requestV7_3) {
    const uint32_t id = GetHandleId();
    EtCalResultCnf confirm{};
    if (m_supportSetResultV7_3 != 0) {
        Calls().QUOR_MMRf_SetEtCalibrationResult_V7_3_r(static_cast<int>(id), kResultTimeoutMs,
                                                        header, requestV7_3, &confirm);
    } else {
        Calls().QUOR_MMRf_SetEtCalibrationResult_V7_2_r(static_cast<int>(id), kResultTimeoutMs,
                                                        header, requestV7_2, &confirm);
    }
    Log(id, "is_et_set_pass = %d, bw_num = %d, bw_status = %s", confirm.isEtSetPass, confirm.bwNum,
        FieldText(confirm.bwStatus, sizeof confirm.bwStatus).c_str());
    if (confirm.isEtSetPass != 1) {
        FailLogged(4001, "", "is_et_set_pass != 1");
    }
}

}  // namespace QUORCalibrationLibrary
