// The V8 handler's Tx multi-coupler data: every multi-coupler unit's blocks (set 1) in
// requests of at most 260 blocks, each unit whole, then the multi-coupler marker; and their
// read-back into set 0 (and set 1 in operator mode, whose writes send what was read).

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "caldata/cal_data_call_failure.h"
#include "caldata/cal_data_handler_v8.h"
#include "caldata/cal_data_per_command.h"
#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

// Packs coupler units into fixed-size messages and unpacks the answers. Writing and reading walk
// the unit list alike: each unit adds one entry to a table, a running block total decides when the
// message is full, and the message is then sent, cleared and reused, with a last send after the
// walk. Blocks lie in entry order, so an entry's blocks are found by adding up the counts of the
// entries before it. On reading, each answer is parsed before the next request is built, and its
// entries are led back to units by bandwidth, calibration index and mrx index.
constexpr uint32_t kMultiCplTimeoutMs = 30000;

}  // namespace

// The caller passes the block count because the two directions get it differently:
// GetNvramBlockCount when writing, ReadBlockCount when reading.
void CCalDataHandlerV8::LogMultiCplUnit(const CTxMultiCplCalibrationDataUnit& cpl,
                                        uint32_t blocks) const {
    Log(m_handleId,
        "TX Multi Coupler Cal Data[unit%d]: %s bandNo = %d, calIdx = %d, mrxIdx = %d, stateIdx = "
        "%d, bwIdx = %d, bwKhz = %u, freqCount = %zu, blkCount = %u",
        static_cast<int>(cpl.m_unitIdx), RatName(), static_cast<int>(cpl.m_band),
        static_cast<int>(cpl.m_calIdx), static_cast<int>(cpl.m_mrxIdx),
        static_cast<int>(cpl.m_stateIdx), static_cast<int>(cpl.m_bwIdx), cpl.m_bwKhz,
        cpl.GetFrequencyCount(), blocks);
}

// Takes units by type alone, so one that is already marked is sent again. With no such unit it
// returns false and sends nothing, not even the marker.
bool CCalDataHandlerV8::WriteNvramMultiCplData() {
    const std::string name = Qualified("WriteNvramMultiCplData");
    Log(m_handleId, "%s() %s", name.c_str(), RatName());
    auto request = std::make_unique<SetMultiCplRequest>();
    request->rat = m_ratIndex;
    size_t blocksUsed = 0;
    bool any = false;
    for (const auto& unit : m_units) {
        if (unit->m_calDataType != CAL_DATA_TX_MULTI_COUPLER) {
            continue;
        }
        auto& cpl = static_cast<CTxMultiCplCalibrationDataUnit&>(*unit);
        const uint32_t blocks = cpl.GetNvramBlockCount();
        // A unit larger than a whole request would overrun its blocks.
        if (blocks > kMultiCplEntries) {
            Fail(3000, name, "%s() unit%d of %u blocks exceeds the %zu of a request", name.c_str(),
                 static_cast<int>(cpl.m_unitIdx), blocks, kMultiCplEntries);
        }
        // Mends an entry written past the table: units of no block fill it before the blocks.
        if (blocksUsed + blocks > kMultiCplEntries || request->count == kMultiCplEntries) {
            // With 250 blocks used, a unit of 20 (270 > 260) sends the request first and then
            // starts at block 0; with 240 used it still fits exactly. The request sent here is
            // never empty: a unit alone cannot exceed the limit, so an earlier one must have taken
            // room.
            ExecuteSetMultiCplCalDataCmdV8(*request);
            std::memset(request.get(), 0, sizeof *request);
            // The clearing wiped the header too, so the rat has to be set again for every further
            // request.
            request->rat = m_ratIndex;
            blocksUsed = 0;
        }
        LogMultiCplUnit(cpl, blocks);
        // Taken only after the possible send above, which puts count back to 0.
        SetMultiCplEntry& entry = request->entry[request->count];
        entry.aggregatedBandwidthKhz = cpl.m_bwKhz;
        // Loses nothing, as blocks was checked against the request's limit.
        entry.blockCount = static_cast<uint16_t>(blocks);
        entry.calIndex = cpl.m_calIdx;
        entry.mrxIdx = cpl.m_mrxIdx;
        Log(m_handleId,
            "setMultiCplReq.data_info[%d].agg_bw_khz = %u, total_blk_num = %u, cal_idx = %d, "
            "mrx_idx = %d",
            static_cast<int>(request->count), cpl.m_bwKhz, blocks, static_cast<int>(cpl.m_calIdx),
            static_cast<int>(cpl.m_mrxIdx));
        const std::vector<MmtstTxMultiCplBlock> list =
            UnitStep([&] { return cpl.ComposeBaseCalDataList(); });
        // The room check and the entry's blockCount both rest on the announced number. A list of
        // another length would shift the blocks of all later entries or run past the array.
        if (list.size() != blocks) {
            Fail(3000, name,
                 "%s() ComposeCalData wrong! blkCount = %u !=  txBlkCalDataVec.size() = %zu, need "
                 "to check flow",
                 name.c_str(), blocks, list.size());
        }
        for (size_t b = 0; b < list.size(); ++b) {
            Log(m_handleId, "fill blkIdx %zu to nvram setMultiCplReq.cpl_info[%zu]", b, blocksUsed);
            request->blocks[blocksUsed++] = list[b];
        }
        ++request->count;
        UnitStep([&] { MarkAll(cpl); });
        any = true;
    }
    if (!any) {
        LogError(m_handleId, "None TX Multi Cpl data Unit to set!");
        return false;
    }
    // Holds at least one entry here, since a send inside the loop is always followed by adding the
    // current unit.
    ExecuteSetMultiCplCalDataCmdV8(*request);
    SetNvramLastMultiCplData();
    return true;
}

