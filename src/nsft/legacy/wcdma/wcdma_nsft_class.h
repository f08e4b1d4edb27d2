#pragma once
// CWcdmaNsftClass: the WCDMA Release 99 non-signalling test in step mode. Per test case (band
// and channel pair, from the CFG's "WCDMA NSFT Test Case_%d" sections) the tester measures the
// phone's maximum and minimum power with its modulation and spectrum figures and the inner-loop
// power-control segments of the case; the phone or the tester counts the BER at the case's
// level; the PRACH test checks the open-loop preamble power; the RSSI test reads the phone's
// RSSI per LNA mode. The check reports every row of every case and fails (4000) after the last
// one when any failed.
//
// The class is the base of the HSPA test, which reuses its common settings and start record.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/config/config_rows.h"
#include "items/base/wcdma/wcdma_nsft_interface.h"
#include "nsft/legacy/wcdma/wcdma_nsft_records.h"
#include "platform/quor_core_wcdma_nsft_records.h"
#include "platform/quor_core_wcdma_rf_records.h"

namespace QUORCalibrationLibrary {

// The capability flags of the step test, calibration items of the WCDMA capability (capable
// in bit 0): the phone reports its temperature index, answers the low-power-mode RSSI forms,
// and takes the cell power its search starts from.
inline constexpr uint32_t kWcdmaNsftTemperatureInfoItem = 4;
inline constexpr uint32_t kWcdmaNsftLpmRssiItem = 10;
inline constexpr uint32_t kWcdmaNsftInitialCellPowerItem = 21;

class CWcdmaNsftClass : public IWcdmaNsftInterface {
  public:
    CWcdmaNsftClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases = true);
    ~CWcdmaNsftClass() override;

    const char* GetClassName() const override { return "CWcdmaNsftClass"; }
    void StartCheck() override;
    void StartTest() override;
    void ParseNsftConfig() override;
    virtual void StartRssiTest();
    virtual void MeasureRssi(uint32_t testCase, uint32_t bandIndex, uint32_t lnaMode, bool withRxd);
    virtual void MeasureRssiTwoPort(uint32_t testCase, uint32_t bandIndex, uint32_t lnaMode,
                                    bool rxdCapable, bool mainPath, bool diversityPath);
    virtual void ParseCommonConfig();
    virtual void ParseTestCaseConfig();
    virtual bool StartRssiCheck(uint32_t testCase);
    // Whether the diversity RSSI of the results was measured; a value never measured is not
    // judged. The step test measures what it judges.
    virtual bool IsDiversityRssiMeasured() const { return true; }
    virtual double GetLnaModeDlPower(uint32_t bandIndex, uint32_t lnaMode) const;
    virtual double GetLnaModeRxdGain(uint32_t bandIndex, uint32_t lnaMode) const;

    // The list-mode results, one record per case of the port groups in map order (within a
    // group in list order), over the cases' own records; the diversity RSSI of a two-port run
    // whose instrument cannot broadcast (measured after the list) and the PRACH block of a run
    // with the PRACH flag (measured by the step test) are kept. `count` bounds the records read.
    void ApplyListModeTestResults(const WcdmaNsftResultRecord* records, size_t count);

    // What the tests and the generations read.
    const WcdmaNsftCase& Case(size_t i) const { return m_cases[i]; }
    const WcdmaNsftLimits& Limits(size_t i) const { return m_limits[i]; }
    const WcdmaNsftResultRecord& Result(size_t i) const { return m_results[i]; }
    const WcdmaNsftStartRequest& StartRecord(size_t i) const { return m_startRecords[i]; }
    const WcdmaNsftIlpcLimits& IlpcSettings() const { return m_ilpc; }
    const std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>>& PortGroups() const {
        return m_portGroups;
    }
    bool IsRssiTestOn() const { return m_rssiTest; }

