// What the lab characterisation V9 reads back after the phone's calibration: the ET
// calibration log (printed), the expanded log and the gain-dispersion report rows.

#include <cstring>
#include <memory>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/mmrf/mmrf_et_v9_log_lines.h"
#include "items/mmrf/mmrf_et_v9_steps.h"
#include "lab/et_lab/mmrf_et_lab_char_v9.h"
#include "lab/et_lab/mmrf_et_lab_char_v9_rules.h"
#include "lab/smart/mmrf_smart_char_report_generator.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kClass[] = "QUORCalibrationLibrary::CMmrfEtLabCharV9::";
constexpr unsigned int kCommandTimeoutMs = 5000;
constexpr const char* kExpendCommand = "QUOR_MMRf_GetEtExpendLog_V9_r";

}  // namespace

// Kind 0 gives the requested bandwidth entries and kind 1 the gain-dispersion records; another
// kind or an index past the end gives null. The pointer is good until GetEtExpendCalLog next
// clears or extends the stores.
const std::vector<uint8_t>* CMmrfEtLabCharV9::GetExpendLogBlockData(uint32_t kind,
                                                                    uint32_t index) const {
    const std::vector<std::vector<uint8_t>>* store = kind == 0   ? &m_expendLogBwInfos
                                                     : kind == 1 ? &m_gainDispersionRecords
                                                                 : nullptr;
    return store != nullptr && index < store->size() ? &(*store)[index] : nullptr;
}

void CMmrfEtLabCharV9::GetEtCalibrationLog() {
    Log(GetHandleId(), "%sGetEtCalibrationLog()", kClass);
    PrintEtV9CalibrationLog(GetHandleId(), m_rat, m_bwInfos);
}

void CMmrfEtLabCharV9::GetEtExpendCalLog() {
    const uint32_t id = GetHandleId();
    Log(id,
        "QUORCalibrationLibrary::CMmrfEtLabCharV9::GetEtExpendCalLog(), cal log execute flag:(%d)",
        m_calWithLog ? 1 : 0);
    // A retry of the item starts afresh: the first try's entries and records would otherwise be
    // requested and reported again.
    m_expendLogBwInfos.clear();
    m_gainDispersionRecords.clear();
    // With logging off no command is sent, but the report still gets its rows.
    // WriteGainDispersionReport tests the same flag and fills them with 999.
    if (!m_calWithLog) {
        Log(id, "Skip execute QUOR_MMRf_GetEtExpendLog_V9_r cmd");
        WriteGainDispersionReport();
        return;
    }
    std::vector<uint32_t> bytes;
    for (const EtV9BwInfo& info : m_bwInfos) {
        // The size of a segment's answer follows the log type: bit 0 adds one bandwidth record,
        // bit 1 one dispersion record per block. For type 3 and two blocks that is
        // kEtV9RecordBytes[0] plus twice kEtV9DispersionRecordBytes.
        bytes.push_back(
            ((m_expendLogType & 1u) != 0 ? kEtV9RecordBytes[0] : 0) +
            ((m_expendLogType & 2u) != 0 ? kEtV9DispersionRecordBytes * info.blkNum : 0));
    }
    for (const DpdV8Command& command : PlanWholeBandwidthCommands(bytes)) {
        uint32_t pdu = 0;
        for (size_t i = command.first; i < command.first + command.count; ++i) {
            // Entries are added in segment order from an empty store, so entry i belongs to
            // segment i. GetEtExpendCalLogCommand relies on this when it looks them up from
            // startSegment.
            m_expendLogBwInfos.push_back(EtV9BwRecord(m_bwInfos[i]));
            pdu += bytes[i];
            Log(id, "num_of_bw: %d, currPduSize: %d", static_cast<int>(i - command.first + 1),
                static_cast<int>(pdu));
        }
        GetEtExpendCalLogCommand(static_cast<uint32_t>(command.first),
                                 static_cast<uint32_t>(command.count), command.last);
    }
    // Written after the last command, because the report counts blocks across all commands.
    WriteGainDispersionReport();
}

