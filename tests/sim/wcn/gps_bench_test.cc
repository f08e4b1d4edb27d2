#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "sim/wcn/wcn_test_support.h"

namespace quorsim_test {
namespace {

using QUORCalibrationLibrary::S_GPS_CMD_T;
using QUORCalibrationLibrary::S_GPS_SIGNAL_CONFIG_T;

// What a client of the receiver sees: every reply part with its thread and reported length.
struct GpsClient {
    struct Part {
        std::string text;
        std::uint32_t length = 0;
        std::thread::id thread;
    };
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Part> parts;

    static void Callback(const S_GPS_CMD_T* reply, unsigned int, void* userData) {
        auto* self = static_cast<GpsClient*>(userData);
        Part part;
        part.length = reply->length;
        part.text.assign(reply->text, strnlen(reply->text, sizeof(reply->text)));
        part.thread = std::this_thread::get_id();
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            self->parts.push_back(part);
        }
        self->arrived.notify_all();
    }
    // Waits up to `ms` for `count` parts.
    bool WaitFor(std::size_t count, int ms) {
        std::unique_lock<std::mutex> lock(mutex);
        return arrived.wait_for(lock, std::chrono::milliseconds(ms),
                                [&] { return parts.size() >= count; });
    }
    std::string Joined() {
        std::lock_guard<std::mutex> lock(mutex);
        std::string text;
        for (const Part& part : parts) {
            text += part.text;
        }
        return text;
    }
};

S_GPS_CMD_T Command(const std::string& body) {
    S_GPS_CMD_T command{};
    const std::string text = body + "*" + wcn::NmeaChecksum(body.substr(1)) + "\r\n";
    std::memcpy(command.text, text.data(), text.size());
    command.length = static_cast<std::uint32_t>(text.size());
    return command;
}

QUOR_RESULT Send(int handle, const std::string& body, GpsClient* client) {
    S_GPS_CMD_T request = Command(body);
    S_GPS_CMD_T confirm{};
    return platform::SP_QUOR_GPS_SendCommand_r(handle, 5000, &request, &confirm,
                                               &GpsClient::Callback, client);
}

int StartSignal(int handle, int mode, int type, int system, int satellite, double powerDbm,
                double lossDb, int port) {
    S_GPS_SIGNAL_CONFIG_T config{};
    config.rfPort = static_cast<std::uint32_t>(port);
    config.powerDbm = powerDbm;
    config.mode = static_cast<std::uint32_t>(mode);
    config.type = static_cast<std::uint32_t>(type);
    config.system = static_cast<std::uint32_t>(system);
    config.satelliteId = static_cast<std::uint32_t>(satellite);
    config.lossDb = lossDb;
    return platform::VANTIX_WCN_GPS_StartSignal_r(handle, &config);
}

// Each sentence of a text: "$...*hh\r\n" with its checksum verified.
std::vector<std::string> Sentences(const std::string& text, bool* allValid) {
    std::vector<std::string> bodies;
    *allValid = true;
    std::size_t start = 0;
    while ((start = text.find('$', start)) != std::string::npos) {
        const auto end = text.find("\r\n", start);
        const auto star = text.find('*', start);
        if (end == std::string::npos || star == std::string::npos || star > end) {
            *allValid = false;
            break;
        }
        const std::string body = text.substr(start + 1, star - start - 1);
        *allValid = *allValid && text.substr(star + 1, end - star - 1) == wcn::NmeaChecksum(body);
        bodies.push_back(body);
        start = end;
    }
    return bodies;
}

std::vector<std::string> FieldsOf(const std::string& body) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (auto comma = body.find(',');; comma = body.find(',', start)) {
        fields.push_back(body.substr(start, comma - start));
        if (comma == std::string::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

class GpsBenchTest : public WcnBenchTest {
  protected:
    void SetUp() override {
        WcnBenchTest::SetUp();
        ASSERT_EQ(ConnectInstrument(0), 0);
        ASSERT_EQ(platform::SP_QUOR_GPS_Open_r(0, 12000), 0);
    }
    void TearDown() override {
        platform::SP_QUOR_GPS_Close_r(0, 12000);
        WcnBenchTest::TearDown();
    }
    // The CNR the model gives: power - (true loss - case loss) + 174 - noise figure.
    static double ExpectedCnr(double powerDbm, double trueLossDb, double caseLossDb) {
        return powerDbm - (trueLossDb - caseLossDb) + 174.0 - wcn::TruthOf(0).gps.noiseFigureDb;
    }
};

TEST_F(GpsBenchTest, CwRepliesArriveOnTheReceiversThreadWithValidChecksumsAndTheModelsCnr) {
    struct Case {
        const char* command;
        int type;
        int system;
        std::size_t cnrField;
        std::size_t driftField;  // 0: none
    };
    const Case cases[] = {
        {"$PKVR809,33", 1, 1, 3, 7}, {"$PKVR809,33,1", 1, 2, 3, 7}, {"$PKVR809,8", 2, 1, 6, 10},
        {"$PKVR809,72", 2, 3, 6, 9}, {"$PKVR817,1", 1, 1, 2, 0},    {"$PKVR817,3", 2, 1, 2, 0},
    };
    quorsim::rf::SetTrueLoss(0, 7, 1, {{0, 4.0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_EQ(StartSignal(0, 1, c.type, c.system, 5, -105.0, 3.0, 7), 0);
        GpsClient client;
        ASSERT_EQ(Send(0, c.command, &client), 0);
        ASSERT_TRUE(client.WaitFor(1, 5000));
        EXPECT_NE(client.parts[0].thread, std::this_thread::get_id());
        EXPECT_EQ(client.parts[0].length, client.parts[0].text.size());
        bool valid = false;
        const auto sentences = Sentences(client.Joined(), &valid);
        EXPECT_TRUE(valid);
        ASSERT_EQ(sentences.size(), 1u);
        const auto fields = FieldsOf(sentences[0]);
        ASSERT_GT(fields.size(), std::max(c.cnrField, c.driftField));
        EXPECT_NEAR(std::stod(fields[c.cnrField]), ExpectedCnr(-105.0, 4.0, 3.0), 0.05);
        if (c.driftField != 0) {
            EXPECT_NEAR(std::stod(fields[c.driftField]), wcn::TruthOf(0).gps.clockDrift, 5e-4);
        }
    }
    // A tone of the other type or system is not heard.
    ASSERT_EQ(StartSignal(0, 1, 2, 1, 5, -105.0, 3.0, 7), 0);
    GpsClient client;
    ASSERT_EQ(Send(0, "$PKVR817,1", &client), 0);
    ASSERT_TRUE(client.WaitFor(1, 5000));
    bool valid = false;
    EXPECT_EQ(FieldsOf(Sentences(client.Joined(), &valid).at(0)).at(2), "0.0");
}

TEST_F(GpsBenchTest, CnrModeListsTheRadiatedSatelliteInItsSystemsGsv) {
    ASSERT_EQ(platform::VANTIX_WCN_GPS_ConfigCableLoss_r(0, 0, 0, 1), 0);
    ASSERT_EQ(StartSignal(0, 2, 1, 1, 29, -130.0, 1.0, 1), 0);
    GpsClient client;
    ASSERT_EQ(Send(0, "$PKVR810,0000,1D,00,00,01", &client), 0);
    ASSERT_TRUE(client.WaitFor(1, 5000));
    bool valid = false;
    const auto sentences = Sentences(client.Joined(), &valid);
    EXPECT_TRUE(valid);
    ASSERT_EQ(sentences.size(), 4u);
    // The drift first, then the GPS, GLONASS and BDS satellites.
    EXPECT_EQ(FieldsOf(sentences[0])[0], "PKVRCKD");
    EXPECT_NEAR(std::stod(FieldsOf(sentences[0])[1]), wcn::TruthOf(0).gps.clockDrift, 5e-4);
    const auto gps = FieldsOf(sentences[1]);
    EXPECT_EQ(gps[0], "GPGSV");
    ASSERT_EQ(gps[3], "03");
    EXPECT_EQ(gps[12], "29");
    EXPECT_EQ(std::stoi(gps[15]), static_cast<int>(ExpectedCnr(-130.0, 0.0, 1.0)));
    EXPECT_EQ(FieldsOf(sentences[2])[0], "GLGSV");
    EXPECT_EQ(FieldsOf(sentences[2])[3], "02");  // nothing radiated in GLONASS
    // Another satellite radiated: the wanted one is not in view.
    ASSERT_EQ(StartSignal(0, 2, 1, 1, 30, -130.0, 1.0, 1), 0);
    GpsClient other;
    ASSERT_EQ(Send(0, "$PKVR810,0000,1D,00,00,01", &other), 0);
    ASSERT_TRUE(other.WaitFor(1, 5000));
    EXPECT_EQ(other.Joined().find(",29,"), std::string::npos);
}

// The SNR field of a GSV sentence holds 00 to 99 dB-Hz: a carrier raised past it by a loss the
// instrument was told to make up reads 99, one pushed below the noise reads 00, and one that is
// no number is not in view.
TEST_F(GpsBenchTest, TheGsvSnrFieldKeepsToItsTwoDigits) {
    ASSERT_EQ(platform::VANTIX_WCN_GPS_ConfigCableLoss_r(0, 0, 0, 1), 0);
    const struct {
        double lossDb;
        const char* snr;  // nullptr: the satellite is not in view
    } cases[] = {
        {1e300, "99"}, {200.0, "99"}, {-1e300, "00"}, {-500.0, "00"}, {std::nan(""), nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lossDb);
        ASSERT_EQ(StartSignal(0, 2, 1, 1, 29, -130.0, c.lossDb, 1), 0);
        GpsClient client;
        ASSERT_EQ(Send(0, "$PKVR810,0000,1D,00,00,01", &client), 0);
        ASSERT_TRUE(client.WaitFor(1, 5000));
        bool valid = false;
        const auto sentences = Sentences(client.Joined(), &valid);
        EXPECT_TRUE(valid);
        ASSERT_EQ(sentences.size(), 4u);
        const auto gps = FieldsOf(sentences[1]);
        if (c.snr == nullptr) {
            EXPECT_EQ(gps[3], "02");
            EXPECT_EQ(client.Joined().find(",29,"), std::string::npos);
        } else {
            ASSERT_EQ(gps[3], "03");
            EXPECT_EQ(gps[12], "29");
            EXPECT_EQ(std::stoi(gps[15]), std::stoi(c.snr));
        }
    }
}

// A bench with one knob set.
wcn::Knobs With(int wcn::Knobs::*knob, int value) {
    wcn::Knobs knobs;
    knobs.*knob = value;
    return knobs;
}

QUOR_RESULT SendUnder(const wcn::Knobs& knobs, const std::string& body, GpsClient* client) {
    wcn::SetKnobs(0, knobs);
    return Send(0, body, client);
}

TEST_F(GpsBenchTest, ReplyKnobsAsAClientSeesThem) {
    ASSERT_EQ(StartSignal(0, 1, 1, 1, 1, -105.0, 0.0, 1), 0);
    // Late: not there within a short wait, there later.
    GpsClient late;
    ASSERT_EQ(SendUnder(With(&wcn::Knobs::gpsReplyDelayMs, 300), "$PKVR817,1", &late), 0);
    EXPECT_FALSE(late.WaitFor(1, 50));
    EXPECT_TRUE(late.WaitFor(1, 5000));
    // Split: several callbacks that together make the sentence.
    GpsClient split;
    ASSERT_EQ(SendUnder(With(&wcn::Knobs::gpsSplitParts, 3), "$PKVR817,1", &split), 0);
    ASSERT_TRUE(split.WaitFor(3, 5000));
    bool valid = false;
    EXPECT_EQ(Sentences(split.Joined(), &valid).size(), 1u);
    EXPECT_TRUE(valid);
    for (const auto& part : split.parts) {
        EXPECT_LT(part.text.size(), split.Joined().size());
    }
    // Bad checksum.
    GpsClient bad;
    ASSERT_EQ(SendUnder(With(&wcn::Knobs::gpsBadChecksum, 1), "$PKVR817,1", &bad), 0);
    ASSERT_TRUE(bad.WaitFor(1, 5000));
    Sentences(bad.Joined(), &valid);
    EXPECT_FALSE(valid);
    // No line end, reported at the full length of the text area.
    wcn::Knobs open = With(&wcn::Knobs::gpsNoLineEnd, 1);
    open.gpsFullLength = 1;
    GpsClient unterminated;
    ASSERT_EQ(SendUnder(open, "$PKVR817,1", &unterminated), 0);
    ASSERT_TRUE(unterminated.WaitFor(1, 5000));
    EXPECT_EQ(unterminated.parts[0].length, 1024u);
    EXPECT_EQ(unterminated.Joined().find("\r\n"), std::string::npos);
    // The stop sentence ahead of a CNR reply.
    GpsClient xvt;
    ASSERT_EQ(SendUnder(With(&wcn::Knobs::gpsXvtStop, 1), "$PKVR810,0000,01,00,00,01", &xvt), 0);
    ASSERT_TRUE(xvt.WaitFor(1, 5000));
    EXPECT_EQ(xvt.Joined().rfind("$PKVRXVT,1,1*", 0), 0u);
    // Never: the command is taken and nothing comes.
    GpsClient never;
    ASSERT_EQ(SendUnder(With(&wcn::Knobs::gpsNoReply, 1), "$PKVR817,1", &never), 0);
    EXPECT_FALSE(never.WaitFor(1, 200));
}

TEST_F(GpsBenchTest, CloseDropsPendingRepliesAndClosedReceiversRefuseCommands) {
    wcn::Knobs knobs;
    knobs.gpsReplyDelayMs = 200;
    wcn::SetKnobs(0, knobs);
    GpsClient client;
    ASSERT_EQ(Send(0, "$PKVR817,1", &client), 0);
    ASSERT_EQ(platform::SP_QUOR_GPS_Close_r(0, 12000), 0);
    EXPECT_FALSE(client.WaitFor(1, 400));
    EXPECT_NE(Send(0, "$PKVR817,1", &client), 0);
    ASSERT_EQ(platform::SP_QUOR_GPS_Open_r(0, 12000), 0);
    ASSERT_EQ(Send(0, "$PKVR817,1", &client), 0);
    ASSERT_EQ(platform::SP_QUOR_CancelAllBlockingCall_r(0), 0);
    EXPECT_FALSE(client.WaitFor(1, 400));
}

// With late delivery a cancel or a close hands the replies still due over before it returns,
// on the receiver's thread, and counts them.
TEST_F(GpsBenchTest, LateDeliveryHandsDueRepliesOverBeforeCancelOrCloseReturns) {
    wcn::Knobs knobs;
    knobs.gpsReplyDelayMs = 60000;
    knobs.gpsLateDelivery = 1;
    wcn::SetKnobs(0, knobs);
    for (bool close : {false, true}) {
        const int before = wcn::GpsRepliesDelivered(0);
        GpsClient client;
        ASSERT_EQ(Send(0, "$PKVR817,1", &client), 0);
        EXPECT_FALSE(client.WaitFor(1, 100));
        ASSERT_EQ(close ? platform::SP_QUOR_GPS_Close_r(0, 12000)
                        : platform::SP_QUOR_CancelAllBlockingCall_r(0),
                  0);
        ASSERT_EQ(client.parts.size(), 1u) << close;
        EXPECT_NE(client.parts[0].thread, std::this_thread::get_id());
        EXPECT_EQ(wcn::GpsRepliesDelivered(0), before + 1);
    }
}

TEST_F(GpsBenchTest, EveryCallFailsHonestly) {
    // A command whose checksum does not hold is refused, and so is a signal out of range.
    S_GPS_CMD_T request = Command("$PKVR817,1");
    request.text[request.length - 3] ^= 1;
    GpsClient client;
    EXPECT_NE(platform::SP_QUOR_GPS_SendCommand_r(0, 5000, &request, nullptr, &GpsClient::Callback,
                                                  &client),
              0);
    EXPECT_NE(StartSignal(0, 1, 1, 1, 1, -131.0, 0.0, 1), 0);
    EXPECT_NE(StartSignal(0, 1, 3, 1, 1, -100.0, 0.0, 1), 0);
    EXPECT_NE(platform::VANTIX_WCN_GPS_SwitchRfPort_r(0, 0, 1, 1), 0);
    const std::pair<const char*, std::function<int()>> calls[] = {
        {"SP_QUOR_GPS_Open_r", [] { return platform::SP_QUOR_GPS_Open_r(0, 12000); }},
        {"SP_QUOR_GPS_SendCommand_r", [&] { return Send(0, "$PKVR817,1", &client); }},
        {"VANTIX_WCN_GPS_GetRfPort_r",
         [] { return platform::VANTIX_WCN_GPS_GetRfPort_r(0, 0, 0, 1); }},
        {"VANTIX_WCN_GPS_StartSignal_r", [] { return StartSignal(0, 1, 1, 1, 1, -100.0, 0.0, 1); }},
        {"VANTIX_WCN_GPS_StopSignal_r", [] { return platform::VANTIX_WCN_GPS_StopSignal_r(0); }},
        {"VANTIX_WCN_GPS_ConfigCableLoss_r",
         [] { return platform::VANTIX_WCN_GPS_ConfigCableLoss_r(0, 0, 0, 1); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        quorsim::FailureSpec spec;
        spec.function = name;
        spec.result = 17;
        quorsim::failures::Inject(spec);
        EXPECT_EQ(call(), 17);
        EXPECT_EQ(call(), name == std::string("VANTIX_WCN_GPS_GetRfPort_r") ? 1 : 0);  // once only
    }
    // Only the send that went through is answered.
    EXPECT_TRUE(client.WaitFor(1, 5000));
    EXPECT_FALSE(client.WaitFor(2, 100));
}

TEST_F(GpsBenchTest, ThePortComesFromThePortMap) {
    wcn::SetPort(wcn::kGpsGroupL5, 0, 1, 12);
    EXPECT_EQ(platform::VANTIX_WCN_GPS_GetRfPort_r(0, 0, 2, 1), 12);
    EXPECT_EQ(platform::VANTIX_WCN_GPS_GetRfPort_r(0, 0, 0, 1), 1);
}

}  // namespace
}  // namespace quorsim_test
