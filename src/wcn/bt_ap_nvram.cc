/*
 * Fetches one NVRAM record from the phone through an asynchronous library call and hands out two
 * of its bytes. Read asks for the record's length, opens an exchange under the lock, starts the
 * call with itself as user data and waits on the event. OnComplete marks the exchange done and
 * sets that event. Both sides touch the open and done flags only under the lock, and a result is
 * copied out only once done is seen.
 */
#include "wcn/bt_ap_nvram.h"

#include <algorithm>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "platform/checked_calls.h"
#include "portable/portable_handle.h"
#include "portable/scoped_lock.h"
#include "wcn/bt_tx_rules.h"

namespace QUORCalibrationLibrary {
namespace bt {

BtApNvramReader::BtApNvramReader() {
    CreateEventRecord(&m_event, true, false);
}

BtApNvramReader::~BtApNvramReader() {
    if (m_event.valid)
        CloseEventRecord(&m_event);
}

void BtApNvramReader::OnComplete(const BtApNvramReadCnf* confirm, void* userData) {
    if (confirm == nullptr || userData == nullptr)
        return;
    BtApNvramReader& reader = *static_cast<BtApNvramReader*>(userData);
    CScopedLock lock(&reader.m_lock);
    if (!reader.m_open || confirm->status != 0)
        return;
    reader.m_done = true;
    if (reader.m_event.valid)
        SetEventRecord(&reader.m_event);
}

void BtApNvramReader::Fail(uint32_t handleId, CQuorErrorStatus& status, const std::string& detail) {
    status.SetError(4002, detail.c_str());
    LogError(handleId, "%s", status.GetStatusText());
    throw status;
}

void BtApNvramReader::Read(uint32_t handleId, CQuorErrorStatus& status, uint32_t waitMs) {
    const int id = static_cast<int>(handleId);
    Log(handleId,
        "Serivox::SP_QUOR_NVRAM_GetRecLen(): Start to get nvram struct size via LID = \"%s\"...",
        kBtAddressLid);
    unsigned int length = 0;
    // The answer decides: a length that cannot be had is this reader's own failure.
    const QUOR_RESULT got = ReturnedCalls().SP_QUOR_NVRAM_GetRecLen(kBtAddressLid, &length);
    if (got != 0) {
        Log(handleId, "Serivox::SP_QUOR_NVRAM_GetRecLen(): Get nvram struct size fail");
        Fail(handleId, status,
             ErrorDetailCommand("SP_QUOR_NVRAM_GetRecLen", static_cast<int>(got)));
    }
    Log(handleId, "Serivox::SP_QUOR_NVRAM_GetRecLen(): Get nvram struct size = %u successfully!",
        length);
    // The copy into m_record further down takes kNvramMinLength bytes from a buffer of this
    // length, so a shorter one would be read past its end.
    if (length < kNvramMinLength) {
        Fail(handleId, status,
             ErrorDetailCommand("SP_QUOR_NVRAM_GetRecLen", static_cast<int>(length)));
    }
    {
        CScopedLock lock(&m_lock);
        m_buffer.assign(length, 0);
        m_confirm = BtApNvramReadCnf{};
        // Preset to a non-zero status, which OnComplete rejects, so a confirm that was never
        // filled in does not pass for a success.
        m_confirm.status = 0xFF;
        m_confirm.length = length;
        m_confirm.buffer = m_buffer.data();
        m_done = false;
        m_open = true;
        // An earlier read may have left the event set, and the wait would then return at once.
        if (m_event.valid)
            ResetEventRecord(&m_event);
    }
    Log(handleId, "Serivox::REQ_ReadFromAPNVRAM(): Start to read nvram data...");
    const ApNvramReadReq request{kBtAddressLid, 1};
    unsigned int unused = 0;
    Log(handleId, "Run SP_QUOR_NVRAM_Read_r");
    const QUOR_RESULT read =
        ReturnedCalls().SP_QUOR_NVRAM_Read_r(id, &request, &m_confirm, &OnComplete, &unused, this);
    if (read == 0 && m_event.valid && WaitForEventObject(waitMs, m_event.handle) == kWaitTimeout)
        Log(handleId, "Run SP_QUOR_NVRAM_Read_r Timeout");
    bool done = false;
    {
        CScopedLock lock(&m_lock);
        // Closing the exchange and sampling m_done under one lock settles the race at the timeout:
        // a completion that took the lock first still counts, a later one is ignored.
        m_open = false;
        done = m_done;
        if (done)
            std::copy(m_buffer.begin(), m_buffer.begin() + kNvramMinLength, m_record.begin());
    }
    if (!done) {
        // Nothing may complete into the buffer once the test goes on without it.
        AnsweredCalls().SP_QUOR_CancelAllBlockingCall_r(id);
        Log(handleId, "Run SP_QUOR_NVRAM_Read_r fail ");
        // The detail carries the result of starting the call, so it is 0 when the start worked but
        // no good completion came.
        Fail(handleId, status, ErrorDetailCommand("SP_QUOR_NVRAM_Read_r", static_cast<int>(read)));
    }
    Log(handleId, "BT Power Control Level From NVRAM=%x ", BrLevel());
    Log(handleId, "BLE Power Control Level From NVRAM=%x ", BleLevel());
}

}  // namespace bt
}  // namespace QUORCalibrationLibrary
