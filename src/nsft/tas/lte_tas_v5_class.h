#pragma once
// CLteTasV5Class: the traditional LTE TAS test of TAS generation 4. As CLteTasV3Class, with
// the generation-4 route tables, PUSCH and mixed Rx forms; the tester is connected to the car
// kit the phone maps to the forced state on the band's route (car kit 0 where the phone
// mapped none).

#include <cstdint>
#include <memory>

#include "foundation/ports/rf_port_handle_class.h"
#include "nsft/tas/lte_tas_v3_class.h"

namespace QUORCalibrationLibrary {

class CLteTasV5Class : public CLteTasV3Class {
  public:
    CLteTasV5Class(IItemHandle* owner, uint32_t handleId, const TasRunFlags& flags);
    ~CLteTasV5Class() override;

    const char* GetClassName() const override { return "CLteTasV5Class"; }

  protected:
    bool ReadRouteList(uint32_t routeType, LteCompensationRouteTable* table) const override;
    void SetUpInstrumentTxPortSetting(const lte_tas::LteTasTestCase& testCase) override;
    void SetUpInstrumentRxPortSetting(const lte_tas::LteTasTestCase& testCase, int path) override;
    void DutTxTestCaseSyncTest(const lte_tas::LteTasTestCase& testCase,
                               uint16_t downlink100Khz) override;
    void DutRxTestCaseSyncTest(const lte_tas::LteTasTestCase& testCase) override;
    void GetDutMixRxReport(LteMixRxReport* report) override;

  private:
    // The operation a port setting's refusal names and the line it logs first.
    struct PortSettingNames {
        const char* qualified;
        const char* outOfRangeLine;
    };
    // The ports of the forced state (3000 before any state is forced).
    const TasStateRoutePorts& StatePorts(const PortSettingNames& names);
    // The route as the port tables index it (3000 beyond them).
    uint16_t PortRoute(uint16_t route, const PortSettingNames& names);

    std::unique_ptr<CRfPortHandleClass> m_rfPort;
};

}  // namespace QUORCalibrationLibrary
