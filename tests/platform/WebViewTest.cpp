// Web views of the plugin "web": our scheme serves the web folder and nothing else, pages reach
// no outside address, and the title and channel reach their handlers.
#include "platform/gui/WebViews.h"

#include "ProcessEventsUntil.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

bool webEngineLoaded()
{
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

void writeFile(const QString& path, const QByteArray& content)
{
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
}

class WebViewTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // Checked before any view exists in this program.
    engineLoadedBeforeFirstView = webEngineLoaded();
    folder = new QTemporaryDir;
    outside = new QTemporaryDir;
    writeFile(folder->filePath(QStringLiteral("pages/hello.html")),
              "<!DOCTYPE html><html><head><title>start</title><script src='/qwebchannel.js'></script></head>"
              "<body><p id='p'>Grüße</p><script>relavoChannel(function (r) { r.post('ready', 42); });</script>"
              "</body></html>");
    writeFile(outside->filePath(QStringLiteral("secret.txt")), "secret");
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(outside->filePath(QStringLiteral("picture.png")));
    QFile::link(outside->filePath(QStringLiteral("secret.txt")), folder->filePath(QStringLiteral("pages/link.txt")));
    WebViews::Get().setWebFolder(folder->path());
  }
  static void TearDownTestSuite()
  {
    delete folder;
    delete outside;
  }

  void SetUp() override
  {
    window = std::make_unique<QWidget>();
    window->resize(400, 300);
    view = WebViews::Create(window.get());
    view->Widget()->resize(400, 300);
    window->show();
  }

  // Loads the page text at relavo://app/pages/ and waits for it.
  bool show(const QString& html)
  {
    bool finished = false;
    view->setLoadFinishedHandler([&](bool) { finished = true; });
    view->setHtml(html, WebViews::PageUrl(QStringLiteral("pages/")));
    const bool ok = ProcessEventsUntil([&] { return finished; }, 20000);
    view->setLoadFinishedHandler({});
    return ok;
  }

  QString text(const QString& script) { return view->evaluateJavaScript(script).toString(); }

  static inline bool engineLoadedBeforeFirstView = false;
  static inline QTemporaryDir* folder = nullptr;
  static inline QTemporaryDir* outside = nullptr;
  std::unique_ptr<QWidget> window;
  IF_WebView* view = nullptr;
};

TEST_F(WebViewTest, EngineLoadsWithTheFirstViewOnly)
{
  EXPECT_FALSE(engineLoadedBeforeFirstView);
  EXPECT_TRUE(webEngineLoaded());
}

TEST_F(WebViewTest, PageOfTheWebFolderShowsAndTalksBack)
{
  QStringList titles;
  QVariant ready;
  view->setTitleChangedHandler([&](const QString& title) { titles << title; });
  view->setMessageHandler([&](const QString& key, const QVariant& value) {
    if (key == QLatin1String("ready"))
      ready = value;
  });
  bool finished = false;
  view->setLoadFinishedHandler([&](bool ok) { finished = ok; });
  view->load(WebViews::PageUrl(QStringLiteral("pages/hello.html")));
  ASSERT_TRUE(ProcessEventsUntil([&] { return finished && ready.isValid(); }, 20000));
  EXPECT_EQ(ready.toInt(), 42);
  EXPECT_EQ(text(QStringLiteral("document.getElementById('p').textContent")), QStringLiteral("Grüße"));
  view->runJavaScript(QStringLiteral("document.title = 'link7'"));
  EXPECT_TRUE(ProcessEventsUntil([&] { return titles.contains(QStringLiteral("link7")); }));
  // A script that throws, and a name the page does not know, give nothing.
  EXPECT_FALSE(view->evaluateJavaScript(QStringLiteral("throw new Error('x')")).isValid());
  EXPECT_FALSE(view->evaluateJavaScript(QStringLiteral("noSuchThing.at(1)")).isValid());
}

