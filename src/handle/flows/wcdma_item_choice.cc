#include "handle/flows/wcdma_item_choice.h"

#include "handle_view/wcdma_item_selection.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr size_t kDpdVersionItem = 18;
// The generation word of the first multi-mode generation with its two low bits cleared.
constexpr uint32_t kFirstMdGenerationWord = 4;

// The RF chip word: valid in bit 0, sub-fields in bits 2 to 6 and 7 to 11; an invalid word
// reads as 3 and 0.
bool NamesGainStepReceiver(uint32_t word) {
    const uint32_t first = IsCapable(word) ? (word >> 2) & 0x1F : 3;
    const uint32_t second = IsCapable(word) ? (word >> 7) & 0x1F : 0;
    return first == 6 && second == 3;
}

}  // namespace

uint32_t WcdmaDpdWordVersionOf(const S_WCDMA_UE_CAPABILITY& record) {
    return CapabilityValue(record.calibrationItems[kDpdVersionItem]);
}

WcdmaChoiceFacts WcdmaChoiceFactsOf(const S_WCDMA_UE_CAPABILITY& record,
                                    const StartConfigImage& start) {
    WcdmaChoiceFacts facts;
    facts.calFlowVersion = WcdmaCalFlowVersionOf(record);
    facts.apcFlowVersion = WcdmaApcVersionOf(record);
    facts.fhcFlowVersion = WcdmaFhcVersionOf(record);
    facts.nsftFlowVersion = WcdmaNsftVersionOf(record);
    const uint32_t dpdWord = record.calibrationItems[kDpdVersionItem];
    facts.dpdVersion = IsCapable(dpdWord) ? CapabilityValue(dpdWord) : 0;
    const uint32_t generationWord = record.calibrationItems[kWcdmaItemMdCalGeneration];
    facts.firstMdGeneration =
        IsCapable(generationWord) && (generationWord & ~0x3u) == kFirstMdGenerationWord;
    facts.gainStepReceiver =
        NamesGainStepReceiver(record.calibrationItems[kWcdmaItemRxGainLpmOffset]);
    facts.externalLna = IsCapable(record.calibrationItems[kWcdmaItemElnaAddition]) ||
                        IsCapable(record.calibrationItems[kWcdmaItemElnaAdditionDiversityPath]);
    facts.fastHopping = start.Flag(START_FLAG_WCDMA_FHC);
    return facts;
}

}  // namespace QUORCalibrationLibrary
