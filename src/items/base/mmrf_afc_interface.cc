#include "items/base/mmrf_afc_interface.h"

#include <cmath>
#include <limits>

#include "target/mmrf_capability_agent.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kAfcControlSection[] = "MMRF AFC control";
constexpr char kInitialValueKey[] = "Initial value";
constexpr char kSlopeKey[] = "Slope";
constexpr char kCapIdKey[] = "cap_id";
constexpr int32_t kDefaultInitialValue = 4096;
constexpr double kDefaultSlope = 3.1415926;
constexpr int32_t kDefaultCapId = 128;

// Bits of ratmap_cal_result_share_afc.
constexpr uint32_t kShareGsm = 1u << 2;
constexpr uint32_t kShareWcdma = 1u << 3;
constexpr uint32_t kShareTdscdma = 1u << 4;
constexpr uint32_t kShareLte = 1u << 5;
constexpr uint32_t kShareC2k = 1u << 7;

// The determinant of the 3x3 matrix left when row `row` and column `column` are struck out.
double Minor3(const double m[16], int row, int column) {
    double k[9];
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (i != row && j != column) {
                k[n++] = m[i * 4 + j];
            }
        }
    }
    return k[0] * (k[4] * k[8] - k[5] * k[7]) - k[1] * (k[3] * k[8] - k[5] * k[6]) +
           k[2] * (k[3] * k[7] - k[4] * k[6]);
}

double Cofactor(const double m[16], int row, int column) {
    return ((row + column) % 2 == 0 ? 1.0 : -1.0) * Minor3(m, row, column);
}

}  // namespace

IMmrfAfcInterface::IMmrfAfcInterface(IItemHandle* handle) : IMmrfCalibrationInterface(handle, 0) {}

IMmrfAfcInterface::~IMmrfAfcInterface() = default;

bool IMmrfAfcInterface::IsAfcCapabilityValid() const {
    return IsCapable(MmrfItem(kMmrfItemRatmapCalResultShareAfc));
}
bool IMmrfAfcInterface::IsGsmAfcShared() const {
    return (MmrfItem(kMmrfItemRatmapCalResultShareAfc) & kShareGsm) != 0;
}
bool IMmrfAfcInterface::IsWcdmaAfcShared() const {
    return (MmrfItem(kMmrfItemRatmapCalResultShareAfc) & kShareWcdma) != 0;
}
bool IMmrfAfcInterface::IsTdscdmaAfcShared() const {
    return (MmrfItem(kMmrfItemRatmapCalResultShareAfc) & kShareTdscdma) != 0;
}
bool IMmrfAfcInterface::IsLteAfcShared() const {
    return (MmrfItem(kMmrfItemRatmapCalResultShareAfc) & kShareLte) != 0;
}
bool IMmrfAfcInterface::IsC2kAfcShared() const {
    return (MmrfItem(kMmrfItemRatmapCalResultShareAfc) & kShareC2k) != 0;
}
bool IMmrfAfcInterface::IsMmrfAfcNvramSupported() const {
    return IsCapable(MmrfItem(kMmrfItemSupportMmrfAfcNvram));
}
bool IMmrfAfcInterface::Is32kLessSupported() const {
    return IsCapable(MmrfItem(kMmrfItemSupport32kLess));
}
uint32_t IMmrfAfcInterface::Get32kLessValue() const {
    return CapabilityValue(MmrfItem(kMmrfItemSupport32kLess));
}

bool IMmrfAfcInterface::HasAfcControlSection(TIniFile& ini) {
    return ini.SectionExists(kAfcControlSection);
}

void IMmrfAfcInterface::ReadAfcInitValueAndSlope(TIniFile& ini, uint16_t* initialValue,
                                                 double* slope) {
    *initialValue = static_cast<uint16_t>(
        ini.ReadInteger(kAfcControlSection, kInitialValueKey, kDefaultInitialValue));
    *slope = ini.ReadFloat(kAfcControlSection, kSlopeKey, kDefaultSlope);
}

bool IMmrfAfcInterface::WriteAfcInitValueAndSlope(TIniFile& ini, uint16_t initialValue,
                                                  double slope) {
    const bool initialWritten =
        ini.WriteInteger(kAfcControlSection, kInitialValueKey, initialValue) == E_INI_FILE_OK;
    const bool slopeWritten =
        ini.WriteFloat(kAfcControlSection, kSlopeKey, slope, -1) == E_INI_FILE_OK;
    return initialWritten && slopeWritten;
}

uint32_t IMmrfAfcInterface::ReadCapId(TIniFile& ini, uint32_t* capId) {
    *capId = static_cast<uint32_t>(ini.ReadInteger(kAfcControlSection, kCapIdKey, kDefaultCapId));
    return *capId;
}

