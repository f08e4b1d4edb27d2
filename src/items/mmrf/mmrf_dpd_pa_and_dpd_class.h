#pragma once
// CMmrfDpdPaAndDpdClass: the part every PA-and-DPD factory calibration item shares, whatever
// its RAT: the RAT's index in the multi-mode RF DPD numbering (GSM 0, TD-SCDMA 1, C2K 2,
// WCDMA 3, LTE 4 and 5), the RAT bit that heads every DPD request (1 shifted left by the
// index) and the item's text.

#include <cstdint>

namespace QUORCalibrationLibrary {

class CMmrfDpdPaAndDpdClass {
  public:
    explicit CMmrfDpdPaAndDpdClass(uint32_t ratIndex);
    virtual ~CMmrfDpdPaAndDpdClass();

    uint32_t RatMask() const { return m_ratMask; }
    uint8_t RatIndex() const { return m_ratIndex; }
    // "WCDMA RF DPD PA AND DPD CAIBRATION" and the like; "" for an index of no RAT.
    const char* ItemText() const { return m_itemText; }

  private:
    uint32_t m_ratMask;
    const char* m_itemText;
    uint8_t m_ratIndex;
};

}  // namespace QUORCalibrationLibrary
