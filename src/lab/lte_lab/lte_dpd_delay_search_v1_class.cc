#include "lab/lte_lab/lte_dpd_delay_search_v1_class.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/mmrf_tool_usage_restore.h"
#include "lab/lte_lab/lte_v1_lab_config_rows.h"
#include "platform/checked_calls.h"
#include "portable/platform_time.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

using namespace lte_v1_lab;
namespace rows = lte_v1_rows;

constexpr uint16_t kRatField = 16;
constexpr unsigned int kCheckResultTimeoutMs = 10000;
constexpr unsigned int kStartTimeoutMs = 5000;
constexpr unsigned int kToolUsageTimeoutMs = 120000;
constexpr uint16_t kToolUsageSweep = 3;
constexpr uint16_t kToolUsageDone = 4;
constexpr int8_t kCarkit = 14;
constexpr uint16_t kFirstBandFrequency = 19500;  // 100 kHz, until the sweep sets the sub-band's
constexpr double kBandwidthMHz[kBandwidths] = {1.4, 3.0, 5.0, 10.0, 15.0, 20.0};
constexpr uint8_t kFullRbs[kBandwidths] = {6, 15, 25, 50, 75, 100};
constexpr const char* kIndexExceeds = "Index will exceed the range of array...";

std::string JoinBandList(const std::array<int8_t, kDpdSlots>& list) {
    std::string text;
    for (size_t i = 0; i < list.size(); ++i) {
        text += (i == 0 ? "" : ",") + std::to_string(list[i]);
    }
    return text;
}

}  // namespace

CLteDpdDelaySearchV1Class::CLteDpdDelaySearchV1Class(IItemHandle* owner, uint32_t handleId,
                                                     bool constructVirtualBases)
    : ILteNsftInterface(owner, handleId, constructVirtualBases),
      m_tx(*this, *this, kLogName, 4005) {
    m_tx.SetMeasurementFailureLogged(true);
    m_startBanner = "-------------- LTE DPD_PATH_DELAY_SEARCH_V1 start --------------";
    m_endBanner = "--------------- LTE DPD_PATH_DELAY_SEARCH_V1 end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(6000);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(6001);
    m_displayName = kReportSection;
    m_errorStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TUNING, MODE_INDEX_DPD);
    m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TUNING, MODE_INDEX_DPD);
    m_reportManager.SetReportSection(kReportSection);
    const size_t averages =
        static_cast<size_t>(kDpdSlots) * kDpdSubBands * kBandwidths * kDpdPasses;
    m_average.assign(averages, 0);
    m_optimal.assign(averages * kDpdMaxTests, 0);
    m_aclr.assign(averages * kDpdMaxTests * kDpdOffsets, 0.0);
    m_txPower.assign(m_aclr.size(), 0.0);
}

CLteDpdDelaySearchV1Class::~CLteDpdDelaySearchV1Class() = default;

size_t CLteDpdDelaySearchV1Class::AverageIndex(int slot, int subBand, int bandwidth, int pass) {
    return ((static_cast<size_t>(slot) * kDpdSubBands + static_cast<size_t>(subBand)) *
                kBandwidths +
            static_cast<size_t>(bandwidth)) *
               kDpdPasses +
           static_cast<size_t>(pass);
}

size_t CLteDpdDelaySearchV1Class::PointIndex(int slot, int subBand, int bandwidth, int pass,
                                             int test, int offsetSlot) {
    return (AverageIndex(slot, subBand, bandwidth, pass) * kDpdMaxTests +
            static_cast<size_t>(test)) *
               kDpdOffsets +
           static_cast<size_t>(offsetSlot);
}

void CLteDpdDelaySearchV1Class::Fail(int32_t code, const std::string& detail) {
    m_errorStatus.SetError(code, detail.c_str());
    throw m_errorStatus;
}

void CLteDpdDelaySearchV1Class::CheckSlot(int slot) {
    if (slot >= kDpdSlots) {
        Log(m_handleId, "%s", kIndexExceeds);
        Fail(3000, ErrorDetailIndexOutOfRange("band slot"));
    }
}

uint16_t& CLteDpdDelaySearchV1Class::TrValue(int slot, int pass, int subBand, int bandwidth) {
    return m_checkResult.trValue[slot][pass][subBand][bandwidth];
}

