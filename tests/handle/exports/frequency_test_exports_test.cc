// Test with frequency through the exported interface on the bench: a TD-SCDMA phone of the
// calibrate-then-test bench (lossy compensated cables, the tester's noise) is initialised,
// calibrated and then tested at the caller's channel only, the connection kept between the
// calls; calls out of order are refused without touching the handle; the frequency list is
// checked; the de-initialisation meets the other DUTs at its barrier and frees the slot; a
// task-list start in frequency-test mode tests on the same connection. Expected values come
// from the CFG text (its test cases and channels) and the bench.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "QUORCalibrationLibrary.h"
#include "handle/exports/production_run_test_support.h"
#include "quorsim/capability.h"
#include "target/quor_target_information.h"

namespace QUORCalibrationLibrary {
namespace start_testing {
namespace {

constexpr uint32_t kId = 6;
// The two test cases of the CFG, by their uplink channels.
constexpr uint32_t kCase1Channel = 9400;
constexpr uint32_t kCase2Channel = 10087;

struct FrequencyDut {
    FrequencyDut() {
        files.Write("run.cfg", Example("tdscdma_test_run.cfg"));
        files.Write("run.ini", Example("tdscdma_initial_values.ini"));
        S_START_CONFIG& record = files.Record();
        record.dutIndex = kId;
        record.ggeDeviceType = 0xFFFFFFFFu;
        record.wcdmaDeviceType = 0xFFFFFFFFu;
        record.tdscdmaDeviceType = 5;
        for (int flag : {START_FLAG_TDSCDMA_CAP_ID, START_FLAG_TDSCDMA_AFC, START_FLAG_TDSCDMA_AGC,
                         START_FLAG_TDSCDMA_APC}) {
            QUORCAL_START_FLAG(&record, flag) = 1;
        }
        testRecord = record;
        for (int flag : {START_FLAG_TDSCDMA_CAP_ID, START_FLAG_TDSCDMA_AFC, START_FLAG_TDSCDMA_AGC,
                         START_FLAG_TDSCDMA_APC}) {
            QUORCAL_START_FLAG(&testRecord, flag) = 0;
        }
        QUORCAL_START_FLAG(&testRecord, START_FLAG_TDSCDMA_NSFT_TPC) = 1;
        QUORCAL_START_FLAG(&testRecord, START_FLAG_TDSCDMA_NSFT_BER) = 1;
    }
    StartFiles files;
    S_START_CONFIG testRecord{};
};

S_TEST_FREQUENCY Entry(uint32_t rat, uint16_t band, uint32_t channel) {
    S_TEST_FREQUENCY entry{};
    entry.rat = rat;
    entry.band = band;
    entry.channel = channel;
    return entry;
}

class FrequencyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quorsim::ResetBench();
        g_received = Received{};
        std::string error;
        ASSERT_TRUE(quorsim::bench_file::Load(
            std::string(QUORCAL_EXAMPLES_DIR) + "/tdscdma_test_bench.ini", &error))
            << error;
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(static_cast<int>(kId), "TdscdmaOpenLoop"));
    }
    void TearDown() override {
        QUORCalibrationLibrary_RegisterCallBack(kId, nullptr);
        if (QUORCalibrationLibrary_Handle_Array::Instance().IsActiveHandle(kId)) {
            QUORCalibrationLibrary_DeInit(kId);
        }
        quorsim::ResetBench();
    }
    static size_t CountOfCall(const std::string& function, const std::string& fields = "") {
        size_t count = 0;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(kId)) {
            if (entry.function == function && entry.fields.find(fields) != std::string::npos) {
                ++count;
            }
        }
        return count;
    }
    ScopedTargetInformationFactory target_{&BuildQuorTargetInformation};
};

