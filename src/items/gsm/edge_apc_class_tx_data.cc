// CEdgeApcClass: the ways the EPSK tables reach the phone. Phones with TX data commands take
// the item's part of the combined GSM/EDGE TX data record; the others take the PA Vbias,
// ramp-table, inter-slot ramp and closed-loop TXPC records. The inter-slot ramps also travel
// through the INI file of initial values.

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/base/nvram_record_access.h"
#include "items/gsm/edge_apc_class.h"
#include "items/gsm/edge_apc_tables.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kNvramReadTimeoutMs = 5000;
constexpr unsigned int kNvramWriteTimeoutMs = 3000;
constexpr uint32_t kCapabilityEpskTx = 1u << 3;

// Where the item's EPSK part sits in the TX data record (byte offsets of the whole request).
constexpr size_t kRampPresentOffset = 8;
constexpr size_t kRampBlockOffset = 2668;
constexpr size_t kInterSlotPresentOffset = 5324;
constexpr size_t kInterSlotBlockOffset = 5328;
constexpr size_t kTxpcPresentOffset = 5585;
constexpr size_t kTxpcCalibratedOffset = 5590;
constexpr size_t kTxpcTemperatureOffset = 5592;
constexpr size_t kTwelfthMidLevelOffset = 638;  // in a ramp block
static_assert(kRampBlockOffset + 4 * sizeof(EpskRampTable) <= sizeof(GsmTxDataSetRequest),
              "EPSK ramp blocks inside the record");
static_assert(offsetof(EpskRampTable, subband) + 11 * sizeof(EpskSubband) + 2 ==
                  kTwelfthMidLevelOffset,
              "the twelfth mid level");
static_assert(kInterSlotBlockOffset + 4 * sizeof(EpskInterSlotRamp) <= kTxpcPresentOffset,
              "inter-slot blocks before the TXPC marks");

constexpr const char* kInterSlotKeys[4] = {"GMSK GMSK inter slot ramp", "GMSK EPSK inter slot ramp",
                                           "EPSK GMSK inter slot ramp",
                                           "EPSK EPSK inter slot ramp"};
constexpr const char* kInterSlotDefaults[4] = {
    "255,228,180,100,50,25,10,0,0,10,25,50,100,180,228,255",
    "255,232,160,50,25,0,0,0,0,0,0,0,255,255,255,255",
    "255,255,255,255,0,0,0,0,0,10,25,50,100,180,228,255",
    "255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255"};

std::string InterSlotRecordId(uint32_t band) {
    char id[128] = {};
    std::snprintf(id, sizeof id, "NVRAM_EF_L1_EPSK_INTERSLOT_RAMP_%s_LID", kEpskBandNames[band]);
    return id;
}

uint8_t* Bytes(GsmTxDataSetRequest* record) {
    return reinterpret_cast<uint8_t*>(record);
}

}  // namespace

uint32_t ComposeEpskHeaderWord(uint32_t firstPcl, uint16_t apcDcOffset,
                               uint8_t interslotLowestDac) {
    return RampHeaderWord{firstPcl, apcDcOffset, interslotLowestDac}.Pack();
}

bool CEdgeApcClass::HasEpskTx() const {
    return HasCapabilityBits(kCapabilityEpskTx);
}

bool CEdgeApcClass::TxDataCommandsSupported() const {
    return IsGgeItemBitSet(kGgeItemTxSetGetCmdSupport, 0);
}

bool CEdgeApcClass::GgeFhcEnabled() const {
    // The uplink fast-hopping item then composes the record from both modulations.
    return Owner().GetStartConfig().GGE_FHC() != 0;
}

void CEdgeApcClass::ThrowCommandError(const char* command, int32_t result) {
    SetCommandError(command, result);
    throw CQuorErrorStatus(m_errorStatus);
}

EpskRampTable CEdgeApcClass::ComposedRampTable(uint32_t band, uint16_t apcDcOffset) const {
    EpskRampTable composed = m_epskRampTable[band];
    if (band <= kGsmBand900) {
        RepeatLowestLevelInLastPlace(composed.powerLevel);
    }
    composed.header = ComposeEpskHeaderWord(static_cast<uint32_t>(GetGsmMinPcl(band)), apcDcOffset,
                                            m_interslotLowestDac[band]);
    for (EpskSubband& sub : composed.subband) {
        sub.midLevel = static_cast<int16_t>(GetGsmNominalPowerByPcl(band, sub.midLevel));
    }
    composed.subband[kEpskSubbandEntries - 1].midLevel = composed.txAfcDacOffset;
    return composed;
}

void CEdgeApcClass::SendTxData() {
    SendOrStoreTxData(0);
}

void CEdgeApcClass::StoreTxData() {
    SendOrStoreTxData(1);
}

