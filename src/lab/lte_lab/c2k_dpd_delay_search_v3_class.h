#pragma once
// CC2kDpdDelaySearchV3Class: the C2K DPD path-delay search. It runs the search for both air
// interfaces (mode 0 1xRTT, then 1 EVDO): for every configured band class the phone supports
// it gives the phone sixteen sub-band maximum channels and TR values per mode from the INI file
// ("C2K BC%u DPD 1xRTT" / "... EVDO"), starts the search per mode, reads the found values per
// mode, judges them (0..127, 127 warned; a failing mode stops the check) and writes "Tr Val"
// into the calibration-data file, which the driver saves. Band classes of 32 and above are no
// band classes of the phone's support mask and are left out with a line.

#include <array>
#include <cstdint>
#include <vector>

#include "items/base/c2k/c2k_interface.h"
#include "lab/lte_lab/mmrf_dpd_path_delay_search_v2_class.h"
#include "platform/quor_core_mmrf_dpd_delay_records.h"

namespace QUORCalibrationLibrary {

class CC2kDpdDelaySearchV3Class : public CMmrfDpdPathDelaySearchV2Class, public IC2kInterface {
  public:
    static constexpr int kModes = 2;

    CC2kDpdDelaySearchV3Class(IItemHandle* owner, uint32_t handleId,
                              bool constructVirtualBases = true);
    ~CC2kDpdDelaySearchV3Class() override;

    const char* GetClassName() const override { return "CC2kDpdDelaySearchV3Class"; }

    void ParseDpdDelaySearchIniFile() override;
    void SetDpdDelaySearchInitialData() override;
    void ParseDpdDelaySearchCfg() override;
    void ExcuteDpdDelaySearchCommand() override;
    void GetDpdDelaySearchResult() override;
    void CheckDpdDelaySearchResult() override;
    void UpdateDpdDelaySearchResult() override;
    void ParseDpdDelaySearchCfgBandSupported();

    // "C2K BC<band class> DPD 1xRTT" or "... EVDO".
    static std::string SectionFor(unsigned bandClass, int mode);

    uint8_t TestTime() const { return m_testTime; }
    const std::vector<C2kDpdDelayBandRecord>& InitialData(int mode) const {
        return m_initialDataLists[mode];
    }
    const std::vector<C2kDpdDelayBandRecord>& Results(int mode) const {
        return m_resultLists[mode];
    }

  private:
    uint8_t m_testTime = 10;
    std::array<std::vector<C2kDpdDelayBandRecord>, kModes> m_initialDataLists;
    std::array<std::vector<C2kDpdDelayBandRecord>, kModes> m_resultLists;
};

}  // namespace QUORCalibrationLibrary