TEST_F(FrequencyTest, CalibratesThenTestsOnlyTheCallersChannelOnOneConnection) {
    FrequencyDut dut;
    ASSERT_EQ(QUORCalibrationLibrary_TestWithFrequency_InitW(kId, &dut.files.Record(), nullptr), 0);
    EXPECT_TRUE(QUORCalibrationLibrary_Handle_Array::Instance().IsActiveHandle(kId));
    EXPECT_EQ(CountOfCall("VANTIX_Common_Initialize_r"), 1u);

    ASSERT_EQ(QUORCalibrationLibrary_TestWithFrequency_StartCalibrationW(kId, &dut.files.Record()),
              0);
    const std::string calibrated = dut.files.Log();
    for (const char* item : {"TDSCDMA CAP ID", "TDSCDMA AFC", "TDSCDMA AGC", "TDSCDMA APC"}) {
        EXPECT_NE(calibrated.find(EndBanner(item)), std::string::npos) << item;
    }
    // The phase ends with the phone's checksum over its calibration items.
    const size_t checksum =
        calibrated.find("QUORCalibrationLibrary::CCalcCalItemCheckSumHelper::Run()");
    ASSERT_NE(checksum, std::string::npos);
    EXPECT_LT(calibrated.find(EndBanner("TDSCDMA APC")), checksum);

    const S_TEST_FREQUENCY only = Entry(RAT_INDEX_TDSCDMA, 0, kCase1Channel);
    ASSERT_EQ(QUORCalibrationLibrary_TestWithFrequency_StartTestW(kId, &dut.testRecord, 1, &only),
              0);
    // Between the calls nothing disconnected; the instrument was connected once.
    EXPECT_EQ(CountOfCall("VANTIX_Common_Disconnect_r"), 0u);
    EXPECT_EQ(CountOfCall("VANTIX_Common_Initialize_r"), 1u);
    EXPECT_TRUE(QUORCalibrationLibrary_Handle_Array::Instance().IsActiveHandle(kId));

    ASSERT_EQ(QUORCalibrationLibrary_TestWithFrequency_DeInit(kId), 0);
    EXPECT_EQ(CountOfCall("VANTIX_Common_WaitOtherDuts_r", "barrier=4"), 1u);
    EXPECT_EQ(CountOfCall("VANTIX_Common_Disconnect_r"), 1u);
    EXPECT_FALSE(QUORCalibrationLibrary_Handle_Array::Instance().IsActiveHandle(kId));
    const std::string csv = dut.files.Csv();
    EXPECT_NE(csv.find("ULCh9400"), std::string::npos) << "the caller's channel was tested";
    EXPECT_EQ(csv.find("ULCh10087"), std::string::npos) << "the other case was not";
}

// On a phone that calibrates its whole RF itself, the calibration phase starts with the pre
// self-calibration (a crystal item is asked for) and ends with the post one (Rx gain and Tx
// power items are), then the checksum.
TEST_F(FrequencyTest, TheCalibrationPhaseIsFramedByTheWholePhonesSelfCalibrations) {
    // support_RfSelf_cal_v7 with both stages.
    quorsim::capability::SetMmrfItem(static_cast<int>(kId), 28, quorsim::capability::Capable(3));
    FrequencyDut dut;
    ASSERT_EQ(QUORCalibrationLibrary_TestWithFrequency_InitW(kId, &dut.files.Record(), nullptr), 0);
    ASSERT_EQ(QUORCalibrationLibrary_TestWithFrequency_StartCalibrationW(kId, &dut.files.Record()),
              0);
    const std::string log = dut.files.Log();
    const std::string selfCal = "start run Class<CRfSelfCalClass>";
    const size_t pre = log.find(selfCal);
    ASSERT_NE(pre, std::string::npos);
    const size_t post = log.find(selfCal, pre + 1);
    ASSERT_NE(post, std::string::npos);
    EXPECT_EQ(log.find(selfCal, post + 1), std::string::npos);
    EXPECT_LT(pre, log.find(StartBanner("TDSCDMA CAP ID")));
    EXPECT_GT(post, log.find(EndBanner("TDSCDMA APC")));
    EXPECT_LT(post, log.find("QUORCalibrationLibrary::CCalcCalItemCheckSumHelper::Run()"));
    EXPECT_EQ(CountOfCall("QUOR_MMRf_StartSelfCal_V7_r"), 2u);
    ASSERT_EQ(QUORCalibrationLibrary_TestWithFrequency_DeInit(kId), 0);
}

TEST_F(FrequencyTest, CountZeroTestsEveryCaseOfTheCfg) {
    FrequencyDut dut;
    ASSERT_EQ(QUORCalibrationLibrary_TestWithFrequency_InitW(kId, &dut.files.Record(), nullptr), 0);
    ASSERT_EQ(QUORCalibrationLibrary_TestWithFrequency_StartCalibrationW(kId, &dut.files.Record()),
              0);
    ASSERT_EQ(QUORCalibrationLibrary_TestWithFrequency_StartTestW(kId, &dut.testRecord, 0, nullptr),
              0);
    ASSERT_EQ(QUORCalibrationLibrary_TestWithFrequency_DeInit(kId), 0);
    const std::string csv = dut.files.Csv();
    EXPECT_NE(csv.find("ULCh9400"), std::string::npos);
    EXPECT_NE(csv.find("ULCh10087"), std::string::npos);
}

