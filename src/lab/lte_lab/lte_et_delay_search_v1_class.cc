#include "lab/lte_lab/lte_et_delay_search_v1_class.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "lab/lte_lab/lte_v1_lab_config_rows.h"
#include "platform/checked_calls.h"
#include "portable/platform_time.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

using namespace lte_v1_lab;
namespace rows = lte_v1_rows;

constexpr const char* kName = "CLteEtDelaySearchV1Class";
constexpr uint16_t kRatField = 16;
constexpr unsigned int kTimeoutMs = 5000;
constexpr int8_t kCarkit = 14;
constexpr int kMaxSequence = 128;
constexpr const char* kIndexExceeds = "Unexpected Error: index exceed the range of array...";
constexpr const char* kIndexWillExceed =
    "Unexpected Error: index will exceed the range of array...";

}  // namespace

CLteEtDelaySearchV1Class::CLteEtDelaySearchV1Class(IItemHandle* owner, uint32_t handleId,
                                                   bool constructVirtualBases)
    : ILteNsftInterface(owner, handleId, constructVirtualBases), m_tx(*this, *this, kName, 4001) {
    m_startBanner = "-------------- LTE ET_V1 start --------------";
    m_endBanner = "--------------- LTE ET_V1 end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5206);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5207);
    m_displayName = kReportSection;
    m_errorStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TUNING, MODE_INDEX_ET);
    m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TUNING, MODE_INDEX_ET);
    m_reportManager.SetReportSection(kReportSection);
    const size_t points = static_cast<size_t>(kEtSlots) * kEtSubBands * kRbIndexes;
    m_firstRunCentre.assign(points, 0);
    m_optimalDelay.assign(points, 0);
    m_bestAclr.assign(points, 0.0);
    m_eutraHigh.assign(points * kEtDelaySlots, 0.0);
    m_eutraLow.assign(m_eutraHigh.size(), 0.0);
    m_worseAclr.assign(m_eutraHigh.size(), 0.0);
    m_txPowerResult.assign(m_eutraHigh.size(), 0.0);
}

CLteEtDelaySearchV1Class::~CLteEtDelaySearchV1Class() = default;

size_t CLteEtDelaySearchV1Class::Index(int b, int s, int r) {
    return (static_cast<size_t>(b) * kEtSubBands + static_cast<size_t>(s)) * kRbIndexes +
           static_cast<size_t>(r);
}

void CLteEtDelaySearchV1Class::Fail(int32_t code, const std::string& detail) {
    m_errorStatus.SetError(code, detail.c_str());
    throw m_errorStatus;
}

void CLteEtDelaySearchV1Class::IndexExceeds(int32_t code, const char* line) {
    LogError(m_handleId, "%s", line);
    Fail(code, ErrorDetailIndexOutOfRange("ET delay search"));
}

void CLteEtDelaySearchV1Class::AddLine(const std::string& line) {
    Owner().AddReportLine(kReportSection, line);
}

// ---- configuration ----

void CLteEtDelaySearchV1Class::ParseNsftConfig() {
    m_tx.ParseNsftConfig([this] {
        ParseCommonConfig();
        ParseTestCaseConfig();
    });
}

