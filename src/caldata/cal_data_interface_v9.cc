/*
 * Moves the calibration units of a V9 phone to and from its NVRAM and evaluates route reports into
 * them, choosing by capability between the multi-TRx command and the handlers' per-command flows.
 * On the multi-TRx path each pass sizes one exchange, packs unit headers and blocks into a byte
 * buffer and sends it. Done flags on the units carry the progress from pass to pass and end the
 * loop. A read also keeps m_readMap and m_readBlocks, which tie the phone's answer to the units
 * that asked. The end marker follows the data it closes, while tuning data and TPWO travel in
 * requests of their own.
 */
#include "caldata/cal_data_interface_v9.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <set>

#include "caldata/cal_data_call_failure.h"
#include "caldata/cal_data_capability_items.h"
#include "caldata/cal_data_per_command.h"
#include "caldata/multi_trx_block_codec.h"
#include "caldata/sx_offset_groups.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/report/report_summary_line.h"
#include "foundation/status/error_detail.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kMultiTrxTimeoutMs = 60000;
constexpr uint32_t kTuningSetTimeoutMs = 30000;
// One size serves both families. The walks below step over Rx headers with it and read either kind
// through one struct, so the Tx and Rx unit headers must stay equal in size and keep version,
// blockCount and calIndex at the same offsets.
constexpr size_t kUnitHeaderBytes = sizeof(MultiTrxTxUnitHeader);

// Also guards the casts to CTxCalibrationDataUnit, so a type added here must belong to units of
// that class.
bool IsTxFamily(uint32_t type) {
    return type == CAL_DATA_TX || type == CAL_DATA_TAS_TX;
}

bool IsMultiTrxType(uint32_t type) {
    return type == CAL_DATA_TX || type == CAL_DATA_RX_TYPE1 || type == CAL_DATA_RX_LMHB ||
           type == CAL_DATA_RX_CB || type == CAL_DATA_TAS_TX || type == CAL_DATA_TAS_RX;
}

// The types that travel as one record per calibration index.
bool IsOneRecordPerCid(uint32_t type) {
    return type == CAL_DATA_RX_LMHB || type == CAL_DATA_RX_CB || type == CAL_DATA_TAS_RX;
}

// The versions whose record holds exactly one block.
bool IsOneBlockVersion(bool txFamily, uint32_t version) {
    if (txFamily) {
        return version == 1 || version == 102 || version == 103 || version == 105;
    }
    return version == 1 || version == 101 || version == 102 || version == 103 || version == 104;
}

// The line naming a version the family has no record for (function text, version).
const char* UnsupportedVersionLine(bool txFamily) {
    return txFamily ? "%s() Unsupported Tx multi caldata ver: %u"
                    : "%s() Unsupported Rx multi caldata ver: %u";
}

bool IsSxOffsetType(uint32_t type) {
    return type == CAL_DATA_RX_LMHB || type == CAL_DATA_RX_CB;
}

// Tested before a TAS Rx fill begins, so that composing never starts on a version that has no TAS
// record.
bool IsTasRxRecordVersion(uint32_t version) {
    return version == kCalDataVerRxTasWexa1 || version == kCalDataVerRxTas ||
           version == kCalDataVerRxTasV9r;
}

// The Rx records whose frequencies are the base list of their band for the SX-offset units
// read after them: the V9 base blocks and the TAS records that carry frequencies.
bool GivesBaseFrequencies(uint32_t type, uint32_t version) {
    return (type == CAL_DATA_RX_TYPE1 && version == kCalDataVerV9) ||
           (type == CAL_DATA_TAS_RX &&
            (version == kCalDataVerRxTas || version == kCalDataVerRxTasV9r));
}

// The one record of an SX-offset index: its LMHB or CB group.
size_t MultiTrxSxOffsetRecordBytes(uint32_t type) {
    return type == CAL_DATA_RX_CB ? sizeof(MmtstRxPlSxOffsetCbGroupV9)
                                  : sizeof(MmtstRxPlSxOffsetLmhbGroupV9);
}

// The family test must come first: the cast is valid only for Tx units, and && keeps Rx units away
// from it.
bool IsDummyTxUnit(const CBaseCalibrationDataUnit& unit) {
    return IsTxFamily(unit.m_calDataType) &&
           static_cast<const CTxCalibrationDataUnit&>(unit).m_isDummyTx;
}

// Done means placed in a request, not confirmed by the phone. With all flags set the unit is
// passed over by later passes, which is what makes the write and read loops end.
void MarkAllBlocks(CBaseCalibrationDataUnit& unit) {
    for (size_t b = 0; b < unit.isWriteNvramDoneFlagByIdx.size(); ++b) {
        unit.SetNvramDoneFlag(b);
    }
}

// The phone may fill all 128 bytes without a terminator, so the length is bounded by the array
// size.
std::string StatusText(const char (&text)[128]) {
    return std::string(text, strnlen(text, sizeof text));
}

template <typename Header>
Header HeaderAt(const uint8_t* at) {
    // The bytes are copied because an offset in the buffer need not be aligned for the struct.
    // Nothing checks the room here: the caller must know that sizeof(Header) bytes follow.
    Header header{};
    std::memcpy(&header, at, sizeof header);
    return header;
}

template <typename Header>
void PutHeader(std::vector<uint8_t>* buffer, size_t offset, const Header& header) {
    // Overwrites bytes that already exist and never grows the buffer, so the caller must have
    // tested that the header fits at the offset.
    std::memcpy(buffer->data() + offset, &header, sizeof header);
}

// The record at `offset` of the buffer, changed by `edit` and put back.
template <typename Record, typename Edit>
void EditRecord(std::vector<uint8_t>* buffer, size_t offset, const Edit& edit) {
    Record record = HeaderAt<Record>(buffer->data() + offset);
    edit(&record);
    PutHeader(buffer, offset, record);
}

}  // namespace

