#pragma once

#include <QObject>
#include <QString>

#include <memory>

class LocalListener;
class StreamSocket;

// One running copy per user. The first copy claims the user's instance lock and listens on a local socket
// that only the same user can reach; a later copy finds the claim, asks the first copy to raise its window
// and ends. Raise requests are answered only once the window is published, so a copy started before the
// first window exists ends without anything being raised. An installer or updater asks the running copy
// to quit with the terminate request.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // The request words on the socket, one line each.
    static constexpr const char *kRaiseRequest = "OrvoCalendarRaise";
    static constexpr const char *kTerminateRequest = "OrvoCalendarTerminate";

    // `name` replaces the per-user name (tests run several claims side by side); `runtimeDir` the folder of
    // the lock and the socket (empty: the user's runtime folder).
    explicit SingleInstance(const QString &name = {}, const QString &runtimeDir = {},
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first copy; it then keeps the claim until destroyed. False when another copy
    // runs: that copy has been asked to raise its window. When the claim cannot be made at all (no folder
    // to hold it), the program runs as the first copy.
    bool Claim();
    bool IsFirst() const { return m_first; }

    // From now on raise requests reach raiseRequested().
    void Publish() { m_published = true; }
    bool IsPublished() const { return m_published; }

    // Sends one request line to the running copy; false when none answers.
    bool Send(const QByteArray &request, int timeoutMs = 1000) const;

    QString SocketName() const;

    // Defined by the platform file.
    struct Platform;

Q_SIGNALS:
    void raiseRequested();
    void terminateRequested();

private:
    void OnConnection(StreamSocket *socket);
    // Takes what `socket` has sent so far into `line`, and acts on the line once it is whole.
    void OnRequest(StreamSocket *socket, QByteArray &line);

    std::unique_ptr<Platform> m_platform;
    QString m_name;
    QString m_dir;
    LocalListener *m_server = nullptr;
    bool m_first = false;
    bool m_published = false;
};
