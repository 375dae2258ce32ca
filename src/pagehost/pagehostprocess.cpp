// orvopagehost: the calendar page in a process of its own. The program (RemotePageEngine) starts it from
// its program folder with `--channel <local socket>` and a token in ORVO_PAGEHOST_TOKEN, and ends it when
// the page is released; the engine's whole weight goes with it. Here the page is the ExplorerEngine of
// the in-process module, shown in top-level windows without a frame that the program embeds in its own.

#include "pagehost/explorerengine.h"
#include "pagehost/pagechannel.h"
#include "pagehost/webengineprocess.h"

#include <QApplication>
#include <QEventLoop>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Far off every screen until the program has it inside its own window.
const QPoint kOffScreen(-20000, -20000);

// A window of the page, made to be embedded: no frame, no task bar entry, off the screen until then.
// The keys the page leaves arrive here, as they would at the page's parent in the program.
class PageWindow : public QWidget
{
public:
    std::function<void(QKeyEvent *)> keyLeft;

    // `takesFocus` false: a click leaves the keyboard where it is (the web tool tip's bubble closes when
    // it loses the focus).
    explicit PageWindow(bool takesFocus)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool |
                               (takesFocus ? Qt::WindowFlags() : Qt::WindowDoesNotAcceptFocus))
    {
        setAttribute(Qt::WA_NativeWindow);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        setGeometry(QRect(kOffScreen, QSize(400, 300)));
    }

protected:
    void keyPressEvent(QKeyEvent *event) override { Left(event); }
    void keyReleaseEvent(QKeyEvent *event) override { Left(event); }

private:
    void Left(QKeyEvent *event)
    {
        if (keyLeft)
            keyLeft(event);
        event->accept();
    }
};

QtMessageHandler g_previousHandler = nullptr;

