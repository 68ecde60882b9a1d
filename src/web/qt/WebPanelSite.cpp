// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebPanelSite.h"

#include "PanelKeyLabels.h"
#include "PasswordHash.h"

#include <QFile>
#include <QImageReader>

#include <utility>

namespace {

// Answers the web panel's HTTP requests and decides which may become a WebSocket. respond picks
// the answer by method and path and lets only a few paths through before the login check; login
// tests the form's password and hands out a session cookie. Pages and sockets share loggedIn,
// which looks that cookie up in sessions_ and lets everyone in while no password is set. Changing
// the password hash forgets all sessions.
const std::string kHtml = "text/html; charset=utf-8";
const std::string kText = "text/plain; charset=utf-8";

WebResponse Answer(int status, std::string contentType, std::string body)
{
    WebResponse r;
    r.status = status;
    r.contentType = std::move(contentType);
    r.body = std::move(body);
    r.headers.emplace_back("Content-Security-Policy", kWebContentPolicy);
    // "/" is the login form or the panel depending on the session, so a stored copy could show the
    // wrong one after a login.
    if (r.contentType == kHtml)
        r.headers.emplace_back("Cache-Control", "no-store");
    return r;
}

WebResponse Refused(int status, std::string words) { return Answer(status, kText, std::move(words) + "\n"); }

// A 303 makes the browser fetch the new place with GET, so reloading the page after a login does
// not post the password again.
WebResponse SeeOther(const std::string& where)
{
    WebResponse r = Answer(303, kText, "");
    r.headers.emplace_back("Location", where);
    return r;
}

// The path without its query: "/assets/panel.png?x=1" is "/assets/panel.png".
std::string PathOf(const std::string& target) { return target.substr(0, target.find('?')); }

// A field of an application/x-www-form-urlencoded body, decoded; none when missing.
std::optional<QString> FormField(const std::string& body, const std::string& name)
{
    std::size_t at = 0;
    // The last field ends at the body's end, which puts at one past the size and stops the loop.
    // An empty body makes one pass that matches nothing.
    while (at <= body.size()) {
        std::size_t end = body.find('&', at);
        if (end == std::string::npos)
            end = body.size();
        const std::string pair = body.substr(at, end - at);
        // The "=" is part of the comparison, so "password2=x" is not taken for "password". Of
        // repeated fields the first counts.
        if (pair.compare(0, name.size() + 1, name + "=") == 0) {
            QByteArray value = QByteArray::fromStdString(pair.substr(name.size() + 1));
            // Plus signs become spaces before the percent codes are decoded: "a+b%2B" gives "a
            // b+". The other way round, the typed plus would be lost too.
            value.replace('+', ' ');
            return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
        }
        at = end + 1;
    }
    return std::nullopt;
}

// Neither '/', '.' nor ':' is in the allowed set, so a name cannot lead out of the folder it is
// put into.
bool IsPictureName(const std::string& name)
{
    if (name.empty() || name.size() > 64)
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    return true;
}

}  // namespace

WebPanelSite::WebPanelSite(QString pageFolder, std::function<WebClock::time_point()> now)
    : pageFolder_(std::move(pageFolder)), now_(std::move(now))
{
}

void WebPanelSite::setPasswordHash(const QString& hash)
{
    // The settings dialog's OK passes the hash in even when it is unchanged; returning here keeps
    // those pages logged in. Setting the same password anew still logs them out, as its fresh salt
    // gives another text.
    if (hash == passwordHash_)
        return;
    passwordHash_ = hash;
    sessions_.forgetAll();
}

bool WebPanelSite::loggedIn(const WebRequest& request)
{
    if (!hasPassword())
        return true;
    const std::string token = SessionTokenIn(request.cookie);
    return !token.empty() && sessions_.isValid(token, now_());
}

