#pragma once
// CC2kNsftClass: the step-by-step non-signalling final test of C2K on the legacy command set.
// For up to 30 test cases (a band class and a channel each) it puts the phone into test mode,
// has the instrument measure the maximum-power transmission (power, rho, frequency and time
// error, EVM, IQ origin offset, spurious emissions) and the minimum power, reads the frame
// error rate the phone counts at a configured forward-link level and the RSSI it reports at a
// list of levels on both receivers, then judges everything against the limits. The list-mode
// test builds on it and shares its configuration, result store and checks.

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/config/config_rows.h"
#include "items/base/c2k/c2k_nsft_interface.h"
#include "nsft/legacy/c2k/c2k_nsft_rules.h"
#include "platform/instrument_c2k_nsft_records.h"

namespace QUORCalibrationLibrary {

// What one test case is configured with: its limits start as the common ones and a case
// section overrides them.
struct C2kNsftCaseConfig {
    bool enabled = false;
    uint16_t bandClass = 0;
    uint16_t channel = 0;
    double cableLossInputDb = 0.0;
    double cableLossOutputDb = 0.0;
    double cableLossOutputRxdDb = 0.0;
    double maxPowerHighDbm = 0.0;
    double maxPowerLowDbm = 0.0;
    double minPowerHighDbm = 0.0;
    double minPowerLowDbm = 0.0;
    double rhoLow = 0.0;
    double frequencyErrorHz = 0.0;
    double timeErrorUs = 0.0;
    double iqOriginHighDb = 0.0;
    double evmHighPct = 0.0;
    double spurMarginDb[4] = {};
    double ferLevelDbm = 0.0;
    double ferLimitPct = 0.0;
    uint32_t ferFrames = 0;
    double maxTargetDbm = 0.0;
    double minTargetDbm = 0.0;
    uint32_t drxFerFrames = 0;
    double drxFerLevelDbm = 0.0;
};

// What one test case measured. The first 104 bytes are the instrument's maximum-power result.
struct C2kNsftTestResult {
    C2kNsftMaxPowerResult maxPower;
    double minPowerDbm;
    double ferPct;
    uint32_t badFrames;
    uint32_t totalFrames;
    double drxFerPct;
    uint32_t drxBadFrames;
    uint32_t drxTotalFrames;
    double txPowerDbm[kC2kNsftLevelCount];
    double mainRssiDbm[kC2kNsftLevelCount];
    double drxRssiDbm[kC2kNsftLevelCount];
};

// The common settings.
struct C2kNsftCommonConfig {
    double cellSearchDbm = 0.0;
    double pilotDb = 0.0;
    double syncDb = 0.0;
    double pagingDb = 0.0;
    double fundamentalDb = 0.0;
    bool maxPowerTest = true;
    bool minPowerTest = true;
    bool rssiTest = false;
    bool drxRssiTest = false;
    bool txPowerTest = false;
    uint32_t rssiCount = 0;
    double rssiDbm[kC2kNsftLevelCount] = {};
    double rssiDeltaDb[kC2kNsftLevelCount] = {};
    uint32_t drxRssiCount = 0;
    double drxRssiDbm[kC2kNsftLevelCount] = {};
    double drxRssiDeltaDb[kC2kNsftLevelCount] = {};
    uint32_t txPowerCount = 0;
    double txPowerDbm[kC2kNsftLevelCount] = {};
    double txPowerDeltaDb[kC2kNsftLevelCount] = {};
};

// What the command sets' step tests do differently with the same configuration and checks.
struct C2kNsftVariant {
    const ConfigRow* rssiLevels;  // the RSSI levels' row: the default levels differ
    bool rfChipRefusal;           // RF chip 3 refuses the RSSI and Tx power tests
    bool caseCableLosses;         // the cases state the losses the instrument compensates
    bool resultLines;             // the checks write formatted result lines beside the rows
    bool aclrRows;                // the spurious margins are judged as ACLR rows
    // The code every failure of a Tx power measurement becomes, the measurement's qualified
    // name its detail; 0: an error status passes on as it is.
    int32_t measurementFailure = 0;
};

class CC2kNsftClass : public IC2kNsftInterface {
  public:
    CC2kNsftClass(IItemHandle* owner, uint32_t handleId);
    ~CC2kNsftClass() override;

