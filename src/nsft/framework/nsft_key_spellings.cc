#include "nsft/framework/nsft_key_spellings.h"

#include <cstdio>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

CQuorErrorStatus& NsftAgentStatus(uint32_t logId, CQuorErrorStatus* status, const char* method) {
    if (status == nullptr) {
        CQuorErrorStatus own;
        own.SetError(3000, ErrorDetailNullPointer("m_errorStatus").c_str());
        LogError(logId, "%s() %s", method, own.GetStatusText());
        throw own;
    }
    return *status;
}

void FailNsftAgentCall(uint32_t logId, CQuorErrorStatus* status, const char* method, int32_t code,
                       const char* detail) {
    CQuorErrorStatus& owner = NsftAgentStatus(logId, status, method);
    owner.SetError(code, detail);
    LogError(logId, "%s() %s", method, owner.GetStatusText());
    throw owner;
}

bool ChooseNsftKeySpelling(TIniFile* cfg, uint32_t logId, CQuorErrorStatus* status,
                           const char* method, const char* section,
                           const NsftKeySpellings& spellings, char* buffer, size_t size) {
    size_t chosen = spellings.count - 1;
    for (size_t i = 0; i + 1 < spellings.count; ++i) {
        if (cfg != nullptr && cfg->KeyExists(section, spellings.candidates[i])) {
            chosen = i;
            break;
        }
    }
    const char* key = spellings.candidates[chosen];
    const size_t needed = std::strlen(key) + 1;
    if (buffer == nullptr || size < needed) {
        Log(logId, "%s(): input buffer size(%d) is too small, need %d bytes", method,
            static_cast<int>(size), static_cast<int>(needed));
        FailNsftAgentCall(logId, status, method, 3000,
                          ErrorDetailBufferTooSmall("keywordBuffer").c_str());
    }
    if (std::snprintf(buffer, size, "%s", key) < 0) {
        buffer[0] = '\0';
    }
    return cfg != nullptr && cfg->KeyExists(section, key);
}

}  // namespace QUORCalibrationLibrary
