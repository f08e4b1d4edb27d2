/*
 * Stores what was written to each phone for WCDMA and answers lookups on it. The setters and plain
 * getters lock the one mutex and work on the phone that Find gives them; for a handle out of range
 * a setter does nothing and a getter answers its empty value. RxOffsetQuarterDb and LevelFor build
 * on the locking getters and search the copies these return. The Tx compensation and coupler-loss
 * lookups read the held record by byte offset instead, under the lock.
 */
#include "bench/wcdma_phone_state.h"

#include <cstring>

namespace quorsim {
namespace {

using QUORCalibrationLibrary::kWcdmaPaOctLevels;
using QUORCalibrationLibrary::kWcdmaTxRecordCouplerLoss;
using QUORCalibrationLibrary::kWcdmaTxRecordDetectorSubbands;
using QUORCalibrationLibrary::kWcdmaTxRecordModeStride;
using QUORCalibrationLibrary::kWcdmaTxRecordPaSubbands;
using QUORCalibrationLibrary::kWcdmaTxSubbands;
using QUORCalibrationLibrary::WcdmaTxSubbandEntry;

// A field of the record at a record offset (the DAC data starts at record offset 2).
template <typename Field>
Field RecordField(const WcdmaTxCalibrationRecord& record, std::size_t offset) {
    // Copying the bytes works at an offset that doesn't suit the alignment of Field. The caller
    // must keep the whole field inside the record, as nothing is checked here.
    Field field{};
    std::memcpy(&field, reinterpret_cast<const std::uint8_t*>(&record) + offset, sizeof field);
    return field;
}

}  // namespace

WcdmaPhoneState& WcdmaPhoneState::Instance() {
    static WcdmaPhoneState state;
    return state;
}

void WcdmaPhoneState::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Fresh phones have no tables, levels or records, and their LNA modes, PA mode and TPC index
    // are back at -1.
    m_phones.fill(Phone{});
}

// Takes no lock: the caller holds m_mutex for as long as it uses the pointer.
const WcdmaPhoneState::Phone* WcdmaPhoneState::Find(int handle) const {
    return handle >= 0 && handle < kHandleCount ? &m_phones[static_cast<std::size_t>(handle)]
                                                : nullptr;
}

WcdmaPhoneState::Phone* WcdmaPhoneState::Find(int handle) {
    return handle >= 0 && handle < kHandleCount ? &m_phones[static_cast<std::size_t>(handle)]
                                                : nullptr;
}

void WcdmaPhoneState::SetRxPathLoss(int handle, int band, int path,
                                    const WcdmaRxPathLossRequest& table) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Phone* phone = Find(handle)) {
        phone->rx[{band, path}] = table;
    }
}

std::optional<WcdmaRxPathLossRequest> WcdmaPhoneState::RxPathLoss(int handle, int band,
                                                                  int path) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Phone* phone = Find(handle);
    if (phone == nullptr) {
        return std::nullopt;
    }
    const auto found = phone->rx.find({band, path});
    if (found == phone->rx.end()) {
        return std::nullopt;
    }
    return found->second;
}

int WcdmaPhoneState::RxOffsetQuarterDb(int handle, int band, int path, std::uint32_t uarfcn,
                                       int mode) const {
    // RxPathLoss locks the mutex itself. It isn't recursive, so this method must not hold it
    // during the call.
    const std::optional<WcdmaRxPathLossRequest> table = RxPathLoss(handle, band, path);
    if (!table || mode < 0 || mode > kWcdmaLowPowerMode) {
        return 0;
    }
    for (const auto& entry : table->entries) {
        // An entry with maximum 0 is passed over and the search goes on. The first fit in table
        // order wins, so the maxima have to ascend: with 9700, 0, 9800, UARFCN 9750 takes the
        // third entry.
        if (entry.maxUarfcn != 0 && entry.maxUarfcn >= uarfcn) {
            // With a middle-mode loss of 8 and a low-power entry of 3, the low-power mode answers
            // 11 quarter dB.
            return mode == kWcdmaLowPowerMode ? entry.loss[1] + entry.loss[kWcdmaLowPowerMode]
                                              : entry.loss[mode];
        }
    }
    // A UARFCN above every sub-band gets no offset.
    return 0;
}

void WcdmaPhoneState::SetLnaMode(int handle, int path, int mode) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Phone* phone = Find(handle); phone != nullptr && (path == 0 || path == 1)) {
        phone->lnaMode[static_cast<std::size_t>(path)] = mode;
    }
}

// Answers -1 alike for a path not yet set, a path other than 0 or 1 and a handle out of range.
int WcdmaPhoneState::LnaMode(int handle, int path) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Phone* phone = Find(handle);
    return phone != nullptr && (path == 0 || path == 1)
               ? phone->lnaMode[static_cast<std::size_t>(path)]
               : -1;
}

void WcdmaPhoneState::SetPaLevels(int handle, int band, const WcdmaPaOctLevelData& data) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Phone* phone = Find(handle)) {
        phone->levels[band] = data;
    }
}

