/*
 * Keeps one WCDMA state per phone handle in a single shared object and answers what the phone
 * would apply or report from it. Setters store tables, records and modes, and the NVRAM loaders
 * decode a written record by its name and pass it to the same setters. Lookups then pick the entry
 * for a band, channel, mode or temperature index. One non-recursive mutex guards the state, so a
 * method that holds it must not call another that locks. Unknown handles are ignored on writing
 * and give a neutral value on reading.
 */
#include "bench/wcdma/wcdma_phone_state.h"

#include <cstdio>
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
    // The memcpy lets a field be read at any byte offset whatever its alignment. The offset is not
    // checked against the record's size, so callers must stay within it.
    Field field{};
    std::memcpy(&field, reinterpret_cast<const std::uint8_t*>(&record) + offset, sizeof field);
    return field;
}

}  // namespace

// The object is built on first use, and the language makes that construction safe when several
// threads arrive together.
WcdmaPhoneState& WcdmaPhoneState::Instance() {
    static WcdmaPhoneState state;
    return state;
}

// Every handle returns to the defaults of Phone: no tables or records, modes and TPC index at -1,
// and no answers forced by a test.
void WcdmaPhoneState::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_phones.fill(Phone{});
}

// Null for a handle outside 0 to kHandleCount - 1. The pointer leads into the shared array, so
// m_mutex must be held for as long as it is used.
const WcdmaPhoneState::Phone* WcdmaPhoneState::Find(int handle) const {
    return handle >= 0 && handle < kHandleCount ? &m_phones[static_cast<std::size_t>(handle)]
                                                : nullptr;
}

WcdmaPhoneState::Phone* WcdmaPhoneState::Find(int handle) {
    return handle >= 0 && handle < kHandleCount ? &m_phones[static_cast<std::size_t>(handle)]
                                                : nullptr;
}

void WcdmaPhoneState::SetRxPathLoss(int handle, int band, int path,
                                    const WcdmaRxPathLossBand& record) {
    // The band record is repeated in each temperature row, so RxOffsetQuarterDb can index by
    // temperature whichever way the table was written. The rows are built before the lock is
    // taken, as they touch no shared state.
    WcdmaRxPathLossRows rows{};
    for (auto& row : rows.rows) {
        std::memcpy(row, record.entries, sizeof row);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Phone* phone = Find(handle)) {
        phone->rx[{band, path}] = rows;
    }
}

void WcdmaPhoneState::SetRxPathLossRows(int handle, int band, const WcdmaRxPathLossRows& rows) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Phone* phone = Find(handle)) {
        // This form of the record exists for the main path alone, hence the fixed path 0.
        phone->rx[{band, 0}] = rows;
    }
}

int WcdmaPhoneState::RxOffsetQuarterDb(int handle, int band, int path, std::uint32_t uarfcn,
                                       int mode, int temperatureIndex) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Phone* phone = Find(handle);
    // An invalid mode or temperature index gives 0, the same answer as a missing table, so a
    // caller cannot tell the two apart.
    if (phone == nullptr || mode < 0 || mode > kWcdmaLowPowerMode || temperatureIndex < 0 ||
        temperatureIndex >= static_cast<int>(QUORCalibrationLibrary::kWcdmaTemperatureRows)) {
        return 0;
    }
    const auto found = phone->rx.find({band, path});
    if (found == phone->rx.end()) {
        return 0;
    }
    // The sub-bands must be in rising order, since the first that reaches the UARFCN wins. With
    // upper limits 10600, 10700 and 10838, channel 10650 takes the second entry and channel 10900
    // matches none, giving 0. Entries with a zero limit are unused and skipped.
    for (const auto& entry : found->second.rows[temperatureIndex]) {
        if (entry.maxUarfcn != 0 && entry.maxUarfcn >= uarfcn) {
            // The low-power entry is relative to the middle mode: with 40 for the middle mode and
            // -8 for low power the offset is 32, which is 8 dB. The other modes stand alone.
            return mode == kWcdmaLowPowerMode ? entry.loss[1] + entry.loss[kWcdmaLowPowerMode]
                                              : entry.loss[mode];
        }
    }
    return 0;
}

void WcdmaPhoneState::SetRxPathLossV2(int handle, int band, int path,
                                      const WcdmaRxPathLossBandV2& record) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Phone* phone = Find(handle)) {
        phone->rxV2[{band, path}] = record;
    }
}

// Returns a copy, so the caller can go on using the table after the lock is released.
std::optional<WcdmaRxPathLossBandV2> WcdmaPhoneState::RxPathLossV2(int handle, int band,
                                                                   int path) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Phone* phone = Find(handle);
    if (phone == nullptr) {
        return std::nullopt;
    }
    const auto found = phone->rxV2.find({band, path});
    return found != phone->rxV2.end() ? std::optional<WcdmaRxPathLossBandV2>(found->second)
                                      : std::nullopt;
}

