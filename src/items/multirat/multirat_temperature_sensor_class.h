#pragma once
// CMultiRatTemperatureSensorClass: the temperature-sensor item of a phone whose RATs read
// their temperature through their own TADC items. It owns one sensor item per RAT, in the
// order GGE, TD-SCDMA, WCDMA, LTE, and drives them with the visitors of
// multirat_temperature_sensor_visitors.h: each try groups the items by the sensors their
// capabilities say they share (an unsupported RAT is passed over), checks that the RATs
// sharing a sensor agree (unless [MultiRAT TADC] "bypass capability consistency check" is 1),
// passes over the items whose CFG or INI section is missing, and calibrates the others in
// turn. At least one item to calibrate must have both sections. Each sensor item writes its
// own table; the composite writes nothing itself.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "items/base/calibration_interface.h"
#include "items/base/temperature_sensor_calibration.h"

namespace QUORCalibrationLibrary {

// The sensor item of one RAT (GSM, TD-SCDMA, WCDMA or LTE), built with (owner, handle id);
// null for any other RAT or when it cannot be allocated. A capability query the item's
// construction fails passes on.
std::unique_ptr<ITemperatureSensorCalibrationInterface> CreateRatTemperatureSensor(
    E_RAT_INDEX_T rat, IItemHandle* owner, uint32_t handleId);

class CMultiRatTemperatureSensorClass : public ICalibrationInterface,
                                        public IMultiRatTemperatureSensorElement {
  public:
    // The composite's slots, in its order.
    enum Slot : size_t { kGgeSlot, kTdscdmaSlot, kWcdmaSlot, kLteSlot, kSlotCount };

    CMultiRatTemperatureSensorClass(IItemHandle* owner, uint32_t handleId);
    ~CMultiRatTemperatureSensorClass() override;

    const char* GetClassName() const override { return "CMultiRatTemperatureSensorClass"; }
    void Accept(IMultiRatTemperatureSensorVisitor& visitor) override;

    void StartCheck() override {}
    // Grouping, capability sanity and the section check.
    void PreCalibration() override;
    // The post-calibration of each item this item calibrated.
    void PostCalibration() override;
    // PreCalibration, the calibration of every item in turn, PostCalibration.
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override {}
    void WriteCalibrationData() override {}

    // The item in a slot; null when it is missing.
    ITemperatureSensorCalibrationInterface* Item(size_t slot) const {
        return slot < kSlotCount ? m_items[slot].get() : nullptr;
    }
    // The item whose own group mask is `mask` (1 GGE, 2 WCDMA, 4 TD-SCDMA, 8 LTE); null for
    // any other mask or a missing item.
    ITemperatureSensorCalibrationInterface* ItemOfGroup(uint16_t mask) const;
    // Records that `sensor`, one of the items, passed its calibration in this run.
    void NoteCalibrated(const ITemperatureSensorCalibrationInterface& sensor);
    bool BypassesCapabilityCheck() const { return m_bypassCapabilityCheck; }

  private:
    // Passes over each item still to calibrate that lacks its CFG or INI section; fails when
    // none of them has both.
    void CheckCalibrationSections();

    std::unique_ptr<ITemperatureSensorCalibrationInterface> m_items[kSlotCount];
    bool m_calibratedHere[kSlotCount] = {};
    bool m_bypassCapabilityCheck = false;
};

}  // namespace QUORCalibrationLibrary
