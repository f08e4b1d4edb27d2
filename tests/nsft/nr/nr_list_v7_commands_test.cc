// The NR list-mode records of one stage, read byte by byte at the offsets of their layouts:
// two n78 steps in one band slot (a Tx-Rx step and an Rx diversity step) and an n3 Tx step
// in a second, each case written as its CFG section would give it. The phone's translation
// sends 23 dBm for "max" and the rest as asked; an Rx descriptor's downlink is -60 dBm less
// 10 dB per step index.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "nsft/nr/nr_list_v7_commands.h"

namespace QUORCalibrationLibrary {
namespace {

// Checks the raw bytes that the phone and instrument fills write for one stage, and what the
// instrument printer logs or refuses. The fixture sets up cases, units, a stage and callbacks;
// Steps joins them, Dut or Inst fills a zeroed record, and At and Bytes read it back at offsets
// from DutFreq, InstBand and InstFreq. Both fills append to the fixture's one log, so a test that
// compares its text after a second fill clears it in between. At copies the bytes out, so an
// offset needs no alignment.
template <typename T>
T At(const void* record, size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
    return value;
}
std::vector<uint8_t> Bytes(const void* record, size_t offset, size_t count) {
    const uint8_t* p = static_cast<const uint8_t*>(record) + offset;
    // The braces pick the vector's iterator-range constructor: pointers do not convert to uint8_t,
    // so they cannot be read as a list of two elements.
    return {p, p + count};
}
// Where a phone frequency slot and an instrument one start.
size_t DutFreq(size_t band, size_t freq) {
    // Behind a 16-byte header, a band slot is a 4-byte head and eight frequency slots of 148
    // bytes, 1188 in all. Slot (1, 0) starts at 16 + 1188 + 4 = 1208, and the eighth band slot
    // ends at 16 + 8 x 1188 = 9520, the record's size.
    return 16 + band * 1188 + 4 + freq * 148;
}
// Behind a 20-byte header, an instrument band slot is a 4-byte head and eight frequency slots of
// 324 bytes: 4 + 8 x 324 = 2596.
size_t InstBand(size_t band) {
    return 20 + band * 2596;
}
size_t InstFreq(size_t band, size_t freq) {
    return InstBand(band) + 4 + freq * 324;
}

// The lists run in parallel, one entry per Tx step: the second step is -10.3 dBm on 50 RBs from RB
// 12. The values and the EVM and leakage bits differ between the two steps, so a fill that mixes
// up its step index shows in the bytes.
NrNsftTestCase N78Case() {
    NrNsftTestCase c;
    c.testCaseNo = 1;
    c.bandNo = 78;
    c.tx.txStepCount = 2;
    c.tx.uplinkPowers = {999.0f, -10.3f};  // "max, -10.3"
    c.tx.rbOffsets = {0, 12};
    c.tx.rbLengths = {273, 50};
    c.tx.mcsModes = {2, 1};
    c.tx.powerUpperMargins = {1.5f, 2.5f};
    c.tx.powerLowerMargins = {1.0f, 3.0f};
    c.tx.txPowerTestBits = {true, true};
    c.tx.evmTestBits = {false, true};
    c.tx.carrierLeakageTestBits = {true, false};
    c.tx.ulFrequencyKhz = 3500000;
    c.rx.dlFrequencyKhz = 3500000;
    return c;
}
NrNsftTestCase N3Case() {
    NrNsftTestCase c;
    c.testCaseNo = 2;
    c.bandNo = 3;
    c.duplexMode = 1;
    c.tx.txStepCount = 1;
    c.tx.uplinkPowers = {15.25f};
    c.tx.rbOffsets = {3};
    c.tx.rbLengths = {25};
    c.tx.mcsModes = {4};
    c.tx.powerUpperMargins = {2.0f};
    c.tx.powerLowerMargins = {2.0f};
    // The downlink lies 95 MHz above the uplink, so swapped frequency fields show in this step;
    // the n78 case has one value for both and cannot tell.
    c.tx.ulFrequencyKhz = 1747500;
    c.rx.dlFrequencyKhz = 1842500;
    return c;
}

// The index runs on across the units (0 and 1 in the first, 2 in the second), so the Rx power
// callback gives each descriptor its own value: -60, -70 and -80 dBm.
NsftNrRxTestStepInfo Descriptor(uint32_t index) {
    NsftNrRxTestStepInfo info;
    info.stepIndex = index;
    info.antennaMask = 3;
    return info;
}

// The step views and details hold pointers into the members, so a test changes a member first and
// fills afterwards; the next Dut or Inst call then sees the change. Each test gets a fresh
// fixture, so a change needs undoing only within its own test.
class NrListCommandsTest : public ::testing::Test {
  protected:
    NrListCommandsTest() {
        n78 = N78Case();
        n3 = N3Case();
        units.resize(3);
        units[0].bandNo = 78, units[0].testType = kNrListTxRxmRxd, units[0].bandwidth = 100;
        units[0].scs = 1, units[0].txRoutes = {5, 6}, units[0].rxRoutes = {40};
        units[0].testInfoVec = {Descriptor(0), Descriptor(1)};
        units[1].bandNo = 78, units[1].testType = kNrListRxd, units[1].bandwidth = 100;
        units[1].scs = 1, units[1].txRoutes = {5}, units[1].rxRoutes = {41, 42};
        units[1].testInfoVec = {Descriptor(2)};
        units[2].bandNo = 3, units[2].duplexMode = 1, units[2].testType = kNrListTx;
        // This unit gets no descriptors. A Tx unit may lack them and is given one default Rx step,
        // while an Rx unit without them is refused.
        units[2].bandwidth = 20, units[2].scs = 0, units[2].txRoutes = {1},
        units[2].rxRoutes = {30};
        // Each entry is unit index, band slot, frequency slot: the third step takes unit 2 into
        // band slot 1, frequency slot 0.
        stage.steps = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}};
        stage.bandCount = 2;
        // Per step: the Tx car kits, the main Rx ones, the diversity ones and the case. The empty
        // lists matter, as they decide which port flags stay 0.
        details = {{{2, 3}, {4}, {5}, &n78}, {{2}, {}, {6, 7}, &n78}, {{1}, {8}, {}, &n3}};
        settings.timing = {350, 300, 150, 8, 20};
        settings.phyCellId = 7;
        settings.mprMode = 0;
        settings.closeLoopDisable = 1;
        settings.dlSyncPowerDbm = -55.5;
        settings.switchPort = true;
        settings.ratCapabilityFlag = true;
        // 999 is the case's "max". It must come out as 23 here, since 999 x 256 would not fit the
        // phone's int16 power field.
        settings.txPower = [](uint16_t, uint8_t, float dbm) { return dbm == 999.0f ? 23.0f : dbm; };
        settings.rxPower = [](const NrNsftRxStepCfg&, const NsftNrRxTestStepInfo& step) {
            return -60.0f - 10.0f * static_cast<float>(step.stepIndex);
        };
        settings.rbCount = [](uint8_t bw, uint8_t scs) -> uint32_t {
            return bw == 100 && scs == 1 ? 273 : bw == 20 && scs == 0 ? 106 : 0;
        };
    }
    // Built anew on each call. The first two members point into stage.steps and units, so neither
    // vector may be resized while the result is in use.
    std::vector<NrListCommandStep> Steps() {
        std::vector<NrListCommandStep> steps;
        for (size_t i = 0; i < stage.steps.size(); ++i) {
            steps.push_back({&stage.steps[i], &units[stage.steps[i].testUnitIndex], details[i]});
        }
        return steps;
    }
    // The record is zeroed before the fill, so whatever the fill leaves alone reads 0. The checks
    // on unused slots, empty car-kit lists and the untranslated power rely on that.
    std::unique_ptr<NrTrxNsftV7DutCommand> Dut() {
        auto cmd = std::make_unique<NrTrxNsftV7DutCommand>();
        std::memset(cmd.get(), 0, sizeof *cmd);
        FillNrListDutCommand(settings, stage, Steps(), *cmd, lines);
        return cmd;
    }
    std::unique_ptr<NrNsftTrxConfig> Inst() {
        auto cmd = std::make_unique<NrNsftTrxConfig>();
        std::memset(cmd.get(), 0, sizeof *cmd);
        FillNrListInstrumentCommand(settings, stage, Steps(), *cmd, lines);
        return cmd;
    }
    // The code and detail a fill refuses with.
    template <typename Fill>
    std::pair<int32_t, std::string> Refusal(Fill fill) {
        try {
            fill();
        } catch (const CQuorErrorStatus& status) {
            // The detail is copied into a std::string here, before the exception that owns the
            // text is destroyed.
            return {status.GetCode(), status.GetDetail()};
        }
        // Code 0 marks a fill that refused nothing, so an unexpected pass cannot match an expected
        // 3000.
        return {0, ""};
    }
    // The operation a fill's refusal names.
    template <typename Fill>
    std::string RefusingOperation(Fill fill) {
        try {
            fill();
        } catch (const NrListFillRefusal& refused) {
            return refused.Operation();
        }
        return "";
    }
    std::vector<std::string> Texts(bool errors) const {
        std::vector<std::string> out;
        for (const NrListLogLine& line : lines) {
            if (line.error == errors) {
                out.push_back(line.text);
            }
        }
        return out;
    }

