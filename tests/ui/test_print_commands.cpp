// ファイル → 印刷 and 印刷プレビュー: the options (range, order, layout; remembered), the system's print dialog
// writing a PDF file, and the preview with every page, all in Japanese, answered through the dialog service.
#include "FrameTest.h"

#include "support/PdfTools.h"
#include "support/ShiftJis.h"
#include "support/TempDir.h"

#include "data/store/CDbPhoneCtrl.h"
#include "desktop/ProgramSettings.h"
#include "document/CUtilityDoc.h"
#include "print/PhonebookPrint.h"
#include "print/PrintFont.h"
#include "res/ResourceIds.h"
#include "ui/CUtilityView.h"
#include "ui/PhonebookList.h"
#include "ui/ViewPrintCommands.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

#include <functional>

namespace {

using Range = ProgramSettings::PrintChoices::Range;

class PrintTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        ProgramSettings::SetLastPrintChoices({});
    }

    CUtilityView* View() { return frame.ActiveView(); }

    // count entries spread over the kana rows (あ か さ … and 他, in turn).
    void Fill(int count) {
        static const char* const kReadings[] = {"ｱｵｷ",  "ｶﾄｳ",  "ｻﾄｳ", "ﾀﾅｶ", "ﾅｶﾑﾗ", "ﾊﾔｼ",
                                                "ﾏﾂﾓﾄ", "ﾔﾏﾀﾞ", "ﾘ",   "ﾜﾀﾞ", "ABC",  ""};
        for (int i = 1; i <= count; ++i) {
            ASSERT_EQ(document->Store().AddEntry(
                          PhoneEntry{i, ShiftJis("山田 太郎"), ShiftJis(kReadings[i % 12]), "0312345678", "", "", 1}),
                      0);
        }
        View()->OnUpdate();
    }

    // The item of the ファイル menu with the text.
    QAction* FileMenuItem(const QString& text) {
        for (QAction* item : frame.menuBar()->actions().first()->menu()->actions()) {
            if (item->text() == text) {
                return item;
            }
        }
        return nullptr;
    }

    // Answers the options dialog: fn chooses, then OK.
    static void AnswerOptions(std::function<void(QDialog&)> fn) {
        DialogService::QueueHandler([fn](QDialog& dialog) {
            fn(dialog);
            dialog.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        });
    }
    static void Click(QDialog& dialog, const char* name) {
        dialog.findChild<QRadioButton*>(QLatin1String(name))->click();
    }
};

// The texts of a dialog that are not Japanese: any word of two Latin letters or more, apart from "PDF" and the
// "(&X)" of an access key. The printer and paper names of the combo boxes are the system's and left out.
QStringList EnglishTexts(QWidget& dialog) {
    QStringList texts;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        texts << label->text();
    }
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        texts << button->text() << button->toolTip();
    }
    for (QGroupBox* box : dialog.findChildren<QGroupBox*>()) {
        texts << box->title();
    }
    for (QTabWidget* tabs : dialog.findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            texts << tabs->tabText(i);
        }
    }
    for (QAction* action : dialog.findChildren<QAction*>()) {
        texts << action->text() << action->toolTip();
    }
    texts << dialog.windowTitle();
    QStringList english;
    static const QRegularExpression kWord(QStringLiteral("[A-Za-z]{2,}"));
    for (QString text : texts) {
        text.remove(QRegularExpression(QStringLiteral("&[A-Za-z]"))).remove(QStringLiteral("PDF"));
        if (kWord.match(text).hasMatch()) {
            english << text;
        }
    }
    return english;
}

