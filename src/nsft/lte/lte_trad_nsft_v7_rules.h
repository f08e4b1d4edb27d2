#pragma once
// Value rules of the LTE traditional NSFT V7 test, apart from its sequence: the flow flags a
// caller may change for one run, the first error an error-tolerant run keeps, which test case
// the phone is synchronised on, and the four records one Tx step fills (the instrument's
// set-up, the PUSCH, the sync-free PUSCH and the configuration update of a running PUSCH).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/status/quor_status.h"
#include "nsft/lte/lte_nsft_test_case.h"
#include "platform/instrument_lte_nsft_list_plan_records.h"
#include "platform/instrument_lte_nsft_records.h"
#include "platform/quor_core_lte_nsft_records.h"

namespace QUORCalibrationLibrary {
namespace lte_trad_nsft_v7 {

// The eight flags the multi-port test and the retry read and set as one unit.
struct FlowFlags {
    uint8_t isDivideFlow = 1;      // not car-kit mode
    uint8_t isMergeRxmRxdBer = 1;  // not a separate RXM/RXD report
    uint8_t isRxBroadcastFlow = 1;
    uint8_t isUpateRx = 0;
    uint8_t txReuse = 0;
    uint8_t isPseudoTRx = 0;
    uint8_t isSyncFreeTx = 0;
    uint8_t isSyncFreeRx = 0;
};
static_assert(sizeof(FlowFlags) == 8, "the flow flags are eight bytes");

// The first error an error-tolerant run met; code 999 means none.
class DeferredError {
  public:
    static constexpr int32_t kNone = 999;
    explicit DeferredError(const CQuorErrorStatus& like);
    void Reset();
    bool Holds() const { return m_error.GetCode() != kNone; }
    // Keeps code and detail unless an error is held already.
    void Keep(int32_t code, const char* detail);
    const CQuorErrorStatus& Error() const { return m_error; }

  private:
    CQuorErrorStatus m_error;
};

// A test case the phone is synchronised on: (index, segment), none after a reset.
class SyncMarker {
  public:
    void Set(const LteNsftTestCase& c) {
        m_index = c.testCaseIndex;
        m_segment = c.segment;
    }
    void Reset() { m_index = m_segment = kNone; }
    bool Is(const LteNsftTestCase& c) const {
        return m_index != kNone && m_segment != kNone && m_index == c.testCaseIndex &&
               m_segment == c.segment;
    }

  private:
    static constexpr uint32_t kNone = 0xFFFFFFFF;
    uint32_t m_index = kNone;
    uint32_t m_segment = kNone;
};

// What a step's records take besides the test case.
struct TxStepContext {
    uint8_t step = 0;
    uint8_t bandwidth = 0;  // index 0 1.4 MHz ... 5 20 MHz
    uint16_t route = 0;
    float powerDbm = 0;
    bool syncFreeTx = false;
};

struct InstrumentTxSettings {
    float downlinkSyncPowerDbm = -50.0f;      // "Downlink Sync Power (dBm)"
    float sfftDownlinkSyncPowerDbm = -76.0f;  // "SFFT TX Downlink Sync Power (dBm)"
    float sfftDownlinkOffThresholdDbm = -20.0f;
    uint8_t ratCapability = 0;
    uint8_t evmType = 0;
};

// Downlink 600 kHz up (6 units of 100 kHz) for a sync-free step, else as given.
uint32_t GetSfftDlFrequency(uint32_t downlink, uint8_t flag);

LteNsftTxMeasureConfig FillInstTxParam(const LteNsftTestCase& c, const TxStepContext& s,
                                       const InstrumentTxSettings& settings);

struct DutTxSettings {
    uint8_t tddConfig = 2;
    uint16_t cellId = 3;
    uint8_t mprMode = 0;
};
// Nothing when the power leaves its 1/256 dBm field.
std::optional<LteTxPuschV5Form> FillDutTxParam(const LteNsftTestCase& c, const TxStepContext& s,
                                               const DutTxSettings& settings);

struct SfftSync {
    uint16_t rxRoute = 0;
    uint16_t rxBand = 0;
    uint32_t antenna = 0;  // 0 main, 1 diversity
};
std::optional<ErfTxSfftPuschV7Req> FillDutSfftTxParam(const LteNsftTestCase& c,
                                                      const TxStepContext& s,
                                                      const DutTxSettings& settings,
                                                      const SfftSync& sync);
std::optional<ErfTxCfgUpdateV7Req> FillDutTxCfgUpdateParam(const LteNsftTestCase& c,
                                                           const TxStepContext& s);

// True without an entry for the route, with an empty list or past its end; else the bit.
bool IsTxStepEnabledForRoute(const std::map<uint16_t, std::vector<bool>>& map, uint16_t route,
                             uint8_t step);
// An empty list takes every bandwidth.
bool CheckTestcaseBandWidth(const std::vector<uint8_t>& bandwidths, uint8_t bandwidth);

// Step k's figures of a fetch record as the route report keeps them.
LteNsftTxStepReport TxStepReportOf(const LteNsftTxResultBlock& block, uint8_t step);
// Step k of the record not measured: every figure 999, every verdict byte 127.
void InvalidateTxStepResult(LteNsftTxResultBlock& block, uint8_t step);

// "Tx SFFT"/"Tx Trad." and "Rx SFFT"/"Rx Trad." of the parts that run, " + " between.
std::string TestModeText(bool tx, bool rx, bool syncFreeTx, bool syncFreeRx);

// "QPSK", "16QAM", "64QAM", "256QAM"; "" for another code.
const char* ModulationName(uint8_t code);

}  // namespace lte_trad_nsft_v7
}  // namespace QUORCalibrationLibrary
