// A factory's rework: a phone already calibrated, holding the tables its first calibration
// wrote, is calibrated again on the same lossy compensated cable with noise on, and lands on its
// truth again: what it held before must not leak into what it holds after.

#include <gtest/gtest.h>

#include "tdscdma_agc_test_support.h"

namespace QUORCalibrationLibrary {
namespace agc_testing {
namespace {

TEST_F(TdscdmaAgcTest, ASecondCalibrationOfACalibratedPhoneLandsOnTheTruthAgain) {
    quorsim::NoiseSigma sigma;
    sigma.rxLevelDb = 0.1;
    quorsim::rf::SetNoise(sigma);
    const Link link{1.0, 1.0, 8.5, 8.5};
    UseLink(link);
    for (const char* run : {"first calibration", "rework"}) {
        SCOPED_TRACE(run);
        auto item = Run();
        ASSERT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
        for (int band = 0; band < 2; ++band) {
            for (int mode = 0; mode < 3; ++mode) {
                for (int point = 0; point < 3; ++point) {
                    // What the phone holds: its 3-mode layout, losses after the maxima.
                    EXPECT_NEAR(RecordField(kLids[band], 30 + 2 * (15 * mode + point), 2, true),
                                ExpectedLoss(band, mode, point, link), 4)
                        << "band " << band << " mode " << mode << " point " << point;
                }
            }
        }
    }
    // The phone then reads the cell through the cable as it is.
    EXPECT_NEAR(ReportNowEighths(1, -50.0, 10085, 1) / 8.0,
                -50.0 - link.trueRxDb + link.configuredRxDb, 0.125 + 0.3);
}

}  // namespace
}  // namespace agc_testing
}  // namespace QUORCalibrationLibrary
