#include "wcn/bt_cal_records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace QUORCalibrationLibrary {
namespace bt {

namespace {

constexpr BtNvramGenerationRow kGenerations[] = {
    {BtNvramGeneration::V1, 64, 64},
    {BtNvramGeneration::V2, 512, 254},
};
constexpr std::uint32_t kCompensationBytes = 3;
constexpr std::uint32_t kRadioCommandParameters = 255;
constexpr std::uint16_t kRadioSettingOpcode = 0xFC2D;
constexpr int kLowestCalibratedLevel = 7;

template <typename Request>
Request FillRequest(std::uint32_t field, const NvramBytes& source) {
    Request request{};
    request.field = field;
    const std::size_t n = std::min(source.size(), sizeof(request.data));
    std::copy_n(source.begin(), n, request.data);
    request.length = static_cast<std::uint32_t>(n);
    return request;
}

}  // namespace

const BtNvramGenerationRow& GenerationRow(BtNvramGeneration generation) {
    return kGenerations[generation == BtNvramGeneration::V1 ? 0 : 1];
}

bool ReadLengthUsable(BtNvramGeneration generation, std::uint32_t length) {
    return length > 0 && length <= GenerationRow(generation).dataSize;
}

std::uint32_t CompensationFirstByte(BtNvramGeneration generation, int antenna) {
    if (antenna == 0) {
        return 25;
    }
    if (generation == BtNvramGeneration::V1 || antenna == 2) {
        return 28;
    }
    return 182;
}

int EffectiveSkip(int powerControlLevel, int skipLevel) {
    return powerControlLevel - skipLevel < kLowestCalibratedLevel ? 0 : skipLevel;
}

CompensationSpan SpanOf(BtNvramGeneration generation, int antenna, int powerControlLevel,
                        int skipLevel) {
    const std::uint32_t levelOffset = powerControlLevel == 9   ? 0u
                                      : powerControlLevel == 8 ? 1u
                                                               : 2u;
    const int skip =
        levelOffset == 2 ? 0 : std::max(0, EffectiveSkip(powerControlLevel, skipLevel));
    const std::uint32_t count =
        std::min(static_cast<std::uint32_t>(skip) + 1, kCompensationBytes - levelOffset);
    return {CompensationFirstByte(generation, antenna) + levelOffset, count};
}

bool RecordHoldsCompensation(BtNvramGeneration generation, int antenna, std::uint32_t length) {
    return CompensationFirstByte(generation, antenna) + kCompensationBytes <= length;
}

AppliedCompensation ApplyCompensation(BtNvramGeneration generation, const NvramBytes& asRead,
                                      const CompensationSpan& span, std::uint8_t compensation) {
    AppliedCompensation applied;
    applied.record = asRead;
    for (std::uint32_t i = span.first; i < span.first + span.count && i < asRead.size(); ++i) {
        applied.record[i] = static_cast<std::uint8_t>(asRead[i] + compensation);
    }
    HciCommandRecord& command = applied.command;
    command.opcode = kRadioSettingOpcode;
    command.length = kRadioCommandParameters;
    const std::size_t carried =
        std::min<std::size_t>(applied.record.size(), GenerationRow(generation).commandLimit);
    std::copy_n(applied.record.begin(), carried, command.parameters + 1);
    return applied;
}

NvramBytes CleanedCompensation(BtNvramGeneration generation, const NvramBytes& asRead) {
    NvramBytes record = asRead;
    auto clear = [&record](std::uint32_t first, std::uint32_t count) {
        for (std::uint32_t i = first; i < first + count && i < record.size(); ++i)
            record[i] = 0;
    };
    clear(25, 2 * kCompensationBytes);
    if (generation == BtNvramGeneration::V2) {
        clear(182, kCompensationBytes);
    }
    return record;
}

std::string NvramText(const std::string& title, const NvramBytes& bytes) {
    std::string text = title;
    char hex[8];
    for (std::uint8_t b : bytes) {
        std::snprintf(hex, sizeof(hex), ", %02X", b);
        text += hex;
    }
    return text;
}

std::optional<XoTrimRecord> ReadXoTrim(const NvramBytes& record) {
    if (record.size() < 2) {
        return std::nullopt;
    }
    return XoTrimRecord{static_cast<int>(record[0]) - 128, record[1]};
}

NvramBytes WithTrimByte(const NvramBytes& record, std::uint8_t trimByte) {
    NvramBytes written = record;
    if (written.size() >= 2) {
        written[1] = trimByte;
    }
    return written;
}

S_BT_NVRAM_WRITE_REQ_V1_T WriteRequestV1(const NvramBytes& source) {
    return FillRequest<S_BT_NVRAM_WRITE_REQ_V1_T>(kNvramRadioSetting, source);
}

S_BT_NVRAM_WRITE_REQ_V2_T WriteRequestV2(std::uint32_t field, const NvramBytes& source) {
    return FillRequest<S_BT_NVRAM_WRITE_REQ_V2_T>(field, source);
}

}  // namespace bt
}  // namespace QUORCalibrationLibrary
