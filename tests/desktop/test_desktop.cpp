/*
 * Tests the desktop layer. Qt's standard button and dialog texts come out in Japanese, the print
 * dialog texts that Qt leaves untranslated come from the program's table, and unknown texts pass
 * through unchanged. The program's file dialog lists every file under the all-files filter and
 * shows sizes, dates and the folder type in Japanese, with a size column wide enough for them. The
 * message, dialog and clipboard services are driven through their test hooks: queued dialog
 * handlers, recorded messages, and a clipboard that can be made to fail its next copy.
 * BlockingWork runs a step on another thread while the user-interface thread keeps handling timers
 * but drops input.
 */
#include "support/GuiTest.h"
#include "support/TempDir.h"

#include "desktop/BlockingWork.h"
#include "desktop/ClipboardService.h"
#include "desktop/DialogService.h"
#include "desktop/FileDialogService.h"
#include "desktop/MessageService.h"
#include "res/ResourceIds.h"

#include <QAbstractProxyModel>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace {

class DesktopTest : public GuiTest {};

TEST_F(DesktopTest, QtsOwnButtonsAndDialogsSpeakJapanese) {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QString::fromUtf8("はい(&Y)"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QString::fromUtf8("いいえ(&N)"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8("キャンセル"));
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QString::fromUtf8("OK"));

    QFileDialog dialog;
    // The non-native dialog is built from Qt widgets, so its button box can be found with
    // findChild; a native dialog would have no child widgets to inspect.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("キャンセル"));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text(), QString::fromUtf8("開く(&O)"));
}

// The texts of the print dialog that Qt's Japanese translation lacks come from the program's own table; the rest
// still from Qt's.
TEST_F(DesktopTest, ThePrintDialogsTextsThatQtLeavesInEnglishAreJapanese) {
    const struct {
        const char* context;
        const char* source;
        const char* japanese;
    } texts[] = {
        {"QPrintSettingsOutput", "Off", "しない"},
        {"QPrintSettingsOutput", "Long side binding", "長辺とじ"},
        {"QPrintSettingsOutput", "Short side binding", "短辺とじ"},
        {"QPrintSettingsOutput", "Double Sided Printing", "両面印刷"},
        {"QPrintSettingsOutput", "Pages", "ページ指定"},
        {"QPrintPropertiesWidget", "Advanced", "詳細設定"},
        {"QPrintDialog", "&Print", "印刷(&P)"},
        {"QPrintPreviewDialog", "Next page", "次のページ"},
    };
    // Each text is looked up with the same context and source that Qt's print widgets pass to
    // translate, so a match shows what those widgets will display.
    for (const auto& text : texts) {
        EXPECT_EQ(QCoreApplication::translate(text.context, text.source), QString::fromUtf8(text.japanese))
            << text.source;
    }
    // An unknown text comes back unchanged, so the program's table does not swallow lookups it
    // does not hold.
    EXPECT_EQ(QCoreApplication::translate("QPrintSettingsOutput", "no such text"), QStringLiteral("no such text"));
}

TEST_F(DesktopTest, TheAllFilesFilterShowsEveryFileAndKeepsTheTypedName) {
    TempDir dir;
    WriteFileBytes(dir.file("book.csv"), "");
    WriteFileBytes(dir.file("README"), "");
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(FileDialogService::FilterText(FileDialogService::Filter::Phonebook));
    FileDialogService::ShowEveryFileUnderAllFiles(dialog);
    dialog.setDirectory(QString::fromStdString(dir.path()));
    dialog.selectFile(QStringLiteral("book.csv"));
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    // The combo holds exactly the phonebook filter and the all-files entry, in that order.
    ASSERT_EQ(types->count(), 2);
    EXPECT_EQ(types->itemText(0), QString::fromUtf8("CSV ファイル (*.csv)"));
    EXPECT_EQ(types->itemText(1), QString::fromUtf8("すべてのファイル (*.*)"));

    // As the user picks the entry from the list.
    types->setCurrentIndex(1);
    // Setting the index alone emits neither signal, so both are emitted here as a user's pick
    // would emit them, letting the dialog's handlers switch the model's filter.
    emit types->activated(1);
    emit types->textActivated(types->itemText(1));
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    // The entry is shown as "*.*", but the model must be given a bare "*", which also matches
    // README.
    EXPECT_EQ(model->nameFilters(), QStringList{QStringLiteral("*")}) << "a name without a dot shows too";
    // Switching filters must neither clear the typed name nor change its extension.
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), QStringLiteral("book.csv"));
}

