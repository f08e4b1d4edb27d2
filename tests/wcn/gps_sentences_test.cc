// The GPS command sentences and the reply decoding, as values: no bench, no handle. Replies
// are written as a receiver frames them, with the checksum the bench's receiver computes.

#include "wcn/gps_sentences.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "quorsim/wcn.h"

namespace QUORCalibrationLibrary {
namespace gps {
namespace {

// "$<body>*<checksum>\r\n" with the receiver's checksum of the body.
std::string Sentence(const std::string& body) {
    // The checksum covers the body alone, without '$' and '*', so callers pass the bare body. The
    // line end matters as much as the digits: the decoder leaves a last sentence without one
    // undecoded.
    return "$" + body + "*" + quorsim::wcn::NmeaChecksum(body) + "\r\n";
}

// Builds the record a receiver would hand over. A length of 0 stands for the size of the text;
// another value is stored as given, even past the text area, which lets the length test report
// 5000 bytes.
S_GPS_CMD_T Reply(const std::string& text, uint32_t length = 0) {
    S_GPS_CMD_T reply{};
    // The copy stops at the end of the text area. After a shorter text the bytes stay zero from
    // the initialiser, while a text that fills the area leaves no terminator.
    std::memcpy(reply.text, text.data(), std::min(text.size(), sizeof reply.text));
    reply.length = length != 0 ? length : static_cast<uint32_t>(text.size());
    return reply;
}

// Sets what the decoder branches on first. The tests lean on the defaults of the rest: CNR 0,
// drift kNoClockDrift, floating drift off and wanted satellite ids 0.
GpsTestResult Record(int32_t mode, int32_t type) {
    GpsTestResult result;
    result.mode = mode;
    result.type = type;
    return result;
}

// With floating CNR, an L1 body takes 1 or 33 by the drift switch and ignores carL5; an L5 body
// takes 72 when both switches are 1 and 8 when either is 0. The system suffix (none, 1 or 2)
// belongs to L1: the L5 rows for BDS carry none. A setting outside the known values gives an empty
// body, not a fallback command.
TEST(GpsCommandSentence, BodiesFollowTheSettingsAndTheCase) {
    struct Case {
        int32_t floating, drift, carL5, type, system;
        const char* body;
    };
    const Case cases[] = {
        {1, 0, 0, kTypeL1, kSystemGps, "$PKVR809,1"},
        {1, 0, 1, kTypeL1, kSystemGlonass, "$PKVR809,1,1"},
        {1, 0, 0, kTypeL1, kSystemBds, "$PKVR809,1,2"},
        {1, 0, 1, kTypeL5, kSystemBds, "$PKVR809,8"},
        {1, 1, 0, kTypeL1, kSystemGps, "$PKVR809,33"},
        {1, 1, 0, kTypeL1, kSystemGlonass, "$PKVR809,33,1"},
        {1, 1, 0, kTypeL1, kSystemBds, "$PKVR809,33,2"},
        {1, 1, 1, kTypeL5, kSystemGps, "$PKVR809,72"},
        {1, 1, 0, kTypeL5, kSystemGps, "$PKVR809,8"},
        {1, 1, 2, kTypeL5, kSystemGps, ""},
        {1, 2, 0, kTypeL1, kSystemGps, ""},
        // Without floating CNR the other two settings change nothing.
        {0, 0, 0, kTypeL1, kSystemGps, "$PKVR817,1"},
        {0, 1, 1, kTypeL1, kSystemGps, "$PKVR817,1"},
        {0, 7, 3, kTypeL1, kSystemGlonass, "$PKVR817,1,1"},
        {0, 0, 0, kTypeL1, kSystemBds, "$PKVR817,1,2"},
        {0, 1, 1, kTypeL5, kSystemBds, "$PKVR817,3"},
        {2, 0, 0, kTypeL1, kSystemGps, ""},
    };
    for (const Case& c : cases) {
        GpsCommandChoice choice;
        choice.mode = kModeCw;
        choice.floatingCnr = c.floating;
        choice.floatingCnrClockDrift = c.drift;
        choice.carL5 = c.carL5;
        choice.type = c.type;
        choice.system = c.system;
        const S_GPS_CMD_T command = ComposeGpsCommand(choice);
        // The checksum skips the '$' by starting at body + 1. An empty body has no '$' to skip,
        // and body + 1 would point past its terminator, so its checksum is written out: the whole
        // sentence is then "*00" and the line end, 5 characters.
        const std::string expected =
            std::string(c.body) + "*" +
            (c.body[0] != '\0' ? quorsim::wcn::NmeaChecksum(c.body + 1) : "00") + "\r\n";
        EXPECT_EQ(std::string(command.text), expected) << c.body;
        // The length counts the line end but no terminator: "$PKVR809,1" is 10 characters, and
        // with the star, two digits and line end the command is 15.
        EXPECT_EQ(command.length, expected.size()) << c.body;
    }
}

TEST(GpsCommandSentence, CnrModeNamesTheSatelliteInHexAndOtherModesSendNothing) {
    GpsCommandChoice choice;
    choice.mode = kModeCnr;
    choice.satelliteId = 29;
    // The satellite id goes out as two upper-case hex digits: 29 is 16 + 13, hence 1D.
    EXPECT_EQ(std::string(ComposeGpsCommand(choice).text), Sentence("PKVR810,0000,1D,00,00,01"));
    // These modes leave the record empty, length 0, unlike an unsupported CW setting, which still
    // yields the "*00" sentence.
    for (int32_t mode : {kModeNone, kModeCoclk}) {
        choice.mode = mode;
        const S_GPS_CMD_T command = ComposeGpsCommand(choice);
        EXPECT_EQ(command.length, 0u);
        EXPECT_EQ(command.text[0], '\0');
    }
}

TEST(GpsChecksum, ChecksOnlyAWellPlacedStarWithUpperCaseDigits) {
    const std::string good = Sentence("GPGSV,1,1,01,29,45,120,40");
    // Drops the two line-end characters, since the check expects the checksum digits to be the
    // last two characters of the length it is given.
    const std::string body = good.substr(0, good.size() - 2);
    EXPECT_TRUE(CheckGpsChecksum(body.c_str(), body.size()));
    std::string wrong = body;
    // Swapping between '0' and '1' guarantees a digit that differs from the right one, whatever
    // the checksum came to.
    wrong.back() = wrong.back() == '0' ? '1' : '0';
    EXPECT_FALSE(CheckGpsChecksum(wrong.c_str(), wrong.size()));
    // The star must lie below length - 2: a cut digit fails.
    EXPECT_FALSE(CheckGpsChecksum(body.c_str(), body.size() - 1));
    // The star is at index 2 and length - 2 is also 2, so it is not below the bound and the
    // missing second digit is never read.
    EXPECT_FALSE(CheckGpsChecksum("$A*4", 4));
    const std::string noStar = "$GPGSV,1,1,01";
    EXPECT_FALSE(CheckGpsChecksum(noStar.c_str(), noStar.size()));
    // 'A' ^ 'K' is 0x0A: only upper-case digits read it.
    EXPECT_TRUE(CheckGpsChecksum("$AK*0A", 6));
    EXPECT_FALSE(CheckGpsChecksum("$AK*0a", 6));
}

TEST(GpsField, CopiesUpToCommaOrStarAndRefusesWhatDoesNotFit) {
    char out[8];
    EXPECT_TRUE(GetGpsField("12.5,7", out, sizeof out));
    EXPECT_STREQ(out, "12.5");
    EXPECT_TRUE(GetGpsField("40*5A", out, sizeof out));
    EXPECT_STREQ(out, "40");
    // The buffer still holds "40" from the call before, so the empty string shows that a refused
    // field clears it and cannot pass for the previous value.
    EXPECT_FALSE(GetGpsField(",7", out, sizeof out));
    EXPECT_STREQ(out, "");
    // Without a comma or star the field may have been cut off, so it is refused although its
    // digits would fit.
    EXPECT_FALSE(GetGpsField("40", out, sizeof out));
    EXPECT_STREQ(out, "");
    // Eight characters need nine bytes with the terminator, one more than the buffer has; the
    // field is refused whole rather than shortened.
    EXPECT_FALSE(GetGpsField("12345678,", out, sizeof out));
    EXPECT_STREQ(out, "");
}

// Two results are checked apart, because a reply can wake the waiter without storing a CNR. In an
// 809 sentence the CNR is field 3 for L1 and field 6 for L5, counting the name as field 0, and
// counts above 35. In an 817 sentence the field after the flag counts above 40: 40.0 wakes but
// leaves the CNR at 0.
TEST(GpsCwReply, TakesTheFirstUsableCnrAndWakesOnlyForIt) {
    struct Case {
        const char* name;
        int32_t type;
        std::string text;
        double cnr;
        bool wake;
    };
    // The two-sentence rows fix when the walk over the reply goes on. For L1, flag 4 is passed
    // over while flag 3 ends it, so the 61.0 behind it is lost. A stored 61.0 is kept against a
    // later 70.0, but a stored 90.0 is replaced by it.
    const Case cases[] = {
        {"809 L1", kTypeL1, Sentence("PKVR809,33,0,65.3,0,0,0,1.2,0"), 65.3, true},
        {"809 L5 field 6", kTypeL5, Sentence("PKVR809,8,0,0,0,0,52.5,0,0"), 52.5, true},
        {"809 at 35 is none", kTypeL1, Sentence("PKVR809,1,0,35.0,0"), 0.0, false},
        {"809 above 35", kTypeL1, Sentence("PKVR809,1,0,35.5,0"), 35.5, true},
        {"817 at 40 still wakes", kTypeL1, Sentence("PKVR817,2,40.0"), 0.0, true},
        {"817 flag 4 to L1 goes on", kTypeL1,
         Sentence("PKVR817,4,55.0") + Sentence("PKVR817,2,61.0"), 61.0, true},
        {"817 other flag ends", kTypeL1, Sentence("PKVR817,3,55.0") + Sentence("PKVR817,2,61.0"),
         0.0, false},
        {"first usable stands", kTypeL1, Sentence("PKVR817,2,61.0") + Sentence("PKVR817,2,70.0"),
         61.0, true},
        {"90 is decoded again", kTypeL1, Sentence("PKVR817,2,90.0") + Sentence("PKVR817,2,70.0"),
         70.0, true},
        {"last without line end", kTypeL1,
         Sentence("GPGGA,1") + "$PKVR817,2,61.0*" + quorsim::wcn::NmeaChecksum("PKVR817,2,61.0"),
         0.0, false},
        {"no line end at all", kTypeL1, "$PKVR817,2,61.0", 0.0, false},
        {"field too long", kTypeL1, Sentence("PKVR809,1,0," + std::string(80, '6') + ",0"), 0.0,
         false},
    };
    for (const Case& c : cases) {
        GpsTestResult result = Record(kModeCw, c.type);
        const bool wake = DecodeGpsReply(Reply(c.text), result);
        EXPECT_DOUBLE_EQ(result.cwCnr, c.cnr) << c.name;
        EXPECT_EQ(wake, c.wake) << c.name;
    }
}

// For L1 the drift is field 7, four after the CNR in field 3. For L5 it is field 10, four after
// field 6, but field 9 when carL5 is 1. A wrong offset would read one of the zeros around it.
TEST(GpsCwReply, FloatingDriftFieldSitsAfterTheCnrField) {
    struct Case {
        int32_t type, carL5;
        std::string text;
    };
    const Case cases[] = {
        {kTypeL1, 0, Sentence("PKVR809,33,0,65.0,0,0,0,1.25,0")},
        {kTypeL5, 0, Sentence("PKVR809,8,0,0,0,0,65.0,0,0,0,1.25,0")},
        {kTypeL5, 1, Sentence("PKVR809,72,0,0,0,0,65.0,0,0,1.25,0")},
    };
    for (const Case& c : cases) {
        GpsTestResult result = Record(kModeCw, c.type);
        // The decoder takes both switches from the result record, not from the settings, so they
        // must be filled in before the reply is decoded.
        result.floatingDrift = 1;
        result.carL5 = c.carL5;
        EXPECT_TRUE(DecodeGpsReply(Reply(c.text), result)) << c.text;
        EXPECT_DOUBLE_EQ(result.cwClockDrift, 1.25) << c.text;
    }
    // Without the flag the drift stays unmeasured.
    GpsTestResult result = Record(kModeCw, kTypeL1);
    // The same sentence, with 1.25 in its drift field, is decoded again so that the flag is the
    // one difference.
    DecodeGpsReply(Reply(cases[0].text), result);
    EXPECT_DOUBLE_EQ(result.cwClockDrift, kNoClockDrift);
}

// A GSV sentence carries up to four satellites of four fields each, the SNR last, after the
// message count, message number and satellites in view. Message n starts at satellite 4 * (n - 1)
// + 1: message 2 at the 5th, message 6 at the 21st, just past the limit of twenty. A match wakes
// even when its SNR reads as 0.
TEST(GpsCnrReply, TakesTheWantedSatelliteAndTheDrift) {
    struct Case {
        const char* name;
        std::string text;
        float gpsCnr;
        float glonassCnr;
        double drift;
        bool wake;
    };
    // Placed before the satellite sentence in some rows and after it in others, because the order
    // decides whether the drift is read at all.
    const std::string drift = Sentence("PKVRCKD,1.200");
    const Case cases[] = {
        {"match", drift + Sentence("GPGSV,1,1,03,41,30,100,,42,30,100,,29,45,120,40"), 40.0f, 0.0f,
         1.2, true},
        // Once the wanted satellite's CNR is in, the walk stops: a drift after it is not read.
        {"drift after the match", Sentence("GPGSV,1,1,01,29,45,120,40") + drift, 40.0f, 0.0f,
         kNoClockDrift, true},
        {"bad checksum is ignored", "$GPGSV,1,1,01,29,45,120,40*00\r\n" + drift, 0.0f, 0.0f, 1.2,
         false},
        // Message 2 of 3 with 8 in view: satellites 5-8 are looked at, none is wanted.
        {"message 2 without match",
         Sentence("GPGSV,3,2,08,01,1,1,30,02,1,1,31,03,1,1,32,04,1,1,33"), 0.0f, 0.0f,
         kNoClockDrift, false},
        {"message 2 match", Sentence("GPGSV,3,2,08,01,1,1,30,29,1,1,37,03,1,1,32,04,1,1,33"), 37.0f,
         0.0f, kNoClockDrift, true},
        // Beyond the twentieth satellite nothing is examined.
        {"past twenty", Sentence("GPGSV,6,6,24,29,1,1,39"), 0.0f, 0.0f, kNoClockDrift, false},
        // Another system matches only its own wanted id (0) and wakes nobody.
        {"glonass", Sentence("GLGSV,1,1,02,29,1,1,44,00,1,1,41"), 0.0f, 41.0f, kNoClockDrift,
         false},
        {"stop sentence", Sentence("PKVRXVT,1,1") + Sentence("GPGSV,1,1,01,29,45,120,40") + drift,
         0.0f, 0.0f, kNoClockDrift, false},
        {"snr field empty", Sentence("GPGSV,1,1,01,29,45,120,"), 0.0f, 0.0f, kNoClockDrift, true},
        // Whole dB-Hz: a fraction is cut, a field that is no number or past any whole number
        // reads as an empty one.
        {"snr fraction", Sentence("GPGSV,1,1,01,29,45,120,38.9"), 38.0f, 0.0f, kNoClockDrift, true},
        {"snr no number", Sentence("GPGSV,1,1,01,29,45,120,nan"), 0.0f, 0.0f, kNoClockDrift, true},
        {"snr infinite", Sentence("GPGSV,1,1,01,29,45,120,inf"), 0.0f, 0.0f, kNoClockDrift, true},
        {"snr past a whole number", Sentence("GPGSV,1,1,01,29,45,120,1e300"), 0.0f, 0.0f,
         kNoClockDrift, true},
        {"snr far below", Sentence("GPGSV,1,1,01,29,45,120,-1e30"), 0.0f, 0.0f, kNoClockDrift,
         true},
    };
    for (const Case& c : cases) {
        GpsTestResult result = Record(kModeCnr, kTypeL1);
        // The other slots keep the wanted id 0. That is why the GLONASS row takes 41 from
        // satellite 00 and passes over its satellite 29, the id wanted for GPS.
        result.wantedSatellite[kSlotGps] = 29;
        const bool wake = DecodeGpsReply(Reply(c.text), result);
        EXPECT_FLOAT_EQ(result.cnr[kSlotGps], c.gpsCnr) << c.name;
        EXPECT_FLOAT_EQ(result.cnr[kSlotGlonass], c.glonassCnr) << c.name;
        EXPECT_DOUBLE_EQ(result.cnrClockDrift, c.drift) << c.name;
        EXPECT_EQ(wake, c.wake) << c.name;
    }
}

// A reply reporting the whole text area (or more) is read inside the record: a sentence at
// its very end without room for a terminator is still found, nothing past it is read, and
// the reply is left as it came.
TEST(GpsReplyLength, AFullOrOverlongLengthStaysInsideTheRecord) {
    const std::string sentence = Sentence("PKVR817,2,61.0");
    // Blanks push the sentence to the end, so its line feed is the last byte of the text area and
    // no terminator follows.
    std::string text(sizeof(S_GPS_CMD_T::text) - sentence.size(), ' ');
    text += sentence;
    // 1024 is exactly the text area; 5000 would lead far outside the record if the decoder trusted
    // it.
    for (uint32_t length : {1024u, 5000u}) {
        S_GPS_CMD_T reply = Reply(text, length);
        const S_GPS_CMD_T before = reply;
        GpsTestResult result = Record(kModeCw, kTypeL1);
        // The first sentence runs to the first line end: blanks, so the CNR is not taken.
        DecodeGpsReply(reply, result);
        EXPECT_EQ(std::memcmp(&reply, &before, sizeof reply), 0);
        EXPECT_DOUBLE_EQ(result.cwCnr, 0.0);
    }
    // Now the sentence comes first: 20 characters, then 1004 blanks up to the end. The CNR is
    // taken, and the unterminated tail does no harm.
    S_GPS_CMD_T reply = Reply(sentence + std::string(1024 - sentence.size(), ' '), 1024);
    GpsTestResult result = Record(kModeCw, kTypeL1);
    EXPECT_TRUE(DecodeGpsReply(reply, result));
    EXPECT_DOUBLE_EQ(result.cwCnr, 61.0);
}

TEST(GpsReplyMode, ModeNoneIgnoresAndCoclkTakesTheSatelliteSentences) {
    // One reply holds a sentence for each decoding path, so the field that changes tells which
    // path a mode takes.
    const S_GPS_CMD_T reply = Reply(Sentence("PKVR817,2,61.0") + Sentence("PKVRCKD,0.5"));
    GpsTestResult none = Record(kModeNone, kTypeL1);
    EXPECT_FALSE(DecodeGpsReply(reply, none));
    EXPECT_DOUBLE_EQ(none.cwCnr, 0.0);
    EXPECT_DOUBLE_EQ(none.cnrClockDrift, kNoClockDrift);
    GpsTestResult coclk = Record(kModeCoclk, kTypeL1);
    // Coclk mode follows the path of the CNR mode: the drift sentence is read, and the 817
    // sentence before it is passed over without ending the walk.
    DecodeGpsReply(reply, coclk);
    EXPECT_DOUBLE_EQ(coclk.cwCnr, 0.0);
    EXPECT_DOUBLE_EQ(coclk.cnrClockDrift, 0.5);
}

}  // namespace
}  // namespace gps
}  // namespace QUORCalibrationLibrary
