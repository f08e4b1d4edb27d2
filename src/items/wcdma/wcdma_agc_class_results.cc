// CWcdmaAgcClass: the tables written to the phone (by command or composed into the band's
// NVRAM record) and to the calibration-data file.

#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "items/base/common_interface.h"
#include "items/base/nvram_record_access.h"
#include "items/wcdma/wcdma_agc_class.h"
#include "target/qualified_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kPathLossTimeoutMs = 5000;
constexpr unsigned int kNvramReadTimeoutMs = 5000;
constexpr unsigned int kNvramWriteTimeoutMs = 3000;
constexpr uint8_t kMainPath = 0;
constexpr uint8_t kDiversityPath = 2;
// nvram_access_interface: bit 0 valid, bit 3 the diversity path by command.
constexpr uint32_t kDiversityByCommand = 0x9u;

template <size_t N>
std::string DbList(TIniFile* file, const int8_t (&values)[N]) {
    double db[N] = {};
    for (size_t i = 0; i < N; ++i) {
        db[i] = values[i] / 4.0;
    }
    char* text = nullptr;
    file->DoubleArrayToString(&text, db, static_cast<int>(N), ',', 2);
    return text != nullptr ? text : "";
}

}  // namespace

void CWcdmaAgcClass::WriteCalibrationData() {
    RunLoggingFailures(m_handleId, "QUORCalibrationLibrary::CWcdmaAgcClass::WriteCalibrationData",
                       m_errorStatus, [&] {
                           Log(m_handleId, "CWcdmaAgcClass::WriteCalibrationData()");
                           for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
                               if (!IsBandSupported(m_handleId, band, GetConfiguredBandMask())) {
                                   continue;
                               }
                               if (!IsNewStructure()) {
                                   Log(m_handleId,
                                       "Apply Rx path temperature offset to calibration result");
                                   ApplyTemperatureOffset(band);
                               }
                               DumpRxPathLossData(band);
                               WriteNvramDataSingleBand(band);
                               if (IsRxdOutputBand(band)) {
                                   DumpPathLossDataCalibrationData_RxD(band);
                                   WriteRxDNvramDataSingleBand(band);
                               }
                           }
                       });
}

void CWcdmaAgcClass::WriteNvramDataSingleBand(uint32_t band) {
    if (IsNewStructure()) {
        Log(m_handleId, "CWcdmaAgcClass::WriteNvramDataSingleBandByInterface()");
        WriteBandRecordByInterface(
            band, kMainPath, m_rxPathLossEx[band],
            "QUORCalibrationLibrary::CWcdmaAgcClass::WriteNvramDataSingleBandByInterface");
        return;
    }
    Log(m_handleId, "CWcdmaAgcClass::WriteNvramDataSingleBandByNVRAM()");
    OperationScope scope(*this,
                         "QUORCalibrationLibrary::CWcdmaAgcClass::WriteNvramDataSingleBandByNVRAM");
    WriteRecordByNvram("NVRAM_EF_UL1_PATHLOSS_BAND" + std::to_string(band + 1) + "_LID",
                       "QUOR_NVRAM_3G_Compose_pathlossData_r", &m_rxPathLoss[band], true);
}

void CWcdmaAgcClass::WriteRxDNvramDataSingleBand(uint32_t band) {
    if ((CalibrationItem(kWcdmaCalItemNvramAccessInterface) & kDiversityByCommand) ==
        kDiversityByCommand) {
        Log(m_handleId, "CWcdmaAgcClass::WriteRxDNvramDataSingleBandByInterface()");
        WriteBandRecordByInterface(
            band, kDiversityPath, m_rxdPathLoss[band],
            "QUORCalibrationLibrary::CWcdmaAgcClass::WriteRxDNvramDataSingleBandByInterface");
        return;
    }
    Log(m_handleId, "CWcdmaAgcClass::WriteRxDNvramDataSingleBandByNVRAM()");
    OperationScope scope(
        *this, "QUORCalibrationLibrary::CWcdmaAgcClass::WriteRxDNvramDataSingleBandByNVRAM");
    WriteRecordByNvram("NVRAM_EF_UL1_PATHLOSS2_BAND" + std::to_string(band + 1) + "_LID",
                       "QUOR_NVRAM_3G_Compose_pathlossRxdData_r", &m_rxdPathLoss[band], false);
}

void CWcdmaAgcClass::WriteBandRecordByInterface(uint32_t band, uint8_t path,
                                                const WcdmaRxPathLossBand& record,
                                                const char* qualifiedName) {
    OperationScope scope(*this, qualifiedName);
    WcdmaRxPathLossRequest request{};
    request.band = static_cast<uint8_t>(band + 1);
    request.path = path;
    request.record = record;
    Calls().QUOR_3Grf_SetRxPathLoss_r(static_cast<int>(m_handleId), kPathLossTimeoutMs, &request);
}

