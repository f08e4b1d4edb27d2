#include "handle/flows/tdscdma_item_registry.h"

#include <memory>

#include "handle/library_handle.h"
#include "items/base/tdscdma/tdscdma_fhc_interface.h"
#include "items/tdscdma/tdscdma_agc_class.h"
#include "items/tdscdma/tdscdma_agc_elna_class.h"
#include "items/tdscdma/tdscdma_agc_elna_v3_class.h"
#include "items/tdscdma/tdscdma_agc_v3_class.h"
#include "items/tdscdma/tdscdma_apc_class.h"
#include "items/tdscdma/tdscdma_apc_dorvan_class.h"
#include "items/tdscdma/tdscdma_apc_v3_class.h"
#include "items/tdscdma/tdscdma_fhc_class.h"
#include "nsft/legacy/tdscdma/tdscdma_ft_class.h"
#include "nsft/legacy/tdscdma/tdscdma_list_mode_nsft_class.h"
#include "nsft/legacy/tdscdma/tdscdma_nsft_class.h"
#include "nsft/legacy/tdscdma/tdscdma_tas_v7_class.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr InstrumentLockScope kWhole = InstrumentLockScope::kWholeItem;

// The NVRAM version 2 of the Tx power records, with the low two bits of its word cleared.
constexpr uint32_t kNvramVersion2Word = 8;
// The transceiver that takes VGA DACs (open loop); every other one takes target powers.
constexpr uint16_t kOpenLoopRfChip = 1;

// TD-SCDMA items are built with (handle, handle id, ..., true) and throw when they cannot be.
template <typename T, typename Item, typename... Args>
std::unique_ptr<Item> BuildTdscdmaItem(QUORCalibrationLibrary_HANDLE& handle,
                                       const char* /*flowName*/, Args... args) {
    return std::make_unique<T>(&handle, handle.GetHandleId(), args..., true);
}

bool NvramVersion2(const TdscdmaChoiceFacts& f) {
    return (f.nvramVersionWord & ~0x3u) == kNvramVersion2Word;
}

const TdscdmaAgcRow kAgcRows[] = {
    {"CTdscdmaAgcElnaV3Class", RAT_INDEX_TDSCDMA, kNoItemFlag,
     [](const TdscdmaChoiceFacts& f) { return f.eightLnaModes && f.externalLna; },
     &BuildTdscdmaItem<CTdscdmaAgcElnaV3Class, CTdscdmaAgcClass>, kWhole},
    {"CTdscdmaAgcV3Class", RAT_INDEX_TDSCDMA, kNoItemFlag,
     [](const TdscdmaChoiceFacts& f) { return f.eightLnaModes; },
     &BuildTdscdmaItem<CTdscdmaAgcV3Class, CTdscdmaAgcClass>, kWhole},
    {"CTdscdmaAgcElnaClass", RAT_INDEX_TDSCDMA, kNoItemFlag,
     [](const TdscdmaChoiceFacts& f) { return f.externalLna; },
     &BuildTdscdmaItem<CTdscdmaAgcElnaClass, CTdscdmaAgcClass>, kWhole},
    {"CTdscdmaAgcClass", RAT_INDEX_TDSCDMA, kNoItemFlag, nullptr,
     &BuildTdscdmaItem<CTdscdmaAgcClass, CTdscdmaAgcClass>, kWhole},
};

const TdscdmaApcRow kApcRows[] = {
    {"CTdscdmaApcV3Class", RAT_INDEX_TDSCDMA, kNoItemFlag, &NvramVersion2,
     &BuildTdscdmaItem<CTdscdmaApcV3Class, CTdscdmaApcClass>, kWhole},
    {"CTdscdmaApcClass", RAT_INDEX_TDSCDMA, kNoItemFlag,
     [](const TdscdmaChoiceFacts& f) { return f.rfChipId == kOpenLoopRfChip; },
     &BuildTdscdmaItem<CTdscdmaApcClass, CTdscdmaApcClass>, kWhole},
    {"CTdscdmaApcDorvanClass", RAT_INDEX_TDSCDMA, kNoItemFlag, nullptr,
     &BuildTdscdmaItem<CTdscdmaApcDorvanClass, CTdscdmaApcClass>, kWhole},
};

const TdscdmaFhcRow kFhcRows[] = {
    {"CTdscdmaFhcClass", RAT_INDEX_TDSCDMA, kNoItemFlag, nullptr,
     &BuildTdscdmaItem<CTdscdmaFhcClass, ITdscdmaFhcInterface, CTdscdmaAgcClass*,
                       CTdscdmaApcClass*>,
     kWhole},
};

// A test is run once through its own run (which turns a thrown failure into 1) and deleted.
template <typename T>
int32_t RunTdscdmaTest(QUORCalibrationLibrary_HANDLE& handle) {
    return static_cast<int32_t>(std::make_unique<T>(&handle, handle.GetHandleId())->Run());
}

const TdscdmaTestRow kNsftRows[] = {
    {"CTdscdmaListModeNsftClass", RAT_INDEX_TDSCDMA, START_FLAG_TDSCDMA_NSFT_LIST_MODE, nullptr,
     &RunTdscdmaTest<CTdscdmaListModeNsftClass>, kWhole},
    {"CTdscdmaNsftClass", RAT_INDEX_TDSCDMA, START_FLAG_TDSCDMA_NSFT_TPC, nullptr,
     &RunTdscdmaTest<CTdscdmaNsftClass>, kWhole},
    {"CTdscdmaNsftClass", RAT_INDEX_TDSCDMA, START_FLAG_TDSCDMA_NSFT_BER, nullptr,
     &RunTdscdmaTest<CTdscdmaNsftClass>, kWhole},
};

const TdscdmaTestRow kFinalTestRows[] = {
    {"CTdscdmaFtClass", RAT_INDEX_TDSCDMA, START_FLAG_TDSCDMA_FINAL_TEST_1, nullptr,
     &RunTdscdmaTest<CTdscdmaFtClass>, kWhole},
    {"CTdscdmaFtClass", RAT_INDEX_TDSCDMA, START_FLAG_TDSCDMA_FINAL_TEST_2, nullptr,
     &RunTdscdmaTest<CTdscdmaFtClass>, kWhole},
};

const TdscdmaTestRow kTasRows[] = {
    {"CTdscdmaTasV7Class", RAT_INDEX_TDSCDMA, kNoItemFlag, nullptr,
     &RunTdscdmaTest<CTdscdmaTasV7Class>, kWhole},
};

}  // namespace

ItemRows<TdscdmaTestRow> TdscdmaTasRows() {
    return RowsOf(kTasRows);
}
ItemRows<TdscdmaTestRow> TdscdmaNsftRows() {
    return RowsOf(kNsftRows);
}
ItemRows<TdscdmaTestRow> TdscdmaFinalTestRows() {
    return RowsOf(kFinalTestRows);
}

ItemRows<TdscdmaAgcRow> TdscdmaAgcRows() {
    return RowsOf(kAgcRows);
}
ItemRows<TdscdmaApcRow> TdscdmaApcRows() {
    return RowsOf(kApcRows);
}
ItemRows<TdscdmaFhcRow> TdscdmaFhcRows() {
    return RowsOf(kFhcRows);
}

}  // namespace QUORCalibrationLibrary
