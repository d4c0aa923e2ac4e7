/*
 * Shows a server certificate that failed verification or differs from the pinned one, with its
 * subject, issuer, validity and SHA-256 fingerprint, and lets the user trust or refuse it. Trust
 * accepts and Do not trust rejects. The dialog keeps a copy of the ServerCertificate, which the
 * caller reads back through server().
 */
#include "frmCertUnit.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

namespace qv {

namespace {

QString escaped(const QString& s)
{
    // Host, subject, issuer and reason come from the server's side, so they are HTML-escaped
    // before going into the rich-text label.
    return s.toHtmlEscaped();
}

QString when(const QDateTime& t)
{
    // An invalid time shows "(unknown)". Valid times are converted to local time and shown in the
    // locale's short format.
    return t.isValid() ? QLocale().toString(t.toLocalTime(), QLocale::ShortFormat)
                       : QCoreApplication::translate("qv::TfrmCert", "(unknown)");
}

} // namespace

TfrmCert::TfrmCert(const ServerCertificate& server, QWidget* parent) : QDialog(parent), m_server(server)
{
    setWindowTitle(tr("Server Certificate"));
    // A non-empty pinned fingerprint means a certificate was trusted before. This one is then
    // reported as changed rather than as unverified.
    const bool changed = !server.pinned.isEmpty();
    const PeerCertificate& c = server.presented;
    // Only POP3 is worded as the incoming server; every other service is named as the outgoing
    // SMTP server.
    const bool incoming = server.service == PeerCertificate::Service::Pop3;
    // Each heading whole, so a translation can order its words freely.
    QString text;
    if (changed)
        text = (incoming ? tr("<b>The certificate of the incoming (POP3) server %1:%2 has changed.</b>")
                         : tr("<b>The certificate of the outgoing (SMTP) server %1:%2 has changed.</b>"))
                   .arg(escaped(server.host))
                   .arg(server.port) +
               tr("<br>It is not the one you chose to trust, so the connection was refused.<br><br>Trusted "
                  "before: <tt>%1</tt><br>Presented now: <tt>%2</tt>")
                   .arg(server.pinned, c.sha256);
    else
        text = (incoming
                    ? tr("<b>The certificate of the incoming (POP3) server %1:%2 could not be verified.</b>")
                    : tr("<b>The certificate of the outgoing (SMTP) server %1:%2 could not be verified.</b>"))
                   .arg(escaped(server.host))
                   .arg(server.port) +
               QStringLiteral("<br>") + escaped(server.reason);
    text += tr("<br><br><table>"
               "<tr><td>Subject:</td><td>%1</td></tr>"
               "<tr><td>Issuer:</td><td>%2</td></tr>"
               "<tr><td>Valid from:</td><td>%3</td></tr>"
               "<tr><td>Valid until:</td><td>%4</td></tr>"
               "<tr><td>SHA-256:</td><td><tt>%5</tt></td></tr></table><br>"
               "Trust it only if you know this fingerprint is your server's (ask its administrator). "
               "Later connections will accept exactly this certificate and no other.")
                .arg(escaped(c.subject), escaped(c.issuer), when(c.notBefore), when(c.notAfter), c.sha256);
    lblDetails = new QLabel(text, this);
    lblDetails->setWordWrap(true);
    // The text can be selected with the mouse, for example to copy the fingerprint.
    lblDetails->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btnTrust = new QPushButton(tr("Trust this certificate for this account and server"), this);
    btnRefuse = new QPushButton(tr("Do not trust"), this);
    // Refuse is the default button, so Enter does not trust the certificate.
    btnRefuse->setDefault(true);
    // Nothing to trust when the certificate could not even be read.
    btnTrust->setEnabled(c.valid());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnTrust);
    buttons->addWidget(btnRefuse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblDetails);
    layout->addLayout(buttons);
    setMinimumWidth(560);
    connect(btnTrust, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnRefuse, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace qv
