#pragma once
// ILteCalibrationInterface: the base of every LTE calibration item. It joins the calibration
// driver to the LTE snapshot and adds what LTE items share: the configured bands ("LTE_BAND",
// "LTE_DPD_BAND") translated to the phone's band indices, the support tests that turn them
// into the list the item calibrates (normal, HRM, filter mode, DPD), UBIN mode for the item's
// life, an RF port handle for LTE and the HRM and filter-mode path flags.
//
// Band-value rule: after translation the configured values are band indices; on a phone that
// reports neither lte_band2bitmap nor lte_generation_version they stay band numbers and band
// n stands for index n - 1. The HRM and filter-mode family translates and tests with
// lte_band2bitmap alone.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "items/base/calibration_interface.h"
#include "items/base/lte/lte_interface.h"
#include "items/base/lte/quor_cal_lib_target_c_lte_ubin_setup_interface.h"
#include "items/base/rf_chip_id_output_interface.h"

namespace QUORCalibrationLibrary {

class ILteCalibrationInterface : public ICalibrationInterface,
                                 public ILteInterface,
                                 public IRfChipIdOutputInterface {
  public:
    ILteCalibrationInterface(IItemHandle* owner, uint32_t handleId,
                             bool constructVirtualBases = true);
    ~ILteCalibrationInterface() override;

    // GetAfcDac, then the driver; a status code or a foreign exception becomes result 1.
    uint32_t RunCalibration(bool useInstrument) override;
    // Replaces the configured band numbers by band indices; false (3000) at the first band
    // the phone does not list, the earlier entries staying translated.
    virtual bool TranslateBandNumber2Index();

    // Read, translate and test the configured bands; throw the item's status on failure.
    void ParseLteCalibrationBandConfig();
    void ParseLteHrmCalibrationBandConfig();
    void ParseLteFilterModeCalibrationBandConfig();
    void ParseLteDpdCalibrationBandConfig(bool useConfiguredList);

    bool GetBandSupported();
    bool GetHrmBandSupported();
    bool GetFilterModeBandSupported();
    bool GetDpdBandSupported(bool useConfiguredList);

    std::vector<uint8_t>::const_iterator CalibrationBandBegin() const {
        return m_calibrationBandList.begin();
    }
    std::vector<uint8_t>::const_iterator CalibrationBandEnd() const {
        return m_calibrationBandList.end();
    }
    std::vector<uint8_t>::const_iterator DpdBandBegin() const { return m_dpdBandList.begin(); }
    std::vector<uint8_t>::const_iterator DpdBandEnd() const { return m_dpdBandList.end(); }
    const std::vector<uint8_t>& CalibrationBands() const { return m_calibrationBandList; }
    const std::vector<uint8_t>& DpdBands() const { return m_dpdBandList; }
    bool IsCalibrationBand(uint8_t index) const;
    uint32_t GetConfiguredBandCount() const { return m_bandCount; }
    uint8_t GetConfiguredBand(uint32_t position) const;
    // The first band index that can transmit; -1 when none.
    int32_t GetFirstTxBandIndex() const;
    bool IsNccaOneElnaBand(uint32_t bandNumber) const;
    // Switch the phone's LTE path; a failed command throws 4001.
    void SetHrmFlag();
    void SetFilterModeFlag();
    void OutputRfChipId(const char* section) override;

    CRfPortHandleClass& RfPortHandle() { return *m_rfPortHandle; }

  protected:
    enum class BandFamily { kNormal, kPathFlag };
    struct BandParse;
    void ParseBandConfig(const BandParse& parse, bool useConfiguredList);
    bool FillSupported(const char* line, const char* name, BandFamily family,
                       bool (ILteCalibrationInterface::*test)(uint8_t) const);
    bool IsTranslated(BandFamily family) const;
    // The band index of configured entry i by the band-value rule.
    uint8_t ConfiguredIndex(uint32_t i, BandFamily family) const;
    bool IsSupportedIndex(uint8_t index) const;
    bool IsHrmIndex(uint8_t index) const;
    bool IsCoexistenceIndex(uint8_t index) const;
    void SendPathFlag(const char* line, const char* failure, const char* command,
                      QUOR_RESULT (*send)(int, unsigned int));
    uint32_t ItemHandleId() const { return ICommonInterface::m_handleId; }
    CQuorErrorStatus& ItemStatus() { return ICommonInterface::m_errorStatus; }
    TIniFile* Cfg() const;

    uint8_t m_bands[kLteBandIndexLimit] = {};
    uint32_t m_bandCount = 0;
    std::vector<uint8_t> m_calibrationBandList;
    std::vector<uint8_t> m_dpdBandList;
    CQUORCalLibTargetCLteUbinSetupHelper m_ubinSetup;
    std::unique_ptr<CRfPortHandleClass> m_rfPortHandle;
};

}  // namespace QUORCalibrationLibrary