    NrNsftTestCase n78, n3;
    NrListUnits units;
    NrListPlanStage stage;
    std::vector<NrListStepDetail> details;
    NrListCommandSettings settings;
    NrListLogLines lines;
};

TEST_F(NrListCommandsTest, PhoneRecordHoldsEachStepInItsSlot) {
    const auto cmd = Dut();
    const void* r = cmd.get();
    EXPECT_EQ(sizeof *cmd, 9520u);
    // Times are little-endian 16-bit values: 350 is stored as 94, 1 and 300 as 44, 1. Bytes 12 and
    // 13 are the MPR and closed-loop flags, both 1 for mprMode 0 and closeLoopDisable 1, and byte
    // 14 is the band count.
    EXPECT_EQ(Bytes(r, 0, 16), (std::vector<uint8_t>{1, 7, 350 & 0xFF, 350 >> 8, 8, 0, 300 & 0xFF,
                                                     300 >> 8, 20, 0, 0, 0, 1, 1, 2, 0}));
    // Band slot 0: n78 with two frequency slots.
    EXPECT_EQ(Bytes(r, 16, 2), (std::vector<uint8_t>{78, 2}));
    // Within a slot the Tx routes are counted at 0 and listed from 2, the Rx routes at 18 and 20.
    // The Rx step count is at 36 with its widths from 38, the Tx step count at 64. Powers, RB
    // offsets and RB lengths are arrays of eight 16-bit values from 66, 82 and 98, so step 1 is 2
    // bytes further on.
    size_t f = DutFreq(0, 0);
    EXPECT_EQ(At<uint16_t>(r, f + 0), 2);
    EXPECT_EQ(At<uint16_t>(r, f + 2), 5);
    EXPECT_EQ(At<uint16_t>(r, f + 4), 6);
    EXPECT_EQ(At<uint16_t>(r, f + 18), 1);
    EXPECT_EQ(At<uint16_t>(r, f + 20), 40);
    EXPECT_EQ(At<uint16_t>(r, f + 36), 2);
    EXPECT_EQ(Bytes(r, f + 38, 6), (std::vector<uint8_t>{150, 0, 150, 0, 0, 0}));
    EXPECT_EQ(At<uint32_t>(r, f + 48), 3500000u);
    EXPECT_EQ(At<uint32_t>(r, f + 52), 3500000u);
    EXPECT_EQ(At<uint32_t>(r, f + 56), 273u);
    EXPECT_EQ(At<uint32_t>(r, f + 60), 1u);
    EXPECT_EQ(At<uint8_t>(r, f + 64), 2);
    // "max" is the route's 23 dBm; -10.3 x 256 = -2,636.8 truncates to -2,636.
    EXPECT_EQ(At<int16_t>(r, f + 66), 23 * 256);
    EXPECT_EQ(At<int16_t>(r, f + 68), -2636);
    EXPECT_EQ(At<uint16_t>(r, f + 82), 0);
    EXPECT_EQ(At<uint16_t>(r, f + 84), 12);
    EXPECT_EQ(At<uint16_t>(r, f + 98), 273);
    EXPECT_EQ(At<uint16_t>(r, f + 100), 50);
    EXPECT_EQ(At<uint32_t>(r, f + 116), 2u);
    EXPECT_EQ(At<uint32_t>(r, f + 120), 1u);
    // The diversity Rx step still makes the phone send one default Tx step.
    f = DutFreq(0, 1);
    EXPECT_EQ(At<uint16_t>(r, f + 18), 2);
    // The second Rx route, 42: routes are listed from offset 20, 2 bytes each.
    EXPECT_EQ(At<uint16_t>(r, f + 22), 42);
    EXPECT_EQ(At<uint16_t>(r, f + 36), 1);
    EXPECT_EQ(At<uint8_t>(r, f + 64), 1);
    EXPECT_EQ(At<int16_t>(r, f + 66), 20 * 256);
    EXPECT_EQ(At<uint16_t>(r, f + 82), 0);
    EXPECT_EQ(At<uint16_t>(r, f + 98), 1);
    EXPECT_EQ(At<uint32_t>(r, f + 116), 1u);
    // Band slot 1: n3, a Tx step with its one Rx (sync) step.
    EXPECT_EQ(Bytes(r, 16 + 1188, 2), (std::vector<uint8_t>{3, 1}));
    f = DutFreq(1, 0);
    EXPECT_EQ(At<uint16_t>(r, f + 36), 1);
    EXPECT_EQ(At<uint16_t>(r, f + 38), 150);
    EXPECT_EQ(At<uint32_t>(r, f + 48), 1747500u);
    EXPECT_EQ(At<uint32_t>(r, f + 52), 1842500u);
    EXPECT_EQ(At<uint32_t>(r, f + 56), 106u);
    EXPECT_EQ(At<uint32_t>(r, f + 60), 0u);
    EXPECT_EQ(At<int16_t>(r, f + 66), 3904);  // 15.25 dBm
    EXPECT_EQ(At<uint16_t>(r, f + 82), 3);
    EXPECT_EQ(At<uint32_t>(r, f + 116), 4u);
    EXPECT_EQ(Bytes(r, 16 + 2 * 1188, 2), (std::vector<uint8_t>{0, 0})) << "unused slot";
}

