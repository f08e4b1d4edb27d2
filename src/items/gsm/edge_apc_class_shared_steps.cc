// CEdgeApcClass: steps its EPSK variants share: a record's buffer and its checked write, the
// start of a band's measurements, the refusal of an undefined band.

#include "foundation/log/quor_log.h"
#include "items/base/nvram_record_access.h"
#include "items/gsm/edge_apc_class.h"
#include "items/gsm/edge_apc_tables.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kRecordWriteTimeoutMs = 3000;

}  // namespace

void CEdgeApcClass::EnsureRecordBuffer(const char* recordId, NvramRecordBuffer* record) {
    unsigned int length = 0;
    Calls().QUOR_NVRAM_GetRecLen_r(static_cast<int>(GetHandleId()), recordId, &length);
    if (!record->buffer) {
        record->buffer.reset(new uint8_t[length == 0 ? 1 : length]());
        record->length = length;
    }
}

void CEdgeApcClass::WriteRecordOrThrow(const char* recordId, const NvramRecordBuffer& record,
                                       const char* unstoredDetail, const char* unstoredLog) {
    uint8_t status = 0;
    const QUOR_RESULT result = SendNvramRecordWrite(GetHandleId(), recordId, 1, record.buffer.get(),
                                                    record.length, kRecordWriteTimeoutMs, &status);
    if (result != 0) {
        ThrowCommandError("QUOR_NVRAM_4Bytes_LID_Write_Ex_r", result);
    }
    if (status != 0) {
        LogError(GetHandleId(), "%s", unstoredLog);
        m_errorStatus.SetError(4001, unstoredDetail);
        throw CQuorErrorStatus(m_errorStatus);
    }
}

void CEdgeApcClass::StartEdgeBand(uint32_t band) {
    const uint32_t id = GetHandleId();
    // The port and the band's cable loss: a port switch alone measures with another band's loss.
    SwitchAndConfigTxPort(band);
    Log(id, "[Band: (%s)]", kEpskBandNames[band]);
    EdgeInstrumentCalls(kChangeCellBandFallback)
        .VANTIX_GGE_EDGE_APCDCOffset_ChangeCellBand_r(static_cast<int>(id), band);
}

void CEdgeApcClass::ThrowUndefinedBand() {
    LogError(GetHandleId(), "Undefined FrequencyBand");
    m_errorStatus.SetError(3000, "Undefined FrequencyBand");
    throw CQuorErrorStatus(m_errorStatus);
}

}  // namespace QUORCalibrationLibrary