void CLteEtDelaySearchV1Class::ParseCommonConfig() {
    Log(m_handleId, "%s::ParseCommonConfig()", kName);
    ConfigReader cfg(Owner().GetCfg(), m_errorStatus);
    LteEtDelaySearchV1Settings& s = m_settings;
    s.secondLutSearch = cfg.Text(rows::kEtSecondLut).find('Y') != std::string::npos;
    s.rbIndexStart = static_cast<uint8_t>(cfg.Integer(rows::kEtRbIndexStart));
    s.rbIndexEnd = static_cast<uint8_t>(cfg.Integer(rows::kEtRbIndexEnd));
    s.bandStart = static_cast<uint8_t>(cfg.Integer(rows::kEtBandStart));
    s.bandEnd = static_cast<uint8_t>(std::min(cfg.Integer(rows::kEtBandEnd), kEtSlots));
    const int subbandStart = cfg.Integer(rows::kEtSubBandStart);
    const int subbandEnd = std::min(cfg.Integer(rows::kEtSubBandEnd), kEtSubBands);
    if (subbandStart > subbandEnd) {
        // The count would wrap and read sub-bands past the eight the phone reports.
        cfg.Refuse(rows::kEtSubBandStart, nullptr, std::to_string(subbandStart),
                   "the first sub-band lies after the last");
    }
    s.subbandStart = static_cast<uint8_t>(subbandStart);
    s.subbandEnd = static_cast<uint8_t>(subbandEnd);
    s.subbandCount = static_cast<uint8_t>(subbandEnd - subbandStart + 1);
    int start = cfg.Integer(rows::kEtDelayStart);
    int end = cfg.Integer(rows::kEtDelayEnd, nullptr, std::clamp(-start, -128, 127));
    if (end < start) {
        std::swap(start, end);
    }
    if (end - start >= kEtDelaySlots) {
        cfg.Refuse(rows::kEtDelayEnd, nullptr, std::to_string(end),
                   "the window holds more than 101 delays");
    }
    s.delayStart = static_cast<int8_t>(start);
    s.delayEnd = static_cast<int8_t>(end);
    s.savedDelayStart = s.delayStart;
    s.savedDelayEnd = s.delayEnd;
    Log(m_handleId, "Group Delay Range : %d ~ %d", s.delayStart, s.delayEnd);
    s.txStepCount = static_cast<uint8_t>(std::clamp(cfg.Integer(rows::kEtTxSteps), 3, 8));
    s.notSupportedBands.fill(0);
    const std::vector<int32_t> excluded =
        cfg.IntegerList(rows::kEtNotSupportedBands, nullptr, s.notSupportedBands.size());
    for (size_t i = 0; i < excluded.size(); ++i) {
        s.notSupportedBands[i] = static_cast<uint8_t>(excluded[i]);
    }
    s.txPower = cfg.Real(rows::kEtTxPower);
    s.maxPowerReduction = cfg.Flag(rows::kEtMaxPowerReduction);
    s.offsetSearchStep = static_cast<int8_t>(cfg.Integer(rows::kEtOffsetSearchStep));
    s.fastSearch = static_cast<int8_t>(cfg.Integer(rows::kEtFastSearch));
    if (s.fastSearch > 0 && s.offsetSearchStep <= 0) {
        // The window is divided by the step.
        cfg.Refuse(rows::kEtOffsetSearchStep, nullptr, std::to_string(s.offsetSearchStep),
                   "the fast search needs a positive step");
    }
    const LteV1CommonSettings common = m_tx.ReadCommonSettings(&rows::kEtUseUserInstrumentConfig);
    m_tx.SetSettings(common.tx);
    s.rxMeasBandwidth = common.rxMeasurementBandwidth;
}

