// The lab-tuning start through the exported interface on the bench: the instrument and the
// power supply connected and released around the thirteen lab steps, the steps' order and
// their rows (a class this library does not build refuses by name and ends the run), a phone
// too old for lab tuning, a power supply that cannot be initialised, and the ANSI start
// reaching every lab flag.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "QUORCalibrationLibrary.h"
#include "handle/exports/lab_start_test_support.h"
#include "handle/exports/production_run_test_support.h"
#include "handle/flows/lab_item_registry.h"
#include "handle/lab_start_config.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "target/quor_target_information.h"

namespace QUORCalibrationLibrary {
namespace start_testing {
namespace {

constexpr uint32_t kId = 7;
constexpr uint32_t kPsuType = 3;
// LTE item lte_generation_version: capable, generation 2 (older than lab tuning needs).
constexpr size_t kLteGenerationItem = 22;
constexpr uint32_t kLteGeneration2 = (2u << 2) | 1u;

class LabTuningStart : public ::testing::Test {
  protected:
    void SetUp() override {
        quorsim::ResetBench();
        g_received = Received{};
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(static_cast<int>(kId), "GsmEdgeGen7Lte"));
    }
    void TearDown() override {
        if (QUORCalibrationLibrary_Handle_Array::Instance().IsActiveHandle(kId)) {
            QUORCalibrationLibrary_DeInit(kId);
        }
        quorsim::ResetBench();
    }
    void Init() {
        ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
        QUORCalibrationLibrary_StatusCallBackRegister(kId, 5, &OnError);
    }
    static std::vector<std::string> Calls() { return CallsOf(static_cast<int>(kId)); }
    // The end of every lab run: instrument, power supply, instrument, in that order.
    static void ExpectReleasedInOrder() {
        const std::vector<std::string> calls = Calls();
        const int disconnect = IndexOf(calls, "VANTIX_Common_Disconnect_r");
        const int psu = IndexOf(calls, "VANTIX_PSU_Common_Deinitialize_r");
        const int deinit = IndexOf(calls, "VANTIX_Common_Deinitialize_r");
        ASSERT_NE(disconnect, -1);
        EXPECT_LT(disconnect, psu);
        EXPECT_LT(psu, deinit);
    }
    static std::string RefusedClass() {
        const std::vector<S_ERROR_STATUS_RECORD> errors = Errors();
        if (errors.empty() || errors.back().code != 4004u) {
            return "";
        }
        return errors.back().extraMessage;
    }
    ScopedTargetInformationFactory target_{&BuildQuorTargetInformation};
};

TEST_F(LabTuningStart, ConnectsInstrumentAndPowerSupplyAndRunsEveryStepWithNothingToDo) {
    LabDut dut(kId, kPsuType);
    Init();
    EXPECT_EQ(dut.Start(), 0);
    const std::vector<std::string> calls = Calls();
    const int instrument = IndexOf(calls, "VANTIX_Common_Initialize_r");
    const int psu = IndexOf(calls, "VANTIX_PSU_Common_Initialize_r");
    ASSERT_NE(instrument, -1);
    ASSERT_NE(psu, -1);
    EXPECT_LT(instrument, psu);
    EXPECT_NE(FieldsOf(static_cast<int>(kId), "VANTIX_PSU_Common_Initialize_r")
                  .find("type=" + std::to_string(kPsuType)),
              std::string::npos);
    ExpectReleasedInOrder();
    // The steps log in their order; the ET lab tuning step asks the target itself.
    const std::string log = dut.files.Log();
    const size_t items = log.find("LTE Calibration Items:ET GC & Delay Search(0)");
    const size_t etBias = log.find("LTE EnableEtPaBiasLabTuning: 0");
    const size_t apt = log.find("EnableAptLabTuning: 0");
    const size_t dpdBias = log.find("LTE EnableDpdPaBiasLabTuning: 0");
    const size_t et = log.find("EnableEtLabTuning: 0");
    ASSERT_NE(items, std::string::npos);
    EXPECT_LT(items, etBias);
    EXPECT_LT(etBias, apt);
    EXPECT_LT(apt, dpdBias);
    EXPECT_LT(dpdBias, et);
    EXPECT_NE(et, std::string::npos);
    bool askedAfterConnecting = false;
    for (size_t i = static_cast<size_t>(psu); i < calls.size(); ++i) {
        askedAfterConnecting |= calls[i] == "QUOR_QueryIfFunctionSupportedByTarget_r";
    }
    EXPECT_TRUE(askedAfterConnecting);
    // The slot stays occupied; the configuration is released.
    EXPECT_TRUE(QUORCalibrationLibrary_Handle_Array::Instance().IsActiveHandle(kId));
    EXPECT_EQ(QUORCalibrationLibrary_Handle_Array::Instance().Get(kId)->GetCfg(), nullptr);
}

// The lab record has no car-kit byte: the lab start takes the handle's one from the connected
// instrument, which maps its ports by car kit or not.
TEST_F(LabTuningStart, TheLabCarkitByteIsTheInstrumentsCarkitMode) {
    for (const bool carkit : {true, false}) {
        SCOPED_TRACE(carkit);
        quorsim::ports::SetCarkitMode(carkit);
        LabDut dut(kId, kPsuType);
        Init();
        EXPECT_EQ(dut.Start(), 0);
        EXPECT_EQ(QUORCalibrationLibrary_Handle_Array::Instance().Get(kId)->GetLabCarkitMode(),
                  carkit ? 1 : 0);
        const std::vector<std::string> calls = Calls();
        EXPECT_LT(IndexOf(calls, "VANTIX_Common_Initialize_r"),
                  IndexOf(calls, "VANTIX_Common_IsCarkitMode_r"));
        ASSERT_EQ(QUORCalibrationLibrary_DeInit(kId), 0);
        quorsim::journal::Clear();
    }
}

TEST_F(LabTuningStart, EveryStepsRowBuildsItsItem) {
    // Every lab class a step can choose is built here: no flag of the lab start is refused by
    // the class's name any more.
    for (size_t step = 0; step < kLabStepCount; ++step) {
        for (const LabItemRow& row : LabStepRows(step)) {
            EXPECT_NE(row.make, nullptr) << "step " << step + 1 << ": " << row.itemClass;
        }
    }
}

TEST_F(LabTuningStart, AFirstStepThatFailsLeavesTheOtherTwelveUnrun) {
    LabDut dut(kId, kPsuType);
    dut.Set(LAB_FLAG_LTE_CRYSTAL_AFC_SWEEP);
    dut.Set(LAB_FLAG_LTE_ET_BIAS);
    // The LTE crystal sweep's own step runs it, on a band the phone lacks.
    std::FILE* cfg = std::fopen(dut.narrow[0].c_str(), "wb");
    ASSERT_NE(cfg, nullptr);
    std::fputs("[LTE Crystal AFC Sweep]\nBand = 256\n", cfg);
    std::fclose(cfg);
    Init();
    EXPECT_EQ(dut.Start(), 1);
    const std::string log = dut.files.Log();
    EXPECT_NE(log.find("LTE Crystal AFC Sweep start"), std::string::npos);
    EXPECT_NE(log.find("Config target unsupported band(256)"), std::string::npos);
    EXPECT_EQ(log.find("EnableEtPaBiasLabTuning"), std::string::npos);
    EXPECT_NE(IndexOf(Calls(), "VANTIX_PSU_Common_Deinitialize_r"), -1);
}

TEST_F(LabTuningStart, APhoneOlderThanLabTuningIsRefusedBeforeAnythingIsConnected) {
    quorsim::capability::SetLteCalibrationItem(static_cast<int>(kId), kLteGenerationItem,
                                               kLteGeneration2);
    LabDut dut(kId, kPsuType);
    Init();
    EXPECT_EQ(dut.Start(), 1);
    const std::vector<S_ERROR_STATUS_RECORD> errors = Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().code, 4004u);
    EXPECT_EQ(IndexOf(Calls(), "VANTIX_Common_Initialize_r"), -1);
    EXPECT_EQ(IndexOf(Calls(), "VANTIX_PSU_Common_Initialize_r"), -1);
    EXPECT_NE(IndexOf(Calls(), "VANTIX_PSU_Common_Deinitialize_r"), -1) << "the end still runs";
}

TEST_F(LabTuningStart, APowerSupplyThatCannotBeInitialisedFailsTheRunWith5001) {
    LabDut dut(kId, kPsuType);
    Init();
    QUORCalibrationLibrary_RegisterCallBack(kId, &OnLine);
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_PSU_Common_Initialize_r";
    spec.handle = static_cast<int>(kId);
    quorsim::failures::Inject(spec);
    EXPECT_EQ(dut.Start(), 1);
    quorsim::failures::Clear();
    const std::vector<S_ERROR_STATUS_RECORD> errors = Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().code, 5001u);
    EXPECT_TRUE(HasLine(g_received.lines, "PSU common initialize failed"));
    EXPECT_EQ(dut.files.Log().find("EnableEtLabTuning"), std::string::npos);
    ExpectReleasedInOrder();
    QUORCalibrationLibrary_RegisterCallBack(kId, nullptr);
}

