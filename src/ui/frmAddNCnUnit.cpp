/*
 * Adds a contact to the address book or changes its current one. The constructor builds the form
 * and calls FormShow. In "Edit" mode FormShow copies the book's current row into the boxes and
 * remembers that row's id. B1Click writes the boxes back, either updating the remembered row or
 * inserting a new one, and accepts only when that store step succeeded.
 */
#include "frmAddNCnUnit.h"

#include "StoreGuard.h"
#include "runs/Session.h"
#include "store/MessageRows.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qv {

TfrmAddNCn::TfrmAddNCn(Session* session, const QString& ContactEditMode, QWidget* parent)
    : QDialog(parent), m_session(session), m_mode(ContactEditMode)
{
    setWindowTitle(tr("Add New Contact"));
    edtName = new QLineEdit(this);
    edtEmail = new QLineEdit(this);
    edtPNo = new QLineEdit(this);
    auto* form = new QFormLayout;
    form->addRow(tr("Contact Name:"), edtName);
    form->addRow(tr("E-mail Address:"), edtEmail);
    form->addRow(tr("Phone Number::"), edtPNo);
    B1 = new QPushButton(tr("OK"), this);
    B2 = new QPushButton(tr("Cancel"), this);
    B1->setDefault(true); // Enter runs OK
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(B1);
    buttons->addWidget(B2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(360, 150);
    connect(B1, &QPushButton::clicked, this, &TfrmAddNCn::B1Click);
    connect(B2, &QPushButton::clicked, this, &QDialog::reject);
    FormShow();
}

void TfrmAddNCn::FormShow()
{
    // Any mode other than exactly "Edit" leaves the boxes empty, as for a new contact.
    if (m_mode != QLatin1String("Edit")) return;
    Dataset* book = m_session->dm().AddressBook;
    try {
        if (!book->active() || book->isEmpty()) return;
        // The id is kept so OK changes this contact even if the book's cursor moves meanwhile. It
        // stays 0 when nothing was loaded, and B1Click then inserts instead.
        m_row = book->currentRowId();
        auto load = [book](QLineEdit* box, const char* column) {
            const QVariant v = book->value(QLatin1String(column));
            // A null column leaves its box empty instead of putting the null's text there.
            if (!v.isNull()) box->setText(v.toString());
        };
        load(edtName, "ContactName");
        load(edtEmail, "EmailAddress");
        load(edtPNo, "PhoneNumber");
    } catch (const StoreError&) {
        // Loading is best effort: the boxes stay as far as they were filled.
    }
}

void TfrmAddNCn::B1Click()
{
    // Without an address nothing is saved and the dialog stays open.
    if (edtEmail->text().isEmpty()) return;
    // Select is written false, so a saved contact starts unticked in the address book's list.
    const QVariantHash row{{QStringLiteral("ContactName"), edtName->text()},
                           {QStringLiteral("EmailAddress"), edtEmail->text()},
                           {QStringLiteral("PhoneNumber"), edtPNo->text()},
                           {QStringLiteral("Select"), false}};
    Dataset* book = m_session->dm().AddressBook;
    const bool saved = guarded(m_session->view(), [&] {
        // Edit with a remembered row updates that row. Otherwise a new row is inserted and the
        // cursor moves to its returned id, so the list shows the new contact as current.
        if (m_mode == QLatin1String("Edit") && m_row)
            MessageRows::update(*book, m_row, row);
        else
            book->locateRowId(MessageRows::insert(*book, row));
    });
    // A failed store step leaves the dialog open with what was typed.
    if (saved) accept();
}

} // namespace qv