    const char* GetClassName() const override { return "CC2kNsftClass"; }
    void ParseNsftConfig() override;
    void StartTest() override;
    void StartCheck() override;

    // Fills the result store from list steps: from the record cursor on, each enabled test
    // case takes the next record, until `count` records are used.
    void AssignStepResultsToTestCases(const C2kNsftTestResult* records, uint32_t count);

    const C2kNsftCaseConfig& CaseConfig(uint32_t index) const { return m_cases[index]; }
    const C2kNsftTestResult& CaseResult(uint32_t index) const { return m_results[index]; }
    const C2kNsftCommonConfig& Common() const { return m_common; }

  protected:
    // The band checks of the command set's capability record, the carkit bypass of a path (0
    // Tx, 1 Rx, 2 diversity Rx), the header line of a case's results, and what a case section
    // adds once its case is enabled.
    virtual bool CaseBandSupported(uint32_t bandClass);
    virtual bool CaseBandSupportedRxd(uint32_t bandClass);
    virtual bool PathBypassed(uint32_t /*bandClass*/, uint32_t /*path*/) const { return false; }
    virtual void ReportCaseHeader(uint32_t index);
    virtual void CaseEnabled(uint32_t /*index*/) {}

    void ParseCommonConfig();
    void ParseTestCaseConfig();
    void StartSyncTest(bool main, bool diversity);
    void TesterPreSettingSyncTest();
    void TesterTestCaseSettingSyncTest(uint32_t index, bool main, bool diversity);
    void TesterChangePower(double levelDbm);
    void StartTxTest(uint32_t index, bool main, bool diversity);
    void StartTxMaxPowerTest(uint32_t index);
    void StartTxMinPowerTest(uint32_t index);
    // A Tx power measurement under `method`, its failures as the variant reports them.
    void RunMeasurement(const char* method, const std::function<void()>& body);
    // Checks of one test case; true when failed.
    bool StartTxCheck(uint32_t index);
    bool StartMaxPowerCheck(uint32_t index);
    bool StartMinPowerCheck(uint32_t index);
    bool StartTxPowerCheck(uint32_t index);
    bool StartFerCheck(uint32_t index);
    bool StartRssiCheck(uint32_t index);

    bool ItemFlag(E_START_CONFIG_FLAG flag) const;
    // Brings the phone into the test's power state and out of it again on every way out: a
    // failure inside `body` passes on after the phone left test mode (a failure to leave is
    // only logged then).
    void InTestMode(const char* method, const std::function<void()>& body);
    void ReportLine(const std::string& line);
    void Pause(uint32_t ms) const;
    std::string Qualified(const char* method) const;
    [[noreturn]] void Fail(int32_t code, const std::string& detail, const char* method);
    // The same under a qualified name of the caller's choice.
    [[noreturn]] void FailAs(int32_t code, const std::string& detail, const std::string& name);
    // The cable-loss keys' instrument model name.
    std::string InstrumentModelName();
    C2kNsftPreSetting PreSettingRecord() const;
    // The list tests' banners and status codes, reported as the C2K NSFT list mode.
    void UseListModeIdentity();

    C2kNsftCommonConfig m_common;
    C2kNsftCaseConfig m_cases[kC2kNsftCaseCount];
    C2kNsftTestResult m_results[kC2kNsftCaseCount];
    uint32_t m_listCursor = 0;
    // The class named in the log lines of the operations below.
    const char* m_className = "CC2kNsftClass";
    C2kNsftVariant m_variant;

  private:
    void ReadCaseOverrides(ConfigReader& reader, const std::string& section,
                           C2kNsftCaseConfig& config);
};

}  // namespace QUORCalibrationLibrary
