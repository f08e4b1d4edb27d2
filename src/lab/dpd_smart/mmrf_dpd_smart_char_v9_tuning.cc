// CMmrfDpdSmartCharV9: a candidate's round on the phone (the round's VPAs into the band's DPD
// data, the data and the candidate's code words to the phone) and the start of the phone's DPD
// calibration with the settings it holds.

#include "foundation/log/quor_log.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v9.h"

namespace QUORCalibrationLibrary {

bool CMmrfDpdSmartCharV9::StartDpdTuning(int stage, uint16_t candidateIdx) {
    Log(GetHandleId(),
        "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::StartDpdTuning() candidateIdx = %d",
        candidateIdx);
    if (stage != 0 && stage != 1) {
        FailWith(3000,
                 dpd_smart::Format("Invalid parameter: stage(%d), should be 0 ~ %d", stage, 1));
    }
    SetTuningInput(candidateIdx, stage);
    SetDpdData();
    FillCandidateInfo();
    if (stage == 0 && !SetDpdCwInfo(candidateIdx, 0)) {
        Owner().AddReportLine("[Set CW to Target Error]", "");
        return false;
    }
    StartDpdCalibration();
    return true;
}

void CMmrfDpdSmartCharV9::SetTuningInput(uint16_t candidateIdx, int stage) {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::SetTuningInput()");
    if (m_testBands.empty()) {
        return;
    }
    const dpd_smart::DpdTestBand& band = m_testBands.front();
    const auto bwOf = [&](const dpd_smart::DpdSearchItem& item) -> const dpd_smart::DpdTestBw& {
        return band.routes.at(item.route).bws.at(item.bw);
    };
    // The PA-bias stage runs each item at its candidate's VPA of the item's LUT; a candidate
    // without an entry has none (0).
    const auto itemVpa = [&](const dpd_smart::DpdSearchItem& item) -> uint8_t {
        const auto entry = m_paBiasSearchMap.find(candidateIdx);
        return entry == m_paBiasSearchMap.end() || item.lut >= dpd_smart::kLuts
                   ? 0
                   : entry->second.luts[item.lut].vpa;
    };
    m_vpaSearchMap.SetupRound(
        m_position.round,
        [&](const dpd_smart::DpdSearchGroup& g) {
            return candidateIdx > bwOf(g.items.front()).maxCandidates;
        },
        itemVpa);
    for (const auto& [groupIdx, group] : m_vpaSearchMap.Groups()) {
        Log(id, "m_vpaSearchMap: groupIdx = 0x%08X", groupIdx);
        if (group.state != dpd_smart::DpdGroupState::kSearching) {
            continue;
        }
        for (const dpd_smart::DpdSearchItem& item : group.items) {
            const uint8_t vpa = stage == 0 ? itemVpa(item) : group.vpa;
            const dpd_smart::DpdTestRoute& route = band.routes.at(item.route);
            Log(id, "route[%d]: %d, BW[%d]: %d, lutIdx: %d, subbandIdx: %d, VPA: %.1fV", item.route,
                route.cid, item.bw, bwOf(item).aggBwKhz, item.lut, item.subBand, vpa / 10.0);
            WriteVpaLevel(item.route, item.bw, item.lut, item.subBand, vpa);
        }
    }
}

void CMmrfDpdSmartCharV9::StartDpdCalibration() {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::StartDpdCalibration()");
    const MmrfDpdV8StartReq request = dpd_smart::DpdStartRequest(
        m_ratSel == 0 ? CMmrfEtDpdCommonV8::kRatLte : CMmrfEtDpdCommonV8::kRatNr,
        m_bwInfoPdu.size(), m_rfKpi.performanceCheckSwitch);
    MmrfDpdV8StartCnf confirm{};
    const MmrfDpdV8BwList list{m_bwInfoPdu.data(), static_cast<uint32_t>(m_bwInfoPdu.size())};
    Calls().QUOR_MMRf_StartDpdPaAndDpdFacCal_V9_r(static_cast<int>(id), m_rfKpi.startCalTimeoutMs,
                                                  &request, &list, &confirm);
    if (const auto refusal = dpd_smart::DpdStartRefusal(confirm)) {
        FailWith(4005, *refusal);
    }
    Log(id, "QUOR_MMRf_StartDpdPaAndDpdFacCal_V9_r is OK (1)");
}

}  // namespace QUORCalibrationLibrary
