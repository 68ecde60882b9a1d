// SPDX-License-Identifier: GPL-3.0-or-later
// What the web panel answers, called as the server calls it: the routes with and without a
// password, the login and its throttle, the key table, and who may open the WebSocket.
#include "WebPanelSite.h"
#include "KeyMap.h"
#include "PasswordHash.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;

// Gives the first header whose name matches exactly, case included. Nothing is returned for a
// missing header, which keeps it apart from one with an empty value.
std::optional<std::string> Header(const WebResponse& r, const std::string& name)
{
    for (const auto& [n, v] : r.headers)
        if (n == name)
            return v;
    return std::nullopt;
}

// The host carries the port because the WebSocket tests compare it with the Origin header.
WebRequest Get(const std::string& target, const std::string& cookie = {})
{
    WebRequest r;
    r.method = "GET";
    r.target = target;
    r.host = "127.0.0.1:8080";
    r.cookie = cookie;
    r.peer = "127.0.0.1";
    return r;
}

// The body is sent as given, so callers encode it themselves. The peer can be chosen because wrong
// tries are counted for each address.
WebRequest PostLogin(const std::string& body, const std::string& peer = "127.0.0.1")
{
    WebRequest r = Get("/login");
    r.method = "POST";
    r.contentType = "application/x-www-form-urlencoded";
    r.body = body;
    r.peer = peer;
    return r;
}

WebRequest Upgrade(const std::string& origin, const std::string& cookie = {})
{
    WebRequest r = Get("/socket", cookie);
    r.origin = origin;
    return r;
}

class WebPanelSiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pages are one-liners so that a body can be compared whole. login.html holds the
        // message marker, which the site takes out or replaces with the words of a refusal.
        ASSERT_TRUE(folder.isValid());
        write("index.html", "<!doctype html><title>panel</title>");
        write("panel.js", "// page");
        write("panel.css", "body{}");
        write("login.css", "form{}");
        write("login.html", "<form method=post action=/login><!--message--><input name=password></form>");
    }

    void write(const char* name, const QByteArray& text)
    {
        QFile f(folder.filePath(QString::fromLatin1(name)));
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }

    // Logs in with the password and gives the cookie the browser would send back.
    std::string logIn(const std::string& password = "right one")
    {
        // The password goes into the body without encoding; the space in "right one" is accepted
        // as it is, just as the plus sign of a browser's form is.
        const WebResponse r = site.respond(PostLogin("password=" + password));
        EXPECT_EQ(r.status, 303);
        const std::string set = Header(r, "Set-Cookie").value_or("");
        // Cuts at the first semicolon, which leaves the name and value without the attributes, as
        // a browser sends them back. If no cookie was set the result is empty.
        return set.substr(0, set.find(';'));
    }

    // The folder and the time come before the site, which takes the path when it is built and
    // reads the time through the lambda. A test moves the clock by adding to now, without waiting.
    QTemporaryDir folder;
    WebClock::time_point now{};
    WebPanelSite site{folder.path(), [this] { return now; }};
};

// One GET and the status and content type it must bring, for a site without a password.
struct RouteCase {
    const char* name;
    const char* target;
    int status;
    const char* contentType;
};

class WebPanelRoute : public WebPanelSiteTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(WebPanelRoute, OpenWithoutPasswordWithItsTypeAndPolicy)
{
    const WebResponse r = site.respond(Get(GetParam().target));
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_EQ(r.contentType, GetParam().contentType);
    // Expected on each route, the 404 answers included, so an error cannot go out without the
    // policy.
    EXPECT_EQ(Header(r, "Content-Security-Policy"), "default-src 'self'; img-src 'self' data:");
    if (r.contentType == "text/html; charset=utf-8") {
        // The same address answers with the login or the panel depending on the session, so a copy
        // kept by the browser could show the wrong one.
        EXPECT_EQ(Header(r, "Cache-Control"), "no-store");
    }
}

