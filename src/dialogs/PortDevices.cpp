// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortDevices.h"

#include "NetworkPortDialog.h"
#include "WindowPlacement.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// Table columns from left to right; the header labels in the constructor follow this order, and
// kColumns, kept last, is their count.
enum Column { kPort, kNow, kDevice, kNetwork, kColumns };

}  // namespace

PortDevices::PortDevices(QString folder, QList<PortDevice> devices, QWidget* parent)
    : QDialog(parent), folder_(std::move(folder)), devices_(std::move(devices))
{
    setObjectName(QStringLiteral("PortDevices"));
    setWindowTitle(QStringLiteral("Port devices"));
    // A replaceable function, so that the address can come from somewhere other than a modal
    // dialog. No value means cancelled, and pickNetwork() then leaves the choice alone.
    askNetwork = [this](int number, const std::optional<NetworkPortAddress>& current) {
        NetworkPortDialog dialog(number, current, this);
        return dialog.exec() == QDialog::Accepted ? std::optional(dialog.address()) : std::nullopt;
    };

    auto* intro = new QLabel(QStringLiteral("Choose the serial device each COM port opens. OK writes the links "
                                            "COM1 … COM16 in %1.")
                                 .arg(QDir::toNativeSeparators(folder_)),
                             this);
    intro->setWordWrap(true);

    // One fixed row for each port: COMn sits in row n - 1, which fillRows() and chooser() both
    // rely on.
    table_ = new QTableWidget(kPortLinkCount, kColumns, this);
    table_->setObjectName(QStringLiteral("portTable"));
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("Port"), QStringLiteral("Now"), QStringLiteral("Device"), QStringLiteral("Network")});
    table_->verticalHeader()->hide();
    // The cells only show text; a choice is changed through the combo box and button that
    // fillRows() puts in each row.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    // As large as its rows and columns, no larger: the dialog is sized from it.
    table_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    table_->horizontalHeader()->setSectionResizeMode(kPort, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(kNow, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(kDevice, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(kNetwork, QHeaderView::ResizeToContents);

    failures_ = new QLabel(this);
    failures_->setObjectName(QStringLiteral("failures"));
    failures_->setWordWrap(true);
    failures_->setStyleSheet(QStringLiteral("color: #c00000"));
    failures_->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &PortDevices::accept);
    // Cancel goes straight to reject(), so choices made in the table, network addresses included,
    // are dropped without touching a link.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(table_);
    layout->addWidget(failures_);
    layout->addWidget(buttons);

    // Must come before sizeHint() below, which measures the filled table.
    fillRows();
    // Its rows and columns, the long by-id names of the choices made included, but never
    // wider or taller than the screen; scroll bars take over beyond that.
    QSize size = sizeHint();
    // At most nine tenths of the usable screen: 1920 x 1040 allows 1728 x 936.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
}

void PortDevices::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimised window;
    // centring again would undo a move by the user.
    if (event->spontaneous())
        return;
    // Over the window it belongs to, as far as the screen allows.
    if (const QWidget* opener = parentWidget()) {
        const QWidget* top = opener->window();
        CentreWindow(this, top->frameGeometry(), top);
    }
}

// Reads the links from the folder and rebuilds each port's row from them. It runs at construction
// and again after a partly failed OK; setting an item or cell widget replaces the one the table
// held there, so a second run leaves no doubles. links_ then holds the state that changes()
// compares the choices with.
void PortDevices::fillRows()
{
    links_ = ReadPortLinks(folder_);
    for (const PortLink& link : std::as_const(links_)) {
        const int row = link.number - 1;
        table_->setItem(row, kPort, new QTableWidgetItem(QStringLiteral("COM%1").arg(link.number)));
        QString now = link.target;
        if (link.state == PortLinkState::Default)
            now = QStringLiteral("none (%1)").arg(link.target);
        else if (link.state == PortLinkState::Missing)
            now = QStringLiteral("%1 (missing)").arg(link.target);
        else if (link.state == PortLinkState::NotALink)
            now = QStringLiteral("a file, not a link");
        // Comes after the state texts so that a network address wins over whatever they put in
        // now.
        if (!link.network.isEmpty())
            now = QStringLiteral("%1 (network)").arg(link.network);
        table_->setItem(row, kNow, new QTableWidgetItem(now));
        table_->item(row, kNow)->setToolTip(PortLinkTip(link));

        auto* combo = new QComboBox(table_);
        combo->setObjectName(QStringLiteral("device_COM%1").arg(link.number));
        // The disabled combo also disables the Network button below, and changes() skips such a
        // port.
        if (link.state == PortLinkState::NotALink) {
            // Someone put a file there on purpose: shown, never replaced.
            combo->addItem(QStringLiteral("%1 (not a link; left as it is)").arg(link.target), link.target);
            combo->setEnabled(false);
        } else {
            // The empty data stands for "no link", as changes() expects. The label names the
            // device numbered one lower: COM3 shows /dev/ttyUSB2.
            combo->addItem(QStringLiteral("none (/dev/ttyUSB%1)").arg(link.number - 1), QString());
            for (const PortDevice& device : std::as_const(devices_))
                combo->addItem(device.label(), device.path);
            // A default port stays on the first entry, "none", although link.target is filled in.
            if (link.state != PortLinkState::Default) {
                // Looks up by the path stored as item data, not by the label, which may be worded
                // differently.
                int at = combo->findData(link.target);
                if (at < 0) {
                    // A device that is gone stays a choice, so OK keeps its link.
                    combo->addItem(link.state == PortLinkState::Missing
                                       ? QStringLiteral("%1 (missing)").arg(link.target)
                                       : link.target,
                                   link.target);
                    at = combo->count() - 1;
                }
                combo->setCurrentIndex(at);
            }
            // Added last and selected last, so the address replaces any device choice made just
            // above.
            if (!link.network.isEmpty()) {
                combo->addItem(QStringLiteral("%1 (network)").arg(link.network), link.network);
                combo->setCurrentIndex(combo->count() - 1);
            }
        }
        // Device names are long: the whole label in the list and as the tip.
        for (int i = 0; i < combo->count(); ++i)
            combo->setItemData(i, combo->itemText(i), Qt::ToolTipRole);
        combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0));
        // The column is as wide as the widest choice made, not the widest offered: the
        // list opens as wide as its entries, and the tip names the whole device.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // Set once for the first choice; the connection below keeps the width in step with later
        // ones.
        combo->setMinimumContentsLength(static_cast<int>(combo->currentText().size()));
        connect(combo, &QComboBox::currentTextChanged, combo,
                [combo](const QString& text) { combo->setMinimumContentsLength(static_cast<int>(text.size())); });
        combo->setToolTip(combo->currentText());
        connect(combo, &QComboBox::currentTextChanged, combo, &QComboBox::setToolTip);
        table_->setCellWidget(row, kDevice, combo);

        auto* network = new QPushButton(QStringLiteral("Network…"), table_);
        network->setObjectName(QStringLiteral("network_COM%1").arg(link.number));
        network->setToolTip(QStringLiteral("COM%1 leads to a serial server on the network (ser2net)").arg(link.number));
        network->setEnabled(combo->isEnabled());
        // The number is copied because link refers into links_, which the next fillRows()
        // replaces. Button and combo are replaced together, so the pointer stays with its own row.
        connect(network, &QPushButton::clicked, this,
                [this, combo, number = link.number] { pickNetwork(combo, number); });
        table_->setCellWidget(row, kNetwork, network);
    }
}