// On the multi-TRx path data go out in the order Tx base, TAS Tx, the three Rx types, TAS Rx, and
// then one end marker for all of them. Without multi-TRx support the whole option word goes to the
// handler's own flow, and nothing below runs.
void CCalDataInterfaceV9::WriteNvramCalData(uint32_t option) {
    if (!IsMultiTrxCalDataSupported()) {
        WriteNvramDataFlowV9(option);
        return;
    }
    if ((option & (kNvramTxBase | kNvramRxBase | kNvramTxTas | kNvramRxTas)) != 0) {
        if ((option & kNvramTxBase) != 0) {
            Log(m_handleId, "----- Start to set %s TX base calibration data -----", RatName());
            WriteNvramMultiCalData(CAL_DATA_TX, option);
        }
        if ((option & kNvramTxTas) != 0) {
            Log(m_handleId, "----- Start to set %s TX TAS calibration data -----", RatName());
            // Option 0 takes away the cross-RAT and EMI-only bits: TAS Tx data go out under this
            // RAT's index with opMode 0, whatever the caller asked for the rest.
            WriteNvramMultiCalData(CAL_DATA_TAS_TX, 0);
        }
        if ((option & kNvramRxBase) != 0) {
            Log(m_handleId, "----- Start to set %s RX calibration data -----", RatName());
            // A buffer holds units of one type, so each Rx type gets its own exchanges.
            for (const uint32_t type : {CAL_DATA_RX_TYPE1, CAL_DATA_RX_LMHB, CAL_DATA_RX_CB}) {
                WriteNvramMultiCalData(type, option);
            }
        }
        if ((option & kNvramRxTas) != 0) {
            Log(m_handleId, "----- Start to set %s RX TAS calibration data -----", RatName());
            WriteNvramMultiCalData(CAL_DATA_TAS_RX, option);
        }
        Log(m_handleId, "----- Start to set %s NVRAM last_cal_data -----", RatName());
        // The marker gets the full option again, since its RAT and mode depend on the cross-RAT
        // and EMI-only bits.
        SetNvramMultiLastCalData(option);
    }
    // The tuning steps stand outside the block above, so a write of tuning data alone sends no end
    // marker.
    if ((option & kNvramTxTuning) != 0) {
        Log(m_handleId, "----- Start to set %s TX Tuning data -----", RatName());
        WriteNvramTuningDataV9r(CAL_DATA_TX);
    }
    if ((option & kNvramRxTuning) != 0) {
        Log(m_handleId, "----- Start to set %s RX Tuning data -----", RatName());
        WriteNvramTuningDataV9r(CAL_DATA_RX_TYPE1);
    }
}

bool CCalDataInterfaceV9::ReadNvramTxCalData() {
    if (!IsMultiTrxCalDataSupported()) {
        return ReadNvramTxCalDataV9();
    }
    // Both results are taken before they are combined. Written as one && expression, a failed
    // block read would leave the TPWO unread.
    const bool blocks = ReadNvramMultiCalData(CAL_DATA_TX);
    const bool tpwo = ReadNvramTPWOData();
    return blocks && tpwo;
}

// The base answer for a read: the multi-TRx read where supported, otherwise a logged false and no
// exception. A handler with a per-command read overrides the methods that call this.
bool CCalDataInterfaceV9::ReadMultiOrRefuse(uint32_t type, const char* operation) {
    if (IsMultiTrxCalDataSupported()) {
        return ReadNvramMultiCalData(type);
    }
    LogError(m_handleId, "%s() %s: the per-command read is not supported",
             Qualified(operation).c_str(), CBaseCalibrationDataUnit::GetCalDataTypeName(type));
    return false;
}

bool CCalDataInterfaceV9::ReadNvramTasTxCalData() {
    return ReadMultiOrRefuse(CAL_DATA_TAS_TX, "ReadNvramTasTxCalData");
}

bool CCalDataInterfaceV9::ReadNvramTasRxCalData() {
    return ReadMultiOrRefuse(CAL_DATA_TAS_RX, "ReadNvramTasRxCalData");
}

bool CCalDataInterfaceV9::ReadNvramRxCalData(uint32_t type) {
    return ReadMultiOrRefuse(type, "ReadNvramRxCalData");
}

// Reached without multi-TRx support when the handler has no override; CCalDataHandlerV9r supplies
// one.
bool CCalDataInterfaceV9::ReadNvramTxCalDataV9() {
    LogError(m_handleId, "%s() the per-command read is not supported",
             Qualified("ReadNvramTxCalDataV9").c_str());
    return false;
}

// Decides whether a unit stays out of the current exchange. The partial-unit test holds for writes
// only: such a unit has nothing to write until a read has loaded it, and a read must therefore
// still be able to reach it.
bool CCalDataInterfaceV9::SkippedInExchange(const CBaseCalibrationDataUnit& unit, bool write,
                                            bool skipDummy) const {
    if (write && unit.m_isPartial && !unit.m_isLoaded) {
        Log(m_handleId, "UnitIdx: %d, Cid, %d, Type: %s pass for native + not loaded",
            static_cast<int>(unit.m_unitIdx), static_cast<int>(unit.m_calIdx),
            CBaseCalibrationDataUnit::GetCalDataTypeName(unit.m_calDataType));
        return true;
    }
    if (unit.IsAllReadWriteNvramDone()) {
        Log(m_handleId, "UnitIdx: %d, Cid, %d, Type: %s pass for all blk done",
            static_cast<int>(unit.m_unitIdx), static_cast<int>(unit.m_calIdx),
            CBaseCalibrationDataUnit::GetCalDataTypeName(unit.m_calDataType));
        return true;
    }
    // Dummy Tx units drop out only on request. The fill passes false because it has to see them in
    // order to mark them done.
    return skipDummy && IsDummyTxUnit(unit);
}

// Measures the next exchange without changing a unit. data counts headers and blocks, the size of
// a write's buffer or of a read's answer; headers counts the headers alone, the size of a read's
// request. pending says that a unit was left out for lack of room.
CCalDataInterfaceV9::BufferSize CCalDataInterfaceV9::CollectMultiCalDataBufferSize(uint32_t type,
                                                                                   bool write,
                                                                                   bool skipDummy) {
    const std::string name = InterfaceQualified("CollectMultiCalDataBufferSize");
    Log(m_handleId, "%s()", name.c_str());
    if (!IsMultiTrxType(type)) {
        Fail(3000, name, "%s() Unsupport calData type(%d)", name.c_str(), static_cast<int>(type));
    }
    BufferSize size;
    // -1 stands for not asked yet. The version is looked up at the first unit that takes part, so
    // a type with no open units never asks for it.
    int version = -1;
    std::set<uint16_t> counted;
    for (const auto& unit : m_units) {
        if (unit->m_calDataType != type ||
            UnitStep([&] { return SkippedInExchange(*unit, write, skipDummy); })) {
            continue;
        }
        if (version < 0) {
            version = CheckMultiCalDataVer(type);
        }
        uint32_t blocks = write ? unit->GetNvramBlockCount() : ReadBlockCount(*unit);
        // Units that share a calibration index share one record, so just the first of them adds to
        // the size. Three units with indexes 5, 5 and 7 count as two headers and two blocks.
        if (IsOneRecordPerCid(type)) {
            blocks = 1;
            if (!counted.insert(unit->m_calIdx).second) {
                continue;
            }
        }
        const size_t unitSize =
            kUnitHeaderBytes +
            blocks * MultiTrxBlockBytes(IsTxFamily(type), static_cast<uint32_t>(version));
        // A unit that ends exactly at the limit still fits. The first one that does not stops the
        // count, even if a smaller unit follows, and the next pass starts from it.
        if (size.data + unitSize > kMmrfPeerBufferBytes) {
            Log(m_handleId,
                "Exceed buffer size limit(%zu) to fill new unit (now size: %zu, try size: %zu)",
                kMmrfPeerBufferBytes, size.data, size.data + unitSize);
            Log(m_handleId,
                "Fill this unit in next cmd: [type(%s) unit%4d]: %s ver = %3d, bandNo = %3d, "
                "calIdx = %3d, freqCount = %2zu, blkCount = %u",
                CBaseCalibrationDataUnit::GetCalDataTypeName(type),
                static_cast<int>(unit->m_unitIdx), RatName(), version,
                static_cast<int>(unit->m_band), static_cast<int>(unit->m_calIdx),
                unit->GetFrequencyCount(), blocks);
            // With data still 0, this flag tells a unit too large for an empty exchange from
            // having nothing left to send.
            size.pending = true;
            break;
        }
        size.data += unitSize;
        size.headers += kUnitHeaderBytes;
    }
    return size;
}