int WcdmaPhoneState::RxOffsetV2QuarterDb(int handle, int band, int path, std::uint32_t uarfcn,
                                         int powerMode, int step, int temperatureIndex) const {
    // RxPathLossV2 takes the lock itself, so this method must not hold it; the rest works on the
    // copy.
    const std::optional<WcdmaRxPathLossBandV2> table = RxPathLossV2(handle, band, path);
    if (!table || step < 0 || step >= static_cast<int>(QUORCalibrationLibrary::kWcdmaRxGainSteps)) {
        return 0;
    }
    // A temperature index outside the table drops only the temperature part, and the channel's
    // loss still applies. This differs from RxOffsetQuarterDb, which then returns 0 for the whole.
    const int offset =
        temperatureIndex >= 0 &&
                temperatureIndex < static_cast<int>(QUORCalibrationLibrary::kWcdmaTemperatureRows)
            ? table->temperatureOffset[temperatureIndex]
            : 0;
    // A channel above the last sub-band gets the temperature offset alone. Otherwise the two add
    // up: an offset of 2 and a step loss of 30 give 32 quarter dB, or 8 dB. Any power mode other
    // than 1 uses the high-power losses.
    for (const auto& entry : table->entries) {
        if (entry.maxUarfcn != 0 && entry.maxUarfcn >= uarfcn) {
            return offset + (powerMode == 1 ? entry.lpmLoss[step] : entry.hpmLoss[step]);
        }
    }
    return offset;
}

void LoadWcdmaPathLossFromRecord(int handle, const char* lid, const unsigned char* bytes,
                                 unsigned int length) {
    if (lid == nullptr || bytes == nullptr) {
        return;
    }
    int band = 0;
    char tail = 0;
    // sscanf counts conversions only and would not reveal a mismatch in text after the last one.
    // Reading the final D as a character makes a count of 2 prove that the name matched up to its
    // end, and the band number comes from the same call.
    if (std::sscanf(lid, "NVRAM_EF_UL1_PATHLOSS2_BAND%d_LI%c", &band, &tail) == 2 && tail == 'D') {
        WcdmaRxPathLossBand record{};
        // A record shorter than its structure is ignored and the table in force stays; surplus
        // bytes are not read.
        if (length >= sizeof record) {
            std::memcpy(&record, bytes, sizeof record);
            WcdmaPhoneState::Instance().SetRxPathLoss(handle, band, 1, record);
        }
    } else if (std::sscanf(lid, "NVRAM_EF_UL1_PATHLOSS_BAND%d_LI%c", &band, &tail) == 2 &&
               tail == 'D') {
        WcdmaRxPathLossRows rows{};
        if (length >= sizeof rows) {
            std::memcpy(&rows, bytes, sizeof rows);
            WcdmaPhoneState::Instance().SetRxPathLossRows(handle, band, rows);
        }
    }
}

// Works like LoadWcdmaPathLossFromRecord: the name selects the record type and band, other names
// do nothing, and a record too short for its structure changes nothing.
void LoadWcdmaTxFromRecord(int handle, const char* lid, const unsigned char* bytes,
                           unsigned int length) {
    if (lid == nullptr || bytes == nullptr) {
        return;
    }
    int band = 0;
    char tail = 0;
    if (std::sscanf(lid, "NVRAM_EF_UL1_TXPAOCTLEV_BAND%d_LI%c", &band, &tail) == 2 && tail == 'D') {
        QUORCalibrationLibrary::WcdmaPaOctLevelData levels{};
        if (length >= sizeof levels) {
            std::memcpy(&levels, bytes, sizeof levels);
            WcdmaPhoneState::Instance().SetPaLevels(handle, band, levels);
        }
    } else if (std::sscanf(lid, "NVRAM_EF_UL1_TXDAC_BAND%d_LI%c", &band, &tail) == 2 &&
               tail == 'D') {
        WcdmaTxDacRecord data{};
        if (length >= sizeof data) {
            std::memcpy(&data, bytes, sizeof data);
            WcdmaPhoneState::Instance().SetTxDacData(handle, band, data);
        }
    }
}

void WcdmaPhoneState::SetLnaMode(int handle, int path, int mode) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only paths 0 and 1 have a slot, so the check keeps the array index in range. The mode itself
    // is stored as given.
    if (Phone* phone = Find(handle); phone != nullptr && (path == 0 || path == 1)) {
        phone->lnaMode[static_cast<std::size_t>(path)] = mode;
    }
}

