// CEDGEApc8PaClass: the level table's ways to and from the phone: the run-time PA gains of a
// band, the PA block of the TX data record and the RF special-coefficient record, read back
// first so that the bands this run does not calibrate keep the phone's levels.

#include <cstddef>
#include <cstring>
#include <memory>

#include "foundation/log/quor_log.h"
#include "items/base/nvram_record_access.h"
#include "items/gsm/edge_apc_8pa_class.h"
#include "items/gsm/edge_apc_tables.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kRuntimeTimeoutMs = 5000;
constexpr unsigned int kTxDataTimeoutMs = 5000;
constexpr unsigned int kNvramReadTimeoutMs = 5000;
constexpr char kRfSpecialCoefRecordId[] = "NVRAM_EF_L1_RFSPECIALCOEF_LID";

// The PA block of the TX data record's tail: a presence byte, one spare byte, the table.
constexpr size_t kPaBlockPresent = 0;
constexpr size_t kPaBlockTable = 2;
static_assert(offsetof(GsmTxDataSetRequest, data) + offsetof(GsmTxDataRecord, epskPaBlock) +
                      kPaBlockTable ==
                  5596,
              "the PA block of the TX data record");
static_assert(offsetof(GsmTxDataRecord, epskPaBlock) + kPaBlockTable == 5592,
              "the PA block of the TX data confirm");
static_assert(offsetof(GsmTxDataRecordWide, epskPaBlock) + kPaBlockTable == 5848,
              "the PA block of the wide TX data confirm");
static_assert(kPaBlockTable + sizeof(EpskPaOctLevelTable) <= sizeof(GsmTxDataRecord::epskPaBlock),
              "the PA block inside the record");

// The table of a TX data tail, entry by entry.
void ReadPaBlock(const uint8_t (&tail)[386], EpskPaOctLevelTable* table) {
    std::memcpy(table, tail + kPaBlockTable, sizeof *table);
    for (auto& band : table->level) {
        for (EpskPaOctLevel& level : band) {
            level.reserved = 0;
        }
    }
}

}  // namespace

void CEDGEApc8PaClass::SetOctLevelPaControlRuntimeToTarget(uint32_t band) {
    const uint32_t id = GetHandleId();
    Log(id, "CEDGEApcClass::SetOctLevelPaControlRuntimeToTarget(): Band: %d", band);
    RfEpskSetTxPaOctLevDataReq request{};
    request.band = static_cast<uint8_t>(band);
    const int32_t used = band < kGsmBandCount ? m_octLevelCount[band] : 0;
    for (int32_t k = 0; k < used && k < static_cast<int32_t>(kEpskPaOctLevelCount); ++k) {
        request.paGain[k] = GetOctLevelPaGain(band, k);
    }
    Calls().QUOR_Rf_EPSK_SetTxPaOctLevData_Ex_r(static_cast<int>(id), kRuntimeTimeoutMs, &request);
}

void CEDGEApc8PaClass::ComposeEpskPaDataParam(GsmTxDataSetRequest* record) {
    Log(GetHandleId(), "CEDGEApc8PaClass::ComposeEpskPaDataParam()");
    uint8_t* tail = record->data.epskPaBlock;
    tail[kPaBlockPresent] = 1;
    EpskPaOctLevelTable table = m_paOctLevelTable;
    for (auto& band : table.level) {
        for (EpskPaOctLevel& level : band) {
            level.reserved = 0;
        }
    }
    std::memcpy(tail + kPaBlockTable, &table, sizeof table);
}

void CEDGEApc8PaClass::SetPaDataByTxData(uint8_t flag) {
    auto record = std::make_unique<GsmTxDataSetRequest>();
    record->selector = flag;
    ComposeEpskPaDataParam(record.get());
    SetTxData(record.get());
}

