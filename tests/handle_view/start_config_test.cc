#include "handle_view/start_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace QUORCalibrationLibrary {
namespace {

// A record whose every byte from the first device type on is distinct.
S_START_CONFIG PatternRecord() {
    S_START_CONFIG record{};
    record.dutIndex = 0x01020304;
    uint8_t* tail = reinterpret_cast<uint8_t*>(&record.ggeDeviceType);
    for (size_t i = 0; i < StartConfigImage::kSize - 0x24; ++i) {
        tail[i] = static_cast<uint8_t>(i + 7);
    }
    return record;
}

TEST(StartConfigImage, HoldsEveryFieldAtItsOffsetOfTheInterfaceLayout) {
    S_START_CONFIG record = PatternRecord();
    record.ggeDeviceType = 5;
    record.c2kDeviceType = 0xFFFFFFFFu;
    record.gpsDeviceType = 0x00ABCDEF;
    record.resetInstrument = 1;
    record.nrFlags[0x4B - 0x3C] = 0x11;
    record.itemFlags[0x81 - 0x78] = 0x22;
    record.itemFlags[0xEF - 0x78] = 0x33;
    record.cfgPath = L"/cfg";

    StartConfigImage image;
    image.Assign(record);

    EXPECT_EQ(image.DutIndex(), 0x01020304u);
    EXPECT_EQ(image.U32(0x24), 5u);
    EXPECT_EQ(image.U32(0x60), 0xFFFFFFFFu);
    EXPECT_EQ(image.U32(0x6C), 0x00ABCDEFu);
    EXPECT_EQ(image.Byte(0x70), 1);
    EXPECT_EQ(image.Byte(0x4B), 0x11);
    EXPECT_EQ(image.Byte(0x81), 0x22);
    EXPECT_EQ(image.Byte(0xEF), 0x33);
    EXPECT_EQ(QUORCAL_START_FLAG(&record, START_FLAG_GSM_TX_IQ), 0x22);
    EXPECT_EQ(QUORCAL_START_FLAG(&record, START_FLAG_NR_NSFT_TRADITIONAL), 0x11);
    for (size_t offset = 0x3C; offset < StartConfigImage::kSize; ++offset) {
        const uint8_t* tail = reinterpret_cast<const uint8_t*>(&record.ggeDeviceType);
        ASSERT_EQ(image.Byte(offset), tail[offset - 0x24]) << offset;
    }
    // The path slots of the 32-bit layout hold no pointer.
    for (size_t offset = 0x04; offset < 0x24; ++offset) {
        EXPECT_EQ(image.Byte(offset), 0) << offset;
    }
    // Outside the layout everything reads 0.
    EXPECT_EQ(image.Byte(240), 0);
    EXPECT_EQ(image.U32(237), 0u);
}

TEST(StartConfigImage, KeepsItsOwnCopiesOfThePaths) {
    wchar_t cfg[] = L"/data/run.cfg";
    wchar_t log[] = L"/data/run.log";
    S_START_CONFIG record = PatternRecord();
    record.cfgPath = cfg;
    record.logPath = log;
    record.goldenPath = nullptr;

    StartConfigImage image;
    image.Assign(record);
    // The caller's buffers change after the call.
    std::wcscpy(cfg, L"/gone/xx.cfg");
    std::wcscpy(log, L"/gone/xx.log");

    EXPECT_STREQ(image.Path(StartConfigImage::kCfgPath), L"/data/run.cfg");
    EXPECT_STREQ(image.Path(StartConfigImage::kLogPath), L"/data/run.log");
    EXPECT_EQ(image.Path(StartConfigImage::kGoldenPath), nullptr);
    EXPECT_EQ(image.Path(StartConfigImage::kIniPath), nullptr);

    const S_START_CONFIG copy = image.ToRecord();
    EXPECT_EQ(copy.cfgPath, image.Path(StartConfigImage::kCfgPath));
    EXPECT_EQ(copy.goldenPath, nullptr);
    EXPECT_EQ(
        std::memcmp(&copy.ggeDeviceType, &record.ggeDeviceType, StartConfigImage::kSize - 0x24), 0);

    // A second start takes over everything again, paths included.
    S_START_CONFIG next{};
    next.iniPath = L"/next.ini";
    image.Assign(next);
    EXPECT_EQ(image.Path(StartConfigImage::kCfgPath), nullptr);
    EXPECT_STREQ(image.Path(StartConfigImage::kIniPath), L"/next.ini");
    EXPECT_EQ(image.Byte(0x81), 0);
}

TEST(StartConfigImage, CopiesOnlyTheBytesAskedFor) {
    S_START_CONFIG first{};
    first.ggeDeviceType = 7;
    first.cfgPath = L"/first.cfg";
    StartConfigImage image;
    image.Assign(first);

    S_START_CONFIG second = PatternRecord();
    second.cfgPath = L"/second.cfg";
    image.CopyBytes(second, 0x78, 0xEF);

    EXPECT_EQ(image.U32(0x24), 7u);
    EXPECT_EQ(image.Byte(0x77), 0);
    EXPECT_EQ(image.Byte(0x78), second.itemFlags[0]);
    EXPECT_EQ(image.Byte(0xEF), second.itemFlags[0xEF - 0x78]);
    EXPECT_STREQ(image.Path(StartConfigImage::kCfgPath), L"/first.cfg");
    // Ranges that reach into the paths or out of the layout change nothing.
    image.CopyBytes(second, 0x20, 0x30);
    image.CopyBytes(second, 0xE0, 0xF0);
    EXPECT_EQ(image.U32(0x24), 7u);
}

// Every row of the flag table: the record's flag written through the interface macro is what
// the row's named accessor, the enumerator and the device-type reads of the image see.
TEST(StartConfigImage, NamedFlagAccessorsReadTheirRowOfTheFlagTable) {
    struct Row {
        const char* name;
        E_START_CONFIG_FLAG flag;
        uint8_t (StartConfigImage::*accessor)() const;
    };
#define QUORCAL_TEST_ROW(name, offset) {#name, START_FLAG_##name, &StartConfigImage::name},
    const Row rows[] = {QUORCAL_START_FLAGS(QUORCAL_TEST_ROW)};
#undef QUORCAL_TEST_ROW
    ASSERT_GT(sizeof rows / sizeof rows[0], 100u);
    for (const Row& row : rows) {
        S_START_CONFIG record{};
        QUORCAL_START_FLAG(&record, row.flag) = 0x5A;
        StartConfigImage image;
        image.Assign(record);
        EXPECT_EQ((image.*row.accessor)(), 0x5A) << row.name;
        EXPECT_TRUE(image.Flag(row.flag)) << row.name;
        EXPECT_TRUE(image.AnyFlag(row.flag, row.flag)) << row.name;
        for (const Row& other : rows) {
            if (other.flag != row.flag) {
                ASSERT_EQ((image.*other.accessor)(), 0) << row.name << " leaks into " << other.name;
            }
        }
    }
}

TEST(StartConfigImage, AnyFlagSpansItsBoundsAndDeviceTypesReadByRat) {
    S_START_CONFIG record{};
    record.lteDeviceType = 0x12345678;
    record.gpsDeviceType = 9;
    QUORCAL_START_FLAG(&record, START_FLAG_GGE_OPTION_2) = 1;
    StartConfigImage image;
    image.Assign(record);
    EXPECT_TRUE(image.AnyFlag(START_FLAG_GGE_FBDAC, START_FLAG_GGE_OPTION_2));
    EXPECT_TRUE(image.AnyFlag(START_FLAG_GGE_OPTION_2, START_FLAG_GMSK_OPEN_LOOP_POWER));
    EXPECT_FALSE(image.AnyFlag(START_FLAG_GGE_FBDAC, START_FLAG_GGE_OPTION_1));
    EXPECT_FALSE(image.AnyFlag(START_FLAG_GMSK_OPEN_LOOP_POWER, START_FLAG_GGE_NSFT_LIST_MODE));
    EXPECT_EQ(image.DeviceType(StartDeviceType::kLte), 0x12345678u);
    EXPECT_EQ(image.DeviceType(StartDeviceType::kGps), 9u);
    EXPECT_EQ(image.DeviceType(StartDeviceType::kNr), 0u);

    S_START_CONFIG other{};
    std::memset(other.nrFlags, 0x77, sizeof other.nrFlags);
    std::memset(other.itemFlags, 0x66, sizeof other.itemFlags);
    other.lteDeviceType = 3;
    other.resetInstrument = 1;
    image.CopyFlagBlocks(other);
    EXPECT_EQ(image.NR_AGC(), 0x77);
    EXPECT_EQ(image.NR_FR2_NSFT_MULTIPORT(), 0x77);
    EXPECT_EQ(image.GGE_TADC(), 0x66);
    EXPECT_EQ(image.WCDMA_TRANSCEIVER_POWER_TEST(), 0x66);
    EXPECT_EQ(image.DeviceType(StartDeviceType::kLte), 0x12345678u);
    EXPECT_EQ(image.ResetInstrument(), 0);
}

TEST(ConvertStartConfigToWide, CopiesEveryFieldAndConvertsThePaths) {
    S_START_CONFIG_A ansi{};
    ansi.dutIndex = 3;
    ansi.cfgPath = "/caf\xc3\xa9/run.cfg";
    ansi.logPath = "/run.log";
    ansi.goldenPath = nullptr;
    uint8_t* tail = reinterpret_cast<uint8_t*>(&ansi.ggeDeviceType);
    for (size_t i = 0; i < StartConfigImage::kSize - 0x24; ++i) {
        tail[i] = static_cast<uint8_t>(0xFF - i);
    }

    const std::unique_ptr<WideStartConfig> wide = ConvertStartConfigToWide(&ansi);
    ASSERT_NE(wide, nullptr);
    const S_START_CONFIG& record = *wide->Get();
    EXPECT_EQ(record.dutIndex, 3u);
    EXPECT_STREQ(record.cfgPath, L"/caf\u00e9/run.cfg");
    EXPECT_STREQ(record.logPath, L"/run.log");
    EXPECT_EQ(record.goldenPath, nullptr);
    EXPECT_EQ(record.iniPath, nullptr);
    EXPECT_EQ(
        std::memcmp(&record.ggeDeviceType, &ansi.ggeDeviceType, StartConfigImage::kSize - 0x24), 0);

    EXPECT_EQ(ConvertStartConfigToWide(nullptr), nullptr);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
