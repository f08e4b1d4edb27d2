#pragma once
// The legacy C2K Rx gain and Tx power item tests: the fixture of the multi-mode item tests (a
// real handle on the simulated bench, band classes 0 and 1 with Tx on port 1, Rx on port 2 and
// RxD on port 3 through carkit 1, a link the test chooses) with the bench's legacy phone of RF
// chip id 3 (or another legacy phone the test names) in place of the multi-mode one, and the
// NVRAM records that phone holds.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "items/c2k/mmc2k_item_test_support.h"
#include "platform/sibling_calls.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace c2k_legacy_testing {

class C2kLegacyItemTest : public mmc2k_testing::MmC2kItemTest {
  protected:
    void SetUp() override {
        MmC2kItemTest::SetUp();
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(Id(), ProfileName()));
        handle_->ResetTargetInfo();
    }

    // The bench's legacy phone the fixture uses.
    virtual const char* ProfileName() const { return "C2kLegacyChip3"; }

    // The record the phone holds of a band class and type; all zero when it holds none.
    template <typename Record>
    Record NvramRecord(unsigned int bandClass, unsigned int type) const {
        Record record{};
        const QUOR_RESULT result = platform::QUOR_C2K_ReadNvram_r(
            Id(), 5000, bandClass, type, reinterpret_cast<unsigned char*>(&record), sizeof record);
        EXPECT_EQ(result, 0) << "record " << type;
        return record;
    }
    // The power detector's ripple (dB) of the truth on a channel of band class 0.
    double DetectorRipple(uint16_t channel) const {
        constexpr double kPi = 3.14159265358979323846;
        const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        const double centre = truth.tx.at({quorsim::SimRat::kC2k, 0}).centreMHz;
        return truth.c2kTx.detectorRippleDb[0] *
               std::sin(2.0 * kPi * (825.0 + 0.030 * channel - centre) /
                        truth.c2kTx.detectorRipplePeriodMHz);
    }
    size_t Written(unsigned int bandClass, unsigned int type) const {
        size_t count = 0;
        const std::string fields =
            "band=" + std::to_string(bandClass) + " type=" + std::to_string(type) + " ";
        for (const std::string& line : JournalledFields("QUOR_C2K_WriteNvram_r")) {
            count += line.find(fields) != std::string::npos ? 1 : 0;
        }
        return count;
    }
};

}  // namespace c2k_legacy_testing
}  // namespace QUORCalibrationLibrary
