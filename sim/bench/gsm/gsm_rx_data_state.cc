/*
 * Stores per handle the Rx path-loss tables sent to a phone, with a bit mask of the path and band
 * blocks loaded so far. Load merges the selected blocks into the table, and OffsetDb later looks
 * up the correction for a channel and LNA mode in it. The same file maps LNA modes to the bench's
 * state numbers and packs calibration steps into the byte layout of the sequence command. Table
 * and mask are guarded by one mutex, but Table and HeldBlocks are separate calls and may straddle
 * a Load.
 */
#include "bench/gsm/gsm_rx_data_state.h"

#include <cstring>

namespace quorsim {

using QUORCalibrationLibrary::GsmCalSeqInfoV5;
using QUORCalibrationLibrary::GsmRxDataEntryV9;
using QUORCalibrationLibrary::kGsmCalSeqSteps;
using QUORCalibrationLibrary::kGsmRxDataPaths;
using QUORCalibrationLibrary::kGsmRxPathLossBands;

namespace {

constexpr std::uint16_t BlockBit(int path, int band) {
    // Eight bits per path, with band 1 lowest: path 0 band 1 is bit 0, and path 1 band 4 is bit
    // 11.
    return static_cast<std::uint16_t>(1u << (path * 8 + band - 1));
}

}  // namespace

GsmRxDataState& GsmRxDataState::Instance() {
    static GsmRxDataState state;
    return state;
}

void GsmRxDataState::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int h = 0; h < kHandleCount; ++h) {
        m_tables[h] = {};
        // Cleared together with the table, so the mask does not claim blocks that are gone.
        m_held[h] = 0;
    }
}

gsm_rx_data::RfTestCmdSetRxDataReqPeerV9 GsmRxDataState::Table(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_tables[handle] : gsm_rx_data::RfTestCmdSetRxDataReqPeerV9{};
}

std::uint16_t GsmRxDataState::HeldBlocks(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_held[handle] : 0;
}

void GsmRxDataState::Load(int handle, const gsm_rx_data::RfTestCmdSetRxDataReqPeerV9& body,
                          std::uint16_t mask) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Valid(handle)) {
        return;
    }
    for (int path = 0; path < static_cast<int>(kGsmRxDataPaths); ++path) {
        // Starts at 1 because band 0 has no bit; for path 0 BlockBit would shift by -1.
        for (int band = 1; band < static_cast<int>(kGsmRxPathLossBands); ++band) {
            if ((mask & BlockBit(path, band)) != 0) {
                // Replaces the whole block of this path and band; blocks outside the mask keep
                // their earlier values.
                std::memcpy(m_tables[handle].entry[path][band], body.entry[path][band],
                            sizeof body.entry[path][band]);
                // Bits add up over successive loads until Reset.
                m_held[handle] |= BlockBit(path, band);
            }
        }
    }
}

namespace gsm_rx_data {

std::optional<int> LnaStateOfMode(int mode) {
    // The bench's states: high, middle, middle sawless, low, eLNA high sensitivity, bypass.
    switch (mode) {
        case kModeUtraHigh:
            return 4;
        case kModeHigh:
            return 0;
        case kModeMiddle:
            return 1;
        case kModeMiddleSawless:
            return 2;
        case kModeLow:
            return 3;
        case kModeBypassLow:
            return 5;
        default:
            return std::nullopt;
    }
}

std::vector<std::uint8_t> ComposeSequence(const std::array<std::vector<SequenceStep>, 4>& bands,
                                          std::optional<std::uint8_t> forcedCount) {
    // Sized for four records whatever the input, so a band without steps still takes its place as
    // a record with no step data.
    std::vector<std::uint8_t> bytes(4 * sizeof(GsmCalSeqInfoV5), 0);
    for (std::size_t b = 0; b < bands.size(); ++b) {
        GsmCalSeqInfoV5 record{};
        // Steps beyond the record's capacity are dropped.
        const std::size_t n = bands[b].size() < kGsmCalSeqSteps ? bands[b].size() : kGsmCalSeqSteps;
        // A forced count changes this field alone. Forcing 5 with two steps given still writes two
        // steps and leaves the others at their initial values.
        record.count = forcedCount.value_or(static_cast<std::uint8_t>(n));
        for (std::size_t s = 0; s < n; ++s) {
            const SequenceStep& step = bands[b][s];
            // Power goes out in 1/8 dB and the cast truncates toward zero: -60.3 dBm is -482.4 and
            // becomes -482.
            record.cellPower[s] = static_cast<std::int16_t>(step.cellPowerDbm * 8.0);
            record.mainLnaMode[s] = static_cast<std::uint8_t>(step.mainMode);
            record.divLnaMode[s] = static_cast<std::uint8_t>(step.divMode);
            record.mainMeasured[s] = step.mainMeasured ? 1 : 0;
            record.divMeasured[s] = step.divMeasured ? 1 : 0;
            record.mainGain[s] = step.mainGain;
            record.divGain[s] = step.divGain;
        }
        std::memcpy(bytes.data() + b * sizeof record, &record, sizeof record);
    }
    return bytes;
}

RfTestCmdSetRxDataReqPeerV9 Table(int handle) {
    return GsmRxDataState::Instance().Table(handle);
}

std::uint16_t HeldBlocks(int handle) {
    return GsmRxDataState::Instance().HeldBlocks(handle);
}

double OffsetDb(int handle, int path, int band, std::uint32_t arfcn, int mode) {
    // Checked here because path and band index the table directly below.
    if (path < 0 || path >= static_cast<int>(kGsmRxDataPaths) || band < 1 ||
        band >= static_cast<int>(kGsmRxPathLossBands)) {
        return 0.0;
    }
    const RfTestCmdSetRxDataReqPeerV9 table = Table(handle);
    for (const GsmRxDataEntryV9& entry : table.entry[path][band]) {
        // The first entry whose upper channel reaches the ARFCN is used, so entries must be in
        // ascending order. With limits 60 and 124, channel 60 takes the first and 61 the second.
        if (arfcn <= entry.maxArfcn) {
            switch (mode) {
                case kModeUtraHigh:
                    // Offsets are stored in 1/8 dB, so 12 reads as 1.5 dB.
                    return entry.utraHigh / 8.0;
                case kModeHigh:
                    return entry.high / 8.0;
                case kModeMiddle:
                    return entry.middle / 8.0;
                case kModeMiddleSawless:
                    return entry.middleSawless / 8.0;
                case kModeLow:
                    return entry.low / 8.0;
                case kModeBypassLow:
                    return entry.bypassLow / 8.0;
                default:
                    return 0.0;
            }
        }
    }
    // A channel above the last limit gets no correction.
    return 0.0;
}

}  // namespace gsm_rx_data
}  // namespace quorsim
