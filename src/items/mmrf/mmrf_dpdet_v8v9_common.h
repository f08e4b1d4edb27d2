#pragma once
// CMmrfEtDpdCommonV8 and CMmrfEtDpdCommonV9: what every DPD and ET item of the eighth and ninth
// multi-mode RF command generations knows of itself: its RAT (16 LTE, any other code NR), its
// kind (DPD or ET), the component routes the user chose per bandwidth index, and the download
// of the waveform pattern the phone calibrates with. They calibrate nothing; the deriving items
// fill the calibration slots.
//
// The route choice is in force only once the deriving item sets m_enableByRoute (the phone
// calibrates by route); until then every route and bandwidth is calibrated.

#include <cstdint>
#include <map>
#include <vector>

#include "items/base/calibration_interface.h"
#include "items/mmrf/mmrf_dpd_pattern.h"

class TIniFile;

namespace QUORCalibrationLibrary {

class CMmrfEtDpdCommonV8 : public ICalibrationInterface {
  public:
    static constexpr uint16_t kRatLte = 16;
    static constexpr uint16_t kRatNr = 32;
    static constexpr uint32_t kRouteBandwidths = 5;

    CMmrfEtDpdCommonV8(IItemHandle* owner, uint32_t handleId, uint16_t rat, bool isDpd);
    ~CMmrfEtDpdCommonV8() override;

    using ICommonInterface::ErrorStatus;
    const char* GetClassName() const override { return "CMmrfEtDpdCommonV8"; }

    void StartCheck() override {}
    void StartCalibration() override {}
    void ParseCalibrationConfig() override {}
    void PopulateInitialValues() override {}
    void WriteCalibrationData() override {}

    // Reads "BW0_<item>K_ROUTE" to "BW4_<item>K_ROUTE" of "LTE DPD Route" (or the NR and ET
    // forms, or `section` when given) into the route map, starting from an empty one; a
    // missing section fails 2000 and keeps the map as it was.
    void ParseRouteConfig(const char* section = nullptr);
    // Whether `compRoute` is calibrated at bandwidth index `bwIndex`.
    bool IsCalTheBW(uint16_t compRoute, uint32_t bwIndex);
    // Downloads the V8 pattern of the item's RAT and `set` (0 calibration, else
    // characterisation); every failure is 4001.
    void SetPatternData(uint32_t set);
    // The DPD items' reading of the phone's special functions and pattern word: calibration
    // by route when both route-map bits are set (then the route configuration is read), and
    // whether the phone asks for the waveform pattern (the return).
    bool ReadDpdRouteAndPatternCapability();
    // The phone's eighth-generation DPD special functions of the item's RAT (the word whose bit
    // 4 asks for the waveform pattern); 0 without a capability record.
    uint32_t DpdSpecialFunctionBitmapV8();

    static uint16_t* SetBitValue(uint16_t* word, int bit, uint8_t value);
    // Only a key that exists changes the bit; only the value 1 sets it.
    static void SetBitFromConfig(uint16_t* word, int bit, TIniFile* file, const char* section,
                                 const char* key);
    static void ReplaceSpacesWithUnderscores(char* text);

    bool IsLteRat() const { return m_rat == kRatLte; }
    const std::map<uint32_t, std::vector<uint16_t>>& RouteMap() const { return m_bwRouteMap; }
    bool EnableByRoute() const { return m_enableByRoute; }
    void SetEnableByRoute(bool enable) { m_enableByRoute = enable; }

  protected:
    [[noreturn]] void Fail(int32_t code, const char* detail);
    // Sends the chunks of pattern `id` with `set` through `send`, which returns the confirm's
    // set_status and text; a set_status other than 1 fails 4001.
    template <typename Send>
    void SendPattern(const DpdPatternId& id, Send&& send);

    std::map<uint32_t, std::vector<uint16_t>> m_bwRouteMap;
    const char* m_itemName;
    uint16_t m_rat;
    bool m_isDpd;
    bool m_enableByRoute = false;
};

class CMmrfEtDpdCommonV9 : public CMmrfEtDpdCommonV8 {
  public:
    CMmrfEtDpdCommonV9(IItemHandle* owner, uint32_t handleId, uint16_t rat, bool isDpd);
    ~CMmrfEtDpdCommonV9() override;

    const char* GetClassName() const override { return "CMmrfEtDpdCommonV9"; }

    // The V9 pattern `version` (1 to 9) of the item's RAT and `set`; nothing at all while
    // m_patternAlreadySet is set; another version fails 4001 before any command.
    void SetPatternData(uint32_t set, uint32_t version);

    // The parameter (bits 2 to 31) of the phone's ET or DPD calibration capability item of the
    // item's RAT; 0 when the phone has no capability record.
    uint32_t GetEtCapabilityParameter();
    uint32_t GetDpdCapabilityParameter();

    // Set by the owner when the phone took an ET/DPD init event for a sequence of items.
    bool m_etDpdInitMode = false;
    // Set by the owner on every item of such a sequence after the first.
    bool m_patternAlreadySet = false;

  private:
    uint32_t CapabilityParameter(size_t lteItem, size_t nrItem);
};

}  // namespace QUORCalibrationLibrary
