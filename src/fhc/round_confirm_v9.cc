#include "fhc/round_confirm_v9.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kSaveDutResult[] =
    "QUORCalibrationLibrary::CCalibrationCmdExecutor::SaveDutResult";
constexpr const char kGenerateDutCommand[] =
    "QUORCalibrationLibrary::CCalibrationCmdExecutor::GenerateDutCommand";
constexpr int32_t kInvalidInfo = 4005;

static_assert(sizeof(MmtstTxTpcV9Block) == 452, "V9 Tx base block");
static_assert(sizeof(MmtstTxTpcV9DymVccBlock) == 532, "APT2 Tx base block");
static_assert(sizeof(MmtstTxTpcWexa1Block) == 268, "WEXA1 Tx base block");

#define FHC_V9_KIND(overflow, missing, list, slot, blocks, blockCount)                          \
    FhcV9ElementKind {                                                                          \
        overflow, missing, offsetof(MmrfFhcV9StartConfirm, list),                               \
            sizeof(MmrfFhcV9StartConfirm::list[0]),                                             \
            sizeof(MmrfFhcV9StartConfirm::list) / sizeof(MmrfFhcV9StartConfirm::list[0]), slot, \
            offsetof(MmrfFhcV9StartRequest, blocks), sizeof(MmrfFhcV9StartRequest::blocks[0]),  \
            blockCount                                                                          \
    }

// By element type 0 to 11.
const FhcV9ElementKind kKinds[kFhcV9ElementTypes] = {
    FHC_V9_KIND("[Error] tx_base_elm_raw_cnt:%d >= %d, overflow",
                "Missing cnf data, tx_base_elm_raw_cnt (REQ, CNF) = (%d, %d)", txBase, 0,
                txBaseBlock, kFhcV9TxBaseBlocks),
    FHC_V9_KIND("[Error] tx_tas_elm_raw_cnt:%d >= %d, overflow",
                "Missing cnf data, tx_tas_elm_raw_cnt (REQ, CNF) = (%d, %d)", txTas, 1, txTasBlock,
                kFhcV9TxTasBlocks),
    FHC_V9_KIND("[Error] rx_base_elm_raw_cnt:%d >= %d, overflow",
                "Missing cnf data, rx_base_elm_raw_cnt (REQ, CNF) = (%d, %d)", rxBase, 4,
                rxBaseBlock, kFhcV9RxBaseBlocks),
    FHC_V9_KIND("[Error] rx_lmhb_elm_raw_cnt:%d >= %d, overflow",
                "Missing cnf data, rx_lmhb_elm_raw_cnt (REQ, CNF) = (%d, %d)", rxLmhb, 5,
                rxLmhbBlock, kFhcV9RxLmhbBlocks),
    FHC_V9_KIND("[Error] rx_cb_elm_raw_cnt:%d >= %d, overflow",
                "Missing cnf data, rx_cb_elm_raw_cnt (REQ, CNF) = (%d, %d)", rxCb, 6, rxCbBlock,
                kFhcV9RxCbBlocks),
    FHC_V9_KIND("[Error] rx_tas_elm_raw_cnt:%d >= %d, overflow",
                "Missing cnf data, rx_tas_elm_raw_cnt (REQ, CNF) = (%d, %d)", rxTas, 7, rxTasBlock,
                kFhcV9RxTasBlocks),
    FHC_V9_KIND("[Error] tx_pd_ext1_base_elm_raw_cnt:%d >= %d, overflow",
                "Missing cnf data, tx_pd_ext1_base_elm_raw_cnt (REQ, CNF) = (%d, %d)", txPdExt1Base,
                8, txPdExt1BaseBlock, kFhcV9TxPdExt1BaseBlocks),
    FHC_V9_KIND("[Error] tx_pd_ext1_tas_elm_raw_cnt:%d >= %d, overflow",
                "Missing cnf data, tx_pd_ext1_tas_elm_raw_cnt (REQ, CNF) = (%d, %d)", txPdExt1Tas,
                9, txPdExt1TasBlock, kFhcV9TxPdExt1TasBlocks),
    FHC_V9_KIND("[Error] tx_wexa1_base_elm_raw_cnt:%d >= %d, overflow",
                "Missing cnf data, tx_wexa1_base_elm_raw_cnt (REQ, CNF) = (%d, %d)", txWexa1Base,
                10, txWexa1BaseBlock, kFhcV9TxWexa1BaseBlocks),
    FHC_V9_KIND("[Error] rx_wexa1_base_elm_raw_cnt:%d >= %d, overflow",
                "Missing cnf data, rx_wexa1_base_elm_raw_cnt (REQ, CNF) = (%d, %d)", rxWexa1Base,
                11, rxWexa1BaseBlock, kFhcV9RxWexa1BaseBlocks),
    FHC_V9_KIND("[Error] tx_apt2_base_elm_raw_cnt:%d >= %d, overflow",
                "Missing cnf data, tx_apt2_base_elm_raw_cnt (REQ, CNF) = (%d, %d)", txApt2Base, 2,
                txApt2BaseBlock, kFhcV9TxApt2BaseBlocks),
    FHC_V9_KIND("[Error] tx_apt2_tas_elm_raw_cnt:%d >= %d, overflow",
                "Missing cnf data, tx_apt2_tas_elm_raw_cnt (REQ, CNF) = (%d, %d)", txApt2Tas, 3,
                txApt2TasBlock, kFhcV9TxApt2TasBlocks),
};
#undef FHC_V9_KIND

