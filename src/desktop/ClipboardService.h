#pragma once

#include <QObject>

#include <memory>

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

    // Hands the data to the clipboard: false (and the data dropped) when the clipboard would not take it.
    bool SetMimeData(std::unique_ptr<QMimeData> data);
    // What the clipboard offers now, or null.
    const QMimeData* MimeData() const;

    // Test seam: while on, a clipboard of the service's own stands in for the system's.
    void SetTestMode(bool on);
    // The next SetMimeData fails, as when the clipboard cannot take the data.
    void FailNextCopy() { failNextCopy_ = true; }

signals:
    // The clipboard's content changed (in this program or another).
    void changed();

private:
    ClipboardService();
    ~ClipboardService() override;

    bool testMode_ = false;
    bool failNextCopy_ = false;
    std::unique_ptr<QMimeData> testData_;
};
