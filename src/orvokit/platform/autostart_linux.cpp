/*
 * Keeps the auto-start command in a desktop entry file under the config folder. Writing passes the
 * command through two layers of escaping, first the Exec quoting and then the value level; reading
 * undoes them in the opposite order, so a written command comes back unchanged. No state is held
 * besides the folder: each call goes to the file again, and changes made by the desktop or by hand
 * are seen at the next read.
 */
#include "orvokit/platform/autostart.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// The entry's command is the program's path, stored as one quoted Exec argument (the freedesktop
// desktop-entry rules: inside quotes '"', '`', '$' and '\' take a backslash, and the value level doubles
// every backslash again).
QString QuoteExec(const QString &command)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : command) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // Must come last, so that the backslashes added above are doubled too: a$b becomes "a\$b" and
    // is stored as "a\\$b".
    return quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
}

QString UnescapeValue(const QString &value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A lone backslash at the very end has nothing to escape and is kept.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        // Consumes both characters of the pair, so a stored \\n yields a backslash and an n, not a
        // line break.
        const QChar n = value.at(++i);
        if (n == QLatin1Char('s'))
            out += QLatin1Char(' ');
        else if (n == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (n == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (n == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else
            out += n; // "\\" and anything else: the character itself
    }
    return out;
}

// Exec value (already unescaped at the value level) back to the command: a quoted first argument loses its
// quotes and backslashes; an unquoted command (written by hand) is taken as it is.
QString UnquoteExec(const QString &exec)
{
    const QString trimmed = exec.trimmed();
    if (!trimmed.startsWith(QLatin1Char('"')))
        return trimmed;
    QString out;
    for (qsizetype i = 1; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (c == QLatin1Char('\\') && i + 1 < trimmed.size()) {
            out += trimmed.at(++i);
        } else if (c == QLatin1Char('"')) {
            // Whatever follows the closing quote, such as further arguments, is dropped.
            break;
        } else {
            out += c;
        }
    }
    return out;
}

class XdgAutoStartEntry : public AutoStartEntry
{
public:
    explicit XdgAutoStartEntry(const QString &configDir)
        : m_dir(QDir(configDir.isEmpty()
                         ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                         : configDir)
                    .filePath(QStringLiteral("autostart")))
    {
    }

    QString Read() const override
    {
        QFile file(Path());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        QTextStream in(&file);
        bool inEntry = false;
        QString exec;
        bool hidden = false;
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            // Only keys of the main group count; another group may carry an Exec of its own.
            if (line.startsWith(QLatin1Char('['))) {
                inEntry = line == QLatin1String("[Desktop Entry]");
                continue;
            }
            if (!inEntry)
                continue;
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // Skips lines without '=' or without a key before it. A commented "#Exec=..." passes,
            // but its key matches nothing below.
            if (eq <= 0)
                continue;
            const QString key = line.left(eq).trimmed();
            const QString value = line.mid(eq + 1).trimmed();
            if (key == QLatin1String("Exec"))
                exec = UnquoteExec(UnescapeValue(value));
            else if (key == QLatin1String("Hidden"))
                hidden = value == QLatin1String("true");
        }
        // "Hidden=true" is how desktops record that the user switched the entry off.
        return hidden ? QString() : exec;
    }

    bool Write(const QString &command) override
    {
        // A line break would end the Exec line and turn the rest into keys of its own; an empty
        // command would read back as no entry.
        if (command.isEmpty() || command.contains(QLatin1Char('\n')) || command.contains(QLatin1Char('\r')))
            return false;
        if (!QDir().mkpath(m_dir))
            return false;
        // The text goes to a temporary file that replaces the entry only on commit, so a failed
        // write leaves the old entry whole. The new content has no Hidden key, so writing also
        // brings back an entry that was switched off.
        QSaveFile file(Path());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
            return false;
        QTextStream out(&file);
        out << "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Orvoplan\n"
               "Exec="
            << QuoteExec(command)
            << "\n"
               "Terminal=false\n"
               "X-GNOME-Autostart-enabled=true\n";
        // The stream buffers its text; it has to reach the file before commit.
        out.flush();
        return file.commit();
    }

    bool Remove() override
    {
        QFile file(Path());
        // An entry that is already absent counts as removed.
        return !file.exists() || file.remove();
    }

private:
    QString Path() const { return QDir(m_dir).filePath(QStringLiteral("OrvoSync.desktop")); }

    QString m_dir;
};

} // namespace

std::unique_ptr<AutoStartEntry> CreateAutoStartEntry(const QString &configDir)
{
    return std::make_unique<XdgAutoStartEntry>(configDir);
}
