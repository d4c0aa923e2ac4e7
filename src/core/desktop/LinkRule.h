#pragma once

#include <QUrl>

namespace qv {

// What a click on a link in a shown message does: a web address opens in the desktop's browser (unless it
// carries a user name, which only disguises its host), a mailto: link in our composer; every other kind
// (file:, javascript:, data:, cid:, ftp:, ...) does nothing, so mail cannot reach this machine's files or run
// anything through a click.
enum class LinkAction { None, Browser, Composer };

LinkAction linkAction(const QUrl& url);

} // namespace qv
