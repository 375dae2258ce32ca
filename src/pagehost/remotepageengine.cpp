#include "pagehost/remotepageengine.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>

namespace {

// How long the page process may take to connect after its start, to end when asked, and to die when
// killed. Nothing here waits longer.
constexpr int kConnectMs = 20000;
constexpr int kQuitGraceMs = 1500;
constexpr int kKillWaitMs = 1000;
constexpr qint64 kComeBackGapMs = 60 * 1000;

// Holds a window of the page process, embedded. The window is taken out again (unmapped and handed back
// to the root window) before this widget, or the window it sits in, is destroyed: destroying the native
// window that holds it would destroy the page process's window under it.
class WindowHolder : public QWidget
{
public:
    explicit WindowHolder(QWidget *parent)
        : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    ~WindowHolder() override { Detach(true); }

    // `inside` runs once the window sits inside this program's window (at once when this widget is shown
    // already and not of zero size, else when it is): from then on the page process may show it.
    void Embed(QWindow *window, std::function<void()> inside)
    {
        Detach(true);
        m_window = window;
        m_inside = std::move(inside);
        // Not made native: that would make every sibling up the widget tree native as well.
        m_embed = QWidget::createWindowContainer(window, this);
        m_embed->setObjectName(QStringLiteral("pageWindow"));
        layout()->addWidget(m_embed);
        m_embed->setVisible(!size().isEmpty());
        CheckInside();
    }

    // `alive`: the page process still runs (its window exists); otherwise nothing is asked of the window.
    void Detach(bool alive)
    {
        if (!m_embed)
            return;
        if (alive && m_window) {
            m_window->hide();
            m_window->setParent(nullptr);
        }
        delete m_embed.data();
        m_embed = nullptr;
        m_window = nullptr;
        m_inside = nullptr;
    }

    QWindow *Window() const { return m_window; }

protected:
    bool event(QEvent *event) override
    {
        // A control moved to zero size (CExplorer::HidePage) shows nothing: the window, which X keeps at
        // least one pixel large, goes out of sight with it.
        if (event->type() == QEvent::Resize && m_embed)
            m_embed->setVisible(!size().isEmpty());
        // After the container's own show, which puts the window inside this program's.
        if ((event->type() == QEvent::Show || event->type() == QEvent::Resize) && m_inside)
            QTimer::singleShot(0, this, [this] { CheckInside(); });
        return QWidget::event(event);
    }

private:
    void CheckInside()
    {
        if (m_inside && m_window && m_window->parent())
            std::exchange(m_inside, nullptr)();
    }

    QPointer<QWidget> m_embed;
    QPointer<QWindow> m_window;
    std::function<void()> m_inside;
};

WindowHolder *Holder(QWidget *widget)
{
    return static_cast<WindowHolder *>(widget);
}

QByteArray RandomToken()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes.toHex();
}

bool SameToken(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size() || a.isEmpty())
        return false;
    char differ = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        differ |= char(a.at(i) ^ b.at(i));
    return differ == 0;
}

} // namespace

RemotePageEngine::RemotePageEngine(PageEngineHost host, QWidget *container, QString program)
    : m_host(std::move(host))
    , m_container(container)
    , m_program(std::move(program))
{
    m_connectTimer.setSingleShot(true);
    m_connectTimer.setInterval(kConnectMs);
    connect(&m_connectTimer, &QTimer::timeout, this, [this] {
        qWarning("The calendar page's process did not connect; it is ended");
        EndProcess();
        m_gone = true;
    });
}

RemotePageEngine::~RemotePageEngine()
{
    CloseSecondaryViews();
    // The windows are taken out while their process still runs, then it is asked to end.
    delete m_view;
    m_view = nullptr;
    EndProcess();
}

QWidget *RemotePageEngine::View() const
{
    return m_view;
}

bool RemotePageEngine::StartProcess()
{
    m_gone = false;
    m_hasDocument = false;
    m_waiting.clear();
    // A folder only this user can enter holds the socket; the page process proves itself with the token.
    m_socketDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/orvopage-XXXXXX"));
    if (!m_socketDir->isValid()) {
        qWarning("The calendar page cannot be shown: no folder for its channel");
        m_gone = true;
        return false;
    }
    m_server = new LocalListener(this);
    if (!m_server->Listen(m_socketDir->filePath(QStringLiteral("page")))) {
        qWarning("The calendar page cannot be shown: %s", qUtf8Printable(m_server->ErrorString()));
        delete m_server;
        m_server = nullptr;
        m_gone = true;
        return false;
    }
    connect(m_server, &LocalListener::incoming, this, &RemotePageEngine::OnConnection);
    m_token = RandomToken();

    m_process = new QProcess(this);
    m_process->setProgram(m_program);
    m_process->setArguments({QStringLiteral("--channel"), m_server->Path()});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(PageChannel::kTokenVariable), QString::fromLatin1(m_token));
    m_process->setProcessEnvironment(environment);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(m_process, &QProcess::finished, this, &RemotePageEngine::OnProcessGone);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            OnProcessGone();
    });
    m_process->start();
    m_connectTimer.start();
    return true;
}

