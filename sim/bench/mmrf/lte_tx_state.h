#pragma once
// The LTE transmit state of the bench: per phone the TPC record of each band it holds, the
// run-time PA gains in force, its tone on air and its TADC table; per DUT the instrument's LTE
// Tx power measurement (set up, uplink frequency, initiated).

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "bench/model/per_handle_store.h"
#include "quorsim/lte_tx.h"

namespace quorsim {

struct LteTxBand {
    std::optional<lte_tx::StoredTpc> stored;
    // The records of the filter-mode and HRM paths (lte_tx::kFilterModePath, kHrmPath).
    std::optional<lte_tx::StoredTpc> filterMode;
    std::optional<lte_tx::StoredTpc> hrm;
    std::optional<std::array<std::uint16_t, QUORCalibrationLibrary::kLteTpcLevels>> runTimeGains;
};

struct LteTone {
    int band = 0;
    std::uint16_t ulFrequency = 0;
    int paMode = 0;
    double outputDbm = 0.0;
    double detectorDb = 0.0;  // what the detector reads before the stored corrections, dB
    int couplerLoss = 0;      // the stored K and D, 1/32 dB
    int detectorCompensation = 0;
    std::uint16_t route = 0;  // the Tx route a command named; 0: the band's route
};

struct LteApcMeasurement {
    bool setUp = false;
    std::uint16_t ulFrequency = 0;
    bool initiated = false;
};

struct LteTxPhone {
    std::map<int, LteTxBand> bands;
    // The carrier-aggregation Tx route tables and DC-DC levels, by (route, path kind), and the
    // bands whose NSFT Tx power offset was reset, in order.
    std::map<std::pair<int, int>, lte_tx::StoredRouteTable> routeTables;
    std::map<std::pair<int, int>, QUORCalibrationLibrary::LteHlTempDc2dcRecord> hlTempDc2dc;
    std::vector<int> nsftOffsetResets;
    std::optional<LteTone> tone;
    std::optional<QUORCalibrationLibrary::LteTadcSetting> tadc;
};

class LteTxState {
  public:
    static LteTxState& Instance();
    void Reset();

    PerHandleStore<LteTxPhone>& Phones() { return m_phones; }
    PerHandleStore<LteApcMeasurement>& Measurements() { return m_measurements; }

  private:
    PerHandleStore<LteTxPhone> m_phones;
    PerHandleStore<LteApcMeasurement> m_measurements;
};

// The tone a phone sends for a request of PA mode q at P dBm, by the band's record in force
// on the path (lte_tx::kNormalPath, kHrmPath, kFilterModePath).
std::optional<LteTone> LteToneOf(int handle, int band, std::uint16_t ulFrequency, int paMode,
                                 double powerDbm, int path = lte_tx::kNormalPath);
// The tone of a fast-hopping point, which names its own PA control level and PA gain (1/32
// dB): the same transmission with that level's truth and that gain in place of the record's.
std::optional<LteTone> LteFhcToneOf(int handle, int band, std::uint16_t ulFrequency, int paMode,
                                    int level, std::uint16_t paGain, double powerDbm);
// The tone a route-list phone sends for a request of PA mode q at P dBm on a Tx route, by the
// route table it holds of the route's normal path; nothing without that table or route.
std::optional<LteTone> LteRouteToneOf(int handle, std::uint16_t route, std::uint16_t ulFrequency,
                                      int paMode, double powerDbm);
// The record a phone sends a named Tx route's normal path by: the route table it holds of that
// route, read as a TPC record; nothing for route 0, another path, a route of another band or
// one without a table (the band's records then stand).
std::optional<lte_tx::StoredTpc> LteNamedRouteRecord(int handle, int band, std::uint16_t route,
                                                     int path);
// What the detector reports of a tone, 1/32 dB.
std::int16_t LteDetectorReport(const LteTone& tone);
// Starts the single tone of a request on the phone: the tone held for the detector and the
// instrument's reading, the phone's RF state transmitting on the band. No tone for a request
// the phone cannot send: false, and nothing changes.
// The Tx route tables of a route-record request into the phone's store, the third form widened
// to the second's (its VM values 0).
void StoreLteTxRouteTables(int handle, std::size_t count, const std::uint16_t* routes,
                           const QUORCalibrationLibrary::LteTxRouteTable* tables,
                           const QUORCalibrationLibrary::LteTxRouteTableV3* thirdFormTables,
                           bool toNvram);
// A command that names a Tx route sends on that route's truth (lte_tx::TxRouteOf).
bool StartLteTone(int handle, int band, std::uint16_t ulFrequency, int paMode, double powerDbm,
                  int path = lte_tx::kNormalPath, std::uint16_t route = 0);

}  // namespace quorsim
