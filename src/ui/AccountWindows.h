#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace qv {

class AccountOffer;
class Session;
class MailView;
class TfrmAcc;
class TfrmAccSettings;

// The account windows the main window opens, one at a time: the account list (toolbar, the automatic check
// with no account), and while there is no account, the offer over the preview whose button opens the editor
// for a first account. Neither runs a loop of its own: a hand-over, a timer or a run's end meanwhile is
// answered as usual, and asking for either while one is open brings that one to the front.
class AccountWindows : public QObject
{
    Q_OBJECT
  public:
    // The windows are parented to window; errors are told through view.
    AccountWindows(Session& session, QWidget* window, MailView& view);

    // The right side: the offer (hidden until there is known to be no account), in one column; the content
    // under it is made after it (Tab order follows the making) and set in.
    QWidget* column();
    void setContent(QWidget* content);
    AccountOffer* offer = nullptr;
    // The offer shows while the account table is empty.
    void showOfferIfNone();

    void openList();
    // The offer's "Add Account...": the account editor for a new account, which becomes the current one.
    void addFirstAccount();
    // The list or the editor is open (the automatic check then opens none).
    bool showing() const;

  private:
    // The one that is open, brought to the front; false when none is.
    bool raiseOpen();
    Session& m_session;
    QWidget* m_window;
    QWidget* m_side = nullptr;
    MailView& m_view;
    // Cleared when the window finishes (it is deleted later).
    QPointer<TfrmAccSettings> m_list;
    QPointer<TfrmAcc> m_editor;
};

} // namespace qv
