#include "items/base/gsm/gsm_afc_interface.h"

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_config_rows.h"

namespace QUORCalibrationLibrary {

IGsmAfcInterface::IGsmAfcInterface(IItemHandle* owner, uint32_t handleId,
                                   bool constructVirtualBases)
    : IMmrfCalibrationInterface(owner, 0),
      IGsmCalibrationInterface(owner, handleId, constructVirtualBases),
      IMmrfAfcInterface(owner) {}

IGsmAfcInterface::~IGsmAfcInterface() = default;

void IGsmAfcInterface::ParseCalibrationConfig() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "IGsmAfcInterface::ParseCalibrationConfig()");
    TIniFile* cfg = Owner().GetCfg();
    if (cfg == nullptr) {
        m_errorStatus.SetError(3000, ErrorDetailNullPointer("cfg").c_str());
        throw m_errorStatus;
    }
    ConfigReader reader(cfg, m_errorStatus);
    m_nAfc = static_cast<uint16_t>(reader.Integer(gsm_rows::kAfcMeasurements));
    m_extraFb = static_cast<uint16_t>(reader.Integer(gsm_rows::kAfcExtraFb));
    m_fineSyncSb = static_cast<uint16_t>(reader.Integer(gsm_rows::kAfcFineSyncSb));
}

void IGsmAfcInterface::ArrangeCalibrationPlan(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
    Log(ICalibrationInterface::GetHandleId(), "IGsmAfcInterface::ArrangeCalibrationPlan()");
}

void IGsmAfcInterface::EvaluateCalibrationResult(uint32_t, uint32_t) {
    Log(ICalibrationInterface::GetHandleId(), "IGsmAfcInterface::EvaluateCalibrationResult()");
}

int16_t IGsmAfcInterface::Get_InitDac() {
    Log(ICalibrationInterface::GetHandleId(), "IGsmAfcInterface::Get_InitDac() %d", m_afcDac);
    return m_afcDac;
}

void IGsmAfcInterface::Set_InitDac(int16_t dac) {
    Log(ICalibrationInterface::GetHandleId(), "IGsmAfcInterface::Set_InitDac() %d", dac);
    m_afcDac = dac;
}

double IGsmAfcInterface::Get_Slope() {
    Log(ICalibrationInterface::GetHandleId(), "IGsmAfcInterface::Get_Slope() %lf", m_afcSlope);
    return m_afcSlope;
}

void IGsmAfcInterface::Set_Slope(double slope) {
    Log(ICalibrationInterface::GetHandleId(), "IGsmAfcInterface::Set_Slope() %lf", slope);
    m_afcSlope = slope;
}

int32_t IGsmAfcInterface::Get_SlopeInv() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    // An AFC item that has not measured its slope yet must not turn 4096 / 0 into a DAC step.
    const double inverse = m_afcSlope == 0.0 ? 0.0 : 4096.0 / m_afcSlope;
    if (m_afcSlope == 0.0 || inverse >= 2147483648.0 || inverse <= -2147483649.0) {
        LogError(id, "IGsmAfcInterface::Get_SlopeInv() slope %lf gives no inverse", m_afcSlope);
        return 0;
    }
    const int32_t value = static_cast<int32_t>(inverse);
    Log(id, "IGsmAfcInterface::Get_SlopeInv() %d", value);
    return value;
}

}  // namespace QUORCalibrationLibrary
