// The control functions of the connectivity bench: views of the one model in WcnBench.

#include <cmath>
#include <cstdlib>
#include <limits>

#include "bench/model/bench.h"
#include "bench/wcn/wcn_bench.h"
#include "bench/wcn/wcn_key_table.h"

namespace quorsim {
namespace wcn {

using WifiState = WcnBench::WifiState;
using BtState = WcnBench::BtState;
using InstrumentState = WcnBench::InstrumentState;

namespace {

// A reading of a faulty first attempt, and the reading of nothing on air.
constexpr double kHighReadingDb = 5.0;
constexpr double kNoSignalMarker = -9999.0;

WcnBench& Room() {
    return WcnBench::Instance();
}

// The Rf model takes frequencies in units of 100 kHz, so MHz are scaled by ten: 2412 MHz is passed
// as 24120. Rounding before the cast keeps 2401.9999 from being cut to 24019. Direction 0 is the
// path from the phone to the analyser, 1 the path from the generator to the phone.
double TrueLossAtPortDb(int handle, int port, int direction, double frequencyMHz) {
    return Bench::Instance().Rf().TrueLossDb(
        handle, port, direction, static_cast<std::uint32_t>(std::lround(frequencyMHz * 10.0)));
}

// The true loss of the DUT's link at the port of (group, antenna, direction).
double TrueLossDb(int handle, int group, int antenna, int direction, double frequencyMHz) {
    return TrueLossAtPortDb(handle, Room().PortOf(group, antenna, direction), direction,
                            frequencyMHz);
}

// The count is raised to at least 1 before the cast: zero would ask for a mean over nothing, and a
// negative count would turn into a huge unsigned one.
double Noise(int handle, NoiseQuantity quantity, int averages) {
    return Bench::Instance().Rf().MeanNoise(handle, quantity,
                                            static_cast<std::uint32_t>(std::max(averages, 1)));
}

}  // namespace

// The truth comes back by value, so editing the result leaves the model as it was until the copy
// is handed to SetTruth. ApplyKnobKey relies on this.
Truth TruthOf(int handle) {
    return Room().TruthOf(handle);
}
void SetTruth(int handle, const Truth& truth) {
    Room().SetTruth(handle, truth);
}
Knobs KnobsOf(int handle) {
    return Room().KnobsOf(handle);
}
void SetKnobs(int handle, const Knobs& knobs) {
    Room().SetKnobs(handle, knobs);
}

// Applies one key of the bench file to a DUT. The key is tried on copies of the truth and the
// knobs, which go back to the model after ApplyKey has accepted it, so a refused key changes
// nothing. On failure the reason is written through error, which must therefore point to a string.
bool ApplyKnobKey(int handle, const std::string& key, const std::string& value,
                  std::string* error) {
    if (handle < 0 || handle >= kHandleCount) {
        *error = "no DUT " + std::to_string(handle);
        return false;
    }
    Truth truth = TruthOf(handle);
    Knobs knobs = KnobsOf(handle);
    if (!ApplyKey(key, value, &truth, &knobs, error)) {
        return false;
    }
    // Only a truth key pins the truth; the others leave it following the phone's seed.
    for (const KeyRow& row : KeyRows()) {
        if (key == row.key && (row.truthField != nullptr || row.setTruth != nullptr)) {
            SetTruth(handle, truth);
        }
    }
    // Stored for truth keys too; the copy is then unchanged, so this writes back the values read
    // above.
    SetKnobs(handle, knobs);
    return true;
}

// ---- WiFi ----

void StartWifiTx(int handle, const WifiTx& tx) {
    // lastTx is a second copy that StopWifiTx leaves alone, so LastWifiTransmission can still tell
    // what was sent after the carrier has gone, while WifiTransmission then returns nothing.
    Room().With(handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        wifi.tx = tx;
        wifi.lastTx = tx;
    });
}

void StopWifiTx(int handle) {
    Room().With(handle, [](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        wifi.tx.reset();
    });
}

std::optional<WifiTx> LastWifiTransmission(int handle) {
    std::optional<WifiTx> tx;
    Room().With(handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        tx = wifi.lastTx;
    });
    return tx;
}

std::optional<WifiTx> WifiTransmission(int handle) {
    std::optional<WifiTx> tx;
    Room().With(handle,
                [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) { tx = wifi.tx; });
    return tx;
}

// Power at the phone's own connector, before any cable loss, noise or knob. It is empty while
// nothing is transmitted; the measuring functions further down add the path to it.
std::optional<double> WifiOutputDbm(int handle) {
    std::optional<double> output;
    Room().With(handle, [&](Truth& truth, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        if (wifi.tx) {
            output = WifiOutputDbm(truth.wifi, wifi, *wifi.tx);
        }
    });
    return output;
}

namespace {
// Maps an NV address to its index in femNv, or to -1 for an address that is neither of the two.
// Callers must test for -1 before the cast to size_t, which would turn it into an enormous index.
int FemSlot(std::uint32_t address) {
    return address == kFemNvAddress24G ? 0 : address == kFemNvAddress5G ? 1 : -1;
}
}  // namespace

