#pragma once
// The connectivity room of the bench: each DUT's WiFi and Bluetooth radio state and truth,
// the connectivity instrument's port map, cable-loss tables, generator and analysers, and the
// fault knobs. The control functions of quorsim/wcn.h and the connectivity stand-ins are thin
// views of this one model. The truths come from the phone's seed in the bench's RF model; the
// noise and the true link losses are the RF model's too.

#include <array>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

#include "bench/wcn/wifi_rvx_list.h"
#include "quorsim/control.h"
#include "quorsim/wcn.h"

namespace quorsim {
namespace wcn {

// The truth a seed draws: every phone differs around the nominal values of the header.
Truth DrawTruth(std::uint64_t seed);

class WcnBench {
  public:
    static WcnBench& Instance();
    void Reset();

    Truth TruthOf(int handle);
    void SetTruth(int handle, const Truth& truth);
    Knobs KnobsOf(int handle);
    void SetKnobs(int handle, const Knobs& knobs);
    // Counts a WiFi command against the command-failure knob: true when this one fails.
    bool WifiCommandFails(int handle);

    struct WifiState {
        std::optional<WifiTx> tx;
        // The last transmission started, kept after its stop: what the firmware's power
        // calibration stores a measurement against.
        std::optional<WifiTx> lastTx;
        bool toneOn = false;
        std::array<int, 2> femNv{};
        std::map<std::tuple<int, int, int>, int> compensations;  // (band, antenna, channel)
        double heaterC = 25.0;
        int c1 = 0;
        int c2 = 0;
        // The crystal-trim firmware's BTM set (the AXM words are c1, c2 above), and what its
        // last finish said.
        int btmC1 = 0;
        int btmC2 = 0;
        bool xtalFinished = false;
        bool xtalFinishedFailed = false;
        bool xtalResetAsked = false;
        int coTmsSamplePoints = 0;
        double coTmsStepC = 0.0;
        std::vector<std::pair<double, double>> coTmsSamples;
        bool coTmsOpen = false;
        bool dnlOpen = false;
        std::vector<int> dnlChannels;
        std::map<std::uint32_t, std::uint32_t> mac;
        std::map<std::pair<int, std::uint32_t>, std::uint32_t> rf;
        int measurements = 0;
        int commands = 0;
        // RVX adapter and the Tx set-up its commands build before the start.
        bool adapterOpen = false;
        WifiTx setup;
        int setupDbdcBand = 0;
        // The RVX chains the path commands enable (bit 0 chain 0, bit 1 chain 1), the antenna
        // swap (chain c leaves by antenna c XOR swap), the band mode and the instance made.
        unsigned int txMask = 1;
        unsigned int rxMask = 1;
        unsigned int swap = 0;
        std::array<unsigned int, 4> bandMode{};
        bool instance = false;
        // The older command set's radio: open, its receiver's channel and counters since the
        // Rx test started, and the level of the signal it last heard.
        bool olderOpen = false;
        bool rxOn = false;
        double rxFrequencyMHz = 0.0;
        std::uint32_t rxOk = 0;
        std::uint32_t rxErrors = 0;
        std::optional<double> rxLevelDbm;
        // The RVX list mode's phone and instrument lists.
        WifiListState list;
    };
    struct BtState {
        std::optional<BtTx> tx;
        bool open = false;
        int xoStep = 0;
        int pcl = 8;
        std::uint64_t accessCode = 0;
        std::optional<std::uint32_t> instrumentLap;
        int antenna = 0;                                     // the antenna last switched to
        std::optional<std::array<std::int8_t, 7>> dbmSlots;  // the dBm power table, per slot
        std::optional<std::int8_t> littleDbm;                // the little radio's dBm setting
        struct Receiver {
            double frequencyMHz = 0.0;
            bool ble = false;
            int payloadBytes = 0;
            BtRxCounts counts;
        };
        std::optional<Receiver> rx;
        std::optional<double> lastRssiDbm;  // of the last packets the receiver heard
        // The NVRAM records held (copied from the truth at first use), and the radio-setting
        // record the controller runs with until it is closed (nothing: the stored one).
        std::map<std::uint32_t, std::vector<std::uint8_t>> nvram;
        bool nvramLoaded = false;
        std::optional<std::vector<std::uint8_t>> liveRadioSetting;
        bool crystalMode = false;  // the controller takes trim commands
    };
    // Where an analyser listens: the frequency and port of its last set-up.
    struct AnalyserSetup {
        double frequencyMHz = 0.0;
        int port = 0;
    };
    struct InstrumentState {
        std::map<std::tuple<int, int, int>, double> cableLoss;  // (group, antenna, direction)
        std::array<double, 2> configured{};                     // per direction
        std::array<int, 2> configuredPort{{1, 1}};
        std::optional<GpsSignal> gps;
        std::optional<AnalyserSetup> wifiAnalyser;  // the WiFi Tx iteration
        std::optional<AnalyserSetup> btAnalyser;    // the Bluetooth Tx presetting

