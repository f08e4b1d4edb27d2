// Serial ports on a pseudo terminal: what one side writes the other reads, a read without
// bytes ends at its time-out with none, a second holder and a missing port are refused naming
// the path, and the line settings read back as the line was set.

#include "portable/serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace QUORCalibrationLibrary {
namespace {

// The far end of a port: the terminal's master side.
class SerialPortTest : public ::testing::Test {
  protected:
    void SetUp() override {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        path_ = ptsname(master_);
        // Raw bytes both ways, as a device line carries them.
        termios line{};
        ASSERT_EQ(tcgetattr(master_, &line), 0);
        cfmakeraw(&line);
        ASSERT_EQ(tcsetattr(master_, TCSANOW, &line), 0);
    }
    void TearDown() override {
        CloseSerialPort(&port_);
        close(master_);
    }
    int master_ = -1;
    std::string path_;
    SerialPort port_;
};

TEST_F(SerialPortTest, BytesCrossBothWays) {
    std::string reason;
    ASSERT_EQ(OpenSerialPortPath(path_.c_str(), &port_, &reason), 0) << reason;
    ASSERT_EQ(SetSerialCommTimeouts(&port_, 2000), 0);
    ASSERT_EQ(write(master_, "AT\r", 3), 3);
    char in[16] = {};
    uint32_t done = 0;
    ASSERT_EQ(ReadSerialPort(port_, in, sizeof in, &done), 0);
    EXPECT_EQ(std::string(in, done), "AT\r");

    ASSERT_EQ(WriteSerialPort(port_, "OK\r\n", 4, &done), 0);
    EXPECT_EQ(done, 4u);
    char out[16] = {};
    ssize_t got = 0;
    for (int tries = 0; tries < 100 && got < 4; ++tries) {
        const ssize_t n = read(master_, out + got, sizeof out - static_cast<size_t>(got));
        if (n > 0) {
            got += n;
        }
    }
    EXPECT_EQ(std::string(out, static_cast<size_t>(got)), "OK\r\n");
}

TEST_F(SerialPortTest, AReadWithoutBytesEndsAtItsTimeOutWithNone) {
    ASSERT_EQ(OpenSerialPortPath(path_.c_str(), &port_, nullptr), 0);
    ASSERT_EQ(SetSerialCommTimeouts(&port_, 100), 0);
    char in[4] = {};
    uint32_t done = 7;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadSerialPort(port_, in, sizeof in, &done), 0);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(done, 0u);
    EXPECT_GE(waited, std::chrono::milliseconds(90));
    EXPECT_LT(waited, std::chrono::seconds(5));
}

TEST_F(SerialPortTest, ASecondHolderAndAMissingPortAreRefusedByPath) {
    ASSERT_EQ(OpenSerialPortPath(path_.c_str(), &port_, nullptr), 0);
    SerialPort second;
    std::string reason;
    EXPECT_EQ(OpenSerialPortPath(path_.c_str(), &second, &reason), -1);
    EXPECT_EQ(second.descriptor, -1);
    EXPECT_NE(reason.find(path_), std::string::npos) << reason;
    EXPECT_NE(reason.find("in use"), std::string::npos) << reason;
    // Released, it can be had again.
    ASSERT_EQ(CloseSerialPort(&port_), 0);
    EXPECT_EQ(OpenSerialPortPath(path_.c_str(), &second, &reason), 0) << reason;
    EXPECT_EQ(CloseSerialPort(&second), 0);
    EXPECT_EQ(CloseSerialPort(&second), -1) << "closed already";

    const std::string missing = "/dev/quorcal-no-such-port";
    EXPECT_EQ(OpenSerialPortPath(missing.c_str(), &second, &reason), -1);
    EXPECT_NE(reason.find(missing), std::string::npos) << reason;
    EXPECT_EQ(access(missing.c_str(), F_OK), -1) << "nothing was made";
    // A plain file is no port.
    EXPECT_EQ(OpenSerialPortPath("/dev/null", &second, &reason), -1);
    EXPECT_NE(reason.find("/dev/null"), std::string::npos) << reason;
}

TEST_F(SerialPortTest, TheLineSettingsReadBackAsSet) {
    ASSERT_EQ(OpenSerialPortPath(path_.c_str(), &port_, nullptr), 0);
    termios line{};
    ASSERT_EQ(tcgetattr(port_.descriptor, &line), 0);
    cfsetospeed(&line, B115200);
    cfsetispeed(&line, B115200);
    line.c_cflag |= CSTOPB;
    ASSERT_EQ(tcsetattr(port_.descriptor, TCSANOW, &line), 0);
    SerialSettings settings;
    ASSERT_EQ(GetSerialCommState(port_, &settings), 0);
    EXPECT_EQ(settings.baudRate, 115200u);
    EXPECT_EQ(settings.stopBits, 2);
    // The open left raw bytes: eight data bits, no parity (a pseudo terminal keeps no other).
    EXPECT_EQ(settings.dataBits, 8);
    EXPECT_EQ(settings.parity, 'N');
    EXPECT_EQ(GetSerialCommState(SerialPort{}, &settings), -1);
}

TEST(SerialPortPathTest, PortNumbersCountFromOne) {
    EXPECT_EQ(SerialPortPath(1), "/dev/ttyS0");
    EXPECT_EQ(SerialPortPath(12), "/dev/ttyS11");
    EXPECT_EQ(SerialPortPath(0), "");
    SerialPort port;
    std::string reason;
    const int zero = 0;
    EXPECT_EQ(OpenSerialPort(&zero, &port, &reason), -1);
    EXPECT_EQ(OpenSerialPort(nullptr, &port, &reason), -1);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
