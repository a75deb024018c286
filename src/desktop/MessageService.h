#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QMessageBox;
class QWidget;

// Every message box of the program goes through here: caption and text by string number, an icon, the
// buttons and the default button, and where a message needs them, text in front of the string (a file's
// name) and detail text that the user can unfold. Tests switch it to answering from a queue (or with the
// default button) and read back what would have been shown, so no modal loop runs. User-interface thread
// only.
class MessageService {
public:
    enum class Icon { None, Error, Warning, Question };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    // One message box. %1, %2, ... in the caption and the text are replaced by args; prefix goes in front
    // of the text; detail, when not empty, is shown folded under the text; checkBox, when not empty, is the text
    // of a check box under the text, ticked when checked; buttonTexts name buttons that say what they do (新しい
    // 電話帳にダウンロード for Yes) instead of Qt's Japanese はい, いいえ, OK.
    struct Message {
        int captionId = 0;
        int textId = 0;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        Answer defaultButton = Answer::Ok;
        QStringList args;
        QString prefix;
        QString detail;
        QString checkBox;
        bool checked = false;
        std::vector<std::pair<Answer, QString>> buttonTexts;
    };

    struct Shown {
        int captionId;
        int textId;
        Icon icon;
        Buttons buttons;
        Answer defaultButton;
        QString caption; // as shown, after the arguments went in
        QString text;
        QString detail;
        QString checkBox; // as shown, and whether it was ticked when shown
        bool checked;
        std::vector<std::pair<Answer, QString>> buttonTexts;
    };

    // Shows the message, modal to owner (none for the messages that have no owner window). With a check box,
    // checked (when given) receives its state as the box was closed.
    static Answer Show(const Message& message, QWidget* owner = nullptr, bool* checked = nullptr);
    static Answer Show(int captionId, int textId, Icon icon, Buttons buttons, Answer defaultButton,
                       QWidget* owner = nullptr, const QStringList& args = {});
    // The box that Show would run, built but not shown: for pictures of a message beside a window that
    // stays usable.
    static std::unique_ptr<QMessageBox> Build(const Message& message, QWidget* owner = nullptr);
    // An OK box, the most common kind.
    static void Ok(int captionId, int textId, Icon icon, QWidget* owner = nullptr, const QStringList& args = {});

    // Test seam: while on, nothing is shown; Show records and answers the next queued answer, or the
    // default button when the queue is empty. A queued answer may also set the message's check box, as the user
    // ticks or clears it before answering; without that the box stays as it was shown.
    static void SetTestMode(bool on);
    static void QueueAnswer(Answer answer, std::optional<bool> checkBox = std::nullopt);
    static const std::vector<Shown>& ShownMessages();
    static void ClearShown();

private:
    static bool testMode_;
    static std::deque<std::pair<Answer, std::optional<bool>>> answers_;
    static std::vector<Shown> shown_;
};
