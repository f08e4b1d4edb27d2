#include "items/mmrf/mmrf_et_v9_steps.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/mmrf/mmrf_et_v9_log_lines.h"
#include "platform/checked_calls.h"
#include "target/mmrf_etdpd_capability_items.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kCommandTimeoutMs = 5000;
// Capability words: calibration by route at LTE byte 260 / NR byte 44, the pattern word at
// LTE byte 316 / NR byte 104.
constexpr size_t kLteRouteItem = 48;
constexpr size_t kNrRouteItem = 8;
constexpr size_t kLtePatternItem = 62;
constexpr size_t kNrPatternItem = 23;
constexpr uint32_t kRouteBits = 1u | (1u << 3);
constexpr uint32_t kPatternBit = 1u << 5;
// Multi-mode RF capability items: the V9 ET calibration log and the V9 expanded log.
constexpr size_t kMmrfEtCalLogItem = kMmrfItemEtCalLogV9;
constexpr size_t kMmrfExpendLogItem = kMmrfItemEtCalExpendLogV9;

}  // namespace

EtV9Features ReadEtV9Features(IItemHandle& owner, uint32_t handleId, bool lte,
                              uint16_t dispersionSwitch,
                              const std::function<void()>& readExpendLogInfo) {
    EtV9Features features;
    S_MMRF_UE_CAPABILITY mmrf{};
    owner.GetMmrfUeCapability(&mmrf);
    features.calLog = (mmrf.items[kMmrfEtCalLogItem] & 1u) != 0;
    const uint32_t expendWord = mmrf.items[kMmrfExpendLogItem];
    if ((expendWord & 1u) != 0) {
        readExpendLogInfo();
        features.expendLogType = 1;
        if (dispersionSwitch != 0 && (expendWord & (1u << 2)) != 0) {
            features.expendLogType |= 2;
        } else {
            Log(handleId,
                "Gain dispersion check is close(%d) or support_et_cal_expend_log_v9.param (%d) "
                "is not equal to 0x01",
                dispersionSwitch, static_cast<int>(expendWord >> 2));
        }
    } else {
        Log(handleId, "[Warning] Get Et Cal Expend Log Fail! ( not support_et_cal_expend_log_v9)");
    }
    uint32_t routeWord = 0;
    uint32_t patternWord = 0;
    if (lte) {
        const S_LTE_UE_CAPABILITY_RECORD* record = owner.GetLteUeCapability();
        if (record != nullptr) {
            routeWord = record->capability.calibrationItems[kLteRouteItem];
            patternWord = record->capability.calibrationItems[kLtePatternItem];
        }
    } else {
        S_NR_UE_CAPABILITY_RECORD record{};
        owner.GetNrUeCapability(&record);
        routeWord = record.capability.calibrationItems[kNrRouteItem];
        patternWord = record.capability.calibrationItems[kNrPatternItem];
    }
    features.enableByRoute = (routeWord & kRouteBits) == kRouteBits;
    features.setPattern = (patternWord & kPatternBit) != 0;
    Log(handleId, "m_setPatternData: %s", features.setPattern ? "true" : "false");
    return features;
}

bool QueryEtV9RoutesAndAccess(IItemHandle& owner, bool lte, std::vector<MmrfEtV9RouteInfo>* routes,
                              std::vector<MmrfEtV9CalDataAccess>* access) {
    return lte ? QueryLteDynamicMdConfig(owner, kDynamicQueryEtV9RouteInfo, routes) &&
                     QueryLteDynamicMdConfig(owner, kDynamicQueryEtV9CalDataInfo, access)
               : QueryNrDynamicMdConfig(owner, kDynamicQueryEtV9RouteInfo, routes) &&
                     QueryNrDynamicMdConfig(owner, kDynamicQueryEtV9CalDataInfo, access);
}

MmrfEtV9ExpendLogInfo QueryEtV9ExpendLogInfo(IItemHandle& owner, uint32_t handleId, bool lte) {
    std::vector<MmrfEtV9ExpendLogInfo> infos;
    const bool answered =
        lte ? QueryLteDynamicMdConfig(owner, kDynamicQueryEtV9ExpendLogInfo, &infos)
            : QueryNrDynamicMdConfig(owner, kDynamicQueryEtV9ExpendLogInfo, &infos);
    if (!answered) {
        LogWarning(handleId, "GetExpendLogInfo() failed (E_EN_QUERY_V9_ET_CAL_EXPEND_LOG_INFO)");
        return MmrfEtV9ExpendLogInfo{};
    }
    return infos.empty() ? MmrfEtV9ExpendLogInfo{} : infos.front();
}

void PrintEtV9CalibrationLog(uint32_t handleId, uint16_t rat,
                             const std::vector<EtV9BwInfo>& bwInfos) {
    auto log = std::make_unique<MmrfEtV9LogBuffer>();
    const auto requests = PlanEtV9LogRequests(bwInfos);
    for (size_t q = 0; q < requests.size(); ++q) {
        const std::vector<EtV8LogBlock>& blocks = requests[q];
        MmrfEtV9LogReq request{};
        request.last = q + 1 == requests.size() ? 1 : 0;
        request.rat = rat;
        request.totalBlkNum = static_cast<uint16_t>(blocks.size());
        for (size_t e = 0; e < blocks.size(); ++e) {
            const EtV9BwInfo& info = bwInfos[blocks[e].bandwidth];
            request.entries[e].band = info.band;
            request.entries[e].compRoute = info.cid;
            request.entries[e].blockIdx = blocks[e].block;
            request.entries[e].bwKhz = info.bwBoundaryKhz;
            // One line per bandwidth of the request, once its blocks are in.
            if (e + 1 == blocks.size() || blocks[e + 1].bandwidth != blocks[e].bandwidth) {
                Log(handleId, "index = %d, total_blk_num = %d, currBlkNum = %d",
                    static_cast<int>(blocks[e].bandwidth), info.blkNum, static_cast<int>(e + 1));
            }
        }
        MmrfEtV8LogCnf confirm{};
        std::memset(log.get(), 0, sizeof *log);
        // The log only prints: a failure ends the printing and never the calibration.
        const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_GetEtCalibrationLog_V9_r(
            static_cast<int>(handleId), kCommandTimeoutMs, &request, &confirm, log.get());
        const char* text = result != 0 ? ReturnedCalls().QUOR_GetErrorString(result) : nullptr;
        if (!EtLogAnswered(handleId, "QUOR_MMRf_GetEtCalibrationLog_V9_r failed (%d) %s", result,
                           text, request.rat, request.totalBlkNum, confirm)) {
            return;
        }
        LogEtLines(handleId, EtCalibrationLogLines(rat == 16, confirm, log->records, true));
    }
}

