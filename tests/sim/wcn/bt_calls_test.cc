/*
 * Runs the simulated Bluetooth controller and analyser through the platform calls: HCI commands go
 * in through Send, their events come back in an EventSeen, and Measure takes the analyser from
 * port switching to the fetched result. Expected values are worked out from the phone's truth
 * record and the losses set for the link. The fixture connects the instrument and opens Bluetooth
 * on handle 0 before each test, and commands are refused once it is closed. A call that returns 0
 * has only delivered the command; whether the controller accepted it stands in the event's status
 * byte.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sim/wcn/wcn_test_support.h"

namespace quorsim_test {
namespace {

using QUORCalibrationLibrary::BtTxChannelResult;
using QUORCalibrationLibrary::BtTxInstPresetRecord;
using QUORCalibrationLibrary::HciCommandRecord;
using QUORCalibrationLibrary::HciEventRecord;

constexpr unsigned int kTimeout = 5000;

// Receives the events of one or more Send calls. The event is copied, so a test can read it after
// the call has returned, and calls keeps counting across sends until a test resets it. A send that
// brings no event leaves the previous one in place, so check calls when that matters.
struct EventSeen {
    int calls = 0;
    HciEventRecord event{};
    static void Handler(const HciEventRecord* event, unsigned int, void* userData) {
        auto* self = static_cast<EventSeen*>(userData);
        ++self->calls;
        self->event = *event;
    }
};

// Sends one command on handle 0 and waits for event 0x0E, HCI's Command Complete. In that event,
// parameters 1 and 2 echo the opcode with the low byte first, parameter 3 is the status and the
// returned data starts at 4. The length field is one byte, so at most 255 parameters can be
// described.
QUOR_RESULT Send(std::uint16_t opcode, std::vector<std::uint8_t> parameters, EventSeen* seen) {
    HciCommandRecord command{};
    command.opcode = opcode;
    command.length = static_cast<std::uint8_t>(parameters.size());
    std::copy(parameters.begin(), parameters.end(), command.parameters);
    return platform::SP_QUOR_BT_SendHCICommand_r(0, kTimeout, &command, &EventSeen::Handler, seen,
                                                 0x0E);
}

// The 14 head bytes are followed by nine zeros. The channel stands twice, at bytes 4 and 5, and
// must match the one given to Measure, or the analyser finds no signal.
std::vector<std::uint8_t> TxStart(std::uint8_t channel) {
    std::vector<std::uint8_t> bytes(23, 0);
    const std::uint8_t head[] = {0x00, 0x00, 0x01, 0x00, channel, channel, 0x00,
                                 0x02, 0x04, 0x1B, 0x00, 0x02,    0x00,    0x01};
    std::memcpy(bytes.data(), head, sizeof(head));
    return bytes;
}

// Splits the sync word with the least significant byte first, so the bits that go on air first
// lead the command. The word 0xB0000002C7820E7E, for instance, starts with 0x7E, 0x0E, 0x82.
std::vector<std::uint8_t> AccessCodeBytes(std::uint64_t syncWord) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 8; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(syncWord >> (8 * i)));
    }
    return bytes;
}

// Gives each test a connected instrument and an open controller on handle 0; a test that closes
// Bluetooth must open it again before sending more commands.
class BtCallsTest : public WcnBenchTest {
  protected:
    void SetUp() override {
        WcnBenchTest::SetUp();
        ASSERT_EQ(ConnectInstrument(0), 0);
        ASSERT_EQ(platform::SP_QUOR_BT_OPEN_r(0, 15000), 0);
    }

    // The address as the phone reports it, and its text most significant byte first.
    std::array<std::uint8_t, 6> ReadAddress() {
        // The checks on the echoed opcode show that the event answers this query, 0x1009, before
        // the address is copied from parameter 4. It stays in the order received, least
        // significant byte first, as Text and Lap expect.
        EventSeen seen;
        EXPECT_EQ(Send(0x1009, {}, &seen), 0);
        EXPECT_EQ(seen.calls, 1);
        EXPECT_EQ(seen.event.parameters[1], 0x09);
        EXPECT_EQ(seen.event.parameters[2], 0x10);
        EXPECT_EQ(seen.event.parameters[3], 0x00);
        std::array<std::uint8_t, 6> address{};
        std::memcpy(address.data(), seen.event.parameters + 4, 6);
        return address;
    }
    static std::string Text(const std::array<std::uint8_t, 6>& a) {
        char text[16];
        std::snprintf(text, sizeof(text), "%02X%02X%02X%02X%02X%02X", a[5], a[4], a[3], a[2], a[1],
                      a[0]);
        return text;
    }
    // The LAP is the lower three bytes of the address: 0x33, 0x22, 0x11 at indices 0 to 2 would
    // give 0x112233.
    static std::uint32_t Lap(const std::array<std::uint8_t, 6>& a) {
        return a[0] | a[1] << 8 | a[2] << 16;
    }

    // Takes one reading in the order the analyser needs: port and cable loss, then the presetting,
    // then the fetch. A failure to set up the link gives -1; otherwise the presetting's error or
    // the fetch's own result is returned, so 0 means a usable reading.
    int Measure(const std::string& address, BtTxChannelResult* result, int channel = 39) {
        const int port = platform::VANTIX_WCN_BT_GetRfPort_r(0, 0, 0);
        if (platform::VANTIX_WCN_BT_SwitchRfPort_r(0, 0, 0) != 0 ||
            platform::VANTIX_WCN_BT_ConfigCableLoss_r(0, 0, 0) != 0) {
            return -1;
        }
        BtTxInstPresetRecord preset{};
        // The record holds only a pointer into the caller's string. A temporary such as
        // Text(address) is enough, as it lives until the whole Measure call has finished.
        preset.addressText = address.c_str();
        preset.rfPort = static_cast<std::uint32_t>(port);
        // Bluetooth channels are 1 MHz apart from 2402 MHz, so channel 39 is 2441 MHz.
        preset.frequencyMHz = static_cast<std::uint32_t>(2402 + channel);
        const int presetting = platform::VANTIX_WCN_BT_TX_PreSetting_r(0, &preset);
        return presetting != 0 ? presetting
                               : platform::VANTIX_WCN_BT_TX_FetchResult_r(0, 0, result);
    }
};

// The baseband's sync words of two LAPs, first bit on air in bit 0.
TEST(BtSyncWordTest, MatchesTheBasebandsWords) {
    EXPECT_EQ(AccessCodeBytes(wcn::BtSyncWord(0x000000)),
              (std::vector<std::uint8_t>{0x7E, 0x0E, 0x82, 0xC7, 0x02, 0x00, 0x00, 0xB0}));
    EXPECT_EQ(AccessCodeBytes(wcn::BtSyncWord(0x9E8B33)),
              (std::vector<std::uint8_t>{0xE2, 0x3A, 0x1A, 0x33, 0xCE, 0x2C, 0x7A, 0x4E}));
}

TEST_F(BtCallsTest, TheTransmissionTheCommandsStartIsMeasuredThroughTheLink) {
    quorsim::truth::SetSeed(0, 21);
    wcn::SetPort(wcn::kBtGroup, 0, 0, 5);
    quorsim::rf::SetTrueLoss(0, 5, 0, {{0, 2.0}});
    wcn::SetCableLoss(0, wcn::kBtGroup, 0, 0, 1.5);
    const auto address = ReadAddress();
    EXPECT_EQ(address, wcn::TruthOf(0).bt.bdAddr);
    EventSeen seen;
    ASSERT_EQ(Send(0xFC0D, TxStart(39), &seen), 0);
    // The third byte picks the power level, 9 here, which is why pclDbm[9] is expected below.
    ASSERT_EQ(Send(0xFC17, {0x00, 0x00, 0x09, 0x00}, &seen), 0);
    ASSERT_EQ(Send(0xFC15, {0x00}, &seen), 0);
    ASSERT_EQ(Send(0xFC0D, TxStart(39), &seen), 0);
    // The access code comes after the start; the analyser demodulates only if it belongs to the
    // address Measure passes.
    ASSERT_EQ(Send(0xFC12, AccessCodeBytes(wcn::BtSyncWord(Lap(address))), &seen), 0);
    EXPECT_EQ(seen.event.parameters[3], 0x00);
    BtTxChannelResult result{};
    ASSERT_EQ(Measure(Text(address), &result), 0);
    const wcn::BtTruth truth = wcn::TruthOf(0).bt;
    // The true loss of 2.0 dB against 1.5 dB configured leaves the reading 0.5 dB under the
    // antenna power. The frequency is expected at crystal step 0, as no trim command has been
    // sent.
    EXPECT_NEAR(result.outputPowerDbm, truth.pclDbm[9] + truth.antErrorDb[0] - 2.0 + 1.5, 1e-9);
    EXPECT_NEAR(result.frequencyOffsetKhz, truth.slopeKhzPerStep * (0 - truth.zeroStep), 1e-9);
    EXPECT_EQ(result.df1Khz, truth.df1Khz);
    // The stop ends what the analyser can demodulate.
    ASSERT_EQ(Send(0xFC0D, {0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 0, 0}, &seen), 0);
    EXPECT_NE(Measure(Text(address), &result), 0);
}

TEST_F(BtCallsTest, AWrongAccessCodeOrAnotherChannelLeavesNoDemodulatedSignal) {
    const auto address = ReadAddress();
    EventSeen seen;
    ASSERT_EQ(Send(0xFC0D, TxStart(10), &seen), 0);
    // The XOR flips a single bit of the finished sync word, not of the LAP, and that alone must
    // lose the signal.
    ASSERT_EQ(Send(0xFC12, AccessCodeBytes(wcn::BtSyncWord(Lap(address)) ^ 0x100), &seen), 0);
    BtTxChannelResult result{};
    EXPECT_NE(Measure(Text(address), &result, 10), 0);
    S_INSTRUMENT_ERROR_STATUS_RECORD error{};
    platform::VANTIX_Common_GetLastError_r(0, &error);
    // The two message fields are joined before the search, so the test does not depend on which of
    // them carries the words.
    EXPECT_NE((std::string(error.message) + error.extraMessage).find("no demodulated"),
              std::string::npos);
    // The access code of the default address, as a test start that never queried it sends.
    ASSERT_EQ(Send(0xFC12, AccessCodeBytes(wcn::BtSyncWord(0x332211)), &seen), 0);
    EXPECT_NE(Measure(Text(address), &result, 10), 0);
    // With the right code sent, the transmission started at the top is measured without a new
    // start. Measuring one channel higher then fails again, so the channel counts as well as the
    // code.
    ASSERT_EQ(Send(0xFC12, AccessCodeBytes(wcn::BtSyncWord(Lap(address))), &seen), 0);
    EXPECT_EQ(Measure(Text(address), &result, 10), 0);
    EXPECT_NE(Measure(Text(address), &result, 11), 0);
}

// The generator's packets reach the phone at the level the link leaves them (true Rx loss at
// the port against the configured Rx cable loss); the phone's sensitivity curve decides what it
// receives, and its RSSI reads that level.
TEST_F(BtCallsTest, TheGeneratorReachesTheReceiverThroughTheLink) {
    using QUORCalibrationLibrary::BtRxInstPresetRecord;
    quorsim::wcn::Truth truth = quorsim::wcn::TruthOf(0);
    // A fixed sensitivity makes the expected packet counts independent of the phone's own truth.
    truth.bt.sensitivityDbm = -90.0;
    truth.bt.rfFeatures = 0x21;  // RF0_RF1 and the quarter-dB RSSI
    quorsim::wcn::SetTruth(0, truth);
    constexpr int kPort = 3;
    quorsim::wcn::SetPort(quorsim::wcn::kBtGroup, 0, 1, kPort);
    quorsim::wcn::SetCableLoss(0, quorsim::wcn::kBtGroup, 0, 1, 4.0);
    ASSERT_EQ(platform::VANTIX_WCN_BT_ConfigCableLoss_r(0, 0, 1), 0);
    struct Case {
        double trueLossDb;
        std::uint32_t packets;  // of 1000
        std::uint32_t berMillionths;
        double rssiDbm;
    };
    // -60 - 10 + 4 = -66, far above S + 3; -60 - 35 + 4 = -91, half-way down the curve
    // (S + 3 - level = 4 of 8 dB): 0.925 of the packets, BER 0.5 %.
    const Case cases[] = {{10.0, 1000, 0, -66.0}, {35.0, 925, 500000, -91.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trueLossDb);
        quorsim::rf::SetTrueLoss(0, kPort, 1, {{0, c.trueLossDb}});
        BtRxInstPresetRecord record{};
        record.levelDbm = -60.0;
        record.frequencyMHz = 2421;
        record.rfPort = kPort;
        record.packetCount = 1000;
        ASSERT_EQ(platform::VANTIX_WCN_BT_RX_Presetting_r(0, &record), 0);
        EventSeen seen;
        std::vector<std::uint8_t> enter(23, 0);
        enter[2] = 0x0B;
        // Byte 5 is the receive channel: 2402 + 19 is the 2421 MHz the generator is set to.
        enter[5] = 19;
        enter[8] = 0x04;  // DH1
        ASSERT_EQ(Send(0xFC0D, enter, &seen), 0);
        // The generator sends between the enter and exit commands, so the controller is already
        // receiving when the packets come. The exit command's event then returns the counts.
        ASSERT_EQ(platform::VANTIX_WCN_BT_RX_StartIteration_r(0), 0);
        std::vector<std::uint8_t> exit(23, 0);
        exit[2] = 0xFF;
        ASSERT_EQ(Send(0xFC0D, exit, &seen), 0);
        std::uint32_t words[4];
        // Four 32-bit words follow the status: packets received, packets lost, payload bytes and
        // BER. A DH1 packet carries 27 bytes, so 925 packets make 24975. BER counts millionths of
        // a percent, so 0.5 % is 500000.
        std::memcpy(words, seen.event.parameters + 4, sizeof words);
        EXPECT_EQ(words[0], c.packets);
        EXPECT_EQ(words[1], 1000u - c.packets);
        EXPECT_EQ(words[2], c.packets * 27u);
        EXPECT_EQ(words[3], c.berMillionths);
        ASSERT_EQ(Send(0xFCB9, {}, &seen), 0);
        // The RSSI is a 10-bit two's complement number in quarter dB. For -66 dBm the raw value is
        // 760, and 760 - 1024 = -264, which is -66 after scaling.
        const int raw = seen.event.parameters[4] | (seen.event.parameters[5] << 8);
        EXPECT_DOUBLE_EQ((raw >= 512 ? raw - 1024 : raw) * 0.25, c.rssiDbm);
    }
    // What the generator cannot send is refused, and nothing is sent without a presetting.
    BtRxInstPresetRecord loud{};
    loud.levelDbm = 5.0;
    loud.frequencyMHz = 2421;
    loud.packetCount = 1000;
    EXPECT_NE(platform::VANTIX_WCN_BT_RX_Presetting_r(0, &loud), 0);
    // The general presetting drops the receive settings the loop left behind, so the generator has
    // nothing to send.
    ASSERT_EQ(platform::VANTIX_WCN_BT_PreSetting_r(0), 0);
    EXPECT_NE(platform::VANTIX_WCN_BT_RX_StartIteration_r(0), 0);
}

// Failures show in two places: a command the controller rejects still returns 0 from Send and
// carries its error in the event status, while a call that cannot be carried out returns nonzero
// itself.
TEST_F(BtCallsTest, EveryCallFailsHonestly) {
    EventSeen seen;
    // The controller answers what it cannot do in its event's status.
    ASSERT_EQ(Send(0xFC99, {}, &seen), 0);
    // In HCI, status 0x01 means an unknown command and 0x12 invalid parameters. The latter is
    // expected for power level 12 and for an access code of three bytes instead of eight.
    EXPECT_EQ(seen.event.parameters[3], 0x01);
    ASSERT_EQ(Send(0xFC17, {0, 0, 12, 0}, &seen), 0);
    EXPECT_EQ(seen.event.parameters[3], 0x12);
    ASSERT_EQ(Send(0xFC12, {1, 2, 3}, &seen), 0);
    EXPECT_EQ(seen.event.parameters[3], 0x12);
    // The RF feature query answers the feature bitmap at parameter 5.
    ASSERT_EQ(Send(0xFC2D, {0x07, 0x00}, &seen), 0);
    EXPECT_EQ(seen.event.parameters[3], 0x00);
    EXPECT_NE(seen.event.parameters[5], 0x00);
    // The analyser needs a terminated address text.
    BtTxInstPresetRecord preset{};
    EXPECT_NE(platform::VANTIX_WCN_BT_TX_PreSetting_r(0, &preset), 0);
    // All 20 characters are digits with no terminator among them, so the call has to reject the
    // text by its length and not by a bad character.
    const char unterminated[20] = {'1', '1', '2', '2', '3', '3', '4', '4', '5', '5',
                                   '6', '6', '7', '7', '8', '8', '9', '9', '0', '0'};
    preset.addressText = unterminated;
    EXPECT_NE(platform::VANTIX_WCN_BT_TX_PreSetting_r(0, &preset), 0);
    BtTxChannelResult result{};
    EXPECT_NE(platform::VANTIX_WCN_BT_TX_FetchResult_r(0, 0, &result), 0);  // no presetting
    EXPECT_EQ(platform::VANTIX_WCN_BT_GetRfPort_r(0, 6, 0), -1);            // no such antenna type
    // A closed controller takes no command.
    ASSERT_EQ(platform::SP_QUOR_BT_CLOSE_r(0, 15000), 0);
    // The counter still holds the earlier sends, so it is cleared to show that a closed controller
    // brings no event at all.
    seen.calls = 0;
    EXPECT_NE(Send(0x1009, {}, &seen), 0);
    EXPECT_EQ(seen.calls, 0);
    // Injected failures come back as the call's result.
    quorsim::FailureSpec spec;
    spec.function = "SP_QUOR_BT_OPEN_r";
    spec.result = 9;
    quorsim::failures::Inject(spec);
    EXPECT_EQ(platform::SP_QUOR_BT_OPEN_r(0, 15000), 9);
}

using QUORCalibrationLibrary::S_BT_NVRAM_RECORD_V2_T;
using QUORCalibrationLibrary::S_BT_NVRAM_WRITE_REQ_V2_T;

// A calibration's record written to the phone: from then on it transmits with the written
// compensation byte of its level and antenna, a live radio-setting command overrides it until
// Bluetooth is closed, and the stored record survives the close.
TEST_F(BtCallsTest, TheTransmitterRunsWithTheRadioRecordItHolds) {
    quorsim::truth::SetSeed(0, 21);
    wcn::Truth truth = wcn::TruthOf(0);
    truth.bt.rfFeatures = 0x81;  // split radio records and dBm powers: antenna 1 at 182-184
    // Filling the other bytes with 0x11 makes a read or write at the wrong index show up. Byte
    // 182, the compensation for level 9 on antenna 1, starts at 2, which is +0.5 dB.
    truth.bt.nvramRadioSetting.assign(300, 0x11);
    truth.bt.nvramRadioSetting[182] = 2;
    wcn::SetTruth(0, truth);
    wcn::SetPort(wcn::kBtGroup, 0, 0, 5);
    quorsim::rf::SetTrueLoss(0, 5, 0, {{0, 2.0}});
    wcn::SetCableLoss(0, wcn::kBtGroup, 0, 0, 1.5);
    const auto address = ReadAddress();
    EventSeen seen;
    ASSERT_EQ(Send(0xFC12, AccessCodeBytes(wcn::BtSyncWord(Lap(address))), &seen), 0);
    // Selects antenna 1, which is why the expected power uses antErrorDb[1] instead of entry 0.
    ASSERT_EQ(Send(0xFD94, {0x01, 0x01}, &seen), 0);
    ASSERT_EQ(seen.event.parameters[3], 0x00);
    ASSERT_EQ(Send(0xFC17, {0x00, 0x00, 0x09, 0x00}, &seen), 0);
    const double link = -2.0 + 1.5;
    const double base = truth.bt.pclDbm[9] + truth.bt.antErrorDb[1] + link;
    // Starts the transmission again for each reading, so the compensation in force at that moment
    // is used. The checks are EXPECTs because an ASSERT cannot be used in a function that returns
    // a value.
    auto transmitted = [&]() {
        EventSeen started;
        EXPECT_EQ(Send(0xFC0D, TxStart(39), &started), 0);
        BtTxChannelResult result{};
        EXPECT_EQ(Measure(Text(address), &result), 0);
        return result.outputPowerDbm;
    };
    EXPECT_NEAR(transmitted(), base + 0.25 * 2, 1e-9);

    const unsigned int field = 2;
    S_BT_NVRAM_RECORD_V2_T read{};
    ASSERT_EQ(platform::SP_QUOR_BT_Nvram_Read_V2_r(0, kTimeout, &field, &read), 0);
    ASSERT_EQ(read.length, 300u);
    EXPECT_EQ(read.data[182], 2);
    EXPECT_EQ(read.data[299], 0x11);
    // The first byte past the stored length must stay zero, so the read copies no more than the
    // record holds.
    EXPECT_EQ(read.data[300], 0);

    S_BT_NVRAM_WRITE_REQ_V2_T request{};
    request.field = 2;
    request.length = read.length;
    // The whole record is written back with one byte changed, as a calibration that reads, edits
    // and writes would do. Compensation then goes from 0.5 dB to 1.75 dB.
    std::copy_n(read.data, read.length, request.data);
    request.data[182] = 7;
    ASSERT_EQ(platform::SP_QUOR_BT_Nvram_Write_V2_r(0, kTimeout, &request), 0);
    EXPECT_NEAR(transmitted(), base + 0.25 * 7, 1e-9);

    std::vector<std::uint8_t> live(255, 0);
    // Record byte n travels at position n + 1 of this command, after one leading byte. 0xFE is -2
    // as a signed byte, so the power falls to 0.5 dB below the base.
    live[1 + 182] = 0xFE;  // -2 quarter dB
    ASSERT_EQ(Send(0xFC2D, live, &seen), 0);
    ASSERT_EQ(seen.event.parameters[3], 0x00);
    EXPECT_NEAR(transmitted(), base - 0.25 * 2, 1e-9);

    ASSERT_EQ(platform::SP_QUOR_BT_CLOSE_r(0, kTimeout), 0);
    ASSERT_EQ(platform::SP_QUOR_BT_OPEN_r(0, 15000), 0);
    // Access code, antenna and power level are sent again for the reopened controller before
    // measuring. The power returns to the stored 7, which shows that the live setting of -2 never
    // reached the record.
    ASSERT_EQ(Send(0xFC12, AccessCodeBytes(wcn::BtSyncWord(Lap(address))), &seen), 0);
    ASSERT_EQ(Send(0xFD94, {0x01, 0x01}, &seen), 0);
    ASSERT_EQ(Send(0xFC17, {0x00, 0x00, 0x09, 0x00}, &seen), 0);
    EXPECT_NEAR(transmitted(), base + 0.25 * 7, 1e-9);
    EXPECT_EQ(wcn::BtNvram(0, 2)[182], 7);
    EXPECT_EQ(wcn::BtNvram(0, 2).size(), 300u);
}

TEST_F(BtCallsTest, NvramCallsFailHonestly) {
    const unsigned int field = 3;
    S_BT_NVRAM_RECORD_V2_T read{};
    ASSERT_EQ(platform::SP_QUOR_BT_Nvram_Read_V2_r(0, kTimeout, &field, &read), 0);
    EXPECT_EQ(read.length, wcn::TruthOf(0).bt.nvramXoTrim.size());
    EXPECT_EQ(read.data[0], wcn::TruthOf(0).bt.nvramXoTrim[0]);

    wcn::Knobs knobs;
    // With this knob the read still succeeds but reports length 0, so a caller has to check the
    // length as well as the result.
    knobs.btNvramZeroLength = 1;
    wcn::SetKnobs(0, knobs);
    ASSERT_EQ(platform::SP_QUOR_BT_Nvram_Read_V2_r(0, kTimeout, &field, &read), 0);
    EXPECT_EQ(read.length, 0u);

    knobs = wcn::Knobs{};
    knobs.btNvramWriteFails = 1;
    wcn::SetKnobs(0, knobs);
    QUORCalibrationLibrary::S_BT_NVRAM_WRITE_REQ_V1_T request{};
    request.field = 2;
    request.length = 4;
    request.data[0] = 0x99;
    EXPECT_NE(platform::SP_QUOR_BT_Nvram_Write_r(0, kTimeout, &request), 0);
    // A failed write must leave the stored record as it was.
    EXPECT_NE(wcn::BtNvram(0, 2)[0], 0x99);
    // The write failure is switched off first, so the refusal of 65 bytes can only come from the
    // length.
    wcn::SetKnobs(0, wcn::Knobs{});
    request.length = 65;  // past the record's data
    EXPECT_NE(platform::SP_QUOR_BT_Nvram_Write_r(0, kTimeout, &request), 0);

    const unsigned int unknown = 4;
    QUORCalibrationLibrary::S_BT_NVRAM_RECORD_V1_T small;
    // The record is filled with a pattern beforehand, because only then does a zero length and
    // first byte prove that a failed read clears its output.
    std::memset(&small, 0x5A, sizeof(small));
    EXPECT_NE(platform::SP_QUOR_BT_Nvram_Read_r(0, kTimeout, &unknown, &small), 0);
    EXPECT_EQ(small.length, 0u);
    EXPECT_EQ(small.data[0], 0);

    ASSERT_EQ(platform::SP_QUOR_BT_CLOSE_r(0, kTimeout), 0);
    EXPECT_NE(platform::SP_QUOR_BT_Nvram_Read_r(0, kTimeout, &field, &small), 0);
}

// The crystal runs at the trim its record holds when Bluetooth opens; in crystal mode a trim
// command moves it (sign in bit 6), and the offset follows the truth's line.
TEST_F(BtCallsTest, TheCrystalRunsAtTheTrimItIsGivenOrHolds) {
    quorsim::truth::SetSeed(0, 21);
    wcn::Truth truth = wcn::TruthOf(0);
    truth.bt.nvramXoTrim = {0x85, 0xC3, 0x12, 0x34};  // origin 5, step -3
    wcn::SetTruth(0, truth);
    // The fixture opened Bluetooth before this trim was stored. The trim is taken up on opening,
    // so the controller has to be closed and opened again.
    ASSERT_EQ(platform::SP_QUOR_BT_CLOSE_r(0, kTimeout), 0);
    ASSERT_EQ(platform::SP_QUOR_BT_OPEN_r(0, 15000), 0);
    // In 0xC3 bit 6 is the sign and the low six bits hold the size, 3, hence step -3.
    EXPECT_EQ(wcn::BtXoStep(0), -3);

    EventSeen seen;
    ASSERT_EQ(Send(0xFCEA, {0x06, 0x85, 0x94, 0x12, 0x34}, &seen), 0);
    // The trim command is delivered but rejected in its status, and the crystal stays at the step
    // it took from the record.
    EXPECT_NE(seen.event.parameters[3], 0x00);  // not in crystal mode yet
    EXPECT_EQ(wcn::BtXoStep(0), -3);
    ASSERT_EQ(Send(0xFCEA, {0x03}, &seen), 0);
    EXPECT_EQ(seen.event.parameters[4], 0);
    // Subcommand 0x04 switches crystal mode on, and 0x03 reads it back in parameter 4. Trims are
    // accepted from here on.
    ASSERT_EQ(Send(0xFCEA, {0x04, 0x01}, &seen), 0);
    ASSERT_EQ(Send(0xFCEA, {0x03}, &seen), 0);
    EXPECT_EQ(seen.event.parameters[3], 0x00);
    EXPECT_EQ(seen.event.parameters[4], 1);

    const auto address = ReadAddress();
    ASSERT_EQ(Send(0xFC12, AccessCodeBytes(wcn::BtSyncWord(Lap(address))), &seen), 0);
    ASSERT_EQ(Send(0xFC0D, TxStart(39), &seen), 0);
    const struct {
        std::uint8_t byte;
        int step;
    } rows[] = {{0x94, 20}, {0xD4, -20}, {0x87, 7}, {0x80, 0}, {0xC1, -1}};
    for (const auto& r : rows) {
        // Each trim is applied to the transmission already running, so the offset has to follow
        // without a new start.
        ASSERT_EQ(Send(0xFCEA, {0x06, 0x85, r.byte, 0x12, 0x34}, &seen), 0);
        EXPECT_EQ(seen.event.parameters[3], 0x00);
        BtTxChannelResult result{};
        ASSERT_EQ(Measure(Text(address), &result), 0);
        EXPECT_NEAR(result.frequencyOffsetKhz,
                    truth.bt.slopeKhzPerStep * (r.step - truth.bt.zeroStep), 1e-9)
            << int(r.byte);
    }
}

}  // namespace
}  // namespace quorsim_test