// Packs open units of one type into the buffer, each as a header followed by its blocks, and
// counts them in the exchange header. The buffer comes in at the size the collection reserved and
// leaves at the size used. Returns false when nothing was placed, which ends the caller's loop.
bool CCalDataInterfaceV9::FillNvramCmdMultiCalData(uint32_t type, MultiTrxCalDataHeader* header,
                                                   std::vector<uint8_t>* buffer) {
    const std::string name = InterfaceQualified("FillNvramCmdMultiCalData");
    Log(m_handleId, "%s()", name.c_str());
    if (buffer->size() > kMmrfPeerBufferBytes) {
        Fail(3000, name,
             "%s() failed. Data size (%zu bytes) is larger than MAX_PEER_BUF_SIZE %zu bytes",
             name.c_str(), buffer->size(), kMmrfPeerBufferBytes);
    }
    header->rat = m_ratIndex;
    const bool txFamily = IsTxFamily(type);
    const uint32_t version = CheckMultiCalDataVer(type);
    const size_t blockBytes = MultiTrxBlockBytes(txFamily, version);
    // EditRecord copies whole group structs, so a version whose record has another size would make
    // it run over the next record or leave part of this one unset. The check comes before any unit
    // is placed or marked.
    if ((IsSxOffsetType(type) && blockBytes != MultiTrxSxOffsetRecordBytes(type)) ||
        (type == CAL_DATA_TAS_RX && !IsTasRxRecordVersion(version))) {
        Fail(3000, name, "%s() Unsupported Rx multi caldata ver: %u", name.c_str(), version);
    }
    size_t offset = 0;
    bool placed = false;
    // Calibration index -> where its record starts, for the types whose units share one.
    std::map<uint16_t, size_t> records;
    for (const auto& unit : m_units) {
        if (unit->m_calDataType != type ||
            UnitStep([&] { return SkippedInExchange(*unit, true, false); })) {
            continue;
        }
        // In a normal write a dummy unit is marked done and not sent. In an EMI-only write opMode
        // is 2, and the unit goes on to be placed like the others.
        if (header->opMode == 0 && IsDummyTxUnit(*unit)) {
            UnitStep([&] { MarkAllBlocks(*unit); });
            continue;
        }
        // Shared records: the first unit of an index opens the record and later units edit it in
        // place, even when other records have been added after it.
        if (IsOneRecordPerCid(type)) {
            auto& rx = static_cast<CRxT1CalibrationDataUnit&>(*unit);
            // Their records hold one block of a unit.
            if (rx.GetNvramBlockCount() > 1) {
                Fail(3000, name, "%s",
                     type == CAL_DATA_RX_LMHB ? "More than 1 blk for RX LMHB unit"
                     : type == CAL_DATA_RX_CB ? "More than 1 blk for RX CB unit"
                                              : "More than 1 blk for RX TAS unit");
            }
            // The reduced TAS record has no band or frequencies to start a shared record with.
            if (type == CAL_DATA_TAS_RX && version == kCalDataVerRxTasWexa1) {
                const char* fill =
                    "QUORCalibrationLibrary::CCalDataInterfaceV9::FillMultiRxTasCalDataV9";
                Fail(3000, fill, "%s() Unsupported type to fill RxTas CalData: %s", fill,
                     "MMTST_QUOR_RX_CARKIT_CALDATA_WEXA1_T");
            }
            auto record = records.find(rx.m_calIdx);
            const bool start = record == records.end();
            // With H header bytes and B record bytes, the first index puts its header at 0 and its
            // record at H, and the second puts them at H + B and 2H + B. The map keeps the
            // record's offset, not the header's.
            if (start) {
                // A full buffer takes no new index, but still the units of those it holds.
                if (offset + kUnitHeaderBytes + blockBytes > buffer->size()) {
                    continue;
                }
                MultiTrxRxUnitHeader unitHeader{};
                unitHeader.version = version;
                unitHeader.blockCount = 1;
                unitHeader.calIndex = rx.m_calIdx;
                PutHeader(buffer, offset, unitHeader);
                ++header->rxUnitCount;
                offset += kUnitHeaderBytes;
                // The record's place is noted between the two steps of offset, after the header
                // and before the block.
                record = records.emplace(rx.m_calIdx, offset).first;
                offset += blockBytes;
                // Only the unit that starts the record opens the group; opening it for each unit
                // would touch what earlier units had put in.
                if (type == CAL_DATA_RX_CB) {
                    EditRecord<MmtstRxPlSxOffsetCbGroupV9>(
                        buffer, record->second, [&](auto* group) { OpenSxOffsetGroup(rx, group); });
                } else if (type == CAL_DATA_RX_LMHB) {
                    EditRecord<MmtstRxPlSxOffsetLmhbGroupV9>(
                        buffer, record->second, [&](auto* group) { OpenSxOffsetGroup(rx, group); });
                }
            }
            if (type == CAL_DATA_TAS_RX) {
                // The first unit of the index starts the record; the others add their carkits.
                UnitStep([&] {
                    ComposeTasRxRecordAt(static_cast<const CTasRxCalibrationDataUnit&>(rx), version,
                                         start, buffer->data() + record->second);
                    // Marking follows the compose inside the same step, so a compose that throws
                    // leaves the unit open.
                    MarkAllBlocks(rx);
                });
            } else if (type == CAL_DATA_RX_CB) {
                EditRecord<MmtstRxPlSxOffsetCbGroupV9>(buffer, record->second, [&](auto* group) {
                    ComposeIntoGroup(name, rx, group);
                });
            } else {
                EditRecord<MmtstRxPlSxOffsetLmhbGroupV9>(buffer, record->second, [&](auto* group) {
                    ComposeIntoGroup(name, rx, group);
                });
            }
            placed = true;
            LogPlacedUnit(*unit, version, 1, offset);
            continue;
        }
        // The blocks are composed into a vector of their own first, because their count goes into
        // the header and their size decides whether the unit still fits.
        std::vector<uint8_t> blocks;
        const bool known = UnitStep([&] {
            if (txFamily) {
                const auto& tx = static_cast<const CTxCalibrationDataUnit&>(*unit);
                // The result tables go out only for a normal write of a complete unit not in
                // operator mode. An EMI-only write, a partial unit or operator mode takes the
                // initial set.
                const uint8_t set = (header->opMode != 0 || tx.m_isPartial || tx.m_operatorMode)
                                        ? kTxSetInitial
                                        : kTxSetResult;
                return ComposeTxBlocks(tx, version, set, &blocks);
            }
            return ComposeRxBlocks(static_cast<const CRxT1CalibrationDataUnit&>(*unit), version,
                                   &blocks);
        });
        // The test for 0 also protects the division below.
        if (!known || blockBytes == 0) {
            Fail(3000, name, UnsupportedVersionLine(txFamily), name.c_str(), version);
        }
        // The blocks have one fixed size per version, so 120 bytes composed with 40-byte blocks
        // would make a count of 3.
        const size_t count = blocks.size() / blockBytes;
        if (count > 1 && IsOneBlockVersion(txFamily, version)) {
            Fail(3000, name, "%s",
                 txFamily ? "More than 1 blk for TX TAS unit" : "More than 1 blk for RX TAS unit");
        }
        // The sizes were estimated before composing, so the real bytes are tested again.
        if (offset + kUnitHeaderBytes + blocks.size() > buffer->size()) {
            // The size collection counted fewer blocks than the unit holds.
            if (!placed) {
                // Returning here with nothing placed would look to the write loop like no data
                // left, and the unit would stay unwritten without an error.
                Fail(3000, name,
                     "%s() Unexpected buffer fill error! bufLengthFilled(%zu) > peerBufferLen(%zu)",
                     name.c_str(), offset + kUnitHeaderBytes + blocks.size(), buffer->size());
            }
            // Units already placed go out now; this one is still open and comes first in the next
            // pass.
            break;
        }
        if (txFamily) {
            const auto& tx = static_cast<const CTxCalibrationDataUnit&>(*unit);
            MultiTrxTxUnitHeader unitHeader{};
            unitHeader.version = version;
            unitHeader.blockCount = static_cast<uint16_t>(count);
            unitHeader.calIndex = tx.m_calIdx;
            unitHeader.bandwidthIndex = tx.m_bwIdx;
            // The carkit is the first of the list, or 0 for an empty list. The read builds its
            // headers and matches its answers by the same rule, so the places must change
            // together.
            unitHeader.txCarkit = tx.m_carkitList.empty() ? 0 : tx.m_carkitList[0];
            PutHeader(buffer, offset, unitHeader);
            ++header->txUnitCount;
        } else {
            MultiTrxRxUnitHeader unitHeader{};
            unitHeader.version = version;
            unitHeader.blockCount = static_cast<uint16_t>(count);
            unitHeader.calIndex = unit->m_calIdx;
            PutHeader(buffer, offset, unitHeader);
            ++header->rxUnitCount;
        }
        offset += kUnitHeaderBytes;
        std::memcpy(buffer->data() + offset, blocks.data(), blocks.size());
        offset += blocks.size();
        // Marked only after header and blocks are in the buffer; a unit that was refused or did
        // not fit keeps its flags.
        UnitStep([&] { MarkAllBlocks(*unit); });
        placed = true;
        LogPlacedUnit(*unit, version, count, offset);
    }
    // The exchange carries what was placed, not the room the collection reserved.
    buffer->resize(offset);
    return placed;
}

