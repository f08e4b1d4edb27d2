#include "target/mmrf_basic_rf_cap_class.h"

#include <algorithm>
#include <cstring>

namespace QUORCalibrationLibrary {

namespace {

// Whether any of the first `count` steps (at most the table's) matches.
template <typename Step, size_t N, typename Match>
bool AnyStep(const Step (&steps)[N], size_t count, Match&& match) {
    return std::any_of(steps, steps + std::min(count, N), match);
}

// Step `step` of a table; zero beyond it.
template <typename Step, size_t N>
Step StepAt(const Step (&steps)[N], size_t step) {
    return step < N ? steps[step] : Step{};
}

}  // namespace

CMmrfBasicRfCapClass::CMmrfBasicRfCapClass() = default;
CMmrfBasicRfCapClass::~CMmrfBasicRfCapClass() = default;

void CMmrfBasicRfCapClass::CopyMmrfCapability(IItemHandle* handle) {
    if (handle != nullptr) {
        handle->GetMmrfUeCapability(&m_mmrfCapability);
    }
}

MmrfRxGainStepTableExtended CMmrfBasicRfCapClass::GainStepTable(uint32_t powerMode) const {
    MmrfRxGainStepTableExtended table{};
    if (m_tables == nullptr || powerMode > 1) {
        return table;
    }
    // Both layouts share the head; the extended one only has more room behind it.
    if (IsGainModeExtension()) {
        if (powerMode < m_tables->extendedBlocks.size()) {
            std::memcpy(&table, m_tables->extendedBlocks[powerMode].data(), sizeof table);
        }
    } else if (powerMode < m_tables->blocks.size()) {
        std::memcpy(&table, m_tables->blocks[powerMode].data(), sizeof(MmrfRxGainStepTable));
    }
    return table;
}

uint8_t CMmrfBasicRfCapClass::GetScGainStepCount(uint32_t powerMode) const {
    return GainStepTable(powerMode).scStepCount;
}

int16_t CMmrfBasicRfCapClass::GetScGainStepDlPower(uint32_t powerMode, size_t step) const {
    return StepAt(GainStepTable(powerMode).sc, step).dlPower;
}

void CMmrfBasicRfCapClass::GetScGainStepLnaIndex(uint32_t powerMode, size_t step, uint8_t* eLna,
                                                 uint8_t* iLna, bool* direct) const {
    const MmrfRxScGainStep entry = StepAt(GainStepTable(powerMode).sc, step);
    *eLna = entry.eLna;
    *iLna = entry.iLna;
    *direct = IsGainModeExtension() && entry.direct != 0;
}

uint8_t CMmrfBasicRfCapClass::GetScGainStepSlot(uint32_t powerMode, size_t step) const {
    return StepAt(GainStepTable(powerMode).sc, step).slot;
}

uint8_t CMmrfBasicRfCapClass::GetGbgGainStepCount(uint32_t powerMode) const {
    return GainStepTable(powerMode).gbgStepCount;
}

int16_t CMmrfBasicRfCapClass::GetGbgGainStepDlPower(uint32_t powerMode, size_t step) const {
    return StepAt(GainStepTable(powerMode).gbg, step).dlPower;
}

void CMmrfBasicRfCapClass::GetGbgGainStepLnaIndex(uint32_t powerMode, size_t step, uint8_t* eLna,
                                                  uint8_t* iLna0, uint8_t* iLna1) const {
    const MmrfRxGbgGainStep entry = StepAt(GainStepTable(powerMode).gbg, step);
    *eLna = entry.eLna;
    *iLna0 = entry.iLna0;
    *iLna1 = entry.iLna1;
}

uint8_t CMmrfBasicRfCapClass::GetGbgDistinctDlPowerCount(uint32_t powerMode) const {
    const MmrfRxGainStepTableExtended table = GainStepTable(powerMode);
    const size_t count = std::min<size_t>(table.gbgStepCount, kMmrfRxGbgGainSteps);
    uint8_t distinct = 0;
    int16_t previous = 0;
    for (size_t k = 0; k < count; ++k) {
        distinct += table.gbg[k].dlPower != previous ? 1 : 0;
        previous = table.gbg[k].dlPower;
    }
    return distinct;
}

bool CMmrfBasicRfCapClass::IsScGainModeUsed(uint32_t powerMode, uint8_t eLna, uint8_t iLna) const {
    const MmrfRxGainStepTableExtended table = GainStepTable(powerMode);
    return AnyStep(table.sc, table.scStepCount, [&](const MmrfRxScGainStep& step) {
        return step.eLna == eLna && step.iLna == iLna;
    });
}

bool CMmrfBasicRfCapClass::IsGbgGainModeUsed(uint32_t powerMode, uint8_t eLna, uint8_t iLna0,
                                             uint8_t iLna1) const {
    const MmrfRxGainStepTableExtended table = GainStepTable(powerMode);
    return AnyStep(table.gbg, table.gbgStepCount, [&](const MmrfRxGbgGainStep& step) {
        return step.eLna == eLna && step.iLna0 == iLna0 && step.iLna1 == iLna1;
    });
}

}  // namespace QUORCalibrationLibrary
