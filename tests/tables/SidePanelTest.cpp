// SPDX-License-Identifier: GPL-3.0-or-later
// A side panel alone, without a window or a receiver: a reply sets each control and the
// panel signals nothing; the user's next change comes out as the typed operation, for the
// panel's own side.
#include "SidePanel.h"

#include <QListWidget>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Drives a lone SidePanel in both directions through a table of cases. Each case carries closures
// that hand the panel a reply, read the control back and then change it as a user would, and the
// test body runs them in that order on a fresh panel. The fixture spells each signal as a line of
// text in heard, so one comparison covers the signal, the side and the value. Order matters: heard
// must be empty after the reply and hold exactly one line after the change.
struct ControlCase {
    const char* name;
    std::function<void(SidePanel&)> reply;
    std::function<int(SidePanel&)> shown;  // the control's value or selected row
    int shownAfterReply;
    std::function<void(SidePanel&)> userChange;
    const char* signalled;
};

// On this SUB panel "ModeList" becomes "subModeList". The name must match a list inside the panel:
// findChild gives null otherwise, and the callers use the pointer at once.
QListWidget* List(SidePanel& panel, const char* name)
{
    return panel.findChild<QListWidget*>(SidePanel::nameOf(panel.side()) + QLatin1String(name));
}

// Goes by the selection, not the current row, because a list can have a current item with nothing
// selected. -1 means no selection.
int SelectedRow(QListWidget* list)
{
    const auto items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

// The closure keeps the pointer, not the text, so the argument must outlive the suite; the string
// literals in the table do.
std::function<int(SidePanel&)> RowOf(const char* list)
{
    return [list](SidePanel& p) { return SelectedRow(List(p, list)); };
}

// The row has to differ from the one the reply selected, or there is no change to signal. The
// table goes from 1 to 0, 38 to 3, 103 to 0 and 28 to 4.
std::function<void(SidePanel&)> Choose(const char* list, int row)
{
    return [list, row](SidePanel& p) { List(p, list)->setCurrentRow(row); };
}

class SidePanelAlone : public ::testing::TestWithParam<ControlCase> {
protected:
    SidePanelAlone()
    {
        client.resize(725, 408);
        // Two steps: say fixes the word, and the generic lambda it returns lets the value's type
        // pick the Spelled overload. Volume 5 on this panel is heard as "volume SUB 5".
        auto say = [this](const char* what) {
            return [this, what](Side side, auto value) {
                heard.push_back(std::string(what) + (side == Side::Sub ? " SUB " : " MAIN ") + Spelled(value));
            };
        };
        connect<int>(&SidePanel::volumeChanged, say("volume"));
        connect<int>(&SidePanel::squelchChanged, say("squelch"));
        connect<Mode>(&SidePanel::modeChosen, say("mode"));
        connect<int>(&SidePanel::toneChosen, say("tone"));
        connect<int>(&SidePanel::dcsChosen, say("dcs"));
        connect<int>(&SidePanel::trainChosen, say("train"));
        connect<SquelchType>(&SidePanel::squelchTypeChosen, say("squelch type"));
        // This signal carries no value, so it bypasses connect. A stray "select" would still add a
        // line and fail the case.
        QObject::connect(&panel, &SidePanel::selectRequested, [this](Side) { heard.push_back("select"); });
    }

    template <class T, class Say> void connect(void (SidePanel::*signal)(Side, T), Say say)
    {
        QObject::connect(&panel, signal, [say](Side side, T value) { say(side, value); });
    }

    static std::string Spelled(int value) { return std::to_string(value); }
    static std::string Spelled(Mode mode) { return std::string(ModeWord(mode)); }
    // No case expects a squelch type, so such a line in heard fails whichever case is running.
    static std::string Spelled(SquelchType type) { return std::to_string(static_cast<int>(type)); }

    QWidget client;
    // Declared after client, its parent, so it is destroyed first and leaves the parent's child
    // list; otherwise client would try to delete a member.
    SidePanel panel{Side::Sub, &client};
    std::vector<std::string> heard;
};

TEST_P(SidePanelAlone, ReplySignalsNothingAndTheUsersChangeIsSignalled)
{
    const ControlCase& c = GetParam();
    c.reply(panel);
    EXPECT_EQ(c.shown(panel), c.shownAfterReply);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // vector.
    EXPECT_TRUE(heard.empty()) << heard.front();
    c.userChange(panel);
    EXPECT_EQ(heard, std::vector<std::string>{c.signalled});
}

// The tone, DCS and train replies name the last row of their lists, 38, 103 and 28, so an offset
// of one would show. The final lambda turns each case's name into the test's suffix, which must be
// unique and plain letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Controls, SidePanelAlone,
                         ::testing::Values(ControlCase{"Volume", [](SidePanel& p) { p.showVolume(12); },
                                                       [](SidePanel& p) { return p.volume(); }, 12,
                                                       [](SidePanel& p) { p.setVolume(5); }, "volume SUB 5"},
                                           ControlCase{"Squelch", [](SidePanel& p) { p.showSquelch(9); },
                                                       [](SidePanel& p) { return p.squelchBar()->value(); }, 9,
                                                       [](SidePanel& p) { p.squelchBar()->setValue(2); },
                                                       "squelch SUB 2"},
                                           ControlCase{"Mode", [](SidePanel& p) { p.showMode(Mode::AM); },
                                                       RowOf("ModeList"), 1, Choose("ModeList", 0), "mode SUB FM"},
                                           ControlCase{"Tone", [](SidePanel& p) { p.showTone(38); }, RowOf("ToneList"),
                                                       38, Choose("ToneList", 3), "tone SUB 3"},
                                           ControlCase{"Dcs", [](SidePanel& p) { p.showDcs(103); }, RowOf("DcsList"),
                                                       103, Choose("DcsList", 0), "dcs SUB 0"},
                                           ControlCase{"Train", [](SidePanel& p) { p.showTrain(28); },
                                                       RowOf("TrainList"), 28, Choose("TrainList", 4), "train SUB 4"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