void RemotePageEngine::OnConnection(StreamSocket *socket)
{
    if (m_channel) {
        delete socket;
        return;
    }
    auto *candidate = new PageChannel(socket, this);
    auto first = std::make_shared<bool>(true);
    connect(candidate, &PageChannel::received, this,
            [this, candidate, first](PageChannel::Message type, const QVariantList &arguments) {
                if (!*first) {
                    OnReceived(type, arguments);
                    return;
                }
                *first = false;
                if (m_channel || type != PageChannel::Hello ||
                    !SameToken(arguments.value(0).toByteArray(), m_token)) {
                    qWarning("The calendar page's channel refused a peer");
                    candidate->deleteLater();
                    return;
                }
                m_channel = candidate;
                m_connectTimer.stop();
                // Nobody else is let in.
                m_server->Close();
                connect(candidate, &PageChannel::closed, this, [this] {
                    if (m_process && m_process->state() != QProcess::NotRunning)
                        m_process->kill(); // finished() follows, and with it OnProcessGone
                });
                const QList<HttpCookie> cookies = m_host.cookies ? m_host.cookies() : QList<HttpCookie>{};
                // One argument, the list (braces alone would make the list the arguments).
                m_channel->Send(PageChannel::Start,
                                QVariantList{QVariant(PageChannel::CookiesToList(cookies))});
                const auto waiting = std::exchange(m_waiting, {});
                for (const auto &message : waiting)
                    m_channel->Send(message.first, message.second);
            });
    connect(candidate, &PageChannel::closed, candidate, [this, candidate] {
        if (m_channel != candidate)
            candidate->deleteLater();
    });
}

void RemotePageEngine::Send(PageChannel::Message type, const QVariantList &arguments)
{
    if (m_channel)
        m_channel->Send(type, arguments);
    else if (m_process)
        m_waiting.append({type, arguments});
}

void RemotePageEngine::OnReceived(PageChannel::Message type, const QVariantList &arguments)
{
    switch (type) {
    case PageChannel::ViewWindow:
        Embed(arguments.value(0).toInt(), quintptr(arguments.value(1).toULongLong()));
        break;
    case PageChannel::BeforeNavigate: {
        const QPointer<RemotePageEngine> alive(this);
        const QPointer<PageChannel> channel(m_channel);
        // The handler may open a modal editor, or sign out and delete this engine.
        const bool cancel = m_host.beforeNavigate &&
                            m_host.beforeNavigate(arguments.value(1).toString(), arguments.value(2).toBool());
        if (alive && channel && channel == m_channel)
            m_channel->Send(PageChannel::NavigationAnswer, {arguments.value(0), cancel});
        break;
    }
    case PageChannel::DocumentComplete: {
        m_hasDocument = true;
        const QString address = arguments.value(0).toString();
        if (address != QLatin1String("about:blank"))
            m_address = address;
        if (m_host.documentComplete)
            m_host.documentComplete(address);
        break;
    }
    case PageChannel::NewWindow:
        if (m_host.newWindowRequested)
            m_host.newWindowRequested(arguments.value(0).toString());
        break;
    case PageChannel::InsertCookie:
        if (m_host.insertCookieQuietly)
            m_host.insertCookieQuietly(PageChannel::CookieFromBytes(arguments.value(0).toByteArray()));
        break;
    case PageChannel::RemoveCookie:
        if (m_host.removeCookieQuietly)
            m_host.removeCookieQuietly(PageChannel::CookieFromBytes(arguments.value(0).toByteArray()));
        break;
    case PageChannel::Activate:
        // The page was clicked: the keyboard goes to its window, inside this program's window.
        if (m_view && Holder(m_view)->Window())
            Holder(m_view)->Window()->requestActivate();
        break;
    case PageChannel::Key: {
        // A key the page left goes to the window the page sits in, as it would in this process.
        QKeyEvent key(QEvent::Type(arguments.value(0).toInt()), arguments.value(1).toInt(),
                      Qt::KeyboardModifiers(arguments.value(2).toInt()), arguments.value(3).toString(),
                      arguments.value(4).toBool());
        if (key.type() == QEvent::KeyPress || key.type() == QEvent::KeyRelease)
            QCoreApplication::sendEvent(m_container, &key);
        break;
    }
    default:
        break;
    }
}

void RemotePageEngine::Embed(int viewId, quintptr window)
{
    QWidget *holder = viewId == 0 ? m_view : m_secondary.value(viewId).data();
    if (!holder || !window)
        return;
    QWindow *foreign = QWindow::fromWinId(WId(window));
    if (!foreign)
        return;
    // Shown by the page process once the window is inside this one: it never appears on its own.
    const QPointer<PageChannel> channel(m_channel);
    Holder(holder)->Embed(foreign, [this, channel, viewId] {
        QTimer::singleShot(0, this, [this, channel, viewId] {
            if (channel && channel == m_channel)
                m_channel->Send(PageChannel::Embedded, {viewId});
        });
    });
}