// Returns -1 for an unknown address. Since WriteFemNv accepts 0 to 255, -1 cannot be mistaken for
// a value stored through it.
int ReadFemNv(int handle, std::uint32_t address) {
    int value = -1;
    Room().With(handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        const int slot = FemSlot(address);
        value = slot < 0 ? -1 : wifi.femNv[static_cast<std::size_t>(slot)];
    });
    return value;
}

bool WriteFemNv(int handle, std::uint32_t address, int value) {
    // Address and value are checked before the model is touched, so a refused write leaves the old
    // value in place. Past this check the result is whatever With reports for the handle.
    const int slot = FemSlot(address);
    if (slot < 0 || value < 0 || value > 255) {
        return false;
    }
    return Room().With(handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        wifi.femNv[static_cast<std::size_t>(slot)] = value;
    });
}

void ResetCompensations(int handle) {
    ClearCompensations(handle);
}

void StoreCompensation(int handle, int band, int channel, int antenna, int value) {
    Room().With(handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        // The key is ordered type, antenna, channel, while the parameters come as band, channel,
        // antenna. Swapping the last two would compile, since all are ints, and would file the
        // value under the wrong entry.
        wifi.compensations[{band, antenna, channel}] = value;
    });
}

void ClearCompensations(int handle) {
    Room().With(handle, [](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        wifi.compensations.clear();
    });
}

// Looks for an exact entry and does not interpolate. A channel without one gives 0, the same as a
// stored 0, so the result cannot tell the two apart.
int AppliedCompensation(int handle, int type, int channel, int antenna) {
    int value = 0;
    Room().With(handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        const auto found = wifi.compensations.find({type, antenna, channel});
        value = found != wifi.compensations.end() ? found->second : 0;
    });
    return value;
}

// Unlike AppliedCompensation, this derives a value for a channel from the stored points of its
// type and antenna, by way of the overload that works on the WifiState. Nothing is stored;
// CommitInterpolation does that.
int InterpolatedCompensation(int handle, int type, int channel, int antenna) {
    int value = 0;
    Room().With(handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        value = InterpolatedCompensation(wifi, type, antenna, channel);
    });
    return value;
}

// Writes the interpolated values of the given channels into the table as entries of their own,
// antenna by antenna, so that AppliedCompensation finds them by exact lookup. An entry already
// held for a listed channel is overwritten.
void CommitInterpolation(int handle, int type, const std::vector<int>& channels) {
    Room().With(handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        for (int antenna = 0; antenna < kWifiAntennas; ++antenna) {
            // Interpolation reads this snapshot, not the table being filled. Otherwise a value
            // written for one channel would serve as a support point for the next, and the result
            // would depend on the order of the channels.
            const WifiState before = wifi;
            bool any = false;
            for (const auto& entry : before.compensations) {
                // True once the antenna has at least one stored point of this type. Without one
                // there is nothing to interpolate from, so the antenna gets no entries at all,
                // rather than ones that look calibrated.
                any = any ||
                      (std::get<0>(entry.first) == type && std::get<1>(entry.first) == antenna);
            }
            for (int channel : channels) {
                if (any) {
                    wifi.compensations[{type, antenna, channel}] =
                        InterpolatedCompensation(before, type, antenna, channel);
                }
            }
        }
    });
}

void SetHeaterTemperatureC(int handle, double temperatureC) {
    Room().With(handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        wifi.heaterC = temperatureC;
    });
}

double HeaterTemperatureC(int handle) {
    double value = 25.0;
    Room().With(handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        value = wifi.heaterC;
    });
    return value;
}

void SetCrystalTrim(int handle, int c1, int c2) {
    Room().With(handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        wifi.c1 = c1;
        wifi.c2 = c2;
    });
}

std::pair<int, int> CrystalTrim(int handle) {
    std::pair<int, int> trim;
    Room().With(handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        trim = {wifi.c1, wifi.c2};
    });
    return trim;
}

double CrystalErrorPpm(int handle) {
    double value = 0.0;
    Room().With(handle, [&](Truth& truth, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        value = CrystalErrorPpm(truth.wifi, wifi);
    });
    return value;
}

// Starts a temperature sweep: samples of an earlier one are dropped and the heater returns to 25
// C, the reference temperature of the fit. The sequence is OpenCoTms, then CoTmsNext once per
// measured point, then CloseCoTms.
void OpenCoTms(int handle, int samplePoints, double stepC) {
    Room().With(handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        wifi.coTmsOpen = true;
        wifi.coTmsSamplePoints = samplePoints;
        wifi.coTmsStepC = stepC;
        wifi.coTmsSamples.clear();
        wifi.heaterC = 25.0;
    });
}

