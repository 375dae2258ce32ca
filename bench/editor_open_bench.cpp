// Opening the event editor for an existing event until it is shown (three reads from a private local
// service, the controls, the frame), beside the same three requests made bare in the same run. The target
// is a median of at most 150 ms for the opening; the program exits with 2 when it is missed.
#include "editors/setappointmentdlg.h"
#include "orvokit/httpcontext.h"
#include "service/calendarrequests.h"
#include "service/hostroles.h"
#include "service/servicesession.h"
#include "service/settingsstore.h"

#include "support/desktopstubs.h"
#include "support/localserviceprocess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

struct World
{
    LocalServiceProcess service;
    HostRoles hosts;
    std::unique_ptr<HttpContext> http;
    NoBrowser browser;
    std::unique_ptr<ServiceSession> session;
    QTemporaryDir settingsDir;
    NoAutoStart autoStart;
    std::unique_ptr<SettingsStore> settings;
    QString eventId;
    QString start;
    QString end;
};

World *g_world = nullptr;

EditorDeps Deps(World &w)
{
    EditorDeps deps{*w.session, *w.settings, {}, {}, {}, {}, {}};
    deps.message = [](QWidget *, const QString &, const QString &, int, int *) { return true; };
    return deps;
}

// The event editor for the demo event, built and shown.
void OpenOnce(World &w, const EditorDeps &deps)
{
    CSetAppointmentDlg dlg(deps);
    dlg.m_eventId = w.eventId;
    dlg.m_occurrenceStart = w.start;
    dlg.m_occurrenceEnd = w.end;
    dlg.Build();
    dlg.show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(dlg.isVisible());
}

// The three reads the editor makes when it opens, without the editor.
void ReadOnce(World &w, CalendarRequests &requests)
{
    CalendarList list;
    bool useUrl = false;
    EventValues values;
    values.occurrenceStart = w.start;
    values.occurrenceEnd = w.end;
    requests.LoadCalendars(list);
    requests.LoadPreference(useUrl);
    requests.LoadEvent(list.items.isEmpty() ? 0 : list.items.first().ItemData(), w.eventId, list, values);
    benchmark::DoNotOptimize(values.title);
}

void OpenEditor(benchmark::State &state)
{
    World &w = *g_world;
    const EditorDeps deps = Deps(w);
    for (auto _ : state)
        OpenOnce(w, deps);
}

void BareReads(benchmark::State &state)
{
    World &w = *g_world;
    CalendarRequests requests(*w.session);
    for (auto _ : state)
        ReadOnce(w, requests);
}

// One iteration of a benchmark body outside the library's loop.
void OneRun(void (*run)(benchmark::State &))
{
    World &w = *g_world;
    if (run == BareReads) {
        CalendarRequests requests(*w.session);
        ReadOnce(w, requests);
        return;
    }
    OpenOnce(w, Deps(w));
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The offscreen platform's notes about window shapes would drown the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtWarningMsg && type != QtDebugMsg && type != QtInfoMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    World world;
    g_world = &world;
    if (!world.service.Start()) {
        std::fprintf(stderr, "local service: %s\n", qPrintable(world.service.ErrorString()));
        return 1;
    }
    world.hosts.Load(world.service.HostsFile());
    world.http = std::make_unique<HttpContext>(world.hosts.Options());
    world.session = std::make_unique<ServiceSession>(*world.http, world.hosts, world.browser);
    if (!world.session->Login(LocalServiceProcess::DemoAccount().toLatin1(),
                              LocalServiceProcess::DemoPassword().toLatin1(), false))
        return 1;
    world.session->SetSignedIn(true);
    SettingsKey key;
    key.iniFile = world.settingsDir.filePath(QStringLiteral("settings.ini"));
    world.settings = std::make_unique<SettingsStore>(key, world.autoStart);
    // The weekly demo meeting today: a repeating event with an alarm, the heaviest reply to read.
    const QString reply = world.session->Request(
        QStringLiteral("GET"),
        world.session->Url(HostRole::CalendarHost, QStringLiteral("/messenger/data.json")), nullptr, 65001);
    for (const QJsonValue v : QJsonDocument::fromJson(reply.toUtf8()).object().value(u"items").toArray()) {
        const QJsonObject o = v.toObject();
        if (o.value(u"repeating").toBool()) {
            world.eventId = QString::number(o.value(u"id").toInteger());
            world.start = o.value(u"start").toString();
            world.end = o.value(u"end").toString();
            break;
        }
    }
    if (world.eventId.isEmpty()) {
        std::fprintf(stderr, "no repeating demo event found\n");
        return 1;
    }

    benchmark::RegisterBenchmark("BareReads", BareReads)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(15)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("OpenEditor", OpenEditor)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(15)
        ->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The target is checked on single openings (wall clock, one at a time), as a user meets them.
    auto medianOf = [](void (*run)(benchmark::State &)) {
        std::vector<double> times;
        for (int i = 0; i < 31; ++i) {
            QElapsedTimer timer;
            timer.start();
            OneRun(run);
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        return Median(times);
    };
    const double bare = medianOf(BareReads);
    const double ms = medianOf(OpenEditor);
    std::printf("three-bare-reads-median-ms %.1f\nopen-editor-median-ms %.1f (target 150)\n", bare, ms);
    return ms <= 150.0 ? 0 : 2;
}
