#pragma once
// CLteNsftV7Class: the LTE list-mode non-signalling test of list-mode generations 5 and 6. The
// generation-5 test, and a phone that can take its route switch times from the tester gets the
// configured ones before anything is planned; any other phone keeps 10 ms each.

#include <cstdint>

#include "nsft/lte/lte_nsft_v5_class.h"

namespace QUORCalibrationLibrary {

// The list-mode route switch times of a generation-5 or 6 phone. A phone that can take them
// gets the configured ones (it refusing fails 4001 under `method`, the caller's qualified
// name); any other keeps 10 ms each, and keys set for it are logged as an error.
struct LteNsftV7RouteSwitchTimes {
    uint8_t fddMs = 10;
    uint8_t tddMs = 10;
};
LteNsftV7RouteSwitchTimes SetLteNsftV7RouteSwitchTimes(IItemHandle* owner, uint32_t handleId,
                                                       CQuorErrorStatus& status,
                                                       const char* method);

class CLteNsftV7Class : public CLteNsftV5Class {
  public:
    CLteNsftV7Class(IItemHandle* owner, uint32_t handleId, bool twoPortNsft = false,
                    bool constructVirtualBases = true);
    ~CLteNsftV7Class() override;

    const char* GetClassName() const override { return "CLteNsftV7Class"; }

    // The V5 configuration, then the route switch times (a phone that refuses them fails
    // 4001 before anything is measured).
    void ParseNsftConfig() override;
    // The routes as the phone's generation lists them (ParseRoutesOfGeneration).
    void ParseTrxCaInfoForTxRoute() override;
    void ParseTrxCaInfoForRxRoute() override;

    // The plan's scheduling byte carries the run's AMPR switch ("LTE_NSFT_TEST_MPR_MODE").
    void FillV3CmdReservedParam(LteNsftPlanDutRequestV3& request) override;
    // The Rx list check writes each case as one plain line of resource-block counts and names
    // its failures under this class.
    const char* RxListCheckOwner() const override { return "CLteNsftV7Class"; }
    void ReportRxListCase(const LteNsftBaseTestCase& testCase, uint8_t txBandwidthCode) override;

    uint8_t FddRouteSwitchTimeMs() const { return m_fddRouteSwitchTimeMs; }
    uint8_t TddRouteSwitchTimeMs() const { return m_tddRouteSwitchTimeMs; }

  private:
    uint8_t m_fddRouteSwitchTimeMs = 10;
    uint8_t m_tddRouteSwitchTimeMs = 10;
    uint8_t m_amprEnable = 1;
};

}  // namespace QUORCalibrationLibrary