TEST_F(FrequencyTest, CallsOutOfOrderAreRefusedWithoutTouchingTheHandle) {
    FrequencyDut dut;
    QUORCalibrationLibrary_RegisterCallBack(kId, &OnLine);
    const S_TEST_FREQUENCY only = Entry(RAT_INDEX_TDSCDMA, 0, kCase1Channel);
    // Before the initialisation: both phases refused, nothing reaches the bench.
    EXPECT_EQ(QUORCalibrationLibrary_TestWithFrequency_StartCalibrationW(kId, &dut.files.Record()),
              1);
    EXPECT_EQ(QUORCalibrationLibrary_TestWithFrequency_StartTestW(kId, &dut.testRecord, 1, &only),
              1);
    EXPECT_TRUE(CallsOf(static_cast<int>(kId)).empty());
    EXPECT_FALSE(QUORCalibrationLibrary_Handle_Array::Instance().IsActiveHandle(kId));

    ASSERT_EQ(QUORCalibrationLibrary_TestWithFrequency_InitW(kId, &dut.files.Record(), nullptr), 0);
    const size_t callsAfterInit = CallsOf(static_cast<int>(kId)).size();
    // A second initialisation is refused: no second connection, the first run's files stay.
    FrequencyDut other;
    EXPECT_EQ(QUORCalibrationLibrary_TestWithFrequency_InitW(kId, &other.files.Record(), nullptr),
              1);
    EXPECT_EQ(CallsOf(static_cast<int>(kId)).size(), callsAfterInit);
    EXPECT_EQ(
        WideToUtf8(QUORCalibrationLibrary_Handle_Array::Instance().Get(kId)->GetStartConfig().Path(
            StartConfigImage::kLogPath)),
        WideToUtf8(dut.files.WideFile("run.log")));
    EXPECT_EQ(QUORCalibrationLibrary_TestWithFrequency_StartTestW(32, &dut.testRecord, 1, &only),
              1);
    EXPECT_EQ(QUORCalibrationLibrary_TestWithFrequency_DeInit(32), 1);
    // After the de-initialisation the phases are refused again.
    ASSERT_EQ(QUORCalibrationLibrary_TestWithFrequency_DeInit(kId), 0);
    EXPECT_EQ(QUORCalibrationLibrary_TestWithFrequency_StartTestW(kId, &dut.testRecord, 1, &only),
              1);
}

TEST_F(FrequencyTest, AListOfTwoRatsOrOfARatWithoutTestsIsRefused) {
    FrequencyDut dut;
    ASSERT_EQ(QUORCalibrationLibrary_TestWithFrequency_InitW(kId, &dut.files.Record(), nullptr), 0);
    QUORCalibrationLibrary_StatusCallBackRegister(kId, 5, &OnError);
    struct Case {
        const char* why;
        std::vector<S_TEST_FREQUENCY> entries;
    };
    const Case cases[] = {
        {"GSM and TD-SCDMA",
         {Entry(RAT_INDEX_GSM, 1, 62), Entry(RAT_INDEX_TDSCDMA, 0, kCase1Channel)}},
        {"LTE without an LTE test flag", {Entry(RAT_INDEX_LTE, 1, 18300)}},
    };
    for (const Case& c : cases) {
        g_received.errors.clear();
        EXPECT_EQ(
            QUORCalibrationLibrary_TestWithFrequency_StartTestW(
                kId, &dut.testRecord, static_cast<uint16_t>(c.entries.size()), c.entries.data()),
            1)
            << c.why;
        const std::vector<S_ERROR_STATUS_RECORD> errors = Errors();
        ASSERT_FALSE(errors.empty()) << c.why;
        EXPECT_EQ(errors[0].code, 3000u) << c.why;
        EXPECT_NE(std::string(errors[0].extraMessage).find("CheckTestRatInfo"), std::string::npos)
            << c.why;
    }
    EXPECT_EQ(CountOfCall("VANTIX_Instrument_UNLOCK_r"), 2u) << "each failed phase unlocks";
    EXPECT_EQ(CountOfCall("VANTIX_Common_Disconnect_r"), 0u);
}

