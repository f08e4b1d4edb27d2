#pragma once
// CLteFhcCaMultiPortCalClass: the first CA generation's fast-hopping driver for an instrument
// that calibrates through several RF ports. The configuration groups the calibration bands by
// the instrument port of their Tx/Rx path and of their RXD path (the band sequence); the sweeps
// of CLteFhcCaClass then run group by group, each group after its own instrument pre-setting.
// In an RXD group the Rx side listens on the band's RXD port and only the RXD halves of the
// phone's Rx results are kept, with no Tx or instrument result, so every band is swept on its
// Tx/Rx port and again on its RXD port.

#include <cstdint>
#include <list>
#include <vector>

#include "items/lte/lte_fhc_ca_class.h"

namespace QUORCalibrationLibrary {

struct S_LteFhcBandSequence_T {
    std::list<uint8_t> bandIndexes;  // each at most once, in the order added
    uint32_t port = 0;               // the Tx port of a Tx/Rx group, the RXD port of an RXD group
    uint8_t isRxd = 0;
};

class CLteFhcCaMultiPortCalClass : public CLteFhcCaClass {
  public:
    CLteFhcCaMultiPortCalClass(IItemHandle* owner, uint32_t handleId, CLteAgcCaClass* agc,
                               CLteApcCaClass* apc);
    ~CLteFhcCaMultiPortCalClass() override;

    const char* GetClassName() const override { return "CLteFhcCaMultiPortCalClass"; }

    void ParseCalibrationConfig() override;
    void ExecuteCalibrationPlan() override;

    const std::vector<S_LteFhcBandSequence_T>& BandSequence() const {
        return m_sBandSequenceVector;
    }

  protected:
    void SwitchSweepPorts(uint16_t portBand, bool diversityEntry) override;
    bool NccaSplitApplies(const LteFhcCaRequest& request) const override;

  private:
    void FillBandSequenceVector();

    std::vector<S_LteFhcBandSequence_T> m_sBandSequenceVector;
};

}  // namespace QUORCalibrationLibrary
