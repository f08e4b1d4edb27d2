// CGsmTXIQClass: configuration, version detection, the parameter record's NVRAM transfers and
// INI sections, and the calibration step. The measuring and estimating operations are in
// gsm_txiq_class_estimation.cc.

#include "items/gsm/gsm_txiq_class.h"

#include <new>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/quor_api.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr E_QUORCalibrationLibrary_STATUS_CODE kTxIqStart =
    static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2112);
constexpr E_QUORCalibrationLibrary_STATUS_CODE kTxIqDone =
    static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2113);
constexpr unsigned int kQueryTimeoutMs = 300;
constexpr unsigned int kConfigTimeoutMs = 5000;
constexpr unsigned int kNvramReadTimeoutMs = 5000;
constexpr unsigned int kNvramWriteTimeoutMs = 3000;
// The modulation and coding scheme of coding scheme 11 (MCS-5) and the fixed mode word of the
// instrument's Tx I/Q set-up.
constexpr int32_t kTxIqMcs = 5;
constexpr int32_t kTxIqInstrumentMode = 5;

constexpr uint32_t kHighBandChips[] = {0x10000007, 0x10000002, 0x00020000,
                                       0x00200000, 0x02000000, 0x10000000};
constexpr uint32_t kChipWithoutPhaseSelect = 0x10000007;

// The fields read one by one from a record of database version 2 or below, in order.
struct FieldSpec {
    const char* name;
    size_t offset;
    unsigned int size;
};
#define TXIQ_FIELD(member, size)                                          \
    FieldSpec {                                                           \
        "BBTXParameters." #member, offsetof(BBTXParameters, member), size \
    }
const FieldSpec kCommonReadFields[] = {
    TXIQ_FIELD(bbtx_common_mode_voltage, 1),
    TXIQ_FIELD(bbtx_gain, 1),
    TXIQ_FIELD(bbtx_calrcsel, 1),
    TXIQ_FIELD(apc_bat_low_voltage, 4),
    TXIQ_FIELD(apc_bat_high_voltage, 4),
    TXIQ_FIELD(apc_bat_low_temperature, 4),
    TXIQ_FIELD(apc_bat_high_temperature, 4),
    TXIQ_FIELD(bbtx_trimI, 1),
    TXIQ_FIELD(bbtx_trimQ, 1),
    TXIQ_FIELD(bbtx_offsetI, 1),
    TXIQ_FIELD(bbtx_offsetQ, 1),
    TXIQ_FIELD(bbtx_isCalibrated, 1),
};
const FieldSpec kHighBandReadFields[] = {
    TXIQ_FIELD(bbtx_common_mode_voltage_h, 1),
    TXIQ_FIELD(bbtx_gain_h, 1),
    TXIQ_FIELD(bbtx_calrcsel_h, 1),
    TXIQ_FIELD(bbtx_trimI_h, 1),
    TXIQ_FIELD(bbtx_trimQ_h, 1),
    TXIQ_FIELD(bbtx_offsetI_h, 1),
    TXIQ_FIELD(bbtx_offsetQ_h, 1),
    TXIQ_FIELD(bbtx_phsel_h, 1),
};
const FieldSpec kCommonWriteFields[] = {
    TXIQ_FIELD(bbtx_trimI, 1),   TXIQ_FIELD(bbtx_trimQ, 1),        TXIQ_FIELD(bbtx_offsetI, 1),
    TXIQ_FIELD(bbtx_offsetQ, 1), TXIQ_FIELD(bbtx_isCalibrated, 1),
};
const FieldSpec kHighBandWriteFields[] = {
    TXIQ_FIELD(bbtx_trimI_h, 1),   TXIQ_FIELD(bbtx_trimQ_h, 1), TXIQ_FIELD(bbtx_offsetI_h, 1),
    TXIQ_FIELD(bbtx_offsetQ_h, 1), TXIQ_FIELD(bbtx_phsel_h, 1),
};
const FieldSpec kPhaseSelectField = TXIQ_FIELD(bbtx_phsel, 1);
#undef TXIQ_FIELD

