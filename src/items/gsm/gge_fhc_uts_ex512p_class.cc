#include "items/gsm/gge_fhc_uts_ex512p_class.h"

#include <cstring>

#include "foundation/log/quor_log.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "items/gsm/gge_temperature_log.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kSequenceTimeoutMs = 10000;

}  // namespace

CGgeFhcUtsEx512PClass::CGgeFhcUtsEx512PClass(IItemHandle* owner, uint32_t handleId,
                                             CGSMApcClass* gmskItem, CEdgeApcClass* edgeItem,
                                             bool mostDerived)
    : CGgeFhcUtsExClass(owner, handleId, gmskItem, edgeItem, mostDerived),
      m_result512(std::make_unique<GgeUtsResultBuffer512>()) {
    std::memset(m_result512.get(), 0, sizeof *m_result512);
}

CGgeFhcUtsEx512PClass::~CGgeFhcUtsEx512PClass() {
    Log(Id(), "CGgeFhcUtsExClass::~CGgeFhcUtsEx512PClass()");
}

int32_t CGgeFhcUtsEx512PClass::PhoneStepCap(uint32_t level) const {
    switch (level) {
        case 1:
            return 100;
        case 2:
            return 512;
        default:
            return 50;
    }
}

void CGgeFhcUtsEx512PClass::ParseCalibrationConfig() {
    ParseWithStepCap("CGgeFhcUtsEx512PClass::ParseCalibrationConfig ()");
}

void CGgeFhcUtsEx512PClass::ExecuteCalibrationPlan(int32_t band, int32_t modulation) {
    const uint32_t id = Id();
    Log(id, "CGgeFhcUtsEx512PClass::ExecuteCalibrationPlan()");
    for (GgeUtsBigPlanEntry& big : m_sGgeCalibrationBigV2Plan.sElementList512p) {
        const int32_t steps = big.request.stepCount;
        if (steps == 0) {
            Log(id, "Empty Arrangement... Skip");
            continue;
        }
        CheckRunFits(steps, kUtsSteps512);
        Log(id, " Setting instrument FHC iterations.... (start)");
        SequenceCalls().VANTIX_GGE_FHC_UTS_Ex512P_SetIteration_r(static_cast<int>(id),
                                                                 &big.instrument);
        Log(id, " Setting instrument FHC iterations.... (end)");
        for (USS& step : big.request.uss) {
            step.repeat_cnt = big.instrument.repeat_cnt;
        }
        Log(id, " Target FHC UTS Settings: repeat_cnt(%d)", big.instrument.repeat_cnt);
        LogGgeTemperature(Owner(), id);
        {
            CQUORCalLibTargetGsmRfStopHelper rfStop(id);
            Log(id, " MS FHC iterations.... (start) uts_step_support....");
            Log(id, "QUOR_Rf_StartFdtUL_512p_r: 512 step case");
            Calls().QUOR_Rf_StartFdtUL_512p_r(static_cast<int>(id), kSequenceTimeoutMs,
                                              &big.request);
            std::memset(m_result512.get(), 0, sizeof *m_result512);
            SequenceCalls().VANTIX_GGE_FHC_UTS_Ex512P_StartIteration_r(
                static_cast<int>(id), &big.instrument, m_result512.get());
            StoreResults(big, m_result512->power, steps, PowerCompensation(band, modulation), true,
                         "VANTIX_GGE_FHC_UTS_Ex512P_StartIteration_r");
            Log(id, " MS FHC iterations.... (end)");
        }
        LogGgeTemperature(Owner(), id);
    }
}

}  // namespace QUORCalibrationLibrary