// ファイル → 印刷(&P)... (Ctrl+P): the options, then the system's print dialog in Japanese; "PDF ファイルに出力"
// writes the pages there, and the status bar says how many.
TEST_F(PrintTest, PrintFromTheFileMenuWritesTheFileChosenInThePrintDialog) {
    Fill(100);
    TempDir dir;
    const QString path = QString::fromStdString(dir.file("book.pdf"));
    QAction* item = FileMenuItem(QString::fromUtf8("印刷(&P)...\tCtrl+P"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    ASSERT_TRUE(item->isEnabled());

    AnswerOptions([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("印刷"));
        EXPECT_TRUE(dialog.findChild<QRadioButton*>(QStringLiteral("rangeAll"))->isChecked());
        EXPECT_EQ(dialog.findChild<QRadioButton*>(QStringLiteral("rangeAll"))->text(),
                  QString::fromUtf8("すべて (100 件)"));
        Click(dialog, "orderReading");
    });
    QStringList english;
    DialogService::QueueHandler([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("印刷"));
        english = EnglishTexts(dialog);
        auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_NE(printers, nullptr);
        const int pdf = printers->findText(QString::fromUtf8("PDF ファイルに出力"));
        ASSERT_GE(pdf, 0);
        printers->setCurrentIndex(pdf);
        dialog.findChild<QLineEdit*>(QStringLiteral("filename"))->setText(path);
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    item->trigger();

    EXPECT_EQ(DialogService::ShownDialogs(),
              (std::vector<QString>{QStringLiteral("printOptionsDialog"), QStringLiteral("printDialog")}));
    EXPECT_TRUE(english.isEmpty()) << english.join(QStringLiteral(" | ")).toStdString();
    // 100 entries by reading: 64 rows to a page with the headings of the twelve kana rows.
    EXPECT_EQ(PdfPageCount(path.toStdString()), 2);
    EXPECT_NE(PdfPageText(path.toStdString(), 1).find("あ行"), std::string::npos);
    EXPECT_EQ(frame.statusBar()->currentMessage(), QString::fromUtf8("2 ページを印刷しました。"));
    EXPECT_TRUE(ProgramSettings::LastPrintChoices().byReading) << "the options are remembered";
}

// The page number printed at the foot of each page of a PDF file, sheet by sheet.
std::vector<int> PrintedPageNumbers(const std::string& path) {
    static const QRegularExpression kFoot(QStringLiteral("(\\d+) / \\d+"));
    std::vector<int> numbers;
    for (int sheet = 1; sheet <= PdfPageCount(path); ++sheet) {
        const QRegularExpressionMatch match = kFoot.match(QString::fromStdString(PdfPageText(path, sheet)));
        numbers.push_back(match.hasMatch() ? match.captured(1).toInt() : 0);
    }
    return numbers;
}

// The pages the printer asks for are printed and no others: every page of its ranges ("3,5-7,9" leaves out 4
// and 8), in its page order.
TEST_F(PrintTest, ThePrinterGetsThePagesOfItsRangesInItsOrder) {
    Fill(640); // ten pages in number order
    const std::unique_ptr<PhonebookPrint> print = View()->PrintCommands().Prepare({Range::All, false, false});
    ASSERT_NE(print, nullptr);
    TempDir dir;
    struct Case {
        const char* ranges;
        QPrinter::PageOrder order;
        std::vector<int> pages;
    };
    for (const Case& c : {Case{"3,5-7,9", QPrinter::FirstPageFirst, {3, 5, 6, 7, 9}},
                          Case{"3,5-7,9", QPrinter::LastPageFirst, {9, 7, 6, 5, 3}}}) {
        SCOPED_TRACE(c.ranges);
        const std::string path = dir.file("pages.pdf");
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(path));
            View()->PrintCommands().SetUpPrinter(printer);
            printer.setPageRanges(QPageRanges::fromString(QString::fromLatin1(c.ranges)));
            printer.setPageOrder(c.order);
            EXPECT_EQ(ViewPrintCommands::PrintPages(*print, printer), static_cast<int>(c.pages.size()));
        }
        EXPECT_EQ(PrintedPageNumbers(path), c.pages);
    }
}

// The print dialog lets any page be asked for, as the paper chosen there decides how many there are; a range
// beyond the last page is reported and writes nothing. 逆順 prints the last page first.
TEST_F(PrintTest, ThePrintDialogsRangeIsOpenAndItsPageOrderHolds) {
    Fill(100); // two pages in number order on A4
    TempDir dir;
    const QString path = QString::fromStdString(dir.file("book.pdf"));
    auto answer = [&](int from, int to, bool reverse) {
        AnswerOptions([](QDialog&) {});
        DialogService::QueueHandler([=](QDialog& dialog) {
            auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
            printers->setCurrentIndex(printers->findText(QString::fromUtf8("PDF ファイルに出力")));
            dialog.findChild<QLineEdit*>(QStringLiteral("filename"))->setText(path);
            dialog.findChild<QRadioButton*>(QStringLiteral("printRange"))->setChecked(true);
            auto* first = dialog.findChild<QSpinBox*>(QStringLiteral("from"));
            auto* last = dialog.findChild<QSpinBox*>(QStringLiteral("to"));
            first->setValue(from);
            last->setValue(to);
            EXPECT_EQ(first->value(), from);
            EXPECT_EQ(last->value(), to) << "more pages than A4 holds may be asked for";
            dialog.findChild<QCheckBox*>(QStringLiteral("reverse"))->setChecked(reverse);
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        frame.ExecuteCommand(Cmd::Print);
    };

    answer(1, 5, true);
    EXPECT_EQ(PrintedPageNumbers(path.toStdString()), (std::vector<int>{2, 1}));
    EXPECT_EQ(frame.statusBar()->currentMessage(), QString::fromUtf8("2 ページを印刷しました。"));

    QFile::remove(path);
    answer(4, 6, false);
    ASSERT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::PrintCaption, Ids::PrintNoPageInRangeText}}));
    EXPECT_NE(LastMessage().text.indexOf(QStringLiteral("4-6")), -1) << LastMessage().text.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