// Each sample is the error the caller measured at the heater's temperature; the heater then
// moves on by one step.
CoTmsStep CoTmsNext(int handle, double measuredErrorPpm) {
    CoTmsStep step;
    Room().With(handle, [&](Truth&, Knobs& knobs, WifiState& wifi, BtState&, InstrumentState&) {
        // Without an open sweep no sample is taken and the heater stays put; the caller gets a
        // default CoTmsStep.
        if (!wifi.coTmsOpen) {
            return;
        }
        wifi.coTmsSamples.push_back({wifi.heaterC, measuredErrorPpm});
        const int taken = static_cast<int>(wifi.coTmsSamples.size());
        // Computed from the number of samples rather than added to the current temperature, so a
        // SetHeaterTemperatureC between two calls shifts one sample and not the rest of the sweep.
        // With 3 points and a step of 5 C, samples are taken at 25, 30 and 35 C.
        wifi.heaterC = 25.0 + wifi.coTmsStepC * taken;
        step.temperatureC = wifi.heaterC;
        // 1 asks for another sample, 0 says the sweep has enough. With 3 points the answers are 1,
        // 1, 0; coTmsEndless keeps it at 1, so a caller that has no limit of its own never
        // finishes.
        step.nextAction = knobs.coTmsEndless || taken < wifi.coTmsSamplePoints ? 1 : 0;
    });
    return step;
}

// Ends the sweep and fits a line through its samples. The result is empty if no sweep was open or
// the coTmsNoConfirm knob withholds the answer; in either case the sweep counts as closed
// afterwards and a second call returns nothing.
std::optional<CoTmsFit> CloseCoTms(int handle) {
    std::optional<CoTmsFit> fit;
    Room().With(handle, [&](Truth&, Knobs& knobs, WifiState& wifi, BtState&, InstrumentState&) {
        if (!wifi.coTmsOpen || knobs.coTmsNoConfirm) {
            wifi.coTmsOpen = false;
            return;
        }
        wifi.coTmsOpen = false;
        wifi.heaterC = 25.0;
        CoTmsFit result;
        result.status = knobs.coTmsStatus;
        // Least squares of error = C0 + C1 (T - 25).
        const auto& samples = wifi.coTmsSamples;
        const double n = static_cast<double>(samples.size());
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (const auto& [t, e] : samples) {
            // x is the distance from 25 C, which makes C0 the error at 25 C itself. Samples (25 C,
            // 0.8) and (30 C, -0.45) give sx 5, sy 0.35, sxx 25 and sxy -2.25, hence det 25, C1 =
            // -0.25 ppm per C and C0 = 0.8 ppm.
            const double x = t - 25.0;
            sx += x;
            sy += e;
            sxx += x * x;
            sxy += x * e;
        }
        const double det = n * sxx - sx * sx;
        // A line needs two samples at different temperatures. With a step of 0 every x is equal
        // and det is 0, which would divide by zero below. The fit then reports a nonzero status:
        // the knob's if it set one, otherwise 1.
        if (samples.size() < 2 || det == 0.0) {
            result.status = result.status != 0 ? result.status : 1;
        } else {
            result.c1PpmPerC = (n * sxy - sx * sy) / det;
            result.c0Ppm = (sy - result.c1PpmPerC * sx) / n;
        }
        // Applied after the fit, so C1 still comes from the real samples and C0 alone is blanked.
        if (knobs.coTmsZeroC0) {
            result.c0Ppm = 0.0;
        }
        // The reply lists at most the first 12 samples, though the fit above has used all of them.
        // With coTmsEndless a sweep can be longer than that.
        for (std::size_t i = 0; i < samples.size() && i < 12; ++i) {
            result.samples.push_back(samples[i]);
        }
        fit = result;
    });
    return fit;
}

// The count follows from the packet error rate without any random draw: at a rate of 0.1, 1000
// frames give 900 on every call. The same level and truth therefore repeat exactly.
int WifiFramesReceived(int handle, WifiRate rate, double levelDbm, int frames) {
    const double per = WifiPer(TruthOf(handle).wifi, rate, levelDbm);
    return static_cast<int>(std::lround(frames * (1.0 - per)));
}

int WifiRssiDbm(int handle, int antenna, double levelDbm) {
    const WifiTruth truth = TruthOf(handle).wifi;
    // Antenna 0 takes the first gain and any other number the second, so the index stays within
    // the two entries used here.
    return static_cast<int>(std::lround(levelDbm + truth.rssiGainDb[antenna == 0 ? 0 : 1]));
}

// Opens a new list of channels. CalibrateDnl adds to it until EndDnl closes it, and a second
// StartDnl empties it again.
void StartDnl(int handle) {
    Room().With(handle, [](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        wifi.dnlOpen = true;
        wifi.dnlChannels.clear();
    });
}

// Returns false and records nothing outside StartDnl and EndDnl. Channels are kept in call order,
// repeats included.
bool CalibrateDnl(int handle, int channel) {
    bool taken = false;
    Room().With(handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        if (wifi.dnlOpen) {
            wifi.dnlChannels.push_back(channel);
            taken = true;
        }
    });
    return taken;
}

std::vector<int> EndDnl(int handle) {
    std::vector<int> channels;
    Room().With(handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        channels = wifi.dnlChannels;
        wifi.dnlOpen = false;
    });
    return channels;
}

