#pragma once
// CBarcodeClass: the phone's production barcode between its NVRAM record and the
// calibration-data file. It calibrates nothing; the calibration-data operator builds it. The
// record is exchanged field by field, one byte per field; a write reads the record first, so
// that the bytes past the barcode keep the phone's values. Failures throw 4001 with the
// failing step's text, logged under the operation's qualified name.

#include <cstdint>

#include "items/multirat/cal_data_item.h"

namespace QUORCalibrationLibrary {

inline constexpr const char kBarcodeLid[] = "NVRAM_EF_BARCODE_NUM_LID";
inline constexpr const char kBarcodeSection[] = "Barcode";
inline constexpr uint32_t kBarcodeLength = 64;  // 63 characters and a terminator

class CBarcodeClass : public ICalDataItem {
  public:
    CBarcodeClass(IItemHandle* owner, uint32_t handleId);
    ~CBarcodeClass() override;

    const char* GetClassName() const override { return "CBarcodeClass"; }

    int32_t ReadFromTarget(void* options) override;
    int32_t WriteToTarget(void* options) override;
    int32_t ImportFromFile(void* file, const char* options) override;
    int32_t ExportToFile(void* file, const char* options) override;
    bool IsSectionExist(void* file, const char* options) override;
    int32_t GetCalDataItemInfo(const char** name, const char** group, const char** section,
                               uint32_t* mask) override;

    const char* Barcode() const { return m_barcode; }

  private:
    void PrepareRecord();
    void ReadRecord();
    [[noreturn]] void Fail(const char* failure, QUOR_RESULT result);

    char m_barcode[kBarcodeLength] = {};
    uint8_t* m_record = nullptr;
    uint32_t m_recordLength = 0;
};

}  // namespace QUORCalibrationLibrary