// The fields a record of database version 2 or below moves one by one, in order: the phase
// select from configuration version 2, the high band for the chips that have one.
template <size_t CommonCount, size_t HighCount, typename Visit>
void VisitFields(const FieldSpec (&common)[CommonCount], const FieldSpec (&highBand)[HighCount],
                 int32_t configVersion, bool highBandChip, Visit visit) {
    for (const FieldSpec& field : common) {
        visit(field);
    }
    if (configVersion >= 2) {
        visit(kPhaseSelectField);
    }
    if (highBandChip) {
        for (const FieldSpec& field : highBand) {
            visit(field);
        }
    }
}

uint8_t* FieldOf(BBTXParameters& record, const FieldSpec& field) {
    return reinterpret_cast<uint8_t*>(&record) + field.offset;
}

int8_t ToInt8(int32_t value) {
    return static_cast<int8_t>(static_cast<uint8_t>(value & 0xFF));
}

}  // namespace

CGsmTXIQClass::CGsmTXIQClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases)
    : IGsmCalibrationInterface(owner, handleId, constructVirtualBases) {
    Log(handleId, "CGsmTXIQClass::CGsmTXIQClass()");
    m_startBanner = "-------------- GSM TX IQ Calibration start --------------";
    m_endBanner = "--------------- GSM TX IQ Calibration end ---------------";
    m_startStatusCode = kTxIqStart;
    m_endStatusCode = kTxIqDone;
    m_displayName = "[TX IQ Calibration]";
}

CGsmTXIQClass::~CGsmTXIQClass() {
    Log(ICalibrationInterface::GetHandleId(), "CGsmTXIQClass::~CGsmTXIQClass()");
}

bool CGsmTXIQClass::IsHighBandChip() const {
    for (uint32_t chip : kHighBandChips) {
        if (chip == m_rfChipId) {
            return true;
        }
    }
    return false;
}

bool CGsmTXIQClass::UsesPhaseSelect(bool phaseFlag) const {
    return phaseFlag && m_rfChipId != kChipWithoutPhaseSelect;
}

int32_t CGsmTXIQClass::CoarseStep() const {
    if (m_configVersion < 3) {
        return 0;
    }
    return m_configVersion == 5 ? 30 : 32;
}

bool CGsmTXIQClass::RecordCommandFailure(const char* command, QUOR_RESULT result) {
    RecordPhoneCommandFailure(ICalibrationInterface::GetHandleId(), m_errorStatus, command, result);
    return false;
}

void CGsmTXIQClass::ThrowCommandFailure(const char* command, QUOR_RESULT result) {
    RecordCommandFailure(command, result);
    throw m_errorStatus;
}

bool CGsmTXIQClass::RecordFailure(int32_t code, const char* detail) {
    m_errorStatus.SetError(code, detail);
    return false;
}

void CGsmTXIQClass::ParseCalibrationConfig() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmTXIQClass::ParseCalibrationConfig()");
    const QUOR_RESULT support = QuorApi().QUOR_QueryIfFunctionSupportedByTarget_r(
        static_cast<int>(id), kQueryTimeoutMs, "QUOR_Rf_MultiSlot_TX_Ex_r");
    if (support != 0) {
        ThrowCommandFailure("QUOR_QueryIfFunctionSupportedByTarget_r(QUOR_Rf_MultiSlot_TX_Ex_r)",
                            support);
    }

    ConfigReader reader(Owner().GetCfg(), m_errorStatus);
    m_measurementCount = static_cast<uint32_t>(reader.Integer(gsm_rows::kTxIqMeasurementCount));
    // The low band's keys, then the high band's ("TX_IQ_BAND", "TX_IQ_BAND_HIGH").
    const auto band = [&reader](BandSetting& setting, size_t high, const char* name) {
        setting.name = reader.Raw(gsm_rows::kTxIqBand[high], nullptr, name);
        setting.arfcn = static_cast<uint16_t>(reader.Integer(gsm_rows::kTxIqArfcn[high]));
        setting.pcl = static_cast<uint16_t>(reader.Integer(gsm_rows::kTxIqPcl[high]));
        setting.maxDcOffset = reader.Real(gsm_rows::kTxIqDcOffsetMax[high]);
        setting.maxGainImbalance = reader.Real(gsm_rows::kTxIqGainImbalanceMax[high]);
    };
    band(m_bands[0], 0, "GSM");
    band(m_bands[1], 1, "DCS");

    m_databaseVersion = Get_BbTxCfgVer_FromNVDB();
    m_configVersion = Query_BBTxCfgVer_Start();

    RfMsCapabilityExCnf capability{};
    Calls().QUOR_Rf_QueryMSCapabilityEx_r(static_cast<int>(id), kQueryTimeoutMs, &capability);
    m_epskFlag = (capability.flags & kMsCapabilityExEpsk) != 0 ? 1 : 0;
}