namespace {
// The value a register holds until written: a pattern of the address and the phone's seed,
// so that a dump of another phone or another address reads differently.
std::uint32_t ResetValue(int handle, std::uint32_t space, std::uint32_t address) {
    // Seed, space and address are mixed into one 64-bit value and then scrambled by shifts and a
    // multiplication, so neighbouring addresses give unrelated words. No state is involved: the
    // same phone and address read the same until written. The space keeps equal addresses of
    // different register files apart.
    std::uint64_t x = Bench::Instance().Rf().PhoneSeed(handle) * 0x9E3779B97F4A7C15ULL ^
                      (static_cast<std::uint64_t>(space) << 32 | address);
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 32;
    return static_cast<std::uint32_t>(x);
}
}  // namespace

// A written value wins; otherwise the reset pattern of space 0x100 is returned. The optional is
// needed because a written 0 must still hide the pattern.
std::uint32_t MacRegister(int handle, std::uint32_t address) {
    std::optional<std::uint32_t> written;
    Room().With(handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        const auto found = wifi.mac.find(address);
        if (found != wifi.mac.end()) {
            written = found->second;
        }
    });
    return written ? *written : ResetValue(handle, 0x100, address);
}

void WriteMacRegister(int handle, std::uint32_t address, std::uint32_t value) {
    Room().With(handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        wifi.mac[address] = value;
    });
}

// Works like MacRegister with the selector as part of the key. Its space is 0x200 plus the
// selector, so selectors 0 to 255 stay clear of the efuse words at 0x300.
std::uint32_t RfRegister(int handle, int selector, std::uint32_t address) {
    std::optional<std::uint32_t> written;
    Room().With(handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        const auto found = wifi.rf.find({selector, address});
        if (found != wifi.rf.end()) {
            written = found->second;
        }
    });
    return written ? *written
                   : ResetValue(handle, 0x200 + static_cast<std::uint32_t>(selector), address);
}

void WriteRfRegister(int handle, int selector, std::uint32_t address, std::uint32_t value) {
    Room().With(handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        wifi.rf[{selector, address}] = value;
    });
}

// Efuse words have no write function here, so they are the reset pattern alone. Group, command and
// word are packed into one index from 0 to 383: group 1, command 2, word 3 gives (32 + 2) * 4 + 3
// = 139. Anything out of range reads 0.
std::uint32_t EfuseWord(int handle, int group, int command, int word) {
    if (group < 0 || group >= 3 || command < 0 || command >= 32 || word < 0 || word >= 4) {
        return 0;
    }
    return ResetValue(handle, 0x300, static_cast<std::uint32_t>((group * 32 + command) * 4 + word));
}

// ---- Bluetooth ----

void StartBtTx(int handle, const BtTx& tx) {
    Room().With(handle,
                [&](Truth&, Knobs&, WifiState&, BtState& bt, InstrumentState&) { bt.tx = tx; });
}

void StopBtTx(int handle) {
    Room().With(handle,
                [](Truth&, Knobs&, WifiState&, BtState& bt, InstrumentState&) { bt.tx.reset(); });
}

void SetBtXoStep(int handle, int step) {
    Room().With(handle, [&](Truth&, Knobs&, WifiState&, BtState& bt, InstrumentState&) {
        bt.xoStep = step;
    });
}

void SetBtAccessCode(int handle, std::uint64_t syncWord) {
    Room().With(handle, [&](Truth&, Knobs&, WifiState&, BtState& bt, InstrumentState&) {
        bt.accessCode = syncWord;
    });
}

// The access code is what MeasureBtAtPort compares with the instrument's address, so changing it
// here makes classic packets unmeasurable until SetBtAddressText names a matching LAP.
void SetBtAccessCodeLap(int handle, std::uint32_t lap) {
    SetBtAccessCode(handle, BtSyncWord(lap));
}

// The baseband's sync word: the LAP and its Barker tail, overlaid with the PN sequence,
// encoded with the expurgated (64,30) block code and overlaid again.
std::uint64_t BtSyncWord(std::uint32_t lap) {
    constexpr std::uint64_t kPn = 0x83848D96BBCC54FCULL;
    constexpr std::uint64_t kGenerator = 0260534236651ULL;  // degree 34
    lap &= 0xFFFFFF;
    // The six bits appended above the LAP depend on its top bit: 0x13 if bit 23 is set, 0x2C if
    // not. LAP 0x9E8B33 has it set, so 0x13 is used.
    const std::uint64_t barker = (lap >> 23) & 1 ? 0x13 : 0x2C;
    const std::uint64_t info = (lap | barker << 24) ^ (kPn >> 34);
    std::uint64_t remainder = info << 34;
    // Polynomial division modulo 2, from the top bit down. Each set bit is cancelled by the
    // generator shifted under it, so after bit 34 only the 34 parity bits remain in the low part
    // of remainder.
    for (int bit = 63; bit >= 34; --bit) {
        if ((remainder >> bit) & 1) {
            remainder ^= kGenerator << (bit - 34);
        }
    }
    // Information bits on top, parity below, then the whole PN sequence. Its upper 30 bits cancel
    // the overlay put on info, so the LAP and its tail stand in clear there: for LAP 0x9E8B33 they
    // read 0x139E8B33.
    return (remainder | info << 34) ^ kPn;
}

