#include "nsft/lte_nr/lte_nr_fr1_report_generator.h"

#include "foundation/ports/rf_port_handle_class.h"
#include "foundation/report/report_manager.h"
#include "nsft/lte_nr/lte_nr_route_helpers.h"
#include "target/nsft_feature_manager.h"
#include "target/nsft_features.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {

namespace {
constexpr int32_t kFailLevel = 5;
// Rows written while it is 0 go to the log and the report files, not to the caller's callback.
constexpr int kCallbackProperty = 50;

const char* RatName(int32_t rat) {
    return rat == 0 ? "LTE" : "NR";
}
}  // namespace

LteNrFr1ReportGenerator::LteNrFr1ReportGenerator(uint32_t handleId, TestFrameworkLogger* logger,
                                                 ReportManager* reportManager,
                                                 LteNrStepReports* reports)
    : ReportGenerator(handleId, logger, reportManager), m_reports(reports) {
    if (reportManager != nullptr) {
        for (const E_REPORT_TYPE type :
             {REPORT_TYPE_QYX_LOG, REPORT_TYPE_REPORT, REPORT_TYPE_EXT_CB, REPORT_TYPE_UT_REPORT}) {
            reportManager->SetReportTypeEnable(type, false);
        }
        reportManager->PrintReportTypeInformation();
    }
}

const void* LteNrFr1ReportGenerator::GetTxStepReport(const ListModeStepInfo& entry) {
    const Fr1StepParam& p = entry.fr1Param;
    const char* what = entry.testcase == nullptr ? "Testcase pinter is NULL" : nullptr;
    const TxStepReport* report = what == nullptr ? m_reports->FindTx(entry) : nullptr;
    if (report == nullptr) {
        m_logger->Log(kFailLevel,
                      "[GetTxStepReport] %s - Rat:(%s), Testcase:(%u), UlFrequency:(%u), "
                      "DlFrequency:(%u), Bandwidth:(%u), Route:(%u), StepIndex:(%u)",
                      what != nullptr ? what : "Step report not found", RatName(entry.rat),
                      entry.testCaseNo, p.ulFrequency, static_cast<uint32_t>(p.dlFrequency),
                      entry.bandwidth, p.route, entry.powerStepIndex);
    }
    return report;
}

bool LteNrFr1ReportGenerator::IsRxReportAction(uint32_t listModeAction) {
    return listModeAction == DUT_LIST_MODE_ACTION_TYPE_RSSI_RX ||
           listModeAction == DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE ||
           listModeAction == DUT_LIST_MODE_ACTION_TYPE_SEN_RX;
}

const void* LteNrFr1ReportGenerator::GetRxStepReport(const ListModeStepInfo& entry) {
    const Fr1StepParam& p = entry.fr1Param;
    const char* what = entry.testcase == nullptr ? "Testcase pinter is NULL" : nullptr;
    const RxStepReport* report = what == nullptr ? m_reports->FindRx(entry) : nullptr;
    if (report == nullptr) {
        m_logger->Log(kFailLevel,
                      "[GetRxStepReport] %s - Rat:(%s), Testcase:(%u), UlFrequency:(%u), "
                      "DlFrequency:(%u), Bandwidth:(%u), Route:(%u), StepIndex:(%u), "
                      "AntMask:(%u)",
                      what != nullptr ? what : "Step report not found", RatName(entry.rat),
                      entry.testCaseNo, p.ulFrequency, static_cast<uint32_t>(p.dlFrequency),
                      entry.bandwidth, p.route, entry.powerStepIndex, p.antennaMask);
    }
    return report;
}

bool LteNrFr1ReportGenerator::IsTxReportAction(uint32_t listModeAction) {
    return listModeAction == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX ||
           listModeAction == DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX ||
           listModeAction == DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE ||
           listModeAction == DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX;
}

bool LteNrFr1ReportGenerator::ReportRxRssi(const CommonTestInfo& info, const RxTestcase& testcase,
                                           const RxStepReport& report) {
    if (report.powerStepIndex >= testcase.rxTestStepCfg.size()) {
        return false;
    }
    const RxTestStepCfg& cfg = testcase.rxTestStepCfg[report.powerStepIndex];
    if (!cfg.rssiCheck) {
        return true;
    }
    const RssiCriteria& c = info.rxCheckCriteria.rssi;
    const double p = cfg.dlPower;
    bool pass = true;
    if (report.resultAntennaMask & 1) {
        pass &= m_reportManager->CheckAndReport("PRxRSSI", "dBm", report.prxRssi,
                                                p + c.rssiHighRange[0], p - c.rssiLowRange[0]);
    }
    if (report.resultAntennaMask & 2) {
        pass &= m_reportManager->CheckAndReport("DRxRSSI", "dBm", report.drxRssi,
                                                p + c.rssiHighRange[1], p - c.rssiLowRange[1]);
    }
    return pass;
}

