#pragma once
// CNrSrsTestV7Class: the NR sounding (SRS) Tx power test. For every configured case (a band and
// an uplink setting) the phone's TAS verify list names the Tx routes, car kits and TAS states
// to test; for each the phone is forced into the state and sends its PUSCH at the case's
// power, the instrument measures it, and the check holds each power to the case's limits. The
// phone synchronises on the instrument's downlink at the frequency it names, or in sync-free
// mode on the downlink it reports per band. The forced state is released however a run ends.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "items/base/nr/nr_nsft_basic_class.h"
#include "items/base/nr/nr_utility_class.h"
#include "nsft/nr/nr_srs_v7_rules.h"
#include "target/mmrf_carkit_mapping_handle_class.h"
#include "target/mmrf_rf_v7_cap_class.h"

namespace QUORCalibrationLibrary {

struct NrSfftSyncTarget {
    uint16_t dlBand = 0;
    uint32_t dlFrequencyKhz = 0;
};

class CNrSrsTestV7Class : public CNrNsftBasicClass<NrSrsTestCase> {
  public:
    CNrSrsTestV7Class(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases = true);
    ~CNrSrsTestV7Class() override;

    const char* GetClassName() const override { return "CNrSrsTestV7Class"; }
    void ParseNsftConfig() override;
    void StartTest() override;
    void StartCheck() override;

    const std::vector<NrTasVerifyEntry>& TasVerifyList() const { return m_tasVerifyList; }
    const std::map<uint16_t, NrSfftSyncTarget>& SfftSyncMap() const { return m_sfftSyncMap; }
    bool IsSyncFreePusch() const { return m_syncFreePusch; }
    double DownlinkSyncPowerDbm() const { return m_dlSyncPowerDbm; }

  private:
    void InitMember();
    [[noreturn]] void Fail(const char* method, int32_t code, const std::string& detail);
    void ParseCommonConfig();
    void ParseTestCaseConfig();
    void ParseTestCaseConfigByCaseIndex(const char* section, uint16_t index);
    void QueryDutSfftTxSyncInfo();
    void GetTasVerifyInfo();
    void GetTrxRouteInfoForRxRoute();
    void RunTest();
    void StartTxTest();
    void StartTxTestByTestCase(NrSrsTestCase& testCase);
    void StartTxTestByRoute(NrSrsTestCase& testCase, uint32_t verifyIndex);
    // True, with its line, when the entry's car kits leave it out of the test.
    bool IsSrsRouteBypassed(const NrTasVerifyEntry& entry);
    void ExecuteDutTxCmd(const NrPuschNsftRequest& request);
    void SwitchTxPortByCarkit(uint16_t band, uint8_t carkit);
    void SwitchRxPortByCarkit(uint16_t band, uint8_t carkit);
    void TesterTxPreSetting(uint8_t bandwidthMhz);
    uint32_t QueryDownlinkFreq(const NrPuschDlFrequencyRequest& request);
    void ForceTasState(uint8_t forceEnable, uint8_t txState, uint8_t rxState);
    // The release on a path that is already failing: its own failure is logged, never thrown,
    // so the first failure is the one reported.
    void ReleaseTasStateQuietly();
    bool StartTxCheck();

    CMmrfRfV7CapClass m_capability;
    CNrUtilityClass m_nrUtility;
    std::vector<NrTasVerifyEntry> m_tasVerifyList;
    std::vector<uint16_t> m_supportedBands;
    std::set<uint16_t> m_bypassedCarkits;
    MmrfCompensationRouteList m_rxRouteTable;
    std::unique_ptr<CMmrfCarkitMappingHandleClass> m_carkitMapping;
    double m_dlSyncPowerDbm = -50.0;
    bool m_syncFreePusch = false;
    bool m_multiPort = false;
    std::map<uint16_t, NrSfftSyncTarget> m_sfftSyncMap;
};

}  // namespace QUORCalibrationLibrary