// Closing drops the transmitter, the receiver and the volatile settings; the access code and
// crystal step stay as they were. Opening loads step and access code afresh, so SetBtXoStep and
// SetBtAccessCode have to come after it to last.
void SetBtOpen(int handle, bool open) {
    Room().With(handle, [&](Truth& truth, Knobs&, WifiState&, BtState& bt, InstrumentState&) {
        bt.open = open;
        if (!open) {
            bt.tx.reset();
            bt.rx.reset();
            bt.liveRadioSetting.reset();
            bt.crystalMode = false;
            // The controller's power settings are volatile: a closed one forgets them.
            bt.dbmSlots.reset();
            bt.littleDbm.reset();
            return;
        }
        // The crystal starts at the trim its NVRAM record holds.
        const auto& xo = BtNvramLocked(truth.bt, bt)[3];
        // Byte 1 of record 3 holds the trim. A record too short to have it leaves the present step
        // in force.
        if (xo.size() >= 2) {
            bt.xoStep = BtTrimStepOfByte(xo[1]);
        }
        // An opened controller sends with its own address's access code until told another.
        const auto& a = truth.bt.bdAddr;
        bt.accessCode = BtSyncWord(static_cast<std::uint32_t>(a[2]) << 16 |
                                   static_cast<std::uint32_t>(a[1]) << 8 | a[0]);
    });
}

// An unknown field gives an empty record, which looks the same as a field whose record is empty.
std::vector<std::uint8_t> BtNvram(int handle, std::uint32_t field) {
    std::vector<std::uint8_t> record;
    Room().With(handle, [&](Truth& truth, Knobs&, WifiState&, BtState& bt, InstrumentState&) {
        auto& held = BtNvramLocked(truth.bt, bt);
        const auto found = held.find(field);
        if (found != held.end())
            record = found->second;
    });
    return record;
}

int BtXoStep(int handle) {
    int step = 0;
    Room().With(handle, [&](Truth&, Knobs&, WifiState&, BtState& bt, InstrumentState&) {
        step = bt.xoStep;
    });
    return step;
}

bool BtOpen(int handle) {
    bool open = false;
    Room().With(handle,
                [&](Truth&, Knobs&, WifiState&, BtState& bt, InstrumentState&) { open = bt.open; });
    return open;
}

std::optional<double> BtOutputDbm(int handle) {
    std::optional<double> output;
    Room().With(handle, [&](Truth& truth, Knobs&, WifiState&, BtState& bt, InstrumentState&) {
        if (bt.tx) {
            output = BtOutputDbm(truth.bt, *bt.tx);
        }
    });
    return output;
}

// Turns a level at the phone into packets received and bit errors, with no noise of its own. From
// S + 3 upward everything arrives, below S - 5 nothing does, and in between the loss grows evenly.
BtRxResult BtReceive(int handle, double levelDbm, int packets) {
    const BtTruth truth = TruthOf(handle).bt;
    BtRxResult result;
    const double s = truth.sensitivityDbm;
    double share = 1.0;
    if (levelDbm < s - 5.0) {
        share = 0.0;
        result.ber = 1.0;
    } else if (levelDbm < s + 3.0) {
        // At the sensitivity itself depth is 3 / 8 = 0.375, so the share is 0.94375 and the bit
        // error rate 0.00375: of 1000 packets 944 arrive. At S - 5 the share is still 0.85; just
        // below, it drops to 0.
        const double depth = (s + 3.0 - levelDbm) / 8.0;  // 0 at S + 3, 1 at S - 5
        share = 1.0 - 0.15 * depth;
        result.ber = 0.01 * depth;
    }
    result.packets = static_cast<int>(std::lround(packets * share));
    result.rssiDbm = levelDbm;
    return result;
}

void StartBtRx(int handle, double frequencyMHz, bool ble, int payloadBytes) {
    Room().With(handle, [&](Truth&, Knobs&, WifiState&, BtState& bt, InstrumentState&) {
        // The new receiver begins with empty counts. Starting again without StopBtRx discards what
        // the earlier one had gathered.
        bt.rx = BtState::Receiver{frequencyMHz, ble, payloadBytes, {}};
    });
}

// Hands over the counts and switches the receiver off, so they can be read once; a further call
// returns nothing. An empty result means no receiver was running, not that no packet came.
std::optional<BtRxCounts> StopBtRx(int handle) {
    std::optional<BtRxCounts> counts;
    Room().With(handle, [&](Truth&, Knobs&, WifiState&, BtState& bt, InstrumentState&) {
        if (bt.rx) {
            counts = bt.rx->counts;
        }
        bt.rx.reset();
    });
    return counts;
}

bool BtReceiving(int handle) {
    bool receiving = false;
    Room().With(handle, [&](Truth&, Knobs&, WifiState&, BtState& bt, InstrumentState&) {
        receiving = bt.rx.has_value();
    });
    return receiving;
}

// The level of the last packets PlayBtPackets delivered, which outlives StopBtRx. Before any were
// heard it is 10 dB below the sensitivity: -100 dBm for a phone at -90 dBm.
double BtRssiDbm(int handle) {
    std::optional<double> heard;
    double floor = 0.0;
    Room().With(handle, [&](Truth& truth, Knobs&, WifiState&, BtState& bt, InstrumentState&) {
        heard = bt.lastRssiDbm;
        floor = truth.bt.sensitivityDbm - 10.0;
    });
    return heard ? *heard : floor;
}