  protected:
    // Sets the error status with the code and detail, logs "%s() %s" with the qualified name
    // and throws.
    [[noreturn]] void Fail(int32_t code, const std::string& detail, const char* method);
    // Runs a parse; what it throws besides a status is the tool flow's fault (3000).
    void GuardedParse(const char* method, const std::function<void()>& parse);
    // The instrument's WCDMA specific settings (80 bytes), whose TFCI (the u16 at byte 6)
    // becomes the test's; 5013 logged under `qualifiedMethod` when the instrument has none.
    static constexpr unsigned int kSpecificSettingsSize = 80;
    void ReadSpecificSettings(unsigned char (&settings)[kSpecificSettingsSize],
                              const std::string& qualifiedMethod);
    // Fills a start record from the settings and the instrument's specific settings (5013).
    void AssignR99NsftDutParameter(WcdmaNsftStartRequest* record);
    // The band of a case's downlink that the configured mask holds (4005 otherwise).
    uint32_t CaseBand(uint32_t testCase, const char* method);
    void SetInitialCellPowerIfSupported();
    bool CapabilityFlag(uint32_t item) const;
    bool IsCaseCarkitBypassed(uint32_t bandIndex) const;
    void LogStartRecord(const WcdmaNsftStartRequest& record) const;
    void FillPreSetting(WcdmaNsftPreSetting* setting, int32_t ovsf) const;
    // The instrument's Tx and main Rx ports for a band (all ones: the first supported band).
    void SwitchPortsForCase(uint32_t bandIndex);
    static constexpr uint32_t kFirstSupportedBand = 0xFFFFFFFFu;
    // Refreshes the temperature index the RSSI measurements name.
    void RetrieveTempIdx();
    // The PRACH test of every present case, into the cases' records.
    void StartPrachTest();
    // One RSSI pass over the present cases on the paths asked for.
    void StartRxTestFuction(bool mainPath, bool diversityPath);

    // Settings.
    bool m_berFromTester = false;
    uint8_t m_loopbackType = 0, m_rmcType = 0, m_bitPattern = 0;
    uint16_t m_psc = 0, m_ovsf = 0, m_tfci = 0;
    uint32_t m_scCode = 0;
    double m_cellSearchDbm = 0, m_cpichDb = 0, m_pccpchDb = 0, m_pichDb = 0, m_dpchDb = 0;
    bool m_hwAgc = false;
    // Packed; aligned so that its doubles can be read in place.
    alignas(8) WcdmaNsftIlpcLimits m_ilpc{};
    bool m_rssiTest = false;
    double m_rssiDelta = 0;
    double m_lnaPowerDbm[kWcdmaNsftLnaModes] = {};
    double m_lnaGainDb[kWcdmaNsftLnaModes] = {};
    uint8_t m_rssiTemperatureIndex = 0;
    bool m_lnaModeEnabled[kWcdmaNsftLnaModes] = {true, true, true};
    bool m_maxPowerTest = false, m_minPowerTest = false, m_bypassIlpc = false;
    bool m_failed = false;
    // Set by ApplyListModeTestResults: the cases kept the diversity RSSI of the pass after the
    // list.
    bool m_diversityKeptFromPass = false;

    std::vector<WcdmaNsftLimits> m_limits;
    std::vector<WcdmaNsftCase> m_cases;
    std::vector<WcdmaNsftStartRequest> m_startRecords;
    // 50 records of about 25 KB: on the heap.
    std::vector<WcdmaNsftResultRecord> m_results;
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> m_portGroups;

  private:
    void ReadLimitOverrides(ConfigReader& reader, size_t testCase, const std::string& section);
    void GroupCasePorts(size_t testCase, bool* groupedOnce);

    void StartSyncTest();
    void TesterPreSettingSyncTest();
    void TesterTestCaseSettingSyncTest(uint32_t testCase, char letter);
    void MeasureSetting(bool minimum, double expectedDbm);
    void DutTestCaseSyncTest(uint32_t testCase);
    void StartDutTpcConfig(char letter);
    void StartTxTest(uint32_t testCase);
    void StartTxMaxPowerTest(uint32_t testCase);
    void StartTxMinPowerTest(uint32_t testCase);
    // The measurement setting, the phone started, the power fetched into the case's record.
    void MeasurePower(uint32_t testCase, bool minimum);
    void StartTxIlpcTest(uint32_t testCase);
    void StartBerTest(uint32_t testCase);
    void Start2portRssiTest();
    // The RSSI request's answer in dBm: the RxD form (both paths) or the single-path one
    // (diversity 0), in the low-power-mode form when the phone has it; 4001 when invalid.
    void ReadRssi(const WcdmaRssiRequest& request, bool withRxd, double* mainDbm,
                  double* diversityDbm, const char* method);
    void LogTemperature();
    bool IlpcEnabled(uint32_t testCase) const;

    bool StartTxCheck(uint32_t testCase);
    bool StartMaxPowerCheck(uint32_t testCase);
    bool StartMinPowerCheck(uint32_t testCase);
    bool StartIlpcCheck(uint32_t testCase);
    bool StartBerCheck(uint32_t testCase);
    bool StartPrachCheck(uint32_t testCase);
};

}  // namespace QUORCalibrationLibrary
