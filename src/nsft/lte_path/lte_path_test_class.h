#pragma once
// CLtePathTestClass: the LTE Tx path test after the LTE Tx power calibration. It reads the Tx
// power item's configuration and the PA control tables of the initial values, and for every
// configured band the phone supports sends one single tone at the band's calibration frequency
// with the power of its eighth PA control level on the phone's second (DT) transmit path. The
// instrument's reading must lie within +-delta of that level's power less the back-off. It
// writes nothing to the phone or to files.

#include <cstdint>
#include <vector>

#include "items/base/path_test_class.h"
#include "items/lte/lte_apc_class.h"

namespace QUORCalibrationLibrary {

// The band tables of the path test are indexed by band number less one.
inline constexpr uint8_t kLtePathTestBands = 44;
// The PA control level whose power the test sends.
inline constexpr size_t kLtePathTestLevel = 7;

class ILtePathTestClass : public IPathTestClass {
  public:
    virtual double SampleTxPower(uint8_t bandIndex) = 0;
    virtual bool CheckTxPath(uint8_t bandIndex) = 0;

    void ParsePathCheckConfig() override {}
    // The skip switch, the back-off and the half width of the pass window.
    void ParsePathTestConfig(TIniFile* cfg, CQuorErrorStatus& status);

    bool SkipRequested() const { return m_skip; }
    double BackOffDb() const { return m_backOffDb; }
    double DeltaDb() const { return m_deltaDb; }
    double WantedDbm(uint8_t bandIndex) const { return m_wantedDbm[bandIndex]; }
    double MeasuredDbm(uint8_t bandIndex) const { return m_measuredDbm[bandIndex]; }

  protected:
    ~ILtePathTestClass() = default;

    bool m_skip = false;
    double m_backOffDb = 2.0;
    double m_deltaDb = 2.0;
    double m_wantedDbm[kLtePathTestBands] = {};
    double m_measuredDbm[kLtePathTestBands] = {};
};

class CLtePathTestClass : public CLteApcClass, public ILtePathTestClass {
  public:
    CLtePathTestClass(IItemHandle* owner, uint32_t handleId);
    ~CLtePathTestClass() override;

    const char* GetClassName() const override { return "CLtePathTestClass"; }

    void ParseCalibrationConfig() override;
    // The wanted power of every band to check; a band without an eighth PA control level
    // refuses the run (1002): its power would not be the one the phone is calibrated at.
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void StartCheck() override;
    void WriteCalibrationData() override;

    bool IsCheckBypassed() override;
    void InstrumentPreSet() override;
    double SampleTxPower(uint8_t bandIndex) override;
    bool CheckTxPath(uint8_t bandIndex) override;

    // The configured bands the phone supports, by band index, ascending; built once.
    void InitNeedCheckBandList();
    const std::vector<uint8_t>& NeedCheckBands() const { return m_needCheckBands; }

  private:
    void PathTestFlow();
    void PathTestCheck();
    // The power of the band's eighth PA control level, whole dBm.
    int LevelPower(uint8_t bandIndex);

    std::vector<uint8_t> m_needCheckBands;
    bool m_needCheckBuilt = false;
};

}  // namespace QUORCalibrationLibrary
