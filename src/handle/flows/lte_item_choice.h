#pragma once
// The facts the LTE item rows of the run flows decide on: the target's LTE and multi-mode RF
// capability records reduced to what the rows and the gates ask; and which LTE calibration
// items the start record enables.

#include <cstdint>

#include "handle_view/start_config.h"
#include "handle_view/target_information.h"
#include "target/lte_nr_capability_agents.h"

namespace QUORCalibrationLibrary {

// LTE capability items the LTE run flows read besides lte_ca_support (calibration items of
// the LTE record).
inline constexpr size_t kLteItemEtModuleSupport = 6;      // et_module_support
inline constexpr size_t kLteItemDpdSupport = 14;          // lte_dpd_support
inline constexpr size_t kLteItemCoexistenceSupport = 16;  // lte_coexistence_support
inline constexpr size_t kLteItemHrmSupport = 17;          // lte_hrm_support
inline constexpr size_t kLteItemElnaSupport = 25;         // lte_elna_support
inline constexpr size_t kLteItemAfcSupportV5 = 44;        // lte_afc_support_v5
// Multi-mode RF capability items of the LTE flows.
inline constexpr size_t kMmrfItemRatmapSupportDpdCal = 4;   // ratmap_support_dpd_cal
inline constexpr size_t kMmrfItemRatmapSupportCim3Cal = 5;  // ratmap_support_cim3_cal
inline constexpr size_t kMmrfItemRatmapSupportEtCal = 6;    // ratmap_support_et_cal
inline constexpr size_t kMmrfItemSupportEnSrsTxCal = 35;    // support_en_srs_tx_cal
// The LTE bits of a ratmap.
inline constexpr uint32_t kLteRatMap = 0x30;

struct LteChoiceFacts {
    bool generationCapable = false;  // lte_generation_version capable
    uint32_t generation = 0;         // its parameter, low byte
    uint32_t generationWord = 0;     // the whole word, for the comparisons without the capable bit
    bool caSupport = false;
    bool elnaSupport = false;
    bool hrmSupport = false;
    bool coexistenceSupport = false;
    bool afcSupportV5 = false;
    bool multiPort = false;  // the start record's instrument multiport setting (2PortCal)
    // Linearisation and supply.
    bool etCapable = false;
    uint32_t etGeneration = 0;  // et_module_support parameter; 3 also with bit 29 set
    bool dpdCapable = false;
    uint32_t dpdGeneration = 0;  // lte_dpd_support parameter
    bool dpdRatmapLte = false;   // ratmap_support_dpd_cal capable with an LTE bit
    bool cim3RatmapLte = false;
    bool etRatmapLte = false;
};

LteChoiceFacts LteChoiceFactsOf(const S_LTE_UE_CAPABILITY& lte, const S_MMRF_UE_CAPABILITY& mmrf,
                                const StartConfigImage& start);

// A ratmap item that is capable with an LTE bit in its parameter.
bool CapableForLte(uint32_t ratmapWord);

// The CAP ID flag runs the multi-mode AFC item: the phone has the V5 AFC support or a
// generation of 4 or more.
bool UsesMultiModeCrystal(const LteChoiceFacts& facts);

// Any of the LTE flags AFC, FHC, AGC, TADC, APC, APC Subband, Multi-CPL, DPD, ET, SRS, TAS Rx
// and TAS Tx; CAP ID and the two-port flags alone do not count.
bool IsAnyLteCalibrationItemEnabled(const StartConfigImage& start);

}  // namespace QUORCalibrationLibrary
