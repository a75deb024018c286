/*
 * Drives a CardDAV exchange over an asynchronous transport: each request is sent with the member
 * function that will handle its answer. Discovery runs Discover, then OnWellKnown or OnContext,
 * and OnPrincipal when needed. OnHome then works through the homes_ queue until books_ is
 * complete. Fetching runs Fetch and OnCardList, then REPORT multigets batch by batch, falling back
 * to one GET per card for a batch the server refuses. Begin resets running_, failure_ and the
 * transport's budget at each start. Every path ends in Finish, which aborts the transport, stores
 * the failure and emits finished.
 */
#include "net/CardDavClient.h"

#include "net/DavUrl.h"
#include "net/DavXml.h"

#include <algorithm>
#include <set>

namespace {

QString PathKey(const QUrl& url) {
    QString path = url.path(QUrl::FullyDecoded);
    // Trailing slashes are dropped, but the root keeps its single one, so /books/ and /books
    // compare equal.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    return path;
}

bool SamePath(const QUrl& a, const QUrl& b) {
    return PathKey(a) == PathKey(b);
}

QString LastSegment(const QUrl& url) {
    const QString path = PathKey(url);
    // For /dav/book/ this yields book; for the root it yields an empty name.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool IsSuccess(int status) {
    return status >= 200 && status < 300;
}

// A status of a REPORT that says the server cannot answer the batch whole, though it may serve each card.
bool BatchRefused(int status) {
    // A 501 or 405 falls back to single GETs, while a 403 or 404 is passed on to Read and ends the
    // run as a failure.
    return status >= 500 || status == 400 || status == 405;
}

QUrl WithoutUser(QUrl url) {
    // server_ carries no user info, so the requests and failures built from it carry none either.
    url.setUserInfo({});
    return url;
}

} // namespace

CardDavClient::CardDavClient(Login login, DavLimits limits, QObject* parent)
    : QObject(parent), login_(std::move(login)), server_(WithoutUser(login_.server)),
      transport_(login_.user.isEmpty() ? login_.server.userName() : login_.user, login_.password, limits) {
    // This is the same fallback the transport was given, so the 401 check in Succeeded sees the
    // user that is actually sent.
    if (login_.user.isEmpty()) {
        login_.user = login_.server.userName();
    }
    login_.password.clear(); // the transport holds it
    // An address that fails the start check is not trusted here, and Begin ends every run on it
    // anyway.
    if (DavUrl::CheckStart(login_.server) == DavFailure::Kind::None) {
        transport_.Trust(server_);
    }
}

CardDavClient::~CardDavClient() = default;

bool CardDavClient::Begin() {
    // Aborting first stops a run still under way before its state is overwritten.
    transport_.Abort();
    running_ = true;
    failure_ = {};
    transport_.ResetBudget();
    const DavFailure::Kind start = DavUrl::CheckStart(login_.server);
    // Fail returns false, so a rejected address ends the run, emitting finished, and Begin reports
    // false to the caller.
    return start == DavFailure::Kind::None || Fail(start, server_);
}

void CardDavClient::Finish(DavFailure failure) {
    // finished is emitted last, once running_ and failure_ hold the outcome its slots will read.
    transport_.Abort();
    running_ = false;
    failure_ = std::move(failure);
    emit finished();
}

void CardDavClient::Cancel() {
    // Outside a run this does nothing, so finished is not emitted a second time.
    if (running_) {
        Fail(DavFailure::Kind::Cancelled, QUrl());
    }
}

// Always returns false, so callers can write "check || Fail(...)" and return its value.
bool CardDavClient::Fail(DavFailure::Kind kind, const QUrl& url, const QString& detail, int httpStatus) {
    DavFailure failure;
    failure.kind = kind;
    failure.url = url;
    failure.detail = detail;
    failure.httpStatus = httpStatus;
    Finish(failure);
    return false;
}

bool CardDavClient::Fail(DavFailure::Kind kind, const DavAnswer& answer, const QString& detail) {
    return Fail(kind, answer.url, detail, answer.status);
}