// Carries no entries, only the rat and the flag. The data requests leave lastCalData at 0, so this
// one has to follow the last of them.
void CCalDataHandlerV8::SetNvramLastMultiCplData() {
    auto request = std::make_unique<SetMultiCplRequest>();
    request->rat = m_ratIndex;
    request->lastCalData = 1;
    Log(m_handleId, "setCalDataReq.rat = %u, last_cal_data = %d", request->rat, 1);
    ExecuteSetMultiCplCalDataCmdV8(*request);
}

bool CCalDataHandlerV8::ReadNvramMultiCplData() {
    const std::string name = Qualified("ReadNvramMultiCplData");
    Log(m_handleId, "%s()", name.c_str());
    auto request = std::make_unique<GetMultiCplRequest>();
    request->rat = m_ratIndex;
    size_t blocksAsked = 0;
    bool any = false;
    for (const auto& unit : m_units) {
        if (unit->m_calDataType != CAL_DATA_TX_MULTI_COUPLER) {
            continue;
        }
        auto& cpl = static_cast<CTxMultiCplCalibrationDataUnit&>(*unit);
        const uint16_t blocks = ReadBlockCount(cpl);
        if (blocks > kMultiCplEntries) {
            Fail(3000, name, "%s() unit%d asks %u blocks, a request holds %zu", name.c_str(),
                 static_cast<int>(cpl.m_unitIdx), blocks, kMultiCplEntries);
        }
        // The parser appends the frequencies block by block, so the old list must be gone before
        // the answer arrives.
        cpl.m_freqKhzList.clear();
        // Mends an entry written past the table: units of no block fill it before the blocks.
        if (blocksAsked + blocks > kMultiCplEntries || request->count == kMultiCplEntries) {
            ParseGetMultiCplCalDataV8(*request);
            std::memset(request.get(), 0, sizeof *request);
            request->rat = m_ratIndex;
            blocksAsked = 0;
        }
        LogMultiCplUnit(cpl, blocks);
        GetMultiCplEntry& entry = request->entry[request->count];
        entry.blockCount = blocks;
        entry.calIndex = cpl.m_calIdx;
        entry.aggregatedBandwidthKhz = cpl.m_bwKhz;
        entry.mrxIdx = cpl.m_mrxIdx;
        Log(m_handleId,
            "getMultiCplReq.data_info[%d].agg_bw_khz = %u, used_blk_this_round = %u, cal_idx = %d, "
            "mrx_idx = %d",
            static_cast<int>(request->count), cpl.m_bwKhz, static_cast<unsigned int>(blocks),
            static_cast<int>(cpl.m_calIdx), static_cast<int>(cpl.m_mrxIdx));
        ++request->count;
        // The request itself carries no blocks; this total keeps the answer within the confirm's
        // block array.
        blocksAsked += blocks;
        any = true;
    }
    if (!any) {
        LogError(m_handleId, "None TX Multi Cpl data Unit to get!");
        return false;
    }
    ParseGetMultiCplCalDataV8(*request);
    return true;
}