uint16_t CLteDpdDelaySearchV1Class::TxFrequency(int slot, int pass, int subBand,
                                                int bandwidth) const {
    return m_checkResult.txFrequency[slot][pass][subBand][bandwidth];
}

bool CLteDpdDelaySearchV1Class::InBandList(int slot, uint16_t band) const {
    const auto [first, end] = DpdBandListRange(DpdSlotGroupOf(slot));
    for (int i = first; i < end; ++i) {
        if (m_settings.bandList[static_cast<size_t>(i)] == band) {
            return true;
        }
    }
    return false;
}

void CLteDpdDelaySearchV1Class::AddLine(const std::string& line) {
    Owner().AddReportLine(kReportSection, line);
}

// ---- configuration ----

void CLteDpdDelaySearchV1Class::ParseNsftConfig() {
    m_tx.ParseNsftConfig([this] {
        ParseCommonConfig();
        ParseTestCaseConfig();
    });
}

void CLteDpdDelaySearchV1Class::ParseCommonConfig() {
    Log(m_handleId, "CLteNsftDpdClass::ParseCommonConfig()");
    ConfigReader cfg(Owner().GetCfg(), m_errorStatus);
    LteDpdDelaySearchV1Settings& s = m_settings;
    s.writeResultsToIni = cfg.Flag(rows::kDpdWriteResults);
    s.readTrValFromIni = cfg.Flag(rows::kDpdReadTrValues);
    s.testTime = static_cast<uint8_t>(cfg.Integer(rows::kDpdTestTime));
    s.bandwidthStart = static_cast<uint8_t>(cfg.Integer(rows::kDpdBandwidthStart));
    s.bandwidthEnd = static_cast<uint8_t>(cfg.Integer(rows::kDpdBandwidthEnd));
    s.bandStart = static_cast<uint8_t>(cfg.Integer(rows::kDpdBandStart));
    s.bandEnd = static_cast<uint8_t>(std::min(cfg.Integer(rows::kDpdBandEnd), kDpdSlots));
    s.bandStart = std::min(s.bandStart, s.bandEnd);
    s.subbandStart = static_cast<uint8_t>(cfg.Integer(rows::kDpdSubBandStart));
    s.subbandEnd = static_cast<uint8_t>(std::min(cfg.Integer(rows::kDpdSubBandEnd), kDpdSubBands));
    s.subbandStart = std::min(s.subbandStart, s.subbandEnd);

    s.bandList.fill(0);
    struct Group {
        const ConfigRow* row;
        DpdSlotGroup group;
        const char* log;
    };
    const Group groups[] = {
        {&rows::kDpdBands, DpdSlotGroup::kNormal, "DPD Delay Search Band: %s"},
        {&rows::kDpdFilterBands, DpdSlotGroup::kFilter, "DPD Delay Search FILTER Band: %s"},
        {&rows::kDpdHrmBands, DpdSlotGroup::kHrm, "DPD Delay Search HRM Band: %s"}};
    for (const Group& g : groups) {
        const auto [first, end] = DpdBandListRange(g.group);
        const std::vector<int32_t> bands =
            cfg.IntegerList(*g.row, nullptr, static_cast<size_t>(end - first));
        for (size_t i = 0; i < bands.size(); ++i) {
            s.bandList[static_cast<size_t>(first) + i] = static_cast<int8_t>(bands[i]);
        }
        Log(m_handleId, g.log, cfg.Raw(*g.row, nullptr).c_str());
    }
    Log(m_handleId, "Test: %s", JoinBandList(s.bandList).c_str());

    s.enableBand28B = cfg.Flag(rows::kDpdEnableBand28B);
    s.delayRange.fill(0);
    const std::vector<int32_t> ranges =
        cfg.IntegerList(rows::kDpdDelayRanges, nullptr, kBandwidths);
    for (size_t b = 0; b < ranges.size(); ++b) {
        s.delayRange[b] = static_cast<int8_t>(ranges[b]);
    }
    Log(m_handleId, "Bandwidth   1.4M, 3M, 5M, 10M, 15M, 20M");
    Log(m_handleId, "Delay Range  %d, %d, %d, %d, %d, %d", s.delayRange[0], s.delayRange[1],
        s.delayRange[2], s.delayRange[3], s.delayRange[4], s.delayRange[5]);
    s.txStepCount = static_cast<uint8_t>(cfg.Integer(rows::kDpdTxSteps));
    s.txPower = cfg.Real(rows::kDpdTxPower);
    s.aclrCriterion = cfg.Real(rows::kDpdAclrCriterion);

    const LteV1CommonSettings common = m_tx.ReadCommonSettings();
    m_tx.SetSettings(common.tx);
    s.rxMeasBandwidth = common.rxMeasurementBandwidth;
    s.listModeSupport = common.userInstrumentConfig ? cfg.Flag(rows::kDpdListModeSupport)
                                                    : common.instrumentListMode;
}

