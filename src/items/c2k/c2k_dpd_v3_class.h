#pragma once
// CC2kDpdV3Class: the C2K DPD item of phones with the multi-mode C2K command set. The phone
// calibrates its PA control and DPD tables by itself, for 1xRTT and EVDO: the item downloads
// every DPD band class's PA control block of both air interfaces (initial values from the INI
// sections "C2K BC%d DPD 1xRTT|EVDO"), starts the phone's calibration at each band class's
// reference channel and wanted power offset, reads back the calibrated blocks with their AM
// and PM gain tables and writes them under the same sections of the calibration-data file,
// then sets the phone's DPD calibration flag when the phone keeps one. It makes no instrument
// call and has no check of its own.
//
// Every confirm's band count is compared with the request's before its status; a failure in
// the first air interface ends the operation before the second.

#include <cstdint>
#include <string>
#include <vector>

#include "items/base/c2k/c2k_calibration_interface.h"
#include "items/mmrf/mmrf_dpd_pa_and_dpd_class.h"
#include "platform/quor_core_mmrf_dpd_v3_records.h"

namespace QUORCalibrationLibrary {

class CC2kDpdV3Class : public CMmrfDpdPaAndDpdClass, public IC2kCalibrationInterface {
  public:
    CC2kDpdV3Class(IItemHandle* owner, uint32_t handleId);
    ~CC2kDpdV3Class() override;

    const char* GetClassName() const override { return "CC2kDpdV3Class"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    // The band classes left to calibrate after the parse, in list order, and the mask of every
    // listed band class below 16.
    std::vector<uint16_t> DpdBands() const;
    uint32_t DpdBandMask() const { return m_dpdBandMask; }

    // The confirm checks: 4005 for a band count other than the request's, else 4001 for a
    // status other than success.
    void CheckPartialConfirm(const C2kDpdSetPartialConfirm& confirm, uint32_t count);
    void CheckStartConfirm(const C2kDpdStartConfirm& confirm);
    void CheckResultConfirm(const C2kDpdGetAllConfirm& confirm, uint32_t count);

  private:
    static constexpr uint16_t kRemoved = 0xFFFF;

    void ParseDpdPaCommonCalibrationConfig();
    void ReadCalDataFromFileAndDownloadToFlash();
    void WriteRuntimeData(MmrfDpdV3SetPartialRequest& request, uint32_t count);
    void GetStartCmdParam(C2kDpdStartRequest& request, uint32_t mode) const;
    void GetGetCmdParam(C2kDpdGetAllRequest& request, uint32_t mode) const;
    void WriteCalDataToFile(const C2kDpdGetAllConfirm& confirm, uint32_t mode);
    [[noreturn]] void Fail(int32_t code, const std::string& detail);

    uint32_t m_dpdBandMask = 0;
    uint16_t m_referenceChannel[16] = {};
    uint16_t m_dpdBands[kC2kDpdBandEntries] = {};
    double m_wantedPowerOffset[16] = {};
};

}  // namespace QUORCalibrationLibrary
