#include "start_record.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "item_flags.h"

namespace QUORCalibrationLibrary {
namespace host {
namespace {

// Where a byte of the 240-byte layout sits in this build's record: everything from the first
// device type on keeps its distance from it.
std::size_t RecordPosition(std::size_t layoutOffset) {
    return offsetof(S_START_CONFIG, ggeDeviceType) + (layoutOffset - 0x24);
}

std::vector<std::size_t> NonZeroBytes(const S_START_CONFIG& record) {
    unsigned char bytes[sizeof(S_START_CONFIG)];
    std::memcpy(bytes, &record, sizeof(record));
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < sizeof(bytes); ++i) {
        if (bytes[i] != 0) {
            positions.push_back(i);
        }
    }
    return positions;
}

TEST(StartRecordTest, EachItemFlagSetsExactlyItsOwnByte) {
    for (const ItemFlag* flag = ItemFlagsBegin(); flag != ItemFlagsEnd(); ++flag) {
        RunOptions options;
        options.itemFlags[flag->offset] = 0xA5;
        const S_START_CONFIG record = MakeStartConfig(options, 0, DutPathTexts{});
        const std::vector<std::size_t> bytes = NonZeroBytes(record);
        ASSERT_EQ(bytes.size(), 1u) << flag->name;
        EXPECT_EQ(bytes[0], RecordPosition(flag->offset)) << flag->name;
        EXPECT_EQ(reinterpret_cast<const unsigned char*>(&record)[bytes[0]], 0xA5) << flag->name;
    }
}

TEST(StartRecordTest, DeviceTypesAndResetByteLandAtTheirLayoutOffsets) {
    struct Case {
        const char* rat;
        std::size_t layoutOffset;
    };
    const Case cases[] = {
        {"GGE", 0x24},   {"WCDMA", 0x28}, {"TDSCDMA", 0x2C}, {"LTE", 0x30},  {"NR", 0x34},
        {"NRFR2", 0x38}, {"C2K", 0x60},   {"BT", 0x64},      {"WLAN", 0x68}, {"GPS", 0x6C},
    };
    for (const Case& c : cases) {
        RunOptions options;
        options.deviceTypes[c.rat] = 0x11223344;
        const S_START_CONFIG record = MakeStartConfig(options, 0, DutPathTexts{});
        uint32_t value = 0;
        std::memcpy(
            &value,
            reinterpret_cast<const unsigned char*>(&record) + RecordPosition(c.layoutOffset),
            sizeof(value));
        EXPECT_EQ(value, 0x11223344u) << c.rat;
        EXPECT_EQ(NonZeroBytes(record).size(), 4u) << c.rat;
    }
    RunOptions options;
    options.resetInstrument = true;
    const S_START_CONFIG record = MakeStartConfig(options, 0, DutPathTexts{});
    EXPECT_EQ(NonZeroBytes(record), std::vector<std::size_t>{RecordPosition(0x70)});
}

TEST(StartRecordTest, PathsPointIntoTheDutTextsAndEmptyOnesAreNull) {
    DutPathTexts paths;
    paths.cfg = L"a.cfg";
    paths.log = L"out/run_DUT5.log";
    paths.result = L"out/cal_DUT5.ini";
    paths.golden = L"g.ini";
    const S_START_CONFIG record = MakeStartConfig(RunOptions{}, 5, paths);
    EXPECT_EQ(record.dutIndex, 5u);
    EXPECT_EQ(record.cfgPath, paths.cfg.c_str());
    EXPECT_EQ(record.logPath, paths.log.c_str());
    EXPECT_EQ(record.calResultPath, paths.result.c_str());
    EXPECT_EQ(record.goldenPath, paths.golden.c_str());
    EXPECT_EQ(record.iniPath, nullptr);
    EXPECT_EQ(record.resultFolder, nullptr);
    EXPECT_EQ(record.apDatabasePath, nullptr);
    EXPECT_EQ(record.mdDatabasePath, nullptr);
}

}  // namespace
}  // namespace host
}  // namespace QUORCalibrationLibrary
