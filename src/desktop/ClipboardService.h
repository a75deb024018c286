#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <utility>

class QMimeData;

// The system clipboard as the program uses it: put data on it, read what it offers, and hear when that
// changes. Tests switch it to a clipboard of its own that they can fill with any MIME data and whose next
// copy they can make fail, while the offscreen platform's real clipboard serves the tests that want it.
// User-interface thread only.
class ClipboardService : public QObject {
    Q_OBJECT
public:
    // The one instance, created on first use.
    static ClipboardService& Instance();

    // Hands the data to the clipboard: true when the clipboard holds it afterwards. A window system can refuse
    // the clipboard to the program (another client keeps it); the data is then dropped and the clipboard
    // keeps what it had, so only a look at what it holds tells.
    bool SetMimeData(std::unique_ptr<QMimeData> data);
    // What the clipboard offers now, or null.
    const QMimeData* MimeData() const;

    // Test seam: while on, a clipboard of the service's own stands in for the system's.
    void SetTestMode(bool on);
    // The clipboard refuses the next data silently, as a window system that keeps the clipboard with another
    // client does.
    void FailNextCopy() { failNextCopy_ = true; }

signals:
    // The clipboard's content changed (in this program or another).
    void changed();

private:
    ClipboardService();
    // True when the clipboard now offers the data that was handed to it (at offered, now perhaps gone).
    bool Holds(const QMimeData* offered, const QList<std::pair<QString, QByteArray>>& expected) const;
    ~ClipboardService() override;

    bool testMode_ = false;
    bool failNextCopy_ = false;
    std::unique_ptr<QMimeData> testData_;
};
