#pragma once
// CMmrfBasicTasClass: the common base of the antenna-switching (TAS) tests. It joins the TAS
// driver with the multi-mode RF capability copy and adds the phone commands every TAS test
// needs: force a TAS state, read the TAS and UTAS state configurations, and read the carkit
// ports of a TAS state into a state-route-port table.
//
// The plain command wrappers and GetCarKitMappingInfo log a failed command and throw the
// integer -1; the LTE forms catch it, so their failure is only in the log.

#include <cstddef>
#include <cstdint>

#include "items/base/tas_interface.h"
#include "platform/quor_core_records.h"
#include "target/mmrf_basic_rf_cap_class.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kTasStateCount = 24;
inline constexpr size_t kTasRouteCount = 300;

// The ports of one TAS state, indexed by route.
struct TasStateRoutePorts {
    uint16_t tx[kTasRouteCount];
    uint16_t rxMain[kTasRouteCount];
    uint16_t rxDiversity[kTasRouteCount];
};

class CMmrfBasicTasClass : public ITasInterface, public CMmrfBasicRfCapClass {
  public:
    explicit CMmrfBasicTasClass(IItemHandle* handle);
    ~CMmrfBasicTasClass() override;

    void ForceTasSwitch(uint16_t ratMask, uint8_t state);
    // LTE forms (RAT mask 0x30). A phone without LTE TAS support gets a warning only. They
    // go on after a refused command, which the wrapper has logged, and tell the caller
    // whether the command was sent and done: false without LTE TAS support or after a
    // refusal. Anything else that fails (a stop request among it) passes on.
    bool SwitchMmrfLteTasState(uint8_t state);
    void GetTasStateCfg(uint16_t ratMask, MMRfTasStateCfg* configuration);
    void GetUtasStateCfg(uint16_t ratMask, MMRfUtasStateCfg* configuration);
    bool GetMmrfLteTasStateCfg(MMRfTasStateCfg* configuration);
    // Asks without testing the LTE support.
    bool GetMmrfLteUtasStateCfg(MMRfUtasStateCfg* configuration);
    // Fills the state's ports from the phone's carkit mapping; states from 24 and routes
    // from 300 are logged but not stored.
    void GetCarKitMappingInfo(uint8_t state);

    // The ports of a state; all zero for a state from 24, which the table does not hold.
    const TasStateRoutePorts& StateRoutePorts(uint8_t state) const;

  private:
    bool IsLteTasSupported() const;

    TasStateRoutePorts m_State_Route_Port[kTasStateCount] = {};
};

}  // namespace QUORCalibrationLibrary
