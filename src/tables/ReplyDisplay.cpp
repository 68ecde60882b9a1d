// The tables window's reply handler: each query's reply sets its control. A guard flag
// is up while a reply sets a bar or a list, so the control's own handling does not send
// the value straight back.
#include "ClickLabel.h"
#include "Commands.h"
#include "Form4.h"
#include "FrequencyBox.h"
#include "FrequencyText.h"
#include "TextValue.h"
#include "ToneLists.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>

#include <charconv>
#include <optional>

namespace {

// A reply read as a whole number: blanks around it, an optional sign and digits only.
// Anything else (text, a fraction, a number too long to hold) is no whole number.
std::optional<long long> WholeNumber(const std::string& text)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    if (b < e && text[b] == '+')
        ++b;
    long long value = 0;
    const char* first = text.data() + b;
    const char* last = text.data() + e;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (first == last || ec != std::errc() || end != last)
        return std::nullopt;
    return value;
}

// A setting the receiver turned down.
bool Refused(const std::string& reply) { return reply.find("NG") != std::string::npos; }

// What a frequency setting asked for, as the tool tip of its refusal names it.
QString RefusalTip(const std::string& command)
{
    const std::string field = command.substr(std::min<std::size_t>(command.size(), 6));
    const bool digits = field.size() == 10 && field.find_first_not_of("0123456789") == std::string::npos;
    if (!digits)
        return QStringLiteral("The receiver refused this frequency (NG)");
    return QStringLiteral("The receiver refused %1 MHz (NG)").arg(QString::fromStdString(MHzText(std::stoll(field))));
}

template <std::size_t N> int PositionOf(const std::array<std::string_view, N>& words, const std::string& word)
{
    for (std::size_t i = 0; i < N; ++i)
        if (words[i] == word)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

void Form4::showReply(const std::string& command, const std::string& reply)
{
    for (int side = 0; side < 2; ++side) {
        if (command == cmd::FrequencyQuery(side)) {
            // What the user is typing, or tuning with the wheel and not yet sent, wins over
            // the receiver's report.
            if (editingSide_ != side && !driver_->engine().isWaiting(wheelLine_[side])) {
                // An unchanged frequency needs no repaint: it comes back twice a second.
                const QString text = QString::fromStdString(reply);
                if (Text2[side]->text() != text)
                    Text2[side]->setText(text);
                Text2[side]->setEnabled(true);
            }
            return;
        }
        if (command == cmd::VolumeQuery(side)) {
            const double v = NumberValue(reply);
            if (v >= 0 && v <= 30) {
                volFromReply_ = true;
                HScrollVOL[side]->setValue(static_cast<int>(RoundHalfEven(v)));
                volFromReply_ = false;
            }
            return;
        }
        if (command == cmd::SquelchQuery(side)) {
            const double v = NumberValue(reply);
            if (v >= 0 && v <= 9) {
                sqlFromReply_ = true;
                HScrollSQL[side]->setValue(static_cast<int>(RoundHalfEven(v)));
                sqlFromReply_ = false;
            }
            return;
        }
        if (command == cmd::ModeQuery(side)) {
            const std::string word = TrimSpaces(reply);
            const int position = side == 0 ? PositionOf(lists::MainModes, word) : PositionOf(lists::SubModes, word);
            if (position >= 0)
                selectListFromReply(side * 5, position);
            return;
        }
        // Tone positions count from 1 in the protocol (0: no tone); DCS and train from 0.
        const std::pair<std::string, int> numbered[] = {
            {cmd::ToneQuery(side), 1}, {cmd::DcsQuery(side), 0}, {cmd::TrainQuery(side), 0}};
        for (int k = 0; k < 3; ++k) {
            if (command != numbered[k].first)
                continue;
            const auto value = WholeNumber(reply);
            const int index = side * 5 + 2 + k;
            // -1 clears the selection; anything outside the list is not the receiver's
            // state as we know it and is left alone.
            if (value && *value - numbered[k].second >= -1 && *value - numbered[k].second < List2[index]->count())
                selectListFromReply(index, static_cast<int>(*value - numbered[k].second));
            return;
        }
        if (command == cmd::SquelchTypeQuery(side)) {
            // No guard: a type that differs from the one shown is sent back, as a click would.
            const int k = PositionOf(lists::SquelchTypeWords, TrimSpaces(reply));
            if (k >= 0)
                Option2[side * 5 + k]->setChecked(true);
            return;
        }
        // A refused frequency shows on its own box: the box is about to go back to the
        // receiver's frequency, and the mark says why.
        if (cmd::IsFrequencySetting(command, side) && Refused(reply))
            Text2[side]->mark(RefusalTip(command));
    }
    markRefusal(reply);
}

void Form4::selectListFromReply(int index, int position)
{
    listFromReply_ = true;
    List2[index]->setCurrentRow(position);
    listFromReply_ = false;
}

// A setting the receiver turned down ("NG") shows as an X on the activity indicator,
// with three beeps; the next echo puts the dot back.
void Form4::markRefusal(const std::string& reply)
{
    if (!Refused(reply))
        return;
    Label4->setText(QStringLiteral("X"));
    for (int i = 0; i < 3; ++i)
        QApplication::beep();
}
