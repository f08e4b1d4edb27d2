/*
 * Holds what each DUT's TD-SCDMA firmware would keep per band (Tx DAC, detector and path loss
 * records, DAC offsets) and computes from it how the phone drives its transmitter and corrects its
 * received level. Written NVRAM bytes enter through the loaders, which match the LID to a band and
 * store a decoded copy in the single TdscdmaPhoneState. The drive and path loss functions keep no
 * state and work on a record passed in. One mutex guards the stores, and values go in and out as
 * copies.
 */
#include "bench/tdscdma/tdscdma_phone_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bench/tdscdma/tdscdma_bands.h"
#include "quorsim/capability.h"

namespace quorsim {

using QUORCalibrationLibrary::kTdscdmaSubbands;
using QUORCalibrationLibrary::kTdscdmaTxPoints;

namespace {

// One map per handle, keyed by NV band; a band that was never stored has no entry, which is how
// the getters tell it from a record of zeros.
template <typename Record>
using PerHandleBands = std::array<std::map<int, Record>, kHandleCount>;

// A handle out of range is ignored without a report, and a second record for the same band
// replaces the first. The caller holds the mutex.
template <typename Record>
void StoreByBand(PerHandleBands<Record>& store, int handle, int band, const Record& record) {
    if (handle >= 0 && handle < kHandleCount) {
        store[static_cast<std::size_t>(handle)][band] = record;
    }
}

// Returns a copy, because a reference into the map could be changed or cleared once the caller
// releases the mutex.
template <typename Record>
std::optional<Record> FindByBand(const PerHandleBands<Record>& store, int handle, int band) {
    if (handle < 0 || handle >= kHandleCount) {
        return std::nullopt;
    }
    const auto& records = store[static_cast<std::size_t>(handle)];
    const auto found = records.find(band);
    if (found == records.end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace

// The order of the names is the band number, so it has to stay in step with the frequency table of
// the bands. The strings are static and stay valid; a number that is not a band gives null.
const char* TdscdmaTxDacLid(int band) {
    static const char* const kLids[kTdscdmaBandCount] = {
        "NVRAM_EF_ZEB_TL1_TXDAC_BAND33_35_37_39_LID", "NVRAM_EF_ZEB_TL1_TXDAC_BAND34_LID",
        "NVRAM_EF_ZEB_TL1_TXDAC_BAND36_LID",          "NVRAM_EF_ZEB_TL1_TXDAC_BAND38_LID",
        "NVRAM_EF_ZEB_TL1_TXDAC_BAND40_LID",
    };
    return IsTdscdmaBand(band) ? kLids[band] : nullptr;
}

// Called with whatever record is written: a LID of another kind matches no band and changes
// nothing. A record that is too short is dropped whole, while bytes past the struct are ignored.
void LoadTdscdmaTxDacFromRecord(int handle, const char* lid, const unsigned char* bytes,
                                unsigned int length) {
    if (lid == nullptr || bytes == nullptr || length < sizeof(TdscdmaTxDacRecord)) {
        return;
    }
    for (int band = 0; band < kTdscdmaBandCount; ++band) {
        // The loop stays within the bands, so the LID is not null here, as the string comparison
        // requires.
        if (std::string(lid) == TdscdmaTxDacLid(band)) {
            TdscdmaTxDacRecord record{};
            // Copied rather than cast, since the byte buffer need not be aligned for the record.
            std::memcpy(&record, bytes, sizeof record);
            TdscdmaPhoneState::Instance().SetTxDac(handle, band, record);
        }
    }
}

const char* TdscdmaTxPdLid(int band) {
    static const char* const kLids[kTdscdmaBandCount] = {
        "NVRAM_EF_ZEB_TL1_TXCLPC_BAND33_35_37_39_LID", "NVRAM_EF_ZEB_TL1_TXCLPC_BAND34_LID",
        "NVRAM_EF_ZEB_TL1_TXCLPC_BAND36_LID",          "NVRAM_EF_ZEB_TL1_TXCLPC_BAND38_LID",
        "NVRAM_EF_ZEB_TL1_TXCLPC_BAND40_LID",
    };
    return IsTdscdmaBand(band) ? kLids[band] : nullptr;
}

// Follows the same rules as the Tx DAC loader, with the detector record and its own LIDs.
void LoadTdscdmaTxPdFromRecord(int handle, const char* lid, const unsigned char* bytes,
                               unsigned int length) {
    using QUORCalibrationLibrary::TdscdmaTxPdRecord;
    if (lid == nullptr || bytes == nullptr || length < sizeof(TdscdmaTxPdRecord)) {
        return;
    }
    for (int band = 0; band < kTdscdmaBandCount; ++band) {
        if (std::string(lid) == TdscdmaTxPdLid(band)) {
            TdscdmaTxPdRecord record{};
            std::memcpy(&record, bytes, sizeof record);
            TdscdmaPhoneState::Instance().SetTxPd(handle, band, record);
        }
    }
}

namespace {

constexpr std::uint16_t kAgcExtLevel = 1u << 8;
constexpr std::uint16_t kAgcExt8Level = 1u << 9;
constexpr std::uint16_t kPathlossRscp = 1u << 6;

// The first two bytes of the capability record, low byte first: 0x40, 0x01 give 0x0140. A missing
// or short record reads as 0, so no capability bit is set.
std::uint16_t CapabilityWord(int handle) {
    const capability::CapabilityProfile profile = capability::Profile(handle);
    const auto found = profile.records.find("ZEB_CAL_get_capability_r");
    if (found == profile.records.end() || found->second.size() < 2) {
        return 0;
    }
    return static_cast<std::uint16_t>(found->second[0] | found->second[1] << 8);
}

// The record's layout of `modes` LNA modes into the table.
template <std::size_t Modes>
TdscdmaRxPathLoss TableOfLayout(
    const QUORCalibrationLibrary::TdscdmaPathLossLayout<Modes>& layout) {
    TdscdmaRxPathLoss table;
    // Only the modes of this layout are filled; further modes stay as a newly made table has them.
    for (std::size_t i = 0; i < kTdscdmaSubbands; ++i) {
        table.subbandMaxUarfcn[i] = layout.subbandMaxUarfcn[i];
        for (std::size_t m = 0; m < Modes; ++m) {
            table.loss[m][i] = layout.loss[m][i];
        }
    }
    for (std::size_t m = 0; m < Modes; ++m) {
        for (std::size_t row = 0; row < QUORCalibrationLibrary::kTdscdmaTemperatureLosses; ++row) {
            table.temperatureLoss[m][row] =
                static_cast<std::int16_t>(layout.temperatureLoss[m][row]);
        }
    }
    return table;
}

}  // namespace

// The four-mode bit wins when both bits are set, and with neither the phone has three modes. The
// word 0x0140 has bit 8 set and so gives 4.
int TdscdmaLnaModeCount(int handle) {
    const std::uint16_t word = CapabilityWord(handle);
    if ((word & kAgcExtLevel) != 0) {
        return 4;
    }
    return (word & kAgcExt8Level) != 0 ? 8 : 3;
}

bool TdscdmaReportsRscp(int handle) {
    return (CapabilityWord(handle) & kPathlossRscp) != 0;
}

const char* TdscdmaPathLossLid(int band) {
    static const char* const kLids[kTdscdmaBandCount] = {
        "NVRAM_EF_ZEB_TL1_PATHLOSS_BAND33_35_37_39_LID", "NVRAM_EF_ZEB_TL1_PATHLOSS_BAND34_LID",
        "NVRAM_EF_ZEB_TL1_PATHLOSS_BAND36_LID",          "NVRAM_EF_ZEB_TL1_PATHLOSS_BAND38_LID",
        "NVRAM_EF_ZEB_TL1_PATHLOSS_BAND40_LID",
    };
    return IsTdscdmaBand(band) ? kLids[band] : nullptr;
}

void LoadTdscdmaPathLossFromRecord(int handle, const char* lid, const unsigned char* bytes,
                                   unsigned int length) {
    using QUORCalibrationLibrary::TdscdmaPathLossData;
    if (lid == nullptr || bytes == nullptr || length < sizeof(TdscdmaPathLossData)) {
        return;
    }
    for (int band = 0; band < kTdscdmaBandCount; ++band) {
        if (std::string(lid) != TdscdmaPathLossLid(band)) {
            continue;
        }
        // The bytes are decoded with the LNA mode count the phone has now. The stored table is not
        // decoded again if the capability changes later.
        TdscdmaPhoneState::Instance().SetRxPathLoss(handle, band,
                                                    TdscdmaPathLossOfRecord(handle, bytes));
    }
}

// The LNA mode count picks which layout the bytes are read in, so the same bytes give different
// tables on different phones. There is no length here: the caller must pass at least a whole
// TdscdmaPathLossData.
TdscdmaRxPathLoss TdscdmaPathLossOfRecord(int handle, const unsigned char* bytes) {
    QUORCalibrationLibrary::TdscdmaPathLossData record{};
    std::memcpy(&record, bytes, sizeof record);
    const int modes = TdscdmaLnaModeCount(handle);
    return modes == 4   ? TableOfLayout(record.fourModes)
           : modes == 8 ? TableOfLayout(record.eightModes)
                        : TableOfLayout(record.threeModes);
}

namespace {

// A mode's points of the record, (power dBm, DAC) in the order of their powers.
std::vector<std::pair<double, double>> ModePoints(const TdscdmaTxDacRecord& record, int paMode) {
    std::vector<std::pair<double, double>> points;
    // A DAC of 0 ends the list, so points behind it are not used even if they are filled. Powers
    // are in 1/32 dB: 640 is 20 dBm. The caller keeps paMode within 0 to 2.
    for (std::size_t k = 0; k < kTdscdmaTxPoints && record.vgaDac[paMode][k] != 0; ++k) {
        points.emplace_back(record.power[paMode][k] / 32.0, record.vgaDac[paMode][k]);
    }
    // The search for the bracketing points relies on rising powers, whatever order the record has.
    std::sort(points.begin(), points.end());
    return points;
}

// The line a target is driven on: the unclamped DAC of the target (less the record's
// compensations) on the two points of the mode that bracket it, and the line's dB per code.
struct DriveLine {
    double dac = 0.0;
    double dbPerCode = 0.0;
};

// Gives nothing for a PA mode or temperature row out of range, or when fewer than two points are
// left. With points (10 dBm, 400) and (20 dBm, 600), a target of 15 dBm gives DAC 500 at 0.05 dB
// per code.
std::optional<DriveLine> LineOf(const TdscdmaTxDacRecord& record, int paMode, double targetDbm,
                                std::uint32_t uarfcn, int temperatureRow, bool sharedVga) {
    if (paMode < 0 || paMode > 2 || temperatureRow < 0 || temperatureRow > 7) {
        return std::nullopt;
    }
    // Compensations are subtracted from the target, not from the DAC: a value of 32 lowers the
    // target by 1 dB.
    double target = targetDbm - record.temperatureCompensation[paMode][temperatureRow] / 32.0;
    // The first subband whose upper limit reaches the UARFCN applies, so the limits have to rise.
    // A limit of 0 ends the list, and a UARFCN above the last limit gets no subband compensation.
    for (std::size_t i = 0; i < kTdscdmaSubbands && record.subbandMaxUarfcn[i] != 0; ++i) {
        if (record.subbandMaxUarfcn[i] >= uarfcn) {
            target -= record.subbandCompensation[paMode][i] / 32.0;
            break;
        }
    }
    std::vector<std::pair<double, double>> points = ModePoints(record, paMode);
    if (sharedVga && points.size() == 1) {
        // The PA modes share one VGA: a mode calibrated at one point runs on the DAC slope of
        // the first mode that holds two.
        for (int other = 0; other < 3; ++other) {
            // The mode itself is among those tried but holds one point and so cannot be picked.
            // Two points of equal power are passed over because they give no slope.
            const auto line = ModePoints(record, other);
            if (line.size() >= 2 && line[1].first != line[0].first) {
                const double codesPerDb =
                    (line[1].second - line[0].second) / (line[1].first - line[0].first);
                // The made-up second point lies 1 dB higher: with a slope of 20 codes per dB, (10
                // dBm, 400) is joined by (11 dBm, 420). It keeps the list sorted.
                points.emplace_back(points[0].first + 1.0, points[0].second + codesPerDb);
                break;
            }
        }
    }
    if (points.size() < 2) {
        return std::nullopt;
    }
    // Stops at the first point that is not below the target, or at the last one. A target outside
    // the points therefore runs on along the nearest end segment: in the example above, 25 dBm
    // gives DAC 700.
    std::size_t upper = 1;
    while (upper + 1 < points.size() && points[upper].first < target) {
        ++upper;
    }
    const auto& [p1, d1] = points[upper - 1];
    const auto& [p2, d2] = points[upper];
    // Two points of equal power have no slope to divide by. The DAC of the first is used, and 0 dB
    // per code keeps the baseband from being lowered for it.
    if (p2 == p1) {
        return DriveLine{d1, 0.0};
    }
    return DriveLine{d1 + (target - p1) * (d2 - d1) / (p2 - p1), (p2 - p1) / (d2 - d1)};
}

// Rounds before clamping, so the result fits an unsigned 16-bit code and a line below zero ends at
// DAC 0.
int ClampedDac(double dac) {
    return static_cast<int>(std::clamp(std::round(dac), 0.0, 65535.0));
}

}  // namespace

// Does not borrow a slope from another mode, so a mode with a single point gives 0. A 0 can thus
// mean either no usable line or a target at or below the bottom of the line.
int TdscdmaClosedLoopDac(const TdscdmaTxDacRecord& record, int paMode, double targetDbm,
                         std::uint32_t uarfcn, int temperatureRow) {
    const auto line = LineOf(record, paMode, targetDbm, uarfcn, temperatureRow, false);
    return line ? ClampedDac(line->dac) : 0;
}

// Unlike the closed-loop DAC, this lets a mode with one point borrow another mode's slope, and
// makes up for a line below DAC 0 by lowering the baseband. Without a usable line it returns an
// empty drive.
TdscdmaClosedLoopDrive TdscdmaTestModeDrive(const TdscdmaTxDacRecord& record, int paMode,
                                            double targetDbm, std::uint32_t uarfcn,
                                            int temperatureRow, double basebandRangeDb) {
    const auto line = LineOf(record, paMode, targetDbm, uarfcn, temperatureRow, true);
    if (!line) {
        return {};
    }
    TdscdmaClosedLoopDrive drive;
    drive.dac = ClampedDac(line->dac);
    // A line that rises with the DAC puts a target below DAC 0 that many dB under it.
    if (line->dac < 0.0 && line->dbPerCode > 0.0 && basebandRangeDb > 0.0) {
        // A line at DAC -40 with 0.05 dB per code lacks 2 dB, so the baseband goes to -2 dB; with
        // a range of 1.5 dB it stops at -1.5 dB.
        drive.basebandDb = -std::min(-line->dac * line->dbPerCode, basebandRangeDb);
    }
    return drive;
}

// The DAC is stored low byte first: 0x34, 0x12 give 0x1234. A value of 0 counts as nothing held,
// the same as a missing or short record.
std::optional<int> TdscdmaHeldAfcDac(int handle) {
    const auto record = phone::NvramRecord(handle, "NVRAM_EF_ZEB_TL1_AFC_DATA_LID", 1);
    if (!record || record->size() < 2 || ((*record)[0] == 0 && (*record)[1] == 0)) {
        return std::nullopt;
    }
    return (*record)[0] | ((*record)[1] << 8);
}

// Adds the temperature and subband losses in eighths of a dB and converts once at the end: 4 and
// 12 give 2 dB. A mode out of range gives 0 dB, while a temperature row out of range only leaves
// out its own part.
double TdscdmaAppliedPathLossDb(const TdscdmaRxPathLoss& table, int mode, std::uint32_t uarfcn,
                                int temperatureRow) {
    if (mode < 0 || mode >= static_cast<int>(QUORCalibrationLibrary::kTdscdmaPathLossModes8)) {
        return 0.0;
    }
    double eighths = 0.0;
    if (temperatureRow >= 0 &&
        temperatureRow < static_cast<int>(QUORCalibrationLibrary::kTdscdmaTemperatureLosses)) {
        eighths += table.temperatureLoss[mode][temperatureRow];
    }
    // Takes the first subband whose limit reaches the UARFCN, as the Tx compensation does; a limit
    // of 0 ends the list.
    for (std::size_t i = 0; i < kTdscdmaSubbands && table.subbandMaxUarfcn[i] != 0; ++i) {
        if (table.subbandMaxUarfcn[i] >= uarfcn) {
            eighths += table.loss[mode][i];
            break;
        }
    }
    return eighths / 8.0;
}

TdscdmaPhoneState& TdscdmaPhoneState::Instance() {
    static TdscdmaPhoneState state;
    return state;
}

// Clears the stores of all handles under one lock, so no other thread sees a state that is only
// partly reset.
void TdscdmaPhoneState::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& records : m_records) {
        records.clear();
    }
    for (auto& tables : m_pathLoss) {
        tables.clear();
    }
    for (auto& records : m_pd) {
        records.clear();
    }
    for (auto& offsets : m_offsets) {
        offsets.clear();
    }
    // Emptied rather than set to a value, so the getters fall back to their defaults again.
    m_paStageWord.fill(std::nullopt);
    m_txWriteResult.fill(std::nullopt);
}

void TdscdmaPhoneState::SetTxDac(int handle, int band, const TdscdmaTxDacRecord& record) {
    std::lock_guard<std::mutex> lock(m_mutex);
    StoreByBand(m_records, handle, band, record);
}

std::optional<TdscdmaTxDacRecord> TdscdmaPhoneState::TxDac(int handle, int band) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return FindByBand(m_records, handle, band);
}

void TdscdmaPhoneState::SetRxPathLoss(int handle, int band, const TdscdmaRxPathLoss& table) {
    std::lock_guard<std::mutex> lock(m_mutex);
    StoreByBand(m_pathLoss, handle, band, table);
}

std::optional<TdscdmaRxPathLoss> TdscdmaPhoneState::RxPathLoss(int handle, int band) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return FindByBand(m_pathLoss, handle, band);
}

