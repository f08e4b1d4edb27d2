// Reading the controller's events: each event is written byte by byte as a controller sends
// it (Command Complete: packet count, opcode little-endian, status, return parameters).

#include "wcn/bt_hci_events.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "wcn/bt_sync_word.h"

namespace QUORCalibrationLibrary {
namespace bt {
namespace {

HciEventRecord Event(std::uint8_t code, const std::vector<std::uint8_t>& parameters) {
    HciEventRecord event;
    std::memset(&event, 0, sizeof event);
    event.event = code;
    event.length = static_cast<std::uint8_t>(parameters.size());
    if (!parameters.empty())
        std::memcpy(event.parameters, parameters.data(), parameters.size());
    return event;
}

HciEventRecord Complete(std::uint16_t opcode, std::uint8_t status,
                        const std::vector<std::uint8_t>& returned) {
    std::vector<std::uint8_t> parameters{0x01, static_cast<std::uint8_t>(opcode & 0xFF),
                                         static_cast<std::uint8_t>(opcode >> 8), status};
    parameters.insert(parameters.end(), returned.begin(), returned.end());
    return Event(kCommandComplete, parameters);
}

TEST(BtHciEvents, FeatureFlagsHoldTheirMaskedBits) {
    // The reply's parameter 4 is the firmware's own byte; parameter 5 the feature bits.
    const BtFeatureFlags both = DecodeRfFeatures(Complete(0xFC2D, 0x00, {0x07, 0x81}));
    const BtFeatureFlags expected{0x01, 0, 0, 0, 0, 0, 0, 0x80};
    EXPECT_EQ(both, expected);
    EXPECT_STREQ(kFeatureNames[kFeatureRf0Rf1], "RF0_RF1");
    EXPECT_STREQ(kFeatureNames[kFeatureDbmPower], "dBmPower");
    EXPECT_STREQ(kFeatureNames[kFeatureNewRssi], "NewRSSI");

    EXPECT_EQ(DecodeRfFeatures(Complete(0xFC2D, 0x01, {0x07, 0xFF})), BtFeatureFlags{});
    EXPECT_FALSE(FirmwareKnowsFeatureQuery(Complete(0xFC2D, 0x01, {0x07, 0xFF})));
    // Any status but 1 takes the bits.
    const BtFeatureFlags all = DecodeRfFeatures(Complete(0xFC2D, 0x12, {0x07, 0xFF}));
    for (int i = 0; i < kFeatureCount; ++i)
        EXPECT_EQ(all[i], 1u << i) << kFeatureNames[i];
}

TEST(BtHciEvents, AntennaReplies) {
    EXPECT_TRUE(AntennaSwapSupported(Complete(0xFD94, 0, {0x00, 0x02})));
    EXPECT_TRUE(AntennaSwapSupported(Complete(0xFD94, 0, {0x00, 0x03})));
    EXPECT_FALSE(AntennaSwapSupported(Complete(0xFD94, 0, {0x00, 0x01})));
    HciEventRecord other = Complete(0xFD94, 0, {0x00, 0x02});
    other.event = 0x0F;
    EXPECT_FALSE(AntennaSwapSupported(other));
    EXPECT_FALSE(AntennaSwitched(other));
    EXPECT_TRUE(AntennaSwitched(Complete(0xFD94, 0, {0x01})));
}

TEST(BtHciEvents, RxCountersComeOnlyFromTheirOwnCompletion) {
    // 1000 packets, 3 errors, 27000 bytes, 25 bit errors.
    const std::vector<std::uint8_t> counters{0xE8, 0x03, 0, 0, 0x03, 0, 0, 0,
                                             0x78, 0x69, 0, 0, 0x19, 0, 0, 0};
    const std::optional<BtRxCounters> main =
        DecodeRxCounters(Complete(0xFC0D, 0, counters), 0xFC0D, 4);
    ASSERT_TRUE(main.has_value());
    EXPECT_EQ(main->packetCount, 1000u);
    EXPECT_EQ(main->errorRate, 3u);
    EXPECT_EQ(main->byteCount, 27000u);
    EXPECT_EQ(main->bitErrorRate, 25u);

    std::vector<std::uint8_t> little{0xAA, 0xBB};
    little.insert(little.end(), counters.begin(), counters.end());
    const std::optional<BtRxCounters> fromLittle =
        DecodeRxCounters(Complete(0xFC5A, 0, little), 0xFC5A, 6);
    ASSERT_TRUE(fromLittle.has_value());
    EXPECT_EQ(fromLittle->packetCount, 1000u);
    EXPECT_EQ(fromLittle->bitErrorRate, 25u);

    HciEventRecord wrongCode = Complete(0xFC0D, 0, counters);
    wrongCode.event = 0x0F;
    HciEventRecord shortEvent = Complete(0xFC0D, 0, counters);
    shortEvent.length = 19;  // the last counter's top byte is missing
    EXPECT_FALSE(DecodeRxCounters(wrongCode, 0xFC0D, 4).has_value());
    EXPECT_FALSE(DecodeRxCounters(Complete(0xFCB9, 0, counters), 0xFC0D, 4).has_value());
    EXPECT_FALSE(DecodeRxCounters(shortEvent, 0xFC0D, 4).has_value());
}

TEST(BtHciEvents, RssiRawValuesAreTenBitTwosComplement) {
    struct Case {
        std::uint16_t raw;
        double older;
        double v2;
    };
    const Case cases[] = {
        {0x01FF, 511 / 2.6576, 127.75}, {0x0200, -512 / 2.6576, -128.0},
        {0x03FF, -1 / 2.6576, -0.25},   {0x0000, 0.0, 0.0},
        {0x0348, -184 / 2.6576, -46.0},  // a -46 dBm reading of the newer firmware
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_DOUBLE_EQ(RssiFromRaw(c.raw, RssiForm::Older), c.older);
        EXPECT_DOUBLE_EQ(RssiFromRaw(c.raw, RssiForm::V2), c.v2);
    }
    // BR/EDR reads parameters 4-5, BLE parameters 5-6.
    EXPECT_DOUBLE_EQ(*DecodeRssi(Complete(0xFCB9, 0, {0x48, 0x03}), false, RssiForm::V2), -46.0);
    EXPECT_DOUBLE_EQ(*DecodeRssi(Complete(0xFCB9, 0, {0x01, 0x48, 0x03}), true, RssiForm::V2),
                     -46.0);
    EXPECT_FALSE(DecodeRssi(Complete(0xFCB9, 0, {0x48}), false, RssiForm::V2).has_value());
    EXPECT_FALSE(DecodeRssi(Complete(0xFC0D, 0, {0x48, 0x03}), false, RssiForm::V2).has_value());
}

TEST(BtHciEvents, BlePacketCounts) {
    // 1200 packets: 0x04B0.
    EXPECT_EQ(DecodeBlePacketCount(Complete(0x201F, 0, {0xB0, 0x04}), 0x201F, 4), 1200u);
    EXPECT_EQ(DecodeBlePacketCount(Complete(0xFC5A, 0, {0x41, 0x04, 0, 0, 0xB0, 0x04}), 0xFC5A, 8),
              1200u);
    EXPECT_FALSE(DecodeBlePacketCount(Complete(0x201F, 0, {0xB0}), 0x201F, 4).has_value());
    EXPECT_FALSE(DecodeBlePacketCount(Complete(0x2033, 0, {0xB0, 0x04}), 0x201F, 4).has_value());
}

TEST(BtHciEvents, DeviceAddressTextAndLap) {
    const HciEventRecord reply = Complete(0x1009, 0, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
    const std::optional<BdAddr> address = DecodeBdAddr(reply);
    ASSERT_TRUE(address.has_value());
    EXPECT_EQ(*address, (BdAddr{0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
    EXPECT_EQ(BdAddrText(*address), "665544332211");
    EXPECT_EQ(LapOf(*address), 0x332211u);
    EXPECT_EQ(BdAddrText(BdAddr{0xAB, 0x0C, 0, 0, 0, 0xF0}), "F00000000CAB");

    EXPECT_FALSE(DecodeBdAddr(Complete(0x1009, 0x02, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66})));
    EXPECT_FALSE(DecodeBdAddr(Complete(0x1003, 0, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66})));
    HciEventRecord lost = reply;
    lost.event = 0xFF;
    EXPECT_FALSE(DecodeBdAddr(lost));
}

TEST(BtHciEvents, EventText) {
    EXPECT_EQ(EventText(Complete(0x0C03, 0, {})), "04,0E,04,01,03,0C,00");
    EXPECT_EQ(EventText(Event(0x0F, {})), "04,0F,00");
    HciEventRecord longest = Event(kCommandComplete, std::vector<std::uint8_t>(255, 0xAB));
    EXPECT_EQ(EventText(longest).size(), 8u + 255u * 3u);
}

TEST(BtSyncWord, KnownLaps) {
    struct Case {
        std::uint32_t lap;
        std::array<std::uint8_t, 8> bytes;
    };
    // The first LAP takes the Barker sequence after a 0, the second the one after a 1.
    const Case cases[] = {
        {0x000000, {0x7E, 0x0E, 0x82, 0xC7, 0x02, 0x00, 0x00, 0xB0}},
        {0x9E8B33, {0xE2, 0x3A, 0x1A, 0x33, 0xCE, 0x2C, 0x7A, 0x4E}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SyncWordOfLap(c.lap), c.bytes) << std::hex << c.lap;
    // Only the 24 LAP bits count.
    EXPECT_EQ(SyncWordOfLap(0xFF9E8B33u), cases[1].bytes);
    EXPECT_NE(SyncWordOfLap(0x332211), SyncWordOfLap(0x332210));
}

}  // namespace
}  // namespace bt
}  // namespace QUORCalibrationLibrary