bool CardDavClient::Succeeded(const DavAnswer& answer, const DavFailure& failure) {
    // A transport failure wins over any status.
    if (failure.Failed()) {
        Finish(failure);
        return false;
    }
    if (IsSuccess(answer.status)) {
        return true;
    }
    switch (answer.status) {
    case 401:
        // A host the password was not sent to (a redirect led there) gets no second chance with it.
        if (!answer.credentialsSent && !login_.user.isEmpty()) {
            return Fail(DavFailure::Kind::CredentialsWithheld, answer, answer.url.host());
        }
        return Fail(DavFailure::Kind::Unauthorized, answer);
    case 403:
        return Fail(DavFailure::Kind::Forbidden, answer);
    case 404:
    case 410:
        return Fail(DavFailure::Kind::NotFound, answer);
    default:
        return Fail(DavFailure::Kind::ServerError, answer);
    }
}

bool CardDavClient::Read(const DavAnswer& answer, const DavFailure& failure, DavMultistatus& multistatus) {
    if (!Succeeded(answer, failure)) {
        return false;
    }
    multistatus = ReadMultistatus(answer.body);
    // A parse error ends the run as Malformed, with the parser's message as detail.
    return multistatus.error.isEmpty() || Fail(DavFailure::Kind::Malformed, answer, multistatus.error);
}

bool CardDavClient::Resolve(const QUrl& base, const QString& href, QUrl& url) {
    url = base.resolved(QUrl(href, QUrl::TolerantMode));
    // Every href a server names passes CheckStep before use. A refused step ends the run, naming
    // the base address and the shown target.
    const DavFailure::Kind step = DavUrl::CheckStep(base, url);
    if (step != DavFailure::Kind::None) {
        return Fail(step, base, DavUrl::Shown(url));
    }
    // The server's own answers may name another host (iCloud keeps each user's address books on a host of their
    // own): the password goes there only where the server the user named may share it.
    if (transport_.Trusted(base) && DavUrl::SharesPassword(server_, url)) {
        transport_.Trust(url);
    }
    return true;
}

void CardDavClient::Propfind(const QUrl& url, int depth, const QByteArray& body,
                             void (CardDavClient::*next)(const DavAnswer&, const DavFailure&)) {
    transport_.Send("PROPFIND", url, depth, body, [this, next](const DavAnswer& answer, const DavFailure& failure) {
        (this->*next)(answer, failure);
    });
}

// Discovery.

void CardDavClient::Discover() {
    if (!Begin()) {
        return;
    }
    books_.clear();
    homes_.clear();
    // An address IsBare accepts is asked at the well-known CardDAV path first; any other address
    // is asked directly.
    if (DavUrl::IsBare(server_)) {
        Propfind(server_.resolved(QUrl(QStringLiteral("/.well-known/carddav"))), 0, DavBody::Discovery(),
                 &CardDavClient::OnWellKnown);
    } else {
        Propfind(server_, 0, DavBody::Discovery(), &CardDavClient::OnContext);
    }
}

void CardDavClient::OnWellKnown(const DavAnswer& answer, const DavFailure& failure) {
    // A server without the well-known address (or one that refuses PROPFIND there) is asked at its root.
    if (!failure.Failed() && !IsSuccess(answer.status) && answer.status != 401 && answer.status != 403) {
        Propfind(server_, 0, DavBody::Discovery(), &CardDavClient::OnContext);
        return;
    }
    // Failures, successes, 401 and 403 go on to OnContext, where Read ends the run for any failure
    // or status outside 2xx.
    OnContext(answer, failure);
}

void CardDavClient::OnContext(const DavAnswer& answer, const DavFailure& failure) {
    DavMultistatus multistatus;
    if (!Read(answer, failure, multistatus)) {
        return;
    }
    const DavResource* self = nullptr;
    QUrl selfUrl;
    // The first resource is taken unless a later one matches the asked path; that one wins and
    // ends the search. A server answering under a different path still yields its first resource.
    for (const DavResource& resource : multistatus.resources) {
        QUrl url;
        // One href that fails the step check ends the whole run.
        if (!Resolve(answer.url, resource.href, url)) {
            return;
        }
        // The answer for the address asked (the well-known address may answer under the one it stands for).
        if (!self || SamePath(url, answer.url)) {
            self = &resource;
            selfUrl = url;
        }
        if (SamePath(url, answer.url)) {
            break;
        }
    }
    // The asked address is itself an address book, and it becomes the only result.
    if (self && self->addressBook) {
        books_.push_back({selfUrl, self->displayName.isEmpty() ? LastSegment(selfUrl) : self->displayName});
        Finish();
        return;
    }
    // Home-set hrefs given here make the principal lookup unnecessary.
    if (self && !self->homeSetHrefs.isEmpty()) {
        for (const QString& href : self->homeSetHrefs) {
            QUrl home;
            if (!Resolve(answer.url, href, home)) {
                return;
            }
            homes_.push_back(home);
        }
        ListNextHome();
        return;
    }
    if (self && !self->principalHref.isEmpty()) {
        QUrl principal;
        if (!Resolve(answer.url, self->principalHref, principal)) {
            return;
        }
        Propfind(principal, 0, DavBody::HomeSet(), &CardDavClient::OnPrincipal);
        return;
    }
    // Neither a principal nor a home: the address may be a collection of address books itself.
    homes_.push_back(answer.url);
    ListNextHome();
}

