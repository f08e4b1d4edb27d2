#pragma once
// The fifth CA generation's cell-power step tables, one of which each route path selects by its
// step-table index: the steps the phone wants measured, the LNA modes it reports for them, their
// eLNA-bypass flags and, for low-power steps, the LNA mode whose loss a step measures.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {

constexpr size_t kLteCaV5Type1StepTableBytes = 176;
constexpr size_t kLteCaV5Type2StepTableBytes = 566;
constexpr size_t kLteCaV5SingleSteps = 7;  // normal-mode or low-power steps of one kind
constexpr size_t kLteCaV5GbgSteps = 18;
constexpr uint8_t kLteCaV5LnaModes = 7;  // LNA modes 0 to 6
// Where the phone's CA configuration area keeps its step tables (after the route records and
// the Tx CCA groups): so many tables of each kind, one after the other.
constexpr size_t kLteCaV5Type1StepTablesAt = 51264;
constexpr size_t kLteCaV5Type1StepTableCount = 16;
constexpr size_t kLteCaV5Type2StepTablesAt =
    kLteCaV5Type1StepTablesAt + kLteCaV5Type1StepTableCount * kLteCaV5Type1StepTableBytes;
constexpr size_t kLteCaV5Type2StepTableCount = 12;

// [power mode][step] and [path][power mode][step]; cell powers in 1/32 dB.
struct LteCaV5Type1StepTable {
    uint8_t steps[2] = {};
    int16_t cellPower[2][kLteCaV5SingleSteps] = {};
    uint8_t reportedLnaMode[2][2][kLteCaV5SingleSteps] = {};
    uint8_t elnaBypass[2][2][kLteCaV5SingleSteps] = {};
    uint8_t measuredLnaMode[2][2][kLteCaV5SingleSteps] = {};
};

// Gain by gain [power mode][PCC, SCC or srx][step]; partial on [power mode][step].
struct LteCaV5Type2StepTable {
    uint8_t gbgSteps[2] = {};
    int16_t gbgCellPower[2][kLteCaV5GbgSteps] = {};
    uint8_t gbgReportedLnaMode[2][2][kLteCaV5GbgSteps] = {};
    uint8_t gbgElnaBypass[2][2][kLteCaV5GbgSteps] = {};
    uint8_t gbgFirstLnaMode[2][kLteCaV5GbgSteps] = {};
    uint8_t gbgSecondLnaMode[2][kLteCaV5GbgSteps] = {};
    uint8_t partialOnSteps[2] = {};
    int16_t partialOnCellPower[2][kLteCaV5SingleSteps] = {};
    uint8_t partialOnReportedLnaMode[2][kLteCaV5SingleSteps] = {};
    uint8_t partialOnElnaBypass[2][kLteCaV5SingleSteps] = {};
    uint8_t partialOnMeasuredLnaMode[2][kLteCaV5SingleSteps] = {};
};

// Read a table from its bytes. False, with *why saying what, when the bytes are short, a step
// count passes what the table holds, or a used step names an LNA mode above 6: the losses are
// kept by LNA mode and have no place for it.
bool ReadLteCaV5Type1StepTable(const std::vector<uint8_t>& bytes, LteCaV5Type1StepTable* table,
                               std::string* why);
bool ReadLteCaV5Type2StepTable(const std::vector<uint8_t>& bytes, LteCaV5Type2StepTable* table,
                               std::string* why);

// The first normal-mode gain-by-gain step whose LNA-mode pair is (first, second); 0 when none.
uint8_t FindLteCaV5GainByGainStep(const LteCaV5Type2StepTable& table, uint8_t first,
                                  uint8_t second);

}  // namespace QUORCalibrationLibrary
