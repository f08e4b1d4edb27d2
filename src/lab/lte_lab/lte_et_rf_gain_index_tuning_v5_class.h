#pragma once
// CLteEtRfGainIndexTuningV5Class: the phone's own ET V5 calibration in its RF-gain-index tuning
// mode. The phone picks the RF gain index of every route, sub-band and LUT while it calibrates;
// the item asks for the extended results and writes each route's whole entry, the chosen
// indices included, into the route's ET section of the calibration-data file. No instrument
// is used.

#include <cstdint>

#include "items/lte/lte_et_v5_class.h"

namespace QUORCalibrationLibrary {

class CLteEtRfGainIndexTuningV5Class : public CLteEtV5Class {
  public:
    CLteEtRfGainIndexTuningV5Class(IItemHandle* owner, uint32_t handleId);
    ~CLteEtRfGainIndexTuningV5Class() override;

    const char* GetClassName() const override { return "CLteEtRfGainIndexTuningV5Class"; }

    uint32_t GetEtCalType() override;
    uint8_t GetEtCalResultKind() override { return kLteEtV5ResultKindExtended; }
    void WriteExtendedCalibrationDataToFile(const LteEtV5ExtendedResultConfirm& confirm) override;
};

}  // namespace QUORCalibrationLibrary
