/*
 * Applies the generation-3 steps to the multi-port V2 test, changing only the banners, the route
 * table parsing and the failure code. Errors raised while reading the tables keep their own code.
 */
#include "nsft/lte/lte_nsft_v3_multiport_class.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

CLteNsftV3MultiPortClass::CLteNsftV3MultiPortClass(IItemHandle* owner, uint32_t handleId,
                                                   bool twoPortNsft, bool constructVirtualBases)
    : LteNsftV3Generation<CLteNsftV2MultiPortClass>(owner, handleId, twoPortNsft,
                                                    constructVirtualBases) {
    m_startBanner = "-------------- LTE NSFT V3 MultiPort start --------------";
    m_endBanner = "--------------- LTE NSFT V3 MultiPort end ---------------";
}

void CLteNsftV3MultiPortClass::ParseTrxCaInfo() {
    Log(m_handleId, "CLteNsftV3MultiPortClass::ParseTrxCaInfo()");
    try {
        // Tx comes first, and a failure there throws, so the Rx table is then not read and the Tx
        // error is the one reported.
        ParseTrxCaInfoForTxRoute();
        ParseTrxCaInfoForRxRoute();
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (...) {
        FailV3(3000, "QUORCalibrationLibrary::CLteNsftV3MultiPortClass::ParseTrxCaInfo",
               "ParseTrxCaInfo");
    }
}

}  // namespace QUORCalibrationLibrary
