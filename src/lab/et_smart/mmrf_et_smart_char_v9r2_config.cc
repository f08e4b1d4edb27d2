// The configuration of the V9r2 ET smart characterisation: the band list the run walks, built
// from the CFG's band and route lists and the phone's ET route records; the phone's ET data
// commands; the CID sets of every route with their GC search settings and test cases; the
// maximum power of every segment; and the ET data the search starts from.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/ini/ini_file.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/mmrf/mmrf_et_v9_log_lines.h"
#include "lab/et_smart/et_smart_v9r2_config_rows.h"
#include "lab/et_smart/mmrf_et_smart_char_v9r2.h"
#include "platform/quor_core_dynamic_records.h"
#include "target/mmrf_adjusted_tx_power_agent.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {

namespace {

using namespace et_smart_v9r2;
namespace rows = et_smart_v9r2_rows;

constexpr size_t kMostListNumbers = 200;
constexpr size_t kMostDataInfo = 19;
constexpr uint32_t kQueryTxVerifyIdx = 1;
constexpr int kMostCidSets = 99;
constexpr int kMostTestCases = 99;
constexpr float kMaxPowerRequest = 999.0f;
constexpr float kDefaultMaxPower = 23.0f;
// The ET capability words whose bit 5 asks for the waveform pattern before a tuning run.
constexpr size_t kLteEtSpecialV8Item = 62;
constexpr size_t kNrEtSpecialV8Item = 23;
constexpr uint32_t kPatternBit = 1u << 5;
// The multi-mode RF word of the ET lab tuning flow: bits 0 and 1 make bit 7 count.
constexpr size_t kMmrfEtLabTuningFlowItem = 114;

const char* TrueFalse(bool value) {
    return value ? "true" : "false";
}

}  // namespace

CMmrfSmartCharUtil& CMmrfEtSmartCharV9r2::Util() {
    // Made on first use: it reads the phone's band ranges.
    if (m_util == nullptr) {
        m_util = std::make_unique<CMmrfSmartCharUtil>(Owner(), GetHandleId(), RatField(),
                                                      kSmartCharOpEt);
    }
    return *m_util;
}

EtDataDirection CMmrfEtSmartCharV9r2::DataInfo(size_t entry) const {
    if (entry >= m_allDataInfo.size()) {
        return EtDataDirection{};
    }
    const MmrfEtV9CalDataAccess& info = m_allDataInfo[entry];
    return EtDataDirection{static_cast<uint8_t>(info.word2 & 0xFFu), info.bitmap};
}