int FillEtV9Pdu(const EtV9BlockLists& lists, uint32_t bitmap, size_t firstBw, size_t numBw,
                size_t firstBlock, size_t numBlocks, MmrfEtV9Pdu* pdu) {
    std::memset(pdu, 0, sizeof *pdu);
    uint32_t at = 0;
    for (unsigned t = 0; t < static_cast<unsigned>(kEtV9Kinds); ++t) {
        if ((bitmap >> t & 1u) == 0) {
            continue;
        }
        const size_t first = t == 0 ? firstBw : firstBlock;
        const size_t count = t == 0 ? numBw : numBlocks;
        if (lists[t].size() < first + count ||
            at + count * kEtV9RecordBytes[t] > kEtV9PduDataBytes) {
            return static_cast<int>(t);
        }
        pdu->descriptors[t] = {at, static_cast<uint32_t>(count)};
        for (size_t r = first; r < first + count; ++r) {
            std::memcpy(pdu->data + at, lists[t][r].data(), kEtV9RecordBytes[t]);
            at += kEtV9RecordBytes[t];
        }
    }
    return -1;
}

std::string TakeEtV9PduRecords(const MmrfEtV9Pdu& pdu, uint32_t bitmap, size_t blocks,
                               EtV9BlockLists* lists) {
    for (unsigned t = 1; t < static_cast<unsigned>(kEtV9Kinds); ++t) {
        const MmrfEtV9Descriptor& d = pdu.descriptors[t];
        if ((bitmap >> t & 1u) != 0 &&
            (d.count != blocks ||
             uint64_t{d.offset} + uint64_t{d.count} * kEtV9RecordBytes[t] > kEtV9PduDataBytes)) {
            return "QUOR_MMRf_GetEt_V9_r() type " + std::to_string(t) + " holds " +
                   std::to_string(d.count) + " records for " + std::to_string(blocks) + " blocks";
        }
    }
    for (unsigned t = 1; t < static_cast<unsigned>(kEtV9Kinds); ++t) {
        if ((bitmap >> t & 1u) == 0) {
            continue;
        }
        const MmrfEtV9Descriptor& d = pdu.descriptors[t];
        for (size_t r = 0; r < d.count; ++r) {
            const uint8_t* from = pdu.data + d.offset + r * kEtV9RecordBytes[t];
            (*lists)[t].emplace_back(from, from + kEtV9RecordBytes[t]);
        }
    }
    return "";
}

bool RunEtV9FactoryCalibration(CheckedCalls calls, CQuorErrorStatus& status, uint32_t handleId,
                               const char* handler, uint32_t timeoutMs, uint16_t rat,
                               uint16_t control, bool withLog,
                               const std::vector<EtV9BwInfo>& bwInfos,
                               const std::function<void()>& readBack) {
    if (withLog) {
        Log(handleId, "et_cal_type: [MMET_FACTORY_CAL_WITH_LOG]");
    } else {
        Log(handleId, "et_cal_type: [MMET_FACTORY_K]");
    }
    MmrfEtFacCalV9Req request{};
    request.rat = rat;
    request.etCalType = withLog ? 11 : 0;
    request.segments = static_cast<uint16_t>(bwInfos.size());
    request.performanceCheck = control;
    std::vector<MmrfEtBwEntryV9> entries;
    for (const EtV9BwInfo& info : bwInfos) {
        entries.push_back({info.band, info.cid, info.blkNum, 0, info.bwBoundaryKhz});
    }
    MmrfEtFacCalV9Cnf confirm{};
    const QUOR_RESULT result = calls.QUOR_MMRf_StartEtFacCal_V9_r(
        static_cast<int>(handleId), timeoutMs, &request, entries.data(), &confirm);
    bool started = result == 0;
    // A failed command's zeroed confirm is not judged: it would replace the command's own
    // failure by an empty status.
    if (started && confirm.status != 1) {
        const std::string text =
            std::string("QUOR_MMRf_StartEtFacCal_V9_r(), status_msg: MMET_TEST_ET_CAL_") +
            std::string(confirm.statusMsg, strnlen(confirm.statusMsg, sizeof confirm.statusMsg)) +
            ", err_num: " + std::to_string(confirm.errNum) +
            ", rat_idx: " + std::to_string(confirm.ratIdx);
        status.SetError(4001, text.c_str());
        LogError(handleId, "%s() %s", handler, status.GetStatusText());
        const size_t errors = std::min<size_t>(confirm.errNum, kMmrfEtFacCalErrorEntries);
        for (const std::string& line : EtStartErrorLines(confirm.errors, errors)) {
            LogError(handleId, "%s", line.c_str());
        }
        started = false;
    }
    readBack();
    return started;
}

}  // namespace QUORCalibrationLibrary
