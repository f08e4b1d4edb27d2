/*
 * Turns a band's bypass text into FE / FE-LG pairs and takes the matching entries of one direction
 * out of a verify list. The work has two phases: matches are only marked while path attributes are
 * being looked up, and the list is rebuilt after the last lookup has succeeded. A failed lookup
 * therefore leaves the list whole, though lines already logged stay in the log.
 */
#include "nsft/tas/tas_path_bypass.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "nsft/tas/tas_step_generation.h"

namespace QUORCalibrationLibrary {
namespace {

// Nine digits stay below 2^32, so stoul cannot go out of range and the cast loses nothing. A
// longer run is cut: 1234567890 reads as 123456789.
constexpr size_t kMaxDigits = 9;

std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> tokens;
    std::string current;
    for (const char c : text) {
        if (c == ',' || c == ';' || std::isspace(static_cast<unsigned char>(c))) {
            if (!current.empty()) {
                tokens.push_back(current);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        tokens.push_back(current);
    }
    return tokens;
}

}  // namespace

std::vector<TasFePair> ParseTasFePairs(const std::string& text) {
    std::vector<TasFePair> pairs;
    for (const std::string& token : Tokens(text)) {
        // A fresh pair per token: a token with one number is that FE with every FE-LG.
        uint32_t numbers[2] = {0, 0};
        size_t count = 0;
        std::string run;
        // Only the first two runs count: "3.1.7" gives FE 3 and FE-LG 1 and drops the 7.
        const auto flush = [&] {
            if (!run.empty() && count < 2) {
                numbers[count++] = static_cast<uint32_t>(std::stoul(run.substr(0, kMaxDigits)));
            }
            run.clear();
        };
        for (const char c : token) {
            if (std::isdigit(static_cast<unsigned char>(c))) {
                run += c;
            } else {
                flush();
            }
        }
        // A token ending in a digit still has its last run open here; without this call "5" would
        // give no pair.
        flush();
        if (count > 0) {
            pairs.push_back({numbers[0], numbers[1]});
        }
    }
    return pairs;
}

bool BypassTasTestPaths(std::vector<MMTST_TAS_VERIFY_INFO_T>& list, bool tx,
                        const TasPathBypassLookups& lookups, std::vector<std::string>& log,
                        uint16_t& failedIndex) {
    std::vector<uint16_t> bands;
    for (const MMTST_TAS_VERIFY_INFO_T& e : list) {
        if (std::find(bands.begin(), bands.end(), e.band) == bands.end()) {
            bands.push_back(e.band);
        }
    }
    std::vector<bool> removed(list.size(), false);
    for (const uint16_t band : bands) {
        const std::vector<TasFePair> pairs =
            lookups.text ? ParseTasFePairs(lookups.text(band)) : std::vector<TasFePair>{};
        for (const TasFePair& pair : pairs) {
            for (size_t i = 0; i < list.size(); ++i) {
                const TasVerifyEntryView v = ViewOf(list[i]);
                const bool noPath = tx ? v.txCarkit == kTasNoCarkit
                                       : v.rxmCarkit == kTasNoCarkit || v.rxdCarkit == kTasNoCarkit;
                // The removed test keeps an entry matched by two pairs from being looked up and
                // logged twice.
                if (removed[i] || v.band != band || noPath) {
                    continue;
                }
                const uint16_t index = tx ? v.txRoute : v.rxRoute;
                // Without an attribute function the first entry that needs one fails the call; a
                // band without pairs does not get this far.
                const std::optional<TasFePair> path =
                    lookups.attributes ? lookups.attributes(index) : std::nullopt;
                if (!path) {
                    failedIndex = index;
                    return false;
                }
                if (path->fe == pair.fe && (pair.feLg == 0 || path->feLg == pair.feLg)) {
                    char line[128];
                    std::snprintf(line, sizeof line,
                                  "[Bypass]%s Verify Index:(%3u), Band:(%2u), FE:(%3u), FELG:(%3u)",
                                  tx ? "TX" : "RX", index, band, path->fe, path->feLg);
                    log.emplace_back(line);
                    removed[i] = true;
                }
            }
        }
    }
    // The survivors keep their order.
    std::vector<MMTST_TAS_VERIFY_INFO_T> kept;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!removed[i]) {
            kept.push_back(list[i]);
        }
    }
    list.swap(kept);
    return true;
}

}  // namespace QUORCalibrationLibrary