// The order in which the stream carries the block data, and in which the counts are checked.
constexpr uint32_t kStreamOrder[kFhcV9ElementTypes] = {0, 10, 1, 11, 6, 7, 2, 3, 4, 5, 8, 9};

// The answer bytes after the type word, by element type.
size_t PayloadBytes(uint32_t type) {
    return kKinds[type].entryBytes - 4;
}

uint32_t TypeOf(const uint8_t* element) {
    uint32_t type = 0;
    std::memcpy(&type, element, sizeof type);
    return type;
}

// The request's block count of every type, from its verify entries; false (logged) for a
// verify entry of an unknown type or more blocks than a type's area holds.
bool BlockCounts(uint32_t logHandle, const MmrfFhcV9StartRequest& request,
                 size_t (*counts)[kFhcV9ElementTypes]) {
    if (request.verifyCount > kFhcV9VerifyEntries) {
        LogError(logHandle, "%s() verify_seq_cnt = %d > %d, failed", kGenerateDutCommand,
                 request.verifyCount, static_cast<int>(kFhcV9VerifyEntries));
        return false;
    }
    for (size_t i = 0; i < request.verifyCount; ++i) {
        const MmrfFhcV9VerifyEntry& entry = request.verify[i];
        if (entry.trxType >= kFhcV9ElementTypes) {
            LogError(logHandle, "Unexpected route type: %d", static_cast<int>(entry.trxType));
            return false;
        }
        (*counts)[entry.trxType] += entry.blockCount;
    }
    for (uint32_t type = 0; type < kFhcV9ElementTypes; ++type) {
        if ((*counts)[type] > kKinds[type].blockCapacity) {
            LogError(logHandle, "%s() block count %d of type %d > %d, failed", kGenerateDutCommand,
                     static_cast<int>((*counts)[type]), static_cast<int>(type),
                     static_cast<int>(kKinds[type].blockCapacity));
            return false;
        }
    }
    return true;
}

void Append(std::vector<uint8_t>* data, const void* from, size_t bytes) {
    const auto* begin = static_cast<const uint8_t*>(from);
    data->insert(data->end(), begin, begin + bytes);
}

