#pragma once
// CNrTransceiverPowerTestV7Class: the NR transceiver output-power test. For every test case
// (band, uplink set-up, power steps, Tx paths) and every TAS case whose Tx route is one of the
// case's paths, the phone is held in the TAS case's state and transmits a PUSCH at each power
// step, then reports its transceiver power information. The check compares the reports with
// the per-path upper ranges; the in-range reports give per Tx route the limits for normal,
// high and low temperature, written into the phone's power-limit table and the calibration-
// data file through CMultiRatMaxPaInput. No instrument takes part: every value is the phone's.
// The limit rules are the transceiver power family's (TransceiverLimits); what is NR's own is
// the TAS cases, the NR PUSCH and the generations' path numbering.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "items/multirat/lte_transceiver_power_test_v7.h"
#include "platform/quor_core_mmrf_srs_v7_records.h"
#include "target/mmrf_rf_capability_tables.h"

namespace QUORCalibrationLibrary {

class CMmrfAdjustedTxPowerAgent;
class CMmrfCarkitMappingAgent;
class CMmrfNsftRouteAgent;

// One Tx route in one TAS state: the route on Corm, the Tx verify index on Dorn and Elva.
struct NrTasTestCase {
    uint16_t band = 0;
    uint16_t txRoute = 0;
    uint8_t txTasState = 0;
    uint8_t rxTasState = 0;
    uint8_t txCarkit = 0;
};

struct PowerStepTpcRecord {
    uint32_t powerStep = 0;
    TpcInfoV2Cnf tpc{};
};

struct NrTransceiverPowerTestCase : TransceiverCaseLists {
    uint32_t uplinkKhz = 0;
    uint16_t band = 0;
    uint16_t caseIndex = 0;
    uint8_t bandwidthMhz = 100;
    uint16_t rbOffset = 0;
    uint16_t rbLength = 1;
    uint8_t mcs = 0;
    uint8_t scs = 0;
    // TAS case index -> path position; TAS case index -> one record per measured step.
    std::map<uint16_t, uint16_t> tasCaseToPath;
    std::map<uint16_t, std::vector<PowerStepTpcRecord>> tpcResults;
};

// The TAS cases of the phone's SRS Tx calibration information: one per listed route and
// state, read no further than the record holds (500 routes of 12 states).
std::vector<NrTasTestCase> TasCasesOfSrsTxCalInfo(const MmrfSrsTxCalInfoConfirm& confirm);

// The TAS cases of a test case's paths: TAS case index -> path position of every case whose
// band and Tx route are the test case's band and a path (a later equal path wins). A route
// number another band also uses never brings that band's cases in.
std::map<uint16_t, uint16_t> TasCasesOfPaths(const NrTransceiverPowerTestCase& test,
                                             const std::vector<NrTasTestCase>& tasCases);

class CNrTransceiverPowerTestV7Class : public ITransceiverPowerTestInterface {
  public:
    CNrTransceiverPowerTestV7Class(IItemHandle* owner, uint32_t handleId);
    ~CNrTransceiverPowerTestV7Class() override;

    const char* GetClassName() const override { return "CNrTransceiverPowerTestV7Class"; }
    void ParseTransceiverPowerTestConfig() override;
    void StartTest() override;
    void StartCheck() override;
    void WriteTestResult() override;

    const std::vector<NrTransceiverPowerTestCase>& TestCases() const { return m_testCases; }
    const std::vector<NrTasTestCase>& TasCases() const { return m_tasCases; }
    const std::map<uint16_t, RouteWriteBackRecord>& RouteWriteBack() const {
        return m_routeWriteBack;
    }

  private:
    void InitDefaultValue();
    void GetBandInfo();
    void GetTrxRouteInfoForTxRoute();
    void ParseCommonSettings();
    void ParseTestCaseConfig();
    void ParseTestCase(const std::string& section, uint16_t caseIndex);
    void ClipResourceBlocks(NrTransceiverPowerTestCase& test) const;
    size_t GetBandIndexFromBandNo(uint16_t band);
    bool IsWriteBackBand(uint16_t band) const;
    bool WriteBackActive();

    void GetTasVerifyInfo();
    void AddTasCasesFromSrsTxCalInfo(const MmrfSrsTxCalInfoConfirm& confirm);
    void AddTasCasesFromAtcInfo();
    void AddTasCase(const NrTasTestCase& tas);
    void StartTxTest();
    void StartTxTestByTestCase(NrTransceiverPowerTestCase& test);
    void StartTxTestByTasVerifyIdx(NrTransceiverPowerTestCase& test, uint16_t tasIndex);
    bool IsBypassTxRoute(const NrTasTestCase& tas);
    void ForceTasState(uint8_t force, uint8_t txState, uint8_t rxState);
    void ReleaseTasStateQuietly();
    void StartTxTestByRoute(NrTransceiverPowerTestCase& test, uint16_t tasIndex, uint32_t step);
    NrTxPuschV7Req FillTxPuschRequest(const NrTransceiverPowerTestCase& test, uint16_t route,
                                      uint32_t step);
    TpcInfoV2Cnf ExecuteGetTpcInfoCmd();

    TransceiverLimits LimitsOf(const NrTransceiverPowerTestCase& test, uint16_t position) const;
    void ComputeWriteBackLimits(const NrTransceiverPowerTestCase& test);
    // The rows of every case; true when a step failed.
    bool StartTxCheck();
    void PrintTxTestCaseInfo(const NrTransceiverPowerTestCase& test);
    bool StartTxCheckByTestCase(NrTransceiverPowerTestCase& test);
    bool StartTxCheckByTasVerifyIdx(NrTransceiverPowerTestCase& test, uint16_t tasIndex);
    bool StartTxCheckByPowerStep(NrTransceiverPowerTestCase& test, uint16_t tasIndex,
                                 PowerStepTpcRecord& record);
    bool SetTxRouteOrVerifyIndex(uint16_t route);
    bool CheckTpcInfo(NrTransceiverPowerTestCase& test, uint16_t tasIndex, TpcInfoV2Cnf& r,
                      uint32_t step);

    uint8_t m_generation = 0;
    std::vector<NrTransceiverPowerTestCase> m_testCases;
    std::vector<NrTasTestCase> m_tasCases;
    std::vector<MmrfBandRecord> m_bands;
    std::set<uint16_t> m_bypassCarkits;
    std::vector<MmrfCompensationRouteEntry> m_txRoutes;  // the band index is the position
    std::vector<uint8_t> m_writeBackBands;
    bool m_writeBackEnabled = false;
    bool m_defaultStateOnly = false;
    bool m_forceWrite = false;
    std::map<uint16_t, uint16_t> m_vidToCid;
    std::map<uint16_t, uint16_t> m_cidToVid;
    std::map<uint16_t, RouteWriteBackRecord> m_routeWriteBack;
    std::map<uint16_t, std::vector<uint16_t>> m_writtenPaths;
    std::unique_ptr<CMmrfNsftRouteAgent> m_routeAgent;
    std::unique_ptr<CMmrfAdjustedTxPowerAgent> m_adjustedPower;
    std::unique_ptr<CMmrfCarkitMappingAgent> m_carkits;
};

}  // namespace QUORCalibrationLibrary
