#include "cli/PrintCommand.h"

#include "cli/Cli.h"
#include "cli/CliFiles.h"
#include "print/PhonebookPrint.h"
#include "print/PrintFont.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QPdfWriter>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>

namespace {

// Qt's notes on the platform it starts without a display ("XDG_RUNTIME_DIR not set" and the like) are no news
// to the user of a command line; its errors still go to standard error.
void QuietQtNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "phonebook-cli: Qt: %s\n", qPrintable(message));
    }
}

// The application object that painting and fonts need, on the offscreen platform whatever the environment
// names, for the time of one command; none when the process has one already (the tests').
class OffscreenApplication {
public:
    OffscreenApplication() {
        if (QCoreApplication::instance()) {
            return;
        }
        previous_ = qInstallMessageHandler(QuietQtNotes);
        application_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    ~OffscreenApplication() {
        if (application_) {
            application_.reset();
            qInstallMessageHandler(previous_);
        }
    }
    OffscreenApplication(const OffscreenApplication&) = delete;
    OffscreenApplication& operator=(const OffscreenApplication&) = delete;

private:
    // Qt takes the options it knows out of the arguments it is given, and keeps referring to them: each
    // application its own, living as long as it does.
    char program_[14] = "phonebook-cli";
    char platformOption_[10] = "-platform";
    char platform_[10] = "offscreen";
    char* argv_[4] = {program_, platformOption_, platform_, nullptr};
    int argc_ = 3;
    QtMessageHandler previous_ = nullptr;
    std::unique_ptr<QGuiApplication> application_;
};

bool EndsWithPdf(const std::string& path) {
    if (path.size() < 4) {
        return false;
    }
    std::string suffix = path.substr(path.size() - 4);
    for (char& c : suffix) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return suffix == ".pdf";
}

} // namespace

int RunPrintCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    std::vector<std::string> files;
    std::optional<PrintOrder> order;
    std::optional<PrintLayout> layout;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--order" || argument == "--layout") {
            if (i + 1 >= arguments.size()) {
                return kCliUsage;
            }
            const std::string& value = arguments[++i];
            if (argument == "--order" && !order && (value == "number" || value == "reading")) {
                order = value == "number" ? PrintOrder::Number : PrintOrder::Reading;
            } else if (argument == "--layout" && !layout && (value == "list" || value == "quick")) {
                layout = value == "list" ? PrintLayout::List : PrintLayout::Quick;
            } else {
                return kCliUsage;
            }
        } else {
            files.push_back(argument);
        }
    }
    if (files.size() != 2) {
        return kCliUsage;
    }
    const std::string& bookPath = files[0];
    const std::string& outPath = files[1];
    if (!EndsWithPdf(outPath)) {
        err << "phonebook-cli: " << outPath << ": the printed phonebook is a PDF file: its name must end in .pdf\n";
        return kCliUsage;
    }

    std::vector<PhoneEntry> entries;
    if (!ReadPhonebookEntries(bookPath, entries, err)) {
        return kCliFailed;
    }

    OffscreenApplication application;
    if (PrintFont::Family().isEmpty()) {
        err << "phonebook-cli: the print font " << PrintFont::File().toStdString()
            << " is missing or cannot be read (install " << PrintFont::kPackage << ")\n";
        return kCliFailed;
    }
    const QString title = QFile::decodeName(std::filesystem::path(bookPath).stem().string().c_str());
    PhonebookPrint print(std::move(entries), order.value_or(PrintOrder::Number), layout.value_or(PrintLayout::List),
                         title, QDate::currentDate());
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("phonebook-cli"));
        writer.setPageLayout(PhonebookPrint::DefaultPageLayout());
        if (print.PrintTo(writer) == 0) {
            err << "phonebook-cli: " << outPath << ": the pages could not be painted\n";
            return kCliFailed;
        }
    }
    if (!WriteWholeFile(outPath, std::string_view(pdf.data().constData(), static_cast<std::size_t>(pdf.size())), err)) {
        return kCliFailed;
    }
    out << print.EntryCount() << (print.EntryCount() == 1 ? " entry" : " entries") << " printed on "
        << print.PageCount() << (print.PageCount() == 1 ? " page" : " pages") << "\n";
    return kCliOk;
}
