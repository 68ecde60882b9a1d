// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListTerms.h"

#include "FrequencyText.h"
#include "ReceiverWords.h"

#include <array>

namespace {

// Turns a list row into a plan and the plan into receiver operations, in two steps: PlanRecall
// only decides, SendRecall only sends. A frequency that cannot be tuned refuses the whole plan,
// while a mode, tone or code the side or receiver lacks is merely left out and noted. The lookups
// translate the file's values into the receiver's enums and list positions, and return nothing
// where there is no match.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

const char* SideWord(Side side) { return side == Side::Sub ? "SUB" : "MAIN"; }

}  // namespace

// A row without a mode gives nothing, so that recalling it leaves the side's mode alone.
std::optional<Mode> ReceiverModeOf(ListMode mode)
{
    switch (mode) {
    case ListMode::FM:
        return Mode::FM;
    case ListMode::WFM:
        return Mode::WFM;
    case ListMode::AM:
        return Mode::AM;
    case ListMode::USB:
        return Mode::USB;
    case ListMode::LSB:
        return Mode::LSB;
    case ListMode::CW:
        return Mode::CW;
    case ListMode::None:
        break;
    }
    return std::nullopt;
}

ListMode ListModeOf(Mode mode)
{
    switch (mode) {
    case Mode::FM:
        return ListMode::FM;
    case Mode::WFM:
        return ListMode::WFM;
    case Mode::AM:
        return ListMode::AM;
    case Mode::LSB:
        return ListMode::LSB;
    case Mode::USB:
        return ListMode::USB;
    case Mode::CW:
        return ListMode::CW;
    }
    return ListMode::None;
}

std::optional<int> TonePosition(std::string_view hz)
{
    // "88.5", "88.50" and " 88.5" are one tone.
    const std::string wanted = CanonicalMhz(hz);
    if (wanted.empty())
        return std::nullopt;
    for (std::size_t i = 0; i < rx::kTones.size(); ++i)
        if (CanonicalMhz(rx::kTones[i]) == wanted)
            return static_cast<int>(i);
    return std::nullopt;
}

std::optional<int> DcsPosition(std::string_view code)
{
    code = Trimmed(code);
    // The length is checked before the padding: 3 - size is unsigned and would wrap round to a
    // huge count for a longer code.
    if (code.empty() || code.size() > 3)
        return std::nullopt;
    // CHIRP writes "023"; a hand-made file may say "23".
    std::string padded(3 - code.size(), '0');
    // "23" gets one zero in front and matches "023", position 0.
    padded += code;
    for (std::size_t i = 0; i < rx::kDcsCodes.size(); ++i)
        if (rx::kDcsCodes[i] == padded)
            return static_cast<int>(i);
    return std::nullopt;
}

// The checks run from blank text through the typing rule to the range, and the first that fails
// gives the reason. Both bounds are inclusive: 0.1 and 1300 MHz pass. The range reasons are
// fragments, since note() puts them after "not sent: ".
std::string ListFrequencyProblem(const std::string& mhz)
{
    if (Trimmed(mhz).empty())
        return "no frequency";
    std::string problem = TypedFrequencyProblem(mhz);
    if (!problem.empty())
        return problem;
    const auto hz = FrequencyHz(mhz);
    if (!hz)
        return "no frequency";
    if (*hz < kLowestFrequencyHz)
        return "below 0.1 MHz, its lowest";
    if (*hz > kHighestFrequencyHz)
        return "above 1300 MHz, its highest";
    return {};
}

// A refusal hides the skipped parts, as nothing is sent then; otherwise they are joined with "; ".
std::string ListRecall::note() const
{
    if (!refused.empty())
        return "not sent: " + refused;
    std::string out;
    for (const std::string& s : skipped)
        out += (out.empty() ? "" : "; ") + s;
    return out;
}

// Mode and squelch are looked at only once the frequency has passed, so a refused plan carries
// just the text and the reason.
ListRecall PlanRecall(const FrequencyRow& row, Side side)
{
    ListRecall plan;
    plan.mhz = std::string(Trimmed(row.frequency));
    plan.refused = ListFrequencyProblem(plan.mhz);
    if (!plan.refused.empty())
        return plan;
    if (const auto mode = ReceiverModeOf(row.listMode())) {
        if (ModePosition(side, *mode))
            plan.mode = mode;
        else
            plan.skipped.push_back(std::string(ModeWord(*mode)) + " skipped: " + SideWord(side) + " has FM, AM only");
    }
    // The squelch type is set only together with its tone or code, so an unknown tone does not
    // switch the type either. A row with any other squelch kind leaves all three empty, and the
    // receiver's squelch stays as it is.
    const ListSquelch squelch = row.squelch();
    if (squelch.kind == ListSquelchKind::Tone) {
        if (const auto position = TonePosition(squelch.value)) {
            plan.squelchType = SquelchType::Tsq;
            plan.tone = position;
        } else {
            plan.skipped.push_back("tone " + squelch.value + " skipped: no such tone");
        }
    } else if (squelch.kind == ListSquelchKind::Dcs) {
        if (const auto position = DcsPosition(squelch.value)) {
            plan.squelchType = SquelchType::Dcs;
            plan.dcs = position;
        } else {
            plan.skipped.push_back("DCS " + squelch.value + " skipped: no such code");
        }
    }
    return plan;
}

// Fields the plan leaves empty send nothing, so the side keeps its present setting there. The
// squelch type goes before its tone or code.
void SendRecall(Receiver& receiver, Side side, const ListRecall& plan)
{
    if (!plan.refused.empty())
        return;
    receiver.tuneTyped(side, plan.mhz);
    if (plan.mode)
        receiver.setMode(side, *plan.mode);
    if (plan.squelchType)
        receiver.setSquelchType(side, *plan.squelchType);
    if (plan.tone)
        receiver.setTone(side, *plan.tone);
    if (plan.dcs)
        receiver.setDcs(side, *plan.dcs);
}