bool LteNrFr1ReportGenerator::ReportRxSensitivity(const RxTestcase& testcase,
                                                  const RxStepReport& report,
                                                  const CommonTestInfo& /*info*/,
                                                  TestSettings& settings, bool frequencyInKhz) {
    if (report.powerStepIndex >= testcase.rxTestStepCfg.size()) {
        return false;
    }
    if (!testcase.rxTestStepCfg[report.powerStepIndex].snrCheck) {
        return true;
    }
    const double carrierHz =
        static_cast<double>(testcase.frequency) * (frequencyInKhz ? 1000.0 : 100000.0);
    NsftFeatureRx4ToneSens* fourTone =
        settings.featureManager ? settings.featureManager->Rx4ToneSens() : nullptr;
    const bool perTone =
        fourTone != nullptr && fourTone->IsEnabled() && fourTone->IsToneResultReportSupported();
    const uint32_t tones = perTone ? (fourTone->GetToneCount() == 4 ? 4 : 1) : 0;

    struct Path {
        uint8_t bit;
        const char* name;
        double value, upper, lower, rssi;
        int errorOffset;
    };
    const Path paths[] = {
        {1, "PRx", report.prxSensitivity, testcase.maxSensitivity, testcase.minSensitivity,
         report.prxRssi, 0},
        {2, "DRx", report.drxSensitivity, testcase.drxMaxSensitivity, testcase.drxMinSensitivity,
         report.drxRssi, 1},
    };
    bool pass = true;
    for (const Path& path : paths) {
        if ((report.resultAntennaMask & path.bit) == 0) {
            continue;
        }
        const std::string item = std::string(path.name) + "Sensitivity";
        pass &= m_reportManager->CheckAndReport(item.c_str(), "dBm", path.value, path.upper,
                                                path.lower);
        if (tones == 0 || carrierHz <= 0) {
            continue;
        }
        for (uint32_t tone = 0; tone < tones; ++tone) {
            const std::string error = item + "FrequencyError" + std::to_string(tone + 1);
            m_reportManager->ReportValue(
                error.c_str(), "ppm",
                report.toneFrequencyError[2 * tone + path.errorOffset] * 1e6 / carrierHz);
        }
        m_reportManager->ReportValue((item + "RSSI").c_str(), "dBm", path.rssi);
    }
    return pass;
}

bool LteNrFr1ReportGenerator::ReportTxPower(const CommonTestInfo& info, const TxTestcase& testcase,
                                            const TxStepReport& report, double expectedPower) {
    if (report.powerStepIndex >= testcase.txTestStepCfg.size()) {
        return false;
    }
    const TxTestStepCfg& cfg = testcase.txTestStepCfg[report.powerStepIndex];
    if (!cfg.txPowerCheck) {
        return true;
    }
    const double upper = expectedPower + cfg.powerHighDelta;
    const double lower = expectedPower - cfg.powerLowDelta;
    if (!info.enableBift) {
        return m_reportManager->CheckAndReport("TxPower", "dBm", report.txPower, upper, lower);
    }
    bool pass = true;
    if (info.enableBiftTestWithInstrument) {
        pass &= m_reportManager->CheckAndReport("TxPower", "dBm", report.txPower, upper, lower);
    }
    pass &= m_reportManager->CheckAndReport("TxPowerBift", "dBm", report.txPowerBift, upper, lower);
    return pass;
}

bool LteNrFr1ReportGenerator::ReportTxFlatness(const CommonTestInfo& info,
                                               const TxTestcase& testcase,
                                               const TxStepReport& report) {
    if (report.powerStepIndex >= testcase.txTestStepCfg.size()) {
        return false;
    }
    if (!testcase.txTestStepCfg[report.powerStepIndex].flatnessCheck) {
        return true;
    }
    const FlatnessCriteria& c = info.txCheckCriteria.flatness;
    struct Range {
        const char* flag;
        int8_t verdict;
        const char* item;
        double value, upper, lower;
    };
    const Range ranges[] = {
        {"RippleRange1", report.rippleRange1, "FlatnessRP1", report.flatnessRp1, c.maxRp1,
         c.minRp1},
        {"RippleRange2", report.rippleRange2, "FlatnessRP2", report.flatnessRp2, c.maxRp2,
         c.minRp2},
        {"RippleRange1to2", report.rippleRange1to2, "FlatnessRP12", report.flatnessRp12, c.maxRp12,
         c.minRp12},
        {"RippleRange2to1", report.rippleRange2to1, "FlatnessRP21", report.flatnessRp21, c.maxRp21,
         c.minRp21},
    };
    bool pass = true;
    m_reportManager->SetProperty(kCallbackProperty, 0);
    for (const Range& range : ranges) {
        pass &= m_reportManager->ReportFailFlag(range.flag, range.verdict);
    }
    m_reportManager->SetProperty(kCallbackProperty, 1);
    for (const Range& range : ranges) {
        if (range.verdict != -1) {
            pass &= m_reportManager->CheckAndReport(range.item, "dB", range.value, range.upper,
                                                    range.lower);
        }
    }
    return pass;
}

