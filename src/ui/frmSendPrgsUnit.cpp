/*
 * Shows why a send failed and lets the user retry, go back to the composer or cancel, with the
 * choice as the dialog's result code. The error page stays hidden until showFailure fills lblError
 * and shows it. Retry ends the dialog before asking the session's runs to send again. Back to
 * Email ends it too, but first starts a one-second timer whose timeout is the backToEmail signal.
 */
#include "frmSendPrgsUnit.h"

#include "runs/Session.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace qv {

TfrmSendPrgs::TfrmSendPrgs(Session* session, QWidget* parent) : QDialog(parent), m_session(session)
{
    setWindowTitle(QStringLiteral("Quorvane"));
    pnErr = new QWidget(this);
    auto* icon = new QLabel(pnErr);
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(40, 40));
    auto* text = new QLabel(tr("There appears to be a problem sending message."), pnErr);
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    lblError = new QLabel(tr("Error:"), pnErr);
    lblError->setWordWrap(true);
    lblError->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblError->setMinimumWidth(380);
    AdvGlassButton2 = new QPushButton(tr("Retry"), pnErr);
    AdvGlassButton1 = new QPushButton(tr("Back to Email"), pnErr);
    AdvGlassButton4 = new QPushButton(tr("Cancel"), pnErr);
    auto* texts = new QVBoxLayout;
    texts->addWidget(text);
    texts->addWidget(lblError);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(AdvGlassButton2);
    buttons->addWidget(AdvGlassButton1);
    buttons->addWidget(AdvGlassButton4);
    auto* page = new QVBoxLayout(pnErr);
    page->addLayout(top);
    page->addLayout(buttons);
    pnErr->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnErr);
    // The size is fixed to the contents, so the window is sized again once showFailure shows
    // pnErr.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    timerSHWfrmMsg = new QTimer(this);
    timerSHWfrmMsg->setInterval(1000);
    timerSHWfrmMsg->setSingleShot(true);
    // The timer is single-shot and its timeout emits backToEmail directly, so the signal fires
    // once, a second after Back to Email.
    connect(timerSHWfrmMsg, &QTimer::timeout, this, &TfrmSendPrgs::backToEmail);
    connect(AdvGlassButton2, &QPushButton::clicked, this, &TfrmSendPrgs::AdvGlassButton2Click);
    connect(AdvGlassButton1, &QPushButton::clicked, this, &TfrmSendPrgs::AdvGlassButton1Click);
    // Cancel, and the frame's close button: neither sent nor stored.
    connect(AdvGlassButton4, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmSendPrgs::showFailure(const QString& error)
{
    // Where the message is now, whichever button the user takes.
    lblError->setText(tr("Error: %1\nThe message is kept in Drafts.").arg(error));
    pnErr->show();
}

void TfrmSendPrgs::AdvGlassButton2Click()
{
    // The result is set before the retry starts. The busy cursor is popped by a zero-delay timer,
    // on the next event-loop turn after retrySend has returned.
    done(Retry);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The same message, three seconds on.
    m_session->runs().retrySend();
    QTimer::singleShot(0, [] { QApplication::restoreOverrideCursor(); });
}

void TfrmSendPrgs::AdvGlassButton1Click()
{
    timerSHWfrmMsg->start();
    done(BackToEmail);
}

} // namespace qv