void CCalDataInterfaceV9::LogPlacedUnit(const CBaseCalibrationDataUnit& unit, uint32_t version,
                                        size_t blocks, size_t bufferSize) const {
    Log(m_handleId,
        "Cal Data[type(%s) unit%4d]: %s ver = %3u, bandNo = %3d, calIdx = %3d, freqCount = "
        "%2zu, blkCount = %zu, bufSize = %5zu",
        CBaseCalibrationDataUnit::GetCalDataTypeName(unit.m_calDataType),
        static_cast<int>(unit.m_unitIdx), RatName(), version, static_cast<int>(unit.m_band),
        static_cast<int>(unit.m_calIdx), unit.GetFrequencyCount(), blocks, bufferSize);
}

// Sends all open units of one type, one exchange per pass. The loop ends because each fill marks
// the units it placed, so the collection finds fewer each time and finally reports size 0.
void CCalDataInterfaceV9::WriteNvramMultiCalData(uint32_t type, uint32_t option) {
    const std::string name = InterfaceQualified("WriteNvramMultiCalData");
    Log(m_handleId, "%s() %s, calDataType = %d", name.c_str(), RatName(), static_cast<int>(type));
    for (;;) {
        // Dummy units are counted only for an EMI-only write, in step with the fill, which places
        // them only then.
        const BufferSize size =
            CollectMultiCalDataBufferSize(type, true, (option & kNvramTxEmiOnly) == 0);
        if (size.data == 0) {
            if (size.pending) {
                // A unit larger than one exchange would otherwise stay unwritten unnoticed.
                Fail(3000, name, "%s() calDataType = %d: a unit does not fit one exchange",
                     name.c_str(), static_cast<int>(type));
            }
            Log(m_handleId, "%s() calDataType = %d, isExistDataToWrite = %d. Stop!", name.c_str(),
                static_cast<int>(type), 0);
            return;
        }
        std::vector<uint8_t> buffer(size.data, 0);
        MultiTrxCalDataHeader header{};
        // The same modes as in SetNvramMultiLastCalData, which closes 0 with 1 and 2 with 3.
        header.opMode = (option & kNvramTxEmiOnly) != 0 ? 2 : 0;
        if (!FillNvramCmdMultiCalData(type, &header, &buffer)) {
            Log(m_handleId, "%s() calDataType = %d, isExistDataToWrite = %d. Stop!", name.c_str(),
                static_cast<int>(type), 0);
            return;
        }
        Log(m_handleId, "%s() calDataType = %d, isExistDataToWrite = %d", name.c_str(),
            static_cast<int>(type), 1);
        const bool crossRat = (option & kNvramCrossRat) != 0;
        // The order matters: the indexes are turned into NR ones first, so the merge below works
        // on the header and records as they will be sent. In both cases of that merge header.rat
        // is already 1, set by the fill for NR or by this rewrite.
        if (crossRat) {
            GenCrossRatNvramMultiCalData(&header, &buffer);
        }
        // The NR offset records hold the entries of both RATs: each side's write keeps what
        // the other provided.
        if (IsSxOffsetType(type) && (m_ratIndex == 1 || crossRat)) {
            UpdateCrossRatNvramMultiCalData(type, header, &buffer);
        }
        ExecuteSetMultiTrxCalDataCmd(header, buffer);
    }
}

