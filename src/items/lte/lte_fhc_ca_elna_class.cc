#include "items/lte/lte_fhc_ca_elna_class.h"

#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/lte/lte_agc_class.h"
#include "items/lte/lte_apc_class.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kArrangementWord = 2;
constexpr uint32_t kRxmRound = 0;
constexpr uint32_t kRxdRound = 1;
constexpr unsigned int kAntennaTimeoutMs = 10000;

}  // namespace

CLteFhcCaELnaClass::CLteFhcCaELnaClass(IItemHandle* owner, uint32_t handleId, CLteAgcCaClass* agc,
                                       CLteApcCaClass* apc)
    : CLteFhcCaClass(owner, handleId, agc, apc) {}

uint32_t CLteFhcCaELnaClass::RoundsOfBand(uint8_t bandIndex) {
    const uint16_t band = GetBandNumberByIndex(bandIndex);
    if (!IsNccaOneElnaBand(band)) {
        return 1;
    }
    Log(ItemHandleId(),
        "CLteFhcCaELnaClass::ArrangeCalibrationPlan() Band(%d) is one Side eLNA band.Band%d needs "
        "to round twice, one for RXM and the other for RXD ",
        band, band);
    return 2;
}

void CLteFhcCaELnaClass::ArrangeCalibrationPlan() {
    Log(ItemHandleId(), "CLteFhcCaELnaClass::ArrangeCalibrationPlan()");
    ArrangeBands(m_rx, kArrangementWord);
}

void CLteFhcCaELnaClass::SetRxAntPathType(uint32_t antType) {
    if (antType == kArrangementWord) {
        return;
    }
    Log(ItemHandleId(), "CLteFhcCaELnaClass::SetRxAntPathType(AntType = %d)",
        static_cast<int>(antType));
    const unsigned int antenna = antType;
    Calls().QUOR_ERf_SetRxAntenna_r(static_cast<int>(ItemHandleId()), kAntennaTimeoutMs, &antenna);
}

void CLteFhcCaELnaClass::EvaluateCalibrationResult() {
    Log(ItemHandleId(), "CLteFhcCaELnaClass::EvaluateCalibrationResult()");
    if (m_tx != nullptr) {
        m_tx->PreEvaluateCalibrationResult();
    }
    if (m_rx != nullptr) {
        m_rx->PreEvaluateCalibrationResult();
    }
    for (size_t i = 0; i < m_plans.size(); ++i) {
        ICommonInterface::Owner().CheckIfUserTerminate();
        LteFhcBandPlan& plan = *m_plans[i];
        const uint16_t band = GetBandNumberByIndex(plan.bandIndex);
        if (plan.arrangement == kRxdRound) {
            Log(ItemHandleId(),
                "CLteFhcCaELnaClass::EvaluateCalibrationResult():This round is by pass. RXD data "
                "of Band%d ready recollected to previous round",
                band);
            continue;
        }
        if (plan.arrangement == kRxmRound) {
            Log(ItemHandleId(),
                "CLteFhcCaELnaClass::EvaluateCalibrationResult():Band%d need to recollect result "
                "of RXD from next round",
                band);
            if (i + 1 >= m_plans.size()) {
                Fail(3000, "EvaluateCalibrationResult",
                     "CLteFhcCaELnaClass::EvaluateCalibrationResult():It should have the next "
                     "round for RXD data of current round band" +
                         std::to_string(band));
            }
            RecollectRXdResultFromNextRound(plan, *m_plans[i + 1]);
        }
        if (m_tx != nullptr) {
            m_tx->EvaluateCalibrationResult(plan);
        }
        if (m_rx != nullptr) {
            m_rx->EvaluateCalibrationResult(plan);
        }
    }
}

void CLteFhcCaELnaClass::RecollectRXdResultFromNextRound(LteFhcBandPlan& current,
                                                         const LteFhcBandPlan& next) {
    const uint16_t band = GetBandNumberByIndex(current.bandIndex);
    if (current.bandIndex != next.bandIndex || current.arrangement != kRxmRound ||
        next.arrangement != kRxdRound) {
        LogError(ItemHandleId(),
                 "CLteFhcCaELnaClass::RecollectRXdResultFromNextRound::next round should be RXD "
                 "data of current round band(%d).\nbut it is not. Next round band(%d), Next round "
                 "antenna type(%d) current round antenna type(%d)",
                 band, GetBandNumberByIndex(next.bandIndex), static_cast<int>(next.arrangement),
                 static_cast<int>(current.arrangement));
        ItemStatus().SetError(
            3000, "CLteFhcCaELnaClass::RecollectRXdResultFromNextRound unexcepted next round.");
        throw ItemStatus();
    }
    Log(ItemHandleId(), "CLteFhcCaELnaClass:RecollectRXdResultFromNextRound:band%d", band);
    auto into = std::make_unique<LteFhcCaRound>();
    auto from = std::make_unique<LteFhcCaRound>();
    ReadCaRound(current, *into);
    ReadCaRound(next, *from);
    for (size_t s = 0; s < kLteCaNccaSlot; ++s) {
        CopyRxdValues(from->type1Result[s], into->type1Result[s]);
    }
    CopyRxdValues(from->nccaResult, into->nccaResult);
    WriteCaRound(current, *into);
}

}  // namespace QUORCalibrationLibrary
