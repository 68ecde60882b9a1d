// SPDX-License-Identifier: GPL-3.0-or-later
#include "Win32SerialPort.h"

#include <windows.h>

#include <algorithm>
#include <utility>

namespace {

// The header keeps the handle as void*, so that it needs no windows.h; each system call casts it
// back here.
HANDLE Handle(void* h) { return static_cast<HANDLE>(h); }

std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    // The first call only measures, the second fills. The length is passed, so no terminator is
    // counted. An empty text has returned already: the system call treats length 0 as an error.
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

// The system's text for an error, without its line end.
std::string SystemMessage(DWORD error)
{
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system stores a pointer to its own buffer through the cast
    // argument; LocalFree must release it. IGNORE_INSERTS leaves placeholders such as %1 alone, as
    // no arguments are given for them.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
    if (buffer)
        LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    if (text.empty())
        return "system error " + std::to_string(error);
    return Utf8(text);
}

}  // namespace

std::string ComOpenFailureLine(int n, unsigned long error)
{
    const std::string port = "COM" + std::to_string(n) + " (" + ComDevicePath(n) + "): ";
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return port + "not found; is the cable plugged in?";
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        // A COM port opens for one program at a time: a refusal means someone has it.
        return port + "access denied; is it in use by another program?";
    default:
        return port + SystemMessage(error);
    }
}

namespace {

BYTE ParityOf(LineSettings::Parity parity)
{
    switch (parity) {
    case LineSettings::Parity::None:
        return NOPARITY;
    case LineSettings::Parity::Even:
        return EVENPARITY;
    case LineSettings::Parity::Odd:
        return ODDPARITY;
    case LineSettings::Parity::Mark:
        return MARKPARITY;
    case LineSettings::Parity::Space:
        return SPACEPARITY;
    }
    return NOPARITY;
}

BYTE StopBitsOf(LineSettings::StopBits stopBits)
{
    switch (stopBits) {
    case LineSettings::StopBits::One:
        return ONESTOPBIT;
    case LineSettings::StopBits::OneAndHalf:
        return ONE5STOPBITS;
    case LineSettings::StopBits::Two:
        return TWOSTOPBITS;
    }
    return ONESTOPBIT;
}

}  // namespace

std::string ComDevicePath(int n) { return n >= 1 ? "\\\\.\\COM" + std::to_string(n) : std::string(); }

std::vector<ComPortEntry> ListComPorts()
{
    std::vector<ComPortEntry> ports;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &key)
        != ERROR_SUCCESS)
        return ports;
    // The index moves on for skipped values too, so one unusable entry does not hide those after
    // it.
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        // Both sizes go in as room and come back as lengths, so they are set afresh on each pass.
        DWORD nameLength = 256;
        wchar_t data[256] = {};
        DWORD dataSize = sizeof data - sizeof(wchar_t);  // room for a terminator the value may lack
        DWORD type = 0;
        const LONG status =
            RegEnumValueW(key, index, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataSize);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS || type != REG_SZ)
            continue;
        // The stored text may or may not end in a terminator: "COM3" can come as 8 or 10 bytes,
        // and both give four characters.
        const std::wstring port(data, wcsnlen(data, dataSize / sizeof(wchar_t)));
        // At least one digit and nothing else must follow COM: "COM12" gives 12, while "COM" and
        // "COM3A" are skipped.
        if (port.size() < 4 || port.compare(0, 3, L"COM") != 0
            || !std::all_of(port.begin() + 3, port.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
            continue;
        ComPortEntry entry;
        entry.number = std::stoi(Utf8(port.substr(3)));
        entry.name = Utf8(port);
        entry.device = Utf8(std::wstring(name, nameLength));
        ports.push_back(std::move(entry));
    }
    RegCloseKey(key);
    // The registry lists values in no useful order. Comparing numbers, not names, puts COM2 before
    // COM10.
    std::sort(ports.begin(), ports.end(),
              [](const ComPortEntry& a, const ComPortEntry& b) { return a.number < b.number; });
    return ports;
}

