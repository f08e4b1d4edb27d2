#pragma once
// The report columns the smart characterisations share: the measurement part of an RF KPI
// line (after each item's own candidate columns) and the whole de-sense header. The ET lab
// tuning writes the same de-sense header.

namespace QUORCalibrationLibrary {

inline constexpr char kSmartRfKpiColumns[] =
    "GroupIdx, SubGroupIdx, Test Case, Band, Comp Route, FEBW, Num CC, UL_BW_CC0(MHz), "
    "UL_BW_CC1(MHz), UL_CC0_SCS(KHz), UL_CC1_SCS(KHz), UL_Freq_CC0(1KHz), UL_Freq_CC1(1KHz), "
    "Prf_CC0(dBm), Prf_CC1(dBm), TxPower, CheckPower, MPR, UL_CC0_RB_Offset, UL_CC0_RB_Length, "
    "UL_CC1_RB_Offset, UL_CC1_RB_Length, UL_MCS_Mode, Pwr(dBm), EUTRA_L(dBc), EUTRA_R(dBc), "
    "UTRA1_L(dBc), UTRA1_R(dBc), UTRA2_L(dBc), UTRA2_R(dBc), EUTRA_WC_Margin(dBc), "
    "UTRA1_WC_Margin(dBc), UTRA2_WC_Margin(dBc), SEM1_L(dBm), SEM1_R(dBm), SEM2_L(dBm), "
    "SEM2_R(dBm), SEM3_L(dBm), SEM3_R(dBm), SEM4_L(dBm), SEM4_R(dBm), SEM_WC_Margin(dB), "
    "Spur_L(dBm), Spur_R(dBm), Spur_WC_Margin(dB), EVM_rms(%), Current(mA), DL_Freq_CC0(1KHz), "
    "0dBm SensLvl, 0dBm BER(%), Pmax SensLvl, Pmax BER(%), De-sense(dB), Power P/F, ACLR P/F, "
    "SEM P/F, SPUR P/F, EVM P/F, Current P/F, TxD P/F";

inline constexpr char kSmartDesenseHeader[] =
    "Candidate, Test Case, Band, Comp Route, FEBW, UL_MCS_Mode, DL_Freq_CC0(KHz), "
    "0dBm DL_Lvl(dBm), 0dBm BER(%), 0dBm REFSENS, Pmax DL_Lvl(dBm), Pmax BER(%), "
    "Pmax REFSENS, TxD(dB)";

// The code-word candidate's own columns before the measurement part.
inline constexpr char kSmartCodeWordColumns[] =
    "Addr[0], Addr[1], Addr[2], Addr[3], Addr[4], CW[0], CW[1], CW[2], CW[3], CW[4], ";

}  // namespace QUORCalibrationLibrary