void CEdgeApcClass::SendOrStoreTxData(uint8_t writeFlag) {
    if (!TxDataCommandsSupported()) {
        WriteTablesToNvram();
        return;
    }
    if (GgeFhcEnabled()) {
        return;
    }
    auto record = std::make_unique<GsmTxDataSetRequest>();
    record->selector = writeFlag;
    ComposeEpskRampDataParam(record.get());
    ComposeEpskTxpcDataParam(record.get());
    ComposeEpskInterSlotDataParam(record.get());
    SetTxData(record.get());
}

void CEdgeApcClass::ComposeEpskRampDataParam(GsmTxDataSetRequest* record) {
    Log(GetHandleId(), "CEdgeApcClass::ComposeEpskRampDataParam()");
    uint8_t* bytes = Bytes(record);
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        // The block carries the composed copy; the twelfth mid level is the TX AFC DAC offset.
        const EpskRampTable composed = ComposedRampTable(band, GetApcDcOffset(band));
        bytes[kRampPresentOffset + band - 1] = 1;
        std::memcpy(bytes + kRampBlockOffset + sizeof(EpskRampTable) * (band - 1), &composed,
                    sizeof composed);
    }
}

void CEdgeApcClass::ComposeEpskTxpcDataParam(GsmTxDataSetRequest* record) {
    Log(GetHandleId(), "CEdgeApcClass::ComposeEpskTxpcDataParam()");
    uint8_t* bytes = Bytes(record);
    bytes[kTxpcPresentOffset] = 1;
    bytes[kTxpcCalibratedOffset] = m_TXPC_CL_Table.is_calibrated;
    std::memcpy(bytes + kTxpcTemperatureOffset, &m_TXPC_CL_Table.referenceTemperature,
                sizeof m_TXPC_CL_Table.referenceTemperature);
}

void CEdgeApcClass::ComposeEpskInterSlotDataParam(GsmTxDataSetRequest* record) {
    Log(GetHandleId(), "CEdgeApcClass::ComposeEpskInterSlotDataParam()");
    if (!HasEpskTx()) {
        return;
    }
    uint8_t* bytes = Bytes(record);
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        bytes[kInterSlotPresentOffset + band - 1] = 1;
        std::memcpy(bytes + kInterSlotBlockOffset + sizeof(EpskInterSlotRamp) * (band - 1),
                    &m_epskInterSlotRamp[band], sizeof(EpskInterSlotRamp));
    }
}

void CEdgeApcClass::WriteTablesToNvram() {
    WriteRampTablesToNvram();
    WriteInterSlotRampToNvram();
    if (SecondPhaseEnabled()) {
        REQ_WriteTXPCCLToNVRAM();
    }
}

void CEdgeApcClass::WriteWholeRecord(const char* recordId, const NvramRecordBuffer& record) {
    uint8_t status = 0;
    const QUOR_RESULT result = SendNvramRecordWrite(GetHandleId(), recordId, 1, record.buffer.get(),
                                                    record.length, kNvramWriteTimeoutMs, &status);
    if (result != 0) {
        ThrowCommandError("QUOR_NVRAM_4Bytes_LID_Write_Ex_r", result);
    }
    if (status != 0) {
        const char* detail = "QUOR_NVRAM_4Bytes_LID_Write_Ex_r() fail, sNVRAM_WriteCnf.status != 0";
        m_errorStatus.SetError(4001, detail);
        LogError(GetHandleId(), "%s", detail);
        throw CQuorErrorStatus(m_errorStatus);
    }
}

void CEdgeApcClass::RenewRecordBuffer(const char* recordId, NvramRecordBuffer* record) {
    uint8_t* buffer = record->buffer.release();
    uint32_t length = 0;
    const QUOR_RESULT result =
        GetBufferForNvramOperation(GetHandleId(), recordId, &buffer, &length);
    record->buffer.reset(buffer);
    record->length = length;
    if (result != 0) {
        ThrowCommandError("QUOR_NVRAM_GetRecLen_r", result);
    }
}

