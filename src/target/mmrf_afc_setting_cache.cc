#include "target/mmrf_afc_setting_cache.h"

#include "foundation/status/error_detail.h"
#include "platform/sibling_calls.h"
#include "target/capability_tests.h"
#include "target/quor_api.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kAfcSettingTimeoutMs = 5000;

void CheckAfcCommand(uint32_t handleId, const char* command, QUOR_RESULT result) {
    if (result != 0) {
        ThrowTargetCommandFailure(handleId, command, result, RAT_INDEX_GENERAL,
                                  ITEM_INDEX_MMRF_AFC);
    }
}

}  // namespace

void MmrfAfcSettingCache::Load() {
    const uint32_t handleId = m_handle.GetHandleId();
    const int id = static_cast<int>(handleId);
    const uint8_t version = GetMmrfAfcVersion(m_handle);
    MmrfAfcSettingValues values = m_values;
    if (version >= 3) {
        MMRfAfcSettingV3 setting{};
        CheckAfcCommand(handleId, "QUOR_MMRf_GetAfcSettingV3_r",
                        QuorApi().QUOR_MMRf_GetAfcSettingV3_r(id, kAfcSettingTimeoutMs, &setting));
        values.value1 = setting.value1;
        values.value2 = setting.value2;
        values.value3 = setting.value3;
        values.value4 = setting.value4;
        values.value5 = setting.value5;
    } else if (version == 2) {
        MMRfAfcSettingV2 setting{};
        CheckAfcCommand(handleId, "QUOR_MMRf_GetAfcSettingV2_r",
                        platform::QUOR_MMRf_GetAfcSettingV2_r(id, kAfcSettingTimeoutMs, &setting));
        values.value1 = setting.value1;
        values.value2 = setting.value2;
        values.value3 = setting.value3;
        values.value4 = setting.value4;
    } else {
        MMRfAfcSettingV1 setting{};
        CheckAfcCommand(handleId, "QUOR_MMRf_GetAfcSetting_r",
                        platform::QUOR_MMRf_GetAfcSetting_r(id, kAfcSettingTimeoutMs, &setting));
        values.value1 = setting.value1;
        values.value2 = setting.value2;
        values.value3 = setting.value3;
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
    const int id = static_cast<int>(handleId);
    const uint8_t version = GetMmrfAfcVersion(m_handle);
    // Every version from 3 on reads the V3 form, so it is written in that form too: the V1
    // form would drop values 4 and 5 on the phone.
    if (version >= 3) {
        const MMRfAfcSettingV3 setting{*value1, *value5, *value2, *value3, *value4};
        CheckAfcCommand(handleId, "QUOR_MMRf_SetAfcSettingV3_r",
                        QuorApi().QUOR_MMRf_SetAfcSettingV3_r(id, kAfcSettingTimeoutMs, &setting));
    } else if (version == 2) {
        const MMRfAfcSettingV2 setting{*value1, 0, *value2, *value3, *value4};
        CheckAfcCommand(handleId, "QUOR_MMRf_SetAfcSettingV2_r",
                        platform::QUOR_MMRf_SetAfcSettingV2_r(id, kAfcSettingTimeoutMs, &setting));
    } else {
        const MMRfAfcSettingV1 setting{*value1, 0, *value2, *value3};
        CheckAfcCommand(handleId, "QUOR_MMRf_SetAfcSetting_r",
                        platform::QUOR_MMRf_SetAfcSetting_r(id, kAfcSettingTimeoutMs, &setting));
    }
    m_handle.SetAfcDac(*value1);
    m_values = MmrfAfcSettingValues{*value1, *value2, *value3, *value4, *value5};
    m_loaded = 1;
}

}  // namespace QUORCalibrationLibrary
