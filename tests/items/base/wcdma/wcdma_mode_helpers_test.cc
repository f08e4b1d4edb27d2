/*
 * Checks the helpers that switch a WCDMA phone into a calibration mode when built and back when
 * they end, by comparing the commands recorded in the simulator's journal. A helper usually lives
 * in its own braces, so the closing brace runs its destructor before the expectations read the
 * journal. Journal, log lines and injected failures are shared state that accumulates within a
 * test, so checks that expect exact lists or counts clear them first or rely on nothing having
 * been sent yet.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "items/base/legacy_rat_test_support.h"
#include "items/base/wcdma/quor_cal_lib_target_c_wcdma_ubin_setup_helper.h"
#include "items/base/wcdma/quor_cal_lib_target_c_wcdma_ubin_switch_mode_helper.h"
#include "items/base/wcdma/quor_cal_lib_target_wcdma_rf_stop_helper.h"
#include "items/base/wcdma/wcdma_gain_mode_helper.h"
#include "items/base/wcdma/wcdma_pa_drift_comp_helper.h"
#include "items/base/wcdma/wcdma_power_control_mode_helper.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::LinesWith;
using wcdma_testing::PhoneWithBands;
using wcdma_testing::WcdmaHandleTest;

// The command names must match exactly: they select journal entries and the call to fail, and for
// the last three also the detail expected in the thrown status.
constexpr const char kUbin[] = "QUOR_3Grf_UbinModeSetup_r";
constexpr const char kGainTable[] = "QUOR_3Grf_ReplaceGainTableforCal_r";
constexpr const char kPaDrift[] = "QUOR_3Grf_SetTxPaDriftCompEnable_r";
constexpr const char kPowerControl[] = "QUOR_3Grf_SetPowerControlMode_r";

class WcdmaModeHelpers : public WcdmaHandleTest {
  protected:
    void UseUbinPhone(bool capable) {
        S_WCDMA_UE_CAPABILITY phone = PhoneWithBands(1);
        phone.calibrationItems[kWcdmaCalItemUbinModeSwitchSupport] = capable ? 1u : 0u;
        UsePhone(phone);
    }
    // The summary is value-initialised, so every field but the capability bits is zero and only
    // those bits can steer a helper.
    WcdmaCapabilitySummary Summary(uint32_t capability) {
        WcdmaCapabilitySummary summary{};
        summary.capability = capability;
        return summary;
    }
};

// The two helpers work in opposite directions: the setup helper sends 1 and then 0, the
// switch-mode helper 0 and then 1.
TEST_F(WcdmaModeHelpers, UbinHelpersSwitchOnlyOnAPhoneThatCanAndRestoreDuringUnwinding) {
    UseUbinPhone(false);
    { CQUORCalLibTargetCWcdmaUbinSetupHelper setup(handle_, id_, true); }
    { CQUORCalLibTargetCWcdmaUbinSwitchModeHelper switchMode(handle_, id_, true); }
    EXPECT_EQ(Sent(kUbin), 0u);

    UseUbinPhone(true);
    { CQUORCalLibTargetCWcdmaUbinSetupHelper setup(handle_, id_, true); }
    // No clear is needed before this list, because the phone without the capability was sent
    // nothing.
    EXPECT_EQ(FieldsOf(kUbin),
              (std::vector<std::string>{"timeout=5000 value=1", "timeout=5000 value=0"}));
    quorsim::journal::Clear();
    try {
        CQUORCalLibTargetCWcdmaUbinSwitchModeHelper switchMode(handle_, id_, true);
        // Leaving the block by exception makes the destructor run during unwinding. An exception
        // escaping from that destructor would terminate the program, so the restore must keep its
        // own failures inside.
        throw std::runtime_error("block failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(FieldsOf(kUbin),
              (std::vector<std::string>{"timeout=5000 value=0", "timeout=5000 value=1"}));
    // One line is expected although the helper was built twice in this test, the first time on the
    // phone that cannot switch.
    EXPECT_EQ(LinesWith("CQUORCalLibTargetCWcdmaUbinSwitchModeHelper::"
                        "CQUORCalLibTargetCWcdmaUbinSwitchModeHelper() UBIN init.")
                  .size(),
              1u);

    // A failed init is logged; the deinit still follows.
    quorsim::journal::Clear();
    quorsim::failures::Inject({kUbin, 1, 1, Id(), 9, "ubin"});
    { CQUORCalLibTargetCWcdmaUbinSetupHelper setup(handle_, id_, true); }
    EXPECT_EQ(LinesWith("Init WCDMA UBIN mode failed").size(), 1u);
    // A refused command still counts as sent, so this is the failed init plus the deinit. The
    // constructor did not throw, otherwise the destructor would not have run.
    EXPECT_EQ(Sent(kUbin), 2u);
}

TEST_F(WcdmaModeHelpers, RfStopPausesAfterItsCommandEvenWhenItFailed) {
    quorsim::failures::Inject({"QUOR_3Grf_TestStop_r", 1, 1, Id(), 9, "stop"});
    // Calls cost nothing here, so the DUT's simulated clock shows the pause alone: the wait
    // runs on the bench's clock, not the wall clock.
    quorsim::latency::Enable(true);
    quorsim::latency::SetDefaultMs(0);
    { CQUORCalLibTargetWcdmaRfStopHelper stop(id_); }
    // The refused stop does not shorten the pause: the full 80 ms still pass on the simulated
    // clock.
    EXPECT_EQ(quorsim::latency::ElapsedMs(Id()), 80u);
    EXPECT_EQ(FieldsOf("QUOR_3Grf_TestStop_r"),
              (std::vector<std::string>{"timeout=1000 value=3452"}));
    EXPECT_EQ(LinesWith("RF Stop failed: (Possibly non-recoverable error occurred)").size(), 1u);
}

TEST_F(WcdmaModeHelpers, GainModeHelperSkipsTheSwitchForChip11ButAlwaysRestores) {
    struct Case {
        uint32_t chip;
        uint32_t capability;
        std::vector<std::string> sent;
    };
    // Each skipping row changes one thing from the first: the second only the chip, the third only
    // the capability bit. Either is enough to drop value 1, while value 2 is still sent at the
    // end.
    const Case cases[] = {
        {3, 0, {"timeout=1000 value=1", "timeout=1000 value=2"}},
        {11, 0, {"timeout=1000 value=2"}},
        {3, kWcdmaCapabilitySkipGainModeBit, {"timeout=1000 value=2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chip);
        quorsim::journal::Clear();
        { CWcdmaGainModeHelper helper(id_, Summary(c.capability), c.chip); }
        EXPECT_EQ(FieldsOf(kGainTable), c.sent);
    }
}

// Both builds ask for enabling, so the capability alone decides. Without the bit the destructor is
// silent too, since there is nothing to undo.
TEST_F(WcdmaModeHelpers, PaDriftHelperNeedsCapabilityBit9) {
    { CWcdmaPaDriftCompHelper helper(id_, true, Summary(0)); }
    EXPECT_EQ(Sent(kPaDrift), 0u);
    { CWcdmaPaDriftCompHelper helper(id_, true, Summary(kWcdmaCapabilityPaDriftBit)); }
    EXPECT_EQ(FieldsOf(kPaDrift),
              (std::vector<std::string>{"timeout=1000 value=1", "timeout=1000 value=0"}));
}

// C++ runs no destructor for an object whose constructor threw. A refused switch therefore leaves
// one command in the journal, with no restore after it.
TEST_F(WcdmaModeHelpers, FailedSwitchesThrow4001AndRestoreNothing) {
    struct Case {
        const char* command;
        const char* fatal;
        // The build is wrapped in a function so that the constructor runs inside the try block,
        // after the failure has been injected.
        std::function<void()> build;
    };
    const Case cases[] = {
        {kPowerControl, "Set power control mode (0) failed",
         [this] { CWcdmaPowerControlModeHelper helper(id_); }},
        {kPaDrift, "Set Pa drift compensation to (true) failed",
         [this] {
             CWcdmaPaDriftCompHelper helper(id_, true, Summary(kWcdmaCapabilityPaDriftBit));
         }},
        {kGainTable, "Set gain mode to (1) failed",
         [this] { CWcdmaGainModeHelper helper(id_, Summary(0), 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        quorsim::journal::Clear();
        quorsim::failures::Inject({c.command, 1, 1, Id(), 9, "refused"});
        try {
            c.build();
            // Reached only if the constructor accepted the refusal. It records a failure without
            // throwing, so the remaining cases still run.
            ADD_FAILURE() << "no exception";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 4001);
            EXPECT_EQ(status.GetRat(), RAT_INDEX_WCDMA);
            EXPECT_STREQ(status.GetDetail(), c.command);
        }
        EXPECT_EQ(Sent(c.command), 1u) << "nothing restored";
        EXPECT_EQ(LinesWith(c.fatal).size(), 1u);
    }
    // The injected failure was used up by the first call, so this helper succeeds and shows the
    // full pair: 0 to switch, 1 to restore, each with its own timeout.
    quorsim::journal::Clear();
    { CWcdmaPowerControlModeHelper helper(id_); }
    EXPECT_EQ(FieldsOf(kPowerControl),
              (std::vector<std::string>{"timeout=2000 value=0", "timeout=500 value=1"}));
}

// A block that ends normally restores the phone with Restore(): a refused restore fails it
// with 4001 naming the command (a run must not pass with the calibration gain table or power
// control mode left behind), and nothing is sent again when the helper ends. A block ended by
// a failure restores when the helper ends, where a refusal is only logged beside the failure
// already on its way.
TEST_F(WcdmaModeHelpers, ARefusedRestoreFailsABlockThatEndsNormallyAndIsOnlyLoggedOtherwise) {
    struct Case {
        const char* command;
        const char* fatal;
        // With restore set, the refused Restore() has to throw before the runtime_error below it
        // is reached. If it returned instead, that runtime_error would arrive in a pass marked as
        // a normal end and fail the test.
        std::function<void(bool restore)> block;
    };
    const Case cases[] = {
        {kPowerControl, "Set power control mode (1) failed",
         [this](bool restore) {
             CWcdmaPowerControlModeHelper helper(id_);
             if (restore) {
                 helper.Restore();
             }
             throw std::runtime_error("block failed");
         }},
        {kGainTable, "Set gain mode to (2) failed",
         [this](bool restore) {
             CWcdmaGainModeHelper helper(id_, Summary(0), 3);
             if (restore) {
                 helper.Restore();
             }
             throw std::runtime_error("block failed");
         }},
    };
    for (const Case& c : cases) {
        for (const bool normalEnd : {true, false}) {
            SCOPED_TRACE(std::string(c.command) + (normalEnd ? " restored" : " unwound"));
            quorsim::journal::Clear();
            // Both passes of a case expect the same log text exactly once, so the lines of the
            // previous pass must go as well as its journal.
            driver_testing::g_lines.clear();
            // The second command is the restore.
            quorsim::failures::Inject({c.command, 2, 1, Id(), 9, "refused"});
            try {
                c.block(normalEnd);
                ADD_FAILURE() << "no exception";
            } catch (const CQuorErrorStatus& status) {
                EXPECT_TRUE(normalEnd) << "a failed block keeps its own failure";
                EXPECT_EQ(status.GetCode(), 4001);
                EXPECT_EQ(status.GetRat(), RAT_INDEX_WCDMA);
                EXPECT_STREQ(status.GetDetail(), c.command);
            } catch (const std::runtime_error&) {
                EXPECT_FALSE(normalEnd) << "a refused restore passed";
            }
            // The two are the switch and the refused restore. A third would mean that the
            // destructor repeated a restore that Restore() had already tried.
            EXPECT_EQ(Sent(c.command), 2u) << "the restore is sent once";
            EXPECT_EQ(LinesWith(c.fatal).size(), 1u);
            // A failure left pending would strike a command of the next pass.
            quorsim::failures::Clear();
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