void RemotePageEngine::OnProcessGone()
{
    if (!m_process)
        return;
    m_connectTimer.stop();
    m_gone = true;
    // A page on the screen whose process had shown it comes back at once, but not over and over.
    const bool onScreen = m_view && m_view->isVisible();
    const bool cameBackLately = m_lastComeBack.isValid() && m_lastComeBack.elapsed() < kComeBackGapMs;
    const bool comeBack = m_hasDocument && onScreen && !cameBackLately && !m_address.isEmpty();
    if (m_process->error() == QProcess::FailedToStart)
        qWarning("The calendar page cannot be shown: %s", qUtf8Printable(m_process->errorString()));
    else if (comeBack)
        qWarning("The calendar page's process ended (exit code %d); it is started again",
                 m_process->exitCode());
    else
        qWarning("The calendar page's process ended (exit code %d); the page comes back at the next show or "
                 "navigation",
                 m_process->exitCode());
    m_waiting.clear();
    DropChannel();
    // Its windows went with it.
    if (m_view)
        Holder(m_view)->Detach(false);
    for (const QPointer<QWidget> &holder : std::as_const(m_secondary)) {
        if (holder)
            Holder(holder)->Detach(false);
    }
    CloseSecondaryViews();
    m_process->disconnect(this);
    m_process->deleteLater();
    m_process = nullptr;

    if (comeBack) {
        m_lastComeBack.start();
        QTimer::singleShot(0, this, [this] {
            if (m_gone && !m_process && !m_address.isEmpty())
                Navigate(QString(m_address));
        });
    }
}

void RemotePageEngine::DropChannel()
{
    if (m_channel) {
        m_channel->disconnect(this);
        m_channel->deleteLater();
        m_channel = nullptr;
    }
    delete m_server;
    m_server = nullptr;
    m_socketDir.reset();
    m_hasDocument = false;
}

void RemotePageEngine::EndProcess()
{
    m_connectTimer.stop();
    if (m_process) {
        m_process->disconnect(this);
        if (m_channel) {
            m_channel->Send(PageChannel::Quit);
            m_channel->Flush(200);
        }
        // Not connected yet, it has nothing to end cleanly: it is killed at once.
        if (m_process->state() != QProcess::NotRunning &&
            (!m_channel || !m_process->waitForFinished(kQuitGraceMs))) {
            m_process->kill();
            m_process->waitForFinished(kKillWaitMs);
        }
        m_process->deleteLater();
        m_process = nullptr;
    }
    DropChannel();
}

bool RemotePageEngine::eventFilter(QObject *watched, QEvent *event)
{
    // After the page process ended on its own, showing the page brings it back.
    if (watched == m_view && event->type() == QEvent::Show && m_gone && !m_address.isEmpty())
        QTimer::singleShot(0, this, [this] {
            if (m_gone && !m_address.isEmpty())
                Navigate(QString(m_address));
        });
    return QObject::eventFilter(watched, event);
}

void RemotePageEngine::Navigate(const QString &address)
{
    if (!m_view) {
        m_view = new WindowHolder(m_container);
        m_view->setObjectName(QStringLiteral("explorerView"));
        m_view->installEventFilter(this);
    }
    m_address = address;
    if (!m_process && !StartProcess())
        return;
    Send(PageChannel::Navigate, {address});
}

bool RemotePageEngine::RunScript(const QString &script)
{
    if (!m_hasDocument || !m_channel)
        return false;
    m_channel->Send(PageChannel::RunScript, {script});
    return true;
}

QWidget *RemotePageEngine::OpenSecondaryView(QWidget *parent, const QString &address)
{
    if (!m_process && !StartProcess())
        return nullptr;
    const int id = m_nextViewId++;
    auto *holder = new WindowHolder(parent);
    holder->setObjectName(QStringLiteral("secondaryView"));
    m_secondary.insert(id, holder);
    connect(holder, &QObject::destroyed, this, [this, id] {
        if (m_secondary.remove(id))
            Send(PageChannel::CloseSecondary, {id});
    });
    Send(PageChannel::OpenSecondary, {id, address});
    return holder;
}

int RemotePageEngine::SecondaryViewCount() const
{
    int open = 0;
    for (const QPointer<QWidget> &holder : m_secondary)
        open += holder ? 1 : 0;
    return open;
}

void RemotePageEngine::CloseSecondaryViews()
{
    const QList<QPointer<QWidget>> holders = m_secondary.values();
    for (const QPointer<QWidget> &holder : holders)
        delete holder.data();
    m_secondary.clear();
}

void RemotePageEngine::ProgramCookieAdded(const HttpCookie &cookie)
{
    // Before the page process has connected there is nothing to follow: it gets the whole store then.
    if (m_channel)
        m_channel->Send(PageChannel::CookieAdded, {PageChannel::CookieToBytes(cookie)});
}

void RemotePageEngine::ProgramCookieRemoved(const HttpCookie &cookie)
{
    if (m_channel)
        m_channel->Send(PageChannel::CookieRemoved, {PageChannel::CookieToBytes(cookie)});
}