Win32SerialPort::Win32SerialPort(Post post) : post_(std::move(post)) {}

Win32SerialPort::~Win32SerialPort()
{
    // No notice may reach an owner that is taking the port down.
    onVanished = nullptr;
    close();
}

void Win32SerialPort::setDTREnable(bool on)
{
    // Remembered even while closed: openDevice() sets the line from it at the next open.
    dtr_ = on;
    if (isOpen())
        EscapeCommFunction(Handle(handle_), on ? SETDTR : CLRDTR);
}

void Win32SerialPort::setRTSEnable(bool on)
{
    rts_ = on;
    if (isOpen())
        EscapeCommFunction(Handle(handle_), on ? SETRTS : CLRRTS);
}

void Win32SerialPort::open(const PortAddress& address, const LineSettings& line)
{
    // Stored first, because openDevice() takes both from the members.
    address_ = address;
    line_ = line;
    if (openDevice())
        tellOpened();
    else
        tellFailed(failure_);
}

bool Win32SerialPort::openDevice()
{
    // Opening an open port reopens it as now configured.
    close();
    failure_.clear();
    opened_.clear();
    const std::string device = ComDevicePath(address_.number);
    // A number below 1 has no device; the open fails with an empty failure text.
    if (device.empty())
        return false;
    // The path is plain ASCII, so widening it byte by byte is enough.
    const std::wstring wideDevice(device.begin(), device.end());
    // Share mode 0 keeps other programs out while the port is open. Without the overlapped flag
    // each later read and write completes before it returns.
    const HANDLE h =
        CreateFileW(wideDevice.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        failure_ = ComOpenFailureLine(address_.number, GetLastError());
        return false;
    }

    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    // Reading the present state first keeps the driver's values for the fields not set below.
    bool ok = GetCommState(h, &dcb) != 0;
    if (ok) {
        dcb.BaudRate = static_cast<DWORD>(line_.baudRate);
        dcb.ByteSize = static_cast<BYTE>(line_.dataBits);
        dcb.Parity = ParityOf(line_.parity);
        dcb.StopBits = StopBitsOf(line_.stopBits);
        dcb.fBinary = TRUE;
        dcb.fParity = line_.parity != LineSettings::Parity::None;
        // No handshaking of any kind; the modem lines are set on their own below.
        dcb.fOutxCtsFlow = FALSE;
        dcb.fOutxDsrFlow = FALSE;
        dcb.fDtrControl = DTR_CONTROL_DISABLE;
        dcb.fRtsControl = RTS_CONTROL_DISABLE;
        dcb.fDsrSensitivity = FALSE;
        dcb.fTXContinueOnXoff = TRUE;
        dcb.fOutX = FALSE;
        dcb.fInX = FALSE;
        dcb.fErrorChar = FALSE;
        dcb.fNull = FALSE;
        dcb.fAbortOnError = FALSE;
        ok = SetCommState(h, &dcb) != 0;
    }
    if (ok) {
        // A read returns at once with what has arrived; a write waits until it is out.
        COMMTIMEOUTS timeouts{};
        // MAXDWORD makes reads return at once only while both read totals are zero, as the braces
        // leave them. Zero write totals mean that a write has no time limit.
        timeouts.ReadIntervalTimeout = MAXDWORD;
        ok = SetCommTimeouts(h, &timeouts) != 0;
    }
    if (!ok) {
        // The error is taken before CloseHandle, which could replace it. handle_ is still null
        // here, so the port stays closed.
        failure_ = ComOpenFailureLine(address_.number, GetLastError());
        CloseHandle(h);
        return false;
    }
    // Drops what was queued before these settings took effect.
    PurgeComm(h, PURGE_RXCLEAR | PURGE_TXCLEAR);
    // Set only once the whole setup has succeeded: from here isOpen() is true.
    handle_ = h;
    ++generation_;
    EscapeCommFunction(h, dtr_ ? SETDTR : CLRDTR);
    EscapeCommFunction(h, rts_ ? SETRTS : CLRRTS);
    opened_ = device;
    return true;
}

