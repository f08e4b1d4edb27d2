#include "handle/flows/tdscdma_item_choice.h"

namespace QUORCalibrationLibrary {

namespace {

// Calibration items of the TD-SCDMA capability record that the choice reads.
constexpr size_t kNvramVersionItem = 7;
constexpr size_t kElnaInfoItem = 8;
constexpr uint16_t kEightLnaModesBit = 0x200;

}  // namespace

TdscdmaChoiceFacts TdscdmaChoiceFactsOf(const S_TDSCDMA_UE_CAPABILITY& record) {
    TdscdmaChoiceFacts facts;
    facts.rfChipId = record.rfChipId;
    facts.eightLnaModes = (record.capability & kEightLnaModesBit) != 0;
    facts.nvramVersionWord = record.calibrationItems[kNvramVersionItem];
    facts.externalLna = (record.calibrationItems[kElnaInfoItem] & 0x1) != 0;
    return facts;
}

bool IsTdscdmaCalibrationEnabled(const StartConfigImage& start) {
    return start.AnyFlag(START_FLAG_TDSCDMA_AFC, START_FLAG_TDSCDMA_APC_OPTION);
}

bool IsTdscdmaNsftEnabled(const StartConfigImage& start) {
    return start.AnyFlag(START_FLAG_TDSCDMA_NSFT_TPC, START_FLAG_TDSCDMA_NSFT_LIST_MODE);
}

bool IsTdscdmaEnabled(const StartConfigImage& start) {
    return IsTdscdmaCalibrationEnabled(start) || IsTdscdmaNsftEnabled(start);
}

}  // namespace QUORCalibrationLibrary
