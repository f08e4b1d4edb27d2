#pragma once
// CNrFr2NsftDelegatorClass: the configuration and check engine of the NR FR2 non-signalling
// test. The test embeds one instance and calls it; it has no test flow of its own. These are
// its readers of the common check criteria, the fixed settings of a tone test case, the AIF
// mode switch and the two-polarisation printer; none of them talks to a phone or instrument.

#include <cstdint>

#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "handle/item_handle_view.h"
#include "nsft/nr_fr2/nr_fr2_nsft_records.h"

namespace QUORCalibrationLibrary {

class CNrFr2NsftDelegatorClass {
  public:
    CNrFr2NsftDelegatorClass(IItemHandle* handle, uint32_t handleId, CQuorErrorStatus& status);
    CNrFr2NsftDelegatorClass(const CNrFr2NsftDelegatorClass&) = delete;
    CNrFr2NsftDelegatorClass& operator=(const CNrFr2NsftDelegatorClass&) = delete;

    // Each reader fills its criteria from "FR2 NSFT Common Settings"; a missing key gives its
    // default, a value outside its row fails with 1002.
    void ParseTxCheckCriteria(TIniFile* cfg, Fr2TxCheckCriteria& criteria);
    void ParseModulationCriteria(TIniFile* cfg, Fr2TxCheckCriteria& criteria);
    void ParseAclrCriteria(TIniFile* cfg, Fr2TxCheckCriteria& criteria);
    void ParseSemCriteria(TIniFile* cfg, Fr2TxCheckCriteria& criteria);
    void ParseFlatnessCriteria(TIniFile* cfg, Fr2TxCheckCriteria& criteria);

    void ParseRxCheckCriteria(TIniFile* cfg, Fr2RxCheckCriteria& criteria);
    void ParseBerCriteria(TIniFile* cfg, Fr2RxCheckCriteria& criteria);
    void ParseRxMeasurementCount(TIniFile* cfg, uint16_t& count);

    // A tone test case always runs one resource block at 120 kHz and measures only its power:
    // whatever its section asked, only the TX power check keeps its configured value.
    void SetToneTestcaseDefaults(Fr2TxTestCase& testcase) const;

    // 1 once the target's phone environment gave the intermediate frequencies of the cases.
    void SetAifMode(uint32_t mode) { m_aifMode = mode; }
    uint32_t GetAifMode() const { return m_aifMode; }

    // Logs "<title>[V] = <v>" and "<title>[H] = <h>".
    void PrintPolarValues(const char* title, const uint16_t values[2]) const;

  private:
    IItemHandle* m_handle;
    uint32_t m_handleId;
    CQuorErrorStatus& m_status;
    uint32_t m_aifMode = 0;
};

}  // namespace QUORCalibrationLibrary