void CLteDpdDelaySearchV1Class::ParseTestCaseConfig() {
    Log(m_handleId, "CLteNsftDpdClass::ParseTestCaseConfig()");
    m_testRecords.clear();
    m_checkResult = LteDpdPathDelayCheckResultV1{};
    const uint16_t request = kRatField;
    // Handed back: a phone that cannot tell its DPD state is a configuration failure here.
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_GetDpdPathDelayCheckResult_r(
        static_cast<int>(m_handleId), kCheckResultTimeoutMs, &request, &m_checkResult);
    if (result != 0) {
        LogError(m_handleId, "QUOR_MMRf_GetDpdPathDelayCheckResult_r (%d) %s",
                 static_cast<int>(result), TargetErrorText(result));
        Fail(1002, ErrorDetailCommand("QUOR_MMRf_GetDpdPathDelayCheckResult_r",
                                      static_cast<int>(result)));
    }
    const uint8_t index = GetBandIndexByNumber(1);
    const bool fdd = GetDuplexModeByBandIndex(index) == 1;
    m_fddBand = fdd;
    m_tddBand = !fdd;
    LteEtTxTestRecord record =
        MakeTxTestRecord(1, 0, fdd, kFirstBandFrequency, m_settings.txStepCount,
                         static_cast<float>(m_settings.txPower), m_settings.rxMeasBandwidth,
                         static_cast<uint16_t>(GetBandCenterFrequency(index, true)));
    m_testRecords.push_back(record);
}

// ---- the test ----

void CLteDpdDelaySearchV1Class::SetToolUsage(uint16_t usage) {
    Log(m_handleId, "=====Set Tool Usage: %d", usage);
    const QUOR_MMRF_TOOL_USAGE_REQ request{kRatField, usage};
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_SetToolUsage_r(
        static_cast<int>(m_handleId), kToolUsageTimeoutMs, &request);
    if (result != 0) {
        LogError(m_handleId, "QUOR_MMRf_SetToolUsage_r (%d) %s", static_cast<int>(result),
                 TargetErrorText(result));
        Fail(4001, ErrorDetailCommand("QUOR_MMRf_SetToolUsage_r", static_cast<int>(result)));
    }
}

void CLteDpdDelaySearchV1Class::StartTest() {
    Log(m_handleId, "CLteNsftDpdClass::StartTest()");
    const uint64_t start = QueryPerformanceCount();
    SetToolUsage(kToolUsageSweep);
    MmrfToolUsageRestore restore(m_handleId, [this] { SetToolUsage(kToolUsageDone); });
    if (m_settings.readTrValFromIni) {
        ReadTrValfromIniFile();
    }
    SweepDpdPathDelay();
    ReportSweepResult();
    restore.Restore();
    if (m_settings.writeResultsToIni) {
        WriteTrValToIniFile();
    }
    const std::string line = V1TestTimeLine("DPD", start);
    Log(m_handleId, "%s", line.c_str());
    AddLine(line);
}

