#pragma once
// CLteUtilityClass: conversions of LTE test parameters between the CFG file, the instrument
// and the phone (modulation, bandwidth, duplex mode, band index). It keeps no capability
// snapshot and asks the owner handle on every band question.

#include <cstdint>
#include <string>
#include <vector>

#include "handle_view/item_handle_view.h"
#include "target/lte_band_records.h"

namespace QUORCalibrationLibrary {

class CLteUtilityClass {
  public:
    // The owner may be null; then the band questions that need the phone fail.
    CLteUtilityClass(uint32_t handleId, IItemHandle* owner)
        : m_handleId(handleId), m_owner(owner) {}

    // 16 -> 1, 64 -> 2, 256 -> 3, anything else 0 (QPSK).
    uint8_t ConvertMcs2Enum(int modulationOrder) const;
    // 6, 15, 25, 50, 75, 100 RB -> 0 to 5; any other count 2.
    uint8_t ConvertBandwidthRB2Enum(uint16_t rbCount) const;
    // 6, 15, 25, 50, 75, 100 RB -> 1.4, 3, 5, 10, 15, 20 MHz; any other count 5.
    double ConvertBandwidthRB2Mhz(uint16_t rbCount) const;
    // Within the float epsilon of 1.4, 3, 5, 10, 15, 20 -> 6 ... 100 RB; anything else 25.
    static uint8_t ConvertBandwidthMhz2RB(float mhz);
    // 0 -> 6, 1 -> 15, 3 -> 50, 4 -> 75, 5 -> 100, anything else 25.
    static uint8_t ConvertBandwidthEnum2RB(uint8_t bandwidthEnum);
    // 0 -> 1.4, 1 -> 3, 3 -> 10, 4 -> 15, 5 -> 20, anything else 5.
    static double ConvertBandwidthEnum2Mhz(uint8_t bandwidthEnum);

    // True for FDD (and downlink-only) bands, false for TDD. A band outside the 3GPP table
    // is looked up in the extra band records when the phone has them (duplex 1 TDD, 0 or 2
    // FDD, else 4005); otherwise 4004.
    bool GetDuplexModeFromBand(uint16_t band, bool supportExtraBandInfo,
                               const std::vector<S_LTE_EXTRA_BAND_RECORD_T>& extraBands) const;
    // The same with the extra band records of the owner's band-information query.
    bool GetDuplexModeFromBand(uint16_t band) const;
    // The band's position in the phone's band list; throws 3000 when there is none.
    uint8_t GetBandIndexFromBand(uint16_t band) const;
    // The phone's band list; throws 3000 when the generation has none.
    void GetBandInfo(std::vector<MmrfBandRecord>* bands) const;

  private:
    bool DuplexFromExtraBands(uint16_t band, const std::vector<S_LTE_EXTRA_BAND_RECORD_T>& extra,
                              const char* supportLine) const;
    uint8_t Generation(bool* capable) const;

    uint32_t m_handleId;
    IItemHandle* m_owner;
};

// "QPSK", "16QAM", "64QAM", "256QAM" for 0 to 3; empty otherwise.
std::string ConvertLteModulationToString(int modulationEnum);
// 1 -> 15, 2 -> 25, 3 -> 50, 4 -> 75, 5 -> 100, anything else (0 included) 6.
uint32_t ConvertLteBandwidthEnumToRb(uint8_t bandwidthEnum);

}  // namespace QUORCalibrationLibrary