uint16_t LteNrFr1ReportGenerator::GenerateTxFailStep(const CommonTestInfo& info,
                                                     TestSettings& settings,
                                                     const TxTestcase& testcase,
                                                     const TxStepReport& report, TestStep* step,
                                                     uint32_t rat) {
    *step = TestStep{};
    step->rat = rat;
    step->testType = TEST_TYPE_PUSCH_TX;
    step->testcase = &testcase;
    step->bandwidth = testcase.bandwidthList.empty() ? 0 : testcase.bandwidthList.front();
    step->powerStepIndex = static_cast<uint8_t>(report.powerStepIndex);
    step->fr1Param.ulFrequency = testcase.ulFrequency;
    step->fr1Param.dlFrequency = static_cast<int32_t>(testcase.dlFrequency);
    step->fr1Param.route = report.route;
    step->fr1Param.antennaMask = 0;
    step->fr1Param.txCarkit =
        lte_nr::GetRouteCarkit(*m_logger, settings, 1, 0, report.route, nullptr);
    if (info.enableBift) {
        step->fr1Param.rxmCarkit = step->fr1Param.rxdCarkit = 255;
    } else {
        uint16_t syncRoute = 0xFFFF;
        uint8_t rxm = 255, rxd = 255;
        lte_nr::GetRxSyncRouteCarkit(*m_logger, settings, report.route, &syncRoute, &rxm, &rxd);
        step->fr1Param.rxmCarkit = rxm;
        step->fr1Param.rxdCarkit = rxd;
    }
    if (settings.rfPortHandle != nullptr) {
        step->instPortNo = settings.rfPortHandle->GetRfPort(
            m_handleId, testcase.bandNo, 0, static_cast<int8_t>(step->fr1Param.txCarkit));
    }
    return step->instPortNo;
}

uint16_t LteNrFr1ReportGenerator::GenerateRxFailStep(const CommonTestInfo& info,
                                                     TestSettings& settings,
                                                     const RxTestcase& testcase,
                                                     const RxStepReport& report, TestStep* step,
                                                     uint32_t rat) {
    *step = TestStep{};
    step->rat = rat;
    step->testType = report.testType;
    step->testcase = &testcase;
    step->bandwidth = testcase.bandwidthList.empty() ? 0 : testcase.bandwidthList.front();
    step->powerStepIndex = static_cast<uint8_t>(report.powerStepIndex);
    step->fr1Param.ulFrequency = testcase.ulFrequency;
    step->fr1Param.dlFrequency = static_cast<int32_t>(testcase.dlFrequency);
    step->fr1Param.route = report.route;
    step->fr1Param.antennaMask = report.resultAntennaMask;
    step->fr1Param.rxmCarkit =
        lte_nr::GetRouteCarkit(*m_logger, settings, 0, 1, report.route, nullptr);
    step->fr1Param.rxdCarkit =
        lte_nr::GetRouteCarkit(*m_logger, settings, 0, 0, report.route, nullptr);
    uint16_t txRoute = 0;
    uint8_t txCarkit = 255;
    if (lte_nr::GetTxTriggerRouteCarkit(*m_logger, settings, info.bypassedCarkits, testcase.bandNo,
                                        report.route, &txRoute, &txCarkit) == 0) {
        step->fr1Param.txCarkit = txCarkit;
    }
    const uint8_t mask = report.resultAntennaMask;
    const uint8_t carkit = (mask & 1)   ? step->fr1Param.rxmCarkit
                           : (mask & 2) ? step->fr1Param.rxdCarkit
                                        : 0;
    if (settings.rfPortHandle != nullptr) {
        step->instPortNo = settings.rfPortHandle->GetRfPort(m_handleId, testcase.bandNo, 1,
                                                            static_cast<int8_t>(carkit));
    }
    return step->instPortNo;
}

}  // namespace QUORCalibrationLibrary