void CLteDpdDelaySearchV1Class::StartDpdPathDelaySearch(const LteEtTxTestRecord& record,
                                                        uint8_t bandwidth, int16_t delay) {
    Log(m_handleId, "=====Delay Offset: %d", delay);
    Log(m_handleId, "=====Band: %d", record.bandIndex + 1);
    Log(m_handleId, "=====Frequency: %d", record.txFrequency);
    Log(m_handleId, "=====Bandwidth: %.1f", kBandwidthMHz[bandwidth]);
    Log(m_handleId, "=====Signalpath: %d", record.signalPath);
    LteDpdPathDelaySearchV1Req request{};
    request.rat = kRatField;
    request.band = static_cast<uint16_t>(record.bandIndex + 1);
    request.frequency = record.txFrequency;
    request.bwIndex = bandwidth;
    // The phone takes the delay in the high byte.
    request.delayCode = static_cast<uint16_t>(static_cast<uint16_t>(delay) << 8);
    request.signalPath = record.signalPath;
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_StartDpdPathDelaySearch_r(
        static_cast<int>(m_handleId), kStartTimeoutMs, &request);
    if (result != 0) {
        LogError(m_handleId, "QUOR_MMRf_StartDpdPathDelaySearch_r (%d) %s",
                 static_cast<int>(result), TargetErrorText(result));
        Fail(4005,
             ErrorDetailCommand("QUOR_MMRf_StartDpdPathDelaySearch_r", static_cast<int>(result)));
    }
}

void CLteDpdDelaySearchV1Class::SweepDpdPathDelay() {
    LteV1TxNsftBuffers buffers;
    m_bandTested.fill(false);
    std::fill(m_aclr.begin(), m_aclr.end(), 0.0);
    std::fill(m_txPower.begin(), m_txPower.end(), 0.0);
    std::fill(m_optimal.begin(), m_optimal.end(), 0);
    std::fill(m_average.begin(), m_average.end(), 0);
    m_warnings.fill(DpdWarnings{});
    m_anyWarning = false;
    LteEtTxTestRecord& record = m_testRecords.at(0);
    const LteDpdDelaySearchV1Settings& s = m_settings;
    for (int b = s.bandwidthStart - 1; b < s.bandwidthEnd; ++b) {
        if (b >= kBandwidths) {
            Log(m_handleId, "%s", kIndexExceeds);
            Fail(3000, ErrorDetailIndexOutOfRange("bandwidth"));
        }
        Owner().CheckIfUserTerminate();
        const int range = s.delayRange[static_cast<size_t>(b)];
        if (range < 0) {
            continue;
        }
        for (int slot = s.bandStart - 1; slot < s.bandEnd && slot < kDpdSlots; ++slot) {
            Owner().CheckIfUserTerminate();
            const uint16_t band = m_checkResult.band[slot];
            if (band == 0 || !InBandList(slot, band)) {
                continue;
            }
            m_bandTested[static_cast<size_t>(slot)] = true;
            if (m_checkResult.dpdCalibrated[slot] == 0) {
                LogError(m_handleId, "Please Execute Band %d DPD Cal before DPD Delay Searching.",
                         band);
                Fail(4005, ErrorDetailBandNotCalibrated(std::to_string(band).c_str()));
            }
            const uint16_t bandIndex = static_cast<uint16_t>(band - 1);
            if (!m_tx.IsBandwidthSupported(bandIndex, static_cast<uint8_t>(b))) {
                Log(m_handleId, "Bandwidth %.1f is not defined at Band %d", kBandwidthMHz[b], band);
            }
            const uint8_t index = GetBandIndexByNumber(band);
            record.bandIndex = static_cast<uint8_t>(bandIndex);
            record.dlCentreFrequency = static_cast<uint16_t>(GetBandCenterFrequency(index, true));
            const bool fdd = GetDuplexModeByBandIndex(index) == 1;
            record.duplexMode = fdd ? 1 : 0;
            m_fddBand = fdd;
            m_tddBand = !fdd;
            record.signalPath = DpdSignalPathOf(DpdSlotGroupOf(slot));
            for (int pass = 0; pass < DpdPassCount(band, s.enableBand28B); ++pass) {
                RfPortHandle().SwitchTxPortAndConfigCableLoss(bandIndex, kCarkit, 0, 1);
                RfPortHandle().SwitchRxPortAndConfigCableLoss(bandIndex, kCarkit, 0, 1, false);
                for (int u = s.subbandStart - 1; u < s.subbandEnd; ++u) {
                    const uint16_t frequency = TxFrequency(slot, pass, u, b);
                    const uint16_t tr = TrValue(slot, pass, u, b);
                    if (frequency == 0) {
                        continue;
                    }
                    record.txFrequency = frequency;
                    for (size_t k = 0; k < s.txStepCount; ++k) {
                        record.rbCount[k] = kFullRbs[b];
                    }
                    for (const DpdDelayPoint& point : DpdDelayWindow(tr, range)) {
                        // The phone takes the delay as a signed byte.
                        if (point.delay < INT8_MIN || point.delay > INT8_MAX) {
                            LogError(m_handleId, "Delay %d of Band %d does not fit the request",
                                     point.delay, band);
                            Fail(3000, ErrorDetailIndexOutOfRange("delay"));
                        }
                        StartDpdPathDelaySearch(record, static_cast<uint8_t>(b),
                                                static_cast<int16_t>(point.delay));
                        for (int t = 0; t < s.testTime; ++t) {
                            *buffers.results = LteNsftTxPlanResults{};
                            m_tx.BuildTxStepList(record, static_cast<uint8_t>(b), *buffers.request,
                                                 *buffers.plan);
                            m_tx.TesterPresettngSyncTest(static_cast<uint8_t>(b), m_fddBand,
                                                         m_tddBand);
                            m_tx.LogLteTemperature();
                            m_tx.MeasureTxNsft(*buffers.request, *buffers.plan, *buffers.results);
                            m_tx.LogLteTemperature();
                            const LteNsftTxResultRecord& r = buffers.results->records[0];
                            const size_t last = s.txStepCount - 1u;
                            const size_t at = PointIndex(slot, u, b, pass, t, point.offset + 3);
                            m_txPower[at] = r.powerDbm[last];
                            m_aclr[at] = std::max(r.aclr[last].aclrDb[0], r.aclr[last].aclrDb[1]);
                            Log(m_handleId, "Bandwidth %.1f, Band %d, Freq %d, Delay %d, ACLR %f",
                                kBandwidthMHz[b], band, frequency, point.offset, m_aclr[at]);
                        }
                    }
                    EvaluatePoint(slot, u, b, pass, tr, band, frequency);
                    *buffers.request = LteNsftArrangement{};
                    *buffers.plan = LteNsftTxPlan{};
                }
            }
        }
    }
}

