#pragma once
// IWcdmaCalibrationInterface: the base of every WCDMA calibration item. It joins the common
// driver with the WCDMA part, presets the item's statuses to WCDMA, and its entry refreshes
// the AFC DAC and the configured bands before the driver runs the item's steps.

#include <cstdint>

#include "items/base/calibration_interface.h"
#include "items/base/rf_chip_id_output_interface.h"
#include "items/base/wcdma/wcdma_interface.h"

namespace QUORCalibrationLibrary {

class IWcdmaCalibrationInterface : public ICalibrationInterface,
                                   public IWcdmaInterface,
                                   public IRfChipIdOutputInterface {
  public:
    IWcdmaCalibrationInterface(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~IWcdmaCalibrationInterface() override;

    using ICalibrationInterface::GetHandleId;
    using ICalibrationInterface::RunCalibration;
    // The WCDMA entry: 0 on success, 1 when the item failed or an exception reached it (a
    // status code is reported as it is, anything else as 30).
    virtual uint32_t RunCalibration();

    void OutputRfChipId(const char* section) override;
    // The run's "RXD Check" and "RXD Two Port" flags.
    bool IsRxdCheckEnabled() const;
    bool IsRxdTwoPortEnabled() const;
};

}  // namespace QUORCalibrationLibrary
