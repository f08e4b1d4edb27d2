// The WiFi chip's single control-register calls and its eFuse controller: a selected group
// and a row command make the data registers read that row's eFuse words.

#include <gtest/gtest.h>

#include "sim/wcn/wcn_test_support.h"

namespace quorsim_test {
namespace {

constexpr unsigned int kTimeout = 1200;
constexpr unsigned int kSelect = 0x990F0144;
constexpr unsigned int kData = 0x990F0130;
constexpr unsigned int kCommands[] = {0x990F0108, 0x990F0148, 0x990F014C};

class WifiEfuseCallsTest : public WcnBenchTest {
  protected:
    void SetUp() override {
        WcnBenchTest::SetUp();
        ASSERT_EQ(platform::SP_QUOR_WIFI_OPEN_r(0, 15000), 0);
    }
    unsigned int Read(unsigned int address) {
        unsigned int value = 0;
        EXPECT_EQ(platform::SP_QUOR_WiFi_readMCR32_r(0, kTimeout, address, &value), 0);
        return value;
    }
};

TEST_F(WifiEfuseCallsTest, ASelectedRowReadsItsWords) {
    for (int group = 0; group < 3; ++group) {
        ASSERT_EQ(platform::SP_QUOR_WiFi_writeMCR32_r(0, kTimeout, kSelect, 1u << group), 0);
        for (int row : {31, 7, 0}) {
            ASSERT_EQ(platform::SP_QUOR_WiFi_writeMCR32_r(
                          0, kTimeout, kCommands[group],
                          0x40000040u + static_cast<unsigned int>(row) * 0x00100000u),
                      0);
            for (int word = 0; word < 4; ++word)
                EXPECT_EQ(Read(kData + 4 * static_cast<unsigned int>(word)),
                          quorsim::wcn::EfuseWord(0, group, row, word))
                    << group << " " << row << " " << word;
        }
    }
}

// Without a group selected, or with no read command in the group's register, the data
// registers are plain registers; a write at an address off the 4-byte grid is taken.
TEST_F(WifiEfuseCallsTest, WithoutACommandTheDataRegistersArePlainRegisters) {
    EXPECT_EQ(Read(kData), quorsim::wcn::MacRegister(0, kData));
    ASSERT_EQ(platform::SP_QUOR_WiFi_writeMCR32_r(0, kTimeout, kSelect, 2), 0);
    ASSERT_EQ(platform::SP_QUOR_WiFi_writeMCR32_r(0, kTimeout, kCommands[1], 0x12345678), 0);
    EXPECT_EQ(Read(kData + 4), quorsim::wcn::MacRegister(0, kData + 4));
    ASSERT_EQ(platform::SP_QUOR_WiFi_writeMCR32_r(0, kTimeout, 0x990F0043, 0x8000), 0);
    EXPECT_EQ(quorsim::wcn::MacRegister(0, 0x990F0043), 0x8000u);
    ASSERT_EQ(platform::SP_QUOR_WIFI_CLOSE_r(0, 5000), 0);
    EXPECT_NE(platform::SP_QUOR_WiFi_writeMCR32_r(0, kTimeout, kSelect, 1), 0);
}

}  // namespace
}  // namespace quorsim_test
