#include "items/wcdma/wcdma_apc_v7_class.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/wcdma/wcdma_tx_config_rows.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kTxTimeoutMs = 5000;
constexpr unsigned int kReadTimeoutMs = 10000;
constexpr uint32_t kEveryPhoneBand = 0xFFFFF;
// Bits 0 and 4 of the Tx access word: valid, and an odd access level (the PGA gains).
constexpr uint32_t kPgaGainAccessBits = 0x11;

}  // namespace

CWcdmaApcV7Class::CWcdmaApcV7Class(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CWcdmaApcV5Class(owner, handleId, mostDerived) {
    m_startBanner = "-------------- WCDMA APC V7 start --------------";
    m_endBanner = "--------------- WCDMA APC V7 end ---------------";
    m_displayName = "[WCDMA APC V7 Calibration]";
    m_reportManager.SetReportSection(m_displayName);
    m_errorStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_FHC, MODE_INDEX_NONE);
}

CWcdmaApcV7Class::~CWcdmaApcV7Class() = default;

void CWcdmaApcV7Class::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    if (std::strcmp(command, "QUOR_3Grf_SetRxTxCalibrationDataV7_r") == 0) {
        FailWrite(command, result, "WriteApcNvramDataToTarget");
    }
    if (std::strcmp(command, "QUOR_3Grf_GetRxTxCalibrationDataV7_r") == 0) {
        Fail(4001,
             std::string(command) + " (" + std::to_string(result) + ") " + TargetErrorText(result),
             Qualified("ReadFromTarget").c_str());
    }
    CWcdmaApcV5Class::PhoneCommandFailed(command, result);
}

void CWcdmaApcV7Class::WriteTxRecords(uint8_t flag, bool clearPgaGains) {
    WriteApcNvramDataToTarget(*ComposeUsedBands<WcdmaRxTxCalibrationDataV7>(
        flag, "UL1TST_WCDMA_BAND_SUPPORT_V7", clearPgaGains));
}

void CWcdmaApcV7Class::ComposeApcNvramDataByBand(uint32_t band,
                                                 WcdmaRxTxCalibrationDataV7& buffer) {
    ComposeTxRecordInto(band, buffer, "UL1TST_WCDMA_BAND_SUPPORT_V7");
}

void CWcdmaApcV7Class::WriteApcNvramDataToTarget(const WcdmaRxTxCalibrationDataV7& buffer) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcV7Class::WriteApcNvramDataToTarget()");
    Calls().QUOR_3Grf_SetRxTxCalibrationDataV7_r(static_cast<int>(id), kTxTimeoutMs, &buffer);
}

// ---- Calibration-data operations ----

bool CWcdmaApcV7Class::IsPhoneBand(uint32_t band) const {
    return IsBandSupported(ICalibrationInterface::GetHandleId(), band, kEveryPhoneBand);
}

bool CWcdmaApcV7Class::Succeeded(const char* operation, const std::function<void()>& step) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const std::string qualified = Qualified(operation);
    try {
        step();
        return true;
    } catch (const CQuorErrorStatus&) {
        LogError(id, "%s() %s", qualified.c_str(), m_errorStatus.GetStatusText());
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        throw;
    } catch (const std::exception&) {
        m_errorStatus.SetError(3000, qualified.c_str());
        LogError(id, "%s() %s", qualified.c_str(), m_errorStatus.GetStatusText());
    }
    return false;
}

int32_t CWcdmaApcV7Class::ReadFromTarget(void*) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaAgcV7Class::ReadFromTarget");
    std::fill(std::begin(m_bandHeld), std::end(m_bandHeld), false);
    m_dataAvailable = false;
    const bool read = Succeeded("ReadFromTarget", [this, id]() {
        WcdmaRxTxReadRequestV7 request{};
        bool requested[kWcdmaBandCount] = {};
        for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
            if (!IsPhoneBand(band)) {
                continue;
            }
            if (request.txCount >= kWcdmaRxTxReadBandsV7) {
                FailIndexOutOfRange("tx_idx", "ReadFromTarget");
            }
            request.txBands[request.txCount++] = static_cast<uint8_t>(band + 1);
            requested[band] = true;
        }
        auto confirm = std::make_unique<WcdmaRxTxReadConfirmV7>();
        Calls().QUOR_3Grf_GetRxTxCalibrationDataV7_r(static_cast<int>(id), kReadTimeoutMs, &request,
                                                     confirm.get());
        // The phone's count is bounded by the confirm's places, and a record is taken only
        // for a band that was asked for.
        const size_t count =
            std::min<size_t>(confirm->head.txCount, sizeof confirm->tx / sizeof confirm->tx[0]);
        for (size_t i = 0; i < count; ++i) {
            const WcdmaTxCalibrationRecord& record = confirm->tx[i];
            const uint32_t band = record.band - 1u;
            if (record.band == 0 || band >= kWcdmaBandCount || !requested[band]) {
                LogError(id,
                         "CWcdmaApcV7Class::ReadFromTarget() record %u of band %u not asked "
                         "for, skipped",
                         static_cast<unsigned>(i), record.band);
                continue;
            }
            DecomposeTxRecord(record);
            m_bandHeld[band] = true;
        }
        m_dataAvailable = std::any_of(std::begin(m_bandHeld), std::end(m_bandHeld),
                                      [](bool held) { return held; });
    });
    return read ? 0 : 1;
}

