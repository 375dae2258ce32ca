/*
 * These tests check how an account survives between program starts: its id, its password and the
 * list of recent ids. Save() and Load() work on a settings file in a temporary folder, with a
 * clock the test controls because the save time is part of the password's key. The tests read or
 * write the raw values beside them to check what is stored and how damaged or missing values load.
 * Later tests add a secret store in memory, which takes the password out of the file when it
 * answers. The last two run the real keychain class, once without its module and once against the
 * desktop's own.
 */
#include "account/passwordprotect.h"
#include "account/savedaccounts.h"
#include "orvokit/keychainstore.h"
#include "orvokit/platform/autostart.h"
#include "orvokit/secretstore.h"
#include "service/settingsstore.h"
#include "support/desktopstubs.h"

#include <QElapsedTimer>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A secret store in memory; `answers` false makes it a desktop without one.
class FakeSecretStore : public SecretStore
{
public:
    // Leaves `secret` untouched unless the result is Ok, so a caller cannot mistake an old value
    // for an answer.
    Result Read(const QString &account, QString &secret) override
    {
        if (!answers)
            return Result::NoStore;
        if (!secrets.contains(account))
            return Result::NotFound;
        secret = secrets.value(account);
        return Result::Ok;
    }
    Result Write(const QString &account, const QString &secret) override
    {
        if (!answers)
            return Result::NoStore;
        secrets[account] = secret;
        return Result::Ok;
    }
    Result Remove(const QString &account) override
    {
        if (!answers)
            return Result::NoStore;
        // QMap::remove() returns the number of entries removed, so an unknown account gives
        // NotFound.
        return secrets.remove(account) ? Result::Ok : Result::NotFound;
    }

    // Can be switched in the middle of a test, to imitate a store that worked at one start and is
    // gone at the next.
    bool answers = true;
    // Open to the tests, which compare it directly with what Save() and Load() should have put
    // there.
    QMap<QString, QString> secrets;
};

struct Fixture
{
    // The clock reads `now` at each call, so a test can move the time between two saves. It
    // captures this object, so a Fixture must stay where it was built.
    Fixture()
        : store(SettingsKey{QString(), QString(), dir.filePath(QStringLiteral("calendar.ini"))}, autoStart)
        , accounts(store, [this]() { return now; })
    {
    }

    // Sets the whole list, not just its front: slots past the end of `ids` are removed. With {"a",
    // "b"}, UserID_1 and UserID_2 are written and all later ones cleared.
    void SetRecent(const QStringList &ids)
    {
        for (int i = 1; i <= SavedAccounts::kRecentCount; ++i) {
            if (i <= ids.size())
                store.WriteValue(SavedAccounts::RecentName(i), ids.at(i - 1));
            else
                store.RemoveValue(SavedAccounts::RecentName(i));
        }
    }
    QStringList Recent() const
    {
        QStringList ids;
        for (int i = 1; i <= SavedAccounts::kRecentCount; ++i)
            ids << store.ReadValue(SavedAccounts::RecentName(i));
        // Only empty slots at the end are dropped. A gap in the middle stays in the result as an
        // empty string and makes a comparison fail.
        while (!ids.isEmpty() && ids.last().isEmpty())
            ids.removeLast();
        return ids;
    }

    // Declared before the store, whose file lies in this folder, so the folder is removed only
    // after the store is gone.
    QTemporaryDir dir;
    NoAutoStart autoStart;
    SettingsStore store;
    qint64 now = 1234567890;
    SavedAccounts accounts;
};

} // namespace

class TestSavedAccounts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recentIdsOnSave_data();
    void recentIdsOnSave();
    void sameIdAgainRewritesOnlyThePassword();
    void passwordRoundTrip_data();
    void passwordRoundTrip();
    void nothingShownWithoutStoredPassword();
    void lastLoginZeroUsesTheIdAlone();
    void damagedPasswordLoadsWithoutIt();
    void emptyOrOverlongPasswordIsNotSaved();
    void protectionValuesComeFromTheSettings();
    void passwordGoesToTheSecretStore();
    void withoutASecretStoreTheFileKeepsIt();
    void savedPasswordMovesToTheSecretStore();
    void keychainWithoutItsModuleIsNoStore();
    void desktopKeychainAnswersWithinItsBound();
};

