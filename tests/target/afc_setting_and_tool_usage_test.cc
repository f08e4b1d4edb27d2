/*
 * Checks how a phone handle reads, caches and writes the five AFC setting values, where its AFC
 * DAC comes from, and when the tool usage command goes out. Each test first describes a simulated
 * phone, then calls the handle, then compares the values with the journal of sent commands and the
 * captured log lines. The handle keeps what it has read until ResetTargetInfo, so tests that
 * change the phone midway call that before reading again. Injected failures show which error
 * status is thrown and that nothing from a failed command is kept.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "foundation/status/thrown_status.h"
#include "quorsim/capability_records.h"
#include "target/mmrf_basic_rf_cap_class.h"
#include "target/mmrf_capability_agent.h"
#include "target_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using quorsim::capability::Capable;
using target_testing::LinesWith;
using target_testing::TargetLayerTest;
using testing_support::Thrown;

constexpr const char* kAfcLid = "NVRAM_EF_L1_AFCDATA_LID";
constexpr const char* kGetV1 = "QUOR_MMRf_GetAfcSetting_r";
constexpr const char* kGetV2 = "QUOR_MMRf_GetAfcSettingV2_r";
constexpr const char* kGetV3 = "QUOR_MMRf_GetAfcSettingV3_r";
constexpr const char* kSetV1 = "QUOR_MMRf_SetAfcSetting_r";
constexpr const char* kSetV2 = "QUOR_MMRf_SetAfcSettingV2_r";
constexpr const char* kSetV3 = "QUOR_MMRf_SetAfcSettingV3_r";
constexpr const char* kToolUsage = "QUOR_MMRf_SetToolUsage_r";

using Values = std::array<uint32_t, 5>;

// Wraps the pointer-based AFC calls of the handle so that a test can compare all five values as
// one array.
class AfcSetting : public TargetLayerTest {
  protected:
    Values Read() {
        // The start values are all ones, which no test expects back. A value the getter left
        // unwritten would therefore show up as 65535 or 4294967295 and not pass for the 0 expected
        // of a value the form lacks.
        uint16_t value1 = 0xFFFF, value5 = 0xFFFF;
        uint32_t value2 = ~0u, value3 = ~0u, value4 = ~0u;
        handle_->GetMmrfAfcSetting(&value1, &value2, &value3, &value4, &value5);
        return {value1, value2, value3, value4, value5};
    }
    void Write(const Values& values) {
        // Values 1 and 5 are 16 bits wide in the call, so they need narrowed copies; the three
        // between are passed as pointers straight into the array.
        const uint16_t value1 = static_cast<uint16_t>(values[0]);
        const uint16_t value5 = static_cast<uint16_t>(values[4]);
        handle_->SetMmrfAfcSetting(&value1, &values[1], &values[2], &values[3], &value5);
    }
    // Looks at the simulated phone itself, past the handle and its cache, so a test can tell what
    // really arrived there.
    Values OnPhone() const { return quorsim::capability::Profile(Id()).afcSetting; }
    // Stores the DAC low byte first: 0x0ABC becomes BC 0A. The nonzero 9s further on would spoil
    // the result if the reader took in more than the leading bytes. The ASSERT ends just this
    // helper, not the test that called it.
    void SeedNvramDac(uint16_t dac) {
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.nvramRecords[kAfcLid] = {8, 1};
        quorsim::phone::SetProfile(Id(), profile);
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(
            Id(), kAfcLid, 1,
            {static_cast<uint8_t>(dac), static_cast<uint8_t>(dac >> 8), 0, 0, 9, 9, 9, 9}));
    }
};

// Each version reads and writes its own form; from version 3 on both ways use the V3 form, so
// values 4 and 5 reach the phone. What is written is read back from the phone after the
// target information is rebuilt.
TEST_F(AfcSetting, EveryVersionRoundTripsThroughThePhone) {
    struct Case {
        uint32_t version;
        const char* get;
        const char* set;
        size_t carried;  // values the form holds
    };
    // All ten numbers differ, so a value that lands in the wrong place, or an old one mistaken for
    // a new one, fails the comparison.
    const Values stored{1111, 22, 33, 44, 55};
    const Values written{3210, 120, 130, 140, 150};
    // Versions 3 and 4 name the same pair of commands, which pins down that a version above 3
    // still uses the V3 form.
    for (const Case& c : {Case{1, kGetV1, kSetV1, 3}, Case{2, kGetV2, kSetV2, 4},
                          Case{3, kGetV3, kSetV3, 5}, Case{4, kGetV3, kSetV3, 5}}) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        quorsim::ResetBench();
        // The handle outlives the loop pass, so its cached setting has to go before the next
        // version is described; otherwise Read would answer with the values of the pass before.
        handle_->ResetTargetInfo();
        quorsim::capability::DescribeAfcSetting(Id(), c.version, stored);

        const Values read = Read();
        // Values the form does not hold read as 0: version 1 gives 1111, 22, 33, 0, 0.
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(read[i], i < c.carried ? stored[i] : 0u) << "value " << i + 1;
        }
        EXPECT_EQ(Read(), read) << "answered from the cache";
        EXPECT_EQ(Sent(c.get), 1u);

        Write(written);
        EXPECT_EQ(Sent(c.set), 1u);
        // The cache takes all five values even when the form sends fewer. With version 1, values 4
        // and 5 read as 140 and 150 here although the phone never got them.
        EXPECT_EQ(Read(), written) << "the cache holds all five values";
        EXPECT_EQ(handle_->GetAfcDac(), 3210) << "value 1 is the AFC DAC";
        const Values phone = OnPhone();
        // The phone keeps its old values where the form is too short: after version 1 it holds
        // 3210, 120, 130, 44, 55.
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(phone[i], i < c.carried ? written[i] : stored[i]) << "value " << i + 1;
        }

        // Dropping the cache makes the next read ask the phone, so the values that had been in the
        // cache alone are gone and read as 0 again. That is the second get command counted below.
        handle_->ResetTargetInfo();
        const Values again = Read();
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(again[i], i < c.carried ? written[i] : 0u) << "value " << i + 1;
        }
        EXPECT_EQ(Sent(c.get), 2u);
    }
}

TEST_F(AfcSetting, FailedCommandsThrowAndLeaveTheCache) {
    quorsim::capability::DescribeAfcSetting(Id(), 3, {500, 1, 2, 3, 4});
    // The 6 and the text come back in the thrown detail as ReturnCode:6 and in the log line.
    quorsim::failures::Inject({kGetV3, 1, 1, Id(), 6, "refused"});
    const CQuorErrorStatus readFailure = Thrown([&] { Read(); });
    EXPECT_EQ(readFailure.GetCode(), 4001);
    EXPECT_EQ(readFailure.GetRat(), RAT_INDEX_GENERAL);
    EXPECT_STREQ(readFailure.GetItemText(), "General MMRF AFC");
    EXPECT_STREQ(readFailure.GetDetail(), "Command:QUOR_MMRf_GetAfcSettingV3_r, ReturnCode:6");
    EXPECT_EQ(LinesWith("QUOR_MMRf_GetAfcSettingV3_r (6) refused"), 1u);
    EXPECT_EQ(Read()[0], 500u) << "a failed read is not kept as loaded";
    // A refused command counts as sent too: one that failed and one that loaded the values.
    EXPECT_EQ(Sent(kGetV3), 2u);

    quorsim::failures::Inject({kSetV3, 1, 1, Id(), 7, "busy"});
    const CQuorErrorStatus writeFailure = Thrown([&] { Write({900, 9, 9, 9, 9}); });
    EXPECT_EQ(writeFailure.GetCode(), 4001);
    EXPECT_STREQ(writeFailure.GetDetail(), "Command:QUOR_MMRf_SetAfcSettingV3_r, ReturnCode:7");
    // The cache changes after the phone has accepted the write, so a refused one leaves the five
    // old values and the old DAC in place.
    EXPECT_EQ(Read(), (Values{500, 1, 2, 3, 4}));
    EXPECT_EQ(handle_->GetAfcDac(), 500) << "the DAC is not handed on after a failed write";

    const uint32_t value = 1;
    // Values 1 and 5 are null here. The call throws 3000 before sending, so the count of set
    // commands stays at the one refused above.
    const CQuorErrorStatus missing =
        Thrown([&] { handle_->SetMmrfAfcSetting(nullptr, &value, &value, &value, nullptr); });
    EXPECT_EQ(missing.GetCode(), 3000);
    EXPECT_EQ(Sent(kSetV3), 1u) << "nothing is sent without every value";
}

TEST_F(AfcSetting, DacComesFromTheSettingOnceAndSetChangesItInMemory) {
    quorsim::capability::DescribeAfcSetting(Id(), 3, {1234, 0, 0, 0, 0});
    // Nothing has been loaded yet, so this 1000 is overwritten when the first GetAfcDac loads
    // 1234. The 900 set after that load stays.
    EXPECT_TRUE(handle_->SetAfcDac(1000));
    EXPECT_EQ(handle_->GetAfcDac(), 1234) << "the first read still asks the phone";
    EXPECT_TRUE(handle_->SetAfcDac(900));
    EXPECT_EQ(handle_->GetAfcDac(), 900);
    EXPECT_EQ(Sent(kGetV3), 1u);
    EXPECT_EQ(OnPhone()[0], 1234u) << "SetAfcDac writes nothing to the phone";
    // A phone that has the setting commands is not asked for its NVRAM record at all.
    EXPECT_EQ(Sent("QUOR_NVRAM_GetRecLen_r"), 0u);
}

TEST_F(AfcSetting, WithoutTheSettingCommandsTheDacComesFromNvramOnce) {
    // No AFC setting is described for this phone, which leaves the NVRAM record as the source of
    // the DAC.
    SeedNvramDac(0x0ABC);
    EXPECT_EQ(handle_->GetAfcDac(), 0x0ABC);
    EXPECT_EQ(handle_->GetAfcDac(), 0x0ABC);
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Read_Ex_r"), 1u);
    EXPECT_EQ(Sent(kGetV1) + Sent(kGetV2) + Sent(kGetV3), 0u);
}

TEST_F(AfcSetting, NvramFailuresThrowTheirCommandAndAreAskedAgain) {
    struct Case {
        const char* function;
        const char* sentence;
        const char* detail;
    };
    // One case for each of the two NVRAM commands on the way to the DAC: the record length first,
    // then the record itself.
    const Case cases[] = {
        {"QUOR_NVRAM_GetRecLen_r", "GetAfcDacFromNvram() QUOR_NVRAM_GetRecLen_r failed (5) broken",
         "Command:QUOR_NVRAM_GetRecLen_r(NVRAM_EF_L1_AFCDATA_LID), ReturnCode:5"},
        {"QUOR_NVRAM_4Bytes_LID_Read_Ex_r",
         "GetAfcDacFromNvram() QUOR_NVRAM_Read_Ex_r failed (5) broken",
         "Command:QUOR_NVRAM_4Bytes_LID_Read_Ex_r(), ReturnCode:5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        quorsim::ResetBench();
        handle_->ResetTargetInfo();
        // The lines are collected across passes, so they are cleared to let the count of 1 below
        // hold for each case.
        target_testing::g_lines.clear();
        SeedNvramDac(77);
        quorsim::failures::Inject({c.function, 1, 1, Id(), 5, "broken"});
        const CQuorErrorStatus failure = Thrown([&] { handle_->GetAfcDac(); });
        EXPECT_EQ(failure.GetCode(), 4001);
        EXPECT_STREQ(failure.GetItemText(), "General MMRF AFC");
        EXPECT_STREQ(failure.GetDetail(), c.detail);
        EXPECT_EQ(LinesWith(c.sentence), 1u);
        // The failure struck once and left nothing cached, so the same call now runs both commands
        // again and gets 77.
        EXPECT_EQ(handle_->GetAfcDac(), 77);
    }
}

// Bit 0 of the word enables the command, the RAT map sits from bit 2, bit 17 admits the
// modes from 5 on.
TEST_F(AfcSetting, ToolUsageIsSentOnlyForAdmittedRatsAndModes) {
    constexpr uint32_t kGatedModes = 1u << 17;
    struct Case {
        const char* name;
        uint32_t word;
        uint32_t ratMask;
        int mode;
        bool sent;
    };
    // The mask needs just one bit in common with the map: 0x30 and 0x10 share bit 4, while 0x30
    // and 0x01 share none. In the last case 0x30 << 2 is 0xC0, whose bit 0 is clear, so the map is
    // not considered.
    const Case cases[] = {
        {"mode 5 without bit 17", Capable(0x30), 0x30, 5, false},
        {"mode 5 with bit 17", Capable(0x30) | kGatedModes, 0x30, 5, true},
        {"mode below 5", Capable(0x30), 0x30, 4, true},
        {"RAT outside the map", Capable(0x01), 0x30, 2, false},
        {"one RAT of the mask in the map", Capable(0x10), 0x30, 2, true},
        {"mode 7 without bit 17", Capable(0x30), 0x30, 7, false},
        {"word not valid", 0x30u << 2, 0x30, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::ResetBench();
        handle_->ResetTargetInfo();
        target_testing::g_lines.clear();
        quorsim::capability::SetMmrfItem(Id(), kMmrfItemRatmapSupportToolUsage, c.word);
        // The answer is true even when the command is held back, so a caller cannot tell the two
        // apart by it; the journal and the log line do.
        EXPECT_TRUE(handle_->SetMmrfToolUsage(c.ratMask, c.mode));
        EXPECT_EQ(Sent(kToolUsage), c.sent ? 1u : 0u);
        // 48 is the mask 0x30 in decimal.
        EXPECT_EQ(LinesWith("RAT index: 48, RunLteSetToolUsage: " + std::to_string(c.mode)),
                  c.sent ? 1u : 0u);
    }
}

TEST_F(AfcSetting, ToolUsageSendsMaskAndModeAndAFailureThrows) {
    quorsim::capability::SetMmrfItem(Id(), kMmrfItemRatmapSupportToolUsage, Capable(0x08));
    EXPECT_TRUE(handle_->SetMmrfToolUsage(0x08, 3));
    // This has to be fatal: back() on an empty list of entries would be undefined.
    ASSERT_EQ(Sent(kToolUsage), 1u);
    const std::vector<quorsim::JournalEntry> entries = quorsim::journal::EntriesOf(Id());
    EXPECT_EQ(entries.back().fields, "timeout=5000 rat=0x8 mode=3");

    // The count of calls starts at the injection, so the next command fails although one has
    // already gone out.
    quorsim::failures::Inject({kToolUsage, 1, 1, Id(), 6, "refused"});
    const CQuorErrorStatus failure = Thrown([&] { handle_->SetMmrfToolUsage(0x08, 4); });
    EXPECT_EQ(failure.GetCode(), 4001);
    EXPECT_EQ(failure.GetRat(), RAT_INDEX_GENERAL);
    EXPECT_STREQ(failure.GetDetail(), "Command:QUOR_MMRf_SetToolUsage_r, ReturnCode:6");
    EXPECT_EQ(LinesWith("QUOR_MMRf_SetToolUsage_r (6) refused"), 1u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
