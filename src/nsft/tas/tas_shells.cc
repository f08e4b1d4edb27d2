#include "nsft/tas/tas_shells.h"

namespace QUORCalibrationLibrary {

namespace {

struct ShellIdentity {
    LegacyTasV7Row row;
    uint32_t startCode;
    uint32_t endCode;
    E_MODE_INDEX_T mode;
};

const ShellIdentity kC2k = {
    {"CMMC2kTasV7Class", "-------------- MMC2K TAS Test V7 start --------------",
     "--------------- MMC2K TAS Test V7 end ---------------", "[MMC2K TAS]", RAT_INDEX_C2K},
    6500,
    6501,
    MODE_INDEX_TRADITIONAL};
const ShellIdentity kGge = {
    {"CGgeTasV7Class", "-------------- GGE TAS V7 Test start --------------",
     "--------------- GGE TAS V7 Test end ---------------", "[GGE TAS]", RAT_INDEX_GSM},
    6400,
    6401,
    MODE_INDEX_NONE};

// The shell base tags its statuses without a mode; the C2K test is a traditional one.
void SetIdentity(ICommonInterface& item, const ShellIdentity& identity) {
    item.ErrorStatus().SetRatItemMode(identity.row.rat, ITEM_INDEX_TAS_NSFT, identity.mode);
    item.InfoStatus().SetRatItemMode(identity.row.rat, ITEM_INDEX_TAS_NSFT, identity.mode);
}

}  // namespace

CMMC2kTasV7Class::CMMC2kTasV7Class(IItemHandle* owner, uint32_t /*handleId*/,
                                   bool /*constructVirtualBases*/)
    : CLegacyTasV7ShellClass(owner, kC2k.row) {
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(kC2k.startCode);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(kC2k.endCode);
    SetIdentity(*this, kC2k);
}

CGgeTasV7Class::CGgeTasV7Class(IItemHandle* owner, uint32_t /*handleId*/,
                               bool /*constructVirtualBases*/)
    : CLegacyTasV7ShellClass(owner, kGge.row) {
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(kGge.startCode);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(kGge.endCode);
    SetIdentity(*this, kGge);
}

}  // namespace QUORCalibrationLibrary