void CMmrfEtLabCharV9::GetEtExpendCalLogCommand(uint32_t startSegment, uint32_t segments,
                                                bool last) {
    const uint32_t id = GetHandleId();
    Log(id, "%sGetEtExpendCalLogCommand()", kClass);
    if (m_expendLogBwInfos.size() < size_t{startSegment} + segments) {
        Fail(3000, std::string(kClass) + "GetEtExpendCalLogCommand");
    }
    std::vector<MmrfEtBwEntryV9> list(segments);
    uint32_t blocks = 0;
    for (uint32_t k = 0; k < segments; ++k) {
        std::memcpy(&list[k], m_expendLogBwInfos[startSegment + k].data(), sizeof list[k]);
        blocks += list[k].blkNum;
    }
    const MmrfEtV9Req request{static_cast<uint8_t>(last ? 1 : 0), 0, m_rat, m_expendLogType,
                              segments};
    MmrfEtV9GetCnf confirm{};
    // A new zeroed PDU for each command: a descriptor the phone leaves unfilled has count 0 and
    // fails the comparison with the expected blocks, instead of showing an earlier answer.
    auto pdu = std::make_unique<MmrfEtV9ExpendPdu>();
    std::memset(pdu.get(), 0, sizeof *pdu);
    Calls().QUOR_MMRf_GetEtExpendLog_V9_r(static_cast<int>(id), kCommandTimeoutMs, &request,
                                          list.data(), &confirm, pdu.get());
    const std::string status(confirm.statusMsg,
                             strnlen(confirm.statusMsg, sizeof confirm.statusMsg));
    std::string text;
    // Length limit of the error text: 99 characters for a status failure, 119 for a count
    // mismatch. The log line gets the same shortened text.
    size_t most = 99;
    if (status != "OK") {
        text = EtText("QUOR_MMRf_GetEtExpendLog_V9_r with error. status_msg: %s", status.c_str());
    } else if (confirm.numOfBw != request.numOfBw) {
        text = EtText(
            "QUOR_MMRf_GetEtExpendLog_V9_r() with error. confirm of num_of_bw(%d) doesn't match "
            "request num_of_bw(%d)",
            confirm.numOfBw, static_cast<int>(request.numOfBw));
        most = 119;
    }
    if (!text.empty()) {
        text = text.substr(0, most);
        LogError(id, "%s", text.c_str());
        Fail(4001, text);
    }
    // Without bit 1 no dispersion records were asked for, so their descriptor is not looked at.
    if ((request.bitmap & 2u) == 0) {
        return;
    }
    // One record per block of the asked segments, inside the data area.
    const MmrfEtV9Descriptor& records = pdu->descriptors[1];
    // Offset and count come from the phone and are checked before any byte is copied. The sum is
    // made in 64 bits, because in 32 bits an offset of 0xFFFFFFF0 plus 32 bytes would wrap to 16
    // and pass the size check.
    if (records.count != blocks ||
        uint64_t{records.offset} + uint64_t{records.count} * kEtV9DispersionRecordBytes >
            sizeof pdu->data) {
        const std::string fault =
            EtText("%s() gain-dispersion records (%u at %u) do not match the blocks (%u)",
                   kExpendCommand, static_cast<unsigned>(records.count),
                   static_cast<unsigned>(records.offset), static_cast<unsigned>(blocks));
        LogError(id, "%s", fault.c_str());
        Fail(4005, fault);
    }
    for (uint32_t r = 0; r < records.count; ++r) {
        const uint8_t* from = pdu->data + records.offset + r * kEtV9DispersionRecordBytes;
        // Appended in block order over all commands, so a record's index is the block's number
        // counted from the first segment.
        m_gainDispersionRecords.emplace_back(from, from + kEtV9DispersionRecordBytes);
    }
}

void CMmrfEtLabCharV9::WriteGainDispersionReport() {
    const uint32_t id = GetHandleId();
    // The phone gives one record per block: a segment reports its first block's.
    uint32_t firstBlock = 0;
    for (uint32_t i = 0; i < m_bwInfos.size(); ++i) {
        const EtV9BwInfo& info = m_bwInfos[i];
        MmrfEtV9DispersionRecord record{};
        bool found = false;
        if (m_calWithLog) {
            // With block counts 2, 3 and 1 the segments take records 0, 2 and 5.
            const std::vector<uint8_t>* data = GetExpendLogBlockData(1, firstBlock);
            if (data == nullptr) {
                // A missing record is logged and noted in the error status but doesn't throw. The
                // segment gets its 999 rows and the report goes on with the next one.
                LogError(id, "GetExpendLogBlockData(%d, %d) fail", 1, static_cast<int>(i));
                ErrorStatus().SetError(3000, ErrorDetailNullPointer("blkData").c_str());
            } else {
                std::memcpy(&record, data->data(), sizeof record);
                found = true;
            }
        }
        for (const std::string& row :
             EtLabGainDispersionRows(IsLteRat(), info, found ? &record : nullptr)) {
            m_report->WriteReport(row, 0);
        }
        // Moves on by all blocks of the segment, also when its record was missing, so that later
        // segments still find their own.
        firstBlock += info.blkNum;
    }
}

}  // namespace QUORCalibrationLibrary
