#pragma once
// The GSM baseband Tx I/Q part of the bench, behind quorsim/control.h: each phone's run-time
// BB TX configuration (which drives its modulator's I/Q settings), the instrument's Tx I/Q
// set-up per DUT, and where the phone keeps the fields of its BB TX parameter record.

#include <cstdint>
#include <mutex>
#include <optional>

#include "bench/model/simulated_phone.h"
#include "quorsim/control.h"

namespace quorsim {

using QUORCalibrationLibrary::BbTxConfigRecord;
using QUORCalibrationLibrary::S_GGE_TXIQ_SETTING;

// The bytes of the record a command generation carries: 1 the first generation, 2 to 6 the
// numbered ones.
std::size_t BbTxConfigBytesOf(int generation);

// The fields of "NVRAM_EF_L1_TXIQ_LID" ("BBTXParameters.<name>"); the raw record is the
// structure itself.
const RecordField* FindTxIqRecordField(const char* lid, const char* field);

class GsmTxIqState {
  public:
    static GsmTxIqState& Instance();
    void Reset();

    BbTxConfigRecord Config(int handle) const;
    // Keeps the configuration and sets the phone's modulator from it.
    void SetConfig(int handle, const BbTxConfigRecord& config);

    void SetPresetting(int handle, const S_GGE_TXIQ_SETTING& setting);
    void SetIteration(int handle, const S_GGE_TXIQ_SETTING& setting);
    // The band set-up of the last iteration after a presetting; nothing before both.
    std::optional<S_GGE_TXIQ_SETTING> Tuned(int handle) const;

  private:
    GsmTxIqState();
    static bool Valid(int handle) { return handle >= 0 && handle < kHandleCount; }

    mutable std::mutex m_mutex;
    BbTxConfigRecord m_config[kHandleCount];
    bool m_preset[kHandleCount] = {};
    std::optional<S_GGE_TXIQ_SETTING> m_tuned[kHandleCount];
};

}  // namespace quorsim
