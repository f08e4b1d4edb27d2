#pragma once
// CGSMEdgeOpenLoopApcClass: the calibration-data item "EPSK, Open loop TXPC". It moves the
// phone's EPSK open-loop Tx power-control record between the phone and a calibration-data
// file: whether the record is calibrated and its reference temperature. It calibrates
// nothing; the calibration-data operator creates it for one exported call.
//
// A write after an import changes only those two fields: the rest of the phone's record is
// read back first and kept.

#include <cstdint>
#include <memory>

#include "items/base/gsm/gsm_apc_interface.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

class CGSMEdgeOpenLoopApcClass : public IGsmApcInterface {
  public:
    CGSMEdgeOpenLoopApcClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~CGSMEdgeOpenLoopApcClass() override;

    const char* GetClassName() const override { return "CGSMEdgeOpenLoopApcClass"; }

    // The calibration steps are empty.
    void StartCheck() override {}
    void StartCalibration() override {}
    void PopulateInitialValues() override {}
    void WriteCalibrationData() override {}

    // 0 on success, 1 on any failure; none of them throws.
    int32_t ReadFromTarget(void*) override;
    int32_t WriteToTarget(void*) override;
    int32_t ImportFromFile(void* file, const char*) override;
    int32_t ExportToFile(void* file, const char*) override;
    bool IsSectionExist(void* file, const char*) override;
    int32_t GetCalDataItemInfo(const char** name, const char** category, const char** description,
                               uint32_t*) override;

    const ClosedLoopTxpcTable& Record() const { return m_record; }
    bool IsLoaded() const { return m_loaded; }

  private:
    // A fresh zeroed buffer of the record's length; the phone's answer when it has none.
    QUOR_RESULT PrepareBuffer();
    // The phone's record into the buffer and decomposed into *record.
    QUOR_RESULT ReadPhoneRecord(ClosedLoopTxpcTable* record);

    uint32_t m_length = 0;
    std::unique_ptr<uint8_t[]> m_buffer;
    bool m_loaded = false;
    // Set by an import, cleared by a read: only the file's two fields are the item's own.
    bool m_fromFile = false;
    ClosedLoopTxpcTable m_record{};
};

}  // namespace QUORCalibrationLibrary
