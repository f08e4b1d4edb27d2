/*
 * Adapts the CA Tx power item to one carrier path described by an LteApcCaPath record, which
 * supplies the texts, status codes, band parser and phone write command. The base classes do the
 * calibration; this class changes which configuration is read and where each band's table is
 * written. A new path therefore needs a new record rather than a new class.
 */
#include "items/lte/lte_apc_ca_path_class.h"

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "target/qualified_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

// In milliseconds: a band's write may take up to 5 seconds.
constexpr unsigned int kWriteTimeoutMs = 5000;

}  // namespace

CLteApcCaPathClass::CLteApcCaPathClass(IItemHandle* owner, uint32_t handleId,
                                       const LteApcCaPath& path)
    : CLteApcCaClass(owner, handleId), m_path(path) {
    // Replaces the banners, display name and report title set by the CLteApcCaClass constructor.
    // The fetch call and the limit of 11 points set there stay in force.
    ICommonInterface::m_startBanner = path.startBanner;
    ICommonInterface::m_endBanner = path.endBanner;
    ICommonInterface::m_startStatusCode = path.startCode;
    ICommonInterface::m_endStatusCode = path.doneCode;
    ICommonInterface::m_displayName = path.displayName;
    m_reportTitle = path.name;
}

// The result has to match the configuration's section name exactly. Band 7 gives LTE BAND7, then
// the path's name, then TPC, separated by single spaces.
std::string CLteApcCaPathClass::TpcSectionName(uint16_t bandNumber) const {
    return "LTE BAND" + std::to_string(bandNumber) + " " + m_path.name + " TPC";
}

// Calls the parser through the record's member pointer on this object, so each record must set it.
void CLteApcCaPathClass::ParseTpcCalibrationBands() {
    (this->*m_path.parseBands)();
}

void CLteApcCaPathClass::ParseCalibrationConfig() {
    Log(ItemHandleId(), "%s", m_path.parseLine);
    // A null entry means the path has no wanted power offset of its own. The base parse is then
    // all that runs, and its failures are not logged under the path's parse name.
    if (m_path.wantedPowerOffset == nullptr) {
        CLteApcClass::ParseCalibrationConfig();
        return;
    }
    RunLoggingFailures(ItemHandleId(), m_path.parseName, ItemStatus(), [&] {
        // Comes before the loop, so that the loop runs over the band list as the base parse leaves
        // it.
        CLteApcClass::ParseCalibrationConfig();
        ConfigReader reader(Cfg(), ItemStatus());
        for (const uint8_t band : m_calibrationBandList) {
            // Stored by band index but read from the section named after the band, one value for
            // each calibrated band.
            m_wantedPowerOffset[band] =
                reader.Real(*m_path.wantedPowerOffset, BandName(band).c_str());
        }
    });
}

void CLteApcCaPathClass::WriteNvramDataByBand(uint8_t bandIndex) {
    Log(ItemHandleId(), m_path.writeLine, BandNumber(bandIndex));
    // The table is looked up by band index, while the command and the log line use the band
    // number; the two must not be swapped.
    const LteTpcRecord& record = GetTpcTableReferenceByTableIndex(0, bandIndex);
    // Adds a log line with the path's record name and the text of the phone's answer when the
    // write fails.
    const CheckedCalls calls = Calls().WithFailureAction([&](int32_t answer) {
        LogError(
            ItemHandleId(), "%s",
            ErrorDetailCommandErrorString(m_path.writeRecordName, answer, TargetErrorText(answer))
                .c_str());
    });
    (calls.*m_path.writeRecord)(static_cast<int>(ItemHandleId()),
                                static_cast<unsigned char>(BandNumber(bandIndex)), &record,
                                kWriteTimeoutMs);
}

}  // namespace QUORCalibrationLibrary