TEST_F(WebViewTest, NoRequestLeavesTheProgram)
{
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  const QString address = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
  QList<QUrl> refused;
  view->setRefusedNavigationHandler([&](const QUrl& url) { refused << url; });
  ASSERT_TRUE(show(QStringLiteral("<html><head><script src='%1/x.js'></script><link rel=stylesheet href='%1/s.css'>"
                                  "</head><body><img src='%1/p.png'><iframe src='%1/f.html'></iframe>"
                                  "<script>fetch('%1/api').catch(function () {});</script></body></html>")
                     .arg(address)));
  QCoreApplication::processEvents(QEventLoop::AllEvents, 500);
  EXPECT_FALSE(server.hasPendingConnections());
  EXPECT_FALSE(server.waitForNewConnection(300));

  // Following a link leaves the page where it is and tells the owner.
  view->runJavaScript(QStringLiteral("location.href = '%1/elsewhere'").arg(address));
  ASSERT_TRUE(ProcessEventsUntil([&] { return !refused.isEmpty(); }));
  EXPECT_EQ(refused.first(), QUrl(address + QStringLiteral("/elsewhere")));
  EXPECT_TRUE(view->url().path().startsWith(QStringLiteral("/pages/")));
  EXPECT_FALSE(server.hasPendingConnections());
}

// A picture origin lets pictures through and nothing else of that server.
TEST_F(WebViewTest, PictureOriginShowsPicturesOnly)
{
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  QStringList requested;
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    QTcpSocket* socket = server.nextPendingConnection();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &requested] {
      requested << QString::fromLatin1(socket->readLine()).section(u' ', 1, 1);
      socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      socket->disconnectFromHost();
    });
  });
  const QString address = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
  view->setAllowedPictureOrigin(QUrl(address));
  ASSERT_TRUE(show(QStringLiteral("<html><head><script src='%1/x.js'></script></head>"
                                  "<body><img src='%1/p.png'><iframe src='%1/f.html'></iframe></body></html>")
                     .arg(address)));
  EXPECT_TRUE(ProcessEventsUntil([&] { return requested.contains(QStringLiteral("/p.png")); }));
  QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
  EXPECT_EQ(requested, QStringList{QStringLiteral("/p.png")});
}

TEST_F(WebViewTest, SchemeServesTheWebFolderOnly)
{
  const auto loads = [&](const QString& path) {
    std::optional<bool> result;
    view->setLoadFinishedHandler([&](bool ok) { result = ok; });
    QUrl url = WebViews::PageUrl(QString());
    url.setPath(path, QUrl::TolerantMode);
    view->load(url);
    EXPECT_TRUE(ProcessEventsUntil([&] { return result.has_value(); }, 20000)) << path.toStdString();
    return result.value_or(false);
  };
  EXPECT_TRUE(loads(QStringLiteral("/pages/hello.html")));
  // A link inside the folder to a file outside, a climb out of it, a file that is not there.
  EXPECT_FALSE(loads(QStringLiteral("/pages/link.txt")));
  EXPECT_FALSE(loads(QStringLiteral("/pages/../..") + outside->filePath(QStringLiteral("secret.txt"))));
  EXPECT_FALSE(loads(QStringLiteral("/pages/missing.html")));
}

TEST_F(WebViewTest, LocalFilesShowAsPicturesButCannotBeRead)
{
  const QString picture = QUrl::fromLocalFile(outside->filePath(QStringLiteral("picture.png"))).toString();
  const QString secret = QUrl::fromLocalFile(outside->filePath(QStringLiteral("secret.txt"))).toString();
  ASSERT_TRUE(
    show(QStringLiteral("<html><body><img id='i' src='%1'><script>"
                        "window.readings = [];"
                        "fetch('%2').then(function (r) { return r.text(); })"
                        "  .then(function (t) { readings.push(t); }, function () { readings.push('refused'); });"
                        "var x = new XMLHttpRequest(); x.open('GET', '%2');"
                        "x.onload = function () { readings.push(x.responseText); };"
                        "x.onerror = function () { readings.push('refused'); };"
                        "try { x.send(); } catch (e) { readings.push('refused'); }"
                        "</script></body></html>")
           .arg(picture, secret)));
  ASSERT_TRUE(
    ProcessEventsUntil([&] { return view->evaluateJavaScript(QStringLiteral("readings.length")).toInt() == 2; }));
  EXPECT_EQ(text(QStringLiteral("readings.join(',')")), QStringLiteral("refused,refused"));
  ASSERT_TRUE(ProcessEventsUntil([&] {
    return text(QStringLiteral("String(document.getElementById('i').naturalWidth)")) == QStringLiteral("640");
  }));
  // Drawn into a canvas, the picture taints it: its pixels cannot be read back.
  EXPECT_EQ(
    text(QStringLiteral("(function () { var c = document.createElement('canvas'); var x = c.getContext('2d');"
                        "x.drawImage(document.getElementById('i'), 0, 0);"
                        "try { x.getImageData(0, 0, 1, 1); return 'read'; } catch (e) { return 'refused'; } })()")),
    QStringLiteral("refused"));
}