void CMmrfEtSmartCharV9r2::ReadBandAndRouteLists(
    std::vector<uint16_t>* bands, std::array<std::vector<uint16_t>, kSegments>* routes) {
    const uint32_t id = GetHandleId();
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    const std::string section = EtText("%s ET Lab Tool General Settings", m_ratName);
    m_pauseFlag = static_cast<uint8_t>(reader.Integer(rows::At(rows::kSwitch, section, "Pause")));
    m_syncFreeFlag =
        static_cast<uint8_t>(reader.Integer(rows::At(rows::kSwitch, section, "SyncFree")));
    m_unitTestFlag =
        static_cast<uint8_t>(reader.Integer(rows::At(rows::kSwitch, section, "UnitTest")));
    // The PUSCH steps of the RF KPI test pause and go without sync as the switches ask.
    if (m_pauseFlag != 0) {
        Executor().EnablePause();
    }
    if (m_syncFreeFlag != 0) {
        Executor().EnableSyncFree();
    }

    const std::string bandKey = EtText("%s_BAND", m_ratName);
    const ConfigRow bandRow = rows::At(rows::kBandList, section, bandKey.c_str());
    Log(id, "[%s] %s = %s", section.c_str(), bandKey.c_str(), reader.Raw(bandRow, nullptr).c_str());
    for (int32_t band : reader.IntegerList(bandRow, nullptr, kMostListNumbers)) {
        bands->push_back(static_cast<uint16_t>(band));
    }
    if (bands->empty()) {
        FailLogged(1002,
                   EtText("No %s band specified for test in cfg [%s] %s =", m_ratName,
                          section.c_str(), bandKey.c_str()),
                   ErrorDetailSectionKeyword(section.c_str(), bandKey.c_str()));
    }
    // Only logs the bands the common band list lacks.
    Util().IsCalTheBand(*bands);

    bool anyRoute = false;
    for (size_t i = 0; i < kSegments; ++i) {
        const std::string key = EtText("BW%d_ETK_ROUTE", static_cast<int>(i));
        const ConfigRow row = rows::At(rows::kSegmentRoutes, section, key.c_str());
        Log(id, "[%s] %s = %s", section.c_str(), key.c_str(), reader.Raw(row, nullptr).c_str());
        for (int32_t route : reader.IntegerList(row, nullptr, kMostListNumbers)) {
            (*routes)[i].push_back(static_cast<uint16_t>(route));
        }
        anyRoute = anyRoute || !(*routes)[i].empty();
    }
    if (!anyRoute) {
        FailLogged(
            1002,
            EtText("No any route specified for test in cfg [%s] BWx_ETK_ROUTE =", section.c_str()),
            ErrorDetailSectionKeyword(section.c_str(), "BWx_ETK_ROUTE"));
    }
    m_performanceCheckSwitch =
        static_cast<uint16_t>(reader.Integer(InSection(rows::kPerformanceCheck, section.c_str())));
    m_vpaLutTempCompTimeout =
        static_cast<uint32_t>(reader.Integer(InSection(rows::kVpaLutTimeout, section.c_str()))) *
        1000u;
}

void CMmrfEtSmartCharV9r2::CheckBitmap(size_t entry, const std::vector<uint32_t>& allowed,
                                       const char* text) {
    const uint32_t bitmap = entry < m_allDataInfo.size() ? m_allDataInfo[entry].bitmap : 0u;
    Util().CheckValueInList(bitmap, allowed, text);
}

