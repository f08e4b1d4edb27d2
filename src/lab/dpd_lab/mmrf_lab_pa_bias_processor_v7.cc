#include "lab/dpd_lab/mmrf_lab_pa_bias_processor_v7.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/log/quor_log.h"
#include "platform/checked_calls.h"
#include "target/call_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr unsigned int kPaBiasTimeoutMs = 5000;

// A failed command of the processor: its name, result and the target's text in the log, and
// 4001 on the processor's status without a detail.
class PaBiasCallFailure final : public StatusBoundCallFailure {
  public:
    using StatusBoundCallFailure::StatusBoundCallFailure;
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override {
        PhoneCommandRecorded(command, result);
        throw m_status;
    }
    void PhoneCommandRecorded(const char* command, QUOR_RESULT result) override {
        LogError(m_handleId, "%s (%d) %s", command, static_cast<int>(result),
                 TargetErrorText(result));
        m_status.SetError(4001, "");
    }
};

// The confirm texts are the phone's 16 bytes, not always terminated.
constexpr int kConfirmTextBytes = 16;

}  // namespace

CMmrfLabPaBiasProcessorV7::CMmrfLabPaBiasProcessorV7(IItemHandle* handle, uint32_t handleId,
                                                     uint16_t opMode, uint16_t routeCount,
                                                     const uint16_t (&routes)[kLabPaBiasRoutes],
                                                     const PaBiasSetting& setting)
    : m_handle(handle),
      m_handleId(handleId),
      m_routeNum(routeCount),
      m_paBiasSetting(setting),
      m_opMode(opMode) {
    m_errorStatus.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_TUNING, MODE_INDEX_APT);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_TUNING, MODE_INDEX_APT);
    std::copy(std::begin(routes), std::end(routes), std::begin(m_route));
    // More routes than the lists hold would be read and written past their 100 entries.
    if (routeCount > kLabPaBiasRoutes) {
        char detail[96];
        std::snprintf(detail, sizeof detail, "PA bias route count %u, at most %d",
                      static_cast<unsigned>(routeCount), kLabPaBiasRoutes);
        Fail(3000, detail);
    }
}

CMmrfLabPaBiasProcessorV7::~CMmrfLabPaBiasProcessorV7() = default;

void CMmrfLabPaBiasProcessorV7::Fail(int32_t code, const char* detail) {
    m_errorStatus.SetError(code, detail);
    LogError(m_handleId, "%s", detail);
    throw m_errorStatus;
}

void CMmrfLabPaBiasProcessorV7::CalculatePaBiasCodeWord() {
    Log(m_handleId, "CMmrfLabPaBiasProcessorV7::CalculatePaBiasCodeWord()");
    for (uint32_t routeIdx = 0; routeIdx < m_routeNum; ++routeIdx) {
        for (uint32_t febwIdx = 0; febwIdx < kLabFeBandwidths; ++febwIdx) {
            PaBiasGroupSweep sweeps[kPaBiasGroups];
            for (int g = 0; g < kPaBiasGroups; ++g) {
                sweeps[g] = {m_paBiasSetting.paBiasStart[routeIdx][febwIdx][g],
                             m_paBiasSetting.paBiasStop[routeIdx][febwIdx][g],
                             m_paBiasSetting.paBiasStep[routeIdx][febwIdx][g]};
            }
            PaBiasCodeWordPlan plan;
            int faultGroup = -1;
            const PaBiasPlanFault fault = PlanPaBiasCodeWords(sweeps, &plan, &faultGroup);
            if (fault != PaBiasPlanFault::kNone) {
                char detail[160];
                if (fault == PaBiasPlanFault::kStopBelowStart) {
                    std::snprintf(detail, sizeof detail,
                                  "route %u FE bandwidth %u: PA bias group %d stop 0x%x below "
                                  "start 0x%x",
                                  static_cast<unsigned>(m_route[routeIdx]), febwIdx, faultGroup,
                                  sweeps[faultGroup].stop, sweeps[faultGroup].start);
                } else {
                    std::snprintf(detail, sizeof detail,
                                  "route %u FE bandwidth %u: more than %u PA bias code words",
                                  static_cast<unsigned>(m_route[routeIdx]), febwIdx,
                                  static_cast<unsigned>(kMostPaBiasCodeWords));
                }
                Fail(1002, detail);
            }
            for (const PaBiasGroupValues& group : plan.groups) {
                for (size_t k = 0; k < group.values.size(); ++k) {
                    Log(m_handleId, "paBiasGrp[%d][%d] = %x", group.group, static_cast<int>(k),
                        group.values[k]);
                }
            }
            const auto count = static_cast<uint16_t>(plan.count);
            m_totalPaBiasCodeWordNum = std::max(m_totalPaBiasCodeWordNum, count);
            PaBiasCodeWordList& list = m_paBiasCodeWord[routeIdx][febwIdx];
            list.paBiasCw = EnumeratePaBiasCodeWords(plan);
            list.paBiasCwNum = count;
        }
    }
    for (uint32_t routeIdx = 0; routeIdx < m_routeNum; ++routeIdx) {
        for (uint32_t febwIdx = 0; febwIdx < kLabFeBandwidths; ++febwIdx) {
            const PaBiasCodeWordList& list = m_paBiasCodeWord[routeIdx][febwIdx];
            for (size_t c = 0; c < list.paBiasCw.size(); ++c) {
                const uint32_t* w = list.paBiasCw[c].word;
                Log(m_handleId,
                    "route: %d, m_paBiasCodeWord[routeIdx: %d][febwIdx: %d].paBiasCw[%d] = %x %x "
                    "%x %x %x",
                    m_route[routeIdx], routeIdx, febwIdx, static_cast<int>(c), w[0], w[1], w[2],
                    w[3], w[4]);
            }
        }
    }
}