// The ET lab delay row runs the built item itself on a phone of the seventh ET generation:
// its banner opens in the ET lab tuning step, and no refusal names a class. The item's own
// search is tested with its bench truth beside it; here its INI sections are missing, so it
// ends with its own failure, which ends the run.
TEST_F(LabTuningStart, ThePathDelayFlagRunsTheEtLabDelayItemOnAnEtV7Phone) {
    constexpr size_t kEtModuleSupportItem = 6;
    constexpr size_t kEtSpecialFunctionItem = 48;
    quorsim::capability::SetLteCalibrationItem(static_cast<int>(kId), kEtModuleSupportItem,
                                               (4u << 2) | 1u);
    quorsim::capability::SetLteCalibrationItem(static_cast<int>(kId), kEtSpecialFunctionItem, 1u);
    LabDut dut(kId, kPsuType);
    dut.Set(LAB_FLAG_LTE_ET_PATH_DELAY);
    Init();
    EXPECT_EQ(dut.Start(), 1);
    const std::string log = dut.files.Log();
    const size_t step = log.find("EnableEtLabTuning: 0");
    ASSERT_NE(step, std::string::npos);
    EXPECT_NE(log.find("MMRF ET Delay Tuning start", step), std::string::npos);
    EXPECT_EQ(RefusedClass().find("is not built"), std::string::npos);
    EXPECT_EQ(log.find("EnableEtSmart"), std::string::npos);
    ExpectReleasedInOrder();
}

