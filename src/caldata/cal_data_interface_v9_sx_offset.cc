// The SX-offset records LTE and NR share, through the multi-TRx exchange: the LMHB and CB
// records the phone holds for a RAT's calibration indexes, read in batches that fit one
// exchange, and the merge of an exchange's records with NR's as the phone holds them before
// they are written.

#include <algorithm>
#include <cstring>

#include "caldata/cal_data_interface_v9.h"
#include "caldata/cal_data_per_command.h"
#include "caldata/sx_offset_groups.h"
#include "foundation/log/quor_log.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kSxOffsetReadTimeoutMs = 60000;
constexpr size_t kUnitHeaderBytes = sizeof(MultiTrxRxUnitHeader);

template <typename Record>
Record RecordAt(const uint8_t* at) {
    Record record{};
    std::memcpy(&record, at, sizeof record);
    return record;
}

}  // namespace

bool CCalDataInterfaceV9::ExecuteGetRxSxOffsetCalDataCmd(
    uint32_t type, uint32_t ratIndex, const std::vector<uint16_t>& calIndexes,
    std::map<uint16_t, std::vector<uint8_t>>* records) {
    const std::string name = InterfaceQualified("ExecuteGetRxSxOffsetCalDataCmd");
    if (type != CAL_DATA_RX_LMHB && type != CAL_DATA_RX_CB) {
        LogError(m_handleId, "%s() Not supported cal data type: %s", name.c_str(),
                 CBaseCalibrationDataUnit::GetCalDataTypeName(type));
        return false;
    }
    if (calIndexes.empty()) {
        return true;
    }
    const uint32_t version = CheckMultiCalDataVer(type);
    const size_t recordBytes = type == CAL_DATA_RX_CB ? sizeof(MmtstRxPlSxOffsetCbGroupV9)
                                                      : sizeof(MmtstRxPlSxOffsetLmhbGroupV9);
    if (MultiTrxBlockBytes(false, version) != recordBytes) {
        LogError(m_handleId, "%s() Unsupported Rx multi caldata ver: %u", name.c_str(), version);
        return false;
    }
    const size_t batchLimit = kMmrfPeerBufferBytes / (recordBytes + kUnitHeaderBytes);
    for (size_t first = 0; first < calIndexes.size(); first += batchLimit) {
        const size_t batch = std::min(batchLimit, calIndexes.size() - first);
        std::vector<uint8_t> headers(batch * kUnitHeaderBytes, 0);
        for (size_t k = 0; k < batch; ++k) {
            MultiTrxRxUnitHeader unit{};
            unit.version = version;
            unit.blockCount = 1;
            unit.calIndex = calIndexes[first + k];
            std::memcpy(headers.data() + k * kUnitHeaderBytes, &unit, sizeof unit);
        }
        MultiTrxCalDataHeader header{};
        header.rat = ratIndex;
        header.rxUnitCount = static_cast<uint16_t>(batch);
        MultiTrxCalDataConfirm confirm{};
        std::vector<uint8_t> answer(batch * (recordBytes + kUnitHeaderBytes), 0);
        // Handed back: a failed read answers false; the merge that asked fails with its own detail.
        const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_EN_GetMultiTRxCalData_r(
            static_cast<int>(m_handleId), kSxOffsetReadTimeoutMs, &header, headers.data(),
            static_cast<unsigned int>(headers.size()), &confirm, answer.data(),
            static_cast<unsigned int>(answer.size()));
        if (result != 0) {
            LogError(m_handleId, "QUOR_MMRf_EN_GetMultiTRxCalData_r failed! quorResult = %d : %s",
                     static_cast<int>(result), TargetErrorText(result));
            return false;
        }
        // The phone's count could run past what was asked, and a record past the answer.
        if (confirm.rxUnitCount > batch) {
            LogError(m_handleId, "%s() %u records answered, %zu asked", name.c_str(),
                     static_cast<unsigned int>(confirm.rxUnitCount), batch);
            return false;
        }
        size_t offset = 0;
        for (size_t k = 0; k < confirm.rxUnitCount; ++k) {
            if (answer.size() - offset < kUnitHeaderBytes) {
                LogError(m_handleId, "%s() record %zu runs past the answer", name.c_str(), k);
                return false;
            }
            const auto unit = RecordAt<MultiTrxRxUnitHeader>(answer.data() + offset);
            offset += kUnitHeaderBytes;
            if (unit.blockCount > 1 || answer.size() - offset < recordBytes * unit.blockCount) {
                LogError(m_handleId, "%s() cid %d answers %u records", name.c_str(),
                         static_cast<int>(unit.calIndex),
                         static_cast<unsigned int>(unit.blockCount));
                return false;
            }
            // An index the phone never held keeps no record: nothing of it to keep.
            if (unit.blockCount == 1) {
                (*records)[unit.calIndex].assign(answer.data() + offset,
                                                 answer.data() + offset + recordBytes);
            }
            offset += recordBytes * unit.blockCount;
        }
    }
    return true;
}

