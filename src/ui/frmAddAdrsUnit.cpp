/*
 * Builds the "Add address or domain" prompt: wrapped instructions, one line edit, a greyed example
 * and OK/Cancel. OK accepts and Cancel rejects. Nothing here checks the entry, so the caller reads
 * edtAdrs after an accepted result and handles empty or malformed text itself.
 */
#include "frmAddAdrsUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

TfrmAddAdrs::TfrmAddAdrs(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Add address or domain"));
    auto* text =
        new QLabel(tr("Enter an e-mail address or Internet domain name to be added on the list."), this);
    text->setWordWrap(true);
    edtAdrs = new QLineEdit(this);
    auto* sample = new QLabel(tr("Example: someone@example.com or @example.com"), this);
    // palette(mid) takes the grey from the current palette, so the example follows the active
    // colour scheme instead of a fixed colour.
    sample->setStyleSheet(QStringLiteral("color: palette(mid);"));
    B1 = new QPushButton(tr("OK"), this);
    B2 = new QPushButton(tr("Cancel"), this);
    B1->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(B1);
    buttons->addWidget(B2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(edtAdrs);
    layout->addWidget(sample);
    layout->addLayout(buttons);
    resize(380, 150);
    connect(B1, &QPushButton::clicked, this, &QDialog::accept);
    connect(B2, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace qv