// 印刷プレビュー(&V)...: the preview window shows every page of the layout chosen, with its zoom and page buttons
// in Japanese.
TEST_F(PrintTest, PreviewFromTheFileMenuShowsEveryPage) {
    Fill(1000);
    QAction* item = FileMenuItem(QString::fromUtf8("印刷プレビュー(&V)..."));
    ASSERT_NE(item, nullptr);
    AnswerOptions([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("印刷プレビュー"));
        Click(dialog, "orderReading");
        Click(dialog, "layoutQuick");
    });
    int pages = 0;
    QStringList english;
    QStringList actions;
    DialogService::QueueHandler([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("印刷のプレビュー: 電話帳1"));
        pages = dialog.findChild<QPrintPreviewWidget*>()->pageCount();
        english = EnglishTexts(dialog);
        for (QAction* action : dialog.findChildren<QAction*>()) {
            if (!action->text().isEmpty()) {
                actions << action->text();
            }
        }
    });
    item->trigger();

    EXPECT_EQ(DialogService::ShownDialogs(),
              (std::vector<QString>{QStringLiteral("printOptionsDialog"), QStringLiteral("printPreviewDialog")}));
    EXPECT_EQ(pages, 9) << "1000 entries as 早見表 by reading";
    EXPECT_TRUE(english.isEmpty()) << english.join(QStringLiteral(" | ")).toStdString();
    for (const char* expected : {"次のページ", "前のページ", "拡大", "縮小", "印刷"}) {
        EXPECT_TRUE(actions.contains(QString::fromUtf8(expected))) << expected;
    }
}

// キャンセル in the options or in the print dialog prints nothing.
TEST_F(PrintTest, CancelPrintsNothing) {
    Fill(3);
    frame.ExecuteCommand(Cmd::Print); // the options dialog closed as Escape closes it
    EXPECT_EQ(DialogService::ShownDialogs(), (std::vector<QString>{QStringLiteral("printOptionsDialog")}));

    AnswerOptions([](QDialog&) {});
    frame.ExecuteCommand(Cmd::Print); // the print dialog cancelled
    EXPECT_EQ(DialogService::ShownDialogs().back(), QStringLiteral("printDialog"));
    EXPECT_TRUE(frame.statusBar()->currentMessage().isEmpty());
    EXPECT_TRUE(Messages().empty());
}

// 範囲: すべて always; 選択した N 件 while rows are selected; 表示中のタブ in kana order, with the tab's heading.
// The pages hold just those entries.
TEST_F(PrintTest, RangesOfferTheSelectionAndTheVisibleTab) {
    Fill(24); // two entries in each kana row, four in 他
    QStringList texts;
    std::vector<bool> enabled;
    auto look = [&](QDialog& dialog) {
        texts.clear();
        enabled.clear();
        for (const char* name : {"rangeAll", "rangeSelection", "rangeTab"}) {
            auto* button = dialog.findChild<QRadioButton*>(QLatin1String(name));
            texts << button->text();
            enabled.push_back(button->isEnabled());
        }
    };
    DialogService::QueueHandler(look);
    frame.ExecuteCommand(Cmd::Print);
    EXPECT_EQ(texts, (QStringList{QString::fromUtf8("すべて (24 件)"), QString::fromUtf8("選択した 0 件"),
                                  QString::fromUtf8("表示中のタブ (五十音順表示のとき)")}));
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, false}));

    View()->NumberList()->selectRow(2);
    View()->NumberList()->selectionModel()->select(View()->NumberList()->model()->index(5, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    DialogService::QueueHandler(look);
    frame.ExecuteCommand(Cmd::PrintPreview);
    EXPECT_EQ(texts.value(1), QString::fromUtf8("選択した 2 件"));
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, false}));
    const std::unique_ptr<PhonebookPrint> selection = View()->PrintCommands().Prepare({Range::Selection, false, false});
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->EntryCount(), 2u);

    frame.ExecuteCommand(Cmd::KanaOrder);
    View()->TabBar()->setCurrentIndex(10);
    DialogService::QueueHandler(look);
    frame.ExecuteCommand(Cmd::Print);
    EXPECT_EQ(texts.value(2), QString::fromUtf8("表示中のタブ: 英数・その他 (4 件)"));
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(View()->PrintCommands().Prepare({Range::Tab, true, false})->EntryCount(), 4u);
    EXPECT_EQ(View()->PrintCommands().Prepare({Range::All, true, true})->EntryCount(), 24u);
}