void AppendBlocks(const MmrfFhcV9StartRequest& request, uint32_t type, size_t count,
                  std::vector<uint8_t>* data) {
    const auto* base = reinterpret_cast<const uint8_t*>(&request);
    Append(data, base + kKinds[type].blockOffset, count * kKinds[type].blockBytes);
}

bool FitsPeerBuffer(uint32_t logHandle, size_t size) {
    if (size > kMmrfPeerBufferBytes) {
        LogError(logHandle,
                 "%s() failed. Data size (%d bytes) is larger than MAX_PEER_BUF_SIZE 61440 bytes",
                 kGenerateDutCommand, static_cast<int>(size));
        return false;
    }
    return true;
}

bool ElementCountFits(uint32_t logHandle, const MmrfFhcV9StartRequest& request) {
    if (request.elementCount > kFhcV9ElementOrder) {
        LogError(logHandle, "%s() elm_raw_cnt = %u > %d, failed", kGenerateDutCommand,
                 request.elementCount, static_cast<int>(kFhcV9ElementOrder));
        return false;
    }
    return true;
}

// The fields both request heads take from the request; the lengths fit 16 bits, since the
// stream fits the phone's buffer.
template <typename Head>
void FillHead(const MmrfFhcV9StartRequest& request, size_t verifyBytes, size_t verifyAndBlockBytes,
              Head* head) {
    head->rat = request.rat;
    head->switchTime = request.switchTime;
    head->txRxSwitchTime = request.txRxSwitchTime;
    head->rxMeasurementStartOffset = request.rxMeasurementStartOffset;
    head->verifyBytes = static_cast<uint16_t>(verifyBytes);
    head->verifyAndBlockBytes = static_cast<uint16_t>(verifyAndBlockBytes);
    head->verifyCount = request.verifyCount;
    head->elementCount = request.elementCount;
}

}  // namespace

const FhcV9ElementKind* FhcV9Kind(uint32_t type) {
    return type < kFhcV9ElementTypes ? &kKinds[type] : nullptr;
}

uint32_t ConfirmCount(const MmrfFhcV9StartConfirm& confirm, uint32_t type) {
    return confirm.count[kKinds[type].counterSlot];
}

const uint8_t* ConfirmEntry(const MmrfFhcV9StartConfirm& confirm, uint32_t type, size_t index) {
    const auto* base = reinterpret_cast<const uint8_t*>(&confirm);
    return base + kKinds[type].listOffset + index * kKinds[type].entryBytes;
}

bool RequestElement(const MmrfFhcV9StartRequest& request, const MmrfFhcV9ElementOrder& order,
                    const uint8_t** bytes, size_t* size) {
    const size_t index = order.rawIndex;
    if (order.isRx != 0) {
        if (index >= kFhcV9RxElements) {
            return false;
        }
        *bytes = reinterpret_cast<const uint8_t*>(&request.rxElement[index]);
        *size = sizeof(MmrfFhcV9RxElement);
    } else if (order.isPdExt1 != 0) {
        if (index >= kFhcV9TxPdExt1Elements) {
            return false;
        }
        *bytes = reinterpret_cast<const uint8_t*>(&request.txPdExt1Element[index]);
        *size = sizeof(MmrfFhcV9TxPdExtElement);
    } else if (order.isApt2 != 0) {
        if (index >= kFhcV9TxApt2Elements) {
            return false;
        }
        *bytes = reinterpret_cast<const uint8_t*>(&request.txApt2Element[index]);
        *size = sizeof(MmrfFhcV9TxApt2Element);
    } else {
        if (index >= kFhcV9TxElements) {
            return false;
        }
        *bytes = reinterpret_cast<const uint8_t*>(&request.txElement[index]);
        *size = sizeof(MmrfFhcV9TxElement);
    }
    return true;
}

