#pragma once
// The Bluetooth NVRAM records the calibration reads and writes, as values apart from the
// phone: which bytes of the radio-setting record carry the power compensation, how a
// compensation is applied to it (the live radio-setting command and the record written back),
// the cleaning of those bytes, the crystal-trim record, and the write requests. The two record
// generations differ only in their data size and their compensation bytes: rows of one table.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/quor_core_wcn_records.h"

namespace QUORCalibrationLibrary {
namespace bt {

enum BtNvramField : std::uint32_t {
    kNvramPowerLevel = 1,    // the older generation's power control level record
    kNvramRadioSetting = 2,  // carries the power compensation bytes
    kNvramXoTrim = 3,        // origin and trim byte of the crystal
};

enum class BtNvramGeneration { V1, V2 };

struct BtNvramGenerationRow {
    BtNvramGeneration generation;
    std::uint32_t dataSize;      // the record's data bytes
    std::uint32_t commandLimit;  // record bytes the live radio-setting command carries
};
const BtNvramGenerationRow& GenerationRow(BtNvramGeneration generation);

// A record's bytes as the phone returned them (its length, never beyond the data size).
using NvramBytes = std::vector<std::uint8_t>;

// The returned length of a read is usable: not zero and within the generation's data.
bool ReadLengthUsable(BtNvramGeneration generation, std::uint32_t length);

// The first of the three compensation bytes of an antenna (power control levels 9, 8, 7).
std::uint32_t CompensationFirstByte(BtNvramGeneration generation, int antenna);

// The skip level a power control level allows: a skip reaching below level 7 becomes 0.
int EffectiveSkip(int powerControlLevel, int skipLevel);

// The record bytes a compensation goes to for the level used and its skip: level 9 from the
// first byte, 8 from the second, any other level the third alone; never beyond the three.
struct CompensationSpan {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};
CompensationSpan SpanOf(BtNvramGeneration generation, int antenna, int powerControlLevel,
                        int skipLevel);

// The record holds all three compensation bytes of the antenna (a shorter one could not
// store the calibration it is calibrated with).
bool RecordHoldsCompensation(BtNvramGeneration generation, int antenna, std::uint32_t length);

// The compensation applied: the radio-setting command's parameters (byte 0 zero, then the
// record's bytes up to the generation's command limit, 255 parameters) and the compensated
// record (the as-read one with the span's bytes raised by the compensation byte, modulo 256).
struct AppliedCompensation {
    HciCommandRecord command{};
    NvramBytes record;
};
AppliedCompensation ApplyCompensation(BtNvramGeneration generation, const NvramBytes& asRead,
                                      const CompensationSpan& span, std::uint8_t compensation);

// The record with every compensation byte of the generation cleared.
NvramBytes CleanedCompensation(BtNvramGeneration generation, const NvramBytes& asRead);

// "<title>, 0A, FF, ..." as logged and reported.
std::string NvramText(const std::string& title, const NvramBytes& bytes);

// The crystal-trim record: byte 0 is the origin + 128, byte 1 the trim byte.
struct XoTrimRecord {
    int origin = 0;
    std::uint8_t trimByte = 0;
};
std::optional<XoTrimRecord> ReadXoTrim(const NvramBytes& record);
NvramBytes WithTrimByte(const NvramBytes& record, std::uint8_t trimByte);

// The write requests: the older generation always writes the radio-setting field.
S_BT_NVRAM_WRITE_REQ_V1_T WriteRequestV1(const NvramBytes& source);
S_BT_NVRAM_WRITE_REQ_V2_T WriteRequestV2(std::uint32_t field, const NvramBytes& source);

}  // namespace bt
}  // namespace QUORCalibrationLibrary
