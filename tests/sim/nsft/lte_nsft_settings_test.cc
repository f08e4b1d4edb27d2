// The instrument's LTE non-signalling settings in its LTE specific settings record: the bench
// file's [DUT N] keys set that instrument's bytes 37-57 (step widths, switch and sync times,
// the list-mode and mixed-MCS flags), the other instruments keep the bench's own, and a value
// outside a key's range is refused naming the key.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "quorsim/lte_nsft_settings.h"
#include "sim/nsft/nsft_file_support.h"

namespace quorsim_test {
namespace {

namespace Q = QUORCalibrationLibrary;

struct Record {
    std::uint8_t bytes[60];
};

Record Read(int handle) {
    Q::LteFhcSpecificSettings settings{};
    EXPECT_EQ(platform::VANTIX_LTE_GET_SpecificSettings_r(handle, &settings), 0);
    Record record{};
    static_assert(sizeof settings == sizeof record.bytes, "a 60-byte record");
    std::memcpy(record.bytes, &settings, sizeof record.bytes);
    return record;
}

unsigned Wide(const Record& record, int offset) {
    return record.bytes[offset] | (record.bytes[offset + 1] << 8);
}

using LteNsftSettingsTest = NsftFileTest;

TEST_F(LteNsftSettingsTest, BenchFileKeysSetTheirInstrumentsBytes) {
    std::string error;
    ASSERT_TRUE(
        Load("[DUT 1]\n"
             "NsftLteStepWidthMs.FDD.1.4 = 7\n"
             "NsftLteStepWidthMs.FDD.3_5 = 6\n"
             "NsftLteStepWidthMs.FDD.10 = 5\n"
             "NsftLteStepWidthMs.FDD.15 = 4\n"
             "NsftLteStepWidthMs.FDD.20 = 3\n"
             "NsftLteStepWidthMs.TDD.1.4 = 21\n"
             "NsftLteStepWidthMs.TDD.3_5 = 22\n"
             "NsftLteStepWidthMs.TDD.10 = 23\n"
             "NsftLteStepWidthMs.TDD.15 = 24\n"
             "NsftLteStepWidthMs.TDD.20 = 255\n"
             "NsftLteFddToTddSwitchMs = 31\n"
             "NsftLteFrequencySwitchMs.FDD = 32\n"
             "NsftLteFrequencySwitchMs.TDD = 33\n"
             "NsftLteBandSwitchMs.FDD = 34\n"
             "NsftLteBandSwitchMs.TDD = 35\n"
             "NsftLteDownlinkSyncMs.FDD = 300\n"
             "NsftLteDownlinkSyncMs.TDD = 65535\n"
             "NsftLteListMode = 0\n"
             "NsftLteMixedMcs = 1\n",
             &error))
        << error;
    const Record set = Read(1);
    const unsigned expected[] = {7, 6, 5, 4, 3, 21, 22, 23, 24, 255, 31, 32, 33, 34, 35};
    for (int k = 0; k < 15; ++k) {
        EXPECT_EQ(set.bytes[37 + k], expected[k]) << "byte " << 37 + k;
    }
    EXPECT_EQ(Wide(set, 52), 300u);
    EXPECT_EQ(Wide(set, 54), 65535u);
    EXPECT_EQ(set.bytes[56], 0u) << "no list mode";
    EXPECT_EQ(set.bytes[57], 1u) << "mixed MCS";

    // Another instrument reports the bench's own settings.
    const quorsim::LteNsftInstrumentSettings own;
    const Record other = Read(0);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(other.bytes[37 + k], own.fddStepWidthMs[k]);
        EXPECT_EQ(other.bytes[42 + k], own.tddStepWidthMs[k]);
    }
    EXPECT_EQ(other.bytes[47], own.fddToTddSwitchMs);
    EXPECT_EQ(other.bytes[51], own.tddBandSwitchMs);
    EXPECT_EQ(Wide(other, 52), own.fddDownlinkSyncMs);
    EXPECT_EQ(other.bytes[56], own.listMode);
}

TEST_F(LteNsftSettingsTest, ValuesOutsideAKeysRangeAreRefusedNamingTheKey) {
    for (const char* line :
         {"NsftLteStepWidthMs.FDD.10 = 256", "NsftLteStepWidthMs.TDD.5 = 10",
          "NsftLteBandSwitchMs.FDD = -1", "NsftLteDownlinkSyncMs.TDD = 65536",
          "NsftLteListMode = 2", "NsftLteMixedMcs = yes", "NsftLteFddToTddSwitchMs = 1.5"}) {
        SCOPED_TRACE(line);
        std::string error;
        EXPECT_FALSE(Load(std::string("[DUT 0]\n") + line + "\n", &error));
        const std::string key = std::string(line).substr(0, std::string(line).find(' '));
        EXPECT_NE(error.find(key), std::string::npos) << error;
    }
}

// A multi-port instrument is a setting of its own, kept beside the record it does not enter.
TEST_F(LteNsftSettingsTest, TheOnePortDownlinkKeyMakesAMultiPortInstrument) {
    std::string error;
    ASSERT_TRUE(Load("[DUT 1]\nNsftLteOnePortDownlink = 1\n", &error)) << error;
    EXPECT_EQ(quorsim::nsft::LteInstrumentSettings(1).onePortDownlink, 1u);
    EXPECT_EQ(quorsim::nsft::LteInstrumentSettings(0).onePortDownlink, 0u);
    EXPECT_FALSE(Load("[DUT 0]\nNsftLteOnePortDownlink = 2\n", &error));
    EXPECT_NE(error.find("NsftLteOnePortDownlink"), std::string::npos) << error;
}

}  // namespace
}  // namespace quorsim_test
