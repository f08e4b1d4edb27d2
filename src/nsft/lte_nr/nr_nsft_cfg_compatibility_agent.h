#pragma once
// CNrNsftCfgCompatibilityAgent: the one place that decides which spelling of an NR NSFT key a
// section uses. The power keys are the ones the LTE agent chooses among too; the SEM limits
// come in two bandwidth groups (5 to 40 MHz and 50 to 100 MHz) whose older keys name the
// range and whose newer keys name one bandwidth. It keeps no configuration of its own: every
// call reads the CFG file afresh.

#include <cstddef>
#include <cstdint>

#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"
#include "nsft/framework/nsft_key_spellings.h"

namespace QUORCalibrationLibrary {

class CNrNsftCfgCompatibilityAgent {
  public:
    // The status is the owner's: failures are set in it and a copy of it is thrown.
    CNrNsftCfgCompatibilityAgent(TIniFile* cfg, uint32_t handleId, CQuorErrorStatus* status);
    // Reads the handle's CFG file.
    CNrNsftCfgCompatibilityAgent(IItemHandle* handle, uint32_t handleId, CQuorErrorStatus* status);
    ~CNrNsftCfgCompatibilityAgent();
    CNrNsftCfgCompatibilityAgent(const CNrNsftCfgCompatibilityAgent&) = delete;
    CNrNsftCfgCompatibilityAgent& operator=(const CNrNsftCfgCompatibilityAgent&) = delete;

    // Each writes the first candidate key present in the section, else the newest one, and
    // answers whether the written key is present. A buffer too small for the key throws 3000
    // and is left unwritten.
    bool GetUplinkPowerMarginUpperLowerKey(const char* section, char* keyBuffer,
                                           uint32_t bufferSize, bool upper);
    bool GetUplinkPowerMarginKey(const char* section, char* keyBuffer, uint32_t bufferSize);
    bool GetUplinkPowerKey(const char* section, char* keyBuffer, uint32_t bufferSize);

    // The SEM limit (dB) of bandwidth group 0 or 1 and area index 0 to 3 (the key's digit is
    // the index plus one). A section holding any older SEM key is read wholly in the older
    // form; a group or area outside these throws 3000 and leaves `value` untouched.
    void GetSemMaxCriteria(const char* section, uint8_t bandwidthGroup, uint8_t areaIndex,
                           double* value);

  private:
    bool ChooseKey(const char* method, const char* section, const NsftKeySpellings& spellings,
                   char* buffer, uint32_t size);

    CQuorErrorStatus* m_errorStatus;
    TIniFile* m_cfg;
    uint32_t m_handleId;
};

}  // namespace QUORCalibrationLibrary