// Gives the mode actually stored, regardless of any answer forced through SetLnaModeAnswer. The
// result is -1 before the first SetLnaMode and for an invalid handle or path.
int WcdmaPhoneState::LnaMode(int handle, int path) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Phone* phone = Find(handle);
    return phone != nullptr && (path == 0 || path == 1)
               ? phone->lnaMode[static_cast<std::size_t>(path)]
               : -1;
}

// A negative mode withdraws the forced answer, after which ReportedLnaMode gives the stored mode
// again.
void WcdmaPhoneState::SetLnaModeAnswer(int handle, int path, int mode) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Phone* phone = Find(handle); phone != nullptr && (path == 0 || path == 1)) {
        phone->lnaModeAnswer[static_cast<std::size_t>(path)] = mode;
    }
}

int WcdmaPhoneState::ReportedLnaMode(int handle, int path) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Phone* phone = Find(handle);
    if (phone == nullptr || (path != 0 && path != 1)) {
        return -1;
    }
    const auto i = static_cast<std::size_t>(path);
    // A forced answer of 0 is a real mode and must win, hence the test for >= 0. With a stored
    // mode of 2 and an answer of 0 the phone reports 0; with an answer of -1 it reports 2.
    return phone->lnaModeAnswer[i] >= 0 ? phone->lnaModeAnswer[i] : phone->lnaMode[i];
}

// Passing nullopt withdraws the answer. ReportedTemperatureIndex then returns nothing, which
// leaves the choice of index to its caller.
void WcdmaPhoneState::SetTemperatureIndexAnswer(int handle, std::optional<int> index) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Phone* phone = Find(handle)) {
        phone->temperatureIndexAnswer = index;
    }
}

std::optional<int> WcdmaPhoneState::ReportedTemperatureIndex(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Phone* phone = Find(handle);
    return phone != nullptr ? phone->temperatureIndexAnswer : std::nullopt;
}

void WcdmaPhoneState::SetRxAntenna(int handle, int antenna) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Phone* phone = Find(handle)) {
        phone->rxAntenna = antenna;
    }
}

int WcdmaPhoneState::RxAntenna(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Phone* phone = Find(handle);
    return phone != nullptr ? phone->rxAntenna : 0;
}

// Changes the levels in force but not the stored calibration record, so TxRecord still returns
// that record as it was.
void WcdmaPhoneState::SetPaLevels(int handle, int band, const WcdmaPaOctLevelData& data) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Phone* phone = Find(handle)) {
        phone->levels[band] = data;
    }
}

// Without levels for the band the result is zero-initialised; its level count is then 0, so
// LevelFor finds no match in it.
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
        // Both maps are updated under one lock, so no reader sees the new record with the old
        // levels.
        phone->records[band] = record;
        phone->levels[band] = record.levels;
    }
}

void WcdmaPhoneState::SetTxDacData(int handle, int band, const WcdmaTxDacRecord& data) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Phone* phone = Find(handle)) {
        // The levels are read straight from the map because PaLevels would lock the mutex a second
        // time. For a band without levels the lookup inserts an empty set, and the record is
        // packed with that.
        WcdmaTxCalibrationRecord record = QUORCalibrationLibrary::PackTxCalibrationRecord(
            static_cast<std::uint8_t>(band), data, phone->levels[band]);
        // The PGA gains are no DAC data: they stay as written.
        if (const auto held = phone->records.find(band); held != phone->records.end()) {
            record.pga12aGain = held->second.pga12aGain;
            record.pga12bGain = held->second.pga12bGain;
        }
        // The stored record is replaced whole, so the held gains have to be copied over before
        // this step.
        phone->records[band] = record;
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
                                                              int tpcIndex, int* levelIndex) const {
    // PaLevels locks for itself and returns a copy, so the search runs without the lock.
    const WcdmaPaOctLevelData data = PaLevels(handle, band);
    // The count comes from written data and may exceed the array, so it is capped at the array's
    // size.
    const std::size_t count =
        data.levelCount < kWcdmaPaOctLevels ? data.levelCount : kWcdmaPaOctLevels;
    for (std::size_t level = 0; level < count; ++level) {
        const WcdmaPaOctLevelEntry& entry = data.levels[level];
        // A level with PRF 20 is the one sent at TPC index 24 - 20 = 4. The first level that
        // matches both PA mode and index wins. levelIndex is written only on a match, so on a miss
        // the caller's variable keeps its old value.
        if (entry.paMode == paMode && 24 - entry.prf == tpcIndex) {
            if (levelIndex != nullptr) {
                *levelIndex = static_cast<int>(level);
            }
            return entry;
        }
    }
    return std::nullopt;
}

