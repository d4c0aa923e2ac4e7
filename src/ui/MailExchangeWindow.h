#pragma once

#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QString>
#include <QTimer>
#include <functional>

class QDialog;
class QWidget;

namespace qv {

class Session;
class MailView;

// Export... and Import... of the Inbox and Spam folders: the file dialogs, then the run on the worker with
// its direction and a bar counting rows in the status bar.
class MailExchangeWindow : public QObject
{
    Q_OBJECT
  public:
    // direction: writes the status panel that names the run; bar: the panel that counts rows.
    MailExchangeWindow(Session& session, MailView& view, QWidget* window,
                       std::function<void(const QString&)> direction, QProgressBar* bar);

    QTimer* timerImpExp;
    int timerImpExpTag = 0; // 1 import, 2 export
    QString impExpFile;
    void AdvToolBarButton1Click();
    void AdvToolBarButton4Click();
    void timerImpExpTimer();

  signals:
    // A run ended: the folders may hold other rows now.
    void ended();

  private:
    // A file dialog that runs no loop of its own: a hand-over or a timer meanwhile is answered as usual.
    void chooseFile(const QString& title, const QString& filters, bool save, int tag);
    Session& m_session;
    MailView& m_view;
    QWidget* m_window;
    std::function<void(const QString&)> m_direction;
    QPointer<QProgressBar> m_bar;
    // Runs started and not yet ended (they run one after another on the worker).
    int m_runs = 0;
};

} // namespace qv