TEST_F(FrequencyTest, ATaskListStartInFrequencyModeTestsOnTheKeptConnection) {
    FrequencyDut dut;
    ASSERT_EQ(QUORCalibrationLibrary_TestWithFrequency_InitW(kId, &dut.files.Record(), nullptr), 0);
    ASSERT_EQ(QUORCalibrationLibrary_TestWithFrequency_StartCalibrationW(kId, &dut.files.Record()),
              0);
    const S_TEST_FREQUENCY only = Entry(RAT_INDEX_TDSCDMA, 0, kCase2Channel);
    S_START_EX_OPTIONS options{};
    options.enableByFreqTest = 1;
    options.frequencyCount = 1;
    options.frequencies = &only;
    options.taskSequence = L"35";
    EXPECT_EQ(QUORCalibrationLibrary_StartEx(kId, &options, &dut.testRecord, nullptr), 0);
    EXPECT_EQ(CountOfCall("VANTIX_Common_Disconnect_r"), 0u) << "the connection stays";
    EXPECT_EQ(CountOfCall("VANTIX_Common_Initialize_r"), 1u);
    ASSERT_EQ(QUORCalibrationLibrary_TestWithFrequency_DeInit(kId), 0);
    const std::string csv = dut.files.Csv();
    EXPECT_NE(csv.find("ULCh10087"), std::string::npos);
    EXPECT_EQ(csv.find("ULCh9400"), std::string::npos);
}

std::vector<uint32_t> g_statusCodes;
void QUORCAL_CALL OnStatusCode(S_STATUS_RECORD record) {
    g_statusCodes.push_back(record.statusCode);
}

// Each call of the initialisation failed on its own fails it; a failing calibration item is
// reported to the error callback while its phase, which does not return its items' results,
// still returns 0.
TEST_F(FrequencyTest, AFailedInitialisationCallFailsItAndAFailedItemIsReported) {
    std::optional<FrequencyDut> dut;
    const auto reset = [&] {
        dut.reset();
        if (QUORCalibrationLibrary_Handle_Array::Instance().IsActiveHandle(kId)) {
            QUORCalibrationLibrary_TestWithFrequency_DeInit(kId);
        }
        quorsim::ResetBench();
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(static_cast<int>(kId), "TdscdmaOpenLoop"));
        dut.emplace();
    };
    reset();
    ASSERT_EQ(QUORCalibrationLibrary_TestWithFrequency_InitW(kId, &dut->files.Record(), nullptr),
              0);
    const std::vector<testing_support::JournalCall> calls = testing_support::DistinctJournalCalls(
        static_cast<int>(kId), {"VANTIX_GetDLLVer", "VANTIX_Common_GetInstrumentTypeName",
                                "QUOR_QueryIfFunctionSupportedByTarget_r"});
    ASSERT_GE(calls.size(), 2u);
    testing_support::EachCallFails sweep;
    sweep.handle = static_cast<int>(kId);
    sweep.errorText = "injected";
    sweep.reset = reset;
    sweep.failureMet = false;
    sweep.expectFailed = [&](const testing_support::JournalCall&) {
        EXPECT_EQ(
            QUORCalibrationLibrary_TestWithFrequency_InitW(kId, &dut->files.Record(), nullptr), 1);
    };
    testing_support::ExpectEachCallFails(calls, sweep);

    reset();
    ASSERT_EQ(QUORCalibrationLibrary_TestWithFrequency_InitW(kId, &dut->files.Record(), nullptr),
              0);
    g_statusCodes.clear();
    QUORCalibrationLibrary_SingleThread_RegisterCallBack_Status(kId, &OnStatusCode);
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_TDSCDMA_AFC_PreSetting_r";
    spec.handle = static_cast<int>(kId);
    spec.times = 0;
    quorsim::failures::Inject(spec);
    EXPECT_EQ(QUORCalibrationLibrary_TestWithFrequency_StartCalibrationW(kId, &dut->files.Record()),
              0);
    quorsim::failures::Clear();
    // The TD-SCDMA driver ends an item's error status in its catch-all: status code 30 to the
    // status callback and the fatal line, with no end banner.
    QUORCalibrationLibrary_SingleThread_RegisterCallBack_Status(kId, nullptr);
    EXPECT_NE(std::find(g_statusCodes.begin(), g_statusCodes.end(), 30u), g_statusCodes.end())
        << "the failing item reported itself";
    EXPECT_NE(dut->files.Log().find(
                  "ITdscdmaCalibrationInterface::RunCalibration() Not handled exceptions!"),
              std::string::npos);
    EXPECT_EQ(dut->files.Log().find(EndBanner("TDSCDMA AFC")), std::string::npos);
}

}  // namespace
}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
