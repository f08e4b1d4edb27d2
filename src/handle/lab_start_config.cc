#include "handle/lab_start_config.h"

#include <cstring>

#include "foundation/common/string_conversion.h"
#include "handle_view/start_config.h"
#include "portable/text_conversion.h"

namespace QUORCalibrationLibrary {

namespace {

// Both record forms hold everything from the reset byte on at the same distance from it as the
// 32-bit layout does.
template <typename Record>
const uint8_t* TailOf(const Record& record) {
    return reinterpret_cast<const uint8_t*>(&record) + offsetof(Record, resetInstrument);
}

template <typename Record>
uint8_t* TailOf(Record& record) {
    return reinterpret_cast<uint8_t*>(&record) + offsetof(Record, resetInstrument);
}

constexpr size_t kTailSize = LabStartConfigImage::kSize - LabStartConfigImage::kResetOffset;

template <typename Record, typename Char>
void PathsOf(const Record& record, const Char* (&paths)[LabStartConfigImage::kPathCount]) {
    paths[LabStartConfigImage::kCfgPath] = record.cfgPath;
    paths[LabStartConfigImage::kIniPath] = record.iniPath;
    paths[LabStartConfigImage::kLogPath] = record.logPath;
    paths[LabStartConfigImage::kCalResultPath] = record.calResultPath;
    paths[LabStartConfigImage::kResultFolder] = record.resultFolder;
    paths[LabStartConfigImage::kApDatabasePath] = record.apDatabasePath;
    paths[LabStartConfigImage::kMdDatabasePath] = record.mdDatabasePath;
}

constexpr uint32_t kNoDeviceType = 0xFFFFFFFFu;

}  // namespace

void LabStartConfigImage::Clear() {
    m_bytes.fill(0);
    for (std::optional<std::wstring>& path : m_paths) {
        path.reset();
    }
}

void LabStartConfigImage::Assign(const S_LAB_TUNING_START_CONFIG& record) {
    Clear();
    std::memcpy(m_bytes.data(), &record.dutIndex, sizeof record.dutIndex);
    std::memcpy(m_bytes.data() + kResetOffset, TailOf(record), kTailSize);
    const wchar_t* paths[kPathCount];
    PathsOf(record, paths);
    for (size_t i = 0; i < kPathCount; ++i) {
        if (paths[i] != nullptr) {
            m_paths[i] = std::wstring(paths[i]);
        }
    }
}

bool LabStartConfigImage::AnyFlag(size_t first, size_t last) const {
    for (size_t offset = first; offset <= last && offset < kSize; ++offset) {
        if (m_bytes[offset] != 0) {
            return true;
        }
    }
    return false;
}

uint32_t LabStartConfigImage::U32(size_t offset) const {
    return LittleEndianU32(m_bytes.data(), kSize, offset);
}

const wchar_t* LabStartConfigImage::Path(PathIndex index) const {
    if (index >= kPathCount || !m_paths[index].has_value()) {
        return nullptr;
    }
    return m_paths[index]->c_str();
}

S_START_CONFIG LabStartConfigImage::ToStartRecord() const {
    S_START_CONFIG record{};
    record.dutIndex = DutIndex();
    record.cfgPath = Path(kCfgPath);
    record.iniPath = Path(kIniPath);
    record.logPath = Path(kLogPath);
    record.calResultPath = Path(kCalResultPath);
    record.resultFolder = Path(kResultFolder);
    record.apDatabasePath = Path(kApDatabasePath);
    record.mdDatabasePath = Path(kMdDatabasePath);
    record.ggeDeviceType = U32(kGsmTypeOffset);
    record.wcdmaDeviceType = U32(kWcdmaTypeOffset);
    record.tdscdmaDeviceType = kNoDeviceType;
    record.lteDeviceType = U32(kLteTypeOffset);
    record.nrDeviceType = U32(kLteTypeOffset);
    record.nrFr2DeviceType = kNoDeviceType;
    record.c2kDeviceType = kNoDeviceType;
    record.bluetoothDeviceType = kNoDeviceType;
    record.wlanDeviceType = kNoDeviceType;
    record.gpsDeviceType = kNoDeviceType;
    record.resetInstrument = ResetInstrument();
    return record;
}

WideLabStartConfig::WideLabStartConfig(const S_LAB_TUNING_START_CONFIG_A& record) : m_record{} {
    m_record.dutIndex = record.dutIndex;
    // Every byte from the reset byte to the end, so that an ANSI caller reaches every lab flag.
    std::memcpy(TailOf(m_record), TailOf(record), kTailSize);
    const char* paths[LabStartConfigImage::kPathCount];
    PathsOf(record, paths);
    for (size_t i = 0; i < LabStartConfigImage::kPathCount; ++i) {
        if (paths[i] != nullptr) {
            m_paths[i] = AnsiToWide(paths[i]);
        }
    }
    auto at = [this](size_t index) {
        return m_paths[index].has_value() ? m_paths[index]->c_str() : nullptr;
    };
    m_record.cfgPath = at(LabStartConfigImage::kCfgPath);
    m_record.iniPath = at(LabStartConfigImage::kIniPath);
    m_record.logPath = at(LabStartConfigImage::kLogPath);
    m_record.calResultPath = at(LabStartConfigImage::kCalResultPath);
    m_record.resultFolder = at(LabStartConfigImage::kResultFolder);
    m_record.apDatabasePath = at(LabStartConfigImage::kApDatabasePath);
    m_record.mdDatabasePath = at(LabStartConfigImage::kMdDatabasePath);
}

const char* FirstLabPathNotUtf8(const S_LAB_TUNING_START_CONFIG_A& record) {
    static const char* const kNames[LabStartConfigImage::kPathCount] = {
        "cfgPath",      "iniPath",        "logPath",       "calResultPath",
        "resultFolder", "apDatabasePath", "mdDatabasePath"};
    const char* paths[LabStartConfigImage::kPathCount];
    PathsOf(record, paths);
    for (size_t i = 0; i < LabStartConfigImage::kPathCount; ++i) {
        if (paths[i] != nullptr && !IsCleanUtf8(paths[i])) {
            return kNames[i];
        }
    }
    return nullptr;
}

}  // namespace QUORCalibrationLibrary