// Sends one request and spreads its answer over the units. Entry i of the answer is held against
// entry i of the request for its block count, but the unit is found by the values in the answer.
void CCalDataHandlerV8::ParseGetMultiCplCalDataV8(const GetMultiCplRequest& request) {
    const std::string name = Qualified("ParseGetMultiCplCalDataV8");
    auto confirm = std::make_unique<GetMultiCplConfirm>();
    ExecuteGetMultiCplCalDataCmdV8(request, confirm.get());
    // Runs on across entries and is never reset: it is the place of the next unread block in the
    // confirm.
    size_t next = 0;
    for (size_t i = 0; i < request.count && i < kMultiCplEntries; ++i) {
        const GetMultiCplEntry& answered = confirm->entry[i];
        Log(m_handleId,
            "getMultiCplCnf.data_info[%zu].cal_idx = %d, agg_bw_khz = %u, mrx_idx = %d, "
            "blkCnt_this_round = %d",
            i, static_cast<int>(answered.calIndex), answered.aggregatedBandwidthKhz,
            static_cast<int>(answered.mrxIdx), static_cast<int>(answered.blockCount));
        // The phone's count is bounded by what was asked and by the confirm's blocks.
        if (answered.blockCount > request.entry[i].blockCount ||
            next + answered.blockCount > kMultiCplEntries) {
            // If 4 blocks were asked, an answer of 5 ends here; so does an entry of 3 when 258
            // blocks are already read, as 261 exceeds 260.
            Fail(3000, name, "%s() entry %zu answers %d blocks, %d asked", name.c_str(), i,
                 static_cast<int>(answered.blockCount),
                 static_cast<int>(request.entry[i].blockCount));
        }
        CTxMultiCplCalibrationDataUnit* cpl = nullptr;
        for (const auto& unit : m_units) {
            // The cast gives null for units of other classes, which are passed over. The first
            // unit with the same three values wins, so these values have to tell the units apart.
            auto* candidate = dynamic_cast<CTxMultiCplCalibrationDataUnit*>(unit.get());
            if (candidate != nullptr && candidate->m_bwKhz == answered.aggregatedBandwidthKhz &&
                candidate->m_calIdx == answered.calIndex &&
                candidate->m_mrxIdx == answered.mrxIdx) {
                cpl = candidate;
                break;
            }
        }
        if (cpl == nullptr) {
            Fail(3000, name, "%s() entry %zu matches no multi-coupler unit", name.c_str(), i);
        }
        TxCalTableSet& set = cpl->m_txCalTable[kTxSetInitial];
        // The tables are sized and zeroed before the blocks are read, so nothing of an earlier
        // read remains. An entry answered with no block leaves zeros and empty sub-band rows.
        set.m_couplerLoss.assign(kTxBlockPaModes, 0);
        set.m_pa_level_idx.assign(kTxBlockPaModes, 0);
        set.m_cpl_sub_compensate_value.assign(kTxBlockPaModes, {});
        set.m_pd_temp_offset.assign(kTxBlockPaModes, {});
        for (size_t j = 0; j < answered.blockCount; ++j, ++next) {
            const MmtstTxMultiCplBlock& block = confirm->blocks[next];
            // Column of this block's first sub-band in the rows. It matches the place in
            // m_freqKhzList as long as every earlier block of the entry was full: with 8 slots a
            // block, the third block (j = 2) starts at 16.
            const size_t first = j * kTxBlockFrequencies;
            cpl->m_band = block.band;
            set.m_temp_idx = block.calRoomTemperatureIndex;
            Log(m_handleId, "getMultiCplCnf.cpl_info[%zu].bandindex = %d, calroomtempidx = %d",
                next, static_cast<int>(block.band),
                static_cast<int>(block.calRoomTemperatureIndex));
            size_t listed = 0;
            // The first slot of 0 kHz ends the block's list, and later slots are not looked at.
            // The index is tested first, so a full block does not read past its array.
            while (listed < kTxBlockFrequencies && block.frequencyKhz[listed] != 0) {
                cpl->m_freqKhzList.push_back(block.frequencyKhz[listed]);
                Log(m_handleId, "getMultiCplCnf.cpl_info[%zu].subband_freq_khz[%zu] = %u", next,
                    listed, block.frequencyKhz[listed]);
                ++listed;
            }
            // The losses and temperature offsets are the last block's; the sub-band values of
            // the blocks follow one another.
            for (size_t l = 0; l < kTxBlockPaModes; ++l) {
                set.m_couplerLoss[l] = block.couplerLoss[l];
                Log(m_handleId,
                    "getMultiCplCnf.cpl_info[%zu].multi_cpl_level_handle[%zu].multi_coupler_loss "
                    "= %d",
                    next, l, static_cast<int>(block.couplerLoss[l]));
                set.m_pa_level_idx[l] = block.mode[l].prfIndex;
                std::vector<int16_t>& row = set.m_cpl_sub_compensate_value[l];
                // A block without frequencies must not touch the row, because resizing to `first`
                // could pad it with zeros that belong to no sub-band. The resize never cuts values
                // off: earlier blocks end at `first` or before.
                if (listed > 0) {
                    row.resize(first + listed, 0);
                }
                for (size_t f = 0; f < listed; ++f) {
                    row[first + f] = block.mode[l].detector[f];
                    Log(m_handleId,
                        "getMultiCplCnf.cpl_info[%zu].sub_multi_cpl_comp[%zu]."
                        "multi_cpl_sub_compensate_value[%zu] = %d",
                        next, l, f, static_cast<int>(block.mode[l].detector[f]));
                }
                set.m_pd_temp_offset[l].assign(
                    block.mode[l].detectorTemperatureOffset,
                    block.mode[l].detectorTemperatureOffset + kTemperatureOffsets);
                for (size_t t = 0; t < kTemperatureOffsets; ++t) {
                    Log(m_handleId,
                        "getMultiCplCnf.cpl_info[%zu].sub_multi_cpl_comp[%zu]."
                        "multi_cpl_temp_compensate_value[%zu] = %d",
                        next, l, t,
                        static_cast<int>(block.mode[l].detectorTemperatureOffset[t]));
                }
            }
        }
        cpl->m_isLoaded = true;
        if (cpl->m_operatorMode) {
            // Has to follow the block loop, since it copies the whole set, including fields this
            // read did not change.
            cpl->m_txCalTable[kTxSetResult] = set;
        }
    }
}

