#pragma once
// IPathTestClass: the mix-in of the GSM/EDGE and LTE Tx path tests. It says whether the path
// check is bypassed, presets the instrument and reads the path-check settings of the CFG file.
// It carries a normal noise source (mean 0, deviation 1.5) seeded from the time of day for the
// tests that want one.

#include <cstdint>
#include <random>

namespace QUORCalibrationLibrary {

class IPathTestClass {
  public:
    IPathTestClass();

    virtual bool IsCheckBypassed() = 0;
    virtual void InstrumentPreSet() = 0;
    virtual void ParsePathCheckConfig() = 0;

  protected:
    ~IPathTestClass() = default;

    // Free for the derived tests; nothing here reads them.
    uint32_t m_reserved = 0;
    double m_reservedValues[2] = {0.0, 0.0};
    std::mt19937 m_generator;
    std::normal_distribution<double> m_noise{0.0, 1.5};
};

}  // namespace QUORCalibrationLibrary
