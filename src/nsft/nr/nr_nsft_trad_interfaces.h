#pragma once
// The two seams between the NR list-mode test, its Rx strategies and the traditional NR test.
// The list-mode test owns a traditional test and runs through it the routes list mode cannot
// take; the Rx strategies call back into the traditional test for every port, instrument and
// phone action of an Rx step. The traditional test implements both; this side depends only on
// them, so each side can be built and tested with a double of the other.

#include <cstdint>

#include "foundation/status/quor_status.h"
#include "nsft/nr/nr_nsft_delegator_records.h"
#include "platform/quor_core_nr_nsft_records.h"

namespace QUORCalibrationLibrary {

class CMmrfRfV7CapClass;

// How the traditional test runs a list it is handed, in this order.
struct NrTradNsftFlowFlags {
    bool isDivideFlow = true;        // not multi-port
    bool isMergeRxmRxdBer = true;    // main and diversity BER judged as one
    bool isRxBroadcastFlow = false;  // Rx port broadcast
    bool isUpateRx = false;          // update the Rx configuration instead of a new sync
    bool isPseudoTRx = false;        // the de-sense (pseudo Tx/Rx) test
    bool isSyncFreeRx = false;       // the sync-free Rx test
};

// The traditional NR test as the list-mode test drives it.
class INrTradNsftRunner {
  public:
    virtual ~INrTradNsftRunner() = default;
    // The flags the test runs with on its own.
    virtual NrTradNsftFlowFlags GetRunFlags() const = 0;
    virtual void ParseNsftConfig() = 0;
    // Runs the Tx and Rx tests of the list with the flags and fills its route reports; the
    // test's own flags are back when it returns or throws. 0 on success.
    virtual int32_t StartTest(const NrTradNsftFlowFlags& flags, NrNsftTestCaseList& list) = 0;
};

// The services an Rx strategy asks of the test that created it. Failures are thrown as the
// owner's error status; none is returned as a code unless stated.
class INrRxStrategyOwner {
  public:
    virtual ~INrRxStrategyOwner() = default;
    virtual const NrTradNsftFlowFlags& Flags() const = 0;
    virtual const NrNsftCommonSettings& CommonSettings() const = 0;
    virtual CQuorErrorStatus& ErrorStatus() = 0;
    // The phone measures main and diversity BER apart.
    virtual bool IsSeparateRxmRxdBerSupported() = 0;

    // Ports by the route's car kits; path mask bit 0 main, bit 1 diversity.
    virtual void OpenRxPortByCarkit(uint16_t band, uint16_t rxRoute, uint8_t pathMask) = 0;
    virtual void CloseRxPortByCarkit(uint16_t band, uint16_t rxRoute, uint8_t pathMask) = 0;
    virtual void CloseRxPortExceptCarkit(uint16_t band, uint16_t rxRoute, uint8_t pathMask) = 0;
    virtual void PrepareRxCableLoss(uint8_t band) = 0;

    // The instrument's downlink.
    virtual void TesterRxPreSetting(uint8_t bandwidthMhz, bool snr) = 0;
    virtual int32_t InstRxTestSync(const NrNsftTestCase& testCase, uint8_t bandwidthMhz,
                                   bool snr) = 0;
    virtual void RxChangeInstrumentPower(double powerDbm) = 0;
    virtual void SetSyncPhase(uint32_t rat, uint32_t phase) = 0;

    // The update-Rx cache: whether the test runs in update-Rx mode and the last configuration
    // sent holds for this case and segment and, for a KPI kind 0 to 3, the kind's de-sense
    // power (another kind compares only case and segment); and remembering it.
    virtual bool IsRxConfigUnchanged(const NrNsftTestCase& testCase, uint32_t kind) = 0;
    virtual void SaveRxConfig(const NrNsftTestCase& testCase, uint32_t kind) = 0;
    virtual void ClearRxConfigCache() = 0;

    // The phone's Rx commands.
    virtual void ExecuteDutUpdateRxConfig(const NrUpdateRxRequest& request) = 0;
    virtual void ExecuteDutRxAntennaMaskCmd(uint8_t antennaMask) = 0;
    // The mask last sent to the phone, which outlives the strategies (the end of an Rx test
    // restores it to both paths).
    virtual uint8_t LastRxAntennaMask() const = 0;
    virtual void ExecuteDutStartMixRx(const NrNsftTestCase& testCase, uint32_t kind,
                                      uint8_t bandwidthMhz, uint16_t rxRoute) = 0;
    virtual void ResetCounter() = 0;
    virtual int32_t StartGetRxTestReport(NrNsftRxStepReport& report,
                                         const NsftNrRxTestStepInfo& step, uint8_t pathMask) = 0;
    virtual int32_t StopRF() = 0;
    virtual void RestoreRxAllAntMask() = 0;
    virtual void DutRxSensTestByStep(const NrNsftTestCase& testCase, uint8_t bandwidthMhz,
                                     uint8_t step, uint16_t rxRoute, NrNsftRxStepReport& report,
                                     uint8_t pathMask) = 0;
};

}  // namespace QUORCalibrationLibrary
