// CMmrfDpdSmartCharV8: a candidate's tuning round (the candidate and the round's VPAs per DPD
// block of the band) and the start of the phone's DPD calibration with the settings it holds.

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "foundation/log/quor_log.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v8.h"

namespace QUORCalibrationLibrary {

uint16_t CMmrfDpdSmartCharV8::SetTuningInput(size_t bandIdx, uint16_t candidateIdx, int stage,
                                             dpd_smart::DpdCandidatePdu* pdu) {
    const uint32_t id = GetHandleId();
    const dpd_smart::DpdTestBand& band = m_testBands.at(bandIdx);
    // The blocks are numbered over the band's routes and their segments with slots; the
    // first block of each such segment, by its position in the route.
    std::map<std::pair<size_t, size_t>, size_t> firstBlock;
    size_t block = 0;
    for (size_t r = 0; r < band.routes.size(); ++r) {
        for (size_t w = 0; w < band.routes[r].bws.size(); ++w) {
            const dpd_smart::DpdTestBw& bw = band.routes[r].bws[w];
            if (bw.slots.empty()) {
                continue;
            }
            firstBlock[{r, w}] = block;
            for (uint16_t b = 0; b < bw.blkNum && block < m_dpdPaCandidatePdu.size(); ++b) {
                if (bw.maxCandidates > candidateIdx) {
                    m_dpdPaCandidatePdu[block] = candidateIdx;
                }
                ++block;
            }
        }
    }
    const auto bwOf = [&](const dpd_smart::DpdSearchItem& item) -> const dpd_smart::DpdTestBw& {
        return band.routes.at(item.route).bws.at(item.bw);
    };
    m_vpaSearchMap.SetupRound(
        m_round,
        [&](const dpd_smart::DpdSearchGroup& g) {
            return candidateIdx >= bwOf(g.items.front()).maxCandidates;
        },
        [](const dpd_smart::DpdSearchItem&) -> uint8_t { return 0; });
    const bool setsVpa = stage == 1 || !m_bypassVpaJointSearch;
    for (const auto& [groupIdx, group] : m_vpaSearchMap.Groups()) {
        (void)groupIdx;
        if (!setsVpa || group.state != dpd_smart::DpdGroupState::kSearching) {
            continue;
        }
        for (const dpd_smart::DpdSearchItem& item : group.items) {
            const auto first = firstBlock.find({item.route, item.bw});
            if (first == firstBlock.end() || item.lut >= 6 ||
                item.subBand >= dpd_smart::kSubBands) {
                continue;
            }
            const dpd_smart::DpdTestBw& bw = bwOf(item);
            Log(id,
                "currBlkIdx: %d, route[%d]: %d, BW[%d]: %d, lutIdx: %d, subbandIdx: %d, VPA: %.1fV",
                static_cast<int>(first->second), item.route, band.routes[item.route].cid, item.bw,
                static_cast<int>(bw.aggBwKhz), item.lut, item.subBand, group.vpa / 10.0);
            for (size_t b = first->second;
                 b < first->second + bw.blkNum && b < m_dpdVpaCandidatePdu.size(); ++b) {
                m_dpdVpaCandidatePdu[b].dc2dc[item.subBand][item.lut] = group.vpa;
            }
        }
    }
    if (const auto failure =
            dpd_smart::PackCandidatePdu(m_bwInfoPdu, m_dpdPaCandidatePdu, m_dpdVpaCandidatePdu,
                                        stage, m_bypassVpaJointSearch, pdu)) {
        FailWith(failure->code, failure->text);
    }
    return static_cast<uint16_t>(m_bwInfoPdu.size());
}

void CMmrfDpdSmartCharV8::StartDpdTuning(int stage, size_t bandIdx, uint16_t candidateIdx,
                                         uint16_t maxCandidate) {
    const uint32_t id = GetHandleId();
    const uint16_t bandNumber = m_testBands.at(bandIdx).band;
    Log(id, "CMmrfDpdSmartCharV8::StartDpdTuning()");
    const char* stageName = stage == 0 ? "PA Bias" : "VPA";
    Log(id, "Set %s BW info candidateIdx = %d", stageName, candidateIdx);
    dpd_smart::DpdCandidatePdu packed;
    const uint16_t entries = SetTuningInput(bandIdx, candidateIdx, stage, &packed);
    auto pdu = std::make_unique<DpdV8CandidatePdu>();
    std::memset(pdu.get(), 0, sizeof *pdu);
    std::memcpy(pdu->data, packed.payload.data(),
                std::min(sizeof pdu->data, packed.payload.size()));
    pdu->parts[0] = MmrfDpdV8PartPair{packed.bandwidths.offset, packed.bandwidths.count};
    pdu->parts[1] = MmrfDpdV8PartPair{packed.candidates.offset, packed.candidates.count};
    pdu->parts[2] = MmrfDpdV8PartPair{packed.vpas.offset, packed.vpas.count};
    EtV9r2CandidateReq request{};
    request.rat = m_ratSel == 0 ? CMmrfEtDpdCommonV8::kRatLte : CMmrfEtDpdCommonV8::kRatNr;
    request.candidateBitmap = packed.content;
    request.tuningCidNum = entries;
    Owner().NotifyStatusText(dpd_smart::Format("%s band(%d) start %s tuning(%d/%d)", m_ratName,
                                               bandNumber, stageName, candidateIdx, maxCandidate)
                                 .c_str());
    MmrfDpdV8SetCnf confirm{};
    Calls().QUOR_MMRf_SetDpdCandidate_V8_r(static_cast<int>(id), 10000, &request, pdu.get(),
                                           &confirm);
    const std::string status(confirm.statusMsg,
                             strnlen(confirm.statusMsg, sizeof confirm.statusMsg));
    Log(id, "Set %s status: %s", stageName, status.c_str());
    if (status != "OK") {
        // The status line above is the refusal's only line.
        Fail(4005,
             dpd_smart::Format("QUOR_MMRf_SetDpdCandidate_V8_r status_msg: %s", status.c_str())
                 .c_str());
    }
    StartDpdCalibration();
}

void CMmrfDpdSmartCharV8::StartDpdCalibration() {
    const uint32_t id = GetHandleId();
    Log(id, "%s()", "QUORCalibrationLibrary::CMmrfDpdSmartCharV8::StartDpdCalibration");
    const MmrfDpdV8StartReq request = dpd_smart::DpdStartRequest(
        m_ratSel == 0 ? CMmrfEtDpdCommonV8::kRatLte : CMmrfEtDpdCommonV8::kRatNr,
        m_bwInfoPdu.size(), m_performanceCheckSwitch);
    MmrfDpdV8StartCnf confirm{};
    const MmrfDpdV8BwList list{m_bwInfoPdu.data(), static_cast<uint32_t>(m_bwInfoPdu.size())};
    Calls().QUOR_MMRf_StartDpdPaAndDpdFacCal_V8_r(static_cast<int>(id), m_rfKpi.startCalTimeoutMs,
                                                  &request, &list, &confirm);
    if (const auto refusal = dpd_smart::DpdStartRefusal(confirm)) {
        FailWith(4005, *refusal);
    }
    Log(id, "QUOR_MMRf_StartDpdPaAndDpdFacCal_V8_r is OK (1)");
}

}  // namespace QUORCalibrationLibrary
