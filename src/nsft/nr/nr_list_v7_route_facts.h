#pragma once
// NrListRouteFacts: the list-mode rules' questions about routes answered from what the item
// holds: the phone's car-kit mapping, the delegator's route tables and partial ranges, the Rx
// routes' Tx triggers, the bypassed car kits and the phone's Rx-only bands. Nothing is owned;
// the item keeps every collaborator alive while the rules run.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "nsft/nr/nr_list_v7_units.h"

namespace QUORCalibrationLibrary {

class CMmrfCarkitMappingAgent;
class CMmrfRfV7CapClass;
class CNrNsftDelegatorClass;
class NsftFeatureManager;

class NrListRouteFacts : public INrListRouteFacts {
  public:
    NrListRouteFacts(CNrNsftDelegatorClass& delegator, CMmrfCarkitMappingAgent& carkits,
                     const CMmrfRfV7CapClass& capability, const std::vector<uint8_t>& bypassCarkits,
                     const std::map<uint16_t, uint16_t>& rxToTxRoutes)
        : m_delegator(delegator),
          m_carkits(carkits),
          m_capability(capability),
          m_bypassCarkits(bypassCarkits),
          m_rxToTxRoutes(rxToTxRoutes) {}
    // The path texts of the details; without one a route is named by its number.
    void SetFeatureManager(NsftFeatureManager* manager) { m_featureManager = manager; }

    // The mapping's 255 is "no car kit" and gives false.
    bool GetCarkit(uint16_t route, NrListPort port, int8_t& carkit) const override;
    bool IsCarkitBypassed(int8_t carkit) const override;
    bool GetTxToRxSyncRoute(uint16_t txRoute, uint16_t& rxRoute) const override;
    bool FindTxTriggerRoute(uint16_t rxRoute, uint16_t& txRoute) const override;
    // The delegator answers whether the route is skipped (the frequency outside its range);
    // this is whether it is tested.
    bool SupportsFrequency(uint32_t frequencyKhz, uint16_t route, bool downlink) const override;
    bool IsRxOnlyBand(uint16_t band) const override;
    // The feature manager's test-path text, else "TX Route:(n)" / "RX Route:(n)".
    std::string PathString(uint16_t route, bool rx) const override;

  private:
    CNrNsftDelegatorClass& m_delegator;
    CMmrfCarkitMappingAgent& m_carkits;
    const CMmrfRfV7CapClass& m_capability;
    const std::vector<uint8_t>& m_bypassCarkits;
    const std::map<uint16_t, uint16_t>& m_rxToTxRoutes;
    NsftFeatureManager* m_featureManager = nullptr;
};

}  // namespace QUORCalibrationLibrary