TEST_F(NrListCommandsTest, InstrumentRecordHoldsTheSameSlotsWithChecksPortsAndCarkits) {
    const auto cmd = Inst();
    const void* r = cmd.get();
    // Eight band slots end at 20 + 8 x 2596 = 20788; the size is rounded up to a multiple of 8 for
    // the double at offset 8.
    EXPECT_EQ(sizeof *cmd, 20792u);
    // The timing bytes are the low bytes: a 300 ms Tx step reads 44.
    EXPECT_EQ(Bytes(r, 0, 8), (std::vector<uint8_t>{44, 150, 8, 20, 350 & 0xFF, 350 >> 8, 0, 0}));
    EXPECT_EQ(At<double>(r, 8), -55.5);
    EXPECT_EQ(Bytes(r, 16, 4), (std::vector<uint8_t>{2, 1, 0, 0}));
    EXPECT_EQ(Bytes(r, InstBand(0), 3), (std::vector<uint8_t>{78, 0, 2}));
    EXPECT_EQ(Bytes(r, InstBand(1), 3), (std::vector<uint8_t>{3, 1, 1}));
    size_t f = InstFreq(0, 0);
    EXPECT_EQ(Bytes(r, f, 2), (std::vector<uint8_t>{2, 2}));
    // Step 0 checks power and carrier leakage, step 1 power and EVM.
    EXPECT_EQ(Bytes(r, f + 4, 9), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 1}));
    // A Tx step takes 32 bytes, so step 1 starts at 4 + 32 = 36. Of its nine check flags, the
    // first is power, the second EVM and the last carrier leakage.
    EXPECT_EQ(Bytes(r, f + 36, 9), (std::vector<uint8_t>{1, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(At<int16_t>(r, f + 4 + 10), 0);
    EXPECT_EQ(At<uint16_t>(r, f + 4 + 12), 273);
    // The instrument takes plain dBm as a float, where the phone record holds the same 23 dBm as
    // 23 x 256.
    EXPECT_EQ(At<float>(r, f + 4 + 16), 23.0f);
    EXPECT_EQ(At<float>(r, f + 36 + 16), -10.3f);
    EXPECT_EQ(At<float>(r, f + 36 + 20), 2.5f);
    EXPECT_EQ(At<float>(r, f + 36 + 24), 3.0f);
    EXPECT_EQ(At<uint8_t>(r, f + 36 + 28), 1);
    EXPECT_EQ(At<int16_t>(r, f + 36 + 10), 12);
    EXPECT_EQ(At<float>(r, f + 260), -60.0f);
    EXPECT_EQ(At<float>(r, f + 264), -70.0f);
    EXPECT_EQ(Bytes(r, f + 280, 2), (std::vector<uint8_t>{100, 1}));
    EXPECT_EQ(At<uint32_t>(r, f + 284), 3500000u);
    EXPECT_EQ(At<uint32_t>(r, f + 288), 3500000u);
    EXPECT_EQ(At<uint16_t>(r, f + 292), 2);
    EXPECT_EQ(At<uint16_t>(r, f + 294), 1);
    // The flags stand for Tx, main Rx and diversity Rx ports, in that order. The car-kit numbers
    // follow as three lists of eight bytes, from 299, 307 and 315.
    EXPECT_EQ(Bytes(r, f + 296, 3), (std::vector<uint8_t>{1, 1, 1}));
    EXPECT_EQ(Bytes(r, f + 299, 3), (std::vector<uint8_t>{2, 3, 0}));
    EXPECT_EQ(At<int8_t>(r, f + 307), 4);
    EXPECT_EQ(At<int8_t>(r, f + 315), 5);
    // The diversity step: a default Tx step (20 dBm, 2 dB margins, nothing checked), its
    // main-path car kits untouched.
    f = InstFreq(0, 1);
    EXPECT_EQ(Bytes(r, f, 2), (std::vector<uint8_t>{1, 1}));
    EXPECT_EQ(Bytes(r, f + 4, 9), std::vector<uint8_t>(9, 0));
    EXPECT_EQ(At<uint16_t>(r, f + 4 + 12), 1);
    EXPECT_EQ(At<float>(r, f + 4 + 16), 20.0f);
    EXPECT_EQ(At<float>(r, f + 4 + 20), 2.0f);
    EXPECT_EQ(At<float>(r, f + 4 + 24), 2.0f);
    EXPECT_EQ(At<uint8_t>(r, f + 4 + 28), 1);
    EXPECT_EQ(At<float>(r, f + 260), -80.0f);
    // The middle flag is 0 because this step has no main-path car kits, although port switching is
    // on.
    EXPECT_EQ(Bytes(r, f + 296, 3), (std::vector<uint8_t>{1, 0, 1}));
    EXPECT_EQ(At<int8_t>(r, f + 299), 2);
    EXPECT_EQ(At<int8_t>(r, f + 307), 0);
    EXPECT_EQ(Bytes(r, f + 315, 2), (std::vector<uint8_t>{6, 7}));
    // The Tx-only step: one default Rx step at -70 dBm; no diversity port.
    f = InstFreq(1, 0);
    EXPECT_EQ(Bytes(r, f, 2), (std::vector<uint8_t>{1, 1}));
    EXPECT_EQ(At<float>(r, f + 260), -70.0f);
    EXPECT_EQ(At<float>(r, f + 4 + 16), 15.25f);
    EXPECT_EQ(Bytes(r, f + 296, 3), (std::vector<uint8_t>{1, 1, 0}));
    EXPECT_EQ(Bytes(r, f + 299, 1), (std::vector<uint8_t>{1}));
    EXPECT_EQ(At<int8_t>(r, f + 307), 8);
    EXPECT_EQ(At<int8_t>(r, f + 315), 0);
}

TEST_F(NrListCommandsTest, WithoutPortSwitchingTheFlagsStayOffAndTheCarkitsAreWritten) {
    settings.switchPort = false;
    const auto cmd = Inst();
    // Only the flags depend on switchPort. The car-kit numbers go in either way: offset 316 below
    // is the second diversity entry, 7.
    for (const size_t f : {InstFreq(0, 0), InstFreq(0, 1), InstFreq(1, 0)}) {
        EXPECT_EQ(Bytes(cmd.get(), f + 296, 3), (std::vector<uint8_t>{0, 0, 0}));
    }
    EXPECT_EQ(Bytes(cmd.get(), InstFreq(0, 0) + 299, 2), (std::vector<uint8_t>{2, 3}));
    EXPECT_EQ(At<int8_t>(cmd.get(), InstFreq(0, 1) + 316), 7);
}

TEST_F(NrListCommandsTest, RefusedSteps) {
    const std::string scsDetail = "Invalid ENUM:NL1TST_SCS_E";
    {
        SCOPED_TRACE("SCS code 2");
        units[2].scs = 2;
        EXPECT_EQ(Refusal([&] { Dut(); }), std::make_pair(int32_t{3000}, scsDetail));
        // Put back so that the next block meets only the fault it sets up.
        units[2].scs = 0;
    }
    {
        SCOPED_TRACE("an Rx step without descriptors");
        // This is the diversity unit. The Tx unit has no descriptors either and still fills, so
        // the test type decides whether an empty list is refused.
        units[1].testInfoVec.clear();
        const auto want = std::make_pair(int32_t{3000}, std::string("Plan arrangement error"));
        EXPECT_EQ(Refusal([&] { Dut(); }), want);
        EXPECT_EQ(Refusal([&] { Inst(); }), want);
    }
}

// Each step's fill is logged, and each Rx power the instrument gets.
TEST_F(NrListCommandsTest, TheFillsLogEachStepAndEachInstrumentRxPower) {
    Dut();
    EXPECT_EQ(Texts(false),
              (std::vector<std::string>{"Fill Dut Command Step 0", "Fill Dut Command Step 1",
                                        "Fill Dut Command Step 2"}));
    // Without this the instrument's lines would follow the phone's in the same log and the
    // comparison below would fail.
    lines.clear();
    Inst();
    // The Tx-Rx step's two descriptors (-60, -70 dBm), the diversity step's one (-80 dBm); the
    // Tx step has no Rx descriptor and logs no power.
    EXPECT_EQ(Texts(false), (std::vector<std::string>{
                                "Fill Inst Command Step 0", "Fill Inst Rx Power = -60.000000",
                                "Fill Inst Rx Power = -70.000000", "Fill Inst Command Step 1",
                                "Fill Inst Rx Power = -80.000000", "Fill Inst Command Step 2"}));
    EXPECT_TRUE(Texts(true).empty());
}

// A refusal is logged by the operation that found it, under that operation's name.
TEST_F(NrListCommandsTest, ARefusalNamesItsOwnOperation) {
    const std::string q = "QUORCalibrationLibrary::CNrNsftV7ListModeClass::";
    units[2].scs = 2;
    EXPECT_EQ(RefusingOperation([&] { Dut(); }), "FillDutCommandFreqParam");
    EXPECT_EQ(Texts(true), (std::vector<std::string>{q + "FillDutCommandFreqParam() Not supported "
                                                         "SCS(2)"}));
    units[2].scs = 0;
    units[1].testInfoVec.clear();
    lines.clear();
    EXPECT_EQ(RefusingOperation([&] { Dut(); }), "FillDutCommandRxPowerSteps");
    EXPECT_EQ(Texts(true),
              (std::vector<std::string>{q + "FillDutCommandRxPowerSteps() Unexpected error: "
                                            "rxStepNum = 0. Number of RX steps should not be 0"}));
    lines.clear();
    EXPECT_EQ(RefusingOperation([&] { Inst(); }), "FillInstrumentRxPowerSteps");
    EXPECT_EQ(Texts(true),
              (std::vector<std::string>{q + "FillInstrumentRxPowerSteps() Unexpected error: "
                                            "ucRxTestStepNum = 0. Number of RX steps should not "
                                            "be 0"}));
}

// A Tx step without a Tx route is not translated (there is no route to ask) and the printer
// refuses its route count before anything is sent.
TEST_F(NrListCommandsTest, ATxStepWithoutATxRouteIsRefusedByThePrinter) {
    units[2].txRoutes.clear();
    // Records the route of each translation request. The diversity step's default 20 dBm is
    // written without asking, so it adds no entry even though that step has route 5.
    std::vector<uint16_t> asked;
    settings.txPower = [&asked](uint16_t route, uint8_t, float dbm) {
        asked.push_back(route);
        return dbm;
    };
    const auto dut = Dut();
    const auto inst = Inst();
    // The fill accepts the missing route and writes a count of 0; it is the printer that turns
    // this count into a failure.
    EXPECT_EQ(At<uint16_t>(dut.get(), DutFreq(1, 0)), 0);  // txRouteNum
    NrListLogLines printed;
    EXPECT_THROW(PrintNrListInstrumentCommand(*inst, printed), CQuorErrorStatus);
    ASSERT_FALSE(printed.empty());
    EXPECT_TRUE(printed.back().error);
    EXPECT_EQ(printed.back().text,
              "QUORCalibrationLibrary::CNrNsftV7ListModeClass::PrintInstrumentCommand() Unexpected "
              "error: instCommand.trxBandCmd[1].trxFreqCmd[0].usTxRouteNum = 0 is "
              "not allowed.");
    // Only the n78 step's two Tx steps, phone and instrument, through its first route.
    EXPECT_EQ(asked, (std::vector<uint16_t>{5, 5, 5, 5}));
    // The power was never translated, so the field reads 0 rather than the case's 15.25 dBm, which
    // would be 3904.
    EXPECT_EQ(At<int16_t>(dut.get(), DutFreq(1, 0) + 66), 0);
}

TEST_F(NrListCommandsTest, PrinterLogsTheRecordAndRefusesCountsOutsideItsBounds) {
    // This local log hides the fixture's member of the same name. Inst still writes its fill lines
    // to the member, so the indices below count only what the printer logs.
    NrListLogLines lines;
    PrintNrListInstrumentCommand(*Inst(), lines);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1].text,
              "ucTxStepWidth = 44, ucRxStepWidth = 150, ucFreqSwitchTime = 8, ucRouteSwitchTime = "
              "20, dDownlinkSyncPowerDbm = -55.500, ucBandNum = 2");
    EXPECT_EQ(lines[2].text, "trxBandCmd[0].ucBand = 78, ucDuplexMode = 0, ucFreqNum = 2");
    EXPECT_EQ(lines[3].text,
              "trxBandCmd[0].trxFreqCmd[0].ucBandwidth = 100, ucScs = 1, usUlFrequency = 3500000, "
              "usDlFrequency = 3500000");
    size_t errors = 0, carkitLines = 0;
    for (const NrListLogLine& line : lines) {
        errors += line.error ? 1 : 0;
        carkitLines += line.text.find("Carkit[") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(errors, 0u);
    // 2 + 1 + 1 for the first slot, 1 + 2 for the second, 1 + 1 for the third.
    EXPECT_EQ(carkitLines, 9u);

    // Each count is refused by the printer of its part of the record, named in the line and
    // in the failure.
    struct Case {
        const char* what;
        std::function<void(NrNsftTrxConfig&)> spoil;
        const char* printer;
        const char* errorLine;
    };
    const Case cases[] = {
        {"no band", [](NrNsftTrxConfig& c) { c.bandNum = 0; }, "PrintInstrumentCommand",
         "() Unexpected error: instCommand.ucBandNum = 0 is not allowed."},
        {"nine band slots", [](NrNsftTrxConfig& c) { c.bandNum = 9; }, "PrintInstrumentCommand",
         "() Unexpected error: instCommand.ucBandNum = 9 is not allowed."},
        {"nine frequency slots", [](NrNsftTrxConfig& c) { c.band[1].freqNum = 9; },
         "PrintInstrumentCommand",
         "() Unexpected error: instCommand.trxBandCmd[1].ucFreqNum = 9 is not allowed."},
        {"no Rx route", [](NrNsftTrxConfig& c) { c.band[0].freq[1].rxRouteNum = 0; },
         "PrintInstrumentCommand",
         "() Unexpected error: instCommand.trxBandCmd[0].trxFreqCmd[1].usRxRouteNum = 0 is "
         "not allowed."},
        {"no Tx step", [](NrNsftTrxConfig& c) { c.band[0].freq[0].txTestStepNum = 0; },
         "PrintInstrumentTxStepConifg",
         "() Unexpected error: instCommand.trxBandCmd[0].trxFreqCmd[0].ucTxTestStepNum = 0 "
         "is not allowed."},
        {"six Rx steps", [](NrNsftTrxConfig& c) { c.band[1].freq[0].rxTestStepNum = 6; },
         "PrintInstrumentRxStepConifg",
         "() Unexpected error: instCommand.trxBandCmd[1].trxFreqCmd[0].ucRxTestStepNum = 6 "
         "is not allowed."},
    };
    const std::string q = "QUORCalibrationLibrary::CNrNsftV7ListModeClass::";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new record for each case, so that one spoiled count cannot cause the next case's
        // refusal.
        auto cmd = Inst();
        c.spoil(*cmd);
        NrListLogLines out;
        try {
            PrintNrListInstrumentCommand(*cmd, out);
            ADD_FAILURE() << "printed";
        } catch (const NrListFillRefusal& status) {
            EXPECT_EQ(status.GetCode(), 3000);
            EXPECT_STREQ(status.GetDetail(), "Plan arrangement error");
            EXPECT_STREQ(status.Operation(), c.printer);
        }
        // The refusal must be the last line logged: parts of the record before the bad count may
        // already have been printed.
        ASSERT_FALSE(out.empty());
        EXPECT_TRUE(out.back().error);
        EXPECT_EQ(out.back().text, q + c.printer + c.errorLine);
    }
}

