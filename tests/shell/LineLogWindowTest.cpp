// SPDX-License-Identifier: GPL-3.0-or-later
// The line log window: each event's line with its time to the millisecond, a view that
// catches up on its timer, pause, clear, copy and save; and the Help menu entry that opens
// one window per panel window on the program's one log.
#include "LineLogWindow.h"
#include "AppSettings.h"
#include "FakePortServices.h"
#include "FrontPanelWindow.h"
#include "LinkMessages.h"
#include "PanelMenus.h"
#include "SettingsStore.h"
#include "TablesWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// 14:05:06.007 local time, the clock of every log below.
std::int64_t At() { return QDateTime(QDate(2026, 12, 13), QTime(14, 5, 6, 7)).toMSecsSinceEpoch(); }

// The name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores. The text is a std::string because it carries raw bytes such as \xB5 that need not
// be valid UTF-8; the expected line is UTF-8 and is decoded before it is compared.
struct FormatCase {
    const char* name;
    LineKind kind;
    std::string text;
    const char* line;
};

class LineEventLine : public ::testing::TestWithParam<FormatCase> {};

TEST_P(LineEventLine, ShowsTimeKindAndText)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatLineEvent(LineEvent{At(), c.kind, c.text, 1}), QString::fromUtf8(c.line));
}