int32_t CGsmTXIQClass::Get_BbTxCfgVer_FromNVDB() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmTXIQClass::Get_BbTxCfgVer_FromNVDB()");
    auto has = [id](const char* field) {
        unsigned int exists = 0;
        // A query that fails only means the field is not known to this database.
        return AnsweredCalls().QUOR_NVRAM_QueryRecFieldExist_r(static_cast<int>(id),
                                                               kTxIqNvramRecord, field, &exists) &&
               exists != 0;
    };
    if (has("BBTXParameters.bbtx_dccoarseI")) {
        return 3;
    }
    if (has("BBTXParameters.bbtx_phsel")) {
        return 2;
    }
    return has("BBTXParameters.bbtx_calrcsel") ? 1 : 0;
}

int32_t CGsmTXIQClass::Query_BBTxCfgVer_Start() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmTXIQClass::Query_BBTxCfgVer_Start()");
    struct Generation {
        const char* name;
        int32_t version;
    };
    // The order of the queries decides among the first three: the last supported one wins.
    const Generation generations[] = {
        {"QUOR_Rf_SetBBTxCfg3", 2}, {"QUOR_Rf_SetBBTxCfg2", 1}, {"QUOR_Rf_SetBBTxCfg4", 3}};
    auto supported = [id](const char* name) {
        return QuorApi().QUOR_QueryIfFunctionSupportedByTarget_r(static_cast<int>(id),
                                                                 kQueryTimeoutMs, name) == 0;
    };
    int32_t version = 0;
    for (const Generation& generation : generations) {
        if (supported(generation.name)) {
            version = generation.version;
        }
    }
    return supported("QUOR_Rf_SetBBTxCfg6") ? 5 : version;
}

void CGsmTXIQClass::GetBBTxCfg() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmTXIQClass::GetBBTxCfg()");
    // The getter of each configuration generation; generation 0 has none.
    using Getter = QUOR_RESULT (CheckedCalls::*)(int, unsigned int, BbTxConfigRecord*) const;
    static const Getter kGetters[] = {
        nullptr,
        &CheckedCalls::QUOR_Rf_GetBBTxCfg2_r,
        &CheckedCalls::QUOR_Rf_GetBBTxCfg3_r,
        &CheckedCalls::QUOR_Rf_GetBBTxCfg4_r,
        &CheckedCalls::QUOR_Rf_GetBBTxCfg5_r,
        &CheckedCalls::QUOR_Rf_GetBBTxCfg6_r,
    };
    if (m_configVersion <= 0 || m_configVersion > 5) {
        return;
    }
    (Calls().*kGetters[m_configVersion])(static_cast<int>(id), kConfigTimeoutMs, &m_config);
}

void CGsmTXIQClass::SetBBTxCfg() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmTXIQClass::SetBBTxCfg()");
    using Setter = QUOR_RESULT (CheckedCalls::*)(int, unsigned int, const BbTxConfigRecord*) const;
    static const Setter kSetters[] = {
        &CheckedCalls::QUOR_Rf_SetBBTxCfg_r,  &CheckedCalls::QUOR_Rf_SetBBTxCfg2_r,
        &CheckedCalls::QUOR_Rf_SetBBTxCfg3_r, &CheckedCalls::QUOR_Rf_SetBBTxCfg4_r,
        &CheckedCalls::QUOR_Rf_SetBBTxCfg5_r, &CheckedCalls::QUOR_Rf_SetBBTxCfg6_r,
    };
    const size_t index =
        m_configVersion >= 0 && m_configVersion <= 5 ? static_cast<size_t>(m_configVersion) : 0;
    (Calls().*kSetters[index])(static_cast<int>(id), kConfigTimeoutMs, &m_config);
}

