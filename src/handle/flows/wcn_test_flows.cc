#include "handle/flows/wcn_test_flows.h"

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "handle/flows/adb_commands.h"
#include "handle/flows/flow_refusal.h"
#include "handle/library_handle.h"
#include "target/target_command.h"
#include "wcn/bt_cal_class.h"
#include "wcn/bt_test_class.h"
#include "wcn/gps_test_class.h"
#include "wcn/wifi_cal_class.h"
#include "wcn/wifi_config_rows.h"
#include "wcn/wifi_rvx_cal_class.h"
#include "wcn/wifi_rvx_list_nsft_class.h"
#include "wcn/wifi_rvx_nsft_class.h"
#include "wcn/wifi_test_class.h"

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
        LogError(id, "BT close failed(%d):%s", static_cast<int>(closed), TargetErrorText(closed));
        CQuorErrorStatus status(
            4001, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL, RAT_INDEX_BT,
            ErrorDetailCommand("SP_QUOR_BT_CLOSE_r", static_cast<int>(closed)).c_str());
        LogError(id, "%s() %s", kFlowName, status.GetStatusText());
        handle.ReportErrorStatus(status);
        throw status;
    }
    return 0;
}

// ---- Bluetooth calibration ----

constexpr char kBtCrystalTrimFlow[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunBT_CrystalTrim";
constexpr char kBtPowerCalFlow[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunBT_PowerCal";

// Airplane mode, when the flow switched it on, switched off again on the way out whatever the
// way (mends a failed flow leaving the phone in airplane mode); on a failed way only logged,
// so the flow's own error is what the run reports.
class AirplaneModeScope {
  public:
    AirplaneModeScope(QUORCalibrationLibrary_HANDLE& handle, bool entered)
        : m_handle(handle), m_entered(entered) {}
    ~AirplaneModeScope() {
        if (!m_entered)
            return;
        try {
            LeaveAirplaneMode(m_handle);
        } catch (...) {
            Log(m_handle.GetHandleId(), "Leave airplane mode failed after a failed flow");
        }
    }
    // The passing way: a refusal to leave is the flow's failure.
    void Leave() {
        if (!m_entered)
            return;
        m_entered = false;
        LeaveAirplaneMode(m_handle);
    }

  private:
    QUORCalibrationLibrary_HANDLE& m_handle;
    bool m_entered;
};

// Bluetooth closed once, on the way out whatever the way (the item opened it).
class BtCloser {
  public:
    explicit BtCloser(uint32_t id) : m_id(id) {}
    ~BtCloser() { Close(); }
    void Close() {
        if (m_closed) {
            return;
        }
        m_closed = true;
        // Only logged: what the run reports is the calibration's outcome.
        const QUOR_RESULT closed =
            ReturnedCalls().SP_QUOR_BT_CLOSE_r(static_cast<int>(m_id), kBtCloseTimeoutMs);
        Log(m_id, "SP_QUOR_BT_CLOSE_r() = %d", static_cast<int>(closed));
    }

  private:
    uint32_t m_id;
    bool m_closed = false;
};

int32_t RunBtCalibration(QUORCalibrationLibrary_HANDLE& handle, int32_t calType) {
    const uint32_t id = handle.GetHandleId();
    const bool crystal = calType == bt::kCrystalTrim;
    CQuorInfoStatus info(kInfoStart, ITEM_INDEX_CALIBRATION, MODE_INDEX_TRADITIONAL, RAT_INDEX_BT,
                         nullptr);
    handle.ReportErrorStatus(info);
    AirplaneModeScope airplane(handle, EnterAirplaneModeIfConfigured(handle));
    Log(id, "Bluetooth_Cal_Type = %u", static_cast<unsigned>(calType));
    const S_WCN_TXRX_TEST_PARAMETERS& switches = handle.GetWcnTxRxTestParameters();
    BtCloser closer(id);
    CBTCalClass item(&handle, id, calType, switches.btTx != 0);
    const uint32_t result = item.Run();
    Log(id, "QuorCalLibRes = btCal->Run() = %u", result);
    if (result != 0) {
        ConnectivityOutcome& outcome = handle.GetConnectivityOutcome();
        if (crystal) {
            closer.Close();
        }
        handle.ReportErrorStatus(outcome.errorStatus);
        closer.Close();
        // Reported here, so the run ends by the item's result.
        throw static_cast<E_QUORCalibrationLibrary_RESULT>(result);
    }
    Log(id, crystal ? "BT CrystalTrim PASS" : "BT PowerCal PASS");
    info.SetInfo(kInfoSuccess, nullptr);
    handle.ReportErrorStatus(info);
    closer.Close();
    airplane.Leave();
    return 0;
}

int32_t RunBtCrystalTrimRow(QUORCalibrationLibrary_HANDLE& handle) {
    return RunBtCalibration(handle, bt::kCrystalTrim);
}
int32_t RunBtPowerCalRow(QUORCalibrationLibrary_HANDLE& handle) {
    return RunBtCalibration(handle, bt::kPowerCalibration);
}

const BtCalRow kBtCalRows[] = {
    {"CBTCalClass", RAT_INDEX_BT, START_FLAG_BLUETOOTH_CRYSTAL_TRIM, nullptr, &RunBtCrystalTrimRow,
     kWhole},
    {"CBTCalClass", RAT_INDEX_BT, START_FLAG_BLUETOOTH_CAL, nullptr, &RunBtPowerCalRow, kWhole},
};

// The row of one flag: off, nothing runs; a row without its item refuses with 4004.
int32_t RunBtCalibrationFlag(QUORCalibrationLibrary_HANDLE& handle, E_START_CONFIG_FLAG flag,
                             const char* flowName, const char* flagLine) {
    const uint32_t id = handle.GetHandleId();
    const bool enabled = handle.GetStartConfig().Flag(flag);
    Log(id, flagLine, flowName, enabled ? 1 : 0);
    if (!enabled) {
        return 0;
    }
    for (const BtCalRow& row : RowsOf(kBtCalRows)) {
        if (row.itemFlag != flag) {
            continue;
        }
        if (row.make == nullptr) {
            CQuorErrorStatus status(999, ITEM_INDEX_CALIBRATION, MODE_INDEX_TRADITIONAL, row.rat,
                                    nullptr);
            RefuseClassNotBuilt(handle, status, flowName, row.itemClass);
        }
        return row.make(handle);
    }
    return 0;
}

// ---- WiFi ----

constexpr char kWifiFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunWifiTest";
constexpr unsigned int kWifiOpenTimeoutMs = 15000;
constexpr unsigned int kWifiCloseTimeoutMs = 5000;
constexpr unsigned int kChipVersionTimeoutMs = 18000;
constexpr unsigned int kMcr32TimeoutMs = 1200;
constexpr unsigned int kTestModeTimeoutMs = 5000;
constexpr unsigned int kRvxChipVersion = 0x200;

// What chooses the WiFi item: the chip's command set and the list-mode setting.
struct WifiItemFacts {
    bool rvx = false;
    bool listMode = false;
};
using WifiItemMaker = std::unique_ptr<CWifiNSFTClass> (*)(QUORCalibrationLibrary_HANDLE&);
using WifiItemRow = ItemRow<WifiItemFacts, WifiItemMaker>;

std::unique_ptr<CWifiNSFTClass> MakeOlderWifiTest(QUORCalibrationLibrary_HANDLE& handle) {
    return std::make_unique<CWifiTestClass>(&handle, handle.GetHandleId());
}

std::unique_ptr<CWifiNSFTClass> MakeRvxStepWifiTest(QUORCalibrationLibrary_HANDLE& handle) {
    return std::make_unique<CWifiRVXNsftClass>(&handle, handle.GetHandleId());
}

std::unique_ptr<CWifiNSFTClass> MakeRvxListWifiTest(QUORCalibrationLibrary_HANDLE& handle) {
    return std::make_unique<CWifiRVXListNsftClass>(&handle, handle.GetHandleId());
}

const WifiItemRow kWifiRows[] = {
    {"CWifiTestClass", RAT_INDEX_WIFI, kNoItemFlag, [](const WifiItemFacts& f) { return !f.rvx; },
     &MakeOlderWifiTest, kWhole},
    {"CWifiRVXListNsftClass", RAT_INDEX_WIFI, kNoItemFlag,
     [](const WifiItemFacts& f) { return f.rvx && f.listMode; }, &MakeRvxListWifiTest, kWhole},
    {"CWifiRVXNsftClass", RAT_INDEX_WIFI, kNoItemFlag,
     [](const WifiItemFacts& f) { return f.rvx && !f.listMode; }, &MakeRvxStepWifiTest, kWhole},
};

constexpr char kWifiInitName[] = "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::WIFI_Init";

// Where a failed WiFi command's own line stands beside the "%s() %s" line of the method.
enum class CommandLine { kFirst, kLast, kAlone };

// A WiFi command of the flows refused: "<what> failed(<result>):<its text>", the error status
// of the connectivity test's WiFi (the calibration flows' too) with the command's detail, the
// method's line, reported and thrown.
[[noreturn]] void FailWifiCommand(QUORCalibrationLibrary_HANDLE& handle, const char* method,
                                  int32_t code, const char* lineFormat, const char* command,
                                  QUOR_RESULT result, CommandLine order = CommandLine::kFirst) {
    const uint32_t id = handle.GetHandleId();
    if (order != CommandLine::kLast)
        LogError(id, lineFormat, static_cast<int>(result), TargetErrorText(result));
    CQuorErrorStatus status(code, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL, RAT_INDEX_WIFI,
                            ErrorDetailCommand(command, static_cast<int>(result)).c_str());
    if (order != CommandLine::kAlone)
        LogError(id, "%s() %s", method, status.GetStatusText());
    if (order == CommandLine::kLast)
        LogError(id, lineFormat, static_cast<int>(result), TargetErrorText(result));
    handle.ReportErrorStatus(status);
    handle.AddErrorStatusReport(status);
    throw status;
}

// WIFI_Init, the chip probe of an open WiFi: true for the RVX command set (chip version 0x200
// exactly; every other version, 0x201 too, is the older set, which is put in its test mode).
bool ProbeWifiChip(QUORCalibrationLibrary_HANDLE& handle) {
    const uint32_t id = handle.GetHandleId();
    const int handleId = static_cast<int>(id);
    unsigned int version = 0;
    const QUOR_RESULT read =
        ReturnedCalls().SP_QUOR_WiFi_GetChipVersion_r(handleId, kChipVersionTimeoutMs, &version);
    if (read != 0) {
        FailWifiCommand(handle, kWifiInitName, 4004, "WiFi get chip version failed(%d):%s",
                        "SP_QUOR_WiFi_GetChipVersion_r", read);
    }
    Log(id, "GetChipVersion SUCCESS, value = 0x%03X", version);
    const bool rvx = version == kRvxChipVersion;
    Log(id, "chipID = %d (%s)", rvx ? 1 : 0, rvx ? "WIFICORMRVX" : "WIFIBEXOQUOR");
    unsigned int mcr = 0;
    const QUOR_RESULT mcrRead =
        ReturnedCalls().SP_QUOR_WiFi_readMCR32_r(handleId, kMcr32TimeoutMs, 0, &mcr);
    if (mcrRead != 0) {
        FailWifiCommand(handle, kWifiInitName, 4001, "WiFi read MCR32 failed(%d):%s",
                        "SP_QUOR_WiFi_readMCR32_r", mcrRead);
    }
    if (!rvx) {
        const QUOR_RESULT mode =
            ReturnedCalls().SP_QUOR_WiFi_setTestMode_r(handleId, kTestModeTimeoutMs);
        if (mode != 0) {
            FailWifiCommand(handle, kWifiInitName, 4001, "WiFi set test mode failed(%d):%s",
                            "SP_QUOR_WiFi_setTestMode_r", mode, CommandLine::kAlone);
        }
    }
    return rvx;
}

// WiFi closed where the flow tests the close: a refusal fails with 4001.
void CloseWifi(QUORCalibrationLibrary_HANDLE& handle, const char* method) {
    const uint32_t id = handle.GetHandleId();
    const QUOR_RESULT closed =
        ReturnedCalls().SP_QUOR_WIFI_CLOSE_r(static_cast<int>(id), kWifiCloseTimeoutMs);
    Log(id, "mr = SP_QUOR_WIFI_CLOSE_r() = %d", static_cast<int>(closed));
    if (closed != 0) {
        FailWifiCommand(handle, method, 4001, "WiFi close failed(%d):%s", "SP_QUOR_WIFI_CLOSE_r",
                        closed);
    }
}

// The WiFi test: WiFi opened, the item of the chip's command set run (it takes the handle's
// WiFi Tx and Rx switches), WiFi closed after it (after a failure too). 0 on a pass; the
// item's result after a failure the CFG bypassed.
int32_t RunWifiTest(QUORCalibrationLibrary_HANDLE& handle) {
    const uint32_t id = handle.GetHandleId();
    const int handleId = static_cast<int>(id);
    CQuorInfoStatus start(kInfoStart, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL, RAT_INDEX_WIFI,
                          nullptr);
    handle.ReportErrorStatus(start);
    CQuorErrorStatus status(999, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL, RAT_INDEX_WIFI, nullptr);
    WifiItemFacts facts;
    const int32_t listMode = ConfigReader(handle.GetCfg(), status).Integer(wifi_rows::kListMode);
    facts.listMode = listMode != 0;
    Log(id, "WIFI_List_Mode = %d", static_cast<int>(listMode));
    const QUOR_RESULT opened = ReturnedCalls().SP_QUOR_WIFI_OPEN_r(handleId, kWifiOpenTimeoutMs);
    if (opened != 0) {
        FailWifiCommand(handle, kWifiFlowName, 4001, "WiFi open failed(%d):%s",
                        "SP_QUOR_WIFI_OPEN_r", opened, CommandLine::kLast);
    }
    ConnectivityOutcome& outcome = handle.GetConnectivityOutcome();
    try {
        facts.rvx = ProbeWifiChip(handle);
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        throw;
    } catch (...) {
        outcome.errorStatus.SetError(3000, kWifiFlowName);
        LogError(id, "%s() %s.", kWifiFlowName, outcome.errorStatus.GetStatusText());
        throw CQuorErrorStatus(outcome.errorStatus);
    }
    Log(id, facts.rvx ? "Run WIFICORMRVX NSFT" : "Run WIFIBEXOQUOR NSFT");
    const WifiItemRow* row = ChooseItemRow(RowsOf(kWifiRows), handle.GetStartConfig(), facts);
    if (row->make == nullptr) {
        // Opened here, so closed before the refusal; the refusal is what the run reports.
        ReturnedCalls().SP_QUOR_WIFI_CLOSE_r(handleId, kWifiCloseTimeoutMs);
        RefuseClassNotBuilt(handle, status, kWifiFlowName, row->itemClass);
    }
    const std::unique_ptr<CWifiNSFTClass> item = row->make(handle);
    Log(id, "wifi_nsft->Run()");
    const uint32_t result = item->Run();
    Log(id, "QuorCalLibRes = wifi_nsft->Run() = %u", result);
    if (result != 0) {
        const QUOR_RESULT closed =
            ReturnedCalls().SP_QUOR_WIFI_CLOSE_r(handleId, kWifiCloseTimeoutMs);
        Log(id, "mr = SP_QUOR_WIFI_CLOSE_r() = %d", static_cast<int>(closed));
        const bool bypassed = outcome.wifiCheckBypassed != 0;
        Log(id, "wifi_nsft_check_fail_bypass = %s", bypassed ? "true" : "false");
        if (!bypassed) {
            handle.ReportErrorStatus(outcome.errorStatus);
            if (outcome.lastStatusCode != 0) {
                throw static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(outcome.lastStatusCode);
            }
            throw outcome.errorStatus;
        }
        if (closed != 0) {
            FailWifiCommand(handle, kWifiFlowName, 4001, "WiFi close failed(%d):%s",
                            "SP_QUOR_WIFI_CLOSE_r", closed);
        }
        return static_cast<int32_t>(result);
    }
    Log(id, "WIFI TEST PASS");
    CQuorInfoStatus info(kInfoSuccess, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL, RAT_INDEX_WIFI,
                         nullptr);
    handle.ReportErrorStatus(info);
    CloseWifi(handle, kWifiFlowName);
    return 0;
}
// ---- WiFi calibrations ----

// What the crystal trim and the power calibration flows differ in; the rest is one body.
struct WifiCalFlow {
    const char* name;
    E_START_CONFIG_FLAG flag;
    const char* flagLine;  // with the flow's name and the flag
    int32_t wlanCalType;
    const char* passLine;
    const char* olderItemLine;
    const char* rvxItemLine;
    bool pullsNvramFile;
};

constexpr WifiCalFlow kWifiCrystalTrimFlow{
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunWIFI_CrystalTrim",
    START_FLAG_WLAN_CRYSTAL_TRIM,
    "%s(): b_wcn_wifi_crystal_trim = %d",
    9,
    "WIFI CrystalTrim TEST PASS",
    "Run WIFIBEXOQUOR Crystal Trim",
    "Run WIFICORMRVX Crystal Trim",
    false};
constexpr WifiCalFlow kWifiPowerCalFlow{
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunWIFI_PowerCal",
    START_FLAG_WLAN_CAL,
    "%s(): b_wcn_wifi_cal = %d",
    wifi_cal::kPowerCalibrationFlow,
    "WIFI PowerCal PASS",
    "Run WIFIBEXOQUOR Power Calibration",
    "Run WIFICORMRVX Power Calibration",
    true};

struct WifiCalFacts {
    bool rvx = false;
    int32_t wlanCalType = 0;
};
using WifiCalMaker = std::unique_ptr<IWcnInterface> (*)(QUORCalibrationLibrary_HANDLE&,
                                                        const WifiCalFacts&);
using WifiCalRow = ItemRow<WifiCalFacts, WifiCalMaker>;

std::unique_ptr<IWcnInterface> MakeOlderWifiCal(QUORCalibrationLibrary_HANDLE& handle,
                                                const WifiCalFacts& facts) {
    return std::make_unique<CWifiCalTestClass>(&handle, handle.GetHandleId(), facts.wlanCalType);
}

std::unique_ptr<IWcnInterface> MakeRvxWifiCal(QUORCalibrationLibrary_HANDLE& handle,
                                              const WifiCalFacts& facts) {
    return std::make_unique<CWifiCalRVXClass>(&handle, handle.GetHandleId(), facts.wlanCalType);
}

// The chip's command set chooses the item; one item of each set serves both flows: the
// handle's WLAN calibration type tells it which. The RVX item runs the Tx power calibration;
// the calibrations of its crystal-trim flow fail 4004 in it.
const WifiCalRow kWifiCalRows[] = {
    {"CWifiCalTestClass", RAT_INDEX_WIFI, START_FLAG_WLAN_CRYSTAL_TRIM,
     [](const WifiCalFacts& f) { return !f.rvx; }, &MakeOlderWifiCal, kWhole},
    {"CWifiCalRVXClass", RAT_INDEX_WIFI, START_FLAG_WLAN_CRYSTAL_TRIM,
     [](const WifiCalFacts& f) { return f.rvx; }, &MakeRvxWifiCal, kWhole},
    {"CWifiCalTestClass", RAT_INDEX_WIFI, START_FLAG_WLAN_CAL,
     [](const WifiCalFacts& f) { return !f.rvx; }, &MakeOlderWifiCal, kWhole},
    {"CWifiCalRVXClass", RAT_INDEX_WIFI, START_FLAG_WLAN_CAL,
     [](const WifiCalFacts& f) { return f.rvx; }, &MakeRvxWifiCal, kWhole},
};

// In the flow's order.
const WcnNsftRow kRows[] = {
    {"CWifiTestClass", RAT_INDEX_WIFI, START_FLAG_WLAN_NSFT, nullptr, &RunWifiTest, kWhole},
    {"CBTTestClass", RAT_INDEX_BT, START_FLAG_BLUETOOTH_NSFT, nullptr, &RunBtTest, kWhole},
    {"CGpsTestClass", RAT_INDEX_GPS, START_FLAG_GPS_NSFT, nullptr, &RunGpsTest, kWhole},
};

}  // namespace

ItemRows<WcnNsftRow> WcnNsftRows() {
    return RowsOf(kRows);
}

ItemRows<BtCalRow> BtCalibrationRows() {
    return RowsOf(kBtCalRows);
}

int32_t RunBtCrystalTrim(QUORCalibrationLibrary_HANDLE& handle) {
    return RunBtCalibrationFlag(handle, START_FLAG_BLUETOOTH_CRYSTAL_TRIM, kBtCrystalTrimFlow,
                                "%s(): b_wcn_bt_crystal_trim = %d");
}

int32_t RunBtPowerCal(QUORCalibrationLibrary_HANDLE& handle) {
    return RunBtCalibrationFlag(handle, START_FLAG_BLUETOOTH_CAL, kBtPowerCalFlow,
                                "%s(): b_wcn_bt_cal = %d");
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
    AirplaneModeScope airplane(handle, EnterAirplaneModeIfConfigured(handle));
    // Mends a bypassed status-code failure reporting an earlier run's error status as its own.
    outcome = ConnectivityOutcome{};
    for (const WcnNsftRow& row : WcnNsftRows()) {
        if (!start.Flag(static_cast<E_START_CONFIG_FLAG>(row.itemFlag))) {
            continue;
        }
        if (row.make == nullptr) {
            CQuorErrorStatus status(999, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL, row.rat, nullptr);
            RefuseClassNotBuilt(handle, status, kFlowName, row.itemClass);
        }
        const int32_t result = row.make(handle);
        if (row.rat == RAT_INDEX_WIFI) {
            Log(id, "QuorCalLibRes = RunWifiTest() = %d", static_cast<int>(result));
        }
    }
    Log(id, "WCN_QuorCalLibRes = %u, WCN_StatusCode = %u", outcome.failed, outcome.lastStatusCode);
    if (outcome.failed != 0) {
        // A failure the CFG bypassed: the other radios ran; the run fails with it now. Reported
        // here, so the run ends by the result code, which the run export reports no more.
        handle.ReportErrorStatus(outcome.errorStatus);
        if (outcome.lastStatusCode != 0) {
            handle.ReportStatusCode(
                static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(outcome.lastStatusCode));
        }
        throw static_cast<E_QUORCalibrationLibrary_RESULT>(outcome.failed);
    }
    airplane.Leave();
    return 0;
}

namespace {

// A WiFi calibration: WiFi opened and probed, the item of the chip's command set run, WiFi
// closed after it (the power calibration item reopens it after calibrating). A probe that
// failed with its error status has reported it; the older command set's item runs then.
int32_t RunWifiCalibration(QUORCalibrationLibrary_HANDLE& handle, const WifiCalFlow& flow) {
    const uint32_t id = handle.GetHandleId();
    const int handleId = static_cast<int>(id);
    const bool enabled = handle.GetStartConfig().Flag(flow.flag);
    Log(id, flow.flagLine, flow.name, enabled ? 1 : 0);
    if (!enabled)
        return 0;
    CQuorInfoStatus info(kInfoStart, ITEM_INDEX_CALIBRATION, MODE_INDEX_TRADITIONAL, RAT_INDEX_WIFI,
                         nullptr);
    handle.ReportErrorStatus(info);
    AirplaneModeScope airplane(handle, EnterAirplaneModeIfConfigured(handle));
    CQuorErrorStatus status(999, ITEM_INDEX_CALIBRATION, MODE_INDEX_TRADITIONAL, RAT_INDEX_WIFI,
                            nullptr);
    const QUOR_RESULT opened = ReturnedCalls().SP_QUOR_WIFI_OPEN_r(handleId, kWifiOpenTimeoutMs);
    if (opened != 0) {
        FailWifiCommand(handle, flow.name, 4001, "WiFi open failed(%d):%s", "SP_QUOR_WIFI_OPEN_r",
                        opened);
    }
    const auto close = [&] {
        // Only logged: what the run reports is the refusal that follows.
        const QUOR_RESULT closed =
            ReturnedCalls().SP_QUOR_WIFI_CLOSE_r(handleId, kWifiCloseTimeoutMs);
        Log(id, "mr = SP_QUOR_WIFI_CLOSE_r() = %d", static_cast<int>(closed));
    };
    WifiCalFacts facts;
    facts.wlanCalType = flow.wlanCalType;
    // A probe that fails otherwise than by its error status ends the flow, WiFi closed.
    try {
        facts.rvx = ProbeWifiChip(handle);
    } catch (const CQuorErrorStatus& failed) {
        // Reported by the probe. Only a chip that cannot tell its version runs the older
        // command set's calibration; any later failure ends the flow (mends a calibration run
        // on a chip in an unknown mode).
        if (failed.GetCode() != 4004) {
            close();
            throw;
        }
        facts.rvx = false;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        close();
        throw;
    } catch (...) {
        close();
        throw E_QUORCalibrationLibrary_RESULT_FAIL;
    }
    Log(id, "WLAN_Cal_Type = %u", static_cast<unsigned int>(flow.wlanCalType));
    const WifiCalRow* row = nullptr;
    for (const WifiCalRow& candidate : RowsOf(kWifiCalRows)) {
        if (candidate.itemFlag == static_cast<int>(flow.flag) && candidate.applies(facts)) {
            row = &candidate;
            break;
        }
    }
    if (row == nullptr || row->make == nullptr) {
        close();
        RefuseClassNotBuilt(handle, status, flow.name,
                            row != nullptr ? row->itemClass : "CWifiCalClass");
    }
    Log(id, "%s", facts.rvx ? flow.rvxItemLine : flow.olderItemLine);
    const std::unique_ptr<IWcnInterface> item = row->make(handle, facts);
    const uint32_t result = item->Run();
    Log(id, "QuorCalLibRes = wifiCal->Run() = %u", result);
    if (result != 0) {
        // Reported here, so the run ends by the item's result; WiFi, which the flow opened, is
        // closed (mends a failed calibration leaving it open).
        handle.ReportErrorStatus(handle.GetConnectivityOutcome().errorStatus);
        close();
        throw static_cast<E_QUORCalibrationLibrary_RESULT>(result);
    }
    Log(id, "%s", flow.passLine);
    info.SetInfo(kInfoSuccess, nullptr);
    handle.ReportErrorStatus(info);
    CloseWifi(handle, flow.name);
    airplane.Leave();
    if (flow.pullsNvramFile)
        PullWifiNvramFileIfConfigured(handle);
    return 0;
}

}  // namespace

int32_t RunWifiCrystalTrim(QUORCalibrationLibrary_HANDLE& handle) {
    return RunWifiCalibration(handle, kWifiCrystalTrimFlow);
}

int32_t RunWifiPowerCal(QUORCalibrationLibrary_HANDLE& handle) {
    return RunWifiCalibration(handle, kWifiPowerCalFlow);
}

}  // namespace QUORCalibrationLibrary
