// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReceiverModel.h"

#include <cstdio>
#include <stdexcept>

namespace {

// Plays the receiver's side of the cable as a state machine fed with bytes. receive() cuts the
// stream into lines, answer() strips the "VA~" prefix and sends each line on by its leading word,
// and the reply travels back up the same path. query() reads the per-side state in sides_, while
// setting() checks an argument before it stores it. key() and dial() also change that state and
// share entry_, the half-typed frequency, so the order of key and dial lines matters.
const char* const kOk = "OK";
const char* const kNg = "NG";

bool allDigits(const std::string& s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The argument as a number when it is exactly `width` digits, else -1.
long long fixedNumber(const std::string& arg, size_t width)
{
    // The digit check comes first because std::stoll would throw on text without a number and
    // would accept a sign. The widths in use, at most ten digits, cannot overflow a long long.
    // With width 2, "05" gives 5 and "5" gives -1, which lies below every lower limit that
    // setting() tests.
    if (arg.size() != width || !allDigits(arg))
        return -1;
    return std::stoll(arg);
}

std::string threeDigits(int v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", v);
    return buf;
}

// compare() clamps the length to what s holds, so a text shorter than the prefix is simply unequal
// and needs no length check.
bool startsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Typed MHz text ("145.5", ".5", "7") to Hz; -1 when it holds no digit.
long long entryToHz(const std::string& entry)
{
    long long mhz = 0, frac = 0;
    int fracDigits = 0;
    bool point = false, digit = false;
    for (char c : entry) {
        if (c == '.') {
            point = true;
            continue;
        }
        digit = true;
        // No overflow check is needed on this side of the point, because key() lets at most four
        // digits in before it.
        if (!point)
            mhz = mhz * 10 + (c - '0');
        else if (fracDigits < 6) {
            frac = frac * 10 + (c - '0');
            ++fracDigits;
        }
    }
    if (!digit)
        return -1;
    // Pads the fraction to six places so that it counts in Hz: ".5" has one digit, the loop
    // multiplies 5 by ten five times, and the result is 500000 Hz.
    while (fracDigits++ < 6)
        frac *= 10;
    return mhz * 1'000'000 + frac;
}

}  // namespace

ReceiverModel::ReceiverModel(SimFaults f) : faults(f)
{
    // The values follow the field order of Side: frequency, volume, squelch, mode, tone, DCS,
    // train, squelch type. A field added in the middle of Side shifts what comes after it here.
    sides_[0] = Side{145'500'000, 10, 2, "FM", 1, 0, 0, "OFF"};
    sides_[1] = Side{433'000'000, 5, 0, "AM", 1, 0, 0, "OFF"};
}

// Callers from outside get a checked index. The private methods use sides_ directly, since
// answer() and dial() have already matched the side digit against '0' and '1'.
ReceiverModel::Side& ReceiverModel::side(int s)
{
    if (s < 0 || s > 1)
        throw std::out_of_range("ReceiverModel::side");
    return sides_[s];
}

const ReceiverModel::Side& ReceiverModel::side(int s) const
{
    if (s < 0 || s > 1)
        throw std::out_of_range("ReceiverModel::side");
    return sides_[s];
}

std::string ReceiverModel::formatFrequency(long long hz)
{
    char buf[32];
    // The remainder is padded with zeros to keep its place value: 433012500 Hz gives 433 and
    // 12500, written as "433.012500".
    std::snprintf(buf, sizeof buf, "%lld.%06lld", hz / 1'000'000, hz % 1'000'000);
    return buf;
}

bool ReceiverModel::sideKnowsMode(int s, const std::string& mode)
{
    if (mode == "FM" || mode == "AM")
        return true;
    return s == 0 && (mode == "WFM" || mode == "LSB" || mode == "USB" || mode == "CW");
}

std::string ReceiverModel::receive(std::string_view bytes)
{
    const char* eol = faults.crOnly ? "\r" : "\r\n";
    std::string out;
    for (char c : bytes) {
        // afterCr_ is a member so that a CR and its LF may arrive in separate calls. Only one LF
        // is swallowed: after CR LF LF the second LF is the first byte of the next line.
        if (c == '\n' && afterCr_) {
            afterCr_ = false;
            continue;
        }
        afterCr_ = false;
        if (c != '\r') {
            if (pending_.size() < kMaxLineLength)
                pending_ += c;
            continue;
        }
        afterCr_ = true;
        std::string line;
        // The swap empties pending_ in the same step, so the next byte starts a fresh line.
        line.swap(pending_);
        // The line is answered before the fault switches are looked at, so with noEcho or noReply
        // it still changes the state and is still recorded.
        std::string reply = answer(line);
        if (!faults.noEcho)
            out += line + eol;
        if (!faults.noReply)
            out += reply + eol;
    }
    return out;
}

std::string ReceiverModel::answer(const std::string& line)
{
    // Recorded before any parsing, so empty and unknown lines count in commandCount() too.
    received.push_back(line);
    if (!startsWith(line, "VA~"))
        return kNg;
    std::string rest = line.substr(3);

    // Words without side digit first.
    if (rest == "DETON" || rest == "DETOF" || rest == "SDRON" || rest == "SDROF") {
        if (faults.ngSettings)
            return kNg;
        // The four words differ here only in their last letter, N or F, and the first letter tells
        // the detector (D) from the other switch (S).
        bool on = rest[3] == 'O' && rest[4] == 'N';
        if (rest[0] == 'D')
            detectorOn = on;
        else
            iqOn = on;
        return kOk;
    }
    if (startsWith(rest, "KEY"))
        return key(rest.substr(3));
    if (startsWith(rest, "DIAL"))
        return dial(rest.substr(4));

    // No word in this list is the beginning of another, so the first match is the right one. A new
    // word that starts with an existing one would have to stand before it.
    static const char* const words[] = {"FR", "FW", "VOL", "SQL", "MOD", "TSQ", "DCS", "TRN", "ST"};
    for (const char* w : words) {
        std::string word = w;
        // One more character must follow the word, the side digit. "VOL015" splits into VOL, side
        // 0 and argument "15"; "VOL0" has no argument and becomes a query; "VOL" alone matches
        // nothing and ends as NG.
        if (!startsWith(rest, word) || rest.size() < word.size() + 1)
            continue;
        char sd = rest[word.size()];
        if (sd != '0' && sd != '1')
            return kNg;
        int s = sd - '0';
        std::string arg = rest.substr(word.size() + 1);
        if (word == "FW") {
            if (arg.empty())
                return kNg;  // FW is a setting only
            return setting(word, s, arg);
        }
        if (arg.empty())
            return query(word, s);
        if (word == "FR")
            return kNg;  // FR is a query only
        return setting(word, s, arg);
    }
    return kNg;
}

std::string ReceiverModel::query(const std::string& word, int s)
{
    const Side& d = sides_[s];
    if (word == "FR")
        return formatFrequency(d.frequencyHz);
    // Volume and squelch are read back without padding although setting() wants two digits: "05"
    // is stored as 5 and reads "5".
    if (word == "VOL")
        return std::to_string(d.volume);
    if (word == "SQL")
        return std::to_string(d.squelch);
    if (word == "MOD")
        return d.mode;
    if (word == "TSQ")
        return threeDigits(d.tone);
    if (word == "DCS")
        return threeDigits(d.dcs);
    if (word == "TRN")
        return threeDigits(d.train);
    if (word == "ST")
        return d.squelchType;
    return kNg;
}

// Each branch checks the whole argument before it writes, so a refused setting leaves the side as
// it was.
std::string ReceiverModel::setting(const std::string& word, int s, const std::string& arg)
{
    if (faults.ngSettings)
        return kNg;
    Side& d = sides_[s];
    if (word == "FW") {
        long long hz = fixedNumber(arg, 10);
        // A malformed argument arrives here as -1 and fails the lower limit, so it needs no test
        // of its own. "0145500000" passes as 145.5 MHz.
        if (hz < kMinFrequencyHz || hz > kMaxFrequencyHz)
            return kNg;
        d.frequencyHz = hz;
        return kOk;
    }
    if (word == "VOL" || word == "SQL") {
        long long v = fixedNumber(arg, 2);
        int max = word == "VOL" ? 30 : 9;
        if (v < 0 || v > max)
            return kNg;
        (word == "VOL" ? d.volume : d.squelch) = static_cast<int>(v);
        return kOk;
    }
    if (word == "MOD") {
        if (!sideKnowsMode(s, arg))
            return kNg;
        d.mode = arg;
        return kOk;
    }
    if (word == "TSQ" || word == "DCS" || word == "TRN") {
        long long v = fixedNumber(arg, 3);
        long long lo = word == "TSQ" ? 1 : 0;
        // Tones count from 1, so the count itself is the last valid number; the two lists count
        // from 0 and end one below their count, at 103 and 28.
        long long hi = word == "TSQ" ? kToneCount : word == "DCS" ? kDcsCount - 1 : kTrainCount - 1;
        if (v < lo || v > hi)
            return kNg;
        (word == "TSQ" ? d.tone : word == "DCS" ? d.dcs : d.train) = static_cast<int>(v);
        return kOk;
    }
    if (word == "ST") {
        if (arg != "TSQ" && arg != "SQ" && arg != "DCS" && arg != "TRAIN" && arg != "OFF")
            return kNg;
        d.squelchType = arg;
        return kOk;
    }
    return kNg;
}

std::string ReceiverModel::key(const std::string& name)
{
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        size_t point = entry_.find('.');
        size_t digitsBefore = point == std::string::npos ? entry_.size() : point;
        size_t digitsAfter = point == std::string::npos ? 0 : entry_.size() - point - 1;
        // The limit that applies depends on whether a point has been typed. With "1300" a further
        // digit is dropped, but after "1300." six more fit. A dropped digit is still answered with
        // OK.
        if (point == std::string::npos ? digitsBefore < 4 : digitsAfter < 6)
            entry_ += name;
        return kOk;
    }
    if (name == ".") {
        if (entry_.find('.') == std::string::npos)
            entry_ += '.';
        return kOk;
    }
    if (name == "ENT") {
        long long hz = entryToHz(entry_);
        // An entry without a digit comes back as -1 and fails the range test, like one that is too
        // small: "0.05" is 50000 Hz, below the minimum, and the frequency stays.
        if (hz >= kMinFrequencyHz && hz <= kMaxFrequencyHz)
            sides_[activeSide].frequencyHz = hz;
        entry_.clear();
        return kOk;
    }
    static const char* const others[] = {"MAIN", "SUB", "SCOPE", "VPM", "SCAN", "L", "R", "F", "MONI"};
    for (const char* k : others) {
        if (name == k) {
            // Cleared before the side changes, so digits typed for one side cannot be applied to
            // the other. A key name that is not in the list gets NG and leaves the entry alone.
            entry_.clear();
            if (name == "MAIN")
                activeSide = 0;
            else if (name == "SUB")
                activeSide = 1;
            return kOk;
        }
    }
    return kNg;
}

std::string ReceiverModel::dial(const std::string& step)
{
    // The length is tested first, which makes the three index reads valid. "0UU" is the MAIN knob,
    // upper ring, one step up.
    if (step.size() != 3 || (step[0] != '0' && step[0] != '1') || (step[1] != 'L' && step[1] != 'U')
        || (step[2] != 'D' && step[2] != 'U'))
        return kNg;
    entry_.clear();
    Side& d = sides_[step[0] - '0'];
    int dir = step[2] == 'U' ? 1 : -1;
    if (step[1] == 'U') {
        // A step past an end lands on the end itself: 1299990000 Hz plus 12500 would be 1300002500
        // and becomes 1300000000.
        long long f = d.frequencyHz + dir * kDialStepHz;
        if (f < kMinFrequencyHz)
            f = kMinFrequencyHz;
        if (f > kMaxFrequencyHz)
            f = kMaxFrequencyHz;
        d.frequencyHz = f;
    } else {
        int v = d.volume + dir;
        if (v >= 0 && v <= 30)
            d.volume = v;
    }
    return kOk;
}
