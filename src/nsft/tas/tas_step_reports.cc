#include "nsft/tas/tas_step_reports.h"

#include <algorithm>
#include <numeric>

namespace QUORCalibrationLibrary {
namespace {

template <class Report>
const std::vector<Report>& Find(const std::map<const TestcaseHead*, std::vector<Report>>& all,
                                const TestcaseHead* testcase) {
    static const std::vector<Report> kNone;
    const auto found = all.find(testcase);
    return found != all.end() ? found->second : kNone;
}

template <class Report>
void SortEach(std::map<const TestcaseHead*, std::vector<Report>>& all) {
    for (auto& entry : all) {
        std::stable_sort(
            entry.second.begin(), entry.second.end(), [](const Report& a, const Report& b) {
                return a.route != b.route ? a.route < b.route : a.powerStepIndex < b.powerStepIndex;
            });
    }
}

template <class Report>
bool SameStep(const Report& a, const Report& b) {
    return a.route == b.route && a.powerStepIndex == b.powerStepIndex && a.txState == b.txState &&
           a.rxState == b.rxState && a.txCarkit == b.txCarkit && a.rxmCarkit == b.rxmCarkit &&
           a.rxdCarkit == b.rxdCarkit && a.bandwidth == b.bandwidth;
}

template <class Report>
void Put(std::vector<Report>& reports, const Report& report,
         bool (*same)(const Report&, const Report&)) {
    for (Report& held : reports) {
        if (same(held, report)) {
            held = report;
            return;
        }
    }
    reports.push_back(report);
}

bool SameTx(const TasTxStepReport& a, const TasTxStepReport& b) {
    return SameStep(a, b);
}
bool SameRx(const TasRxStepReport& a, const TasRxStepReport& b) {
    return SameStep(a, b) && a.antennaMask == b.antennaMask;
}

}  // namespace

void TasStepReports::PutTx(const TestcaseHead* testcase, const TasTxStepReport& report) {
    Put(m_tx[testcase], report, &SameTx);
}

void TasStepReports::PutRx(const TestcaseHead* testcase, const TasRxStepReport& report) {
    Put(m_rx[testcase], report, &SameRx);
}

const std::vector<TasTxStepReport>& TasStepReports::TxOf(const TestcaseHead* testcase) const {
    return Find(m_tx, testcase);
}

const std::vector<TasRxStepReport>& TasStepReports::RxOf(const TestcaseHead* testcase) const {
    return Find(m_rx, testcase);
}

void TasStepReports::SortReports() {
    SortEach(m_tx);
    SortEach(m_rx);
}

std::vector<size_t> TasReportOrder(const std::vector<const TestcaseHead*>& cases) {
    std::vector<size_t> order(cases.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&cases](size_t a, size_t b) {
        return cases[a]->duplexMode > cases[b]->duplexMode;
    });
    return order;
}

}  // namespace QUORCalibrationLibrary
