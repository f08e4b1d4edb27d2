#pragma once
// CNrNsftBasicClass: what the NR FR1 tests share: their test cases and two value lists (the
// tests define both record types), and the reset of the phone's downlink BLER/RSSI counters.

#include <cstdint>
#include <vector>

#include "items/base/nr/nr_nsft_interface.h"

namespace QUORCalibrationLibrary {

// Resets the phone's NR downlink counters; a failed command throws the item's status with
// 4010, anything unexpected 4001.
void ResetNrDownlinkCounters(uint32_t handleId, CQuorErrorStatus& status);

template <typename TestCase>
class CNrNsftBasicClass : public INrNsftInterface {
  public:
    CNrNsftBasicClass(IItemHandle* owner, uint32_t handleId) : INrNsftInterface(owner, handleId) {}

    virtual void ClearTestData() {
        m_testCases.clear();
        m_firstValues.clear();
        m_secondValues.clear();
    }
    void ResetCounter() { ResetNrDownlinkCounters(m_handleId, m_errorStatus); }

    std::vector<TestCase>& TestCases() { return m_testCases; }

  protected:
    uint32_t m_reserved = 0;
    std::vector<TestCase> m_testCases;
    std::vector<uint32_t> m_firstValues;
    std::vector<uint32_t> m_secondValues;
};

}  // namespace QUORCalibrationLibrary
