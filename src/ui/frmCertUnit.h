#pragma once

#include "accounts/CertificateCheck.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace qv {

// "Server Certificate": a certificate that does not verify (or no longer matches the one trusted before),
// shown so the user can decide whether to trust it for this account and server.
class TfrmCert : public QDialog
{
    Q_OBJECT
  public:
    TfrmCert(const ServerCertificate& server, QWidget* parent = nullptr);

    QLabel* lblDetails;
    QPushButton* btnTrust;
    QPushButton* btnRefuse;

    const ServerCertificate& server() const { return m_server; }

  private:
    ServerCertificate m_server;
};

} // namespace qv
