#pragma once
// CGsmPathTestClass: the GSM Tx path test after the GMSK Tx power calibration. It reads the
// GMSK Tx power item's configuration and tables, lowers each band's wanted power and limits at
// the sampled PCL by the back-off, sends one normal burst per selected band on the phone's
// second (DT) transmit path and checks the measured power within +-delta of the lowered
// wanted power. It writes nothing to the phone or to files.

#include <cstdint>

#include "items/gsm/gsm_apc_class.h"
#include "nsft/legacy/gsm/gsm_tx_path_test_family.h"

namespace QUORCalibrationLibrary {

class CGsmPathTestClass : public CGsmFamilyPathTest<CGSMApcClass> {
  public:
    CGsmPathTestClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases = true);
    ~CGsmPathTestClass() override;

    const char* GetClassName() const override { return "CGsmPathTestClass"; }

    // A PCL that is no level of its band refuses the configuration (1002) when the check runs:
    // its target would come from another level than the one the phone sends.
    void ParseCalibrationConfig() override;
    void InstrumentPreSet() override;
    double SampleTxPower(int band) override;

  protected:
    const GsmLevelTable* WantedTable() const override { return m_wantedPower; }
};

}  // namespace QUORCalibrationLibrary