void TestSavedAccounts::recentIdsOnSave_data()
{
    // The id in UserID before the save, which is kept apart from the list and decides whether the
    // list is reordered at all.
    QTest::addColumn<QString>("lastSaved");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("after");

    const QStringList five{"a", "b", "c", "d", "e"};
    QTest::newRow("first save") << QString() << QStringList{} << "a" << QStringList{"a"};
    QTest::newRow("new id goes first") << "a" << QStringList{"a", "b"} << "x" << QStringList{"x", "a", "b"};
    // All ids move down one place and "e", the oldest, falls off the end.
    QTest::newRow("sixth distinct id drops UserID_5")
        << "a" << five << "f" << QStringList{"f", "a", "b", "c", "d"};
    // Only the ids in front of the old place move: "a" and "b" go down one, "c" takes the first
    // slot, and "d" and "e" stay put.
    QTest::newRow("id held in UserID_3 moves first")
        << "a" << five << "c" << QStringList{"c", "a", "b", "d", "e"};
    QTest::newRow("id held in UserID_5 moves first")
        << "a" << five << "e" << QStringList{"e", "a", "b", "c", "d"};
}

void TestSavedAccounts::recentIdsOnSave()
{
    QFETCH(QString, lastSaved);
    QFETCH(QStringList, before);
    QFETCH(QString, id);
    QFETCH(QStringList, after);

    Fixture f;
    // The "first save" row leaves UserID missing altogether, as on a new machine.
    if (!lastSaved.isEmpty())
        f.store.WriteValue(QStringLiteral("UserID"), lastSaved);
    f.SetRecent(before);
    QVERIFY(f.accounts.Save(id, QStringLiteral("pw")));
    QCOMPARE(f.Recent(), after);
    // The saved id must also become the last one used, whatever place it had in the list.
    QCOMPARE(f.store.ReadValue(QStringLiteral("UserID")), id);
}

void TestSavedAccounts::sameIdAgainRewritesOnlyThePassword()
{
    Fixture f;
    QVERIFY(f.accounts.Save(QStringLiteral("b"), QStringLiteral("old")));
    f.SetRecent({"a", "b", "c"}); // the list as another sign-in order left it
    // A later time gives another key, so the password has to be protected anew and stored together
    // with the new LastLogin.
    f.now += 3600;
    QVERIFY(f.accounts.Save(QStringLiteral("b"), QStringLiteral("new")));

    // UserID already was "b", so the list stays as it is; a reordering would have given b, a, c.
    QCOMPARE(f.Recent(), (QStringList{"a", "b", "c"}));
    // The stored time is that of the second save: 1234567890 + 3600 = 1234571490.
    QCOMPARE(f.store.ReadValueNumber(QStringLiteral("LastLogin")), std::optional<qint32>(qint32(f.now)));
    QCOMPARE(f.accounts.Load().password, QStringLiteral("new"));
}

void TestSavedAccounts::passwordRoundTrip_data()
{
    QTest::addColumn<qint64>("now");
    QTest::addColumn<QString>("password");
    // Seven bytes, so the password has to be padded to fill a cipher block of eight.
    QTest::newRow("plain") << qint64(1234567890) << QStringLiteral("s3cret!");
    // Fills one cipher block exactly, where no padding is added and none may be cut off on the way
    // back.
    QTest::newRow("exactly eight bytes") << qint64(1234567890) << QStringLiteral("12345678");
    // LastLogin is the low 32 bits; above 2^31 it is stored as a negative 32-bit value and must read back
    // as the same key text.
    QTest::newRow("time above 2^31") << qint64(0xF0000001LL) << QStringLiteral("pw");
    // 0x100000005 does not fit in 32 bits, so LastLogin keeps 5. The row above it, 0xF0000001, is
    // stored as -268435455.
    QTest::newRow("time above 2^32 keeps the low bits") << qint64(0x1'0000'0005LL) << QStringLiteral("pw");
}

void TestSavedAccounts::passwordRoundTrip()
{
    QFETCH(qint64, now);
    QFETCH(QString, password);

    Fixture f;
    // Set before Save(), which takes the time for the key from this clock.
    f.now = now;
    QVERIFY(f.accounts.Save(QStringLiteral("user1"), password));
    // Never in the clear.
    QVERIFY(!f.store.ReadValue(QStringLiteral("UserPW")).contains(password));

    const SavedAccounts::Loaded loaded = f.accounts.Load();
    QVERIFY(loaded.present);
    QCOMPARE(loaded.userId, QStringLiteral("user1"));
    QCOMPARE(loaded.password, password);
    QCOMPARE(loaded.recentIds, QStringList{"user1"});
}

void TestSavedAccounts::nothingShownWithoutStoredPassword()
{
    Fixture f;
    // An id and a list, but no UserPW: Load() then reports no account at all and holds back the
    // recent ids too.
    f.store.WriteValue(QStringLiteral("UserID"), QStringLiteral("a"));
    f.SetRecent({"a", "b"});
    const SavedAccounts::Loaded loaded = f.accounts.Load();
    QVERIFY(!loaded.present);
    QVERIFY(loaded.userId.isEmpty());
    QVERIFY(loaded.recentIds.isEmpty());
}