// On a phone of the fourth LTE generation the same flag runs the ET V5 path-delay search: it
// opens its configuration in the ET lab tuning step, and no refusal names a class. The search
// itself is tested with its bench truth beside it.
TEST_F(LabTuningStart, ThePathDelayFlagRunsTheEtV5DelaySearchOnAFourthGenerationPhone) {
    quorsim::capability::SetLteCalibrationItem(static_cast<int>(kId), kLteGenerationItem,
                                               (4u << 2) | 1u);
    LabDut dut(kId, kPsuType);
    dut.Set(LAB_FLAG_LTE_ET_PATH_DELAY);
    Init();
    dut.Start();
    const std::string log = dut.files.Log();
    const size_t step = log.find("EnableEtLabTuning: 0");
    ASSERT_NE(step, std::string::npos);
    EXPECT_NE(log.find("CLteEtPathDelaySearchV5Class::ParseCalibrationConfig()", step),
              std::string::npos);
    EXPECT_EQ(RefusedClass().find("is not built"), std::string::npos);
    ExpectReleasedInOrder();
}

// On a phone of the fourth LTE generation the RF gain index flag runs the ET V5 RF gain index
// tuning in the ET lab tuning step, and no refusal names a class. The tuning itself is tested
// with its bench truth beside it.
TEST_F(LabTuningStart, TheRfGainIndexFlagRunsTheEtV5TuningOnAFourthGenerationPhone) {
    quorsim::capability::SetLteCalibrationItem(static_cast<int>(kId), kLteGenerationItem,
                                               (4u << 2) | 1u);
    LabDut dut(kId, kPsuType);
    dut.Set(LAB_FLAG_LTE_ET_RF_GAIN_IDX);
    Init();
    dut.Start();
    const std::string log = dut.files.Log();
    const size_t step = log.find("EnableEtLabTuning: 0");
    ASSERT_NE(step, std::string::npos);
    EXPECT_NE(log.find("start run Class<CLteEtRfGainIndexTuningV5Class>", step), std::string::npos);
    EXPECT_EQ(RefusedClass().find("is not built"), std::string::npos);
    ExpectReleasedInOrder();
}

