#pragma once
// CImeiClass: the phone's IMEIs (up to ten records) between its NVRAM and the
// calibration-data file. It calibrates nothing; the calibration-data operator builds it. The
// phone's record count is asked once (its own command, else the record count of the LID, else
// one). A write reads the phone's records first and replaces only the IMEI text, so that the
// software version bytes and the rest of each record keep the phone's values. Failures throw
// 4001 (4000 for more records than the item holds), logged under the operation's name.

#include <cstdint>

#include "items/multirat/cal_data_item.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

inline constexpr const char kImeiLid[] = "NVRAM_EF_IMEI_IMEISV_LID";
inline constexpr const char kImeiSection[] = "IMEI";
inline constexpr uint32_t kMaxImeiRecords = 10;

class CImeiClass : public ICalDataItem {
  public:
    CImeiClass(IItemHandle* owner, uint32_t handleId);
    ~CImeiClass() override;

    const char* GetClassName() const override { return "CImeiClass"; }

    int32_t ReadFromTarget(void* options) override;
    int32_t WriteToTarget(void* options) override;
    int32_t ImportFromFile(void* file, const char* options) override;
    int32_t ExportToFile(void* file, const char* options) override;
    bool IsSectionExist(void* file, const char* options) override;
    int32_t GetCalDataItemInfo(const char** name, const char** group, const char** section,
                               uint32_t* mask) override;

    uint32_t RecordCount();
    const char* Imei(uint32_t record) const { return m_imei[record]; }
    bool Downloaded(uint32_t record) const { return m_downloaded[record] != 0; }

  private:
    void PrepareBuffers();
    void ReadRecords();
    // The phone's records into the IMEI/IMEISV records; the IMEI texts too when `withText`.
    void Decompose(bool withText);
    QUOR_RESULT Compose();
    [[noreturn]] void Fail(const char* failure, QUOR_RESULT result);

    // The records the arrays hold: the count, which RecordCount refuses above the arrays'
    // size, bounded again where it indexes them.
    uint32_t HeldRecords() const { return m_count < kMaxImeiRecords ? m_count : kMaxImeiRecords; }
    uint32_t m_count = 0;
    bool m_countObtained = false;
    uint8_t m_composeOption = 1;
    uint8_t* m_buffers[kMaxImeiRecords] = {};
    uint32_t m_lengths[kMaxImeiRecords] = {};
    ImeiSvRecord m_records[kMaxImeiRecords] = {};
    char m_imei[kMaxImeiRecords][16] = {};
    uint8_t m_downloaded[kMaxImeiRecords] = {};
};

}  // namespace QUORCalibrationLibrary