void CWcdmaApcV7Class::DecomposeTxRecord(const WcdmaTxCalibrationRecord& record) {
    const uint32_t band = record.band - 1u;
    const bool levels = HasEightLevels();
    UnpackTxCalibrationRecord(record, &MutableTxDac(band), levels ? &MutableLevels(band) : nullptr);
    if (levels) {
        SetPgaGain(band, kWcdmaFixGainPga12A, record.pga12aGain);
        SetPgaGain(band, kWcdmaFixGainPga12B, record.pga12bGain);
    }
}

bool CWcdmaApcV7Class::WriteCalDataEntry(TIniFile* file, bool toFile) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaAgcV7Class::WriteCalDataEntry");
    if (!m_dataAvailable) {
        // Nothing read or imported: writing would put the item's empty tables on the phone.
        m_errorStatus.SetError(3000, "no calibration data available");
        LogError(id, "%s() %s", Qualified("WriteCalDataEntry").c_str(),
                 m_errorStatus.GetStatusText());
        return false;
    }
    return Succeeded("WriteCalDataEntry", [this, id, file, toFile]() {
        auto buffer = std::make_unique<WcdmaRxTxCalibrationDataV7>();
        buffer->head.flag = 1;
        for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
            if (!m_bandHeld[band]) {
                continue;
            }
            if (toFile) {
                // A text call: an unknown chip is an empty name.
                const char* chip =
                    AnsweredCalls().QUOR_3Grf_GetRfChipName(static_cast<int>(id), RfChipId());
                WriteTpcKey(file, band, "RF Chip ID", chip != nullptr ? chip : "");
                DumpPaControlCalibrationData(band, file);
                DumpCompensationCalibrationData(band, file);
                PaControlExPaGainCalibrationData(file, band, true);
            } else {
                ComposeTxRecordInto(band, *buffer, "UL1TST_WCDMA_BAND_SUPPORT_V7");
            }
        }
        if (!toFile) {
            WriteApcNvramDataToTarget(*buffer);
        }
    });
}

int32_t CWcdmaApcV7Class::WriteToTarget(void*) {
    Log(ICalibrationInterface::GetHandleId(), "CWcdmaApcV7Class::WriteToTarget");
    if (!WriteCalDataEntry(nullptr, false)) {
        throw m_errorStatus;
    }
    return 0;
}

int32_t CWcdmaApcV7Class::ExportToFile(void* file, const char*) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaAgcV7Class::ExportToFile");
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr) {
        // Without a file the dump would go to the run's result file instead.
        m_errorStatus.SetError(3000, ErrorDetailNullPointer("file").c_str());
        LogError(id, "%s () failed, empty input file", Qualified("ExportToFile").c_str());
        throw m_errorStatus;
    }
    if (!WriteCalDataEntry(ini, true)) {
        throw m_errorStatus;
    }
    return 0;
}

int32_t CWcdmaApcV7Class::ImportFromFile(void* file, const char*) {
    Log(ICalibrationInterface::GetHandleId(), "CWcdmaApcV7Class::ImportFromFile");
    m_dataAvailable = false;
    if (!IsSectionExist(file, nullptr)) {
        return 1;
    }
    auto* ini = static_cast<TIniFile*>(file);
    bool held[kWcdmaBandCount] = {};
    const bool imported = Succeeded("ImportFromFile", [this, ini, &held]() {
        // A band without its section keeps what the phone holds: its defaults are no data.
        for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
            if (!IsPhoneBand(band) || !ini->SectionExists(WcdmaTpcSection(band).c_str())) {
                continue;
            }
            ParseCompensationInitialValues(band, ini);
            ParsePaControlInitialValues(band, ini);
            PaControlExPaGainCalibrationData(ini, band, false);
            held[band] = true;
        }
    });
    if (!imported) {
        return 1;
    }
    std::copy(std::begin(held), std::end(held), m_bandHeld);
    m_dataAvailable = true;
    return 0;
}

bool CWcdmaApcV7Class::IsSectionExist(void* file, const char*) {
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr) {
        LogError(ICalibrationInterface::GetHandleId(), "%s () failed, empty input file",
                 Qualified("IsSectionExist").c_str());
        return false;
    }
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        if (IsPhoneBand(band) && ini->SectionExists(WcdmaTpcSection(band).c_str())) {
            return true;
        }
    }
    return false;
}

int32_t CWcdmaApcV7Class::GetCalDataItemInfo(const char** name, const char** category,
                                             const char** description, uint32_t*) {
    if (name != nullptr) {
        *name = "TPC";
    }
    if (category != nullptr) {
        *category = "WCDMA";
    }
    if (description != nullptr) {
        *description = "TPC";
    }
    return 0;
}

void CWcdmaApcV7Class::PaControlExPaGainCalibrationData(TIniFile* file, uint32_t band, bool write) {
    if ((CalibrationItem(kWcdmaCalItemNvramAccessInterface) & kPgaGainAccessBits) !=
        kPgaGainAccessBits) {
        return;
    }
    Log(ICalibrationInterface::GetHandleId(), "CWcdmaApcV7Class::PaControlExPaGainCalibrationData");
    if (write) {
        DumpPaControlExtraPaGainCalibrationData(file, band);
        return;
    }
    const std::string section = WcdmaTpcSection(band);
    ConfigReader reader(file, m_errorStatus);
    // The rows bound the gains so that value x 32 fits its field.
    SetPgaGain(band, kWcdmaFixGainPga12A,
               static_cast<uint16_t>(std::trunc(
                   reader.Real(InSection(wcdma_tx_rows::kPga12aGain, section.c_str())) * 32.0)));
    SetPgaGain(band, kWcdmaFixGainPga12B,
               static_cast<uint16_t>(std::trunc(
                   reader.Real(InSection(wcdma_tx_rows::kPga12bGain, section.c_str())) * 32.0)));
}

}  // namespace QUORCalibrationLibrary
