/*
 * Plays the RVX command set's list mode for both ends of the cable: the phone's Tx and Rx segment
 * lists and the tester's matching records, paired by position. Both ends live in one
 * WifiListState, reached through WithList. On the Tx side the phone loads and starts its list, the
 * analyser is preset, given its records in order and started, and FetchWifiTxSegment measures one
 * record per call. On the Rx side the frames are counted in one go as soon as the phone's list
 * runs and the generator is armed, in either order, and ReadWifiRxListStatus hands out the result.
 */
#include "bench/wcn/wifi_rvx_list.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "bench/model/bench.h"
#include "bench/wcn/wcn_bench.h"

namespace quorsim {
namespace wcn {

using QUORCalibrationLibrary::WifiRxInstPara;
using QUORCalibrationLibrary::WifiRxListDeviceSegment;
using QUORCalibrationLibrary::WifiRxListStatus;
using QUORCalibrationLibrary::WifiTxInstPara;
using QUORCalibrationLibrary::WifiTxListDeviceSegment;
using QUORCalibrationLibrary::WifiTxMeasureResult;

namespace {

constexpr std::size_t kMostSegments = 40;
constexpr std::int32_t kNothingHeardDbm = -127;

// Runs `change` on the DUT's list state and the knobs and adapter state beside it.
template <typename Change>
bool WithList(int handle, Change change) {
    // The callbacks in this file that return false do so before changing anything, so a refused
    // call leaves the list as it was.
    bool answer = false;
    WcnBench::Instance().With(handle, [&](Truth&, Knobs& knobs, WcnBench::WifiState& wifi,
                                          WcnBench::BtState&, WcnBench::InstrumentState&) {
        answer = change(wifi.list, knobs, wifi.adapterOpen);
    });
    return answer;
}

// The antenna a path mask transmits by: antenna 1 for mask 2 alone, else antenna 0.
int TxAntennaOf(std::uint32_t path) {
    return path == 2 ? 1 : 0;
}

// The receiver's rate class of a standard: 802.11b CCK, 802.11a/g OFDM, the rest MCS.
WifiRate RateOfCondition(std::uint32_t condition) {
    return condition == 0 ? WifiRate::k1M : condition == 1 ? WifiRate::k54M : WifiRate::kMcs7;
}

double SegmentMHz(std::uint32_t channelType, std::uint32_t channel) {
    return WifiChannelMHz(static_cast<int>(channelType), static_cast<int>(channel));
}

// What the phone's Rx segment counts of the frames a record plays at its place.
WifiRxListStatus::Segment Count(int handle, const WifiRxListDeviceSegment& segment,
                                const WifiRxInstPara& record) {
    WifiRxListStatus::Segment counted{};
    // A zero would read as a very strong level, so an antenna that hears nothing is set to -127
    // explicitly.
    counted.RSSI0 = counted.RSSI1 = kNothingHeardDbm;
    const double mhz = SegmentMHz(segment.CHBand, segment.Channel);
    if (mhz == 0.0 || std::fabs(mhz - record.frequencyMHz) > 0.5) {
        return counted;  // the phone listens elsewhere: nothing heard
    }
    // reserved0 carries the generator's port. The record's lossDb is added back against the true
    // loss: -50 dBm with 12.0 dB lost and 11.5 dB compensated arrives at -50.5 dBm.
    const double level =
        record.vsgPowerDbm -
        Bench::Instance().Rf().TrueLossDb(handle, static_cast<int>(record.reserved0), 1,
                                          static_cast<std::uint32_t>(std::lround(mhz * 10.0))) +
        record.lossDb;
    const int frames = static_cast<int>(record.frameCount);
    const int ok = WifiFramesReceived(handle, RateOfCondition(record.testCondition), level, frames);
    counted.RXOK = static_cast<std::uint32_t>(ok);
    counted.FCSErr = static_cast<std::uint32_t>(frames - ok);
    // One noise value serves both antennas, and only the RSSI sees it: the frame count above uses
    // the level without it.
    const double heard =
        level + Bench::Instance().Rf().MeanNoise(handle, NoiseQuantity::kRxLevel, 1);
    // RxPath is a bit mask: 1 fills RSSI0, 2 fills RSSI1 and 3 both; an unselected antenna keeps
    // -127.
    if ((segment.RxPath & 1u) != 0) {
        counted.RSSI0 = WifiRssiDbm(handle, 0, heard);
    }
    if ((segment.RxPath & 2u) != 0) {
        counted.RSSI1 = WifiRssiDbm(handle, 1, heard);
    }
    return counted;
}

// The generator plays once both sides are ready: the phone's list started and the records
// armed; each segment counts its own record's frames.
void PlayWhenReady(int handle) {
    std::vector<WifiRxListDeviceSegment> segments;
    std::vector<WifiRxInstPara> records;
    const bool ready = WithList(handle, [&](WifiListState& list, Knobs&, bool) {
        // rxPlayed is set in the same callback that tests it, so a start is played once although
        // StartWifiRxList and ArmWifiRxList both call here; whichever comes second gets past the
        // test. The lists are copied for Count, which works by handle after the callback.
        if (!list.rxRunning || !list.rxArmed || list.rxPlayed) {
            return false;
        }
        list.rxPlayed = true;
        segments = list.rxSegments;
        records = list.rxRecords;
        return true;
    });
    if (!ready) {
        return;
    }
    WifiRxListStatus counted{};
    for (std::size_t i = 0; i < std::min(segments.size(), kMostSegments); ++i) {
        // A segment without a record is counted against an empty record and keeps its place: 8
        // segments with 5 records give 8 entries. Records beyond the last segment are not used.
        counted.segment[i] = i < records.size() ? Count(handle, segments[i], records[i])
                                                : Count(handle, segments[i], WifiRxInstPara{});
    }
    counted.SegNumRx = static_cast<std::uint32_t>(std::min(segments.size(), kMostSegments));
    WithList(handle, [&](WifiListState& list, Knobs&, bool) {
        list.counted = counted;
        return true;
    });
}

template <typename Segment>
std::vector<WifiListSegment> Recorded(const std::vector<Segment>& list) {
    std::vector<WifiListSegment> out;
    for (const Segment& s : list) {
        WifiListSegment r;
        r.channelType = static_cast<int>(s.CHBand);
        r.channel = static_cast<int>(s.Channel);
        r.path = static_cast<int>(s.TxPath);
        r.band = static_cast<int>(s.BandIdx);
        if constexpr (std::is_same_v<Segment, WifiTxListDeviceSegment>) {
            // Pwr is read as a signed number of half dB: 0xFFFFFFFE is -2, that is -1 dBm. Rx
            // segments leave powerHalfDb at its default.
            r.powerHalfDb = static_cast<int>(static_cast<std::int32_t>(s.Pwr));
        }
        out.push_back(r);
    }
    return out;
}

}  // namespace

// Takes 1 to 40 segments while the adapter is open and the list is not running. They replace the
// loaded list, and a copy joins txLists, the history WifiListTxBatches returns.
bool LoadWifiTxList(int handle, const std::vector<WifiTxListDeviceSegment>& segments) {
    return WithList(handle, [&](WifiListState& list, Knobs&, bool open) {
        if (!open || list.txRunning || segments.empty() || segments.size() > kMostSegments) {
            return false;
        }
        list.txSegments = segments;
        list.txLists.push_back(segments);
        return true;
    });
}

// Puts nothing on air by itself: FetchWifiTxSegment sets up the transmission of a place when its
// record is measured.
bool StartWifiTxList(int handle) {
    return WithList(handle, [&](WifiListState& list, Knobs&, bool open) {
        if (!open || list.txSegments.empty()) {
            return false;
        }
        list.txRunning = true;
        return true;
    });
}

bool StopWifiTxList(int handle) {
    const bool stopped = WithList(handle, [&](WifiListState& list, Knobs&, bool open) {
        if (!open || !list.txRunning) {
            return false;
        }
        list.txRunning = false;
        return true;
    });
    if (stopped) {
        StopWifiTx(handle);
    }
    return stopped;
}

bool LoadWifiRxList(int handle, const std::vector<WifiRxListDeviceSegment>& segments) {
    return WithList(handle, [&](WifiListState& list, Knobs&, bool open) {
        if (!open || list.rxRunning || segments.empty() || segments.size() > kMostSegments) {
            return false;
        }
        list.rxSegments = segments;
        list.rxLists.push_back(segments);
        return true;
    });
}

bool StartWifiRxList(int handle) {
    const bool started = WithList(handle, [&](WifiListState& list, Knobs&, bool open) {
        if (!open || list.rxSegments.empty()) {
            return false;
        }
        list.rxRunning = true;
        // Clears the previous result and poll count and lets an armed generator play again, so a
        // restarted list is counted afresh.
        list.rxPlayed = false;
        list.counted = WifiRxListStatus{};
        list.statusPolls = 0;
        return true;
    });
    if (started) {
        PlayWhenReady(handle);
    }
    return started;
}

bool StopWifiRxList(int handle) {
    return WithList(handle, [&](WifiListState& list, Knobs&, bool open) {
        if (!open || !list.rxRunning) {
            return false;
        }
        // Segments and counts are kept, so the status can still be read once the list has stopped.
        list.rxRunning = false;
        return true;
    });
}

void CloseWifiLists(int handle) {
    WithList(handle, [&](WifiListState& list, Knobs&, bool) {
        // Works whether or not the adapter is open. Afterwards the Rx status gives nothing and a
        // start is refused until a new load; the tester's records and the histories stay.
        list.txRunning = list.rxRunning = false;
        list.txSegments.clear();
        list.rxSegments.clear();
        return true;
    });
}

std::optional<WifiRxListStatus> ReadWifiRxListStatus(int handle) {
    std::optional<WifiRxListStatus> answer;
    WithList(handle, [&](WifiListState& list, Knobs& knobs, bool open) {
        if (!open || list.rxSegments.empty()) {
            return false;
        }
        WifiRxListStatus status = list.counted;
        // With wifiListRxZeroPolls at 2, the first two polls after a start report 0 segments and
        // the third the count; a nonzero wifiListRxStuck reports 0 on all of them. The faults
        // change the copy, not list.counted.
        const bool counting = list.statusPolls++ < knobs.wifiListRxZeroPolls;
        if (counting || knobs.wifiListRxStuck != 0) {
            status.SegNumRx = 0;
        } else {
            const std::uint32_t shortBy = static_cast<std::uint32_t>(knobs.wifiListRxShort);
            // The comparison keeps the unsigned subtraction from wrapping: 10 counted and 3 short
            // give 7, while 2 counted and 5 short give 0.
            status.SegNumRx = status.SegNumRx > shortBy ? status.SegNumRx - shortBy : 0;
            // A segment the phone did not count has no entry written.
            for (std::uint32_t i = status.SegNumRx; i < kMostSegments; ++i)
                status.segment[i] = {};
        }
        answer = status;
        return true;
    });
    return answer;
}

// Opens a new analyser sequence and drops the earlier records. The tester's calls do not look at
// the adapter's open flag, which belongs to the phone's side.
bool PresetWifiTxList(int handle, std::uint32_t segments) {
    return WithList(handle, [&](WifiListState& list, Knobs&, bool) {
        if (segments == 0 || segments > kMostSegments) {
            return false;
        }
        list.txPresetCount = segments;
        list.txRecords.clear();
        list.txStarted = false;
        list.nextFetch = 0;
        return true;
    });
}

// Records come strictly in order and numbered from 1: with two stored, the next must carry
// segmentNumber 3. One more than the preset count is refused.
bool ConfigureWifiTxSegment(int handle, const WifiTxInstPara& record) {
    return WithList(handle, [&](WifiListState& list, Knobs&, bool) {
        // A port the answer of a failed port query names (a negative number) is no port.
        if (!list.txPresetCount || list.txRecords.size() >= *list.txPresetCount ||
            record.segmentNumber != list.txRecords.size() + 1 ||
            static_cast<std::int32_t>(record.rfPort) < 0) {
            return false;
        }
        list.txRecords.push_back(record);
        return true;
    });
}

// Refused until exactly the preset number of records is stored. A new start goes back to the first
// record.
bool StartWifiTxAnalyser(int handle) {
    return WithList(handle, [&](WifiListState& list, Knobs&, bool) {
        if (!list.txPresetCount || list.txRecords.size() != *list.txPresetCount) {
            return false;
        }
        list.txStarted = true;
        list.nextFetch = 0;
        return true;
    });
}

std::uint32_t WifiTxListStatusWord(int handle) {
    std::uint32_t word = 0;
    WithList(handle, [&](WifiListState&, Knobs& knobs, bool) {
        word = static_cast<std::uint32_t>(knobs.wifiListTxStatus);
        return true;
    });
    return word;
}

ListFetch FetchWifiTxSegment(int handle, WifiTxMeasureResult& result) {
    std::optional<WifiTxInstPara> record;
    std::optional<WifiTxListDeviceSegment> segment;
    WithList(handle, [&](WifiListState& list, Knobs&, bool) {
        if (!list.txStarted || list.nextFetch >= list.txRecords.size()) {
            return false;
        }
        record = list.txRecords[list.nextFetch];
        // Record i is paired with the phone's segment i. With the list stopped, or shorter than
        // the records, segment stays empty and the capture meets no list transmission.
        if (list.txRunning && list.nextFetch < list.txSegments.size()) {
            segment = list.txSegments[list.nextFetch];
        }
        // Moves on before the capture, so a place that gives kNoSignal is not measured again by
        // the next call.
        ++list.nextFetch;
        return true;
    });
    if (!record) {
        return ListFetch::kRefused;
    }
    // The phone's segment of this place is what is on air while the record's capture runs.
    if (segment) {
        WifiTx tx;
        tx.channelType = static_cast<int>(segment->CHBand);
        tx.channel = static_cast<int>(segment->Channel);
        tx.antenna = TxAntennaOf(segment->TxPath);
        tx.frequencyMHz = SegmentMHz(segment->CHBand, segment->Channel);
        tx.targetDbm = static_cast<std::int32_t>(segment->Pwr) / 2.0;
        StartWifiTx(handle, tx);
    } else {
        // Otherwise the transmission of the previous fetch would still be on air and be measured
        // for this record.
        StopWifiTx(handle);
    }
    // The record's loss is the analyser's compensation for this capture.
    WcnBench::Instance().With(handle, [&](Truth&, Knobs&, WcnBench::WifiState&, WcnBench::BtState&,
                                          WcnBench::InstrumentState& instrument) {
        instrument.configured[0] = record->lossDb;
    });
    const int averages =
        static_cast<int>(std::max<std::uint32_t>(1, record->modulationStatisticalLength));
    const std::optional<WifiMeasurement> measured =
        MeasureWifiAtPort(handle, record->frequencyMHz, static_cast<int>(record->rfPort), averages);
    // result is written only after a measurement; with kNoSignal or kRefused the caller's values
    // stay.
    if (!measured) {
        return ListFetch::kNoSignal;
    }
    result.outputPowerDbm = measured->powerDbm;
    result.evmDb = measured->evmDb;
    result.frequencyErrorPpm = measured->frequencyErrorPpm;
    result.loLeakageDb = measured->loLeakageDb;
    result.semResult = static_cast<std::uint8_t>(measured->semByte);
    return ListFetch::kMeasured;
}

bool StopWifiTxAnalyser(int handle) {
    return WithList(handle, [&](WifiListState& list, Knobs&, bool) {
        if (!list.txStarted) {
            return false;
        }
        // Preset and records stay, so StartWifiTxAnalyser can run the same sequence again;
        // EndWifiTxList is what discards them.
        list.txStarted = false;
        return true;
    });
}

void EndWifiTxList(int handle) {
    WithList(handle, [&](WifiListState& list, Knobs&, bool) {
        ++list.txEnds;
        list.txPresetCount.reset();
        list.txRecords.clear();
        list.txStarted = false;
        return true;
    });
}

bool ArmWifiRxList(int handle, const std::vector<WifiRxInstPara>& records) {
    const bool armed = WithList(handle, [&](WifiListState& list, Knobs&, bool) {
        if (records.empty() || records.size() > kMostSegments) {
            return false;
        }
        // The records are all checked before the list is stored, so a bad one leaves the earlier
        // arming in place. Levels from -130 to 0 dBm pass; a port word of 0xFFFFFFFF reads as -1
        // and is refused.
        for (const WifiRxInstPara& r : records) {
            if (r.frameCount == 0 || r.vsgPowerDbm > 0.0 || r.vsgPowerDbm < -130.0 ||
                static_cast<std::int32_t>(r.reserved0) < 0) {
                return false;
            }
        }
        list.rxRecords = records;
        list.rxArmed = true;
        list.rxPlayed = false;
        return true;
    });
    if (armed) {
        PlayWhenReady(handle);
    }
    return armed;
}

bool StopWifiRxGenerator(int handle) {
    return WithList(handle, [&](WifiListState& list, Knobs&, bool) {
        if (!list.rxArmed) {
            return false;
        }
        // The phone's counts stay, but a list started after this plays nothing until ArmWifiRxList
        // is called again.
        list.rxArmed = false;
        return true;
    });
}

std::vector<std::vector<WifiListSegment>> WifiListTxBatches(int handle) {
    std::vector<std::vector<WifiListSegment>> out;
    WithList(handle, [&](WifiListState& list, Knobs&, bool) {
        for (const auto& l : list.txLists) {
            out.push_back(Recorded(l));
        }
        return true;
    });
    return out;
}

std::vector<std::vector<WifiListSegment>> WifiListRxBatches(int handle) {
    std::vector<std::vector<WifiListSegment>> out;
    WithList(handle, [&](WifiListState& list, Knobs&, bool) {
        for (const auto& l : list.rxLists) {
            out.push_back(Recorded(l));
        }
        return true;
    });
    return out;
}

int WifiListTxEnds(int handle) {
    int ends = 0;
    WithList(handle, [&](WifiListState& list, Knobs&, bool) {
        ends = list.txEnds;
        return true;
    });
    return ends;
}

}  // namespace wcn
}  // namespace quorsim
