// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the web panel's server answers: the page and its files, the front panel's
// pictures and key table, the login, and who may open the page's WebSocket. Plain
// functions of a request: the server hands each in on the program's thread.
#include "WebExchange.h"
#include "WebSessions.h"

#include <QSize>
#include <QString>

#include <functional>
#include <string>

class WebPanelSite {
public:
    // pageFolder holds index.html, panel.js, panel.css, login.html (and login.css): the
    // page's resources in the program. now: the clock the sessions and the throttle go by.
    explicit WebPanelSite(QString pageFolder = QStringLiteral(":/web"),
                          std::function<WebClock::time_point()> now = &WebClock::now);

    // A PasswordHash text, empty for none. A change logs every page out.
    void setPasswordHash(const QString& hash);
    bool hasPassword() const { return !passwordHash_.isEmpty(); }

    WebResponse respond(const WebRequest& request);
    // Only a page of this very site, logged in when a password is set.
    bool acceptSocket(const WebRequest& request);

private:
    bool loggedIn(const WebRequest& request);
    WebResponse login(const WebRequest& request);
    WebResponse loginPage(int status, bool wrongPassword) const;
    WebResponse pageFile(const QString& name, const std::string& contentType) const;
    WebResponse picture(const std::string& name) const;
    const std::string& keyTable();

    QString pageFolder_;
    std::function<WebClock::time_point()> now_;
    QString passwordHash_;
    WebSessions sessions_;
    LoginThrottle throttle_;
    std::string keyTable_;
};

// The Content-Security-Policy every answer carries: nothing but the site's own files.
inline constexpr const char* kWebContentPolicy = "default-src 'self'; img-src 'self' data:";
