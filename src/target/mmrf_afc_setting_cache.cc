#include "target/mmrf_afc_setting_cache.h"

#include <type_traits>

#include "foundation/status/error_detail.h"
#include "platform/sibling_calls.h"
#include "target/capability_tests.h"
#include "target/quor_api.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kAfcSettingTimeoutMs = 5000;

// Version 1 carries values 1 to 3, version 2 adds value 4, version 3 adds value 5.
template <typename Setting>
void CopyFromRecord(const Setting& setting, MmrfAfcSettingValues* values) {
    values->value1 = setting.value1;
    values->value2 = setting.value2;
    values->value3 = setting.value3;
    if constexpr (!std::is_same_v<Setting, MMRfAfcSettingV1>) {
        values->value4 = setting.value4;
    }
    if constexpr (std::is_same_v<Setting, MMRfAfcSettingV3>) {
        values->value5 = setting.value5;
    }
}

template <typename Setting>
Setting RecordOf(const MmrfAfcSettingValues& values) {
    Setting setting{};
    setting.value1 = values.value1;
    setting.value2 = values.value2;
    setting.value3 = values.value3;
    if constexpr (!std::is_same_v<Setting, MMRfAfcSettingV1>) {
        setting.value4 = values.value4;
    }
    if constexpr (std::is_same_v<Setting, MMRfAfcSettingV3>) {
        setting.value5 = values.value5;
    }
    return setting;
}

void CheckAfcCommand(uint32_t handleId, const char* command, QUOR_RESULT result) {
    if (result != 0) {
        ThrowTargetCommandFailure(handleId, command, result, RAT_INDEX_GENERAL,
                                  ITEM_INDEX_MMRF_AFC);
    }
}

template <typename Setting, typename Command>
void ReadForm(uint32_t handleId, const char* name, Command command, MmrfAfcSettingValues* values) {
    Setting setting{};
    CheckAfcCommand(handleId, name,
                    command(static_cast<int>(handleId), kAfcSettingTimeoutMs, &setting));
    CopyFromRecord(setting, values);
}

template <typename Setting, typename Command>
void WriteForm(uint32_t handleId, const char* name, Command command,
               const MmrfAfcSettingValues& values) {
    const Setting setting = RecordOf<Setting>(values);
    CheckAfcCommand(handleId, name,
                    command(static_cast<int>(handleId), kAfcSettingTimeoutMs, &setting));
}

}  // namespace

void MmrfAfcSettingCache::Load() {
    const uint32_t handleId = m_handle.GetHandleId();
    const uint8_t version = GetMmrfAfcVersion(m_handle);
    MmrfAfcSettingValues values = m_values;
    if (version >= 3) {
        ReadForm<MMRfAfcSettingV3>(
            handleId, "QUOR_MMRf_GetAfcSettingV3_r",
            [](int id, unsigned int timeoutMs, MMRfAfcSettingV3* setting) {
                return QuorApi().QUOR_MMRf_GetAfcSettingV3_r(id, timeoutMs, setting);
            },
            &values);
    } else if (version == 2) {
        // Raw (both older forms): the form reader takes the call itself and judges its answer.
        ReadForm<MMRfAfcSettingV2>(handleId, "QUOR_MMRf_GetAfcSettingV2_r",
                                   &platform::QUOR_MMRf_GetAfcSettingV2_r, &values);
    } else {
        ReadForm<MMRfAfcSettingV1>(handleId, "QUOR_MMRf_GetAfcSetting_r",
                                   &platform::QUOR_MMRf_GetAfcSetting_r, &values);
    }
    m_values = values;
    m_loaded = 1;
}

void MmrfAfcSettingCache::Get(uint16_t* value1, uint32_t* value2, uint32_t* value3,
                              uint32_t* value4, uint16_t* value5) {
    if (m_loaded == 0) {
        Load();
    }
    if (value1 != nullptr) {
        *value1 = m_values.value1;
    }
    if (value2 != nullptr) {
        *value2 = m_values.value2;
    }
    if (value3 != nullptr) {
        *value3 = m_values.value3;
    }
    if (value4 != nullptr) {
        *value4 = m_values.value4;
    }
    if (value5 != nullptr) {
        *value5 = m_values.value5;
    }
}

void MmrfAfcSettingCache::Set(const uint16_t* value1, const uint32_t* value2,
                              const uint32_t* value3, const uint32_t* value4,
                              const uint16_t* value5) {
    const uint32_t handleId = m_handle.GetHandleId();
    if (value1 == nullptr || value2 == nullptr || value3 == nullptr || value4 == nullptr ||
        value5 == nullptr) {
        throw CQuorErrorStatus(3000, ITEM_INDEX_MMRF_AFC, MODE_INDEX_NONE, RAT_INDEX_GENERAL,
                               ErrorDetailNullPointer("SetMmrfAfcSetting value").c_str());
    }
    const MmrfAfcSettingValues values{*value1, *value2, *value3, *value4, *value5};
    const uint8_t version = GetMmrfAfcVersion(m_handle);
    // Mends lost calibration data: every version from 3 on reads the V3 form, so it is written
    // in that form too; the V1 form would drop values 4 and 5 on the phone while the cache kept
    // them.
    if (version >= 3) {
        WriteForm<MMRfAfcSettingV3>(
            handleId, "QUOR_MMRf_SetAfcSettingV3_r",
            [](int id, unsigned int timeoutMs, const MMRfAfcSettingV3* setting) {
                return QuorApi().QUOR_MMRf_SetAfcSettingV3_r(id, timeoutMs, setting);
            },
            values);
    } else if (version == 2) {
        // Raw (both older forms): the form writer takes the call itself and judges its answer.
        WriteForm<MMRfAfcSettingV2>(handleId, "QUOR_MMRf_SetAfcSettingV2_r",
                                    &platform::QUOR_MMRf_SetAfcSettingV2_r, values);
    } else {
        WriteForm<MMRfAfcSettingV1>(handleId, "QUOR_MMRf_SetAfcSetting_r",
                                    &platform::QUOR_MMRf_SetAfcSetting_r, values);
    }
    m_handle.SetAfcDac(values.value1);
    m_values = values;
    m_loaded = 1;
}

}  // namespace QUORCalibrationLibrary