void TestSavedAccounts::lastLoginZeroUsesTheIdAlone()
{
    Fixture f;
    f.store.WriteValue(QStringLiteral("UserID"), QStringLiteral("a"));
    // Protected by hand with time 0, for which the key text is the id alone. A missing LastLogin
    // and a stored 0 must both lead to that key.
    f.store.WriteValue(QStringLiteral("UserPW"),
                       ProtectPassword(QStringLiteral("pw"), QStringLiteral("a"), 0));
    QCOMPARE(f.accounts.Load().password, QStringLiteral("pw")); // LastLogin missing
    f.store.WriteValueNumber(QStringLiteral("LastLogin"), 0);
    QCOMPARE(f.accounts.Load().password, QStringLiteral("pw"));
}

void TestSavedAccounts::damagedPasswordLoadsWithoutIt()
{
    Fixture f;
    f.store.WriteValue(QStringLiteral("UserID"), QStringLiteral("a"));
    // Not hex, so nothing can be decrypted. The value is there all the same, and that is enough
    // for the account to count as present.
    f.store.WriteValue(QStringLiteral("UserPW"), QStringLiteral("ZZ-not-hex"));
    f.SetRecent({"a"});
    const SavedAccounts::Loaded loaded = f.accounts.Load();
    QVERIFY(loaded.present); // the id and the list still show; the user retypes the password
    QCOMPARE(loaded.userId, QStringLiteral("a"));
    QVERIFY(loaded.password.isEmpty());
    QCOMPARE(loaded.recentIds, QStringList{"a"});
}

void TestSavedAccounts::emptyOrOverlongPasswordIsNotSaved()
{
    Fixture f;
    QVERIFY(!f.accounts.Save(QStringLiteral("a"), QString()));
    QVERIFY(!f.accounts.Save(QString(), QStringLiteral("pw")));
    // One more than the 1024 characters that still fit.
    QVERIFY(!f.accounts.Save(QStringLiteral("a"), QString(1025, QLatin1Char('x'))));
    // The refusals must come before anything is written, otherwise an id would remain without its
    // password.
    QVERIFY(f.store.ReadValue(QStringLiteral("UserPW")).isEmpty());
    QVERIFY(f.store.ReadValue(QStringLiteral("UserID")).isEmpty());
}