void Win32SerialPort::close()
{
    // Counted even when nothing is open: a close after a device has vanished thereby silences a
    // notice still queued.
    ++generation_;
    // Bytes read ahead belong to the old device and must not show up after the next open.
    pending_.clear();
    if (handle_)
        CloseHandle(Handle(handle_));
    handle_ = nullptr;
}

int Win32SerialPort::bytesWaiting()
{
    if (!isOpen())
        return 0;
    DWORD errors = 0;
    COMSTAT status{};
    // This call reports the queue's length, and its failure is taken as the device having gone.
    if (!ClearCommError(Handle(handle_), &errors, &status)) {
        vanish();
        return 0;
    }
    // Under Wine on a pseudo-terminal the count can stay 0 while bytes wait; a read that
    // returns at once finds them, and finds a device that has gone.
    if (pending_.empty() && status.cbInQue == 0 && !readWaiting(4096))
        return 0;
    // After a read ahead cbInQue is still the 0 seen before it, so no byte counts twice. With 10
    // bytes in pending_ and 5 queued the answer is 15.
    const size_t waiting = pending_.size() + status.cbInQue;
    return static_cast<int>(std::min<size_t>(waiting, 0x7fffffff));
}

std::string Win32SerialPort::readAll()
{
    if (!isOpen())
        return {};
    const size_t limit = kReadAtMost;
    // Bytes read ahead by bytesWaiting() stay in front, keeping the order. Each read asks for no
    // more than the room left: with 100 bytes pending, fifteen full reads make 61540 and the last
    // asks for 3996.
    while (pending_.size() < limit) {
        const size_t before = pending_.size();
        if (!readWaiting(std::min<size_t>(limit - pending_.size(), 4096)))
            break;
        // A read that succeeds but adds nothing means the queue is empty for now.
        if (pending_.size() == before)
            break;
    }
    std::string out;
    if (pending_.size() <= limit) {
        out.swap(pending_);
    } else {
        out = pending_.substr(0, limit);
        pending_.erase(0, limit);
    }
    return out;
}

void Win32SerialPort::write(const std::string& bytes)
{
    size_t done = 0;
    // The port is checked again on each pass. 150000 bytes go out as 65536, 65536 and 18928; after
    // a partial write the next pass goes on from done. A write of nothing counts as a vanished
    // device, or the loop would never end.
    while (isOpen() && done < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 65536));
        if (!WriteFile(Handle(handle_), bytes.data() + done, chunk, &written, nullptr) || written == 0) {
            vanish();
            return;
        }
        done += written;
    }
}

// Appends up to limit bytes that have arrived; false when the device has gone (the port
// is closed then).
bool Win32SerialPort::readWaiting(size_t limit)
{
    char buffer[4096];
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min(limit, sizeof buffer));
    if (!ReadFile(Handle(handle_), buffer, want, &got, nullptr)) {
        vanish();
        return false;
    }
    // Zero bytes are a success too, so callers look at pending_ to learn whether any came.
    pending_.append(buffer, got);
    return true;
}

void Win32SerialPort::vanish()
{
    // Closing comes first, as it raises the count that the notice must match. If it goes from 4 to
    // 5, the notice keeps 5; a reopen before it runs makes 7, and the notice stays silent. Taken
    // before the close, the count would never match.
    close();
    const unsigned generation = generation_;
    auto tell = [this, generation] {
        if (generation == generation_ && !isOpen() && onVanished)
            onVanished();
    };
    // Without a post, onVanished runs inside the read or write that found the loss, so those
    // return straight after vanish().
    if (post_)
        post_(std::move(tell));
    else
        tell();
}
