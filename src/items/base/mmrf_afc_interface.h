#pragma once
// IMmrfAfcInterface: the multi-mode AFC part of the crystal (AFC) and cap-ID items: which
// other RATs share the AFC result, the [MMRF AFC control] keys of the calibration-data files,
// and the phone's target AFC setting through the handle's cache. The fit helpers below serve
// the cubic fit of the multi-mode AFC result.

#include <cstdint>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "handle_view/item_handle_view.h"
#include "items/base/mmrf_calibration_interface.h"
#include "target/mmrf_afc_setting_cache.h"

namespace QUORCalibrationLibrary {

class IMmrfAfcInterface : public virtual IMmrfCalibrationInterface {
  public:
    // Builds the shared base for RAT index 0 when this is the most-derived class.
    explicit IMmrfAfcInterface(IItemHandle* handle);
    ~IMmrfAfcInterface() override;

    // Each test reads its own bit of ratmap_cal_result_share_afc alone; sharing with a RAT
    // holds only when the valid bit and that RAT's bit are both set.
    bool IsAfcCapabilityValid() const;
    bool IsGsmAfcShared() const;
    bool IsWcdmaAfcShared() const;
    bool IsTdscdmaAfcShared() const;
    bool IsLteAfcShared() const;
    bool IsC2kAfcShared() const;
    bool IsMmrfAfcNvramSupported() const;
    bool Is32kLessSupported() const;
    uint32_t Get32kLessValue() const;

    // [MMRF AFC control] of the caller's file.
    static bool HasAfcControlSection(TIniFile& ini);
    static void ReadAfcInitValueAndSlope(TIniFile& ini, uint16_t* initialValue, double* slope);
    // The writers are true when the file took every key.
    static bool WriteAfcInitValueAndSlope(TIniFile& ini, uint16_t initialValue, double slope);
    static uint32_t ReadCapId(TIniFile& ini, uint32_t* capId);
    static bool WriteCapId(TIniFile& ini, int32_t capId);

    // The target AFC setting: value 1 the AFC DAC, value 2 the slope. The partial setters
    // take the values they do not change from the cache and write all five.
    void GetTargetAfcDacAndSlope(uint16_t* value1, uint32_t* value2);
    void GetTargetAfcValue3(uint32_t* value3);
    void GetTargetAfcValue4(uint32_t* value4);
    void GetTargetAfcValue5(uint16_t* value5);
    void SetTargetAfcSetting(uint16_t value1, uint32_t value2, uint32_t value3, uint32_t value4,
                             uint16_t value5);
    void SetTargetAfcDacAndSlope(uint16_t value1, uint32_t value2);
    void SetTargetAfcValue3(uint32_t value3);
    void SetTargetAfcValue4(uint32_t value4);

  private:
    MmrfAfcSettingValues ReadTargetAfcSetting();
    void WriteTargetAfcSetting(const MmrfAfcSettingValues& setting);
};

// Inverse by the adjugate; a determinant of exactly 0 gives false and leaves `inverse` as it
// was. Both matrices are row-major.
bool InvertMatrix4x4(const double m[16], double inverse[16]);
// c[i][j] += a[i][k] * b[k][j] for i < rows, j < columns, k < inner; c is not cleared.
// False, with nothing accumulated, when a list is smaller than the dimensions say.
bool MatrixMultiplyAccumulate(const std::vector<std::vector<double>>& a,
                              const std::vector<std::vector<double>>& b,
                              std::vector<std::vector<double>>* c, uint8_t rows, uint8_t columns,
                              uint8_t inner);
// c0 x^3 + c1 x^2 + c2 x + c3 with c0 to c3 the first element of the four coefficient rows;
// NaN when a row is missing.
double EvaluateCubicPolynomial(const std::vector<std::vector<double>>& coefficients, double x);

}  // namespace QUORCalibrationLibrary
