/*
 * Holds a start record as a byte image addressed by offset, with the path strings kept apart as
 * owned copies. A record comes in as its DUT index plus one block from the first device type to
 * the end; its path pointers never enter the image. Going back out reverses these steps and lends
 * pointers to the owned strings. Narrow-character records are widened into an object that owns the
 * converted paths.
 */
#include "handle_view/start_config.h"

#include <cstring>

#include "foundation/common/string_conversion.h"
#include "portable/text_conversion.h"

namespace QUORCalibrationLibrary {

namespace {

// Both record forms hold everything from the first device type on at the same distance from
// it as the 32-bit layout does.
template <typename Record>
const uint8_t* TailOf(const Record& record) {
    // The offset comes from the record type itself, since this field may sit elsewhere in the
    // record than in the image.
    return reinterpret_cast<const uint8_t*>(&record) + offsetof(Record, ggeDeviceType);
}

template <typename Record>
uint8_t* TailOf(Record& record) {
    return reinterpret_cast<uint8_t*>(&record) + offsetof(Record, ggeDeviceType);
}

// Whole-tail copies move this many bytes, so both record forms must hold at least as many from the
// first device type on.
constexpr size_t kTailSize = StartConfigImage::kSize - StartConfigImage::kFirstDeviceTypeOffset;

// Lists the path pointers by PathIndex so that callers can loop over them. They still belong to
// the record and may be null.
template <typename Record, typename Char>
void PathsOf(const Record& record, const Char* (&paths)[StartConfigImage::kPathCount]) {
    paths[StartConfigImage::kCfgPath] = record.cfgPath;
    paths[StartConfigImage::kIniPath] = record.iniPath;
    paths[StartConfigImage::kLogPath] = record.logPath;
    paths[StartConfigImage::kCalResultPath] = record.calResultPath;
    paths[StartConfigImage::kResultFolder] = record.resultFolder;
    paths[StartConfigImage::kApDatabasePath] = record.apDatabasePath;
    paths[StartConfigImage::kMdDatabasePath] = record.mdDatabasePath;
    paths[StartConfigImage::kGoldenPath] = record.goldenPath;
}

// The record only borrows these pointers: the strings must outlive it and stay unchanged. An
// absent path becomes null, which keeps it distinct from an empty one.
void SetPaths(S_START_CONFIG& record,
              const std::optional<std::wstring> (&paths)[StartConfigImage::kPathCount]) {
    auto at = [&paths](size_t index) {
        return paths[index].has_value() ? paths[index]->c_str() : nullptr;
    };
    record.cfgPath = at(StartConfigImage::kCfgPath);
    record.iniPath = at(StartConfigImage::kIniPath);
    record.logPath = at(StartConfigImage::kLogPath);
    record.calResultPath = at(StartConfigImage::kCalResultPath);
    record.resultFolder = at(StartConfigImage::kResultFolder);
    record.apDatabasePath = at(StartConfigImage::kApDatabasePath);
    record.mdDatabasePath = at(StartConfigImage::kMdDatabasePath);
    record.goldenPath = at(StartConfigImage::kGoldenPath);
}

}  // namespace

StartConfigImage::StartConfigImage() {
    m_bytes.fill(0);
}

void StartConfigImage::Clear() {
    m_bytes.fill(0);
    for (std::optional<std::wstring>& path : m_paths) {
        path.reset();
    }
}

// Clearing first drops old paths that the new record leaves null. The record must therefore not be
// one that ToRecord made from this same image, because its paths point into the strings released
// here.
void StartConfigImage::Assign(const S_START_CONFIG& record) {
    Clear();
    std::memcpy(m_bytes.data(), &record.dutIndex, sizeof record.dutIndex);
    std::memcpy(m_bytes.data() + kFirstDeviceTypeOffset, TailOf(record), kTailSize);
    const wchar_t* paths[kPathCount];
    PathsOf(record, paths);
    for (size_t i = 0; i < kPathCount; ++i) {
        if (paths[i] != nullptr) {
            m_paths[i] = std::wstring(paths[i]);
        }
    }
}

void StartConfigImage::CopyBytes(const S_START_CONFIG& record, size_t first, size_t last) {
    // Both ends are offsets in the image, and last is included. A range that starts before the
    // tail, ends past the image or runs backwards is ignored as a whole, not trimmed.
    if (first < kFirstDeviceTypeOffset || last >= kSize || first > last) {
        return;
    }
    std::memcpy(m_bytes.data() + first, TailOf(record) + (first - kFirstDeviceTypeOffset),
                last - first + 1);
}

// Refreshes only the NR and item flag ranges; the DUT index, the paths and the bytes outside those
// ranges keep their values. The - 1 turns a start and count into the included last offset.
void StartConfigImage::CopyFlagBlocks(const S_START_CONFIG& record) {
    CopyBytes(record, QUORCAL_START_NR_FLAGS_OFFSET,
              QUORCAL_START_NR_FLAGS_OFFSET + QUORCAL_START_NR_FLAGS_COUNT - 1);
    CopyBytes(record, QUORCAL_START_ITEM_FLAGS_OFFSET,
              QUORCAL_START_ITEM_FLAGS_OFFSET + QUORCAL_START_ITEM_FLAGS_COUNT - 1);
}

bool StartConfigImage::AnyFlag(E_START_CONFIG_FLAG first, E_START_CONFIG_FLAG last) const {
    // Flag values serve as byte offsets, so the range also covers flags lying between the two
    // names; a first beyond last gives false.
    for (size_t offset = first; offset <= static_cast<size_t>(last); ++offset) {
        if (Byte(offset) != 0) {
            return true;
        }
    }
    return false;
}

uint32_t LittleEndianU32(const uint8_t* bytes, size_t size, size_t offset) {
    // Testing the size first keeps the subtraction from wrapping, and comparing the offset with
    // the difference avoids an overflowing offset + 4. The 0 returned for a bad offset looks the
    // same as a stored 0.
    if (size < sizeof(uint32_t) || offset > size - sizeof(uint32_t)) {
        return 0;
    }
    // Bytes 10 27 00 00 (hex) give 0x2710, or 10000, whatever the host's byte order or the
    // offset's alignment.
    return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<uint32_t>(bytes[offset + 2]) << 16 |
           static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

uint32_t StartConfigImage::U32(size_t offset) const {
    return LittleEndianU32(m_bytes.data(), kSize, offset);
}

void StartConfigImage::SetByte(size_t offset, uint8_t value) {
    // A write past the end is dropped without notice.
    if (offset < kSize) {
        m_bytes[offset] = value;
    }
}

// The pointer leads into the image's own string and lasts until that path is cleared or
// reassigned, or the image is destroyed.
const wchar_t* StartConfigImage::Path(PathIndex index) const {
    if (index >= kPathCount || !m_paths[index].has_value()) {
        return nullptr;
    }
    return m_paths[index]->c_str();
}

// The returned record borrows its paths from this image, so it must not be used after the image is
// changed or destroyed.
S_START_CONFIG StartConfigImage::ToRecord() const {
    S_START_CONFIG record{};
    std::memcpy(&record.dutIndex, m_bytes.data(), sizeof record.dutIndex);
    std::memcpy(TailOf(record), m_bytes.data() + kFirstDeviceTypeOffset, kTailSize);
    SetPaths(record, m_paths);
    return record;
}

WideStartConfig::WideStartConfig(const S_START_CONFIG_A& record) : m_record{} {
    m_record.dutIndex = record.dutIndex;
    std::memcpy(TailOf(m_record), TailOf(record), kTailSize);
    const char* paths[StartConfigImage::kPathCount];
    PathsOf(record, paths);
    for (size_t i = 0; i < StartConfigImage::kPathCount; ++i) {
        if (paths[i] != nullptr) {
            m_paths[i] = AnsiToWide(paths[i]);
        }
    }
    // Comes after the conversion loop because it takes pointers into the converted strings;
    // changing m_paths later would leave the record pointing at old text.
    SetPaths(m_record, m_paths);
}

const char* FirstPathNotUtf8(const S_START_CONFIG_A& record) {
    // The names must stay in PathIndex order, since one index picks both the path and its name.
    // Null paths are skipped, and the first failing path in this order is reported.
    static const char* const kNames[StartConfigImage::kPathCount] = {
        "cfgPath",      "iniPath",        "logPath",        "calResultPath",
        "resultFolder", "apDatabasePath", "mdDatabasePath", "goldenPath"};
    const char* paths[StartConfigImage::kPathCount];
    PathsOf(record, paths);
    for (size_t i = 0; i < StartConfigImage::kPathCount; ++i) {
        if (paths[i] != nullptr && !IsCleanUtf8(paths[i])) {
            return kNames[i];
        }
    }
    return nullptr;
}

std::unique_ptr<WideStartConfig> ConvertStartConfigToWide(const S_START_CONFIG_A* record) {
    return record != nullptr ? std::make_unique<WideStartConfig>(*record) : nullptr;
}

}  // namespace QUORCalibrationLibrary