// Turns a filled LTE exchange into an NR one in place. It walks the headers, Tx units first and
// then Rx units as the counts say, and replaces each Rx calibration index with its NR partner; Tx
// indexes and all block bytes stay. An Rx index without a partner throws, so the exchange is not
// sent.
void CCalDataInterfaceV9::GenCrossRatNvramMultiCalData(MultiTrxCalDataHeader* header,
                                                       std::vector<uint8_t>* buffer) {
    const std::string name = Qualified("GenCrossRatNvramMultiCalData");
    if (m_calibrationUnit == nullptr) {
        Fail(3000, name, "%s() no calibration unit", name.c_str());
    }
    const auto& share = m_calibrationUnit->LteToNrCalIdx();
    header->rat = 1;
    // Offsets run over the whole buffer: past 32,767 bytes a 16-bit one would wrap.
    size_t offset = 0;
    const size_t units = static_cast<size_t>(header->txUnitCount) + header->rxUnitCount;
    for (size_t i = 0; i < units; ++i) {
        const bool tx = i < header->txUnitCount;
        // Cannot wrap: the offset starts at 0 and moves on only after the block test below has
        // shown that the unit ends inside the buffer.
        if (buffer->size() - offset < kUnitHeaderBytes) {
            Fail(3000, name, "%s() unit %zu runs past the buffer (%zu bytes)", name.c_str(), i,
                 buffer->size());
        }
        auto unit = HeaderAt<MultiTrxRxUnitHeader>(buffer->data() + offset);
        // The blocks must end inside the buffer too, or the next unit's offset would lie past
        // its end and the size test above would wrap.
        const size_t bytes = MultiTrxBlockBytes(tx, unit.version) * unit.blockCount;
        if (buffer->size() - offset - kUnitHeaderBytes < bytes) {
            Fail(3000, name, "%s() unit %zu runs past the buffer (%zu bytes)", name.c_str(), i,
                 buffer->size());
        }
        // Tx and Rx headers are both read through the Rx struct to get version and count; only an
        // Rx header is changed and put back.
        if (!tx) {
            const auto found = share.find(unit.calIndex);
            if (found == share.end()) {
                Fail(3000, name, "%s() Failed to find cross rat share CID for %s CID %d",
                     name.c_str(), RatName(), static_cast<int>(unit.calIndex));
            }
            unit.calIndex = found->second;
            PutHeader(buffer, offset, unit);
        }
        offset += kUnitHeaderBytes + bytes;
    }
}

// Sends one exchange, either data or the end marker. The marker has an empty buffer and goes out
// as a null pointer with length 0.
void CCalDataInterfaceV9::ExecuteSetMultiTrxCalDataCmd(const MultiTrxCalDataHeader& header,
                                                       const std::vector<uint8_t>& buffer) {
    Log(m_handleId, "%s() %s", InterfaceQualified("ExecuteSetMultiTrxCalDataCmd").c_str(),
        RatName());
    MultiTrxCalDataConfirm confirm{};
    // The failure object gets the address of the status text, not its content, because the call
    // fills it later. The confirm must therefore be declared before it and outlive it.
    CalDataCallFailure failure(m_handleId, Status(), 4001, ", cnf status: ", &confirm.status);
    CheckedCalls(failure).QUOR_MMRf_EN_SetMultiTRxCalData_r(
        static_cast<int>(m_handleId), kMultiTrxTimeoutMs, &header,
        buffer.empty() ? nullptr : buffer.data(), static_cast<unsigned int>(buffer.size()),
        &confirm);
}

// Sends the end marker: a header with both unit counts at 0 and no buffer. It belongs after all
// data of the write, under the RAT and mode those data used.
void CCalDataInterfaceV9::SetNvramMultiLastCalData(uint32_t option) {
    Log(m_handleId, "%s() %s", InterfaceQualified("SetNvramMultiLastCalData").c_str(), RatName());
    MultiTrxCalDataHeader header{};
    // For a cross-RAT write 1 - m_ratIndex gives the other side, so 0 becomes 1.
    header.rat = (option & kNvramCrossRat) != 0 ? 1 - m_ratIndex : m_ratIndex;
    header.opMode = (option & kNvramTxEmiOnly) != 0 ? 3 : 1;
    Log(m_handleId, "setCalDataReq.rat = %u, op_mode = %d", header.rat,
        static_cast<int>(header.opMode));
    ExecuteSetMultiTrxCalDataCmd(header, {});
}

// Builds a read request, which is made of unit headers without blocks, and notes which units stand
// behind each calibration index. The units are marked done as soon as they are asked for, so no
// later pass asks again. Returns false when no header was written.
bool CCalDataInterfaceV9::FillMultiReadNvramHeader(uint32_t type, MultiTrxCalDataHeader* header,
                                                   std::vector<uint8_t>* headers) {
    Log(m_handleId, "%s()", InterfaceQualified("FillMultiReadNvramHeader").c_str());
    // Both maps describe one exchange. Leftovers from the previous one would let an answer reach
    // units that this request did not ask for.
    m_readMap.clear();
    m_readBlocks.clear();
    header->rat = m_ratIndex;
    const uint32_t version = CheckMultiCalDataVer(type);
    size_t offset = 0;
    for (const auto& unit : m_units) {
        if (unit->m_calDataType != type ||
            UnitStep([&] { return unit->IsAllReadWriteNvramDone(); }) || IsDummyTxUnit(*unit)) {
            continue;
        }
        // The units of an SX-offset or TAS Rx index share its record.
        const bool joins = IsOneRecordPerCid(type) && m_readMap.count(unit->m_calIdx) != 0;
        // A full buffer ends the walk for ordinary types. For the shared records it goes on, since
        // a later unit may still join an index that is already in the request.
        if (!joins && offset + kUnitHeaderBytes > headers->size()) {
            if (IsOneRecordPerCid(type)) {
                continue;
            }
            break;
        }
        const uint16_t blocks = ReadBlockCount(*unit);
        // Cleared here and set again by the parse, so a unit whose answer does not arrive or
        // cannot be read stays unloaded.
        unit->m_isLoaded = false;
        // Entered before the split below, so units that join a record are in the map too and the
        // parse can give the record to each of them.
        m_readMap[unit->m_calIdx].push_back(unit.get());
        m_readBlocks[unit.get()] = blocks;
        // A joining unit needs no header of its own; it is only marked, and the record's first
        // unit asks for both.
        if (joins) {
            UnitStep([&] { MarkAllBlocks(*unit); });
            continue;
        }
        if (IsTxFamily(type)) {
            MultiTrxTxUnitHeader unitHeader{};
            unitHeader.version = version;
            unitHeader.blockCount = blocks;
            unitHeader.calIndex = unit->m_calIdx;
            const auto& tx = static_cast<const CTxCalibrationDataUnit&>(*unit);
            unitHeader.bandwidthIndex = tx.m_bwIdx;
            unitHeader.txCarkit = tx.m_carkitList.empty() ? 0 : tx.m_carkitList[0];
            PutHeader(headers, offset, unitHeader);
            ++header->txUnitCount;
        } else {
            MultiTrxRxUnitHeader unitHeader{};
            unitHeader.version = version;
            unitHeader.blockCount = blocks;
            unitHeader.calIndex = unit->m_calIdx;
            PutHeader(headers, offset, unitHeader);
            ++header->rxUnitCount;
        }
        offset += kUnitHeaderBytes;
        UnitStep([&] { MarkAllBlocks(*unit); });
    }
    headers->resize(offset);
    return offset > 0;
}

