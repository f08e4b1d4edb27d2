#pragma once
// What a simulated phone holds of its ET/DPD physics (quorsim/etdpd.h): its truth, the held
// state per route (in the truth's route order), its transmission, its knobs and the noise
// generator of its readings. A handle's truth is drawn from its number until a test or the
// bench file sets another.

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/etdpd/candidate_register.h"
#include "bench/etdpd/et_bias_v5_phone.h"
#include "bench/etdpd/et_v9r2_smart_phone.h"
#include "bench/etdpd/pa_supply_model.h"
#include "bench/model/per_handle_store.h"
#include "platform/instrument_lte_et_lab_tuning_records.h"
#include "platform/instrument_lte_et_lab_v2_records.h"
#include "platform/quor_core_records.h"
#include "quorsim/dpd_v7.h"
#include "quorsim/dpd_v8.h"
#include "quorsim/dpd_v9.h"
#include "quorsim/et_delay_tuning.h"
#include "quorsim/et_v7.h"
#include "quorsim/et_v8.h"
#include "quorsim/et_v8_smart.h"
#include "quorsim/et_v9.h"
#include "quorsim/pa_bias_tuning.h"

namespace quorsim {
namespace etdpd {

struct PatternDownload {
    std::uint32_t expectedLength = 0;
    std::uint32_t expectedCrc = 0;
    std::uint32_t received = 0;
    std::uint32_t crc = 0;  // running, of the bytes received
    bool held = false;
    std::uint32_t chunks = 0;  // of the download under way
};

// The mixed receive test the phone runs for a de-sense search, with its CRC counts since the
// last reset.
struct DesenseSession {
    std::uint16_t band = 0;
    std::uint32_t dlKhz = 0;
    double ulDbm = 0.0;
    std::uint8_t measCount = 0;
    std::uint32_t good = 0;
    std::uint32_t failed = 0;
};

// One bandwidth segment of the V9 ET store: the records of each kind as written (one per
// block), and whether the phone's own ET calibration ran on it.
struct EtV9Segment {
    std::uint16_t blkNum = 0;
    std::map<int, std::vector<std::vector<std::uint8_t>>> records;  // kind -> per block
    bool calibrated = false;
};

// (RAT, band, CID, bandwidth boundary in kHz)
using EtV9SegmentKey = std::tuple<std::uint16_t, std::uint16_t, std::uint16_t, std::uint32_t>;

struct EtDpdPhone {
    bool drawn = false;
    PhoneTruth truth;
    std::vector<HeldRoute> held;
    Transmission tx;
    Knobs knobs;
    std::mt19937_64 noise;
    std::map<std::pair<std::uint16_t, std::uint32_t>, PatternDownload> patterns;  // (RAT, set)
    DesenseTruth desense;    // the LTE receiver's
    DesenseTruth nrDesense;  // the NR receiver's
    std::optional<DesenseSession> mixRx;
    std::optional<DesenseSession> nrMixRx;
    std::map<EtV9SegmentKey, EtV9Segment> etStore;
    // The segments the last ET tuning start calibrated.
    std::vector<EtV9SegmentKey> etLastRun;
    int paTuningRoute = -1;  // the route of the last PA-bias tuning start it took
    int labRoutePart = 0;    // the part of the lab routes the next route request answers
    // The ET calibration results, per (RAT field, band, route, aggregate bandwidth): the
    // bandwidth entry followed by its block records, as sent.
    std::map<EtV9SegmentKey, std::vector<std::uint8_t>> etCalResults;
    // How many readings the instrument on this handle averages per NR Tx step, as its last
    // presetting asked.
    std::uint32_t nrStepAverage = 1;
    // The band the instrument's LTE ET tuning was last preset to (none: any band).
    std::optional<std::uint16_t> ltePresetBand;
    std::uint8_t ltePresetCarriers = 1;  // 2 once preset for a two-carrier case
    // The test point the older ET lab measurement was last set up for.
    std::optional<QUORCalibrationLibrary::S_LTE_ET_LAB_MEASURE> labV2Setup;
    // The test point the PA-bias lab tuning measurement was last set up for.
    std::optional<QUORCalibrationLibrary::S_LTE_ET_LAB_TUNING_SETUP> labTuningSetup;
    // The step the ET V5 GC search's measurement was last set up for.
    std::optional<QUORCalibrationLibrary::S_LTE_ET_LAB_TUNING_SETUP> gcStepSetup;
    // How many sweeps the instrument's spur fetch averages, as its last spur presetting asked.
    std::uint32_t spurAverage = 1;
    // The PA code words written to NVRAM, per (RAT, route number, sub-band, LUT).
    std::map<std::tuple<EtRat, std::uint16_t, int, int>, PaWords> paCwNvram;
    // The FR2 self-calibration: its truth, the profile data written per entry, the items' data
    // and the debug messages of the last start.
    Fr2SelfCalTruth fr2;
    std::vector<std::optional<std::vector<std::uint8_t>>> fr2Profile;
    std::vector<std::vector<std::uint8_t>> fr2Items;
    std::vector<std::string> fr2Messages;
    // The FR2 DPD: its truth, the initial records and calibrated records per (bandwidth, head,
    // antenna, sub-band), and the pattern download.
    Fr2DpdTruth fr2Dpd;
    // The seventh-generation DPD: its truth, each bandwidth held (RAT, band, route, boundary),
    // the results of those calibrated and the exchanges taken.
    DpdV7Truth dpdV7;
    std::map<EtV9SegmentKey, DpdV7Held> dpdV7Held;
    std::map<EtV9SegmentKey, std::vector<QUORCalibrationLibrary::MmrfDpdV7ResultBlock>>
        dpdV7Results;
    std::vector<std::pair<char, unsigned>> dpdV7Exchanges;
    // The eighth-generation DPD: its truth, the initial parts held per bandwidth, the results
    // of those calibrated and the commands taken.
    DpdV8Truth dpdV8;
    std::map<EtV9SegmentKey, DpdV8Parts> dpdV8Held;
    std::map<EtV9SegmentKey, DpdV8Parts> dpdV8Results;
    std::vector<DpdV8Exchange> dpdV8Exchanges;
    std::map<std::tuple<int, int, int, int>, QUORCalibrationLibrary::Fr2DpdInitRecord> fr2DpdInit;
    std::map<std::tuple<int, int, int, int>, QUORCalibrationLibrary::Fr2DpdReadRecord> fr2DpdCal;
    std::map<std::tuple<int, int, int, int>, QUORCalibrationLibrary::Fr2DpdAllDataRecord>
        fr2DpdAll;                     // all data written back, with its Norm adj
    std::uint32_t fr2PatternNext = 0;  // the chunk expected next
    std::uint32_t fr2PatternReceived = 0;
    std::uint32_t fr2PatternCrc = 0;
    bool fr2PatternHeld = false;
    // The seventh-generation ET: its truth, each bandwidth started (RAT field, band, route,
    // boundary) and the start commands taken.
    EtV7Truth etV7;
    std::map<EtV9SegmentKey, EtV7Held> etV7Held;
    std::vector<EtV7StartSeen> etV7Starts;
    // The ninth-generation DPD: its truth, each bandwidth's store of part records and the
    // commands taken.
    DpdV9Truth dpdV9;
    std::map<EtV9SegmentKey, DpdV9Records> dpdV9Store;
    std::vector<DpdV9Exchange> dpdV9Exchanges;
    // The eighth-generation ET: its truth, the elements held and calibrated per bandwidth and
    // the commands taken.
    EtV8Truth etV8;
    std::map<EtV9SegmentKey, EtV8Elements> etV8Held;
    std::map<EtV9SegmentKey, EtV8Elements> etV8Results;
    std::vector<EtV8Exchange> etV8Exchanges;
    // The ET smart characterisation's candidate held, its knobs and how many it took.
    EtV8SmartPhone etV8Smart;
    // The ninth-generation ET: its truth (its records live in etStore), the expend log's
    // dispersion records per segment of the last calibration and the commands taken.
    EtV9Truth etV9;
    std::map<EtV9SegmentKey, std::vector<std::vector<std::uint8_t>>> etV9Dispersion;
    std::vector<EtV9Exchange> etV9Exchanges;
    // The V9r2 smart characterisation: the last candidate lists taken and the mode per RAT.
    EtV9r2SmartPhone etV9r2Smart;
    // The staged tuning's group-delay search: the capability's route pairs, its knobs and the
    // starts taken (quorsim/et_delay_tuning.h).
    EtDelayTuningPhone delayTuning;
    // The eighth generation's candidate register: its knobs and the routes last queried.
    CandidateRegisterPhone candidateRegister;
    // The lab PA-bias tuning's frequency records, knobs and resets (quorsim/pa_bias_tuning.h).
    PaBiasTuningPhone paBiasTuning;
    // The ET V5 PA-bias band info and programmed settings (quorsim/et_bias_v5.h).
    EtBiasV5Phone etBiasV5;
};

// The running CRC-32 of `crc` continued over the bytes.
std::uint32_t Crc32Continue(std::uint32_t crc, const std::uint8_t* bytes, std::size_t size);

PerHandleStore<EtDpdPhone>& EtDpdPhones();

// Applies `change` to the handle's phone, drawn first when it was not.
template <typename Change>
void UpdatePhone(int handle, Change change);

// Zeroes the de-sense counters of the RAT's receiver; false when no mixed receive test of it
// runs.
bool ResetDesenseCounters(int handle, EtRat rat = EtRat::kLte);

// The route index of a RAT's route number, -1 when the phone has no such route (or no RAT).
int RouteIndexOf(const PhoneTruth& truth, std::optional<EtRat> rat, std::uint16_t compRoute);

// A Gaussian draw of the phone's noise (0 for sigma 0, so a noiseless bench stays exact).
double Noise(EtDpdPhone& phone, double sigma);

void EnsureDrawn(int handle, EtDpdPhone& phone);

template <typename Change>
void UpdatePhone(int handle, Change change) {
    EtDpdPhones().Update(handle, [&](EtDpdPhone& phone) {
        EnsureDrawn(handle, phone);
        change(phone);
    });
}

}  // namespace etdpd
}  // namespace quorsim

namespace quorsim {
namespace etdpd {

// The phone's PUSCH of that RAT from now on (UL frequency in kHz, power in dBm).
void NoteTransmission(int handle, EtRat rat, std::uint16_t band, std::uint16_t route,
                      std::uint32_t ulKhz, std::uint16_t rbs, double powerDbm);
// Carrier 1 of the LTE PUSCH just noted, on its band and route.
void NoteSecondCarrier(int handle, std::uint32_t ulKhz, std::uint16_t rbs, double powerDbm);
// The RAT's test mode stopped: a PUSCH of that RAT is off the air.
void NoteTestStop(int handle, EtRat rat);
// Where carrier 0 of the transmission just noted starts (its first RB).
void NoteRbStart(int handle, std::uint16_t rbStart);

}  // namespace etdpd
}  // namespace quorsim
