// CGgeFhcDtsClass: the calls into its companion items, each on the attached ones only and in
// the order the sequence needs.

#include <initializer_list>

#include "items/gsm/gge_fhc_dts_class.h"
#include "items/gsm/gsm_afc_class.h"
#include "items/gsm/gsm_afc_remove32k_class.h"
#include "items/gsm/gsm_agc_class.h"
#include "items/gsm/gsm_agc_w_coef_class.h"
#include "items/gsm/gsm_cap_id_class.h"

namespace QUORCalibrationLibrary {

namespace {

// The operation on each attached item of the list, in its order.
template <typename Operation>
void ForEachAttached(std::initializer_list<ICalibrationInterface*> items, Operation operation) {
    for (ICalibrationInterface* item : items) {
        if (item != nullptr) {
            operation(*item);
        }
    }
}

// The W-coefficient item counts in signed words.
void ArrangeWCoef(CGsmAgcWCoefClass* item, uint32_t band, DtsEqList* list, RF_DTS_REQ* request,
                  uint32_t* eqCount, uint32_t* phoneCount) {
    if (item == nullptr) {
        return;
    }
    auto eq = static_cast<int32_t>(*eqCount);
    auto phone = static_cast<int32_t>(*phoneCount);
    item->ArrangeCalibrationPlan(static_cast<int32_t>(band), list, request, &eq, &phone);
    *eqCount = static_cast<uint32_t>(eq);
    *phoneCount = static_cast<uint32_t>(phone);
}

void EvaluateWCoef(CGsmAgcWCoefClass* item, const RF_DTS_REQ* request, const RF_DTS_CNF* confirm) {
    if (item != nullptr) {
        item->EvaluateCalibrationResult(confirm, request->step_cnt);
    }
}

}  // namespace

void CGgeFhcDtsClass::ParseCompanions() {
    ForEachAttached({m_capIdItem, m_remove32kItem, m_afcItem, m_agcItem, m_wCoefItem},
                    [](ICalibrationInterface& item) { item.ParseCalibrationConfig(); });
}

void CGgeFhcDtsClass::PopulateCompanions() {
    ForEachAttached({m_afcItem, m_capIdItem, m_remove32kItem, m_agcItem, m_wCoefItem},
                    [](ICalibrationInterface& item) { item.PopulateInitialValues(); });
}

void CGgeFhcDtsClass::WriteCompanions() {
    ForEachAttached({m_capIdItem, m_remove32kItem, m_afcItem, m_agcItem, m_wCoefItem},
                    [](ICalibrationInterface& item) { item.WriteCalibrationData(); });
}

void CGgeFhcDtsClass::CheckCompanions() {
    ForEachAttached({m_capIdItem, m_remove32kItem, m_afcItem, m_agcItem, m_wCoefItem},
                    [](ICalibrationInterface& item) { item.StartCheck(); });
}

void CGgeFhcDtsClass::ArrangeAfcCompanions(uint32_t band, uint32_t* eqCount, uint32_t* phoneCount,
                                           bool afcPhase) {
    if (m_afcItem != nullptr) {
        m_afcItem->ArrangeCalibrationPlan(band, &m_list, &m_request.req, eqCount, phoneCount);
    }
    if (m_capIdItem != nullptr) {
        m_capIdItem->ArrangeCalibrationPlan(band, &m_list, &m_request.req, eqCount, *phoneCount);
    }
    if (afcPhase && m_remove32kItem != nullptr) {
        m_remove32kItem->ArrangeCalibrationPlan(band, &m_list, &m_request, eqCount, *phoneCount);
    }
}

void CGgeFhcDtsClass::ArrangeRxCompanions(uint32_t band, uint32_t* eqCount, uint32_t* phoneCount) {
    if (m_agcItem != nullptr) {
        m_agcItem->ArrangeCalibrationPlan(static_cast<int32_t>(band), &m_list, &m_request.req,
                                          eqCount, phoneCount);
    }
    ArrangeWCoef(m_wCoefItem, band, &m_list, &m_request.req, eqCount, phoneCount);
}

void CGgeFhcDtsClass::ArrangeLnaCompanion(uint32_t band, uint32_t* eqCount, uint32_t* phoneCount) {
    if (m_agcItem != nullptr) {
        m_agcItem->ArrangeLNACalibrationPlan(static_cast<int32_t>(band), &m_list, &m_request.req,
                                             eqCount, phoneCount);
    }
}

void CGgeFhcDtsClass::EvaluateCompanions() {
    if (m_capIdItem != nullptr) {
        m_capIdItem->EvaluateCalibrationResult(&m_request.req, &m_confirm.cnf);
    }
    if (m_remove32kItem != nullptr) {
        m_remove32kItem->EvaluateCalibrationResult(&m_request, &m_confirm);
    }
    if (m_afcItem != nullptr) {
        m_afcItem->EvaluateCalibrationResult(&m_request.req, &m_confirm.cnf);
    }
    if (m_agcItem != nullptr) {
        m_agcItem->EvaluateCalibrationResult(&m_request.req, &m_confirm.cnf);
    }
    EvaluateWCoef(m_wCoefItem, &m_request.req, &m_confirm.cnf);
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
    ArrangeWCoef(m_wCoefItem, band, list, &request->req, eqCount, phoneCount);
}

void CGgeFhcDtsClass::EvaluateBandPlan(const RF_DTS_REQ_EX* request, const RF_DTS_CNF_EX* confirm) {
    if (m_agcItem != nullptr) {
        m_agcItem->EvaluateCalibrationResult(&request->req, &confirm->cnf);
        m_agcItem->EvaluateLNACalibrationResult(&request->req, &confirm->cnf);
    }
    EvaluateWCoef(m_wCoefItem, &request->req, &confirm->cnf);
}

}  // namespace QUORCalibrationLibrary
