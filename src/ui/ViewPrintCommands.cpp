/*
 * Print and Preview share one path: AskAndPrepare runs the options dialog, which remembers
 * accepted choices, and Prepare reads the chosen entries from the store into a PhonebookPrint; a
 * null result ends the command. A high-resolution QPrinter then gets the default page layout and
 * the title, and either the system print dialog or the preview window draws through PrintPages.
 * PrintPages hands the printer's page ranges and page order to PhonebookPrint::PrintTo. The
 * preview's paint handler holds the PhonebookPrint by reference, so the print must outlive the
 * dialog.
 */
#include "ui/ViewPrintCommands.h"

#include "data/entry/FieldRules.h"
#include "data/entry/KanaRows.h"
#include "data/entry/StoreResult.h"
#include "data/store/CDbPhoneCtrl.h"
#include "desktop/CommandErrors.h"
#include "desktop/DialogService.h"
#include "desktop/MessageService.h"
#include "document/CUtilityDoc.h"
#include "print/PhonebookPrint.h"
#include "print/PrintFont.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "ui/CPrintOptionsDialog.h"
#include "ui/CUtilityView.h"
#include "ui/PhonebookList.h"
#include "ui/PhonebookListModel.h"

#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>

#include <set>

ViewPrintCommands::ViewPrintCommands(CUtilityView& view) : view_(view) {}

// An empty page-range list asks for every page; LastPageFirst turns the order round.
int ViewPrintCommands::PrintPages(PhonebookPrint& print, QPrinter& printer) {
    return print.PrintTo(printer, printer.pageRanges(), printer.pageOrder() == QPrinter::LastPageFirst);
}

bool ViewPrintCommands::OnCommand(int commandId) {
    switch (commandId) {
    case Cmd::Print:
        Print();
        return true;
    case Cmd::PrintPreview:
        Preview();
        return true;
    default:
        return false;
    }
}

// completeBaseName drops the folder and the last suffix, so "phones.pbk" gives "phones"; a title
// with nothing before its suffix, such as ".pbk", keeps the whole title.
QString ViewPrintCommands::Title() const {
    const QString title = view_.GetDocument()->GetTitle();
    const QString name = QFileInfo(title).completeBaseName();
    return name.isEmpty() ? title : name;
}

std::optional<ProgramSettings::PrintChoices> ViewPrintCommands::AskChoices(int captionId) {
    CPrintOptionsDialog::Counts counts;
    // The count of set bits in the store's used memory numbers.
    counts.all = static_cast<int>(view_.GetDocument()->Store().UsedNumbers().count());
    counts.selected = view_.VisibleList()->SelectedCount();
    // The tab's heading and count are filled only in kana order; otherwise they keep the dialog's
    // defaults.
    if (view_.Mode() == CUtilityView::DisplayMode::KanaOrder) {
        counts.tabHeading = QString::fromStdString(KanaRowHeading(view_.CurrentListIndex()));
        counts.tab = view_.KanaList()->Model()->rowCount();
    }
    CPrintOptionsDialog dialog(captionId, counts, &view_);
    // The dialog starts from the last accepted choices; a cancel leaves them as they were.
    dialog.SetChoices(ProgramSettings::LastPrintChoices());
    if (DialogService::Exec(dialog) != QDialog::Accepted) {
        return std::nullopt;
    }
    ProgramSettings::SetLastPrintChoices(dialog.Choices());
    return dialog.Choices();
}

std::unique_ptr<PhonebookPrint> ViewPrintCommands::Prepare(const ProgramSettings::PrintChoices& choices) {
    using Range = ProgramSettings::PrintChoices::Range;
    // The font is checked before the store is read, so a missing font costs no store reading.
    if (PrintFont::Family().isEmpty()) {
        MessageService::Message message;
        message.captionId = Ids::PrintCaption;
        message.textId = Ids::PrintFontMissingText;
        message.icon = MessageService::Icon::Error;
        message.args = {PrintFont::File(), QString::fromLatin1(PrintFont::kPackage)};
        MessageService::Show(message, &view_);
        return nullptr;
    }
    // The selected rows' number texts become memory numbers; an empty set lets every entry of the
    // list through the filter below.
    std::set<int> selected;
    if (choices.range == Range::Selection) {
        for (const std::string& text : view_.SelectedNumberTexts()) {
            selected.insert(DecimalValue(text));
        }
    }
    // Only the Tab range in kana order narrows the reading to the current kana list; the Tab range
    // in any other mode reads all entries.
    const int listIndex = choices.range == Range::Tab && view_.Mode() == CUtilityView::DisplayMode::KanaOrder
                              ? view_.CurrentListIndex()
                              : ListIndex::All;
    std::vector<PhoneEntry> entries;
    const int code = view_.GetDocument()->Store().ForEachEntry(
        listIndex, SortColumn::MemoryNumber, true, [&](const PhoneEntry& entry) {
            if (selected.empty() || selected.count(entry.memoryNumber) > 0) {
                entries.push_back(entry);
            }
        });
    // A code the store cannot be used with is reported here and the command ends with null.
    if (!CommandErrors::StoreUsable(code, &view_)) {
        return nullptr;
    }
    return std::make_unique<PhonebookPrint>(
        std::move(entries), choices.byReading ? PrintOrder::Reading : PrintOrder::Number,
        choices.quickLayout ? PrintLayout::Quick : PrintLayout::List, Title(), QDate::currentDate());
}