// The kind's name is padded to 13 columns and followed by two spaces, so texts line up: "sent"
// takes 4 columns and 11 spaces, "line too long" fills all 13 and gets 2. With an empty text the
// padding is dropped too, so "port closed" ends the line.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineEventLine,
    ::testing::Values(
        FormatCase{"Sent", LineKind::Sent, "VA~KEY5", "14:05:06.007  sent           VA~KEY5"},
        FormatCase{"Reply", LineKind::Reply, "VA~FR0 -> 145.5", "14:05:06.007  reply          VA~FR0 -> 145.5"},
        FormatCase{"PortClosedHasNoText", LineKind::PortClosed, "", "14:05:06.007  port closed"},
        FormatCase{"OddBytesEscaped", LineKind::NG, "NG\r\xB5", "14:05:06.007  NG             NG\\x0D\\xB5"},
        FormatCase{"Network", LineKind::Network, "F 145500000", "14:05:06.007  network        F 145500000"},
        // The program's own texts are text; bytes from a line stay escaped, whatever they spell.
        FormatCase{"OwnArrowAsText", LineKind::PortOpened, "COM3 (/s/COM3 \xE2\x86\x92 /dev/pts/4)",
                   "14:05:06.007  port opened    COM3 (/s/COM3 \xE2\x86\x92 /dev/pts/4)"},
        FormatCase{"OwnTextKeepsOneLine", LineKind::Waiting, "COM3\nx", "14:05:06.007  waiting for    COM3\\x0Ax"},
        FormatCase{"ArrowFromTheLineEscaped", LineKind::Reply, "VA~FR0 -> \xE2\x86\x92",
                   "14:05:06.007  reply          VA~FR0 -> \\xE2\\x86\\x92"},
        FormatCase{"ArrowFromAClientEscaped", LineKind::Network, "network client: \xE2\x86\x92",
                   "14:05:06.007  network        network client: \\xE2\\x86\\x92"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineEventLineCut, SaysHowManyBytesWereLeftOff)
{
    // The 5000 counts the bytes beyond the four kept in the text, not the length of the whole
    // line, and it goes after the text so that the kept part still starts in its usual column.
    EXPECT_EQ(FormatLineEvent(LineEvent{At(), LineKind::LineTooLong, "XXXX", 1, 5000}),
              QStringLiteral("14:05:06.007  line too long  XXXX … (5000 more bytes)"));
}

// The log is declared before the window, so it exists when the window is built on it and is still
// there when the window is destroyed.
class LineLogWindowTest : public ::testing::Test {
protected:
    // Expected lines come from the same formatter the window's lines are compared against, so
    // these tests check which lines show and in what order; the format itself is pinned by
    // LineEventLine. There is no line end here, so callers add one per line. The final 0 never
    // appears in the formatted line.
    QString line(const char* text) const { return FormatLineEvent(LineEvent{At(), LineKind::Sent, text, 0}); }
    // Buttons are found by object name, so renaming one in the window breaks these tests. An
    // unknown name gives null, which the callers click without checking.
    QPushButton* button(const char* name) { return window.findChild<QPushButton*>(QString::fromLatin1(name)); }

    // The clock always answers At(), so a recorded event carries the same time as the lines built
    // by line() and whole texts can be compared.
    std::shared_ptr<LineLog> log = std::make_shared<LineLog>([] { return At(); });
    LineLogWindow window{log};
};

TEST_F(LineLogWindowTest, AnEventStartsOneRefreshAndAQuietLogNone)
{
    // The window has to be on screen first, because a hidden one does not start its timer at all.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(window.refreshTimer().isActive()) << "a quiet log wakes nothing";
    log->record(LineKind::Sent, "A");
    EXPECT_EQ(window.shownText(), QString()) << "recording does no widget work";
    ASSERT_TRUE(window.refreshTimer().isActive());
    EXPECT_TRUE(window.refreshTimer().isSingleShot());
    EXPECT_EQ(window.refreshTimer().interval(), LineLogWindow::RefreshMs);
    // This event arrives while the timer is already running. The direct call to refresh() stands
    // in for the timeout, so the test need not wait, and one refresh must bring both lines.
    log->record(LineKind::Sent, "B");
    window.refresh();
    EXPECT_EQ(window.shownText(), line("A") + '\n' + line("B") + '\n');
}

TEST_F(LineLogWindowTest, AHiddenWindowWakesForNothingAndCatchesUpWhenShown)
{
    log->record(LineKind::Sent, "A");
    EXPECT_FALSE(window.refreshTimer().isActive());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // No refresh() was called and the timer never started while hidden, so it is showing the
    // window that fetched the missed line.
    EXPECT_EQ(window.shownText(), line("A") + '\n');
    window.hide();
    log->record(LineKind::Sent, "B");
    EXPECT_FALSE(window.refreshTimer().isActive());
    window.show();
    // Checked straight after show(), with no event loop in between: catching up has to happen
    // within the call itself, not on a later timeout.
    EXPECT_EQ(window.shownText(), line("A") + '\n' + line("B") + '\n');
}

// The rows of the view's viewport painted, each row counted once.
class PaintedRows : public QObject {
public:
    // Counting starts when the filter is installed, so earlier paints must be flushed first. Qt
    // drops the filter by itself when this object is destroyed.
    explicit PaintedRows(QWidget* widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        // False lets the event go on to the widget; true would swallow it and nothing would be
        // painted.
        return false;
    }
};

// The parameter says whether a line wider than the view is logged first.
class LineLogRepaint : public LineLogWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LineLogRepaint, NewLinesRepaintOnlyTheLinesThatCome)
{
    window.resize(600, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A line wider than the view (a port's long path) brings a horizontal scroll bar.
    if (GetParam())
        log->record(LineKind::PortOpened, "COM1 (" + std::string(200, 'x') + ")");
    // A hundred lines are more than the 400 pixel high window can show, so the view is scrolled to
    // its end and new lines must push the old ones up.
    for (int i = 0; i < 100; ++i)
        log->record(LineKind::Sent, std::to_string(i));
    window.refresh();
    // Runs the paints caused by the first hundred lines now, so they are not counted in the first
    // measurement below.
    QCoreApplication::processEvents();
    const int lineHeight = window.view()->fontMetrics().lineSpacing();
    QWidget* viewport = window.view()->viewport();

    // A poll's sent, echo and reply lines, and then a burst as at a reconnect.
    for (const int count : {3, 12}) {
        // Made anew for each count, so the region starts empty and the first burst's rows do not
        // add to the second's.
        PaintedRows rows(viewport);
        for (int i = 0; i < count; ++i)
            log->record(LineKind::Sent, "new " + std::to_string(i));
        window.refresh();
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.shownText().endsWith(line(("new " + std::to_string(count - 1)).c_str()) + '\n'));
        // Guards the limit below, which would also hold if nothing had been painted.
        EXPECT_GT(rows.painted.boundingRect().height(), 0);
        // Three lines of slack: 3 new lines may repaint 6 line heights and 12 may repaint 15. The
        // bounding rectangle includes gaps between painted parts, so a stray repaint near the top
        // of the view fails as well.
        EXPECT_LE(rows.painted.boundingRect().height(), (count + 3) * lineHeight)
            << count << " lines repainted " << rows.painted.boundingRect().height() << " of " << viewport->height()
            << " rows";
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, LineLogRepaint, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "WithAWideLine" : "AllNarrow"); });

