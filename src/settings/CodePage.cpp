/*
 * Converts text between a numbered code page and UTF-8, by way of UTF-16 with the Windows API and
 * through iconv elsewhere. Both platform branches supply the same three helpers, DecodeStrict,
 * EncodeStrict and DecodeBestEffort; the public functions after them settle the UTF-8 cases with a
 * byte scanner of their own and pass the rest on. The strict path gives nothing once a sequence
 * fails, while the best-effort path puts U+FFFD there and goes on. The last functions find a code
 * page number from the system, the locale or a character set's name.
 */
#include "CodePage.h"

#include <climits>
#include <cstddef>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#endif

namespace codepage {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at text[i], 0 when there is none.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t i)
{
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80)
        return 1;
    std::size_t more = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the byte after the lead
    // C0 and C1 could only start overlong forms of ASCII, so two-byte leads begin at C2. Stray
    // continuation bytes and F5 to FF end in the last branch.
    if (b >= 0xC2 && b <= 0xDF)
        more = 1;
    else if (b >= 0xE0 && b <= 0xEF) {
        more = 2;
        if (b == 0xE0)
            low = 0xA0;  // overlong
        if (b == 0xED)
            high = 0x9F;  // surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        more = 3;
        if (b == 0xF0)
            low = 0x90;  // overlong
        if (b == 0xF4)
            high = 0x8F;  // beyond U+10FFFF
    } else {
        return 0;
    }
    // The lead and its further bytes must all be there: E3 81 at the end leaves 2 bytes with more
    // at 2, so the cut sequence counts as none.
    if (text.size() - i <= more)
        return 0;
    for (std::size_t k = 1; k <= more; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        // Only the byte right after the lead has the narrowed range: E0 80 80 fails because 80 is
        // below A0, while ED 9F BF passes.
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
            return 0;
    }
    return more + 1;
}

#ifdef _WIN32

// Asks for the length first, then converts into a buffer of just that size. MB_ERR_INVALID_CHARS
// makes a bad sequence fail instead of turning into a substitute.
std::optional<std::wstring> Wide(unsigned codePage, std::string_view bytes)
{
    // The API answers 0 on failure and rejects a zero length, so empty text has to be settled
    // before the call.
    if (bytes.empty())
        return std::wstring();
    if (bytes.size() > INT_MAX)
        return std::nullopt;
    const int size = static_cast<int>(bytes.size());
    const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (n <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), n) != n)
        return std::nullopt;
    return wide;
}

// Nothing when a character has no form of its own in codePage. (UTF-8 has one for every
// character, and Windows refuses to be asked.)
std::optional<std::string> Narrow(unsigned codePage, const std::wstring& wide)
{
    if (wide.empty())
        return std::string();
    if (wide.size() > INT_MAX)
        return std::nullopt;
    const int size = static_cast<int>(wide.size());
    const bool utf8 = codePage == CP_UTF8;
    // Under UTF-8 a lone surrogate fails the call. Elsewhere look-alikes are switched off, and a
    // character without a form sets usedDefault instead.
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* used = utf8 ? nullptr : &usedDefault;
    const int n = WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, used);
    if (n <= 0 || usedDefault)
        return std::nullopt;
    std::string out(static_cast<std::size_t>(n), '\0');
    if (WideCharToMultiByte(codePage, flags, wide.data(), size, out.data(), n, nullptr, used) != n || usedDefault)
        return std::nullopt;
    return out;
}

std::optional<std::string> DecodeStrict(unsigned codePage, std::string_view bytes)
{
    const auto wide = Wide(codePage, bytes);
    return wide ? Narrow(CP_UTF8, *wide) : std::nullopt;
}

std::optional<std::string> EncodeStrict(unsigned codePage, std::string_view utf8)
{
    const auto wide = Wide(CP_UTF8, utf8);
    return wide ? Narrow(codePage, *wide) : std::nullopt;
}

std::string DecodeBestEffort(unsigned codePage, std::string_view bytes)
{
    if (auto whole = DecodeStrict(codePage, bytes))
        return *whole;
    // Character by character: the shortest run of bytes that is one, else U+FFFD for a byte.
    std::string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t taken = 0;
        // Shortest first, so a single-byte character never swallows its neighbour; where a lead
        // byte alone does not decode, the pair is tried next.
        for (std::size_t len = 1; len <= 4 && i + len <= bytes.size() && !taken; ++len)
            if (auto one = DecodeStrict(codePage, bytes.substr(i, len))) {
                out += *one;
                taken = len;
            }
        // At least one byte must be used up here, or the loop would never end.
        if (!taken) {
            out += kReplacement;
            taken = 1;
        }
        i += taken;
    }
    return out;
}

#else

