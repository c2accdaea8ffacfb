/*
 * Wraps libpq: opens a connection, runs one parameterised statement at a time and turns failures
 * into exceptions. exec() is the centre: it reconnects a broken connection if no transaction was
 * open, binds the parameters, records the transaction state and returns a PgResult that owns the
 * rows. That recorded state decides what the next exec() may do after a break. Listeners wait on
 * socket() and then collect what arrived with takeNotifications().
 */
#include "server/Postgres.h"

#include <libpq-fe.h>

#include <cstdlib>

namespace server {
namespace {

// Deadlocks and serialisation failures roll the transaction back; running it again succeeds.
bool IsConflict(const std::string& state) {
    return state == "40001" || state == "40P01";
}

std::string Trimmed(const char* message) {
    std::string text = message != nullptr ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

} // namespace

// Quotes every item, so commas, empty strings and the word NULL stay plain text. The items a and
// b"c become {"a","b\"c"}.
std::string PgTextArray(const std::vector<std::string>& items) {
    std::string out = "{";
    for (const std::string& item : items) {
        out += out.size() > 1 ? ",\"" : "\"";
        for (char c : item) {
            if (c == '"' || c == '\\') {
                out += '\\';
            }
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

void PgResult::Free(pg_result* result) {
    PQclear(result);
}

int PgResult::rows() const {
    return PQntuples(result_.get());
}

std::string PgResult::text(int row, int column) const {
    // libpq returns an empty string for SQL NULL too, so callers that must tell them apart ask
    // isNull().
    const char* value = PQgetvalue(result_.get(), row, column);
    return std::string(value, static_cast<std::size_t>(PQgetlength(result_.get(), row, column)));
}

int PgResult::changes() const {
    const char* count = PQcmdTuples(result_.get());
    // The count is empty for statements that report none, such as BEGIN; that gives 0.
    return count != nullptr && *count != '\0' ? std::atoi(count) : 0;
}

bool PgResult::isNull(int row, int column) const {
    return PQgetisnull(result_.get(), row, column) != 0;
}

PgConnection::~PgConnection() {
    close();
}

void PgConnection::open(const std::string& conninfo) {
    close();
    conn_ = PQconnectdb(conninfo.c_str());
    if (conn_ == nullptr || PQstatus(conn_) != CONNECTION_OK) {
        // libpq's message names host and user, never the password.
        std::string message = conn_ != nullptr ? Trimmed(PQerrorMessage(conn_)) : "out of memory";
        // A failed connect still returns an object that must be freed, and the message is copied
        // out before that happens.
        close();
        throw PgError("cannot connect to PostgreSQL: " + message, "");
    }
    // Warnings about ROLLBACK outside a transaction and the like are not the log's business.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    exec("SET client_encoding = 'UTF8'");
}

bool PgConnection::broken() const {
    return conn_ == nullptr || PQstatus(conn_) == CONNECTION_BAD;
}

void PgConnection::close() {
    if (conn_ != nullptr) {
        PQfinish(conn_);
        conn_ = nullptr;
    }
}

PgResult PgConnection::exec(std::string_view sql,
                            const std::vector<std::optional<std::string>>& params) {
    if (conn_ == nullptr) {
        throw PgError("no PostgreSQL connection", "");
    }
    if (PQstatus(conn_) == CONNECTION_BAD) {
        // Inside a transaction the work so far is lost: only its ROLLBACK ends it here.
        const bool wasInTransaction = inTransaction_;
        // Cleared so that the next statement after this error may reconnect. ROLLBACK itself never
        // reconnects, as a new connection has nothing to roll back; PgTree::inSnapshot relies on
        // both.
        inTransaction_ = false;
        if (wasInTransaction || sql == "ROLLBACK") {
            throw PgError("the PostgreSQL connection broke during a transaction", "08006");
        }
        PQreset(conn_);
        if (PQstatus(conn_) != CONNECTION_OK) {
            throw PgError("cannot reconnect to PostgreSQL: " + Trimmed(PQerrorMessage(conn_)),
                          "08006");
        }
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
    }
    // These pointers borrow from `params`, which outlives the call. An empty optional becomes SQL
    // NULL.
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& param : params) {
        values.push_back(param ? param->c_str() : nullptr);
    }
    const std::string text(sql);
    // The null type list lets the server infer parameter types, and the final 0 asks for results
    // as text, which PgResult::text() expects.
    pg_result* raw = PQexecParams(conn_, text.c_str(), static_cast<int>(params.size()), nullptr,
                                  values.data(), nullptr, nullptr, 0);
    PgResult result(raw);
    // A connection that broke cannot tell: what it was in before stands.
    if (const PGTransactionStatusType state = PQtransactionStatus(conn_);
        state != PQTRANS_UNKNOWN) {
        // A failed transaction counts as open too, until its ROLLBACK.
        inTransaction_ = state != PQTRANS_IDLE;
    }
    // libpq returns no result when it cannot send or runs out of memory; the message then comes
    // from the connection.
    const ExecStatusType status = raw != nullptr ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        return result;
    }
    const char* field = raw != nullptr ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
    std::string state = field != nullptr ? field : "";
    std::string message = Trimmed(raw != nullptr ? PQresultErrorMessage(raw) : nullptr);
    if (message.empty()) {
        message = Trimmed(PQerrorMessage(conn_));
    }
    // A separate type lets callers run the whole transaction again.
    if (IsConflict(state)) {
        throw PgConflict(message);
    }
    throw PgError(message, state);
}

int PgConnection::socket() const {
    return conn_ != nullptr ? PQsocket(conn_) : -1;
}

std::vector<std::pair<std::string, std::string>> PgConnection::takeNotifications() {
    std::vector<std::pair<std::string, std::string>> out;
    if (conn_ == nullptr || PQconsumeInput(conn_) == 0) {
        throw PgError("the PostgreSQL connection broke: " +
                          Trimmed(conn_ != nullptr ? PQerrorMessage(conn_) : nullptr),
                      "");
    }
    // Each notice belongs to the caller, so its texts are copied before it is freed.
    while (PGnotify* note = PQnotifies(conn_)) {
        out.emplace_back(note->relname, note->extra);
        PQfreemem(note);
    }
    return out;
}

int PgConnection::backendPid() const {
    return conn_ != nullptr ? PQbackendPID(conn_) : 0;
}

} // namespace server
