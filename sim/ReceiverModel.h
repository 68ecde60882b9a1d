// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A VQ-R30 as the panel sees it over the MKC-3 cable (plain C++, no Qt): it takes command
// lines, echoes each one and answers it with one reply
// line, and keeps both sides' state so that what the panel sets can be read back.
//
// Framing: a line ends with CR; a LF right after a CR is ignored (also when the CR and
// the LF come in different receive() calls); any other byte is part of the line. A line
// that grows past 4096 bytes without a CR is cut: the excess is dropped.
//
// Replies:
//   queries   "VA~FR<s>"  MHz with six decimals, "145.500000"
//             "VA~VOL<s>" volume 0..30 as plain decimal ("10", "5")
//             "VA~SQL<s>" squelch 0..9 as plain decimal ("2")
//             "VA~MOD<s>" the mode word ("FM", "WFM", "AM", "LSB", "USB", "CW")
//             "VA~TSQ<s>" tone number, three digits "001".."039" ("000" for none)
//             "VA~DCS<s>" DCS list position, three digits "000".."103"
//             "VA~TRN<s>" train list position, three digits "000".."028"
//             "VA~ST<s>"  "TSQ", "SQ", "DCS", "TRAIN" or "OFF"
//   settings  "OK" with the state changed; "NG" and no change when the argument does not
//             have the exact protocol form (FW ten digits, VOL/SQL two, TSQ/DCS/TRN
//             three), is out of range (frequency 0.1..1300 MHz, volume 0..30, squelch 0..9,
//             tone 1..39, DCS 0..103, train 0..28), names a mode the side does not know
//             (SUB knows FM and AM only) or an unknown tone squelch type; "NG" to every
//             setting when faults.ngSettings. Settings are FW, VOL, SQL, MOD, TSQ, DCS,
//             TRN, ST with an argument, and DETON, DETOF, SDRON, SDROF.
//   keys, dials "OK" always (also with ngSettings); state moves as described below.
//   anything else (no "VA~", unknown word, side digit other than 0/1, FR with an
//             argument, a query word with a bad side) "NG".
//
// Keys:
//   KEY0..KEY9 and KEY. type a frequency in MHz into the entry of the active side: at
//     most four digits before the point and six after (more are ignored), a second point
//     is ignored, a leading point means "0.".
//   KEYENT applies the entry to the active side when it is a frequency in range, and
//     clears the entry either way (a refused entry is dropped silently; the reply is OK).
//   KEYMAIN / KEYSUB make MAIN / SUB the active side.
//   Every key other than digits, point and ENT, and every dial step, cancels the entry
//     (there is no CLR key in the command set). Queries and settings leave it alone.
//   KEYL, KEYR, KEYF, KEYMONI, KEYSCOPE, KEYSCAN, KEYVPM: "OK", no other state.
// Dials: DIAL<k><ring><dir>, k 0 = MAIN knob, 1 = SUB knob; ring U (upper) steps that
//   side's frequency by kDialStepHz (D down, U up), stopping at the range ends; ring L
//   (lower) steps that side's volume by 1 within 0..30.
//
// Faults: noEcho leaves the echo out, noReply the reply; crOnly ends output lines with
//   CR alone instead of CR LF; ngSettings answers "NG" to settings and keeps the state.
#include <string>
#include <string_view>
#include <vector>

struct SimFaults {
    bool noEcho = false;
    bool noReply = false;
    bool crOnly = false;
    bool ngSettings = false;
};

class ReceiverModel {
public:
    static constexpr long long kMinFrequencyHz = 100'000;        // 0.1 MHz
    static constexpr long long kMaxFrequencyHz = 1'300'000'000;  // 1300 MHz
    static constexpr long long kDialStepHz = 12'500;
    static constexpr int kToneCount = 39;   // tones 1..39
    static constexpr int kDcsCount = 104;   // positions 0..103
    static constexpr int kTrainCount = 29;  // positions 0..28
    static constexpr size_t kMaxLineLength = 4096;

    struct Side {
        long long frequencyHz;
        int volume;               // 0..30
        int squelch;              // 0..9
        std::string mode;         // MAIN: FM WFM AM LSB USB CW; SUB: FM AM
        int tone;                 // 1..39, 0 none
        int dcs;                  // 0..103
        int train;                // 0..28
        std::string squelchType;  // TSQ SQ DCS TRAIN OFF
    };

    explicit ReceiverModel(SimFaults faults = {});

    // Bytes from the panel in; returns what the receiver writes back now: for each
    // complete line its echo and one reply, each ended by CR LF (CR alone with crOnly).
    std::string receive(std::string_view bytes);
    // The reply line alone to one command line (no CR), with its state changes applied.
    std::string answer(const std::string& line);

    Side& side(int s);
    const Side& side(int s) const;
    int commandCount() const { return static_cast<int>(received.size()); }
    // The frequency entry typed with the keys and not yet applied ("" when none).
    const std::string& entry() const { return entry_; }

    // Frequency in Hz as the FR reply writes it: MHz with six decimals.
    static std::string formatFrequency(long long hz);
    // Whether side s (0 MAIN, 1 SUB) knows the mode word.
    static bool sideKnowsMode(int s, const std::string& mode);

    bool detectorOn = false;
    bool iqOn = false;
    int activeSide = 0;
    std::vector<std::string> received;  // every line received, in order, without its CR
    SimFaults faults;

private:
    std::string key(const std::string& name);
    std::string dial(const std::string& step);
    std::string query(const std::string& word, int s);
    std::string setting(const std::string& word, int s, const std::string& arg);

    Side sides_[2];
    std::string pending_;   // bytes of the line not yet ended by CR
    bool afterCr_ = false;  // the last byte taken was a CR (a LF next is ignored)
    std::string entry_;     // frequency entry of the keypad
};