void CLteDpdDelaySearchV1Class::EvaluatePoint(int slot, int u, int b, int pass, uint16_t tr,
                                              uint16_t band, uint16_t frequency) {
    const LteDpdDelaySearchV1Settings& s = m_settings;
    int delaySum = 0;
    double aclrSum = 0.0;
    for (int t = 0; t < s.testTime; ++t) {
        std::array<double, kDpdOffsets> slots{};
        for (int j = 0; j < kDpdOffsets; ++j) {
            slots[static_cast<size_t>(j)] = m_aclr[PointIndex(slot, u, b, pass, t, j)];
        }
        const int i = DpdOptimalSlot(slots);
        Log(m_handleId, "OptIndex %d", i);
        const int optimal = tr + i - kDpdMaxRange;
        m_optimal[AverageIndex(slot, u, b, pass) * kDpdMaxTests + static_cast<size_t>(t)] = optimal;
        Log(m_handleId, "Bandwidth %.1f, Band %d, Freq %d, Test %d, Opt. Delay %d, Opt. ACLR %f",
            kBandwidthMHz[b], band, frequency, t + 1, optimal, slots[static_cast<size_t>(i)]);
        delaySum += optimal;
        aclrSum += slots[static_cast<size_t>(i)];
    }
    const double averageAclr = aclrSum / s.testTime;
    const int average = DpdRoundedAverage(delaySum, s.testTime);
    m_average[AverageIndex(slot, u, b, pass)] = average;
    Log(m_handleId, "AvgOpt Delay %d, AvgOpt ACLR %f", average, averageAclr);
    const DpdWarnings w = JudgeDpdAverage(average, tr, s.delayRange[static_cast<size_t>(b)],
                                          averageAclr, s.aclrCriterion);
    DpdWarnings& held = m_warnings[static_cast<size_t>(slot)];
    held.boundary = held.boundary || w.boundary;
    held.delay59 = held.delay59 || w.delay59;
    held.aclr = held.aclr || w.aclr;
    m_anyWarning = m_anyWarning || w.Any();
}

// ---- TR values ----

