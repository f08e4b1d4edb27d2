#pragma once
// The steps the ET V5 lab items share on top of the ET V5 calibration: the test points the phone
// proposes (its route test information), the port and cable-loss switching of a route's band,
// the PUSCH of a test point and the stop of the phone's test mode. A point whose PUSCH was
// started is stopped on every path out of it, a failure's included.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/ports/rf_port_handle_class.h"
#include "items/lte/lte_et_v5_class.h"
#include "lab/lte_lab/lte_et_v5_test_points.h"

namespace QUORCalibrationLibrary {

class CLteEtV5LabItem : public CLteEtV5Class {
  public:
    CLteEtV5LabItem(IItemHandle* owner, uint32_t handleId);
    ~CLteEtV5LabItem() override;

  protected:
    // Stops the test mode when the point it guards ends without StopTestMode (a failure).
    class TestModeGuard {
      public:
        explicit TestModeGuard(CLteEtV5LabItem& item) : m_item(item) {}
        ~TestModeGuard();
        void Stopped() { m_on = false; }
        TestModeGuard(const TestModeGuard&) = delete;
        TestModeGuard& operator=(const TestModeGuard&) = delete;

      private:
        CLteEtV5LabItem& m_item;
        bool m_on = true;
    };

    void FetchRouteTestInfo();
    // The band's position in the route test information; -1 when absent.
    int BandPositionOf(uint16_t band) const;
    void SwitchPorts(uint16_t band);
    void ExecutePuschTxCmd(const EtLabLtePuschReq& request);
    void StopTestMode();
    // An ET start the phone refused fails the lab item before it measures on that calibration.
    void CheckEtStarted();
    [[noreturn]] void Throw(int32_t code, const std::string& detail = "");

    LteEtV5RouteTestInfo m_routeTestInfo{};

  private:
    void StopAfterFailure();

    std::unique_ptr<CRfPortHandleClass> m_portHandle;
};

}  // namespace QUORCalibrationLibrary
