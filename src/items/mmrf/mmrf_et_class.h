#pragma once
// CMmrfEtClass: what the envelope-tracking (ET) items of the older multi-mode RF interface
// share, whatever their RAT: the RAT's index (GSM 0, TD-SCDMA 1, C2K 2, WCDMA 3, LTE 4 and 5)
// and its bit in the requests, the ET settings of the RAT's "<RAT> ETM" CFG section (start
// time-out, cal mode, the single-tone and PA gain adjustment settings), the route entries the
// derived item reads, and the PA gain adjustment: the phone's adjustment mode around the
// derived item's sweep over the ET route table the phone reports, and the measured offsets
// copied into the route entries of the same route and path; and the ET path-delay search the
// derived lab items run. It calibrates nothing by itself.

#include <cstdint>
#include <vector>

#include "items/base/calibration_interface.h"
#include "items/base/mmrf_set_cal_mode_interface.h"
#include "platform/quor_core_lte_et_records.h"
#include "target/mmrf_et_single_tone_setting.h"

namespace QUORCalibrationLibrary {

class CMmrfEtClass : public ICalibrationInterface, public IMmrfSetCalModeInterface {
  public:
    static constexpr size_t kRouteEntryLimit = 1024;

    CMmrfEtClass(IItemHandle* owner, uint32_t handleId, uint32_t ratIndex);
    ~CMmrfEtClass() override;

    using ICommonInterface::ErrorStatus;

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    // Throws 4001 unless the phone's get status is 1.
    virtual void GetEtCalSetting(uint32_t status);
    virtual void ReadStartCmdParamFromFile() {}
    virtual void GetUeCapability() {}
    virtual void StartPaGainAdjustCalibration();
    virtual void StartPaGainAdjustStep();
    virtual void StartPaGainAdjustSweep();
    virtual uint32_t GetCalMode();

    // The measured offsets of each ET route into the route entries of its route and path.
    void RetrievePaGainAdjustOffset();

    uint32_t RatMask() const { return m_ratMask; }
    uint8_t RatIndex() const { return m_ratIndex; }
    const std::vector<LteEtV2RouteEntry>& RouteEntries() const { return m_etRouteTable; }
    // The PA gain offset the sweep measured for ET route `route` (0-300), sub-band `subband`.
    int16_t PaGainAdjustOffset(size_t route, size_t subband) const;

  protected:
    // The ET path-delay search of the derived lab items, on the caller's records: the route
    // query, plain (301 positions) and extended (522), and the programming of one path delay.
    virtual void CheckEtPathDelaySearchV2(uint16_t request, MmrfEtPathDelayCheckResultV2* confirm);
    virtual void CheckEtPathDelaySearchExV2(uint16_t request,
                                            MmrfEtPathDelayCheckResultExV2* confirm);
    virtual void StartEtPathDelaySearchV2(const MmrfEtPathDelaySearchRequestV2& request);

    void SetPaGainAdjustOffset(size_t route, size_t subband, int16_t offset);
    void StartEtPaGainAdjust(uint32_t on);
    void GetEtPathDelayCheckResult();
    const char* EtSection() const;
    uint32_t EtHandleId() const { return ICommonInterface::m_handleId; }
    CQuorErrorStatus& EtStatus() { return ICommonInterface::m_errorStatus; }
    [[noreturn]] void Fail(int32_t code, const std::string& detail);

    uint32_t m_ratMask;
    MmrfEtPathDelayCheckResultV2 m_pathDelayCheckResult{};
    uint8_t m_ratIndex;
    std::vector<LteEtV2RouteEntry> m_etRouteTable;
    uint32_t m_startCalTimeoutMs = 120000;
    uint32_t m_calMode = 0;
    MmrfEtSingleToneSetting m_etSetting{};
    // The single-tone settings as their request fields take them.
    uint32_t m_toneDurationMs = 0;
    double m_tonePowerDbm = 0.0;
    double m_referenceDbm[3] = {};  // low, middle, high
};

}  // namespace QUORCalibrationLibrary
