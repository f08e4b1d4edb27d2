#include "items/mmrf/mmrf_dpd_v9_rules.h"

#include <cstdio>

namespace QUORCalibrationLibrary {

namespace {

struct ElvaRRule {
    uint32_t entry;
    uint32_t allowed[2];
    uint32_t allowedCount;
    const char* message;
};

// clang-format off
constexpr ElvaRRule kElvaRRules[] = {
    {0, {0xA1, 0x01}, 2, "DPD ElvaR MMDPD_FACTORY_K_SET bitmap need equal to {0xA1, 0x01}."},
    {1, {0x141, 0x1E1}, 2, "DPD ElvaR MMDPD_FACTORY_K_GET bitmap need equal to {0x141, 0x1E1}."},
    {2, {0x1E1, 0x3E1}, 2, "DPD ElvaR MMDPD_UPDATE_PARAMETER_SET bitmap need equal to {0x1E1, 0x3E1}."},
    {3, {0x1E1, 0x3E1}, 2, "DPD ElvaR MMDPD_UPDATE_PARAMETER_GET bitmap need equal to {0x1E1, 0x3E1}."},
    {6, {0xA1, 0x2A1}, 2, "DPD ElvaR MMDPD_UPDATE_TUNING_DATA_SET bitmap need equal to {0xA1, 0x2A1}."},
    {7, {0xA1, 0x2A1}, 2, "DPD ElvaR MMDPD_UPDATE_TUNING_DATA_GET bitmap need equal to {0xA1, 0x2A1}."},
    {8, {0x141, 0}, 1, "DPD ElvaR MMDPD_UPDATE_CAL_DATA_SET bitmap need equal to {0x141}."},
    {9, {0x141, 0}, 1, "DPD ElvaR MMDPD_UPDATE_CAL_DATA_GET bitmap need equal to {0x141}."},
};
// clang-format on

}  // namespace

uint32_t DpdV9OperatorEntry(uint32_t operationMask, bool toPhone) {
    const uint32_t get = operationMask == kDpdV9CalDataMask      ? 9
                         : operationMask == kDpdV9TuningDataMask ? 7
                                                                 : 3;
    return toPhone ? get - 1 : get;
}

std::string DpdV9ElvaRBitmapFault(uint32_t capabilityParameter, const uint32_t (&bitmaps)[10]) {
    const uint32_t kind = capabilityParameter & 0xFFFFu;
    if (kind != 7 && kind != 4) {
        return {};
    }
    for (const ElvaRRule& rule : kElvaRRules) {
        const uint32_t bitmap = bitmaps[rule.entry];
        bool allowed = false;
        for (uint32_t i = 0; i < rule.allowedCount; ++i) {
            allowed = allowed || bitmap == rule.allowed[i];
        }
        if (!allowed) {
            return std::string(rule.message) + " Current value: " + std::to_string(bitmap);
        }
    }
    return {};
}

uint16_t DpdV9StartOptions(uint16_t performanceCheck, bool initMode, bool cheqShare,
                           bool speedyCheq, bool cheqSubbandReduction) {
    const auto set = [](uint16_t word, int bit, bool on) {
        return static_cast<uint16_t>(on ? word | (1u << bit) : word & ~(1u << bit));
    };
    uint16_t word = set(performanceCheck, 3, initMode);
    word = set(word, 1, initMode && cheqShare);
    word = set(word, 9, speedyCheq);
    return set(word, 10, cheqSubbandReduction);
}

bool DpdV9UsesTuningSection(bool tuningDataMode, bool calDataMode, bool populating,
                            uint8_t capabilityByte408) {
    if (tuningDataMode) {
        return true;
    }
    return !calDataMode && populating && (capabilityByte408 & 1u) != 0;
}

bool DpdV9WritesCalibrationIdx(bool tuningDataMode, uint8_t capabilityByte408) {
    return tuningDataMode || (capabilityByte408 & 1u) == 0;
}

uint16_t DpdV9PatternVersion(uint32_t capabilityWord308) {
    return static_cast<uint16_t>((capabilityWord308 >> 2) & 0x7FFFu);
}

std::string DpdV9SectionName(bool lte, uint16_t band, uint16_t compRoute, uint32_t bwKhz,
                             bool tuning) {
    char name[96];
    std::snprintf(name, sizeof name,
                  lte ? "LTE BAND%u CID%u BW%u DPD%s" : "NR n%u CID%u BW%u DPD%s",
                  static_cast<unsigned>(band), static_cast<unsigned>(compRoute),
                  static_cast<unsigned>(bwKhz), tuning ? " Tuning Data" : "");
    return name;
}

}  // namespace QUORCalibrationLibrary
