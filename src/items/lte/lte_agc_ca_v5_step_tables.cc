#include "items/lte/lte_agc_ca_v5_step_tables.h"

#include <cstring>

namespace QUORCalibrationLibrary {

namespace {

template <typename T, size_t N>
void Copy(const std::vector<uint8_t>& bytes, size_t at, T (&out)[N]) {
    std::memcpy(out, bytes.data() + at, sizeof out);
}
template <typename T, size_t N, size_t M>
void Copy(const std::vector<uint8_t>& bytes, size_t at, T (&out)[N][M]) {
    std::memcpy(out, bytes.data() + at, sizeof out);
}
template <typename T, size_t N, size_t M, size_t K>
void Copy(const std::vector<uint8_t>& bytes, size_t at, T (&out)[N][M][K]) {
    std::memcpy(out, bytes.data() + at, sizeof out);
}

bool Refuse(std::string* why, const std::string& text) {
    *why = text;
    return false;
}

bool ModesKnown(const uint8_t* modes, size_t count, const char* what, std::string* why) {
    for (size_t s = 0; s < count; ++s) {
        if (modes[s] >= kLteCaV5LnaModes) {
            return Refuse(why, std::string(what) + " LNA mode " + std::to_string(modes[s]) +
                                   " of step " + std::to_string(s) + " is above 6");
        }
    }
    return true;
}

}  // namespace

bool ReadLteCaV5Type1StepTable(const std::vector<uint8_t>& bytes, LteCaV5Type1StepTable* table,
                               std::string* why) {
    if (bytes.size() < kLteCaV5Type1StepTableBytes) {
        return Refuse(why, "type-1 step table of " + std::to_string(bytes.size()) + " bytes");
    }
    *table = LteCaV5Type1StepTable{};
    table->steps[0] = bytes[1];
    table->steps[1] = bytes[2];
    Copy(bytes, 4, table->cellPower);
    Copy(bytes, 88, table->reportedLnaMode);
    Copy(bytes, 116, table->elnaBypass);
    Copy(bytes, 144, table->measuredLnaMode);
    for (size_t pm = 0; pm < 2; ++pm) {
        if (table->steps[pm] > kLteCaV5SingleSteps) {
            return Refuse(why, "type-1 step count " + std::to_string(table->steps[pm]) +
                                   " of power mode " + std::to_string(pm) + " is above 7");
        }
    }
    for (size_t path = 0; path < 2; ++path) {
        if (!ModesKnown(table->measuredLnaMode[path][1], table->steps[1], "type-1 measured", why)) {
            return false;
        }
    }
    return true;
}

bool ReadLteCaV5Type2StepTable(const std::vector<uint8_t>& bytes, LteCaV5Type2StepTable* table,
                               std::string* why) {
    if (bytes.size() < kLteCaV5Type2StepTableBytes) {
        return Refuse(why, "type-2 step table of " + std::to_string(bytes.size()) + " bytes");
    }
    *table = LteCaV5Type2StepTable{};
    table->gbgSteps[0] = bytes[1];
    table->gbgSteps[1] = bytes[2];
    Copy(bytes, 4, table->gbgCellPower);
    Copy(bytes, 220, table->gbgReportedLnaMode);
    Copy(bytes, 292, table->gbgElnaBypass);
    for (size_t pm = 0; pm < 2; ++pm) {
        std::memcpy(table->gbgFirstLnaMode[pm], bytes.data() + 364 + 36 * pm, kLteCaV5GbgSteps);
        std::memcpy(table->gbgSecondLnaMode[pm], bytes.data() + 382 + 36 * pm, kLteCaV5GbgSteps);
    }
    table->partialOnSteps[0] = bytes[436];
    table->partialOnSteps[1] = bytes[437];
    Copy(bytes, 438, table->partialOnCellPower);
    Copy(bytes, 522, table->partialOnReportedLnaMode);
    Copy(bytes, 536, table->partialOnElnaBypass);
    Copy(bytes, 550, table->partialOnMeasuredLnaMode);
    for (size_t pm = 0; pm < 2; ++pm) {
        if (table->gbgSteps[pm] > kLteCaV5GbgSteps) {
            return Refuse(why, "gain-by-gain step count " + std::to_string(table->gbgSteps[pm]) +
                                   " of power mode " + std::to_string(pm) + " is above 18");
        }
        if (table->partialOnSteps[pm] > kLteCaV5SingleSteps) {
            return Refuse(why, "partial-on step count " +
                                   std::to_string(table->partialOnSteps[pm]) + " of power mode " +
                                   std::to_string(pm) + " is above 7");
        }
        if (!ModesKnown(table->gbgFirstLnaMode[pm], table->gbgSteps[pm], "gain-by-gain first",
                        why) ||
            !ModesKnown(table->gbgSecondLnaMode[pm], table->gbgSteps[pm], "gain-by-gain second",
                        why)) {
            return false;
        }
    }
    return ModesKnown(table->partialOnMeasuredLnaMode[1], table->partialOnSteps[1],
                      "partial-on measured", why);
}

uint8_t FindLteCaV5GainByGainStep(const LteCaV5Type2StepTable& table, uint8_t first,
                                  uint8_t second) {
    for (uint8_t s = 0; s < table.gbgSteps[0] && s < kLteCaV5GbgSteps; ++s) {
        if (table.gbgFirstLnaMode[0][s] == first && table.gbgSecondLnaMode[0][s] == second) {
            return s;
        }
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