void CMmrfLabPaBiasProcessorV7::GetPaBiasTuningFrequency(uint32_t rat) {
    Log(m_handleId, "CMmrfLabPaBiasProcessorV7::GetPaBiasTuningFrequency()");
    MmrfPaBiasFreqCnf confirm{};
    auto peer = std::make_unique<MmrfPaBiasFreqPeer>();
    PaBiasCallFailure failure(m_handleId, m_errorStatus);
    CheckedCalls(failure).QUOR_MMRf_GetPaBiasTuningFrequency_V7_r(
        static_cast<int>(m_handleId), kPaBiasTimeoutMs, rat, &confirm, peer.get());
    Log(m_handleId, "is_pa_bias_tuning_frequency_pass (%d)", confirm.isPaBiasTuningFrequencyPass);
    Log(m_handleId, "MMRF_TEST_ET_GET_PA_BIAS_TUNING_FREQUENCY_PARA_%.*s", kConfirmTextBytes,
        confirm.text);
    Log(m_handleId, "cnfLocal.total_bw_num %d", confirm.totalBwNum);
    Log(m_handleId, "rat_idx %d", confirm.ratIdx);
    // Records the phone refused, or more than its buffer holds, are never taken.
    if (confirm.isPaBiasTuningFrequencyPass == 0) {
        char detail[96];
        std::snprintf(detail, sizeof detail, "QUOR_MMRf_GetPaBiasTuningFrequency_V7_r: %.*s",
                      kConfirmTextBytes, confirm.text);
        Fail(4005, detail);
    }
    if (confirm.totalBwNum > kMmrfPaBiasFreqRecords) {
        char detail[128];
        std::snprintf(detail, sizeof detail,
                      "QUOR_MMRf_GetPaBiasTuningFrequency_V7_r: total_bw_num %d, at most %d",
                      confirm.totalBwNum, kMmrfPaBiasFreqRecords);
        Fail(4005, detail);
    }
    m_paBiasFreqAllNum = confirm.totalBwNum;
    m_paBiasFreqAll.assign(peer->records, peer->records + confirm.totalBwNum);
    for (uint32_t i = 0; i < m_paBiasFreqAllNum; ++i) {
        PaBiasFreqInfo& record = m_paBiasFreqAll[i];
        Log(m_handleId, "m_paBiasFreqAll idx: %d", i);
        Log(m_handleId, "band: %d", record.band);
        Log(m_handleId, "comp_route: %d", record.compRoute);
        Log(m_handleId, "bw_boundary_khz: %d", record.bwBoundaryKhz);
        Log(m_handleId, "subband num: %d", record.subBandNum);
        if (record.subBandNum > kMmrfPaBiasFreqSubBands) {
            LogWarning(m_handleId, "subband num %d of record %d exceeds %d, the first %d are used",
                       record.subBandNum, i, kMmrfPaBiasFreqSubBands, kMmrfPaBiasFreqSubBands);
            record.subBandNum = kMmrfPaBiasFreqSubBands;
        }
        for (int s = 0; s < record.subBandNum; ++s) {
            Log(m_handleId, "subband frequency(%d): %d", s, record.subBandKhz[s]);
        }
    }
    FilterPaBiasTuningFrequency();
}

