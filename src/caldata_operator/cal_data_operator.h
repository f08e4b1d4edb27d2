#pragma once
// CCalDataOperator: the calibration-data items of a phone, one object per item id (0 to 83) for
// every item the phone has, and the operations of the calibration-data exports over them:
// count and list the items of the phone or of a calibration-data file, read them from the
// phone, write them back, import them from a file and export them to one. Each operation works
// item by item through the item objects' calibration-data slots, reports a status per item
// through the handle and returns one overall result; a failing item never stops the others.
//
// The item table (which class serves an id, under which capability, with which operation
// mask) is cal_data_item_table.h. One operator per handle, kept with the handle's target
// information; it takes no lock.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QUORCalibrationLibraryCalData.h"
#include "caldata_operator/cal_data_item_table.h"
#include "foundation/ini/ini_file.h"
#include "handle_view/item_handle_view.h"
#include "handle_view/target_helper_store.h"
#include "items/base/calibration_interface.h"

namespace QUORCalibrationLibrary {

class CCalDataOperator : public TargetHelperStore::Helper {
  public:
    // What the objects were last created for.
    static constexpr uint32_t kObjectsForTarget = 32;
    static constexpr uint32_t kObjectsForFile = 16;

    CCalDataOperator(IItemHandle* owner, uint32_t handleId);
    ~CCalDataOperator() override;
    CCalDataOperator(const CCalDataOperator&) = delete;
    CCalDataOperator& operator=(const CCalDataOperator&) = delete;

    // Creation of the item objects.
    void CreateCalObject(uint32_t id);
    void CreateGroupObjects(uint32_t first, uint32_t last);
    // The objects of every RAT the phone has; the number of items with an object, or with an
    // INI file the number of those whose sections the file holds.
    uint32_t CreateAllObjects(TIniFile* ini);
    static std::vector<uint32_t> GetOperationMask(uint32_t id);

    // The operations of the exports.
    uint32_t GetTargetCalDataItemCount();
    int32_t GetTargetCalDataItemArray(int32_t* capacity, S_CAL_DATA_ITEM_T* items, TIniFile* ini);
    int32_t GetFileCalDataItemCount(const wchar_t* path);
    int32_t GetFileCalDataItemArray(const wchar_t* path, int32_t* capacity,
                                    S_CAL_DATA_ITEM_T* items);
    int32_t ReadFromTarget(const S_CAL_DATA_OPERATION_T* request, uint32_t reserved,
                           const int32_t* abortFlag);
    int32_t WriteToTarget(const S_CAL_DATA_OPERATION_T* request, uint32_t reserved,
                          const int32_t* abortFlag);
    int32_t ImportFromFile(const wchar_t* path, const S_CAL_DATA_OPERATION_T* request,
                           uint32_t reserved, const int32_t* abortFlag);
    int32_t ExportToFile(const wchar_t* path, const S_CAL_DATA_OPERATION_T* request,
                         uint32_t reserved, const int32_t* abortFlag);
    // 0, or -1 when the file cannot be loaded (then no file is held).
    int32_t LoadIniFile(const wchar_t* path);

    uint32_t GetObjectMode() const { return m_objectMode; }
    bool HasObject(uint32_t id) const { return id < kCalDataItemCount && !m_objects[id].empty(); }

  private:
    struct ItemObject {
        std::unique_ptr<ICalibrationInterface> object;
        bool loaded = false;  // read or imported since it was created
    };
    enum class Transfer { kRead, kWrite, kImport, kExport };

    std::unique_ptr<ICalibrationInterface> NewCalObject(uint32_t id);
    void EnsureTargetObjects();
    bool ValidRequest(const S_CAL_DATA_OPERATION_T* request, const char* function);
    // One pass over the request's ids; 0 when every item with an object passed.
    int32_t RunTransfer(Transfer transfer, const S_CAL_DATA_OPERATION_T& request,
                        const int32_t* abortFlag, TIniFile* ini);
    // One object of an item; false when it failed (its status reported).
    bool TransferObject(Transfer transfer, uint32_t id, ItemObject& entry, uint32_t mask,
                        TIniFile* ini);
    void SendFactoryEvent();
    void Report(const CQuorStatus& status) { m_owner->ReportErrorStatus(status); }

    IItemHandle* m_owner;
    uint32_t m_handleId;
    uint32_t m_objectMode = 0;
    uint32_t m_targetItemCount = 0;
    uint32_t m_fileItemCount = 0;
    std::wstring m_iniPath;
    std::unique_ptr<TIniFile> m_ini;
    std::array<std::vector<ItemObject>, kCalDataItemCount> m_objects;
};

// The handle's operator, created on first use and kept with its target information.
CCalDataOperator& GetCalDataOperator(IItemHandle& handle);

}  // namespace QUORCalibrationLibrary
