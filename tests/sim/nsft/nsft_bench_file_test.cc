// The non-signalling keys of the bench description file: each sets the phone's sensitivity
// truth or one of its faults, and a value outside the key's range is refused with the key.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/simulated_phone.h"
#include "bench/nsft/nsft_model.h"
#include "quorsim/c2k_nsft.h"
#include "quorsim/fr2.h"
#include "quorsim/gsm_nsft.h"
#include "quorsim/nsft.h"
#include "quorsim/tas.h"
#include "quorsim/tdscdma_nsft.h"
#include "quorsim/wcdma_nsft.h"
#include "sim/sim_test_support.h"

namespace quorsim_test {
namespace {

// Drives the bench description file end to end: a test writes a small file, loads it, then reads
// the resulting state back through the simulation's own getters. Accepted keys are checked where
// they apply and, in most tests, on a neighbouring phone, band or fault that has to stay as it
// was. Refused lines must make the load return false with the key in the error text. The fixture
// holds one path per test, which is the link between writing a file and deleting it at the end, so
// it has to call the base tear-down itself.
class NsftBenchFileTest : public BenchTest {
  protected:
    // Returns the path so that the call can sit directly inside the load. A second call in the
    // same test reuses the same path and replaces the earlier text, which lets the loops load one
    // bad line after another and leave a single file to delete.
    std::string Write(const std::string& text) {
        // The process id keeps test processes running side by side apart, and the test name does
        // the same for tests within one process.
        path_ = ::testing::TempDir() + "nsft_bench_file_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini";
        // The stream is a temporary, so it is flushed and closed at the end of this statement. A
        // named stream would still be open at the return, and the loader could read an incomplete
        // file.
        std::ofstream(path_) << text;
        return path_;
    }
    void TearDown() override {
        // A test that wrote nothing has no file, and removing an empty path would fail the check.
        if (!path_.empty()) {
            // An expectation rather than an assertion: a failed delete is reported, but the base
            // tear-down below still runs.
            EXPECT_EQ(std::remove(path_.c_str()), 0);
        }
        BenchTest::TearDown();
    }
    std::string path_;
};

// The two sensitivity keys differ in RAT, band and path, so a value stored under the wrong one
// shows up. In the getter, path 0 is Main and path 1 is Diversity.
TEST_F(NsftBenchFileTest, KeysSetTheSensitivityTruthAndTheFaults) {
    std::string error;
    ASSERT_TRUE(quorsim::bench_file::Load(Write("[Phone 2]\n"
                                                "NsftSensitivityDbm.LTE.3.Main = -99.5\n"
                                                "NsftSensitivityDbm.WCDMA.1.Diversity = -111\n"
                                                "NsftTxStartStatus = 3\n"
                                                "NsftMixRxCountsStuck = yes\n"
                                                "NsftMixRxPathsSwapped = 1\n"),
                                          &error))
        << error;
    EXPECT_DOUBLE_EQ(quorsim::nsft::SensitivityDbm(2, quorsim::SimRat::kLte, 3, 0), -99.5);
    EXPECT_DOUBLE_EQ(quorsim::nsft::SensitivityDbm(2, quorsim::SimRat::kWcdma, 1, 1), -111.0);
    const quorsim::NsftFaults faults = quorsim::nsft::Faults(2);
    EXPECT_EQ(faults.txStartStatus, 3u);
    EXPECT_TRUE(faults.mixRxCountsStuck);
    EXPECT_TRUE(faults.mixRxPathsSwapped);
    // This fault was not in the file, so setting its neighbours must not switch it on.
    EXPECT_FALSE(faults.mixRxReportEmpty);
    // Untouched: another phone's faults; a path nobody set keeps the drawn truth near nominal.
    EXPECT_FALSE(quorsim::nsft::Faults(1).txStartStatus.has_value());
    EXPECT_NEAR(quorsim::nsft::SensitivityDbm(2, quorsim::SimRat::kLte, 3, 1), -95.0, 1.0);
}

// The switches are deliberately spelled on, 1 and true, alongside yes in the test above; all of
// them must read as set. Most fault groups are also checked for a sibling fault that was not
// given, and two of them for phone 0.
TEST_F(NsftBenchFileTest, LegacyRatAndTasKeysSetTheFaultsOfTheirPhoneOnly) {
    std::string error;
    ASSERT_TRUE(quorsim::bench_file::Load(Write("[Phone 1]\n"
                                                "NsftGsmSberStallFrames = 40\n"
                                                "NsftGsmRxLevelEmpty = on\n"
                                                "NsftTasForceFails = 1\n"
                                                "NsftC2kNoFramesCounted = true\n"
                                                "NsftTdscdmaBitCountZero = 1\n"
                                                "NsftWcdmaCountersStuck = 1\n"
                                                "NsftSensitivityDbm.GSM.2.Main = -106\n"),
                                          &error))
        << error;
    const quorsim::GsmNsftFaults faults = quorsim::gsm_nsft::Faults(1);
    EXPECT_EQ(faults.sberStallFrames, 40u);
    EXPECT_TRUE(faults.rxLevelEmpty);
    EXPECT_TRUE(quorsim::tas::Faults(1).forceFails);
    EXPECT_TRUE(quorsim::c2k_nsft::Faults(1).noFramesCounted);
    EXPECT_FALSE(quorsim::c2k_nsft::Faults(1).rssiInvalid);
    EXPECT_TRUE(quorsim::tdscdma_nsft::Faults(1).bitCountZero);
    EXPECT_FALSE(quorsim::tdscdma_nsft::Faults(1).countersStuck);
    EXPECT_TRUE(quorsim::wcdma_nsft::Faults(1).countersStuck);
    EXPECT_FALSE(quorsim::wcdma_nsft::Faults(1).berCountInvalid);
    EXPECT_FALSE(quorsim::wcdma_nsft::Faults(0).countersStuck);
    EXPECT_DOUBLE_EQ(quorsim::nsft::SensitivityDbm(1, quorsim::SimRat::kGsm, 2, 0), -106.0);
    EXPECT_FALSE(quorsim::gsm_nsft::Faults(0).sberStallFrames.has_value());
    EXPECT_FALSE(quorsim::nsft::Faults(1).mixRxReportEmpty);
}

// A phone whose receiver hears worse than its truth: every band and path of the RAT, drawn or
// set, moves by the knob; another RAT and another phone keep theirs. A phone whose held Tx
// tables drifted: the bursts on air go out that far off, a power-target burst too.
TEST_F(NsftBenchFileTest, KnobsMakeAPhoneHearWorseAndItsHeldTablesDrift) {
    using quorsim::SimRat;
    // These levels are read before the load because they are the baseline: the drawn values are
    // not known in advance, and afterwards the GSM ones on phone 1 already include the knob.
    const double drawnGsm = quorsim::nsft::SensitivityDbm(1, SimRat::kGsm, 3, 1);
    const double drawnWcdma = quorsim::nsft::SensitivityDbm(1, SimRat::kWcdma, 1, 0);
    const double otherPhone = quorsim::nsft::SensitivityDbm(2, SimRat::kGsm, 3, 1);
    std::string error;
    ASSERT_TRUE(quorsim::bench_file::Load(Write("[Phone 1]\n"
                                                "NsftSensitivityDbm.GSM.2.Main = -106\n"
                                                "NsftSensitivityWorseDb.GSM = 6\n"
                                                "NsftHeldTxShiftDb = -2.5\n"),
                                          &error))
        << error;
    EXPECT_DOUBLE_EQ(quorsim::nsft::SensitivityDbm(1, SimRat::kGsm, 3, 1), drawnGsm + 6.0);
    // The knob adds to a level set in the same file too: -106 + 6 = -100 dBm. A higher level means
    // a worse receiver.
    EXPECT_DOUBLE_EQ(quorsim::nsft::SensitivityDbm(1, SimRat::kGsm, 2, 0), -100.0);
    EXPECT_DOUBLE_EQ(quorsim::nsft::SensitivityDbm(1, SimRat::kWcdma, 1, 0), drawnWcdma);
    EXPECT_DOUBLE_EQ(quorsim::nsft::SensitivityDbm(2, SimRat::kGsm, 3, 1), otherPhone);

    quorsim::Bench& bench = quorsim::Bench::Instance();
    // One phone's truth converts the commands of both handles, before and after the shift, so any
    // difference comes from the changed slots alone.
    const quorsim::PhoneTruth truth = bench.Rf().Truth(1);
    quorsim::PhoneRfState state;
    state.rat = SimRat::kGsm;
    state.band = 2;
    state.transmitting = true;
    state.frequencyMHz = 897.6;
    quorsim::TxCommand code;
    code.code = 300;
    quorsim::TxCommand target;
    target.targetDbm = 10.0;
    // One slot is commanded by code and the other by target power, since the shift has to reach
    // both kinds.
    state.slots = {code, target};
    for (int handle : {1, 2}) {
        SCOPED_TRACE(handle);
        // The order matters: the unshifted state is stored, the shift rewrites it in the phone,
        // and the result is read back. Storing it afresh for each handle keeps one phone's shift
        // out of the other's.
        quorsim::phone::SetRf(handle, state);
        quorsim::ApplyHeldTxShift(*bench.Phone(handle), handle);
        const quorsim::PhoneRfState sent = quorsim::phone::Rf(handle);
        ASSERT_EQ(sent.slots.size(), 2u);
        // Phone 2 was given no shift, so its output must match the unshifted commands, while both
        // slots of phone 1 come out 2.5 dB lower.
        const double shift = handle == 1 ? -2.5 : 0.0;
        for (std::size_t slot = 0; slot < 2; ++slot) {
            EXPECT_NEAR(
                quorsim::TxOutputDbm(truth, SimRat::kGsm, 2, sent.slots[slot], 897.6),
                quorsim::TxOutputDbm(truth, SimRat::kGsm, 2, state.slots[slot], 897.6) + shift,
                0.01)
                << slot;
        }
    }
}

// One LTE Rx route made deaf: that route of that phone, at every bandwidth, and no other.
TEST_F(NsftBenchFileTest, AnLteRxRouteOffsetMovesThatRouteOfThatPhone) {
    std::string error;
    ASSERT_TRUE(
        quorsim::bench_file::Load(Write("[Phone 1]\nNsftLteRxRouteOffsetDb.13 = -8\n"), &error))
        << error;
    // Reads the stored map itself, returned by value, so that its size can show that no further
    // route was added.
    const auto offsets = [](int handle) {
        return quorsim::NsftState::Instance().Phones().Get(handle).lteRxRouteOffsetDb;
    };
    ASSERT_EQ(offsets(1).size(), 1u);
    // The key pairs the route with a bandwidth, and -1 there covers every bandwidth.
    EXPECT_DOUBLE_EQ(offsets(1).at({13, -1}), -8.0);
    EXPECT_TRUE(offsets(2).empty());
}

TEST_F(NsftBenchFileTest, DutKeysSetTheInstrumentsListLimits) {
    std::string error;
    ASSERT_TRUE(quorsim::bench_file::Load(Write("[DUT 3]\n"
                                                "NsftListMaxSteps = 50\n"
                                                "NsftListMaxTxSteps = 20\n"
                                                "NsftListMaxTimeMs = 2500\n"),
                                          &error))
        << error;
    const quorsim::NsftInstrumentLimits limits = quorsim::nsft::InstrumentLimits(3);
    EXPECT_EQ(limits.maxTotalSteps, 50u);
    EXPECT_EQ(limits.maxTxSteps, 20u);
    EXPECT_EQ(limits.maxRxSteps, 100u) << "a key not given keeps its default";
    EXPECT_EQ(limits.maxTotalTimeMs, 2500u);
    // One value below the range, one above it, one fraction and one word. Each uses a different
    // key, so text left in the shared error string by an earlier line cannot satisfy the check for
    // a later one.
    for (const char* line : {"NsftListMaxSteps = 0", "NsftListMaxRxSteps = 10001",
                             "NsftListMaxTimeMs = 1.5", "NsftListMaxTxSteps = many"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(
            quorsim::bench_file::Load(Write(std::string("[DUT 0]\n") + line + "\n"), &error));
        // Cuts the line at its first space, so "NsftListMaxSteps = 0" gives "NsftListMaxSteps".
        EXPECT_NE(error.find(std::string(line).substr(0, std::string(line).find(' '))),
                  std::string::npos)
            << error;
    }
}

TEST_F(NsftBenchFileTest, ValuesOutsideTheirRangeAreRefusedWithTheirKey) {
    // Besides values out of range, the list holds malformed keys: an unknown RAT or path, a
    // missing band, and a part too many, as in "NsftSensitivityWorseDb.GSM.1".
    const char* refused[] = {
        "NsftTxStartStatus = 4",
        "NsftTxStartStatus = 0",
        "NsftTxStartStatus = 1.5",
        "NsftMixRxReportEmpty = maybe",
        "NsftSensitivityDbm.LTE.3.Main = -20",
        "NsftSensitivityDbm.LTE.3.Main = -160",
        "NsftSensitivityDbm.LTE.3.Side = -99",
        "NsftSensitivityDbm.LTE.70000.Main = -99",
        "NsftSensitivityDbm.UMB.3.Main = -99",
        "NsftSensitivityDbm.LTE.Main = -99",
        "NsftGsmSberStallFrames = -1",
        "NsftGsmSberStallFrames = 1001",
        "NsftGsmSberStallFrames = 40.5",
        "NsftGsmRxLevelEmpty = 2",
        "NsftTasForceFails = 3",
        "NsftC2kRssiInvalid = -1",
        "NsftTdscdmaCountersStuck = sometimes",
        "NsftWcdmaBerCountInvalid = 5",
        "NsftHeldTxShiftDb = 10.5",
        "NsftHeldTxShiftDb = two",
        "NsftSensitivityWorseDb.GSM = -1",
        "NsftSensitivityWorseDb.GSM = 41",
        "NsftSensitivityWorseDb.UMB = 6",
        "NsftSensitivityWorseDb.GSM.1 = 6",
        "NsftLteRxRouteOffsetDb.13 = 40.5",
        "NsftLteRxRouteOffsetDb.13 = deaf",
        "NsftLteRxRouteOffsetDb.70000 = -8",
        "NsftLteRxRouteOffsetDb.13.2 = -8",
    };
    for (const char* line : refused) {
        SCOPED_TRACE(line);
        // Declared inside the loop because neighbouring lines often share a key; a message kept
        // from the previous line would hide a refusal that names nothing.
        std::string error;
        // Each line is loaded alone under its section header, so the refusal can only be due to
        // that line.
        EXPECT_FALSE(
            quorsim::bench_file::Load(Write(std::string("[Phone 0]\n") + line + "\n"), &error));
        // The dotted parts stay in the key, so the message must name
        // "NsftSensitivityDbm.LTE.3.Main" in full and not just its first word.
        const std::string key = std::string(line).substr(0, std::string(line).find(' '));
        EXPECT_NE(error.find(key), std::string::npos) << error;
    }
}

TEST_F(NsftBenchFileTest, Fr2KeysSetThePhonesHeadAndTheChambersSwitchKnobs) {
    std::string error;
    ASSERT_TRUE(quorsim::bench_file::Load(Write("[Phone 1]\n"
                                                "NsftFr2HeadBad = yes\n"
                                                "[DUT 2]\n"
                                                "NsftFr2Sp6tCommandsToSelect = 0\n"
                                                "NsftFr2SwitchStatusFails = 1\n"),
                                          &error))
        << error;
    EXPECT_TRUE(quorsim::fr2::PhoneFaults(1).headBad);
    EXPECT_FALSE(quorsim::fr2::PhoneFaults(2).headBad);
    // Zero is a valid setting here, whereas -1 and 4 are refused below.
    EXPECT_EQ(quorsim::fr2::ChamberFaults(2).sp6tCommandsToSelect, 0) << "never selects";
    EXPECT_TRUE(quorsim::fr2::ChamberFaults(2).switchStatusFails);
    EXPECT_EQ(quorsim::fr2::ChamberFaults(1).sp6tCommandsToSelect, 1) << "the default";
    // These lines carry their own section header, because the head key belongs to a phone and the
    // switch keys to a DUT.
    for (const char* line :
         {"[DUT 0]\nNsftFr2Sp6tCommandsToSelect = 4", "[DUT 0]\nNsftFr2Sp6tCommandsToSelect = -1",
          "[DUT 0]\nNsftFr2SwitchStatusFails = sometimes", "[Phone 0]\nNsftFr2HeadBad = 2"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(quorsim::bench_file::Load(Write(std::string(line) + "\n"), &error));
        // Drops the section header up to the line break; the check below then cuts at the space,
        // leaving for example "NsftFr2HeadBad".
        const std::string key = std::string(line).substr(std::string(line).find('\n') + 1);
        EXPECT_NE(error.find(key.substr(0, key.find(' '))), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace quorsim_test