void CCalDataHandlerV8::ExecuteSetMultiCplCalDataCmdV8(const SetMultiCplRequest& request) {
    Log(m_handleId, "%s() %s", Qualified("ExecuteSetMultiCplCalDataCmdV8").c_str(), RatName());
    CalDataCallFailure failure(m_handleId, Status());
    // No result is tested after this call, so a failure has to leave through CheckedCalls and
    // `failure`; the OK line depends on that.
    CheckedCalls(failure).QUOR_MMRf_EnSetMultiCPL_r(static_cast<int>(m_handleId),
                                                    kMultiCplTimeoutMs, &request);
    Log(m_handleId, "QUOR_MMRf_EnSetMultiCPL_r OK!");
}

void CCalDataHandlerV8::ExecuteGetMultiCplCalDataCmdV8(const GetMultiCplRequest& request,
                                                       GetMultiCplConfirm* confirm) {
    Log(m_handleId, "%s() %s", Qualified("ExecuteGetMultiCplCalDataCmdV8").c_str(), RatName());
    // Entries that the call does not fill then read as 0 blocks with zero indices instead of
    // leftover memory.
    std::memset(confirm, 0, sizeof *confirm);
    CalDataCallFailure failure(m_handleId, Status());
    CheckedCalls(failure).QUOR_MMRf_EnGetMultiCPL_r(static_cast<int>(m_handleId),
                                                    kMultiCplTimeoutMs, &request, confirm);
    Log(m_handleId, "QUOR_MMRf_EnGetMultiCPL_r OK!");
}

}  // namespace QUORCalibrationLibrary