TEST_F(WebViewTest, NewWindowGoesToTheOwner)
{
  QList<QUrl> asked;
  view->setNewWindowHandler([&](const QUrl& url) { asked << url; });
  ASSERT_TRUE(
    show(QStringLiteral("<html><body><a id='a' href='https://example.org/x' target='_blank'>x</a></body></html>")));
  view->runJavaScript(QStringLiteral("window.open('https://example.org/files', '_blank')"));
  ASSERT_TRUE(ProcessEventsUntil([&] { return !asked.isEmpty(); }));
  EXPECT_EQ(asked.first(), QUrl(QStringLiteral("https://example.org/files")));
}

// A child run of this program ends once its report is written, not through the engine's teardown:
// under the sanitizers an exit can hang there on a thread of the session bus.
[[noreturn]] void endChild()
{
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(0);
}

// Waits for a child started in a process group of its own; one that has not ended in time is
// killed with all it started (the X server, the engine's helpers), so that none of them keeps the
// test runner waiting on its output.
bool finishedInTime(QProcess& child)
{
  if (child.waitForFinished(90000))
    return true;
  ::kill(-pid_t(child.processId()), SIGKILL);
  child.waitForFinished(5000);
  return false;
}

// The first view of a program that nobody told how to start the engine (no variable of scripts/run
// or of the tests): as root, in a container or on a root desktop, Chromium's sandbox cannot start
// and would end the program at the first page. A program of its own shows the page, with the
// sandbox off as root only.
TEST(WebViewsStart, TheFirstViewShowsItsPageAlsoAsRootWithoutBeingTold)
{
  if (qEnvironmentVariableIsSet("RELAVO_WEBVIEW_START_CHILD")) {
    QWidget window;
    IF_WebView* view = WebViews::Create(&window);
    window.show();
    bool finished = false;
    view->setLoadFinishedHandler([&](bool ok) { finished = ok; });
    view->setHtml(QStringLiteral("<html><body><p>Grüße</p></body></html>"),
                  WebViews::PageUrl(QStringLiteral("pages/")));
    const bool shown = ProcessEventsUntil([&] { return finished; }, 30000);
    std::printf("%s, sandbox %s\n", shown ? "shown" : "not shown",
                qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox") ? "off" : "on");
    endChild();
  }
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
  environment.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
  environment.insert(QStringLiteral("RELAVO_WEBVIEW_START_CHILD"), QStringLiteral("1"));
  QProcess child;
  child.setProcessEnvironment(environment);
  child.setChildProcessModifier([] { ::setpgid(0, 0); });
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=WebViewsStart.TheFirstViewShowsItsPageAlsoAsRootWithoutBeingTold")});
  ASSERT_TRUE(finishedInTime(child));
  const QByteArray output = child.readAllStandardOutput();
  const QString errors = QString::fromUtf8(child.readAllStandardError());
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << errors.right(2000).toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output.constData();
  EXPECT_TRUE(output.contains(::geteuid() == 0 ? "shown, sandbox off" : "shown, sandbox on")) << output.constData();
  // Nothing of the engine's start reaches the user's terminal: neither its description of the
  // graphics set-up nor its complaints about the order of the start.
  for (const char* noise : {"qt.webenginecontext", "GL Type", "initialized from a plugin", "Sandboxing disabled"})
    EXPECT_FALSE(errors.contains(QLatin1String(noise))) << noise << "\n" << errors.toStdString();
}

// The command lines of the engine's helper processes below this one that are of the kind.
QStringList helperCommandLines(const QByteArray& kind)
{
  QList<qint64> family{qint64(::getpid())};
  QStringList found;
  // Helpers start helpers (the zygote its renderers): the walk goes on until no new one turns up.
  for (bool grew = true; grew;) {
    grew = false;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
      bool number = false;
      const qint64 pid = entry.toLongLong(&number);
      if (!number || family.contains(pid))
        continue;
      QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
      if (!stat.open(QIODevice::ReadOnly))
        continue;
      const QByteArray line = stat.readAll();
      const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
      if (fields.size() < 2 || !family.contains(fields[1].toLongLong()))
        continue;
      family << pid;
      grew = true;
      QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
      if (!command.open(QIODevice::ReadOnly))
        continue;
      const QByteArray arguments = command.readAll().replace('\0', ' ');
      if (arguments.contains("--type=" + kind))
        found << QString::fromUtf8(arguments);
    }
  }
  return found;
}

