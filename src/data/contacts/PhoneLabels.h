#pragma once

#include "data/contacts/Contact.h"

#include <optional>
#include <string_view>

// What a label says a telephone number is for: a vCard TYPE (CELL, HOME, WORK, FAX, PAGER, PCS, X-...), an
// Apple label (_$!<Mobile>!$_, iPhone), Google's labels (Mobile, Work Fax, 携帯, 職場) and the Japanese words
// of spreadsheets and phones (携帯, スマホ, 自宅, 勤務先, 会社, FAX, ポケベル). Words are found anywhere in the label,
// in any case; fax and pager win over the others (a work fax is a fax). Nothing when the label names no kind.
std::optional<PhoneKind> PhoneKindOfLabel(std::string_view utf8);

// True when a label marks the contact's main number: Google's Main, Outlook's Primary, Apple's _$!<Main>!$_,
// 代表 or メイン, in any case.
bool IsPreferredLabel(std::string_view utf8);