void CLteEtDelaySearchV1Class::ParseTestCaseConfig() {
    Log(m_handleId, "%s::ParseTestCaseConfig()", kName);
    m_testCases.clear();
    m_checkResult = LteEtmPathDelayCheckConfirm{};
    const uint16_t request = kRatField;
    // Handed back: a phone without the ET check cannot take this search.
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_GetEtPathDelayCheckResult_r(
        static_cast<int>(m_handleId), kTimeoutMs, &request, &m_checkResult);
    if (result != 0) {
        LogError(m_handleId, "QUOR_MMRf_GetEtPathDelayCheckResult_r (%d) %s",
                 static_cast<int>(result), TargetErrorText(result));
        LogError(m_handleId, "DUT or QUOR may not support ET Mode");
        Fail(4001,
             ErrorDetailCommand("QUOR_MMRf_GetEtPathDelayCheckResult_r", static_cast<int>(result)));
    }
    ConfigReader cfg(Owner().GetCfg(), m_errorStatus);
    LteEtDelaySearchV1Settings& s = m_settings;
    s.firstRunDone = cfg.Flag(rows::kGcFirstRunDone);
    s.twoStepSearch = cfg.Flag(rows::kGcTwoStepSearch);
    s.gcIndex = cfg.Integer(rows::kGcIndex);
    if (s.firstRunDone) {
        s.savedDelayStart = s.delayStart;
        s.savedDelayEnd = s.delayEnd;
        const int range = cfg.Integer(rows::kEtGroupDelayRange);
        s.delayStart = static_cast<int8_t>(-range);
        s.delayEnd = static_cast<int8_t>(range);
    }
    const int suffix = s.secondLutSearch ? 1 : 0;
    for (int i = 0; i < kEtSlots; ++i) {
        m_bandList[static_cast<size_t>(i)] =
            m_checkResult.calibrated[i] == 1 ? static_cast<uint8_t>(m_checkResult.band[i]) : 0;
    }
    m_bandCount = 0;
    for (int i = s.bandStart - 1; i < s.bandEnd; ++i) {
        const uint16_t n = m_checkResult.band[i];
        const bool excluded = std::find(s.notSupportedBands.begin(), s.notSupportedBands.end(),
                                        n) != s.notSupportedBands.end();
        if (m_checkResult.calibrated[i] != 1 && (n == 0 || excluded)) {
            continue;
        }
        const size_t b = m_bandCount;
        Log(m_handleId, "Band[%d]", n);
        m_pathType[b] = EtSignalPathOf(i, n);
        const std::string initialKey = EtGcKey(i, n, "GC_Initial_LUT", suffix);
        const std::string deltaKey = EtGcKey(i, n, "GC_Delta_LUT", suffix);
        const std::vector<double> initial =
            cfg.RealListOver(rows::kGcTable, initialKey.c_str(), kEtSubBands, "0,0,0,0,0,0,0,0");
        const std::vector<double> delta =
            cfg.RealListOver(rows::kGcTable, deltaKey.c_str(), kEtSubBands, "0,0,0,0,0,0,0,0");
        for (size_t k = 0; k < kEtSubBands; ++k) {
            m_gcValue[b][k] = EtGcValue(initial[k], delta[k], s.gcIndex);
            Log(m_handleId, "GC_%d: %f + %d * %f = %f", suffix, initial[k], s.gcIndex - 1, delta[k],
                m_gcValue[b][k]);
        }
        m_delaySequence[b].clear();
        if (s.firstRunDone) {
            const std::string ordinal = std::to_string(b);
            const std::string key = ConfigKeyName(rows::kGcDelaySequence, ordinal.c_str());
            Log(m_handleId, "%s = %s", key.c_str(),
                cfg.Raw(rows::kGcDelaySequence, ordinal.c_str()).c_str());
            for (const int32_t value :
                 cfg.IntegerList(rows::kGcDelaySequence, ordinal.c_str(), kMaxSequence)) {
                m_delaySequence[b].push_back(static_cast<int8_t>(value));
            }
        }
        m_bandNumber[b] = n;
        m_subbandFreq[b].clear();
        m_subbandLut[b].clear();
        ++m_bandCount;
        for (int p = s.subbandStart - 1; p < s.subbandStart - 1 + s.subbandCount; ++p) {
            const uint16_t f = m_checkResult.subbandFrequency[i][p];
            if (f > 0) {
                m_subbandFreq[b].push_back(f);
                m_subbandLut[b].push_back(static_cast<uint8_t>(p));
                Log(m_handleId, "Band[%d] : Subband[%d]", n, f);
            }
        }
    }
    if (m_bandCount == 0) {
        Fail(1002, "No band of the ET path-delay check result to sweep");
    }
    s.anyFddBand = false;
    s.anyTddBand = false;
    uint8_t caseNumber = 1;
    for (int b = 0; b < m_bandCount; ++b) {
        const uint16_t n = m_bandNumber[static_cast<size_t>(b)];
        const uint8_t index = GetBandIndexByNumber(n);
        const bool fdd = GetDuplexModeByBandIndex(index) == 1;
        s.anyFddBand = s.anyFddBand || fdd;
        s.anyTddBand = s.anyTddBand || !fdd;
        const uint16_t centre = static_cast<uint16_t>(GetBandCenterFrequency(index, true));
        for (const uint16_t f : m_subbandFreq[static_cast<size_t>(b)]) {
            m_testCases.push_back(MakeTxTestRecord(caseNumber, static_cast<uint8_t>(n - 1), fdd, f,
                                                   s.txStepCount, static_cast<float>(s.txPower),
                                                   s.rxMeasBandwidth, centre));
            Log(m_handleId, "LTE NSFT case[%d]: Band[%d] : Subband[%d / %d]", caseNumber, n, f,
                centre);
            ++caseNumber;
        }
    }
}

// ---- the test ----