void CCalDataInterfaceV9::UpdateCrossRatNvramMultiCalData(uint32_t type,
                                                          const MultiTrxCalDataHeader& header,
                                                          std::vector<uint8_t>* buffer) {
    const std::string name = Qualified("UpdateCrossRatNvramMultiCalData");
    if (m_calibrationUnit == nullptr) {
        return;
    }
    const bool cb = type == CAL_DATA_RX_CB;
    const size_t recordBytes =
        cb ? sizeof(MmtstRxPlSxOffsetCbGroupV9) : sizeof(MmtstRxPlSxOffsetLmhbGroupV9);
    const CCalibrationUnit::SharedSxMap& sharedSx = m_calibrationUnit->SharedSx(cb);
    // Where each shared index's record starts; records of other versions are passed over.
    std::vector<std::pair<uint16_t, size_t>> shared;
    size_t offset = 0;
    for (size_t i = 0; i < header.rxUnitCount; ++i) {
        if (buffer->size() - offset < kUnitHeaderBytes) {
            Fail(3000, name, "%s() unit %zu runs past the buffer (%zu bytes)", name.c_str(), i,
                 buffer->size());
        }
        const auto unit = RecordAt<MultiTrxRxUnitHeader>(buffer->data() + offset);
        offset += kUnitHeaderBytes;
        const size_t bytes = MultiTrxBlockBytes(false, unit.version) * unit.blockCount;
        if (buffer->size() - offset < bytes) {
            Fail(3000, name, "%s() unit %zu runs past the buffer (%zu bytes)", name.c_str(), i,
                 buffer->size());
        }
        if (bytes == recordBytes && sharedSx.count(unit.calIndex) != 0) {
            shared.emplace_back(unit.calIndex, offset);
        }
        offset += bytes;
    }
    if (shared.empty()) {
        return;
    }
    std::vector<uint16_t> indexes;
    for (const auto& [calIndex, at] : shared) {
        indexes.push_back(calIndex);
    }
    std::map<uint16_t, std::vector<uint8_t>> phone;
    if (!ExecuteGetRxSxOffsetCalDataCmd(type, 1, indexes, &phone)) {
        Fail(3000, name, "%s() Failed to update sx offset cal data for cross rat share",
             name.c_str());
    }
    const auto merge = [&](auto group, size_t at, const std::vector<uint8_t>& held,
                           const std::vector<uint32_t>& sharedRoutes) {
        using Group = decltype(group);
        Group own = RecordAt<Group>(buffer->data() + at);
        const Group nr = RecordAt<Group>(held.data());
        if (m_ratIndex == 0) {
            own = MergeIntoNr(own, nr);
        } else {
            KeepLteSlots(nr, sharedRoutes, &own);
        }
        std::memcpy(buffer->data() + at, &own, sizeof own);
    };
    for (const auto& [calIndex, at] : shared) {
        const auto held = phone.find(calIndex);
        // A record the phone never held has nothing of NR's to keep.
        if (held == phone.end()) {
            continue;
        }
        if (cb) {
            merge(MmtstRxPlSxOffsetCbGroupV9{}, at, held->second, sharedSx.at(calIndex));
        } else {
            merge(MmtstRxPlSxOffsetLmhbGroupV9{}, at, held->second, sharedSx.at(calIndex));
        }
    }
}

}  // namespace QUORCalibrationLibrary
