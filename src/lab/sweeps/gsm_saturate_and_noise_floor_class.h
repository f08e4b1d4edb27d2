#pragma once
// CGsmSaturateAndNoiseFloorClass: the GSM lab sweep that characterises the phone's receiver. Per
// enabled band and configured ARFCN it sweeps the tester's cell power and the receiver gain the
// phone is told to use (either one outer), lets the phone measure the received power, and finds
// for the main and the diversity path the first point where the receiver saturates and the last
// where it sits on its noise floor; each inner sweep gives one report line per path. Nothing is
// written to the phone or to the calibration-data file.
//
// The settings must make every sweep end: a step of 0 or below, or more points than a sweep
// can hold, is refused with 1002, as is a PM per frame outside 1 to 4 (checked before it
// divides the PM count).

#include <cstdint>
#include <string>

#include "items/base/gsm/gsm_calibration_interface.h"
#include "lab/sweeps/gsm_saturation_rules.h"
#include "platform/quor_core_gsm_w_records.h"

namespace QUORCalibrationLibrary {

class CGsmSaturateAndNoiseFloorClass : public IGsmCalibrationInterface {
  public:
    static constexpr int kArfcnsPerBand = 12;

    CGsmSaturateAndNoiseFloorClass(IItemHandle* owner, uint32_t handleId,
                                   bool constructVirtualBases = true);
    ~CGsmSaturateAndNoiseFloorClass() override;

    const char* GetClassName() const override { return "CGsmSaturateAndNoiseFloorClass"; }

    void StartCheck() override {}
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override {}
    void WriteCalibrationData() override {}
    // The sweep does not read the AFC DAC.
    int16_t GetAfcDac(uint32_t /*handleId*/) override { return 0; }

  protected:
    void CheckConfigValidation();
    void PresettingInstrument(uint32_t band);
    void SweepByGainFirst(uint32_t band, int32_t arfcn);
    void SweepByDnPowerFirst(uint32_t band, int32_t arfcn);
    void EvaluateMeasRes(const RfPmV5Cnf& confirm, gsm_saturation::FindingRecord& record, int path,
                         float applied);
    void GetPmCmdParam(RfPmV5Req& request, uint32_t band, int32_t arfcn, int16_t gain) const;
    void RfStop();
    // One received-power measurement at a gain; fails 4001 when it is not ok.
    RfPmV5Cnf Measure(uint32_t band, int32_t arfcn, int16_t gain);
    void ChangeCellPower(float dbm);
    void ResetFindings(float applied);
    void ReportFindings(uint32_t band, int32_t arfcn);
    bool MeasuresMain() const { return m_antenna == 1 || m_antenna == 3; }
    bool MeasuresDiversity() const { return m_antenna == 2 || m_antenna == 3; }
    [[noreturn]] void Fail(int32_t code);

    std::string m_bandMask;
    int16_t m_arfcn[5][kArfcnsPerBand] = {};
    int8_t m_pmPerFrame = 0;
    uint16_t m_frameCount = 0;
    float m_maxDnPower = 0;
    float m_minDnPower = 0;
    float m_dnPowerStep = 0;
    float m_threshold = 0;
    int16_t m_maxGain = 0;
    int16_t m_minGain = 0;
    int16_t m_gainStep = 0;
    uint8_t m_sweepMechanism = 0;
    uint8_t m_antenna = 0;
    gsm_saturation::FindingRecord m_findings[2];
};

}  // namespace QUORCalibrationLibrary
