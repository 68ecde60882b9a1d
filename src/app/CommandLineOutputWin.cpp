// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLineOutput.h"

#include "CommandLine.h"

#include <cstdio>
#include <string>
#include <windows.h>

const UsagePlatform kThisPlatform = UsagePlatform::Windows;

namespace {

// The text into the console of the command prompt the program was typed in. The prompt
// does not wait for a GUI program and has shown itself again already, so the text starts
// on a line of its own.
bool WriteToParentConsole(const QString& text)
{
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return false;
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    bool written = false;
    if (console != INVALID_HANDLE_VALUE) {
        const std::wstring wide = L"\n" + text.toStdWString();
        DWORD count = 0;
        written = WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &count, nullptr) != 0;
        CloseHandle(console);
    }
    FreeConsole();
    return written;
}

// A character device the program was given that is no console of Windows' (Wine's
// terminal, when started from a Unix shell); fails on a console handle left unattached.
bool WriteToCharacterDevice(HANDLE handle, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    DWORD count = 0;
    return WriteFile(handle, bytes.constData(), static_cast<DWORD>(bytes.size()), &count, nullptr) != 0
        && count == static_cast<DWORD>(bytes.size());
}

}  // namespace

void ShowCommandLineText(const QString& text, CommandLineStream stream)
{
    const bool out = stream == CommandLineStream::Out;
    const HANDLE given = GetStdHandle(out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    const DWORD type = given && given != INVALID_HANDLE_VALUE ? GetFileType(given) : FILE_TYPE_UNKNOWN;
    // Redirected into a file or a pipe.
    if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE) {
        FILE* file = out ? stdout : stderr;
        std::fputs(qPrintable(text), file);
        std::fflush(file);
        return;
    }
    if (WriteToParentConsole(text))
        return;
    if (type == FILE_TYPE_CHAR && WriteToCharacterDevice(given, text))
        return;
    // Started from Explorer or a shortcut: nowhere to write.
    const std::wstring wide = text.toStdWString();
    MessageBoxW(nullptr, wide.c_str(), L"VQ-R30 Control Panel", MB_OK | (out ? MB_ICONINFORMATION : MB_ICONERROR));
}