// ---- Instrument ----

void SetPort(int group, int antenna, int direction, int port) {
    Room().SetPort(group, antenna, direction, port);
}
int PortOf(int group, int antenna, int direction) {
    return Room().PortOf(group, antenna, direction);
}

void SetCableLoss(int handle, int group, int antenna, int direction, double lossDb) {
    Room().With(handle, [&](Truth&, Knobs&, WifiState&, BtState&, InstrumentState& instrument) {
        instrument.cableLoss[{group, antenna, direction}] = lossDb;
    });
}

// Fills all 32 * 4 = 128 entries of one direction, replacing losses set one by one. The other
// direction is untouched, and ConfigureCableLoss must still select an entry before it counts in a
// measurement.
void SetEveryCableLoss(int handle, int direction, double lossDb) {
    // Wider than every group and antenna the instrument's port map uses.
    constexpr int kGroups = 32;
    constexpr int kAntennas = 4;
    Room().With(handle, [&](Truth&, Knobs&, WifiState&, BtState&, InstrumentState& instrument) {
        for (int group = 0; group < kGroups; ++group)
            for (int antenna = 0; antenna < kAntennas; ++antenna)
                instrument.cableLoss[{group, antenna, direction}] = lossDb;
    });
}

// Makes one table entry the loss in force for its direction. SetCableLoss fills the table; the
// measurements read the selected value, so a later SetCableLoss has no effect until this is called
// again.
bool ConfigureCableLoss(int handle, int group, int antenna, int direction) {
    if (direction < 0 || direction > 1) {
        return false;
    }
    bool known = false;
    Room().With(handle, [&](Truth&, Knobs&, WifiState&, BtState&, InstrumentState& instrument) {
        const auto found = instrument.cableLoss.find({group, antenna, direction});
        known = found != instrument.cableLoss.end();
        // A missing entry selects 0 dB and returns false, so that the loss of the previous
        // selection does not linger. The entry is recorded as configured all the same.
        instrument.configured[static_cast<std::size_t>(direction)] = known ? found->second : 0.0;
        instrument.configuredEntry[static_cast<std::size_t>(direction)] = {group, antenna};
    });
    return known;
}

double ConfiguredLossDb(int handle, int direction) {
    double loss = 0.0;
    Room().With(handle, [&](Truth&, Knobs&, WifiState&, BtState&, InstrumentState& instrument) {
        loss = instrument.configured[direction == 0 ? 0 : 1];
    });
    return loss;
}

void SetWaveformInstalled(bool installed) {
    Room().SetWaveformInstalled(installed);
}
bool WaveformInstalled() {
    return Room().WaveformInstalled();
}

// Resolves the analyser's port from the port map for direction 0 and leaves the rest to
// MeasureWifiAtPort.
std::optional<WifiMeasurement> MeasureWifi(int handle, double frequencyMHz, int group, int antenna,
                                           int averages) {
    return MeasureWifiAtPort(handle, frequencyMHz, Room().PortOf(group, antenna, 0), averages);
}

// One analyser reading of the running transmission. The callback collects the phone's state and
// the knobs; path loss and noise are added after it returns. A missing or mistuned signal gives an
// empty result, or a marker reading if the knob asks for one.
std::optional<WifiMeasurement> MeasureWifiAtPort(int handle, double frequencyMHz, int port,
                                                 int averages) {
    std::optional<WifiMeasurement> result;
    bool marker = false;
    bool high = false;
    bool nan = false;
    bool zero = false;
    double ppm = 0.0;
    Room().With(handle, [&](Truth& truth, Knobs& knobs, WifiState& wifi, BtState&,
                            InstrumentState& instrument) {
        // The analyser must be tuned within 0.5 MHz of the carrier. A reading that finds no signal
        // leaves the measurement counter alone.
        if (!wifi.tx || std::fabs(wifi.tx->frequencyMHz - frequencyMHz) > 0.5) {
            marker = knobs.wifiNoSignalMarker != 0;
            return;
        }
        // With the knob at 2, the first two readings that find a signal come out 5 dB high. The
        // counter runs across transmissions, as StartWifiTx does not restart it, and NaN or zero
        // readings use it up as well.
        high = wifi.measurements++ < knobs.wifiTxHighFirst;
        nan = knobs.wifiMeasureNan != 0;
        zero = knobs.wifiZeroReading != 0;
        WifiMeasurement m;
        // The configured loss is added here and the true loss subtracted at the end, so they
        // cancel when the cable was entered correctly. Output 15 dBm over a true loss of 20 dB
        // reads 15 with 20 configured and 14 with 19, noise aside.
        m.powerDbm = WifiOutputDbm(truth.wifi, wifi, *wifi.tx) + instrument.configured[0];
        m.evmDb = truth.wifi.evmDb;
        m.loLeakageDb = truth.wifi.loLeakageDb;
        m.semByte = truth.wifi.semByte;
        ppm = CrystalErrorPpm(truth.wifi, wifi);
        result = m;
    });
    // The marker is a present result with an impossible power, so a caller that tests only for an
    // empty optional will take it as a reading.
    if (marker) {
        WifiMeasurement m;
        m.powerDbm = kNoSignalMarker;
        return m;
    }
    if (!result) {
        return result;
    }
    // The NaN knob is tested before the zero knob and wins if both are set. It spoils the four
    // floating-point readings and leaves semByte as it was.
    if (nan) {
        const double n = std::numeric_limits<double>::quiet_NaN();
        result->powerDbm = result->evmDb = result->frequencyErrorPpm = result->loLeakageDb = n;
        return result;
    }
    if (zero) {
        result->powerDbm = 0.0;
        return result;
    }
    result->powerDbm += -TrueLossAtPortDb(handle, port, 0, frequencyMHz) +
                        Noise(handle, NoiseQuantity::kPower, averages) +
                        (high ? kHighReadingDb : 0.0);
    // The noise is in Hz; divided by the carrier in MHz it becomes ppm. At 2412 MHz an error of
    // 2412 Hz is 1 ppm.
    result->frequencyErrorPpm =
        ppm + Noise(handle, NoiseQuantity::kFrequency, averages) / frequencyMHz;
    return result;
}