void CLteDpdDelaySearchV1Class::ReadTrValfromIniFile() {
    Log(m_handleId, "CLteNsftDpdClass::ReadTrValfromIniFile()");
    ConfigReader ini(Owner().GetIni(), m_errorStatus, 2002);
    // The six numbers of a key are its number tokens: an empty entry or a word is no value and
    // the TR values past the last token keep the phone's.
    TIniFile lists;
    for (int slot = m_settings.bandStart - 1; slot < m_settings.bandEnd; ++slot) {
        CheckSlot(slot);
        const uint16_t band = m_checkResult.band[slot];
        if (band == 0) {
            continue;
        }
        const std::string section = DpdTrSectionName(slot, band);
        Log(m_handleId, "[%s]", section.c_str());
        const ConfigRow row = InSection(rows::kDpdTrValues, section.c_str());
        for (int pass = 0; pass < (band == 28 ? 2 : 1); ++pass) {
            for (int u = 0; u < kDpdSubBands; ++u) {
                const std::string name = std::to_string(pass) + " subband " + std::to_string(u);
                const std::string text = ini.Raw(row, name.c_str());
                uint16_t values[kBandwidths] = {};
                const int count = lists.StringToUShortArray(text.c_str(), values, kBandwidths);
                for (int b = 0; b < count; ++b) {
                    TrValue(slot, pass, u, b) = values[b];
                }
                Log(m_handleId, "%s = %s", DpdTrKeyName(pass, u).c_str(), text.c_str());
            }
        }
    }
}

void CLteDpdDelaySearchV1Class::WriteTrValToIniFile() {
    TIniFile* ini = Owner().GetIni();
    if (ini == nullptr) {
        Fail(2002, "No INI file of initial values to write the TR values into");
    }
    constexpr int kWrittenSubBand = 2;  // every key takes the third sub-band's values
    for (int slot = m_settings.bandStart - 1; slot < m_settings.bandEnd; ++slot) {
        CheckSlot(slot);
        const uint16_t band = m_checkResult.band[slot];
        if (!m_bandTested[static_cast<size_t>(slot)] || band == 0) {
            continue;
        }
        const std::string section = DpdTrSectionName(slot, band);
        Log(m_handleId, "[%s]", section.c_str());
        for (int pass = 0; pass < (band == 28 ? 2 : 1); ++pass) {
            std::array<int, kBandwidths> averages{};
            std::array<uint16_t, kBandwidths> trValues{};
            for (int b = 0; b < kBandwidths; ++b) {
                averages[static_cast<size_t>(b)] =
                    m_average[AverageIndex(slot, kWrittenSubBand, b, pass)];
                trValues[static_cast<size_t>(b)] = TrValue(slot, pass, kWrittenSubBand, b);
            }
            const std::string text = JoinDpdValues(DpdWriteBackValues(averages, trValues));
            for (int u = 0; u < kDpdSubBands; ++u) {
                const std::string key = DpdTrKeyName(pass, u);
                // Mends a TR value the file refused passing as written.
                if (ini->WriteString(section.c_str(), key.c_str(), text.c_str()) != E_INI_FILE_OK) {
                    Fail(2002, "Section:[" + section + "], Keyword:" + key + ", value:" + text);
                }
                Log(m_handleId, "%s = %s", key.c_str(), text.c_str());
            }
        }
    }
    // Mends an unsaved file of TR values passing as saved.
    if (ini->SaveFile() != E_INI_FILE_OK) {
        LogError(m_handleId, "The INI file of initial values was not saved");
        Fail(2002, "The INI file of initial values was not saved");
    }
}

// ---- report ----

void CLteDpdDelaySearchV1Class::ReportSweepResult() {
    ReportWarnings();
    ReportSummary();
    ReportRawData();
}

void CLteDpdDelaySearchV1Class::ReportWarnings() {
    if (!m_anyWarning) {
        return;
    }
    AddLine("[WARNING REPORT]");
    for (int slot = 0; slot < kDpdSlots; ++slot) {
        const uint16_t band = m_checkResult.band[slot];
        const DpdWarnings& w = m_warnings[static_cast<size_t>(slot)];
        if (!m_bandTested[static_cast<size_t>(slot)] || band == 0 || !w.Any()) {
            continue;
        }
        std::string text;
        text += w.boundary ? "-Delay Check Fail" : "";
        text += w.delay59 ? "-Delay59 Check Fail" : "";
        text += w.aclr ? "-ACLR Check Fail" : "";
        AddLine(DpdBandName(slot, band, 0) + " : " + text);
        if (band == 28 && m_settings.enableBand28B) {
            AddLine(DpdBandName(slot, band, 1) + " : " + text);
        }
    }
}

