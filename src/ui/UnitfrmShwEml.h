#pragma once

#include "PreviewPane.h"
#include "folders/ActionButtons.h"

#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace qv {

class Session;
class TfrmMain;

// A message in a window of its own, with the message commands. Every command acts on the message shown, by
// identity, also after Spam or Not Spam moved it to another folder.
class TfrmShwEml : public QDialog
{
    Q_OBJECT
  public:
    TfrmShwEml(Session* session, TfrmMain* main, int page, qint64 rowId);

    PreviewPane* preview;
    QLineEdit* lblSubject;
    QLineEdit* lblSentMail;
    QLineEdit* lblFrom;
    QLineEdit* lblTo;
    HtmlView* wbMain;
    QToolButton* btnR;
    QToolButton* btnR2A;
    QToolButton* btnF;
    QToolButton* btnDelete;
    QToolButton* btnPrintP;
    QToolButton* btnPrint;
    QToolButton* btnZoom;
    QToolButton* btnZoomIn;
    QToolButton* btnZoomOut;
    QToolButton* btnNSpam;
    QToolButton* btnSpam;
    QToolButton* btnSpamAdrs;
    QToolButton* btnNoSpamAdrs;

    int page() const { return m_page; }
    qint64 rowId() const { return m_row; }

    void FormCreate();
    void CopyActionStates();
    void btnDeleteClick();
    void btnZoomClick();
    void btnZoomInClick(QToolButton* sender);
    void btnSpamClick();
    void btnNSpamClick();
    void btnSpamAdrsClick();
    void btnNoSpamAdrsClick();

  private:
    // The window's message as the current row of its folder table (for the main window's own commands).
    bool select();
    // The message is a row of the opened server folder (the results page lists it).
    bool serverRow() const;
    void moveTo(int page);
    Session* m_session;
    TfrmMain* m_main;
    int m_page;
    qint64 m_row;
};

} // namespace qv
