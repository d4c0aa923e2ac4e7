#include "frmCertUnit.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

namespace qv {

namespace {

QString escaped(const QString& s)
{
    return s.toHtmlEscaped();
}

QString when(const QDateTime& t)
{
    return t.isValid() ? QLocale().toString(t.toLocalTime(), QLocale::ShortFormat)
                       : QStringLiteral("(unknown)");
}

} // namespace

TfrmCert::TfrmCert(const ServerCertificate& server, QWidget* parent) : QDialog(parent), m_server(server)
{
    setWindowTitle(QStringLiteral("Server Certificate"));
    const bool changed = !server.pinned.isEmpty();
    const PeerCertificate& c = server.presented;
    const QString what = server.service == PeerCertificate::Service::Pop3 ? QStringLiteral("incoming (POP3)")
                                                                          : QStringLiteral("outgoing (SMTP)");
    QString text;
    if (changed)
        text =
            QStringLiteral(
                "<b>The certificate of the %1 server %2:%3 has changed.</b><br>It is not the one you chose "
                "to trust, so the connection was refused.<br><br>Trusted before: <tt>%4</tt><br>Presented "
                "now: <tt>%5</tt>")
                .arg(what, escaped(server.host))
                .arg(server.port)
                .arg(server.pinned, c.sha256);
    else
        text = QStringLiteral("<b>The certificate of the %1 server %2:%3 could not be verified.</b><br>%4")
                   .arg(what, escaped(server.host))
                   .arg(server.port)
                   .arg(escaped(server.reason));
    text +=
        QStringLiteral("<br><br><table>"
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
    lblDetails->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btnTrust = new QPushButton(QStringLiteral("Trust this certificate for this account and server"), this);
    btnRefuse = new QPushButton(QStringLiteral("Do not trust"), this);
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