TEST_F(NrListCommandsTest, ATxStepCountBeyondTheRecordFillsEightAndIsRefusedByThePrinter) {
    // A case of nine Tx steps: the record holds eight, the ninth would overwrite the Rx powers.
    n3.tx.txStepCount = 9;
    n3.tx.uplinkPowers.assign(9, 11.0f);
    const auto cmd = Inst();
    // The count is written as asked, not cut to 8, which is what lets the printer notice it.
    EXPECT_EQ(At<uint8_t>(cmd.get(), InstFreq(1, 0)), 9);
    // Tx steps start at 4 and take 32 bytes, so a ninth would begin at 4 + 8 x 32 = 260, exactly
    // where the first Rx power lies.
    EXPECT_EQ(At<float>(cmd.get(), InstFreq(1, 0) + 260), -70.0f) << "Rx power kept";
    NrListLogLines out;
    EXPECT_THROW(PrintNrListInstrumentCommand(*cmd, out), CQuorErrorStatus);
    EXPECT_EQ(out.back().text,
              "QUORCalibrationLibrary::CNrNsftV7ListModeClass::PrintInstrumentTxStepConifg() "
              "Unexpected error: instCommand.trxBandCmd[1].trxFreqCmd[0].ucTxTestStepNum = 9 is "
              "not allowed.");
}