// Reads all open units of one type, one exchange per pass, until the collection finds none. A unit
// too large for an empty exchange is logged and answers false here, where the write throws; a
// failed command or parse throws from the execute step.
bool CCalDataInterfaceV9::ReadNvramMultiCalData(uint32_t type) {
    const std::string name = InterfaceQualified("ReadNvramMultiCalData");
    Log(m_handleId, "%s() %s, calDataType = %d", name.c_str(), RatName(), static_cast<int>(type));
    for (;;) {
        const BufferSize size = CollectMultiCalDataBufferSize(type, false, true);
        if (size.headers == 0) {
            if (size.pending) {
                LogError(m_handleId, "%s() calDataType = %d: a unit does not fit one exchange",
                         name.c_str(), static_cast<int>(type));
                return false;
            }
            Log(m_handleId, "%s() calDataType = %d, isExistDataToRead = %d. Stop!", name.c_str(),
                static_cast<int>(type), 0);
            return true;
        }
        // Two buffers of different sizes: the request carries headers alone, while the answer
        // repeats each header with its blocks behind it.
        std::vector<uint8_t> headers(size.headers, 0);
        Log(m_handleId, "req buffer init done, size = %zu", size.headers);
        std::vector<uint8_t> records(size.data, 0);
        Log(m_handleId, "cnf buffer init done, size = %zu", size.data);
        MultiTrxCalDataHeader header{};
        if (!FillMultiReadNvramHeader(type, &header, &headers)) {
            Log(m_handleId, "%s() calDataType = %d, isExistDataToRead = %d. Stop!", name.c_str(),
                static_cast<int>(type), 0);
            return true;
        }
        Log(m_handleId, "%s() calDataType = %d, isExistDataToRead = %d", name.c_str(),
            static_cast<int>(type), 1);
        ExecuteGetMultiTrxCalDataCmd(header, headers, &records);
    }
}

// Runs one read and distributes its answer. The records buffer must already have the size of the
// expected answer, because that size is passed to the phone call as the limit. A failed call is
// reported with 4001 and a failed parse with 3000.
void CCalDataInterfaceV9::ExecuteGetMultiTrxCalDataCmd(const MultiTrxCalDataHeader& header,
                                                       const std::vector<uint8_t>& headers,
                                                       std::vector<uint8_t>* records) {
    const char* command = "QUOR_MMRf_EN_GetMultiTRxCalData_r";
    Log(m_handleId, "%s() %s", InterfaceQualified("ExecuteGetMultiTrxCalDataCmd").c_str(),
        RatName());
    MultiTrxCalDataConfirm confirm{};
    CalDataCallFailure failure(m_handleId, Status(), 4001,
                               ", DUT request failed, cnf status: ", &confirm.status);
    CheckedCalls(failure).QUOR_MMRf_EN_GetMultiTRxCalData_r(
        static_cast<int>(m_handleId), kMultiTrxTimeoutMs, &header, headers.data(),
        static_cast<unsigned int>(headers.size()), &confirm, records->data(),
        static_cast<unsigned int>(records->size()));
    // The parse also answers false when the phone holds no data for a unit, so that case becomes
    // an error here as well.
    if (!ParseGetMultiCalDataV9(confirm, *records)) {
        const std::string detail = ErrorDetailCommand(command, 0) + ", parse cal data failed.";
        Fail(3000, detail, "%s() %s, cnf status: %s", command, detail.c_str(),
             StatusText(confirm.status).c_str());
    }
}

// Walks the answer in step with the confirm's counts, Tx units first, and hands each record to the
// units that asked for it. An error in the structure stops the walk at once, since the next header
// could not be found; a unit without data turns the result false and lets the others be read.
bool CCalDataInterfaceV9::ParseGetMultiCalDataV9(const MultiTrxCalDataConfirm& confirm,
                                                 const std::vector<uint8_t>& records) {
    const std::string name = InterfaceQualified("ParseGetMultiCalDataV9");
    Log(m_handleId, "%s() %s", name.c_str(), RatName());
    size_t offset = 0;
    bool result = true;
    const size_t units = static_cast<size_t>(confirm.txUnitCount) + confirm.rxUnitCount;
    try {
        for (size_t i = 0; i < units; ++i) {
            const bool tx = i < confirm.txUnitCount;
            // The phone's counts could run the headers past the answer.
            if (records.size() - offset < kUnitHeaderBytes) {
                LogError(m_handleId,
                         "%s() parse buff fail: offset (%zu) > bufferLength(%zu), offset overflow.",
                         name.c_str(), offset + kUnitHeaderBytes, records.size());
                return false;
            }
            // Rx headers are read through the Tx struct too. The bandwidth and carkit fields are
            // used only when the unit is Tx.
            const auto unitHeader = HeaderAt<MultiTrxTxUnitHeader>(records.data() + offset);
            offset += kUnitHeaderBytes;
            const auto found = m_readMap.find(unitHeader.calIndex);
            if (found == m_readMap.end()) {
                LogError(m_handleId, "%s() failed: %s data unit not found!", name.c_str(),
                         tx ? "Tx" : "Rx");
                return false;
            }
            const size_t blockBytes = MultiTrxBlockBytes(tx, unitHeader.version);
            if (blockBytes == 0) {
                LogError(m_handleId, UnsupportedVersionLine(tx), name.c_str(), unitHeader.version);
                return false;
            }
            std::vector<CBaseCalibrationDataUnit*> targets;
            if (tx) {
                // Several Tx units can share a calibration index and differ in bandwidth or
                // carkit. With units (0, 2) and (1, 2), an answer headed (0, 2) goes to the first.
                // If no pair matches, the last unit of the index takes it.
                CBaseCalibrationDataUnit* chosen = found->second.back();
                for (CBaseCalibrationDataUnit* unit : found->second) {
                    const auto* txUnit = static_cast<const CTxCalibrationDataUnit*>(unit);
                    const uint8_t carkit =
                        txUnit->m_carkitList.empty() ? 0 : txUnit->m_carkitList[0];
                    if (txUnit->m_bwIdx == unitHeader.bandwidthIndex &&
                        carkit == unitHeader.txCarkit) {
                        chosen = unit;
                        break;
                    }
                }
                targets.push_back(chosen);
            } else {
                // An Rx record goes to every unit of its index, since the units of a shared record
                // each take their own part.
                targets = found->second;
            }
            // An LMHB or CB answer is one record whatever block count its header gives.
            const bool oneRecord = !tx && (unitHeader.version == 101 || unitHeader.version == 102);
            // A unit takes at most the blocks it asked for: more would not fit its tables.
            for (const CBaseCalibrationDataUnit* unit : targets) {
                if (!oneRecord && unitHeader.blockCount > m_readBlocks[unit]) {
                    LogError(m_handleId, "%s() cid %d answers %u blocks, %u asked", name.c_str(),
                             static_cast<int>(unitHeader.calIndex), unitHeader.blockCount,
                             m_readBlocks[unit]);
                    return false;
                }
            }
            // The size is worked out after the block count has been held against the request, and
            // tested against what is left of the answer before data is read.
            const size_t bytes = oneRecord ? blockBytes : blockBytes * unitHeader.blockCount;
            if (records.size() - offset < bytes) {
                LogError(m_handleId,
                         "%s() parse buff fail: offset (%zu) > bufferLength(%zu), offset overflow.",
                         name.c_str(), offset + bytes, records.size());
                return false;
            }
            const uint8_t* data = records.data() + offset;
            offset += bytes;
            // The offset has already moved past this unit, so the walk can go on with the next
            // header.
            if (unitHeader.blockCount == 0) {
                // Mends a read reported as success: a count of 0 means the phone holds nothing.
                LogError(m_handleId, "%s() %s cid %d: the phone holds no data", name.c_str(),
                         tx ? "Tx" : "Rx", static_cast<int>(unitHeader.calIndex));
                result = false;
                continue;
            }
            // The map entry always has a first unit, because entries are created by adding one.
            if (!tx && IsSxOffsetType(found->second.front()->m_calDataType)) {
                const uint32_t type = found->second.front()->m_calDataType;
                // The record of the version must be the group the units decompose.
                if (blockBytes != MultiTrxSxOffsetRecordBytes(type)) {
                    LogError(m_handleId, "%s() Unsupported Rx multi caldata ver: %u", name.c_str(),
                             unitHeader.version);
                    return false;
                }
                for (CBaseCalibrationDataUnit* unit : targets) {
                    // Each unit picks its part out of the same group. One unit that finds nothing
                    // turns the result false, but the remaining units are still read.
                    const bool read = UnitStep([&] {
                        auto& rx = *static_cast<CRxT1CalibrationDataUnit*>(unit);
                        return type == CAL_DATA_RX_CB
                                   ? DecomposeSxOffsetGroup(
                                         rx, HeaderAt<MmtstRxPlSxOffsetCbGroupV9>(data))
                                   : DecomposeSxOffsetGroup(
                                         rx, HeaderAt<MmtstRxPlSxOffsetLmhbGroupV9>(data));
                    });
                    unit->m_isLoaded = read;
                    result = read && result;
                }
                continue;
            }
            for (CBaseCalibrationDataUnit* unit : targets) {
                // A TAS unit whose carkit the record lacks keeps its tables, unloaded; the
                // read goes on with the other units.
                bool read = true;
                // Two answers are kept apart: known says whether the version can be parsed at all,
                // read whether this unit found its data. An unknown version ends the parse; a unit
                // without its data is just left unloaded.
                const bool known = UnitStep([&] {
                    if (tx) {
                        return ParseTxBlocks(*static_cast<CTxCalibrationDataUnit*>(unit),
                                             unitHeader.version, data, unitHeader.blockCount);
                    }
                    return ParseRxBlocks(*static_cast<CRxT1CalibrationDataUnit*>(unit),
                                         unitHeader.version, data, unitHeader.blockCount, &read);
                });
                if (!known) {
                    LogError(m_handleId, UnsupportedVersionLine(tx), name.c_str(),
                             unitHeader.version);
                    return false;
                }
                unit->m_isLoaded = read;
                // A band met twice keeps its first unit's list, as the per-command read does.
                if (!tx && GivesBaseFrequencies(unit->m_calDataType, unitHeader.version)) {
                    m_baseFrequencies.emplace(unit->m_band, unit->m_freqKhzList);
                }
            }
        }
    } catch (...) {
        // An exception from a unit becomes a plain false, which ExecuteGetMultiTrxCalDataCmd
        // reports as a failed parse.
        return false;
    }
    return result;
}

