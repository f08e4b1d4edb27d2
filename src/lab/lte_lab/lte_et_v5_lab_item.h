#pragma once
// The steps the ET V5 lab items share on top of the ET V5 calibration: the test points the phone
// proposes (its route test information), the port and cable-loss switching of a route's band,
// the PUSCH of a test point and the stop of the phone's test mode. A point whose PUSCH was
// started is stopped on every path out of it, a failure's included.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/config/config_rows.h"
#include "foundation/ports/rf_port_handle_class.h"
#include "items/lte/lte_et_v5_class.h"
#include "lab/lte_lab/lte_et_v5_test_points.h"
#include "platform/instrument_lte_et_lab_tuning_records.h"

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

    // The manual mode's routes and sub-bands of the sweep section: manual lists of different
    // lengths are 1002 while the mode is on; at most 100 routes, eight sub-band flags.
    struct ManualSelection {
        static constexpr size_t kRoutes = 100;
        bool on = false;
        std::vector<std::pair<uint16_t, uint16_t>> routes;  // (route, path)
        std::array<bool, kLteEtSubbands> subbands{};
        bool Subband(int s) const { return !on || subbands[static_cast<size_t>(s)]; }
    };
    ManualSelection ReadManualSelection(ConfigReader& reader);
    // Every route outside the manual mode, the listed (route, path) pairs in it; logged.
    bool IsManualRoute(const ManualSelection& manual, uint16_t band, uint16_t route, uint32_t path);
    void AddReportLine(const char* section, const char* format, ...)
        __attribute__((format(printf, 3, 4)));

    void FetchRouteTestInfo();
    // The band's position in the route test information; -1 when absent.
    int BandPositionOf(uint16_t band) const;
    void SwitchPorts(uint16_t band);
    void ExecutePuschTxCmd(const EtLabLtePuschReq& request);
    // The instrument's set-up of step `step` (0 ACLR, 1 SEM, 2 EVM) of a test point: RB
    // configuration `rbConfig` around `centre` (100 kHz), carrier 0 at `pccPower` (1/256 dBm).
    // `singleCarrierByte` is byte 24 of a one-carrier set-up, which the items fill differently.
    static S_LTE_ET_LAB_TUNING_SETUP SetupPoint(uint16_t band, int rbConfig, uint16_t centre,
                                                int step, int16_t pccPower,
                                                uint8_t singleCarrierByte, bool cca);
    // The EVM step's PUSCH: the carrier identifier the instrument listens on for the PCC, its
    // downlink flag and frequency in the PCC block's spare bytes, and no SCC allocation.
    void ApplyEvmTxSetting(uint16_t band, int rbConfig, EtLabLtePuschReq* request);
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
