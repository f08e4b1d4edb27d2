#include "handle/flows/nr_nsft_item_registry.h"

#include <memory>
#include <new>

#include "handle/library_handle.h"
#include "nsft/nr/nr_fr1_trad_v7_class.h"
#include "nsft/nr/nr_list_v7_class.h"
#include "nsft/nr/nr_srs_v7_test.h"
#include "nsft/nr_fr2/nr_fr2_list_framework.h"
#include "nsft/nr_fr2/nr_fr2_trad_v8_class.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr InstrumentLockScope kWhole = InstrumentLockScope::kWholeItem;
constexpr InstrumentLockScope kPerCommand = InstrumentLockScope::kPerCommand;

bool TraditionalCapable(const NrNsftChoiceFacts& f) {
    return f.traditionalCapable;
}
bool SrsRuns(const NrNsftChoiceFacts& f) {
    return f.srsEnabled && f.tasVerifyListCapable;
}

template <typename T>
std::unique_ptr<INsftInterface> BuildNrNsftItem(QUORCalibrationLibrary_HANDLE& handle,
                                                const char* /*flow*/) {
    return std::make_unique<T>(&handle, handle.GetHandleId(), true);
}

std::unique_ptr<INsftInterface> BuildNrFr2TradV8(QUORCalibrationLibrary_HANDLE& handle,
                                                 const char* /*flow*/) {
    return std::make_unique<CNrFr2TradNsftV8Class>(&handle, handle.GetHandleId());
}

std::unique_ptr<INsftInterface> BuildNrListModeItem(QUORCalibrationLibrary_HANDLE& handle,
                                                    const char* /*flow*/) {
    return std::make_unique<CNrNsftV7ListModeClass>(&handle, handle.GetHandleId());
}

std::unique_ptr<GeneralTestFramework> BuildNrFr2ListFramework(QUORCalibrationLibrary_HANDLE& handle,
                                                              const char* /*flow*/) {
    return std::unique_ptr<GeneralTestFramework>(
        new (std::nothrow) NrFr2NsftFramework(&handle, handle.GetHandleId()));
}

const NrNsftRow kTraditionalRows[] = {
    {"CNrTradNsftV7Class", RAT_INDEX_NR, START_FLAG_NR_NSFT_TRADITIONAL, &TraditionalCapable,
     &BuildNrNsftItem<CNrTradNsftV7Class>, kPerCommand},
};
const NrNsftRow kSrsRows[] = {
    {"CNrSrsTestV7Class", RAT_INDEX_NR, kNoItemFlag, &SrsRuns, &BuildNrNsftItem<CNrSrsTestV7Class>,
     kWhole},
};

const NrNsftRow kListModeRows[] = {
    {"CNrNsftV7ListModeClass", RAT_INDEX_NR, kNoItemFlag, nullptr, &BuildNrListModeItem, kWhole},
};
const NrNsftRow kFr2TradRows[] = {
    {"CNrFr2TradNsftV8Class", RAT_INDEX_NR_FR2, kNoItemFlag, nullptr, &BuildNrFr2TradV8, kWhole},
};
const NrFr2ListRow kFr2ListModeRows[] = {
    {"NrFr2NsftFramework", RAT_INDEX_NR_FR2, kNoItemFlag, nullptr, &BuildNrFr2ListFramework,
     kWhole},
};

}  // namespace

ItemRows<NrNsftRow> NrTraditionalNsftRows() {
    return RowsOf(kTraditionalRows);
}
ItemRows<NrNsftRow> NrSrsNsftRows() {
    return RowsOf(kSrsRows);
}

ItemRows<NrNsftRow> NrListModeNsftRows() {
    return RowsOf(kListModeRows);
}
ItemRows<NrNsftRow> NrFr2TradNsftRows() {
    return RowsOf(kFr2TradRows);
}
ItemRows<NrFr2ListRow> NrFr2ListModeNsftRows() {
    return RowsOf(kFr2ListModeRows);
}

}  // namespace QUORCalibrationLibrary
