#pragma once
// What a TAS test-case section says about its steps: the power steps of its Tx part (their
// count is the shortest of the per-step lists) and the one step of its Rx part; the bypassed
// car kits; and the verdict of a run whose checks failed.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "foundation/status/quor_status.h"
#include "nsft/framework/framework_records.h"
#include "nsft/tas/tas_step_generation.h"

namespace QUORCalibrationLibrary {

// Fills the power steps and their car kits from `section`; an empty "Uplink Power(dBm)" gives
// none (the Tx part is not tested). Returns the step count. A refused value throws.
size_t ReadTasPowerSteps(ConfigReader& reader, const char* section,
                         std::vector<TxTestStepCfg>& steps, TasTxCaseExtra& extra);

// The Rx step of `section`; false when "Downlink Power(dBm)" is empty (the Rx part is not
// tested).
bool ReadTasRxStep(ConfigReader& reader, const char* section, uint8_t mcsMode, RxTestStepCfg& step);

// At most 14 configured car kits, then the dummy car kit when the phone has one.
std::vector<uint8_t> ReadTasBypassCarkits(ConfigReader& reader, bool dummyCarkit);

// The check-bypass mask ("0x0" by default: no RAT tolerated); a text that is no
// hexadecimal number of 32 bits is refused.
uint32_t ReadTasCheckBypassMask(ConfigReader& reader);

// Which test cases a run reads and how its RAT reads a section.
struct TasCaseScope {
    std::string ratName = "LTE";  // "LTE" or "NR", in the section names
    uint32_t rat = kStepRatLte;
    uint32_t frequencyDivisor = 100;  // LTE 100 kHz units, NR kHz
    bool tx = true, rx = true;
    std::vector<uint16_t> filter;  // empty: every section
    std::vector<uint16_t> rxOnlyBands;
    // The band, the bandwidth list, the duplex mode and the SCS of a section's Tx (true) or Rx
    // part; and the MCS of the Rx step.
    std::function<void(const char* section, TestcaseHead& head, bool tx)> readHead;
    std::function<uint8_t(const char* section)> readMcs;
    // Told of a refusal in a section's Tx (true) or Rx part before it passes on.
    std::function<void(bool tx, uint16_t number, const CQuorErrorStatus& refusal)> onRefusal;
};

struct TasCases {
    TxTestcases tx;
    RxTestcases rx;
    std::vector<TasTxCaseExtra> txExtras;  // by Tx list position
};

// The sections "<RAT> TAS Test Case_<n>", n = 0 to 250, that exist and pass the filter. A Tx
// part on an Rx-only band, with no power step, or an Rx part with no downlink power is left
// out; a Tx part with both frequencies 0 is refused (1002).
void ReadTasTestcases(TIniFile& cfg, ConfigReader& reader, const TasCaseScope& scope,
                      TasCases& out);

// The run's result once the retries are spent: 0 when nothing failed or the mask tolerates
// the RAT of the first failed step (bit 4 LTE, bit 5 NR FR1), else 4000.
int32_t TasCheckVerdict(bool anyFailed, uint32_t firstFailedRat, uint32_t bypassMask);

// The checks of one step against its limits (bounds included).
bool TasTxPowerPasses(const TxTestStepCfg& step, double measuredDbm);
bool TasRssiPasses(const RxTestStepCfg& step, double rssiDbm);

}  // namespace QUORCalibrationLibrary