void CMmrfLabPaBiasProcessorV7::InitialFrequencyInfo() {
    Log(m_handleId, "CMmrfLabPaBiasProcessorV7::InitialFrequencyInfo()");
    m_paBiasFreqUse.assign(static_cast<size_t>(m_routeNum) * kLabFeBandwidths, PaBiasFreqInfo{});
}

void CMmrfLabPaBiasProcessorV7::FilterPaBiasTuningFrequency() {
    Log(m_handleId, "CMmrfLabPaBiasProcessorV7::FilterPaBiasTuningFrequency()");
    InitialFrequencyInfo();
    for (uint32_t routeIdx = 0; routeIdx < m_routeNum; ++routeIdx) {
        for (uint32_t febwIdx = 0; febwIdx < kLabFeBandwidths; ++febwIdx) {
            for (size_t i = 0; i < m_paBiasFreqAll.size(); ++i) {
                const PaBiasFreqInfo& record = m_paBiasFreqAll[i];
                if (record.compRoute != m_route[routeIdx] ||
                    record.bwBoundaryKhz != kFeBwBoundaryKhz[febwIdx]) {
                    continue;
                }
                m_paBiasFreqUse[routeIdx * kLabFeBandwidths + febwIdx] = record;
                Log(m_handleId, "Match m_paBiasFreqAll[%d]", static_cast<int>(i));
                Log(m_handleId, "m_paBiasFreqUse[routeIdx: %d][febwIdx: %d] = %d, route = %d",
                    routeIdx, febwIdx, record.bwBoundaryKhz, m_route[routeIdx]);
                break;
            }
        }
    }
}

void CMmrfLabPaBiasProcessorV7::SetPaBias(uint8_t rat, uint16_t cwIdx) {
    Log(m_handleId, "CMmrfLabPaBiasProcessorV7::SetPaBias()");
    auto peer = std::make_unique<MmrfPaBiasPeer>();
    uint16_t entries = 0;
    for (uint32_t routeIdx = 0; routeIdx < m_routeNum; ++routeIdx) {
        for (uint32_t febwIdx = 0; febwIdx < kLabFeBandwidths; ++febwIdx) {
            const PaBiasCodeWordList& list = m_paBiasCodeWord[routeIdx][febwIdx];
            if (list.paBiasCwNum <= cwIdx) {
                continue;
            }
            MmrfPaBiasInfo& entry = peer->biasInfo[entries];
            entry.compRoute = m_route[routeIdx];
            entry.opMode = m_opMode;
            entry.gainIdx = 0xFFFF;
            entry.subBandKhz = 0xFFFFFFFFu;
            entry.bwBoundaryKhz = kFeBwBoundaryKhz[febwIdx];
            std::copy(std::begin(list.paBiasCw[cwIdx].word), std::end(list.paBiasCw[cwIdx].word),
                      std::begin(entry.biasCw));
            Log(m_handleId, "------ Set pa bias peer routeIdx(%d) febwIdx(%d) cwIdx(%d) -----",
                routeIdx, febwIdx, cwIdx);
            Log(m_handleId, "reqPeer.bias_info[%d].comp_route: %d", entries, entry.compRoute);
            Log(m_handleId, "reqPeer.bias_info[%d].op_mode: %d", entries, entry.opMode);
            Log(m_handleId, "reqPeer.bias_info[%d].gain_idx: %x", entries, entry.gainIdx);
            Log(m_handleId, "reqPeer.bias_info[%d].sub_band_khz: %x", entries, entry.subBandKhz);
            Log(m_handleId, "reqPeer.bias_info[%d].bw_boundary_khz: %d", entries,
                entry.bwBoundaryKhz);
            ++entries;
        }
    }
    const MmrfPaBiasSetReq request{rat, 0, entries};
    Log(m_handleId, "Set pa bias local rat_idx(%d) total_bw_num(%d) cwIdx(%d) -----", rat, entries,
        cwIdx);
    for (uint16_t k = 0; k < entries; ++k) {
        const uint32_t* w = peer->biasInfo[k].biasCw;
        Log(m_handleId, "reqPeer.bias_info[%d].bias_cw = %x, %x, %x, %x, %x", k, w[0], w[1], w[2],
            w[3], w[4]);
    }
    MmrfPaBiasCnf confirm{};
    PaBiasCallFailure failure(m_handleId, m_errorStatus);
    CheckedCalls(failure).QUOR_MMRf_SetPaBias_V7_r(static_cast<int>(m_handleId), kPaBiasTimeoutMs,
                                                   &request, peer.get(), &confirm);
    Log(m_handleId, "is_set_pa_bias_pass (%d)", confirm.isSetPaBiasPass);
    Log(m_handleId, "Mode: %d, MMRF_TEST_SET_PA_BIAS_PARA_%.*s", m_opMode, kConfirmTextBytes,
        confirm.text);
    Log(m_handleId, "rat_idx %d", confirm.ratIdx);
    Log(m_handleId, "Set cwIdx %u", static_cast<unsigned>(cwIdx));
    // A code word the phone refused must not be measured as if it ran.
    if (confirm.isSetPaBiasPass == 0) {
        char detail[96];
        std::snprintf(detail, sizeof detail, "QUOR_MMRf_SetPaBias_V7_r cwIdx %u: %.*s",
                      static_cast<unsigned>(cwIdx), kConfirmTextBytes, confirm.text);
        Fail(4005, detail);
    }
}