// A window with web pages that closes writes nothing of the engine's to the terminal: its helpers
// (the renderers, whose log line "command_buffer_proxy_impl … kTransientFailure" comes as the
// window closes on an X display with graphics) log only fatal lines, and none came. A level the
// user's flags choose stays (README). The renderers are forked from the engine's zygotes, whose
// command lines tell the level they log at. The program runs on a virtual X server of its own, as
// on a desktop.
TEST(WebViewsStart, TheEngineWritesNothingToTheTerminalWhenItsWindowCloses)
{
  if (qEnvironmentVariableIsSet("RELAVO_WEBVIEW_CLOSE_CHILD")) {
    auto* window = new QWidget;
    IF_WebView* view = WebViews::Create(window);
    window->show();
    bool finished = false;
    view->setLoadFinishedHandler([&](bool ok) { finished = ok; });
    view->setHtml(QStringLiteral("<html><body><p>Grüße</p></body></html>"),
                  WebViews::PageUrl(QStringLiteral("pages/")));
    const bool shown = ProcessEventsUntil([&] { return finished; }, 30000);
    QStringList levels;
    static const QRegularExpression level(QStringLiteral("--log-level=(\\S*)"));
    for (const QString& zygote : helperCommandLines("zygote"))
      levels << level.match(zygote).captured(1);
    levels.removeDuplicates();
    // The page's renderer, forked from a zygote, is the zygote's child.
    const auto zygotes = [] { return helperCommandLines("zygote").size(); };
    const qsizetype withPage = zygotes();
    delete window;
    // The renderer of the closed page ends; the terminal is read once it has.
    ProcessEventsUntil([&] { return zygotes() < withPage; }, 10000);
    std::printf("%s, log level %s\n", shown ? "shown" : "not shown", qPrintable(levels.join(u'/')));
    endChild();
  }
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  ASSERT_FALSE(xvfb.isEmpty()) << "xvfb-run is missing (scripts/install-deps installs it)";
  const struct
  {
    const char* flags;
    const char* level;
  } cases[] = {{nullptr, "3"}, {"--log-level=1", "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags ? c.flags : "no flags");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
    if (c.flags)
      environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QString::fromLatin1(c.flags));
    environment.insert(QStringLiteral("RELAVO_WEBVIEW_CLOSE_CHILD"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setChildProcessModifier([] { ::setpgid(0, 0); });
    child.start(
      xvfb, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x800x24"),
             QCoreApplication::applicationFilePath(),
             QStringLiteral("--gtest_filter=WebViewsStart.TheEngineWritesNothingToTheTerminalWhenItsWindowCloses")});
    ASSERT_TRUE(finishedInTime(child));
    const QByteArray output = child.readAllStandardOutput();
    const QString errors = QString::fromUtf8(child.readAllStandardError());
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains(QByteArray("shown, log level ") + c.level + '\n')) << output.constData();
    if (c.flags)
      continue;
    // Chromium's own lines read "[pid:thread:date/time.ms:LEVEL:file(line)] text".
    static const QRegularExpression engineLine(QStringLiteral("^\\[\\d+:\\d+:\\d+/\\d+\\.\\d+:"),
                                               QRegularExpression::MultilineOption);
    EXPECT_FALSE(engineLine.match(errors).hasMatch()) << errors.toStdString();
  }
}

}  // namespace
