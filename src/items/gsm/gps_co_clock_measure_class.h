#pragma once
// CGpsCoClockMeasureClass: measures one GPS co-clock point into the handle's tables when it is
// built ("Measure after 2G AFC" = "Y"), while the phone is still cool after the GSM AFC. The
// shared instrument is released again whatever the measurement's outcome.

#include "items/gsm/gps_co_clock_class.h"

namespace QUORCalibrationLibrary {

class CGpsCoClockMeasureClass : public CGpsCoClockClass {
  public:
    // Throws the item's error status when the measurement fails.
    CGpsCoClockMeasureClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CGpsCoClockMeasureClass() override;
    const char* GetClassName() const override { return "CGpsCoClockMeasureClass"; }

  private:
    void MeasureFirstPoint();
};

}  // namespace QUORCalibrationLibrary
