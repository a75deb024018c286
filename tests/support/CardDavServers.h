#pragma once

// Address book servers for the tests, each on 127.0.0.1 on a free port, in a folder of its own, stopped by its
// process id: Radicale and Xandikos from Debian's packages, and a small fake server for what a real one cannot
// be made to do (stay silent, answer without end, redirect to another host, answer nonsense).

#include "support/TempDir.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <signal.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Runs the event loop until done() or the time is up, looking every 10 ms (between looks the thread sleeps in
// the event loop: a busy wait would take the CPU the servers need).
inline bool SpinUntil(const std::function<bool()>& done, int milliseconds = 30000) {
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// A server program started by a test and stopped by its process id.
class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess() { Stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    quint16 Port() const { return port_; }
    qint64 Pid() const { return process_ ? process_->processId() : 0; }
    // SIGTERM, as a service manager stops a server; SIGKILL, as a crash or a pulled cable would end it.
    void Stop(int signal = SIGTERM) {
        if (process_ && process_->state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(process_->processId()), signal);
            process_->waitForFinished(5000);
        }
        process_.reset();
    }
    // What the server has written to its output so far.
    QString Output() const {
        QFile log(log_);
        return log.open(QIODevice::ReadOnly) ? output_ + QString::fromUtf8(log.readAll()) : output_;
    }

protected:
    // Starts the program with its output in the log file (never a pipe: a server blocks on a full pipe whenever
    // the test does not read it quickly enough).
    std::unique_ptr<QProcess> Launch(const QString& program, const QStringList& arguments, const std::string& log) {
        log_ = QString::fromStdString(log);
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->setStandardOutputFile(log_);
        process->start(program, arguments);
        if (!process->waitForStarted(5000)) {
            output_ = program + QStringLiteral(": ") + process->errorString();
            return nullptr;
        }
        return process;
    }

    // True once a connection to the port is taken; false when the process ended first.
    bool WaitForPort(QProcess& process, int milliseconds) {
        const QDeadlineTimer deadline(milliseconds);
        while (!deadline.hasExpired()) {
            if (process.state() == QProcess::NotRunning) {
                return false;
            }
            QTcpSocket probe;
            probe.connectToHost(QStringLiteral("127.0.0.1"), port_);
            if (probe.waitForConnected(100)) {
                return true;
            }
            process.waitForFinished(50);
        }
        return false;
    }

    std::unique_ptr<QProcess> process_;
    quint16 port_ = 0;
    QString output_; // why it could not start
    QString log_;
};

// Radicale 3.1 with a user and a password of its own (htpasswd, plain), its storage in a temporary folder, on a
// port it picks itself and names in its log. Address books can be written into its storage before it starts.
class RadicaleServer : public ServerProcess {
public:
    explicit RadicaleServer(std::string user = "alice", std::string password = "secret")
        : dir_(MemoryFolder()), user_(std::move(user)), password_(std::move(password)) {
        WriteFileBytes(dir_.file("users"), user_ + ":" + password_ + "\n");
        std::filesystem::create_directories(Collection(""));
    }

    // An address book of the user with cards (file name, text) as Radicale keeps them on disk.
    void AddAddressBook(const std::string& name, const std::string& displayName,
                        const std::vector<std::pair<std::string, std::string>>& cards) {
        const std::string folder = Collection(name);
        std::filesystem::create_directories(folder);
        WriteFileBytes(folder + "/.Radicale.props",
                       R"({"D:displayname": ")" + displayName + R"(", "tag": "VADDRESSBOOK"})");
        for (const auto& [file, card] : cards) {
            WriteFileBytes(folder + "/" + file, card);
        }
    }

    // Starts with TLS when given a certificate and its key.
    bool Start(const std::string& certificate = {}, const std::string& key = {}) {
        QStringList arguments{QStringLiteral("--config"),
                              QString(),
                              QStringLiteral("--logging-level"),
                              QStringLiteral("info"),
                              QStringLiteral("--server-hosts"),
                              QStringLiteral("127.0.0.1:0"),
                              QStringLiteral("--auth-type"),
                              QStringLiteral("htpasswd"),
                              QStringLiteral("--auth-htpasswd-filename"),
                              QString::fromStdString(dir_.file("users")),
                              QStringLiteral("--auth-htpasswd-encryption"),
                              QStringLiteral("plain"),
                              QStringLiteral("--storage-filesystem-folder"),
                              QString::fromStdString(dir_.file("storage"))};
        if (!certificate.empty()) {
            tls_ = true;
            arguments << QStringLiteral("--server-ssl") << QStringLiteral("True")
                      << QStringLiteral("--server-certificate") << QString::fromStdString(certificate)
                      << QStringLiteral("--server-key") << QString::fromStdString(key);
        }
        process_ = Launch(QStringLiteral("radicale"), arguments, dir_.file("radicale.log"));
        if (!process_) {
            return false;
        }
        static const QRegularExpression listening(QStringLiteral(R"(Listening on '\[127\.0\.0\.1\]:(\d+)')"));
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && !process_->waitForFinished(50)) {
            const QString output = Output();
            const QRegularExpressionMatch match = listening.match(output);
            if (match.hasMatch() && output.contains(QStringLiteral("Radicale server ready"))) {
                port_ = static_cast<quint16>(match.captured(1).toUInt());
                return true;
            }
        }
        return false;
    }

    QUrl Url(const QString& path = QStringLiteral("/")) const {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(tls_ ? "https" : "http").arg(port_).arg(path));
    }
    const std::string& User() const { return user_; }
    const std::string& Password() const { return password_; }
    std::string Collection(const std::string& name) const {
        return dir_.file("storage/collection-root/" + user_) + (name.empty() ? "" : "/" + name);
    }

