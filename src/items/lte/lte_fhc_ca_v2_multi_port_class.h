#pragma once
// CLteFhcCaV2MulitPortClass: the route-list CA driver for set-ups in which the instrument
// reaches the phone's main and diversity antennas through separate ports. The calibration
// bands are grouped by instrument port: a main group per Tx port (Tx and main Rx) and a
// diversity group per (diversity port, Tx port). The band-sequence list is executed once per
// group, group by group in the order they were made, each iteration holding only the group's
// records and listening on the group's Rx path (plan byte 7 the diversity flag); a main pass
// files the records' results as the single-port driver does, a diversity pass only the
// diversity halves of the Rx results, leaving the Tx reports and the instrument's results as
// the main pass left them. There is no split execution here.

#include <cstdint>
#include <vector>

#include "items/lte/lte_fhc_ca_v2_class.h"

namespace QUORCalibrationLibrary {

class CLteFhcCaV2MulitPortClass : public CLteFhcCaV2Class {
  public:
    CLteFhcCaV2MulitPortClass(IItemHandle* owner, uint32_t handleId, CLteAgcCaV2Class* agc,
                              CLteApcCaV2Class* apc);
    ~CLteFhcCaV2MulitPortClass() override;

    const char* GetClassName() const override { return "CLteFhcCaV2MulitPortClass"; }

    void ParseCalibrationConfig() override;
    void ExecuteCalibrationPlan() override;

    const std::vector<FhcCaV2PortGroup>& PortGroups() const { return m_portGroups; }

  protected:
    bool IsMember(const FhcCaV2BandSequence& record) const override;
    void FillPortGroups();

  private:
    std::vector<FhcCaV2PortGroup> m_portGroups;
    const FhcCaV2PortGroup* m_group = nullptr;  // of the pass running
};

}  // namespace QUORCalibrationLibrary
