#include "nsft/lte_nr/lte_nr_step_reports.h"

#include <algorithm>

#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kFailLevel = 5;

}  // namespace

TxStepReport* LteNrStepReports::FindTx(const ListModeStepInfo& step) {
    if (step.testcase == nullptr) {
        return nullptr;
    }
    for (TxStepReport& report : m_tx[step.testcase]) {
        if (report.route == static_cast<uint16_t>(step.fr1Param.route) &&
            report.powerStepIndex == step.powerStepIndex) {
            return &report;
        }
    }
    return nullptr;
}

RxStepReport* LteNrStepReports::FindRx(const ListModeStepInfo& step) {
    if (step.testcase == nullptr) {
        return nullptr;
    }
    for (RxStepReport& report : m_rx[step.testcase]) {
        if (report.route == static_cast<uint16_t>(step.fr1Param.route) &&
            report.powerStepIndex == step.powerStepIndex &&
            report.antennaMask == step.fr1Param.antennaMask) {
            return &report;
        }
    }
    return nullptr;
}

TxStepReport* LteNrStepReports::GetOrCreateTxStepReport(const ListModeStepInfo& step,
                                                        TestFrameworkLogger* logger) {
    if (step.testcase == nullptr) {
        if (logger != nullptr) {
            logger->Log(kFailLevel,
                        "[GetTxStepReport] Testcase pointer is NULL - Rat:(%s), Testcase:(%u), "
                        "UlFrequency:(%u), DlFrequency:(%u), Bandwidth:(%u), Route:(%u), "
                        "StepIndex:(%u)",
                        step.rat == 0 ? "LTE" : "NR", step.testCaseNo, step.fr1Param.ulFrequency,
                        static_cast<uint32_t>(step.fr1Param.dlFrequency), step.bandwidth,
                        step.fr1Param.route, step.powerStepIndex);
        }
        return nullptr;
    }
    std::vector<TxStepReport>& reports = m_tx[step.testcase];
    const uint16_t route = static_cast<uint16_t>(step.fr1Param.route);
    for (TxStepReport& report : reports) {
        if (report.bandwidth == step.bandwidth && report.route == route &&
            report.powerStepIndex == step.powerStepIndex) {
            return &report;
        }
    }
    TxStepReport created;
    created.bandwidth = step.bandwidth;
    created.route = route;
    created.state = 2;
    created.powerStepIndex = step.powerStepIndex;
    reports.push_back(created);
    return &reports.back();
}

RxStepReport* LteNrStepReports::GetOrCreateRxStepReport(const ListModeStepInfo& step,
                                                        bool sensitivity,
                                                        TestFrameworkLogger* logger) {
    if (step.testcase == nullptr) {
        if (logger != nullptr) {
            logger->Log(kFailLevel,
                        "[GetRxStepReport] Testcase pointer is NULL - Rat:(%s), Testcase:(%u), "
                        "UlFrequency:(%u), DlFrequency:(%u), Bandwidth:(%u), Route:(%u), "
                        "StepIndex:(%u)",
                        step.rat == 0 ? "LTE" : "NR", step.testCaseNo, step.fr1Param.ulFrequency,
                        static_cast<uint32_t>(step.fr1Param.dlFrequency), step.bandwidth,
                        step.fr1Param.route, step.powerStepIndex);
        }
        return nullptr;
    }
    std::vector<RxStepReport>& reports = m_rx[step.testcase];
    const uint16_t route = static_cast<uint16_t>(step.fr1Param.route);
    const uint16_t type = sensitivity ? TEST_TYPE_SENS_RX : TEST_TYPE_MIX_RX;
    const uint8_t mask = step.fr1Param.antennaMask;
    for (RxStepReport& report : reports) {
        if (report.bandwidth == step.bandwidth && report.route == route &&
            report.testType == type && report.powerStepIndex == step.powerStepIndex &&
            report.antennaMask == mask && report.resultAntennaMask == mask) {
            return &report;
        }
    }
    RxStepReport created;
    created.bandwidth = step.bandwidth;
    created.route = route;
    created.state = 2;
    created.testType = type;
    created.powerStepIndex = step.powerStepIndex;
    created.antennaMask = created.resultAntennaMask = mask;
    reports.push_back(created);
    return &reports.back();
}

namespace {
template <class Report>
void SortByRouteThenStep(std::vector<Report>& reports) {
    std::stable_sort(reports.begin(), reports.end(), [](const Report& a, const Report& b) {
        return a.powerStepIndex < b.powerStepIndex;
    });
    std::stable_sort(reports.begin(), reports.end(),
                     [](const Report& a, const Report& b) { return a.route < b.route; });
}
}  // namespace

void SortStepReports(LteNrStepReports& reports, const std::vector<TxTestcase>& tx,
                     const std::vector<RxTestcase>& rx) {
    for (const RxTestcase& testcase : rx) {
        SortByRouteThenStep(reports.Rx(&testcase));
    }
    for (const TxTestcase& testcase : tx) {
        SortByRouteThenStep(reports.Tx(&testcase));
    }
}

}  // namespace QUORCalibrationLibrary
