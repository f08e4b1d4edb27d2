// CGpsCoClockClass: C0 and C1 into the phone (its co-TMS data, the modem's record, or the
// application processor's record reached through a connection switch) and the C2K share.

#include <cstring>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/c2k/c2k_c0c1_share.h"
#include "items/base/lte/lte_interface.h"
#include "items/base/nvram_record_image.h"
#include "items/gsm/gps_co_clock_class.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kCommandTimeoutMs = 5000;
constexpr unsigned int kRecordWriteTimeoutMs = 3000;
constexpr unsigned int kSmartPhoneTimeoutMs = 3000;
constexpr int8_t kGpsTcxoTypeCoClock = -2;
// The LTE co-TMS bit: bit 0 of byte 112 of the LTE capability.
constexpr size_t kLteItemCoTms = 11;

}  // namespace

void CGpsCoClockClass::WriteNvram() {
    const uint32_t id = GetHandleId();
    Log(id, "CGpsCoClockClass::WriteNvram()");
    if (m_capability.coTmsData) {
        if (m_capability.coTmsVersion == 3 || m_capability.coTmsVersion == 4) {
            const std::optional<MMRfCoTmsDataV3Req> request =
                CoTmsDataV3Request(m_c0, m_c1, m_c2, m_c3);
            if (!request) {
                LogError(id, "C0 %f or C1 %f has no co-TMS fixed point", m_c0, m_c1);
                Fail(4000, "C0");
            }
            Calls().QUOR_MMRf_SetCoTmsDataV3_r(static_cast<int>(id), kCommandTimeoutMs, &*request);
        } else {
            const std::optional<MMRfCoTmsDataReq> request = CoTmsDataRequest(m_c0, m_c1);
            if (!request) {
                LogError(id, "C0 %f or C1 %f has no co-TMS fixed point", m_c0, m_c1);
                Fail(4000, "C0");
            }
            Calls().QUOR_MMRf_SetCoTmsData_r(static_cast<int>(id), kCommandTimeoutMs, &*request);
        }
    } else {
        if ((m_coClockWord & 1u) == 0) {
            CheckModemFixAfcFeature();
        }
        // An LTE modem with its own co-TMS data keeps C0 and C1 there, in no record.
        if (!HasLteCoTms()) {
            // Each side asks for the modem's record itself: only one of them writes.
            Log(id, "CGpsCoClockClass::WriteGpsCoClockToNvram()");
            if (!HasModemCoClockRecord()) {
                WriteGpsCoClockToSpNvram();
            }
            if (HasModemCoClockRecord()) {
                WriteGpsCoClockToMdNvram();
            }
        }
        WriteGpsCoTmsToNvram();
    }
    ShareC0C1ToC2K();
}

bool CGpsCoClockClass::HasLteCoTms() {
    const S_LTE_UE_CAPABILITY_RECORD* lte = Owner().GetLteUeCapability();
    return lte != nullptr && (lte->capability.calibrationItems[kLteItemCoTms] & 1u) != 0;
}

void CGpsCoClockClass::WriteGpsCoTmsToNvram() {
    const uint32_t id = GetHandleId();
    if (!HasLteCoTms()) {
        return;
    }
    // The world mode answers where the phone gives one, else the phone's list of commands.
    const IWorldModeIdInterface worldMode(&Owner());
    const char* failedQuery = nullptr;
    const bool supported = IsLteTxPuschSupportedBy(worldMode, id, &failedQuery);
    // A question the phone did not answer is no "not supported": C0 and C1 would go nowhere.
    if (failedQuery != nullptr) {
        Fail(4001, failedQuery);
    }
    if (!supported) {
        return;
    }
    Log(id, "CGpsCoClockClass::WriteGpsCoTmsToNvram()");
    ErfCoTmsDataReq request{};
    request.c0 = m_c0;
    request.c1 = m_c1;
    Calls().QUOR_ERf_SetCoTmsData_r(static_cast<int>(id), &request, kCommandTimeoutMs);
}