void CEdgeApcClass::WriteRampTablesToNvram() {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgeApcClass::WriteRampTablesToNvram()");
    if (IsPaVbiasRecordChip(m_ggeCapability.rfChipId)) {
        unsigned int version = 0;
        Calls().QUOR_NVRAM_GetLIDVersion_r(static_cast<int>(id), kPaVbiasRecordId, &version);
        if (!m_rfSpecialCoefRecord.buffer) {
            uint8_t* buffer = nullptr;
            uint32_t length = 0;
            const QUOR_RESULT result =
                GetBufferForNvramOperation(id, kPaVbiasRecordId, &buffer, &length);
            m_rfSpecialCoefRecord.buffer.reset(buffer);
            m_rfSpecialCoefRecord.length = length;
            if (result != 0) {
                ThrowCommandError("QUOR_NVRAM_GetRecLen_r", result);
            }
        }
        // The record holds other coefficients too: the PA Vbias fields merge into the phone's.
        const QUOR_RESULT result =
            ReadNvramRecord(id, kPaVbiasRecordId, 1, m_rfSpecialCoefRecord.buffer.get(),
                            m_rfSpecialCoefRecord.length, kNvramReadTimeoutMs);
        if (result != 0) {
            ThrowCommandError("QUOR_NVRAM_4Bytes_LID_Read_Ex_r", result);
        }
        Calls().QUOR_NVRAM_Compose_Zarvotx_PaVbias_r(static_cast<int>(id), &m_paVbias,
                                                     m_rfSpecialCoefRecord.buffer.get(),
                                                     m_rfSpecialCoefRecord.length);
        WriteWholeRecord(kPaVbiasRecordId, m_rfSpecialCoefRecord);
    }
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        const char* recordId = kEpskRampTableRecordIds[band];
        RenewRecordBuffer(recordId, &m_rampTableRecord);
        if (band <= kGsmBand900) {
            RepeatLowestLevelInLastPlace(m_epskRampTable[band].powerLevel);
        }
        const EpskRampTable composed = ComposedRampTable(band, GetApcDcOffset(band));
        // The record's compose takes the band block form, which has the ramp table's layout.
        GsmTxBandBlock block{};
        static_assert(sizeof block == sizeof composed, "one layout");
        std::memcpy(&block, &composed, sizeof block);
        Calls().QUOR_NVRAM_Compose_rampTable_r(
            static_cast<int>(id), &block, m_rampTableRecord.buffer.get(), m_rampTableRecord.length);
        unsigned int version = 0;
        Calls().QUOR_NVRAM_GetLIDVersion_r(static_cast<int>(id), recordId, &version);
        WriteWholeRecord(recordId, m_rampTableRecord);
    }
}

void CEdgeApcClass::LoadInterSlotRamp(TIniFile* file) {
    if (!HasEpskTx() || file == nullptr) {
        return;
    }
    ConfigReader reader(file, m_errorStatus);
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        for (size_t k = 0; k < 4; ++k) {
            // A short list leaves zeros, never the previous ramp's values.
            uint8_t staging[16] = {};
            const std::vector<int32_t> ramp = reader.IntegerList(
                InSection(gsm_rows::kInterSlotRamp, kEpskInterSlotSections[band]),
                kInterSlotKeys[k], 16, kInterSlotDefaults[k]);
            std::copy(ramp.begin(), ramp.end(), staging);
            std::memcpy(m_epskInterSlotRamp[band].ramp[k], staging, sizeof staging);
        }
    }
}

void CEdgeApcClass::ExportInterSlotRamp(TIniFile* file) {
    if (!HasEpskTx() || file == nullptr) {
        return;
    }
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        for (size_t k = 0; k < 4; ++k) {
            char* text = nullptr;
            file->ByteArrayToString(&text, m_epskInterSlotRamp[band].ramp[k], 16, ',');
            file->WriteString(kEpskInterSlotSections[band], kInterSlotKeys[k], text);
        }
        OutputRfChipId(kEpskInterSlotSections[band]);
    }
}

void CEdgeApcClass::WriteInterSlotRampToNvram() {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgeApcClass::WriteInterSlotRampToNvram()");
    if (!HasEpskTx()) {
        return;
    }
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        const std::string recordId = InterSlotRecordId(band);
        RenewRecordBuffer(recordId.c_str(), &m_interSlotRecord);
        Calls().QUOR_NVRAM_Compose_EPSK_interRampData_r(
            static_cast<int>(id), &m_epskInterSlotRamp[band], m_interSlotRecord.buffer.get(),
            m_interSlotRecord.length);
        WriteWholeRecord(recordId.c_str(), m_interSlotRecord);
    }
}

void CEdgeApcClass::ReadInterSlotRampFromNvram() {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgeApcClass::ReadInterSlotRampFromNvram()");
    if (!HasEpskTx()) {
        return;
    }
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        const std::string recordId = InterSlotRecordId(band);
        RenewRecordBuffer(recordId.c_str(), &m_interSlotRecord);
        QUOR_RESULT result =
            ReadNvramRecord(id, recordId.c_str(), 1, m_interSlotRecord.buffer.get(),
                            m_interSlotRecord.length, kNvramWriteTimeoutMs);
        if (result != 0) {
            ThrowCommandError("QUOR_NVRAM_4Bytes_LID_Read_Ex_r", result);
        }
        Calls().QUOR_NVRAM_Decompose_EPSK_interRampData_r(
            static_cast<int>(id), &m_epskInterSlotRamp[band], m_interSlotRecord.buffer.get(),
            m_interSlotRecord.length);
    }
}

}  // namespace QUORCalibrationLibrary
