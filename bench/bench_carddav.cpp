// An address book of 1000 cards on Radicale (started here on 127.0.0.1, as the tests start it) read by the
// program to its contacts preview, beside curl making the same requests: the discovery from the bare server
// address (/.well-known/carddav, its redirect, the principal, the home), the listing of the cards and ten
// addressbook-multiget REPORTs of 100. The goal: under 3 s, and within 1.5 times curl's time.
// PB_CARDDAV_CARDS sets another number of cards (the test run takes 100).
#include "support/CardDavServers.h"

#include "data/contacts/ContactImport.h"
#include "document/CUtilityDoc.h"
#include "net/AddressBookContacts.h"
#include "net/CardDavClient.h"
#include "net/DavXml.h"
#include "ui/CContactImportDialog.h"
#include "ui/CUtilityView.h"
#include "ui/ContactImportModel.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

int CardCount() {
    const int count = qEnvironmentVariableIntValue("PB_CARDDAV_CARDS");
    return count > 0 ? count : 1000;
}

std::string Card(int i) {
    const std::string n = std::to_string(i);
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:u" + n + "\r\nFN:山田 太郎" + n + "\r\nN:山田;太郎" + n +
           ";;;\r\nX-PHONETIC-LAST-NAME:やまだ\r\nX-PHONETIC-FIRST-NAME:たろう\r\nTEL;TYPE=CELL:090-" +
           std::to_string(10000000 + i).substr(0, 4) + "-" + std::to_string(10000 + i).substr(1) +
           "\r\nTEL;TYPE=HOME:03-1234-5678\r\nEND:VCARD\r\n";
}

// Radicale with the cards, and the arguments of one curl run that makes the program's requests.
struct Server {
    RadicaleServer radicale;
    TempDir bodies;
    QStringList curl;

    Server() {
        std::vector<std::pair<std::string, std::string>> cards;
        for (int i = 1; i <= CardCount(); ++i) {
            cards.emplace_back("c" + std::to_string(100000 + i) + ".vcf", Card(i));
        }
        radicale.AddAddressBook("contacts", "連絡先", cards);
        if (!radicale.Start()) {
            std::fprintf(stderr, "Radicale did not start: %s\n", radicale.Output().toUtf8().constData());
            std::abort();
        }
        const QString book = radicale.Url(QStringLiteral("/alice/contacts/")).toString();
        Request("PROPFIND", 0, radicale.Url(QStringLiteral("/.well-known/carddav")).toString(), DavBody::Discovery());
        Request("PROPFIND", 0, radicale.Url().toString(), DavBody::Discovery());
        Request("PROPFIND", 0, radicale.Url(QStringLiteral("/alice/")).toString(), DavBody::HomeSet());
        Request("PROPFIND", 1, radicale.Url(QStringLiteral("/alice/")).toString(), DavBody::AddressBooks());
        Request("PROPFIND", 1, book, DavBody::CardList());
        QStringList hrefs;
        for (const auto& card : cards) {
            hrefs << QStringLiteral("/alice/contacts/") + QString::fromStdString(card.first);
        }
        std::sort(hrefs.begin(), hrefs.end());
        for (qsizetype i = 0; i < hrefs.size(); i += 100) {
            Request("REPORT", -1, book, DavBody::Multiget(hrefs.mid(i, 100)));
        }
        // Radicale reads and caches every card on the first listing: both sides are measured after that.
        RunCurl();
    }

    void Request(const char* method, int depth, const QString& url, const QByteArray& body) {
        const std::string file = bodies.file("body" + std::to_string(curl.size()));
        WriteFileBytes(file, body.toStdString());
        if (!curl.isEmpty()) {
            curl << QStringLiteral("--next");
        }
        curl << QStringLiteral("-s") << QStringLiteral("-o") << QStringLiteral("/dev/null") << QStringLiteral("-u")
             << QStringLiteral("alice:secret") << QStringLiteral("-X") << QString::fromLatin1(method)
             << QStringLiteral("-H") << QStringLiteral("Content-Type: application/xml; charset=utf-8")
             << QStringLiteral("--data-binary") << QStringLiteral("@") + QString::fromStdString(file);
        if (depth >= 0) {
            curl << QStringLiteral("-H") << QStringLiteral("Depth: %1").arg(depth);
        }
        curl << url;
    }

    void RunCurl() const {
        QProcess process;
        process.start(QStringLiteral("curl"), curl);
        process.waitForFinished(120000);
    }
};

Server& Shared() {
    static Server server;
    return server;
}

// A phonebook with its view, shown.
struct Book {
    CUtilityDoc document;
    std::unique_ptr<CUtilityView> view;
    Book() {
        document.OnNewDocument();
        view = std::make_unique<CUtilityView>(&document);
        view->resize(1000, 700);
        view->show();
        QCoreApplication::processEvents();
    }
};

void RunToEnd(CardDavClient& client) {
    if (client.Running()) {
        QEventLoop loop;
        QObject::connect(&client, &CardDavClient::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// From 接続 to the preview shown and painted: discovery, the fetch, the cards read, the entries proposed.
// Counters: curl's time for the same requests (run just before each time), and the program's time over it.
void BM_AddressBookToThePreview(benchmark::State& state) {
    Server& server = Shared();
    Book book;
    double curlSeconds = 0;
    double programSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QElapsedTimer clock;
        clock.start();
        server.RunCurl();
        curlSeconds += static_cast<double>(clock.nsecsElapsed()) / 1e9;
        state.ResumeTiming();
        clock.restart();

        CardDavClient client({server.radicale.Url(), QStringLiteral("alice"), QStringLiteral("secret")});
        client.Discover();
        RunToEnd(client);
        if (client.AddressBooks().size() != 1) {
            state.SkipWithError("discovery failed");
            break;
        }
        client.Fetch(client.AddressBooks().front());
        RunToEnd(client);
        AddressBookContacts read = ReadAddressBookCards(client.TakeCards());
        if (read.source.Contacts().size() != static_cast<std::size_t>(CardCount())) {
            state.SkipWithError("cards missing");
            break;
        }
        CContactImportDialog dialog(read.source, QString::fromUtf8("連絡先"), ListedEntriesOf(book.document.Store()),
                                    book.document.Store().UsedNumbers(), book.view.get());
        dialog.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(dialog.Model()->rowCount());
        programSeconds += static_cast<double>(clock.nsecsElapsed()) / 1e9;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["curl_s"] = curlSeconds / iterations;
    state.counters["ratio"] = curlSeconds > 0 ? programSeconds / curlSeconds : 0;
    state.counters["cards"] = CardCount();
}
BENCHMARK(BM_AddressBookToThePreview)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
