#include "items/gsm/gge_fhc_dts_ex512p_v5_multi_port_class.h"

#include <cstring>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "items/gsm/gsm_agc_v5_class.h"
#include "portable/debug_output.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kSkipEmpty[] = " Empty arragements skip this run..";
constexpr uint32_t kMainPass = 0;
constexpr uint32_t kDiversityPass = 1;

}  // namespace

CGgeFhcDtsEx512PV5MultiPortClass::CGgeFhcDtsEx512PV5MultiPortClass(
    IItemHandle* owner, uint32_t handleId, CGsmCapIdClass* capIdItem,
    CGsmAfcRemove32kClass* remove32kItem, CGsmAfcClass* afcItem, CGsmAgcClass* agcItem,
    CGsmAgcWCoefClass* wCoefItem, bool mostDerived)
    : CGgeFhcDtsEx512PV5Class(owner, handleId, capIdItem, remove32kItem, afcItem, agcItem,
                              wCoefItem, mostDerived) {
    DebugOutput(
        "XXXXX------------------CGgeFhcDtsEx512PV5MultiPortClass:CGgeFhcDtsEx512PClass----------"
        "-------------- ");
}

CGgeFhcDtsEx512PV5MultiPortClass::~CGgeFhcDtsEx512PV5MultiPortClass() = default;

uint32_t CGgeFhcDtsEx512PV5MultiPortClass::GetRxPassCount() {
    return IsRxBroadcastSupported(Id()) ? 1 : 2;
}

void CGgeFhcDtsEx512PV5MultiPortClass::SelectRxPath(bool broadcast, uint32_t band, uint32_t pass) {
    if (broadcast) {
        m_roundRequestV5->rx_path = kDtsRxPathBoth;
        SwitchAndConfigMultipleRxPort(band);
    } else if (pass == kDiversityPass) {
        m_roundRequestV5->rx_path = kDtsRxPathDiversity;
        SwitchAndConfigRxPort(kGsmPathRxDiversity, band);
    } else {
        m_roundRequestV5->rx_path = kDtsRxPathMain;
        SwitchAndConfigRxPort(kGsmPathRx, band);
    }
}

bool CGgeFhcDtsEx512PV5MultiPortClass::PassMeasures(uint32_t band, uint32_t pass) {
    if (!IsBankEnabled(band)) {
        return false;
    }
    if (pass == kDiversityPass) {
        return IsBandSupported(band) && !IsCarkitBypassed(band, kGsmPathRxDiversity);
    }
    return !IsCarkitBypassed(band, kGsmPathRx);
}

uint32_t CGgeFhcDtsEx512PV5MultiPortClass::AllBandsSteps() const {
    const uint32_t steps = m_allBandsRequestV5->step_cnt;
    return steps < kDts512ReqSteps ? steps : static_cast<uint32_t>(kDts512ReqSteps);
}

void CGgeFhcDtsEx512PV5MultiPortClass::SkipUnmeasured(uint32_t pass, uint32_t* listIndex,
                                                      uint32_t* requestIndex) {
    while (*requestIndex < AllBandsSteps() &&
           !PassMeasures(m_allBandsRequestV5->PathLossDSS[*requestIndex].band, pass)) {
        ++*listIndex;
        ++*requestIndex;
    }
}

void CGgeFhcDtsEx512PV5MultiPortClass::StartAgcCalibration() {
    Log(Id(), "CGgeFhcDtsEx512PV5MultiPortClass::StartAgcCalibration() ");
    ArrangeRxAllBandsWithoutAfc();
    m_mainResultCount = 0;
    m_passes = GetRxPassCount();
    m_broadcast = IsRxBroadcastSupported(Id());
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (IsCarkitBypassed(band, kGsmPathRx) || IsCarkitBypassed(band, kGsmPathRxDiversity)) {
            Log(Id(), "Disable broadcast flow because bypass is used");
            m_passes = 2;
            m_broadcast = false;
            break;
        }
    }
    for (uint32_t pass = 0; pass < m_passes; ++pass) {
        uint32_t column = 0;
        uint32_t listIndex = 0;
        uint32_t requestIndex = 0;
        uint32_t resultIndex = 0;
        const uint32_t perRound = m_broadcast ? 1 : BandsPerRoundOfCode(m_bandsPerRoundCode);
        const auto startsRound = [this, pass](uint32_t b) {
            if (!IsBankEnabled(b)) {
                return false;
            }
            if (pass == kDiversityPass) {
                if (!IsBandSupported(b)) {
                    return false;
                }
                if (IsCarkitBypassed(b, kGsmPathRxDiversity)) {
                    Log(Id(), "Bypass RXD of band: %d", static_cast<int>(b));
                    return false;
                }
            } else if (IsCarkitBypassed(b, kGsmPathRx)) {
                Log(Id(), "Bypass RX of band: %d", static_cast<int>(b));
                return false;
            }
            return true;
        };
        RunRxGroups(perRound, startsRound, [&](uint32_t* band, uint32_t groupEnd) {
            ClearV5Round();
            ReArrangeCalibrationPlan_r(band, groupEnd, &column, &listIndex, &requestIndex, pass);
            if (m_roundRequestV5->step_cnt == 0) {
                Log(Id(), kSkipEmpty);
                return;
            }
            SelectRxPath(m_broadcast, m_roundFirstBand, pass);
            ExecuteCalibrationPlan();
            if (m_broadcast) {
                CGgeFhcDtsEx512PV5Class::CollectEvaluateCalibrationResult(&resultIndex);
            } else {
                CollectEvaluateCalibrationResult(&resultIndex, pass);
            }
        });
        // Steps of left-out bands at the end of the list keep their positions as well.
        while (resultIndex < AllBandsSteps() &&
               !PassMeasures(m_allBandsRequestV5->PathLossDSS[resultIndex].band, pass)) {
            ++resultIndex;
        }
        if (pass == kMainPass) {
            Log(Id(), "Main Path Result List Idx Number:%u", resultIndex);
            m_mainResultCount = resultIndex;
        } else {
            Log(Id(), "Div Path Result List Idx Number:%u", resultIndex);
        }
    }
    EvaluateReusltsWithoutAfc(m_mainResultCount);
}

