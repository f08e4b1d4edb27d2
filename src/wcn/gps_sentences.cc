#include "wcn/gps_sentences.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/common/checked_conversion.h"
#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {
namespace gps {
namespace {

// The longest field a decoder takes; a longer one reads as empty.
constexpr size_t kFieldSize = 64;
// The work buffers of the two walks, as large as the sentences they may copy.
constexpr size_t kCwWorkSize = 2000;
constexpr size_t kCnrWorkSize = 8000;
constexpr size_t kTextSize = sizeof(S_GPS_CMD_T::text);

// The start of the field `count` commas after `from`; null when a comma is missing.
const char* FieldAfter(const char* from, int count) {
    for (int i = 0; i < count && from != nullptr; ++i) {
        from = std::strchr(from, ',');
        if (from != nullptr) {
            ++from;
        }
    }
    return from;
}

double RealField(const char* fieldStart) {
    char field[kFieldSize];
    return GetGpsField(fieldStart, field, sizeof field) ? std::strtod(field, nullptr) : 0.0;
}

long IntegerField(const char* fieldStart, bool* present) {
    char field[kFieldSize];
    *present = GetGpsField(fieldStart, field, sizeof field);
    return *present ? std::strtol(field, nullptr, 10) : 0;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// One row of the CW body table; -1 matches any value of its setting or of the system.
struct CwBodyRow {
    int32_t floatingCnr;
    int32_t clockDrift;
    int32_t carL5;
    int32_t type;
    int32_t system;
    const char* body;
};
constexpr CwBodyRow kCwBodies[] = {
    {1, 0, -1, kTypeL1, kSystemGps, "$PKVR809,1"},
    {1, 0, -1, kTypeL1, kSystemGlonass, "$PKVR809,1,1"},
    {1, 0, -1, kTypeL1, kSystemBds, "$PKVR809,1,2"},
    {1, 0, -1, kTypeL5, -1, "$PKVR809,8"},
    {1, 1, -1, kTypeL1, kSystemGps, "$PKVR809,33"},
    {1, 1, -1, kTypeL1, kSystemGlonass, "$PKVR809,33,1"},
    {1, 1, -1, kTypeL1, kSystemBds, "$PKVR809,33,2"},
    {1, 1, 1, kTypeL5, -1, "$PKVR809,72"},
    {1, 1, 0, kTypeL5, -1, "$PKVR809,8"},
    {0, -1, -1, kTypeL1, kSystemGps, "$PKVR817,1"},
    {0, -1, -1, kTypeL1, kSystemGlonass, "$PKVR817,1,1"},
    {0, -1, -1, kTypeL1, kSystemBds, "$PKVR817,1,2"},
    {0, -1, -1, kTypeL5, -1, "$PKVR817,3"},
};

bool Matches(int32_t wanted, int32_t value) {
    return wanted == -1 || wanted == value;
}

// Copies the sentence [begin, end) into the zeroed work buffer (cut to its size).
void CopySentence(const char* begin, const char* end, char* work, size_t workSize) {
    std::memset(work, 0, workSize);
    const size_t length = static_cast<size_t>(end - begin);
    std::memcpy(work, begin, length < workSize ? length : workSize - 1);
}

// Walks the sentences of a reply text: the first runs from the start to the first "\r\n",
// each next one from the first "$" after the last "\r\n" to the next "\r\n". `done` is asked
// before each sentence; `take` answers false to end the walk. `first` runs once, before the
// first sentence, when there is one.
template <typename Done, typename First, typename Take>
void WalkSentences(const char* text, size_t length, char* work, size_t workSize, Done done,
                   First first, Take take) {
    const char* endMark = text + length - 1;
    const char* sentence = text;
    const char* lineEnd = std::strstr(sentence, "\r\n");
    if (lineEnd == nullptr) {
        return;
    }
    first();
    while (!done(sentence)) {
        CopySentence(sentence, lineEnd, work, workSize);
        if (!take(work)) {
            return;
        }
        const char* next = std::strchr(lineEnd + 2, '$');
        if (next == nullptr || next > endMark) {
            return;
        }
        lineEnd = std::strstr(next, "\r\n");
        if (lineEnd == nullptr) {
            return;
        }
        sentence = next;
    }
}

bool Complete(double cnr) {
    return 1.0 < cnr && cnr < 90.0;
}

void WalkCwReply(const char* text, size_t length, GpsTestResult& result, bool& wake) {
    char work[kCwWorkSize];
    WalkSentences(
        text, length, work, sizeof work, [&](const char*) { return Complete(result.cwCnr); }, [] {},
        [&](const char* sentence) {
            if (StartsWith(sentence, "$PKVR809")) {
                Log(result.logId, "Now Enter CW Mode DeCompose_GPS_PKVR809, Parse %s", sentence);
                return DecodePkvr809(sentence, result, wake);
            }
            if (StartsWith(sentence, "$PKVR817")) {
                Log(result.logId, "Now Enter CW Mode DeCompose_GPS_PKVR817, Parse %s", sentence);
                return DecodePkvr817(sentence, result, wake);
            }
            return true;
        });
}

void WalkCnrReply(const char* text, size_t length, GpsTestResult& result, bool& wake) {
    char work[kCnrWorkSize];
    WalkSentences(
        text, length, work, sizeof work,
        [&](const char* sentence) {
            return Complete(result.cnr[kSlotGps]) ||
                   std::strstr(sentence, "$PKVRXVT,1,1") != nullptr;
        },
        [&] { Log(result.logId, "CNF_GPSSendCNRStartCommand_PKVR810"); },
        [&](const char* sentence) {
            struct Talker {
                const char* address;
                int slot;
            };
            static constexpr Talker kTalkers[] = {
                {"$GPGSV", kSlotGps}, {"$GLGSV", kSlotGlonass}, {"$BDGSV", kSlotBds}};
            for (const Talker& talker : kTalkers) {
                if (StartsWith(sentence, talker.address)) {
                    Log(result.logId, "Now Enter DeCompose_GPS_GPGSV, Parse %s", sentence);
                    DecodeGsv(sentence, result, talker.slot, wake);
                    return true;
                }
            }
            if (StartsWith(sentence, "$PKVRCKD")) {
                Log(result.logId, "Now Enter DeCompose_GPS_PKVRCKD =, Parse %s", sentence);
                DecodePkvrckd(sentence, result);
            }
            return true;
        });
}

}  // namespace

std::string ComposeGpsChecksum(const std::string& sentence) {
    unsigned char sum = 0;
    for (size_t i = 1; i < sentence.size(); ++i) {
        sum ^= static_cast<unsigned char>(sentence[i]);
    }
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", sum);
    return digits;
}

bool CheckGpsChecksum(const char* sentence, size_t length) {
    if (sentence == nullptr || length < 5) {
        return false;
    }
    unsigned char sum = static_cast<unsigned char>(sentence[1]);
    size_t star = 2;
    while (star < length - 2 && sentence[star] != '*') {
        sum ^= static_cast<unsigned char>(sentence[star]);
        ++star;
    }
    if (star >= length - 2) {
        return false;
    }
    const int high = HexDigit(sentence[star + 1]);
    const int low = HexDigit(sentence[star + 2]);
    return high >= 0 && low >= 0 && (high << 4 | low) == sum;
}

bool GetGpsField(const char* fieldStart, char* out, size_t outSize) {
    if (out == nullptr || outSize == 0) {
        return false;
    }
    out[0] = '\0';
    if (fieldStart == nullptr) {
        return false;
    }
    const char* end = std::strchr(fieldStart, ',');
    if (end == nullptr) {
        end = std::strchr(fieldStart, '*');
    }
    if (end == nullptr || end == fieldStart) {
        return false;
    }
    const size_t length = static_cast<size_t>(end - fieldStart);
    if (length >= outSize) {
        return false;
    }
    std::memcpy(out, fieldStart, length);
    out[length] = '\0';
    return true;
}

std::string GpsCommandBody(const GpsCommandChoice& choice) {
    if (choice.mode == kModeCnr) {
        char body[64];
        std::snprintf(body, sizeof body, "$PKVR810,%04X,%02X,%02X,%02X,%02X", 0u,
                      static_cast<unsigned>(static_cast<uint8_t>(choice.satelliteId)), 0u, 0u, 1u);
        return body;
    }
    if (choice.mode != kModeCw) {
        return std::string();
    }
    for (const CwBodyRow& row : kCwBodies) {
        if (row.floatingCnr == choice.floatingCnr &&
            Matches(row.clockDrift, choice.floatingCnrClockDrift) &&
            Matches(row.carL5, choice.carL5) && row.type == choice.type &&
            Matches(row.system, choice.system)) {
            return row.body;
        }
    }
    return std::string();
}

S_GPS_CMD_T ComposeGpsCommand(const GpsCommandChoice& choice) {
    S_GPS_CMD_T command{};
    if (choice.mode != kModeCw && choice.mode != kModeCnr) {
        return command;
    }
    const std::string body = GpsCommandBody(choice);
    std::string text = body + "*" + ComposeGpsChecksum(body) + "\r\n";
    if (text.size() > kTextSize - 1) {
        text.resize(kTextSize - 1);
    }
    std::memcpy(command.text, text.data(), text.size());
    command.length = static_cast<uint32_t>(text.size());
    return command;
}

bool DecodePkvr809(const char* sentence, GpsTestResult& result, bool& wake) {
    const bool l5 = result.type == kTypeL5;
    const char* cnrField = FieldAfter(sentence, l5 ? 6 : 3);
    if (cnrField == nullptr) {
        return false;
    }
    result.cwCnr = RealField(cnrField);
    if (result.floatingDrift == 1) {
        const int n = result.carL5 == 1 && l5 ? 3 : 4;
        Log(result.logId, "DeCompose_GPS_PKVR809 n=%d", n);
        const char* driftField = FieldAfter(cnrField, n);
        if (driftField == nullptr) {
            return false;
        }
        Log(result.logId, "DeCompose_GPS_PKVR809 start=%s", driftField);
        result.cwClockDrift = RealField(driftField);
        Log(result.logId, "[CW Test] m_CWClockDrift = %f", result.cwClockDrift);
    }
    Log(result.logId, "[CW Test] m_CWCNR = %f", result.cwCnr);
    if (result.cwCnr <= 35.0) {
        result.cwCnr = 0.0;
    }
    if ((result.type == kTypeL1 || l5) && result.cwCnr != 0.0) {
        Log(result.logId, "[CW Test] Decode successfully");
        wake = true;
    }
    return true;
}

bool DecodePkvr817(const char* sentence, GpsTestResult& result, bool& wake) {
    const char* flagField = FieldAfter(sentence, 1);
    if (flagField == nullptr) {
        return false;
    }
    bool present = false;
    const long flag = IntegerField(flagField, &present);
    if (flag != 2 && flag != 4) {
        return false;
    }
    Log(result.logId, "[CW Test] nFlag = %ld", flag);
    const char* cnrField = FieldAfter(flagField, 1);
    if (cnrField == nullptr) {
        return false;
    }
    Log(result.logId, "[CW Test] Recv GPS data = %s", sentence);
    const bool taken =
        (result.type == kTypeL1 && flag == 2) || (result.type == kTypeL5 && flag == 4);
    if (taken) {
        result.cwCnr = RealField(cnrField);
    }
    Log(result.logId, "[CW Test] m_CWCNR = %f", result.cwCnr);
    if (result.cwCnr <= 40.0) {
        result.cwCnr = 0.0;
    }
    if (taken) {
        Log(result.logId, "[CW Test] Decode successfully");
        wake = true;
    }
    return true;
}

bool DecodeGsv(const char* sentence, GpsTestResult& result, int slot, bool& wake) {
    if (slot < 0 || slot >= kSlotCount || !CheckGpsChecksum(sentence, std::strlen(sentence))) {
        return false;
    }
    bool present = false;
    const char* messageField = FieldAfter(sentence, 2);
    if (messageField == nullptr) {
        return false;
    }
    const long message = IntegerField(messageField, &present);
    if (!present || message < 1) {
        return false;
    }
    const char* inViewField = FieldAfter(messageField, 1);
    if (inViewField == nullptr) {
        return false;
    }
    const long inView = IntegerField(inViewField, &present);
    result.satellitesInView[slot] = static_cast<int32_t>(inView > INT32_MAX   ? INT32_MAX
                                                         : inView < INT32_MIN ? INT32_MIN
                                                                              : inView);
    if (!present || inView == 0) {
        return false;
    }
    // Satellites are counted over the whole group: a message past the twentieth satellite
    // examines none (and the count below cannot overflow).
    if (message > kMaxGroupSatellites / 4) {
        return false;
    }
    const char* idField = inViewField;
    for (long k = 0; k < 4; ++k) {
        const long index = (message - 1) * 4 + k;
        idField = FieldAfter(idField, k == 0 ? 1 : 4);
        if (idField == nullptr) {
            return false;
        }
        const long id = IntegerField(idField, &present);
        const char* snrField = FieldAfter(idField, 3);
        if (snrField == nullptr) {
            return false;
        }
        // The SNR is taken in whole dB-Hz; a field that is no number, or one past any whole
        // number, tracks the satellite no better than an empty one.
        const double snr =
            *snrField == '*'
                ? 0.0
                : static_cast<double>(TruncatedInto<long>(RealField(snrField)).value_or(0));
        if (id == result.wantedSatellite[slot]) {
            result.cnr[slot] = static_cast<float>(snr);
            if (slot == kSlotGps) {
                wake = true;
            }
            return true;
        }
        if (index + 1 == inView) {
            return false;
        }
    }
    return false;
}

bool DecodePkvrckd(const char* sentence, GpsTestResult& result) {
    const char* driftField = FieldAfter(sentence, 1);
    char field[kFieldSize];
    if (driftField == nullptr || !GetGpsField(driftField, field, sizeof field)) {
        return false;
    }
    result.cnrClockDrift = std::strtod(field, nullptr);
    Log(result.logId, "[CNR Test]Recv CNR Mode GPS clock drift  =, Parse %f", result.cnrClockDrift);
    return true;
}

bool DecodeGpsReply(const S_GPS_CMD_T& reply, GpsTestResult& result) {
    if (reply.length == 0) {
        return false;
    }
    // The reply stays the sender's: its text is read into a terminated copy of its own,
    // never past the record.
    char text[kTextSize + 1];
    const size_t length = reply.length < kTextSize ? reply.length : kTextSize;
    std::memcpy(text, reply.text, length);
    text[length] = '\0';
    Log(result.logId, "cnf->buff = %s", text);
    bool wake = false;
    if (result.mode == kModeNone) {
        return false;
    }
    if (result.mode == kModeCw) {
        WalkCwReply(text, length, result, wake);
    } else {
        WalkCnrReply(text, length, result, wake);
    }
    return wake;
}

}  // namespace gps
}  // namespace QUORCalibrationLibrary
