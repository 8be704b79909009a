#pragma once

#include <platform/connection/SqlDialect.h>

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A fresh database built from the delivered source, on the backend named by
// VELMORA_TEST_BACKEND ("sqlite" or "postgres"); the PostgreSQL server comes
// from VELMORA_TEST_PG ("Host=...;Port=...;User ID=..."). Storelink is
// pointed at it through VELMORA_DB. Dropped again when the object goes.
class TestDatabase
{
public:
    struct Options
    {
        bool demo = false;
    };

    // Null when the backend is not available (see unavailableReason()); when
    // VELMORA_TEST_REQUIRE_PG is set a missing server is fatal instead.
    static std::unique_ptr<TestDatabase> create(const Options &options);
    static std::unique_ptr<TestDatabase> create() { return create(Options()); }
    static QString unavailableReason();

    // An empty database (no tables) on the same backend.
    static std::unique_ptr<TestDatabase> createEmpty();

    ~TestDatabase();

    Vel::SqlDialect dialect() const { return m_dialect; }
    QString connectionString() const { return m_connectionString; }
    // Makes Storelink hand out this database.
    void makeCurrent() const;

    static Vel::SqlDialect backend();
    static QString postgresServer();

private:
    TestDatabase() = default;
    static std::unique_ptr<TestDatabase> make(bool build, const Options &options);

    Vel::SqlDialect m_dialect = Vel::SqlDialect::SQLite;
    QString m_connectionString;
    QString m_pgDatabase;
    std::unique_ptr<QTemporaryDir> m_dir;
};

#define VELMORA_TEST_DATABASE(var, ...)                                                            \
    do {                                                                                           \
        var = TestDatabase::create(__VA_ARGS__);                                                   \
        if (!var)                                                                                  \
            QSKIP(qPrintable(TestDatabase::unavailableReason()));                                  \
    } while (false)