// On a phone of the fourth LTE generation the GC search flag runs the ET V5 GC search in the
// ET lab tuning step, and no refusal names a class. The search itself is tested with its bench
// truth beside it.
TEST_F(LabTuningStart, TheGcSearchFlagRunsTheEtV5GcSearchOnAFourthGenerationPhone) {
    quorsim::capability::SetLteCalibrationItem(static_cast<int>(kId), kLteGenerationItem,
                                               (4u << 2) | 1u);
    LabDut dut(kId, kPsuType);
    dut.Set(LAB_FLAG_LTE_ET_GC_SEARCH);
    Init();
    dut.Start();
    const std::string log = dut.files.Log();
    const size_t step = log.find("EnableEtLabTuning: 0");
    ASSERT_NE(step, std::string::npos);
    EXPECT_NE(log.find("CLteEtGcSearchV5Class::ParseCalibrationConfig()", step), std::string::npos);
    EXPECT_EQ(RefusedClass().find("is not built"), std::string::npos);
    ExpectReleasedInOrder();
}

// On a phone whose PA-bias lab word names the V5 interface the ET bias flag runs the ET V5
// PA-bias lab tuning in the ET PA-bias step, and no refusal names a class. The tuning itself
// is tested with its bench truth beside it.
TEST_F(LabTuningStart, TheEtBiasFlagRunsTheEtV5PaBiasTuningOnAV5Phone) {
    constexpr size_t kLtePaBiasLabItem = 41;
    quorsim::capability::SetLteCalibrationItem(static_cast<int>(kId), kLtePaBiasLabItem,
                                               (3u << 10) | 0x10u | 1u);
    LabDut dut(kId, kPsuType);
    dut.Set(LAB_FLAG_LTE_ET_BIAS);
    Init();
    dut.Start();
    const std::string log = dut.files.Log();
    const size_t step = log.find("EnableEtPaBiasLabTuning: 0");
    ASSERT_NE(step, std::string::npos);
    EXPECT_NE(log.find("CLteEtBiasV5Class::ParseCalibrationConfig()", step), std::string::npos);
    EXPECT_EQ(RefusedClass().find("is not built"), std::string::npos);
    ExpectReleasedInOrder();
}