void ViewPrintCommands::SetUpPrinter(QPrinter& printer) const {
    // Only the page size is taken from the printer, and only for a valid native printer; PDF
    // output or no printer keeps the default layout's size, and orientation and margins always
    // come from the default layout.
    QPageLayout page = PhonebookPrint::DefaultPageLayout();
    if (printer.outputFormat() == QPrinter::NativeFormat && printer.isValid()) {
        page.setPageSize(printer.pageLayout().pageSize());
    }
    printer.setPageLayout(page);
    printer.setDocName(Title());
}

std::unique_ptr<QPrintPreviewDialog> ViewPrintCommands::MakePreview(PhonebookPrint& print, QPrinter& printer,
                                                                    QWidget* parent) {
    // The paint handler captures print by reference; the dialog repaints through it each time the
    // preview needs pages.
    auto dialog = std::make_unique<QPrintPreviewDialog>(&printer, parent);
    dialog->setObjectName(QStringLiteral("printPreviewDialog"));
    QObject::connect(dialog.get(), &QPrintPreviewDialog::paintRequested, dialog.get(),
                     [&print](QPrinter* device) { PrintPages(print, *device); });
    if (parent && parent->screen()) {
        // Tall enough for a whole A4 page at a size that can be read.
        const QRect screen = parent->screen()->availableGeometry();
        // The width is capped at 900 pixels, the height is 90% of the screen: on 1920 by 1040
        // available pixels, 1728 is capped to 900 and the height is 936.
        dialog->resize(std::min(900, screen.width() * 9 / 10), screen.height() * 9 / 10);
    }
    return dialog;
}

std::unique_ptr<PhonebookPrint> ViewPrintCommands::AskAndPrepare(int captionId) {
    const std::optional<ProgramSettings::PrintChoices> choices = AskChoices(captionId);
    // A cancelled options dialog gives no choices, and Prepare is not called.
    return choices ? Prepare(*choices) : nullptr;
}

void ViewPrintCommands::Print() {
    const std::unique_ptr<PhonebookPrint> print = AskAndPrepare(Ids::PrintCaption);
    if (!print) {
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer);
    QPrintDialog dialog(&printer, &view_);
    dialog.setObjectName(QStringLiteral("printDialog"));
    // How many pages there are depends on the paper chosen in the dialog: any page may be asked for, and those
    // beyond the last are left out.
    dialog.setMinMax(1, kMaxPageAsked);
    if (DialogService::Exec(dialog) != QDialog::Accepted) {
        return;
    }
    const int pages = PrintPages(*print, printer);
    // For example, a range starting at page 5 when the chosen paper holds the entries on 3 pages
    // prints nothing; the warning names the range and the count 3.
    if (pages == 0 && !printer.pageRanges().isEmpty() && printer.pageRanges().firstPage() > print->PageCount()) {
        // The paper chosen holds the entries on fewer pages than the range names.
        MessageService::Ok(Ids::PrintCaption, Ids::PrintNoPageInRangeText, MessageService::Icon::Warning, &view_,
                           {printer.pageRanges().toString(), QString::number(print->PageCount())});
        return;
    }
    // Any other run that printed no page is a failure.
    if (pages == 0) {
        MessageService::Ok(Ids::PrintCaption, Ids::PrintFailedText, MessageService::Icon::Error, &view_);
        return;
    }
    emit view_.statusNotice(StringTable::Text(Ids::PrintDoneStatus).arg(pages));
}

void ViewPrintCommands::Preview() {
    const std::unique_ptr<PhonebookPrint> print = AskAndPrepare(Ids::PrintPreviewCaption);
    if (!print) {
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer);
    const std::unique_ptr<QPrintPreviewDialog> dialog = MakePreview(*print, printer, &view_);
    // printer and print are declared before the dialog, so they are destroyed after it and the
    // paint handler never sees a dead print.
    DialogService::Exec(*dialog);
}