void TdscdmaPhoneState::SetTxPd(int handle, int band,
                                const QUORCalibrationLibrary::TdscdmaTxPdRecord& record) {
    std::lock_guard<std::mutex> lock(m_mutex);
    StoreByBand(m_pd, handle, band, record);
}

std::optional<QUORCalibrationLibrary::TdscdmaTxPdRecord> TdscdmaPhoneState::TxPd(int handle,
                                                                                 int band) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return FindByBand(m_pd, handle, band);
}

// Offsets are stored beside the Tx DAC record and neither changes the other; combining them is
// left to the caller.
void TdscdmaPhoneState::SetOffsets(int handle, int band, const tdscdma_tx::TxDacOffsets& offsets) {
    std::lock_guard<std::mutex> lock(m_mutex);
    StoreByBand(m_offsets, handle, band, offsets);
}

std::optional<tdscdma_tx::TxDacOffsets> TdscdmaPhoneState::Offsets(int handle, int band) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return FindByBand(m_offsets, handle, band);
}

namespace {

constexpr std::uint16_t kDefaultPaStageWord = 0x0032;

// Stores nothing for a handle out of range. The optional keeps a stored 0 apart from a value that
// was never set.
template <typename Value>
void StoreForHandle(std::array<std::optional<Value>, kHandleCount>& store, int handle,
                    Value value) {
    if (handle >= 0 && handle < kHandleCount) {
        store[static_cast<std::size_t>(handle)] = value;
    }
}

// The fallback covers both a handle out of range and one with nothing stored; a stored 0 is
// returned as 0.
template <typename Value>
Value ValueForHandle(const std::array<std::optional<Value>, kHandleCount>& store, int handle,
                     Value fallback) {
    if (handle < 0 || handle >= kHandleCount) {
        return fallback;
    }
    return store[static_cast<std::size_t>(handle)].value_or(fallback);
}

}  // namespace

