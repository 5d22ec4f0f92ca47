#pragma once
// A fresh demo company database for every test (the schema of demo/ with
// its lock procedure and counters, no rows), and the environment values a
// test acts under, restored afterwards.

#include "TableDb.h"

#include "data/sBasis.h"

#include <QCoreApplication>
#include <QEvent>
#include <memory>

namespace companydb {

class CompanyDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedValues = BasisDef->Values;
        db = std::make_unique<testdb::TestDatabase>();
        connection = db->connect();
    }
    void TearDown() override
    {
        connection.reset();
        db.reset();
        BasisDef->Values = m_savedValues;
    }
    void Execute(const QString& sql, const QVariantList& values = {}) { tabledb::Execute(*connection, sql, values); }
    // The first column of the first row (null when there is none); values bind :P0, :P1, ...
    QVariant Scalar(const QString& sql, const QVariantList& values = {})
    {
        return tabledb::Scalar(*connection, sql, values);
    }
    int Count(const QString& sql, const QVariantList& values = {}) { return Scalar(sql, values).toInt(); }

    std::unique_ptr<testdb::TestDatabase> db;
    std::unique_ptr<fb::Connection> connection;

private:
    QStringList m_savedValues;
};

// Catches the application's quit requests (the program ending) while it
// lives, so none reaches the test program's own application object.
class QuitWatch : public QObject {
public:
    QuitWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~QuitWatch() override
    {
        Requests();
        QCoreApplication::instance()->removeEventFilter(this);
    }
    // The quit requests posted so far.
    int Requests()
    {
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::Quit);
        return m_count;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
            ++m_count;
            return true;
        }
        return false;
    }

private:
    int m_count = 0;
};

}  // namespace companydb
