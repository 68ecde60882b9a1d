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

// The values go in the order enabled, address, port and whether a password is stored. The dialog
// learns that a password exists but is not handed its text.
WebPanelDialog::Values Served(bool hasPassword) { return {true, QStringLiteral("127.0.0.1"), 8080, hasPassword}; }

TEST(WebPanelDialog, ShowsTheSettingsButNeverThePassword)
{
    WebPanelDialog dialog(Served(true));
    EXPECT_TRUE(dialog.enabledBox()->isChecked());
    EXPECT_EQ(dialog.addressEdit()->text(), "127.0.0.1");
    EXPECT_EQ(dialog.portBox()->value(), 8080);
    // A stored password still leaves the field empty, so an empty field nobody touched has to mean
    // Keep further down, not a new password of no characters.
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
    // setText() does not emit textEdited(), so here Set has to come from the text in the field
    // when choice() is called.
    none.passwordEdit()->setText(QStringLiteral("secret"));
    EXPECT_EQ(none.choice().password, Change::Set);
    EXPECT_EQ(none.choice().newPassword, "secret");

    WebPanelDialog set(Served(true));
    ASSERT_TRUE(set.clearPasswordButton()->isEnabled());
    // click() does nothing on a disabled button, which is why the check above is an ASSERT.
    set.clearPasswordButton()->click();
    EXPECT_EQ(set.choice().password, Change::Clear);
    EXPECT_FALSE(set.clearPasswordButton()->isEnabled());
    set.passwordEdit()->setText(QStringLiteral("new one"));
    // Qt emits textEdited() for typing but not for setText(), so the test emits it by hand. Typing
    // after Clear has to turn the pending Clear into Set.
    set.passwordEdit()->textEdited(QStringLiteral("new one"));
    EXPECT_EQ(set.choice().password, Change::Set);
    EXPECT_EQ(set.choice().newPassword, "new one");
}

TEST(WebPanelDialog, TheAddressToOpenFollowsTheEditsWithItsCode)
{
    WebPanelDialog dialog(Served(false));
    // Taken at port 8080, before any edit, to compare with the picture drawn after both edits.
    const QPixmap before = dialog.qrCode()->pixmap();
    dialog.portBox()->setValue(18080);
    EXPECT_EQ(dialog.openAddressLabel()->text(), "http://127.0.0.1:18080/");
    // An IPv6 address needs brackets in a URL, otherwise its own colons would run into the one
    // before the port.
    dialog.addressEdit()->setText(QStringLiteral("::1"));
    EXPECT_EQ(dialog.openAddressLabel()->text(), "http://[::1]:18080/");
    // Drawn from libqrencode where the build has it: a square picture with dark and light.
    const QImage code = dialog.qrCode()->pixmap().toImage();
    if (!code.isNull()) {
        EXPECT_EQ(code.width(), code.height());
        EXPECT_NE(before.toImage(), code);
        // The corner belongs to the light margin that a scanner needs around the code.
        EXPECT_EQ(code.pixelColor(0, 0), QColor(Qt::white));
        int dark = 0;
        // Each comparison adds 0 or 1. More than an eighth of the pixels must be black, so a 200
        // by 200 picture needs over 5000, which a blank or nearly blank one fails.
        for (int y = 0; y < code.height(); ++y)
            for (int x = 0; x < code.width(); ++x)
                dark += code.pixelColor(x, y) == QColor(Qt::black);
        EXPECT_GT(dark, code.width() * code.height() / 8);
    } else {
        // With no picture the label falls back to text, with the address alone on its first line.
        EXPECT_TRUE(dialog.qrCode()->text().startsWith("http://[::1]:18080/\n")) << qPrintable(dialog.qrCode()->text());
    }
    // A space cannot be part of an address, so OK is switched off and the dialog cannot be
    // accepted with it.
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

}  // namespace
