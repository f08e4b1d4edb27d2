#pragma once
// The WiFi non-signalling test items. One frame holds what the older-set, RVX step-mode and
// RVX list-mode items share: banners and status codes, the report section "[Wifi TEST]", the
// RF-port object, the common settings, the Tx and Rx case lists and the result maps. Run
// (inherited) parses, tests under the instrument lock and checks after releasing it; the check
// step fails with 4000 when the Tx or the Rx check failed, Tx named first.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "items/base/wcn_interface.h"
#include "wcn/wifi_config_rows.h"
#include "wcn/wifi_older_rules.h"
#include "wcn/wifi_rvx_rules.h"
#include "wcn/wifi_test_cases.h"

namespace QUORCalibrationLibrary {
namespace wifi {

// What the check step raises: code 0 and no line when both checks passed.
struct WifiCheckVerdict {
    int32_t code = 0;
    std::string line;
};
WifiCheckVerdict DecideWifiCheck(bool txFailed, bool rxFailed);

// The values of "WIFI TEST Common Settings" the dialect reads (others stay zero).
struct WifiCommonSettings {
    uint32_t autoRange = 0;
    int32_t retryTimes = 0;
    uint8_t rfPort = 0;
    bool spectral_mask_plot = false, spectral_mask_setting = false,
         spectral_mask_save_graph = false, device_support_mimo = false,
         temperature_compensation = false, backup_calibration = false;
    int32_t retry = 0, debug_mode = 0, cal_delay_ms = 0;
    int32_t carkit_24g_core0 = 0, carkit_24g_core1 = 0, carkit_5g_core0 = 0, carkit_5g_core1 = 0;
    int32_t hw_tx = 0, inter_packet_gap = 0, fetch_sem_type = 0;
    bool CheckFailContinueTest = false;
    int32_t meas_on_exception = 0, capture_analyzer_type = 0;
    double trigger_vsa = 0.0;
    bool Dump_CR_Log = false, DUT_OnOffStress = false;
    std::string tx_cr_script_path, rx_cr_script_path, onoff_cr_script_path;
};
using wifi_rows::kCommonSection;
WifiCommonSettings ReadWifiCommonSettings(TIniFile& cfg, WifiDialect dialect, WifiConfigLog& log);

}  // namespace wifi

// Result of one channel of a case, as the tests leave it for the checks.
struct WifiChannelOutcome {
    bool failed = false;
};

class CWifiNSFTClass : public IWcnInterface {
  public:
    CWifiNSFTClass(IItemHandle* owner, uint32_t handleId, wifi::WifiDialect dialect);
    ~CWifiNSFTClass() override;

    const char* GetClassName() const override;
    void StartCheck() override;
    void ParseTestConfig() override;
    // The test steps of the dialect: with cases to run and no steps for the dialect in this
    // library, the item fails rather than passing untested.
    void StartTest() override;

    // The WiFi Tx-test and Rx-test switches, the handle's at construction (the RVX items
    // check only what is on).
    void SetTxRxSwitches(bool tx, bool rx) {
        m_txSwitch = tx;
        m_rxSwitch = rx;
    }

    const wifi::WifiCommonSettings& CommonSettings() const { return m_settings; }
    const wifi::WifiTestCases& Cases() const { return m_cases; }

  protected:
    // The Tx and Rx checks over the result maps; true when a check failed.
    virtual bool StartTxCheck();
    virtual bool StartRxCheck();
    // The RVX items' Tx check by the shared rule in a command set's style: its lines logged and
    // added under "[Wifi TEST]", its rows on the report under each case's item name.
    bool ReportRvxTxCheck(const wifi::OlderTxResults& results, const wifi::TxCheckStyle& style);
    // The RVX chip's capability as its query answers it, logged with the dual-band flag it
    // gives; nothing when the query failed (the flag is then logged off).
    std::optional<wifi::RvxChipFacts> QueryRvxChip();
    // The start of an RVX Rx check's case: its line logged and added under "[Wifi TEST]", its
    // item name and path on the report's rows.
    void StartRvxRxCaseRows(const wifi::WifiRxTestCase& c);
    // A check line, logged and added under "[Wifi TEST]".
    void CheckLine(const std::string& line);

    using ResultMap = std::map<int32_t, std::map<int32_t, WifiChannelOutcome>>;
    wifi::WifiDialect m_dialect;
    wifi::WifiCommonSettings m_settings;
    wifi::WifiTestCases m_cases;
    ResultMap m_WifiTxTestReseult;
    ResultMap m_WifiRxTestReseult;
    std::unique_ptr<CRfPortHandleClass> m_portHandle;
    bool m_txSwitch = true;
    bool m_rxSwitch = true;

  private:
    std::string QualifiedName(const char* method) const;
    E_MODE_INDEX_T ItemMode() const;
    void SetItemText();
};

}  // namespace QUORCalibrationLibrary
