#include "items/base/target_version_info.h"

#include <cstring>
#include <string>

#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kVersionTimeoutMs = 5000;

}  // namespace

QUOR_RESULT GetTargetVersionInfo(uint32_t handleId, ModemVersionRecord* record) {
    const auto id = static_cast<int>(handleId);
    std::memset(record, 0, sizeof *record);
    // Yes/no: the support query's refusal is its answer, and the version query's result goes
    // back to the caller, which decides what a phone without texts means.
    if (AnsweredCalls().QUOR_QueryIfFunctionSupportedByTarget_r(id, kVersionTimeoutMs,
                                                                "QUOR_GetModemVersionInfo_r")) {
        return ReturnedCalls().QUOR_GetModemVersionInfo_r(id, kVersionTimeoutMs, record);
    }
    LegacyTargetVersionRecord legacy{};
    const QUOR_RESULT result =
        ReturnedCalls().QUOR_QueryTargetVersion_r(id, kVersionTimeoutMs, &legacy);
    const char* const texts[kModemVersionTexts] = {legacy.chipName,        legacy.second,
                                                   legacy.third,           legacy.softwareVersion,
                                                   legacy.hardwareVersion, legacy.softwareFlavour};
    for (size_t i = 0; i < kModemVersionTexts; ++i) {
        std::memcpy(record->texts[i], texts[i], kLegacyVersionTextSize);
        record->texts[i][kLegacyVersionTextSize - 1] = '\0';
    }
    return result;
}

bool TargetVersionMentions(const ModemVersionRecord& record, const char* word) {
    for (const auto& text : record.texts) {
        const std::string value(text, strnlen(text, kModemVersionTextSize));
        if (value.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace QUORCalibrationLibrary