void CGsmTXIQClass::ReqQuorNvramRead(const char* record, uint32_t* length, uint8_t** buffer) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmTXIQClass::ReqQuorNvramRead()");
    if (!m_nvramBuffer) {
        unsigned int recordLength = 0;
        Calls().QUOR_NVRAM_GetRecLen_r(static_cast<int>(id), record, &recordLength);
        m_nvramBuffer.reset(new (std::nothrow) uint8_t[recordLength == 0 ? 1 : recordLength]());
        if (!m_nvramBuffer) {
            m_errorStatus.SetError(3000, ErrorDetailNullPointer("buf").c_str());
            throw m_errorStatus;
        }
        m_nvramLength = recordLength;
    }
    NVRAM_LID_READ_REQ_T request{record, 1};
    NVRAM_LID_READ_CNF_T confirm{};
    confirm.length = m_nvramLength;
    confirm.buffer = m_nvramBuffer.get();
    Calls().QUOR_NVRAM_4Bytes_LID_Read_Ex_r(static_cast<int>(id), kNvramReadTimeoutMs, &request,
                                            &confirm);
    *length = m_nvramLength;
    *buffer = m_nvramBuffer.get();
}

bool CGsmTXIQClass::GetBBTxParamenters() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmTXIQClass::GetBBTxParamenters()");
    uint32_t length = 0;
    uint8_t* buffer = nullptr;
    ReqQuorNvramRead(kTxIqNvramRecord, &length, &buffer);
    if (m_databaseVersion == 3) {
        Calls().QUOR_NVRAM_Decompose_BBTXParameters_r(static_cast<int>(id), &m_parameters, buffer,
                                                      length);
        return true;
    }
    QUOR_RESULT sum = 0;
    auto read = [&](const FieldSpec& field) {
        // Handed back: the field reads are judged together, by the sum of their codes.
        sum += ReturnedCalls().QUOR_NVRAM_GetRecFieldValue_r(
            static_cast<int>(id), kTxIqNvramRecord, field.name, buffer, length,
            FieldOf(m_parameters, field), field.size);
    };
    VisitFields(kCommonReadFields, kHighBandReadFields, m_configVersion, IsHighBandChip(), read);
    return sum == 0 || RecordCommandFailure("QUOR_NVRAM_GetRecFieldValue_r", sum);
}

void CGsmTXIQClass::WriteNvram() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmTXIQClass::WriteNvram()");
    uint32_t length = 0;
    uint8_t* buffer = nullptr;
    ReqQuorNvramRead(kTxIqNvramRecord, &length, &buffer);
    if (m_databaseVersion == 3) {
        Calls().QUOR_NVRAM_Compose_BBTXParameters_r(static_cast<int>(id), &m_parameters, buffer,
                                                    length);
    } else {
        auto write = [&](const FieldSpec& field) {
            // The failure names the field as well as the command.
            const std::string command =
                std::string("QUOR_NVRAM_SetRecFieldValue_r(") + field.name + ")";
            Calls()
                .ReportedAs(command.c_str())
                .QUOR_NVRAM_SetRecFieldValue_r(static_cast<int>(id), kTxIqNvramRecord, field.name,
                                               buffer, length, FieldOf(m_parameters, field),
                                               field.size);
        };
        VisitFields(kCommonWriteFields, kHighBandWriteFields, m_configVersion, IsHighBandChip(),
                    write);
    }
    NVRAM_LID_WRITE_REQ_T request{kTxIqNvramRecord, 1, length, buffer};
    NVRAM_LID_WRITE_CNF_T confirm{};
    Calls().QUOR_NVRAM_4Bytes_LID_Write_Ex_r(static_cast<int>(id), kNvramWriteTimeoutMs, &request,
                                             &confirm);
    if (confirm.status != 0) {
        const char* detail =
            "QUOR_NVRAM_4Bytes_LID_Write_Ex_r() failed, sNVRAM_WriteCnf.status != 0";
        LogError(id, "%s", detail);
        m_errorStatus.SetError(4001, detail);
        throw m_errorStatus;
    }
}

void CGsmTXIQClass::Compose_TxOffsetIQ(int8_t* offsetI, int8_t* offsetQ, int8_t* coarseI,
                                       int8_t* coarseQ) {
    Log(ICalibrationInterface::GetHandleId(), "CGsmTXIQClass::Compose_TxOffsetIQ()");
    const int32_t step = CoarseStep();
    auto split = [step](int8_t* offset, int8_t* coarse) {
        int32_t value = *offset;
        *coarse = 0;
        if (step != 0 && value > 31) {
            value -= step;
            *coarse = 1;
        } else if (step != 0 && value < -32) {
            value += step;
            *coarse = -1;
        }
        *offset = ToInt8(value);
    };
    split(offsetI, coarseI);
    split(offsetQ, coarseQ);
}

