/*
 * Prints, as key-and-value text, the radio state the bench holds for a phone next to what its
 * truth says, and separately the WiFi NVRAM alone. WriteWcnPhoneRecord enters the bench once and
 * hands the state to WriteWifi and WriteBt, which work on the references they get and do not look
 * the phone up again. KeepWifiNvramFile picks a folder from the environment and lets
 * WriteWifiNvramFile fill the file there.
 */
#include "bench/wcn/wcn_phone_record.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/wcn/wcn_bench.h"

namespace quorsim {
namespace wcn {
namespace {

// The radio-setting bytes of the highest level (9) per antenna.
constexpr std::size_t kLevel9Byte[] = {25, 182};
constexpr std::uint32_t kRadioSettingField = 2;
constexpr std::uint32_t kXoTrimField = 3;

void WriteWifi(const Truth& truth, const WcnBench::WifiState& wifi, std::ostream& out) {
    const bool rvx = truth.wifi.commandSet == WifiCommandSet::kRvx;
    out << "[WCN WiFi]\nCommandSet = " << (rvx ? 1 : 0) << "\n";
    if (!rvx) {
        for (std::size_t i = 0; i < wifi.femNv.size(); ++i)
            out << "FemNv." << i << " = " << wifi.femNv[i] << "\nTrueFem." << i << " = "
                << truth.wifi.femTrue[i] << "\n";
    } else {
        out << "CrystalErrorPpm = " << CrystalErrorPpm(truth.wifi, wifi) << "\n";
        for (const auto& [key, value] : wifi.compensations) {
            // The map's key runs type, antenna, channel, but the printed name runs type, channel,
            // antenna; mixing up the two orders would attach values to the wrong name.
            const auto& [type, antenna, channel] = key;
            WifiTx tx;
            tx.channelType = type;
            tx.channel = channel;
            tx.antenna = antenna;
            const std::string at = std::to_string(type) + "." + std::to_string(channel) + "." +
                                   std::to_string(antenna);
            // WifiOffsetDb is in dB, the compensation in 1/256 dB with the opposite sign: an
            // offset of +0.5 dB prints -128, so a stored -128 cancels it exactly.
            out << "Compensation." << at << " = " << value << "\nTrueCompensation." << at << " = "
                << -256.0 * WifiOffsetDb(truth.wifi, tx) << "\n";
        }
    }
    out << "\n";
}

void WriteBt(const Truth& truth, const Knobs& knobs, WcnBench::BtState& bt, std::ostream& out) {
    auto& nvram = BtNvramLocked(truth.bt, bt);
    out << "[WCN Bluetooth]\n";
    const std::vector<std::uint8_t>& trim = nvram[kXoTrimField];
    // The trim step sits in byte 1, so a shorter field prints neither line.
    if (trim.size() > 1) {
        const int step = BtTrimStepOfByte(trim[1]);
        out << "XoStep = " << step << "\nIcftKhz = " << BtIcftKhz(truth.bt, knobs, step) << "\n";
    }
    const std::vector<std::uint8_t>& radio = nvram[kRadioSettingField];
    for (std::size_t antenna = 0; antenna < 2; ++antenna) {
        const std::size_t byte = kLevel9Byte[antenna];
        // The byte is a signed count of quarter dB: 0xFC is -4, or -1.0 dB, which with an antenna
        // error of +1.5 dB prints 0.5. A field too short for the antenna's byte leaves that line
        // out.
        if (byte < radio.size())
            out << "TxErrorDb." << antenna << " = "
                << 0.25 * static_cast<std::int8_t>(radio[byte]) + truth.bt.antErrorDb[antenna]
                << "\n";
    }
    out << "\n";
}

}  // namespace

void WriteWifiNvramFile(int handle, std::ostream& out) {
    WcnBench::Instance().With(handle, [&](Truth& truth, Knobs&, WcnBench::WifiState& wifi,
                                          WcnBench::BtState&, WcnBench::InstrumentState&) {
        const bool rvx = truth.wifi.commandSet == WifiCommandSet::kRvx;
        out << "[WIFI NVRAM]\nCommandSet = " << (rvx ? 1 : 0) << "\n";
        if (!rvx) {
            for (std::size_t i = 0; i < wifi.femNv.size(); ++i)
                out << "FemNv." << i << " = " << wifi.femNv[i] << "\n";
            return;
        }
        out << "C1 = " << wifi.c1 << "\nC2 = " << wifi.c2 << "\n";
        for (const auto& [key, value] : wifi.compensations) {
            const auto& [type, antenna, channel] = key;
            out << "Compensation." << type << "." << channel << "." << antenna << " = " << value
                << "\n";
        }
    });
}

void KeepWifiNvramFile(int handle) {
    const char* folder = std::getenv("QUORSIM_ADB_DIR");
    // An empty variable counts as unset, so the second name is tried then too.
    if (folder == nullptr || *folder == '\0')
        folder = std::getenv("QUORCAL_HOST_PROGRAM_DIR");
    if (folder == nullptr || *folder == '\0')
        return;
    const std::string device = std::string(folder) + "/quorsim-" + std::to_string(handle);
    // A folder that cannot be made raises no exception; the file then fails to open and the writes
    // to it do nothing.
    std::error_code ignored;
    std::filesystem::create_directories(device, ignored);
    std::ofstream file(device + "/WIFI", std::ios::binary | std::ios::trunc);
    WriteWifiNvramFile(handle, file);
}

void WriteWcnPhoneRecord(int handle, std::ostream& out) {
    WcnBench::Instance().With(handle, [&](Truth& truth, Knobs& knobs, WcnBench::WifiState& wifi,
                                          WcnBench::BtState& bt, WcnBench::InstrumentState&) {
        if (wifi.commands > 0 || !wifi.compensations.empty() || wifi.xtalFinished)
            WriteWifi(truth, wifi, out);
        if (bt.nvramLoaded)
            WriteBt(truth, knobs, bt, out);
    });
}

}  // namespace wcn
}  // namespace quorsim
