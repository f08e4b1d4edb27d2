#include "portable/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "portable/file_system.h"

namespace QUORCalibrationLibrary {

namespace {

void SetReason(std::string* reason, const std::string& text) {
    if (reason != nullptr) {
        *reason = text;
    }
}

uint32_t BaudRateOf(speed_t speed) {
    struct Rate {
        speed_t speed;
        uint32_t rate;
    };
    static const Rate kRates[] = {
        {B50, 50},       {B75, 75},         {B110, 110},       {B134, 134},       {B150, 150},
        {B200, 200},     {B300, 300},       {B600, 600},       {B1200, 1200},     {B1800, 1800},
        {B2400, 2400},   {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
        {B57600, 57600}, {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
    };
    for (const Rate& rate : kRates) {
        if (rate.speed == speed) {
            return rate.rate;
        }
    }
    return 0;
}

// Waits until the port is ready for `events` or the port's time-out passes; 1 ready, 0 timed
// out, -1 failed.
int WaitFor(const SerialPort& port, short events) {
    pollfd entry{port.descriptor, events, 0};
    const int timeout = port.timeoutMs == 0 ? -1
                        : port.timeoutMs > static_cast<uint32_t>(INT_MAX)
                            ? INT_MAX
                            : static_cast<int>(port.timeoutMs);
    for (;;) {
        const int ready = poll(&entry, 1, timeout);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return ready;
        }
        return (entry.revents & (POLLERR | POLLNVAL)) != 0 ? -1 : 1;
    }
}

}  // namespace

std::string SerialPortPath(int number) {
    return number < 1 ? std::string() : "/dev/ttyS" + std::to_string(number - 1);
}

int OpenSerialPort(const int* number, SerialPort* port, std::string* reason) {
    const std::string path = number != nullptr ? SerialPortPath(*number) : std::string();
    if (path.empty()) {
        SetReason(reason, "no serial port number");
        return -1;
    }
    return OpenSerialPortPath(path.c_str(), port, reason);
}

int OpenSerialPortPath(const char* path, SerialPort* port, std::string* reason) {
    if (path == nullptr || port == nullptr || port->descriptor >= 0) {
        SetReason(reason, "no serial port to open");
        return -1;
    }
    // An existing port only: no file is made for a missing one.
    const int descriptor = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        SetReason(reason, std::string("Serial port ") + path + ": " + SystemErrorText(errno));
        return -1;
    }
    if (!isatty(descriptor)) {
        close(descriptor);
        SetReason(reason, std::string("Serial port ") + path + ": not a serial port");
        return -1;
    }
    // Held alone: a second holder of the port is refused while this one has it.
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(descriptor);
        SetReason(reason, std::string("Serial port ") + path + ": " +
                              (error == EWOULDBLOCK ? std::string("in use by another holder")
                                                    : SystemErrorText(error)));
        return -1;
    }
    // Bytes pass as they are, without line editing or echo; the speed stays as set.
    termios line{};
    bool raw = tcgetattr(descriptor, &line) == 0;
    if (raw) {
        cfmakeraw(&line);
        raw = tcsetattr(descriptor, TCSANOW, &line) == 0;
    }
    if (!raw) {
        const int error = errno;
        close(descriptor);
        SetReason(reason, std::string("Serial port ") + path + ": " + SystemErrorText(error));
        return -1;
    }
    port->descriptor = descriptor;
    port->path = path;
    port->timeoutMs = 0;
    return 0;
}

int GetSerialCommState(const SerialPort& port, SerialSettings* settings) {
    termios line{};
    if (settings == nullptr || port.descriptor < 0 || tcgetattr(port.descriptor, &line) != 0) {
        return -1;
    }
    settings->baudRate = BaudRateOf(cfgetospeed(&line));
    switch (line.c_cflag & CSIZE) {
        case CS5:
            settings->dataBits = 5;
            break;
        case CS6:
            settings->dataBits = 6;
            break;
        case CS7:
            settings->dataBits = 7;
            break;
        default:
            settings->dataBits = 8;
            break;
    }
    settings->parity = (line.c_cflag & PARENB) == 0   ? 'N'
                       : (line.c_cflag & PARODD) != 0 ? 'O'
                                                      : 'E';
    settings->stopBits = (line.c_cflag & CSTOPB) != 0 ? 2 : 1;
    return 0;
}

int SetSerialCommTimeouts(SerialPort* port, uint32_t timeoutMs) {
    if (port == nullptr || port->descriptor < 0) {
        return -1;
    }
    port->timeoutMs = timeoutMs;
    return 0;
}

int ReadSerialPort(const SerialPort& port, void* buffer, uint32_t size, uint32_t* done) {
    if (done != nullptr) {
        *done = 0;
    }
    if (port.descriptor < 0 || (buffer == nullptr && size != 0)) {
        return -1;
    }
    if (size == 0) {
        return 0;
    }
    const int ready = WaitFor(port, POLLIN);
    if (ready <= 0) {
        return ready == 0 ? 0 : -1;
    }
    ssize_t count = -1;
    do {
        count = read(port.descriptor, buffer, size);
    } while (count < 0 && errno == EINTR);
    if (count < 0) {
        return errno == EAGAIN ? 0 : -1;
    }
    if (done != nullptr) {
        *done = static_cast<uint32_t>(count);
    }
    return 0;
}

int WriteSerialPort(const SerialPort& port, const void* buffer, uint32_t size, uint32_t* done) {
    if (done != nullptr) {
        *done = 0;
    }
    if (port.descriptor < 0 || (buffer == nullptr && size != 0)) {
        return -1;
    }
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    uint32_t written = 0;
    while (written < size) {
        const int ready = WaitFor(port, POLLOUT);
        if (ready < 0) {
            return -1;
        }
        if (ready == 0) {
            break;
        }
        const ssize_t count = write(port.descriptor, bytes + written, size - written);
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return -1;
        }
        written += static_cast<uint32_t>(count);
        if (done != nullptr) {
            *done = written;
        }
    }
    return 0;
}

int CloseSerialPort(SerialPort* port) {
    if (port == nullptr || port->descriptor < 0) {
        return -1;
    }
    const int result = close(port->descriptor);
    port->descriptor = -1;
    return result == 0 ? 0 : -1;
}

}  // namespace QUORCalibrationLibrary