void CGsmTXIQClass::Decompose_TxOffsetIQ(int8_t* offsetI, int8_t* offsetQ, int8_t coarseI,
                                         int8_t coarseQ) {
    Log(ICalibrationInterface::GetHandleId(), "CGsmTXIQClass::Decompose_TxOffsetIQ()");
    const int32_t step = CoarseStep();
    auto join = [step](int8_t* offset, int8_t coarse) {
        if (coarse == 1) {
            *offset = ToInt8(*offset + step);
        } else if (coarse == -1) {
            *offset = ToInt8(*offset - step);
        }
    };
    join(offsetI, coarseI);
    join(offsetQ, coarseQ);
}

void CGsmTXIQClass::ReadInitialValues(TIniFile* ini) {
    ConfigReader reader(ini, m_errorStatus);
    const auto read = [&reader](const char* key) {
        return static_cast<int8_t>(reader.Integer(gsm_rows::kBbTxSigned, key));
    };
    const auto readUnsigned = [&reader](const char* key) {
        return static_cast<uint8_t>(reader.Integer(gsm_rows::kBbTxUnsigned, key));
    };
    BBTXParameters& p = m_parameters;
    p.bbtx_trimI = read("Trim I");
    p.bbtx_trimQ = read("Trim Q");
    p.bbtx_offsetI = read("Offset I");
    p.bbtx_offsetQ = read("Offset Q");
    p.bbtx_isCalibrated = reader.Flag(gsm_rows::kBbTxCalibrated) ? kTxIqCalibratedMark : 0;
    if (m_configVersion >= 2) {
        p.bbtx_phsel = read("BB TX phasesel");
        if (IsHighBandChip()) {
            p.bbtx_common_mode_voltage_h = readUnsigned("High band BB TX common mode voltage");
            p.bbtx_gain_h = readUnsigned("High band BB TX gain");
            p.bbtx_calrcsel_h = readUnsigned("High band BB TX calrcsel");
            p.bbtx_trimI_h = read("High band Trim I");
            p.bbtx_trimQ_h = read("High band Trim Q");
            p.bbtx_offsetI_h = read("High band Offset I");
            p.bbtx_offsetQ_h = read("High band Offset Q");
            p.bbtx_phsel_h = read("High band BB TX phasesel");
        }
    }
}

void CGsmTXIQClass::PopulateInitialValues() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmTXIQClass::PopulateInitialValues()");
    m_rfChipId = m_ggeCapability.rfChipId;
    if (!GetBBTxParamenters()) {
        throw m_errorStatus;
    }
    ReadInitialValues(Owner().GetIni());
    if (m_configVersion >= 3) {
        BBTXParameters& p = m_parameters;
        Compose_TxOffsetIQ(&p.bbtx_offsetI, &p.bbtx_offsetQ, &p.bbtx_dccoarseI, &p.bbtx_dccoarseQ);
        Compose_TxOffsetIQ(&p.bbtx_offsetI_h, &p.bbtx_offsetQ_h, &p.bbtx_dccoarseI_h,
                           &p.bbtx_dccoarseQ_h);
    }
    WriteNvram();
}

void CGsmTXIQClass::StartCalibration() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmTXIQClass::StartCalibration()");
    m_instrumentSetting.tsc = GetTrainingSequence();
    m_instrumentSetting.mcs = kTxIqMcs;
    m_instrumentSetting.epsk = static_cast<int32_t>(m_epskFlag);
    m_instrumentSetting.mode = kTxIqInstrumentMode;
    m_instrumentSetting.measurementCount = static_cast<int32_t>(m_measurementCount);
    Calls().VANTIX_GGE_TXIQ_PreSettings_r(static_cast<int>(id), &m_instrumentSetting);
    GetBBTxCfg();

    BBTXParameters working = m_parameters;
    working.bbtx_common_mode_voltage = working.bbtx_common_mode_voltage_h =
        m_config.commonModeVoltage;
    working.bbtx_gain = working.bbtx_gain_h = m_config.gain;
    working.bbtx_calrcsel = working.bbtx_calrcsel_h = m_config.calrcsel;
    working.bbtx_isCalibrated = 0;

    const bool phaseFlag = m_epskFlag != 0;
    int32_t offsets[2] = {};
    int32_t reference[2] = {kTxIqReferenceNotSet, kTxIqReferenceNotSet};
    OffsetHistory history;
    CheckRecord check;
    if (!TXIqCal(true, phaseFlag, offsets, reference, &history, &working, &check)) {
        throw m_errorStatus;
    }
    if (check.dcOffsetFailure != 0 &&
        !TXIqSecondShot(true, phaseFlag, offsets[0], offsets[1], reference[0], reference[1],
                        &history, &working, &check)) {
        throw m_errorStatus;
    }
    if (check.dcOffsetFailure != 0 || check.gainImbalanceFailure != 0) {
        m_errorStatus.SetError(4000, "txiq");
        throw m_errorStatus;
    }
    // The fitted offsets span the whole range; with coarse steps they are stored split, so
    // that the phone and the result INI join them back to the fitted value.
    if (m_configVersion >= 3) {
        Compose_TxOffsetIQ(&working.bbtx_offsetI, &working.bbtx_offsetQ, &working.bbtx_dccoarseI,
                           &working.bbtx_dccoarseQ);
    }
    working.bbtx_isCalibrated = kTxIqCalibratedMark;
    m_parameters = working;
}

