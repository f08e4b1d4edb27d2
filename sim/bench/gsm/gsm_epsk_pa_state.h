#pragma once
// The 8-level PA part of the bench: each phone's PA control-level table in RAM (per band 16
// levels of PCL, bias and PA gain) and what an EPSK burst of an 8-level PA phone transmits.
// The table comes from the RF special-coefficient record when it is written, from the PA
// block of a TX data record that carries one, and, gains only, from the run-time command.
//
// An 8-level PA phone's ramp levels are output powers in 1/8 dB. A burst at a PCL goes out
// with the power target
//     level / 8 - paGain / 32 + (weight - 4096) / 8
// (paGain of the control level serving the PCL, none when no level serves it; the weight of
// the ARFCN's sub-band in 1/8 dB around 4096, high for PCLs whose nominal power lies above
// the sub-band's mid level), and the truth adds the true gain of that control level.

#include <cstdint>
#include <mutex>

#include "bench/model/simulated_phone.h"
#include "platform/quor_core_epsk_pa_records.h"
#include "quorsim/control.h"

namespace quorsim {

using QUORCalibrationLibrary::EpskPaOctLevelTable;

class GsmEpskPaState {
  public:
    static GsmEpskPaState& Instance();
    void Reset();

    EpskPaOctLevelTable Table(int handle) const;
    void Load(int handle, const EpskPaOctLevelTable& table);
    // The run-time command: the PA gains of one band's 16 levels.
    void SetGains(int handle, int band, const std::uint16_t (&gains)[16]);
    // The level of the band serving the PCL, -1 when none does.
    int LevelOf(int handle, int band, int pcl) const;

  private:
    GsmEpskPaState() = default;
    static bool Valid(int handle) { return handle >= 0 && handle < kHandleCount; }

    mutable std::mutex m_mutex;
    EpskPaOctLevelTable m_table[kHandleCount] = {};
};

// On an 8-level PA phone, turns the EPSK burst now on air into power-target slots; nothing on
// other phones.
void ApplyEightLevelPaBurst(int handle, SimulatedPhone& phone,
                            const QUORCalibrationLibrary::RfMultiSlotTxExReq& request);
// On an 8-level PA phone, makes the command the power-target burst of the PCL on the ARFCN;
// false, nothing written, on other phones.
bool SetEightLevelPaTarget(int handle, const SimulatedPhone& phone, int band, std::uint32_t arfcn,
                           int pcl, TxCommand* command);
// Makes the command the power-target burst of gain-RF step `index` at the PA gain (1/32 dB):
// the step's baseband power plus the PA gain, through the step's true gain. False, nothing
// written, for a step the phone does not report.
bool SetGainRfTarget(const SimulatedPhone& phone, std::uint32_t index, std::uint16_t paGain,
                     TxCommand* command);
// What a written record or a sent TX data record loads into an 8-level PA phone's table.
void LoadEightLevelPaFromRecord(int handle, const SimulatedPhone& phone, const char* lid,
                                const std::uint8_t* bytes, std::uint32_t length);
// A TX data record without the PA block leaves the block the phone holds.
void KeepAbsentPaBlock(const std::uint8_t (&held)[386], std::uint8_t (&incoming)[386]);
void LoadEightLevelPaFromTxData(int handle, const SimulatedPhone& phone,
                                const std::uint8_t (&paBlock)[386]);

}  // namespace quorsim