void CardDavClient::OnPrincipal(const DavAnswer& answer, const DavFailure& failure) {
    DavMultistatus multistatus;
    if (!Read(answer, failure, multistatus)) {
        return;
    }
    for (const DavResource& resource : multistatus.resources) {
        for (const QString& href : resource.homeSetHrefs) {
            QUrl home;
            if (!Resolve(answer.url, href, home)) {
                return;
            }
            homes_.push_back(home);
        }
    }
    if (homes_.empty()) {
        homes_.push_back(answer.url); // a principal that keeps its address books itself
    }
    ListNextHome();
}

void CardDavClient::ListNextHome() {
    if (homes_.empty()) {
        // This is reached once every home has been listed. No book in any of them ends the run as
        // NoAddressBook.
        if (books_.empty()) {
            Fail(DavFailure::Kind::NoAddressBook, server_);
        } else {
            Finish();
        }
        return;
    }
    // Homes are listed one at a time, in the order found, each with depth 1 so that its children
    // are returned.
    const QUrl home = homes_.front();
    homes_.erase(homes_.begin());
    Propfind(home, 1, DavBody::AddressBooks(), &CardDavClient::OnHome);
}

void CardDavClient::OnHome(const DavAnswer& answer, const DavFailure& failure) {
    DavMultistatus multistatus;
    if (!Read(answer, failure, multistatus)) {
        return;
    }
    for (const DavResource& resource : multistatus.resources) {
        if (!resource.addressBook) {
            continue;
        }
        QUrl url;
        if (!Resolve(answer.url, resource.href, url)) {
            return;
        }
        // A book found under two homes is listed once, under its first name.
        const bool known =
            std::any_of(books_.begin(), books_.end(), [&](const AddressBook& book) { return SamePath(book.url, url); });
        if (!known) {
            // /dav/contacts/ without a display name is listed as contacts.
            books_.push_back({url, resource.displayName.isEmpty() ? LastSegment(url) : resource.displayName});
        }
    }
    ListNextHome();
}

// Fetching.

void CardDavClient::Fetch(const AddressBook& book) {
    if (!Begin()) {
        return;
    }
    todo_.clear();
    cards_.clear();
    passedOver_.clear();
    next_ = batchEnd_ = get_ = 0;
    // The book's URL is resolved against the server like any href, so the step check and the
    // password rule apply to it as well.
    if (!Resolve(server_, book.url.toString(), book_)) {
        return;
    }
    Propfind(book_, 1, DavBody::CardList(), &CardDavClient::OnCardList);
}

void CardDavClient::OnCardList(const DavAnswer& answer, const DavFailure& failure) {
    DavMultistatus multistatus;
    if (!Read(answer, failure, multistatus)) {
        return;
    }
    // book_ becomes the URL that answered, and the batch REPORTs go to it.
    book_ = answer.url;
    std::set<QString> seen;
    for (const DavResource& resource : multistatus.resources) {
        Listed card;
        if (!Resolve(answer.url, resource.href, card.url)) {
            return;
        }
        card.path = PathKey(card.url);
        // The listing holds the book itself and may hold sub-collections; those and any repeated
        // paths are skipped.
        if (resource.collection || SamePath(card.url, answer.url) || !seen.insert(card.path).second) {
            continue;
        }
        card.href = resource.href;
        // A card without a content length gets -1 here and is measured by Take once fetched.
        card.size = resource.contentLength.value_or(-1);
        if (card.size > transport_.Limits().maxCardBytes) {
            // Not even asked for: a card that size is a photo with a contact attached.
            passedOver_.push_back({card.path, PassedOverCard::Reason::TooLarge, card.size, 0});
            continue;
        }
        todo_.push_back(std::move(card));
    }
    // Sorting by path fixes the order of the cards, and so the meaning of "card N", whatever order
    // the server lists them in.
    std::sort(todo_.begin(), todo_.end(), [](const Listed& a, const Listed& b) { return a.path < b.path; });
    emit progress(0, static_cast<int>(todo_.size()));
    NextBatch();
}