bool GenerateDutCommand(uint32_t logHandle, const MmrfFhcV9StartRequest& request,
                        MmrfFhcV9RequestHeader* header, std::vector<uint8_t>* data) {
    Log(logHandle, "%s()", kGenerateDutCommand);
    size_t blocks[kFhcV9ElementTypes] = {};
    if (!BlockCounts(logHandle, request, &blocks) || !ElementCountFits(logHandle, request)) {
        return false;
    }
    // The size is that of what is written, so that no count can disagree with the walk.
    data->clear();
    Append(data, request.verify, request.verifyCount * sizeof(MmrfFhcV9VerifyEntry));
    const size_t verifyBytes = data->size();
    for (const uint32_t type : kStreamOrder) {
        AppendBlocks(request, type, blocks[type], data);
    }
    const size_t verifyAndBlockBytes = data->size();
    // Past the phone's buffer the elements are only counted, so that the refusal names the
    // whole request's size.
    size_t total = verifyAndBlockBytes;
    for (uint32_t k = 0; k < request.elementCount; ++k) {
        const uint8_t* element = nullptr;
        size_t size = 0;
        if (!RequestElement(request, request.order[k], &element, &size)) {
            LogError(logHandle, "%s() elm_raw_seq[%u].raw_idx = %d out of range, failed",
                     kGenerateDutCommand, k, request.order[k].rawIndex);
            return false;
        }
        total += size;
        if (total <= kMmrfPeerBufferBytes) {
            Append(data, element, size);
        }
    }
    if (!FitsPeerBuffer(logHandle, total)) {
        return false;
    }
    *header = MmrfFhcV9RequestHeader{};
    FillHead(request, verifyBytes, verifyAndBlockBytes, header);
    return true;
}

bool GenerateDutCommand(uint32_t logHandle, const FhcRoundContext& context,
                        const MmrfFhcV9StartRequest& request, MmrfFhcRxTriggerRequest* parameter,
                        std::vector<uint8_t>* data, CQuorErrorStatus& status) {
    Log(logHandle, "%s()", kGenerateDutCommand);
    const auto refuse = [&]() {
        status.SetError(3000, kGenerateDutCommand);
        throw CQuorErrorStatus(status);
    };
    size_t blocks[kFhcV9ElementTypes] = {};
    if (!BlockCounts(logHandle, request, &blocks) || !ElementCountFits(logHandle, request)) {
        return false;
    }
    for (size_t i = 0; i < request.verifyCount; ++i) {
        const uint32_t type = request.verify[i].trxType;
        if (type != kFhcRxBase && type != kFhcRxWexa1Base) {
            LogError(logHandle, "Unexpected route type: %d", static_cast<int>(type));
            refuse();
        }
    }
    data->clear();
    Append(data, request.verify, request.verifyCount * sizeof(MmrfFhcV9VerifyEntry));
    const size_t verifyBytes = data->size();
    AppendBlocks(request, kFhcRxBase, blocks[kFhcRxBase], data);
    AppendBlocks(request, kFhcRxWexa1Base, blocks[kFhcRxWexa1Base], data);
    const size_t verifyAndBlockBytes = data->size();
    size_t total = verifyAndBlockBytes;
    for (uint32_t k = 0; k < request.elementCount; ++k) {
        const MmrfFhcV9ElementOrder& order = request.order[k];
        if (order.isRx == 0) {
            LogError(logHandle, "Unexpected ELM type: TX or tx_expd1");
            refuse();
        }
        if (order.rawIndex >= kFhcV9RxElements) {
            LogError(logHandle, "%s() elm_raw_seq[%u].raw_idx = %d out of range, failed",
                     kGenerateDutCommand, k, order.rawIndex);
            return false;
        }
        total += sizeof(MmrfFhcV9RxElement);
        if (total <= kMmrfPeerBufferBytes) {
            Append(data, &request.rxElement[order.rawIndex], sizeof(MmrfFhcV9RxElement));
        }
    }
    if (!FitsPeerBuffer(logHandle, total)) {
        return false;
    }
    // The level is a signed dBm value, the offset a dB value; both go as 1/32 in 16 bits.
    const int64_t level = int64_t{static_cast<int32_t>(context.m_triggerPowerLevel)} * 32;
    const int64_t offset = int64_t{context.m_triggerPowerOffset} * 32;
    if (level < INT16_MIN || level > INT16_MAX || offset > UINT16_MAX) {
        LogError(logHandle, "%s() trigger power level %d or offset %d does not fit, failed",
                 kGenerateDutCommand, static_cast<int32_t>(context.m_triggerPowerLevel),
                 context.m_triggerPowerOffset);
        return false;
    }
    *parameter = MmrfFhcRxTriggerRequest{};
    FillHead(request, verifyBytes, verifyAndBlockBytes, parameter);
    parameter->signalTimeMs = context.m_signalTime;
    parameter->rat2 = request.rat;
    parameter->triggerPowerLevel = static_cast<uint16_t>(static_cast<int16_t>(level));
    parameter->triggerPowerOffset = static_cast<uint16_t>(offset);
    parameter->one = 1;
    parameter->band = request.verifyCount > 0 ? request.verify[0].band : 0;
    if (request.elementCount > 0) {
        // The first Rx element's verify index and frequency.
        const MmrfFhcV9RxElement& first = request.rxElement[request.order[0].rawIndex];
        parameter->firstElementWord6 = first.verifyIndex;
        parameter->firstElementFrequencyKhz = first.frequencyKhz;
    }
    parameter->fixed[0] = 20000;
    parameter->fixed[1] = 1;
    parameter->fixed[2] = 10000;
    parameter->fixed[3] = 2147483647u;
    return true;
}

