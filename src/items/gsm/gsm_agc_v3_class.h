#pragma once
// CGsmAgcV3Class: the Rx path-loss item for phones with an external LNA. It adds the LNA
// modes 6 "eLNA High Sensitivity" and 7 "eLNA Bypass Low Maxpin": an eight-byte-entry table
// that travels to and from the phone as one record, their limits and downlink powers, their
// keys in the files and their check. The procedure, the mode rules and the FHC steps are the
// base's.

#include "items/gsm/gsm_agc_ex_class.h"
#include "items/gsm/gsm_agc_record_family.h"
#include "platform/quor_core_gsm_rx_records.h"

namespace QUORCalibrationLibrary {

// The eight-byte-entry table and its two commands.
struct GsmAgcV3Record {
    using Table = GsmRxPathLossTableV3;
    using Request = RfSetRxPathLossV3Req;
    static constexpr char kReadLine[] =
        "CGsmAgcV3Class::ReadNvramForPartialUpdate()-->QUOR_Rf_GetRxPathLossV3_r";
    static constexpr char kWriteLine[] = "CGsmAgcV3Class::WriteNvram()-->QUOR_Rf_SetRxPathLossV3_r";
    static constexpr auto kGet = &CheckedCalls::QUOR_Rf_GetRxPathLossV3_r;
    static constexpr auto kSet = &CheckedCalls::QUOR_Rf_SetRxPathLossV3_r;
};

class CGsmAgcV3Class : public GsmAgcRecordFamily<CGsmAgcExClass, GsmAgcV3Record> {
  public:
    CGsmAgcV3Class(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CGsmAgcV3Class() override;

    const char* GetClassName() const override { return "CGsmAgcV3Class"; }

    void StartCheck() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    uint32_t GetMaxLnaModeNum() override;
};

}  // namespace QUORCalibrationLibrary
