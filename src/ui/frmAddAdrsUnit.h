#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace qv {

// "Add address or domain": one entry of a sender list. Its only result is whether it was confirmed.
class TfrmAddAdrs : public QDialog
{
    Q_OBJECT
  public:
    explicit TfrmAddAdrs(QWidget* parent = nullptr);
    QLineEdit* edtAdrs;
    QPushButton* B1; // OK
    QPushButton* B2; // Cancel
};

} // namespace qv
