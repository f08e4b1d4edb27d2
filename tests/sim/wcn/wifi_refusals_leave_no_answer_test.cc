// A WiFi command the phone refuses (not an injected failure: the bench's own refusal, for what
// the request asks or the state the phone is in) answers nothing: every byte of its confirm is
// cleared, whatever the caller's record held, the echo of the request included.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "sim/wcn/wcn_test_support.h"

namespace quorsim_test {
namespace {

using namespace QUORCalibrationLibrary;

constexpr unsigned int kTimeout = 5000;
constexpr unsigned char kCallers = 0x5A;

template <typename Record>
Record Dirty() {
    Record record;
    std::memset(static_cast<void*>(&record), kCallers, sizeof record);
    return record;
}

template <typename Record>
bool Cleared(const Record& record) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    return std::all_of(bytes, bytes + sizeof record, [](unsigned char b) { return b == 0; });
}

// A calibration request the phone refuses: its confirm, echo of the request's id included.
bool RefusedCalibrationLeavesNothing(const WifiPLCalibrationReq& request, QUOR_RESULT* result) {
    auto confirm = Dirty<WifiPLCalibrationCnf>();
    *result = platform::SP_QUOR_WIFI_PLCalibration_r(0, kTimeout, &request, &confirm);
    return Cleared(confirm);
}

class WifiRefusalsTest : public WcnBenchTest {
  protected:
    void SetUp() override {
        WcnBenchTest::SetUp();
        ASSERT_EQ(ConnectInstrument(0), 0);
        ASSERT_EQ(platform::SP_QUOR_WiFi_RVX_OpenAdapter_r(0, 15000), 0);
    }
};

TEST_F(WifiRefusalsTest, ARefusedCommandClearsItsWholeConfirm) {
    // Each case: the refusal, and whether what it left is clear.
    const struct {
        const char* what;
        std::function<bool(QUOR_RESULT*)> run;
    } cases[] = {
        {"a frequency-error sample with no series open",
         [](QUOR_RESULT* result) {
             WifiDataCalibrationReq sample{};
             sample.frequencyErrorPpm = 1.5f;
             auto confirm = Dirty<WifiDataCalibrationCnf>();
             *result = platform::SP_QUOR_WIFI_FreErr_Calibration_r(0, kTimeout, &sample, &confirm);
             return Cleared(confirm);
         }},
        {"a C0/C1 action that is neither open nor close",
         [](QUOR_RESULT* result) {
             WifiC0C1CalibrationReq request{};
             request.action = 5;
             request.samplePoint = 4;
             auto confirm = Dirty<WifiC0C1CalibrationCnf>();
             *result = platform::SP_QUOR_WIFI_C0C1_Calibration_r(0, kTimeout, &request, &confirm);
             return Cleared(confirm);
         }},
        {"an AFC calibration without its request",
         [](QUOR_RESULT* result) {
             auto confirm = Dirty<WifiAfcCalibrationCnf>();
             *result = platform::SP_QUOR_WIFI_AFC_Calibration_r(0, kTimeout, nullptr, &confirm);
             return Cleared(confirm);
         }},
        {"a calibration the phone does not know",
         [](QUOR_RESULT* result) {
             WifiPLCalibrationReq request{};
             request.calibrationId = 0x77;
             return RefusedCalibrationLeavesNothing(request, result);
         }},
        {"a power interpolation whose count disagrees with its parameters",
         [](QUOR_RESULT* result) {
             WifiPLCalibrationReq request{};
             request.calibrationId = 1;  // Tx power
             request.action = 3;
             request.inputParamCount = 5;
             request.inputParam[0] = 1;  // 2.4 GHz
             request.inputParam[2] = 4;  // four channels named, two given
             return RefusedCalibrationLeavesNothing(request, result);
         }},
        {"a transmission started on a band with no channel set",
         [](QUOR_RESULT* result) {
             unsigned int words[3] = {0x5A5A5A5Au, 0x5A5A5A5Au, 0x5A5A5A5Au};
             *result = platform::SP_QUOR_WiFi_RVX_DBDCStartTX_r(0, kTimeout, 1, 0, 0, 0, 20, 0, 0,
                                                                0, 0, 0, 0, 0, 0, 1, &words[0],
                                                                &words[1], &words[2]);
             return Cleared(words);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QUOR_RESULT result = 0;
        EXPECT_TRUE(c.run(&result));
        EXPECT_NE(result, 0);
    }
}

}  // namespace
}  // namespace quorsim_test
