#include "app/InstanceChannel.h"

#include "platform/InstanceLock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTimer>

#include <memory>
#include <unistd.h>

namespace {

// A request: each file's path in UTF-8 followed by a NUL, then one more NUL. The answer: kTaken.
constexpr char kEnd = '\0';
const QByteArray kTaken = QByteArrayLiteral("TAKEN\n");
// More than any list of file names a desktop hands over: a peer that sends more is not a second start.
constexpr qsizetype kMaxRequest = 1 << 20;
// Far longer than a second start takes to send its request.
constexpr int kRequestMs = 10000;

QByteArray Request(const QStringList& files) {
    QByteArray request;
    for (const QString& file : files) {
        request += file.toUtf8();
        request += kEnd;
    }
    request += kEnd;
    return request;
}

// The files of a whole request: true once the request has ended.
bool ParseRequest(const QByteArray& bytes, QStringList& files) {
    files.clear();
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = bytes.indexOf(kEnd, start);
        if (end < 0) {
            return false;
        }
        if (end == start) {
            return true; // the empty name ends the list
        }
        files << QString::fromUtf8(bytes.mid(start, end - start));
        start = end + 1;
    }
}

} // namespace

InstanceChannel::InstanceChannel(int listeningSocket, QObject* parent) : QObject(parent) {
    server_.setObjectName(QStringLiteral("instanceChannel"));
    if (listeningSocket >= 0 && !server_.listen(listeningSocket)) {
        close(listeningSocket);
    }
    connect(&server_, &QLocalServer::newConnection, this, &InstanceChannel::OnNewConnection);
}

InstanceChannel::~InstanceChannel() {
    server_.close();
}

void InstanceChannel::OnNewConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!platform::PeerIsThisUser(static_cast<int>(socket->socketDescriptor()))) {
            socket->abort(); // another user's start is told nothing: it says 二重起動 itself
            socket->deleteLater();
            continue;
        }
        // A peer that does not finish its request in time is not a second start either.
        QTimer::singleShot(kRequestMs, socket, [socket] { socket->abort(); });
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, received] {
            *received += socket->readAll();
            QStringList files;
            if (ParseRequest(*received, files)) {
                // Taken at once: the files open when the program can (a dialog of its own may wait for an
                // answer), and the second start must not wait for that. One request per connection.
                disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
                socket->write(kTaken);
                socket->disconnectFromServer();
                emit filesHandedOver(files);
            } else if (received->size() > kMaxRequest) {
                socket->abort();
            }
        });
    }
}

bool InstanceChannel::HandOver(const QString& lockName, const QStringList& files, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    auto remaining = [&deadline] { return static_cast<int>(deadline.remainingTime()); };
    QLocalSocket socket;
    socket.connectToServer(
        QFile::decodeName(platform::InstanceLock::SocketPath(QFile::encodeName(lockName).toStdString()).c_str()));
    // Another user's program is handed nothing, not even the names of the files.
    if (!socket.waitForConnected(remaining()) ||
        !platform::PeerIsThisUser(static_cast<int>(socket.socketDescriptor()))) {
        return false;
    }
    socket.write(Request(files));
    socket.waitForBytesWritten(remaining());
    QByteArray answer;
    while (!answer.contains(kTaken)) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(remaining())) {
            return false; // no answer in time, or the connection closed without one
        }
        answer += socket.readAll();
    }
    return true;
}
