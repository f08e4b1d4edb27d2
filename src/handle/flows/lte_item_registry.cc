/*
 * Maps the facts in LteChoiceFacts to the item classes of the LTE steps. Constant tables hold rows
 * of class name, RAT, start flag, predicate, builder and lock scope; a step takes a table through
 * its accessor and calls the builder of a row that applies, which returns a new item. Fast hopping
 * needs an order: the Rx gain and Tx power items come first, then the driver, whose builder casts
 * the pointers it is given to the classes it expects. The tables for items and drivers must
 * therefore agree for the same facts.
 */
#include "handle/flows/lte_item_registry.h"

#include <memory>

#include "handle/library_handle.h"
#include "items/base/lte/lte_agc_interface.h"
#include "items/base/lte/lte_apc_interface.h"
#include "items/lte/lte_afc_class.h"
#include "items/lte/lte_agc_2port_cal_class.h"
#include "items/lte/lte_agc_ca_class.h"
#include "items/lte/lte_agc_ca_v2_class.h"
#include "items/lte/lte_agc_ca_v3_class.h"
#include "items/lte/lte_agc_ca_v5_class.h"
#include "items/lte/lte_agc_class.h"
#include "items/lte/lte_apc_ca_class.h"
#include "items/lte/lte_apc_ca_v2_class.h"
#include "items/lte/lte_apc_ca_v3_class.h"
#include "items/lte/lte_apc_ca_v5_class.h"
#include "items/lte/lte_apc_class.h"
#include "items/lte/lte_apc_filter_mode_class.h"
#include "items/lte/lte_apc_hrm_class.h"
#include "items/lte/lte_cap_id_class.h"
#include "items/lte/lte_cim3_class.h"
#include "items/lte/lte_dpd_class.h"
#include "items/lte/lte_dpd_filter_mode_class.h"
#include "items/lte/lte_dpd_hrm_class.h"
#include "items/lte/lte_dpd_pa_class.h"
#include "items/lte/lte_dpd_pa_filter_mode_class.h"
#include "items/lte/lte_dpd_pa_hrm_class.h"
#include "items/lte/lte_dpd_v2_class.h"
#include "items/lte/lte_dpd_v3_class.h"
#include "items/lte/lte_dpd_v5_class.h"
#include "items/lte/lte_et_v2_class.h"
#include "items/lte/lte_et_v3_class.h"
#include "items/lte/lte_et_v5_class.h"
#include "items/lte/lte_etm_class.h"
#include "items/lte/lte_fhc_2port_cal_class.h"
#include "items/lte/lte_fhc_ca_class.h"
#include "items/lte/lte_fhc_ca_elna_class.h"
#include "items/lte/lte_fhc_ca_multi_port_cal_class.h"
#include "items/lte/lte_fhc_ca_v2_class.h"
#include "items/lte/lte_fhc_ca_v2_multi_port_class.h"
#include "items/lte/lte_fhc_ca_v3_class.h"
#include "items/lte/lte_fhc_ca_v3_multi_port_class.h"
#include "items/lte/lte_fhc_ca_v5_class.h"
#include "items/lte/lte_fhc_class.h"
#include "items/lte/lte_fhc_filter_mode_class.h"
#include "items/lte/lte_fhc_hrm_class.h"
#include "items/mmrf/fhc/mmrf_fhc_ca_class.h"
#include "items/mmrf/fhc/mmrf_fhc_multi_cpl_v8_class.h"
#include "items/mmrf/mmrf_dpd_v7_class.h"
#include "items/mmrf/mmrf_dpd_v8_class.h"
#include "items/mmrf/mmrf_dpd_v9_class.h"
#include "items/mmrf/mmrf_et_v7_class.h"
#include "items/mmrf/mmrf_et_v8_class.h"
#include "items/mmrf/mmrf_et_v9_class.h"
#include "items/mmrf/mmrf_fhc_ca_v7_with_items.h"
#include "items/mmrf/mmrf_srs_apc_v7_class.h"
#include "items/mmrf/mmrf_srs_fhc_v7_class.h"
#include "items/multirat/mm_afc_class.h"
#include "items/multirat/rf_self_cal_class.h"
#include "nsft/lte_path/lte_path_test_class.h"