// The DPD delay search rows build their items from the flag and the phone's DPD generation:
// each item opens its configuration in the DPD delay step, and no refusal names a class. The
// searches themselves are tested with their bench truth beside them; here the CFG names no band
// of theirs, so what each finds to do (and so the run's result) is not this test's concern.
TEST_F(LabTuningStart, TheDpdDelayFlagsRunTheirDelaySearchItems) {
    constexpr size_t kLteDpdItem = 14;
    struct Case {
        size_t flag;
        uint32_t lteDpdWord;  // 0: left as the profile has it
        const char* itemClass;
        const char* parseLine;  // the item's configuration step in the log
    };
    const Case cases[] = {
        {LAB_FLAG_LTE_DPD_DELAY_SEARCH, 1u, "CLteDpdDelaySearchV1Class",
         "CLteNsftDpdClass::ParseNsftConfig()"},
        {LAB_FLAG_LTE_DPD_DELAY_SEARCH, (1u << 2) | 1u, "CLteDpdDelaySearchV2Class",
         "CLteDpdDelaySearchV2Class::ParseDpdDelaySearchCfg"},
        {LAB_FLAG_C2K_DPD_DELAY_SEARCH, 0, "CC2kDpdDelaySearchV3Class",
         "CC2kDpdDelaySearchV3Class::ParseDpdDelaySearchCfg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemClass);
        quorsim::ResetBench();
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(static_cast<int>(kId), "GsmEdgeGen7Lte"));
        if (c.lteDpdWord != 0) {
            quorsim::capability::SetLteCalibrationItem(static_cast<int>(kId), kLteDpdItem,
                                                       c.lteDpdWord);
        }
        g_received = Received{};
        LabDut dut(kId, kPsuType);
        dut.Set(c.flag);
        Init();
        dut.Start();
        const std::string log = dut.files.Log();
        EXPECT_NE(log.find(c.parseLine), std::string::npos);
        EXPECT_EQ(RefusedClass().find("is not built"), std::string::npos);
        ExpectReleasedInOrder();
        QUORCalibrationLibrary_DeInit(kId);
    }
}

// The ANSI record reaches the flags after 0x4A too: the last one, the NR APT VPA search, builds
// its item (whose run then fails) instead of being dropped.
TEST_F(LabTuningStart, TheAnsiStartCarriesEveryLabFlag) {
    LabDut dut(kId, kPsuType);
    dut.Set(LAB_FLAG_NR_APT_VPA_SEARCH);
    Init();
    EXPECT_EQ(dut.StartAnsi(), 1);
    EXPECT_EQ(RefusedClass().find("is not built"), std::string::npos);
    const std::string log = dut.files.Log();
    const size_t step = log.find("EnableEtLabTuning: 0");
    ASSERT_NE(step, std::string::npos);
    EXPECT_NE(log.find("m_ratSel 1", step), std::string::npos);
    EXPECT_EQ(QUORCalibrationLibrary_LabTuning_Start(32, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(QUORCalibrationLibrary_LabTuning_StartW(kId, nullptr, nullptr, nullptr), 1);
}

TEST_F(LabTuningStart, AStartOnAFreeSlotIsRefusedWithoutACall) {
    LabDut dut(kId, kPsuType);
    EXPECT_EQ(dut.Start(), 1);
    EXPECT_TRUE(Calls().empty());
}

// Every call of a passing lab run failed on its own fails the run.
TEST_F(LabTuningStart, EachCallOfAPassingLabRunFailedOnItsOwnFailsTheRun) {
    std::optional<LabDut> dut;
    const auto reset = [&] {
        dut.reset();
        if (QUORCalibrationLibrary_Handle_Array::Instance().IsActiveHandle(kId)) {
            QUORCalibrationLibrary_DeInit(kId);
        }
        quorsim::ResetBench();
        g_received = Received{};
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(static_cast<int>(kId), "GsmEdgeGen7Lte"));
        dut.emplace(kId, kPsuType);
        Init();
    };
    reset();
    ASSERT_EQ(dut->Start(), 0);
    // The end of the run only logs its failures; the instrument type names only label lines.
    const std::set<std::string> unfailed = {"VANTIX_Common_Disconnect_r",
                                            "VANTIX_Common_Deinitialize_r",
                                            "VANTIX_PSU_Common_Deinitialize_r", "VANTIX_GetDLLVer",
                                            "VANTIX_Common_GetInstrumentTypeName"};
    const std::vector<testing_support::JournalCall> calls =
        testing_support::DistinctJournalCalls(static_cast<int>(kId), unfailed);
    ASSERT_GT(calls.size(), 3u);
    testing_support::EachCallFails sweep;
    sweep.handle = static_cast<int>(kId);
    sweep.errorText = "injected";
    sweep.reset = reset;
    sweep.failureMet = false;
    sweep.expectFailed = [&](const testing_support::JournalCall&) { EXPECT_EQ(dut->Start(), 1); };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
