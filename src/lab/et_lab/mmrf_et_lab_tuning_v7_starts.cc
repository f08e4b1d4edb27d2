// One candidate of a staged ET search on the phone: which bandwidth entries take part, their
// calibration-data blocks with the test points the phone tunes them for, and for GC the codes
// of the trial; the phone tunes and, for GC, answers its de-trough per block.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "lab/et_lab/mmrf_et_lab_tuning_v7.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint16_t kEveryTrial = 65535;
constexpr int kGcAnswerBlocksPerEntry = 4;

// A GC value in 1/16 dB, rounded half away from zero, kept as the byte the phone takes.
int8_t GcCode(double db) {
    return static_cast<int8_t>(static_cast<uint8_t>(static_cast<int32_t>(std::round(db * 16.0))));
}

}  // namespace

uint32_t CMmrfEtLabTuningV7::BuildTuningBwInfo(uint32_t bandIndex, uint16_t candidateIdx,
                                               uint32_t stage, EtTuningBlockInfo* blocks,
                                               EtDelayTuningBwInfo* bwInfo,
                                               int8_t (*gcLut)[kEtLabLuts], uint8_t* totalBlocks) {
    const uint32_t id = GetHandleId();
    const EtLabBandInfo& band = m_bandInfo[bandIndex];
    m_bwAssociations.clear();
    uint32_t d = 0;
    uint8_t n = 0;
    for (size_t i = 0; i < band.routes.size(); ++i) {
        const EtLabBandRouteInfo& route = band.routes[i];
        for (size_t j = 0; j < route.bwInfos.size(); ++j) {
            const EtLabBwInfo& w = route.bwInfos[j];
            if (w.kpiCaseRefs.empty()) {
                continue;
            }
            const uint32_t count = stage == 0   ? w.etmCandidateNum
                                   : stage == 1 ? w.paCandidateNum
                                   : stage == 2 ? kEveryTrial
                                                : 0;
            if (count <= candidateIdx) {
                continue;
            }
            if (d >= static_cast<uint32_t>(kEtTuningBwInfos)) {
                FailLogged(3000, "", "bw_info[] exceeds max size(%d)", kEtTuningBwInfos);
            }
            bwInfo[d] = {route.compRoute, band.band, w.aggBwKhz, w.blkNum, n, 0};
            EtLabBwAssociation association;
            association.routePos = static_cast<uint32_t>(i);
            association.bwPos = static_cast<uint32_t>(j);
            if (stage == 2) {
                for (int u = 0; u < kEtLabLuts; ++u) {
                    gcLut[d][u] = GcCode(candidateIdx * route.gcDelta[u] + route.gcInitial[u]);
                    association.gcCode[u] = gcLut[d][u];
                }
            }
            m_bwAssociations.push_back(association);
            const uint32_t key = static_cast<uint32_t>((i << 16) + j);
            const auto cases = m_kpiCasesByBw.find(key);
            for (uint16_t b = 0; b < w.blkNum; ++b) {
                if (n >= kEtTuningBlockSlots) {
                    FailLogged(3000, "", "input[] exceeds max size(%d)", kEtTuningBlockSlots);
                }
                EtTuningBlockInfo& record = blocks[n];
                std::memcpy(&record.data, &w.blocks[b], sizeof record.data);
                if (cases != m_kpiCasesByBw.end()) {
                    if (cases->second.size() > kEtTuningKpiCases) {
                        LogError(id,
                                 "comp_route: %d, agg_bw_khz: %d test case exceeds max size(%d)",
                                 route.compRoute, static_cast<int>(w.aggBwKhz), kEtTuningKpiCases);
                    }
                    for (size_t k = 0; k < cases->second.size() && k < kEtTuningKpiCases; ++k) {
                        const EtLabKpiCase& c = cases->second[k];
                        const EtLabGroupInfo& g = m_groupInfos.at(c.blankIdx);
                        const bool valid = stage == 0   ? g.etmValid != 0
                                           : stage == 1 ? g.paValid != 0
                                                        : g.gcValid != 0;
                        const uint32_t blankCount = stage == 0   ? g.etmCandidateNum
                                                    : stage == 1 ? g.paCandidateNum
                                                                 : kEveryTrial;
                        if (valid && blankCount > candidateIdx) {
                            record.kpiCases[record.kpiCaseNum++] = c.point;
                        }
                    }
                }
                if (stage == 2) {
                    Log(id,
                        "key: 0x%X, comp_route: %d, agg_bw_khz: %d, num_of_blk: %d, data_start: "
                        "%d, block_idx: %d, kpi_case_num: %d, gc_lut0: %f, gc_lut1: %f",
                        key, route.compRoute, static_cast<int>(w.aggBwKhz), w.blkNum,
                        bwInfo[d].startOffset, b, record.kpiCaseNum, gcLut[d][0] / 16.0,
                        gcLut[d][1] / 16.0);
                } else {
                    Log(id,
                        "key: 0x%X, comp_route: %d, agg_bw_khz: %d, num_of_blk: %d, data_start: "
                        "%d, block_idx: %d, kpi_case_num: %d",
                        key, route.compRoute, static_cast<int>(w.aggBwKhz), w.blkNum,
                        bwInfo[d].startOffset, b, record.kpiCaseNum);
                }
                ++n;
            }
            ++d;
        }
    }
    if (totalBlocks != nullptr) {
        *totalBlocks = n;
    }
    return d;
}

