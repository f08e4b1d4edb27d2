#pragma once
// The read of the phone's Bluetooth AP-NVRAM record, whose bytes 0x10 and 0x11 are the BLE
// and BR/EDR power control levels. The record is read into a zero-filled buffer of its own
// length; a length that cannot be had or is too short to hold the levels, a failed read and a
// read that does not complete in time are all a failure (4002): a level the test cannot read
// is no level to send. The exchange outlives any completion: one that comes after the wait
// finds it closed and changes nothing.

#include <cstdint>
#include <vector>

#include "foundation/status/quor_status.h"
#include "platform/quor_core_records.h"
#include "portable/critical_section.h"
#include "portable/portable_event.h"

namespace QUORCalibrationLibrary {
namespace bt {

inline constexpr char kBtAddressLid[] = "AP_CFG_RDEB_FILE_BT_ADDR_LID";

class BtApNvramReader {
  public:
    static constexpr uint32_t kWaitMs = 15000;

    BtApNvramReader();
    ~BtApNvramReader();
    BtApNvramReader(const BtApNvramReader&) = delete;
    BtApNvramReader& operator=(const BtApNvramReader&) = delete;

    // Reads the record; throws `status` with 4002 when it cannot. The levels afterwards.
    void Read(uint32_t handleId, CQuorErrorStatus& status, uint32_t waitMs = kWaitMs);
    uint8_t BrLevel() const { return m_record[0x11]; }
    uint8_t BleLevel() const { return m_record[0x10]; }

    static void OnComplete(const BtApNvramReadCnf* confirm, void* userData);

  private:
    [[noreturn]] void Fail(uint32_t handleId, CQuorErrorStatus& status, const std::string& detail);

    PortableCriticalSection m_lock;
    PortableEventRecord m_event{};
    bool m_open = false;
    bool m_done = false;
    std::vector<uint8_t> m_buffer;
    std::vector<uint8_t> m_record = std::vector<uint8_t>(0x12, 0);
    BtApNvramReadCnf m_confirm{};
};

}  // namespace bt
}  // namespace QUORCalibrationLibrary
