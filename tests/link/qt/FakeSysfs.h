// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sysfs tree of the test's own, laid out as the kernel lays it out: class/tty/<name>/
// device is a relative link into devices/, where the USB devices keep their attributes.
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

class FakeSysfs {
public:
    FakeSysfs() { EXPECT_TRUE(dir_.isValid()); }
    std::string root() const { return dir_.path().toStdString(); }

    // devices/<path> with the attributes given ("idVendor=0403", ...).
    void device(const QString& path, const QStringList& attributes = {}) const
    {
        const QString at = QDir(dir_.path()).filePath("devices/" + path);
        ASSERT_TRUE(QDir().mkpath(at));
        for (const QString& a : attributes) {
            QFile f(QDir(at).filePath(a.section('=', 0, 0)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write((a.section('=', 1) + "\n").toUtf8());
        }
    }
    // class/tty/<tty>/device → ../../../devices/<path>, as the kernel writes it; a link
    // there before is replaced.
    void tty(const QString& tty, const QString& devicePath) const
    {
        const QString at = QDir(dir_.path()).filePath("class/tty/" + tty);
        ASSERT_TRUE(QDir().mkpath(at));
        QFile::remove(QDir(at).filePath("device"));
        ASSERT_TRUE(QFile::link("../../../devices/" + devicePath, QDir(at).filePath("device")));
    }

private:
    QTemporaryDir dir_;
};