bool SaveDutResult(uint32_t logHandle, const MmrfFhcV9ConfirmHeader& header, const uint8_t* data,
                   size_t dataSize, const MmrfFhcV9StartRequest& request,
                   MmrfFhcV9StartConfirm* confirm, CQuorErrorStatus& status) {
    Log(logHandle, "%s()", kSaveDutResult);
    confirm->status = header.status;
    std::memcpy(confirm->text, header.text, sizeof confirm->text);
    confirm->elementCount = header.elementCount;
    std::memset(confirm->count, 0, sizeof confirm->count);
    const auto invalid = [&](const char* detail) {
        status.SetError(kInvalidInfo, detail);
        throw CQuorErrorStatus(status);
    };
    // The phone's count indexes the request's order: it may not claim more than was asked.
    if (header.elementCount > request.elementCount || header.elementCount > kFhcV9ElementOrder) {
        LogError(logHandle, "Total cal of REQ is inconsistent with total cal count of CNF.");
        LogError(logHandle, "(REQ, CNF) = (%u, %u)", request.elementCount, header.elementCount);
        invalid("Mismatch unit type");
    }
    auto* base = reinterpret_cast<uint8_t*>(confirm);
    size_t at = 0;
    for (uint32_t k = 0; k < header.elementCount; ++k) {
        const MmrfFhcV9ElementOrder& order = request.order[k];
        const uint8_t* element = nullptr;
        size_t size = 0;
        if (!RequestElement(request, order, &element, &size)) {
            LogError(logHandle, "%s() elm_raw_seq[%u].raw_idx = %d out of range, failed",
                     kSaveDutResult, k, order.rawIndex);
            invalid("Mismatch unit type");
        }
        if (dataSize < at + sizeof(uint32_t)) {
            LogError(logHandle, "%s() element %u lies past the confirm data", kSaveDutResult, k);
            invalid("Mismatch unit type");
        }
        const uint32_t expected = TypeOf(element);
        const uint32_t actual = TypeOf(data + at);
        if (expected != actual) {
            Log(logHandle, "[Error] Mismatch unit type, expected: %d, actually: %d",
                static_cast<int>(expected), static_cast<int>(actual));
            invalid("Mismatch unit type");
        }
        if (actual >= kFhcV9ElementTypes) {
            Log(logHandle, "[Error] Unsupported TRx type: %s", std::to_string(actual).c_str());
            return false;
        }
        const FhcV9ElementKind& kind = kKinds[actual];
        const size_t payload = PayloadBytes(actual);
        if (dataSize - at < sizeof(uint32_t) + payload) {
            LogError(logHandle, "%s() element %u lies past the confirm data", kSaveDutResult, k);
            invalid("Mismatch unit type");
        }
        uint32_t& count = confirm->count[kind.counterSlot];
        if (count >= kind.capacity) {
            Log(logHandle, kind.overflowLine, static_cast<int>(count),
                static_cast<int>(kind.capacity));
            status.SetError(3000, kSaveDutResult);
            throw CQuorErrorStatus(status);
        }
        uint8_t* entry = base + kind.listOffset + count * kind.entryBytes;
        const uint16_t rawIndex = order.rawIndex;
        std::memcpy(entry, &rawIndex, sizeof rawIndex);
        std::memset(entry + 2, 0, 2);
        std::memcpy(entry + 4, data + at + sizeof(uint32_t), payload);
        ++count;
        at += sizeof(uint32_t) + payload;
    }
    return true;
}

