/*
 * Reads, writes and trims two sets of crystal words, and turns what a trim leaves into ppm or Hz
 * figures. Each function enters the handle's state through WcnBench's With and does its reading
 * and changing inside that callback, carrying the answer out in a local captured by reference.
 * Where a request is refused, the callback returns early, so the optional answer stays empty and
 * the words keep their values. Errors of both sets come from one crystal model that knows only a
 * single pair of words, so the BTM set is evaluated through a substituted copy of the state.
 */
#include "bench/wcn/wifi_xtal_trim.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/model/bench.h"
#include "bench/wcn/wcn_bench.h"

namespace quorsim {
namespace wcn {
namespace {

using WifiState = WcnBench::WifiState;
using BtState = WcnBench::BtState;
using InstrumentState = WcnBench::InstrumentState;

// Highest value of a C1 or C2 word; it bounds both the trim's sweep and the check on a write.
constexpr int kMaxWord = 127;

double SetErrorLocked(const WifiTruth& truth, const WifiState& wifi, bool btm) {
    if (!btm) {
        return CrystalErrorPpm(truth, wifi);
    }
    // The model reads c1 and c2, so the BTM words are put there in a copy; the live AXM words stay
    // untouched. The BTM set also carries a fixed offset of its own.
    WifiState bottom = wifi;
    bottom.c1 = wifi.btmC1;
    bottom.c2 = wifi.btmC2;
    return CrystalErrorPpm(truth, bottom) + truth.btmOffsetPpm;
}

// The C1 word of the smallest error (the lower one of a tie).
void TrimLocked(const WifiTruth& truth, WifiState& wifi, bool btm) {
    // A reference into the live state: the sweep must store each candidate there because the error
    // is computed from that state. The final assignment is therefore essential, else the word
    // would stay at 127. C2 is not changed.
    int& word = btm ? wifi.btmC1 : wifi.c1;
    int best = word;
    double bestError = 1e9;
    for (int w = 0; w <= kMaxWord; ++w) {
        word = w;
        const double e = std::fabs(SetErrorLocked(truth, wifi, btm));
        // The small margin keeps a rounding difference between equal errors from replacing the
        // lower word already found.
        if (e < bestError - 1e-12) {
            bestError = e;
            best = w;
        }
    }
    word = best;
}

int Hundredths(double ppm) {
    return static_cast<int>(std::lround(ppm * 100.0));
}

}  // namespace

std::vector<std::uint32_t> XtalRead(int handle) {
    std::vector<std::uint32_t> out;
    WcnBench::Instance().With(
        handle, [&](Truth& truth, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
            const auto f1 = truth.wifi.xtalC1Freq;
            const auto f2 = truth.wifi.xtalC2Freq;
            // A word below its fixed part gives a negative compensation, sent as two's complement:
            // word 50 with a fixed part of 64 gives -14, or 0xFFFFFFF2.
            const auto comp = [](int word, std::uint32_t freq) {
                return static_cast<std::uint32_t>(word - static_cast<int>(freq));
            };
            out = {f1, comp(wifi.c1, f1), f2, comp(wifi.c2, f2)};
            if (truth.wifi.xtalSets >= 2) {
                out.insert(out.end(), {f1, comp(wifi.btmC1, f1), f2, comp(wifi.btmC2, f2)});
            }
        });
    return out;
}

std::optional<std::vector<std::uint32_t>> XtalWrite(int handle, int c1Comp, int c2Comp) {
    std::optional<std::vector<std::uint32_t>> out;
    WcnBench::Instance().With(
        handle, [&](Truth& truth, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
            const int c1 = static_cast<int>(truth.wifi.xtalC1Freq) + c1Comp;
            const int c2 = static_cast<int>(truth.wifi.xtalC2Freq) + c2Comp;
            // Both words are checked before either is stored, so a refusal leaves the pair
            // unchanged. With a fixed part of 64, a compensation of 63 is accepted (127) and 64 is
            // refused.
            if (c1 < 0 || c1 > kMaxWord || c2 < 0 || c2 > kMaxWord) {
                return;
            }
            wifi.c1 = c1;
            wifi.c2 = c2;
            out = std::vector<std::uint32_t>{truth.wifi.xtalNvramOffset,
                                             static_cast<std::uint32_t>(c1Comp),
                                             static_cast<std::uint32_t>(c2Comp)};
        });
    return out;
}

std::vector<std::uint32_t> XtalFinish(int handle, bool failed, bool reset) {
    std::string text;
    WcnBench::Instance().With(
        handle, [&](Truth& truth, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
            wifi.xtalFinished = true;
            wifi.xtalFinishedFailed = failed;
            wifi.xtalResetAsked = reset;
            // Runs before the text is built, so the answer shows the restored words. Both sets
            // return to the same factory pair.
            if (failed && reset) {
                wifi.c1 = truth.wifi.c1Factory;
                wifi.c2 = truth.wifi.c2Factory;
                wifi.btmC1 = truth.wifi.c1Factory;
                wifi.btmC2 = truth.wifi.c2Factory;
            }
            char line[64];
            std::snprintf(line, sizeof line, "XTAL %s C1=%d C2=%d", failed ? "FAIL" : "PASS",
                          wifi.c1, wifi.c2);
            text = line;
        });
    // Counts the NUL and rounds up to whole words: a 21-character text needs 22 bytes, hence 6
    // words, with the two spare bytes zero.
    std::vector<std::uint32_t> words((text.size() + 1 + 3) / 4, 0);
    std::memcpy(words.data(), text.c_str(), text.size() + 1);
    return words;
}

std::optional<std::pair<int, int>> XoCalibrate(int handle, unsigned int mode,
                                               unsigned int caseIndex) {
    std::optional<std::pair<int, int>> out;
    WcnBench::Instance().With(
        handle, [&](Truth& truth, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
            const bool bothSets = truth.wifi.xtalSets >= 2;
            if (mode == 0) {
                // The phone trims against the signal it receives.
                // It locks only on a signal it can demodulate (the 54 Mbit/s sensitivity).
                const double floorDbm = truth.wifi.sensitivityDbm[static_cast<int>(WifiRate::k54M)];
                // The level is tested for presence before it is dereferenced. A level exactly at
                // the floor still locks.
                if (!wifi.rxOn || !wifi.rxLevelDbm || *wifi.rxLevelDbm < floorDbm ||
                    caseIndex > 1 || (caseIndex == 1 && !bothSets)) {
                    return;
                }
                TrimLocked(truth.wifi, wifi, caseIndex == 1);
            } else if (mode == 1) {
                // This mode ignores the case index and needs both sets.
                if (!bothSets) {
                    return;
                }
                TrimLocked(truth.wifi, wifi, false);
                TrimLocked(truth.wifi, wifi, true);
            } else {
                return;
            }
            // Both errors are computed after trimming, even if only one set was trimmed; a phone
            // without the BTM set reports 0 as the second.
            out = std::make_pair(Hundredths(SetErrorLocked(truth.wifi, wifi, false)),
                                 bothSets ? Hundredths(SetErrorLocked(truth.wifi, wifi, true)) : 0);
        });
    return out;
}

std::optional<int> RxFrequencyOffsetHz(int handle) {
    std::optional<double> hz;
    WcnBench::Instance().With(
        handle, [&](Truth& truth, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
            if (wifi.rxOn && wifi.rxLevelDbm) {
                // ppm times MHz gives Hz directly: 2 ppm at 2412 MHz is 4824 Hz.
                hz = CrystalErrorPpm(truth.wifi, wifi) * wifi.rxFrequencyMHz;
            }
        });
    // Leaves before the noise is asked for, so a silent receiver yields nothing rather than bare
    // noise.
    if (!hz) {
        return std::nullopt;
    }
    *hz += Bench::Instance().Rf().MeanNoise(handle, NoiseQuantity::kFrequency, 1);
    return static_cast<int>(std::lround(*hz));
}

XtalTrimState XtalTrimOf(int handle) {
    XtalTrimState s;
    WcnBench::Instance().With(handle,
                              [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
                                  s.axmC1 = wifi.c1;
                                  s.axmC2 = wifi.c2;
                                  s.btmC1 = wifi.btmC1;
                                  s.btmC2 = wifi.btmC2;
                                  s.finished = wifi.xtalFinished;
                                  s.finishedFailed = wifi.xtalFinishedFailed;
                                  s.resetAsked = wifi.xtalResetAsked;
                              });
    return s;
}

// The same error XoCalibrate reports, but unrounded, in ppm and without trimming.
double XtalSetErrorPpm(int handle, bool btm) {
    double e = 0.0;
    WcnBench::Instance().With(
        handle, [&](Truth& truth, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
            e = SetErrorLocked(truth.wifi, wifi, btm);
        });
    return e;
}

}  // namespace wcn
}  // namespace quorsim
