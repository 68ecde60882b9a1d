// SPDX-License-Identifier: GPL-3.0-or-later
// The web panel's dialog: it shows the settings it is given, never the password, says what
// OK does to the password, and shows the address to open with its QR code.
#include "WebPanelDialog.h"
#include "QrCodePicture.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

using Change = WebPanelDialog::PasswordChange;

WebPanelDialog::Values Given(bool enabled, const char* address, bool hasPassword)
{
    WebPanelDialog::Values values;
    values.enabled = enabled;
    values.address = QString::fromLatin1(address);
    values.port = 8080;
    values.hasPassword = hasPassword;
    return values;
}

WebPanelDialog::Values Served(bool hasPassword) { return Given(true, "127.0.0.1", hasPassword); }

TEST(WebPanelDialog, ShowsTheSettingsButNeverThePassword)
{
    WebPanelDialog dialog(Served(true));
    EXPECT_TRUE(dialog.enabledBox()->isChecked());
    EXPECT_EQ(dialog.addressEdit()->text(), "127.0.0.1");
    EXPECT_EQ(dialog.portBox()->value(), 8080);
    EXPECT_EQ(dialog.passwordEdit()->text(), "");
    EXPECT_EQ(dialog.passwordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.openAddressLabel()->text(), "http://127.0.0.1:8080/");
    const WebPanelDialog::Choice c = dialog.choice();
    EXPECT_TRUE(c.enabled);
    EXPECT_EQ(c.address, "127.0.0.1");
    EXPECT_EQ(c.port, 8080);
    EXPECT_EQ(c.password, Change::Keep);
}

TEST(WebPanelDialog, APasswordIsSetChangedOrCleared)
{
    WebPanelDialog none(Served(false));
    EXPECT_FALSE(none.clearPasswordButton()->isEnabled());
    none.passwordEdit()->setText(QStringLiteral("secret"));
    EXPECT_EQ(none.choice().password, Change::Set);
    EXPECT_EQ(none.choice().newPassword, "secret");

    WebPanelDialog set(Served(true));
    ASSERT_TRUE(set.clearPasswordButton()->isEnabled());
    set.clearPasswordButton()->click();
    EXPECT_EQ(set.choice().password, Change::Clear);
    EXPECT_FALSE(set.clearPasswordButton()->isEnabled());
    set.passwordEdit()->setText(QStringLiteral("new one"));
    set.passwordEdit()->textEdited(QStringLiteral("new one"));
    EXPECT_EQ(set.choice().password, Change::Set);
    EXPECT_EQ(set.choice().newPassword, "new one");
}

TEST(WebPanelDialog, TheAddressToOpenFollowsTheEditsWithItsCode)
{
    WebPanelDialog dialog(Served(false));
    const QPixmap before = dialog.qrCode()->pixmap();
    dialog.portBox()->setValue(18080);
    EXPECT_EQ(dialog.openAddressLabel()->text(), "http://127.0.0.1:18080/");
    dialog.addressEdit()->setText(QStringLiteral("::1"));
    EXPECT_EQ(dialog.openAddressLabel()->text(), "http://[::1]:18080/");
    // Drawn from libqrencode where the build has it: a square picture with dark and light.
    const QImage code = dialog.qrCode()->pixmap().toImage();
    if (!code.isNull()) {
        EXPECT_EQ(code.width(), code.height());
        EXPECT_NE(before.toImage(), code);
        EXPECT_EQ(code.pixelColor(0, 0), QColor(Qt::white));
        int dark = 0;
        for (int y = 0; y < code.height(); ++y)
            for (int x = 0; x < code.width(); ++x)
                dark += code.pixelColor(x, y) == QColor(Qt::black);
        EXPECT_GT(dark, code.width() * code.height() / 8);
    } else {
        EXPECT_TRUE(dialog.qrCode()->text().startsWith("http://[::1]:18080/\n")) << qPrintable(dialog.qrCode()->text());
    }
    dialog.addressEdit()->setText(QStringLiteral("my laptop"));
    EXPECT_FALSE(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
}

TEST(WebPanelDialog, EveryInterfaceOpensAtThisMachinesNetworkAddress)
{
    const QString open = WebPanelDialog::addressToOpen(QStringLiteral("0.0.0.0"), 8080);
    EXPECT_TRUE(open.startsWith("http://")) << qPrintable(open);
    EXPECT_TRUE(open.endsWith(":8080/")) << qPrintable(open);
    EXPECT_FALSE(open.contains("0.0.0.0")) << qPrintable(open);
    EXPECT_EQ(WebPanelDialog::addressToOpen(QStringLiteral("192.168.1.5"), 80), "http://192.168.1.5:80/");
}

// A network address without a password is refused in words in the dialog, and OK waits;
// a password typed, or one already set, lets it through.
TEST(WebPanelDialog, ANetworkAddressWithoutAPasswordIsRefusedInTheDialog)
{
    struct Case {
        const char* address;
        bool hasPassword;
        const char* typed;
        bool refused;
    };
    for (const Case& c : {Case{"0.0.0.0", false, "", true}, Case{"192.168.1.5", false, "", true},
                          Case{"0.0.0.0", false, "secret", false}, Case{"0.0.0.0", true, "", false},
                          Case{"127.0.0.1", false, "", false}, Case{"::1", false, "", false}}) {
        WebPanelDialog dialog(Given(true, "127.0.0.1", c.hasPassword));
        dialog.addressEdit()->setText(QString::fromLatin1(c.address));
        dialog.passwordEdit()->setText(QString::fromLatin1(c.typed));
        dialog.passwordEdit()->textEdited(QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog.okButton()->isEnabled(), !c.refused) << c.address << " " << c.typed;
        EXPECT_EQ(dialog.servingStateLabel()->isVisibleTo(&dialog), c.refused) << c.address;
        if (c.refused) {
            EXPECT_EQ(dialog.servingStateLabel()->text(),
                      QStringLiteral("Not served: on %1 the web panel needs a password.").arg(c.address));
        }
    }
    // Unticked, nothing is served and nothing is refused.
    WebPanelDialog off(Given(true, "0.0.0.0", false));
    EXPECT_FALSE(off.okButton()->isEnabled());
    off.enabledBox()->setChecked(false);
    EXPECT_TRUE(off.okButton()->isEnabled());
}

// Why the panel is not served now (a port taken) stands in the dialog until a setting changes.
TEST(WebPanelDialog, ShowsWhyThePanelIsNotServed)
{
    WebPanelDialog::Values values = Given(false, "127.0.0.1", false);
    values.servingState = QStringLiteral("Off: port 8080 is already in use");
    values.servingProblem = true;
    WebPanelDialog dialog(values);
    EXPECT_TRUE(dialog.servingStateLabel()->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.servingStateLabel()->text(), "Off: port 8080 is already in use");
    dialog.portBox()->setValue(8081);
    EXPECT_FALSE(dialog.servingStateLabel()->isVisibleTo(&dialog));
}

}  // namespace