void TdscdmaPhoneState::SetPaStageWord(int handle, std::uint16_t word) {
    std::lock_guard<std::mutex> lock(m_mutex);
    StoreForHandle(m_paStageWord, handle, word);
}

// Gives the default word until one is set for the handle, and again after Reset.
std::uint16_t TdscdmaPhoneState::PaStageWord(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return ValueForHandle(m_paStageWord, handle, kDefaultPaStageWord);
}

void TdscdmaPhoneState::SetTxWriteResultCode(int handle, std::uint16_t code) {
    std::lock_guard<std::mutex> lock(m_mutex);
    StoreForHandle(m_txWriteResult, handle, code);
}

// A write counts as successful unless another code was set for the handle.
std::uint16_t TdscdmaPhoneState::TxWriteResultCode(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return ValueForHandle(m_txWriteResult, handle, QUORCalibrationLibrary::kTdscdmaTxWritten);
}

namespace tdscdma_tx {

// This and the functions below reach the same instance the NVRAM loaders fill, so a change made
// here holds for the bench too.
void SetPaStageWord(int handle, std::uint16_t word) {
    TdscdmaPhoneState::Instance().SetPaStageWord(handle, word);
}

void SetTxWriteResultCode(int handle, std::uint16_t code) {
    TdscdmaPhoneState::Instance().SetTxWriteResultCode(handle, code);
}

std::optional<QUORCalibrationLibrary::TdscdmaTxPdRecord> PdRecord(int handle, int band) {
    return TdscdmaPhoneState::Instance().TxPd(handle, band);
}

std::optional<TxDacOffsets> Offsets(int handle, int band) {
    return TdscdmaPhoneState::Instance().Offsets(handle, band);
}

// The record as last stored for the band, without the offsets; nothing before the first one or
// after a Reset.
std::optional<QUORCalibrationLibrary::TdscdmaTxDacRecord> TxDacRecord(int handle, int band) {
    return TdscdmaPhoneState::Instance().TxDac(handle, band);
}

}  // namespace tdscdma_tx
}  // namespace quorsim