void CGgeFhcDtsEx512PV5MultiPortClass::ReArrangeCalibrationPlan_r(uint32_t* band, uint32_t groupEnd,
                                                                  uint32_t* column,
                                                                  uint32_t* listIndex,
                                                                  uint32_t* requestIndex,
                                                                  uint32_t pass) {
    Log(Id(),
        "CGgeFhcDtsEx512PV5MultiPortClass::ReArrangeCalibrationPlan_r(),band(%d), "
        "upperBoundforThisRound(%d)",
        static_cast<int>(*band), static_cast<int>(groupEnd));
    const uint32_t path = pass == kDiversityPass ? kGsmPathRxDiversity : kGsmPathRx;
    RoundWalk walk = V5Walk(
        "CGgeFhcDtsEx512PV5Class::m_eachLNAStepsByBandV5(%d), maxSteps[%d]",
        "ReArrangeCalibrationPlan: Current total steps[%d]----->After Add Band[%s] Arrange LNA "
        "Mode[%d] to be execute....",
        [this, pass](uint32_t b) { return PassMeasures(b, pass); });
    // The tester switches one port a round: bands behind another port of the path wait.
    walk.port = [this, path](uint32_t b) {
        return GetRfPort(Id(), static_cast<uint8_t>(b - 1), path);
    };
    uint32_t firstBand = 0;
    const uint32_t count = CutRound(band, groupEnd, column, walk, &firstBand);
    SkipUnmeasured(pass, listIndex, requestIndex);
    uint32_t eqCount = 0;
    if (count > 0) {
        ArrangeRoundSync(firstBand, *requestIndex, &eqCount);
    }
    CopyCalibrationPlanForExecution_r(eqCount, 0, count, listIndex, requestIndex, pass);
}

void CGgeFhcDtsEx512PV5MultiPortClass::CopyCalibrationPlanForExecution_r(
    uint32_t eqStart, uint32_t phoneStart, uint32_t count, uint32_t* listIndex,
    uint32_t* requestIndex, uint32_t pass) {
    Log(Id(),
        "CGgeFhcDtsEx512PV5Class::CopyCalibrationPlanForExecution()--->ThisRoudEqStartIdx(%u), "
        "ThisRoudTargetStartIdx(%u), maxSupprtStepsForThisRound(%d), currEqArrangedListIdx(%u), "
        "currMSArrangedListIdx(%u)",
        eqStart, phoneStart, static_cast<int>(count), *listIndex, *requestIndex);
    // SelectRxPath later names the pass's path in the request.
    CopyRoundSteps(
        eqStart, phoneStart, count, listIndex, requestIndex,
        [this, pass](uint32_t* list, uint32_t* request) { SkipUnmeasured(pass, list, request); });
}

void CGgeFhcDtsEx512PV5MultiPortClass::CollectEvaluateCalibrationResult(uint32_t* resultIndex,
                                                                        uint32_t pass) {
    Log(Id(), "CGgeFhcDtsEx512PV5MultiPortClass::CollectEvaluateCalibrationResult(), Antidx =[%u]",
        pass);
    Log(Id(),
        "CGgeFhcDtsEx512PV5MultiPortClass::CollectEvaluateCalibrationResult(), "
        "currentTargetResultListIdx =[%u]",
        *resultIndex);
    Log(Id(),
        "CGgeFhcDtsEx512PV5MultiPortClass::CollectEvaluateCalibrationResult(), step_cnt =[%d]",
        static_cast<int>(m_roundRequestV5->step_cnt));
    CopyConfirmHeader();
    if (pass >= kDtsRxPaths) {
        return;
    }
    for (uint32_t i = 0; i < m_roundRequestV5->step_cnt; ++i) {
        CheckIfUserTerminate();
        while (*resultIndex < AllBandsSteps() &&
               !PassMeasures(m_allBandsRequestV5->PathLossDSS[*resultIndex].band, pass)) {
            ++*resultIndex;
        }
        CopyPathResult(pass, i, *resultIndex);
        ++*resultIndex;
    }
    if (m_roundConfirmV5->ok == 0) {
        LogError(Id(),
                 " FAIL: RX Path Loss Calibration failed (PLResult.ok = false). Stop all the "
                 "calibration flow ");
        Fail(4001, "FAIL: RX Path Loss Calibration failed (PLResult.ok = false)");
    }
}

}  // namespace QUORCalibrationLibrary
