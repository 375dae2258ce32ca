/*
 * Keeps a base address for each service role together with the network options, and turns a role
 * plus a path into the address to call. An object starts on local defaults; Locate picks a hosts
 * file, Load lays that file over the current values, and Reload lays it over fresh defaults. Both
 * work on a second object that is assigned at the end, so a file that cannot be opened changes
 * nothing. Root and Url read the same table, indexed by the numeric value of HostRole.
 */
#include "service/hostroles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace {

// Indexed by the value of HostRole, so the order here must be the order of the enum. The texts are
// also the keys of the hosts file, matched exactly, case included.
constexpr std::array<const char *, kHostRoleCount> kRoleNames = {
    "CalendarHost", "MailHost",      "LoginHost", "SecureLoginHost", "PortalHost", "WidgetHost",
    "DirectoryHost", "TrackHost",    "JoinHost",  "AccountHost",     "HelpHost",   "BlogHost",
};

bool IsUsableBase(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty() && (url.path().isEmpty() || url.path() == QLatin1String("/")) &&
           !url.hasQuery() && !url.hasFragment() && url.userInfo().isEmpty();
}

} // namespace

HostRoles::HostRoles()
{
    for (int i = 0; i < kHostRoleCount; ++i) {
        const bool secure = static_cast<HostRole>(i) == HostRole::SecureLoginHost;
        QUrl url;
        url.setScheme(secure ? QStringLiteral("https") : QStringLiteral("http"));
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(secure ? kDefaultHttpsPort : kDefaultHttpPort);
        m_roles[i] = url;
    }
}

QString HostRoles::RoleName(HostRole role)
{
    return QString::fromLatin1(kRoleNames[static_cast<int>(role)]);
}

std::optional<HostRole> HostRoles::RoleFromName(const QString &name)
{
    for (int i = 0; i < kHostRoleCount; ++i) {
        if (name == QLatin1String(kRoleNames[i]))
            return static_cast<HostRole>(i);
    }
    return std::nullopt;
}

bool HostRoles::Load(const QString &path, QStringList *warnings)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Starting from the current values keeps every role and option that the file does not name.
    HostRoles next = *this;
    const auto warn = [&](int line, const QString &text) {
        if (warnings)
            warnings->append(QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(text));
    };
    QTextStream in(&file);
    int lineNo = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNo;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Catches a missing "=" (-1) and an empty name (0). Only the first "=" splits the line, so
        // a value may contain more of them.
        if (eq <= 0) {
            warn(lineNo, QStringLiteral("not a \"Name = value\" line"));
            continue;
        }
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        bool ok = true;
        if (const auto role = RoleFromName(key)) {
            // StrictMode refuses malformed text instead of repairing it. An accepted address loses
            // its lone "/" before it is stored; a refused one leaves the role as it was.
            const QUrl url(value, QUrl::StrictMode);
            if (IsUsableBase(url))
                next.m_roles[static_cast<int>(*role)] = url.adjusted(QUrl::RemovePath);
            else
                warn(lineNo, QStringLiteral("%1 is not a scheme://host:port address").arg(key));
        } else if (key == QLatin1String("CAFile")) {
            // A relative path is taken from the folder of the hosts file.
            next.m_options.caFile =
                value.isEmpty() ? QString() : QFileInfo(path).dir().absoluteFilePath(QDir::fromNativeSeparators(value));
        } else if (key == QLatin1String("ConnectTimeout")) {
            // "10" becomes 10000 ms; 0, 601 or text that is no number gives a warning and keeps
            // the earlier timeout.
            const int seconds = value.toInt(&ok);
            if (ok && seconds > 0 && seconds <= 600)
                next.m_options.connectTimeoutMs = seconds * 1000;
            else
                warn(lineNo, QStringLiteral("ConnectTimeout must be 1 to 600 seconds"));
        } else if (key == QLatin1String("TotalTimeout")) {
            const int seconds = value.toInt(&ok);
            if (ok && seconds > 0 && seconds <= 3600)
                next.m_options.totalTimeoutMs = seconds * 1000;
            else
                warn(lineNo, QStringLiteral("TotalTimeout must be 1 to 3600 seconds"));
        } else if (key == QLatin1String("SystemCodePage")) {
            // An empty value leaves the code page alone, whereas an empty CAFile clears the path.
            if (!value.isEmpty())
                next.m_options.systemCodePage = value.toLatin1();
        } else {
            warn(lineNo, QStringLiteral("unknown name %1").arg(key));
        }
    }
    next.m_file = path;
    *this = next;
    return true;
}

bool HostRoles::Reload(const QString &path, QStringList *warnings)
{
    const QString file = path.isEmpty() ? m_file : path;
    if (file.isEmpty())
        return false;
    // A role that the file no longer names falls back to its default here instead of keeping its
    // earlier address.
    HostRoles fresh;
    if (!fresh.Load(file, warnings))
        return false;
    *this = fresh;
    return true;
}

QString HostRoles::Locate(const QString &configDir, const QString &programDir)
{
    // When the variable is set it decides alone: if it names a missing file the answer is empty
    // and the folders are not tried.
    const QString fromEnv = qEnvironmentVariable("ORVOPLAN_HOSTS");
    if (!fromEnv.isEmpty())
        return QFileInfo::exists(fromEnv) ? fromEnv : QString();
    const QString user = QDir(configDir).filePath(QStringLiteral("Orvo/hosts.conf"));
    // QDir takes an empty name for the current directory, so the emptiness test keeps a stray file
    // there from being picked up.
    if (!configDir.isEmpty() && QFileInfo::exists(user))
        return user;
    const QString beside = QDir(programDir).filePath(QStringLiteral("hosts.conf"));
    if (!programDir.isEmpty() && QFileInfo::exists(beside))
        return beside;
    return {};
}

bool HostRoles::Save(const QString &path) const
{
    // QSaveFile replaces the target only on commit, so a failure before that leaves the existing
    // file intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "# Orvoplan hosts: one role a line, \"Role = scheme://host:port\".\n";
    for (int i = 0; i < kHostRoleCount; ++i)
        out << kRoleNames[i] << " = " << m_roles[i].toString() << '\n';
    if (!m_options.caFile.isEmpty())
        out << "CAFile = " << m_options.caFile << '\n';
    out << "ConnectTimeout = " << m_options.connectTimeoutMs / 1000 << '\n';
    out << "TotalTimeout = " << m_options.totalTimeoutMs / 1000 << '\n';
    out << "SystemCodePage = " << QString::fromLatin1(m_options.systemCodePage) << '\n';
    // The stream has its own buffer, which must reach the file before commit puts it in place.
    out.flush();
    return file.commit();
}

QString HostRoles::Root(HostRole role) const
{
    return m_roles[static_cast<int>(role)].toString(QUrl::StripTrailingSlash);
}

QString HostRoles::Url(HostRole role, const QString &path, const QString &scheme) const
{
    QUrl base = m_roles[static_cast<int>(role)];
    if (!scheme.isEmpty())
        base.setScheme(scheme);
    return base.toString(QUrl::StripTrailingSlash) + path;
}
