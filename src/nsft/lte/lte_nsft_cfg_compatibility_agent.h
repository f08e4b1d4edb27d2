#pragma once
// CLteNsftCfgCompatibilityAgent: the one place that knows the LTE NSFT keys written in two
// spellings (a name looked for first and an older one honoured when it is absent) and the
// frequencies and bandwidths that may be written in either of two units. It keeps no
// configuration of its own: every call reads the CFG file afresh.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/config/config_rows.h"
#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"
#include "items/base/lte/lte_utility_class.h"
#include "nsft/framework/nsft_key_spellings.h"

namespace QUORCalibrationLibrary {

class CLteNsftCfgCompatibilityAgent {
  public:
    // The status is the owner's: failures are set in it and a copy of it is thrown.
    CLteNsftCfgCompatibilityAgent(IItemHandle* handle, uint32_t logId, CQuorErrorStatus* status);
    CLteNsftCfgCompatibilityAgent(const CLteNsftCfgCompatibilityAgent&) = delete;
    CLteNsftCfgCompatibilityAgent& operator=(const CLteNsftCfgCompatibilityAgent&) = delete;

    // Each writes the first candidate key present in the section, else the last candidate,
    // and answers whether the written key is present. A buffer too small for the key throws
    // 3000 and is left unwritten.
    bool GetUplinkPowerKey(const char* section, char* buffer, size_t size);
    bool GetUplinkPowerMarginKey(const char* section, char* buffer, size_t size);
    bool GetUplinkPowerMarginUpperLowerKey(const char* section, char* buffer, size_t size,
                                           bool upper);
    // The maximum level (dBm) of one SEM area (0 to 3) per bandwidth 1.4 ... 20 MHz. One
    // bandwidth-specific key anywhere disables every single-value area key.
    void GetSemMaxCriteria(const char* section, uint8_t area, double* maxima);
    // Bandwidth enumeration values (0 1.4 MHz ... 5 20 MHz), at most six, in file order; the
    // MHz form wins when its key is present. With refuseEmpty, a key holding no number (both
    // defaults name a bandwidth) is refused 1002 naming it: for the callers that would
    // otherwise measure no bandwidth in that direction and keep their outcome.
    void ParseMeasurementBandwidth(const char* section, bool tx, bool singleDefault,
                                   std::vector<uint8_t>& bandwidths, bool refuseEmpty = false);
    void ParseTestcaseBandwidth(const char* section, bool uplink, bool default5Mhz,
                                std::vector<uint8_t>& bandwidths);
    // 100 kHz units; the 1 kHz key wins when both are present. A value past the 16-bit field
    // of 100 kHz units is refused (1002).
    int GetFrequencyIn100Khz(const char* section, bool uplink);

  private:
    TIniFile* Cfg() const { return m_handle != nullptr ? m_handle->GetCfg() : nullptr; }
    bool ChooseKey(const char* method, const char* section, const NsftKeySpellings& spellings,
                   char* buffer, size_t size);
    void ParseBandwidthPair(const char* section, const char* mhzKey, const char* rbKey,
                            const char* mhzDefault, const char* rbDefault,
                            std::vector<uint8_t>& bandwidths);
    CQuorErrorStatus& Status(const char* method);
    [[noreturn]] void Fail(const char* method, int32_t code, const std::string& detail);

    IItemHandle* m_handle;
    std::unique_ptr<CLteUtilityClass> m_utility;
    CQuorErrorStatus* m_status;
    uint32_t m_logId;
};

}  // namespace QUORCalibrationLibrary