void CMmrfLabPaBiasProcessorV7::ResetPaBias(uint32_t rat) {
    Log(m_handleId, "CMmrfLabPaBiasProcessorV7::ResetPaBias()");
    MmrfPaBiasResetCnf confirm{};
    PaBiasCallFailure failure(m_handleId, m_errorStatus);
    CheckedCalls(failure).QUOR_MMRf_PaBiasTuningReset_V7_r(static_cast<int>(m_handleId),
                                                           kPaBiasTimeoutMs, rat, &confirm);
    Log(m_handleId, "is_reset_pa_bias_pass %d", confirm.isSetPaBiasPass);
    Log(m_handleId, "Mode: %d, MMRF_TEST_RESET_PA_BIAS_%.*s", m_opMode, kConfirmTextBytes,
        confirm.text);
    Log(m_handleId, "rat_idx %d", confirm.ratIdx);
}

void CMmrfLabPaBiasProcessorV7::CheckPair(uint32_t routeIdx, uint32_t febwIdx) const {
    if (routeIdx >= m_routeNum || febwIdx >= kLabFeBandwidths) {
        CQuorErrorStatus status = m_errorStatus;
        char detail[96];
        std::snprintf(detail, sizeof detail, "PA bias route index %u FE bandwidth index %u",
                      routeIdx, febwIdx);
        status.SetError(3000, detail);
        throw status;
    }
}

uint16_t CMmrfLabPaBiasProcessorV7::GetPaBiasCodeWordNum(uint32_t routeIdx,
                                                         uint32_t febwIdx) const {
    CheckPair(routeIdx, febwIdx);
    return m_paBiasCodeWord[routeIdx][febwIdx].paBiasCwNum;
}

const PaBiasFreqInfo* CMmrfLabPaBiasProcessorV7::GetPaBiasFreqUse(uint32_t routeIdx,
                                                                  uint32_t febwIdx) const {
    CheckPair(routeIdx, febwIdx);
    if (m_paBiasFreqUse.empty()) {
        static const PaBiasFreqInfo kNone{};
        return &kNone;
    }
    return &m_paBiasFreqUse[routeIdx * kLabFeBandwidths + febwIdx];
}

const PaBiasCodeWord* CMmrfLabPaBiasProcessorV7::GetPaBiasCodeWord(uint32_t routeIdx,
                                                                   uint32_t febwIdx,
                                                                   uint32_t cwIdx) const {
    CheckPair(routeIdx, febwIdx);
    const PaBiasCodeWordList& list = m_paBiasCodeWord[routeIdx][febwIdx];
    if (cwIdx >= list.paBiasCw.size()) {
        CQuorErrorStatus status = m_errorStatus;
        char detail[96];
        std::snprintf(detail, sizeof detail, "PA bias code word index %u of %u", cwIdx,
                      static_cast<unsigned>(list.paBiasCw.size()));
        status.SetError(3000, detail);
        throw status;
    }
    return &list.paBiasCw[cwIdx];
}

}  // namespace QUORCalibrationLibrary
