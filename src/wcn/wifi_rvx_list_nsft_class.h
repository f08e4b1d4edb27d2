#pragma once
// CWifiRVXListNsftClass: the WiFi test of phones whose chip speaks the RVX command set, run as
// lists. Each test (Tx, then Rx) opens the RVX adapter and gathers whole cases into batches of
// at most 40 segments (one segment per channel). Per batch the phone gets one segment list and
// the instrument one record per segment; both start once, and one result per segment comes
// back and is filed under its case and channel. A batch whose results fail the in-test
// judgement runs again while "Retry" allows; the last attempt's results are filed. The Tx test
// closes and reopens WiFi at its end. A failure closes the adapter and WiFi and travels on as
// it was raised.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/instrument_wcn_records.h"
#include "platform/quor_core_wcn_records.h"
#include "wcn/wifi_nsft_class.h"
#include "wcn/wifi_older_rules.h"
#include "wcn/wifi_rvx_list_rules.h"

namespace QUORCalibrationLibrary {

class CWifiRVXListNsftClass : public CWifiNSFTClass {
  public:
    CWifiRVXListNsftClass(IItemHandle* owner, uint32_t handleId);

    void StartTest() override;

    const wifi::OlderTxResults& TxResults() const { return m_txResults; }
    const wifi::OlderRxResults& RxResults() const { return m_rxResults; }

  protected:
    bool StartTxCheck() override;
    bool StartRxCheck() override;

  private:
    enum Direction : uint32_t { kTx = 0, kRx = 1 };

    void StartWifiTxTest();
    void StartWifiRxTest();
    // The chip's capability and band mode, then its antenna-swap word.
    void OpenAdapter(Direction direction);
    // Plans the batches of a test's cases and runs each through `run` in order.
    template <typename Case, typename Records, typename RunFn>
    void RunBatches(const std::vector<Case>& cases, RunFn run);
    void RunTxBatch(const wifi::RvxListBatch& batch, wifi::RvxListTxRecords& records);
    void RunRxBatch(const wifi::RvxListBatch& batch, wifi::RvxListRxRecords& records);
    // The phone's count of an Rx batch, asked again while it reads 0 (bounded).
    void ReadRxStatus(uint32_t segments, WifiRxListStatus& status);
    // A planned segment's lines: its channel and frequency, the instrument's record, every
    // word of the phone's record.
    void LogSegment(const wifi::WifiTxTestCase& c, int32_t channel, const WifiTxInstPara& record,
                    const WifiTxListDeviceSegment& segment);
    void LogSegment(const wifi::WifiRxTestCase& c, int32_t channel, const WifiRxInstPara& record,
                    const WifiRxListDeviceSegment& segment);
    // The instrument's frequency type of a segment's channel.
    void LogFreqType(int32_t channel, int32_t channelType);
    void LogTxCase(const wifi::WifiTxTestCase& c);
    void LogRxCase(const wifi::WifiRxTestCase& c);

    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    void Require(QUOR_RESULT result, int32_t code, const char* failureText);
    // Fails with 1002 when the filing of a batch stopped at this running segment index.
    void FileBatch(std::optional<uint32_t> refusedIndex);
    void Operator(const char* text);

    wifi::OlderTxResults m_txResults;
    wifi::OlderRxResults m_rxResults;
    Direction m_direction = kTx;
    bool m_dbdcEnable = false;
    unsigned int m_swap = 0;
};

}  // namespace QUORCalibrationLibrary
