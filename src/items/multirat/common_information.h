#pragma once
// CCommonInformation: where a run's calibration data came from, as the section "Common
// Information" of the calibration-data file: a fresh file id, the three libraries' versions,
// the phone's chip and software identification, the instrument's identification and the
// whole CFG file compressed (zlib, as hex text). Built for one call and deleted after it; a
// value that cannot be had is written empty, and the section is written and the file saved
// in every case. Only WriteHwSwInfo throws.

#include <cstdint>
#include <map>
#include <string>

#include "foundation/ini/ini_file.h"
#include "handle_view/item_handle_view.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

inline constexpr const char kCommonInformationSection[] = "Common Information";

class CCommonInformation {
  public:
    CCommonInformation(IItemHandle* owner, uint32_t handleId);
    virtual ~CCommonInformation();

    void WriteCommonInformation();
    // The zeroed record filled with the phone's version texts; the query's result.
    QUOR_RESULT GetTargetVersionInfo(ModemVersionRecord* record);
    std::string GetInstrumentInfo();
    std::string GenerateFileId();
    std::string GetCompressedCfgBinary();
    // zlib at level 9 into output; *outputLength holds its size and then the compressed
    // size. False for no input, no output or a zlib failure.
    bool Compress(const std::string& input, uint8_t* output, uint32_t* outputLength);
    // The HWID keys and the SWID into the file's section (not saved); throws 4001.
    int WriteHwSwInfo(TIniFile* file);
    void InitHwidKeyNames();
    void GetTargetHwidSwid(S_HWID_SWID_INFO* info);
    void SetNvramHwidSwid(S_HWID_SWID_INFO* info);

  private:
    [[noreturn]] void Fail(const char* detail);

    IItemHandle* m_owner;
    uint32_t m_handleId;
    std::map<uint32_t, std::string> m_hwidKeyNames;
};

}  // namespace QUORCalibrationLibrary
