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
    // The run's "RXD Check" and "RXD Two Port" flags; the latter reads as off inside a
    // CWcdmaRxdTwoPortOffHelper scope.
    bool IsRxdCheckEnabled() const;
    bool IsRxdTwoPortEnabled() const;

  private:
    friend class CWcdmaRxdTwoPortOffHelper;
    bool m_rxdTwoPortOff = false;
};

// Within its scope the item runs as on a one-port bench: it reads "RXD Two Port" as off. The
// flag reads as before when the scope ends, also when an exception ends it.
class CWcdmaRxdTwoPortOffHelper {
  public:
    explicit CWcdmaRxdTwoPortOffHelper(IWcdmaCalibrationInterface& item)
        : m_item(item), m_saved(item.m_rxdTwoPortOff) {
        item.m_rxdTwoPortOff = true;
    }
    ~CWcdmaRxdTwoPortOffHelper() { m_item.m_rxdTwoPortOff = m_saved; }
    CWcdmaRxdTwoPortOffHelper(const CWcdmaRxdTwoPortOffHelper&) = delete;
    CWcdmaRxdTwoPortOffHelper& operator=(const CWcdmaRxdTwoPortOffHelper&) = delete;

  private:
    IWcdmaCalibrationInterface& m_item;
    bool m_saved;
};

}  // namespace QUORCalibrationLibrary
