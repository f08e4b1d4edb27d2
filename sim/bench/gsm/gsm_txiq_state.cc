/*
 * Keeps each phone's baseband Tx configuration and the instrument's Tx I/Q set-up for it, all
 * under one mutex. Storing a configuration also converts it to modulator settings and hands them
 * to the simulated phone. A set-up counts as tuned only when an iteration follows a presetting.
 * The optimum function runs the same conversion backwards, from a phone's impairments to the codes
 * that cancel them, so both must use the same scale constants.
 */
#include "bench/gsm/gsm_txiq_state.h"

#include <cstring>

#include "bench/model/bench.h"

namespace quorsim {

namespace {

constexpr char kTxIqLid[] = "NVRAM_EF_L1_TXIQ_LID";

// Each row gives a field's byte offset and size in the record. Offsets 10 and 11 belong to no
// field, which puts the four-byte values on multiples of four, from 12.
constexpr RecordField kTxIqFields[] = {
    {kTxIqLid, "BBTXParameters.bbtx_common_mode_voltage", 0, 1},
    {kTxIqLid, "BBTXParameters.bbtx_gain", 1, 1},
    {kTxIqLid, "BBTXParameters.bbtx_calrcsel", 2, 1},
    {kTxIqLid, "BBTXParameters.bbtx_trimI", 3, 1},
    {kTxIqLid, "BBTXParameters.bbtx_trimQ", 4, 1},
    {kTxIqLid, "BBTXParameters.bbtx_dccoarseI", 5, 1},
    {kTxIqLid, "BBTXParameters.bbtx_dccoarseQ", 6, 1},
    {kTxIqLid, "BBTXParameters.bbtx_offsetI", 7, 1},
    {kTxIqLid, "BBTXParameters.bbtx_offsetQ", 8, 1},
    {kTxIqLid, "BBTXParameters.bbtx_isCalibrated", 9, 1},
    {kTxIqLid, "BBTXParameters.apc_bat_low_voltage", 12, 4},
    {kTxIqLid, "BBTXParameters.apc_bat_high_voltage", 16, 4},
    {kTxIqLid, "BBTXParameters.apc_bat_low_temperature", 20, 4},
    {kTxIqLid, "BBTXParameters.apc_bat_high_temperature", 24, 4},
    {kTxIqLid, "BBTXParameters.bbtx_common_mode_voltage_h", 28, 1},
    {kTxIqLid, "BBTXParameters.bbtx_gain_h", 29, 1},
    {kTxIqLid, "BBTXParameters.bbtx_calrcsel_h", 30, 1},
    {kTxIqLid, "BBTXParameters.bbtx_trimI_h", 31, 1},
    {kTxIqLid, "BBTXParameters.bbtx_trimQ_h", 32, 1},
    {kTxIqLid, "BBTXParameters.bbtx_dccoarseI_h", 33, 1},
    {kTxIqLid, "BBTXParameters.bbtx_dccoarseQ_h", 34, 1},
    {kTxIqLid, "BBTXParameters.bbtx_offsetI_h", 35, 1},
    {kTxIqLid, "BBTXParameters.bbtx_offsetQ_h", 36, 1},
    {kTxIqLid, "BBTXParameters.bbtx_phsel", 37, 1},
    {kTxIqLid, "BBTXParameters.bbtx_phsel_h", 38, 1},
};

// What a fresh phone runs with: no trims, offsets or phase, its own analogue settings.
constexpr BbTxConfigRecord kFactoryConfig = {0, 0, 0, 0, {0x11, 0x22}, 5, 6, 7, 0, {0x33, 0x44}};

// Only the difference of the two trims counts: trims 5 and 2 give three codes of gain, and equal
// trims give none. The offsets pass through unscaled.
IqSettings IqSettingsOf(const BbTxConfigRecord& config) {
    IqSettings settings;
    settings.iOffset = config.offsetI;
    settings.qOffset = config.offsetQ;
    settings.gainTrimDb = kBbTxTrimDbPerCode * (config.trimI - config.trimQ);
    settings.phaseTrimDeg = kBbTxPhaseDegPerStep * config.phaseSelect;
    return settings;
}

}  // namespace

// Generations outside 1 to 3 carry the whole record, so an unknown number also gets the full size.
std::size_t BbTxConfigBytesOf(int generation) {
    switch (generation) {
        case 1:
            return 4;
        case 2:
            return 9;
        case 3:
            return 10;
        default:
            return sizeof(BbTxConfigRecord);
    }
}

const RecordField* FindTxIqRecordField(const char* lid, const char* field) {
    // std::strcmp must not be given a null pointer, so a missing name is answered as not found.
    if (lid == nullptr || field == nullptr) {
        return nullptr;
    }
    for (const RecordField& row : kTxIqFields) {
        if (std::strcmp(row.lid, lid) == 0 && std::strcmp(row.field, field) == 0) {
            // The pointer refers to the static table: it stays valid for the whole run and the
            // caller must not free it.
            return &row;
        }
    }
    return nullptr;
}

// The configurations have no initial value of their own, so the factory one is filled in here
// before first use.
GsmTxIqState::GsmTxIqState() {
    Reset();
}

GsmTxIqState& GsmTxIqState::Instance() {
    static GsmTxIqState state;
    return state;
}

// Puts back the stored state only; the phones' modulators are set in SetConfig.
void GsmTxIqState::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int handle = 0; handle < kHandleCount; ++handle) {
        m_config[handle] = kFactoryConfig;
        m_preset[handle] = false;
        m_tuned[handle].reset();
    }
}

BbTxConfigRecord GsmTxIqState::Config(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_config[handle] : BbTxConfigRecord{};
}

void GsmTxIqState::SetConfig(int handle, const BbTxConfigRecord& config) {
    if (!Valid(handle)) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_config[handle] = config;
    }
    // The lock is released before this call, so the phone's code does not run while this state's
    // mutex is held.
    Bench::Instance().Phone(handle)->SetIq(IqSettingsOf(config));
}

// Starts a new tuning: the earlier result is dropped, and only the fact of the presetting is kept,
// not its contents.
void GsmTxIqState::SetPresetting(int handle, const S_GGE_TXIQ_SETTING&) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_preset[handle] = true;
        m_tuned[handle].reset();
    }
}

// An iteration without a presetting is ignored. Several may follow one presetting, and the last
// one wins.
void GsmTxIqState::SetIteration(int handle, const S_GGE_TXIQ_SETTING& setting) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle) && m_preset[handle]) {
        m_tuned[handle] = setting;
    }
}

std::optional<S_GGE_TXIQ_SETTING> GsmTxIqState::Tuned(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_tuned[handle] : std::nullopt;
}

// Each value is the negated impairment in configuration units. An imbalance of two trim codes
// gives x0 = -2, and a trim difference of -2 put through IqSettingsOf yields exactly the opposite
// gain.
TxIqOptimum TxIqOptimumOf(const IqTruth& truth) {
    TxIqOptimum optimum;
    optimum.i0 = -truth.iDc;
    optimum.q0 = -truth.qDc;
    optimum.x0 = -truth.gainImbalanceDb / kBbTxTrimDbPerCode;
    optimum.phi0 = -truth.phaseImbalanceDeg / kBbTxPhaseDegPerStep;
    return optimum;
}

namespace phone {

BbTxConfigRecord BbTxConfig(int handle) {
    return GsmTxIqState::Instance().Config(handle);
}

void SetBbTxConfig(int handle, const BbTxConfigRecord& config) {
    GsmTxIqState::Instance().SetConfig(handle, config);
}

}  // namespace phone
}  // namespace quorsim