bool IMmrfAfcInterface::WriteCapId(TIniFile& ini, int32_t capId) {
    return ini.WriteInteger(kAfcControlSection, kCapIdKey, capId) == E_INI_FILE_OK;
}

MmrfAfcSettingValues IMmrfAfcInterface::ReadTargetAfcSetting() {
    MmrfAfcSettingValues setting;
    m_calibrationHandle->GetMmrfAfcSetting(&setting.value1, &setting.value2, &setting.value3,
                                           &setting.value4, &setting.value5);
    return setting;
}

void IMmrfAfcInterface::WriteTargetAfcSetting(const MmrfAfcSettingValues& setting) {
    m_calibrationHandle->SetMmrfAfcSetting(&setting.value1, &setting.value2, &setting.value3,
                                           &setting.value4, &setting.value5);
}

void IMmrfAfcInterface::GetTargetAfcDacAndSlope(uint16_t* value1, uint32_t* value2) {
    const MmrfAfcSettingValues setting = ReadTargetAfcSetting();
    *value1 = setting.value1;
    *value2 = setting.value2;
}

void IMmrfAfcInterface::GetTargetAfcValue3(uint32_t* value3) {
    *value3 = ReadTargetAfcSetting().value3;
}

void IMmrfAfcInterface::GetTargetAfcValue4(uint32_t* value4) {
    *value4 = ReadTargetAfcSetting().value4;
}

void IMmrfAfcInterface::GetTargetAfcValue5(uint16_t* value5) {
    *value5 = ReadTargetAfcSetting().value5;
}

void IMmrfAfcInterface::SetTargetAfcSetting(uint16_t value1, uint32_t value2, uint32_t value3,
                                            uint32_t value4, uint16_t value5) {
    WriteTargetAfcSetting({value1, value2, value3, value4, value5});
}

void IMmrfAfcInterface::SetTargetAfcDacAndSlope(uint16_t value1, uint32_t value2) {
    MmrfAfcSettingValues setting = ReadTargetAfcSetting();
    setting.value1 = value1;
    setting.value2 = value2;
    WriteTargetAfcSetting(setting);
}

void IMmrfAfcInterface::SetTargetAfcValue3(uint32_t value3) {
    MmrfAfcSettingValues setting = ReadTargetAfcSetting();
    setting.value3 = value3;
    WriteTargetAfcSetting(setting);
}

void IMmrfAfcInterface::SetTargetAfcValue4(uint32_t value4) {
    MmrfAfcSettingValues setting = ReadTargetAfcSetting();
    setting.value4 = value4;
    WriteTargetAfcSetting(setting);
}

bool InvertMatrix4x4(const double m[16], double inverse[16]) {
    double cofactors[16];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            cofactors[i * 4 + j] = Cofactor(m, i, j);
        }
    }
    double determinant = 0.0;
    for (int j = 0; j < 4; ++j) {
        determinant += m[j] * cofactors[j];
    }
    if (determinant == 0.0) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            inverse[i * 4 + j] = cofactors[j * 4 + i] / determinant;
        }
    }
    return true;
}

bool MatrixMultiplyAccumulate(const std::vector<std::vector<double>>& a,
                              const std::vector<std::vector<double>>& b,
                              std::vector<std::vector<double>>* c, uint8_t rows, uint8_t columns,
                              uint8_t inner) {
    auto covers = [](const std::vector<std::vector<double>>& matrix, size_t height, size_t width) {
        if (matrix.size() < height) {
            return false;
        }
        for (size_t i = 0; i < height; ++i) {
            if (matrix[i].size() < width) {
                return false;
            }
        }
        return true;
    };
    if (c == nullptr || !covers(a, rows, inner) || !covers(b, inner, columns) ||
        !covers(*c, rows, columns)) {
        return false;
    }
    for (size_t i = 0; i < rows; ++i) {
        for (size_t j = 0; j < columns; ++j) {
            for (size_t k = 0; k < inner; ++k) {
                (*c)[i][j] += a[i][k] * b[k][j];
            }
        }
    }
    return true;
}

double EvaluateCubicPolynomial(const std::vector<std::vector<double>>& coefficients, double x) {
    if (coefficients.size() < 4) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    for (size_t i = 0; i < 4; ++i) {
        if (coefficients[i].empty()) {
            return std::numeric_limits<double>::quiet_NaN();
        }
    }
    return coefficients[0][0] * x * x * x + coefficients[1][0] * x * x + coefficients[2][0] * x +
           coefficients[3][0];
}

}  // namespace QUORCalibrationLibrary