TEST_F(NrListCommandsTest, HeaderFlagsFollowTheirSettings) {
    struct Case {
        uint8_t mprMode, closeLoopDisable;
        bool ratCapability;
        uint8_t mprDisable, closeLoop, ratFlag;
    };
    // With the fixture's own mprMode 0, these show that of 0, 1 and 2 only mprMode 1 leaves the
    // MPR byte at 0. The closed-loop byte is 1 for closeLoopDisable 1 and 0 for both 0 and 2, so
    // it is no plain copy or non-zero test.
    const Case cases[] = {{1, 0, false, 0, 0, 0}, {1, 2, true, 0, 0, 1}, {2, 1, false, 1, 1, 0}};
    for (const Case& c : cases) {
        settings.mprMode = c.mprMode;
        settings.closeLoopDisable = c.closeLoopDisable;
        settings.ratCapabilityFlag = c.ratCapability;
        EXPECT_EQ(Bytes(Dut().get(), 12, 2), (std::vector<uint8_t>{c.mprDisable, c.closeLoop}));
        EXPECT_EQ(At<uint8_t>(Inst().get(), 17), c.ratFlag);
    }
}

TEST_F(NrListCommandsTest, PrinterTakesEveryCountAtItsBounds) {
    // 8 band slots of 8 frequency slots, each 8 routes, 8 Tx steps and 5 Rx steps.
    auto cmd = std::make_unique<NrNsftTrxConfig>();
    std::memset(cmd.get(), 0, sizeof *cmd);
    cmd->bandNum = 8;
    for (NrNsftTrxBandCmd& band : cmd->band) {
        band.freqNum = 8;
        for (NrNsftTrxFreqCmd& f : band.freq) {
            f.txRouteNum = 8, f.rxRouteNum = 8, f.txTestStepNum = 8, f.rxTestStepNum = 5;
        }
    }
    const auto count = [](const NrListLogLines& lines, const char* what) {
        size_t n = 0;
        for (const NrListLogLine& line : lines) {
            // The counter also rejects error lines, so a record at its bounds must print without a
            // complaint.
            EXPECT_FALSE(line.error) << line.text;
            n += line.text.find(what) != std::string::npos ? 1 : 0;
        }
        return n;
    };
    NrListLogLines lines;
    PrintNrListInstrumentCommand(*cmd, lines);
    // 8 x 8 = 64 frequency slots, so 512 Tx step lines and 320 Rx step lines.
    EXPECT_EQ(count(lines, "].txStepCmd["), 64u * 8);
    EXPECT_EQ(count(lines, "].rxStepCmd["), 64u * 5);
    // One band slot of one frequency slot, one of each.
    cmd->bandNum = 1;
    // The slots beyond these counts keep their full contents, so finding a single step line of
    // each kind proves that the printer walks by the counts and not by what the record holds.
    cmd->band[0].freqNum = 1;
    NrNsftTrxFreqCmd& f = cmd->band[0].freq[0];
    f.txRouteNum = 1, f.rxRouteNum = 1, f.txTestStepNum = 1, f.rxTestStepNum = 1;
    NrListLogLines one;
    PrintNrListInstrumentCommand(*cmd, one);
    EXPECT_EQ(count(one, "].txStepCmd["), 1u);
    EXPECT_EQ(count(one, "].rxStepCmd["), 1u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
