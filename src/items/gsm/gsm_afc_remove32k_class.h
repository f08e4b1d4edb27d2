#pragma once
// CGsmAfcRemove32kClass: the DCXO low-power-mode (Cload) calibration of phones whose crystal
// also runs the sleep clock. The phone transmits once in low-power and once in full-power mode
// while the instrument measures each frequency error; their difference, normalised to 900 MHz,
// is the Cload frequency offset the phone keeps (its NVRAM record, or value 4 of the
// multi-mode AFC setting). Band, channel and PCL come from the companion CAP ID item, the
// expected low-power shift from its CAP ID slope. In fast-hopping mode the downlink
// fast-hopping item measures the offset inside its own sweep and uses the configuration,
// initial-value, check and write steps.

#include <cstdint>
#include <memory>

#include "items/base/gsm/gsm_afc_interface.h"
#include "items/base/nvram_record_image.h"
#include "platform/gge_dts_records.h"

namespace QUORCalibrationLibrary {

class CGsmCapIdClass;

class CGsmAfcRemove32kClass : public IGsmAfcInterface {
  public:
    // Neither companion is owned; either may be null (a standalone run needs the CAP ID one).
    CGsmAfcRemove32kClass(IItemHandle* owner, uint32_t handleId, IGsmAfcInterface* afcItem,
                          CGsmCapIdClass* capIdItem, bool constructVirtualBases = true);
    ~CGsmAfcRemove32kClass() override;

    const char* GetClassName() const override { return "CGsmAfcRemove32kClass"; }
    using ICommonInterface::ErrorStatus;
    // A checked command fails with 4001 and the command's code, without a log line of its own.
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    int32_t GetCloadFreqOffset() const { return m_cloadFreqOffset; }

    // The low-power step of the downlink fast-hopping plan, after the AFC companion's step,
    // and the offset the phone measured in it.
    using IGsmAfcInterface::ArrangeCalibrationPlan;
    using IGsmAfcInterface::EvaluateCalibrationResult;
    virtual void ArrangeCalibrationPlan(uint32_t band, DtsEqList* plan, RF_DTS_REQ_EX* request,
                                        uint32_t* stepCount, uint32_t targetSteps);
    virtual void EvaluateCalibrationResult(const RF_DTS_REQ_EX* request,
                                           const RF_DTS_CNF_EX* confirm);

  protected:
    using ICommonInterface::m_infoStatus;

    void SampleLowPowerMode();
    void SampleFullPowerMode();
    // One continuous burst at the DAC; the instrument's frequency error in Hz.
    double Sample(uint16_t afcDac);
    void EvaluateResult();
    void WriteNvram();
    // Where the instrument expects the carrier: the uplink shifted by `offsetMHz` while enabled.
    int SetInstrumentOffset(double offsetMHz, bool enabled);
    bool IsCrystalOnPmic() const;
    bool IsFhcMode() const;

    IGsmAfcInterface* m_afcItem;
    CGsmCapIdClass* m_capIdItem;
    int16_t m_lpmSb = 46;
    int m_afcBand = 0;
    int32_t m_cloadFreqOffset = 0;
    int32_t m_cloadFreqMin = 20000;
    int32_t m_cloadFreqMax = 200000;
    double m_fFpm = 0.0;
    double m_fLpm = 0.0;
    double m_fCoarse = 0.0;
    double m_ulFreq = 0.0;
    bool m_mmrfAfcMode = false;
    uint32_t m_mmrfAfcVersion = 0;
    bool m_csvLog = false;
    uint16_t m_arfcn = 0;
    int16_t m_pcl = 0;
    NvramRecordImage m_record;
};

}  // namespace QUORCalibrationLibrary
