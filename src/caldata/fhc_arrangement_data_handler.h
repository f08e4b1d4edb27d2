#pragma once
// FhcArrangementDataHandler: the calibration-data handler as the arrangement reads it, the
// record version of a unit type and the step counts of a Tx unit's initial TPC setting: every
// PA section at the first (middle-channel) frequency, the second table's sections once, each
// PA mode's reference section at the others.

#include <cstdint>

#include "caldata/cal_base_data_handler.h"
#include "fhc/arrangement_sources.h"

namespace QUORCalibrationLibrary {

class FhcArrangementDataHandler final : public IArrangementDataHandler {
  public:
    explicit FhcArrangementDataHandler(CCalBaseDataHandler& handler) : m_handler(handler) {}

    uint32_t GetCalDataVersion(uint32_t calDataType) const override {
        return m_handler.GetCalDataVersion(calDataType);
    }
    bool GetTpcSettingIniOringinalData(uint32_t calDataType, uint16_t calIndex, uint16_t unitIndex,
                                       TpcStepSetting* setting) override {
        TxCalTableSet set;
        if (!m_handler.GetTpcSettingIniOringinalData(calDataType, calIndex, unitIndex, &set)) {
            return false;
        }
        setting->firstFreqStepCount = set.m_pa_section_used;
        setting->extraStepCount = set.m_pa_section_used1;
        setting->nextFreqStepCount = set.m_pa_mode_used;
        return true;
    }

  private:
    CCalBaseDataHandler& m_handler;
};

}  // namespace QUORCalibrationLibrary
