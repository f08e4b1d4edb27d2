#pragma once
// What the TAS strategies send for one step, as values: the phone's PUSCH and mixed-Rx
// requests and the instrument's presettings, Tx set-up and Rx initialisation of LTE and NR,
// filled from the step, its test case, its power step and the run's settings. The mean of a
// mixed-Rx report's samples is here too. Nothing here talks to the phone.

#include <array>
#include <cstdint>
#include <optional>

#include "nsft/framework/framework_records.h"
#include "platform/instrument_lte_nsft_records.h"
#include "platform/instrument_nr_nsft_records.h"
#include "platform/tas_request_records.h"

namespace QUORCalibrationLibrary {

// The run's settings the requests carry.
struct TasRequestSettings {
    uint32_t handleId = 0;
    bool isSync = false;       // "Enable Tx Sync"
    bool testMprMode = false;  // "Test MPR Mode"
    uint16_t phyCellId = 0;    // "<RAT> TAS Phy Cell ID"
    double downlinkSyncPowerDbm = 0;
    uint16_t afcDac = 0;  // LTE: the phone's AFC DAC
    bool otfc = false;    // the phone's DPD OTFC capability bit
};

// One Tx step with what it is sent at: its test case and power step, and the power the phone
// is told (the power step's target, or the route maximum for the 999 marker).
struct TasTxRequestStep {
    const ListModeStepInfo* step = nullptr;
    const TxTestcase* testcase = nullptr;
    const TxTestStepCfg* power = nullptr;
    double targetDbm = 0;
};

struct TasRxRequestStep {
    const ListModeStepInfo* step = nullptr;
    const RxTestcase* testcase = nullptr;
    const RxTestStepCfg* power = nullptr;
};

// The phone's 1/256 dB power field; none when the power does not fit a signed 16-bit field.
std::optional<int16_t> TasPowerX256(double dbm);

// LTE (bandwidths are RB counts; an RB count off the table is sent as 5 MHz).
uint8_t LteTasBandwidthEnum(uint8_t rbCount);
LteTasTxMeasure LteTasTxMeasureOf(const TasTxRequestStep& s, const TasRequestSettings& settings);
// None when the target power does not fit the phone's field.
std::optional<LteTasPusch> LteTasPuschOf(const TasTxRequestStep& s,
                                         const TasRequestSettings& settings);
LteTasMixRx LteTasMixRxOf(const TasRxRequestStep& s, const TasRequestSettings& settings);
LteNsftInitiateBerRequest LteTasRxInitOf(const TasRxRequestStep& s);
std::array<uint8_t, 1> LteTasTxPresetting(uint8_t rbCount);
std::array<uint8_t, 3> LteTasRxPresetting(uint8_t rbCount);

// NR (bandwidths are MHz, frequencies kHz).
NrTasTxMeasure NrTasTxMeasureOf(const TasTxRequestStep& s, const TasRequestSettings& settings);
// The channel bandwidth in kHz of a bandwidth at the case's SCS.
uint32_t NrTasChannelKhz(uint32_t handleId, uint8_t bandwidthMhz, uint16_t scsKhz);
std::optional<NrTasPusch> NrTasPuschOf(const TasTxRequestStep& s,
                                       const TasRequestSettings& settings);
NrTasMixRx NrTasMixRxOf(const TasRxRequestStep& s, const TasRequestSettings& settings);
NrNsftRxInitialize NrTasRxInitOf(const TasRxRequestStep& s);
NrTradNsftPreSetting NrTasTxPresetting(uint8_t bandwidthMhz);
NrTradNsftPreSetting NrTasRxPresetting(uint8_t bandwidthMhz);

// The mean of the first min(count, 10) samples (1/128 dB) of a report path; count 0 has none.
inline constexpr uint8_t kTasRssiSamples = 10;
std::optional<double> TasMeanRssi(uint8_t count, const int16_t* samples);

}  // namespace QUORCalibrationLibrary