void CGpsCoClockClass::CheckModemFixAfcFeature() {
    NvramRecordImage special(GetHandleId(), kRfSpecialCoefLid, m_errorStatus);
    special.Read();
    uint16_t value = 0;
    special.GetField(kFixAfcEnableField, &value, sizeof value);
    if ((value & 1u) == 0) {
        LogError(GetHandleId(), "%s is off", kFixAfcEnableField);
        Fail(4005, kFixAfcEnableField);
    }
}

bool CGpsCoClockClass::HasModemCoClockRecord() {
    // The presence query's refusal is its answer "no record".
    return AnsweredCalls().QUOR_NVRAM_QueryLidPresence_r(static_cast<int>(GetHandleId()),
                                                         kGpsCoClockModemLid);
}

void CGpsCoClockClass::WriteGpsCoClockToMdNvram() {
    const int id = static_cast<int>(GetHandleId());
    Log(GetHandleId(), "CGpsCoClockClass::WriteGpsCoClockToMdNvram()");
    // The phone's record first, so that the bytes beside the four fields keep their values.
    NvramRecordImage record(GetHandleId(), kGpsCoClockModemLid, m_errorStatus);
    record.Read();
    const std::array<float, kGpsCoClockValueCount> values = KeptValues();
    for (size_t i = 0; i < kGpsCoClockValueCount; ++i) {
        record.SetField(kGpsCoClockValueNames[i], &values[i], sizeof values[i]);
    }
    // The write's own refusal names its status byte, so the write is the item's.
    const NVRAM_LID_WRITE_REQ_T write{kGpsCoClockModemLid, 1, record.Length(), record.Data()};
    NVRAM_LID_WRITE_CNF_T confirm{};
    Calls().QUOR_NVRAM_4Bytes_LID_Write_Ex_r(id, kRecordWriteTimeoutMs, &write, &confirm);
    if (confirm.status != 0) {
        std::string detail = "QUOR_NVRAM_4Bytes_LID_Write_Ex_r with error. status: ";
        detail.push_back(static_cast<char>(confirm.status));
        Fail(4001, detail);
    }
}

void CGpsCoClockClass::WriteGpsCoClockToSpNvram() {
    Log(GetHandleId(), "CGpsCoClockClass::WriteGpsCoClockToSpNvram()");
    Switch2AP();
    bool failed = false;
    CQuorErrorStatus failure = m_errorStatus;
    try {
        WriteApRecord();
    } catch (const CQuorErrorStatus& error) {
        failed = true;
        failure = error;
    }
    Switch2Modem();
    if (failed) {
        m_errorStatus = failure;
        throw m_errorStatus;
    }
}

void CGpsCoClockClass::WriteApRecord() {
    const int id = static_cast<int>(GetHandleId());
    const auto failing = [this](const char* line) {
        return Calls().WithFailureLine(GetHandleId(), "%s", line);
    };
    const wchar_t* path = Owner().GetStartConfig().Path(StartConfigImage::kApDatabasePath);
    unsigned int initResult = 0;
    failing("Write AP NVRAM failed!!")
        .SP_QUOR_Wrapper_NVRAM_Init_rW(id, path != nullptr ? path : L"", &initResult);
    failing("Write AP NVRAM failed!!").SP_QUOR_Wrapper_NVRAM_QueryIsLIDExist(kGpsCoClockApLid);
    unsigned int length = 0;
    failing("Write AP NVRAM failed!!").SP_QUOR_Wrapper_NVRAM_GetRecLen(kGpsCoClockApLid, &length);
    std::vector<uint8_t> buffer(length);
    const ApNvramReadReq read{kGpsCoClockApLid, 1};
    ApNvramReadCnf readConfirm{length, buffer.data()};
    failing("Write AP NVRAM failed!!")
        .SP_QUOR_Wrapper_NVRAM_Read_r(id, kCommandTimeoutMs, &read, &readConfirm);
    if ((m_coClockWord & 1u) == 0) {
        int8_t type = 0;
        failing("Try to get gps_tcxo_type field failed!!")
            .SP_QUOR_Wrapper_NVRAM_GetRecFieldValue(kGpsCoClockApLid, "gps_tcxo_type",
                                                    buffer.data(), length, &type, 1);
        if (type != kGpsTcxoTypeCoClock) {
            LogError(GetHandleId(), "GPS TCXO type check failed!!");
            Fail(4005, "gps_tcxo_type");
        }
    }
    const std::array<float, kGpsCoClockValueCount> values = KeptValues();
    for (size_t i = 0; i < kGpsCoClockValueCount; ++i) {
        failing("Write AP NVRAM failed!!")
            .SP_QUOR_Wrapper_NVRAM_SetRecFieldValue(kGpsCoClockApLid, kGpsCoClockValueNames[i],
                                                    buffer.data(), length, &values[i],
                                                    sizeof values[i]);
    }
    const ApNvramWriteReq write{kGpsCoClockApLid, 1, length, buffer.data()};
    failing("Write AP NVRAM failed!!").SP_QUOR_Wrapper_NVRAM_Write_r(id, kCommandTimeoutMs, &write);
}

