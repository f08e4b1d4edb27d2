#pragma once
// CLteFhc2PortCalClass: the second pass of the LTE fast-hopping calibration for phones whose
// Rx diversity path has its own instrument port. It runs the single-port driver's sweep with
// the two-port Rx gain item in place of the Rx gain item, the Rx steps measured on the
// diversity port with its cable loss; the Tx power item is arranged, evaluated and written
// again. Both the Tx power item and the two-port Rx gain item must be there.

#include <cstdint>
#include <string>

#include "items/lte/lte_fhc_class.h"

namespace QUORCalibrationLibrary {

class CLteAgc2PortCalClass;

class CLteFhc2PortCalClass : public CLteFhcClass {
  public:
    CLteFhc2PortCalClass(IItemHandle* owner, uint32_t handleId, CLteAgcClass* rx, CLteApcClass* tx,
                         CLteAgc2PortCalClass* twoPortRx);
    ~CLteFhc2PortCalClass() override;

    const char* GetClassName() const override { return "CLteFhc2PortCalClass"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    void ArrangeCalibrationPlan() override;
    void ExecuteCalibrationPlan() override;
    void EvaluateCalibrationResult() override;

  protected:
    uint32_t RoundTimeoutMs(uint32_t bands, uint32_t txSteps, uint32_t rxSteps) const override;
    std::string Qualified(const char* operation) const override;

  private:
    // Both items of the pass run in this order: the two-port Rx gain item, then the Tx item.
    void ForwardBoth(const char* qualifiedName, void (ICalibrationInterface::*step)());

    CLteAgc2PortCalClass* m_twoPortRx;
};

}  // namespace QUORCalibrationLibrary