// The order of the tests is the access rule: whatever stands above the loggedIn check is open to
// everyone, so a new page belongs below it.
WebResponse WebPanelSite::respond(const WebRequest& request)
{
    const std::string path = PathOf(request.target);
    if (path == "/login" && request.method == "POST")
        return login(request);
    // A POST to /login has been dealt with above, so any other method ends here, HEAD included.
    // HTTP asks a 405 to name the allowed methods.
    if (request.method != "GET") {
        WebResponse r = Refused(405, "Only GET, and POST to /login.");
        r.headers.emplace_back("Allow", path == "/login" ? "GET, POST" : "GET");
        return r;
    }
    // Served before the login check so that a visitor who is not logged in can load it.
    if (path == "/login.css")
        return pageFile(QStringLiteral("login.css"), "text/css; charset=utf-8");
    if (!loggedIn(request)) {
        // Only these two paths show the form; "/index.html", scripts and pictures get a plain 401
        // instead of HTML they could not use.
        if (path == "/" || path == "/login")
            return loginPage(200, false);
        return Refused(401, "Log in first.");
    }
    if (path == "/" || path == "/index.html")
        return pageFile(QStringLiteral("index.html"), kHtml);
    if (path == "/login")
        return SeeOther("/");
    if (path == "/panel.js")
        return pageFile(QStringLiteral("panel.js"), "text/javascript; charset=utf-8");
    if (path == "/panel.css")
        return pageFile(QStringLiteral("panel.css"), "text/css; charset=utf-8");
    if (path == "/keys.json")
        return Answer(200, "application/json", keyTable());
    const std::string assets = "/assets/";
    // "/assets/" and ".png" take 12 characters, so a path needs 13 or more to hold a name:
    // "/assets/a.png" leaves 13 - 8 - 4 = 1, the "a".
    if (path.compare(0, assets.size(), assets) == 0 && path.size() > assets.size() + 4
        && path.compare(path.size() - 4, 4, ".png") == 0)
        return picture(path.substr(assets.size(), path.size() - assets.size() - 4));
    return Refused(404, "No such page.");
}

WebResponse WebPanelSite::login(const WebRequest& request)
{
    if (!hasPassword())
        return SeeOther("/");
    // Asked before the password is looked at: a peer that must wait costs no key derivation, and
    // even the right password is turned away until then.
    if (throttle_.mustWait(request.peer, now_())) {
        WebResponse r = Refused(429, "Too many wrong passwords: try again in a while.");
        r.headers.emplace_back("Retry-After", std::to_string(LoginThrottle::kPause.count()));
        return r;
    }
    // 33 is the length of the type's name. Comparing only that much lets a trailing ";
    // charset=UTF-8" pass.
    const bool form = request.contentType.compare(0, 33, "application/x-www-form-urlencoded") == 0;
    const std::optional<QString> password = form ? FormField(request.body, "password") : std::nullopt;
    // A body without a password field counts as a wrong try as well.
    if (!password || !PasswordMatches(*password, passwordHash_)) {
        throttle_.wrongTry(request.peer, now_());
        return loginPage(401, true);
    }
    throttle_.rightTry(request.peer);
    WebResponse r = SeeOther("/");
    // The cookie travels with the redirect, so the GET of "/" that follows is already logged in.
    r.headers.emplace_back("Set-Cookie", SessionCookie(sessions_.open(now_())));
    return r;
}

WebResponse WebPanelSite::loginPage(int status, bool wrongPassword) const
{
    WebResponse r = pageFile(QStringLiteral("login.html"), kHtml);
    // When the file cannot be read, its 404 goes out as it is and is not overwritten with the 200
    // or 401 asked for.
    if (r.status != 200)
        return r;
    r.status = status;
    const std::string mark = "<!--message-->";
    // The mark is removed even when there is nothing to say. A page without the mark is served
    // unchanged.
    if (const auto at = r.body.find(mark); at != std::string::npos)
        r.body.replace(at, mark.size(), wrongPassword ? "<p class=\"refusal\" role=\"alert\">Wrong password.</p>" : "");
    return r;
}

// The names come from fixed texts in this class, never from a request. The file is read anew each
// time.
WebResponse WebPanelSite::pageFile(const QString& name, const std::string& contentType) const
{
    QFile file(pageFolder_ + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        return Refused(404, "No such page.");
    return Answer(200, contentType, file.readAll().toStdString());
}

WebResponse WebPanelSite::picture(const std::string& name) const
{
    // Only the names of our own resources: no path of any other kind reaches QFile.
    if (!IsPictureName(name))
        return Refused(404, "No such picture.");
    // Pictures come from the program's resources whatever pageFolder_ is.
    QFile file(QStringLiteral(":/assets/%1.png").arg(QString::fromStdString(name)));
    if (!file.open(QIODevice::ReadOnly))
        return Refused(404, "No such picture.");
    return Answer(200, "image/png", file.readAll().toStdString());
}

const std::string& WebPanelSite::keyTable()
{
    // Built at the first request and kept, as it depends only on the key labels and the size of a
    // built-in picture.
    if (keyTable_.empty())
        keyTable_ = KeyTableJson(QImageReader(QStringLiteral(":/assets/panel.png")).size());
    return keyTable_;
}

bool WebPanelSite::acceptSocket(const WebRequest& request)
{
    if (PathOf(request.target) != "/socket" || request.method != "GET")
        return false;
    if (request.host.empty() || request.origin != "http://" + request.host)
        return false;
    return loggedIn(request);
}
