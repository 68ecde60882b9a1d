#pragma once
// One per panel window: owns the window's serial port, its PanelLink engine and the two
// timers (Timer1 link tick, Timer2 poll), and runs the port menu and OpenPort.
#include "PanelLink.h"
#include "SerialPortControl.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QWidget;

inline constexpr const char* kProgramTitle = "VARIMO VQ-R30 Control Panel";
inline constexpr const char* kPortUnusableMessage = "このポートは使用できません。";
inline constexpr const char* kNoPortMessage =
    "Please set COM-PORT No. by menu of Settings. SettingsメニューでMKC-3のポート番号を選択して下さい。";

// What a window needs from the outside world; tests replace each piece.
struct LinkServices {
    // Makes the window's port; default: the real serial port of the program folder.
    std::function<std::unique_ptr<SerialPortControl>()> makePort;
    // Shows one of the two messages; default: a modal box with an OK button and the title.
    std::function<void(const QString& text)> notify;
    // Shows a message with an informative line below it (a port's failure reason);
    // default: notify's box with the line added, the line also on stderr. A caller that
    // sets only notify gets the main text through it.
    std::function<void(const QString& text, const QString& line)> notifyWithLine;
    // Seconds that only move forward; default: a steady clock.
    std::shared_ptr<Clock> clock;
    // Event-processing passes of the pause before a port is opened again.
    int settlePasses = 10001;

    // Fills every empty piece with its default. programFolder is the settings folder,
    // which holds the COMn links.
    static LinkServices defaults(const QString& programFolder, LinkServices given);
    static LinkServices defaults(const QString& programFolder);
};

class LinkDriver : public QObject {
    Q_OBJECT
public:
    LinkDriver(WindowKind kind, LinkServices services, QObject* parent = nullptr);
    ~LinkDriver() override;

    LinkEngine& engine() { return *engine_; }
    SerialPortControl& port() { return *port_; }
    QTimer& Timer1() { return timer1_; }
    QTimer& Timer2() { return timer2_; }
    const LinkServices& services() const { return services_; }

    void addCommand(const std::string& command) { engine_->addCommand(command); }

    // The port menu's entries COM(1)..COM(16); index 0 is unused.
    void setComMenu(const std::array<QAction*, 17>& entries);
    // COM click handler: check marks, then OpenPort for index > 0.
    void comClick(int index);
    // Closes, resets the link and the window, pauses, configures and opens port n.
    void OpenPort(int n);
    // Port step of window load: COM click with ComPort rounded (halves to even).
    void loadPort();
    // Close steps: port closed, both timers stopped; an OpenPort pausing below gives up.
    void shutdown();

    // True while OpenPort pauses or a message box is open: events, among them a close of
    // the window, run with the driver's own code still on the stack.
    bool inNestedLoop() const { return nestedLoops_ > 0; }
    // Called from the window's close steps: a window closed inside a nested loop is
    // deleted only once that loop has returned, so nothing below touches a freed object.
    void deleteWindowWhenSettled(QWidget* window);

    // "Freq. Read suspend": check mark shows while FrqPoling is 0.
    static void syncPollingMark(QAction* poling);
    static void togglePolling(QAction* poling);

    // The window's part of a reset: frequency boxes to ".", editing state cleared.
    std::function<void()> onReset;

signals:
    // The last nested loop of the driver has returned.
    void settled();

private:
    void resetLink();
    void notify(const QString& text);
    void notifyWithLine(const QString& text, const QString& line);

    // Counts the nested loops the driver is inside; emits settled() at the last exit.
    class NestedLoop {
    public:
        explicit NestedLoop(LinkDriver& driver) : driver_(driver) { ++driver_.nestedLoops_; }
        ~NestedLoop()
        {
            if (--driver_.nestedLoops_ == 0)
                emit driver_.settled();
        }
        NestedLoop(const NestedLoop&) = delete;
        NestedLoop& operator=(const NestedLoop&) = delete;

    private:
        LinkDriver& driver_;
    };

    WindowKind kind_;
    LinkServices services_;
    std::unique_ptr<SerialPortControl> port_;
    std::unique_ptr<LinkEngine> engine_;
    QTimer timer1_;
    QTimer timer2_;
    std::array<QAction*, 17> com_{};
    unsigned openCalls_ = 0;
    int nestedLoops_ = 0;
};
