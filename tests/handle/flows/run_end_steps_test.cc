// The two steps at the end of a run on the bench: the phone's checksum over its calibration
// items (only logged, a failure thrown as status code 34), and the common-information
// section of the calibration-data file, written only for a run with a calibration item and
// only while the CFG's "Disable output" leaves its low 8 bits clear.

#include "handle/flows/run_end_steps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "items/base/driver_test_support.h"
#include "items/multirat/common_information.h"

namespace QUORCalibrationLibrary {
namespace driver_testing {
namespace {

class RunEndStepsTest : public DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        resultPath_ = folder_.File("result.ini");
        handle_->SetCalibrationResult(std::make_unique<TIniFile>(resultPath_.c_str()));
        handle_->StartConfig().Assign(S_START_CONFIG{});
        UseCfg("[Self Calibration]\n");
    }
    bool SectionWritten() {
        TIniFile saved(resultPath_.c_str());
        return saved.SectionExists(kCommonInformationSection);
    }
    std::string resultPath_;
};

TEST_F(RunEndStepsTest, TheChecksumIsLoggedAndARefusalIsThrownAs34) {
    EXPECT_EQ(RunCalItemsCheckSum(*handle_), 0);
    EXPECT_EQ(Sent("QUOR_MMRf_CalcCalItemsCheckSum_r"), 1u);
    EXPECT_EQ(LinesWith("CalItemsCheckSum lsb ").size(), 1u);

    quorsim::failures::Inject({"QUOR_MMRf_CalcCalItemsCheckSum_r", 1, 1, Id(), 3, "no items"});
    try {
        RunCalItemsCheckSum(*handle_);
        ADD_FAILURE() << "a failed checksum must throw";
    } catch (const E_QUORCalibrationLibrary_STATUS_CODE code) {
        EXPECT_EQ(code, 34u);
    }
    EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CCalcCalItemCheckSumHelper::Run() "
                        "QUOR_MMRf_CalcCalItemsCheckSum_r() failed, quorResult=3:no items")
                  .size(),
              1u);
    EXPECT_EQ(LinesWith("CalItemsCheckSum lsb ").size(), 1u) << "no value after the refusal";
}

// Written for a run with a calibration item; "Disable output" with any of its low 8 bits set
// leaves it out, 256 (low bits clear) does not.
TEST_F(RunEndStepsTest, TheCommonInformationFollowsTheItemsAndTheCfgSwitch) {
    struct Case {
        const char* cfg;
        bool calibrationItem;
        bool written;
    };
    const Case cases[] = {
        {"", true, true},
        {"[Common information]\nDisable output = 0\n", true, true},
        {"[Common information]\nDisable output = 256\n", true, true},
        {"[Common information]\nDisable output = 1\n", true, false},
        {"[Common information]\nDisable output = 128\n", true, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cfg << " item " << c.calibrationItem);
        std::remove(resultPath_.c_str());
        handle_->SetCalibrationResult(std::make_unique<TIniFile>(resultPath_.c_str()));
        handle_->StartConfig().Assign(S_START_CONFIG{});
        if (c.calibrationItem) {
            handle_->StartConfig().SetFlag(START_FLAG_LTE_AGC, 1);
        }
        UseCfg(c.cfg);
        OutputCommonInformation(*handle_);
        EXPECT_EQ(SectionWritten(), c.written);
    }
}

TEST_F(RunEndStepsTest, ASwitchThatIsNoNumberIsRefusedWithTheCfgsCode) {
    handle_->StartConfig().SetFlag(START_FLAG_LTE_AGC, 1);
    UseCfg("[Common information]\nDisable output = off\n");
    try {
        OutputCommonInformation(*handle_);
        ADD_FAILURE() << "not refused";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 1002);
        EXPECT_NE(std::string(status.GetDetail()).find("Keyword:Disable output"),
                  std::string::npos);
    }
    EXPECT_FALSE(SectionWritten());
}

}  // namespace
}  // namespace driver_testing
}  // namespace QUORCalibrationLibrary
