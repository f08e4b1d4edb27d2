// The check of CWcdmaNsftClass: every row of every present case is reported against the case's
// limits, then a failed row of any case fails the test (4000).

#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/report/report_property.h"
#include "nsft/legacy/wcdma/wcdma_nsft_class.h"
#include "nsft/legacy/wcdma/wcdma_nsft_rules.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int kPropertyUplink = 5;
constexpr int kPropertyDownlink = 6;
constexpr int kPropertySemOverall = 50;

}  // namespace

void CWcdmaNsftClass::StartCheck() {
    Log(m_handleId, "CWcdmaNsftClass::StartCheck()");
    ReportManager& report = m_reportManager;
    report.SetReportSection(GetDisplayName());
    report.ResetProperties();
    report.SetProperty(REPORT_PROPERTY_RAT, "WCDMA");
    m_failed = false;
    const StartConfigImage& start = m_owner->GetStartConfig();
    const bool list = start.Flag(START_FLAG_WCDMA_NSFT_LIST_MODE);
    for (uint32_t i = 0; i < kWcdmaNsftCases; ++i) {
        const WcdmaNsftCase& c = m_cases[i];
        if (!c.present) {
            continue;
        }
        report.WriteText("[Test Case %d], Uplink UARFCN, %d, Downlink UARFCN, %d",
                         static_cast<int>(i + 1), c.uplinkUarfcn, c.downlinkUarfcn);
        report.SetProperty(REPORT_PROPERTY_TEST_CASE, static_cast<int>(i + 1));
        report.SetProperty(REPORT_PROPERTY_BAND, static_cast<int>(c.bandIndex + 1));
        bool failed = false;
        if (!IsCaseCarkitBypassed(c.bandIndex)) {
            if (start.Flag(START_FLAG_WCDMA_NSFT_TPC) || list) {
                report.SetProperty(kPropertyUplink, static_cast<int>(c.uplinkUarfcn));
                failed = StartTxCheck(i) || failed;
                report.RemoveProperty(kPropertyUplink);
            }
            if (start.Flag(START_FLAG_WCDMA_NSFT_BER) || list) {
                report.SetProperty(kPropertyDownlink, static_cast<int>(c.downlinkUarfcn));
                failed = StartBerCheck(i) || failed;
                report.RemoveProperty(kPropertyDownlink);
            }
            if (start.Flag(START_FLAG_WCDMA_NSFT_PRACH)) {
                report.SetProperty(kPropertyUplink, static_cast<int>(c.uplinkUarfcn));
                failed = StartPrachCheck(i) || failed;
                report.RemoveProperty(kPropertyUplink);
            }
        }
        if (m_rssiTest && !IsCarkitBypassed(c.bandIndex + 1u, 1)) {
            report.SetProperty(kPropertyDownlink, static_cast<int>(c.downlinkUarfcn));
            failed = StartRssiCheck(i) || failed;
            report.RemoveProperty(kPropertyDownlink);
        }
        m_failed = m_failed || failed;
    }
    if (m_failed) {
        m_errorStatus.SetError(4000, "QUORCalibrationLibrary::CWcdmaNsftClass::StartCheck");
        LogError(m_handleId, "%s() %s", "QUORCalibrationLibrary::CWcdmaNsftClass::StartCheck",
                 m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
}

bool CWcdmaNsftClass::StartTxCheck(uint32_t testCase) {
    Log(m_handleId, "----StartTxCheck_%d----", static_cast<int>(testCase + 1));
    const int n = static_cast<int>(testCase + 1);
    bool failed = false;
    if (m_maxPowerTest && StartMaxPowerCheck(testCase)) {
        Log(m_handleId, ">>FAIL: StartMaxPowerCheck_%d", n);
        failed = true;
    }
    if (m_minPowerTest && StartMinPowerCheck(testCase)) {
        Log(m_handleId, ">>FAIL: StartMinPowerCheck_%d", n);
        failed = true;
    }
    if (IlpcEnabled(testCase) && StartIlpcCheck(testCase)) {
        Log(m_handleId, ">>FAIL: StartIlpcCheck_%d", n);
        failed = true;
    }
    return failed;
}

bool CWcdmaNsftClass::StartMaxPowerCheck(uint32_t testCase) {
    const WcdmaNsftLimits& l = m_limits[testCase];
    const WcdmaNsftMaxPowerResult& r = m_results[testCase].maxPower;
    ReportManager& report = m_reportManager;
    bool pass = true;
    pass = report.CheckAndReport("MaxPower", "dBm", r.maxPowerDbm, l.maxPowerHigh, l.maxPowerLow) &&
           pass;
    pass = report.CheckUpperAndReport("EVM-RMS", "%", r.evmPct, l.evmMax) && pass;
    pass = report.CheckAndReport("FrequencyError", "Hz", r.frequencyErrorHz, l.frequencyErrorPeak,
                                 -l.frequencyErrorPeak) &&
           pass;
    pass =
        report.CheckUpperAndReport("OriginOffset", "dB", r.originOffsetDb, l.originOffset) && pass;
    pass = report.CheckUpperAndReport("PCDE", "dB", r.pcdeDb, l.pcdeMax) && pass;
    pass = report.CheckUpperAndReport("ACLR-5M", "dB", r.aclrDb[1], l.aclr5) && pass;
    pass = report.CheckUpperAndReport("ACLR5M", "dB", r.aclrDb[2], l.aclr5) && pass;
    pass = report.CheckUpperAndReport("ACLR-10M", "dB", r.aclrDb[0], l.aclr10) && pass;
    pass = report.CheckUpperAndReport("ACLR10M", "dB", r.aclrDb[3], l.aclr10) && pass;
    pass = report.CheckUpperAndReport("OBW", "MHz", r.obwMHz, l.obwMax) && pass;
    for (size_t k = 0; k < 4; ++k) {
        const std::string item = "SEM" + std::to_string(k);
        pass = report.CheckLowerAndReport(item.c_str(), "dBm", r.semMarginDb[k], l.Sem(k)) && pass;
    }
    report.SetProperty(kPropertySemOverall, 0);
    pass = report.ReportFailFlag("SEM", r.semPassed == 0 ? 1 : 0) && pass;
    report.SetProperty(kPropertySemOverall, 1);
    return !pass;
}

bool CWcdmaNsftClass::StartMinPowerCheck(uint32_t testCase) {
    return !m_reportManager.CheckUpperAndReport("MinPower", "dBm", m_results[testCase].minPowerDbm,
                                                m_limits[testCase].minPowerHigh);
}

bool CWcdmaNsftClass::StartIlpcCheck(uint32_t testCase) {
    const std::string& segments = m_cases[testCase].segments;
    ReportManager& report = m_reportManager;
    bool failed = false;
    for (size_t j = 0; j < IlpcPositions(segments); ++j) {
        const char letter = segments[j];
        if (letter == 'D') {
            continue;
        }
        const WcdmaNsftIlpcSegment& segment = m_results[testCase].ilpc[j];
        const std::string name = std::string("ILPC.") + letter;
        if (!report.ReportFailFlag(name.c_str(), segment.passed == 0 ? 1 : 0)) {
            failed = true;
        }
        const uint32_t count = IlpcReadablePowers(segment);
        if (count < segment.powerCount) {
            LogError(m_handleId, "%s: %u measured powers, only %u read", name.c_str(),
                     segment.powerCount, count);
        }
        for (uint32_t k = 0; k < count; ++k) {
            const std::string item = name + "[" + std::to_string(k) + "]";
            report.ReportValue(item.c_str(), "dBm", segment.powerDbm[k]);
        }
        if (letter != 'E' && letter != 'F') {
            continue;
        }
        // The step rows carry their own verdict; only the segment's flag decides the group.
        const double upper = letter == 'E' ? m_ilpc.algo1Step1Db[1] : m_ilpc.algo1Step1Db[0];
        const double lower = letter == 'E' ? m_ilpc.algo1Step1Db[3] : m_ilpc.algo1Step1Db[2];
        for (uint32_t k = 1; k < count; ++k) {
            const std::string item = name + ".step[" + std::to_string(k) + "]";
            report.CheckAndReport(item.c_str(), "dB", segment.powerDbm[k] - segment.powerDbm[k - 1],
                                  upper, lower);
        }
    }
    return failed;
}

bool CWcdmaNsftClass::StartBerCheck(uint32_t testCase) {
    Log(m_handleId, "----StartBerCheck_%d----", static_cast<int>(testCase + 1));
    const std::string item = WcdmaBerItemName(m_limits[testCase].berLevel);
    return !m_reportManager.CheckUpperAndReport(item.c_str(), "%", m_results[testCase].berPct,
                                                m_limits[testCase].berLimit);
}

bool CWcdmaNsftClass::StartPrachCheck(uint32_t testCase) {
    Log(m_handleId, "----StartPrachCheck_%d----", static_cast<int>(testCase + 1));
    const WcdmaNsftLimits& l = m_limits[testCase];
    const WcdmaNsftPrachBlock& b = m_results[testCase].prach;
    ReportManager& report = m_reportManager;
    bool pass =
        report.CheckUpperAndReport("Pre-BurstPower", "dBm", b.preBurstDbm, l.prachPreBurstMax);
    pass =
        report.CheckUpperAndReport("Post-BurstPower", "dBm", b.postBurstDbm, l.prachPostBurstMax) &&
        pass;
    pass = report.CheckAndReport("BurstPowerError", "dB", b.openLoopErrorDb, l.openLoopMax,
                                 l.openLoopMin) &&
           pass;
    return !pass;
}

bool CWcdmaNsftClass::StartRssiCheck(uint32_t testCase) {
    Log(m_handleId, "----StartRssiCheck_%d----", static_cast<int>(testCase + 1));
    const WcdmaNsftCase& c = m_cases[testCase];
    // A diversity path whose car kit is bypassed, or whose RSSI the run never read, was never
    // measured: no row for it.
    bool diversity = IsBandSupported_RxD(m_handleId, c.bandIndex, GetConfiguredBandMask()) &&
                     IsRxdCheckEnabled() && !IsCarkitBypassed(c.bandIndex + 1u, 2);
    if (diversity && !IsDiversityRssiMeasured()) {
        LogWarning(m_handleId, "StartRssiCheck_%d: the diversity RSSI was not measured, not judged",
                   static_cast<int>(testCase + 1));
        diversity = false;
    }
    const WcdmaNsftResultRecord& r = m_results[testCase];
    bool failed = false;
    for (uint32_t m = 0; m < kWcdmaNsftLnaModes; ++m) {
        if (!m_lnaModeEnabled[m]) {
            continue;
        }
        const double expected = GetLnaModeDlPower(c.bandIndex, m);
        const double upper = expected + m_rssiDelta;
        const double lower = expected - m_rssiDelta;
        // One row per path, each followed by its verdict line.
        const auto row = [&](const char* name, const char* label, double value) {
            const std::string item = std::string(name) + "[" + std::to_string(m) + "]";
            const bool pass =
                m_reportManager.CheckAndReport(item.c_str(), "dBm", value, upper, lower);
            Log(m_handleId, "%s: %s RSSI = %.3f, MAX = %.3f, MIN = %.3f", pass ? "PASS" : "FAIL",
                label, value, upper, lower);
            failed = failed || !pass;
        };
        row("PRxRSSI", "Main", r.mainRssiDbm[m]);
        if (diversity) {
            row("DRxRSSI", "RxD ", r.diversityRssiDbm[m]);
        }
    }
    return failed;
}

}  // namespace QUORCalibrationLibrary
