// The page host's footprint: the process before sign-in (no web engine process may exist), then the
// signed-in compact page from the local service: total PSS of the process and every engine process it
// started, and their CPU use while the page sits idle.
//
//     pagehost_footprint [idle-seconds]     (default 60; the target is stated for 600)

#include "support/localserviceprocess.h"

#include "orvokit/httpcontext.h"
#include "orvokit/webbrowser.h"
#include "pagehost/explorer.h"
#include "pagehost/webengineprocess.h"
#include "service/hostroles.h"
#include "service/servicesession.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <unistd.h>

namespace {

class NoBrowser : public CWebBrowser
{
public:
    bool LaunchBrowser(const QString &) override { return true; }
    bool LaunchBrowserPost(const QString &, const QByteArray &) override { return true; }
};

QByteArray ReadProc(qint64 pid, const char *file)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fields of /proc/<pid>/stat after the command name (which may hold blanks).
QList<QByteArray> StatFields(qint64 pid)
{
    const QByteArray stat = ReadProc(pid, "stat");
    const qsizetype close = stat.lastIndexOf(')');
    return close < 0 ? QList<QByteArray>() : stat.mid(close + 2).split(' ');
}

// `root` and every process below it.
QList<qint64> ProcessTree(qint64 root)
{
    QMultiHash<qint64, qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number)
            children.insert(StatFields(pid).value(1).toLongLong(), pid); // field 4: parent
    }
    QList<qint64> tree{root};
    for (qsizetype i = 0; i < tree.size(); ++i)
        tree += children.values(tree.at(i));
    return tree;
}

qint64 PssKb(qint64 pid)
{
    const QList<QByteArray> lines = ReadProc(pid, "smaps_rollup").split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

qint64 RssKb(qint64 pid)
{
    const QList<QByteArray> lines = ReadProc(pid, "status").split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// utime + stime of the whole tree, in clock ticks.
qint64 CpuTicks(const QList<qint64> &tree)
{
    qint64 ticks = 0;
    for (qint64 pid : tree) {
        const QList<QByteArray> fields = StatFields(pid);
        ticks += fields.value(11).toLongLong() + fields.value(12).toLongLong(); // fields 14 and 15
    }
    return ticks;
}

int EngineProcesses(const QList<qint64> &tree)
{
    int count = 0;
    for (qint64 pid : tree) {
        if (ReadProc(pid, "comm").startsWith("QtWebEngineProc"))
            ++count;
    }
    return count;
}

} // namespace

int main(int argc, char **argv)
{
    PrepareWebEngineProcess();
    QApplication app(argc, argv);
    const int idleSeconds = argc > 1 ? QByteArray(argv[1]).toInt() : 60;
    QTextStream out(stdout);
    const qint64 self = QCoreApplication::applicationPid();

    LocalServiceProcess service;
    if (!service.Start()) {
        out << "local service: " << service.ErrorString() << Qt::endl;
        return 1;
    }
    const qint64 servicePid = [&] {
        for (qint64 pid : ProcessTree(self)) {
            if (pid != self)
                return pid;
        }
        return qint64(0);
    }();
    const auto programTree = [&] {
        QList<qint64> tree = ProcessTree(self);
        // The service is the bench's helper, not part of the program.
        for (qint64 pid : ProcessTree(servicePid))
            tree.removeAll(pid);
        return tree;
    };

    HostRoles hosts;
    hosts.Load(service.HostsFile());
    HttpContext http(hosts.Options());
    NoBrowser browser;
    ServiceSession session(http, hosts, browser);
    CExplorer explorer(http.Cookies());
    explorer.resize(538, 355);
    explorer.show();
    QCoreApplication::processEvents();

    const QList<qint64> signedOut = programTree();
    out << "signed out: RSS " << RssKb(self) / 1024 << " MB, web engine processes "
        << EngineProcesses(signedOut) << Qt::endl;

    if (!session.Login(LocalServiceProcess::DemoAccount().toLatin1(),
                       LocalServiceProcess::DemoPassword().toLatin1(), false)) {
        out << "sign-in failed: " << session.LastError() << Qt::endl;
        return 1;
    }
    QSignalSpy complete(&explorer, &CExplorer::DocumentComplete);
    QElapsedTimer shown;
    shown.start();
    explorer.Navigate(hosts.Url(HostRole::CalendarHost, QStringLiteral("/messenger/?todo_visible=1")));
    if (!complete.wait(30000)) {
        out << "the page did not load" << Qt::endl;
        return 1;
    }
    out << "signed-in page complete after " << shown.elapsed() << " ms" << Qt::endl;
    QTest::qWait(3000); // the page's data request and first paint

    const QList<qint64> signedIn = programTree();
    qint64 pss = 0;
    for (qint64 pid : signedIn)
        pss += PssKb(pid);
    out << "signed in: " << signedIn.size() << " processes (" << EngineProcesses(signedIn)
        << " web engine), total PSS " << pss / 1024 << " MB" << Qt::endl;

    const qint64 ticksBefore = CpuTicks(programTree());
    QElapsedTimer idle;
    idle.start();
    // A plain event loop: QTest::qWait polls every few milliseconds and would be measured itself.
    QEventLoop loop;
    QTimer::singleShot(idleSeconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = idle.elapsed() / 1000.0;
    const double cpuSeconds = double(CpuTicks(programTree()) - ticksBefore) / double(::sysconf(_SC_CLK_TCK));
    const double percent = 100.0 * cpuSeconds / seconds;
    out << "signed in and idle for " << qRound(seconds) << " s: CPU " << QString::number(percent, 'f', 3)
        << " %" << (percent <= 0.2 ? " (within 0.2 %)" : " (above the 0.2 % target)") << Qt::endl;
    return percent <= 0.2 && EngineProcesses(signedOut) == 0 ? 0 : 2;
}