// Writes one tuning record per unit, batched into requests of at most kTuningSetEntries. No done
// flags are used here, so each call sends the units of the type again; partial units that were
// never loaded are passed over.
void CCalDataInterfaceV9::WriteNvramTuningDataV9r(uint32_t type) {
    const std::string name = Qualified("WriteNvramTuningDataV9r");
    Log(m_handleId, "%s() %s, calDataType = %d", name.c_str(), RatName(), static_cast<int>(type));
    if (type != CAL_DATA_TX && type != CAL_DATA_RX_TYPE1) {
        Fail(3000, name, "%s() The function does not handle calDataType = %d, Need to check flow",
             name.c_str(), static_cast<int>(type));
    }
    // Starts zeroed, so entry bytes and array places that no record fills go out as 0.
    auto request = std::make_unique<MmrfTuningSetRequest>();
    request->rat = m_ratIndex;
    request->trxType = type == CAL_DATA_TX ? 0 : 1;
    // Sends whatever the shared request holds at that moment and leaves it as it is; the caller
    // clears it. A call that succeeds can still bring a nonzero status, which throws.
    auto send = [&] {
        const std::string execute = Qualified("ExecuteSetTrxTuningDataCmdV9r");
        Log(m_handleId, "%s() %s", execute.c_str(), RatName());
        Log(m_handleId, "rat:%u, trx_type:%d, cid_num:%d", request->rat,
            static_cast<int>(request->trxType), static_cast<int>(request->cidCount));
        MmrfTuningSetConfirm confirm{};
        CalDataCallFailure failure(m_handleId, Status());
        CheckedCalls(failure).QUOR_MMRf_EN_SET_TRX_RF_TUNNING_DATA_r(
            static_cast<int>(m_handleId), kTuningSetTimeoutMs, request.get(), &confirm);
        if (confirm.status != 0) {
            Fail(3000, execute, "ExecuteSetTrxTuningDataCmdV9r failed! status = %d",
                 static_cast<int>(confirm.status));
        }
        Log(m_handleId, "ExecuteSetTrxTuningDataCmdV9r OK! status = %d", 0);
    };
    for (const auto& unit : m_units) {
        if (unit->m_calDataType != type || (unit->m_isPartial && !unit->m_isLoaded)) {
            continue;
        }
        if (type == CAL_DATA_TX) {
            const auto& tx = static_cast<const CTxCalibrationDataUnit&>(*unit);
            Log(m_handleId,
                "TX Base Cal Data[unit%d]: %s bandNo = %d, calIdx = %d, bwIdx = %d, bwKhz = %u, "
                "freqCount = %zu",
                static_cast<int>(tx.m_unitIdx), RatName(), static_cast<int>(tx.m_band),
                static_cast<int>(tx.m_calIdx), static_cast<int>(tx.m_bwIdx), tx.m_bwKhz,
                tx.GetFrequencyCount());
        } else {
            Log(m_handleId,
                "RX Base Cal Data[unit%d]: %s bandNo = %d, calIdx = %d, feIdx = %d, sxIdx = (%s), "
                "freqCount = %zu",
                static_cast<int>(unit->m_unitIdx), RatName(), static_cast<int>(unit->m_band),
                static_cast<int>(unit->m_calIdx), static_cast<int>(unit->m_feIdx),
                JoinToString(
                    std::vector<unsigned int>(unit->m_sxIdxList.begin(), unit->m_sxIdxList.end()),
                    ", ")
                    .c_str(),
                unit->GetFrequencyCount());
        }
        // The full request is sent only when another unit needs a place, and the rest goes out
        // after the loop. With one unit more than fits, the first request is full and the second
        // holds one. An exact fit sends no empty request.
        if (request->cidCount == kTuningSetEntries) {
            send();
            // Just the entries and the count are cleared; rat and trxType were set before the loop
            // and must stay for the next batch.
            std::memset(request->entries, 0, sizeof request->entries);
            request->cidCount = 0;
        }
        MmrfTuningSetEntry& entry = request->entries[request->cidCount];
        entry.calIndex = unit->m_calIdx;
        // A refused record names the fill that refused it.
        const std::string fill = Qualified(type == CAL_DATA_TX ? "FillNvramTxTuningDataV9r"
                                                               : "FillNvramRxTuningDataV9r");
        // The record's frequency array has a fixed length and the copies below do not check it, so
        // the count is tested before any copy.
        if (unit->GetFrequencyCount() > kTuningFrequencies) {
            if (type == CAL_DATA_TX) {
                Fail(3000, fill, "The number of tx frequencies = %zu exceeds %zu, failed.",
                     unit->GetFrequencyCount(), kTuningFrequencies);
            }
            Fail(3000, fill, "The number of rx frequencies = %zu exceeds %zu, failed.",
                 unit->GetFrequencyCount(), kTuningFrequencies);
        }
        if (type == CAL_DATA_TX) {
            const auto& tx = static_cast<const CTxCalibrationDataUnit&>(*unit);
            // Tuning data are taken from the initial table set, also when a result set exists.
            const TxCalTableSet& set = tx.m_txCalTable[kTxSetInitial];
            // The four arrays filled from the handles have fixed lengths, so a longer list must be
            // refused before the loop writes into them.
            if (set.m_pa_level_handle.size() > kTuningPaLevels) {
                Fail(3000, fill, "The number of PA level handle = %zu exceeds %zu, failed.",
                     set.m_pa_level_handle.size(), kTuningPaLevels);
            }
            if (set.m_pa_level_idx.size() > kTuningPaLevelIndexes) {
                Fail(3000, fill, "The number of PA level index = %zu exceeds %zu, failed.",
                     set.m_pa_level_idx.size(), kTuningPaLevelIndexes);
            }
            MmrfTxTuningRecord record{};
            record.band = tx.m_band;
            record.calRoomTemperatureIndex = set.m_temp_idx;
            record.paSectionUsed = set.m_pa_section_used;
            record.paModeUsed = set.m_pa_mode_used;
            std::copy(tx.m_freqKhzList.begin(), tx.m_freqKhzList.end(), record.subbandFrequencyKhz);
            // One handle is spread over parallel arrays: entry h of each array describes the same
            // PA level.
            for (size_t h = 0; h < set.m_pa_level_handle.size(); ++h) {
                record.paModeIndex[h] = set.m_pa_level_handle[h].paMode;
                record.dcdcLevel[h] = set.m_pa_level_handle[h].dcdcLevel;
                record.qam256Used[h] = set.m_pa_level_handle[h].qam256Usage;
                record.prf[h] = set.m_pa_level_handle[h].prf;
            }
            std::copy(set.m_pa_level_idx.begin(), set.m_pa_level_idx.end(), record.paLevelIndex);
            std::memcpy(entry.record, &record, sizeof record);
        } else {
            MmrfRxTuningRecord record{};
            record.band = unit->m_band;
            // The first SX index serves as the route, or 0 when the unit has none.
            record.baseRfRoute = unit->m_sxIdxList.empty() ? 0 : unit->m_sxIdxList[0];
            std::copy(unit->m_freqKhzList.begin(), unit->m_freqKhzList.end(),
                      record.subbandFrequencyKhz);
            // Only the used part of the record is copied; the rest of the entry stays 0 from the
            // last clearing.
            std::memcpy(entry.record, &record, kRxTuningRecordBytesUsed);
        }
        ++request->cidCount;
    }
    // Sends the last, partly filled batch; with no matching units nothing is sent.
    if (request->cidCount != 0) {
        send();
    }
}