void CGpsCoClockClass::Switch2AP() {
    const int id = static_cast<int>(GetHandleId());
    Log(GetHandleId(), "CGpsCoClockClass::Switch2AP()");
    // Until the modem is let go the phone stays connected as it was: a failure before that
    // leaves nothing to reconnect.
    Calls().QUOR_Check_SmartPhoneModem_support_r(id, kSmartPhoneTimeoutMs);
    m_media = 0;
    m_port = 0;
    Calls().QUOR_QueryConnectionMedia_r(id, &m_media, &m_port);
    Log(GetHandleId(), "CGpsCoClockClass::Switch2AP() QUOR_QueryConnectionMedia_r %d (%d, %d)", 0,
        m_media, m_port);
    try {
        // The disconnect's answer is not judged: the connection to the application processor
        // that follows is.
        AnsweredCalls().QUOR_DisconnectModem_r(id);
        if (m_media == 0) {
            Calls().SP_QUOR_Wrapper_ConnectTargetByUart_r(id, kCommandTimeoutMs, m_port);
        } else {
            SP_QUOR_USB_CONNECT_REQ_T request{};
            request.port = m_port;
            Calls().SP_QUOR_Wrapper_ConnectTargetByUsb_r(id, kCommandTimeoutMs, &request);
        }
    } catch (const CQuorErrorStatus&) {
        // Never leave the phone without its modem connection.
        const CQuorErrorStatus failure = m_errorStatus;
        ConnectMD(m_media, m_port);
        m_errorStatus = failure;
        throw m_errorStatus;
    }
}

void CGpsCoClockClass::Switch2Modem() {
    Log(GetHandleId(), "CGpsCoClockClass::Switch2Modem()");
    // The modem is connected again even when the disconnect is refused; either failure fails.
    const bool disconnected = RecordingCalls().SP_QUOR_Wrapper_DisconnectInQuorMode_r(
                                  static_cast<int>(GetHandleId())) == 0;
    if (ConnectMD(m_media, m_port) != 0 || !disconnected) {
        throw m_errorStatus;
    }
}

int CGpsCoClockClass::ConnectMD(uint32_t media, uint32_t port) {
    const int id = static_cast<int>(GetHandleId());
    Log(GetHandleId(), "CGpsCoClockClass::ConnectMD() %s", media != 0 ? "USB" : "UART");
    int result = 0;
    unsigned int first = 0;
    unsigned int second = 0;
    if (RecordingCalls().QUOR_QueryConnectionInfo_r(id, &first, &second) != 0) {
        result = 1;
    }
    const ModemConnectReq request = ModemConnectRequest(media, port, first, second);
    const int stop = 0;
    ModemConnectCnf confirm{};
    const QUOR_RESULT connect = RecordingCalls().QUOR_ConnectWithMultiModeTarget_r(
        id, &request, sizeof request, &stop, &confirm);
    if (connect != 0 && connect != 39) {
        result = 1;
    }
    return result;
}

void CGpsCoClockClass::ShareC0C1ToC2K() {
    Log(GetHandleId(), "CGpsCoClockClass::ShareC0C1ToC2K()");
    std::unique_ptr<IC2kC0C1Target> target = MakeC2kC0C1Target(&Owner(), GetHandleId());
    if (!target) {
        Log(GetHandleId(), "No C2K calibration takes C0/C1");
        return;
    }
    target->WriteC0C1ByInput(static_cast<double>(m_c0), static_cast<double>(m_c1));
}

}  // namespace QUORCalibrationLibrary