void CardDavClient::NextBatch() {
    if (!running_) {
        return; // a slot of progress() cancelled
    }
    // With batchSize 50 and 120 cards, the batches are 0–50, 50–100 and 100–120, and the fourth
    // call finishes.
    next_ = batchEnd_;
    if (next_ >= todo_.size()) {
        Finish();
        return;
    }
    batchEnd_ = std::min(todo_.size(), next_ + static_cast<std::size_t>(transport_.Limits().batchSize));
    QStringList hrefs;
    for (std::size_t i = next_; i < batchEnd_; ++i) {
        hrefs.append(todo_[i].href);
    }
    transport_.Send("REPORT", book_, -1, DavBody::Multiget(hrefs),
                    [this](const DavAnswer& answer, const DavFailure& failure) { OnBatch(answer, failure); });
}

void CardDavClient::OnBatch(const DavAnswer& answer, const DavFailure& failure) {
    if (!failure.Failed() && BatchRefused(answer.status)) {
        // The refused batch is fetched card by card from next_ to batchEnd_. GetNext then hands
        // back to NextBatch, which tries REPORT again for the following batch.
        get_ = next_;
        GetNext();
        return;
    }
    DavMultistatus multistatus;
    if (!Read(answer, failure, multistatus)) {
        return;
    }
    // Answers are matched to the batch's cards by decoded path, so the server's order and href
    // spelling do not matter. A resource outside the batch is ignored.
    std::vector<const DavResource*> byCard(batchEnd_ - next_, nullptr);
    for (const DavResource& resource : multistatus.resources) {
        const QString path = PathKey(answer.url.resolved(QUrl(resource.href, QUrl::TolerantMode)));
        for (std::size_t i = next_; i < batchEnd_; ++i) {
            if (todo_[i].path == path) {
                byCard[i - next_] = &resource;
                break;
            }
        }
    }
    for (std::size_t i = next_; i < batchEnd_; ++i) {
        const DavResource* resource = byCard[i - next_];
        if (!resource) {
            // A card the answer does not mention is passed over, not asked for again.
            passedOver_.push_back({todo_[i].path, PassedOverCard::Reason::NotReturned, 0, 0});
        } else if (!IsSuccess(resource->status) || !resource->addressData) {
            passedOver_.push_back({todo_[i].path, PassedOverCard::Reason::NotOnServer, 0, resource->status});
        } else {
            // Address data out of the XML answer is already text, hence true.
            Take(todo_[i], *resource->addressData, true);
        }
    }
    emit progress(static_cast<int>(batchEnd_), static_cast<int>(todo_.size()));
    NextBatch();
}

void CardDavClient::GetNext() {
    if (!running_) {
        return;
    }
    if (get_ >= batchEnd_) {
        emit progress(static_cast<int>(batchEnd_), static_cast<int>(todo_.size()));
        NextBatch();
        return;
    }
    transport_.Send("GET", todo_[get_].url, -1, {},
                    [this](const DavAnswer& answer, const DavFailure& failure) { OnGet(answer, failure); });
}

void CardDavClient::OnGet(const DavAnswer& answer, const DavFailure& failure) {
    const Listed& card = todo_[get_];
    // A card gone since the listing is passed over. Any other failure ends the whole run through
    // Succeeded.
    if (!failure.Failed() && (answer.status == 404 || answer.status == 410)) {
        passedOver_.push_back({card.path, PassedOverCard::Reason::NotOnServer, 0, answer.status});
    } else if (!Succeeded(answer, failure)) {
        return;
    } else {
        // A GET body is raw bytes, to be decoded later as a file of its own, hence false.
        Take(card, answer.body, false);
    }
    ++get_;
    GetNext();
}

void CardDavClient::Take(const Listed& card, QByteArray bytes, bool text) {
    // This is the size check for cards whose listing gave no length, or whose fetched bytes exceed
    // the listed length.
    if (bytes.size() > transport_.Limits().maxCardBytes) {
        passedOver_.push_back({card.path, PassedOverCard::Reason::TooLarge, bytes.size(), 0});
        return;
    }
    cards_.push_back({card.path, std::move(bytes), text});
}
