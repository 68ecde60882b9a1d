// SPDX-License-Identifier: GPL-3.0-or-later
// "Network…" of the port devices: the page itself, and what OK in the devices dialog then
// writes into [ports].
#include "NetworkPortDialog.h"
#include "NetworkPortConfig.h"
#include "PortDevices.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Protocol = NetworkPortAddress::Protocol;

// Tests how a COM port is pointed at a network address: first the address page alone, then the
// devices dialog that asks for an address and saves it. NetworkPortDialog checks the host as it
// changes and joins host, port and protocol into one address. PortDevices gathers changes in
// memory and writes them under its root path in accept. Its askNetwork hook lets the test answer
// in place of the page.
QPushButton* OkButton(const QDialog& dialog)
{
    return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

TEST(NetworkPortDialogTest, OffersOkOnlyForAHostAndGivesTheAddress)
{
    NetworkPortDialog dialog(3, std::nullopt);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("COM3 over the network"));
    EXPECT_EQ(dialog.portBox()->value(), 2217);
    EXPECT_FALSE(OkButton(dialog)->isEnabled());
    // The box takes a bare host. Blanks around it are allowed but not inside, and brackets around
    // an IPv6 address pass. A scheme or a ":2217" is refused; protocol and port have their own
    // boxes.
    const struct {
        const char* typed;
        bool ok;
    } hosts[] = {{"shack-pi", true},     {" 192.168.1.20 ", true}, {"[::1]", true}, {"shack pi", false},
                 {"rfc2217://x", false}, {"host:2217", false},     {"", false}};
    for (const auto& h : hosts) {
        dialog.hostEdit()->setText(QString::fromUtf8(h.typed));
        EXPECT_EQ(OkButton(dialog)->isEnabled(), h.ok) << h.typed;
    }
    dialog.hostEdit()->setText(QStringLiteral("mast-box"));
    dialog.portBox()->setValue(3001);
    dialog.protocolBox()->setCurrentIndex(1);
    EXPECT_EQ(NetworkPortText(dialog.address()), "tcp://mast-box:3001");
}

TEST(NetworkPortDialogTest, StartsFromWhereThePortLeadsNow)
{
    NetworkPortAddress now;
    now.host = "::1";
    now.port = 7000;
    now.protocol = Protocol::RawTcp;
    const NetworkPortDialog dialog(4, now);
    EXPECT_EQ(dialog.hostEdit()->text(), QStringLiteral("::1"));
    EXPECT_EQ(dialog.portBox()->value(), 7000);
    // Left untouched, the page gives back exactly the address it was opened with, with no brackets
    // added to the host.
    EXPECT_EQ(dialog.address(), now);
    EXPECT_TRUE(OkButton(dialog)->isEnabled());
}

TEST(NetworkPortDialogTest, PortDevicesWritesTheNetworkEntryOnOkOnly)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The write returns a text that is empty on success.
    ASSERT_TRUE(WriteNetworkPort(root.path(), 2, QStringLiteral("tcp://mast-box:3001")).isEmpty());

    PortDevices dialog(root.path(), {});
    auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("portTable"));
    // Table rows count from 0, so COM2 is row 1.
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("tcp://mast-box:3001 (network)"));
    EXPECT_EQ(dialog.chooser(2)->currentData().toString(), QStringLiteral("tcp://mast-box:3001"));
    EXPECT_TRUE(dialog.changes().isEmpty());

    // "Network…" asks with where the port leads now; Cancel there changes nothing.
    std::optional<NetworkPortAddress> asked;
    std::optional<NetworkPortAddress> answer;
    // The hook captures answer by reference: while that is empty it acts as Cancel, and once it is
    // filled below the same hook acts as OK.
    dialog.askNetwork = [&](int, const std::optional<NetworkPortAddress>& current) {
        asked = current;
        return answer;
    };
    dialog.findChild<QPushButton*>(QStringLiteral("network_COM2"))->click();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->host, "mast-box");
    EXPECT_TRUE(dialog.changes().isEmpty());

    answer = ParseNetworkPortAddress("rfc2217://shack-pi:2217");
    dialog.findChild<QPushButton*>(QStringLiteral("network_COM3"))->click();
    EXPECT_EQ(dialog.chooser(3)->currentText(), QStringLiteral("rfc2217://shack-pi:2217 (network)"));
    // COM2 back to its device rule.
    dialog.chooser(2)->setCurrentIndex(0);
    // One change is COM3's new address, the other COM2's dropped entry.
    ASSERT_EQ(dialog.changes().size(), 2);
    EXPECT_FALSE(ReadNetworkPort(root.path(), 3).present()) << "nothing is written before OK";

    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ReadNetworkPort(root.path(), 3).text, QStringLiteral("rfc2217://shack-pi:2217"));
    EXPECT_FALSE(ReadNetworkPort(root.path(), 2).present());
}

}  // namespace
