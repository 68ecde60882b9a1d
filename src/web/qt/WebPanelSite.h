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
#include <variant>

// A login whose password is still to be checked against the hash in force when it came.
struct LoginAttempt {
    QString password;
    QString hash;
    std::string peer;
};

// What the site makes of a request: its answer, or a login to check first.
using SiteAnswer = std::variant<WebResponse, LoginAttempt>;

class WebPanelSite {
public:
    // pageFolder holds index.html, panel.js, panel.css, login.html (and login.css): the
    // page's resources in the program. now: the clock the sessions and the throttle go by.
    explicit WebPanelSite(QString pageFolder = QStringLiteral(":/web"),
                          std::function<WebClock::time_point()> now = &WebClock::now);

    // A PasswordHash text, empty for none. A change logs every page out.
    void setPasswordHash(const QString& hash);
    bool hasPassword() const { return !passwordHash_.isEmpty(); }

    // The answer, with a login's password checked here and now.
    WebResponse respond(const WebRequest& request);
    // The answer but for a login's password check, which is the caller's to run (off the
    // program's thread) and to hand to finishLogin.
    SiteAnswer answerOrLogin(const WebRequest& request);
    // A login's answer once its password was checked: a session, or the login page again.
    WebResponse finishLogin(const LoginAttempt& login, bool matches);
    // The answer to a login turned away while the password checks are all busy.
    WebResponse busyLogin() const;
    // Only a page of this very site, logged in when a password is set.
    bool acceptSocket(const WebRequest& request);

private:
    bool loggedIn(const WebRequest& request);
    SiteAnswer login(const WebRequest& request);
    // line: a paragraph of HTML for the message's place, empty for none.
    WebResponse loginPage(int status, const std::string& line) const;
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
