// Prepares a fresh machine for ./run: when the user's settings hold no saved account yet, saves the local
// service's demo account with its password (protected as the login pane protects it) and automatic sign-in,
// so the first start of Orvoplan signs in by itself. An existing saved account is never touched.

#include "account/savedaccounts.h"
#include "orvokit/platform/autostart.h"
#include "service/settingsstore.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString id = args.value(1, QStringLiteral("demo"));
    const QString password = args.value(2, QStringLiteral("orvo1234"));

    std::unique_ptr<AutoStartEntry> autoStart = CreateAutoStartEntry();
    SettingsStore settings(SettingsKey{}, *autoStart);
    if (!settings.ReadValue(QStringLiteral("UserID")).isEmpty()) {
        std::printf("a saved account exists; left as it is\n");
        return 0;
    }
    // The demo password stays in the settings file in its protected form: on a bare machine the desktop's
    // secret store would first ask for the password of a new keyring, over the demo's window.
    settings.WriteValueNumber(SavedAccounts::kUseSecretStoreName, 0);
    SavedAccounts accounts(settings, [] { return QDateTime::currentSecsSinceEpoch(); });
    if (!accounts.Save(id, password)) {
        std::fprintf(stderr, "could not save the account\n");
        return 1;
    }
    settings.WriteNumber(SettingIndex::SavePW, 1);
    settings.WriteNumber(SettingIndex::AutoLogin, 1);
    std::printf("saved the account %s with automatic sign-in\n", qPrintable(id));
    return 0;
}
