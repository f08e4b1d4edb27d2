/*
 * Holds the PA control-level table of each handle and uses it to turn EPSK bursts into power
 * targets in dBm. Tables arrive whole from a special-coefficient record or a TX data block, or
 * have the gains of one band overwritten by SetGains. ApplyEightLevelPaBurst walks the slots of a
 * request and lets SetEightLevelPaTarget combine the phone's ramp level, the PA gain and the
 * sub-band weight. Phones without an 8-level PA are left alone by the loaders and by these two
 * burst functions.
 */
#include "bench/gsm/gsm_epsk_pa_state.h"

#include <cstring>
#include <optional>
#include <vector>

#include "bench/gsm/epsk_subband_weights.h"
#include "bench/gsm/gsm_ad6546_state.h"
#include "bench/gsm/gsm_bands.h"

namespace quorsim {

namespace {

// Where a TX data record carries the PA block: a presence byte, one spare, the table.
constexpr std::size_t kPaBlockPresent = 0;
constexpr std::size_t kPaBlockTable = 2;
// Keeps the copies in KeepAbsentPaBlock and LoadEightLevelPaFromTxData inside the 386-byte array.
static_assert(kPaBlockTable + sizeof(EpskPaOctLevelTable) <= 386, "PA block in the record tail");

bool IsEightLevelPaPhone(const SimulatedPhone& phone) {
    return phone.Profile().eightLevelPa;
}

// The 1/8 dB weight of the ARFCN's sub-band for a PCL; 0 dB outside every sub-band and for a
// weight never loaded.
double EightLevelWeightDb(const EpskSubbandTable& table, int band, std::uint32_t arfcn, int pcl) {
    const std::uint16_t weight = EpskSubbandWeightField(table, band, arfcn, pcl).value_or(0);
    // Zero means not loaded and must be caught first, or it would read as -512 dB. A weight of
    // 4104 gives +1 dB and 4088 gives -1 dB.
    return weight == 0 ? 0.0 : (weight - 4096.0) / 8.0;
}

}  // namespace

GsmEpskPaState& GsmEpskPaState::Instance() {
    static GsmEpskPaState state;
    return state;
}

void GsmEpskPaState::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (EpskPaOctLevelTable& table : m_table) {
        table = EpskPaOctLevelTable{};
    }
}

EpskPaOctLevelTable GsmEpskPaState::Table(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_table[handle] : EpskPaOctLevelTable{};
}

void GsmEpskPaState::Load(int handle, const EpskPaOctLevelTable& table) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_table[handle] = table;
    }
}

void GsmEpskPaState::SetGains(int handle, int band, const std::uint16_t (&gains)[16]) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Valid(handle) || band < 1 || band > 4) {
        return;
    }
    for (std::size_t k = 0; k < 16; ++k) {
        // PCL and bias stay as loaded, so LevelOf finds the same levels after a gain update.
        m_table[handle].level[band - 1][k].paGain = gains[k];
    }
}

int GsmEpskPaState::LevelOf(int handle, int band, int pcl) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Valid(handle) || band < 1 || band > 4) {
        return -1;
    }
    // If two levels name the same PCL, the lower index wins.
    for (int k = 0; k < 16; ++k) {
        if (m_table[handle].level[band - 1][k].pcl == pcl) {
            return k;
        }
    }
    return -1;
}

void ApplyEightLevelPaBurst(int handle, SimulatedPhone& phone,
                            const QUORCalibrationLibrary::RfMultiSlotTxExReq& request) {
    if (!IsEightLevelPaPhone(phone)) {
        return;
    }
    PhoneRfState state = phone.Rf();
    std::size_t slot = 0;
    // Two indexes run here: s is the slot in the request, while slot counts the selected ones.
    // With bits 0 and 2 set, powerLevel[0] and powerLevel[2] land in slots[0] and slots[1]. The
    // loop also ends when the state has no slots left.
    for (int s = 0; s < 4 && slot < state.slots.size(); ++s) {
        if ((request.slotSelection & (1u << s)) == 0) {
            continue;
        }
        SetEightLevelPaTarget(handle, phone, state.band, state.channel, request.powerLevel[s],
                              &state.slots[slot++]);
    }
    // The changes were made on a local copy and take effect with this call.
    phone.SetRf(state);
}

