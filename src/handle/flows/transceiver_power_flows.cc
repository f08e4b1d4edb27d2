#include "handle/flows/transceiver_power_flows.h"

#include "handle/flows/flow_refusal.h"
#include "handle/flows/item_registry.h"
#include "handle/library_handle.h"
#include "items/multirat/lte_transceiver_power_test_v7.h"
#include "items/multirat/nr_transceiver_power_test_v7.h"
#include "items/multirat/wcdma_transceiver_power_test_v8.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunTransceiverPowerTest";
// support_fetch_tpc_info: the multi-mode RF capability word at byte 280, capable in bit 0.
constexpr size_t kMmrfItemFetchTpcInfo = 67;

struct TransceiverPowerFacts {
    bool fetchTpcInfo = false;
};

bool FetchesTpcInfo(const TransceiverPowerFacts& facts) {
    return facts.fetchTpcInfo;
}

template <typename Item>
int32_t RunTest(QUORCalibrationLibrary_HANDLE& handle) {
    Item item(&handle, handle.GetHandleId());
    return static_cast<int32_t>(item.Run());
}

int32_t RunLteTransceiverPowerTest(QUORCalibrationLibrary_HANDLE& handle) {
    return RunTest<CLteTransceiverPowerTestV7Class>(handle);
}
int32_t RunNrTransceiverPowerTest(QUORCalibrationLibrary_HANDLE& handle) {
    return RunTest<CNrTransceiverPowerTestV7Class>(handle);
}
int32_t RunWcdmaTransceiverPowerTest(QUORCalibrationLibrary_HANDLE& handle) {
    return RunTest<CWcdmaTransceiverPowerTestV8Class>(handle);
}

using TransceiverPowerRow = ItemRow<TransceiverPowerFacts, ItemRunner>;

const TransceiverPowerRow kRows[] = {
    {"CLteTransceiverPowerTestV7Class", RAT_INDEX_LTE, START_FLAG_LTE_TRANSCEIVER_POWER_TEST,
     &FetchesTpcInfo, &RunLteTransceiverPowerTest, InstrumentLockScope::kWholeItem},
    {"CNrTransceiverPowerTestV7Class", RAT_INDEX_NR, START_FLAG_NR_TRANSCEIVER_POWER_TEST,
     &FetchesTpcInfo, &RunNrTransceiverPowerTest, InstrumentLockScope::kWholeItem},
    {"CWcdmaTransceiverPowerTestV8Class", RAT_INDEX_WCDMA, START_FLAG_WCDMA_TRANSCEIVER_POWER_TEST,
     &FetchesTpcInfo, &RunWcdmaTransceiverPowerTest, InstrumentLockScope::kWholeItem},
};

}  // namespace

int32_t RunTransceiverPowerTest(QUORCalibrationLibrary_HANDLE& handle) {
    S_MMRF_UE_CAPABILITY capability{};
    handle.GetMmrfUeCapability(&capability);
    const TransceiverPowerFacts facts{(capability.items[kMmrfItemFetchTpcInfo] & 1u) != 0};
    const StartConfigImage& start = handle.GetStartConfig();
    // Each test is its own slot: every row whose flag is set runs, in the table's order.
    for (const TransceiverPowerRow& row : kRows) {
        if (!start.Flag(static_cast<E_START_CONFIG_FLAG>(row.itemFlag)) || !row.applies(facts)) {
            continue;
        }
        CQuorErrorStatus status(999, ITEM_INDEX_TRANSCEIVER_POWER_LIMIT_CALIBRATION,
                                MODE_INDEX_NONE, row.rat, nullptr);
        if (row.make == nullptr) {
            RefuseClassNotBuilt(handle, status, kFlowName, row.itemClass);
        }
        if (const int32_t result = row.make(handle); result != 0) {
            return result;
        }
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
