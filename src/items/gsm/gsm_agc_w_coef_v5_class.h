#pragma once
// CGsmAgcWCoefV5Class: the W-coefficient calibration of phones with the V5 receive data. It
// keeps the coefficients of the main and the diversity path, exchanges them with the phone as
// runtime receive data (V5 or V9 records, by the phone's capability) instead of the NVRAM
// record, takes each band's cell power, gains and W channels from the phone's calibration
// sequence, and always measures all sixteen points of an enabled band. It also serves the
// calibration-data operations (read from and write to the phone, import and export).

#include <cstddef>
#include <cstdint>

#include "items/gsm/gsm_agc_w_coef_class.h"

namespace QUORCalibrationLibrary {

// The W fields of a band's calibration-sequence record: the W cell power (1/8 dBm), up to
// eight W ARFCNs ended by -1, and the main and diversity receiver gains of the W steps.
inline constexpr size_t kCalSeqWCellPowerOffset = 108;
inline constexpr size_t kCalSeqWArfcnOffset = 110;
inline constexpr size_t kCalSeqWArfcnCount = 8;
inline constexpr size_t kCalSeqWMainGainOffset = 126;
inline constexpr size_t kCalSeqWDivGainOffset = 128;

class CGsmAgcWCoefV5Class : public CGsmAgcWCoefClass {
  public:
    CGsmAgcWCoefV5Class(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~CGsmAgcWCoefV5Class() override;

    const char* GetClassName() const override { return "CGsmAgcWCoefV5Class"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    // Calibration-data operations: 0 done, 1 failed. The file arguments are TIniFile objects;
    // the option words are not used.
    int32_t ReadFromTarget(void* options) override;
    int32_t WriteToTarget(void* options) override;
    int32_t ImportFromFile(void* file, const char* options) override;
    int32_t ExportToFile(void* file, const char* options) override;
    bool IsSectionExist(void* file, const char* options) override;
    int32_t GetCalDataItemInfo(const char** name, const char** category, const char** description,
                               uint32_t* options) override;

    // The V5 plan step: this band's W steps from its calibration-sequence record, appended to
    // the caller's 512-point list and V5 request; 3000 when they do not fit.
    void ArrangeCalibrationPlanEx(int32_t band, DtsEqList512* list, RF_DTS_512P_V5_REQ* request,
                                  GsmDtsStepsByBandV5* steps, int32_t* eqCount, int32_t* plCount);
    using CGsmAgcWCoefClass::ArrangeCalibrationPlanEx;

    void GetRuntimeCalibrationResults();
    void SetRunTimeData(uint16_t flag);
    // Fills the W blocks of a receive data request's body (the request plus 18) and their
    // presence bits; other bits of the mask stay.
    void ComposeRxDataV5(uint8_t* body, uint16_t* mask);
    void ComposeRxDataV9(uint8_t* body, uint16_t* mask);
    void MeasureRssiByPm(uint32_t band, uint16_t arfcn);
    void MeasureRssiByIfPm(uint32_t band, uint16_t arfcn, uint8_t ifFlag);
    void RetryWCoef();
    bool WriteRxDataToTarget();
    void RestoreMissingPaths();
    bool HasWCoefSection(TIniFile* file);

    const WCoefPathStore& Store() const { return m_wStore; }
    bool RxdEnabled() const { return m_rxdEnabled; }
    bool PathImported(size_t path) const { return path < 2 && m_pathImported[path]; }

  protected:
    bool UsesV9() const;
    int16_t CalSeqField(uint32_t band, size_t offset) const;
    double CalSeqCellPower(uint32_t band) const;
    std::vector<uint16_t> CalSeqWArfcns(uint32_t band) const;
    void SetUpBand(uint32_t band);
    void MeasureV5(uint32_t band, uint16_t arfcn, uint8_t ifFlag);
    void ComposeRxDataAt(uint8_t* body, size_t wOffset, uint16_t* mask);
    // The receive data read and write in the phone's form; the command's result. A refused
    // write is recorded on the error status.
    QUOR_RESULT ReadRxData(unsigned int timeoutMs, bool bothPaths, WCoefPathStore* store);
    QUOR_RESULT WriteRxData(unsigned int timeoutMs, uint16_t flag, const WCoefPathStore& store,
                            uint16_t mask);
    // The indexes of enabled bands (and of the negative-IF point) that hold the marker.
    bool HasInvalidEnabledPoint() const;

    WCoefPathStore m_wStore{};
    WCoefPathStore m_readBackStore{};
    bool m_rxdEnabled = false;
    bool m_calDataMode = false;
    TIniFile* m_exportFile = nullptr;
    bool m_pathImported[2] = {false, false};
};

}  // namespace QUORCalibrationLibrary