void CLteDpdDelaySearchV1Class::ReportSummary() {
    AddLine("[SUMMARY REPORT]");
    for (int slot = 0; slot < kDpdSlots; ++slot) {
        const uint16_t band = m_checkResult.band[slot];
        if (!m_bandTested[static_cast<size_t>(slot)] || band == 0) {
            continue;
        }
        const int passes = DpdPassCount(band, m_settings.enableBand28B);
        for (int pass = 0; pass < passes; ++pass) {
            AddLine(DpdBandName(slot, band, pass));
            AddLine(",Subband 1,Subband 2,Subband 3,Subband 4,Subband 5");
            for (int b = 0; b < kBandwidths; ++b) {
                if (m_settings.delayRange[static_cast<size_t>(b)] < 0) {
                    continue;
                }
                m_tx.IsBandwidthSupported(static_cast<uint16_t>(band - 1), static_cast<uint8_t>(b));
                int v[kDpdSubBands];
                for (int u = 0; u < kDpdSubBands; ++u) {
                    v[u] = m_average[AverageIndex(slot, u, b, pass)];
                }
                AddLine(FormatV1Line(
                    pass == 0 ? "BW = %.1f, %d, %d, %d, %d, %d" : "BW%.1f, %d, %d, %d, %d, %d",
                    kBandwidthMHz[b], v[0], v[1], v[2], v[3], v[4]));
            }
            AddLine("--------------------------");
        }
    }
}

void CLteDpdDelaySearchV1Class::ReportRawData() {
    AddLine("[RAW DATA]");
    const std::string subBands =
        ",,,, Subband 1,,,,,,,, Subband 2,,,,,,,, Subband 3,,,,,,,, Subband 4,,,,,,,, Subband 5,,,";
    for (int slot = 0; slot < kDpdSlots; ++slot) {
        const uint16_t band = m_checkResult.band[slot];
        if (!m_bandTested[static_cast<size_t>(slot)] || band == 0) {
            continue;
        }
        const int passes = DpdPassCount(band, m_settings.enableBand28B);
        for (int pass = 0; pass < passes; ++pass) {
            for (int b = 0; b < kBandwidths; ++b) {
                if (m_settings.delayRange[static_cast<size_t>(b)] < 0) {
                    continue;
                }
                m_tx.IsBandwidthSupported(static_cast<uint16_t>(band - 1), static_cast<uint8_t>(b));
                std::string trRow = "TR Value";
                for (int u = 0; u < kDpdSubBands; ++u) {
                    const int tr = TrValue(slot, pass, u, b);
                    for (int j = 0; j < kDpdOffsets; ++j) {
                        trRow += ", " + std::to_string(tr + j - kDpdMaxRange);
                    }
                    trRow += u + 1 < kDpdSubBands ? ", " : "";
                }
                const std::string name = DpdBandName(slot, band, pass);
                for (const bool power : {false, true}) {
                    if (!power) {
                        AddLine("========================================================");
                    }
                    AddLine(FormatV1Line("%s, BW = %.1f, %s", name.c_str(), kBandwidthMHz[b],
                                         power ? "TxPwr" : "ACLR"));
                    AddLine(subBands);
                    AddLine(trRow);
                    AddLine("Test");
                    for (int t = 0; t < m_settings.testTime; ++t) {
                        std::string row = std::to_string(t + 1);
                        for (int u = 0; u < kDpdSubBands; ++u) {
                            for (int j = 0; j < kDpdOffsets; ++j) {
                                const size_t at = PointIndex(slot, u, b, pass, t, j);
                                row += FormatV1Line(", %.2f", power ? m_txPower[at] : m_aclr[at]);
                            }
                            row += u + 1 < kDpdSubBands ? ", " : "";
                        }
                        AddLine(row);
                    }
                    if (!power) {
                        AddLine("--------------------------");
                    }
                }
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
