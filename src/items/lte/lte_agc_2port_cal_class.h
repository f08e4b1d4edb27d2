#pragma once
// CLteAgc2PortCalClass: the LTE Rx path-loss item of a two-port run. It calibrates only the
// diversity path, through the instrument's RXD port; the main-path tables are the phone's own,
// read back before the run, so the block written back holds the phone's main path and the new
// diversity values, and the calibration-data file gets only the band's RXD section.

#include <cstdint>

#include "items/lte/lte_agc_class.h"

namespace QUORCalibrationLibrary {

class CLteAgc2PortCalClass : public CLteAgcClass {
  public:
    CLteAgc2PortCalClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);

    const char* GetClassName() const override { return "CLteAgc2PortCalClass"; }
    const LteAgcEvaluationLines& EvaluationLines() const override {
        return kLteAgc2PortCalEvaluationLines;
    }

    void StartCalibration() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    void StartCheck() override;
    void EvaluateCalibrationResult(const LteFhcBandPlan& plan) override;
    void TesterPreSetting() override;
    void TesterChangeBand(uint8_t bandIndex) override;
    void TesterChangePower(double powerDbm) override;
    void TesterChangeDlFrequency(uint16_t dlFrequency) override;
    void StartLnaCalibration(uint8_t bandIndex) override;
    bool WritePathLossDataToFile(TIniFile& file, uint16_t bandNumber,
                                 const LtePathLossBlock& block) override;
    void WriteNvramDataByBand(uint8_t bandIndex) override;

    // The phone's main-path tables of the band replace the item's.
    void GetMainPathNvramDataByBand(uint8_t bandIndex);
    void StartDiversityValueCheck(uint8_t bandIndex);
};

}  // namespace QUORCalibrationLibrary
