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

    // Unit converters of the DPD and PA results. A value in dB becomes 1/32 dB as value x 32
    // and 1/10 dB as value x 10, truncated toward zero; back, 1/32 dB is value x 0.03125 and
    // 1/10 dB value / 10. The 16-bit form holds the result to its range. The unit byte (1/16 or
    // 1/32) that the callers pass does not change the result.
    int32_t DbToQ5(double db, uint8_t unit) const;
    int16_t DbToQ5Short(double db, uint8_t unit) const;
    double Q5ToDb(int16_t value, uint8_t unit) const;
    double Q5ToDb(uint16_t value, uint8_t unit) const;
    int32_t DbToTenths(double db) const;
    double TenthsToDb(int32_t tenths) const;
    static int32_t DbToQ5Of(double db);
    static double Q5ToDbOf(int16_t value);

  private:
    uint32_t m_ratMask;
    const char* m_itemText;
    uint8_t m_ratIndex;
};

}  // namespace QUORCalibrationLibrary