namespace {
// The level reaching the phone: the generator is raised by the configured loss and the cable then
// takes the true one. At -60 dBm with 20 dB configured and 22 dB true, -62 dBm arrives.
double LevelAtPhone(int handle, double generatorDbm, double frequencyMHz, int group, int antenna) {
    return generatorDbm - TrueLossDb(handle, group, antenna, 1, frequencyMHz) +
           ConfiguredLossDb(handle, 1);
}
}  // namespace

int PlayWifiFrames(int handle, double generatorDbm, double frequencyMHz, int group, int antenna,
                   WifiRate rate, int frames) {
    return WifiFramesReceived(
        handle, rate, LevelAtPhone(handle, generatorDbm, frequencyMHz, group, antenna), frames);
}

int WifiRssiAtGenerator(int handle, double generatorDbm, double frequencyMHz, int group,
                        int antenna) {
    // The level gets its noise before WifiRssiDbm rounds to whole dBm, so repeated readings near a
    // half may differ by one. PlayWifiFrames uses the same level without noise.
    return WifiRssiDbm(handle, antenna,
                       LevelAtPhone(handle, generatorDbm, frequencyMHz, group, antenna) +
                           Noise(handle, NoiseQuantity::kRxLevel, 1));
}

void SetWifiTone(int handle, bool on) {
    Room().With(handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        wifi.toneOn = on;
    });
}

// Reads the crystal's error from the tone, which SetWifiTone must have switched on; otherwise the
// result is empty. No WiFi transmission, cable loss or port comes into it.
std::optional<double> MeasureTonePpm(int handle, int averages) {
    std::optional<double> ppm;
    Room().With(handle, [&](Truth& truth, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        if (wifi.toneOn) {
            ppm = CrystalErrorPpm(truth.wifi, wifi);
        }
    });
    if (ppm) {
        // The tone sits at 2407 MHz.
        *ppm += Noise(handle, NoiseQuantity::kFrequency, averages) / 2407.0;
    }
    return ppm;
}

// Tells the instrument which address to listen for. Colons are dropped wherever they stand, and
// exactly 12 characters that parse completely as hexadecimal must remain. Of these the low 24 bits
// are kept: 11:22:33:44:55:66 gives LAP 0x445566.
bool SetBtAddressText(int handle, const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c != ':') {
            digits += c;
        }
    }
    char* end = nullptr;
    const unsigned long long value = std::strtoull(digits.c_str(), &end, 16);
    if (digits.size() != 12 || *end != '\0') {
        return false;
    }
    return Room().With(handle, [&](Truth&, Knobs&, WifiState&, BtState& bt, InstrumentState&) {
        bt.instrumentLap = static_cast<std::uint32_t>(value & 0xFFFFFF);
    });
}

std::optional<BtMeasurement> MeasureBt(int handle, double frequencyMHz, int group, int antenna) {
    return MeasureBtAtPort(handle, frequencyMHz, Room().PortOf(group, antenna, 0));
}

