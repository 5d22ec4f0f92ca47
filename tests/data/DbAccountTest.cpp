// The database account: environment before settings before the shipped defaults.
#include "data/DbAccount.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Points the settings store at an empty folder and clears the variables.
class AccountTest : public ::testing::Test {
protected:
    // Each test starts from the same blank state. The three variables are saved first and cleared
    // afterwards, so the machine running the tests cannot influence what is read.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Both scopes are redirected, because a value in either one could supply an account.
        // setPath affects only QSettings objects created later, so it has to run before the first
        // store() or DatabaseAccount() of the test.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("user"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir.filePath("system"));
        savedUser = qgetenv("ISC_USER");
        savedPassword = qgetenv("ISC_PASSWORD");
        savedTimeout = qgetenv("FORMWERK_DB_TIMEOUT");
        qunsetenv("ISC_USER");
        qunsetenv("ISC_PASSWORD");
        qunsetenv("FORMWERK_DB_TIMEOUT");
    }
    void TearDown() override
    {
        restore("ISC_USER", savedUser);
        restore("ISC_PASSWORD", savedPassword);
        restore("FORMWERK_DB_TIMEOUT", savedTimeout);
    }
    static void restore(const char* name, const QByteArray& value)
    {
        // A null array means the variable was not set at all. An empty but non-null one was set to
        // nothing and goes back that way, which is why this asks isNull() and not isEmpty().
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    static void store(QSettings::Scope scope, const char* key, const QString& value)
    {
        // The object lives only for this call, and its destructor writes pending changes out
        // before the test reads the account.
        QSettings settings(QSettings::NativeFormat, scope, "ZAM", "Formwerk");
        settings.setValue(key, value);
    }

    QTemporaryDir dir;
    QByteArray savedUser, savedPassword, savedTimeout;
};

}  // namespace

TEST_F(AccountTest, EnvironmentThenSettingsThenShippedDefaults)
{
    TDbAccount account = DatabaseAccount();
    EXPECT_EQ(account.UserName, FORMWERK_DB_USER);
    EXPECT_EQ(account.Password, FORMWERK_DB_PASSWORD);

    // The password is stored in both scopes and the user name only in the system scope. The lookup
    // falls back key by key: "benutzer-geheim" wins, while "ALLE" still comes through.
    store(QSettings::SystemScope, "Datenbank/Benutzer", "ALLE");
    store(QSettings::SystemScope, "Datenbank/Passwort", "system-geheim");
    store(QSettings::UserScope, "Datenbank/Passwort", "benutzer-geheim");
    account = DatabaseAccount();
    EXPECT_EQ(account.UserName, "ALLE");
    EXPECT_EQ(account.Password, "benutzer-geheim");

    qputenv("ISC_USER", "");
    qputenv("ISC_PASSWORD", "aus-der-umgebung");
    account = DatabaseAccount();
    EXPECT_EQ(account.UserName, "ALLE") << "an empty variable counts as not set";
    EXPECT_EQ(account.Password, "aus-der-umgebung");
}

TEST_F(AccountTest, ConnectTimeoutFromTheEnvironmentOrTheSettingsWithinLimits)
{
    const struct {
        const char* name;
        const char* variable;  // nullptr: not set
        const char* setting;   // nullptr: not stored
        int seconds;
    } cases[] = {
        {"nothing given", nullptr, nullptr, DefaultConnectTimeout},
        {"the settings store", nullptr, "25", 25},
        {"the environment first", " 3 ", "25", 3},
        {"zero counts as not given", "0", "25", 25},
        {"more than an hour counts as not given", "3601", nullptr, DefaultConnectTimeout},
        {"no number", "lang", "kurz", DefaultConnectTimeout},
        {"the largest", "3600", nullptr, 3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null QByteArray makes restore() unset the variable, so a nullptr row does not inherit
        // the value of the row before.
        restore("FORMWERK_DB_TIMEOUT", c.variable ? QByteArray(c.variable) : QByteArray());
        {
            QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "ZAM", "Formwerk");
            // The store persists between rows. Without the removal, the "3601" row would find the
            // "25" of the row before it and return 25 instead of the default.
            if (c.setting)
                settings.setValue("Datenbank/Wartezeit", c.setting);
            else
                settings.remove("Datenbank/Wartezeit");
        }
        EXPECT_EQ(DatabaseConnectTimeout(), c.seconds);
    }
}
