#pragma once

#include "orvokit/httpcontext.h"

#include <QString>
#include <QUrl>

#include <array>
#include <optional>

// The service's hosts by role. Their values are settings: a hosts file, one "Role = scheme://host:port"
// line each, plus the network options of every request. The file is found through ORVOPLAN_HOSTS, then the
// user's config folder (<config>/Orvo/hosts.conf), then the program folder (hosts.conf); roles it does not
// name keep the built-in default, which points at the local service on its default ports.
enum class HostRole : int {
    CalendarHost,
    MailHost,
    LoginHost,
    SecureLoginHost,
    PortalHost,
    WidgetHost,
    DirectoryHost,
    TrackHost,
    JoinHost,
    AccountHost,
    HelpHost,
    BlogHost,
};
inline constexpr int kHostRoleCount = 12;

class HostRoles
{
public:
    // Built-in defaults: every role at the local service.
    HostRoles();

    static QString RoleName(HostRole role);
    static std::optional<HostRole> RoleFromName(const QString &name);

    // Reads a hosts file; false (and nothing changed) when it cannot be read. Unknown keys and malformed
    // lines are skipped; an error text for each is appended to `warnings` when given.
    bool Load(const QString &path, QStringList *warnings = nullptr);
    // The file the last successful Load read; empty while the built-in defaults hold.
    const QString &File() const { return m_file; }
    // Reads `path` (File() when empty) again over the built-in defaults: a service restarted on other
    // ports writes a new file at the same place, and the next sign-in finds it without a restart of the
    // program. False (nothing changed) when there is no file or it cannot be read now.
    bool Reload(const QString &path = {}, QStringList *warnings = nullptr);
    // The file the program uses: ORVOPLAN_HOSTS, then <configDir>/Orvo/hosts.conf, then
    // <programDir>/hosts.conf; empty when none exists.
    static QString Locate(const QString &configDir, const QString &programDir);
    // Writes every role and option, in the form Load reads.
    bool Save(const QString &path) const;

    // "scheme://host:port" of the role, without a trailing slash.
    QString Root(HostRole role) const;
    // Root + path (path starts with '/'); `scheme` overrides the role's scheme when not empty (a link host
    // opened over HTTPS keeps its host and port).
    QString Url(HostRole role, const QString &path, const QString &scheme = {}) const;
    QUrl Base(HostRole role) const { return m_roles[static_cast<int>(role)]; }
    void SetBase(HostRole role, const QUrl &base) { m_roles[static_cast<int>(role)] = base; }

    const HttpOptions &Options() const { return m_options; }
    HttpOptions &Options() { return m_options; }

    static constexpr quint16 kDefaultHttpPort = 18080;
    static constexpr quint16 kDefaultHttpsPort = 18443;

private:
    std::array<QUrl, kHostRoleCount> m_roles;
    HttpOptions m_options;
    QString m_file;
};