// Prepares the dialog as the program's own and shows the folder in it, its files loaded: the dialog's file
// system model, or nullptr when it did not load.
QFileSystemModel* ShowFolder(QFileDialog& dialog, const std::string& folder) {
    FileDialogService::Prepare(dialog, FileDialogService::Filter::Phonebook);
    auto* files = dialog.findChild<QFileSystemModel*>();
    if (!files) {
        return nullptr;
    }
    // The spy is created before setDirectory so that a load signalled at once is not missed. count
    // covers a signal that has already come, and wait allows up to 5000 ms for a later one.
    QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
    dialog.setDirectory(QString::fromStdString(folder));
    return loaded.count() > 0 || loaded.wait(5000) ? files : nullptr;
}

// The row of a file in the dialog's list as the user sees it.
QModelIndex ListRow(const QFileDialog& dialog, const QFileSystemModel& files, const std::string& path) {
    // The list view shows the proxy model, so the path's source index is mapped through it; an
    // unknown path gives an invalid index.
    return dialog.proxyModel()->mapFromSource(files.index(QString::fromStdString(path)));
}

// Qt's file list writes sizes and dates in the process's locale (English words under LANG=C.UTF-8): the
// program's dialogs write them in Japanese like the rest of their texts.
TEST_F(DesktopTest, TheFileListsSizesAndDatesAreJapanese) {
    TempDir dir;
    WriteFileBytes(dir.file("book.csv"), std::string(224, 'x'));
    QFileDialog dialog;
    QFileSystemModel* files = ShowFolder(dialog, dir.path());
    ASSERT_NE(files, nullptr);
    QAbstractItemModel* list = dialog.proxyModel();
    ASSERT_NE(list, nullptr);
    const QModelIndex name = ListRow(dialog, *files, dir.file("book.csv"));
    ASSERT_TRUE(name.isValid());
    // The expected texts are built from a fixed Japanese locale, so the check holds whatever the
    // process locale is.
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    // In the list's model, column 1 is the size and column 3 is the modification date.
    EXPECT_EQ(list->index(name.row(), 1, name.parent()).data().toString(), japanese.formattedDataSize(224));
    EXPECT_EQ(list->index(name.row(), 3, name.parent()).data().toString(),
              japanese.toString(files->lastModified(files->index(QString::fromStdString(dir.file("book.csv")))),
                                QLocale::ShortFormat));
    // Guards the expected value itself: if it were English, the comparison above could pass with
    // untranslated text.
    EXPECT_TRUE(japanese.formattedDataSize(224).contains(QString::fromUtf8("バイト")));
}

// Qt's Japanese has no word for the type of a folder ("Folder" showed), and its size column was too narrow for
// a Japanese size ("2…ト" for "224 バイト"): the type is Japanese, and the column takes the widest size.
TEST_F(DesktopTest, TheFileListsTypeIsJapaneseAndItsSizeColumnWideEnough) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    WriteFileBytes(dir.file("book.csv"), std::string(224, 'x'));
    QFileDialog dialog;
    QFileSystemModel* files = ShowFolder(dialog, dir.path());
    ASSERT_NE(files, nullptr);
    const QModelIndex folder = ListRow(dialog, *files, dir.file("folder"));
    ASSERT_TRUE(folder.isValid());
    // Column 2 is the type column.
    EXPECT_EQ(dialog.proxyModel()->index(folder.row(), 2, folder.parent()).data().toString(),
              QString::fromUtf8("フォルダー"));

    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(tree, nullptr);
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    // 999 bytes, 1023 KiB and 1023 MiB each sit just under the next unit, giving the widest text
    // of their unit.
    for (qint64 bytes : {qint64{224}, qint64{999}, qint64{1023} * 1024, qint64{1023} * 1024 * 1024}) {
        const QString text = japanese.formattedDataSize(bytes);
        // The section must be strictly wider than the text, so the size is not elided.
        EXPECT_GT(tree->header()->sectionSize(1), tree->fontMetrics().horizontalAdvance(text))
            << text.toStdString() << " would be cut short";
    }
}

