/*
 * Reduces the target's LTE and multi-mode RF capability words, together with the start record, to
 * plain flags and generation numbers. LteChoiceFactsOf decodes the words once, and the predicates
 * of the item rows then read its result alone. Nothing is cached here, so the facts are a
 * snapshot: after a change to the records they have to be built again.
 */
#include "handle/flows/lte_item_choice.h"

namespace QUORCalibrationLibrary {

namespace {

// An ET parameter of 3 whose bit 29 (bit 31 of the word) is set still names generation 3.
constexpr uint32_t kEtGeneration3 = 3;
// The value is 0x20000003 and is compared with the whole parameter.
constexpr uint32_t kEtGeneration3Marked = kEtGeneration3 | (1u << 29);

}  // namespace

// Either LTE bit is enough: with the word capable, a parameter of 0x10, 0x20 or 0x30 passes and
// 0x0F does not.
bool CapableForLte(uint32_t ratmapWord) {
    return IsCapable(ratmapWord) && (CapabilityValue(ratmapWord) & kLteRatMap) != 0;
}

// The generation is filled in even when its capable bit is clear, hence the paired test.
bool UsesMultiModeCrystal(const LteChoiceFacts& facts) {
    return facts.afcSupportV5 || (facts.generationCapable && facts.generation >= 4);
}

LteChoiceFacts LteChoiceFactsOf(const S_LTE_UE_CAPABILITY& lte, const S_MMRF_UE_CAPABILITY& mmrf,
                                const StartConfigImage& start) {
    const uint32_t* items = lte.calibrationItems;
    LteChoiceFacts facts;
    facts.generationWord = items[kLteItemGenerationVersion];
    facts.generationCapable = IsCapable(facts.generationWord);
    // Only the low byte counts, so a parameter of 0x0104 is generation 4; the ET and DPD
    // generations below keep the whole parameter.
    facts.generation = CapabilityValue(facts.generationWord) & 0xFF;
    facts.caSupport = IsCapable(items[kLteItemCaSupport]);
    facts.elnaSupport = IsCapable(items[kLteItemElnaSupport]);
    facts.hrmSupport = IsCapable(items[kLteItemHrmSupport]);
    facts.coexistenceSupport = IsCapable(items[kLteItemCoexistenceSupport]);
    facts.afcSupportV5 = IsCapable(items[kLteItemAfcSupportV5]);
    facts.multiPort = start.Flag(START_FLAG_LTE_TWO_PORT_CAL);
    const uint32_t et = items[kLteItemEtModuleSupport];
    facts.etCapable = IsCapable(et);
    facts.etGeneration = CapabilityValue(et);
    // Only this exact value is folded; 0x20000004 stays as it is and equals no generation number
    // of the rows.
    if (facts.etGeneration == kEtGeneration3Marked) {
        facts.etGeneration = kEtGeneration3;
    }
    const uint32_t dpd = items[kLteItemDpdSupport];
    facts.dpdCapable = IsCapable(dpd);
    facts.dpdGeneration = CapabilityValue(dpd);
    facts.dpdRatmapLte = CapableForLte(mmrf.items[kMmrfItemRatmapSupportDpdCal]);
    facts.cim3RatmapLte = CapableForLte(mmrf.items[kMmrfItemRatmapSupportCim3Cal]);
    facts.etRatmapLte = CapableForLte(mmrf.items[kMmrfItemRatmapSupportEtCal]);
    return facts;
}

bool IsAnyLteCalibrationItemEnabled(const StartConfigImage& start) {
    const E_START_CONFIG_FLAG flags[] = {
        START_FLAG_LTE_AFC,  START_FLAG_LTE_FHC,           START_FLAG_LTE_AGC,
        START_FLAG_LTE_TADC, START_FLAG_LTE_APC,           START_FLAG_LTE_APC_OPTION,
        START_FLAG_LTE_SRS,  START_FLAG_LTE_MULTI_COUPLER, START_FLAG_LTE_DPD,
        START_FLAG_LTE_ET,   START_FLAG_LTE_TAS_RX,        START_FLAG_LTE_TAS_TX,
    };
    for (E_START_CONFIG_FLAG flag : flags) {
        if (start.Flag(flag)) {
            return true;
        }
    }
    return false;
}

}  // namespace QUORCalibrationLibrary
