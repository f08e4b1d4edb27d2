#pragma once
// CLteFhcCaV3MultiPortClass: the third CA generation's driver for set-ups in which the
// instrument reaches the phone's main and diversity antennas through separate ports. The
// calibration bands are grouped by instrument port as the route-list multi-port driver groups
// them (a main group per Tx port, a diversity group per (diversity port, Tx port)); the
// band-sequence list is executed once per group, in the order the groups were made, each
// iteration holding only the group's records and listening on the group's Rx path (plan byte 7
// the diversity flag). The single-port driver's duration and split execution stay; the
// instrument is not asked for extra Rx steps and no separate diversity port is switched. A main
// pass files the Rx results of the paths the planned entries ask for, the Tx reports and the
// instrument's results; a diversity pass only the diversity halves of the Rx results.

#include <cstdint>
#include <vector>

#include "items/lte/lte_fhc_ca_v3_class.h"

namespace QUORCalibrationLibrary {

class CLteFhcCaV3MultiPortClass : public CLteFhcCaV3Class {
  public:
    CLteFhcCaV3MultiPortClass(IItemHandle* owner, uint32_t handleId, CLteAgcCaV3Class* agc,
                              CLteApcCaV3Class* apc);
    ~CLteFhcCaV3MultiPortClass() override;

    const char* GetClassName() const override { return "CLteFhcCaV3MultiPortClass"; }

    void ParseCalibrationConfig() override;
    void ExecuteCalibrationPlan() override;

    const std::vector<FhcCaV2PortGroup>& PortGroups() const { return m_portGroups; }

  protected:
    bool IsGroupMember(uint8_t bandIndex) const override;
    FilingPass Pass() const override;
    void SetUpIterationPorts(const Iteration& iteration) override;

  private:
    std::vector<FhcCaV2PortGroup> m_portGroups;
    const FhcCaV2PortGroup* m_group = nullptr;  // of the pass running
};

}  // namespace QUORCalibrationLibrary
