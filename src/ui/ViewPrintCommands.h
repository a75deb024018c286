#pragma once

#include "desktop/ProgramSettings.h"

#include <QString>

#include <memory>
#include <optional>

class CUtilityView;
class PhonebookPrint;
class QPrinter;
class QPrintPreviewDialog;
class QWidget;

// 印刷 and 印刷プレビュー of a phonebook view: the options (範囲, 順序, 様式; remembered for the next time), then the
// system's print dialog (a printer, or a PDF file) or the preview window with its zoom and pages, both run
// through the dialog service. The pages are PhonebookPrint's. User-interface thread only.
class ViewPrintCommands {
public:
    explicit ViewPrintCommands(CUtilityView& view);

    // Runs 印刷 or 印刷プレビュー; false for any other command.
    bool OnCommand(int commandId);

    // The pages of the entries the choices name; null after a message when they cannot be printed (the print
    // font is missing, the phonebook cannot be read).
    std::unique_ptr<PhonebookPrint> Prepare(const ProgramSettings::PrintChoices& choices);
    // The printer of a print: the paper of the default printer when one is set up, A4 otherwise; portrait, with
    // margins every printer can print; the job named after the phonebook.
    void SetUpPrinter(QPrinter& printer) const;
    // Prints the pages the printer asks for: those of its page ranges (all when it has none), the last first
    // when its page order says so. Returns how many pages were printed, as PhonebookPrint::PrintTo.
    static int PrintPages(PhonebookPrint& print, QPrinter& printer);
    // The preview window of the pages on the printer; it paints them again whenever the user turns the paper.
    static std::unique_ptr<QPrintPreviewDialog> MakePreview(PhonebookPrint& print, QPrinter& printer, QWidget* parent);

private:
    // The highest page the print dialog lets the user ask for.
    static constexpr int kMaxPageAsked = 9999;

    void Print();
    void Preview();
    std::optional<ProgramSettings::PrintChoices> AskChoices(int captionId);
    // The options asked, then the pages of the entries chosen; null when the user cancelled or they cannot be
    // printed.
    std::unique_ptr<PhonebookPrint> AskAndPrepare(int captionId);
    QString Title() const;

    CUtilityView& view_;
};
