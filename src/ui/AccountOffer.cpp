/*
 * Builds the no-account panel: an icon on the left, and on the right a column with a bold,
 * enlarged heading, a wrapped explanation and a default "Add Account..." button, whose click is
 * re-emitted as addAccount.
 */
#include "AccountOffer.h"

#include "WindowParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

AccountOffer::AccountOffer(QWidget* parent) : QFrame(parent)
{
    // The style sheet's #pnAddAccount selectors match this object name, so renaming one without
    // the other loses the panel's colours.
    setObjectName(QStringLiteral("pnAddAccount"));
    setAutoFillBackground(true);
    // Its own colours: readable under a dark desktop palette too.
    setStyleSheet(QStringLiteral("#pnAddAccount { background: #eef3fb; border: 1px solid #c5d3ea; "
                                 "border-radius: 4px; } #pnAddAccount QLabel { color: #1a1a1a; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setPixmap(themed("mail-send-receive", QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    auto* heading = new QLabel(tr("No e-mail account is set up yet"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    // Scales the label's point size by 1.2, so 10 pt becomes 12 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    heading->setFont(bold);
    column->addWidget(heading);
    auto* text = new QLabel(tr("Add your mail account to receive and send e-mail. Type your "
                               "address and Quorvane can find the server settings for you."),
                            this);
    text->setWordWrap(true);
    column->addWidget(text);
    btnAddAccount = new QPushButton(tr("Add Account..."), this);
    btnAddAccount->setDefault(true);
    column->addWidget(btnAddAccount, 0, Qt::AlignLeft);
    // Stretch 1 gives the text column all the spare width beside the icon, which stays
    // top-aligned.
    row->addLayout(column, 1);
    connect(btnAddAccount, &QPushButton::clicked, this, &AccountOffer::addAccount);
}

} // namespace qv
