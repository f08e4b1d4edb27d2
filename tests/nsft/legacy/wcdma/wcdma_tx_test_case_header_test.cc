#include "items/base/wcdma/wcdma_tx_test_case_header.h"

#include <gtest/gtest.h>

namespace QUORCalibrationLibrary {
namespace {

// The numbers count from one after widening, the channel is printed as it is, and the band
// number follows the word without a blank.
TEST(WcdmaTxTestCaseTitle, NamesTheCaseItsBandAndItsUplinkChannel) {
    const struct {
        WcdmaTxTestCaseKey key;
        const char* title;
    } cases[] = {
        {{0, 0, 9612}, "[TX Test Case 1], Band1, Uplink Channel, 9612"},
        {{255, 18, 65535}, "[TX Test Case 256], Band19, Uplink Channel, 65535"},
        {{299, 0, 9612}, "[TX Test Case 300], Band1, Uplink Channel, 9612"},
        {{4, 7, 0}, "[TX Test Case 5], Band8, Uplink Channel, 0"},
        {{1, 65535, 12}, "[TX Test Case 2], Band65536, Uplink Channel, 12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WcdmaTxTestCaseTitle(c.key), c.title);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
