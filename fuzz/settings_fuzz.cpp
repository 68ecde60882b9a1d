// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the settings file.
// The input is a settings file. It is loaded, saved and loaded again. The file a save
// writes is the normal form of what was loaded (only two preset fields are written), so:
//   - the second load holds exactly what the first load writes: every scalar unchanged,
//     every slot as {title, frequency} of the first load;
//   - saving the second load writes the same bytes as the first save.
#include "AppSettings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string g_dir;

void RemoveDir()
{
    std::error_code ec;
    std::filesystem::remove_all(g_dir, ec);
}

const std::string& Dir()
{
    if (g_dir.empty()) {
        // tmpfs when there is one: SaveSettings syncs the file, which costs on a disk.
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path().string();
        std::string templ = base + "/vq-settings-fuzz-XXXXXX";
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        g_dir = buf.data();
        std::atexit(RemoveDir);
    }
    return g_dir;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "settings_fuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = SettingsPath(Dir());
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        Check(static_cast<bool>(out), "could not write the input file");
    }

    Settings first;
    LoadSettings(path, first);
    Check(SaveSettings(path, first), "first save failed");
    const std::string saved1 = ReadAll(path);

    Settings second;
    LoadSettings(path, second);
    Check(second.comPort.text() == first.comPort.text(), "ComPort changed");
    Check(second.polling.text() == first.polling.text(), "FrqPoling changed");
    Check(second.windowKind.text() == first.windowKind.text(), "WinMode changed");
    for (int i = 0; i < 20; ++i) {
        const PresetSlot& a = *first.slot(i);
        const PresetSlot& b = *second.slot(i);
        Check(b.fields == std::vector<std::string>{a.title(), a.frequency()}, "preset slot changed");
    }

    Check(SaveSettings(path, second), "second save failed");
    Check(ReadAll(path) == saved1, "second save differs from the first");

    // The saved file is always 23 CR LF lines.
    int lines = 0;
    for (std::size_t i = 0; i + 1 < saved1.size(); ++i)
        lines += saved1[i] == '\r' && saved1[i + 1] == '\n';
    Check(lines == 23 && saved1.size() >= 2 && saved1.compare(saved1.size() - 2, 2, "\r\n") == 0,
          "saved file is not 23 CR LF lines");
    return 0;
}
