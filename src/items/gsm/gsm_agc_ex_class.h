#pragma once
// CGsmAgcExClass: the Rx path-loss item for phones that take their whole path-loss table in
// one command. Its six-byte entries have a field for every LNA mode of the base, so the Middle
// Sawless offsets are measured, kept and written here. Everything but the table and its
// exchange with the phone is the base's.

#include "items/gsm/gsm_agc_class.h"
#include "items/gsm/gsm_agc_record_family.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

// The six-byte-entry table and its two commands.
struct GsmAgcExRecord {
    using Table = GsmRxPathLossTableEx;
    using Request = RfSetRxPathLossReq;
    static constexpr char kReadLine[] =
        "CGsmAgcExClass::ReadNvramForPartialUpdate()-->QUOR_Rf_GetRxPathLoss_r";
    static constexpr char kWriteLine[] = "CGsmAgcExClass::WriteNvram()-->QUOR_Rf_SetRxPathLoss_r";
    static constexpr auto kGet = &CheckedCalls::QUOR_Rf_GetRxPathLoss_r;
    static constexpr auto kSet = &CheckedCalls::QUOR_Rf_SetRxPathLoss_r;
};

class CGsmAgcExClass : public GsmAgcRecordFamily<CGsmAgcClass, GsmAgcExRecord> {
  public:
    CGsmAgcExClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CGsmAgcExClass() override;

    const char* GetClassName() const override { return "CGsmAgcExClass"; }
};

}  // namespace QUORCalibrationLibrary
