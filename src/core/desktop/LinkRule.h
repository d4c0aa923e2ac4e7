#pragma once

#include <QUrl>

namespace qv {

// What a click on a link in a shown message does: a web address opens in the desktop's browser (unless it
// carries a user name, which only disguises its host), a mailto: link in our composer; every other kind
// (file:, javascript:, data:, cid:, ftp:, ...) does nothing, so mail cannot reach this machine's files or run
// anything through a click.
enum class LinkAction { None, Browser, Composer };

LinkAction linkAction(const QUrl& url);

// Between the readings of one link's text (see misleadingLinkText).
inline constexpr QChar kOtherReading = QChar(0x1e);

// The link's text when it shows an address ("www.bank.example", "https://bank.example/login",
// "ann@example.com") that is not where the link leads, else empty: ordinary words show no address. text is
// what the link draws, in the order drawn; other readings of it may follow, each after kOtherReading, and a
// host any of them shows counts (the first is returned). Marks drawn like a full stop, slash, colon or at
// sign count as those (Unicode confusables); hosts are compared in their ASCII form (a look-alike letter is
// another host) and without a leading "www.".
QString misleadingLinkText(const QString& text, const QUrl& target);

} // namespace qv