// Owns one iconv descriptor from construction to destruction. Copying is deleted because two
// owners would close it twice.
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

    // iconv_open reports failure as -1, not null. convert needs a descriptor for which this is
    // true.
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Appends what in converts to, up to the first sequence that does not convert (or is
    // cut short at the end); returns how many bytes of in were used.
    std::size_t convert(std::string_view in, std::string& out)
    {
        // Puts the descriptor back into its initial state, as DecodeBestEffort calls convert again
        // after a sequence that failed.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* from = const_cast<char*>(in.data());
        std::size_t left = in.size();
        char buffer[4096];
        while (left > 0) {
            char* to = buffer;
            std::size_t room = sizeof buffer;
            const std::size_t done = iconv(cd_, &from, &left, &to, &room);
            out.append(buffer, static_cast<std::size_t>(to - buffer));
            // E2BIG only says that the buffer is full: its content is already appended, and from
            // and left have moved on, so the next round continues there. Other errors stop with
            // left counting the unconverted rest.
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
        // The numbers run in step with the parts of the standard: 28605 gives ISO-8859-15.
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

std::optional<std::string> DecodeStrict(unsigned codePage, std::string_view bytes)
{
    Iconv cd(kUtf8, codePage);
    std::string out;
    // A bad or cut sequence leaves bytes unused, so the count tells whether the whole text was
    // converted. A code page iconv does not know fails at ok().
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
        // Without a descriptor nothing is ever used, so each byte becomes one U+FFFD, ASCII
        // included.
        const std::size_t used = cd.ok() ? cd.convert(bytes, out) : 0;
        if (used == bytes.size())
            break;
        out += kReplacement;
        // Skips the converted part and the one byte replaced: a stop after 4 of 10 bytes removes 5
        // and retries with the other 5. used is below the size here, so the prefix always fits.
        bytes.remove_prefix(used + 1);
    }
    return out;
}

#endif

}  // namespace

bool IsUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = Utf8SequenceAt(text, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

std::optional<std::string> ToUtf8(unsigned codePage, std::string_view bytes)
{
    if (codePage == kUtf8)
        return IsUtf8(bytes) ? std::optional<std::string>(bytes) : std::nullopt;
    return DecodeStrict(codePage, bytes);
}

std::string ToUtf8BestEffort(unsigned codePage, std::string_view bytes)
{
    if (codePage != kUtf8)
        return DecodeBestEffort(codePage, bytes);
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = Utf8SequenceAt(bytes, i);
        if (n == 0) {
            out += kReplacement;
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::optional<std::string> FromUtf8(unsigned codePage, std::string_view utf8)
{
    // Checked before either branch, so that malformed input is refused the same way on both
    // platforms.
    if (!IsUtf8(utf8))
        return std::nullopt;
    if (codePage == kUtf8)
        return std::string(utf8);
    auto bytes = EncodeStrict(codePage, utf8);
    // Some tables take a character one way only (U+301C WAVE DASH to the byte pair of
    // U+FF5E): such a character would come back as another one.
    if (!bytes || ToUtf8(codePage, *bytes) != utf8)
        return std::nullopt;
    return bytes;
}

unsigned SystemCodePage()
{
#ifdef _WIN32
    return GetACP();
#else
    return kShiftJis;
#endif
}

unsigned NewFileCodePage()
{
#ifdef _WIN32
    return GetACP();
#else
    return kUtf8;
#endif
}

unsigned CodePageOfCodeset(std::string_view codeset)
{
    std::string name;
    // Folds ASCII letters by hand, since toupper would depend on the program's locale.
    for (const char c : codeset)
        name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    static const struct {
        const char* name;
        unsigned codePage;
    } kNamed[] = {
        {"UTF-8", kUtf8},  {"UTF8", kUtf8},        {"SHIFT_JIS", kShiftJis},  {"SJIS", kShiftJis}, {"EUC-JP", 20932},
        {"KOI8-R", 20866}, {"KOI8-U", 21866},      {"GB2312", 936},           {"GBK", 936},        {"BIG5", 950},
        {"EUC-KR", 949},   {"ISO-8859-15", 28605}, {"ANSI_X3.4-1968", 20127}, {"ASCII", 20127},    {"US-ASCII", 20127}};
    for (const auto& named : kNamed)
        if (name == named.name)
            return named.codePage;
    // The digits after prefix as a number, or 0 when the prefix differs, nothing or a non-digit
    // follows, or there are more than five digits. That limit also keeps stoul from overflowing.
    const auto number = [&](std::string_view prefix) -> unsigned {
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0
            || name.find_first_not_of("0123456789", prefix.size()) != std::string::npos
            || name.size() > prefix.size() + 5)
            return 0;
        return static_cast<unsigned>(std::stoul(name.substr(prefix.size())));
    };
    // ISO-8859-2 gives 28592. A part number outside 1 to 15 matches no later prefix either and
    // ends as 0.
    if (const unsigned n = number("ISO-8859-"); n >= 1 && n <= 15)
        return 28590 + n;
    // CP1251 and WINDOWS-1251 both give 1251. The number is not checked against what the converter
    // knows.
    for (const std::string_view prefix : {"CP", "WINDOWS-"})
        if (const unsigned n = number(prefix))
            return n;
    return 0;
}

unsigned LocaleCodePage()
{
#ifdef _WIN32
    return GetACP();
#else
    // The locale as the environment sets it, whatever the program set its own to.
    unsigned codePage = 0;
    // Builds a separate locale object, so the program's own locale stays untouched. It is null
    // when the environment names a locale the system lacks, and the result is then 0.
    if (const locale_t locale = newlocale(LC_CTYPE_MASK, "", locale_t(nullptr))) {
        // The name belongs to the locale object, so it is looked up before freelocale.
        codePage = CodePageOfCodeset(nl_langinfo_l(CODESET, locale));
        freelocale(locale);
    }
    return codePage;
#endif
}

}  // namespace codepage