        // The Bluetooth generator's presetting of the Rx test.
        std::optional<BtGeneratorSetup> btGenerator;
        // The (group, antenna) the last cable-loss configuration selected, per direction.
        std::array<std::pair<int, int>, 2> configuredEntry{};
        // The WiFi generator's continuous signal (level dBm, MHz): it plays on until a frame
        // playback or a closing record replaces it, so a receiver started later hears it.
        std::optional<std::pair<double, double>> wifiSignal;
        std::optional<AnalyserSetup> toneAnalyser;  // the single-tone presetting
    };

    // Runs `change` on the handle's states under the room's lock; false for a handle outside
    // 0 to 31.
    template <typename Change>
    bool With(int handle, Change change) {
        if (handle < 0 || handle >= kHandleCount) {
            return false;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        Phone& phone = PhoneLocked(handle);
        change(phone.truth, phone.knobs, phone.wifi, phone.bt, m_instrument[handle]);
        return true;
    }

    using Analyser = std::optional<AnalyserSetup> InstrumentState::*;
    void SetAnalyser(int handle, Analyser which, const AnalyserSetup& setup);
    std::optional<AnalyserSetup> AnalyserOf(int handle, Analyser which);

    void SetPort(int group, int antenna, int direction, int port);
    int PortOf(int group, int antenna, int direction) const;
    void SetWaveformInstalled(bool installed);
    bool WaveformInstalled() const;

    // Where a phone's seed comes from: the bench's RF model, unless a source is set. The bench
    // file sets one while it describes a bench that is still being built (asking the bench
    // itself then would start building it a second time); empty returns to the bench's.
    void SetSeedSource(std::function<std::uint64_t(int)> source);

  private:
    struct Phone {
        // The truth follows the phone's seed until a test or the bench file sets it.
        std::optional<std::uint64_t> drawnFromSeed;
        bool truthSet = false;
        Truth truth;
        Knobs knobs;
        WifiState wifi;
        BtState bt;
    };
    Phone& PhoneLocked(int handle);

    mutable std::mutex m_mutex;
    std::array<Phone, kHandleCount> m_phones;
    std::array<InstrumentState, kHandleCount> m_instrument;
    std::map<std::tuple<int, int, int>, int> m_ports;
    bool m_waveformInstalled = true;
    std::function<std::uint64_t(int)> m_seedSource;
};

// The instrument's Tx measurement at the port the library switched to.
std::optional<WifiMeasurement> MeasureWifiAtPort(int handle, double frequencyMHz, int port,
                                                 int averages);
std::optional<BtMeasurement> MeasureBtAtPort(int handle, double frequencyMHz, int port);
// The centre frequency of a WiFi channel of a channel type (0 2.4 GHz, 1 5 GHz with the
// 4.9 GHz channels 183-196, 2 6 GHz); 0 for a channel outside its band.
double WifiChannelMHz(int channelType, int channel);

// The model's formulas, on one phone's truth and state.
double WifiOffsetDb(const WifiTruth& truth, const WifiTx& tx);
double WifiOutputDbm(const WifiTruth& truth, const WcnBench::WifiState& state, const WifiTx& tx);
double CrystalErrorPpm(const WifiTruth& truth, const WcnBench::WifiState& state);
// The stored compensation at the channel, else linear between the nearest stored channels of
// the type and antenna, the end values beyond, 0 when none is stored.
int InterpolatedCompensation(const WcnBench::WifiState& state, int type, int antenna, int channel);
double WifiPer(const WifiTruth& truth, WifiRate rate, double levelDbm);
double BtOutputDbm(const BtTruth& truth, const BtTx& tx);
double BtIcftKhz(const BtTruth& truth, const Knobs& knobs, int step);
// The phone's NVRAM records, loaded from its truth at first use.
std::map<std::uint32_t, std::vector<std::uint8_t>>& BtNvramLocked(const BtTruth& truth,
                                                                  WcnBench::BtState& bt);
// The signed compensation byte a transmission runs with: the byte of the level it transmits
// at (a dBm setting by the firmware's power bands) for its antenna in the radio-setting record
// in use; 0 when the record does not reach it.
// The trim step a trim byte selects: bit 6 the sign, bits 0-5 the size (0x80 and 0x00 are 0).
int BtTrimStepOfByte(std::uint8_t trimByte);
std::int8_t BtRecordCompensation(const BtTruth& truth, const Knobs& knobs, WcnBench::BtState& bt,
                                 const BtTx& tx);
double GpsCnrDbHz(const GpsTruth& truth, double powerDbm, double trueLossDb, double caseLossDb);
// The carrier of a GPS signal type in 100 kHz: L1 or L5.
std::uint32_t GpsCarrier100kHz(int type);
// The BD_ADDR's lower address part, as the access code carries it.
std::uint32_t BdAddrLap(const std::array<std::uint8_t, 6>& address);

}  // namespace wcn
}  // namespace quorsim