void CLteEtDelaySearchV1Class::StartTest() {
    Log(m_handleId, "%s::StartTest()", kName);
    const uint64_t start = QueryPerformanceCount();
    StartTxTest();
    ReportSweepResult();
    const std::string line = V1TestTimeLine("ET", start);
    Log(m_handleId, "%s", line.c_str());
    AddLine(line);
}

void CLteEtDelaySearchV1Class::StartEtPathDelaySearch(const LteEtTxTestRecord& record,
                                                      uint8_t rbIndex, int8_t delay,
                                                      uint16_t nominalFrequency) {
    Log(m_handleId, "=====Delay Offset: %d", delay);
    Log(m_handleId, "=====Band: %d", record.bandIndex + 1);
    Log(m_handleId, "=====Frequency: %d --> %d", nominalFrequency, record.txFrequency);
    Log(m_handleId, "=====RBIndex: %d", rbIndex + 1);
    Log(m_handleId, "=====Signalpath: %d", record.signalPath);
    LteEtPathDelaySearchV1Req request{};
    request.rat = kRatField;
    request.band = static_cast<uint16_t>(record.bandIndex + 1);
    request.frequency = nominalFrequency;
    request.rbIndex = rbIndex;
    request.delay = delay;
    request.signalPath = record.signalPath;
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_StartEtPathDelaySearch_r(
        static_cast<int>(m_handleId), kTimeoutMs, &request);
    if (result != 0) {
        LogError(m_handleId, "QUOR_MMRf_StartEtPathDelaySearch_r (%d) %s", static_cast<int>(result),
                 TargetErrorText(result));
        Fail(4001,
             ErrorDetailCommand("QUOR_MMRf_StartEtPathDelaySearch_r", static_cast<int>(result)));
    }
}

void CLteEtDelaySearchV1Class::MeasureAt(int b, int s, int r, int delay, int slot,
                                         LteEtTxTestRecord& record, uint16_t nominalFrequency,
                                         LteV1TxNsftBuffers& buffers) {
    const uint8_t rb = static_cast<uint8_t>(r);
    const uint8_t bandwidth = RbIndexOf(rb)->bandwidth;
    *buffers.results = LteNsftTxPlanResults{};
    m_tx.BuildTxStepList(record, rb, *buffers.request, *buffers.plan);
    StartEtPathDelaySearch(record, rb, static_cast<int8_t>(delay), nominalFrequency);
    m_tx.TesterPresettngSyncTest(bandwidth, m_settings.anyFddBand, m_settings.anyTddBand);
    m_tx.LogLteTemperature();
    m_tx.MeasureTxNsft(*buffers.request, *buffers.plan, *buffers.results);
    m_tx.LogLteTemperature();
    const LteNsftTxResultRecord& result = buffers.results->records[0];
    const size_t k = m_settings.txStepCount - 1u;
    const size_t at = Index(b, s, r) * kEtDelaySlots + static_cast<size_t>(slot);
    m_eutraHigh[at] = result.aclr[k].aclrDb[1];
    m_eutraLow[at] = result.aclr[k].aclrDb[0];
    m_worseAclr[at] = std::max(m_eutraHigh[at], m_eutraLow[at]);
    m_txPowerResult[at] = result.powerDbm[k];
}

