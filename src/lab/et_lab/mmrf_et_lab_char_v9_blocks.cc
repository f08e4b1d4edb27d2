// The ET blocks of the lab characterisation V9: the block stores, the ET sections of the
// calibration-data file and the PDU transfers to and from the phone.

#include <algorithm>
#include <array>
#include <cstring>

#include "caldata/cal_data_capability_items.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/mmrf/mmrf_et_v9_log_lines.h"
#include "items/mmrf/mmrf_et_v9_steps.h"
#include "lab/et_lab/mmrf_et_lab_char_v9.h"
#include "lab/et_lab/mmrf_et_lab_char_v9_rules.h"
#include "target/mmrf_etdpd_capability_items.h"

namespace QUORCalibrationLibrary {

namespace {

// Longest wait for one phone command in this namespace, in milliseconds; both transfer directions
// pass it.
constexpr unsigned int kCommandTimeoutMs = 5000;
// The multi-mode RF capability item whose bit 0 selects the " ET Tuning Data" sections.
constexpr size_t kMmrfTuningSectionItem = kMmrfItemCalDataPurifyRfTuningData;

// The phone's status message is a fixed-size array that may be full to its last byte, with no
// terminator. strnlen stops at the array's size, so the copy doesn't run into the fields behind
// it.
std::string StatusText(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

// Shorter text comes back unchanged. The limits passed below are 127 for section names, and 99 or
// 119 for error texts.
std::string Cut(const std::string& text, size_t most) {
    return text.substr(0, std::min(text.size(), most));
}

// The shift binds tighter than the mask, so this tests bit `kind`: with bitmap 6, kinds 1 and 2
// are selected and kind 0 is not. `kind` must stay below 32, the width of the bitmap.
bool Selected(uint32_t bitmap, unsigned kind) {
    return (bitmap >> kind & 1u) != 0;
}

}  // namespace

// ---- the stores ----

uint32_t CMmrfEtLabCharV9::GetBlockCount(uint32_t kind) const {
    return kind < kEtV9Kinds ? static_cast<uint32_t>(m_etBlocks[kind].size()) : 0;
}

// The pointer leads into the store itself. It goes stale once a record is added to that kind or
// the stores are cleared, so use it before either happens. A null result covers an unknown kind as
// well as an index past the end.
const std::vector<uint8_t>* CMmrfEtLabCharV9::GetBlockData(uint32_t kind, uint32_t index) const {
    if (kind >= kEtV9Kinds || index >= m_etBlocks[kind].size()) {
        return nullptr;
    }
    return &m_etBlocks[kind][index];
}

// A record of unknown kind or wrong length is dropped without a log line or an error. A caller
// that has to know can compare GetBlockCount before and after.
void CMmrfEtLabCharV9::AddBlockData(uint32_t kind, const std::vector<uint8_t>& record) {
    if (kind < kEtV9Kinds && record.size() == kEtV9RecordBytes[kind]) {
        m_etBlocks[kind].push_back(record);
    }
}

void CMmrfEtLabCharV9::ClearBlockStores() {
    for (auto& store : m_etBlocks) {
        store.clear();
    }
    // The flags go down together with the records. SetEtDataToTarget and WriteToFile find a
    // segment's records by adding up blkNum over the flagged segments, so a flag left standing
    // would point at records that are gone. The segment list itself stays.
    for (EtV9BwInfo& info : m_bwInfos) {
        info.hasData = false;
    }
}

std::string CMmrfEtLabCharV9::SectionName(const EtV9BwInfo& info) const {
    // Both the object's own switch and bit 0 of the capability item are needed for the tuning-data
    // name. Reading and writing both take their names from here, which keeps the two on the same
    // sections.
    const bool tuning = m_useTuningDataSection && (MmrfItem(kMmrfTuningSectionItem) & 1u) != 0;
    return Cut(EtV9SectionName(m_rat, info, tuning), 127);
}

// ---- the calibration-data file ----

void CMmrfEtLabCharV9::ReadEtSectionsFromFile(TIniFile* file) {
    const uint32_t id = GetHandleId();
    if (file == nullptr) {
        Fail(3000, ErrorDetailNullPointer("file"));
    }
    for (uint32_t i = 0; i < m_bwInfos.size(); ++i) {
        const std::string section = SectionName(m_bwInfos[i]);
        if (!file->SectionExists(section.c_str())) {
            LogError(id, "ET section: [%s] doesn't exist", section.c_str());
            // When kind 0 alone is selected (bitmap exactly 1), a missing section is logged and
            // reading still goes on. With another bitmap it ends the read.
            if (m_readSelector.bitmap != 1) {
                Fail(2000, ErrorDetailSection(section.c_str()));
            }
        }
        Log(id, "Read: %s", section.c_str());
        ReadSectionCalDataFromFile(section, file, i);
    }
    Log(id,
        "bw_info_1: %d, et_fac_cal_info_2: %d, et_control_3: %d, et_etm_vpa_config_4: %d, "
        "et_tpc_cal_data_5: %d, et_cal_data_6: %d",
        static_cast<int>(m_etBlocks[0].size()), static_cast<int>(m_etBlocks[1].size()),
        static_cast<int>(m_etBlocks[2].size()), static_cast<int>(m_etBlocks[3].size()),
        static_cast<int>(m_etBlocks[4].size()), static_cast<int>(m_etBlocks[5].size()));
}

void CMmrfEtLabCharV9::ReadSectionCalDataFromFile(const std::string& section, TIniFile* file,
                                                  uint32_t segment) {
    const uint32_t id = GetHandleId();
    EtV9BwInfo& info = m_bwInfos[segment];
    DpdV7IniFault fault;
    std::vector<std::string> notes;
    std::array<size_t, kEtV9Kinds> before{};
    // The store sizes before reading mark where this segment's records begin. If a store grows
    // from 4 to 6 records, the segment owns two of them, starting at index 4.
    for (unsigned k = 0; k < kEtV9Kinds; ++k) {
        before[k] = m_etBlocks[k].size();
    }
    if (!ReadEtV9Section(file, ErrorStatus(), section.c_str(), m_readSelector.bitmap, info, false,
                         &m_etBlocks, &fault, &notes)) {
        // rfind with position 0 is a starts-with test. Faults that begin with "Number of" are
        // logged in their own words. For the others the error status is set first, because their
        // log line takes its text from GetStatusText.
        if (fault.log.rfind("Number of", 0) == 0) {
            LogError(id, "%s", fault.log.c_str());
        } else {
            ErrorStatus().SetError(fault.code, fault.detail.c_str());
            LogError(id,
                     "QUORCalibrationLibrary::CMmrfEtLabCharV9::ReadSectionCalDataFromFile() %s",
                     ErrorStatus().GetStatusText());
        }
        Fail(fault.code, fault.detail);
    }
    // Notes are logged at error level but don't stop the read.
    for (const std::string& note : notes) {
        LogError(id, "%s", note.c_str());
    }
    // Kind 0 is left out because it holds bandwidth entries, not block records. The helper itself
    // passes over the kinds it has no rule for.
    for (unsigned k = 1; k < kEtV9Kinds; ++k) {
        KeepFirstBlockOnlyKeys(k, &m_etBlocks[k], before[k], m_etBlocks[k].size() - before[k]);
    }
    // Set last, so that a segment whose section failed to read isn't taken for the phone or for
    // the output file.
    info.hasData = true;
}

void CMmrfEtLabCharV9::WriteToFile(TIniFile* file) {
    const uint32_t id = GetHandleId();
    if (file == nullptr) {
        Fail(3000, ErrorDetailNullPointer("file"));
    }
    // Index of the current segment's first block record, the same in the stores of kinds 1 and up.
    // Segments without data don't move it, as they have no records: with block counts 2, 3 and 1
    // and no data in the second, the third segment starts at record 2.
    uint32_t record = 0;
    for (uint32_t i = 0; i < m_bwInfos.size(); ++i) {
        const EtV9BwInfo& info = m_bwInfos[i];
        if (!info.hasData) {
            continue;
        }
        const std::string section = SectionName(info);
        // Every selected kind is checked before the first key of the section is written. With
        // record 2, two blocks and a store of 3 records, 4 exceeds 3 and the write ends here;
        // sections handled earlier have already been written to `file`.
        for (unsigned k = 1; k < kEtV9Kinds; ++k) {
            if (Selected(m_writeSelector.bitmap, k) &&
                record + info.blkNum > m_etBlocks[k].size()) {
                LogError(id, "CMmrfEtCalibrationV9::WriteToFile() BW block size(%u) exceeds %u.",
                         static_cast<unsigned>(record + info.blkNum),
                         static_cast<unsigned>(m_etBlocks[k].size()));
                Fail(3000, "QUORCalibrationLibrary::CMmrfEtLabCharV9::WriteToFile");
            }
        }
        Log(id, "Write: %s", section.c_str());
        WriteSectionCalDataToFile(section, file, i, record);
        record += info.blkNum;
    }
}

void CMmrfEtLabCharV9::WriteSectionCalDataToFile(const std::string& section, TIniFile* file,
                                                 uint32_t segment, uint32_t firstRecord) {
    const uint32_t id = GetHandleId();
    const bool calibrationIdx = (MmrfItem(kMmrfTuningSectionItem) & 1u) == 0;
    for (const auto& [key, value] : EtV9SectionKeys(m_etBlocks, m_writeSelector.bitmap, firstRecord,
                                                    m_bwInfos[segment], calibrationIdx)) {
        // The first key that can't be written ends the section, and the keys before it have been
        // written by then.
        const bool written =
            file->WriteString(section.c_str(), key.c_str(), value.c_str()) == E_INI_FILE_OK;
        if (!CheckCalibrationDataWritten(id, written, section.c_str())) {
            Fail(3000, ErrorDetailSection(section.c_str()));
        }
    }
}

// ---- the transfers ----

std::vector<DpdV8Command> CMmrfEtLabCharV9::PlanPdus(const std::vector<size_t>& taking,
                                                     uint32_t bitmap) {
    // One size per entry of `taking`, in the same order. The `first` and `count` of the planned
    // commands therefore index `taking`, not m_bwInfos.
    std::vector<uint32_t> bytes;
    for (size_t i : taking) {
        bytes.push_back(EtV9BandwidthBytes(bitmap, m_bwInfos[i].blkNum));
        // A segment that no PDU can hold would be sent alone and overrun the data area.
        if (bytes.back() > kEtV9PduDataBytes) {
            const std::string text =
                EtText("band %d CID %d BW%d needs %u bytes, a PDU holds %u", m_bwInfos[i].band,
                       m_bwInfos[i].cid, static_cast<int>(m_bwInfos[i].bwIdxInCid),
                       static_cast<unsigned>(bytes.back()), kEtV9PduDataBytes);
            LogError(GetHandleId(), "%s", text.c_str());
            Fail(3000, text);
        }
    }
    return PlanWholeBandwidthCommands(bytes);
}

// Sends what was read from the file, so the read selector decides the kinds here. The opposite
// direction, GetEtDataFromTarget, uses the write selector because its records are meant for
// WriteToFile.
void CMmrfEtLabCharV9::SetEtDataToTarget() {
    const uint32_t id = GetHandleId();
    std::vector<size_t> taking;
    for (size_t i = 0; i < m_bwInfos.size(); ++i) {
        if (m_bwInfos[i].hasData) {
            taking.push_back(i);
        }
    }
    // The stores hold records of the segments with data only, in segment order.
    uint32_t firstSegment = 0;
    // Two cursors are needed because kind 0 has one record per segment and the other kinds one per
    // block. With block counts 2, 1 and 3 and commands of two and one segments, the second command
    // starts at segment 2 and record 3.
    uint32_t firstRecord = 0;
    for (const DpdV8Command& command : PlanPdus(taking, m_readSelector.bitmap)) {
        uint32_t records = 0;
        uint32_t bytes = 0;
        for (size_t k = command.first; k < command.first + command.count; ++k) {
            records += m_bwInfos[taking[k]].blkNum;
            bytes += EtV9BandwidthBytes(m_readSelector.bitmap, m_bwInfos[taking[k]].blkNum);
            Log(id, "num_of_bw: %d, currPduSize: %d", static_cast<int>(k - command.first + 1),
                static_cast<int>(bytes));
        }
        ProcessSetETCommand(static_cast<uint32_t>(command.count), firstSegment, records,
                            firstRecord, command.last);
        firstSegment += static_cast<uint32_t>(command.count);
        firstRecord += records;
    }
}

void CMmrfEtLabCharV9::ProcessSetETCommand(uint32_t segments, uint32_t firstSegment,
                                           uint32_t records, uint32_t firstRecord, bool last) {
    const uint32_t id = GetHandleId();
    const uint32_t bitmap = m_readSelector.bitmap;
    // A result of zero or more is the kind whose record was not found. The log then gives the
    // start index that applies to it: the segment for kind 0, the record for the others.
    const int missing =
        FillEtV9Pdu(m_etBlocks, bitmap, firstSegment, segments, firstRecord, records, m_pdu.get());
    if (missing >= 0) {
        LogError(id, "GetBlockData(%d, %d) fail", missing,
                 static_cast<int>(missing == 0 ? firstSegment : firstRecord));
        Fail(3000, ErrorDetailNullPointer("blkData"));
    }
    // The request has a single byte for word2, so 0x0123 goes out as 0x23.
    const MmrfEtV9Req request{static_cast<uint8_t>(last ? 1 : 0),
                              static_cast<uint8_t>(m_readSelector.word2 & 0xFFu), m_rat, bitmap,
                              segments};
    // Starts zeroed: a status message that isn't filled in reads as empty text, and that counts as
    // a failure below, since just the exact text "OK" passes.
    MmrfEtV9SetCnf confirm{};
    Calls().QUOR_MMRf_SetEt_V9_r(static_cast<int>(id), kCommandTimeoutMs, &request, m_pdu.get(),
                                 &confirm);
    const std::string status = StatusText(confirm.statusMsg, sizeof confirm.statusMsg);
    if (status != "OK") {
        const std::string text =
            Cut(EtText("QUOR_MMRf_SetEt_V9_r with error. status_msg: %s", status.c_str()), 99);
        LogError(id, "%s", text.c_str());
        Fail(4001, text);
    }
}

// Asks for all segments, with or without data. ProcessGetETCommand finds segment i at entry i of
// the kind 0 store, which holds only if that store is empty on entry, so the stores have to be
// cleared first.
void CMmrfEtLabCharV9::GetEtDataFromTarget() {
    const uint32_t id = GetHandleId();
    std::vector<size_t> every(m_bwInfos.size());
    for (size_t i = 0; i < every.size(); ++i) {
        every[i] = i;
    }
    for (const DpdV8Command& command : PlanPdus(every, m_writeSelector.bitmap)) {
        uint32_t bytes = 0;
        for (size_t i = command.first; i < command.first + command.count; ++i) {
            // Stored before the command goes out, because ProcessGetETCommand builds its request
            // list from these records.
            m_etBlocks[0].push_back(EtV9BwRecord(m_bwInfos[i]));
            bytes += EtV9BandwidthBytes(m_writeSelector.bitmap, m_bwInfos[i].blkNum);
            Log(id, "num_of_bw: %d, currPduSize: %d", static_cast<int>(i - command.first + 1),
                static_cast<int>(bytes));
        }
        ProcessGetETCommand(static_cast<uint32_t>(command.first),
                            static_cast<uint32_t>(command.count), command.last);
    }
}

void CMmrfEtLabCharV9::ProcessGetETCommand(uint32_t firstSegment, uint32_t segments, bool last) {
    const uint32_t id = GetHandleId();
    const uint32_t bitmap = m_writeSelector.bitmap;
    if (m_etBlocks[0].size() < size_t{firstSegment} + segments) {
        Fail(3000, "QUORCalibrationLibrary::CMmrfEtLabCharV9::ProcessGetETCommand");
    }
    std::vector<MmrfEtBwEntryV9> list(segments);
    uint32_t blocks = 0;
    for (uint32_t k = 0; k < segments; ++k) {
        // The stored bytes are taken over as the request's entry, so a kind 0 record must hold at
        // least sizeof list[k] bytes. The sum of blkNum is the number of block records the answer
        // is checked against.
        std::memcpy(&list[k], m_etBlocks[0][firstSegment + k].data(), sizeof list[k]);
        blocks += list[k].blkNum;
    }
    const MmrfEtV9Req request{static_cast<uint8_t>(last ? 1 : 0),
                              static_cast<uint8_t>(m_writeSelector.word2 & 0xFFu), m_rat, bitmap,
                              segments};
    MmrfEtV9GetCnf confirm{};
    // m_pdu is shared with the sending direction and between commands. Clearing it keeps the bytes
    // of an earlier transfer from being taken for this answer.
    std::memset(m_pdu.get(), 0, sizeof *m_pdu);
    Calls().QUOR_MMRf_GetEt_V9_r(static_cast<int>(id), kCommandTimeoutMs, &request, list.data(),
                                 &confirm, m_pdu.get());
    const std::string status = StatusText(confirm.statusMsg, sizeof confirm.statusMsg);
    std::string text;
    // The segment count is compared only once the status is "OK". The log gets the full text, the
    // error at most 119 characters of it.
    if (status != "OK") {
        text = EtText("QUOR_MMRf_GetEt_V9_r with error. status_msg: %s", status.c_str());
    } else if (confirm.numOfBw != request.numOfBw) {
        text = EtText(
            "QUOR_MMRf_GetEt_V9_r() with error. confirm of num_of_bw(%d) doesn't match request "
            "num_of_bw(%d)",
            confirm.numOfBw, static_cast<int>(request.numOfBw));
    }
    if (!text.empty()) {
        LogError(id, "%s", text.c_str());
        Fail(4001, Cut(text, 119));
    }
    const std::string fault = TakeEtV9PduRecords(*m_pdu, bitmap, blocks, &m_etBlocks);
    if (!fault.empty()) {
        LogError(id, "%s", fault.c_str());
        Fail(4005, fault);
    }
    // The flags are set after the records have been taken over, so a command that fails leaves its
    // segments' flags as they were.
    for (uint32_t i = firstSegment; i < firstSegment + segments; ++i) {
        m_bwInfos[i].hasData = true;
    }
}

}  // namespace QUORCalibrationLibrary