// A tab without entries has nothing to print.
TEST_F(PrintTest, AnEmptyTabCannotBeChosen) {
    Fill(2); // か and さ
    frame.ExecuteCommand(Cmd::KanaOrder);
    View()->TabBar()->setCurrentIndex(0);
    QString text;
    bool enabled = true;
    DialogService::QueueHandler([&](QDialog& dialog) {
        auto* tab = dialog.findChild<QRadioButton*>(QStringLiteral("rangeTab"));
        text = tab->text();
        enabled = tab->isEnabled();
    });
    frame.ExecuteCommand(Cmd::Print);
    EXPECT_EQ(text, QString::fromUtf8("表示中のタブ: あ行 (0 件)"));
    EXPECT_FALSE(enabled);
}

// The options open as they were last left; a range that is not available now falls back to すべて. キャンセル
// keeps the choices as they were.
TEST_F(PrintTest, OptionsAreRememberedAcrossPrints) {
    Fill(5);
    ProgramSettings::SetLastPrintChoices({Range::Selection, true, true});
    std::vector<bool> checked;
    DialogService::QueueHandler([&](QDialog& dialog) {
        for (const char* name : {"rangeAll", "rangeSelection", "orderReading", "layoutQuick"}) {
            checked.push_back(dialog.findChild<QRadioButton*>(QLatin1String(name))->isChecked());
        }
        Click(dialog, "layoutList");
    });
    frame.ExecuteCommand(Cmd::PrintPreview);
    EXPECT_EQ(checked, (std::vector<bool>{true, false, true, true}));
    const ProgramSettings::PrintChoices kept = ProgramSettings::LastPrintChoices();
    EXPECT_EQ(kept.range, Range::Selection);
    EXPECT_TRUE(kept.quickLayout) << "a cancelled dialog changes nothing";

    AnswerOptions([](QDialog& dialog) { Click(dialog, "layoutList"); });
    frame.ExecuteCommand(Cmd::PrintPreview);
    EXPECT_EQ(ProgramSettings::LastPrintChoices().range, Range::All);
    EXPECT_FALSE(ProgramSettings::LastPrintChoices().quickLayout);
    EXPECT_TRUE(ProgramSettings::LastPrintChoices().byReading);
}

// The toolbar's button and Ctrl+P; neither command is available in an empty phonebook.
TEST_F(PrintTest, ToolbarButtonAndKeyAndAnEmptyPhonebook) {
    EXPECT_FALSE(frame.Action(Cmd::Print)->isEnabled());
    EXPECT_FALSE(frame.Action(Cmd::PrintPreview)->isEnabled());
    Fill(1);
    EXPECT_TRUE(frame.Action(Cmd::Print)->isEnabled());
    EXPECT_TRUE(frame.Action(Cmd::PrintPreview)->isEnabled());
    auto* toolBar = frame.findChild<QToolBar*>(QStringLiteral("toolBar"));
    ASSERT_NE(toolBar, nullptr);
    EXPECT_TRUE(toolBar->actions().contains(frame.Action(Cmd::Print)));
    EXPECT_EQ(frame.Action(Cmd::Print)->toolTip(), QString::fromUtf8("印刷"));

    QTest::keyClick(View()->NumberList(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(DialogService::ShownDialogs(), (std::vector<QString>{QStringLiteral("printOptionsDialog")}));
}

// Without its font nothing is printed: a message names the package to install.
TEST_F(PrintTest, AMissingFontIsReported) {
    Fill(2);
    TempDir dir;
    const QString font = PrintFont::File();
    PrintFont::SetFile(QString::fromStdString(dir.file("none.ttf")));
    AnswerOptions([](QDialog&) {});
    frame.ExecuteCommand(Cmd::PrintPreview);
    PrintFont::SetFile(font);
    EXPECT_EQ(DialogService::ShownDialogs(), (std::vector<QString>{QStringLiteral("printOptionsDialog")}));
    ASSERT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::PrintCaption, Ids::PrintFontMissingText}}));
    EXPECT_NE(LastMessage().text.indexOf(QStringLiteral("fonts-ipafont-gothic")), -1);
}

} // namespace