WcdmaPaOctLevelData WcdmaPhoneState::PaLevels(int handle, int band) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Phone* phone = Find(handle);
    if (phone == nullptr) {
        return WcdmaPaOctLevelData{};
    }
    const auto found = phone->levels.find(band);
    return found != phone->levels.end() ? found->second : WcdmaPaOctLevelData{};
}

void WcdmaPhoneState::SetTxRecord(int handle, int band, const WcdmaTxCalibrationRecord& record) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Phone* phone = Find(handle)) {
        phone->records[band] = record;
        // The levels are kept apart from the record: a later SetPaLevels changes what LevelFor
        // finds, while TxRecord still answers the record as written.
        phone->levels[band] = record.levels;
    }
}

std::optional<WcdmaTxCalibrationRecord> WcdmaPhoneState::TxRecord(int handle, int band) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Phone* phone = Find(handle);
    if (phone == nullptr) {
        return std::nullopt;
    }
    const auto found = phone->records.find(band);
    if (found == phone->records.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<WcdmaPaOctLevelEntry> WcdmaPhoneState::LevelFor(int handle, int band, int paMode,
                                                              int tpcIndex) const {
    const WcdmaPaOctLevelData data = PaLevels(handle, band);
    // The count is part of the written data, so it is capped at the size of the array before the
    // loop trusts it.
    const std::size_t count = data.levelCount < kWcdmaPaOctLevels ? data.levelCount
                                                                  : kWcdmaPaOctLevels;
    for (std::size_t level = 0; level < count; ++level) {
        const WcdmaPaOctLevelEntry& entry = data.levels[level];
        // A level with PRF 10 answers TPC index 14. When several levels of the mode share a PRF,
        // the first one is taken.
        if (entry.paMode == paMode && 24 - entry.prf == tpcIndex) {
            return entry;
        }
    }
    return std::nullopt;
}

// The caller holds m_mutex, since the record is read in place. The offset is that of the first
// entry of a sub-band list in the record.
int WcdmaPhoneState::SubbandCompensationLocked(const Phone& phone, int band, std::size_t offset,
                                               std::uint32_t uarfcn) const {
    const auto found = phone.records.find(band);
    if (found == phone.records.end()) {
        return 0;
    }
    for (std::size_t i = 0; i < kWcdmaTxSubbands; ++i) {
        const auto entry =
            RecordField<WcdmaTxSubbandEntry>(found->second, offset + i * sizeof(WcdmaTxSubbandEntry));
        // A maximum of 0 ends the list here, unlike in the Rx table. With maxima 9300, 9400, 0,
        // UARFCN 9350 takes the second entry, and 9450 gets 0.
        if (entry.maxUarfcn == 0) {
            break;
        }
        if (entry.maxUarfcn >= uarfcn) {
            return entry.compensation;
        }
    }
    return 0;
}

int WcdmaPhoneState::PaSubbandCompensation(int handle, int band, int paMode,
                                           std::uint32_t uarfcn) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Phone* phone = Find(handle);
    if (phone == nullptr || paMode < 0 || paMode > 2) {
        return 0;
    }
    // Each PA mode has its own list, one stride after the previous mode's: mode 2 starts two
    // strides past mode 0. The mode check above keeps the offset within these three.
    const std::size_t offset =
        kWcdmaTxRecordPaSubbands + kWcdmaTxRecordModeStride * static_cast<std::size_t>(paMode);
    return SubbandCompensationLocked(*phone, band, offset, uarfcn);
}

int WcdmaPhoneState::CouplerLoss(int handle, int band, int paMode) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Phone* phone = Find(handle);
    if (phone == nullptr || paMode < 0 || paMode > 2) {
        return 0;
    }
    const auto found = phone->records.find(band);
    if (found == phone->records.end()) {
        return 0;
    }
    // The field is unsigned, so a held loss is never negative; 0 can also mean that no record was
    // written.
    return RecordField<std::uint16_t>(
        found->second,
        kWcdmaTxRecordCouplerLoss + kWcdmaTxRecordModeStride * static_cast<std::size_t>(paMode));
}

// One detector list serves all PA modes, so no mode stride is added.
int WcdmaPhoneState::DetectorSubbandCompensation(int handle, int band,
                                                 std::uint32_t uarfcn) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Phone* phone = Find(handle);
    return phone != nullptr
               ? SubbandCompensationLocked(*phone, band, kWcdmaTxRecordDetectorSubbands, uarfcn)
               : 0;
}

void WcdmaPhoneState::SetTransmission(int handle, int paMode, int tpcIndex) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Phone* phone = Find(handle)) {
        phone->paMode = paMode;
        phone->tpcIndex = tpcIndex;
    }
}

// Stays -1 until SetTransmission is called for the phone after a reset.
int WcdmaPhoneState::TransmittedTpcIndex(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Phone* phone = Find(handle);
    return phone != nullptr ? phone->tpcIndex : -1;
}

}  // namespace quorsim