// The band's record is read from the phone first and written whole, so that the bytes the
// composed table does not fill keep the phone's values rather than another band's. Every
// refused command fails by the item's command rule under the operation's name.
void CWcdmaAgcClass::WriteRecordByNvram(const std::string& lid, const char* composer,
                                        const void* table, bool rows) {
    const int id = static_cast<int>(m_handleId);
    unsigned int length = 0;
    Calls().QUOR_NVRAM_GetRecLen_r(id, lid.c_str(), &length);
    std::vector<uint8_t> record(length, 0);
    const QUOR_RESULT read =
        ReadNvramRecord(m_handleId, lid.c_str(), 1, record.data(), length, kNvramReadTimeoutMs);
    if (read != 0) {
        PhoneCommandFailed("QUOR_NVRAM_4Bytes_LID_Read_Ex_r", read);
    }
    // Handed back: a refused compose fails by the item's command rule below.
    const QUOR_RESULT composed =
        rows ? ReturnedCalls().QUOR_NVRAM_3G_Compose_pathlossData_r(
                   id, static_cast<const WcdmaRxPathLossRows*>(table), record.data(), length)
             : ReturnedCalls().QUOR_NVRAM_3G_Compose_pathlossRxdData_r(
                   id, static_cast<const WcdmaRxPathLossBand*>(table), record.data(), length);
    if (composed != 0) {
        PhoneCommandFailed(composer, composed);
    }
    uint8_t status = 0;
    const QUOR_RESULT written = SendNvramRecordWrite(m_handleId, lid.c_str(), 1, record.data(),
                                                     length, kNvramWriteTimeoutMs, &status);
    if (written != 0) {
        PhoneCommandFailed("QUOR_NVRAM_4Bytes_LID_Write_Ex_r", written);
    }
    if (status != 0) {
        Fail(m_operation, 4001,
             std::string("QUOR_NVRAM_4Bytes_LID_Write_Ex_r (") + TargetErrorText(0) +
                 ") cnf.status(" + std::to_string(status) + ")");
    }
}

void CWcdmaAgcClass::DumpRxPathLossData(uint32_t band) {
    if (IsNewStructure()) {
        DumpRxPathLossDataCalibrationDataEx(band);
    } else {
        DumpRxPathLossDataCalibrationData(band);
    }
}

void CWcdmaAgcClass::DumpBandRecord(const std::string& section, const WcdmaRxPathLossBand& record) {
    TIniFile* file = m_owner->GetCalibrationResult();
    if (file == nullptr) {
        return;
    }
    const char* name = section.c_str();
    CheckCalibrationDataWritten(m_handleId,
                                file->WriteString(name, "Temperature Offset",
                                                  DbList(file, record.temperatureOffset).c_str()),
                                name);
    uint16_t uarfcns[kWcdmaRxChannels] = {};
    int8_t losses[4][kWcdmaRxChannels] = {};
    for (uint32_t ch = 0; ch < kWcdmaRxChannels; ++ch) {
        uarfcns[ch] = record.entries[ch].maxUarfcn;
        for (uint32_t mode = 0; mode < 4; ++mode) {
            losses[mode][ch] = record.entries[ch].loss[mode];
        }
    }
    char* text = nullptr;
    file->UShortArrayToString(&text, uarfcns, static_cast<int>(kWcdmaRxChannels), ',');
    CheckCalibrationDataWritten(
        m_handleId, file->WriteString(name, "Max UARFCN", text != nullptr ? text : ""), name);
    static const char* const kKeys[] = {"RX loss high mode", "RX loss mid mode", "RX loss low mode",
                                        "RX loss low power mode"};
    for (uint32_t mode = 0; mode < GetLnaModeCount(); ++mode) {
        CheckCalibrationDataWritten(
            m_handleId, file->WriteString(name, kKeys[mode], DbList(file, losses[mode]).c_str()),
            name);
    }
}

void CWcdmaAgcClass::DumpRxPathLossDataCalibrationDataEx(uint32_t band) {
    Log(m_handleId, "CWcdmaAgcClass::DumpRxPathLossDataCalibrationDataEx()");
    DumpBandRecord(MainSection(band), m_rxPathLossEx[band]);
}

void CWcdmaAgcClass::DumpRxPathLossDataCalibrationData(uint32_t band) {
    Log(m_handleId, "CWcdmaAgcClass::DumpRxPathLossDataCalibrationData()");
    TIniFile* file = m_owner->GetCalibrationResult();
    if (file == nullptr) {
        return;
    }
    const std::string section = MainSection(band);
    static const char* const kNames[] = {"RX loss high mode", "RX loss mid mode",
                                         "RX loss low mode"};
    for (uint32_t row = 0; row < kWcdmaTemperatureRows; ++row) {
        uint16_t uarfcns[kWcdmaRxChannels] = {};
        int8_t losses[3][kWcdmaRxChannels] = {};
        for (uint32_t ch = 0; ch < kWcdmaRxChannels; ++ch) {
            const WcdmaRxPathLossEntry& entry = m_rxPathLoss[band].rows[row][ch];
            uarfcns[ch] = entry.maxUarfcn;
            for (uint32_t mode = 0; mode < 3; ++mode) {
                losses[mode][ch] = entry.loss[mode];
            }
        }
        char* text = nullptr;
        file->UShortArrayToString(&text, uarfcns, static_cast<int>(kWcdmaRxChannels), ',');
        const std::string uarfcnKey = "Temperature " + std::to_string(row) + " Max UARFCN";
        CheckCalibrationDataWritten(
            m_handleId,
            file->WriteString(section.c_str(), uarfcnKey.c_str(), text != nullptr ? text : ""),
            section.c_str());
        for (uint32_t mode = 0; mode < 3; ++mode) {
            const std::string key = "Temperature " + std::to_string(row) + " " + kNames[mode];
            CheckCalibrationDataWritten(
                m_handleId,
                file->WriteString(section.c_str(), key.c_str(), DbList(file, losses[mode]).c_str()),
                section.c_str());
        }
    }
}

void CWcdmaAgcClass::DumpPathLossDataCalibrationData_RxD(uint32_t band) {
    Log(m_handleId, "CWcdmaAgcClass::DumpPathLossDataCalibrationData_RxD()");
    DumpBandRecord(DiversitySection(band), m_rxdPathLoss[band]);
}

}  // namespace QUORCalibrationLibrary