TEST_F(LineLogWindowTest, ALongRunningViewKeepsTheNewestLinesOfTheLog)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Refreshing every 50 lines lets the view grow in small steps past the log's capacity of 2000,
    // so old lines have to be trimmed along the way. The oldest line left is 2600 - 2000 + 1 =
    // 601.
    for (int i = 1; i <= 2600; ++i) {
        log->record(LineKind::Sent, std::to_string(i));
        if (i % 50 == 0)
            window.refresh();
    }
    // The shown text ends with a line end, so a plain split would give one empty piece too many.
    const QStringList lines = window.shownText().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(LineLog::Capacity));
    EXPECT_EQ(lines.front(), line("601"));
    EXPECT_EQ(lines.back(), line("2600"));
    // The document may run a tenth over the capacity, 2200 blocks for 2000 lines, so it need not
    // be trimmed for each new line, but it may not grow without bound.
    EXPECT_LE(window.view()->blockCount(), static_cast<int>(LineLog::Capacity * 11 / 10));
}

TEST(LineLogWindowLife, AClosedWindowStopsWatchingTheLog)
{
    // A log of its own, because here the log must outlive the window; the fixture's window lives
    // as long as the test.
    auto log = std::make_shared<LineLog>([] { return At(); });
    {
        LineLogWindow window{log};
        log->record(LineKind::Sent, "A");
    }
    log->record(LineKind::Sent, "B");  // would call into the gone window
    EXPECT_EQ(log->size(), 2u);
}

TEST_F(LineLogWindowTest, MoreThanTheLogHoldsBetweenTwoLooksShowsTheNewest2000)
{
    log->record(LineKind::Sent, "old");
    window.refresh();
    // Here the gap is larger than the log: of 2500 new events the first 500 are gone before the
    // view looks. It must then drop the "old" line it already showed as well, and start at 501.
    for (int i = 1; i <= 2500; ++i)
        log->record(LineKind::Sent, std::to_string(i));
    window.refresh();
    const QStringList lines = window.shownText().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2000);
    EXPECT_EQ(lines.front(), line("501"));
    EXPECT_EQ(lines.back(), line("2500"));
}

TEST_F(LineLogWindowTest, PauseFreezesTheViewButNotTheLog)
{
    log->record(LineKind::Sent, "A");
    window.refresh();
    button("pause")->click();
    EXPECT_EQ(button("pause")->text(), QStringLiteral("Resume"));
    log->record(LineKind::Sent, "B");
    // Even an explicit refresh adds nothing while paused, so a timeout that comes late cannot move
    // the view.
    window.refresh();
    EXPECT_EQ(window.shownText(), line("A") + '\n');
    EXPECT_EQ(log->size(), 2u);
    button("pause")->click();
    // Resuming fetches the missed lines in the click itself; no refresh is called in between.
    EXPECT_EQ(window.shownText(), line("A") + '\n' + line("B") + '\n');
}

TEST_F(LineLogWindowTest, ClearEmptiesLogAndViewAndNewEventsFollow)
{
    log->record(LineKind::Sent, "A");
    window.refresh();
    button("clear")->click();
    // The button empties the log, not just this view of it, and the view follows at once without a
    // refresh.
    EXPECT_EQ(log->size(), 0u);
    EXPECT_EQ(window.shownText(), QString());
    log->record(LineKind::Sent, "B");
    window.refresh();
    EXPECT_EQ(window.shownText(), line("B") + '\n');
}

TEST_F(LineLogWindowTest, CopyPutsTheShownLinesOnTheClipboard)
{
    log->record(LineKind::Sent, "A");
    log->record(LineKind::Sent, "B");
    window.refresh();
    button("copy")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), line("A") + '\n' + line("B") + '\n');
}

TEST_F(LineLogWindowTest, TheViewFollowsTheNewestLineUntilTheUserScrollsBack)
{
    // Filled before it shows, as when it opens on a log that has run for a while.
    QScrollBar* bar = window.view()->verticalScrollBar();
    for (int i = 0; i < 100; ++i)
        log->record(LineKind::Sent, std::to_string(i));
    // Refreshed while still hidden, when the scroll bar has not yet taken the range of the final
    // size. Following the end must survive the resize and the first show.
    window.refresh();
    window.resize(400, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    log->record(LineKind::Sent, "next");
    window.refresh();
    QCoreApplication::processEvents();
    // With nothing to scroll, value and maximum would both be 0 and the next check would prove
    // nothing.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    // Leaving the end is what stops the following; there is no separate switch for it. Going back
    // to the maximum further down starts it again.
    bar->setValue(0);
    log->record(LineKind::Sent, "more");
    window.refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 0) << "reading back is not disturbed";

    bar->setValue(bar->maximum());
    log->record(LineKind::Sent, "and more");
    window.refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());
}

