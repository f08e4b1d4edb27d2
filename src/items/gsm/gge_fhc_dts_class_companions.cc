// CGgeFhcDtsClass: the calls into its companion items, each on the attached ones only and in
// the order the sequence needs.

#include "items/gsm/gge_fhc_dts_class.h"
#include "items/gsm/gsm_agc_class.h"

namespace QUORCalibrationLibrary {

void CGgeFhcDtsClass::ParseCompanions() {
    if (m_agcItem != nullptr) {
        m_agcItem->ParseCalibrationConfig();
    }
}

void CGgeFhcDtsClass::PopulateCompanions() {
    if (m_agcItem != nullptr) {
        m_agcItem->PopulateInitialValues();
    }
}

void CGgeFhcDtsClass::WriteCompanions() {
    if (m_agcItem != nullptr) {
        m_agcItem->WriteCalibrationData();
    }
}

void CGgeFhcDtsClass::CheckCompanions() {
    if (m_agcItem != nullptr) {
        m_agcItem->StartCheck();
    }
}

void CGgeFhcDtsClass::ArrangeAfcCompanions(uint32_t, uint32_t*, uint32_t*, bool) {}

void CGgeFhcDtsClass::ArrangeRxCompanions(uint32_t band, uint32_t* eqCount, uint32_t* phoneCount) {
    if (m_agcItem != nullptr) {
        m_agcItem->ArrangeCalibrationPlan(static_cast<int32_t>(band), &m_list, &m_request.req,
                                          eqCount, phoneCount);
    }
}

void CGgeFhcDtsClass::ArrangeLnaCompanion(uint32_t band, uint32_t* eqCount, uint32_t* phoneCount) {
    if (m_agcItem != nullptr) {
        m_agcItem->ArrangeLNACalibrationPlan(static_cast<int32_t>(band), &m_list, &m_request.req,
                                             eqCount, phoneCount);
    }
}

void CGgeFhcDtsClass::EvaluateCompanions() {
    if (m_agcItem != nullptr) {
        m_agcItem->EvaluateCalibrationResult(&m_request.req, &m_confirm.cnf);
    }
}

void CGgeFhcDtsClass::EvaluateLnaCompanion(const RF_DTS_REQ* request, const RF_DTS_CNF* confirm) {
    if (m_agcItem != nullptr) {
        m_agcItem->EvaluateLNACalibrationResult(request, confirm);
    }
}

void CGgeFhcDtsClass::ArrangeBandPlan(uint32_t band, DtsEqList* list, RF_DTS_REQ_EX* request,
                                      uint32_t* eqCount, uint32_t* phoneCount) {
    if (m_agcItem != nullptr) {
        m_agcItem->ArrangeCalibrationPlan(static_cast<int32_t>(band), list, &request->req, eqCount,
                                          phoneCount);
        m_agcItem->ArrangeLNACalibrationPlan(static_cast<int32_t>(band), list, &request->req,
                                             eqCount, phoneCount);
    }
}

void CGgeFhcDtsClass::EvaluateBandPlan(const RF_DTS_REQ_EX* request, const RF_DTS_CNF_EX* confirm) {
    if (m_agcItem != nullptr) {
        m_agcItem->EvaluateCalibrationResult(&request->req, &confirm->cnf);
        m_agcItem->EvaluateLNACalibrationResult(&request->req, &confirm->cnf);
    }
}

}  // namespace QUORCalibrationLibrary