void CLteEtDelaySearchV1Class::SearchDelays(int b, int s, int r, int& firstRunCount, bool fast,
                                            LteEtTxTestRecord& record, uint16_t nominal,
                                            LteV1TxNsftBuffers& buffers) {
    const LteEtDelaySearchV1Settings& cfg = m_settings;
    if (cfg.firstRunDone) {
        const std::vector<int8_t>& sequence = m_delaySequence[static_cast<size_t>(b)];
        if (firstRunCount >= kMaxSequence) {
            IndexExceeds(5001, kIndexExceeds);
        }
        // A sequence shorter than the sweep centres the rest on 0.
        const int c = static_cast<size_t>(firstRunCount) < sequence.size()
                          ? sequence[static_cast<size_t>(firstRunCount)]
                          : 0;
        Log(m_handleId, "m_cFirstRunOffsetResult[%d][%d] = %d", b, firstRunCount, c);
        Log(m_handleId, "Offset %d ~ %d", cfg.delayStart + c, cfg.delayEnd + c);
        for (int d = cfg.delayStart; d <= cfg.delayEnd; ++d) {
            if (cfg.savedDelayStart <= c + d && c + d <= cfg.savedDelayEnd) {
                MeasureAt(b, s, r, c + d, d - cfg.delayStart, record, nominal, buffers);
            }
        }
        m_firstRunCentre[Index(b, s, r)] = static_cast<int8_t>(c);
        ++firstRunCount;
        return;
    }
    if (!fast) {
        for (int d = cfg.delayStart; d <= cfg.delayEnd; ++d) {
            MeasureAt(b, s, r, d, d - cfg.delayStart, record, nominal, buffers);
        }
        return;
    }
    const std::vector<int> coarse =
        EtFastPhase1(cfg.delayStart, cfg.delayEnd, cfg.offsetSearchStep);
    std::vector<double> worse;
    for (const int d : coarse) {
        MeasureAt(b, s, r, d, d - cfg.delayStart, record, nominal, buffers);
        worse.push_back(
            m_worseAclr[Index(b, s, r) * kEtDelaySlots + static_cast<size_t>(d - cfg.delayStart)]);
    }
    const int best = FirstSmallest(worse.data(), worse.size());
    if (best < 0 || best >= kEtDelaySlots) {
        IndexExceeds(5001, kIndexExceeds);
    }
    const int d1 = coarse[static_cast<size_t>(best)];
    const auto [lo, hi] = EtFastPhase2(d1, cfg.offsetSearchStep, cfg.delayStart, cfg.delayEnd);
    Log(m_handleId, "Phase1 Best Offset : %d", d1);
    Log(m_handleId, "Phase2 Searching Region : %d ~ %d", lo, hi);
    for (int d = lo; d <= hi; ++d) {
        const size_t at = Index(b, s, r) * kEtDelaySlots + static_cast<size_t>(d - cfg.delayStart);
        if (m_txPowerResult[at] == 0.0) {
            MeasureAt(b, s, r, d, d - cfg.delayStart, record, nominal, buffers);
        } else {
            Log(m_handleId, "Offset %d is done at phase 1", d);
        }
    }
}