void CMmrfEtLabTuningV7::StartEtmBiasTuning(uint32_t bandIndex, uint16_t candidateIdx,
                                            uint16_t candidateCount) {
    StartBiasTuning(bandIndex, candidateIdx, candidateCount, 0);
}

void CMmrfEtLabTuningV7::StartPaBiasTuning(uint32_t bandIndex, uint16_t candidateIdx,
                                           uint16_t candidateCount) {
    StartBiasTuning(bandIndex, candidateIdx, candidateCount, 1);
}

void CMmrfEtLabTuningV7::StartBiasTuning(uint32_t bandIndex, uint16_t candidateIdx,
                                         uint16_t candidateCount, uint32_t stage) {
    const uint32_t id = GetHandleId();
    const bool etm = stage == 0;
    const uint16_t bandNumber = m_bandInfo[bandIndex].band;
    Log(id,
        etm ? "CMmrfEtLabTuningV7::StartEtmBiasTuning() band: %d"
            : "CMmrfEtLabTuningV7::StartPaBiasTuning() band: %d",
        bandNumber);
    auto request = std::make_unique<EtTuningStartReq>();
    auto blocks = std::make_unique<EtTuningBlockInfo[]>(kEtTuningBlockSlots);
    auto confirm = std::make_unique<EtTuningStartCnf>();
    std::memset(request.get(), 0, sizeof *request);
    std::memset(blocks.get(), 0, sizeof(EtTuningBlockInfo) * kEtTuningBlockSlots);
    std::memset(confirm.get(), 0, sizeof *confirm);
    Log(id,
        etm ? "Set ETM bias BW info candidateIdx = %d" : "Set PA bias BW info candidateIdx = %d",
        candidateIdx);
    const EtLabStageSettings& settings = m_stageSettings[stage];
    request->bwNum = static_cast<uint16_t>(BuildTuningBwInfo(
        bandIndex, candidateIdx, stage, blocks.get(), request->bwInfo, nullptr, nullptr));
    request->ratSel = m_ratSel;
    request->performanceCheck = static_cast<uint16_t>(m_performanceCheck);
    std::memcpy(request->rbIdxStep, settings.rbIdxStep, sizeof request->rbIdxStep);
    std::memcpy(request->rbIdxTrial, settings.rbIdxTrial, sizeof request->rbIdxTrial);
    request->candidateIdx = candidateIdx;
    char status[100];
    if (std::snprintf(status, sizeof status,
                      etm ? "%s band(%d) start ETM bias tuning(%d/%d), timeout(%d S)"
                          : "%s band(%d) start PA bias tuning(%d/%d), timeout(%d S)",
                      m_ratName.c_str(), bandNumber, candidateIdx, candidateCount,
                      static_cast<int>(settings.startCalTimeoutMs / 1000)) < 0) {
        status[0] = '\0';
    }
    NotifyStatusText(status);
    const int handle = static_cast<int>(id);
    if (etm) {
        Calls().QUOR_MMRf_StartEtmBiasTuning_r(handle, settings.startCalTimeoutMs, request.get(),
                                               blocks.get(), confirm.get());
    } else {
        Calls().QUOR_MMRf_StartEtPaBiasTuning_r(handle, settings.startCalTimeoutMs, request.get(),
                                                blocks.get(), confirm.get());
    }
    LogEtCalibrationStatus(etm ? "ETM bias tuning" : "PA bias tuning", &confirm->status);
    if (confirm->calStatus == 0) {
        if (etm) {
            LogError(id, "cal_status == 0");
        }
        Fail(4005, "");
    }
}

