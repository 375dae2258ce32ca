#pragma once

#include "pagehost/pagechannel.h"
#include "pagehost/pageengine.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

class LocalListener;
class StreamSocket;
class QProcess;
class QTemporaryDir;

// The page in a process of its own (orvopagehost in the program folder): the engine's whole weight, its
// process-wide part included, goes when the engine is deleted, so a page released while the window is
// hidden returns all of its memory. The page process shows the page in a window of its own that is
// embedded here as View(); everything of PageEngine and PageEngineHost goes over a private PageChannel.
// The page process is started at the first Navigate; when it ends on its own (a crash, a kill) one line is
// logged and a page on the screen comes back at once in a new one, on the last address (a navigation
// sent in the instant before the end included). A hidden page, one whose process never completed a
// document, or one back on its own less than a minute before, stays empty until the next Navigate or show
// of the view: a page process that cannot run is not started over and over. No call here waits on the page
// process for longer than a short, fixed time. Profile() and Page() are null: the engine's objects live in
// the other process.
class RemotePageEngine final : public QObject, public PageEngine
{
    Q_OBJECT
public:
    // `program`: the page process's absolute path.
    RemotePageEngine(PageEngineHost host, QWidget *container, QString program);
    ~RemotePageEngine() override;

    void Navigate(const QString &address) override;
    bool RunScript(const QString &script) override;
    QWidget *View() const override;
    QWebEngineProfile *Profile() override { return nullptr; }
    QWebEnginePage *Page() const override { return nullptr; }
    QWidget *OpenSecondaryView(QWidget *parent, const QString &address) override;
    int SecondaryViewCount() const override;
    void CloseSecondaryViews() override;
    void ProgramCookieAdded(const HttpCookie &cookie) override;
    void ProgramCookieRemoved(const HttpCookie &cookie) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool StartProcess();
    // Asks the page process to end and waits a short while; kills it after that.
    void EndProcess();
    void OnConnection(StreamSocket *socket);
    void OnReceived(PageChannel::Message type, const QVariantList &arguments);
    void OnProcessGone();
    // The channel, its server and folder go; the page has no document any more.
    void DropChannel();
    void Embed(int viewId, quintptr window);
    void Send(PageChannel::Message type, const QVariantList &arguments = {});

    PageEngineHost m_host;
    QWidget *m_container;
    QString m_program;
    QWidget *m_view = nullptr; // holds the page process's window; made at the first Navigate
    QProcess *m_process = nullptr;
    LocalListener *m_server = nullptr;
    std::unique_ptr<QTemporaryDir> m_socketDir;
    QByteArray m_token;
    PageChannel *m_channel = nullptr;
    // Sent before the page process has connected.
    QList<QPair<PageChannel::Message, QVariantList>> m_waiting;
    QTimer m_connectTimer;
    bool m_hasDocument = false;
    bool m_gone = false; // the page process ended on its own; the next Navigate or show makes a new one
    QString m_address;   // the page's address, loaded again in a new page process
    QElapsedTimer m_lastComeBack;              // since the page last came back on its own
    QHash<int, QPointer<QWidget>> m_secondary; // holders of the secondary views, by view id
    int m_nextViewId = 1;
};
