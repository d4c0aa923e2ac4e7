#pragma once

#include "MainWindowFixture.h"
#include "frmAccSettingsUnit.h"
#include "frmAccUnit.h"

#include <QFile>
#include <QPointer>

namespace qv::test {

struct AccountInput
{
    QString address;
    QString password = QStringLiteral("pw");
    int sslMode = 0;
};

// Fills the editor in and presses OK.
inline void typeAccount(TfrmAcc* editor, const AccountInput& in)
{
    QVERIFY2(editor && editor->isVisible(), "the account editor is open");
    editor->edtName->setText(QStringLiteral("Name ") + in.address);
    editor->edtEmailAddress->setText(in.address);
    editor->edtInMS->setText(QStringLiteral("pop.example.com"));
    editor->edtOutMS->setText(QStringLiteral("smtp.example.com"));
    editor->edtUserName->setText(in.address);
    editor->edtPassword->setText(in.password);
    editor->cbSSLMode->setCurrentIndex(in.sslMode);
    editor->btnOK->click();
}

// Adds an account through the list's "New..." and the editor it opens.
inline void addThroughList(TfrmAccSettings& list, const AccountInput& in)
{
    list.AdvGlassButton3->click();
    QPointer<TfrmAcc> editor = shownChild<TfrmAcc>(&list);
    typeAccount(editor, in);
    // The row is kept once the editor has gone (its password goes to the keyring first, which takes its
    // time on a loaded machine).
    QTRY_VERIFY_WITH_TIMEOUT(!editor || !editor->isVisible(), 20000);
}

// Changes the highlighted account through the list's "Change..." and the editor it opens.
inline void editThroughList(TfrmAccSettings& list, const AccountInput& in)
{
    list.btnEdt->click();
    QPointer<TfrmAcc> editor = shownChild<TfrmAcc>(&list);
    typeAccount(editor, in);
    // The row is kept once the editor has gone (its password goes to the keyring first, which takes its
    // time on a loaded machine).
    QTRY_VERIFY_WITH_TIMEOUT(!editor || !editor->isVisible(), 20000);
}

inline QStringList types(Dataset* accounts)
{
    QStringList out;
    accounts->requery();
    for (accounts->first(); !accounts->eof(); accounts->next())
        out << accounts->value(QStringLiteral("EmailAddress")).toString() + u'=' +
                   accounts->value(QStringLiteral("Type")).toString();
    return out;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace qv::test
