// SPDX-License-Identifier: GPL-3.0-or-later
#include "CodePage.h"
#include "CodePageConversion.h"

#include <cerrno>
#include <cstddef>
#include <string>

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace codepage {

namespace {

class Iconv {
public:
    Iconv(unsigned to, unsigned from) : cd_(iconv_open(Name(to).c_str(), Name(from).c_str())) {}
    ~Iconv()
    {
        if (ok())
            iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Appends what in converts to, up to the first sequence that does not convert (or is
    // cut short at the end); returns how many bytes of in were used.
    std::size_t convert(std::string_view in, std::string& out)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* from = const_cast<char*>(in.data());
        std::size_t left = in.size();
        char buffer[4096];
        while (left > 0) {
            char* to = buffer;
            std::size_t room = sizeof buffer;
            const std::size_t done = iconv(cd_, &from, &left, &to, &room);
            out.append(buffer, static_cast<std::size_t>(to - buffer));
            if (done == static_cast<std::size_t>(-1) && errno != E2BIG)
                break;
        }
        return in.size() - left;
    }

private:
    // iconv knows the ISO and a few national sets by name only.
    static std::string Name(unsigned codePage)
    {
        if (codePage == kUtf8)
            return "UTF-8";
        if (codePage >= 28591 && codePage <= 28605)
            return "ISO-8859-" + std::to_string(codePage - 28590);
        if (codePage == 20127)
            return "ASCII";
        if (codePage == 20932)
            return "EUC-JP";
        if (codePage == 20866)
            return "KOI8-R";
        if (codePage == 21866)
            return "KOI8-U";
        return "CP" + std::to_string(codePage);
    }

    iconv_t cd_;
};

}  // namespace

namespace native {

std::optional<std::string> DecodeStrict(unsigned codePage, std::string_view bytes)
{
    Iconv cd(kUtf8, codePage);
    std::string out;
    if (!cd.ok() || cd.convert(bytes, out) != bytes.size())
        return std::nullopt;
    return out;
}

std::optional<std::string> EncodeStrict(unsigned codePage, std::string_view utf8)
{
    Iconv cd(codePage, kUtf8);
    std::string out;
    if (!cd.ok() || cd.convert(utf8, out) != utf8.size())
        return std::nullopt;
    return out;
}

std::string DecodeBestEffort(unsigned codePage, std::string_view bytes)
{
    Iconv cd(kUtf8, codePage);
    std::string out;
    while (!bytes.empty()) {
        const std::size_t used = cd.ok() ? cd.convert(bytes, out) : 0;
        if (used == bytes.size())
            break;
        out += kReplacement;
        bytes.remove_prefix(used + 1);
    }
    return out;
}

}  // namespace native

unsigned SystemCodePage() { return kShiftJis; }

unsigned NewFileCodePage() { return kUtf8; }

unsigned LocaleCodePage()
{
    // The locale as the environment sets it, whatever the program set its own to.
    unsigned codePage = 0;
    if (const locale_t locale = newlocale(LC_CTYPE_MASK, "", locale_t(nullptr))) {
        codePage = CodePageOfCodeset(nl_langinfo_l(CODESET, locale));
        freelocale(locale);
    }
    return codePage;
}

}  // namespace codepage
