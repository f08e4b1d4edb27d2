#pragma once
// The keys of a band's "level, ramp" section, which the GMSK and the EPSK ramp tables are read
// from (initial values, an imported calibration-data file) and written to (results, an
// export). Every key is named by its row of items/base/gsm/gsm_config_rows.h in both
// directions: a read takes the value through ConfigReader and the row, a write puts it under
// the same row's key in the text the read takes back, and an import notes which keys the file
// carried through the same rows. A key's name, its name part and the count of its values are
// so stated once for the reader and the writer, and a written section reads back into the
// fields it came from.
//
// The ramp profiles, which both tables hold alike (16 profiles of a 16-byte ramp up followed
// by a 16-byte ramp down), are read, written and noted here as one block of 32 keys.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "foundation/ini/ini_file.h"

namespace QUORCalibrationLibrary {

// Profile p's ramp up is key 2p, its ramp down key 2p + 1; key k's bytes are ramp[16k, 16k + 16).
inline constexpr size_t kRampProfileKeys = 32;
inline constexpr size_t kRampProfileKeyBytes = 16;
inline constexpr size_t kRampProfileBytes = kRampProfileKeys * kRampProfileKeyBytes;

class GsmSectionKeys {
  public:
    explicit GsmSectionKeys(const char* section) : m_section(section) {}

    const char* Section() const { return m_section; }
    // The row in this section.
    ConfigRow Row(const ConfigRow& row) const { return InSection(row, m_section); }
    // Whether the file holds the row's key (its "%s" replaced by `part`) in this section.
    bool Has(TIniFile* file, const ConfigRow& row, const char* part = nullptr) const;

    // The value, or the values joined by ",", under the row's key: integers as decimals,
    // reals with five decimals.
    void WriteInteger(TIniFile* file, const ConfigRow& row, int64_t value) const;
    void WriteIntegers(TIniFile* file, const ConfigRow& row, const std::vector<int64_t>& values,
                       const char* part = nullptr) const;
    void WriteReal(TIniFile* file, const ConfigRow& row, double value,
                   const char* part = nullptr) const;
    void WriteReals(TIniFile* file, const ConfigRow& row, const std::vector<double>& values,
                    const char* part = nullptr) const;

    // The 32 ramp-profile keys into `ramp` (kRampProfileBytes): a key the file lacks takes the
    // default ramp up or down; a shorter list leaves the key's later bytes as they are, unless
    // `whole`: then a key that names fewer than its 16 bytes is refused.
    void ReadRampProfiles(ConfigReader& reader, uint8_t* ramp, bool whole = false) const;
    void WriteRampProfiles(TIniFile* file, const uint8_t* ramp) const;
    // Bit k set when the file holds ramp-profile key k.
    uint32_t RampProfilesFound(TIniFile* file) const;

  private:
    const char* m_section;
};

// The key of battery compensation entry `entry`: of the nine-entry form (low, mid and high
// voltage, each with low, mid and high temperature) or of the 25-entry wide-temperature form
// (ultra low to ultra high of each), with " (dBm)" after it when `dbm`.
std::string BatteryCompensationKey(size_t entry, bool wide, bool dbm);

}  // namespace QUORCalibrationLibrary
