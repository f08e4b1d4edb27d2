#pragma once
// The item rows of the lab-tuning steps. Each step has one table of rows walked in order; unlike
// a production slot, every row whose condition holds runs (a step may run an LTE and an NR item,
// or an older and a newer generation's item), the first non-zero result ending the step. A row
// names its class, the RAT field it hands the item (16 LTE, 32 NR; the V2 items take the RF RAT
// number 4, the APT smart characterisation the selector 0 or 1) and its factory; a row whose
// class this library does not build has no factory and refuses the run with 4004 naming it.

#include <cstddef>
#include <cstdint>

#include "handle/flows/item_registry.h"
#include "handle/lab_start_config.h"

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

// What the lab rows decide on: the lab record's flags and the target's capability items.
struct LabChoiceFacts {
    const LabStartConfigImage* lab = nullptr;
    // LTE: lte_generation_version's parameter when capable, else 0xFF.
    uint32_t generation = 0xFF;
    uint32_t etModuleWord = 0;      // et_module_support
    uint32_t lteDpdWord = 0;        // lte_dpd_support
    uint32_t ltePaBiasLabWord = 0;  // lte_pa_bias_lab_tunning_support
    uint32_t lteEtSpecialWord = 0;  // lte_et_special_function_bitmap
    // NR.
    uint32_t nrEtWord = 0;         // et_support_info
    uint32_t nrDpdWord = 0;        // dpd_support_info
    uint32_t nrEtSpecialWord = 0;  // et_special_function_bitmap
    // WCDMA.
    uint32_t wcdmaDpdGenerationWord = 0;  // dpd_generation
    uint32_t wcdmaMdCalWord = 0;          // wcdma_md_cal_generation
    uint32_t wcdmaIqDumpWord = 0;         // wcdma_iq_dump
    // GSM/EDGE (16-bit bit sets).
    uint16_t gsmRxPathloss = 0;  // rx_pathloss
    uint16_t gsmEnhanceRx = 0;   // enhance_rx_cmd_support
    // Multi-mode RF.
    uint32_t mmrfRatmapEtCal = 0;        // ratmap_support_et_cal
    uint32_t mmrfEtCalCapability = 0;    // support_et_cal_capability
    uint32_t mmrfEtPaLabCapability = 0;  // support_et_pa_labk_capability
    uint32_t mmrfAptPaSetting = 0;       // support_set_apt_pa_setting

    bool Flag(E_LAB_FLAG flag) const { return lab != nullptr && lab->Flag(flag); }
};

// The capable bit and the parameter (the word shifted right by two) of a capability item.
inline bool Capable(uint32_t word) {
    return (word & 1u) != 0;
}
inline uint32_t Parameter(uint32_t word) {
    return word >> 2;
}

// Runs one item with (handle, handle id, RAT field) once and deletes it: its result.
using LabItemRunner = int32_t (*)(QUORCalibrationLibrary_HANDLE&, uint16_t ratField);

struct LabItemRow {
    const char* itemClass;
    uint16_t ratField;
    bool (*applies)(const LabChoiceFacts&);
    LabItemRunner make;  // null: the class is not built here
};

// The thirteen steps' tables, in the steps' order (1 GSM saturation and noise floor ... 13 ET lab
// characterisation).
inline constexpr size_t kLabStepCount = 13;
ItemRows<LabItemRow> LabStepRows(size_t step);

}  // namespace QUORCalibrationLibrary
