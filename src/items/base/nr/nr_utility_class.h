#pragma once
// CNrUtilityClass: the small NR conversions the NR tests and lab items share. Subcarrier
// spacing (SCS) in kHz to the command enum and back, channel bandwidth to the FR1 bandwidth
// index and to the maximum resource-block (RB) count in FR1 and FR2, the duplex mode of a
// band (also of bands the phone reports only in its extra band information), and whether a
// frequency lies in the band's 3GPP range. The frequency checks read the NR band tables of
// the virtual base; everything else is static.
//
// FR1 lookups never throw: invalid input falls back to 11 RBs, 50 MHz or 100 MHz with an
// error line. FR2 lookups throw error 3000 (NR FR2) for a value outside their tables. The
// duplex tests throw 4004 for a band found nowhere and 4005 for an invalid extra-band entry.
// The frequency checks log and answer false.

#include <cstddef>
#include <cstdint>

#include "foundation/bands/band_tables.h"
#include "foundation/ini/ini_file.h"

namespace QUORCalibrationLibrary {

// SCS as the NR commands carry it.
enum E_NR_SCS_T : uint32_t {
    NR_SCS_15KHZ = 0,
    NR_SCS_30KHZ = 1,
    NR_SCS_60KHZ = 2,
    NR_SCS_120KHZ = 3,
    NR_SCS_240KHZ = 4,
};

// FR1 bandwidth index: 0 to 9 for 5 to 50 MHz in steps of 5, 10 to 14 for 60 to 100 MHz in
// steps of 10.
constexpr uint8_t kNrBandwidthIndexInvalid = 15;

// One band of the phone's extra band information for the duplex and frequency checks; the
// duplex byte is 1 TDD, 2 FDD, 0 neither.
struct S_NR_EXTRA_BAND_ENTRY_T {
    uint16_t band;
    uint8_t duplex;
    uint8_t reserved;
};
static_assert(sizeof(S_NR_EXTRA_BAND_ENTRY_T) == 4, "extra band entry");

// One band's record of the extra band information that carries its SCS.
struct S_NR_EXTRA_BAND_SCS_RECORD_T {
    uint16_t band;
    uint16_t scsKhz;
    uint8_t rest[80];
};
static_assert(sizeof(S_NR_EXTRA_BAND_SCS_RECORD_T) == 84, "extra band SCS record");

// A band's frequency range in MHz.
struct S_NR_BAND_FREQUENCY_INFO_T {
    double low;
    double high;
};

class CNrUtilityClass : public virtual INr3gppInterface {
  public:
    // The flag tells whether this object builds the virtual base; C++ builds it in the most
    // derived class either way.
    explicit CNrUtilityClass(bool constructVirtualBases = true);

    // 15 -> 0, 60 -> 2, 120 -> 3, 240 -> 4, anything else (30 included) -> 1.
    static uint32_t ConvertScsKhzToEnum(uint16_t scsKhz);
    // 0 -> 15, 2 -> 60, 3 -> 120, 4 -> 240, anything else -> 30.
    static uint32_t ConvertScsEnumToKhz(uint8_t scsEnum);
    // 60 -> 2, 120 -> 3, 240 -> 4; any other value logs and throws 3000.
    static uint32_t ConvertScsToFr2EnumValue(uint32_t handleId, uint16_t scsKhz);

    // The bandwidth in kHz for the 15 kHz RB tables (5 to 50 MHz in steps of 5), 50000 with
    // an error line for anything else.
    static uint32_t Get15KhzRbBandwidth(uint32_t handleId, uint8_t bandwidthMhz);
    // The same for 30 kHz, which also has 60 to 100 MHz in steps of 10; 100000 otherwise.
    static uint32_t Get30KhzRbBandwidth(uint32_t handleId, uint8_t bandwidthMhz);
    // The FR1 bandwidth index; kNrBandwidthIndexInvalid off the grid.
    static uint8_t ConvertBandwidthMhzToIndex(uint8_t bandwidthMhz);
    // The FR1 maximum RB count; 11 with an error line for an SCS enum of 2 or more, an
    // invalid bandwidth, or 15 kHz above 50 MHz.
    static uint32_t GetMaxRbCount(uint32_t handleId, uint8_t bandwidthMhz, uint8_t scsEnum);