void TestSavedAccounts::protectionValuesComeFromTheSettings()
{
    Fixture f;
    QVERIFY(f.accounts.Save(QStringLiteral("a"), QStringLiteral("pw")));
    // Kept for the last comparison. The clock stands still in this test, so the same id, password
    // and keys always give the same text.
    const QString withDefaults = f.store.ReadValue(QStringLiteral("UserPW"));

    f.store.WriteValue(QStringLiteral("PwKeyText"), QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"));
    f.store.WriteValue(QStringLiteral("PwKeyConstant"), QStringLiteral("00112233445566778899AABBCCDDEEFF"));
    f.store.WriteValue(QStringLiteral("PwKeyIV"), QStringLiteral("0102030405060708"));
    // The file still holds the text made with the default keys, so the new ones must not bring the
    // password back.
    QVERIFY(f.accounts.Load().password != QStringLiteral("pw")); // stored under the other keys
    QVERIFY(f.accounts.Save(QStringLiteral("a"), QStringLiteral("pw")));
    QVERIFY(f.store.ReadValue(QStringLiteral("UserPW")) != withDefaults);
    QCOMPARE(f.accounts.Load().password, QStringLiteral("pw"));

    // A malformed override falls back to the program's own values.
    f.store.WriteValue(QStringLiteral("PwKeyIV"), QStringLiteral("not hex"));
    QVERIFY(f.accounts.Save(QStringLiteral("a"), QStringLiteral("pw")));
    // The other two overrides are still well formed, yet the result equals the first text. One bad
    // value therefore discards all three, not just itself.
    QCOMPARE(f.store.ReadValue(QStringLiteral("UserPW")), withDefaults);
}

void TestSavedAccounts::passwordGoesToTheSecretStore()
{
    Fixture f;
    FakeSecretStore secrets;
    // A second SavedAccounts on the same settings file, this time with a secret store; the
    // fixture's own has none.
    SavedAccounts accounts(
        f.store, [] { return qint64(1234567890); }, &secrets);
    QVERIFY(accounts.Save(QStringLiteral("kim"), QStringLiteral("pa ss&1")));
    QCOMPARE(secrets.secrets.value(QStringLiteral("kim")), QStringLiteral("pa ss&1"));
    QVERIFY(f.store.ReadValue(QStringLiteral("UserPW")).isEmpty()); // not even protected in the file
    SavedAccounts::Loaded loaded = accounts.Load();
    QVERIFY(loaded.present);
    QCOMPARE(loaded.userId, QStringLiteral("kim"));
    QCOMPARE(loaded.password, QStringLiteral("pa ss&1"));

    // Another id: only its password is kept.
    QVERIFY(accounts.Save(QStringLiteral("lee"), QStringLiteral("second")));
    // Saving "lee" removes the password of "kim" from the store, while the recent list below still
    // offers both ids.
    QCOMPARE(secrets.secrets.keys(), QStringList{QStringLiteral("lee")});
    QCOMPARE(accounts.Load().recentIds, (QStringList{"lee", "kim"}));

    // The store not answering at the next start: the id is shown, the password is typed again.
    secrets.answers = false;
    loaded = accounts.Load();
    QVERIFY(loaded.present);
    QCOMPARE(loaded.userId, QStringLiteral("lee"));
    QVERIFY(loaded.password.isEmpty());
}

void TestSavedAccounts::withoutASecretStoreTheFileKeepsIt()
{
    Fixture f;
    FakeSecretStore secrets;
    // Switched off before the first save, so the password has no place but the file from the
    // start.
    secrets.answers = false;
    SavedAccounts accounts(
        f.store, [] { return qint64(1234567890); }, &secrets);
    // A store that does not answer is no failure for Save(): it returns true after writing the
    // protected form to the file.
    QVERIFY(accounts.Save(QStringLiteral("kim"), QStringLiteral("secret")));
    QVERIFY(!f.store.ReadValue(QStringLiteral("UserPW")).isEmpty());
    QCOMPARE(accounts.Load().password, QStringLiteral("secret"));
    QVERIFY(!f.store.ReadValue(QStringLiteral("UserPW")).isEmpty()); // still nowhere else to go
}

void TestSavedAccounts::savedPasswordMovesToTheSecretStore()
{
    // An account saved by an earlier version, protected in the file.
    Fixture f;
    // The fixture's SavedAccounts has no secret store, so this leaves the password in the file
    // just as such an account would be found.
    QVERIFY(f.accounts.Save(QStringLiteral("kim"), QStringLiteral("old one")));
    QVERIFY(!f.store.ReadValue(QStringLiteral("UserPW")).isEmpty());

    FakeSecretStore secrets;
    SavedAccounts accounts(
        f.store, [] { return qint64(1234567890); }, &secrets);
    // Load() does more than read here: it hands the password to the store and then removes it from
    // the file, as the next two checks show.
    QCOMPARE(accounts.Load().password, QStringLiteral("old one"));
    QCOMPARE(secrets.secrets.value(QStringLiteral("kim")), QStringLiteral("old one"));
    QVERIFY(f.store.ReadValue(QStringLiteral("UserPW")).isEmpty());
    // The second load finds no UserPW and must take the password from the store.
    QCOMPARE(accounts.Load().password, QStringLiteral("old one"));
}

void TestSavedAccounts::keychainWithoutItsModuleIsNoStore()
{
    // An empty folder given as the place of the keychain's module, so there is nothing to run.
    QTemporaryDir empty;
    KeychainStore keychain(QStringLiteral("Orvoplan test"), empty.path(), 1500);
    QString secret;
    QCOMPARE(keychain.Read(QStringLiteral("kim"), secret), SecretStore::Result::NoStore);
    QCOMPARE(keychain.Write(QStringLiteral("kim"), QStringLiteral("pw")), SecretStore::Result::NoStore);
    // A failed read must leave the caller's string as it was.
    QVERIFY(secret.isEmpty());
}

void TestSavedAccounts::desktopKeychainAnswersWithinItsBound()
{
    // Headless there is usually no store; whatever the desktop has, the answer comes within the bound.
    KeychainStore keychain(QStringLiteral("Orvoplan test"), QStringLiteral(ORVO_PROGRAM_DIR), 1500);
    QElapsedTimer clock;
    clock.start();
    QString secret;
    // The name contains a clock reading, so a real keychain is not expected to hold it. That
    // leaves not found or no store as answers, and both pass.
    const SecretStore::Result result =
        keychain.Read(QStringLiteral("nobody-%1").arg(qint64(clock.msecsSinceReference())), secret);
    QVERIFY(result != SecretStore::Result::Ok);
    // The limit is the keychain's own 1500 ms plus 2000 ms for a slow machine, 3500 ms in all.
    QVERIFY2(clock.elapsed() < 1500 + 2000, qPrintable(QString::number(clock.elapsed())));
}

// Nothing here opens a window, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestSavedAccounts)
#include "tst_savedaccounts.moc"