// The caller must already hold m_mutex, as the name says, and must pass the byte offset of a
// sub-band table within the record. It serves both the PA tables and the detector table, which
// share one entry layout.
int WcdmaPhoneState::SubbandCompensationLocked(const Phone& phone, int band, std::size_t offset,
                                               std::uint32_t uarfcn) const {
    const auto found = phone.records.find(band);
    if (found == phone.records.end()) {
        return 0;
    }
    for (std::size_t i = 0; i < kWcdmaTxSubbands; ++i) {
        const auto entry = RecordField<WcdmaTxSubbandEntry>(
            found->second, offset + i * sizeof(WcdmaTxSubbandEntry));
        // A zero limit ends the table here, unlike the Rx lookups, which skip such an entry and
        // read on. A channel beyond the last used sub-band gets no compensation.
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
    // The PA modes' blocks lie one stride apart, so mode 2 starts two strides after mode 0. The
    // range check on paMode above keeps the read within the three blocks.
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
    return RecordField<std::uint16_t>(
        found->second,
        kWcdmaTxRecordCouplerLoss + kWcdmaTxRecordModeStride * static_cast<std::size_t>(paMode));
}

// Returns nothing rather than 0 when there is no record, so that a stored gain of 0 remains
// distinguishable.
std::optional<int> WcdmaPhoneState::ModeGain(int handle, int band, int paMode) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Phone* phone = Find(handle);
    if (phone == nullptr || paMode < 0 || paMode > 2) {
        return std::nullopt;
    }
    const auto found = phone->records.find(band);
    if (found == phone->records.end()) {
        return std::nullopt;
    }
    // The first VGA word sits just before the coupler loss.
    return RecordField<std::uint16_t>(
        found->second, kWcdmaTxRecordCouplerLoss - 2 +
                           kWcdmaTxRecordModeStride * static_cast<std::size_t>(paMode));
}

// The detector table is common to the PA modes, so its offset has no mode stride.
int WcdmaPhoneState::DetectorSubbandCompensation(int handle, int band, std::uint32_t uarfcn) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Phone* phone = Find(handle);
    return phone != nullptr
               ? SubbandCompensationLocked(*phone, band, kWcdmaTxRecordDetectorSubbands, uarfcn)
               : 0;
}

void WcdmaPhoneState::SetFixGainIndex(int handle, int index) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Phone* phone = Find(handle)) {
        phone->fixGainIndex = index;
    }
}

int WcdmaPhoneState::FixGainIndex(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Phone* phone = Find(handle);
    return phone != nullptr ? phone->fixGainIndex : 0;
}

// Index 1 selects PGA-12B and index 2 PGA-12A; the other indices have no gain and give 0.
int WcdmaPhoneState::PgaGain(int handle, int band, int index) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Phone* phone = Find(handle);
    if (phone == nullptr) {
        return 0;
    }
    const auto found = phone->records.find(band);
    if (found == phone->records.end()) {
        return 0;
    }
    return index == 2 ? found->second.pga12aGain : index == 1 ? found->second.pga12bGain : 0;
}

// PA mode and TPC index are set together under the lock as one transmission. Until the first call
// TransmittedTpcIndex returns -1, as it does for an invalid handle.
void WcdmaPhoneState::SetTransmission(int handle, int paMode, int tpcIndex) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Phone* phone = Find(handle)) {
        phone->paMode = paMode;
        phone->tpcIndex = tpcIndex;
    }
}

int WcdmaPhoneState::TransmittedTpcIndex(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Phone* phone = Find(handle);
    return phone != nullptr ? phone->tpcIndex : -1;
}

}  // namespace quorsim

namespace quorsim {
namespace wcdma_rx {

// The functions in this namespace forward to the shared instance, which does the locking and the
// handle checks, so tests can reach the state without the class.
void SetLnaModeAnswer(int handle, int path, int mode) {
    WcdmaPhoneState::Instance().SetLnaModeAnswer(handle, path, mode);
}

void SetTemperatureIndexAnswer(int handle, std::optional<int> index) {
    WcdmaPhoneState::Instance().SetTemperatureIndexAnswer(handle, index);
}

int RxAntenna(int handle) {
    return WcdmaPhoneState::Instance().RxAntenna(handle);
}

std::optional<QUORCalibrationLibrary::WcdmaRxPathLossBandV2> HeldV2Table(int handle, int band,
                                                                         int path) {
    return WcdmaPhoneState::Instance().RxPathLossV2(handle, band, path);
}

void SetHeldV2Table(int handle, int band, int path,
                    const QUORCalibrationLibrary::WcdmaRxPathLossBandV2& record) {
    WcdmaPhoneState::Instance().SetRxPathLossV2(handle, band, path, record);
}

}  // namespace wcdma_rx
}  // namespace quorsim
