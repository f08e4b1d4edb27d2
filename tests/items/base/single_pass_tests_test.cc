// The TAS and transceiver-power drivers: one pass, no retry, no instrument lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver_test_support.h"
#include "items/base/tas_interface.h"
#include "items/base/transceiver_power_test_interface.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::DriverTest;
using driver_testing::g_statuses;
using driver_testing::LinesWith;
using driver_testing::RunNext;
using driver_testing::Step;
using driver_testing::ThrowCode;
using driver_testing::ThrowError;

Step ThrowStandard() {
    return [](CQuorErrorStatus&) { throw std::runtime_error("broken"); };
}
// The item records an error of its own without throwing.
Step RecordError(int32_t code) {
    return [code](CQuorErrorStatus& status) { status.SetError(code, "recorded"); };
}

class CTasProbe : public ITasInterface {
  public:
    CTasProbe(IItemHandle* owner, uint32_t id) : ITasInterface(owner, id) {
        m_displayName = "[TAS PROBE]";
    }
    const char* GetClassName() const override { return "CTasProbe"; }
    void ParseTasConfig() override { steps.push_back("parse"); }
    void StartTest() override { steps.push_back("test"); }
    void StartCheck() override {
        steps.push_back("check");
        RunNext(checks, m_errorStatus);
    }
    std::deque<Step> checks;
    std::vector<std::string> steps;
};

class CTransceiverProbe : public ITransceiverPowerTestInterface {
  public:
    CTransceiverProbe(IItemHandle* owner, uint32_t id) : ITransceiverPowerTestInterface(owner, id) {
        m_displayName = "[TRX PROBE]";
    }
    const char* GetClassName() const override { return "CTransceiverProbe"; }
    void ParseTransceiverPowerTestConfig() override { steps.push_back("parse"); }
    void StartTest() override {
        steps.push_back("test");
        RunNext(tests, m_errorStatus);
    }
    void StartCheck() override {
        steps.push_back("check");
        RunNext(checks, m_errorStatus);
    }
    void WriteTestResult() override { steps.push_back("write"); }
    std::deque<Step> tests, checks;
    std::vector<std::string> steps;
};

class SinglePassDriver : public DriverTest {
  protected:
    std::vector<uint32_t> Codes() const {
        std::vector<uint32_t> codes;
        for (const auto& status : g_statuses) {
            codes.push_back(status.code);
        }
        return codes;
    }
    size_t SummaryCount(const std::string& start) {
        size_t count = 0;
        for (const std::string& line : Summary()) {
            count += line.rfind(start, 0) == 0 ? 1 : 0;
        }
        return count;
    }
    bool SummaryHas(const std::string& start) { return SummaryCount(start) != 0; }
};

TEST_F(SinglePassDriver, TasTestRunsOnceAndReportsEachFailureOnce) {
    struct Case {
        const char* name;
        Step check;
        uint32_t result;
        std::vector<uint32_t> statuses;  // Start (1), Success (2), the error
        bool fatalLine;
    };
    const Case cases[] = {
        {"pass", nullptr, 0, {1, 2}, false},
        {"error status", ThrowError(4000, RAT_INDEX_LTE), 1, {1, 4000}, false},
        {"status code", ThrowCode(2823), 1, {1}, false},
        {"anything else", ThrowStandard(), 1, {1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CTasProbe test(handle_, id_);
        test.checks = {c.check};
        const size_t errorReports = SummaryCount("Error report:");
        EXPECT_EQ(test.Run(), c.result);
        EXPECT_EQ(test.steps, (std::vector<std::string>{"parse", "test", "check"}));
        EXPECT_EQ(Codes(), c.statuses);
        EXPECT_EQ(Sent("VANTIX_Instrument_LOCK_r"), 0u);
        if (c.fatalLine) {
            EXPECT_EQ(test.ErrorStatus().GetCode(), 999);
        }
        EXPECT_EQ(LinesWith("QUORCalibrationLibrary::ITasInterface::Run").size(),
                  c.fatalLine ? 1u : 0u);
        EXPECT_EQ(SummaryCount("Error report:"), errorReports) << "the TAS driver adds no summary";
    }
}

TEST_F(SinglePassDriver, TasStatusCodeReachesTheCaller) {
    CTasProbe test(handle_, id_);
    test.checks = {ThrowCode(2823)};
    EXPECT_EQ(test.Run(), 1u);
    EXPECT_EQ(handle_->GetLastStatusRecord()->statusCode, 2823u);
}

TEST_F(SinglePassDriver, TransceiverTestTimesItsStepsAndWrites) {
    CTransceiverProbe test(handle_, id_);
    EXPECT_EQ(test.Run(), 0u);
    EXPECT_EQ(test.steps, (std::vector<std::string>{"parse", "test", "check", "write"}));
    EXPECT_EQ(Codes(), (std::vector<uint32_t>{1, 2}));
    EXPECT_TRUE(SummaryHas("Transceiver Power Scanning Procedure"));
    EXPECT_TRUE(SummaryHas("Check Result"));
    EXPECT_TRUE(SummaryHas("Write NVRam & Output"));
    EXPECT_EQ(LinesWith("QUORCalibrationLibrary::ITransceiverPowerTestInterface::Run() ").size(),
              2u);
}

// A failing scan or check ends the test with the item's error status of that moment; the
// results are not written.
TEST_F(SinglePassDriver, TransceiverFailureReportsTheItemsErrorStatus) {
    struct Case {
        const char* name;
        std::deque<Step> tests, checks;
        uint32_t reported;
    };
    const Case cases[] = {
        {"check throws an error", {}, {ThrowError(4000, RAT_INDEX_LTE)}, 4000},
        {"scan throws a code after recording an error",
         {[](CQuorErrorStatus& status) {
             RecordError(4005)(status);
             ThrowCode(2823)(status);
         }},
         {},
         4005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CTransceiverProbe test(handle_, id_);
        test.tests = c.tests;
        test.checks = c.checks;
        const size_t errorReports = SummaryCount("Error report:");
        EXPECT_EQ(test.Run(), 1u);
        EXPECT_EQ(std::count(test.steps.begin(), test.steps.end(), "write"), 0);
        ASSERT_EQ(g_statuses.size(), 2u);
        EXPECT_EQ(g_statuses.back().code, c.reported);
        EXPECT_EQ(SummaryCount("Error report:"), errorReports + 1);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