// Notices of what is intended here go; every other message goes on to the handler there was. The program
// maps the window when it embeds it, before the window is shown here, so Qt finds it mapped already; and
// without OpenGL (see main) neither Qt nor the engine find a context to share.
void DropIntendedNotices(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    static const char *const intended[] = {
        "setNetWmStateOnUnmappedWindow() called on mapped window",
        "Cannot create platform OpenGL context, neither GLX nor EGL are enabled",
        "No suitable graphics backend found",
    };
    for (const char *notice : intended) {
        if (message.contains(QLatin1String(notice)))
            return;
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

class PageHostProcess : public QObject
{
public:
    PageHostProcess(StreamSocket *socket, const QByteArray &token)
        : m_channel(socket)
    {
        connect(&m_channel, &PageChannel::received, this, &PageHostProcess::OnReceived);
        // Without the program there is nothing to show: end (also inside a wait for an answer).
        connect(&m_channel, &PageChannel::closed, this, [] { QCoreApplication::exit(0); });
        m_channel.Send(PageChannel::Hello, {token});
        qApp->installEventFilter(this);
    }

    ~PageHostProcess() override
    {
        qApp->removeEventFilter(this);
        End();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A click in the page: the program gives the keyboard to the page's window.
        if (event->type() == QEvent::MouseButtonPress && m_page && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == m_page &&
            QGuiApplication::focusWindow() != m_page->windowHandle())
            m_channel.Send(PageChannel::Activate);
        return QObject::eventFilter(watched, event);
    }

private:
    void OnReceived(PageChannel::Message type, const QVariantList &arguments)
    {
        switch (type) {
        case PageChannel::Start:
            StartEngine(PageChannel::CookiesFromList(arguments.value(0).toList()));
            break;
        case PageChannel::Navigate:
            if (m_engine) {
                m_engine->Navigate(arguments.value(0).toString());
                if (!m_pageAnnounced && m_engine->View()) {
                    m_pageAnnounced = true;
                    m_page->layout()->addWidget(m_engine->View());
                    Announce(0, m_page);
                }
            }
            break;
        case PageChannel::RunScript:
            if (m_engine)
                m_engine->RunScript(arguments.value(0).toString());
            break;
        case PageChannel::CookieAdded:
            if (m_engine)
                m_engine->ProgramCookieAdded(PageChannel::CookieFromBytes(arguments.value(0).toByteArray()));
            break;
        case PageChannel::CookieRemoved:
            if (m_engine)
                m_engine->ProgramCookieRemoved(
                    PageChannel::CookieFromBytes(arguments.value(0).toByteArray()));
            break;
        case PageChannel::NavigationAnswer: {
            const int id = arguments.value(0).toInt();
            m_answers.insert(id, arguments.value(1).toBool());
            if (QEventLoop *loop = m_waits.value(id))
                loop->quit();
            break;
        }
        case PageChannel::Embedded: {
            const int id = arguments.value(0).toInt();
            QWidget *window = id == 0 ? m_page : m_secondary.value(id).data();
            if (window)
                window->show();
            break;
        }
        case PageChannel::OpenSecondary: {
            if (!m_engine)
                break;
            const int id = arguments.value(0).toInt();
            auto *window = new PageWindow(false);
            QWidget *view = m_engine->OpenSecondaryView(window, arguments.value(1).toString());
            window->layout()->addWidget(view);
            m_secondary.insert(id, window);
            Announce(id, window);
            break;
        }
        case PageChannel::CloseSecondary:
            delete m_secondary.take(arguments.value(0).toInt()).data();
            break;
        case PageChannel::Quit:
            // Every wait for an answer ends too; the engine goes once they have returned into it.
            QCoreApplication::exit(0);
            break;
        default:
            break;
        }
    }

    void StartEngine(const QList<HttpCookie> &cookies)
    {
        if (m_engine)
            return;
        m_page = new PageWindow(true);
        m_page->keyLeft = [this](QKeyEvent *event) {
            m_channel.Send(PageChannel::Key, {int(event->type()), event->key(), int(event->modifiers()),
                                              event->text(), event->isAutoRepeat()});
        };
        PageEngineHost host;
        host.beforeNavigate = [this](const QString &address, bool mainFrame) {
            return Ask(address, mainFrame);
        };
        host.documentComplete = [this](const QString &address) {
            m_channel.Send(PageChannel::DocumentComplete, {address});
        };
        host.newWindowRequested = [this](const QString &address) {
            m_channel.Send(PageChannel::NewWindow, {address});
        };
        host.cookies = [cookies] { return cookies; };
        host.insertCookieQuietly = [this](const HttpCookie &cookie) {
            m_channel.Send(PageChannel::InsertCookie, {PageChannel::CookieToBytes(cookie)});
        };
        host.removeCookieQuietly = [this](const HttpCookie &cookie) {
            m_channel.Send(PageChannel::RemoveCookie, {PageChannel::CookieToBytes(cookie)});
        };
        m_engine = std::make_unique<ExplorerEngine>(host, m_page);
        // The profile, and with it the copy of the program's cookies, now: what the program sends from
        // here on goes to the copy.
        m_engine->Profile();
    }

    // BeforeNavigate2 is answered by the program; meanwhile this process goes on (it paints, and other
    // questions may come and be answered). True cancels; without the program nothing more is loaded.
    bool Ask(const QString &address, bool mainFrame)
    {
        if (!m_channel.IsOpen())
            return true;
        const int id = ++m_lastQuestion;
        m_channel.Send(PageChannel::BeforeNavigate, {id, address, mainFrame});
        QEventLoop loop;
        m_waits.insert(id, &loop);
        if (!m_answers.contains(id))
            loop.exec();
        m_waits.remove(id);
        return m_answers.take(id).value_or(true);
    }

    void Announce(int id, QWidget *window)
    {
        m_channel.Send(PageChannel::ViewWindow, {id, quint64(window->winId())});
    }

    void End()
    {
        for (const QPointer<QWidget> &window : std::as_const(m_secondary))
            delete window.data();
        m_secondary.clear();
        m_engine.reset();
        delete m_page;
        m_page = nullptr;
    }

    PageChannel m_channel;
    std::unique_ptr<ExplorerEngine> m_engine;
    PageWindow *m_page = nullptr;
    bool m_pageAnnounced = false;
    QHash<int, QPointer<QWidget>> m_secondary;
    int m_lastQuestion = 0;
    QHash<int, QEventLoop *> m_waits;
    QHash<int, std::optional<bool>> m_answers;
};

} // namespace

int main(int argc, char *argv[])
{
    g_previousHandler = qInstallMessageHandler(DropIntendedNotices);
    PrepareWebEngineProcess();
    // No OpenGL at all: the page is drawn by Qt Quick's software scene graph and the engine composites in
    // software, so the GL driver would only be mapped for the context the engine shares (about 37 MiB of
    // PSS under Mesa). A user's own QT_XCB_GL_INTEGRATION wins.
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    // A program of its own that links the engine: the engine's set-up runs while the application is
    // made, with the context its pages share.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Drawn by Qt Quick's software scene graph, for which the engine turns its GPU work off; a user's
    // own QT_QUICK_BACKEND wins.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    const QByteArray token = qgetenv(PageChannel::kTokenVariable);
    qunsetenv(PageChannel::kTokenVariable); // not for the engine's own processes
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype at = arguments.indexOf(QStringLiteral("--channel"));
    if (token.isEmpty() || at < 0 || at + 1 >= arguments.size()) {
        qWarning("orvopagehost is started by the program only");
        return 2;
    }
    auto *socket = new StreamSocket;
    if (!socket->ConnectLocal(arguments.at(at + 1))) {
        qWarning("orvopagehost: no channel to the program");
        delete socket;
        return 1;
    }
    PageHostProcess host(socket, token);
    return app.exec();
}
