#pragma once
// CGpsCoClockClass: the GPS co-clock item. The GPS runs from the modem's crystal and needs its
// error against temperature, ppm = C0 + C1 (T - T0) + C2 (T - T0)^2 + C3 (T - T0)^3, of which
// the phone (or a default) gives T0, C2 and C3. The item heats the phone with GSM bursts, reads
// the crystal's temperature (a thermistor ratio, or degrees where the phone can) and lets the
// tester measure the burst's frequency error; the points sit in the handle so that one taken
// right after the GSM AFC joins those the item takes later, and C0 and C1 are fitted over all
// of them. The result goes to the calibration-data file, the phone (its co-TMS data, the
// modem's record, or the application processor's record through a connection switch) and the
// C2K share.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "items/base/gsm/gsm_calibration_interface.h"
#include "items/gsm/gps_co_clock_values.h"

namespace QUORCalibrationLibrary {

inline constexpr const char kGpsCoClockSection[] = "GPS COClock calibration";
inline constexpr const char kGpsCoClockCoefficientsSection[] = "GPS COClock Coefficients";
// The four values the item keeps, in this order, by the names of their keys in the
// coefficients section and of their fields in the modem's record alike.
inline constexpr size_t kGpsCoClockValueCount = 4;
inline constexpr const char* kGpsCoClockValueNames[kGpsCoClockValueCount] = {"C0", "C1", "initU",
                                                                             "lastU"};
inline constexpr const char kGpsCoClockModemLid[] = "NVRAM_EF_GPS_CO_CLOCK_DATA_LID";
inline constexpr const char kGpsCoClockApLid[] = "AP_CFG_CUSTOM_FILE_GPS_LID";
inline constexpr const char kRfSpecialCoefLid[] = "NVRAM_EF_L1_RFSPECIALCOEF_LID";
inline constexpr const char kFixAfcEnableField[] = "RFSpecialCoef.rx.fixafc.fixafc_en";

class CGpsCoClockClass : public IGsmCalibrationInterface {
  public:
    CGpsCoClockClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CGpsCoClockClass() override;

    const char* GetClassName() const override { return "CGpsCoClockClass"; }

    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void StartCheck() override;
    void WriteCalibrationData() override;

    // Heats, then measures one point into the handle's tables at the index.
    void Measure(uint32_t arfcn, uint32_t pcl, uint8_t index);
    void PresetInstrument(uint32_t band, uint32_t arfcn, uint32_t pcl);
    // C0 and C1 to the phone, then to the C2K share.
    void WriteNvram();

    // A checked command fails with 4001 and the command's code, logged as an error.
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;

    // The calibration-data operations, without a calibration: C0, C1 and the first and last
    // point's temperatures from and to the phone or a calibration-data file. Each answers 0,
    // or 1 with the item's error status set when it failed.
    int32_t ReadFromTarget(void*) override;
    int32_t WriteToTarget(void*) override;
    int32_t ImportFromFile(void* file, const char*) override;
    int32_t ExportToFile(void* file, const char*) override;
    bool IsSectionExist(void* file, const char*) override;
    int32_t GetCalDataItemInfo(const char** name, const char** category, const char** description,
                               uint32_t*) override;

    float C0() const { return m_c0; }
    float C1() const { return m_c1; }
    int PointCount() const { return m_pointCount; }
    uint32_t Band() const { return m_band; }

  protected:
    // One heating or measuring burst with its retries; measuring gives the temperature (ratio
    // or degrees) and the frequency error in Hz.
    void TransmitAndMeasure(uint32_t arfcn, uint32_t pcl, bool measuring, uint32_t index,
                            float* temperature, double* hz);
    void TransmitOnce(uint32_t arfcn, uint32_t pcl, bool measuring, uint32_t index,
                      float* temperature, double* hz);
    void Burst(uint32_t arfcn, uint32_t pcl, bool measuring, uint32_t index, float* temperature,
               double* hz);
    uint32_t MeasuringArfcn() const;
    uint32_t Pcl() const { return m_band == 1 || m_band == 2 ? 5u : 0u; }
    void SelectBand1900();
    // Refuses a configuration whose points would not fit the handle's tables.
    void CheckPointRoom();

    void CheckModemFixAfcFeature();
    // The LTE capability's co-TMS bit: C0 and C1 go to the LTE co-TMS data, not to a record.
    bool HasLteCoTms();
    void WriteGpsCoTmsToNvram();
    void WriteGpsCoClockToMdNvram();
    void WriteGpsCoClockToSpNvram();
    void WriteApRecord();
    void ShareC0C1ToC2K();
    void Switch2AP();
    void Switch2Modem();
    int ConnectMD(uint32_t media, uint32_t port);
    bool HasModemCoClockRecord();
    float FirstTemperature();
    float LastTemperature();
    // The values to keep, in the order of kGpsCoClockValueNames.
    std::array<float, kGpsCoClockValueCount> KeptValues();
    // The capability facts the calibration-data operations need without a calibration.
    void ReadCapabilities();
    // The phone's co-TMS data: C2 and C3 where its version keeps them, and C0 and C1 with
    // `withC0C1`.
    void ReadCoTmsData(bool withC0C1);
    void ReadLteCoTmsData();
    // Sets the error and throws it.
    [[noreturn]] void Fail(uint32_t code, const std::string& detail);

    GpsCoClockCapability m_capability;
    // The GPS co-clock word of the GSM capability: bit 0 reported, bits 2-15 the fixed-AFC
    // bypass.
    uint16_t m_coClockWord = 0;
    float m_c0 = 0.0f;
    float m_c1 = 0.0f;
    float m_c2 = 0.0f;
    float m_c3 = 0.0000985f;
    float m_t0 = 30.5f;
    int m_pointCount = 0;
    uint64_t m_firstClockMs = 0;
    uint64_t m_lastClockMs = 0;

    double m_maxFrequencyPpm = 10.0;
    double m_minFrequencyPpm = -10.0;
    double m_maxTemperature = 1.0;
    double m_minTemperature = 0.0;
    double m_maxC0 = 5.0;
    double m_minC0 = -5.0;
    double m_maxC1 = -0.1;
    double m_minC1 = -0.35;
    uint32_t m_txOnDurationMs[kMeasurementTableSize] = {};
    uint32_t m_freqFetchDelayMs = 0;
    int m_steps = 4;
    uint32_t m_band = 0;
    int m_channelShift = 100;
    bool m_measureAfterAfc = false;
    uint32_t m_measuringArfcn[5] = {0, 128, 0, 700, 660};

    uint32_t m_media = 0;
    uint32_t m_port = 0;
    // The first and last point's temperatures a calibration-data read or import gave: without
    // counted points they have no place in the handle's tables, and take the tables' place.
    bool m_haveRecordTemperatures = false;
    float m_initU = 0.0f;
    float m_lastU = 0.0f;
};

}  // namespace QUORCalibrationLibrary
