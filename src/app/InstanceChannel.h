#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

// The second start's way to the running program: the instance lock's listening socket. A second start
// connects to it at the lock's socket path, hands over the files it was given, and waits for the running
// program's word that it took them; it then ends quietly. Only a program of the same user is listened to and
// told anything (the socket is in the user's own folder already). User-interface thread only.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    // Serves the listening socket (a descriptor of the lock's socket, which the channel then owns).
    explicit InstanceChannel(int listeningSocket, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // The second start: hands the files (absolute paths; none to have the window shown) to the program that
    // holds the lock of that name. True when it took them within timeoutMs; false when nobody answered in
    // time, or the holder is another user's program.
    static bool HandOver(const QString& lockName, const QStringList& files, int timeoutMs);

    // How long a second start waits for the running program's answer.
    static constexpr int kAnswerMs = 2000;

signals:
    // A second start handed these files over (none: it only asked for the window).
    void filesHandedOver(const QStringList& files);

private:
    void OnNewConnection();

    QLocalServer server_;
};
