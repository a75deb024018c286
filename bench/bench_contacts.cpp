// Speed of the contacts import: reading a mixed 5 MB vCard file of 10 000 contacts and proposing an entry for
// each (within 300 ms), opening the preview of 1000 contacts (within 100 ms) and adding 1000 of them to the
// phonebook with the view's refresh (within one frame, 16 ms). The dialogs are shown on Qt's offscreen
// platform.
#include "data/contacts/ContactImport.h"
#include "data/contacts/ContactSource.h"
#include "data/entry/ReadingGuess.h"
#include "data/store/CDbPhoneCtrl.h"
#include "document/CUtilityDoc.h"
#include "ui/CContactImportDialog.h"
#include "ui/CUtilityView.h"
#include "ui/ContactImportModel.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

const char* const kFamily[] = {"佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺", "山本", "中村", "小林", "加藤"};
const char* const kFamilyKana[] = {"さとう",   "すずき",   "たかはし", "たなか",   "いとう",
                                   "わたなべ", "やまもと", "なかむら", "こばやし", "かとう"};
const char* const kGiven[] = {"花子", "太郎", "一郎", "美咲", "翔太", "陽菜", "大輔", "結衣"};
const char* const kGivenKana[] = {"はなこ", "たろう", "いちろう", "みさき", "しょうた", "ひな", "だいすけ", "ゆい"};

// Contacts as phones and mail programs write them, in turn: an iPhone's 3.0 card with hiragana readings, an
// Android 2.1 card in quoted-printable, a 4.0 card with SORT-AS and tel: URIs, and a card without a reading
// (guessed from its kana name); each with a short photo, as most cards of a phone carry one. About 500 bytes
// a card.
std::string MixedVCards(int count) {
    std::string file;
    const std::string photo =
        "PHOTO;ENCODING=b;TYPE=JPEG:" + std::string(180, 'Q') + "\r\n " + std::string(70, 'A') + "\r\n";
    char buffer[1024];
    for (int i = 0; i < count; ++i) {
        const char* family = kFamily[i % 10];
        const char* given = kGiven[i % 8];
        switch (i % 4) {
        case 0:
            std::snprintf(buffer, sizeof buffer,
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nN:%s;%s;;;\r\nFN:%s %s\r\nX-PHONETIC-LAST-NAME:%s\r\n"
                          "X-PHONETIC-FIRST-NAME:%s\r\nTEL;type=CELL;type=pref:090-%04d-%04d\r\n"
                          "TEL;type=HOME:+81 3-%04d-%04d\r\nitem1.TEL:06-1111-%04d\r\nitem1.X-ABLabel:実家\r\n",
                          family, given, family, given, kFamilyKana[i % 10], kGivenKana[i % 8], i % 10000, i / 7,
                          i % 9000, i % 8000, i % 7000);
            break;
        case 1:
            // 「佐藤 花子」 and its reading, quoted-printable in UTF-8.
            std::snprintf(buffer, sizeof buffer,
                          "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E4=BD=90=E8=97=A4;"
                          "=E8=8A=B1=E5=AD=90;;;\r\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E4=BD=90=E8=97=A4 =\r\n"
                          "=E8=8A=B1=E5=AD=90\r\nX-PHONETIC-LAST-NAME;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:"
                          "=E3=81=95=E3=81=A8=E3=81=86\r\nTEL;CELL;PREF:080%08d\r\nTEL;WORK:03%08d\r\n",
                          i, i);
            break;
        case 2:
            std::snprintf(buffer, sizeof buffer,
                          "BEGIN:VCARD\r\nVERSION:4.0\r\nN;SORT-AS=\"%s,%s\":%s;%s;;;\r\nFN:%s %s\r\n"
                          "TEL;VALUE=uri;TYPE=\"cell,voice\";PREF=1:tel:+81-90-%04d-%04d\r\n"
                          "TEL;VALUE=uri;TYPE=work:tel:+81-45-%03d-%04d;ext=12\r\nORG:クイルモア\r\n",
                          kFamilyKana[i % 10], kGivenKana[i % 8], family, given, family, given, i % 10000, i / 3,
                          i % 1000, i % 10000);
            break;
        default:
            std::snprintf(buffer, sizeof buffer,
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:%s %s\r\nTEL;TYPE=VOICE:0%09d\r\n"
                          "EMAIL;TYPE=INTERNET:user%d@example.invalid\r\nNOTE:%s\r\n",
                          kFamilyKana[i % 10], kGivenKana[i % 8], 100000000 + i, i,
                          "いつもお世話になっております。打ち合わせは毎週月曜日の午前十時から");
            break;
        }
        file += buffer;
        file += photo;
        file += "END:VCARD\r\n";
    }
    return file;
}

// Reading the whole file and the entry proposed for each contact, as the preview needs them.
void BM_ReadAndProposeTenThousand(benchmark::State& state) {
    const std::string bytes = MixedVCards(10000);
    ReadingGuess::Shared().OpenDictionary();
    std::size_t rows = 0;
    for (auto _ : state) {
        const ContactSource source = ContactSource::Read(bytes);
        const std::vector<ContactRow> proposed = ProposeEntries(source.Contacts(), {}, ReadingGuess::Shared());
        rows = proposed.size();
        benchmark::DoNotOptimize(proposed.data());
    }
    state.counters["contacts"] = static_cast<double>(rows);
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_ReadAndProposeTenThousand)->Unit(benchmark::kMillisecond);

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

// From the contacts read to the preview of 1000 shown and painted: the proposals, the model, the totals.
void BM_PreviewOfThousand(benchmark::State& state) {
    Book book;
    ContactSource source = ContactSource::Read(MixedVCards(1000));
    ReadingGuess::Shared().OpenDictionary();
    for (auto _ : state) {
        CContactImportDialog dialog(source, QStringLiteral("contacts.vcf"), ListedEntriesOf(book.document.Store()),
                                    book.document.Store().UsedNumbers(), book.view.get());
        dialog.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(dialog.Model()->rowCount());
    }
}
BENCHMARK(BM_PreviewOfThousand)->Unit(benchmark::kMillisecond);

// OK of the preview: 1000 checked contacts added to an empty phonebook in one transaction, then the view's
// refresh.
void BM_AddThousandToTheStore(benchmark::State& state) {
    Book book;
    const ContactSource source = ContactSource::Read(MixedVCards(1000));
    const std::vector<ContactRow> rows = ProposeEntries(source.Contacts(), {}, ReadingGuess::Shared());
    const std::vector<bool> checked(rows.size(), true);
    const bool refresh = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        book.document.Store().DeleteAllEntries();
        book.view->OnUpdate();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const ContactAddResult result = AddContactRows(book.document.Store(), rows, checked);
        if (result.numbers.size() != rows.size()) {
            state.SkipWithError("not every contact was added");
        }
        if (refresh) {
            book.document.UpdateAllViews();
        }
    }
}
BENCHMARK(BM_AddThousandToTheStore)->ArgName("refresh")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