// One analyser reading of the Bluetooth transmitter, built like MeasureWifiAtPort. Classic packets
// need SetBtAddressText first, with the LAP the phone is sending under; BLE packets need just the
// right frequency. Channel numbers count MHz from 2402, so channel 39 is found at 2441.
std::optional<BtMeasurement> MeasureBtAtPort(int handle, double frequencyMHz, int port) {
    std::optional<BtMeasurement> result;
    Room().With(handle, [&](Truth& truth, Knobs& knobs, WifiState&, BtState& bt,
                            InstrumentState& instrument) {
        // The analyser demodulates only the phone's own channel and access code.
        // BLE test packets carry the fixed test access address, not the device's.
        if (!bt.tx || std::fabs(2402.0 + bt.tx->channel - frequencyMHz) > 0.5 ||
            (!bt.tx->ble &&
             (!bt.instrumentLap || BtSyncWord(*bt.instrumentLap) != bt.accessCode))) {
            return;
        }
        BtMeasurement m;
        m.powerDbm = BtOutputDbm(truth.bt, *bt.tx) + instrument.configured[0];
        m.icftKhz = BtIcftKhz(truth.bt, knobs, bt.xoStep);
        m.driftKhz = truth.bt.driftKhz;
        m.df1Khz = truth.bt.df1Khz;
        m.df2Khz = truth.bt.df2Khz;
        m.devm = truth.bt.devm;
        m.modType = knobs.btModType2 ? 2 : (bt.tx->edr ? 1 : 0);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // btNanField counts from 1 in this order, so 1 spoils the power and 6 the DEVM; 0 spoils
        // none. The key table limits the knob to 6, which keeps the index inside the array: a new
        // field needs both changed.
        double* fields[] = {&m.powerDbm, &m.icftKhz, &m.driftKhz, &m.df1Khz, &m.df2Khz, &m.devm};
        if (knobs.btNanField > 0) {
            *fields[knobs.btNanField - 1] = nan;
        }
        result = m;
    });
    if (result) {
        result->powerDbm += -TrueLossAtPortDb(handle, port, 0, frequencyMHz) +
                            Noise(handle, NoiseQuantity::kPower, 1);
        // Here the frequency noise in Hz is brought to kHz. A field set to NaN above stays NaN
        // through both additions.
        result->icftKhz += Noise(handle, NoiseQuantity::kFrequency, 1) / 1000.0;
    }
    return result;
}

void PresetBtGenerator(int handle, const BtGeneratorSetup& setup) {
    Room().With(handle, [&](Truth&, Knobs&, WifiState&, BtState&, InstrumentState& instrument) {
        instrument.btGenerator = setup;
    });
}

std::optional<BtGeneratorSetup> BtGenerator(int handle) {
    std::optional<BtGeneratorSetup> setup;
    Room().With(handle, [&](Truth&, Knobs&, WifiState&, BtState&, InstrumentState& instrument) {
        setup = instrument.btGenerator;
    });
    return setup;
}

// The packets reach a receiver listening on their frequency for their kind; the sensitivity
// curve of the phone's truth decides how many arrive and with what bit errors.
bool PlayBtPackets(int handle) {
    const std::optional<BtGeneratorSetup> setup = BtGenerator(handle);
    if (!setup) {
        return false;
    }
    const double level = setup->levelDbm -
                         TrueLossAtPortDb(handle, setup->port, 1, setup->frequencyMHz) +
                         ConfiguredLossDb(handle, 1);
    // The number of packets follows from the level without noise and so repeats from burst to
    // burst; the noise below goes into the reported RSSI alone.
    const BtRxResult heard = BtReceive(handle, level, setup->packets);
    const double rssi = level + Noise(handle, NoiseQuantity::kRxLevel, 1);
    Room().With(handle, [&](Truth&, Knobs&, WifiState&, BtState& bt, InstrumentState&) {
        if (!bt.rx || bt.rx->ble != setup->ble ||
            std::fabs(bt.rx->frequencyMHz - setup->frequencyMHz) > 0.5) {
            return;
        }
        BtRxCounts& counts = bt.rx->counts;
        // Packets, losses and bytes add up over the bursts until the receiver is restarted, while
        // bit error rate and RSSI show the latest burst. If 944 of 1000 packets with 37 bytes
        // arrive, 56 are lost and 34928 bytes are counted.
        counts.packets += heard.packets;
        counts.lost += setup->packets - heard.packets;
        counts.bytes += heard.packets * bt.rx->payloadBytes;
        counts.ber = heard.ber;
        counts.rssiDbm = rssi;
        bt.lastRssiDbm = rssi;
    });
    return true;
}

// ---- GPS signal ----

void StartGpsSignal(int handle, const GpsSignal& signal) {
    Room().With(handle, [&](Truth&, Knobs&, WifiState&, BtState&, InstrumentState& instrument) {
        instrument.gps = signal;
    });
}

void StopGpsSignal(int handle) {
    Room().With(handle, [](Truth&, Knobs&, WifiState&, BtState&, InstrumentState& instrument) {
        instrument.gps.reset();
    });
}

// The carrier-to-noise reading for one satellite, empty if no signal is on, it belongs to another
// system, or mode 2 is sending a different satellite. In the other modes every satellite number of
// the system gets a reading.
std::optional<double> GpsCnr(int handle, int system, int satellite) {
    std::optional<GpsSignal> signal;
    GpsTruth truth;
    Room().With(handle, [&](Truth& t, Knobs&, WifiState&, BtState&, InstrumentState& instrument) {
        signal = instrument.gps;
        truth = t.gps;
    });
    if (!signal || signal->system != system ||
        (signal->mode == 2 && signal->satellite != satellite)) {
        return std::nullopt;
    }
    const double trueLoss =
        Bench::Instance().Rf().TrueLossDb(handle, signal->port, 1, GpsCarrier100kHz(signal->type));
    // The true loss and the loss entered with the signal are passed separately, so GpsCnrDbHz sees
    // both the real path and its assumed compensation. Noise is added afterwards, so two calls can
    // differ.
    return GpsCnrDbHz(truth, signal->powerDbm, trueLoss, signal->lossDb) +
           Noise(handle, NoiseQuantity::kRxLevel, 1);
}

}  // namespace wcn
}  // namespace quorsim