    // FR2 bandwidth value (the bandwidth in kHz) into *out, and the FR2 maximum RB count,
    // for SCS enums 2 to 4 and the table's bandwidths; 3000 otherwise.
    static void GetFr2RbBwEnumByScsEnumAndBwMhz(uint32_t handleId, uint32_t* out, uint32_t scsEnum,
                                                int32_t bandwidthMhz);
    static uint32_t GetFr2MaxRbByScsEnumAndBwMhz(uint32_t handleId, uint32_t scsEnum,
                                                 int32_t bandwidthMhz);

    // The 3GPP duplex mode of the band is TDD.
    static bool IsTddBand(uint16_t band);
    // The band's duplex mode, from the 3GPP table or, for a band the table lacks and when
    // the phone supports extra band information, from the first extra-band entry of the band.
    static bool IsDuplexTddMode(uint16_t band, bool supportExtraBandInfo,
                                const S_NR_EXTRA_BAND_ENTRY_T* entries, size_t count);
    static bool IsDuplexFddMode(uint16_t band, bool supportExtraBandInfo,
                                const S_NR_EXTRA_BAND_ENTRY_T* entries, size_t count);
    // The SCS of the band's extra-band record when supported and present; else 15 kHz for
    // FDD and 30 kHz for any other band.
    static uint16_t GetDefaultScsOfBand(bool fdd, uint16_t band, bool supportExtraBandInfo,
                                        const S_NR_EXTRA_BAND_SCS_RECORD_T* records, size_t count);
    // The key's list of numbers (at most min(maxCount, 16)) as flags: 1 for a number that is
    // not zero, 0 for zero. Returns how many were read; 0 without a file or flag array.
    static uint8_t ReadFlagList(TIniFile* file, const char* section, const char* key,
                                uint8_t* flags, uint32_t maxCount, const char* defaultValue);
    // The phone's IF frequency (kHz) for a case of the band and frequency, direction 0
    // uplink, 1 downlink. A failed command throws the integer -1.
    static uint32_t QueryAifFrequency(uint32_t handleId, uint16_t band, uint32_t frequencyKhz,
                                      uint32_t caseValue, uint8_t direction);

    // The frequency lies in the band's 3GPP uplink (downlink) range, edges included.
    bool IsUplinkFrequencyValid(uint32_t handleId, uint16_t band, double frequencyMhz) const;
    bool IsDownlinkFrequencyValid(uint32_t handleId, uint16_t band, double frequencyMhz) const;
    // The same; a band the table lacks counts as valid when it is in the extra band entries.
    bool IsUplinkFrequencyValid(uint32_t handleId, uint16_t band, double frequencyMhz,
                                bool supportExtraBandInfo, const S_NR_EXTRA_BAND_ENTRY_T* entries,
                                size_t count) const;
    bool IsDownlinkFrequencyValid(uint32_t handleId, uint16_t band, double frequencyMhz,
                                  bool supportExtraBandInfo, const S_NR_EXTRA_BAND_ENTRY_T* entries,
                                  size_t count) const;
    // The band's uplink (false) or downlink (true) range; {0.0, 0.0} for a band not in the
    // table.
    S_NR_BAND_FREQUENCY_INFO_T GetBandFrequencyInfo(uint16_t band, bool downlink) const;

  private:
    bool IsFrequencyValid(uint32_t handleId, uint16_t band, double frequencyMhz, bool downlink,
                          bool extraForm, bool supportExtraBandInfo,
                          const S_NR_EXTRA_BAND_ENTRY_T* entries, size_t count) const;
};

}  // namespace QUORCalibrationLibrary