uint32_t CLteEtDelaySearchV1Class::StartTxTest() {
    LteV1TxNsftBuffers buffers;
    const LteEtDelaySearchV1Settings& cfg = m_settings;
    std::fill(m_eutraHigh.begin(), m_eutraHigh.end(), 0.0);
    std::fill(m_eutraLow.begin(), m_eutraLow.end(), 0.0);
    std::fill(m_worseAclr.begin(), m_worseAclr.end(), 0.0);
    std::fill(m_txPowerResult.begin(), m_txPowerResult.end(), 0.0);
    std::fill(m_firstRunCentre.begin(), m_firstRunCentre.end(), 0);
    std::fill(m_optimalDelay.begin(), m_optimalDelay.end(), 0);
    std::fill(m_bestAclr.begin(), m_bestAclr.end(), 0.0);
    const bool fast =
        EtFastSearchApplies(cfg.fastSearch, cfg.delayStart, cfg.delayEnd, cfg.offsetSearchStep);
    size_t nextCase = 0;
    for (int b = 0; b < m_bandCount; ++b) {
        Owner().CheckIfUserTerminate();
        const uint16_t band = m_bandNumber[static_cast<size_t>(b)];
        const uint16_t bandIndex = static_cast<uint16_t>(band - 1);
        RfPortHandle().SwitchTxPortAndConfigCableLoss(bandIndex, kCarkit, 0, 1);
        RfPortHandle().SwitchRxPortAndConfigCableLoss(bandIndex, kCarkit, 0, 1, false);
        const uint8_t widest = WidestRbIndex(bandIndex);
        int firstRunCount = 0;
        for (size_t s = 0; s < m_subbandFreq[static_cast<size_t>(b)].size(); ++s) {
            Owner().CheckIfUserTerminate();
            if (nextCase >= m_testCases.size()) {
                IndexExceeds(5001, kIndexExceeds);
            }
            LteEtTxTestRecord& record = m_testCases[nextCase];
            bool measured = false;
            for (int r = cfg.rbIndexStart - 1; r < cfg.rbIndexEnd; ++r) {
                if (r >= kRbIndexes) {
                    IndexExceeds(5001, kIndexExceeds);
                }
                Log(m_handleId, "RBIndex %d, Band %d, Freq %d", r + 1, band, record.txFrequency);
                record.signalPath = m_pathType[static_cast<size_t>(b)];
                const uint8_t rb = static_cast<uint8_t>(r);
                if (cfg.twoStepSearch && rb != widest) {
                    if (measured) {
                        Log(m_handleId, "==Skip the current RBIndex%d for Two Step Search", r + 1);
                        continue;
                    }
                    // The last RB index has no successor to fit: it is measured.
                    if (r + 1 < kRbIndexes &&
                        AdjustSubbandFrequency(record.txFrequency, static_cast<uint8_t>(bandIndex),
                                               RbIndexOf(static_cast<uint8_t>(r + 1))->bandwidth) !=
                            0) {
                        Log(m_handleId, "==Skip the current RBIndex%d for Two Step Search", r + 1);
                        continue;
                    }
                    if (r + 1 < kRbIndexes) {
                        Log(m_handleId,
                            "==Because the next RBIndex%d in not defined at this subband, we "
                            "don't skip the current RBIndex%d",
                            r + 2, r + 1);
                    }
                }
                if (cfg.twoStepSearch) {
                    measured = true;
                }
                const uint8_t w = RbIndexOf(rb)->bandwidth;
                if (!m_tx.IsBandwidthSupported(bandIndex, w)) {
                    Log(m_handleId, "Bandwidth %d is not defined at Band %d, Subband %d", w + 1,
                        band, record.txFrequency);
                    *buffers.request = LteNsftArrangement{};
                    *buffers.plan = LteNsftTxPlan{};
                    continue;
                }
                const uint16_t f0 = record.txFrequency;
                record.txFrequency = AdjustSubbandFrequency(f0, static_cast<uint8_t>(bandIndex), w);
                if (record.txFrequency == 0) {
                    Log(m_handleId, "Skip this subband %d", record.txFrequency);
                    record.txFrequency = f0;
                    *buffers.request = LteNsftArrangement{};
                    *buffers.plan = LteNsftTxPlan{};
                    continue;
                }
                const uint8_t rbCount = RbIndexOf(rb)->rbCount;
                const double power = EtStepPowerDbm(cfg.txPower, cfg.maxPowerReduction, rb);
                if (power != cfg.txPower) {
                    Log(m_handleId, "==MPR TX Power -> %fdBM", power);
                }
                for (size_t k = 0; k < cfg.txStepCount; ++k) {
                    record.rbCount[k] = rbCount;
                    record.powerDbm[k] = static_cast<float>(power);
                }
                SearchDelays(b, static_cast<int>(s), r, firstRunCount, fast, record, f0, buffers);
                *buffers.request = LteNsftArrangement{};
                *buffers.plan = LteNsftTxPlan{};
                record.txFrequency = f0;
            }
            ++nextCase;
        }
    }
    return 0;
}

// ---- report ----

bool CLteEtDelaySearchV1Class::AnyMeasured(int b, int s, int r) const {
    const size_t at = Index(b, s, r) * kEtDelaySlots;
    for (int j = 0; j <= m_settings.delayEnd - m_settings.delayStart; ++j) {
        if (m_txPowerResult[at + static_cast<size_t>(j)] != 0.0) {
            return true;
        }
    }
    return false;
}