namespace QUORCalibrationLibrary {

namespace {

// The lock scope is the last field of a row. The per-command rows are the multi-mode crystal item,
// the self-calibration, CMmrfFhcCaClass and the V9 DPD and ET items; the other rows take the whole
// item.
constexpr InstrumentLockScope kWhole = InstrumentLockScope::kWholeItem;
constexpr InstrumentLockScope kPerCommand = InstrumentLockScope::kPerCommand;
constexpr E_RAT_INDEX_T kLte = RAT_INDEX_LTE;

// The multi-mode AFC item's RAT selector of LTE.
constexpr uint32_t kMmAfcLte = 0;

// LTE items are built with (handle, handle id, ..., true) and throw when they cannot be.
template <typename T, typename Item, typename... Args>
std::unique_ptr<Item> BuildLteItem(QUORCalibrationLibrary_HANDLE& handle, const char* /*flowName*/,
                                   Args... args) {
    // Args is what the flow hands over beyond the handle, and it stands before the closing true.
    // Item picks the interface the caller gets: CLteAgcClass comes back as ILteAgcInterface for
    // the fast-hopping driver and as ICalibrationInterface in the traditional rows. The flow name
    // is not used; it is accepted so that the function fits the builder type of the row.
    return std::make_unique<T>(&handle, handle.GetHandleId(), args..., true);
}
// Items whose constructor has no most-derived flag.
template <typename T, typename Item, typename... Args>
std::unique_ptr<Item> BuildPlainItem(QUORCalibrationLibrary_HANDLE& handle,
                                     const char* /*flowName*/, Args... args) {
    return std::make_unique<T>(&handle, handle.GetHandleId(), args...);
}

// The multi-mode DPD and ET classes need a RAT code as third argument. Builders of their own bind
// the LTE code, so these rows keep the same two-parameter builder type as the rows of the earlier
// LTE-only generations.
std::unique_ptr<ICalibrationInterface> BuildMmrfDpdV7(QUORCalibrationLibrary_HANDLE& handle,
                                                      const char* /*flowName*/) {
    return std::make_unique<CMmrfDpdV7Class>(&handle, handle.GetHandleId(),
                                             CMmrfDpdV7Class::kRatLte);
}

std::unique_ptr<ICalibrationInterface> BuildMmrfDpdV8(QUORCalibrationLibrary_HANDLE& handle,
                                                      const char* /*flowName*/) {
    return std::make_unique<CMmrfDpdV8Class>(&handle, handle.GetHandleId(),
                                             CMmrfEtDpdCommonV8::kRatLte);
}

std::unique_ptr<ICalibrationInterface> BuildMmrfDpdV9(QUORCalibrationLibrary_HANDLE& handle,
                                                      const char* /*flowName*/) {
    return std::make_unique<CMmrfDpdV9Class>(&handle, handle.GetHandleId(),
                                             CMmrfEtDpdCommonV8::kRatLte);
}

std::unique_ptr<ICalibrationInterface> BuildMmrfEtV7(QUORCalibrationLibrary_HANDLE& handle,
                                                     const char* /*flowName*/) {
    return std::make_unique<CMmrfEtCalibrationV7>(&handle, handle.GetHandleId(),
                                                  CMmrfEtCalibrationV7::kRatLte);
}

std::unique_ptr<ICalibrationInterface> BuildMmrfEtV8(QUORCalibrationLibrary_HANDLE& handle,
                                                     const char* /*flowName*/) {
    return std::make_unique<CMmrfEtCalibrationV8>(&handle, handle.GetHandleId(),
                                                  CMmrfEtDpdCommonV8::kRatLte);
}

std::unique_ptr<ICalibrationInterface> BuildMmrfEtV9(QUORCalibrationLibrary_HANDLE& handle,
                                                     const char* /*flowName*/) {
    return std::make_unique<CMmrfEtCalibrationV9>(&handle, handle.GetHandleId(),
                                                  CMmrfEtDpdCommonV8::kRatLte);
}

std::unique_ptr<ICalibrationInterface> BuildCrystalMmAfc(QUORCalibrationLibrary_HANDLE& handle,
                                                         const char* /*flowName*/) {
    // The last two arguments are a bool and then the RAT selector, while the SRS builders put
    // their bool last. bool and uint32_t convert to each other implicitly, so a swap may compile
    // without a message.
    return std::make_unique<CMmAfcClass>(&handle, handle.GetHandleId(), true, kMmAfcLte);
}

// The multi-mode fast-hopping item of LTE, in TAS mode for the TAS calibration.
std::unique_ptr<ICalibrationInterface> BuildMmrfFhc(QUORCalibrationLibrary_HANDLE& handle,
                                                    const char* /*flowName*/) {
    return std::make_unique<CMmrfFhcCaClass>(&handle, handle.GetHandleId(), 0);
}
std::unique_ptr<ICalibrationInterface> BuildMmrfFhcTas(QUORCalibrationLibrary_HANDLE& handle,
                                                       const char* /*flowName*/) {
    // The item is held by its concrete type until the mode is set, because the caller gets only
    // the interface. The mode is thus in place before a flow can run the item, and if setting it
    // throws, the item is deleted on the way out.
    auto item = std::make_unique<CMmrfFhcCaClass>(&handle, handle.GetHandleId(), 0);
    item->SetTasCalibrationMode();
    return item;
}
std::unique_ptr<ICalibrationInterface> BuildMmrfFhcMultiCpl(QUORCalibrationLibrary_HANDLE& handle,
                                                            const char* /*flowName*/) {
    return std::make_unique<CMmrfFhcMultiCplV8Class>(&handle, handle.GetHandleId(), 0);
}

// The fast-hopping drivers of phones without a generation run the plain Rx gain and Tx power
// items their rows build.
std::unique_ptr<ICalibrationInterface> BuildLteFhc(QUORCalibrationLibrary_HANDLE& handle,
                                                   const char* /*flowName*/, ILteAgcInterface* agc,
                                                   ILteApcInterface* apc) {
    // dynamic_cast gives a null pointer, not an exception, when the item is of another class or
    // the pointer is null. The pair must therefore come from the Legacy rows of kFhcAgcRows and
    // kFhcApcRows, which build these two classes. The builder gets plain pointers and takes no
    // ownership, so the flow has to keep both items alive while the driver uses them.
    return std::make_unique<CLteFhcClass>(&handle, handle.GetHandleId(),
                                          dynamic_cast<CLteAgcClass*>(agc),
                                          dynamic_cast<CLteApcClass*>(apc));
}
std::unique_ptr<ICalibrationInterface> BuildLteFhc2Port(QUORCalibrationLibrary_HANDLE& handle,
                                                        const char* /*flowName*/,
                                                        ILteAgcInterface* agc,
                                                        ILteApcInterface* apc,
                                                        ILteAgcInterface* twoPortAgc) {
    // Beyond the pair of the plain driver this one needs the item of kTwoPortAgcRows, which makes
    // a fifth builder parameter and so a row type of its own. The three items have to exist before
    // the driver is built.
    return std::make_unique<CLteFhc2PortCalClass>(
        &handle, handle.GetHandleId(), dynamic_cast<CLteAgcClass*>(agc),
        dynamic_cast<CLteApcClass*>(apc), dynamic_cast<CLteAgc2PortCalClass*>(twoPortAgc));
}

// The CA drivers of phones without a generation run the CA items their rows build; the HRM
// and filter-mode drivers their path's Tx power item.
template <typename Driver>
std::unique_ptr<ICalibrationInterface> BuildLteFhcCa(QUORCalibrationLibrary_HANDLE& handle,
                                                     const char* /*flowName*/,
                                                     ILteAgcInterface* agc, ILteApcInterface* apc) {
    // The multi-port, eLNA and plain CA drivers share these casts, so the choice among them leaves
    // the Rx gain and Tx power rows unchanged.
    return std::make_unique<Driver>(&handle, handle.GetHandleId(),
                                    dynamic_cast<CLteAgcCaClass*>(agc),
                                    dynamic_cast<CLteApcCaClass*>(apc));
}
// The route-list CA drivers run the route-list CA items their rows build.
template <typename Driver>
std::unique_ptr<ICalibrationInterface> BuildLteFhcCaV2(QUORCalibrationLibrary_HANDLE& handle,
                                                       const char* /*flowName*/,
                                                       ILteAgcInterface* agc,
                                                       ILteApcInterface* apc) {
    // Both generation 2 drivers, with and without multi-port, expect the pair that the
    // OfGeneration<2> rows build.
    return std::make_unique<Driver>(&handle, handle.GetHandleId(),
                                    dynamic_cast<CLteAgcCaV2Class*>(agc),
                                    dynamic_cast<CLteApcCaV2Class*>(apc));
}
// The third and fifth CA generations' drivers run their generation's CA items their rows
// build.
template <typename Driver, typename Agc = CLteAgcCaV3Class, typename Apc = CLteApcCaV3Class>
std::unique_ptr<ICalibrationInterface> BuildLteFhcCaV3(QUORCalibrationLibrary_HANDLE& handle,
                                                       const char* /*flowName*/,
                                                       ILteAgcInterface* agc,
                                                       ILteApcInterface* apc) {
    // The generation 3 rows name only the driver and get the V3 pair by default. The generation 4
    // row has to name CLteAgcCaV5Class and CLteApcCaV5Class as well; with the defaults its items
    // would be cast to the V3 classes.
    return std::make_unique<Driver>(&handle, handle.GetHandleId(), dynamic_cast<Agc*>(agc),
                                    dynamic_cast<Apc*>(apc));
}
template <typename Driver, typename Item>
std::unique_ptr<ICalibrationInterface> BuildLteFhcPath(QUORCalibrationLibrary_HANDLE& handle,
                                                       const char* /*flowName*/,
                                                       ILteApcInterface* apc) {
    // These drivers get a Tx power item and no Rx gain item. Item has to be the class the matching
    // Tx power table builds: CLteApcHrmClass for kHrmApcRows, CLteApcFilterModeClass for
    // kFilterModeApcRows.
    return std::make_unique<Driver>(&handle, handle.GetHandleId(), dynamic_cast<Item*>(apc));
}

// Generation 5 runs the V7 list-mode driver on the V7 Rx gain and Tx power items, which are
// not items of the LTE Rx gain and Tx power slots: its row builds all three.
std::unique_ptr<ICalibrationInterface> BuildMmrfFhcCaV7(QUORCalibrationLibrary_HANDLE& handle,
                                                        const char* /*flowName*/,
                                                        ILteAgcInterface* /*agc*/,
                                                        ILteApcInterface* /*apc*/) {
    // The two item parameters stay in the signature because the rows of kFhcRows share one builder
    // type. They can be ignored, as no row of kFhcAgcRows or kFhcApcRows applies to generation 5.
    return std::make_unique<CMmrfFhcCaV7WithItems>(&handle, handle.GetHandleId(), 0u);
}

// The SRS item of LTE, and the SRS driver that runs the SRS item its row builds.
std::unique_ptr<ICalibrationInterface> BuildLteSrsApc(QUORCalibrationLibrary_HANDLE& handle,
                                                      const char* /*flowName*/) {
    return std::make_unique<CMmrfApcSrsV7Class>(&handle, handle.GetHandleId(), 0u, true);
}
std::unique_ptr<ICalibrationInterface> BuildLteSrsFhc(QUORCalibrationLibrary_HANDLE& handle,
                                                      const char* /*flowName*/,
                                                      ICalibrationInterface* srs) {
    // kSrsApcRows builds exactly the class named in the cast, so the cast succeeds for an item
    // from that table. The SRS item has to be built first and kept alive while the driver uses it.
    return std::make_unique<CMmrfFhcSrsV7Class>(&handle, handle.GetHandleId(), 0u,
                                                dynamic_cast<CMmrfApcSrsV7Class*>(srs), true);
}

// The generation rows of the fast-hopping family: the generation capability with its number.
template <uint32_t Generation>
bool OfGeneration(const LteChoiceFacts& f) {
    // Without the capable bit no generation row applies, even if the parameter holds a matching
    // number. A capable word with parameter 5 selects generation 5; the same parameter without the
    // bit leaves the choice to CaWithoutGeneration or Legacy.
    return f.generationCapable && f.generation == Generation;
}
template <uint32_t Generation>
bool OfGenerationMultiPort(const LteChoiceFacts& f) {
    // Wherever this holds, OfGeneration of the same number holds too, so a multi-port row has to
    // stand before the plain one for a search that takes the first match.
    return OfGeneration<Generation>(f) && f.multiPort;
}
// Generations 6 and 7 have no row in kFhcRows; their driver comes from kMmrfFhcRows.
bool DornOrElva(const LteChoiceFacts& f) {
    return f.generationCapable && (f.generation == 6 || f.generation == 7);
}
// With Legacy it splits the phones without a generation by CA support: exactly one of the two
// holds for them, and neither holds once the capable bit is set.
bool CaWithoutGeneration(const LteChoiceFacts& f) {
    return !f.generationCapable && f.caSupport;
}
bool CaWithoutGenerationMultiPort(const LteChoiceFacts& f) {
    return CaWithoutGeneration(f) && f.multiPort;
}
// With multi-port and eLNA both set, this predicate, the multi-port one and CaWithoutGeneration
// all hold; the order of kFhcRows then puts the multi-port driver first.
bool CaWithoutGenerationElna(const LteChoiceFacts& f) {
    return CaWithoutGeneration(f) && f.elnaSupport;
}
bool Legacy(const LteChoiceFacts& f) {
    return !f.generationCapable && !f.caSupport;
}
template <uint32_t Generation>
bool DpdOfGeneration(const LteChoiceFacts& f) {
    // Compares the whole parameter and does not look at dpdCapable. A parameter of 4 selects
    // CMmrfDpdV7Class even with the capable bit clear, so a step that depends on the bit has to
    // test it separately.
    return f.dpdGeneration == Generation;
}
template <uint32_t Generation>
bool EtOfGeneration(const LteChoiceFacts& f) {
    // As for DPD, the capable bit is not tested. A parameter of 3 with bit 29 set has already
    // become 3 in LteChoiceFactsOf, so it matches EtOfGeneration<3> like a plain 3.
    return f.etGeneration == Generation;
}
bool DpdOfGeneration6Or7(const LteChoiceFacts& f) {
    return f.dpdGeneration == 6 || f.dpdGeneration == 7;
}
bool EtOfGeneration6Or7(const LteChoiceFacts& f) {
    return f.etGeneration == 6 || f.etGeneration == 7;
}

// A row of a class not built yet.
#define QUORCAL_LTE_NOT_BUILT(name, flag, applies) \
    { name, kLte, flag, applies, nullptr, kWhole }

// The first two rows share the CAP ID flag. On a capable generation 4 phone both apply and the
// multi-mode item stands first; without V5 AFC support and below generation 4 only the legacy item
// is left. Swapped, the row without a predicate would hide the other from a first-match search.
// The AFC row depends on its own flag alone.
const LteItemRow kCrystalRows[] = {
    {"CMmAfcClass", kLte, START_FLAG_LTE_CAP_ID, &UsesMultiModeCrystal, &BuildCrystalMmAfc,
     kPerCommand},
    {"CLteCapIdClass", kLte, START_FLAG_LTE_CAP_ID, nullptr,
     &BuildLteItem<CLteCapIdClass, ICalibrationInterface>, kWhole},
    {"CLteAfcClass", kLte, START_FLAG_LTE_AFC, nullptr,
     &BuildLteItem<CLteAfcClass, ICalibrationInterface>, kWhole},
};

// The flow supplies the two extra constructor values when it builds the item, which gives this
// table a row type of its own.
const LteSelfCalRow kSelfCalRows[] = {
    {"CRfSelfCalClass", kLte, kNoItemFlag, nullptr,
     &BuildPlainItem<CRfSelfCalClass, ICalibrationInterface, uint32_t, uint16_t>,
     InstrumentLockScope::kPerCommand},
};

// Not built yet: the later CA generations' Rx gain items and the generations' Tx power items;
// the legacy phone's, the first CA generation's, the route-list generation's and the third CA
// generation's Rx gain items and the legacy and CA phones' Tx power items are. Generation 5
// has no row in these two slots: its driver's row builds its V7 items.
const LteAgcRow kFhcAgcRows[] = {
    {"CLteAgcCaV2Class", kLte, kNoItemFlag, &OfGeneration<2>,
     &BuildLteItem<CLteAgcCaV2Class, ILteAgcInterface>, kWhole},
    {"CLteAgcCaV3Class", kLte, kNoItemFlag, &OfGeneration<3>,
     &BuildLteItem<CLteAgcCaV3Class, ILteAgcInterface>, kWhole},
    {"CLteAgcCaV5Class", kLte, kNoItemFlag, &OfGeneration<4>,
     &BuildLteItem<CLteAgcCaV5Class, ILteAgcInterface>, kWhole},
    {"CLteAgcCaClass", kLte, START_FLAG_LTE_AGC, &CaWithoutGeneration,
     &BuildLteItem<CLteAgcCaClass, ILteAgcInterface>, kWhole},
    {"CLteAgcClass", kLte, kNoItemFlag, &Legacy, &BuildLteItem<CLteAgcClass, ILteAgcInterface>,
     kWhole},
};

// The Tx power items go through BuildPlainItem and the Rx gain items above through BuildLteItem,
// as only the latter get the closing true. The predicates mirror those of the Rx gain table:
// generation 4 gets a V5 item from both, Legacy gets CLteAgcClass and CLteApcClass. A change to
// one side alone can leave a driver with a null pointer from its cast.
const LteApcRow kFhcApcRows[] = {
    {"CLteApcCaV2Class", kLte, kNoItemFlag, &OfGeneration<2>,
     &BuildPlainItem<CLteApcCaV2Class, ILteApcInterface>, kWhole},
    {"CLteApcCaV3Class", kLte, kNoItemFlag, &OfGeneration<3>,
     &BuildPlainItem<CLteApcCaV3Class, ILteApcInterface>, kWhole},
    {"CLteApcCaV5Class", kLte, kNoItemFlag, &OfGeneration<4>,
     &BuildPlainItem<CLteApcCaV5Class, ILteApcInterface>, kWhole},
    {"CLteApcCaClass", kLte, kNoItemFlag, &CaWithoutGeneration,
     &BuildPlainItem<CLteApcCaClass, ILteApcInterface>, kWhole},
    {"CLteApcClass", kLte, kNoItemFlag, &Legacy, &BuildPlainItem<CLteApcClass, ILteApcInterface>,
     kWhole},
};

// Generation 4 has no multi-port form of its own.
const LteFhcRow kFhcRows[] = {
    {"CLteFhcCaV2MulitPortClass", kLte, kNoItemFlag, &OfGenerationMultiPort<2>,
     &BuildLteFhcCaV2<CLteFhcCaV2MulitPortClass>, kWhole},
    {"CLteFhcCaV2Class", kLte, kNoItemFlag, &OfGeneration<2>, &BuildLteFhcCaV2<CLteFhcCaV2Class>,
     kWhole},
    {"CLteFhcCaV3MultiPortClass", kLte, kNoItemFlag, &OfGenerationMultiPort<3>,
     &BuildLteFhcCaV3<CLteFhcCaV3MultiPortClass>, kWhole},
    {"CLteFhcCaV3Class", kLte, kNoItemFlag, &OfGeneration<3>, &BuildLteFhcCaV3<CLteFhcCaV3Class>,
     kWhole},
    {"CLteFhcCaV5Class", kLte, kNoItemFlag, &OfGeneration<4>,
     &BuildLteFhcCaV3<CLteFhcCaV5Class, CLteAgcCaV5Class, CLteApcCaV5Class>, kWhole},
    {"CMmrfFhcCaV7Class", kLte, kNoItemFlag, &OfGeneration<5>, &BuildMmrfFhcCaV7, kWhole},
    {"CLteFhcCaMultiPortCalClass", kLte, kNoItemFlag, &CaWithoutGenerationMultiPort,
     &BuildLteFhcCa<CLteFhcCaMultiPortCalClass>, kWhole},
    {"CLteFhcCaELnaClass", kLte, kNoItemFlag, &CaWithoutGenerationElna,
     &BuildLteFhcCa<CLteFhcCaELnaClass>, kWhole},
    {"CLteFhcCaClass", kLte, kNoItemFlag, &CaWithoutGeneration, &BuildLteFhcCa<CLteFhcCaClass>,
     kWhole},
    {"CLteFhcClass", kLte, kNoItemFlag, &Legacy, &BuildLteFhc, kWhole},
};

// CMmrfFhcCaClass takes no Rx gain or Tx power item from the flow, so it has the plain builder
// type and cannot stand in kFhcRows.
const LteItemRow kMmrfFhcRows[] = {
    {"CMmrfFhcCaClass", kLte, kNoItemFlag, &DornOrElva, &BuildMmrfFhc, kPerCommand},
};

// No predicate limits this row to two-port set-ups; the step that takes the table has to decide
// that.
const LteAgcRow kTwoPortAgcRows[] = {
    {"CLteAgc2PortCalClass", kLte, kNoItemFlag, nullptr,
     &BuildLteItem<CLteAgc2PortCalClass, ILteAgcInterface>, kWhole},
};
const LteTwoPortFhcRow kTwoPortFhcRows[] = {
    {"CLteFhc2PortCalClass", kLte, kNoItemFlag, nullptr, &BuildLteFhc2Port, kWhole},
};

const LteApcRow kHrmApcRows[] = {
    {"CLteApcHrmClass", kLte, kNoItemFlag, nullptr,
     &BuildPlainItem<CLteApcHrmClass, ILteApcInterface>, kWhole},
};
// The second row has no predicate and is the fallback, so it has to stay last. The filter-mode
// drivers below follow the same order.
const LteVariantFhcRow kHrmFhcRows[] = {
    {"CLteFhcHrmMultiPortClass", kLte, kNoItemFlag,
     [](const LteChoiceFacts& f) { return f.multiPort; },
     &BuildLteFhcPath<CLteFhcHrmMultiPortClass, CLteApcHrmClass>, kWhole},
    {"CLteFhcHrmClass", kLte, kNoItemFlag, nullptr,
     &BuildLteFhcPath<CLteFhcHrmClass, CLteApcHrmClass>, kWhole},
};
const LteApcRow kFilterModeApcRows[] = {
    {"CLteApcFilterModeClass", kLte, kNoItemFlag, nullptr,
     &BuildPlainItem<CLteApcFilterModeClass, ILteApcInterface>, kWhole},
};
const LteVariantFhcRow kFilterModeFhcRows[] = {
    {"CLteFhcFilterModeMultiPortClass", kLte, kNoItemFlag,
     [](const LteChoiceFacts& f) { return f.multiPort; },
     &BuildLteFhcPath<CLteFhcFilterModeMultiPortClass, CLteApcFilterModeClass>, kWhole},
    {"CLteFhcFilterModeClass", kLte, kNoItemFlag, nullptr,
     &BuildLteFhcPath<CLteFhcFilterModeClass, CLteApcFilterModeClass>, kWhole},
};
const LteItemRow kPathTestRows[] = {
    {"CLtePathTestClass", kLte, kNoItemFlag, nullptr,
     &BuildPlainItem<CLtePathTestClass, ICalibrationInterface>, kWhole},
};

// CA and plain Rx gain stand in separate tables without predicates, so the flow chooses by the
// accessor it calls. The items come back as ICalibrationInterface, which the fast-hopping builders
// do not accept as an Rx gain item.
const LteItemRow kTradCaAgcRows[] = {
    {"CLteAgcCaClass", kLte, kNoItemFlag, nullptr,
     &BuildLteItem<CLteAgcCaClass, ICalibrationInterface>, kWhole},
};
const LteItemRow kTradAgcRows[] = {
    {"CLteAgcClass", kLte, kNoItemFlag, nullptr, &BuildLteItem<CLteAgcClass, ICalibrationInterface>,
     kWhole},
};
const LteItemRow kTradTwoPortAgcRows[] = {
    {"CLteAgc2PortCalClass", kLte, kNoItemFlag, nullptr,
     &BuildLteItem<CLteAgc2PortCalClass, ICalibrationInterface>, kWhole},
};
const LteItemRow kTradApcRows[] = {
    {"CLteApcClass", kLte, kNoItemFlag, nullptr,
     &BuildPlainItem<CLteApcClass, ICalibrationInterface>, kWhole},
};

// The TAS calibration runs the multi-mode fast-hopping item, which its builder puts in TAS
// mode.
const LteItemRow kTasTrxRows[] = {
    {"CMmrfFhcCaClass", kLte, kNoItemFlag, nullptr, &BuildMmrfFhcTas, kPerCommand},
};
const LteItemRow kSrsApcRows[] = {
    {"CMmrfApcSrsV7Class", kLte, kNoItemFlag, nullptr, &BuildLteSrsApc, kWhole},
};
const LteOnItemRow kSrsFhcRows[] = {
    {"CMmrfFhcSrsV7Class", kLte, kNoItemFlag, nullptr, &BuildLteSrsFhc, kWhole},
};
const LteItemRow kMultiCplRows[] = {
    {"CMmrfFhcMultiCplV8Class", kLte, kNoItemFlag, nullptr, &BuildMmrfFhcMultiCpl, kWhole},
};

const LteItemRow kEtmRows[] = {
    {"CLteEtmClass", kLte, kNoItemFlag, nullptr,
     &BuildPlainItem<CLteEtmClass, ICalibrationInterface>, kWhole},
};
// Flag and predicate are the same in the three rows, so nothing in them tells the plain, HRM and
// filter-mode forms apart. A first-match search would never get past CLteDpdPaClass; the step has
// to gate the forms itself. The same goes for kDpdFamilyRows.
const LteItemRow kDpdPaFamilyRows[] = {
    {"CLteDpdPaClass", kLte, kNoItemFlag, nullptr,
     &BuildLteItem<CLteDpdPaClass, ICalibrationInterface>, kWhole},
    {"CLteDpdPaHrmClass", kLte, kNoItemFlag, nullptr,
     &BuildLteItem<CLteDpdPaHrmClass, ICalibrationInterface>, kWhole},
    {"CLteDpdPaFilterModeClass", kLte, kNoItemFlag, nullptr,
     &BuildLteItem<CLteDpdPaFilterModeClass, ICalibrationInterface>, kWhole},
};
const LteItemRow kDpdFamilyRows[] = {
    {"CLteDpdClass", kLte, kNoItemFlag, nullptr, &BuildLteItem<CLteDpdClass, ICalibrationInterface>,
     kWhole},
    {"CLteDpdHrmClass", kLte, kNoItemFlag, nullptr,
     &BuildLteItem<CLteDpdHrmClass, ICalibrationInterface>, kWhole},
    {"CLteDpdFilterModeClass", kLte, kNoItemFlag, nullptr,
     &BuildLteItem<CLteDpdFilterModeClass, ICalibrationInterface>, kWhole},
};
const LteItemRow kCim3Rows[] = {
    {"CLteCim3Class", kLte, kNoItemFlag, nullptr,
     &BuildPlainItem<CLteCim3Class, ICalibrationInterface>, kWhole},
};
// Generations 1 to 3 take the RF RAT number 4, 4 to 7 the multi-mode RAT code 16.
const LteItemRow kDpdGenerationRows[] = {
    {"CLteDpdV2Class", kLte, kNoItemFlag, &DpdOfGeneration<1>,
     &BuildPlainItem<CLteDpdV2Class, ICalibrationInterface>, kWhole},
    {"CLteDpdV3Class", kLte, kNoItemFlag, &DpdOfGeneration<2>,
     &BuildPlainItem<CLteDpdV3Class, ICalibrationInterface>, kWhole},
    {"CLteDpdV5Class", kLte, kNoItemFlag, &DpdOfGeneration<3>,
     &BuildPlainItem<CLteDpdV5Class, ICalibrationInterface>, kWhole},
    {"CMmrfDpdV7Class", kLte, kNoItemFlag, &DpdOfGeneration<4>, &BuildMmrfDpdV7, kWhole},
    {"CMmrfDpdV8Class", kLte, kNoItemFlag, &DpdOfGeneration<5>, &BuildMmrfDpdV8, kWhole},
    {"CMmrfDpdV9Class", kLte, kNoItemFlag, &DpdOfGeneration6Or7, &BuildMmrfDpdV9, kPerCommand},
};
// The class suffix is not the generation number: parameter 1 gives V2, 2 gives V3 and 3 gives V5,
// and the multi-mode table goes on with 4 for V7, 5 for V8, and 6 and 7 for V9. DPD is numbered
// the same way. In fast hopping, by contrast, generation 4 takes the V5 classes and generation 5
// the V7 driver.
const LteItemRow kEtEarlyGenerationRows[] = {
    {"CLteEtV2Class", kLte, kNoItemFlag, &EtOfGeneration<1>,
     &BuildPlainItem<CLteEtV2Class, ICalibrationInterface>, kWhole},
    {"CLteEtV3Class", kLte, kNoItemFlag, &EtOfGeneration<2>,
     &BuildPlainItem<CLteEtV3Class, ICalibrationInterface>, kWhole},
    {"CLteEtV5Class", kLte, kNoItemFlag, &EtOfGeneration<3>,
     &BuildPlainItem<CLteEtV5Class, ICalibrationInterface>, kWhole},
};
// For a given parameter at most one row of the two ET tables applies, and for 0 or 8 none does.
const LteItemRow kEtMmrfGenerationRows[] = {
    {"CMmrfEtCalibrationV7", kLte, kNoItemFlag, &EtOfGeneration<4>, &BuildMmrfEtV7, kWhole},
    {"CMmrfEtCalibrationV8", kLte, kNoItemFlag, &EtOfGeneration<5>, &BuildMmrfEtV8, kWhole},
    {"CMmrfEtCalibrationV9", kLte, kNoItemFlag, &EtOfGeneration6Or7, &BuildMmrfEtV9, kPerCommand},
};

#undef QUORCAL_LTE_NOT_BUILT

}  // namespace

// The tables have internal linkage, so other sources reach them through these accessors. The
// arrays are const and have static storage duration, so their rows stay valid while the steps
// build, run and delete items.
ItemRows<LteItemRow> LteCrystalRows() {
    return RowsOf(kCrystalRows);
}
ItemRows<LteSelfCalRow> LteSelfCalRows() {
    return RowsOf(kSelfCalRows);
}
// The CLteAgcCaClass row is the one row of the Rx gain, Tx power and driver tables with a start
// flag, START_FLAG_LTE_AGC; the others depend on the facts alone.
ItemRows<LteAgcRow> LteFhcAgcRows() {
    return RowsOf(kFhcAgcRows);
}
ItemRows<LteApcRow> LteFhcApcRows() {
    return RowsOf(kFhcApcRows);
}
// For capable generation 3 with multi-port, the Rx gain table gives CLteAgcCaV3Class, the Tx power
// table CLteApcCaV3Class, and here CLteFhcCaV3MultiPortClass comes before CLteFhcCaV3Class. A
// capable generation 1 matches none of the three tables, since Legacy needs the capable bit to be
// clear.
ItemRows<LteFhcRow> LteFhcRows() {
    return RowsOf(kFhcRows);
}
ItemRows<LteItemRow> LteMmrfFhcRows() {
    return RowsOf(kMmrfFhcRows);
}
ItemRows<LteAgcRow> LteTwoPortAgcRows() {
    return RowsOf(kTwoPortAgcRows);
}
ItemRows<LteTwoPortFhcRow> LteTwoPortFhcRows() {
    return RowsOf(kTwoPortFhcRows);
}
ItemRows<LteApcRow> LteHrmApcRows() {
    return RowsOf(kHrmApcRows);
}
ItemRows<LteVariantFhcRow> LteHrmFhcRows() {
    return RowsOf(kHrmFhcRows);
}
ItemRows<LteApcRow> LteFilterModeApcRows() {
    return RowsOf(kFilterModeApcRows);
}
ItemRows<LteVariantFhcRow> LteFilterModeFhcRows() {
    return RowsOf(kFilterModeFhcRows);
}
ItemRows<LteItemRow> LtePathTestRows() {
    return RowsOf(kPathTestRows);
}
ItemRows<LteItemRow> LteTradCaAgcRows() {
    return RowsOf(kTradCaAgcRows);
}
ItemRows<LteItemRow> LteTradAgcRows() {
    return RowsOf(kTradAgcRows);
}
ItemRows<LteItemRow> LteTradTwoPortAgcRows() {
    return RowsOf(kTradTwoPortAgcRows);
}
ItemRows<LteItemRow> LteTradApcRows() {
    return RowsOf(kTradApcRows);
}
ItemRows<LteItemRow> LteTasTrxRows() {
    return RowsOf(kTasTrxRows);
}
ItemRows<LteItemRow> LteSrsApcRows() {
    return RowsOf(kSrsApcRows);
}
ItemRows<LteOnItemRow> LteSrsFhcRows() {
    return RowsOf(kSrsFhcRows);
}
ItemRows<LteItemRow> LteMultiCplRows() {
    return RowsOf(kMultiCplRows);
}
ItemRows<LteItemRow> LteEtmRows() {
    return RowsOf(kEtmRows);
}
ItemRows<LteItemRow> LteDpdPaFamilyRows() {
    return RowsOf(kDpdPaFamilyRows);
}
ItemRows<LteItemRow> LteDpdFamilyRows() {
    return RowsOf(kDpdFamilyRows);
}
ItemRows<LteItemRow> LteCim3Rows() {
    return RowsOf(kCim3Rows);
}
// The predicates of these rows exclude each other, so their order does not affect the choice:
// parameter 3 gives CLteDpdV5Class, 7 gives CMmrfDpdV9Class.
ItemRows<LteItemRow> LteDpdGenerationRows() {
    return RowsOf(kDpdGenerationRows);
}
ItemRows<LteItemRow> LteEtEarlyGenerationRows() {
    return RowsOf(kEtEarlyGenerationRows);
}
// Parameters 4 to 7 find a row here and 1 to 3 in LteEtEarlyGenerationRows, so a step that serves
// the full range has to look in both.
ItemRows<LteItemRow> LteEtMmrfGenerationRows() {
    return RowsOf(kEtMmrfGenerationRows);
}

}  // namespace QUORCalibrationLibrary
