#pragma once
// The Tx test of one sweep point of the LTE V1 lab items, on the phone and the tester: the
// tester's preset and sync, the phone's Tx sequence (with the signal-path request where the
// phone takes it, else the older form; three tries), the tester's Tx power and ACLR results and
// their correction by the Tx cable loss. The item that owns it hands in itself (its checked
// calls, status and LTE tables) and its settings. The RF test mode is stopped after every
// failed start and at the end of every measurement, also when it fails.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/config/config_rows.h"
#include "items/base/common_interface.h"
#include "items/base/lte/lte_interface.h"
#include "lab/lte_lab/lte_v1_tx_nsft_rules.h"

namespace QUORCalibrationLibrary {

// The phone's and the tester's timing and sync settings of the V1 Tx test.
struct LteV1TxNsftSettings {
    uint8_t phyCellId = 0;
    // FDD to TDD, FDD frequency, TDD frequency, FDD band, TDD band (ms).
    std::array<uint8_t, 5> switchTimes{2, 2, 5, 2, 5};
    uint16_t fddSyncMs = 350;
    uint16_t tddSyncMs = 350;
    lte_v1_lab::TxStepWidths stepWidths;
    double downlinkSyncPowerDbm = -50.0;
};

// What both V1 items read of "LTE NSFT Common Settings": the Tx test's timing (from the section
// when USE_USER_INSTRUMENT_CONFIG is set, else from the tester), the bandwidth of the tester's
// downlink and, from the tester, its list mode.
struct LteV1CommonSettings {
    LteV1TxNsftSettings tx;
    uint8_t rxMeasurementBandwidth = 2;
    bool userInstrumentConfig = false;
    bool instrumentListMode = false;
};

// The three records of one measurement, zeroed.
struct LteV1TxNsftBuffers {
    std::unique_ptr<LteNsftArrangement> request = std::make_unique<LteNsftArrangement>();
    std::unique_ptr<LteNsftTxPlan> plan = std::make_unique<LteNsftTxPlan>();
    std::unique_ptr<LteNsftTxPlanResults> results = std::make_unique<LteNsftTxPlanResults>();
};

// printf-style text of a report or log line.
__attribute__((format(printf, 1, 2))) std::string FormatV1Line(const char* fmt, ...);
// "====<kind> Test time : %dm %.2fs=====" for the time since `startCount`
// (QueryPerformanceCount).
std::string V1TestTimeLine(const char* kind, uint64_t startCount);

class LteV1TxNsft {
  public:
    // `className` names the owner in the log; a start that fails three times ends with
    // `startFailureCode`.
    LteV1TxNsft(ICommonInterface& item, const ILteInterface& lte, const char* className,
                int32_t startFailureCode);

    void SetSettings(const LteV1TxNsftSettings& settings) { m_settings = settings; }
    // A fetch answered -1 logs "[MEASUREMENT FAIL!!!!!]" before it fails as the instrument's
    // error.
    void SetMeasurementFailureLogged(bool on) { m_measurementFailureLogged = on; }
    // The owner's configuration step: any failure of `parse` is logged as the configuration's
    // and thrown with 1002 (a refused key keeps its own detail).
    void ParseNsftConfig(const std::function<void()>& parse);
    // Reads the owner's CFG file; a refused key fails with 1002, a tester that cannot give its
    // settings with the tester's error (5009 when it names none). `useUserConfig` is the row of
    // the switch that takes the timing from the CFG (each item has its own; the common
    // section's by default).
    LteV1CommonSettings ReadCommonSettings(const ConfigRow* useUserConfig = nullptr);
    const LteV1TxNsftSettings& Settings() const { return m_settings; }

    // Fills list 0, item 0 of the request and the plan for the RB index; the band's duplex
    // mode and downlink centre come from the phone's band tables. A record that cannot be
    // packed fails with 3000.
    void BuildTxStepList(const lte_v1_lab::LteEtTxTestRecord& record, uint8_t rbIndex,
                         LteNsftArrangement& request, LteNsftTxPlan& plan);
    // Presets the tester for the measurement bandwidth and the duplex modes of the sweep; any
    // failure on the way becomes 5001.
    void TesterPresettngSyncTest(uint8_t bandwidth, bool anyFdd, bool anyTdd);
    // Configures the tester, starts the phone's Tx sequence, fetches the results and corrects
    // the Tx powers; a tester failure throws the instrument's error.
    void MeasureTxNsft(LteNsftArrangement& request, LteNsftTxPlan& plan,
                       LteNsftTxPlanResults& results);
    void StartTxNsft(const LteNsftArrangement& request, uint32_t& status);
    void ApplyTxCableLossOffset(const LteNsftTxPlan& plan, LteNsftTxPlanResults& results);
    // Samples and logs the phone's LTE RF temperature when [tweaks] "LTE Temperature Log" is 1.
    void LogLteTemperature();
    // Whether the band (number - 1) allows the bandwidth; a bandwidth index past the table is
    // logged and thrown as the plain value -1, which the owner's sweep meets.
    bool IsBandwidthSupported(uint16_t bandIndex, uint8_t bandwidth) const;

    bool IsSignalPathSupported() const;

  private:
    [[noreturn]] void Fail(int32_t code, const std::string& detail);

    ICommonInterface& m_item;
    const ILteInterface& m_lte;
    const char* m_className;
    int32_t m_startFailureCode;
    uint32_t m_handleId;
    LteV1TxNsftSettings m_settings;
    bool m_measurementFailureLogged = false;
};

}  // namespace QUORCalibrationLibrary