TEST_F(DesktopTest, MessagesCarryAPrefixAndDetailText) {
    MessageService::Message message;
    message.captionId = Ids::BadFileCaption;
    message.textId = Ids::BadFileText;
    message.icon = MessageService::Icon::Error;
    message.prefix = QStringLiteral("tel.csv");
    message.detail = QStringLiteral("line 3");
    MessageService::Show(message);
    ASSERT_EQ(MessageService::ShownMessages().size(), 1u);
    // The prefix goes before the text built from the message's ids, and the detail goes to the
    // detail field rather than the main text.
    EXPECT_TRUE(LastMessage().text.startsWith(QStringLiteral("tel.csv")));
    EXPECT_TRUE(LastMessage().text.endsWith(QString::fromUtf8("ご確認ください。")));
    EXPECT_EQ(LastMessage().detail, QStringLiteral("line 3"));
}

TEST_F(DesktopTest, DialogsRunTheirHandlerAndEndAsEscapeWithoutOne) {
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("someDialog"));
    // The queued handler runs on the next Exec while the dialog is visible. The second Exec has no
    // handler left and ends as Rejected.
    DialogService::QueueHandler([](QDialog& shown) {
        EXPECT_TRUE(shown.isVisible()) << "shown as for the user";
        shown.accept();
    });
    EXPECT_EQ(DialogService::Exec(dialog), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(DialogService::Exec(dialog), QDialog::Rejected) << "no handler: closed as Escape closes it";
    // Each Exec records the dialog's object name, whether or not a handler ran.
    EXPECT_EQ(DialogService::ShownDialogs(),
              (std::vector<QString>{QStringLiteral("someDialog"), QStringLiteral("someDialog")}));
}

TEST_F(DesktopTest, TheClipboardCanBeFilledOrMadeToFail) {
    ClipboardService& clipboard = ClipboardService::Instance();
    QSignalSpy changed(&clipboard, &ClipboardService::changed);
    EXPECT_EQ(clipboard.MimeData(), nullptr);
    OfferClipboardText(QStringLiteral("text"));
    ASSERT_NE(clipboard.MimeData(), nullptr);
    EXPECT_EQ(clipboard.MimeData()->text(), QStringLiteral("text"));
    EXPECT_EQ(changed.count(), 1);

    // FailNextCopy makes the next SetMimeData return false, keep the old data and emit no changed
    // signal.
    clipboard.FailNextCopy();
    auto data = std::make_unique<QMimeData>();
    data->setText(QStringLiteral("other"));
    EXPECT_FALSE(clipboard.SetMimeData(std::move(data)));
    EXPECT_EQ(clipboard.MimeData()->text(), QStringLiteral("text")) << "a failed copy leaves the clipboard as it was";
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(DesktopTest, BlockingWorkKeepsTheEventLoopTurningAndHoldsTheInput) {
    QLineEdit edit;
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    std::atomic<bool> release{false};
    int ticks = 0;
    QTimer timer;
    // A 1 ms timer ticking during Run shows the user-interface thread is still handling events; on
    // the third tick it types into the edit and then lets the step end.
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (ticks == 3) {
            QTest::keyClicks(&edit, QStringLiteral("typed")); // the user types while the step runs
            // release is atomic because the worker thread polls it while the user-interface thread
            // sets it.
            release = true;
        }
    });
    timer.start();
    const auto uiThread = std::this_thread::get_id();
    std::thread::id workThread;
    EXPECT_FALSE(BlockingWork::Running());
    // Run returns only after the step has finished, so workThread is set by the time it is read
    // below.
    BlockingWork::Run([&] {
        workThread = std::this_thread::get_id();
        while (!release) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    EXPECT_NE(workThread, uiThread) << "the step runs off the user-interface thread";
    EXPECT_GE(ticks, 3) << "timers and posted events go on during the step";
    EXPECT_TRUE(edit.text().isEmpty()) << "input during the step is swallowed";
    // Once Run has returned, typed input reaches the edit again.
    QTest::keyClicks(&edit, QStringLiteral("after"));
    EXPECT_EQ(edit.text(), QStringLiteral("after"));

    // An exception thrown in the step comes back out of Run, where the caller can catch it.
    EXPECT_THROW(BlockingWork::Run([] { throw std::runtime_error("engine"); }), std::runtime_error);
}

} // namespace