void CMmrfEtLabTuningV7::StartGcTuning(uint32_t bandIndex, uint16_t trialIdx, uint16_t trialCount) {
    const uint32_t id = GetHandleId();
    const uint16_t bandNumber = m_bandInfo[bandIndex].band;
    Log(id, "CMmrfEtLabTuningV7::StartGcTuning() band: %d", bandNumber);
    auto request = std::make_unique<EtGcTuningStartReq>();
    auto blocks = std::make_unique<EtTuningBlockInfo[]>(kEtTuningBlockSlots);
    auto confirm = std::make_unique<EtTuningStartCnf>();
    auto answer = std::make_unique<EtGcTuningCnf>();
    std::memset(request.get(), 0, sizeof *request);
    std::memset(blocks.get(), 0, sizeof(EtTuningBlockInfo) * kEtTuningBlockSlots);
    std::memset(confirm.get(), 0, sizeof *confirm);
    std::memset(answer.get(), 0, sizeof *answer);
    uint8_t total = 0;
    Log(id, "Set GC BW info trialIdx = %d", trialIdx);
    const EtLabStageSettings& settings = m_stageSettings[2];
    request->bwNum = static_cast<uint16_t>(BuildTuningBwInfo(
        bandIndex, trialIdx, 2, blocks.get(), request->bwInfo, request->gcLut, &total));
    request->ratSel = m_ratSel;
    request->performanceCheck = static_cast<uint16_t>(m_performanceCheck);
    std::memcpy(request->rbIdxStep, settings.rbIdxStep, sizeof request->rbIdxStep);
    std::memcpy(request->rbIdxTrial, settings.rbIdxTrial, sizeof request->rbIdxTrial);
    char status[100];
    if (std::snprintf(status, sizeof status, "%s band(%d) start GC tuning(%d/%d), timeout(%d S)",
                      m_ratName.c_str(), bandNumber, trialIdx, trialCount,
                      static_cast<int>(settings.startCalTimeoutMs / 1000)) < 0) {
        status[0] = '\0';
    }
    NotifyStatusText(status);
    Calls().QUOR_MMRf_StartEtGcTuning_r(static_cast<int>(id), settings.startCalTimeoutMs,
                                        request.get(), blocks.get(), confirm.get(), answer.get());
    LogEtCalibrationStatus("GC tuning", &confirm->status);
    if (confirm->calStatus == 0) {
        Fail(4005, "");
    }
    Log(id, "num_of_bw_info = %d", answer->numOfBwInfo);
    Log(id, "comp_route, agg_bw_khz, num_of_blk, LUT, detrough");
    uint32_t k = 0;
    for (size_t e = 0; e < m_bwAssociations.size() && k < total && k < kEtGcAnswerBlocks; ++e) {
        EtLabBwAssociation& association = m_bwAssociations[e];
        const EtDelayTuningBwInfo& sent = request->bwInfo[e];
        for (uint16_t b = 0;
             b < sent.blockNum && b < kGcAnswerBlocksPerEntry && k < total && k < kEtGcAnswerBlocks;
             ++b) {
            association.gcDetrough[b] = answer->blocks[k++];
        }
        const EtDelayTuningBwInfo& answered = answer->bwInfo[e];
        for (int u = 0; u < kEtLabLuts; ++u) {
            std::string values;
            for (int s = 0; s < kEtLabSubBands; ++s) {
                char value[32];
                std::snprintf(value, sizeof value, "%.5f,",
                              association.gcDetrough[0].detrough[s][u] / 32.0);
                values += value;
            }
            Log(id, "%d, %d, %d, %d, %s", answered.compRoute, static_cast<int>(answered.aggBwKhz),
                answered.blockNum, u, values.c_str());
        }
    }
}

}  // namespace QUORCalibrationLibrary