// Turns an address from askNetwork into a selected entry of the port's combo box. Nothing is
// written yet: the address takes the same way as a device path, through changes() when OK is
// pressed.
void PortDevices::pickNetwork(QComboBox* combo, int number)
{
    // The present choice, not the link on disk, is offered for editing, so an address picked
    // earlier in this session comes back.
    const auto current = ParseNetworkPortAddress(combo->currentData().toString().toStdString());
    const std::optional<NetworkPortAddress> address = askNetwork(number, current);
    if (!address)
        return;
    const QString text = QString::fromStdString(NetworkPortText(*address));
    // The address in text form is the item data, so picking the same address again selects its
    // entry instead of adding a second one.
    int at = combo->findData(text);
    if (at < 0) {
        combo->addItem(QStringLiteral("%1 (network)").arg(text), text);
        at = combo->count() - 1;
        // The loop in fillRows() gave tips only to the entries that existed then, so a later one
        // needs its own.
        combo->setItemData(at, combo->itemText(at), Qt::ToolTipRole);
    }
    // A changed selection also fires the connections from fillRows(), which update the combo's
    // width and tip.
    combo->setCurrentIndex(at);
}

// Null for a number outside the table, or for a row that has no combo box yet.
QComboBox* PortDevices::chooser(int number) const
{
    if (number < 1 || number > kPortLinkCount)
        return nullptr;
    return qobject_cast<QComboBox*>(table_->cellWidget(number - 1, kDevice));
}

// Lists only the ports whose choice differs from links_, so OK leaves untouched links alone. If
// COM3 has no link and /dev/ttyACM0 is chosen, the entry is {3, "/dev/ttyACM0"}; going back to
// "none" gives an entry with an empty target.
QList<PortLinkChange> PortDevices::changes() const
{
    QList<PortLinkChange> list;
    for (const PortLink& link : links_) {
        if (link.state == PortLinkState::NotALink)
            continue;
        // A default port has a target to show but no link, so it counts as empty here and matches
        // the data of "none". Comparing with link.target would report a change for each untouched
        // default port.
        QString now = link.state == PortLinkState::Default ? QString() : link.target;
        // Must follow the same precedence as fillRows(), which selects the network address where
        // there is one.
        if (!link.network.isEmpty())
            now = link.network;
        const QString chosen = chooser(link.number)->currentData().toString();
        if (chosen != now)
            list << PortLinkChange{link.number, chosen};
    }
    return list;
}

QString PortDevices::failureText() const { return failures_->text(); }

// Handles OK: applies the changes and closes only if all of them succeeded. Otherwise the dialog
// stays open with the reasons listed.
void PortDevices::accept()
{
    const QStringList failures = ApplyPortLinks(folder_, changes());
    if (failures.isEmpty()) {
        QDialog::accept();
        return;
    }
    // What was done stays done; the table shows the links as they are now.
    failures_->setText(QStringLiteral("Not all links could be written:\n") + failures.join(QLatin1Char('\n')));
    failures_->show();
    // Reading the links again makes the next OK compare with what is now on disk, so changes
    // already made are not applied twice. It also resets the combo boxes, so a choice that failed
    // has to be made again.
    fillRows();
}