bool SetEightLevelPaTarget(int handle, const SimulatedPhone& phone, int band, std::uint32_t arfcn,
                           int pcl, TxCommand* command) {
    if (!IsEightLevelPaPhone(phone) || band < 1 || band > 4) {
        return false;
    }
    const EpskPaOctLevelTable table = GsmEpskPaState::Instance().Table(handle);
    const std::optional<int> level = phone.EpskCode(band, pcl);
    const int paLevel = GsmEpskPaState::Instance().LevelOf(handle, band, pcl);
    // The gain is in 1/32 dB, so 64 is 2 dB; the check also keeps -1 from being used as an index.
    const double paGainDb =
        paLevel < 0 ? 0.0 : table.level[band - 1][static_cast<std::size_t>(paLevel)].paGain / 32.0;
    command->code = 0;
    command->paLevel = paLevel;
    // The cast restores the sign of a level held as a 16-bit word: 65520 becomes -16, or -2 dB.
    // With level 208, gain 64 and weight 4104 the target is 26 - 2 + 1 = 25 dBm. A missing level
    // counts as 0.
    command->targetDbm = static_cast<std::int16_t>(level.value_or(0)) / 8.0 - paGainDb +
                         EightLevelWeightDb(phone.EpskSubbands(band), band, arfcn, pcl);
    return true;
}

bool SetGainRfTarget(const SimulatedPhone& phone, std::uint32_t index, std::uint16_t paGain,
                     TxCommand* command) {
    const std::vector<std::int16_t> bbPower = phone.Profile().gainRfBbPower;
    // Checked before the first write, so a refused step leaves the command untouched.
    if (index >= bbPower.size()) {
        return false;
    }
    command->epsk = true;
    command->code = 0;
    command->gainRfIndex = static_cast<int>(index);
    // Baseband power is in 1/256 dB and gain in 1/32 dB: 2560 and 64 give 10 + 2 = 12 dBm. Here
    // the gain is added, whereas the PCL target subtracts it.
    command->targetDbm = bbPower[index] / 256.0 + paGain / 32.0;
    return true;
}

void LoadEightLevelPaFromRecord(int handle, const SimulatedPhone& phone, const char* lid,
                                const std::uint8_t* bytes, std::uint32_t length) {
    // The null checks must precede strcmp. A record longer than the table is accepted, and its
    // leading bytes are taken as the table.
    if (!IsEightLevelPaPhone(phone) || lid == nullptr || bytes == nullptr ||
        std::strcmp(lid, kRfSpecialCoefLid) != 0 || length < sizeof(EpskPaOctLevelTable)) {
        return;
    }
    EpskPaOctLevelTable table{};
    std::memcpy(&table, bytes, sizeof table);
    GsmEpskPaState::Instance().Load(handle, table);
}

void KeepAbsentPaBlock(const std::uint8_t (&held)[386], std::uint8_t (&incoming)[386]) {
    if (incoming[kPaBlockPresent] == 0) {
        // Copies the presence byte, the spare and the table together, so the incoming block then
        // also tells whether the held one was present.
        std::memcpy(incoming + kPaBlockPresent, held + kPaBlockPresent,
                    kPaBlockTable + sizeof(EpskPaOctLevelTable));
    }
}

void LoadEightLevelPaFromTxData(int handle, const SimulatedPhone& phone,
                                const std::uint8_t (&paBlock)[386]) {
    // A record without the block leaves the loaded table as it is, rather than clearing it.
    if (!IsEightLevelPaPhone(phone) || paBlock[kPaBlockPresent] == 0) {
        return;
    }
    EpskPaOctLevelTable table{};
    std::memcpy(&table, paBlock + kPaBlockTable, sizeof table);
    GsmEpskPaState::Instance().Load(handle, table);
}

}  // namespace quorsim
