// CGpsCoClockClass: the calibration-data operations, which read, write, import and export the
// GPS co-clock coefficients without a calibration.

#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/nvram_record_access.h"
#include "items/base/nvram_record_image.h"
#include "items/gsm/gps_co_clock_class.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kCommandTimeoutMs = 5000;
constexpr uint32_t kModemRecordLength = 24;

// 0, or 1 when the operation failed (its status is the item's).
int32_t SlotResult(const std::function<void()>& operation) {
    try {
        operation();
    } catch (...) {
        return 1;
    }
    return 0;
}

}  // namespace

void CGpsCoClockClass::ReadCapabilities() {
    S_MMRF_UE_CAPABILITY mmrf{};
    m_capability = GpsCoClockCapabilityOf(*Owner().GetMmrfUeCapability(&mmrf));
    m_coClockWord = GgeItem(kGgeItemBypassCheckFixafc);
}

void CGpsCoClockClass::ReadCoTmsData(bool withC0C1) {
    const uint32_t id = GetHandleId();
    // A refused read logs the command's code and the phone's text for it.
    const auto failed = [id](const char* command) {
        return [id, command](int32_t answer) {
            LogError(id, "%s (%d) (%s)", command, answer, TargetErrorText(answer));
        };
    };
    if (m_capability.coTmsVersion == 3 || m_capability.coTmsVersion == 4) {
        MMRfCoTmsDataV3Cnf confirm{};
        Calls()
            .WithFailureAction(failed("QUOR_MMRf_GetCoTmsDataV3_r"))
            .QUOR_MMRf_GetCoTmsDataV3_r(static_cast<int>(id), kCommandTimeoutMs, &confirm);
        float coefficients[4];
        CoTmsCoefficientsOf(confirm, coefficients);
        m_c2 = coefficients[2];
        m_c3 = coefficients[3];
        if (withC0C1) {
            m_c0 = coefficients[0];
            m_c1 = coefficients[1];
        }
        return;
    }
    // The data of the other versions holds C0 and C1 alone.
    if (!withC0C1) {
        return;
    }
    MMRfCoTmsDataCnf confirm{};
    Calls()
        .WithFailureAction(failed("QUOR_MMRf_GetCoTmsData_r"))
        .QUOR_MMRf_GetCoTmsData_r(static_cast<int>(id), kCommandTimeoutMs, &confirm);
    float coefficients[2];
    CoTmsCoefficientsOf(confirm, coefficients);
    m_c0 = coefficients[0];
    m_c1 = coefficients[1];
}

void CGpsCoClockClass::ReadLteCoTmsData() {
    const uint32_t id = GetHandleId();
    ErfCoTmsDataCnf confirm{};
    Calls()
        .WithFailureAction([id](int32_t answer) {
            LogError(id, "QUOR_ERf_GetCoTmsData_r (%d) (%s)", answer, TargetErrorText(answer));
        })
        .QUOR_ERf_GetCoTmsData_r(static_cast<int>(id), kCommandTimeoutMs, &confirm);
    m_c0 = confirm.c0;
    m_c1 = confirm.c1;
}

