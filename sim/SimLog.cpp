#include "SimLog.h"

#include <cstdio>
#include <ctime>
#include <sys/time.h>

std::string Escaped(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else if (c >= 0x20 && c < 0x7f)
            out += static_cast<char>(c);
        else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out;
}

std::string TimeStamp()
{
    timeval tv{};
    ::gettimeofday(&tv, nullptr);
    tm local{};
    ::localtime_r(&tv.tv_sec, &local);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03ld", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<long>(tv.tv_usec / 1000));
    return buf;
}

void LogLine(bool quiet, char dir, const std::string& text)
{
    if (quiet)
        return;
    std::printf("%s %c %s\n", TimeStamp().c_str(), dir, Escaped(text).c_str());
    std::fflush(stdout);
}

std::vector<std::string> OutputLines(const std::string& out)
{
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\r') {
            lines.push_back(cur);
            cur.clear();
            if (i + 1 < out.size() && out[i + 1] == '\n')
                ++i;
        } else {
            cur += out[i];
        }
    }
    if (!cur.empty())
        lines.push_back(cur);
    return lines;
}