void CEDGEApc8PaClass::WritePaDataToNvram() {
    const uint32_t id = GetHandleId();
    // The record holds other coefficients, and the bands this run leaves alone: it is read and
    // merged before the first compose.
    if (!m_phoneTableMerged) {
        ReadNvramForPartialUpdate();
    }
    EnsureRecordBuffer(kRfSpecialCoefRecordId, &m_paOctLevelRecord);
    Calls().QUOR_NVRAM_Compose_EPSKtxPaOctLevData_r(static_cast<int>(id), &m_paOctLevelTable,
                                                    m_paOctLevelRecord.buffer.get(),
                                                    m_paOctLevelRecord.length);
    WriteRecordOrThrow(kRfSpecialCoefRecordId, m_paOctLevelRecord,
                       "QUOR_NVRAM_4Bytes_LID_Write_Ex_r() fail, nv_write_cnf.status != 0",
                       "QUOR_NVRAM_4Bytes_LID_Write_Ex_r() fail, nv_write_cnf.status != 0");
}

void CEDGEApc8PaClass::UpdatePaDataToTarget(uint8_t flag) {
    if (!HasTxDataPaPath()) {
        WritePaDataToNvram();
        return;
    }
    // With the fast-hopping calibration the uplink item composes the record from both items.
    if (GgeFhcEnabled()) {
        return;
    }
    if (!m_phoneTableMerged) {
        ReadNvramForPartialUpdate();
    }
    SetPaDataByTxData(flag);
}

void CEDGEApc8PaClass::WriteNvram() {
    const uint32_t id = GetHandleId();
    Log(id, "CEDGEApc8PaClass::WriteNvram()");
    if (!HasEightLevelPa(m_ggeCapability)) {
        LogError(id, " The chip is not supported EPSK 8-level TX PA");
        m_errorStatus.SetError(4004, "EPSK 8-level TX PA");
        throw CQuorErrorStatus(m_errorStatus);
    }
    UpdatePaDataToTarget(1);
}

void CEDGEApc8PaClass::ReadNvramForPartialUpdate() {
    const uint32_t id = GetHandleId();
    if (HasTxDataPaPath()) {
        GsmTxDataGetRequest request{};
        request.reserved[sizeof request.reserved - 1] = 1;  // byte 14
        if (HasWideTemperatureTxData(m_ggeCapability)) {
            auto confirm = std::make_unique<GsmTxDataRecordWide>();
            Calls().QUOR_Rf_GetTxDataWideTemp_r(static_cast<int>(id), kTxDataTimeoutMs, &request,
                                                confirm.get());
            ReadPaBlock(confirm->epskPaBlock, &m_paOctLevelReadBack);
        } else {
            auto confirm = std::make_unique<GsmTxDataRecord>();
            Calls().QUOR_Rf_GetTxData_r(static_cast<int>(id), kTxDataTimeoutMs, &request,
                                        confirm.get());
            ReadPaBlock(confirm->epskPaBlock, &m_paOctLevelReadBack);
        }
    } else {
        if (!HasEightLevelPa(m_ggeCapability)) {
            return;
        }
        Log(id, "CEDGEApc8PaClass::ReadNvramForPartialUpdate()");
        EnsureRecordBuffer(kRfSpecialCoefRecordId, &m_paOctLevelRecord);
        QUOR_RESULT result =
            ReadNvramRecord(id, kRfSpecialCoefRecordId, 1, m_paOctLevelRecord.buffer.get(),
                            m_paOctLevelRecord.length, kNvramReadTimeoutMs);
        if (result != 0) {
            ThrowCommandError("QUOR_NVRAM_4Bytes_LID_Read_Ex_r", result);
        }
        Calls().QUOR_NVRAM_DeCompose_EPSKtxPaOctLevData_r(
            static_cast<int>(id), &m_paOctLevelReadBack, m_paOctLevelRecord.buffer.get(),
            m_paOctLevelRecord.length);
    }
    PartialUpdateByBandCalibrated();
    m_phoneTableMerged = true;
}

void CEDGEApc8PaClass::PartialUpdateByBandCalibrated() {
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (IsBandEnabled(band)) {
            continue;
        }
        Log(GetHandleId(),
            "CEDGEApc8PaClass::PartialUpdateByBandCalibrated() %s data needs to patitally "
            "updated from nvram.",
            kEpskBandNames[band]);
        std::memcpy(m_paOctLevelTable.level[band - 1], m_paOctLevelReadBack.level[band - 1],
                    sizeof m_paOctLevelTable.level[band - 1]);
    }
}

}  // namespace QUORCalibrationLibrary
