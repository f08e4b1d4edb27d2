#pragma once
// CLteTasV7Class: the LTE antenna-switching test of TAS generation 5 (LTE modem generation
// up to 6). It walks the TAS verify list the phone reports: per configured Tx (then Rx)
// measurement bandwidth, per test case and per verify entry of the case's band it forces the
// entry's Tx and Rx TAS states, connects the tester to the entry's car kits on a multi-port
// bench, measures and judges the result against the case's limits at once (the default) or
// at the end. The Tx test measures an entry's (band, Tx route, Tx car kit) once per case and
// skips entries that carry no Tx; the Rx test measures every entry of the band.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "items/base/lte/lte_force_tas_switch_class.h"
#include "items/base/lte/lte_interface.h"
#include "items/base/mmrf_basic_tas_class.h"
#include "nsft/lte/lte_nsft_cfg_compatibility_agent.h"
#include "nsft/tas/lte_tas_class.h"
#include "nsft/tas/lte_tas_v7_rules.h"
#include "nsft/tas/tas_framework.h"

namespace QUORCalibrationLibrary {

class CMmrfNsftRouteAgent;

// The report row naming a tested path, by the modem generation the handle gives the LTE
// capability: the route on generation 5, the front end and transceiver of the verify index
// on generation 6 (the route agent of `routeRat` built on first use); the route row after a
// "[Remedy]" line when neither serves. `states` ends the row.
// Logs each verify entry: its band and TAS states, its Tx path, its Rx paths; each line starts
// with `prefix` ("LTE " or "").
void PrintTasVerifyList(uint32_t handleId, const std::vector<MMTST_TAS_VERIFY_INFO_T>& list,
                        const char* prefix);

std::string TasTestedPathRow(IItemHandle* owner, uint32_t handleId, const char* className,
                             int32_t routeRat, std::unique_ptr<CMmrfNsftRouteAgent>& agent, bool tx,
                             uint16_t route, const std::string& states);

struct LteTasV7TxResult {
    uint8_t rb = 0;  // the measurement bandwidth it was measured in
    uint16_t route = 0;
    uint8_t carkit = 0, txState = 0, rxState = 0;
    double power = 0.0;
};
struct LteTasV7RxResult {
    uint8_t rb = 0;
    uint16_t route = 0;
    uint8_t rxmCarkit = 0, rxdCarkit = 0, txState = 0, rxState = 0;
    double main = 0.0, diversity = 0.0;  // 0.0 until measured
};
struct LteTasV7Case {
    uint8_t caseNumber = 0;
    uint8_t bandIndex = 0;
    lte_tas_v7::CaseChannel channel;
    uint8_t txBandwidth = 100, txMcsMode = 1, rxBandwidth = 10;
    double maxTxPower = 28.0, minTxPower = 18.0;
    double downlinkPower = -70.0, maxRxRssi = -60.0, minRxRssi = -110.0;
    std::vector<LteTasV7TxResult> txResults;
    std::vector<LteTasV7RxResult> rxResults;
};

class CLteTasV7Class : public CMmrfBasicTasClass, public ILteInterface {
  public:
    CLteTasV7Class(IItemHandle* owner, uint32_t handleId, const TasRunFlags& flags);
    ~CLteTasV7Class() override;

    const char* GetClassName() const override { return "CLteTasV7Class"; }
    void ParseTasConfig() override;
    void StartTest() override;
    void StartCheck() override;

    const std::vector<LteTasV7Case>& TestCases() const { return m_cases; }
    const std::vector<LteTasCheckRow>& CheckRows() const { return m_rows; }

  private:
    void ParseCommonConfig();
    void ParseTestCase(const char* section, int number);
    void PrintVerifyListInfo() const;
    void TesterTxPreSetting(uint8_t rb);
    void TesterRxPreSetting(uint8_t rb);
    void ConnectByBand(const LteTasV7Case& c);
    void TasTxTestByTestCase(uint8_t rb, LteTasV7Case& c);
    void TasTxTestByState(uint8_t rb, LteTasV7Case& c, const MMTST_TAS_VERIFY_INFO_T& e);
    void TasTxTestByStep(uint8_t rb, const LteTasV7Case& c, const MMTST_TAS_VERIFY_INFO_T& e,
                         LteTasV7TxResult& result);
    void TasRxTestByTestCase(uint8_t rb, LteTasV7Case& c);
    void TasRxTestByState(uint8_t rb, LteTasV7Case& c, const MMTST_TAS_VERIFY_INFO_T& e);
    // One path's measurement into `levels`; the report's levels stay 0.0 without samples.
    void TasRxTestByStep(uint8_t rb, const LteTasV7Case& c, const MMTST_TAS_VERIFY_INFO_T& e,
                         lte_tas_v7::PathLevels& levels);
    void ForceState(const MMTST_TAS_VERIFY_INFO_T& e, const char* method);
    bool CheckTx(const LteTasV7Case& c, const LteTasV7TxResult& r);
    bool CheckRx(const LteTasV7Case& c, const LteTasV7RxResult& r, int paths);
    std::string TxHeader(uint8_t rb, const LteTasV7Case& c) const;
    std::string RxHeader(uint8_t rb, const LteTasV7Case& c) const;
    void AddLine(const std::string& line);
    bool AddCheck(const std::string& header, const char* name, double value, double max,
                  double min);
    std::string EntryDetail(const LteTasV7Case& c, uint16_t route,
                            const MMTST_TAS_VERIFY_INFO_T& e) const;
    uint16_t PortBand(const LteTasV7Case& c) const;
    // `qualified`: the failing operation's whole qualified name.
    [[noreturn]] void Fail(int32_t code, const std::string& detail, const char* qualified);

    TasRunFlags m_flags;
    std::unique_ptr<CLteNsftCfgCompatibilityAgent> m_cfgCompat;
    std::vector<MMTST_TAS_VERIFY_INFO_T> m_verifyList;
    std::unique_ptr<CLteForceTasSwitchClass> m_force;
    std::unique_ptr<CRfPortHandleClass> m_rfPort;
    std::unique_ptr<CMmrfNsftRouteAgent> m_routeAgent;  // built when a generation-6 row asks
    std::vector<LteTasV7Case> m_cases;
    std::vector<LteTasCheckRow> m_rows;
    lte_tas_v7::RequestSettings m_settings;
    bool m_checkResultPerTestCase = true;
    double m_downlinkSyncPower = -50.0;
    std::vector<uint8_t> m_txRbs, m_rxRbs;
};

}  // namespace QUORCalibrationLibrary
