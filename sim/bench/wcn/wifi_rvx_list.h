#pragma once
// The RVX list mode on the connectivity bench: the phone holds a Tx or an Rx segment list and
// runs it once started; the instrument holds one record per segment. The Tx analyser measures
// segment k of the phone's list with record k, one by one through the link's true loss against
// the record's loss; the Rx generator plays each record's 300 frames to the phone's segment of
// the same place, which counts them by the one WiFi receiver model. The phone's count becomes
// readable only after the polls the knob asks for.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/instrument_wcn_records.h"
#include "platform/quor_core_wcn_records.h"

namespace quorsim {
namespace wcn {

// What one DUT's phone and instrument hold of the list mode.
struct WifiListState {
    // Phone.
    std::vector<QUORCalibrationLibrary::WifiTxListDeviceSegment> txSegments;
    bool txRunning = false;
    std::vector<QUORCalibrationLibrary::WifiRxListDeviceSegment> rxSegments;
    bool rxRunning = false;
    QUORCalibrationLibrary::WifiRxListStatus counted{};
    bool rxPlayed = false;
    int statusPolls = 0;  // status reads since the Rx list started
    // What the phone was handed, list by list (the bench's record of the batches).
    std::vector<std::vector<QUORCalibrationLibrary::WifiTxListDeviceSegment>> txLists;
    std::vector<std::vector<QUORCalibrationLibrary::WifiRxListDeviceSegment>> rxLists;
    // Instrument.
    std::optional<std::uint32_t> txPresetCount;
    std::vector<QUORCalibrationLibrary::WifiTxInstPara> txRecords;
    bool txStarted = false;
    std::size_t nextFetch = 0;
    int txEnds = 0;
    std::vector<QUORCalibrationLibrary::WifiRxInstPara> rxRecords;
    bool rxArmed = false;
};

// The phone's side; false when the phone refuses (adapter state or a list it cannot hold).
bool LoadWifiTxList(int handle,
                    const std::vector<QUORCalibrationLibrary::WifiTxListDeviceSegment>& list);
bool StartWifiTxList(int handle);
bool StopWifiTxList(int handle);
bool LoadWifiRxList(int handle,
                    const std::vector<QUORCalibrationLibrary::WifiRxListDeviceSegment>& list);
bool StartWifiRxList(int handle);
bool StopWifiRxList(int handle);
// The adapter closed: whatever list the phone ran is stopped and forgotten.
void CloseWifiLists(int handle);
// The phone's count of its Rx list as a status read answers it (counts the read).
std::optional<QUORCalibrationLibrary::WifiRxListStatus> ReadWifiRxListStatus(int handle);

// The instrument's side; false when the instrument refuses.
bool PresetWifiTxList(int handle, std::uint32_t segments);
bool ConfigureWifiTxSegment(int handle, const QUORCalibrationLibrary::WifiTxInstPara& record);
bool StartWifiTxAnalyser(int handle);
std::uint32_t WifiTxListStatusWord(int handle);
// The next segment's measurement: nothing when the analyser was not started, every record was
// fetched, or nothing is on air where the record listens (then the marker knob answers -9999).
enum class ListFetch { kMeasured, kRefused, kNoSignal };
ListFetch FetchWifiTxSegment(int handle, QUORCalibrationLibrary::WifiTxMeasureResult& result);
bool StopWifiTxAnalyser(int handle);
void EndWifiTxList(int handle);
bool ArmWifiRxList(int handle, const std::vector<QUORCalibrationLibrary::WifiRxInstPara>& records);
bool StopWifiRxGenerator(int handle);

}  // namespace wcn
}  // namespace quorsim
