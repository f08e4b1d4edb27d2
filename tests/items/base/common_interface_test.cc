#include <gtest/gtest.h>

#include <cstring>

#include "driver_test_support.h"
#include "items/base/common_interface.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::DriverTest;

class CProbeTest : public ITestInterface {
  public:
    using ITestInterface::ITestInterface;
    void StartCheck() override {}
    const char* GetClassName() const override { return "CProbeTest"; }
};

class InstrumentResultCheck : public DriverTest {};
using CalibrationDataWrite = DriverTest;

// A value the file cannot take (a section name that would not read back) is logged with its
// section; one it takes is not.
TEST_F(CalibrationDataWrite, AValueTheFileDidNotTakeIsLoggedWithItsSection) {
    TIniFile file(WriteFile("result.cal", "").c_str());
    ASSERT_EQ(file.EnsureLoaded(), E_INI_FILE_OK);
    const size_t before = driver_testing::LinesWith("not written to the file").size();
    EXPECT_TRUE(CheckCalibrationDataWritten(id_, file.WriteInteger("AFC", "cap_id", 3), "AFC"));
    EXPECT_FALSE(CheckCalibrationDataWritten(id_, file.WriteInteger("A]\nB", "cap_id", 3), "A]B"));
    const auto lines = driver_testing::LinesWith("not written to the file");
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_NE(lines.back().find("[A]B]"), std::string::npos) << lines.back();
}

TEST_F(InstrumentResultCheck, ZeroLeavesTheStatusAlone) {
    CProbeTest item(handle_, id_);
    item.CheckInstrumentResult(0);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 999);
    EXPECT_EQ(Sent("VANTIX_Common_GetLastError_r"), 0u);
    EXPECT_FALSE(item.Reports().IsAnyReportEnabled());
}

// A failure takes the instrument's last error when there is one, else 5011; only mode 2
// releases the instrument first.
TEST_F(InstrumentResultCheck, FailureCarriesTheInstrumentsError) {
    struct Case {
        uint32_t mode;
        bool record;
        int32_t code;
        const char* detail;
    };
    for (const Case& c : {Case{2, false, 5011, "Please check log file."},
                          Case{0, true, 5203, "port 7 open"}, Case{3, true, 5203, "port 7 open"}}) {
        SCOPED_TRACE(c.mode);
        TearDown();
        SetUp();
        quorsim::instrument::SetMultiDutTestMode(c.mode);
        if (c.record) {
            S_INSTRUMENT_ERROR_STATUS_RECORD record{};
            record.code = 5203;
            record.kind = 2;
            std::strcpy(record.message, "Instrument - Port error");
            std::strcpy(record.extraMessage, "port 7 open");
            quorsim::instrument::SetLastError(Id(), record);
        }
        CProbeTest item(handle_, id_);
        item.ErrorStatus().SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_NSFT, MODE_INDEX_NONE);
        try {
            item.CheckInstrumentResult(-5);
            ADD_FAILURE() << "no error";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), c.code);
            EXPECT_STREQ(status.GetDetail(), c.detail);
            EXPECT_EQ(status.GetRat(), RAT_INDEX_LTE);
            EXPECT_STREQ(status.GetItemText(), "LTE NSFT");
        }
        EXPECT_EQ(Sent("VANTIX_Instrument_UNLOCK_r"), c.mode == 2 ? 1u : 0u);
    }
}

// The error of a real call that failed is the instrument's record as it is, by both forms of
// the check and whatever name the caller gives: no call's name is added to the detail and the
// check writes no line of its own.
TEST_F(InstrumentResultCheck, TheErrorIsTheInstrumentsRecordAsItIs) {
    struct Case {
        const char* what;
        bool ex;
        const char* given;
    } const cases[] = {
        {"plain", false, nullptr},
        {"with fallback", true, nullptr},
        {"given name", false, "AGC pre-settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quorsim::failures::Clear();
        quorsim::FailureSpec failure;
        failure.function = "VANTIX_GGE_AGC_PreSettings_r";
        failure.handle = Id();
        failure.errorCode = 5203;
        failure.errorText = "cell not set";
        quorsim::failures::Inject(failure);
        CProbeTest item(handle_, id_);
        const int result = platform::VANTIX_GGE_AGC_PreSettings_r(Id(), -60.0);
        ASSERT_NE(result, 0);
        const size_t before = driver_testing::LinesWith("() failed").size();
        try {
            if (c.ex) {
                item.CheckInstrumentResultEx(result, RAT_INDEX_GSM, ITEM_INDEX_AFC, 5002, "x");
            } else {
                item.CheckInstrumentResult(result, c.given);
            }
            ADD_FAILURE() << "no error";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 5203);
            // The bench's record of an injected failure carries its text as the message and
            // no detail.
            EXPECT_STREQ(status.GetDetail(), "");
            const std::string text = status.GetStatusText();
            EXPECT_NE(text.find("cell not set"), std::string::npos) << text;
            EXPECT_EQ(text.find("PreSettings"), std::string::npos) << text;
            if (c.given != nullptr) {
                EXPECT_EQ(text.find(c.given), std::string::npos) << text;
            }
        }
        EXPECT_EQ(driver_testing::LinesWith("() failed").size(), before);
    }
}

TEST_F(InstrumentResultCheck, ExFormFallsBackToTheGivenError) {
    CProbeTest item(handle_, id_);
    quorsim::instrument::SetMultiDutTestMode(2);
    try {
        item.CheckInstrumentResultEx(3, RAT_INDEX_GSM, ITEM_INDEX_AFC, 4004, "no band");
        ADD_FAILURE() << "no error";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4004);
        EXPECT_EQ(status.GetRat(), RAT_INDEX_GSM);
        EXPECT_STREQ(status.GetDetail(), "no band");
    }
    EXPECT_EQ(Sent("VANTIX_Common_GetMultiDutTestMode_r"), 0u);
    EXPECT_EQ(Sent("VANTIX_Instrument_UNLOCK_r"), 0u);
}

TEST_F(InstrumentResultCheck, ThrowingCheckStillEndsItsTraceAndTime) {
    class CFailingCheck : public CProbeTest {
      public:
        using CProbeTest::CProbeTest;
        void StartCheck() override { throw CQuorErrorStatus(4000, "limit"); }
    } item(handle_, id_);
    EXPECT_THROW(item.StartCheckWithTimeSpan(0), CQuorErrorStatus);
    EXPECT_EQ(driver_testing::LinesWith(
                  " QUORCalibrationLibrary::ICommonInterface::StartCheckWithTimeSpan() end")
                  .size(),
              1u);
    bool timed = false;
    for (const std::string& line : Summary()) {
        timed = timed || line.rfind("Check Result", 0) == 0;
    }
    EXPECT_TRUE(timed);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
