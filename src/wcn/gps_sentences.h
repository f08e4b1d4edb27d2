#pragma once
// The GPS test's sentences: the one command sentence an attempt sends to the phone's GPS, and
// the decoding of the reply sentences the target command library hands back. Framing is the
// usual navigation one: "$", fields separated by ",", "*" with two hexadecimal checksum digits
// (the exclusive OR of the characters between "$" and "*"), and "\r\n". The command and the
// drift and CW replies are the GPS chip's own "$PKVR" sentences; the satellite replies are
// the satellites-in-view sentences of GPS ("$GPGSV"), GLONASS ("$GLGSV") and BDS ("$BDGSV").
// Fields are counted from the address, field 0.
//
// Everything here is a value: it reads a reply and writes the attempt's result record, and
// says whether the record is complete enough to wake the waiting test. Nothing here waits or
// locks; the exchange that guards the record is gps_reply_exchange.h.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/quor_core_wcn_records.h"

namespace QUORCalibrationLibrary {
namespace gps {

// Modes, types and systems as the cases name them.
enum GpsMode : int32_t { kModeNone = 0, kModeCw = 1, kModeCnr = 2, kModeCoclk = 3 };
enum GpsType : int32_t { kTypeL1 = 1, kTypeL5 = 2 };
enum GpsSystem : int32_t { kSystemGps = 1, kSystemGlonass = 2, kSystemBds = 3 };

// The result record's per-system slots: 0 GPS, 1 BDS, 2 GLONASS.
inline constexpr int kSlotGps = 0;
inline constexpr int kSlotBds = 1;
inline constexpr int kSlotGlonass = 2;
inline constexpr int kSlotCount = 3;
// The satellites a satellites-in-view group may list that the decoder examines.
inline constexpr int kMaxGroupSatellites = 20;
// A clock drift that no reply has given.
inline constexpr double kNoClockDrift = 9999.0;

// One attempt's result, filled by the decoders.
struct GpsTestResult {
    int32_t mode = kModeNone;
    int32_t type = 0;
    double cnrClockDrift = kNoClockDrift;  // CNR mode, from "$PKVRCKD"
    double cwCnr = 0.0;                    // from "$PKVR809" or "$PKVR817"
    double cwClockDrift = kNoClockDrift;   // from "$PKVR809"
    float cnr[kSlotCount] = {};            // the wanted satellite's SNR per system
    int32_t satellitesInView[kSlotCount] = {};
    int32_t wantedSatellite[kSlotCount] = {};
    uint32_t logId = 0;
    int32_t floatingDrift = 0;  // 1: the "$PKVR809" reply carries the clock drift
    int32_t carL5 = 0;
};

// What picks the command sentence: the case and the three settings that choose the CW body.
struct GpsCommandChoice {
    int32_t mode = kModeNone;
    int32_t type = kTypeL1;
    int32_t system = kSystemGps;
    int32_t satelliteId = 0;
    int32_t floatingCnr = 0;
    int32_t floatingCnrClockDrift = 0;
    int32_t carL5 = 0;
};

// The two upper-case hexadecimal digits of the exclusive OR of the characters after the
// first one ("$"); "00" for an empty sentence.
std::string ComposeGpsChecksum(const std::string& sentence);
// Whether the sentence's checksum (the two digits after its first "*" that lies below
// length - 2) matches the exclusive OR of the characters from index 1 up to that "*".
bool CheckGpsChecksum(const char* sentence, size_t length);
// The field that starts at fieldStart, up to the next "," or else the next "*", copied into
// out (of outSize bytes) and terminated. An empty field, one followed by neither character,
// or one that does not fit gives "" and false.
bool GetGpsField(const char* fieldStart, char* out, size_t outSize);

// The body of the command for the case ("" when the choice names none), without checksum.
std::string GpsCommandBody(const GpsCommandChoice& choice);
// The command record: empty (length 0) for mode none and Coclk; otherwise the body, "*", its
// checksum and "\r\n", at most 1023 characters.
S_GPS_CMD_T ComposeGpsCommand(const GpsCommandChoice& choice);

// The decoders of one sentence (without its "\r\n"). Each answers the sentence's outcome;
// `wake` is set when the record is complete enough for the waiting test.
bool DecodePkvr809(const char* sentence, GpsTestResult& result, bool& wake);
bool DecodePkvr817(const char* sentence, GpsTestResult& result, bool& wake);
// slot: the system's slot of the result (kSlotGps, kSlotBds, kSlotGlonass).
bool DecodeGsv(const char* sentence, GpsTestResult& result, int slot, bool& wake);
bool DecodePkvrckd(const char* sentence, GpsTestResult& result);

// Decodes one reply into the record by the record's mode (none ignores it, CW takes the CW
// sentences, every other mode the satellite and drift sentences); true when the record is
// complete enough to wake the waiting test. The reply is read up to its reported length,
// never beyond its 1024-character text, and never written.
bool DecodeGpsReply(const S_GPS_CMD_T& reply, GpsTestResult& result);

}  // namespace gps
}  // namespace QUORCalibrationLibrary
