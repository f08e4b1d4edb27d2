#include "handle/flows/wcn_test_flows.h"

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "handle/flows/flow_refusal.h"
#include "handle/library_handle.h"
#include "wcn/bt_test_class.h"
#include "wcn/gps_test_class.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kFlowName[] = "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunWcnTest";
constexpr InstrumentLockScope kWhole = InstrumentLockScope::kWholeItem;
constexpr uint32_t kInfoStart = 1;
constexpr uint32_t kInfoSuccess = 2;
constexpr unsigned int kBtCloseTimeoutMs = 15000;

// The GPS test: its start and success are reported under "GPS NSFT Traditional"; a failure
// whose check the CFG does not bypass ends the run with the item's error.
int32_t RunGpsTest(QUORCalibrationLibrary_HANDLE& handle) {
    const uint32_t id = handle.GetHandleId();
    CQuorInfoStatus info(kInfoStart, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL, RAT_INDEX_GPS,
                         nullptr);
    handle.ReportErrorStatus(info);
    CGpsTestClass item(&handle, id);
    Log(id, "gpsTest->Run()");
    const uint32_t result = item.Run();
    Log(id, "QuorCalLibRes = gpsTest->Run() = %u", result);
    ConnectivityOutcome& outcome = handle.GetConnectivityOutcome();
    if (result != 0) {
        const bool bypassed = outcome.gpsCheckBypassed != 0;
        Log(id, "gps_nsft_check_fail_bypass = %s", bypassed ? "true" : "false");
        if (!bypassed) {
            handle.ReportErrorStatus(outcome.errorStatus);
            if (outcome.lastStatusCode != 0) {
                throw static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(outcome.lastStatusCode);
            }
            throw outcome.errorStatus;
        }
        return 0;
    }
    Log(id, "GPS TEST PASS");
    info.SetInfo(kInfoSuccess, nullptr);
    handle.ReportErrorStatus(info);
    return 0;
}

// The Bluetooth test, with the handle's Bluetooth Tx and Rx switches. Bluetooth is closed
// after it (after a failure first, so that an unbypassed failure leaves it closed too).
int32_t RunBtTest(QUORCalibrationLibrary_HANDLE& handle) {
    const uint32_t id = handle.GetHandleId();
    const int handleId = static_cast<int>(id);
    CQuorInfoStatus info(kInfoStart, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL, RAT_INDEX_BT,
                         nullptr);
    handle.ReportErrorStatus(info);
    const S_WCN_TXRX_TEST_PARAMETERS& switches = handle.GetWcnTxRxTestParameters();
    CBTTestClass item(&handle, id, switches.btTx != 0, switches.btRx != 0);
    Log(id, "btTest->Run()");
    const uint32_t result = item.Run();
    Log(id, "QuorCalLibRes = btTest->Run() = %u", result);
    ConnectivityOutcome& outcome = handle.GetConnectivityOutcome();
    if (result != 0) {
        // Only logged: the failure being reported is the item's.
        const QUOR_RESULT closed = ReturnedCalls().SP_QUOR_BT_CLOSE_r(handleId, kBtCloseTimeoutMs);
        Log(id, "SP_QUOR_BT_CLOSE_r() = %d", static_cast<int>(closed));
        const bool bypassed = outcome.btCheckBypassed != 0;
        Log(id, "bt_nsft_check_fail_bypass = %s", bypassed ? "true" : "false");
        if (!bypassed) {
            handle.ReportErrorStatus(outcome.errorStatus);
            if (outcome.lastStatusCode != 0) {
                throw static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(outcome.lastStatusCode);
            }
            throw outcome.errorStatus;
        }
    } else {
        Log(id, "BT TEST PASS");
        info.SetInfo(kInfoSuccess, nullptr);
        handle.ReportErrorStatus(info);
    }
    const QUOR_RESULT closed = ReturnedCalls().SP_QUOR_BT_CLOSE_r(handleId, kBtCloseTimeoutMs);
    Log(id, "SP_QUOR_BT_CLOSE_r() = %d", static_cast<int>(closed));
    if (closed != 0) {
        LogError(id, "BT close failed(%d):%s", static_cast<int>(closed), "SP_QUOR_BT_CLOSE_r");
        CQuorErrorStatus status(
            4001, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL, RAT_INDEX_BT,
            ErrorDetailCommand("SP_QUOR_BT_CLOSE_r", static_cast<int>(closed)).c_str());
        LogError(id, "%s() %s", kFlowName, status.GetStatusText());
        handle.ReportErrorStatus(status);
        throw status;
    }
    return 0;
}

// In the flow's order. Not built yet: the WiFi test.
const WcnNsftRow kRows[] = {
    {"CWifiTestClass", RAT_INDEX_WIFI, START_FLAG_WLAN_NSFT, nullptr, nullptr, kWhole},
    {"CBTTestClass", RAT_INDEX_BT, START_FLAG_BLUETOOTH_NSFT, nullptr, &RunBtTest, kWhole},
    {"CGpsTestClass", RAT_INDEX_GPS, START_FLAG_GPS_NSFT, nullptr, &RunGpsTest, kWhole},
};

}  // namespace

ItemRows<WcnNsftRow> WcnNsftRows() {
    return RowsOf(kRows);
}

int32_t RunWcnTest(QUORCalibrationLibrary_HANDLE& handle) {
    const uint32_t id = handle.GetHandleId();
    const StartConfigImage& start = handle.GetStartConfig();
    Log(id, "%s()", kFlowName);
    Log(id, "NSFT: WIFI(%d), BT(%d), GPS(%d)", start.Flag(START_FLAG_WLAN_NSFT) ? 1 : 0,
        start.Flag(START_FLAG_BLUETOOTH_NSFT) ? 1 : 0, start.Flag(START_FLAG_GPS_NSFT) ? 1 : 0);
    ConnectivityOutcome& outcome = handle.GetConnectivityOutcome();
    bool any = false;
    for (const WcnNsftRow& row : WcnNsftRows()) {
        any = any || start.Flag(static_cast<E_START_CONFIG_FLAG>(row.itemFlag));
    }
    if (!any) {
        return 0;
    }
    outcome = ConnectivityOutcome{};
    for (const WcnNsftRow& row : WcnNsftRows()) {
        if (!start.Flag(static_cast<E_START_CONFIG_FLAG>(row.itemFlag))) {
            continue;
        }
        if (row.make == nullptr) {
            CQuorErrorStatus status(999, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL, row.rat, nullptr);
            RefuseClassNotBuilt(handle, status, kFlowName, row.itemClass);
        }
        row.make(handle);
    }
    Log(id, "WCN_QuorCalLibRes = %u, WCN_StatusCode = %u", outcome.failed, outcome.lastStatusCode);
    if (outcome.failed != 0) {
        // A failure the CFG bypassed: the other radios ran; the run fails with it now.
        handle.ReportErrorStatus(outcome.errorStatus);
        if (outcome.lastStatusCode != 0) {
            handle.ReportStatusCode(
                static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(outcome.lastStatusCode));
        }
        throw outcome.errorStatus;
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
