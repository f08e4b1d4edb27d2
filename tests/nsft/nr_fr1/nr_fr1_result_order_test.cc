/*
 * Checks the order in which NR FR1 results are reported. One sort call works in place on the Tx
 * and Rx test cases and on the reports inside them, and the comparators for those reports are also
 * tried on their own. Equal elements must keep their given order, which the tests show with
 * records that differ only in a field the order does not read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "nsft/nr_fr1/nr_fr1_result_order.h"
#include "nsft/tas/staged_order_records.h"

namespace QUORCalibrationLibrary {
namespace {

using staged_records::RxStepReport;
using staged_records::RxTestcase;
using staged_records::TxStepReport;
using staged_records::TxTestcase;

TEST(NrFr1ResultOrder, FddCasesFirstInSectionOrder) {
    // Sections 1 (TDD), 2 (FDD), 3 (TDD), 4 (FDD).
    std::vector<TxTestcase> tx(4);
    std::vector<RxTestcase> rx(4);
    const uint8_t duplex[] = {0, 1, 0, 1};
    for (uint16_t k = 0; k < 4; ++k) {
        // Tx and Rx get the same numbers and duplex modes, so one expected list serves both: mode
        // 1 comes first (2, 4), then mode 0 (1, 3).
        tx[k].testCaseNo = rx[k].testCaseNo = static_cast<uint16_t>(k + 1);
        tx[k].duplexMode = rx[k].duplexMode = duplex[k];
    }
    SortNrFr1TestcaseResults(tx, rx);
    const std::vector<uint16_t> expected = {2, 4, 1, 3};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(tx[k].testCaseNo, expected[k]);
        EXPECT_EQ(rx[k].testCaseNo, expected[k]);
    }
}

TEST(NrFr1ResultOrder, ReportsByRouteThenPowerStepKeepingEqualOnesInOrder) {
    std::vector<TxTestcase> tx(1);
    std::vector<RxTestcase> rx(1);
    // Neither key is in order here. Route is the major key, so (3, 1) must end up before (5, 0)
    // despite its larger power step.
    const std::pair<uint16_t, uint32_t> given[] = {{5, 1}, {3, 1}, {5, 0}, {3, 0}};
    for (const auto& [route, step] : given) {
        TxStepReport t;
        t.route = route;
        t.powerStepIndex = step;
        tx[0].txTestReportVec.push_back(t);
        RxStepReport r;
        r.route = route;
        r.powerStepIndex = step;
        rx[0].rxTestReportVec.push_back(r);
    }
    // Two reports equal in both keys, told apart by a state the order does not read.
    RxStepReport twinA;
    // The twins are given with state 2 before state 1, so an order that read the state would swap
    // them. Their power step stays at its default, which places them behind the earlier (3, 0)
    // report.
    twinA.route = 3;
    twinA.rxState = 2;
    RxStepReport twinB = twinA;
    twinB.rxState = 1;
    rx[0].rxTestReportVec.push_back(twinA);
    rx[0].rxTestReportVec.push_back(twinB);

    SortNrFr1TestcaseResults(tx, rx);
    const std::pair<uint16_t, uint32_t> expected[] = {{3, 0}, {3, 1}, {5, 0}, {5, 1}};
    ASSERT_EQ(tx[0].txTestReportVec.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(tx[0].txTestReportVec[k].route, expected[k].first) << k;
        EXPECT_EQ(tx[0].txTestReportVec[k].powerStepIndex, expected[k].second) << k;
    }
    const auto& r = rx[0].rxTestReportVec;
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].route, 3);
    EXPECT_EQ(r[0].powerStepIndex, 0u);
    EXPECT_EQ(r[0].rxState, 0);
    EXPECT_EQ(r[1].rxState, 2);  // the twins keep their order among the (3, 0) reports
    EXPECT_EQ(r[2].rxState, 1);
    EXPECT_EQ(r[3].powerStepIndex, 1u);
    EXPECT_EQ(r[4].route, 5);
    EXPECT_EQ(r[5].powerStepIndex, 1u);
}

TEST(NrFr1ResultOrder, EmptyListsAndCasesWithoutReportsStayAsTheyAre) {
    std::vector<TxTestcase> tx;
    std::vector<RxTestcase> rx;
    SortNrFr1TestcaseResults(tx, rx);
    EXPECT_TRUE(tx.empty());
    EXPECT_TRUE(rx.empty());
    // Two cases with equal keys apart from their number and with no reports: the sort must cope
    // with the empty inner lists.
    rx.resize(2);
    rx[0].testCaseNo = 7;
    rx[1].testCaseNo = 8;
    SortNrFr1TestcaseResults(tx, rx);
    EXPECT_EQ(rx[0].testCaseNo, 7);
    EXPECT_TRUE(rx[0].rxTestReportVec.empty());
}

TEST(NrFr1ResultOrder, ReportComparisonsAreStrictAscending) {
    TxStepReport a;
    TxStepReport b;
    a.powerStepIndex = 1;
    // Read as signed, this would be negative and come before 1.
    b.powerStepIndex = 0x80000000u;  // compared unsigned
    EXPECT_TRUE(kCompareReportPowerStep(a, b));
    EXPECT_FALSE(kCompareReportPowerStep(b, a));
    // An element must not come before itself; the standard sorts require this of a comparator.
    EXPECT_FALSE(kCompareReportPowerStep(a, a));
    RxStepReport c;
    RxStepReport d;
    c.route = 2;
    // As a signed 16-bit value this would be -1 and come before 2.
    d.route = 0xFFFF;
    EXPECT_TRUE(kCompareReportRoute(c, d));
    EXPECT_FALSE(kCompareReportRoute(d, c));
    EXPECT_FALSE(kCompareReportRoute(c, c));
}

TEST(NrFr1ResultOrder, SortKeyDescendingPutsLargerKeysFirstAndKeepsTies) {
    // The type is local to the test, so the comparator has to accept any record that has a
    // sortKey.
    struct Record {
        uint8_t sortKey;
        int id;
    };
    std::vector<Record> records = {{1, 0}, {200, 1}, {1, 2}, {7, 3}, {200, 4}, {0, 5}};
    // Keys 200, 200, 7, 1, 1, 0 give ids 1, 4, 3, 0, 2, 5. The comparator only ranks keys; keeping
    // ties in order is the work of the stable sort.
    std::stable_sort(records.begin(), records.end(), CompareSortKeyDescending{});
    const int expected[] = {1, 4, 3, 0, 2, 5};
    for (size_t k = 0; k < records.size(); ++k) {
        EXPECT_EQ(records[k].id, expected[k]) << k;
    }
    EXPECT_FALSE(CompareSortKeyDescending{}(Record{3, 0}, Record{3, 1}));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
