// The handle's calls into the sibling libraries, against the simulated bench.

#include <gtest/gtest.h>

#include <string>

#include "handle_test_support.h"
#include "handle_view/library_versions.h"
#include "quorsim/control.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace {

using testing_support::OccupiedHandleTest;

class SiblingCalls : public OccupiedHandleTest {
  protected:
    SiblingCalls() : OccupiedHandleTest(13) {}
    void SetUp() override {
        quorsim::ResetBench();
        OccupiedHandleTest::SetUp();
    }
    void TearDown() override {
        OccupiedHandleTest::TearDown();
        quorsim::ResetBench();
    }
};

TEST_F(SiblingCalls, InstrumentLockForAnItemFollowsTheMultiDutMode) {
    struct Case {
        uint32_t mode;
        bool perCommandItem;
        bool lockWholeItem;
    };
    const Case cases[] = {
        {0, true, true},   {0, false, true}, {1, true, true},  {2, true, false},
        {2, false, false}, {3, true, false}, {3, false, true}, {4, true, true},
    };
    for (const Case& c : cases) {
        quorsim::instrument::SetMultiDutTestMode(c.mode);
        const InstrumentLockScope item =
            c.perCommandItem ? InstrumentLockScope::kPerCommand : InstrumentLockScope::kWholeItem;
        EXPECT_EQ(handle_->CheckInstrumentStateForItem(item), c.lockWholeItem)
            << "mode " << c.mode << " per-command " << c.perCommandItem;
    }
    EXPECT_EQ(quorsim::journal::Count("VANTIX_Common_GetMultiDutTestMode_r", 13), std::size(cases));
}

TEST_F(SiblingCalls, AFailedModeQueryIsAnInstrumentFailureNotModeZero) {
    quorsim::instrument::SetMultiDutTestMode(2);
    testing_support::EachCallFails sweep;
    sweep.handle = quorsim::kAnyHandle;
    sweep.resultOf = [](const testing_support::JournalCall&) { return -7; };
    sweep.expectFailed = [this](const testing_support::JournalCall&) {
        try {
            handle_->CheckInstrumentStateForItem(InstrumentLockScope::kWholeItem);
            ADD_FAILURE() << "a failed mode query must not answer";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 5001);
            EXPECT_NE(std::string(status.GetStatusText())
                          .find("Command:VANTIX_Common_GetMultiDutTestMode_r, ReturnCode:-7"),
                      std::string::npos)
                << status.GetStatusText();
        }
    };
    testing_support::ExpectCallFails("VANTIX_Common_GetMultiDutTestMode_r", sweep);
}

TEST_F(SiblingCalls, InitWritesTheSiblingVersionTexts) {
    quorsim::quorcore::SetVersion({2, 5, 7, 0});
    quorsim::instrument::SetVersion({3, 1, 0, 4});
    ASSERT_EQ(QUORCalibrationLibrary_DeInit(id_), 0);
    ASSERT_EQ(QUORCalibrationLibrary_Init(id_), 0);
    EXPECT_EQ(GetQuorCoreVersionText(), "QUOR DLL v2.5.07");
    EXPECT_EQ(GetInstrumentVersionText(), "QUORInstrumentLibrary v3.1.00.04");

    // A version query that fails leaves its text empty.
    testing_support::EachCallFails sweep;
    sweep.handle = quorsim::kAnyHandle;
    sweep.expectFailed = [this](const testing_support::JournalCall&) {
        ASSERT_EQ(QUORCalibrationLibrary_DeInit(id_), 0);
        ASSERT_EQ(QUORCalibrationLibrary_Init(id_), 0);
        EXPECT_EQ(GetQuorCoreVersionText(), "");
        EXPECT_EQ(GetInstrumentVersionText(), "QUORInstrumentLibrary v3.1.00.04");
    };
    testing_support::ExpectCallFails("QUOR_GetDLLVer", sweep);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
