// What the staged ET lab tuning hands back to the phone: the ET calibration data of a band's
// bandwidth entries, as the phone's ET calibration results, before the candidate searches.

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/log/quor_log.h"
#include "lab/et_lab/mmrf_et_lab_tuning_v7.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr size_t kResultTxCompOffset = offsetof(EtCalResultBlock, txCompPaGain);
constexpr size_t kResultTailOffset = offsetof(EtCalResultBlock, txCompPaGainPa0Temp);

// The V7_3 record: the block's result up to its Tx compensations, the extension in their place,
// then the rest of the block's result.
void FillV73Record(const EtCalResultBlock& result, const EtCalResultExtBlock& ext, uint8_t* out) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&result);
    std::memcpy(out, bytes, kResultTxCompOffset);
    std::memcpy(out + kResultTxCompOffset, &ext, sizeof ext);
    std::memcpy(out + kEtCalResultV72Bytes, bytes + kResultTailOffset,
                sizeof result - kResultTailOffset);
}

}  // namespace

static_assert(kEtCalResultV72Bytes + sizeof(EtCalResultBlock) - kResultTailOffset ==
                  kEtCalResultV73Bytes,
              "the V7_3 record ends with the result's tail");

void CMmrfEtLabTuningV7::SetEtCalibrationResult(uint32_t bandIndex) {
    const EtLabBandInfo& band = m_bandInfo[bandIndex];
    Log(GetHandleId(), "CMmrfEtLabTuningV7::SetEtCalibrationResult() band: %d", band.band);
    char status[128];
    std::snprintf(status, sizeof status, "%s band(%d) set ET calibration result", m_ratName.c_str(),
                  band.band);
    NotifyStatusText(status);
    auto header = std::make_unique<EtCalResultHeader>();
    auto v72 = std::make_unique<EtCalResultV72Payload>();
    auto v73 = std::make_unique<EtCalResultV73Payload>();
    const auto clear = [&]() {
        std::memset(header.get(), 0, sizeof *header);
        std::memset(v72.get(), 0, sizeof *v72);
        std::memset(v73.get(), 0, sizeof *v73);
        header->rat = m_ratSel != 0 ? 32 : 16;
    };
    clear();
    int entries = 0;
    int records = 0;
    const auto send = [&]() {
        header->bwNum = static_cast<uint16_t>(entries);
        SendEtCalibrationResult(header.get(), v72.get(), v73.get());
        clear();
        entries = 0;
        records = 0;
    };
    for (const EtLabBandRouteInfo& route : band.routes) {
        for (const EtLabBwInfo& bw : route.bwInfos) {
            if (records + bw.blkNum > kEtCalResultRecords) {
                send();
            }
            if (entries == kEtCalResultBwInfos) {
                FailLogged(3000, "", "bw_info[] exceeds max size(%d)", kEtCalResultBwInfos);
            }
            // The entry's block-level values come from its first block; a segment holds one at
            // least and no more than a request takes (checked when its ET data was read).
            if (bw.blocks.empty() || bw.results.size() != bw.blocks.size() ||
                bw.blkNum > kEtCalResultRecords) {
                FailLogged(3000, "", "comp_route(%d) bandwidth %d has no ET data to send",
                           route.compRoute, static_cast<int>(bw.aggBwKhz));
            }
            const EtCalDataBlock& first = bw.blocks.front();
            EtCalResultBwInfo& info = header->bwInfo[entries++];
            info.isEtPaTempCompensateOptimized = first.isEtPaTempCompensateOptimized;
            info.paSectionNumber = first.paSectionNumber;
            info.etModeThreshold = first.etModeThreshold;
            info.band = band.band;
            info.compRoute = route.compRoute;
            info.blkNum = bw.blkNum;
            info.aggBwKhz = bw.aggBwKhz;
            info.delayKTrial = bw.delayKTrial;
            info.delayKStep = bw.delayKStep;
            info.delayKCbwBitmap = bw.delayKCbwBitmap;
            info.algorithmControl = bw.algorithmControl;
            std::memcpy(info.etmLdoPavcc1, first.etmLdoPavcc1, sizeof info.etmLdoPavcc1);
            std::memcpy(info.vpaMax, first.vpaMax, sizeof info.vpaMax);
            std::memcpy(info.vpaMin, first.vpaMin, sizeof info.vpaMin);
            info.vsetMax = first.vsetMax;
            info.vsetMin = first.vsetMin;
            info.vabMax = first.vabMax;
            info.vabMin = first.vabMin;
            for (size_t j = 0; j < bw.results.size(); ++j) {
                if (m_supportSetResultV7_3 != 0) {
                    FillV73Record(
                        bw.results[j],
                        j < bw.extResults.size() ? bw.extResults[j] : EtCalResultExtBlock{},
                        v73->records[records]);
                } else {
                    std::memcpy(v72->records[records], &bw.results[j], sizeof bw.results[j]);
                }
                ++records;
            }
        }
    }
    if (entries > 0) {
        send();
    }
}

}  // namespace QUORCalibrationLibrary