void CGsmTXIQClass::StartCheck() {
    Log(ICalibrationInterface::GetHandleId(), "CGsmTXIQClass::StartCheck()");
    const BBTXParameters& p = m_parameters;
    Owner().ReportLine(GetDisplayName(), "Trim I, Trim Q, Offset I, Offset Q, phase");
    Owner().ReportLine(GetDisplayName(), "%d, %d, %d, %d, %d", static_cast<uint8_t>(p.bbtx_trimI),
                       static_cast<uint8_t>(p.bbtx_trimQ), static_cast<uint8_t>(p.bbtx_offsetI),
                       static_cast<uint8_t>(p.bbtx_offsetQ), static_cast<uint8_t>(p.bbtx_phsel));
}

void CGsmTXIQClass::WriteCalibrationData() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmTXIQClass::WriteCalibrationData()");
    TIniFile* result = Owner().GetCalibrationResult();
    if (result != nullptr) {
        const BBTXParameters& p = m_parameters;
        auto fullOffsets = [this](int8_t fineI, int8_t fineQ, int8_t coarseI, int8_t coarseQ,
                                  int32_t* offsetI, int32_t* offsetQ) {
            int8_t i = 0;
            int8_t q = 0;
            Decompose_TxOffsetIQ(&i, &q, coarseI, coarseQ);
            *offsetI = fineI + i;
            *offsetQ = fineQ + q;
        };
        int32_t offsetI = 0;
        int32_t offsetQ = 0;
        fullOffsets(p.bbtx_offsetI, p.bbtx_offsetQ, p.bbtx_dccoarseI, p.bbtx_dccoarseQ, &offsetI,
                    &offsetQ);
        result->WriteInteger(kTxIqResultSection, "Trim I", p.bbtx_trimI);
        result->WriteInteger(kTxIqResultSection, "Trim Q", p.bbtx_trimQ);
        result->WriteInteger(kTxIqResultSection, "Offset I", offsetI);
        result->WriteInteger(kTxIqResultSection, "Offset Q", offsetQ);
        result->WriteInteger(kTxIqResultSection, "Calibrated flag",
                             p.bbtx_isCalibrated / kTxIqCalibratedMark);
        if (m_configVersion >= 2) {
            result->WriteInteger(kTxIqResultSection, "BB TX phasesel", p.bbtx_phsel);
        }
        if (IsHighBandChip()) {
            fullOffsets(p.bbtx_offsetI_h, p.bbtx_offsetQ_h, p.bbtx_dccoarseI_h, p.bbtx_dccoarseQ_h,
                        &offsetI, &offsetQ);
            result->WriteInteger(kTxIqResultSection, "High band Trim I", p.bbtx_trimI_h);
            result->WriteInteger(kTxIqResultSection, "High band Trim Q", p.bbtx_trimQ_h);
            result->WriteInteger(kTxIqResultSection, "High band Offset I", offsetI);
            result->WriteInteger(kTxIqResultSection, "High band Offset Q", offsetQ);
            result->WriteInteger(kTxIqResultSection, "High band BB TX phasesel", p.bbtx_phsel_h);
        }
        OutputRfChipId(result, kTxIqResultSection);
    }
    WriteNvram();
}

}  // namespace QUORCalibrationLibrary
