// The generation-6 confirm checks of a round: the confirm must answer the request kind by kind
// and unit by unit, and a second antenna iteration's diversity halves merge into the first.

#include "fhc/round_confirm_v8.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/ports/captured_log.h"

namespace QUORCalibrationLibrary {
namespace {

using testing_support::CapturedLog;

// A Tx unit of one 3-frequency block and two GBG units of one and two blocks (16, 16, 4).
class RoundConfirmV8Test : public ::testing::Test {
  protected:
    void SetUp() override {
        request->tx.unitCount = 1;
        request->tx.blockCount[0] = 1;
        // Block entries run on across the units of a kind: with block counts 1 and 2,
        // rxGbgBlock[0] belongs to GBG unit 0, and entries 1 and 2 to unit 1.
        request->txBlock[0].frequencyCount = 3;
        request->rxGbg.unitCount = 2;
        request->rxGbg.blockCount[0] = 1;
        request->rxGbg.blockCount[1] = 2;
        request->rxGbgBlock[0].frequencyCount = 16;
        request->rxGbgBlock[1].frequencyCount = 16;
        request->rxGbgBlock[2].frequencyCount = 4;
        // The confirm mirrors the request count for count, so each case below can break the match
        // by changing one field. Its frequency counts use the same running block index.
        confirm->tx.unitCount = 1;
        confirm->tx.blockCount[0] = 1;
        confirm->tx.frequencyCount[0] = 3;
        confirm->rxGbg.unitCount = 2;
        confirm->rxGbg.blockCount[0] = 1;
        confirm->rxGbg.blockCount[1] = 2;
        confirm->rxGbg.frequencyCount[0] = 16;
        confirm->rxGbg.frequencyCount[1] = 16;
        confirm->rxGbg.frequencyCount[2] = 4;
    }

    CapturedLog log;
    // Both records are made anew for each test and value-initialised. The cases rely on that for
    // counts not set in SetUp, such as the RX SC unit count expected as 0.
    std::unique_ptr<MmrfFhcV8StartRequest> request = std::make_unique<MmrfFhcV8StartRequest>();
    std::unique_ptr<MmrfFhcV8StartConfirm> confirm = std::make_unique<MmrfFhcV8StartConfirm>();
};

TEST_F(RoundConfirmV8Test, AConfirmMustAnswerTheRequestUnitByUnit) {
    EXPECT_TRUE(CheckDutReqCnf(0, *request, *confirm));
    {
        // Only the units the request counts are compared: a slot past them is not read.
        auto extra = std::make_unique<MmrfFhcV8StartConfirm>(*confirm);
        // With one Tx unit of one block and two GBG units, Tx index 1 and GBG index 2 are the
        // first slots past the counted ones. The unit counts themselves stay equal.
        extra->tx.blockCount[1] = 4;
        extra->tx.frequencyCount[1] = 7;
        extra->rxGbg.blockCount[2] = 5;
        EXPECT_TRUE(CheckDutReqCnf(0, *request, *extra));
    }
    // Each case bends one field at a different level: unit count, block count, then frequency
    // count. The expected line carries both numbers, as in 2 requested GBG blocks against 3
    // confirmed.
    const struct {
        void (*bend)(MmrfFhcV8StartConfirm*);
        const char* line;
    } cases[] = {
        {[](MmrfFhcV8StartConfirm* c) { c->rxSc.unitCount = 1; },
         "(TX REQ, TX CNF) = (1, 1), (RX SC REQ, RX SC CNF) = (0, 1), (RX GBG REQ, RX GBG CNF) = "
         "(2, 2)"},
        {[](MmrfFhcV8StartConfirm* c) { c->rxGbg.blockCount[1] = 3; },
         "RxGbg cal blk count of idx 1 of REQ (2) is inconsistent with the one of CNF (3)"},
        {[](MmrfFhcV8StartConfirm* c) { c->tx.frequencyCount[0] = 2; },
         "Tx freq count of idx 0 of REQ (3) is inconsistent with the one of CNF (2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh copy per case keeps one bend from carrying into the next.
        auto bent = std::make_unique<MmrfFhcV8StartConfirm>(*confirm);
        c.bend(bent.get());
        // Without the clear, lines logged by earlier cases could be counted here too.
        log.Clear();
        EXPECT_FALSE(CheckDutReqCnf(0, *request, *bent));
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, c.line), 1u);
    }
}

TEST_F(RoundConfirmV8Test, TheSecondIterationGivesEveryReportItsDiversityHalf) {
    auto second = std::make_unique<MmrfFhcV8StartConfirm>();
    for (size_t e = 0; e < kFhcV8ReportedFrequencies; ++e) {
        for (int path = 0; path < 2; ++path) {
            for (int mode = 0; mode < 2; ++mode) {
                for (size_t k = 0; k < kFhcV8ScSteps; ++k) {
                    confirm->rxScRoute[e].rssi[path][mode][k] = -1000;
                    // The value encodes its path, -2000 for path 0 and -2001 for path 1, so a
                    // merged reading shows which half it came from.
                    second->rxScRoute[e].rssi[path][mode][k] = static_cast<int16_t>(-2000 - path);
                }
            }
        }
        // Set only in the first confirm, so a merge that copied whole entries would lose it.
        confirm->rxScRoute[e].frequencyKhz = 2110000;
    }
    for (size_t e = 0; e < kFhcV8ReportedGbgFrequencies; ++e) {
        second->rxGbgRoute[e].rssi[1][1][1][47] = -3000;
        // A path 0 reading in the second iteration, which the merge must not carry over.
        second->rxGbgRoute[e].rssi[0][0][0][0] = -3001;
    }
    MergeRxdResult(0, confirm.get(), *second);
    // The first and last entries show that the merge covers the full range.
    for (const size_t e : {size_t{0}, kFhcV8ReportedFrequencies - 1}) {
        SCOPED_TRACE(e);
        EXPECT_EQ(confirm->rxScRoute[e].rssi[0][1][9], -1000);
        EXPECT_EQ(confirm->rxScRoute[e].rssi[1][0][0], -2001);
        EXPECT_EQ(confirm->rxScRoute[e].rssi[1][1][9], -2001);
        const uint32_t frequency = confirm->rxScRoute[e].frequencyKhz;
        EXPECT_EQ(frequency, 2110000u);
    }
    EXPECT_EQ(confirm->rxGbgRoute[kFhcV8ReportedGbgFrequencies - 1].rssi[1][1][1][47], -3000);
    // The first confirm's GBG readings were never written, so 0 here means path 0 was left alone;
    // -3001 would mean it was overwritten.
    EXPECT_EQ(confirm->rxGbgRoute[0].rssi[0][0][0][0], 0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