// Three outcomes come from two fields: saved, failed with a path chosen, and cancelled with an
// empty file name.
struct SaveCase {
    const char* name;
    const char* file;  // in a temporary folder; empty: the user cancels
    bool saved;
};

class LineLogSave : public LineLogWindowTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(LineLogSave, WritesTheShownLinesOrSaysWhyNot)
{
    const SaveCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = *c.file ? dir.filePath(QString::fromLatin1(c.file)) : QString();
    QString error;
    int errors = 0;
    // Both dialogs are replaced by functions that return at once; a real one would wait for a
    // user. Cancelling is an empty path.
    window.chooseSaveFile = [&](QWidget*) { return path; };
    window.showSaveError = [&](QWidget*, const QString& reason) {
        ++errors;
        error = reason;
    };
    log->record(LineKind::Sent, "A");
    // A byte outside ASCII, so the saved file must hold its escaped form, just as the view shows
    // it.
    log->record(LineKind::Reply, "A -> \xB5");
    window.refresh();
    button("save")->click();

    QFile file(path);
    EXPECT_EQ(file.exists(), c.saved);
    // An error is due only when a path was chosen and could not be written: 1 for the missing
    // folder, 0 for the good file and 0 for the cancelled dialog.
    EXPECT_EQ(errors, !c.saved && *c.file ? 1 : 0);
    if (c.saved) {
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The file is opened without the text flag, so line ends are compared as they were
        // written.
        EXPECT_EQ(QString::fromUtf8(file.readAll()), window.shownText());
    } else if (*c.file) {
        EXPECT_FALSE(error.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LineLogSave,
                         ::testing::Values(SaveCase{"NewFile", "log.txt", true},
                                           SaveCase{"FolderMissing", "no/such/folder/log.txt", false},
                                           SaveCase{"Cancelled", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both windows' Help menus open the one log window of the window, on the log the
// program hands to every window.
class LineLogMenu : public ::testing::TestWithParam<bool> {};

TEST_P(LineLogMenu, HelpOpensOneWindowOnTheSharedLog)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Declared before the window, which uses it by reference and must be destroyed first.
    SettingsStore store{dir.path().toStdString()};
    auto shared = std::make_shared<LineLog>();
    LinkServices s = FakePortServices(nullptr, std::make_shared<FakeClock>());
    s.lineLog = shared;
    std::unique_ptr<QMainWindow> window;
    if (GetParam())
        window.reset(new TablesWindow(store, s));
    else
        window.reset(new FrontPanelWindow(store, s));
    // The unique_ptr owns the window, so a close must not delete it as well.
    window->setAttribute(Qt::WA_DeleteOnClose, false);

    auto* menus = window->findChild<PanelMenus*>();
    ASSERT_NE(menus, nullptr);
    menus->lineLogEntry->trigger();
    LineLogWindow* first = menus->lineLogWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    menus->lineLogEntry->trigger();
    EXPECT_EQ(menus->lineLogWindow(), first) << "one log window at a time";
    // Searched as children of the panel window, which also shows that the log window belongs to it
    // and goes when it goes.
    EXPECT_EQ(window->findChildren<LineLogWindow*>().size(), 1);

    // Recorded through the test's own pointer: the line can only show up if the window was built
    // on this very log. This log runs on its default clock, so only the text is compared, not the
    // time.
    shared->record(LineKind::Network, "from the menu test");
    first->refresh();
    EXPECT_TRUE(first->shownText().contains(QStringLiteral("from the menu test")));
    window.reset();
}

INSTANTIATE_TEST_SUITE_P(Windows, LineLogMenu, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Tables" : "FrontPanel"); });

}  // namespace

TEST(LineLogWindowOpening, AWindowOpenedOnARunningLogShowsAndFollowsTheNewestLine)
{
    // As the Help menu opens it: made on a log that has run for a while, then shown.
    auto log = std::make_shared<LineLog>([] { return At(); });
    for (int i = 0; i < 100; ++i)
        log->record(LineKind::Sent, std::to_string(i));
    QWidget panel;
    panel.show();
    // Made on the heap because the panel is its parent and deletes it.
    LineLogWindow& window = *new LineLogWindow(log, &panel);
    window.resize(400, 200);
    window.show();
    window.raise();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QScrollBar* bar = window.view()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum()) << "opens on the newest line";
    log->record(LineKind::Sent, "next");
    // Nothing calls refresh() here, so this waits for the window's own timer to bring the line.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.shownText().endsWith(QStringLiteral("next\n")); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum()) << "follows the next line";
}