// A query after the path does not change the route. Pictures are found by their exact PNG name: a
// path that climbs out with dots, or the SVG name of a picture that exists as PNG, gets the same
// plain 404 as an unknown one.
INSTANTIATE_TEST_SUITE_P(
    WebPanelSite, WebPanelRoute,
    ::testing::Values(RouteCase{"Index", "/", 200, "text/html; charset=utf-8"},
                      RouteCase{"IndexWithQuery", "/?from=phone", 200, "text/html; charset=utf-8"},
                      RouteCase{"Script", "/panel.js", 200, "text/javascript; charset=utf-8"},
                      RouteCase{"Style", "/panel.css", 200, "text/css; charset=utf-8"},
                      RouteCase{"KeyTable", "/keys.json", 200, "application/json"},
                      RouteCase{"PanelPicture", "/assets/panel.png", 200, "image/png"},
                      RouteCase{"OverlayPicture", "/assets/left-knob-lower-left-half.png", 200, "image/png"},
                      RouteCase{"NoSuchPicture", "/assets/nothing.png", 404, "text/plain; charset=utf-8"},
                      RouteCase{"PictureOutsideTheAssets", "/assets/../web/index.png", 404,
                                "text/plain; charset=utf-8"},
                      RouteCase{"PictureBySvgName", "/assets/panel.svg", 404, "text/plain; charset=utf-8"},
                      RouteCase{"NoSuchPage", "/etc/passwd", 404, "text/plain; charset=utf-8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebPanelSiteTest, FilesComeAsThePageHasThem)
{
    EXPECT_EQ(site.respond(Get("/")).body, "<!doctype html><title>panel</title>");
    EXPECT_EQ(site.respond(Get("/panel.js")).body, "// page");
    // Pictures come from the resources built into the program, not from the folder with the pages,
    // so the expected bytes are read from there.
    QFile png(QStringLiteral(":/assets/panel.png"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    EXPECT_EQ(site.respond(Get("/assets/panel.png")).body, png.readAll().toStdString());
}

TEST_F(WebPanelSiteTest, OnlyGetAndThePostOfTheLogin)
{
    WebRequest r = Get("/");
    r.method = "DELETE";
    EXPECT_EQ(site.respond(r).status, 405);
    r.method = "POST";
    // POST is refused here because of the path: the login is the one place that takes it.
    EXPECT_EQ(site.respond(r).status, 405);
    // Without a password there is nothing to log in to.
    const WebResponse login = site.respond(PostLogin("password=x"));
    EXPECT_EQ(login.status, 303);
    EXPECT_EQ(Header(login, "Location"), "/");
    EXPECT_FALSE(Header(login, "Set-Cookie"));
}

TEST_F(WebPanelSiteTest, WithAPasswordOnlyTheLoginIsOpen)
{
    site.setPasswordHash(HashPassword(QStringLiteral("right one"), 1000));
    const WebResponse index = site.respond(Get("/"));
    // The login page takes the place of the index at the same address with status 200, and its
    // message marker is gone because nothing has been refused yet.
    EXPECT_EQ(index.status, 200);
    EXPECT_EQ(index.body, "<form method=post action=/login><input name=password></form>");
    EXPECT_EQ(Header(index, "Cache-Control"), "no-store");
    EXPECT_EQ(site.respond(Get("/login")).status, 200);
    EXPECT_EQ(site.respond(Get("/login.css")).status, 200);
    // An unknown path gets 401 like the real ones, so without a session the answer does not tell
    // which paths exist.
    for (const char* target : {"/panel.js", "/panel.css", "/keys.json", "/assets/panel.png", "/nothing"})
        EXPECT_EQ(site.respond(Get(target)).status, 401) << target;
    // The cookie has the right name and length but was not handed out by the site, so its form
    // alone must not count as a session.
    EXPECT_EQ(site.respond(Get("/keys.json", "vqr30-session=" + std::string(64, '0'))).status, 401);
}

TEST_F(WebPanelSiteTest, TheRightPasswordGivesASessionCookie)
{
    site.setPasswordHash(HashPassword(QStringLiteral("right one"), 1000));
    // The plus sign stands for a space in this form type, so the body decodes to "right one".
    const WebResponse r = site.respond(PostLogin("password=right+one"));
    EXPECT_EQ(r.status, 303);
    EXPECT_EQ(Header(r, "Location"), "/");
    const std::string cookie = Header(r, "Set-Cookie").value_or("");
    // The cookie is the 14 characters of "vqr30-session=", a session value of 64, and the
    // attributes. HttpOnly keeps it from scripts in the page, and SameSite=Strict keeps the
    // browser from sending it with requests that come from other sites.
    ASSERT_EQ(cookie.size(), std::string("vqr30-session=; HttpOnly; SameSite=Strict; Path=/").size() + 64) << cookie;
    EXPECT_EQ(cookie.substr(0, 14), "vqr30-session=");
    EXPECT_EQ(cookie.substr(14 + 64), "; HttpOnly; SameSite=Strict; Path=/");
    // Another cookie stands in front, so the session has to be found by its name within the
    // header, not at its start.
    const std::string sent = "lang=en; " + cookie.substr(0, 14 + 64);
    EXPECT_EQ(site.respond(Get("/", sent)).body, "<!doctype html><title>panel</title>");
    EXPECT_EQ(site.respond(Get("/keys.json", sent)).status, 200);
}

TEST_F(WebPanelSiteTest, AWrongPasswordGetsTheLoginPageWithItsWords)
{
    site.setPasswordHash(HashPassword(QStringLiteral("right one"), 1000));
    // In turn: a wrong word, the right one with a letter too many after decoding, the right one
    // under another field name, an empty body, and a field without a value. All get the same
    // answer, so the page does not tell which it was.
    for (const std::string body : {"password=wrong", "password=right%20onex", "pass=right+one", "", "password"}) {
        const WebResponse r = site.respond(PostLogin(body, "10.0.0." + std::to_string(body.size())));
        EXPECT_EQ(r.status, 401) << body;
        EXPECT_EQ(r.body,
                  "<form method=post action=/login><p class=\"refusal\" role=\"alert\">Wrong password.</p>"
                  "<input name=password></form>")
            << body;
        EXPECT_FALSE(Header(r, "Set-Cookie"));
    }
    // Percent-encoded as a browser sends it, in another form type: no login.
    WebRequest json = PostLogin("password=right+one");
    json.contentType = "application/json";
    EXPECT_EQ(site.respond(json).status, 401);
}

TEST_F(WebPanelSiteTest, WrongTriesInARowAreAnswered429ForAWhile)
{
    site.setPasswordHash(HashPassword(QStringLiteral("right one"), 1000));
    // The free tries are still answered as wrong passwords; the pause starts with the request
    // after them.
    for (int i = 0; i < LoginThrottle::kFreeTries; ++i)
        EXPECT_EQ(site.respond(PostLogin("password=guess")).status, 401);
    // Even the right password waits: a guesser learns nothing from the answer.
    EXPECT_EQ(site.respond(PostLogin("password=right+one")).status, 429);
    // The count belongs to the peer, so someone at another address can log in while the first one
    // waits.
    EXPECT_EQ(site.respond(PostLogin("password=right+one", "10.0.0.9")).status, 303);
    // The pause is over once exactly kPause has passed, not a moment later.
    now += LoginThrottle::kPause;
    EXPECT_EQ(site.respond(PostLogin("password=right+one")).status, 303);
}

TEST_F(WebPanelSiteTest, ANewPasswordLogsEveryoneOut)
{
    site.setPasswordHash(HashPassword(QStringLiteral("right one"), 1000));
    const std::string cookie = logIn();
    EXPECT_EQ(site.respond(Get("/keys.json", cookie)).status, 200);
    // The session was valid a line earlier and no time has passed, so it is the new hash that ends
    // it.
    site.setPasswordHash(HashPassword(QStringLiteral("another"), 1000));
    EXPECT_EQ(site.respond(Get("/keys.json", cookie)).status, 401);
}

TEST_F(WebPanelSiteTest, TheSocketOnlyForAPageOfThisSite)
{
    const struct {
        const char* origin;
        bool accepted;
    } cases[] = {
        {"http://127.0.0.1:8080", true},
        {"", false},
        {"http://127.0.0.1", false},
        {"https://127.0.0.1:8080", false},
        {"http://evil.example", false},
        {"http://127.0.0.1:8080/", false},
        {"null", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(site.acceptSocket(Upgrade(c.origin)), c.accepted) << c.origin;
    WebRequest noHost = Upgrade("http://");
    noHost.host.clear();
    EXPECT_FALSE(site.acceptSocket(noHost));
    WebRequest elsewhere = Upgrade("http://127.0.0.1:8080");
    // The origin is right here, so the refusal comes from the path.
    elsewhere.target = "/other";
    EXPECT_FALSE(site.acceptSocket(elsewhere));
}

TEST_F(WebPanelSiteTest, WithAPasswordTheSocketNeedsASession)
{
    site.setPasswordHash(HashPassword(QStringLiteral("right one"), 1000));
    EXPECT_FALSE(site.acceptSocket(Upgrade("http://127.0.0.1:8080")));
    const std::string cookie = logIn();
    EXPECT_TRUE(site.acceptSocket(Upgrade("http://127.0.0.1:8080", cookie)));
    // A valid session does not replace the origin check: a page of another site must not use the
    // cookie of someone who is logged in.
    EXPECT_FALSE(site.acceptSocket(Upgrade("http://evil.example", cookie)));
    // The clock has stood still since the socket was accepted, so the session has now been idle
    // for exactly the limit, and that already counts as expired.
    now += WebSessions::kIdleLimit;
    EXPECT_FALSE(site.acceptSocket(Upgrade("http://127.0.0.1:8080", cookie)));
}

TEST_F(WebPanelSiteTest, TheKeyTableIsTheKeyMapInPixelsOfThePicture)
{
    const QJsonObject table =
        QJsonDocument::fromJson(QByteArray::fromStdString(site.respond(Get("/keys.json")).body)).object();
    EXPECT_EQ(table.value("width").toInt(), 318);
    EXPECT_EQ(table.value("height").toInt(), 629);
    const QJsonArray controls = table.value("controls").toArray();
    // Stops here if the count is off, as the lookups below rely on the table holding one control
    // for each panel key and each overlay.
    ASSERT_EQ(controls.size(), static_cast<qsizetype>(kPanelKeys.size() + kOverlays.size()));
    QStringList labels;
    for (const QJsonValue& c : controls)
        labels << c.toObject().value("label").toString();
    // Pins the order as well as the names: the panel keys come first, then the overlays.
    EXPECT_EQ(labels.join(u','),
              "1,2,3,4,5,6,7,8,9,SCAN,.,0,ENT,MAIN,SUB,SCOPE,V/P/M,"
              "Left knob lower ring down,Left knob upper ring down,Right knob lower ring down,"
              "Right knob upper ring down,Left knob lower ring up,Left knob upper ring up,Right knob lower ring up,"
              "Right knob upper ring up,Left knob top,Right knob top,F,MONI");
    // The labels were gathered in the order of the controls, so the position of a label is the
    // index of its control. The label must be one of those listed above. QJsonObject sorts its
    // fields by name, which makes the compact text fit for an exact comparison.
    const auto control = [&controls, &labels](const char* label) {
        return QString::fromUtf8(
            QJsonDocument(controls[labels.indexOf(QLatin1String(label))].toObject()).toJson(QJsonDocument::Compact));
    };
    // This control has no picture field, and its press is a plain key.
    EXPECT_EQ(control("5"), R"({"height":17,"label":"5","left":107,"press":{"key":"5"},"top":352,"width":27})");
    // A half ring is pressed as a turn with the same knob, ring and direction words that the turn
    // operation takes. Its label is no key name, and sent as one it would be rejected.
    EXPECT_EQ(control("Left knob lower ring down"),
              R"({"height":39,"label":"Left knob lower ring down","left":77,)"
              R"("picture":"/assets/left-knob-lower-left-half.png",)"
              R"("press":{"turn":{"direction":"down","knob":"left","ring":"lower"}},"top":71,"width":55})");
    EXPECT_EQ(control("F"),
              R"({"height":48,"label":"F","left":0,"picture":"/assets/function-key.png",)"
              R"("press":{"key":"F"},"top":192,"width":30})");
    // Every picture the table names is served.
    for (const QJsonValue& c : controls) {
        // A missing field reads as an empty string, so controls without a picture are skipped.
        if (const QString picture = c.toObject().value("picture").toString(); !picture.isEmpty()) {
            EXPECT_EQ(site.respond(Get(picture.toStdString())).status, 200) << qPrintable(picture);
        }
    }
}

}  // namespace