bool CheckDutReqCnfV9(uint32_t logHandle, const MmrfFhcV9StartRequest& request,
                      const MmrfFhcV9StartConfirm& confirm) {
    if (request.elementCount != confirm.elementCount) {
        LogError(logHandle, "Total cal of REQ is inconsistent with total cal count of CNF.");
        LogError(logHandle, "(REQ, CNF) = (%d, %d)", static_cast<int>(request.elementCount),
                 static_cast<int>(confirm.elementCount));
        return false;
    }
    uint32_t requested[kFhcV9ElementTypes] = {};
    for (uint32_t k = 0; k < request.elementCount && k < kFhcV9ElementOrder; ++k) {
        const uint8_t* element = nullptr;
        size_t size = 0;
        if (!RequestElement(request, request.order[k], &element, &size)) {
            return false;
        }
        const uint32_t type = TypeOf(element);
        if (type >= kFhcV9ElementTypes) {
            return false;
        }
        ++requested[type];
    }
    for (const uint32_t type : kStreamOrder) {
        const uint32_t answered = ConfirmCount(confirm, type);
        if (requested[type] != answered) {
            LogError(logHandle, kKinds[type].missingLine, static_cast<int>(requested[type]),
                     static_cast<int>(answered));
            return false;
        }
    }
    return true;
}

void MergeRxdResultV9(uint32_t logHandle, MmrfFhcV9StartConfirm* first,
                      const MmrfFhcV9StartConfirm& second) {
    Log(logHandle, "%s()", "QUORCalibrationLibrary::CCalibrationCmdExecutor::MergeRxdResult");
    // The diversity path's bytes within an entry, by Rx type.
    const struct {
        uint32_t type;
        size_t from;
        size_t bytes;
    } paths[] = {{kFhcRxBase, 44, 36},
                 {kFhcRxWexa1Base, 44, 36},
                 {kFhcRxLmhb, 28, 20},
                 {kFhcRxCb, 28, 20},
                 {kFhcRxTas, 12, 4}};
    auto* base = reinterpret_cast<uint8_t*>(first);
    for (const auto& path : paths) {
        const FhcV9ElementKind& kind = kKinds[path.type];
        const uint32_t count = std::min<uint32_t>(ConfirmCount(*first, path.type),
                                                  static_cast<uint32_t>(kind.capacity));
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t* to = base + kind.listOffset + i * kind.entryBytes + path.from;
            std::memcpy(to, ConfirmEntry(second, path.type, i) + path.from, path.bytes);
        }
    }
}

}  // namespace QUORCalibrationLibrary
