#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "items/base/list_mode_nsft_interface.h"

namespace QUORCalibrationLibrary {
namespace {

// A list-mode test that records its stages; the plans in `failing` fail their check.
class CListModeProbe : public IListModeNsftInterface {
  public:
    explicit CListModeProbe(uint32_t plans) : m_plans(plans) {}

    uint32_t GetLogHandle() override { return 7; }
    void TesterPreSetting() override { calls.push_back("preset"); }
    void InitiateTesterTestPlan(uint32_t plan) override { Record("tester", plan); }
    void InitiateDutTestPlan(uint32_t plan) override {
        Record("dut", plan);
        if (plan == throwingDutPlan)
            throw std::runtime_error("phone plan refused");
    }
    void FetchTestResult(uint32_t plan) override { Record("fetch", plan); }
    bool CheckTestResult(uint32_t plan) override {
        Record("check", plan);
        return failing.count(plan) == 0;
    }
    uint32_t GetNumberOfTestPlans() override {
        ++planCountAsked;
        return m_plans;
    }
    void ConstructDutTestPlan() override { calls.push_back("construct dut"); }
    void ConstructTesterTestPlan() override { calls.push_back("construct tester"); }
    void TranslateDutListModeResult() override { calls.push_back("translate dut"); }
    void TranslateTesterListModeResult() override { calls.push_back("translate tester"); }

    std::vector<std::string> calls;
    std::set<uint32_t> failing;
    uint32_t throwingDutPlan = UINT32_MAX;
    int planCountAsked = 0;

  private:
    void Record(const char* stage, uint32_t plan) {
        calls.push_back(std::string(stage) + " " + std::to_string(plan));
    }
    uint32_t m_plans;
};

TEST(ListModeNsft, WithoutPlansBuildsAndTranslatesButStartsNothing) {
    CListModeProbe test(0);
    test.StartListModeTest();
    EXPECT_EQ(test.calls, (std::vector<std::string>{"preset", "construct dut", "construct tester",
                                                    "translate dut", "translate tester"}));
    test.calls.clear();
    EXPECT_TRUE(test.StartListModeCheck());
    EXPECT_TRUE(test.calls.empty());
}

TEST(ListModeNsft, RunsEachPlanInstrumentFirstAndJudgesAllPlans) {
    CListModeProbe test(3);
    test.StartListModeTest();
    EXPECT_EQ(test.calls, (std::vector<std::string>{
                              "preset", "construct dut", "construct tester", "tester 0", "dut 0",
                              "fetch 0", "tester 1", "dut 1", "fetch 1", "tester 2", "dut 2",
                              "fetch 2", "translate dut", "translate tester"}));
    EXPECT_EQ(test.planCountAsked, 4) << "asked again before every plan";

    test.calls.clear();
    test.failing = {1};
    EXPECT_FALSE(test.StartListModeCheck());
    EXPECT_EQ(test.calls, (std::vector<std::string>{"check 0", "check 1", "check 2"}));
}

// Puts the lines logged under the probe's handle id among its recorded stages.
class CStageLog : public ILogTarget {
  public:
    int LogFormatted(int, const char* fmt, va_list args) override {
        LogWithFlags(0, true, fmt, args);
        return 0;
    }
    void LogWithFlags(int, bool, const char* fmt, va_list args) override {
        char line[256];
        std::vsnprintf(line, sizeof line, fmt, args);
        if (stages)
            stages->push_back(std::string("log ") + line);
    }
    static std::vector<std::string>* stages;
};
std::vector<std::string>* CStageLog::stages = nullptr;

ILogTarget* ResolveProbeLog(uint32_t handleId) {
    static CStageLog log;
    return handleId == 7 ? &log : nullptr;
}

class ListModeNsftLogged : public ::testing::Test {
  protected:
    void SetUp() override { m_previous = SetLogTargetResolver(&ResolveProbeLog); }
    void TearDown() override {
        SetLogTargetResolver(m_previous);
        CStageLog::stages = nullptr;
    }
    LogTargetResolver m_previous = nullptr;
};

TEST_F(ListModeNsftLogged, EachStageLogsItsNameUnderTheTestsHandleBeforeItRuns) {
    CListModeProbe test(1);
    CStageLog::stages = &test.calls;
    test.StartListModeTest();
    EXPECT_TRUE(test.StartListModeCheck());
    EXPECT_EQ(
        test.calls,
        (std::vector<std::string>{
            "log IListModeNsftInterface::StartListModeTest()", "preset",
            "log IListModeNsftInterface::TranslateListModeTestPlan()", "construct dut",
            "construct tester", "log IListModeNsftInterface::ExcuteTestPlan()", "tester 0", "dut 0",
            "fetch 0", "log IListModeNsftInterface::TranslateListModeResult()", "translate dut",
            "translate tester", "log IListModeNsftInterface::StartListModeCheck()", "check 0"}));
}

TEST(ListModeNsft, AThrowingPhonePlanStopsTheRunAndPassesTheErrorOn) {
    CListModeProbe test(3);
    test.throwingDutPlan = 1;
    EXPECT_THROW(test.StartListModeTest(), std::runtime_error);
    EXPECT_EQ(test.calls,
              (std::vector<std::string>{"preset", "construct dut", "construct tester", "tester 0",
                                        "dut 0", "fetch 0", "tester 1", "dut 1"}))
        << "neither that plan's fetch, nor a later plan, nor the translations run";
}

}  // namespace
}  // namespace QUORCalibrationLibrary
