#pragma once
// The visitors that walk the multi-RAT temperature-sensor item and its per-RAT sensor items,
// always in the order GGE, TD-SCDMA, WCDMA, LTE:
//  - grouping: passes over the RATs the phone does not support (marked calibrated) and builds
//    each supported item's sensor group from its capability; a support question the phone
//    leaves unanswered is error 4001, never a RAT passed over;
//  - capability sanity: the RATs that say they share a sensor must report the same group, or
//    error 3000 before anything is calibrated;
//  - iterative: calibrates every item that is neither calibrated nor bypassed; a failing item
//    ends the walk with its error, the items after it untouched;
//  - copy: calibrates an item and copies its table to the other three (no run flow uses it).
// Each is built with the owner handle and the handle id.

#include <cstdint>

#include "items/base/temperature_sensor_calibration.h"

namespace QUORCalibrationLibrary {

class CMultiRatTemperatureSensorGroupingVisitor : public IMultiRatTemperatureSensorVisitor {
  public:
    using IMultiRatTemperatureSensorVisitor::IMultiRatTemperatureSensorVisitor;
    const char* GetClassName() const override {
        return "CMultiRatTemperatureSensorGroupingVisitor";
    }
    void Visit(CMultiRatTemperatureSensorClass& sensor) override;
    void Visit(CLteTemperatureSensorClass& sensor) override;
    void Visit(CTdscdmaTemperatureSensorClass& sensor) override;
    void Visit(CWcdmaTemperatureSensorClass& sensor) override;
    void Visit(CGgeTemperatureSensorClass& sensor) override;

  private:
    void Group(ITemperatureSensorCalibrationInterface& sensor, const char* rat, bool supported);
    // Error 4001 naming the query when the phone's support question failed.
    void FailUnanswered(const char* failedQuery, const char* rat);
};

class CMultiRatTemperatureSensorCapabilitySanityVisitor : public IMultiRatTemperatureSensorVisitor {
  public:
    using IMultiRatTemperatureSensorVisitor::IMultiRatTemperatureSensorVisitor;
    const char* GetClassName() const override {
        return "CMultiRatTemperatureSensorCapabilitySanityVisitor";
    }
    void Visit(CMultiRatTemperatureSensorClass& sensor) override;
    void Visit(CLteTemperatureSensorClass& sensor) override;
    void Visit(CTdscdmaTemperatureSensorClass& sensor) override;
    void Visit(CWcdmaTemperatureSensorClass& sensor) override;
    void Visit(CGgeTemperatureSensorClass& sensor) override;

  private:
    // The items of the RATs named in `sensor`'s group, `others` in their order, must hold the
    // same group.
    void Check(ITemperatureSensorCalibrationInterface& sensor, const char* rat,
               const uint16_t (&others)[3]);

    CMultiRatTemperatureSensorClass* m_composite = nullptr;
};

class CMultiRatTemperatureSensorIterativeVisitor : public IMultiRatTemperatureSensorVisitor {
  public:
    using IMultiRatTemperatureSensorVisitor::IMultiRatTemperatureSensorVisitor;
    const char* GetClassName() const override {
        return "CMultiRatTemperatureSensorIterativeVisitor";
    }
    void Visit(CMultiRatTemperatureSensorClass& sensor) override;
    void Visit(CLteTemperatureSensorClass& sensor) override;
    void Visit(CTdscdmaTemperatureSensorClass& sensor) override;
    void Visit(CWcdmaTemperatureSensorClass& sensor) override;
    void Visit(CGgeTemperatureSensorClass& sensor) override;

    // The result of the last item calibrated.
    uint32_t GetLastResult() const { return m_lastResult; }

  private:
    void Calibrate(ITemperatureSensorCalibrationInterface& sensor, const char* rat);

    CMultiRatTemperatureSensorClass* m_composite = nullptr;
    uint32_t m_lastResult = 0;
};

class CMultiRatTemperatureSensorCopyVisitor : public IMultiRatTemperatureSensorVisitor {
  public:
    using IMultiRatTemperatureSensorVisitor::IMultiRatTemperatureSensorVisitor;
    const char* GetClassName() const override { return "CMultiRatTemperatureSensorCopyVisitor"; }
    void Visit(CMultiRatTemperatureSensorClass& sensor) override;
    void Visit(CLteTemperatureSensorClass& sensor) override;
    void Visit(CTdscdmaTemperatureSensorClass& sensor) override;
    void Visit(CWcdmaTemperatureSensorClass& sensor) override;
    void Visit(CGgeTemperatureSensorClass& sensor) override;

  private:
    void CalibrateAndCopy(ITemperatureSensorCalibrationInterface& sensor, const char* rat);

    CMultiRatTemperatureSensorClass* m_composite = nullptr;
};

}  // namespace QUORCalibrationLibrary