int32_t CGpsCoClockClass::ReadFromTarget(void*) {
    return SlotResult([this] {
        ReadCapabilities();
        if (m_capability.coTmsData) {
            ReadCoTmsData(true);
            return;
        }
        // An LTE co-TMS phone without the modem's record keeps C0 and C1 in its LTE data.
        if (HasLteCoTms() && !HasModemCoClockRecord()) {
            ReadLteCoTmsData();
            return;
        }
        const uint32_t id = GetHandleId();
        uint8_t* buffer = nullptr;
        uint32_t length = 0;
        // The record's buffer goes with the read, on every way out.
        const std::unique_ptr<uint8_t*, void (*)(uint8_t**)> freed(
            &buffer, [](uint8_t** held) { delete[] * held; });
        QUOR_RESULT result = GetBufferForNvramOperation(id, kGpsCoClockModemLid, &buffer, &length);
        if (result != 0) {
            LogError(id, "GetBufferForNvramOperation (%d) (%s)", result, TargetErrorText(result));
            Fail(4001, ErrorDetailCommand("QUOR_NVRAM_GetRecLen_r", result));
        }
        const char* const lids[] = {kGpsCoClockModemLid};
        const uint16_t records[] = {1};
        uint8_t* const buffers[] = {buffer};
        const uint32_t lengths[] = {length};
        result = ReadFromNvramByNum(id, 1, lids, records, buffers, lengths);
        if (result != 0) {
            LogError(id, "ReadFromNvramByNum (%d) (%s)", result, TargetErrorText(result));
            Fail(4001, ErrorDetailCommand("QUOR_NVRAM_4Bytes_LID_Read_Ex_r", result));
        }
        // A record of another layout has no fields where the item looks for them.
        if (length != kModemRecordLength) {
            LogError(id, "Decompose (%d) (%s)", 1, kGpsCoClockModemLid);
            Fail(3000, kGpsCoClockModemLid);
        }
        float values[kGpsCoClockValueCount] = {};
        for (size_t i = 0; i < kGpsCoClockValueCount; ++i) {
            Calls().QUOR_NVRAM_GetRecFieldValue_r(static_cast<int>(id), kGpsCoClockModemLid,
                                                  kGpsCoClockValueNames[i], buffer, length,
                                                  &values[i], sizeof values[i]);
        }
        m_c0 = values[0];
        m_c1 = values[1];
        m_initU = values[2];
        m_lastU = values[3];
        m_haveRecordTemperatures = true;
    });
}

int32_t CGpsCoClockClass::WriteToTarget(void*) {
    return SlotResult([this] {
        ReadCapabilities();
        WriteNvram();
    });
}

int32_t CGpsCoClockClass::ImportFromFile(void* file, const char*) {
    // Without the section there is nothing to import: zeros would reach the phone.
    if (!IsSectionExist(file, nullptr)) {
        return 1;
    }
    TIniFile& ini = *static_cast<TIniFile*>(file);
    return SlotResult([this, &ini] {
        ReadCapabilities();
        const auto value = [&ini](size_t i) {
            return static_cast<float>(
                ini.ReadFloat(kGpsCoClockCoefficientsSection, kGpsCoClockValueNames[i], 0.0));
        };
        m_c0 = value(0);
        m_c1 = value(1);
        if (m_capability.coTmsData) {
            ReadCoTmsData(false);
        }
        // An LTE co-TMS phone without the modem's record keeps no temperatures.
        if (HasLteCoTms() && !HasModemCoClockRecord()) {
            return;
        }
        m_initU = value(2);
        m_lastU = value(3);
        m_haveRecordTemperatures = true;
    });
}

int32_t CGpsCoClockClass::ExportToFile(void* file, const char*) {
    if (file == nullptr) {
        return 1;
    }
    TIniFile& ini = *static_cast<TIniFile*>(file);
    const std::array<float, kGpsCoClockValueCount> values = KeptValues();
    bool withTemperatures = true;
    if (SlotResult([&] { withTemperatures = !HasLteCoTms() || HasModemCoClockRecord(); }) != 0) {
        return 1;
    }
    for (size_t i = 0; i < (withTemperatures ? kGpsCoClockValueCount : 2u); ++i) {
        if (ini.WriteFloat(kGpsCoClockCoefficientsSection, kGpsCoClockValueNames[i], values[i],
                           -1) != E_INI_FILE_OK) {
            return 1;
        }
    }
    return 0;
}

bool CGpsCoClockClass::IsSectionExist(void* file, const char*) {
    return file != nullptr &&
           static_cast<TIniFile*>(file)->SectionExists(kGpsCoClockCoefficientsSection);
}

int32_t CGpsCoClockClass::GetCalDataItemInfo(const char** name, const char** category,
                                             const char** description, uint32_t*) {
    if (name != nullptr) {
        *name = "GPS Co-Clock";
    }
    if (category != nullptr) {
        *category = "General";
    }
    if (description != nullptr) {
        *description = "GPS Co-Clock";
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