void CLteEtDelaySearchV1Class::ReportSweepResult() {
    const LteEtDelaySearchV1Settings& cfg = m_settings;
    const int window = cfg.delayEnd - cfg.delayStart + 1;
    for (int b = 0; b < m_bandCount; ++b) {
        const uint16_t bandIndex = static_cast<uint16_t>(m_bandNumber[static_cast<size_t>(b)] - 1);
        for (size_t s = 0; s < m_subbandFreq[static_cast<size_t>(b)].size(); ++s) {
            for (int r = cfg.rbIndexStart - 1; r < cfg.rbIndexEnd; ++r) {
                if (r >= kRbIndexes) {
                    IndexExceeds(3000, kIndexExceeds);
                }
                if (!m_tx.IsBandwidthSupported(bandIndex,
                                               RbIndexOf(static_cast<uint8_t>(r))->bandwidth)) {
                    continue;
                }
                const size_t point = Index(b, static_cast<int>(s), r);
                const double* worse = &m_worseAclr[point * kEtDelaySlots];
                const int k = FirstSmallest(worse, static_cast<size_t>(window));
                if (k >= 0 && worse[k] < 0.0) {
                    m_optimalDelay[point] = cfg.delayStart + m_firstRunCentre[point] + k;
                    m_bestAclr[point] = worse[k];
                }
            }
        }
    }
    AddLine("*****************************************");
    AddLine("ET All Band");
    std::string all;
    for (size_t i = 0; i < m_bandList.size(); ++i) {
        all += (i == 0 ? "" : ",") + std::to_string(m_bandList[i]);
    }
    AddLine(all);
    AddLine("Summary Report");
    for (int b = 0; b < m_bandCount; ++b) {
        const uint16_t band = m_bandNumber[static_cast<size_t>(b)];
        AddLine("-------------------------");
        AddLine(EtBandHeading(m_pathType[static_cast<size_t>(b)], band));
        AddLine(
            "Subband,BW1.4F,BW3F,BW5F,BW10F,BW15F,BW20F,BW20P1,BW20P2,BW20P3,BW20P3,BW15P1,"
            "BW15P2,BW15P3,BW10P1,BW10P2,BW5P1");
        for (size_t s = 0; s < m_subbandFreq[static_cast<size_t>(b)].size(); ++s) {
            std::string delays = std::to_string(m_subbandFreq[static_cast<size_t>(b)][s]);
            // Each swept sub-band keeps the GC of its own LUT position.
            std::string aclr = FormatV1Line(
                "%.2f", m_gcValue[static_cast<size_t>(b)][m_subbandLut[static_cast<size_t>(b)][s]]);
            for (int r = 0; r < kRbIndexes; ++r) {
                delays += "," + std::to_string(m_optimalDelay[Index(b, static_cast<int>(s), r)]);
                aclr += FormatV1Line(",%.2f", m_bestAclr[Index(b, static_cast<int>(s), r)]);
            }
            AddLine(delays);
            AddLine(aclr);
        }
    }
    for (int b = 0; b < m_bandCount; ++b) {
        const uint16_t band = m_bandNumber[static_cast<size_t>(b)];
        const uint8_t path = m_pathType[static_cast<size_t>(b)];
        AddLine(EtBandDetailHeading(path, band));
        for (size_t s = 0; s < m_subbandFreq[static_cast<size_t>(b)].size(); ++s) {
            const uint16_t f = m_subbandFreq[static_cast<size_t>(b)][s];
            AddLine(FormatV1Line("=============Subband %d============", f));
            for (int r = cfg.rbIndexStart - 1; r < cfg.rbIndexEnd; ++r) {
                if (r >= kRbIndexes) {
                    IndexExceeds(3000, kIndexWillExceed);
                }
                const size_t point = Index(b, static_cast<int>(s), r);
                const bool supported = m_tx.IsBandwidthSupported(
                    static_cast<uint16_t>(band - 1), RbIndexOf(static_cast<uint8_t>(r))->bandwidth);
                AddLine(".........................");
                // Printed whenever a delay was measured: in a second run the first slot may lie
                // outside the first run's window.
                if (supported && AnyMeasured(b, static_cast<int>(s), r)) {
                    AddLine(FormatV1Line("Band, %d, Subband, %d, RBIndex, %d", band, f, r + 1));
                    AddLine("Group Delay, Tx_Power, EUTRA_High, EUTRA_Low, Worse_EUTRA");
                    for (int j = 0; j < window; ++j) {
                        const size_t at = point * kEtDelaySlots + static_cast<size_t>(j);
                        AddLine(FormatV1Line(
                            "%d, %f, %f, %f, %f", m_firstRunCentre[point] + cfg.delayStart + j,
                            m_txPowerResult[at], m_eutraHigh[at], m_eutraLow[at], m_worseAclr[at]));
                    }
                    AddLine("-------------------------");
                    AddLine(FormatV1Line("Opt. Group Delay, %d, Best ACLR, %f",
                                         m_optimalDelay[point], m_bestAclr[point]));
                } else if (!cfg.twoStepSearch) {
                    AddLine(FormatV1Line("BW %d is not defined in this band", r + 1));
                }
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