void CMmrfEtSmartCharV9r2::ParseCalibrationConfig() {
    Run("ParseCalibrationConfig", [&] {
        const uint32_t id = GetHandleId();
        Log(id, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::ParseCalibrationConfig()");
        m_testBands.clear();
        m_allDataInfo.clear();
        m_txCalIdxToVerifyIdxMap.clear();
        m_isInitDataFromTarget = Util().IsInitDataFromTarget();
        Log(id, "m_isInitDataFromTarget: %s", TrueFalse(m_isInitDataFromTarget));

        std::vector<uint16_t> bands;
        std::array<std::vector<uint16_t>, kSegments> segmentRoutes;
        ReadBandAndRouteLists(&bands, &segmentRoutes);

        S_MMRF_UE_CAPABILITY mmrf{};
        Owner().GetMmrfUeCapability(&mmrf);
        const uint32_t flow = mmrf.items[kMmrfEtLabTuningFlowItem];
        m_isGroupDelayFactoryTuning = (flow & 3u) == 3u && (flow & 0x80u) != 0;
        Log(id, "m_isGroupDelayFactoryTuning : %s", TrueFalse(m_isGroupDelayFactoryTuning));

        std::vector<MmrfEtV9RouteInfo> routes;
        std::vector<MmrfEtV9CalDataAccess> infos;
        const bool lte = m_ratSel == 0;
        const bool answered =
            lte ? QueryLteDynamicMdConfig(Owner(), kDynamicQueryEtV9RouteInfo, &routes) &&
                      QueryLteDynamicMdConfig(Owner(), kDynamicQueryEtV9CalDataInfo, &infos)
                : QueryNrDynamicMdConfig(Owner(), kDynamicQueryEtV9RouteInfo, &routes) &&
                      QueryNrDynamicMdConfig(Owner(), kDynamicQueryEtV9CalDataInfo, &infos);
        if (!answered) {
            FailLogged(4004, "Get ET route info failed",
                       "E_EN_QUERY_V9_ET_ROUTE_INFO or E_EN_QUERY_V9_ET_CAL_DATA_INFO");
        }

        uint32_t special = 0;
        if (lte) {
            const S_LTE_UE_CAPABILITY_RECORD* record = Owner().GetLteUeCapability();
            special =
                record != nullptr ? record->capability.calibrationItems[kLteEtSpecialV8Item] : 0;
        } else {
            S_NR_UE_CAPABILITY_RECORD record{};
            Owner().GetNrUeCapability(&record);
            special = record.capability.calibrationItems[kNrEtSpecialV8Item];
        }
        m_setPatternData = (special & kPatternBit) != 0;
        Log(id, "m_setPatternData: %s", TrueFalse(m_setPatternData));

        Log(id, "==== ET config ====");
        for (const MmrfEtV9RouteInfo& route : routes) {
            Log(id, "band=%d, cal_idx=%d, bw_segment=%d", route.band, route.compRoute,
                route.bwCount);
            for (size_t i = 0; i < std::min<size_t>(route.bwCount, kSegments); ++i) {
                Log(id, "    agg_bw_khz=%d, blk_num=%d, et_switch_on=%d",
                    static_cast<int>(route.bwBoundaryKhz[i]), route.blkNum[i],
                    static_cast<int>(route.valid[i]));
            }
        }
        m_testBands = BuildTestBands(routes, bands, segmentRoutes);
        if (m_testBands.empty()) {
            const std::string line = EtText(
                "No any band or route specified for test in cfg, please check cfg "
                "\"%s_BAND =\" and \"BWx_ETK_ROUTE =\"",
                m_ratName);
            FailLogged(1002, line, line);
        }

        for (MmrfEtV9CalDataAccess info : infos) {
            if (m_allDataInfo.size() >= kMostDataInfo) {
                break;
            }
            // The upper half of the bitmap word is not the phone's bitmap.
            info.reserved = 0;
            if (info.word0 != m_allDataInfo.size()) {
                LogWarning(id, "m_allDataInfo[%d] holds command type %u",
                           static_cast<int>(m_allDataInfo.size()), info.word0);
            }
            Log(id, "m_allDataInfo[%d].et_cal_data_bitmap=%d",
                static_cast<int>(m_allDataInfo.size()), info.bitmap);
            m_allDataInfo.push_back(info);
        }

        if (TempCompOn()) {
            CheckBitmap(kTempCompSet, {kTempCompBitmap},
                        "ET ElvaR MMET_VPA_LUT_TEMP_COMP_SET bitmap need equal to {0x7001}.");
            CheckBitmap(kTempCompGet, {kTempCompBitmap},
                        "ET ElvaR MMET_VPA_LUT_TEMP_COMP_GET bitmap need equal to {0x7001}.");
        }
        if (!AnySearch()) {
            return;
        }
        CheckBitmap(kSmartCharSet, {kSmartCharGcBitmap, kSmartCharTempBitmap},
                    "ET ElvaR MMET_SMART_CHAR_SET bitmap need equal to {0x0801, 0x4001}.");
        CheckBitmap(kSmartCharGet, {kSmartCharGcBitmap, kSmartCharTempBitmap},
                    "ET ElvaR MMET_SMART_CHAR_GET bitmap need equal to {0x0801, 0x4001}.");
        ParseGroupDelayConfig();
        if (m_tuningItems.gcSearch) {
            m_isGcFactoryTuning = false;
            ParseCommonConfig();
        } else if (m_tuningItems.factoryGcSearch) {
            m_isGcFactoryTuning = true;
            ParseCommonConfig();
            ParseFactoryTuningConfig();
        }
        Log(id, "m_isGcFactoryTuning: %s", TrueFalse(m_isGcFactoryTuning));
        ReadVerifyIndexes();
        ReadMaxTxPowers();
    });
}

void CMmrfEtSmartCharV9r2::ReadVerifyIndexes() {
    std::vector<MMTST_VERIFY_IDX_INFO_V9_T> records;
    const bool answered = m_ratSel == 0
                              ? QueryLteDynamicMdConfig(Owner(), kQueryTxVerifyIdx, &records)
                              : QueryNrDynamicMdConfig(Owner(), kQueryTxVerifyIdx, &records);
    if (!answered) {
        Fail(4004, "E_EN_QUERY_V9_TX_VERIFY_IDX_INFO");
    }
    for (const MMTST_VERIFY_IDX_INFO_V9_T& record : records) {
        if (record.cidKind == 0) {
            m_txCalIdxToVerifyIdxMap[record.cid] = record.verifyIndex;
        }
    }
    // A route without its own verify index would be preset and measured on another path.
    for (const EtTestBand& band : m_testBands) {
        for (const EtTestRoute& route : band.routes) {
            if (m_txCalIdxToVerifyIdxMap.count(static_cast<uint16_t>(route.route)) == 0) {
                FailLogged(
                    4004,
                    EtText("QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::ParseCalibrationConfig() "
                           "band: %d, CID: %d has no TX verify index",
                           band.band, static_cast<int>(route.route)),
                    EtText("CID(%d)", static_cast<int>(route.route)));
            }
        }
    }
}

void CMmrfEtSmartCharV9r2::ReadMaxTxPowers() {
    CMmrfAdjustedTxPowerAgent agent(&Owner(), GetHandleId(), m_ratSel, &ErrorStatus());
    agent.QueryPerRouteMaxPrfInfo();
    for (EtTestBand& band : m_testBands) {
        for (EtTestRoute& route : band.routes) {
            const uint16_t verifyIdx =
                m_txCalIdxToVerifyIdxMap.at(static_cast<uint16_t>(route.route));
            for (EtTestBw& bw : route.bandwidths) {
                bw.maxTxPower = agent.IsPerRouteMaxPrfQuerySupported()
                                    ? agent.TranslateTxPower(verifyIdx, bw.bwBoundaryKhz / 1000.0,
                                                             kMaxPowerRequest)
                                    : kDefaultMaxPower;
            }
        }
    }
}

void CMmrfEtSmartCharV9r2::ParseCommonConfig() {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::ParseCommonConfig()");
    TIniFile* cfg = Owner().GetCfg();
    ConfigReader reader(cfg, ErrorStatus());
    const std::string section = EtText("%s ET Lab Tool General Settings GC search", m_ratName);
    m_gcDecisionRule =
        static_cast<uint8_t>(reader.Integer(InSection(rows::kDecisionRule, section.c_str())));
    Log(id, "m_gcDecisionRule: %d", m_gcDecisionRule);
    if (cfg == nullptr) {
        return;
    }
    for (EtTestBand& band : m_testBands) {
        for (EtTestRoute& route : band.routes) {
            route.cidSets.clear();
            for (int n = 1; n <= kMostCidSets; ++n) {
                const std::string key = EtText("CID%d_%d", static_cast<int>(route.route), n);
                if (!cfg->KeyExists(section.c_str(), key.c_str())) {
                    continue;
                }
                Log(id, "Parse: [%s] %s", section.c_str(), key.c_str());
                GcSearchCidSet set;
                set.setNumber = static_cast<uint16_t>(n);
                set.settingName = reader.Text(rows::At(rows::kSettingName, section, key.c_str()));
                ReadCidSet(set.settingName, &set);
                for (int t = 1; t <= kMostTestCases; ++t) {
                    const std::string caseSection =
                        EtText("%s ET Lab Tool RF KPI Meas NSFT Test Case_%d_%s", m_ratName, t,
                               set.settingName.c_str());
                    if (!cfg->SectionExists(caseSection.c_str())) {
                        continue;
                    }
                    Log(id, "Parse: [%s]", caseSection.c_str());
                    EtTestCase testCase;
                    ParseTestCaseSection(caseSection.c_str(), static_cast<uint16_t>(t), false,
                                         &testCase);
                    testCase.record.band = band.band;
                    set.testCases.push_back(std::move(testCase));
                }
                route.cidSets.push_back(std::move(set));
            }
        }
    }
}

void CMmrfEtSmartCharV9r2::ReadCidSet(const std::string& setting, GcSearchCidSet* set) {
    const uint32_t id = GetHandleId();
    TIniFile* cfg = Owner().GetCfg();
    ConfigReader reader(cfg, ErrorStatus());
    const auto require = [&](const std::string& name) {
        if (!cfg->SectionExists(name.c_str())) {
            FailLogged(1000, EtText("[%s] section does not exist", name.c_str()),
                       ErrorDetailSectionKeyword(name.c_str(), ""));
        }
        Log(id, "Parse: [%s]", name.c_str());
    };
    const std::string gc =
        EtText("%s ET Lab Tool GC Search Settings_%s", m_ratName, setting.c_str());
    require(gc);
    set->gcTrialNumber =
        static_cast<uint32_t>(reader.Integer(InSection(rows::kGcTrials, gc.c_str())));
    for (size_t l = 0; l < kLuts; ++l) {
        const std::string initialKey =
            EtText("GC_VpaLUT%d_Comp_Route_Default_Initial", static_cast<int>(l));
        const std::string deltaKey =
            EtText("GC_VpaLUT%d_Comp_Route_Default_Delta", static_cast<int>(l));
        set->gcInitial[l] = reader.Real(rows::At(rows::kGcValue, gc, initialKey.c_str()));
        set->gcDelta[l] = reader.Real(rows::At(rows::kGcValue, gc, deltaKey.c_str()));
        // The phone takes each value of the sweep as a signed 1/16 dB code: one beyond it
        // would reach the phone as another GC. The sweep runs from the first value through
        // "GC_Trial_Number" steps, its last value included.
        const double last = set->gcInitial[l] + set->gcDelta[l] * set->gcTrialNumber;
        for (const double value : {set->gcInitial[l], last}) {
            if (!(value >= kGcLeastDb && value <= kGcMostDb)) {
                const bool initialOut = value == set->gcInitial[l];
                reader.Refuse(rows::At(rows::kGcValue, gc,
                                       initialOut ? initialKey.c_str() : deltaKey.c_str()),
                              nullptr,
                              EtText("%g", initialOut ? set->gcInitial[l] : set->gcDelta[l]),
                              "a sweep whose GC values stay within -8 dB to 7.9375 dB");
            }
        }
    }
    set->startCalTimeoutMs =
        static_cast<uint32_t>(reader.Integer(InSection(rows::kSetTimeout, gc.c_str()))) * 1000u;
    const auto six = [&](const char* key, const char* fallback, std::array<uint16_t, kLuts>* out) {
        const std::vector<int32_t> values =
            reader.IntegerList(rows::At(rows::kRangeList, gc, key), nullptr, kLuts, fallback);
        for (size_t i = 0; i < values.size() && i < kLuts; ++i) {
            (*out)[i] = static_cast<uint16_t>(values[i]);
        }
    };
    six("Group_Delay_Range_RBidx_Trial", "100,100,100,100,100,100",
        m_isGroupDelayFactoryTuning ? &set->gdFactoryRangeTrial : &set->gdRangeTrial);
    six("Group_Delay_Range_RBidx_Step", "5,4,3,3,3,3",
        m_isGroupDelayFactoryTuning ? &set->gdFactoryRangeStep : &set->gdRangeStep);

    const std::string kpi =
        EtText("%s ET Lab Tool RF KPI Meas NSFT Common Settings_%s", m_ratName, setting.c_str());
    require(kpi);
    ReadKpiSettings(kpi, &set->kpi);
}

void CMmrfEtSmartCharV9r2::ReadKpiSettings(const std::string& s, KpiSettings* k) {
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    const auto integer = [&](const ConfigRow& row, const char* key,
                             const char* fallback = nullptr) {
        return reader.Integer(rows::At(row, s, key, fallback));
    };
    k->retryCount = static_cast<uint32_t>(integer(rows::kKpiU32, "Retry_Count"));
    k->testAverageCount = static_cast<uint16_t>(integer(rows::kKpiCount, "Test_Average_Count"));
    k->spurAverageCount =
        static_cast<uint16_t>(integer(rows::kKpiCount, "Spur_Test_Average_Count"));
    k->spurExpectedPower = static_cast<int16_t>(integer(rows::kKpiI16, "Spur_Test_Expected_Power"));
    k->spurMixerLevelOffset =
        static_cast<uint16_t>(integer(rows::kKpiU16, "Spur_Test_Mixer_Level_offset"));
    k->spurRbwKhz = static_cast<uint16_t>(integer(rows::kKpiU16, "Spur_Test_RBW(1KHz)"));
    k->spurVbwKhz = static_cast<uint16_t>(integer(rows::kKpiU16, "Spur_Test_VBW(1KHz)"));
    k->spurSweepTimeMs = static_cast<uint16_t>(integer(rows::kKpiU16, "Spur_Sweep_Time(ms)"));
    k->desenseMeasCount =
        static_cast<uint16_t>(integer(rows::kKpiCount, "De-sense_Test_Meas_Count"));
    k->desenseReportPeriod =
        static_cast<uint16_t>(integer(rows::kKpiCount, "De-sense_Test_Report_Period"));
    k->desenseBerCriterion = reader.Real(InSection(rows::kBerCriterion, s.c_str()));
    k->desenseDelay = static_cast<uint16_t>(integer(rows::kKpiU16, "De-sense_Test_Delay", "500"));
    k->tddCurrentMeasMode =
        static_cast<uint8_t>(integer(rows::kKpiU8, "TDD Band Current Meas Mode"));
    k->tddConfig = static_cast<uint8_t>(integer(rows::kKpiU8, "TDD Config", "3"));
    k->tddSfConfig = static_cast<uint8_t>(integer(rows::kKpiU8, "TDD SF Config", "7"));
    k->currentMeasureCount =
        static_cast<uint8_t>(integer(rows::kKpiRepeat, "Current_Measure_Count"));
    k->txIterationCount = static_cast<uint8_t>(integer(rows::kKpiRepeat, "tx_iteration_count"));

    // A short list leaves limits unset: refused, except the de-sense limits, whose count is not
    // checked: its missing values read as 0.
    const auto list = [&](const std::string& key, double* out, size_t count, bool anyCount) {
        std::fill(out, out + count, 0.0);
        const std::vector<double> values =
            reader.RealList(rows::At(rows::kKpiList, s, key.c_str()), nullptr, count);
        std::copy(values.begin(), values.end(), out);
        if (values.size() >= count || anyCount) {
            return;
        }
        const std::string line = EtText("Cfg's [%s] (%s) value is invalid, need %d items",
                                        s.c_str(), key.c_str(), static_cast<int>(count));
        FailLogged(1002, line, ErrorDetailSectionKeyword(s.c_str(), key.c_str()));
    };
    list("Spur_Test_FL_Scale", k->spurFlScale, 2, false);
    list("Spur_Test_FR_Scale", k->spurFrScale, 2, false);
    if (m_ratSel == 0) {
        static const char* const kCbw[] = {"1M4", "3M", "5M", "10M", "15M", "20M"};
        for (size_t b = 0; b < 6; ++b) {
            list(EtText("Spur_Test_CBW_%s_FL_offset", kCbw[b]), k->spurFlOffset[b], 2, false);
            list(EtText("Spur_Test_CBW_%s_FR_offset", kCbw[b]), k->spurFrOffset[b], 2, false);
        }
    }
    list("Power Tolerance(dB)", k->powerTolerance, kLuts, false);
    list("EUTRA Spec(dBc)", k->eutraSpec, kLuts, false);
    list("UTRA1 Spec(dBc)", k->utra1Spec, kLuts, false);
    list("UTRA2 Spec(dBc)", k->utra2Spec, kLuts, false);
    for (int m = 0; m < 4; ++m) {
        list(EtText("SEM%d Margin Spec(dB)", m + 1), k->semMarginSpec[m], kLuts, false);
    }
    list("EVM Spec(%)", k->evmSpec, kLuts, false);
    list("Current Spec(mA)", k->currentSpec, kLuts, false);
    list("Spur Spec(dBm)", k->spurSpec, kLuts, false);
    list("De-sense Spec(dB)", k->desenseSpec, kLuts, true);
}

void CMmrfEtSmartCharV9r2::PopulateInitialValues() {
    Run("PopulateInitialValues", [&] {
        Log(GetHandleId(), "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::PopulateInitialValues()");
        m_currSetDataInfo = DataInfo(kSmartCharSet);
        if (m_isInitDataFromTarget) {
            m_currGetDataInfo = DataInfo(kSmartCharGet);
            for (size_t b = 0; b < m_testBands.size(); ++b) {
                WriteEtDataToFile(b);
            }
        }
        if (TempCompOn()) {
            m_currSetDataInfo = DataInfo(kTempCompSet);
        }
        // The INI sections are read with the command's bitmap: its types are what the phone
        // takes back.
        m_etDataBitmap = m_currSetDataInfo.bitmap;
        for (size_t b = 0; b < m_testBands.size(); ++b) {
            for (size_t r = 0; r < m_testBands[b].routes.size(); ++r) {
                for (size_t s = 0; s < m_testBands[b].routes[r].bandwidths.size(); ++s) {
                    PopulateGroupDelayByBand(b, r, s);
                }
            }
        }
    });
}

void CMmrfEtSmartCharV9r2::SetPartialData(size_t bandIdx) {
    Run("SetPartialData", [&] {
        const uint32_t id = GetHandleId();
        if (bandIdx >= m_testBands.size() || m_currRouteIdx >= m_testBands[bandIdx].routes.size()) {
            Fail(3000, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::SetPartialData");
        }
        EtTestBand& band = m_testBands[bandIdx];
        Log(id, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::SetPartialData() band: %d",
            band.band);
        EtTestRoute& route = band.routes[m_currRouteIdx];
        ClearEtData();
        ReadEtDataFromTarget(RouteDescriptors(band, route));
        const uint32_t bitmap = m_currGetDataInfo.bitmap;
        size_t running = 0;
        for (EtTestBw& bw : route.bandwidths) {
            for (const uint32_t type : {11u, 14u}) {
                if ((bitmap & (1u << type)) == 0) {
                    continue;
                }
                const std::vector<std::vector<uint8_t>>& readBack = m_etDataBuffer[type];
                std::vector<std::vector<uint8_t>>& stored = bw.etData[type];
                const size_t blocks = std::min<size_t>(bw.blkNum, kMostBlocks);
                if (running + blocks > readBack.size()) {
                    FailLogged(
                        4005,
                        EtText("QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::SetPartialData() the "
                               "phone returned %d records of type %u, need %d",
                               static_cast<int>(readBack.size()), type,
                               static_cast<int>(running + blocks)),
                        "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::SetPartialData");
                }
                for (size_t b = 0; b < blocks; ++b) {
                    if (b >= stored.size() ||
                        !MergeReadBackRecord(readBack[running + b], &stored[b])) {
                        std::string tuning;
                        std::string cal;
                        GetETSectionName({band.band, static_cast<uint16_t>(route.route), bw.blkNum,
                                          bw.bwBoundaryKhz, bw.feBw},
                                         &tuning, &cal);
                        FailLogged(2002,
                                   EtText("Ini's [%s] holds %d records of type %u, need %d",
                                          tuning.c_str(), static_cast<int>(stored.size()), type,
                                          static_cast<int>(blocks)),
                                   ErrorDetailSectionKeyword(tuning.c_str(), ""));
                    }
                }
            }
            running += bw.blkNum;
        }
    });
}

}  // namespace QUORCalibrationLibrary