// Reads the TPWO values of the Tx units in batches of bandwidth and calibration index pairs.
// Without the capability there is nothing to read, and that counts as success.
bool CCalDataInterfaceV9::ReadNvramTPWOData() {
    if ((CapabilityItem(kMmrfItemCalDataTpwoSetGet) & 1u) == 0) {
        return true;
    }
    Log(m_handleId, "%s() %s", Qualified("ReadNvramTPWOData").c_str(), RatName());
    auto request = std::make_unique<MmrfTpwoRequest>();
    // Maps an entry's position in the request to its unit. Positions start again at 0 with each
    // request, so the map must be emptied along with it.
    std::map<size_t, CTxCalibrationDataUnit*> positions;
    bool result = true;
    for (const auto& unit : m_units) {
        if (unit->m_calDataType != CAL_DATA_TX || IsDummyTxUnit(*unit)) {
            continue;
        }
        // One request holds 7,680 entries; the rest go into the next.
        if (request->entryCount == kTpwoEntries) {
            // The call stands before && so that a batch is still read after an earlier one failed.
            // With 7,681 units the first request carries 7,680 entries and the second carries one.
            result = ParseGetTpwoData(request.get(), positions) && result;
            // Clears the whole request including entryCount, so the next unit is entered at
            // position 0.
            std::memset(request.get(), 0, sizeof *request);
            positions.clear();
        }
        auto* tx = static_cast<CTxCalibrationDataUnit*>(unit.get());
        positions[request->entryCount] = tx;
        MmrfTpwoEntry& entry = request->entries[request->entryCount++];
        entry.bandwidthKhz = tx->m_bwKhz;
        entry.calIndex = tx->m_calIdx;
    }
    if (request->entryCount != 0) {
        result = ParseGetTpwoData(request.get(), positions) && result;
    }
    return result;
}

// Passes each route report to its unit. The report's type decides the cast, so it must agree with
// the unit's class. A type without a case answers false.
bool CCalDataInterfaceV9::EvaluateCalibrationResult(const CCalibrationPlan& plan) {
    const bool pdGear = IsPdGearExtension();
    return EvaluateRouteReports(
        InterfaceQualified("EvaluateCalibrationResult"), plan.routeReportsV9,
        [&](const RouteReportV9& report, CBaseCalibrationDataUnit* unit) {
            switch (report.type) {
                case CAL_DATA_TX:
                case CAL_DATA_TAS_TX: {
                    auto* tx = static_cast<CTxCalibrationDataUnit*>(unit);
                    // Evaluation and interpolation must come from the same variant, and the
                    // interpolation comes second because it works from the points just evaluated.
                    if (pdGear) {
                        tx->EvaluateCalibrationResultV9rPdExt1(report.txRpt);
                        tx->CalcInterpolationV9rPdExt1();
                    } else {
                        tx->EvaluateCalibrationResult(report.txRpt);
                        tx->CalcInterpolation();
                    }
                    return true;
                }
                case CAL_DATA_TX_MULTI_COUPLER:
                    // The second coupler is measured at every frequency: nothing to interpolate.
                    static_cast<CTxMultiCplCalibrationDataUnit*>(unit)->EvaluateCalibrationResult(
                        report.txRpt);
                    return true;
                case CAL_DATA_RX_TYPE1:
                case CAL_DATA_RX_LMHB:
                case CAL_DATA_RX_CB:
                case CAL_DATA_TAS_RX: {
                    // The TAS unit walks its TAS steps and keys its values by carkit.
                    auto* rx = static_cast<CRxT1CalibrationDataUnit*>(unit);
                    rx->EvaluateCalibrationResultV9(report.rxRpt);
                    rx->CalcInterpolation();
                    return true;
                }
                default:
                    return false;
            }
        });
}

}  // namespace QUORCalibrationLibrary
