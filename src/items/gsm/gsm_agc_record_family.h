#pragma once
// GsmAgcRecordFamily: what the Rx path-loss item generations that keep their whole path-loss
// table in one phone record have in common, over the record they keep. The table's entries
// decide which LNA modes the item holds; the phone reads and takes the table with one command
// each. A generation names its record and the two commands (Record) and adds only what else
// it does differently.
//
// Record provides: Table (the phone's table), Request (the set request: flag, then the table),
// kReadLine and kWriteLine (the log lines of the read and the write) and kGet and kSet
// (the checked commands: a failure ends the item with the command's error).

#include <cstdint>

#include "foundation/log/quor_log.h"
#include "items/gsm/gsm_rx_path_loss_table.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

template <typename Base, typename Record>
class GsmAgcRecordFamily : public Base {
  public:
    using Table = typename Record::Table;

    GsmAgcRecordFamily(IItemHandle* owner, uint32_t handleId, bool mostDerived)
        : Base(owner, handleId, mostDerived) {}

    uint16_t GetMaxArfcn(uint32_t band, uint32_t entry) override {
        return m_pathLoss.MaxArfcn(band, entry);
    }
    void SetMaxArfcn(uint32_t band, uint32_t entry, uint16_t value) override {
        m_pathLoss.SetMaxArfcn(band, entry, value);
    }
    int8_t GetPathLoss(uint32_t band, uint32_t mode, uint32_t entry) override {
        return m_pathLoss.Loss(band, mode, entry);
    }
    void SetPathLoss(uint32_t band, uint32_t mode, uint32_t entry, int8_t value) override {
        m_pathLoss.SetLoss(band, mode, entry, value);
    }

    void PartialUpdateByBandCalibrated() override {
        this->CopyBandsOutsideMask(m_pathLoss.table, m_nvPathLoss);
    }

    // A failed read leaves the phone's table as it was and skips the partial update.
    void ReadNvramForPartialUpdate() override {
        Log(this->Id(), "%s", Record::kReadLine);
        Table phone{};
        const CheckedCalls calls = this->Calls();
        (calls.*Record::kGet)(static_cast<int>(this->Id()), kPathLossTimeoutMs, &phone);
        m_nvPathLoss = phone;
        PartialUpdateByBandCalibrated();
    }

    void WriteNvram(uint8_t flag) override {
        Log(this->Id(), "%s", Record::kWriteLine);
        typename Record::Request request{};
        request.flag = flag;
        request.table = m_pathLoss.table;
        const CheckedCalls calls = this->Calls();
        (calls.*Record::kSet)(static_cast<int>(this->Id()), kPathLossTimeoutMs, &request);
    }

  protected:
    static constexpr unsigned int kPathLossTimeoutMs = 10000;

    bool HoldsLnaMode(uint32_t mode) const override {
        return RxPathLossTable<Table>::HasField(mode);
    }

    RxPathLossTable<Table> m_pathLoss;
    Table m_nvPathLoss{};
};

}  // namespace QUORCalibrationLibrary