private:
    // Radicale syncs each card it caches to the disk: in memory, where a sync costs nothing, a thousand cards
    // are read in a third of the time.
    static std::filesystem::path MemoryFolder() {
        std::error_code error;
        const std::filesystem::path shm("/dev/shm");
        return std::filesystem::is_directory(shm, error) && access(shm.c_str(), W_OK) == 0
                   ? shm
                   : std::filesystem::temp_directory_path();
    }

    TempDir dir_;
    std::string user_;
    std::string password_;
    bool tls_ = false;
};

// Xandikos with its default address book (/user/contacts/addressbook/) and no authentication, on a port found
// free just before (tried again on another when it was taken meanwhile).
class XandikosServer : public ServerProcess {
public:
    bool Start() {
        for (int attempt = 0; attempt < 5; ++attempt) {
            port_ = FreePort();
            process_ = Launch(QStringLiteral("xandikos"),
                              {QStringLiteral("--defaults"), QStringLiteral("-d"),
                               QString::fromStdString(dir_.file("data")), QStringLiteral("-l"),
                               QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port_)},
                              dir_.file("xandikos.log"));
            if (process_ && WaitForPort(*process_, 20000)) {
                return true;
            }
            Stop();
        }
        return false;
    }
    QUrl Url(const QString& path = QStringLiteral("/")) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path));
    }
    static QString BookPath() { return QStringLiteral("/user/contacts/addressbook/"); }

    static quint16 FreePort() {
        QTcpServer probe;
        probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        return probe.serverPort();
    }

private:
    TempDir dir_;
};

// A PUT of a card, as a phone's sync would make it; the HTTP status, or 0 when no answer came.
inline int PutCard(const QUrl& url, const QByteArray& card, const QByteArray& contentType = "text/vcard",
                   const std::string& user = {}, const std::string& password = {}) {
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    if (!user.empty()) {
        request.setRawHeader("Authorization", "Basic " + QByteArray::fromStdString(user + ":" + password).toBase64());
    }
    std::unique_ptr<QNetworkReply> reply(manager.put(request, card));
    SpinUntil([&] { return reply->isFinished(); });
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// A self-signed certificate and its key, made for one test by openssl.
struct SelfSignedCertificate {
    TempDir dir;
    std::string certificate = dir.file("cert.pem");
    std::string key = dir.file("key.pem");
    bool Make(const QString& subject) {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                       QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       subject, QStringLiteral("-keyout"), QString::fromStdString(key), QStringLiteral("-out"),
                       QString::fromStdString(certificate)});
        return openssl.waitForFinished(20000) && openssl.exitCode() == 0;
    }
};

// One request as the fake server read it.
struct FakeRequest {
    QByteArray method;
    QByteArray path;
    QByteArray authorization; // the Authorization header, empty when none came
    QByteArray body;
};

// What the fake server does with a request.
struct FakeResponse {
    int status = 207;
    QByteArray body;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    bool silent = false;     // never answers (and keeps the connection open)
    qint64 endlessBytes = 0; // answers with this many bytes of a body that never ends well
    qint64 announced = -1;   // the Content-Length sent when not the body's own: a longer one cuts the body short
};

// An HTTP/1.1 server of a few lines on 127.0.0.1 that answers every request with what the handler says, one
// request per connection.
class FakeDavServer : public QObject {
public:
    explicit FakeDavServer(std::function<FakeResponse(const FakeRequest&)> handler) : handler_(std::move(handler)) {
        server_.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                auto* buffer = new QByteArray;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    Serve(socket, *buffer);
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
                    delete buffer;
                    socket->deleteLater();
                });
            }
        });
    }

    QUrl Url(const QString& path = QStringLiteral("/"), const QString& host = QStringLiteral("127.0.0.1")) const {
        return QUrl(QStringLiteral("http://%1:%2%3").arg(host).arg(server_.serverPort()).arg(path));
    }
    const std::vector<FakeRequest>& Requests() const { return requests_; }

private:
    void Serve(QTcpSocket* socket, QByteArray& buffer) {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            return;
        }
        FakeRequest request;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        qsizetype length = 0;
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length") {
                length = value.toLongLong();
            } else if (name == "authorization") {
                request.authorization = value;
            }
        }
        if (buffer.size() < headEnd + 4 + length) {
            return;
        }
        request.body = buffer.mid(headEnd + 4, length);
        buffer.clear();
        requests_.push_back(request);
        const FakeResponse response = handler_(request);
        if (response.silent) {
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Fake\r\nConnection: close\r\n";
        for (const auto& [name, value] : response.headers) {
            head += name + ": " + value + "\r\n";
        }
        if (response.endlessBytes > 0) {
            socket->write(head + "Content-Type: application/xml\r\n\r\n");
            auto left = std::make_shared<qint64>(response.endlessBytes);
            auto more = [socket, left] {
                // A chunk at a time, as the client takes them, until the client gives up.
                if (*left > 0 && socket->bytesToWrite() < (1 << 20)) {
                    const qint64 chunk = std::min<qint64>(*left, 1 << 20);
                    *left -= chunk;
                    socket->write(QByteArray(chunk, 'x'));
                }
            };
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
            return;
        }
        const qint64 announced = response.announced >= 0 ? response.announced : response.body.size();
        socket->write(head + "Content-Type: application/xml; charset=utf-8\r\nContent-Length: " +
                      QByteArray::number(announced) + "\r\n\r\n" + response.body);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    std::function<FakeResponse(const FakeRequest&)> handler_;
    std::vector<FakeRequest> requests_;
};
