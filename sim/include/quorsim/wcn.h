#pragma once
// The connectivity bench: WiFi, Bluetooth and GPS radios of each phone, the connectivity
// instrument that measures them through the DUT's link, and the fault knobs of them all.
//
// Each phone's connectivity truth is drawn from its seed (truth::SetSeed), so two phones
// differ and the same seed gives the same phone; a test may replace it. The instrument reads
//   measured power      = true output - true loss(port, Tx) + configured loss + noise
//   level at the phone  = generator level - true loss(port, Rx) + configured loss
// where the true loss is the link's (rf::SetTrueLoss, frequency in 100 kHz) at the port the
// port map gives, and the configured loss is the cable-loss table entry of (frequency group,
// antenna, direction) that the last cable-loss configuration selected (0 before one).
//
// WiFi Tx power (dBm) of a transmission on (channel type, channel, antenna):
//   older set: packet power / 2 - (NV FEM byte - true FEM byte) / 2 + e
//   RVX set:   floor(2 * target) / 2 + e + compensation / 256
//   e = txOffsetDb[type][antenna] + rippleDb * sin(2 pi * channel / ripplePeriodChannels)
// where the compensation is the firmware store's value for (channel type, channel, antenna),
// 0 when none is stored. The firmware's interpolation answers, for any channel, the stored
// value or the linear one between the nearest stored channels of that type and antenna (the
// end values beyond), and stores what it answered.
// The crystal error (ppm) at temperature T with the trim words C1, C2:
//   C0 + C1ppmPerC * (T - 25) - c1PpmPerStep * (C1 - c1Factory) - c2PpmPerStep * (C2 - c2Factory)
// Rx: PER is 0 at a level >= S(rate), 1 at <= S - 5 dB, linear between; RSSI of antenna a is
// the level + rssiGainDb[a], rounded to whole dB.
// Bluetooth Tx power = PCL table (or the dBm setting) + 0.25 * s8(compensation byte) +
// antErrorDb[antenna]; the initial carrier frequency offset (kHz) = slopeKhzPerStep *
// (step - zeroStep); the instrument demodulates BR/EDR only when the phone's access code
// is the sync word of the LAP of the address it was given. Rx: all packets at >= S + 3 dB, falling
// linearly to 0.85 of them at S - 5 dB (none below), BER rising from 0 to 1 % over that span.
// GPS CNR (dB-Hz) = signal power - (true loss - configured loss) + 174 - noise figure, for
// the radiated system and satellite only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorsim {
namespace wcn {

enum class WifiCommandSet { kOlder, kRvx };
enum class WifiRate { k1M = 0, k54M = 1, kMcs7 = 2 };
inline constexpr int kWifiRateCount = 3;
inline constexpr int kWifiChannelTypes = 3;  // 2.4 GHz, 5 GHz, 6 GHz
inline constexpr int kWifiAntennas = 2;
// NV addresses of the older set's FEM gain bytes: 2.4 GHz and 5 GHz.
inline constexpr std::uint32_t kFemNvAddress24G = 732;
inline constexpr std::uint32_t kFemNvAddress5G = 862;

struct WifiTruth {
    WifiCommandSet commandSet = WifiCommandSet::kRvx;
    // The word the chip-version query answers; 0: by the command set (0x200 RVX, 0x100 older).
    std::uint32_t chipVersionWord = 0;
    std::uint32_t chipVersion = 3;  // RVX: 2, 3 or 6
    std::uint32_t features = 0x3;   // bit 0 antenna swap, bit 1 hardware Tx, bit 2 architecture
    std::array<std::uint32_t, 3> bandwidthMask{{0x3, 0xF, 0xF}};  // per band
    // The channel types of each band index (bit n: type n, 0 2.4 GHz, 1 5 GHz, 2 6 GHz).
    std::array<std::uint32_t, 4> supportBand{{0x3, 0x6, 0x0, 0x0}};
    std::array<std::array<double, kWifiAntennas>, kWifiChannelTypes> txOffsetDb{};
    double rippleDb = 0.3;
    double ripplePeriodChannels = 24.0;
    std::array<int, 2> femTrue{{32, 32}};  // the byte that makes the FEM gain nominal
    std::array<int, 2> femNvInitial{{32, 32}};
    double evmDb = -35.0;
    double loLeakageDb = -30.0;
    int semByte = 1;
    std::array<double, kWifiRateCount> sensitivityDbm{{-92.0, -74.0, -70.0}};
    std::array<int, kWifiAntennas> rssiGainDb{{0, 0}};
    double c0Ppm = 0.8;
    double c1PpmPerC = -0.25;
    double c1PpmPerStep = 0.6;
    double c2PpmPerStep = 0.15;
    int c1Factory = 32;
    int c2Factory = 0;
    double heaterStepC = 2.0;  // the co-TMS heater's rise per sample
    int afcSamplePoints = 3;   // the samples an AFC series of the Tx mode asks for
    // The crystal-trim firmware: the fixed frequency parts of C1 and C2 (a word is its part
    // plus a signed compensation, 0 to 127; the phone leaves the factory at c1Factory and
    // c2Factory), the sets it keeps (1 AXM alone, 2 AXM and BTM; the BTM set's crystal runs
    // btmOffsetPpm off the AXM one, on its own words) and the NVRAM offset of the C1
    // compensation.
    std::uint32_t xtalC1Freq = 32;
    std::uint32_t xtalC2Freq = 16;
    int xtalSets = 1;
    double btmOffsetPpm = 0.0;
    std::uint32_t xtalNvramOffset = 0x1F4;
};

struct BtTruth {
    std::array<double, 10> pclDbm{{-20, -16, -12, -8, -4, 0, 2, 4, 7, 10}};
    double edrOffsetDb = -3.0;
    std::array<double, 2> antErrorDb{{-1.1, -0.6}};
    double slopeKhzPerStep = -2.0;
    double zeroStep = 7.3;  // the XO trim step of no offset
    double driftKhz = 10.0;
    double df1Khz = 165.0;
    double df2Khz = 140.0;
    double devm = 0.07;
    double sensitivityDbm = -90.0;
    std::array<std::uint8_t, 6> bdAddr{{0x11, 0x22, 0x33, 0x44, 0x55, 0x66}};  // LAP = bytes 0-2
    std::uint8_t rfFeatures = 0x03;  // the firmware's feature bits (bit 0 RF0_RF1 ... 7 dBmPower)
    int antennaCount = 2;            // the antennas the controller can swap between
    // The AP-NVRAM record "AP_CFG_RDEB_FILE_BT_ADDR_LID": the BLE power control level at
    // 0x10, the BR/EDR one at 0x11.
    std::vector<std::uint8_t> apNvram =
        std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  4, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The Bluetooth NVRAM records the phone leaves the factory with: field 1 the power control
    // levels (byte 5 the highest the phone may use), field 2 the radio settings (signed
    // quarter-dB compensation bytes 25-27 for antenna 0 at levels 9, 8, 7, 28-30 for the
    // second antenna, 182-184 for antenna 1 on firmware with RF0_RF1), field 3 the crystal
    // trim (byte 0 origin + 128, byte 1 the trim byte of the step in use).
    std::vector<std::uint8_t> nvramPowerLevel = std::vector<std::uint8_t>{0, 0, 0, 0, 0, 9, 0, 0};
    std::vector<std::uint8_t> nvramRadioSetting = std::vector<std::uint8_t>(300, 0);
    std::vector<std::uint8_t> nvramXoTrim = std::vector<std::uint8_t>{0x85, 0x80, 0, 0};
};

struct GpsTruth {
    double noiseFigureDb = 4.0;
    double clockDrift = 1.2;
};

struct Truth {
    WifiTruth wifi;
    BtTruth bt;
    GpsTruth gps;
};

// Every fault of the connectivity bench, per DUT; each has a row (key, range, default) in the
// bench file's [WCN n] table. 0 is the healthy bench. The counting knobs ("the first n")
// count from the moment the knobs are set.
struct Knobs {
    int wifiTxHighFirst = 0;      // the first n Tx measurements read 5 dB high
    int wifiMeasureNan = 0;       // 1: every Tx measurement is NaN
    int wifiNoSignalMarker = 0;   // 1: a Tx measurement with nothing on air reads -9999
    int wifiCapabilityFails = 0;  // 1: the chip capability query fails
    int wifiCommandFailures = 0;  // the first n WiFi commands fail (the retry rule)
    int wifiAFactorFails = 0;     // 1: the RVX trigger-based A-factor query fails
    int coTmsStatus = 0;          // the status the co-TMS fit reports
    int coTmsZeroC0 = 0;          // 1: the fit reports C0 = 0
    int coTmsEndless = 0;         // 1: the series never stops asking for samples
    int coTmsNoConfirm = 0;       // 1: the co-TMS confirm is left unwritten
    int btNanField = 0;           // n > 0: Tx field n of the measurement is NaN
    int btModType2 = 0;           // 1: the measurement reports modulation type 2
    int btPositiveSlope = 0;      // 1: the XO step raises the frequency offset
    int btFeatureStatus = 0;      // the status of the RF feature query's reply (1: unknown)
    int btNvramNoCompletion = 0;  // 1: an AP-NVRAM read never completes
    int btNvramZeroLength = 0;    // 1: a Bluetooth NVRAM read returns length 0
    int btNvramWriteFails = 0;    // 1: a Bluetooth NVRAM write is refused
    int gpsReplyDelayMs = 0;      // the reply arrives this late
    int gpsSplitParts = 1;        // the reply comes in this many callbacks
    int gpsBadChecksum = 0;       // 1: every sentence carries a wrong checksum
    int gpsNoReply = 0;           // 1: no reply ever comes
    int gpsNoLineEnd = 0;         // 1: the last sentence lacks its "\r\n"
    int gpsXvtStop = 0;           // 1: the CNR reply starts with "$PKVRXVT,1,1"
    int gpsFullLength = 0;        // 1: the reply reports 1024 characters, padded
    int gpsLateDelivery = 0;      // 1: a cancel or close delivers the replies still due first
    int adbExitCode = 0;          // the fake ADB's exit code
    int adbHang = 0;              // 1: the fake ADB never ends by itself
    int adbMissingFile = 0;       // 1: "pull" finds no file on the phone
    int adbAttached = 0;          // 1: the phone is attached to the host's ADB (fake ADB only)
    int wifiListRxZeroPolls = 0;  // the RVX Rx list's count reads 0 for the first n status reads
    int wifiListRxStuck = 0;      // 1: the RVX Rx list's count never comes
    int wifiListRxShort = 0;      // the RVX Rx list's count stops n segments short
    int wifiListTxStatus = 0;     // the instrument's status word of an RVX Tx list
    int wifiZeroReading = 0;      // 1: the analyser reads 0.0 dBm, locked on no burst
};

Truth TruthOf(int handle);
void SetTruth(int handle, const Truth& truth);
Knobs KnobsOf(int handle);
void SetKnobs(int handle, const Knobs& knobs);
// One [WCN n] key: false and the reason when the key is unknown or its value is out of range.
bool ApplyKnobKey(int handle, const std::string& key, const std::string& value, std::string* error);

// ---- WiFi phone ----
struct WifiTx {
    int channelType = 0;  // 0 2.4 GHz, 1 5 GHz, 2 6 GHz
    int channel = 1;
    int antenna = 0;
    double frequencyMHz = 2412.0;
    WifiRate rate = WifiRate::k54M;
    int packetPowerHalfDb = 0;  // older set
    double targetDbm = 0.0;     // RVX set
};
void StartWifiTx(int handle, const WifiTx& tx);
void StopWifiTx(int handle);
std::optional<WifiTx> WifiTransmission(int handle);
// The last transmission started, also after its stop.
std::optional<WifiTx> LastWifiTransmission(int handle);
// The phone's true output at its antenna, nothing when it does not transmit.
std::optional<double> WifiOutputDbm(int handle);

// Older set: the NV FEM bytes.
int ReadFemNv(int handle, std::uint32_t address);
bool WriteFemNv(int handle, std::uint32_t address, int value);

// RVX firmware Tx-power store per (channel type, channel, antenna), 1/256 dB: action 0
// resets, 1 stores, 2 clears, 3 interpolates.
void ResetCompensations(int handle);
void StoreCompensation(int handle, int type, int channel, int antenna, int value);
void ClearCompensations(int handle);
// The compensation applied now: the stored value, 0 when none is.
int AppliedCompensation(int handle, int type, int channel, int antenna);
// The interpolation's answer at a channel (nothing stored for the antenna: 0).
int InterpolatedCompensation(int handle, int type, int channel, int antenna);
// Interpolates the listed channels of a type for both antennas and stores the answers of the
// antennas that have a stored channel.
void CommitInterpolation(int handle, int type, const std::vector<int>& channels);

// The crystal: the heater temperature the co-TMS series set, and the trim words.
void SetHeaterTemperatureC(int handle, double temperatureC);
double HeaterTemperatureC(int handle);
void SetCrystalTrim(int handle, int c1, int c2);
std::pair<int, int> CrystalTrim(int handle);
double CrystalErrorPpm(int handle);
// The crystal-trim sets the firmware keeps: (C1, C2) words of the AXM set (the crystal in
// force, the one the co-TMS words set too) and of the BTM set; what a finish reported.
struct XtalTrimState {
    int axmC1 = 0, axmC2 = 0, btmC1 = 0, btmC2 = 0;
    bool finished = false;
    bool finishedFailed = false;
    bool resetAsked = false;
};
XtalTrimState XtalTrimOf(int handle);
// The error (ppm) of a set at its words: the AXM one is CrystalErrorPpm.
double XtalSetErrorPpm(int handle, bool btm);

// The co-TMS series: opened with the sample count and heater step, one sample per step
// (heater at 25 + step * k, NextAction 1 until the last), closed with the phone's own fit.
struct CoTmsStep {
    double temperatureC = 25.0;
    int nextAction = 0;
};
struct CoTmsFit {
    int status = 0;
    double c0Ppm = 0.0;
    double c1PpmPerC = 0.0;
    std::vector<std::pair<double, double>> samples;  // (temperature, error ppm), at most 12
};
void OpenCoTms(int handle, int samplePoints, double stepC);
CoTmsStep CoTmsNext(int handle, double measuredErrorPpm);
std::optional<CoTmsFit> CloseCoTms(int handle);

// Rx: frames received of those played at a level (dBm at the antenna) and rate; RSSI.
int WifiFramesReceived(int handle, WifiRate rate, double levelDbm, int frames);
int WifiRssiDbm(int handle, int antenna, double levelDbm);

// Older set: the radio opened and closed, its receiver started on a frequency (the counters
// restart) and left (standby).
void SetWifiOlderOpen(int handle, bool open);
bool WifiOlderOpen(int handle);
void StartWifiRx(int handle, double frequencyMHz);
void StopWifiRx(int handle);
struct WifiRxCounters {
    std::uint32_t ok = 0;
    std::uint32_t errors = 0;
};
WifiRxCounters WifiRxCountersOf(int handle);
// The instrument plays frames at a generator level through the link of its last Rx
// cable-loss selection; a receiver on that frequency counts them. Nothing is counted when the
// receiver is off or elsewhere.
void PlayWifiFramesToReceiver(int handle, double generatorDbm, double frequencyMHz, WifiRate rate,
                              int frames);
// A continuous signal at a generator level: the receiver on that frequency hears it at its
// antenna, now or when it starts later, until the generator stops it.
void PlayWifiSignalToReceiver(int handle, double generatorDbm, double frequencyMHz);
void StopWifiSignal(int handle);
// The RSSI the receiver reports for an antenna: nothing when it heard no signal.
std::optional<int> WifiReceiverRssi(int handle, int antenna);

// DNL: the channels the firmware calibrated between start and end.
void StartDnl(int handle);
bool CalibrateDnl(int handle, int channel);
std::vector<int> EndDnl(int handle);

// Register files: MAC registers at 4-byte steps, RF registers per path selector (0xF ATOP)
// at steps of 1, each with a reset value until written; eFuse words per (group, command,
// word) of 3 x 32 x 4.
std::uint32_t MacRegister(int handle, std::uint32_t address);
void WriteMacRegister(int handle, std::uint32_t address, std::uint32_t value);
std::uint32_t RfRegister(int handle, int selector, std::uint32_t address);
void WriteRfRegister(int handle, int selector, std::uint32_t address, std::uint32_t value);
std::uint32_t EfuseWord(int handle, int group, int command, int word);

// ---- Bluetooth phone ----
struct BtTx {
    int channel = 39;
    int antenna = 0;
    bool edr = false;
    int pcl = 8;  // -1: the dBm setting below
    double dbm = 0.0;
    std::int8_t compensation = 0;  // the live radio-setting byte, 0.25 dB steps
    bool ble = false;              // a BLE test transmission (channel here is 2 x the BLE index)
};
void StartBtTx(int handle, const BtTx& tx);
void StopBtTx(int handle);
void SetBtXoStep(int handle, int step);
// The access code the phone transmits with: the 64-bit sync word (first bit on air in bit 0),
// or the one the Bluetooth baseband derives from a LAP.
void SetBtAccessCode(int handle, std::uint64_t syncWord);
void SetBtAccessCodeLap(int handle, std::uint32_t lap);
std::uint64_t BtSyncWord(std::uint32_t lap);
// The phone's Bluetooth radio: open or closed.
void SetBtOpen(int handle, bool open);
bool BtOpen(int handle);
std::optional<double> BtOutputDbm(int handle);
// The Bluetooth NVRAM record the phone holds in a field (1, 2, 3; empty for another).
std::vector<std::uint8_t> BtNvram(int handle, std::uint32_t field);
// The trim step the phone's crystal runs at.
int BtXoStep(int handle);
// BR/EDR: packets received of n at a level, BER, RSSI.
struct BtRxResult {
    int packets = 0;
    double ber = 0.0;
    double rssiDbm = 0.0;
};
BtRxResult BtReceive(int handle, double levelDbm, int packets);
// The phone's receiver test: on a frequency for BR/EDR or BLE packets of a payload size, it
// counts what of the generator's packets reaches it until it stops. The counts of a stopped
// receiver; nothing when it was not receiving.
struct BtRxCounts {
    int packets = 0;       // received
    int lost = 0;          // sent while listening, not received
    int bytes = 0;         // payload bytes received
    double ber = 0.0;      // bit error rate, as a fraction
    double rssiDbm = 0.0;  // of the last packets heard
};
void StartBtRx(int handle, double frequencyMHz, bool ble, int payloadBytes);
std::optional<BtRxCounts> StopBtRx(int handle);
bool BtReceiving(int handle);
// The RSSI the receiver reads now: that of the last packets it heard (level at the antenna
// plus the bench's Rx-level noise), else its noise floor 10 dB below its sensitivity.
double BtRssiDbm(int handle);

// ---- The connectivity instrument ----
// The port of (frequency group, antenna, direction 0 Tx / 1 Rx); 1 when the map has none.
// Bluetooth takes the group kBtGroup with its antenna type as the antenna.
inline constexpr int kBtGroup = 10;
void SetPort(int group, int antenna, int direction, int port);
int PortOf(int group, int antenna, int direction);
// The cable-loss table the instrument holds for a DUT, and the selection of one entry for
// the measurements that follow.
void SetCableLoss(int handle, int group, int antenna, int direction, double lossDb);
// The same loss for every frequency group and antenna of a direction (a bench file's
// "CableLoss.Tx"/"CableLoss.Rx" of a [WCN n] section).
void SetEveryCableLoss(int handle, int direction, double lossDb);
bool ConfigureCableLoss(int handle, int group, int antenna, int direction);
double ConfiguredLossDb(int handle, int direction);
void SetWaveformInstalled(bool installed);
bool WaveformInstalled();

struct WifiMeasurement {
    double powerDbm = 0.0;
    double evmDb = 0.0;
    double frequencyErrorPpm = 0.0;
    double loLeakageDb = 0.0;
    int semByte = 0;
};
// The phone's transmission at a frequency: nothing when nothing transmits there (or the
// -9999 marker by knob).
std::optional<WifiMeasurement> MeasureWifi(int handle, double frequencyMHz, int group, int antenna,
                                           int averages);
// Frames played at a generator level: the OK count; RSSI at the same level per antenna.
int PlayWifiFrames(int handle, double generatorDbm, double frequencyMHz, int group, int antenna,
                   WifiRate rate, int frames);
int WifiRssiAtGenerator(int handle, double generatorDbm, double frequencyMHz, int group,
                        int antenna);
// The single-tone analyser: the phone's crystal error in ppm while its tone is on.
void SetWifiTone(int handle, bool on);
std::optional<double> MeasureTonePpm(int handle, int averages);

struct BtMeasurement {
    double powerDbm = 0.0;
    double icftKhz = 0.0;
    double driftKhz = 0.0;
    double df1Khz = 0.0;
    double df2Khz = 0.0;
    double devm = 0.0;
    int modType = 0;
};
// The address text the instrument demodulates with ("112233445566" or with ':' between
// bytes); nothing demodulates until one is given.
bool SetBtAddressText(int handle, const std::string& text);
std::optional<BtMeasurement> MeasureBt(int handle, double frequencyMHz, int group, int antenna);
// The Bluetooth generator: a presetting of N packets at a level, frequency and port, then
// each start sends them once through the link (level at the phone = level - true loss at the
// port + configured Rx cable loss). False for a start without a presetting.
struct BtGeneratorSetup {
    bool ble = false;
    double levelDbm = -60.0;
    double frequencyMHz = 2441.0;
    int port = 1;
    int packets = 1000;
};
void PresetBtGenerator(int handle, const BtGeneratorSetup& setup);
std::optional<BtGeneratorSetup> BtGenerator(int handle);
bool PlayBtPackets(int handle);

// ---- GPS ----
// The port map's frequency groups of the GPS bands (navigation frequency list 0 L1, 2 L5).
inline constexpr int kGpsGroupL1 = 20;
inline constexpr int kGpsGroupL5 = 22;
struct GpsSignal {
    int port = 0;
    double powerDbm = -130.0;
    int mode = 1;    // 1 CW, 2 CNR, 3 clock
    int type = 1;    // 1 L1, 2 L5
    int system = 1;  // 1 GPS, 2 GLONASS, 3 BDS
    int satellite = 1;
    double lossDb = 0.0;  // the case's configured loss
};
void StartGpsSignal(int handle, const GpsSignal& signal);
void StopGpsSignal(int handle);
// The CNR the receiver sees now for a system and satellite; nothing when no signal reaches it.
std::optional<double> GpsCnr(int handle, int system, int satellite);
// The reply parts the receiver has handed to a callback since the bench was reset.
int GpsRepliesDelivered(int handle);
// The NMEA checksum of a sentence body (the text between '$' and '*').
std::string NmeaChecksum(const std::string& body);

// ---- WiFi RVX list mode ----
// One segment of a list the phone was handed: channel type and channel, the Tx/Rx path mask
// (bit a: antenna a), the power in half-dB steps (Tx) and the DBDC band.
struct WifiListSegment {
    int channelType = 0;
    int channel = 0;
    int path = 1;
    int powerHalfDb = 0;
    int band = 0;
};
// The Tx and Rx lists the phone was handed since the bench was reset, in order.
std::vector<std::vector<WifiListSegment>> WifiListTxBatches(int handle);
std::vector<std::vector<WifiListSegment>> WifiListRxBatches(int handle);
// How often the instrument's Tx list was ended.
int WifiListTxEnds(int handle);

}  // namespace wcn
}  // namespace quorsim
