/*
 * Puts the desktop's keyring behind PasswordKeyring through QtKeychain jobs. Read, Write and
 * Remove each create a job under one service name, connect its finished signal to a callback with
 * the caller's context as receiver, and start it; the job deletes itself when done. The callback
 * gets a Status translated from QtKeychain's error, plus the error string. Instance returns the
 * keyring set with SetStandIn when there is one, else a single DesktopKeyring made on first use.
 */
#include "desktop/PasswordKeyring.h"

#include <QObject>

#include <qt6keychain/keychain.h>

namespace {

// The name under which the keyring lists the program's passwords.
const QString kService = QStringLiteral("brisolet-phonebook");

// Only a missing entry and a missing keyring get a status of their own; any other QtKeychain error
// becomes Failed.
PasswordKeyring::Status StatusOf(QKeychain::Error error) {
    switch (error) {
    case QKeychain::NoError:
        return PasswordKeyring::Status::Ok;
    case QKeychain::EntryNotFound:
        return PasswordKeyring::Status::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return PasswordKeyring::Status::Unavailable;
    default:
        return PasswordKeyring::Status::Failed;
    }
}

// A job of QtKeychain set up as every job of the program: never its plain-text fallback, deleted when done.
template <typename Job>
Job* MakeJob(const QString& key) {
    auto* job = new Job(kService);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

class DesktopKeyring : public PasswordKeyring {
public:
    void Read(const QString& key, QObject* context, ReadDone done) override {
        auto* job = MakeJob<QKeychain::ReadPasswordJob>(key);
        // done is moved into the callback, so each job carries its own; the password is the job's
        // text data.
        QObject::connect(job, &QKeychain::Job::finished, context, [done = std::move(done)](QKeychain::Job* finished) {
            const auto* read = static_cast<QKeychain::ReadPasswordJob*>(finished);
            done(StatusOf(finished->error()), read->textData(), finished->errorString());
        });
        job->start();
    }

    void Write(const QString& key, const QString& password, QObject* context, Done done) override {
        auto* job = MakeJob<QKeychain::WritePasswordJob>(key);
        job->setTextData(password);
        Finish(job, context, std::move(done));
    }

    void Remove(const QString& key, QObject* context, Done done) override {
        Finish(MakeJob<QKeychain::DeletePasswordJob>(key), context, std::move(done));
    }

private:
    static void Finish(QKeychain::Job* job, QObject* context, Done done) {
        QObject::connect(job, &QKeychain::Job::finished, context, [done = std::move(done)](QKeychain::Job* finished) {
            done(StatusOf(finished->error()), finished->errorString());
        });
        job->start();
    }
};

PasswordKeyring* testKeyring = nullptr;

} // namespace

PasswordKeyring& PasswordKeyring::Instance() {
    static DesktopKeyring desktop;
    return testKeyring ? *testKeyring : desktop;
}

void PasswordKeyring::SetStandIn(PasswordKeyring* keyring) {
    testKeyring = keyring;
}

// KeyOf("s", "u") gives "u@s".
QString PasswordKeyring::KeyOf(const QString& server, const QString& user) {
    return user + QLatin1Char('@') + server;
}
