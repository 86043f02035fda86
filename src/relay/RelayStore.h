// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

// The relay's tokens, monthly ledger, rate windows and operator settings, in SQLite (one
// machine) or PostgreSQL (several instances). Every change of a counter is one statement,
// so concurrent instances never lose an increment. Each method returns nothing (or false)
// when the database fails; lastError() then says why. One thread per store.
class RelayStore {
public:
    struct Credential {
        QString id;
        QString name;
        QByteArray tokenHash;
        std::optional<qint64> monthlyTokens;
        QDateTime createdAt;
        std::optional<QDateTime> revokedAt;
        qint64 usedThisMonth = 0;
    };

    // "sqlite:/path/relay.db" (or a plain path), or
    // "postgresql://user:password@host:port/database?host=/socket/folder". `connection` names
    // the Qt SQL connection and must be unique in the process.
    static std::variant<std::unique_ptr<RelayStore>, QString> open(const QString& url,
                                                                   const QString& connection);
    ~RelayStore();
    RelayStore(const RelayStore&) = delete;
    RelayStore& operator=(const RelayStore&) = delete;

    // Brings the schema up to the version this build knows; several instances may do so
    // at once. Fails on a database made by a newer relay.
    bool migrate();
    static int latestSchemaVersion();
    std::optional<int> schemaVersion();
    bool isPostgres() const;

    bool addCredential(const QString& id, const QString& name, const QByteArray& tokenHash,
                       std::optional<qint64> monthlyTokens, const QDateTime& now);
    // The credential with this id, revoked or not; an inner nothing when there is none.
    std::optional<std::optional<Credential>> credential(const QString& id);
    // Every credential with its use in `month`, oldest first.
    std::optional<QList<Credential>> credentials(const QString& month);
    // Revokes the active credential of this name; how many were revoked (0 or 1).
    std::optional<int> revoke(const QString& name, const QDateTime& now);

    std::optional<QList<QPair<QString, QString>>> settings();
    bool setSetting(const QString& key, const QString& value);
    bool unsetSetting(const QString& key);

    // Counts one request of `credential` in the minute starting at `window` (seconds since
    // the epoch) and returns the minute's count so far; older minutes are dropped now and then.
    std::optional<qint64> countRequest(const QString& credential, qint64 window);

    // Sets `estimate` tokens aside for a request if what is used and set aside so far is
    // under `quota`; false when the month's quota is used up.
    std::optional<bool> reserve(const QString& credential, const QString& month, qint64 estimate,
                                qint64 quota);
    // Books a finished request: its tokens are added, its reservation released. Returns the
    // month's tokens used so far.
    std::optional<qint64> settle(const QString& credential, const QString& month, qint64 tokens,
                                 qint64 estimate);
    // Gives a reservation back after a failed request.
    bool release(const QString& credential, const QString& month, qint64 estimate);
    // Tokens used and requests served in `month`.
    std::optional<QPair<qint64, qint64>> usage(const QString& credential, const QString& month);

    QString lastError() const { return m_lastError; }

private:
    explicit RelayStore(QSqlDatabase database);
    bool run(const QString& statement);
    bool migrateLocked();

    QSqlDatabase m_database;
    QString m_lastError;
    qint64 m_prunedWindow = 0;
};
