#include "bench/simulated_phone.h"

#include <algorithm>
#include <cstring>

namespace quorsim {

using QUORCalibrationLibrary::CDDC_RAT_ARRAY_COUNT;

void SimulatedPhone::Apply(const PhoneProfile& profile) {
    std::lock_guard<std::mutex> lock(mutex_);
    profile_ = profile;
    connected_ = profile.attached && profile.connected;
    records_.clear();
    notifications_ = 0;
    rf_ = PhoneRfState{};
}

PhoneProfile SimulatedPhone::Profile() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return profile_;
}

QUOR_RESULT SimulatedPhone::ReadyForCommand() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!profile_.attached) {
        return kQuorTargetNotAttached;
    }
    return connected_ ? kQuorOk : kQuorTargetNotConnected;
}

bool SimulatedPhone::IsConnected() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connected_;
}

QUOR_RESULT SimulatedPhone::Connect() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!profile_.attached) {
        return kQuorTargetNotAttached;
    }
    connected_ = true;
    return kQuorOk;
}

QUOR_RESULT SimulatedPhone::Disconnect() {
    std::lock_guard<std::mutex> lock(mutex_);
    connected_ = false;
    return kQuorOk;
}

QUOR_RESULT SimulatedPhone::QuerySupport(const char* functionName) const {
    if (functionName == nullptr) {
        return kQuorInvalidArgument;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return profile_.supportedFunctions.count(functionName) != 0 ? kQuorOk
                                                                : kQuorFunctionNotSupported;
}

std::uint32_t SimulatedPhone::C2kCapabilityFormat() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return profile_.c2kCapabilityFormat;
}

const NvramRecordDefinition* SimulatedPhone::DefinitionLocked(const std::string& lid,
                                                              std::uint16_t recordIndex) const {
    const auto found = profile_.nvramRecords.find(lid);
    if (found == profile_.nvramRecords.end() || recordIndex == 0 ||
        recordIndex > found->second.recordCount) {
        return nullptr;
    }
    return &found->second;
}

QUOR_RESULT SimulatedPhone::RecordLength(const char* lid, std::uint32_t* length) const {
    if (lid == nullptr || length == nullptr) {
        return kQuorInvalidArgument;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    const NvramRecordDefinition* definition = DefinitionLocked(lid, 1);
    if (definition == nullptr) {
        return kQuorUnknownRecord;
    }
    *length = definition->length;
    return kQuorOk;
}

QUOR_RESULT SimulatedPhone::ReadRecord(const NVRAM_LID_READ_REQ_T* request,
                                       NVRAM_LID_READ_CNF_T* confirm) const {
    if (request == nullptr || request->lid == nullptr || confirm == nullptr) {
        return kQuorInvalidArgument;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    const NvramRecordDefinition* definition = DefinitionLocked(request->lid, request->recordIndex);
    if (definition == nullptr) {
        return kQuorUnknownRecord;
    }
    if (confirm->buffer == nullptr || confirm->length < definition->length) {
        return kQuorBufferTooSmall;
    }
    const auto stored = records_.find(RecordKey(request->lid, request->recordIndex));
    if (stored != records_.end()) {
        std::memcpy(confirm->buffer, stored->second.data(), stored->second.size());
    } else {
        std::memset(confirm->buffer, 0, definition->length);
    }
    confirm->recordIndex = request->recordIndex;
    confirm->status = kNvramStatusOk;
    confirm->length = definition->length;
    return kQuorOk;
}

QUOR_RESULT SimulatedPhone::WriteRecord(const NVRAM_LID_WRITE_REQ_T* request,
                                        NVRAM_LID_WRITE_CNF_T* confirm) {
    if (request == nullptr || request->lid == nullptr || confirm == nullptr ||
        (request->buffer == nullptr && request->length != 0)) {
        return kQuorInvalidArgument;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    const NvramRecordDefinition* definition = DefinitionLocked(request->lid, request->recordIndex);
    if (definition == nullptr) {
        return kQuorUnknownRecord;
    }
    confirm->recordIndex = request->recordIndex;
    if (request->length != definition->length) {
        // The command goes through; the phone refuses the record.
        confirm->status = kNvramStatusLengthMismatch;
        return kQuorOk;
    }
    records_[RecordKey(request->lid, request->recordIndex)] =
        std::vector<std::uint8_t>(request->buffer, request->buffer + request->length);
    confirm->status = kNvramStatusOk;
    return kQuorOk;
}

std::optional<std::vector<std::uint8_t>> SimulatedPhone::Record(const std::string& lid,
                                                                std::uint16_t recordIndex) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const NvramRecordDefinition* definition = DefinitionLocked(lid, recordIndex);
    if (definition == nullptr) {
        return std::nullopt;
    }
    const auto stored = records_.find(RecordKey(lid, recordIndex));
    if (stored == records_.end()) {
        return std::vector<std::uint8_t>(definition->length, 0);
    }
    return stored->second;
}

bool SimulatedPhone::SetRecord(const std::string& lid, std::uint16_t recordIndex,
                               const std::vector<std::uint8_t>& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    const NvramRecordDefinition* definition = DefinitionLocked(lid, recordIndex);
    if (definition == nullptr || bytes.size() != definition->length) {
        return false;
    }
    records_[RecordKey(lid, recordIndex)] = bytes;
    return true;
}

QUOR_RESULT SimulatedPhone::CountIncompleteData(MMRfTestCmd_CddcInfoCountCnf* confirm) const {
    if (confirm == nullptr) {
        return kQuorInvalidArgument;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    std::fill(std::begin(confirm->count), std::end(confirm->count), 0u);
    for (const CddcItem& item : profile_.incompleteCalibrationData) {
        if (item.rat < CDDC_RAT_ARRAY_COUNT) {
            ++confirm->count[item.rat];
        }
    }
    return kQuorOk;
}

QUOR_RESULT SimulatedPhone::ListIncompleteData(const MMRfTestCmd_CddcInfoDataReq* request,
                                               MMRfTestCmd_CddcInfoDataCnf* confirm) const {
    if (request == nullptr || confirm == nullptr) {
        return kQuorInvalidArgument;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    std::uint32_t filled[CDDC_RAT_ARRAY_COUNT] = {};
    for (const CddcItem& item : profile_.incompleteCalibrationData) {
        if (item.rat >= CDDC_RAT_ARRAY_COUNT || filled[item.rat] >= request->count[item.rat]) {
            continue;  // never beyond the room the caller named
        }
        if (confirm->entries[item.rat] == nullptr) {
            return kQuorInvalidArgument;
        }
        auto& entry = confirm->entries[item.rat][filled[item.rat]++];
        entry = {};
        entry.kind = item.kind;
    }
    return kQuorOk;
}

void SimulatedPhone::NotifyCalibrationComplete() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++notifications_;
}

std::uint32_t SimulatedPhone::CalibrationCompleteNotifications() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return notifications_;
}

PhoneRfState SimulatedPhone::Rf() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return rf_;
}

void SimulatedPhone::SetRf(const PhoneRfState& state) {
    std::lock_guard<std::mutex> lock(mutex_);
    rf_ = state;
}

}  // namespace quorsim
