#pragma once
// CEdgePathTestClass: the EDGE Tx path test at the end of the GSM/EDGE calibration. It reads
// the EDGE Tx power item's configuration and tables, lowers each band's wanted power and
// limits at the sampled PCL by the back-off, sends one 8PSK burst per selected band on the
// phone's second (DT) transmit path and checks the measured power within +-delta of the
// lowered wanted power. It writes nothing to the phone or to files.

#include <cstdint>

#include "items/gsm/edge_apc_class.h"
#include "nsft/legacy/gsm/gsm_tx_path_test_family.h"

namespace QUORCalibrationLibrary {

class CEdgePathTestClass : public CGsmFamilyPathTest<CEdgeApcClass> {
  public:
    CEdgePathTestClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases = true);
    ~CEdgePathTestClass() override;

    const char* GetClassName() const override { return "CEdgePathTestClass"; }

    void ParseCalibrationConfig() override;
    void InstrumentPreSet() override;
    double SampleTxPower(int band) override;

  protected:
    const GsmLevelTable* WantedTable() const override { return m_epskWantedPower; }
};

}  // namespace QUORCalibrationLibrary
